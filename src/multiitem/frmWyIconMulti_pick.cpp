// The multi-item manager's pick panel: the items that can be edited, the
// others below, and loading one into a container of the editor.
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_parts.h"

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "platform/answer_within.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
using namespace frmWyIconMulti_parts;

namespace {

constexpr char kPick[] = "picContainer(0)";

// Why the file at `path` cannot be the source of a load now ("" when it is
// there as a file): gone, no file, or a look that could not tell.
std::string SourceGoneReason(const std::string& path) {
    const pix::Known<pix::PathLook> look = pix::LookWithin(path);
    if (!look.IsKnown()) return "the file did not answer within a second";
    const pix::PathLook& l = look.Value();
    if (l.NotThere()) return "the file is gone";
    if (l.CannotTell()) return pix::CannotTellReason(l);
    if (!l.IsFile()) return l.IsFolder() ? "it is a folder now, not a file" : "it is no longer a regular file";
    return "";
}

const LayoutEntry kLayoutPick[] = {
    {"lblFileToEdit", 0, kPick, Units::Pixels, 12, 8, 300, 18},
    {"lisIcons", 0, kPick, Units::Pixels, 12, 28, 280, 260},
    {"lblIconInFile", 0, kPick, Units::Pixels, 296, 28, 136, 136},
    {"cmdUp", 0, kPick, Units::Pixels, 296, 172, 64, 26},
    {"cmdDown", 0, kPick, Units::Pixels, 368, 172, 64, 26},
    {"lblTotal", -1, kPick, Units::Pixels, 12, 296, 420, 18},
    {"lblFileToEdit", 1, kPick, Units::Pixels, 12, 328, 150, 18},
    {"cboContainerRef", -1, kPick, Units::Pixels, 166, 324, 52, 24},
    {"picPanelSelect", -1, kPick, Units::Pixels, 226, 324, 88, 24},
    {"cmdLoad", 0, kPick, Units::Pixels, 12, 362, 104, 30},
    {"cmdLoad", 1, kPick, Units::Pixels, 124, 362, 120, 30},
    {"cmdFullList", 0, kPick, Units::Pixels, 252, 362, 68, 30},
    {"cmdClose", 0, kPick, Units::Pixels, 328, 362, 104, 30},
    {"cmdSaveSingle", -1, kPick, Units::Pixels, 296, 206, 64, 26},
    {"cmdSplitSave", -1, kPick, Units::Pixels, 368, 206, 64, 26},
    {"cmdConvertICOToPNG", -1, kPick, Units::Pixels, 296, 236, 64, 26},
    {"cmdReposition", -1, kPick, Units::Pixels, 368, 236, 64, 26},
    {"cmdFullList", 1, kPick, Units::Pixels, 296, 266, 136, 26},
    {"imgShowOtherSizes", -1, kPick, Units::Pixels, 12, 408, 16, 16},
    {"imgHideOtherSizes", -1, kPick, Units::Pixels, 12, 408, 16, 16},
};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void frmWyIconMulti::LayoutPickPanel() {
    pix::forms::ApplyLayout(*this, kLayoutPick);
    lblFileToEdit[0].SetCaption("Select one of the following to edit");
    lblFileToEdit[1].SetCaption("Load to container ref:");
    lblTotal.SetCaption("?");
    cmdLoad[0].SetCaption("Load");
    cmdLoad[0].SetToolTipText("Load highlighted icon to selected container ref.");
    cmdLoad[1].SetCaption("Load && Exit");
    cmdLoad[1].SetToolTipText("Load highlighted icon to selected container ref, then exit.");
    cmdClose[0].SetCaption("Exit");
    // The pick panel's own doors to the other panels and savers.
    cmdFullList[0].SetCaption("Full List");
    cmdFullList[1].SetCaption("Full List ...");
    for (int i = 0; i < 2; ++i) cmdFullList[i].SetToolTipText("Full List screen to view, save, delete or add items");
    cmdReposition.SetCaption("Order");
    cmdReposition.SetToolTipText("Reposition sequence of items");
    cmdSplitSave.SetCaption("Split");
    cmdSplitSave.SetToolTipText("Split save all to single-icon/cursor files, per original data in file.");
    cmdSaveSingle.SetCaption("Save");
    cmdSaveSingle.SetToolTipText("Save selected to a single-icon/cursor file basing on actual image shown.");
    cmdConvertICOToPNG.SetCaption("To PNG");
    cmdConvertICOToPNG.SetToolTipText("Convert 32-BPP ICO to PNG");
    for (auto* b : {&cmdLoad[0], &cmdLoad[1], &cmdClose[0], &cmdFullList[0]})
        pix::forms::SetControlBackColor(*b, kLightOrange);
    picPanelSelect.SetBorderStyle(1);
}

void frmWyIconMulti::FillPickLists() {
    lisIcons[0].Clear();
    lisIcons[0].SetTabStops(FileKind == 0 ? kItemTabStops : kCursorPickTabStops);
    lisOtherIcons.Clear();
    FillList(lisIcons[0], Lists.editable);
    FillList(lisOtherIcons, Lists.other);
    lblTotal.SetCaption(Lists.total);
    const bool any = lisIcons[0].ListCount() > 0;
    const bool icon = FileKind == 0;
    picIconInFile[0].SetVisible(any);
    for (auto* c : std::initializer_list<pix::forms::Control*>{&cmdLoad[0], &cmdLoad[1], &cboContainerRef,
                                                               &picPanelSelect, &cmdUp[0], &cmdDown[0], &cmdSaveSingle})
        c->SetEnabled(any);
    cmdSplitSave.SetEnabled(lisIcons[0].ListCount() >= 2);
    cmdConvertICOToPNG.SetEnabled(icon);
    cmdReposition.SetEnabled(icon && lisIcons[0].ListCount() + lisOtherIcons.ListCount() >= 2);
    if (any && gDialogMode == 0) {
        // Selecting from code: the caller previews when it wants to. The
        // full list and reposition modes open on their first line instead.
        const bool busy = Busy;
        Busy = true;
        lisIcons[0].SetListIndex(Lists.preselection);
        Busy = busy;
    }
}

bool frmWyIconMulti::SetUpPickPanel() {
    FillPickLists();
    const bool any = lisIcons[0].ListCount() > 0;
    if (lisIcons[0].ListCount() == 0 && lisOtherIcons.ListCount() == 0) return false;
    NoEditableItemsAtStart = !any;
    if (lisOtherIcons.ListCount() > 0) SetOtherSizesView(true);
    Busy = false;
    if (!any) {
        // Nothing to edit: the full list opens by itself; the pick panel's
        // commands stay off.
        cmdFullList_Click(0);
        for (auto* c : std::initializer_list<pix::forms::Control*>{&cmdSplitSave, &cmdConvertICOToPNG, &cmdReposition,
                                                                   &cmdFullList[0], &cmdFullList[1]})
            c->SetEnabled(false);
        // The file first, then why none of its items can be edited.
        pix::MsgBox(pix::ShownPath(gFileSpec) + "\r\n\r\n" + pix::multiitem::NoEditableItemText(ItemFile.Entries, Lists),
                    vbInformation + vbSystemModal, pix::kAppTitle);
        return true;
    }
    lisIcons_Click(0);
    return true;
}

void frmWyIconMulti::ShowPickPanel() {
    ShowOnlyPanel(0);
    const int32_t a = lisIcons[0].ListCount(), b = lisOtherIcons.ListCount();
    lblTotal.SetCaption("Total:  " + std::to_string(a + b) + "   (" + std::to_string(a) + " in box above and " +
                        std::to_string(b) + " in box below)");
    lisIcons_Click(0);
    if (b > 0) SetOtherSizesView(true);
}

void frmWyIconMulti::cmdLoad_Click(int index) {
    pix::forms::ListBox& list = lisIcons[0];
    if (list.ListIndex() < 0) return;
    if (RefuseWhileStale()) return;
    const int32_t item = list.ItemData(list.ListIndex());
    const int32_t container = Clamp(cboContainerRef.ListIndex(), 0, 5);
    if (gFileSpec.size() <= 3) return;
    // The file the item was listed from: one that is gone, is no file now or
    // cannot be looked at is named, with why, and nothing is loaded.
    const std::string loadFailed = "Failed to load selected item (item " + std::to_string(item + 1) + ").";
    if (const std::string why = SourceGoneReason(gFileSpec); !why.empty()) {
        pix::MsgBox(pix::FileRefusal(gFileSpec, loadFailed, why), vbOKOnly, pix::kAppTitle);
        return;
    }
    // The item as listed: written from the image the lists were made from,
    // never looked up again by its number in the file on disk.
    const std::string temp = pix::UniqueTempFile(gTempFolder, "tmpFromMultiItem-", FileKind == 0 ? ".ico" : ".cur");
    if (temp.empty() || !ItemFile.WriteItemAsSingleFile(item, temp, FileKind)) {
        if (!temp.empty()) basWyMain::DeleteFileIfWritable(temp);
        // The listed file first; then why its item could not be handed over.
        const std::string why = temp.empty() ? "no scratch file could be made in the temporary folder " +
                                                   pix::ShownPath(gTempFolder)
                                             : "its scratch copy could not be written: " + ItemFile.LastError();
        pix::MsgBox(pix::FileRefusal(gFileSpec, loadFailed, why), vbOKOnly, pix::kAppTitle);
        return;
    }
    gFileSpec = OriginalFileSpec;
    gMultiItemIndex = static_cast<int16_t>(item);
    const bool loaded = !LoadFromMultiIcon || LoadFromMultiIcon(temp, item, container);
    if (basWyMain::FileExists(temp)) basWyMain::DeleteFileIfWritable(temp);
    if (!loaded) return;
    LastLoaded = Picked{item, container};
    if (index == 1) Unload();
}

void frmWyIconMulti::picPanelSelect_MouseUp(int, int, float x, float) {
    if (!cboContainerRef.Enabled() || cboContainerRef.ListIndex() < 0) return;
    const int32_t cells = cboContainerRef.ListCount();
    cboContainerRef.SetListIndex(pix::multiitem::StripCell(x, picPanelSelect.ScaleWidth(), cells));
    DrawPanelStrip();
}

void frmWyIconMulti::DrawPanelStrip() {
    // Six cells numbered 1 to 6; the chosen one dark.
    pix::PictureBox& s = picPanelSelect.Surface();
    const int32_t w = s.ScaleWidth(), h = s.ScaleHeight(), cell = w / 6;
    s.SetBackColor(kWhite);
    win::HDC dc = s.hDC();
    for (int i = 0; i < 6; ++i) {
        const bool on = i == cboContainerRef.ListIndex();
        for (int y = 1; y < h - 1; ++y)
            for (int x = i * cell + 1; x < (i + 1) * cell - 1; ++x) win::SetPixelV(dc, x, y, on ? 0x800000 : kGrey);
    }
    s.PersistDrawing();
    picPanelSelect.Refresh();
}
