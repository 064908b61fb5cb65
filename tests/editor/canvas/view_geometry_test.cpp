// The editing view's geometry: zoom table, frame, scroll bars and ranges,
// scrolled positions, the pixel under the mouse and the canvas cursor.
#include <gtest/gtest.h>

#include "editor/canvas/view_geometry.h"

using namespace pix::editor;

namespace {

// A row's query holds, in order: icon in the editing area, icon width and height, area width and
// height, scroll bar shown, enlarged view chosen.
struct ZoomCase {
    const char* name;
    ZoomQuery q;
    int32_t zoom;
};

TEST(ViewGeometry, ZoomTable) {
    // For a 32 icon, area widths of 500, 600 and 616 give 12, 15 and 16, one factor for each frame
    // class; 500 x 700 counts as small despite its longer side. The icon itself is classed by its
    // longer side, so 16 x 100 gets 3. Factor 8 needs both last flags: without a bar 128 gets 3,
    // and 256 stays at 1 even with both set.
    const ZoomCase cases[] = {
        {"no icon in the editing area", {false, 32, 32, 700, 700, false, false}, 10},
        {"32 in a small area", {true, 32, 32, 500, 700, false, false}, 12},
        {"32 in a medium area", {true, 32, 32, 600, 700, false, false}, 15},
        {"32 in a large area", {true, 32, 32, 616, 616, false, false}, 16},
        {"16x100 classed by its height, small", {true, 16, 100, 500, 500, false, false}, 3},
        {"16x100 medium", {true, 16, 100, 520, 520, false, false}, 3},
        {"16x100 large", {true, 16, 100, 700, 700, false, false}, 4},
        {"60 large", {true, 60, 60, 700, 700, false, false}, 8},
        {"60 small", {true, 60, 60, 500, 500, false, false}, 6},
        {"48 large", {true, 48, 48, 700, 700, false, false}, 12},
        {"49 medium", {true, 49, 49, 600, 600, false, false}, 7},
        {"72 medium", {true, 72, 72, 600, 600, false, false}, 6},
        {"73 large", {true, 73, 73, 700, 700, false, false}, 6},
        {"96 small", {true, 96, 96, 400, 400, false, false}, 4},
        {"128 large", {true, 128, 128, 700, 700, false, false}, 4},
        {"outside the limits", {true, 7, 32, 700, 700, false, false}, 1},
        {"larger than 128", {true, 256, 256, 700, 700, true, true}, 1},
        {"enlarged with a bar shown", {true, 128, 128, 500, 500, true, true}, 8},
        {"enlarged chosen but no bar", {true, 128, 128, 500, 500, false, true}, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseZoomFactor(c.q), c.zoom) << c.name;
}

// Tries squares from 1 to 128 in the three classes, because a factor one too high would make the
// canvas larger than its frame. For 32 in the small class, 32 x 12 = 384 stays within 390.
TEST(ViewGeometry, EveryAutomaticZoomFitsItsFrame) {
    for (FrameClass cls : {FrameClass::Small, FrameClass::Medium, FrameClass::Large})
        for (int32_t side = 1; side <= 128; ++side)
            EXPECT_LE(side * ZoomForIcon(side, side, cls), FrameSide(cls)) << side;
}

// Both limits are inclusive, and one side beyond them is enough to reject the icon.
TEST(ViewGeometry, SizeLimits) {
    EXPECT_FALSE(SizeOutsideLimits(8, 128));
    EXPECT_TRUE(SizeOutsideLimits(7, 32));
    EXPECT_TRUE(SizeOutsideLimits(32, 129));
}

TEST(ViewGeometry, FrameIsCentredBesideTheBarsLeftVisible) {
    CanvasFrameLayout a = LayoutCanvasFrame(500, 700, 0, 0);
    EXPECT_EQ(a.frame.width, 390);
    EXPECT_EQ(a.frame.left, (500 - 390) / 2 - 1);
    EXPECT_EQ(a.frame.top, (700 - 390) / 2 - 1);

    // The room for the bars comes off before centring: (700 - 582 - 17) / 2 is 50 in integer
    // division, less 1 gives 49. The vertical bar then starts at 49 + 582 + 1 = 632, leaving one
    // pixel between it and the frame.
    CanvasFrameLayout b = LayoutCanvasFrame(700, 700, 17, 17);
    EXPECT_EQ(b.frame.width, 582);
    EXPECT_EQ(b.frame.left, (700 - 582 - 17) / 2 - 1);
    EXPECT_EQ(b.vBar.left, b.frame.left + 582 + 1);
    EXPECT_EQ(b.vBar.top, b.frame.top);
    EXPECT_EQ(b.vBar.height, 582);
    EXPECT_EQ(b.hBar.top, b.frame.top + 582 + 1);
    EXPECT_EQ(b.hBar.width, 582);
}

TEST(ViewGeometry, BarsAndZoomOptions) {
    struct Case {
        const char* name;
        bool inArea;
        int32_t w, h, aw, ah;
        bool large;
        ViewBars want;
    };
    // The expected canvas bars agree with the enlarged size, 8 per icon pixel, set against the
    // frame: 60 x 8 = 480 exceeds 390 but not 582, and 100 x 40 becomes 800 x 320, too wide for
    // 390 but not too high.
    const Case cases[] = {
        {"no icon: nothing", false, 32, 32, 500, 500, false, {}},
        {"no icon but a large record keeps the preview bars", false, 128, 128, 500, 500, false,
         {false, false, true, true, false, false}},
        {"60 in a large area: none", true, 60, 60, 700, 700, false, {}},
        {"60 in a small area: both bars and the option box", true, 60, 60, 500, 500, false,
         {true, true, false, false, true, true}},
        {"100x40 small: only the horizontal bar, preview bars", true, 100, 40, 500, 500, false,
         {false, true, true, true, true, true}},
        {"128 large layout: no preview bars", true, 128, 128, 700, 700, true,
         {true, true, false, false, true, true}},
    };
    for (const auto& c : cases) {
        ViewBars b = ChooseViewBars(c.inArea, c.w, c.h, c.aw, c.ah, c.large);
        EXPECT_EQ(b.vDisp, c.want.vDisp) << c.name;
        EXPECT_EQ(b.hDisp, c.want.hDisp) << c.name;
        EXPECT_EQ(b.vIcon, c.want.vIcon) << c.name;
        EXPECT_EQ(b.hIcon, c.want.hIcon) << c.name;
        EXPECT_EQ(b.zoomOptions, c.want.zoomOptions) << c.name;
        EXPECT_EQ(b.enlargeEnabled, c.want.enlargeEnabled) << c.name;
    }
}

TEST(ViewGeometry, EnlargedLargeIconScrollsPastTheEndOfTheRange) {
    const int32_t canvas = 128 * kZoomEnlarged;
    ScrollRange r = CanvasScrollRange(canvas, 390);
    EXPECT_EQ(r.max, 1024 - 390);
    EXPECT_EQ(r.smallChange, 16);
    EXPECT_EQ(r.largeChange, 48);
    // At the end of the range the canvas moves further than the 634 of the range: to -640
    // vertically and -636 horizontally. At 100 the position is the plain value negated.
    EXPECT_EQ(ScrolledPosition(r.max, r.max, canvas, 390, kCanvasOvershootY), -(1024 - 390 + 6));
    EXPECT_EQ(ScrolledPosition(r.max, r.max, canvas, 390, kCanvasOvershootX), -(1024 - 390 + 2));
    EXPECT_EQ(ScrolledPosition(100, r.max, canvas, 390, kCanvasOvershootY), -100);

    // A canvas smaller than its frame gives a range of 0, not 360 - 390 = -30.
    ScrollRange none = CanvasScrollRange(360, 390);
    EXPECT_EQ(none.max, 0);
    ScrollRange p = PreviewScrollRange(128, 100);
    EXPECT_EQ(p.max, 28);
    EXPECT_EQ(p.smallChange, 8);
    EXPECT_EQ(p.largeChange, 32);
}

TEST(ViewGeometry, PixelUnderTheMouseTruncatesTowardsZero) {
    EXPECT_EQ(CanvasToIconPixel(0, 0, 12).x, 0);
    EXPECT_EQ(CanvasToIconPixel(11.9f, 12, 12).x, 0);
    EXPECT_EQ(CanvasToIconPixel(11.9f, 12, 12).y, 1);
    // With floor this would be -1. A point less than one cell left of or above the canvas still
    // yields pixel 0, so a negative result does not reveal every point outside.
    EXPECT_EQ(CanvasToIconPixel(-5, -11.5f, 12).x, 0);
    EXPECT_EQ(CanvasToIconPixel(-13, 0, 12).x, -1);
}

TEST(ViewGeometry, RegionToolCursorByEdge) {
    CursorQuery q;
    q.activeTool = kToolRegion;
    q.regionExists = true;
    q.x1 = 100;
    q.y1 = 100;
    q.x2 = 200;
    q.y2 = 160;
    struct Case {
        float x, y;
        CanvasCursor want;
    };
    // The left edge's band runs from 8 outside to 2 inside, both included: 92 and 102 resize, 91
    // does not. The right edge mirrors it with 198 and 208.
    const Case cases[] = {
        {92, 130, CanvasCursor::SizeWE},   {102, 130, CanvasCursor::SizeWE}, {91, 130, CanvasCursor::Arrow},
        {198, 130, CanvasCursor::SizeWE},  {208, 130, CanvasCursor::SizeWE}, {150, 92, CanvasCursor::SizeNS},
        {150, 102, CanvasCursor::SizeNS},  {150, 168, CanvasCursor::SizeNS}, {150, 130, CanvasCursor::SizeAll},
        {100, 100, CanvasCursor::SizeWE},  // corners go to the left and right edges
        {300, 300, CanvasCursor::Arrow},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseCanvasCursor(q, c.x, c.y), c.want) << c.x << "," << c.y;

    // A floating or transformed region offers no resizing: 95 lies in the left band, yet gives the
    // arrow. The flag stays set for the last check, which shows that a missing region gives the
    // cross regardless of it.
    q.regionFloatingOrTransformed = true;
    EXPECT_EQ(ChooseCanvasCursor(q, 150, 130), CanvasCursor::Tool);
    EXPECT_EQ(ChooseCanvasCursor(q, 95, 130), CanvasCursor::Arrow);
    q.regionExists = false;
    EXPECT_EQ(ChooseCanvasCursor(q, 150, 130), CanvasCursor::Cross);
}

TEST(ViewGeometry, CursorOfOtherTools) {
    CursorQuery q;
    EXPECT_EQ(ChooseCanvasCursor(q, 1, 1), CanvasCursor::Arrow);
    // Zero is a real tool number, so it must not be taken for the default query's state, which
    // gives the arrow.
    q.activeTool = 0;
    EXPECT_EQ(ChooseCanvasCursor(q, 1, 1), CanvasCursor::Tool);
    q.emptyToolsFrame = true;
    EXPECT_EQ(ChooseCanvasCursor(q, 1, 1), CanvasCursor::Arrow);
    // Cleared again because this flag overrides the active tool and would turn the next answer
    // into the arrow.
    q.emptyToolsFrame = false;
    q.activeTool = kToolColorPicker;
    EXPECT_EQ(ChooseCanvasCursor(q, 1, 1), CanvasCursor::Tool);
}

}  // namespace
