// Geometry of the magnified editing view: the zoom table, the square canvas
// frame and its scroll bars, the preview scroll bars, the pixel under the
// mouse, and the canvas cursor of each tool. Plain values in and out, so the
// window's handlers stay thin and the rules are tested without a window.
#pragma once

#include <cstdint>

namespace pix::editor {

// ---------------------------------------------------------------- zoom

// The canvas area's class, by the sides of `picDispContainer(0)`.
enum class FrameClass { Small, Medium, Large };

FrameClass ClassifyCanvasArea(int32_t areaWidth, int32_t areaHeight);
// Side of the square canvas frame of a class: 390, 486 or 582 pixels.
int32_t FrameSide(FrameClass cls);
// The automatic zoom of a w x h icon (classed by its larger side).
int32_t ZoomForIcon(int32_t width, int32_t height, FrameClass cls);

constexpr int32_t kZoomWithoutIcon = 10;
constexpr int32_t kZoomEnlarged = 8;

struct ZoomQuery {
    bool inEditingArea = false;
    int32_t width = 32, height = 32;          // the current record's size
    int32_t areaWidth = 0, areaHeight = 0;    // picDispContainer(0)
    bool canvasBarVisible = false;            // hsrDisp or vsrDisp shown
    bool enlargedChosen = false;              // optEnlarge(1) enabled and selected
};
int32_t ChooseZoomFactor(const ZoomQuery& q);

// True when w or h lies outside 8..128.
bool SizeOutsideLimits(int32_t width, int32_t height);

// ---------------------------------------------------------------- layout

struct Box {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

struct CanvasFrameLayout {
    Box frame;  // picDispContainer(1), a square
    Box vBar;   // vsrDisp: left, top and height (width is the bar's own)
    Box hBar;   // hsrDisp: left, top and width (height is the bar's own)
};

// Places the square frame centred in the canvas area, leaving room for the
// scroll bars that the previous layout left visible (their thickness, or 0).
CanvasFrameLayout LayoutCanvasFrame(int32_t areaWidth, int32_t areaHeight, int32_t vBarWidthIfShown,
                                    int32_t hBarHeightIfShown);

struct ViewBars {
    bool vDisp = false, hDisp = false;  // canvas scroll bars
    bool vIcon = false, hIcon = false;  // preview scroll bars
    bool zoomOptions = false;           // picOptEnlargeContainer
    bool enlargeEnabled = false;        // optEnlarge(0) and (1)
};
ViewBars ChooseViewBars(bool inEditingArea, int32_t width, int32_t height, int32_t areaWidth,
                        int32_t areaHeight, bool largeLayout);

struct ScrollRange {
    int32_t max = 0, smallChange = 1, largeChange = 1;
};
// Canvas bars: content minus frame, steps 16 and 48; previews: steps 8 and 32.
ScrollRange CanvasScrollRange(int32_t canvasSide, int32_t frameSide);
ScrollRange PreviewScrollRange(int32_t pictureSide, int32_t frameSide);

// Position (left or top) of scrolled content for a bar value: -value below
// the maximum, and at the maximum `overshoot` pixels past the end of the range.
int32_t ScrolledPosition(int32_t value, int32_t max, int32_t contentSide, int32_t frameSide,
                         int32_t overshoot);
constexpr int32_t kCanvasOvershootY = 6, kCanvasOvershootX = 2, kPreviewOvershoot = 6;

// ---------------------------------------------------------------- mouse

struct IconPixel {
    int32_t x = 0, y = 0;
};
// The icon pixel under canvas point (x, y): Fix(x / zoom), Fix(y / zoom).
IconPixel CanvasToIconPixel(float x, float y, int32_t zoom);

enum class CanvasCursor { Arrow, Tool, Cross, SizeWE, SizeNS, SizeAll };

struct CursorQuery {
    bool emptyToolsFrame = false;  // fraTools(1) shown
    int activeTool = -1;           // lowest raised tool, -1 for none
    bool regionExists = false;
    bool regionFloatingOrTransformed = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // RegionCanvasRect
};
constexpr int kToolRegion = 10;
constexpr int kToolColorPicker = 11;

// The canvas cursor at canvas point (x, y) for the tool state; `Tool` means
// the active tool's own cursor.
CanvasCursor ChooseCanvasCursor(const CursorQuery& q, float x, float y);

}  // namespace pix::editor
