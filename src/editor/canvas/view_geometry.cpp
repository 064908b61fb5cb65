/*
 * Turns sizes, flags and mouse points into zoom factors, frame and bar positions, scroll ranges
 * and a cursor, keeping no state between calls. The area's sides pick a frame class, and that
 * class gives both the frame's side in LayoutCanvasFrame and the zoom column in ChooseZoomFactor,
 * so pass both the same area or the icon will not suit its frame. ChooseViewBars says which bars
 * to show, the range functions give their limits, and ScrolledPosition turns a bar's value back
 * into a content position.
 */
#include "editor/canvas/view_geometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pix::editor {

FrameClass ClassifyCanvasArea(int32_t areaWidth, int32_t areaHeight) {
    // One short side is enough to lower the class: an area of 700 x 500 is Small.
    if (areaWidth < 520 || areaHeight < 520) return FrameClass::Small;
    if (areaWidth < 616 || areaHeight < 616) return FrameClass::Medium;
    return FrameClass::Large;
}

int32_t FrameSide(FrameClass cls) {
    switch (cls) {
        case FrameClass::Small: return 390;
        case FrameClass::Medium: return 486;
        case FrameClass::Large: return 582;
    }
    return 390;
}

// Rows run downwards, so the first one whose `from` is reached wins. A 40 x 20 icon has a larger
// side of 40, passes over 97, 73, 65 and 49, and takes the row from 33, which gives 10 in a Medium
// area.
int32_t ZoomForIcon(int32_t width, int32_t height, FrameClass cls) {
    struct Row {
        int32_t from;  // smallest larger side of the class
        int32_t zoom[3];
    };
    // Classes from the largest down; columns small, medium, large.
    static constexpr Row kTable[] = {
        {97, {3, 3, 4}}, {73, {4, 5, 6}}, {65, {5, 6, 8}},
        {49, {6, 7, 8}}, {33, {8, 10, 12}}, {1, {12, 15, 16}},
    };
    const int32_t side = std::max(width, height);
    // The enumerator's number is the column, so the order of FrameClass must stay that of the
    // table.
    const int col = static_cast<int>(cls);
    for (const Row& r : kTable)
        if (side >= r.from) return r.zoom[col];
    // Reached only when the larger side is below 1.
    return kTable[std::size(kTable) - 1].zoom[col];
}

bool SizeOutsideLimits(int32_t width, int32_t height) {
    return width < 8 || width > 128 || height < 8 || height > 128;
}

int32_t ChooseZoomFactor(const ZoomQuery& q) {
    if (!q.inEditingArea) return kZoomWithoutIcon;
    // This test comes before the enlarged one, so a 200 x 32 icon gets zoom 1 even with
    // enlargement chosen.
    if (SizeOutsideLimits(q.width, q.height)) return 1;
    if (q.canvasBarVisible && q.enlargedChosen) return kZoomEnlarged;
    return ZoomForIcon(q.width, q.height, ClassifyCanvasArea(q.areaWidth, q.areaHeight));
}

CanvasFrameLayout LayoutCanvasFrame(int32_t areaWidth, int32_t areaHeight, int32_t vBarWidthIfShown,
                                    int32_t hBarHeightIfShown) {
    CanvasFrameLayout out;
    const int32_t side = FrameSide(ClassifyCanvasArea(areaWidth, areaHeight));
    out.frame.width = out.frame.height = side;
    // Integer halves as the window's pixel arithmetic makes them.
    out.frame.left = (areaWidth - side - vBarWidthIfShown) / 2 - 1;
    // A 600 x 600 area without bars is Medium: (600 - 486) / 2 - 1 puts the frame at 56, and the
    // vertical bar starts at 56 + 486 + 1 = 543. An area smaller than the frame gives a negative
    // position.
    out.frame.top = (areaHeight - side - hBarHeightIfShown) / 2 - 1;
    out.vBar = {out.frame.left + side + 1, out.frame.top, vBarWidthIfShown, side};
    out.hBar = {out.frame.left, out.frame.top + side + 1, side, hBarHeightIfShown};
    return out;
}

ViewBars ChooseViewBars(bool inEditingArea, int32_t width, int32_t height, int32_t areaWidth,
                        int32_t areaHeight, bool largeLayout) {
    ViewBars b;
    if (inEditingArea) {
        b.vDisp = height > 48;
        b.hDisp = width > 48;
        // The same limit as for the Large class, so change both together. There a side of 72 at
        // zoom 8 takes 576 pixels and fits the 582 frame without a bar.
        if (areaWidth >= 616 && areaHeight >= 616) {
            if (height <= 72) b.vDisp = false;
            if (width <= 72) b.hDisp = false;
        }
    }
    // The preview bars follow the record's size, icon in the editing area or not.
    if (!largeLayout) b.vIcon = b.hIcon = (height > 96 || width > 96);
    b.zoomOptions = b.vDisp || b.hDisp;
    b.enlargeEnabled = b.zoomOptions && (width > 48 || height > 48);
    return b;
}

// Content that fits gets a maximum of 0 and keeps the default steps of 1. Content of 512 in a
// frame of 486 gets a maximum of 26.
static ScrollRange RangeOf(int32_t content, int32_t frame, int32_t small, int32_t large) {
    ScrollRange r;
    r.max = content - frame;
    if (r.max > 0) {
        r.smallChange = small;
        r.largeChange = large;
    } else {
        r.max = 0;
    }
    return r;
}

ScrollRange CanvasScrollRange(int32_t canvasSide, int32_t frameSide) {
    return RangeOf(canvasSide, frameSide, 16, 48);
}

ScrollRange PreviewScrollRange(int32_t pictureSide, int32_t frameSide) {
    return RangeOf(pictureSide, frameSide, 8, 32);
}

int32_t ScrolledPosition(int32_t value, int32_t max, int32_t contentSide, int32_t frameSide,
                         int32_t overshoot) {
    // With content 1024, frame 582, maximum 442 and overshoot 6, value 441 gives -441 but 442
    // gives -448. A maximum of 0 also takes the second path, since value 0 is not below it.
    if (value < max) return -value;
    return -(contentSide - frameSide + overshoot);
}

IconPixel CanvasToIconPixel(float x, float y, int32_t zoom) {
    // Avoids a division by zero. The result is not limited to the icon's size, so the caller must
    // check it before using it as an index.
    if (zoom <= 0) zoom = 1;
    // Fix: towards zero, so points just left of or above the canvas give 0.
    return {static_cast<int32_t>(std::trunc(x / static_cast<float>(zoom))),
            static_cast<int32_t>(std::trunc(y / static_cast<float>(zoom)))};
}

CanvasCursor ChooseCanvasCursor(const CursorQuery& q, float x, float y) {
    if (q.emptyToolsFrame || q.activeTool < 0) return CanvasCursor::Arrow;
    if (q.activeTool < kToolRegion) return CanvasCursor::Tool;
    if (q.activeTool == kToolColorPicker) return CanvasCursor::Tool;
    if (q.activeTool != kToolRegion) return CanvasCursor::Arrow;

    if (!q.regionExists) return CanvasCursor::Cross;
    const bool inX = q.x1 <= x && x <= q.x2;
    const bool inY = q.y1 <= y && y <= q.y2;
    // A floating or transformed region has no resize edges, only an inside and an outside.
    if (q.regionFloatingOrTransformed) return (inX && inY) ? CanvasCursor::Tool : CanvasCursor::Arrow;
    // Edges first, the left and right ones winning at the corners.
    if (inY && q.x1 - 8 <= x && x <= q.x1 + 2) return CanvasCursor::SizeWE;
    // Each edge band reaches 8 pixels outwards and 2 inwards: with x2 at 200 it runs from 198 to
    // 208. A region at most 4 wide is therefore covered by its side bands and never shows SizeAll.
    if (inY && q.x2 - 2 <= x && x <= q.x2 + 8) return CanvasCursor::SizeWE;
    if (inX && q.y1 - 8 <= y && y <= q.y1 + 2) return CanvasCursor::SizeNS;
    if (inX && q.y2 - 2 <= y && y <= q.y2 + 8) return CanvasCursor::SizeNS;
    if (inX && inY) return CanvasCursor::SizeAll;
    return CanvasCursor::Arrow;
}

}  // namespace pix::editor
