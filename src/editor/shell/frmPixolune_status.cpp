// The after-load refresh and the status bar: marking the container in the
// editing area, the end of every road that puts an icon into a container,
// the status panels, the blinking Alpha sign and the flash of
// a cursor's hot spot (painted over the pictures, never into them).
#include "editor/canvas/view_geometry.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/status_rules.h"
#include "platform/vb.h"

namespace {

// Lets window events run until `ms` milliseconds have passed.
void Wait(int ms) { pix::forms::DoEventsFor(ms); }

}  // namespace

void frmPixolune::ClearStatusBar() {
    for (int i = 0; i <= 4; ++i) StatusBar.lblStatusPanel[i].SetCaption("");
    StatusBar.imgAlphaOnStatusPanel.SetVisible(false);
}

void frmPixolune::ShowIconSize() { StatusBar.lblStatusPanel[3].SetCaption(pix::editor::StatusFor(CurrentRecord()).size); }

void frmPixolune::MarkCurrentAndRefresh() {
    for (int i = 0; i <= 5; ++i) Record(i).InEditingArea = (i == CurrentContainer());
    // What the read-out showed belongs to the content that went.
    ClearPointerReadout();
    ResetRegionForNewContent();
    RefreshAfterLoad();
    LayoutCanvasAndPreviews();
    MagnifyIcon();
}

void frmPixolune::RefreshAfterIconEntry() {
    MarkCurrentAndRefresh();
    ChooseColorPanelPage();
    UpdateToolbarState();
    InvalidateMenuState();
}

void frmPixolune::RefreshAfterLoad() {
    const ContainerRecord& r = CurrentRecord();
    SaveAsAbandoned = false;
    if (StatusBar.picProgressContainer.Visible()) {
        StatusBar.picProgress.SetWidth(5);
        StatusBar.picProgressContainer.SetVisible(false);
    }
    const pix::editor::StatusTexts t = pix::editor::StatusFor(r);
    StatusBar.lblStatusPanel[1].SetCaption(t.star);
    StatusBar.lblStatusPanel[2].SetCaption(t.mif);
    ShowToolsFrame(true);
    ShowIconSize();
    // The status bar describes the icon in the editing area, with the
    // animated-cursor screen open too: that screen names its own file.
    StatusBar.lblStatusPanel[0].SetPathCaption(t.file);
    StatusBar.lblStatusPanel[4].SetCaption(t.alpha);
    StatusBar.imgAlphaOnStatusPanel.SetVisible(r.HasAlpha);
    CentrePreviews();
    LayoutCanvasAndPreviews();
    BuildGridPictures();
    // the grey picture of the alpha, from the container's stored alpha
    if (r.HasAlpha) {
        Edit.picAlpha.SetInnerSize(r.Width, r.Height);
        ContainerAlpha.BuildGreyAlphaPicture(CurrentContainer(), r, r.Width, r.Height,
                                             *Middle.picMask.Surface().Image(), *Edit.picAlpha.Image());
        Edit.picAlpha.PersistDrawing();
    }
    // The undo history restarts with the new content as its only snapshot.
    ClearUndoHistory();
    PushUndoSnapshot();
}

void frmPixolune::BlinkAlphaIndicator() {
    auto show = [this](bool on) {
        StatusBar.imgAlphaOnStatusPanel.SetVisible(on);
        StatusBar.lblStatusPanel[4].SetCaption(on ? "Alpha" : "");
    };
    for (int round = 0; round < 2; ++round) {
        show(true);
        Wait(100);
        show(false);
        Wait(100);
        show(true);
    }
}

void frmPixolune::FlashHotspotPixel(int32_t x, int32_t y) {
    if (HotspotFlashBusy) return;
    HotspotFlashBusy = true;
    const bool cursorPanel = Workspace().IsPanelShown(2);
    if (cursorPanel) SidePanels.cmdProceed[2].SetEnabled(false);
    auto paint = [this](int32_t fx, int32_t fy, win::COLORREF colour) {
        FlashX = fx;
        FlashY = fy;
        FlashColour = colour;
        Right.picDisp.Refresh();
        Middle.PicIcon.Refresh();
        Middle.picMask.Refresh();
    };
    for (int round = 0; round < 4; ++round) {
        paint(x, y, 0x0000FF);
        Wait(80);
        paint(x, y, 0xFFFFFF);
        Wait(80);
        pix::DoEvents();
    }
    paint(-1, -1, 0);
    if (cursorPanel) SidePanels.cmdProceed[2].SetEnabled(true);
    HotspotFlashBusy = false;
}

// The flashed pixel over a picture showing the icon at `zoom` pixels per
// icon pixel; in the mask preview it shows black, as an opaque pixel.
void frmPixolune::PaintFlashOverlay(win::HDC dc, int zoom, bool maskPicture) {
    if (FlashX < 0 || FlashY < 0) return;
    win::HBRUSH brush = win::CreateSolidBrush(maskPicture ? 0 : FlashColour);
    const win::RECT rc{FlashX * zoom, FlashY * zoom, (FlashX + 1) * zoom, (FlashY + 1) * zoom};
    win::FillRect(dc, rc, brush);
    win::DeleteObject(brush);
}
