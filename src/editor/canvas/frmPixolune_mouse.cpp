// The drawing tools of the main window: the choice of a tool by its image
// or the Toolbox menu, the reset of every tool, and the canvas's three mouse
// handlers, which hand the event to the canvas mouse frame and the raised
// tool. The window side the tools see is CanvasSide.
#include <cmath>

#include "app/basWyGlobals.h"
#include "editor/canvas/canvas_mouse.h"
#include "editor/canvas/canvas_render.h"
#include "editor/canvas/tool_choice.h"
#include "editor/model/alpha_homes.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"

namespace ed = pix::editor;

// What the tools and the mouse frame see of the window.
class frmPixolune::CanvasSide : public ed::CanvasHost {
public:
    // Holds only a reference, so the window must outlive this object; the window keeps it in
    // canvasSide_.
    explicit CanvasSide(frmPixolune& w) : w_(w) {}

    win::Bitmap& Image() override { return *w_.Edit.picImage.Image(); }
    win::Bitmap& Mask() override { return *w_.Middle.picMask.Surface().Image(); }
    const win::Bitmap* StoredImage() override { return w_.Edit.picPanelImage[w_.CurrentContainer()].Image(); }
    const win::Bitmap* StoredMask() override { return w_.Edit.picPanelMask[w_.CurrentContainer()].Image(); }
    pix::ByteGrid* WorkingAlpha() override {
        const ContainerRecord& r = w_.CurrentRecord();
        // Null means there is no alpha to edit: either the icon is not an alpha icon or the grid
        // does not match the record's size. A 32 by 32 record with a 16 by 16 grid gives null, so
        // callers must test the pointer.
        if (!ed::IsAlphaIcon(r)) return nullptr;
        pix::ByteGrid& a = w_.ContainerAlpha.Working(w_.CurrentContainer());
        return a.width() == r.Width && a.height() == r.Height ? &a : nullptr;
    }
    const pix::ByteGrid* StoredAlpha() override {
        const ContainerRecord& r = w_.CurrentRecord();
        if (!ed::IsAlphaIcon(r)) return nullptr;
        const pix::ByteGrid& a = w_.ContainerAlpha.Stored(w_.CurrentContainer());
        return a.width() == r.Width && a.height() == r.Height ? &a : nullptr;
    }
    win::COLORREF CurrentColor() const override { return w_.Workspace().CurrentColor(); }
    // A negative list index, as when nothing is selected, becomes brush 0.
    int BrushIndex() const override { return std::max(0, w_.ColourPanel.cboBrushSize.ListIndex()); }
    int32_t IconWidth() const override { return w_.Edit.picImage.ScaleWidth(); }
    int32_t IconHeight() const override { return w_.Edit.picImage.ScaleHeight(); }
    // At least 1, so that the tools can divide by it.
    int32_t Zoom() const override { return std::max<int32_t>(1, gZoomFactor); }
    void MarkChanged() override { w_.CurrentRecord().Changed = true; }
    void ComposeAndMagnify() override {
        w_.ComposePreview();
        w_.MagnifyIcon();
    }
    void ComposeAndRedrawCanvas(const win::RECT& r) override {
        // The cells are drawn from the composite, so it has to be composed first.
        w_.ComposePreview();
        w_.RedrawCanvasCells(r);
    }
    void PushUndoSnapshot() override {
        // Pending events run before the snapshot, so what their handlers change is included in it.
        // Those handlers run in the middle of the calling tool's work.
        pix::DoEvents();
        w_.TakeUndoSnapshot();
    }
    void UpdateToolbarState() override { w_.UpdateToolbarState(); }
    const win::Bitmap* Composite() override { return w_.Middle.PicIcon.Surface().Image(); }
    void SetCurrentColor(win::COLORREF c) override { w_.Workspace().SetCurrentColor(c); }
    void RefreshOverlay() override {
        w_.StatusBar.lblDispXY[2].SetCaption(w_.Region.Label);
        w_.Right.picDisp.Refresh();
    }

    bool InEditingArea() const override { return w_.CurrentRecord().InEditingArea; }
    bool IsAnyToolActive() const override { return w_.IsAnyToolActive(); }
    int ActiveTool() const override { return w_.ToolState.Active(); }
    bool RegionExists() const override { return w_.Region.RegionExists; }
    // Without a linked text handler the answer is false.
    bool FloatingTextAt(float x, float y) const override { return w_.Links.FloatingTextAt && w_.Links.FloatingTextAt(x, y); }
    void ShowPopupMenu() override {
        w_.mnuPopUp.SetVisible(false);
        // The items are prepared just before the menu is shown, so they follow the window's
        // present state.
        w_.PreparePopupMenu();
        w_.PopupMenu(w_.mnuPopUp);
    }
    void PlaceTextAgain() override {
        if (w_.Links.PlaceText) w_.Links.PlaceText();
    }
    void ProcessEvents() override { pix::DoEvents(); }
    int32_t CanvasWidth() const override { return w_.Right.picDisp.ScaleWidth(); }
    int32_t CanvasHeight() const override { return w_.Right.picDisp.ScaleHeight(); }
    bool ReadoutVisible(int label) const override { return w_.StatusBar.lblDispXY[label].Visible(); }
    void SetReadout(int label, const std::string& text) override { w_.StatusBar.lblDispXY[label].SetCaption(text); }
    bool SaveAsCursorPanelShown() const override { return w_.Workspace().IsPanelShown(2); }
    void HotspotClick(ed::IconPixel p) override { w_.HotspotClick(p.x, p.y); }
    void RegionEdgeClamp(const ed::ToolMouse& m) override {
        // The cast below is unchecked and relies on the kToolRegion slot holding a RegionTool. The
        // timer is synchronised afterwards because the tool may have altered the region.
        if (!w_.ToolState.Raised(ed::kToolRegion)) return;
        static_cast<ed::RegionTool&>(*w_.MouseFrame.ToolAt(ed::kToolRegion)).MouseOutsideCanvas(*this, m);
        w_.SyncRegionTimer();
    }

private:
    frmPixolune& w_;
};

namespace {

// Entry i must stay at index i: the click handler receives that index and passes it on as the tool
// number.
const pix::forms::MenuEntry kToolboxMenu[] = {
#define TOOLBOX_ITEM(i) {"mnuToolboxSub", i, ed::kToolboxItems[i].caption, ed::kToolboxItems[i].shortcut}
    TOOLBOX_ITEM(0), TOOLBOX_ITEM(1), TOOLBOX_ITEM(2),  TOOLBOX_ITEM(3),  TOOLBOX_ITEM(4),
    TOOLBOX_ITEM(5), TOOLBOX_ITEM(6), TOOLBOX_ITEM(7),  TOOLBOX_ITEM(8),  TOOLBOX_ITEM(9),
    TOOLBOX_ITEM(10), TOOLBOX_ITEM(11), TOOLBOX_ITEM(12),
#undef TOOLBOX_ITEM
};

}  // namespace

void frmPixolune::InitToolsAndCanvasMouse() {
    // Made before the mouse handlers are attached, since they dereference it.
    canvasSide_ = std::make_shared<CanvasSide>(*this);
    pix::forms::LoadMenuItems(mnuToolBox, mnuToolboxSub, "mnuToolboxSub", kToolboxMenu);
    mnuToolBox.Click = [this] { mnuToolBox_Click(); };
    // The items must be loaded by now, as ForEach attaches a handler to each. The index is
    // captured by value, so each item keeps its own.
    mnuToolboxSub.ForEach([this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuToolboxSub_Click(i); }; });
    Right.imgTool.ForEach([this](pix::forms::ImageControl& img, int i) { img.Click = [this, i] { imgTool_Click(i); }; });
    auto& canvas = Right.picDisp;
    canvas.MouseDown = [this](int b, int s, float x, float y) { picDisp_MouseDown(b, s, x, y); };
    canvas.MouseMove = [this](int b, int s, float x, float y) { picDisp_MouseMove(b, s, x, y); };
    canvas.MouseUp = [this](int b, int s, float x, float y) { picDisp_MouseUp(b, s, x, y); };
    InitUndoViewer();
}

// Valid only after InitToolsAndCanvasMouse has run; until then the pointer is empty.
ed::CanvasHost& frmPixolune::CanvasTools() { return *canvasSide_; }

bool frmPixolune::IsAnyToolActive() const {
    // While the second tool frame is visible no tool counts as active, even if ToolState still
    // holds one.
    return !Right.fraTools[1].Visible() && ToolState.Active() >= 0;
}

void frmPixolune::imgTool_Click(int index) {
    if (!CurrentRecord().InEditingArea) {
        pix::MsgBox("No icon in Editing Area yet", vbOKOnly, "Pixolune");
        return;
    }
    // Runs before the toggle, so a selected region is committed and the old tool state is gone
    // when the new tool is handled. An index outside 0..11 therefore just leaves the tools
    // cleared.
    ClearTools();
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    if (index >= 0 && index <= 11) ToggleTool(mnuToolboxSub[index], Right.imgTool[index], index);
    if (Links.SetTextRegionPending) Links.SetTextRegionPending(false);
}

void frmPixolune::ToggleTool(pix::forms::Menu& menuItem, pix::forms::ImageControl& img, int index) {
    if (!CurrentRecord().InEditingArea) return;
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    // The frame is moved to the image only on the path that clears first. The other path toggles
    // in place and changes just the frame's visibility.
    if (!ToolState.NeedsClearBeforeToggle(index)) {
        ToolState.Toggle(index);
        Right.shpGeneral.SetVisible(ToolState.FrameShown());
    } else {
        ClearTools();
        ToolState.Toggle(index);
        if (ToolState.FrameShown())
            FrameToolImage(img);
        else
            Right.shpGeneral.SetVisible(false);
    }
    // Read back after the toggle, so the check mark shows the resulting state and not the one
    // before the click.
    menuItem.SetChecked(ToolState.Checked(index));
    ResetSelectionState();
}

void frmPixolune::FrameToolImage(pix::forms::ImageControl& img) {
    // The frame's place is worked out in twips, then shown in pixels.
    const ed::FramePlace at =
        ed::FrameToolImage(static_cast<int>(std::lround(img.Left() * pix::forms::TwipsPerPixelX())),
                           static_cast<int>(std::lround(img.Top() * pix::forms::TwipsPerPixelY())));
    Right.shpGeneral.Move(pix::forms::TwipsToPixelsX(at.left), pix::forms::TwipsToPixelsY(at.top));
    Right.shpGeneral.SetVisible(ToolState.FrameShown());
}

void frmPixolune::mnuToolBox_Click() {
    // One answer serves all the items, worked out each time the menu opens.
    const bool on = ed::ToolboxItemEnabled(CurrentRecord().InEditingArea);
    mnuToolboxSub.ForEach([on](pix::forms::Menu& m, int) { m.SetEnabled(on); });
}

void frmPixolune::mnuToolboxSub_Click(int index) {
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    // Clearing works without an icon in the editing area. The other items are then ignored
    // silently, so the message in imgTool_Click comes only from a click on a tool image.
    if (index == ed::kToolClearTools)
        ClearTools();
    else if (CurrentRecord().InEditingArea)
        imgTool_Click(index);
}

// CommitRegion must stay first: ResetSelectionState, called at the end, resets the region without
// committing it.
void frmPixolune::ClearTools() {
    // A selected region is committed before the tools let go of it.
    CommitRegion();
    StatusBar.lblDispXY[2].SetCaption("");
    ToolState.Clear();
    mnuToolboxSub.ForEach([](pix::forms::Menu& m, int i) {
        // Only items 0 to 11 stand for tools that can be checked.
        if (i <= 11) m.SetChecked(false);
    });
    Right.shpGeneral.SetVisible(false);
    ResetSelectionState();
}

// Drops strokes and region without saving them, so a caller that wants the region's pixels kept
// must commit first, as ClearTools does. The canvas refresh and the toolbar update follow the
// resets so that both reflect the cleared state.
void frmPixolune::ResetSelectionState() {
    MouseFrame.ResetStrokes();
    Region.Reset();
    Timer1.SetEnabled(false);
    Right.picDisp.SetMousePointer(0);
    Right.picDisp.Refresh();
    UpdateToolbarState();
}

void frmPixolune::picDisp_MouseDown(int button, int shift, float x, float y) {
    MouseFrame.MouseDown(*canvasSide_, {button, shift, x, y});
    // A press on a region's edge stops the blinking while it is resized.
    SyncRegionTimer();
}

void frmPixolune::picDisp_MouseMove(int button, int shift, float x, float y) {
    MouseFrame.MouseMove(*canvasSide_, {button, shift, x, y});
    // Any move may change the region through the raised tool, so the timer is brought into line
    // after each event.
    SyncRegionTimer();
}

void frmPixolune::picDisp_MouseUp(int button, int shift, float x, float y) {
    MouseFrame.MouseUp(*canvasSide_, {button, shift, x, y});
    SyncRegionTimer();
    // The whole canvas is refreshed once the button is up, after the tool has finished its work.
    Right.picDisp.Refresh();
}

// Redraws the canvas cells inside a canvas rectangle from the pictures.
void frmPixolune::RedrawCanvasCells(const win::RECT& r) {
    auto& canvas = Right.picDisp.Surface();
    ed::CanvasSources src;
    src.icon = Middle.PicIcon.Surface().Image();
    src.image = Edit.picImage.Image();
    src.mask = Middle.picMask.Surface().Image();
    src.width = Middle.PicIcon.ScaleWidth();
    src.height = Middle.PicIcon.ScaleHeight();
    // Partial drawing needs a canvas of exactly icon size times zoom: 32 pixels at zoom 10 need
    // 320. After a change of size or zoom the rectangle no longer fits, so MagnifyIcon takes over
    // and r is ignored.
    if (canvas.ScaleWidth() != src.width * gZoomFactor || canvas.ScaleHeight() != src.height * gZoomFactor) {
        MagnifyIcon();
        return;
    }
    ed::RenderCanvas(src, gZoomFactor, gGridStyle, *canvas.Image(), r);
    // Comes between drawing and refresh, so that the refresh shows the new cells.
    canvas.PersistDrawing();
    // The edges become a position and a size: left 40 and right 50 give a width of 10, with column
    // 50 left out.
    Right.picDisp.RefreshRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
