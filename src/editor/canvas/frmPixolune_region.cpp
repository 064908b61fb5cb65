// The main window's selection region and a minimal canvas mouse frame for
// the tools: what a tool sees of the window, the blinking outline, the
// commit, and the canvas overlay (rubber bands, the region's frame and
// outline, the hot-spot flash), painted over the canvas, never into it.
#include <algorithm>

#include "app/basWyGlobals.h"
#include "editor/canvas/edit_menu_rules.h"
#include "editor/shell/frmPixolune.h"

namespace ed = pix::editor;

namespace {

// The window as the tools see it.
class WindowToolEnv final : public ed::ToolEnvironment, public ed::RegionToolHost {
public:
    explicit WindowToolEnv(frmPixolune& f) : f_(f) {}
    win::Bitmap& Image() override { return *f_.Edit.picImage.Image(); }
    win::Bitmap& Mask() override { return *f_.Middle.picMask.Surface().Image(); }
    const win::Bitmap* StoredImage() override { return f_.Edit.picPanelImage[f_.CurrentContainer].Image(); }
    const win::Bitmap* StoredMask() override { return f_.Edit.picPanelMask[f_.CurrentContainer].Image(); }
    pix::ByteGrid* WorkingAlpha() override {
        const ContainerRecord& r = f_.Containers[f_.CurrentContainer];
        pix::ByteGrid& a = f_.ContainerAlpha.Working(f_.CurrentContainer);
        if (!r.HasAlpha || a.width() != IconWidth() || a.height() != IconHeight()) return nullptr;
        return &a;
    }
    const pix::ByteGrid* StoredAlpha() override {
        const ContainerRecord& r = f_.Containers[f_.CurrentContainer];
        const pix::ByteGrid& a = f_.ContainerAlpha.Stored(f_.CurrentContainer);
        return r.HasAlpha && a.allocated() ? &a : nullptr;
    }
    win::COLORREF CurrentColor() const override { return f_.CurrentColor; }
    int BrushIndex() const override { return std::max(0, f_.ColourPanel.cboBrushSize.ListIndex()); }
    int32_t IconWidth() const override { return f_.Middle.PicIcon.ScaleWidth(); }
    int32_t IconHeight() const override { return f_.Middle.PicIcon.ScaleHeight(); }
    int32_t Zoom() const override { return gZoomFactor; }
    void MarkChanged() override { f_.Containers[f_.CurrentContainer].Changed = true; }
    void ComposeAndMagnify() override {
        f_.ComposePreview();
        f_.MagnifyIcon();
    }
    void ComposeAndRedrawCanvas(const win::RECT&) override { ComposeAndMagnify(); }
    void PushUndoSnapshot() override { f_.TakeUndoSnapshot(); }
    void UpdateToolbarState() override {}
    const win::Bitmap* Composite() override { return f_.Middle.PicIcon.Surface().Image(); }
    void SetCurrentColor(win::COLORREF c) override { f_.CurrentColor = c; }
    void RefreshOverlay() override {
        f_.StatusBar.lblDispXY[2].SetCaption(f_.Region.Label);
        f_.Right.picDisp.Refresh();
    }
    void ClearTools() override { f_.ClearTools(); }
    void ReRaiseRegionTool() override { f_.DrawingTool = ed::kToolRegion; }

private:
    frmPixolune& f_;
};

}  // namespace

void frmPixolune::InitRegionAndEditMenu() {
    auto env = std::make_shared<WindowToolEnv>(*this);
    CanvasToolEnv = env;
    CanvasTools[0] = ed::MakePaintTool();
    CanvasTools[1] = ed::MakeEraseTool();
    CanvasTools[2] = ed::MakeFillTool();
    CanvasTools[3] = ed::MakeReplaceColorTool();
    CanvasTools[4] = ed::MakeRestoreTool();
    for (int t = 5; t <= 9; ++t) CanvasTools[t] = ed::MakeShapeTool(t);
    CanvasTools[ed::kToolRegion] = std::make_unique<ed::RegionTool>(Region, *env);
    CanvasTools[ed::kToolColorPicker] = ed::MakeColorPickerTool();

    Timer1.TimerEvent = [this] { Timer1_Timer(); };
    Right.picDisp.MouseDown = [this](int b, int s, float x, float y) { picDisp_MouseDown(b, s, x, y); };
    Right.picDisp.MouseMove = [this](int b, int s, float x, float y) { picDisp_MouseMove(b, s, x, y); };
    Right.picDisp.MouseUp = [this](int b, int s, float x, float y) { picDisp_MouseUp(b, s, x, y); };

    for (int i = 0; i < 22; ++i) {
        const ed::EditMenuItem& item = ed::kEditMenuItems[static_cast<size_t>(i)];
        mnuEditSub.Load(i, "mnuEditSub", item.caption);
        mnuEdit.Add(mnuEditSub[i]);
        if (*item.shortcut) mnuEditSub[i].SetShortcut(item.shortcut);
        mnuEditSub[i].Click = [this, i] { mnuEditSub_Click(i); };
    }
    for (int i = 0; i < 6; ++i) {
        mnuEditSubCopyToContainer.Load(i, "mnuEditSubCopyToContainer", ed::kCopyToContainerCaptions[size_t(i)]);
        mnuEditSub[19].Add(mnuEditSubCopyToContainer[i]);
        mnuEditSubCopyToContainer[i].Click = [this, i] { mnuEditSubCopyToContainer_Click(i); };
        mnuEditSubCopyFromContainer.Load(i, "mnuEditSubCopyFromContainer", ed::kCopyFromContainerCaptions[size_t(i)]);
        mnuEditSub[20].Add(mnuEditSubCopyFromContainer[i]);
        mnuEditSubCopyFromContainer[i].Click = [this, i] { mnuEditSubCopyFromContainer_Click(i); };
    }
    mnuEdit.Click = [this] { mnuEdit_Click(); };
}

void frmPixolune::TakeUndoSnapshot() {
    ++UndoSnapshotsTaken;
    if (UndoSnapshotTaker) UndoSnapshotTaker();
}

// ------------------------------------------------------------ the region

void frmPixolune::SyncRegionTimer() { Timer1.SetEnabled(Region.RegionExists && Region.TimerEnabled); }

void frmPixolune::Timer1_Timer() {
    if (!Region.Timer1Tick()) Timer1.SetEnabled(false);
    Right.picDisp.Refresh();
}

void frmPixolune::CommitRegion() {
    if (!Containers[CurrentContainer].InEditingArea || !Region.RegionExists) return;
    ed::ToolEnvironment& env = *CanvasToolEnv;
    Region.SetView(gZoomFactor, env.IconWidth(), env.IconHeight());
    ed::RegionPlanes planes{&env.Image(), &env.Mask(), env.WorkingAlpha()};
    // The alpha is in place before the snapshot is taken.
    if (Region.CommitRegion(planes)) TakeUndoSnapshot();
}

void frmPixolune::DeselectRegion() {
    if (Region.RegionExists) CommitRegion();
    if (!Containers[CurrentContainer].HasIcon) return;
    Region.Reset();
    Timer1.SetEnabled(false);
    StatusBar.lblDispXY[2].SetCaption("");
    if (DrawingTool == ed::kToolRegion) DrawingTool = -1;
    Right.picDisp.Refresh();
}

void frmPixolune::ResetRegionForNewContent() {
    for (auto& t : CanvasTools)
        if (t) t->Cancel();
    DrawingTool = -1;
    Region.Reset();
    Timer1.SetEnabled(false);
    StatusBar.lblDispXY[2].SetCaption("");
}

void frmPixolune::PaintCanvasOverlay(win::HDC dc) {
    PaintFlashOverlay(dc, gZoomFactor, false);
    // The Region tool paints the region itself (and its frame while drawing).
    if (DrawingTool != ed::kToolRegion) Region.PaintOverlay(dc, false);
    if (DrawingTool >= 0) CanvasTools[static_cast<size_t>(DrawingTool)]->PaintOverlay(dc);
}

// ------------------------------------------------------------ tools and mouse

void frmPixolune::SelectCanvasTool(int number) {
    if (!Containers[CurrentContainer].InEditingArea) return;
    ClearTools();
    if (number >= 0 && number < 12) DrawingTool = number;
}

void frmPixolune::ClearTools() {
    if (Region.RegionExists) CommitRegion();
    StatusBar.lblDispXY[2].SetCaption("");
    DrawingTool = -1;
    for (auto& t : CanvasTools)
        if (t) t->Cancel();
    Region.Reset();
    Timer1.SetEnabled(false);
    Right.picDisp.Refresh();
}

void frmPixolune::picDisp_MouseDown(int button, int shift, float x, float y) {
    if (!Containers[CurrentContainer].InEditingArea || button != 1 || DrawingTool < 0) return;
    MousePixel = ed::CanvasToIconPixel(x, y, gZoomFactor);
    LastMousePixel = MousePixel;
    const int tool = DrawingTool;
    CanvasTools[static_cast<size_t>(tool)]->MouseDown(*CanvasToolEnv, {button, shift, x, y}, MousePixel);
    // A press on a region's edge stops the blinking while it is resized.
    SyncRegionTimer();
}

void frmPixolune::picDisp_MouseMove(int button, int shift, float x, float y) {
    if (!Containers[CurrentContainer].InEditingArea) return;
    const bool outside = x < 0 || y < 0 || x > Right.picDisp.ScaleWidth() - 1 || y > Right.picDisp.ScaleHeight() - 1;
    if (outside) {
        StatusBar.lblDispXY[0].SetCaption("");
        StatusBar.lblDispXY[1].SetCaption("");
        if (DrawingTool == ed::kToolRegion && (x > Right.picDisp.ScaleWidth() - 1 || y > Right.picDisp.ScaleHeight() - 1))
            static_cast<ed::RegionTool&>(*CanvasTools[ed::kToolRegion]).MouseOutsideCanvas(*CanvasToolEnv, {button, shift, x, y});
        return;
    }
    MousePixel = ed::CanvasToIconPixel(x, y, gZoomFactor);
    if (MousePixel.x == LastMousePixel.x && MousePixel.y == LastMousePixel.y) return;
    LastMousePixel = MousePixel;
    if (DrawingTool < 0) return;
    CanvasTools[static_cast<size_t>(DrawingTool)]->MouseMove(*CanvasToolEnv, {button, shift, x, y}, MousePixel);
    SyncRegionTimer();
}

void frmPixolune::picDisp_MouseUp(int button, int shift, float x, float y) {
    if (!Containers[CurrentContainer].InEditingArea) return;
    if (button != 1 && Region.RegionExists) return;
    if (DrawingTool < 0) return;
    MousePixel = ed::CanvasToIconPixel(x, y, gZoomFactor);
    CanvasTools[static_cast<size_t>(DrawingTool)]->MouseUp(*CanvasToolEnv, {button, shift, x, y}, MousePixel);
    SyncRegionTimer();
    Right.picDisp.Refresh();
}
