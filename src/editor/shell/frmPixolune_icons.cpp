// The icons panel of the main window: switching the current container (the
// edit is committed first), committing and reloading, the look of the six
// frames, files dropped on a container, and the canvas pop-up menu.
#include <optional>

#include "app/named_file.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/shell/activation_rules.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/icon_store.h"
#include "editor/shell/icons_panel_rules.h"
#include "editor/shell/panel_switch.h"
#include "platform/msgbox.h"

namespace ed = pix::editor;

namespace {

const pix::forms::MenuEntry kPopupMenu[] = {
#define POPUP_ITEM(i) {"mnuPopUpSub", i, ed::kPopupItems[i].caption}
    POPUP_ITEM(0), POPUP_ITEM(1), POPUP_ITEM(2), POPUP_ITEM(3), POPUP_ITEM(4),
    POPUP_ITEM(5), POPUP_ITEM(6), POPUP_ITEM(7), POPUP_ITEM(8), POPUP_ITEM(9),
#undef POPUP_ITEM
};

void Inform(const std::string& text) { pix::MsgBox(text, vbInformation, "Pixolune"); }

}  // namespace

void frmPixolune::InitIconsPanel() {
    for (int i = 0; i <= 5; ++i) {
        IconsPanel.picPanelShow[i].Click = [this, i] { picPanelShow_Click(i); };
        IconsPanel.picPanelShowContainer[i].Click = [this, i] { picPanelShow_Click(i); };
        IconsPanel.picPanelShow[i].DblClick = [this, i] { picPanelShow_DblClick(i); };
        IconsPanel.picPanelShowContainer[i].DblClick = [this, i] { picPanelShow_DblClick(i); };
        auto& thumb = IconsPanel.picPanelShow[i];
        thumb.SetOLEDropMode(true);
        thumb.OLEDragOver = [this, i](const std::vector<std::string>& files, bool& accept, float x, float y) {
            picPanelShow_OLEDragOver(i, files, accept, x, y);
        };
        thumb.OLEDragDrop = [this, i](const std::vector<std::string>& files, float x, float y) {
            picPanelShow_OLEDragDrop(i, files, x, y);
        };
    }
    Middle.imgUpdIconsPanel.ForEach([this](pix::forms::ImageControl& img, int i) {
        img.Click = [this, i] { imgUpdIconsPanel_Click(i); };
    });
    pix::forms::LoadMenuItems(mnuPopUp, mnuPopUpSub, "mnuPopUpSub", kPopupMenu);
    mnuPopUpSub.ForEach([this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuPopUpSub_Click(i); }; });
    Right.picDispContainer[0].MouseDown = [this](int b, int s, float x, float y) {
        picDispContainer_MouseDown(0, b, s, x, y);
    };
}

bool frmPixolune::EditingAreaHoldsUncommittedWork() {
    const int c = CurrentContainer();
    const ContainerRecord& r = Record(c);
    if (!r.HasIcon || !r.InEditingArea) return false;
    return !ed::SamePicture(Edit.picImage.Image(), Edit.picPanelImage[c].Image()) ||
           !ed::SamePicture(Middle.picMask.Surface().Image(), Edit.picPanelMask[c].Image()) ||
           (r.HasAlpha && !(ContainerAlpha.Working(c) == ContainerAlpha.Stored(c)));
}

// The working alpha goes to the container with the pictures, so a switch
// keeps an alpha icon's edits.
void frmPixolune::CommitToCurrentContainer() {
    if (Workspace().IsPanelShown(1)) return;
    const int c = CurrentContainer();
    if (Record(c).HasIcon) {
        // The pictures are compared before the alpha goes over.
        const bool commit = Record(c).Changed || EditingAreaHoldsUncommittedWork();
        if (Record(c).HasAlpha) ContainerAlpha.WorkingAlphaToContainerAlpha(c, Record(c));
        if (commit) {
            CommitEditingAreaToContainer();
            MarkCurrentAndRefresh();
        }
    } else {
        ResetContainerToBlank();
    }
    UpdateToolbarState();
}

void frmPixolune::picPanelShow_Click(int index) {
    if (index < 0 || index > 5) return;
    pix::forms::HourglassGuard hourglass;
    // The containers and the canvas are painted once, when the click's work
    // is done (before the alpha indicator blinks).
    std::optional<pix::forms::CoalescedRefresh> coalesced(std::in_place);
    // Leave the editing area: whatever it holds is kept in its container
    // first, whichever panel is on view.
    switch (ed::LeaveStepFor(Workspace().IsPanelShown(0), Workspace().IsPanelShown(1))) {
        case ed::LeaveStep::ShowColours: ShowPanel(0); [[fallthrough]];
        case ed::LeaveStep::Commit:
            if (CurrentRecord().HasIcon && CurrentRecord().InEditingArea) CommitToCurrentContainer();
            break;
        case ed::LeaveStep::Nothing: break;
    }
    Workspace().SetCurrentContainer(static_cast<int16_t>(index));
    HighlightContainer(index);
    LayoutCanvasAndPreviews();
    if (Workspace().IsPanelShown(1)) return;  // the session only moves the selection
    const ContainerRecord& r = Record(index);
    if (r.HasIcon) {
        CopyContainerToEditingArea(index);
        ChooseZoomFactor();
        MarkCurrentAndRefresh();
    } else {
        ResetContainerToBlank();
        if (ColourPanel.imgGetColorChart.Exists(1) && ColourPanel.imgGetColorChart[1].Click)
            ColourPanel.imgGetColorChart[1].Click();
        ChooseZoomFactor();
        MagnifyIcon();
        Gap.optEnlarge[0].SetValue(true);
        Gap.optEnlarge[0].SetEnabled(false);
        Gap.optEnlarge[1].SetEnabled(false);
        Gap.cmdMoveTo[0].SetEnabled(false);
        Gap.cmdMoveTo[1].SetEnabled(false);
    }
    if (Links.ChooseColorPanelPage) Links.ChooseColorPanelPage();
    UpdateToolbarState();
    coalesced.reset();
    if (r.HasAlpha) BlinkAlphaIndicator();
    pix::DoEvents();
}

// The container's stored pictures into the editing area (sized to them),
// and the preview composed.
void frmPixolune::CopyContainerToEditingArea(int c) {
    const ContainerRecord& r = Record(c);
    if (Edit.picImage.ScaleWidth() != r.Width || Edit.picImage.ScaleHeight() != r.Height)
        ResizeEditBuffers(r.Width, r.Height);
    basWyMain::CopyPic(Edit.picPanelImage[c], Edit.picImage);
    basWyMain::CopyPic(Edit.picPanelMask[c], Middle.picMask.Surface());
    ComposePreview();
}

void frmPixolune::ReloadEditedFromContainer() {
    // What the editing area holds beyond its container is thrown away, with
    // no undo past it: offered for saving first.
    if (EditingAreaHoldsUncommittedWork() && !MayReplaceContainer(CurrentContainer())) return;
    ReloadFromContainer();
}

void frmPixolune::ReloadFromContainer() {
    const int c = CurrentContainer();
    CopyContainerToEditingArea(c);
    MarkCurrentAndRefresh();
    ContainerAlpha.ContainerAlphaToWorkingAlpha(c, Record(c));
}

void frmPixolune::ResetContainerToBlank() {
    ShowToolsFrame(false);
    ClearContainerRecord();
    CurrentRecord().Width = CurrentRecord().Height = 32;
    ResizeEditBuffers(32, 32);
    ResizeContainerPictures(32, 32);
    BlankCanvas();
    ClearTools();
    ClearStatusBar();
    LayoutCanvasAndPreviews();
}

void frmPixolune::ClearContainerRecord() {
    const int c = CurrentContainer();
    IconsPanel.picPanelShow[c].Surface().ClearPicture();
    IconsPanel.picPanelShow[c].Refresh();
    for (auto* p : {&Edit.picPanelIcon[c], &Edit.picPanelImage[c], &Edit.picPanelMask[c]}) p->ClearPicture();
    IconsPanel.lblPanelIcon[c].SetCaption("");
    ContainerRecord blank;
    blank.Index = static_cast<int16_t>(c);
    Record(c) = blank;
    ContainerAlpha.Empty(c);
}

void frmPixolune::HighlightContainer(int index) {
    for (int i = 0; i <= 5; ++i) {
        // Once drawn, only the container that was current and the new one change.
        if (HighlightedContainer >= 0 && i != index && i != HighlightedContainer) continue;
        auto& frame = IconsPanel.picPanelShowContainer[i];
        const bool current = i == index;
        frame.SetBackColor(current ? 0xFFFFFF : 0xE0E0E0);
        DrawBorderLine(frame.Surface(), current ? 0xFF0000 : 0xFFFFFF);
        auto& s = frame.Surface();
        s.CurrentX = 1;
        s.CurrentY = 1;
        s.ForeColor = 0x0000FF;
        s.Font.lfFaceName = "Arial";
        s.Font.lfHeight = -7 * 96 / 72;
        s.Print(std::to_string(i + 1));
        s.PersistDrawing();
        frame.Refresh();
        IconsPanel.lblPanelIcon[i].SetForeColor(current ? 0xFF0000 : 0x404040);
    }
    HighlightedContainer = index;
}

void frmPixolune::DrawBorderLine(pix::PictureBox& pic, win::COLORREF color) {
    pic.Line(0, 0, pic.ScaleWidth() - 1, pic.ScaleHeight() - 1, color, true);
}

int frmPixolune::CountFilledContainers() const {
    int n = 0;
    for (int i = 0; i <= 5; ++i)
        if (Record(i).HasIcon && Edit.picPanelIcon[i].Picture()) ++n;
    return n;
}

void frmPixolune::imgUpdIconsPanel_Click(int index) {
    const ContainerRecord& r = CurrentRecord();
    if (Workspace().IsPanelShown(1)) {
        Inform("Not available during successive loading.");
    } else if (!r.HasIcon) {
        Inform("Current container has no icon yet.");
    } else if (r.InEditingArea) {
        if (index == 0) {
            picPanelShow_Click(CurrentContainer());
        } else {
            if (!Workspace().IsPanelShown(0)) ShowPanel(0);
            ReloadEditedFromContainer();
        }
    } else {
        Inform("No icon loaded in Editing Area yet.");
    }
}

void frmPixolune::picPanelShow_DblClick(int index) {
    if (!Workspace().IsPanelShown(1)) return;
    SidePanels.picIconsList.Surface().ClearPicture();
    SidePanels.cboPanelNum.Clear();
    ShowPanel(0);
    pix::DoEvents();
    picPanelShow_Click(index);
}

void frmPixolune::picPanelShow_OLEDragOver(int /*index*/, const std::vector<std::string>& files, bool& accept,
                                           float /*x*/, float /*y*/) {
    // Any file may be dropped: one that opens nothing says why.
    if (files.empty()) accept = false;
}

void frmPixolune::picPanelShow_OLEDragDrop(int index, const std::vector<std::string>& files, float /*x*/,
                                           float /*y*/) {
    // Only the first file of a drop is taken.
    if (files.empty()) return;
    const std::string& path = files.front();
    // A dropped file opens as a file a later copy hands over: an animated
    // cursor on its own screen, replacing no icon; a file that opens
    // nothing says why in the same words.
    // It is looked at within the limit: one that does not answer opens
    // nothing.
    const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path, true);
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation);
        return;
    }
    const pix::NamedFileLook& file = look.Value();
    const ed::NamedFileKind kind = ed::NamedFileKindOf(path, file.opens, file.content);
    if (kind == ed::NamedFileKind::AnimatedCursor) {
        OpenAniFromShell(path);
        return;
    }
    if (kind == ed::NamedFileKind::None) {
        pix::MsgBox(file.opens ? ed::NamedFileRefusal(path) : file.cannotOpen, vbExclamation);
        return;
    }
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    ClearTools();
    // The file is read first; the container dropped on is then offered for
    // saving and made current. A file that cannot be read changes nothing.
    LoadIconFile(path, true, false, kind == ed::NamedFileKind::Icon ? 1 : 2, true, {}, index);
}

void frmPixolune::PreparePopupMenu() {
    const bool list = Workspace().IsPanelShown(1);
    const ContainerRecord& r = CurrentRecord();
    PopupTarget = CurrentContainer();
    mnuPopUpSub.ForEach([&](pix::forms::Menu& m, int i) {
        if (!ed::PopupItemIsSeparator(i)) m.SetEnabled(ed::PopupItemEnabled(i, list, r));
    });
}

void frmPixolune::mnuPopUpSub_Click(int index) {
    if (index < 0 || index >= ed::kPopupItemCount || ed::PopupItemIsSeparator(index)) return;
    // The items act on the container whose icon the canvas showed.
    if (PopupTarget != CurrentContainer()) return;
    const ed::PopupItem& item = ed::kPopupItems[index];
    if (Links.PopupCommand) {
        Links.PopupCommand(item.menu, item.item);
        return;
    }
    if (pix::forms::Menu* m = FindMenu(item.menu == 0 ? "mnuFileSub" : "mnuInquirySub", item.item))
        m->PerformClick();
    else if (item.menu == 1)
        mnuInquirySub_Click(item.item);
}

void frmPixolune::picDispContainer_MouseDown(int /*index*/, int button, int /*shift*/, float /*x*/, float /*y*/) {
    if (button == 1) {
        DeselectRegion();
        return;
    }
    mnuPopUp.SetVisible(false);
    PreparePopupMenu();
    PopupMenu(mnuPopUp);
}

void frmPixolune::ShowToolsFrame(bool visible) {
    Right.fraTools[0].SetVisible(visible);
    Right.fraTools[1].SetVisible(!visible);
    if (visible) {
        ClearTools();
        const ContainerRecord& r = CurrentRecord();
        Gap.cmdScreenColor.SetEnabled(true);
        Gap.cmdAlphaHoldView.SetEnabled(r.HasAlpha && !r.AlphaFlat);
    } else {
        Gap.cmdScreenColor.SetEnabled(false);
        Gap.cmdAlphaHoldView.SetEnabled(false);
    }
}

void frmPixolune::ShowCoordinateLabels(bool show) {
    for (int i = 0; i <= 2; ++i) StatusBar.lblDispXY[i].SetCaption("");
    StatusBar.lblMix.SetCaption("");
    StatusBar.lblForExtendedFrame.SetCaption("");
    StatusBar.lblDispXY[0].SetVisible(show);
    StatusBar.lblMix.SetVisible(show);
    StatusBar.lblDispXY[2].SetVisible(show);
    pix::forms::Menu* rgb = FindMenu("mnuOptionsSub", 4);
    if (rgb && rgb->Checked()) StatusBar.lblDispXY[1].SetVisible(show);
    StatusBar.lblForExtendedFrame.SetVisible(!show);
}
