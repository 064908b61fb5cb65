// The side-panel switch of the main window: ShowPanel, the only way the
// middle column changes panels, with each panel's clean-up and set-up, and
// the Icons List's successive-loading session.
#include <utility>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/panel_switch.h"
#include "editor/effects/resize.h"

namespace ed = pix::editor;

// ShowPanel calls this when it turns to the colours panel, before its clean-up and before
// ResetPanelState and the reset of PanelOpenedByItem, which would wipe the values noted here. The
// running command is noted too, so that BringBackPanelLeft acts only within that same command.
void frmPixolune::RememberPanelLeft(int panel) {
    PanelLeft left;
    left.command = pix::forms::CurrentCommand();
    left.panel = panel;
    left.effectItem = PanelOpenedByItem;
    if (panel == ed::kPanelIconsList) {
        left.iconsListKind = IconsListKind;
        // Kind 1 reads the first entry, so IconsListEntries must not be empty then. Other kinds
        // note the desktop folder, though only kind 2 makes use of it later.
        left.iconsListSource = IconsListKind == 1 ? IconsListEntries.front().FileSpec : DesktopFolder;
        left.iconsListPage = SidePanels.cboPanelNum.Text();
    }
    PanelLeftByCommand = std::move(left);
}

void frmPixolune::BringBackPanelLeft() {
    // Taking the record out empties it before the checks, so it is used up even when nothing is
    // brought back.
    const PanelLeft left = std::exchange(PanelLeftByCommand, {});
    // Nothing comes back when no command was noted, when a different command is running now, when
    // the colours panel itself was left, or when another panel has already replaced the colours.
    if (left.command == 0 || left.command != pix::forms::CurrentCommand() || left.panel == ed::kPanelColours ||
        !Workspace().IsPanelShown(ed::kPanelColours))
        return;
    if (left.panel == ed::kPanelIconsList) {
        if (left.iconsListKind == 1) {
            OpenIconsListPanel("Icons Associated With File", true);
            ListShellIconsOfFile(left.iconsListSource);
        } else if (left.iconsListKind == 2) {
            OpenIconsListPanel("Desktop Icons", false);
            ListIconFilesInFolder(left.iconsListSource);
            // The page that was on view.
            auto& pages = SidePanels.cboPanelNum;
            // The page is found by its text once the list is filled again. If that page no longer
            // exists the current choice stays, and a page already selected is not set a second
            // time.
            for (int i = 0; i < pages.ListCount(); ++i)
                if (pages.List(i) == left.iconsListPage && pages.ListIndex() != i) pages.SetListIndex(i);
        }
        return;
    }
    // The effect panels get the first try, with the menu item that opened them. A panel that
    // neither this nor the test below accepts stays closed, leaving the colours on view.
    if (ReopenEffectPanel(left.panel, left.effectItem)) return;
    // Panels whose opening is the switch itself.
    if (left.panel == ed::kPanelSaveAsCursor || left.panel == ed::kPanelRotate || left.panel == ed::kPanelPrint)
        ShowPanel(left.panel);
}

void frmPixolune::FollowShownPanel() {
    for (int i = 0; i < ed::kPanelCount; ++i) Middle.fraPanel[i].SetVisible(Workspace().IsPanelShown(i));
}

// The order is fixed: note the old panel, clean it up, reset the shared state, switch the
// workspace, then set up the new panel. An index out of range or the panel already shown returns
// at once, so neither clean-up nor set-up runs twice.
void frmPixolune::ShowPanel(int index) {
    if (index < 0 || index >= ed::kPanelCount) return;
    if (Workspace().IsPanelShown(index)) return;
    pix::forms::HourglassGuard hourglass;
    const int shown = Workspace().ShownPanel();
    if (index == ed::kPanelColours) RememberPanelLeft(shown);
    PanelOpenedByItem = -1;

    // Clean-up of the panel being left, while it is still shown.
    switch (ed::CleanupOnLeaving(shown)) {
        case ed::PanelCleanup::LeaveIconsList:
            LeaveIconsList();
            if (Links.ResetIconsList) Links.ResetIconsList();
            break;
        case ed::PanelCleanup::ClearUndoSheet:
            SidePanels.picAvailableUndos[1].Surface().ClearPicture();
            SidePanels.picAvailableUndos[1].Refresh();
            break;
        case ed::PanelCleanup::ClearCircleBorder:
            for (auto* p : {&Edit.picImageTemp, &Edit.picMaskTemp, &Edit.picMaskRegion, &Edit.picImageRegion, &Edit.picTemp})
                p->ClearPicture();
            break;
        case ed::PanelCleanup::CommitShiftImage:
            CommitToCurrentContainer();
            Edit.picImageSnap.ClearPicture();
            Edit.picMaskSnap.ClearPicture();
            break;
        case ed::PanelCleanup::CommitResize: CommitToCurrentContainer(); break;
        case ed::PanelCleanup::None: break;
    }
    if (Links.ResetPanelState) Links.ResetPanelState();  // AniFileBytes, ShadesEffectKind, IconsListKind

    // The frames follow the workspace (FollowShownPanel).
    Workspace().SetShownPanel(index);

    ClearTools();
    UpdateToolbarState();

    ContainerRecord& r = CurrentRecord();
    switch (ed::SetupOnEntering(index)) {
        case ed::PanelSetup::IconsList:
            ShowCoordinateLabels(false);
            EnterSuccessiveLoading();
            break;
        case ed::PanelSetup::SaveAsCursor: {
            auto& xs = SidePanels.cboCursorHotSpot[0];
            auto& ys = SidePanels.cboCursorHotSpot[1];
            xs.Clear();
            ys.Clear();
            const ed::HotspotStart h = ed::HotspotForPanel(r.HotspotX, r.HotspotY, r.Width, r.Height);
            // The lists hold one entry per pixel counted from 0, so a list index is also a
            // coordinate: a width of 32 gives 0 to 31, and h.x serves both as selection and as
            // pixel to flash.
            for (int x = 0; x < r.Width; ++x) xs.AddItem(std::to_string(x));
            for (int y = 0; y < r.Height; ++y) ys.AddItem(std::to_string(y));
            // Selected without the lists' own flash: one flash follows.
            SuppressEvents = true;
            xs.SetListIndex(h.x);
            ys.SetListIndex(h.y);
            SuppressEvents = false;
            FlashHotspotPixel(h.x, h.y);
            break;
        }
        case ed::PanelSetup::Rotate: {
            // The cut-off controls appear only for an icon whose alpha is not flat; otherwise they
            // are hidden and keep their old contents.
            const bool cutOff = r.HasAlpha && !r.AlphaFlat;
            SidePanels.ckbRotateApplyCutOff.SetVisible(cutOff);
            SidePanels.cboRotateAlphaCutoff.SetVisible(cutOff);
            if (cutOff) {
                SidePanels.ckbRotateApplyCutOff.SetValue(1);
                auto& list = SidePanels.cboRotateAlphaCutoff;
                list.Clear();
                for (int i = 1; i <= 60; ++i) list.AddItem(std::to_string(i));
                // The entries start at 1, so index 24 selects 25.
                list.SetListIndex(24);
            }
            break;
        }
        case ed::PanelSetup::AvailableUndos:
            SuppressEvents = true;
            SidePanels.ckbAvailableUndo.SetValue(1);
            SuppressEvents = false;
            SidePanels.ckbAvailableUndo.SetEnabled(r.HasAlpha);
            break;
        case ed::PanelSetup::PreviewColours: SidePanels.cmdEditAlphaChannel.SetEnabled(r.HasAlpha); break;
        case ed::PanelSetup::CircleBorder: {
            SuppressEvents = true;
            auto& colour = SidePanels.picCircleBorderColor;
            // The tooltip spells out this same grey (0x80 is 128), so the two must change
            // together.
            colour.SetBackColor(0x808080);
            colour.SetToolTipText("RGB(128, 128, 128)");
            SidePanels.optCircleBorder[0].SetValue(true);
            SuppressEvents = false;
            break;
        }
        case ed::PanelSetup::ShiftImage:
            // Pending work goes into the container before the undo call, and the snapshot comes
            // last, so it sees the state both leave behind. Leaving the panel commits again and
            // empties the snapshot pictures.
            CommitToCurrentContainer();
            UndoToLevel(1, true);
            UpdateToolbarState();
            if (Links.SnapshotForShift) Links.SnapshotForShift();
            break;
        case ed::PanelSetup::Resize: {
            auto& list = SidePanels.cboResizeIcon;
            list.Clear();
            for (const char* s : ed::kResizeSizeItems) list.AddItem(s);
            const int at = ed::ResizeListIndexOf(r.Width);
            // A width that is not among the listed sizes gives a negative index, and no size is
            // selected.
            if (at >= 0) list.SetListIndex(at);
            // Without the GdipAvailable hook the check box is left as it is; only an answer of
            // false unticks and disables it.
            if (Links.GdipAvailable && !Links.GdipAvailable()) {
                SidePanels.ckbResizeIconUseGFIplus.SetValue(0);
                SidePanels.ckbResizeIconUseGFIplus.SetEnabled(false);
            }
            break;
        }
        case ed::PanelSetup::Plain:
            if (index == ed::kPanelColours && Links.ChooseColorPanelPage) Links.ChooseColorPanelPage();
            ShowCoordinateLabels(true);
            ShowToolsFrame(r.InEditingArea);
            break;
    }
    // Items the session disabled in the Options menu are back once it ended.
    if (index != ed::kPanelIconsList)
        for (int i = 0; i < ed::kOptionsItemCount; ++i)
            if (!ed::OptionsItemIsSeparator(i))
                if (pix::forms::Menu* m = FindMenu("mnuOptionsSub", i)) m->SetEnabled(true);
    // Waiting events are handled here and their handlers may change the window's state, so callers
    // should read it afresh after ShowPanel.
    pix::DoEvents();
}

// Stores the edited icon, then empties the editing area for the session; LeaveIconsList brings the
// container's icon back. The storing must come first, because the clearing below destroys the
// working pictures.
void frmPixolune::EnterSuccessiveLoading() {
    ContainerRecord& r = CurrentRecord();
    if (r.HasIcon && r.InEditingArea) {
        // Whatever the editing area holds goes into its container first.
        if (r.Changed || EditingAreaHoldsUncommittedWork()) {
            if (r.HasAlpha) ContainerAlpha.WorkingAlphaToContainerAlpha(CurrentContainer(), r);
            CommitEditingAreaToContainer();
        }
        // Cleared even when there was nothing to store. From here mnuOptions_Click passes on that
        // no icon is being edited, and RefreshEditingArea draws a blank canvas.
        r.InEditingArea = false;
    }
    Middle.picMask.Surface().ClearPicture();
    Edit.picImage.ClearPicture();
    Middle.PicIcon.Surface().ClearPicture();
    Middle.picMask.Refresh();
    Middle.PicIcon.Refresh();
    BlankCanvas();
    ClearStatusBar();
    // Set after ClearStatusBar, which would otherwise wipe it.
    StatusBar.lblStatusPanel[0].SetCaption("[Successive Loading Session]");
    ShowToolsFrame(false);
    ResetSelectionState();
    UpdateToolbarState();
}

// Runs while the list is still the shown panel. A container with an icon is copied back into the
// editing area; one without is reset to an empty record.
void frmPixolune::LeaveIconsList() {
    const int c = CurrentContainer();
    ContainerRecord& r = Record(c);
    if (r.HasIcon) {
        CopyContainerToEditingArea(c);
        MarkCurrentAndRefresh();
    } else {
        Right.picDisp.Surface().ClearPicture();
        ClearContainerRecord();
        // The size is set after the record is cleared, and the edit buffers must be given the same
        // 32 by 32.
        r.Width = r.Height = 32;
        ResizeEditBuffers(32, 32);
        ClearTools();
        ClearStatusBar();
    }
}
