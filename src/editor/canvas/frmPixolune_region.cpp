// The main window's selection region and a minimal canvas mouse frame for
// the tools: what a tool sees of the window, the blinking outline, the
// commit, and the canvas overlay (rubber bands, the region's frame and
// outline, the hot-spot flash), painted over the canvas, never into it.
#include <algorithm>

#include "app/basWyGlobals.h"
#include "editor/canvas/edit_menu_rules.h"
#include "editor/canvas/tool_set.h"
#include "editor/shell/frmPixolune.h"

namespace ed = pix::editor;

namespace {

// What the Region tool asks of the window beyond what every tool sees.
class WindowRegionHost final : public ed::RegionToolHost {
public:
    explicit WindowRegionHost(frmPixolune& f) : f_(f) {}
    void ClearTools() override { f_.ClearTools(); }
    void ReRaiseRegionTool() override { f_.RaiseRegionTool(); }

private:
    frmPixolune& f_;
};

}  // namespace

void frmPixolune::InitRegionAndEditMenu() {
    RegionHost = std::make_shared<WindowRegionHost>(*this);
    // Every tool of the toolbox, made in one place.
    ed::InstallTools(MouseFrame, Region, *RegionHost);

    Timer1.TimerEvent = [this] { Timer1_Timer(); };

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
    // Paint and Erase set the working alpha; the snapshot takes the grey picture.
    WorkingAlphaToGreyPicture();
    PushUndoSnapshot();
}

// ------------------------------------------------------------ the region

void frmPixolune::SyncRegionTimer() { Timer1.SetEnabled(Region.RegionExists && Region.TimerEnabled); }

void frmPixolune::Timer1_Timer() {
    if (!Region.Timer1Tick()) Timer1.SetEnabled(false);
    Right.picDisp.Refresh();
}

void frmPixolune::CommitRegion() {
    if (!CurrentRecord().InEditingArea || !Region.RegionExists) return;
    ed::ToolEnvironment& env = CanvasTools();
    Region.SetView(gZoomFactor, env.IconWidth(), env.IconHeight());
    ed::RegionPlanes planes{&env.Image(), &env.Mask(), env.WorkingAlpha()};
    // The alpha is in place before the snapshot is taken.
    if (Region.CommitRegion(planes)) TakeUndoSnapshot();
}

void frmPixolune::DeselectRegion() {
    if (Region.RegionExists) CommitRegion();
    if (!CurrentRecord().HasIcon) return;
    Region.Reset();
    Timer1.SetEnabled(false);
    StatusBar.lblDispXY[2].SetCaption("");
    if (ToolState.Raised(ed::kToolRegion)) ClearTools();
    Right.picDisp.Refresh();
}

void frmPixolune::ResetRegionForNewContent() {
    MouseFrame.ResetStrokes();  // ends every tool's stroke as well
    ToolState.Clear();
    mnuToolboxSub.ForEach([](pix::forms::Menu& m, int) { m.SetChecked(false); });
    Right.shpGeneral.SetVisible(false);
    Region.Reset();
    Timer1.SetEnabled(false);
    StatusBar.lblDispXY[2].SetCaption("");
}

void frmPixolune::PaintCanvasOverlay(win::HDC dc) {
    PaintFlashOverlay(dc, gZoomFactor, false);
    // The Region tool paints the region itself (and its frame while drawing).
    const int active = ToolState.Active();
    if (active != ed::kToolRegion) Region.PaintOverlay(dc, false);
    if (ed::Tool* tool = active >= 0 ? MouseFrame.ToolAt(active) : nullptr) tool->PaintOverlay(dc);
}

// ------------------------------------------------------------ raising tools

void frmPixolune::SelectCanvasTool(int number) {
    if (!CurrentRecord().InEditingArea) return;
    if (ToolState.Raised(number)) return;
    imgTool_Click(number);
}

void frmPixolune::RaiseRegionTool() {
    if (ToolState.Raised(ed::kToolRegion)) return;
    ToolState.Toggle(ed::kToolRegion);
    mnuToolboxSub[ed::kToolRegion].SetChecked(ToolState.Checked(ed::kToolRegion));
    FrameToolImage(Right.imgTool[ed::kToolRegion]);
}
