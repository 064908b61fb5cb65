// The Save-as-cursor panel (its Proceed and Close are the side panels'
// common ones): the Show-hotspot and Add-to-file buttons, its two hot-spot
// lists, and the click on the canvas that chooses the hot spot while the
// panel is shown.
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "editor/shell/cursor_panel_rules.h"
#include "editor/shell/frmPixolune.h"
#include "editor/files/icon_save.h"
#include "editor/files/multi_rewrite.h"
#include "editor/shell/panel_switch.h"
#include "platform/answer_within.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace ed = pix::editor;

void frmPixolune::InitCursorPanel() {
    SidePanels.cmdShowHotspot.Click = [this] { cmdShowHotspot_Click(); };
    SidePanels.cmdAddToCurFile.Click = [this] { cmdAddToCurFile_Click(); };
    SidePanels.cboCursorHotSpot.ForEach([this](pix::forms::ComboBox& list, int i) {
        list.Click = [this, i] { cboCursorHotSpot_Click(i); };
    });
}

void frmPixolune::cmdShowHotspot_Click() {
    if (!Workspace().IsPanelShown(ed::kPanelSaveAsCursor)) return;
    FlashHotspotPixel(SidePanels.cboCursorHotSpot[0].ListIndex(), SidePanels.cboCursorHotSpot[1].ListIndex());
}

void frmPixolune::cboCursorHotSpot_Click(int /*index*/) {
    // Only a choice of the user's: the panel's set-up and the canvas click
    // select entries with events suppressed and flash once themselves.
    if (SuppressEvents || !Workspace().IsPanelShown(ed::kPanelSaveAsCursor)) return;
    cmdShowHotspot_Click();
}

void frmPixolune::HotspotClick(int32_t x, int32_t y) {
    if (HotspotFlashBusy) return;
    auto& xs = SidePanels.cboCursorHotSpot[0];
    auto& ys = SidePanels.cboCursorHotSpot[1];
    const ed::HotspotListChoice choice = ed::HotspotListsForClick(x, y, xs.ListCount(), ys.ListCount());
    const bool suppressed = SuppressEvents;
    SuppressEvents = true;
    if (choice.x >= 0) xs.SetListIndex(choice.x);
    if (choice.y >= 0) ys.SetListIndex(choice.y);
    SuppressEvents = suppressed;
    FlashHotspotPixel(x, y);
}

void frmPixolune::cmdAddToCurFile_Click() {
    ContainerRecord& r = CurrentRecord();
    std::string name;
    const std::string target = CommonDialog().ShowOpen(this, name, "Cursor files (*.cur)|*.cur", false, true, false,
                                                       false, 1, "", "", "", "Select cur file to add to");
    if (target.empty()) return;
    // The icon's own file is not added to from here; one that does not
    // answer cannot be told apart from the chosen file.
    switch (pix::SameFileWithin(r.FileSpec, target)) {
        case pix::SameFileAnswer::Same:
            pix::MsgBox("Cannot add to original file itself from current panel.", vbOKOnly);
            return;
        case pix::SameFileAnswer::NoAnswer:
            pix::MsgBox("The icon's file\r\n" + pix::ShownPath(r.FileSpec) +
                            "\r\n\r\nThe file did not answer within a second, so whether it is the chosen file is not known."
                            "\r\n\r\nNothing was added to\r\n" + pix::ShownPath(target),
                        vbOKOnly | vbExclamation);
            return;
        case pix::SameFileAnswer::Other: break;
    }
    const int16_t hotX = ed::HotspotFromListText(SidePanels.cboCursorHotSpot[0].Text());
    const int16_t hotY = ed::HotspotFromListText(SidePanels.cboCursorHotSpot[1].Text());
    // The cursor as a file would hold it: 32 bpp with its alpha unless flat.
    auto item = ed::ItemFromPictures(Edit.picImage, Middle.picMask.Surface(),
                                     ContainerAlpha.Working(CurrentContainer()), r.HasAlpha && !r.AlphaFlat);
    if (!item.ok() || !ed::CursorSizeAllowed(Edit.picImage.ScaleWidth(), Edit.picImage.ScaleHeight())) {
        pix::MsgBox("Failed to save to temp file", vbExclamation);
        return;
    }
    const ed::RewriteResult result = ed::AppendCursorEntry(target, item.value(), hotX, hotY);
    if (result) {
        // Another file holds a copy now; the icon's own file does not.
        pix::MsgBox("Save to " + pix::ShownPath(target), vbOKOnly);
        InvalidateMenuState();
        return;
    }
    const std::string& message = result.error().message;
    const bool refusal = message.rfind("Failed to save to ", 0) != 0;
    const int style = message.find("Destination file does not contain") != std::string::npos ? vbInformation : vbOKOnly;
    pix::MsgBox(message, refusal ? style : vbOKOnly);
}
