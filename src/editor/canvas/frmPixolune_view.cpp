// The editing view of the main window: the zoom, the square canvas frame
// with its scroll bars, the previews' scroll bars, and the redraw of the
// magnified canvas (the composite stretched by the zoom, the patterned
// background behind transparent pixels, the grid).
#include <algorithm>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "editor/canvas/canvas_render.h"
#include "editor/canvas/view_geometry.h"
#include "editor/shell/frmPixolune.h"

namespace ed = pix::editor;

namespace {

// Gives a picture box control an inner size, keeping its border.
void SetBoxClientSize(pix::forms::PictureBoxControl& box, int w, int h) {
    // The border is the difference between outer and inner size: a box 104 wide with 100 inside
    // has 4, so asking for 200 inside makes it 204 wide.
    const int bw = box.Width() - box.ScaleWidth(), bh = box.Height() - box.ScaleHeight();
    box.MoveBox(box.Left(), box.Top(), w + bw, h + bh);
}

}  // namespace

// Gathers what the choice depends on and stores the result in the global gZoomFactor. Scroll bar
// visibility is one of the inputs, so a call before and a call after the bars change can give
// different zooms.
void frmPixolune::ChooseZoomFactor() {
    const ContainerRecord& r = CurrentRecord();
    ed::ZoomQuery q;
    q.inEditingArea = r.InEditingArea;
    q.width = r.Width;
    q.height = r.Height;
    q.areaWidth = Right.picDispContainer[0].ScaleWidth();
    q.areaHeight = Right.picDispContainer[0].ScaleHeight();
    q.canvasBarVisible = Right.hsrDisp.Visible() || Right.vsrDisp.Visible();
    // A disabled option does not count as chosen, even if it still holds the value true.
    q.enlargedChosen = Gap.optEnlarge[1].Enabled() && Gap.optEnlarge[1].Value();
    gZoomFactor = static_cast<int16_t>(ed::ChooseZoomFactor(q));
}

void frmPixolune::LayoutCanvasFrame() {
    const ContainerRecord& r = CurrentRecord();
    // Without an icon in the editing area the canvas is laid out as for a 32x32 one.
    const int w = r.InEditingArea ? r.Width : 32, h = r.InEditingArea ? r.Height : 32;
    auto& area = Right.picDispContainer[0];
    const int bar = pix::forms::ScrollBar::Thickness();
    // A hidden bar takes no room, so its thickness is passed as 0.
    const ed::CanvasFrameLayout l = ed::LayoutCanvasFrame(area.ScaleWidth(), area.ScaleHeight(),
                                                          Right.vsrDisp.Visible() ? bar : 0,
                                                          Right.hsrDisp.Visible() ? bar : 0);
    Right.picDispContainer[1].MoveBox(l.frame.left, l.frame.top, l.frame.width, l.frame.height);
    Right.vsrDisp.Move(l.vBar.left, l.vBar.top, bar, l.vBar.height);
    Right.hsrDisp.Move(l.hBar.left, l.hBar.top, l.hBar.width, bar);
    ChooseZoomFactor();
    // Two pixels more than the magnified icon in each direction, so 32 pixels at zoom 10 give 322.
    // MagnifyIcon compares with the exact 320 and resizes the canvas when it draws.
    SetBoxClientSize(Right.picDisp, w * gZoomFactor + 2, h * gZoomFactor + 2);
    // The ranges are worked out from the canvas and frame sizes, so both must be set first.
    SetCanvasScrollRanges();
}

void frmPixolune::LayoutCanvasAndPreviews() {
    LayoutCanvasFrame();
    const ContainerRecord& r = CurrentRecord();
    auto& area = Right.picDispContainer[0];
    const ed::ViewBars v =
        ed::ChooseViewBars(r.InEditingArea, r.Width, r.Height, area.ScaleWidth(), area.ScaleHeight(), LargeLayout);
    Right.vsrDisp.SetVisible(v.vDisp);
    Right.hsrDisp.SetVisible(v.hDisp);
    // The handlers of the preview bars return while this is set, so putting a hidden bar back to 0
    // does not move the preview through them.
    SuppressEvents = true;
    for (auto* bar : {&Middle.vsrIcon, &Middle.hsrIcon}) {
        const bool shown = bar == &Middle.vsrIcon ? v.vIcon : v.hIcon;
        bar->SetVisible(shown);
        if (!shown) bar->SetValue(0);
    }
    SuppressEvents = false;
    // With both preview bars hidden, their old ranges are left alone.
    if (v.vIcon || v.hIcon) {
        const ed::ScrollRange rv = ed::PreviewScrollRange(Middle.PicIcon.ScaleHeight(), Middle.picIconBase.ScaleHeight());
        const ed::ScrollRange rh = ed::PreviewScrollRange(Middle.PicIcon.ScaleWidth(), Middle.picIconBase.ScaleWidth());
        Middle.vsrIcon.SetMax(rv.max);
        Middle.vsrIcon.SetSmallChange(rv.smallChange);
        Middle.vsrIcon.SetLargeChange(rv.largeChange);
        Middle.hsrIcon.SetMax(rh.max);
        Middle.hsrIcon.SetSmallChange(rh.smallChange);
        Middle.hsrIcon.SetLargeChange(rh.largeChange);
    }
    Gap.picOptEnlargeContainer.SetVisible(v.zoomOptions);
    if (v.zoomOptions) {
        Gap.optEnlarge[0].SetEnabled(v.enlargeEnabled);
        Gap.optEnlarge[1].SetEnabled(v.enlargeEnabled);
        if (!Gap.optEnlarge[0].Value()) Gap.optEnlarge[0].SetValue(true);
    }
    pix::DoEvents();
}

void frmPixolune::SetCanvasScrollRanges() {
    const ed::ScrollRange v =
        ed::CanvasScrollRange(Right.picDisp.ScaleHeight(), Right.picDispContainer[1].ScaleHeight());
    const ed::ScrollRange h = ed::CanvasScrollRange(Right.picDisp.ScaleWidth(), Right.picDispContainer[1].ScaleWidth());
    Right.vsrDisp.SetMax(v.max);
    Right.vsrDisp.SetSmallChange(v.smallChange);
    Right.vsrDisp.SetLargeChange(v.largeChange);
    Right.hsrDisp.SetMax(h.max);
    Right.hsrDisp.SetSmallChange(h.smallChange);
    Right.hsrDisp.SetLargeChange(h.largeChange);
    // The two move buttons are of use only when at least one direction has something to scroll.
    const bool movable = v.max > 0 || h.max > 0;
    Gap.cmdMoveTo[0].SetEnabled(movable);
    Gap.cmdMoveTo[1].SetEnabled(movable);
}

// Sizes the canvas to the exact magnified icon before the pattern is made, because the pattern
// picture takes its size from the canvas. A plain grid style needs no picture and stops after the
// centring.
void frmPixolune::BuildGridPictures() {
    if (!CurrentRecord().InEditingArea) return;
    const int w = Middle.PicIcon.ScaleWidth(), h = Middle.PicIcon.ScaleHeight();
    ChooseZoomFactor();
    SetBoxClientSize(Right.picDisp, w * gZoomFactor, h * gZoomFactor);
    CentreCanvas();
    if (ed::IsPatternedGrid(gGridStyle)) {
        for (auto& tile : Edit.picTile) {
            tile.ClearPicture();
            tile.SetInnerSize(Right.picDisp.ScaleWidth(), Right.picDisp.ScaleHeight());
        }
        ed::FillGridPattern(*Edit.picTile[0].Image(), gGridStyle);
        Edit.picTile[0].PersistDrawing();
    }
}

// May change gZoomFactor as well as the canvas size, so a caller that copied the zoom beforehand
// can hold an old value.
void frmPixolune::SizeCanvasToIcon() {
    ChooseZoomFactor();
    SetBoxClientSize(Right.picDisp, Middle.PicIcon.ScaleWidth() * gZoomFactor,
                  Middle.PicIcon.ScaleHeight() * gZoomFactor);
    CentreCanvas();
}

void frmPixolune::MagnifyIcon() {
    const bool shown = CurrentRecord().InEditingArea;
    Right.picDisp.SetVisible(shown);
    int wi = Middle.PicIcon.ScaleWidth(), hi = Middle.PicIcon.ScaleHeight();
    // Sizes outside the limits are replaced by 32x32, so the canvas never gets an unusable size.
    if (ed::SizeOutsideLimits(wi, hi)) wi = hi = 32;
    const int zoom = gZoomFactor;
    auto& canvas = Right.picDisp.Surface();
    // With nothing to edit, the canvas is emptied and the toolbar updated, and no rendering takes
    // place.
    if (!shown) {
        ClearPointerReadout();
        canvas.ClearPicture();
        if (Right.picDisp.ScaleWidth() != wi * zoom || Right.picDisp.ScaleHeight() != hi * zoom) SizeCanvasToIcon();
        Right.picDisp.Refresh();
        UpdateToolbarState();
        return;
    }
    if (Right.picDisp.ScaleWidth() != wi * zoom || Right.picDisp.ScaleHeight() != hi * zoom) SizeCanvasToIcon();
    // The sources are borrowed pointers to the picture boxes' own bitmaps, gathered anew for each
    // redraw; this function does not free them.
    ed::CanvasSources src;
    src.icon = Middle.PicIcon.Surface().Image();
    src.image = Edit.picImage.Image();
    src.mask = Middle.picMask.Surface().Image();
    src.width = wi;
    src.height = hi;
    // A patterned style needs the pattern picture at the canvas size.
    if (ed::IsPatternedGrid(gGridStyle) && Edit.picTile[0].ScaleWidth() != canvas.ScaleWidth()) BuildGridPictures();
    // The canvas starts blank; when the render writes every pixel anyway,
    // only what clearing does besides painting is done.
    if (ed::RenderCoversCanvas(src, gZoomFactor, gGridStyle, *canvas.Image())) {
        canvas.CurrentX = 0;
        canvas.CurrentY = 0;
    } else {
        canvas.ClearPicture();
    }
    // Reads gZoomFactor again instead of the local copy, because SizeCanvasToIcon or
    // BuildGridPictures may have chosen another zoom since.
    ed::RenderCanvas(src, gZoomFactor, gGridStyle, *canvas.Image());
    canvas.PersistDrawing();
    Right.picDisp.Refresh();
    UpdateToolbarState();
}

// The zoom is set before the size is computed from it, so the hidden canvas keeps a defined 32x32
// frame until an icon arrives.
void frmPixolune::BlankCanvas() {
    Right.picDisp.Surface().ClearPicture();
    Right.picDisp.SetVisible(false);
    gZoomFactor = ed::kZoomWithoutIcon;
    SetBoxClientSize(Right.picDisp, 32 * gZoomFactor, 32 * gZoomFactor);
    CentreCanvas();
}

void frmPixolune::vsrDisp_Change() {
    auto& canvas = Right.picDisp;
    // The bar's value is turned into a position using its maximum, the canvas size and the visible
    // frame; only the top changes, so horizontal scrolling is kept.
    const int top = ed::ScrolledPosition(Right.vsrDisp.Value(), Right.vsrDisp.Max(), canvas.ScaleHeight(),
                                         Right.picDispContainer[1].ScaleHeight(), ed::kCanvasOvershootY);
    canvas.Move(canvas.Left(), top);
}

void frmPixolune::hsrDisp_Change() {
    auto& canvas = Right.picDisp;
    const int left = ed::ScrolledPosition(Right.hsrDisp.Value(), Right.hsrDisp.Max(), canvas.ScaleWidth(),
                                          Right.picDispContainer[1].ScaleWidth(), ed::kCanvasOvershootX);
    canvas.Move(left, canvas.Top());
}

// The preview and its mask move together so they stay aligned. The flag both ignores changes made
// by code and keeps this handler from being entered again while it moves them.
void frmPixolune::vsrIcon_Change() {
    if (SuppressEvents) return;
    SuppressEvents = true;
    const int top = ed::ScrolledPosition(Middle.vsrIcon.Value(), Middle.vsrIcon.Max(), Middle.PicIcon.ScaleHeight(),
                                         Middle.picIconBase.ScaleHeight(), ed::kPreviewOvershoot);
    Middle.PicIcon.Move(Middle.PicIcon.Left(), top);
    Middle.picMask.Move(Middle.picMask.Left(), top);
    SuppressEvents = false;
}

void frmPixolune::hsrIcon_Change() {
    if (SuppressEvents) return;
    SuppressEvents = true;
    const int left = ed::ScrolledPosition(Middle.hsrIcon.Value(), Middle.hsrIcon.Max(), Middle.PicIcon.ScaleWidth(),
                                          Middle.picIconBase.ScaleWidth(), ed::kPreviewOvershoot);
    Middle.PicIcon.Move(left, Middle.PicIcon.Top());
    Middle.picMask.Move(left, Middle.picMask.Top());
    SuppressEvents = false;
}

void frmPixolune::optEnlarge_Click(int index) {
    if (!CurrentRecord().InEditingArea) return;
    // A selected region is committed before the zoom changes under it.
    DeselectRegion();
    // LayoutCanvasFrame needs a zoom, but it runs ChooseZoomFactor itself and may replace this
    // one; that is why the enlarged zoom is set a second time after it.
    if (index == 1) gZoomFactor = ed::kZoomEnlarged;
    else ChooseZoomFactor();
    Gap.cmdMoveTo[0].SetEnabled(index == 1);
    Gap.cmdMoveTo[1].SetEnabled(index == 1);
    LayoutCanvasFrame();
    if (index == 1) gZoomFactor = ed::kZoomEnlarged;
    // The pattern, the centring and the redraw come last, since each depends on the canvas size
    // settled before it.
    BuildGridPictures();
    CentreCanvas();
    MagnifyIcon();
    Region.RegionExists = false;
    Region.RegionChanged = false;
}

// To the top left (0) or the bottom right (1) of an enlarged canvas.
void frmPixolune::cmdMoveTo_Click(int index) {
    // Both bars go to the same end, and a bar already there is left alone, which spares a needless
    // change.
    for (pix::forms::ScrollBar* bar : {&Right.vsrDisp, &Right.hsrDisp}) {
        const int32_t to = index == 1 ? bar->Max() : bar->Min();
        if (bar->Value() != to) bar->SetValue(to);
    }
    Middle.picContainerMiddle.SetFocus();
}
