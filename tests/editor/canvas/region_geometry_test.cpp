// Selection region and shape geometry.
#include <gtest/gtest.h>

#include "editor/model/region_geometry.h"

using namespace pix::editor;

namespace {

// A leftward drag has X1 above X2, yet the far edge still loses one pixel: 40 / 8 = 5 and 16 / 8 -
// 1 = 1. The label's width is the absolute value of X2 - X1 + 1, here |1 - 5 + 1| = 3, which
// matches the 24 canvas pixels. NormalizeCorners returns true only when it had to swap.
TEST(RegionGeometry, LeftwardsDragBeforeAndAfterOrdering) {
    RectF canvas{40, 16, 0, 24};  // X1, X2, Y1, Y2 with z 8
    RectF p = RegionToPixels(canvas, 8, 32, 32, 256, 256);
    EXPECT_FLOAT_EQ(p.X1, 5);
    EXPECT_FLOAT_EQ(p.X2, 1);
    EXPECT_EQ(RegionStatusText(p, 32, 32, false), "Region: Start [5, 0]   W=3 H=3");
    EXPECT_TRUE(NormalizeCorners(canvas));
    EXPECT_EQ(canvas, (RectF{16, 40, 0, 24}));
    p = RegionToPixels(canvas, 8, 32, 32, 256, 256);
    EXPECT_FLOAT_EQ(p.X1, 2);
    EXPECT_FLOAT_EQ(p.X2, 4);
    EXPECT_FALSE(NormalizeCorners(canvas));
}

TEST(RegionGeometry, PixelRectEdgeRules) {
    // One icon pixel wide: X2 = X1.
    RectF p = RegionToPixels({24, 32, 0, 80}, 8, 32, 32, 256, 256);
    EXPECT_FLOAT_EQ(p.X2, p.X1);
    // The last canvas column maps to the last icon column.
    p = RegionToPixels({0, 255, 0, 255}, 8, 32, 32, 256, 256);
    // Plain division would give 255 / 8 - 1 = 30.875, so an edge on the last canvas column has to
    // count as 256.
    EXPECT_FLOAT_EQ(p.X2, 31);
    EXPECT_FLOAT_EQ(p.Y2, 31);
}

TEST(RegionGeometry, LabelIsEmptyForTinyRegionsAndEdgeDragsAndCappedByTheIcon) {
    EXPECT_EQ(RegionStatusText({3, 3.5f, 4, 4}, 32, 32, false), "");
    EXPECT_EQ(RegionStatusText({3, 12, 4, 15}, 32, 32, true), "");
    EXPECT_EQ(RegionStatusText({3, 12, 4, 15}, 32, 32, false), "Region: Start [3, 4]   W=10 H=12");
    // Uncapped, 0 to 40 inclusive would read 41.
    EXPECT_EQ(RegionStatusText({0, 40, 0, 40}, 16, 16, false), "Region: Start [0, 0]   W=16 H=16");
}

TEST(RegionGeometry, Snapping) {
    // Mode 1 goes to the middle of the pixel (pixel 2 spans 16 to 24), mode 2 to the nearest pixel
    // border with halves going to the even number, and mode 3 leaves the value alone.
    EXPECT_FLOAT_EQ(SnapToPixel(21, 1, 8), 20);
    EXPECT_FLOAT_EQ(SnapToPixel(21, 2, 8), 24);
    EXPECT_FLOAT_EQ(SnapToPixel(19, 2, 8), 16);
    EXPECT_FLOAT_EQ(SnapToPixel(20, 2, 8), 16) << "2.5 rounds to 2";
    EXPECT_FLOAT_EQ(SnapToPixel(21, 3, 8), 21);
}

TEST(RegionGeometry, SquaresKeepLinesAndFitTheIcon) {
    RectF line{2, 9, 5, 5};
    ConstrainSquare(line, 31, 31);
    EXPECT_EQ(line, (RectF{2, 9, 5, 5}));

    RectF r{20, 30, 5, 8};  // wider than tall; 30 + 10 would leave the icon
    ConstrainSquare(r, 31, 31);
    EXPECT_EQ(r, (RectF{20, 30, 5, 15}));

    // The bounds are the last pixel index, 31, not the icon's size. 28 + 10 = 38 passes it, so the
    // side shrinks to 31 - 28 = 3 and Y2 becomes 10 + 3.
    RectF edge{28, 31, 10, 20};  // the square by 10 passes the right bound: 3 x 3
    ConstrainSquare(edge, 31, 31);
    EXPECT_EQ(edge, (RectF{28, 31, 10, 13}));

    RectF upLeft{10, 2, 10, 7};  // up and left is not bounded
    ConstrainSquare(upLeft, 31, 31);
    EXPECT_EQ(upLeft, (RectF{10, 2, 10, 2}));
}

TEST(RegionGeometry, Ellipse) {
    Ellipse e{1, 2, 3, 4};
    // A zero width returns 0 before anything is stored, since the aspect is height divided by
    // width.
    EXPECT_EQ(ComputeEllipse(10, 0, 10, 50, e), 0);
    EXPECT_EQ(e.Radius, 3) << "left as it was";
    EXPECT_EQ(ComputeEllipse(10, 0, 30, 5, e), 20);
    EXPECT_FLOAT_EQ(e.CentreX, 20);
    EXPECT_FLOAT_EQ(e.CentreY, 2.5f);
    EXPECT_FLOAT_EQ(e.Radius, 10);
    EXPECT_FLOAT_EQ(e.Aspect, 0.25f);
    EXPECT_EQ(ComputeEllipse(0, 0, 4, 12, e), 4);
    EXPECT_FLOAT_EQ(e.Radius, 6) << "the larger semi-axis";
    EXPECT_FLOAT_EQ(e.Aspect, 3);
}

TEST(RegionGeometry, DragLimits) {
    // Part of the region must stay on the icon: 8 pixels of a side of 20, 4 of a side of 6 or 8,
    // and the whole of a side of 3. Hence Left = (8 - 20) * 10 and Bottom = (32 - 3) * 10.
    EXPECT_EQ(ComputeRegionDragLimits(20, 3, 32, 32, 10), (DragLimits{-120, 0, 240, 290}));
    EXPECT_EQ(ComputeRegionDragLimits(6, 6, 32, 32, 1), (DragLimits{-2, -2, 28, 28}));
    EXPECT_EQ(ComputeRegionDragLimits(4, 8, 16, 16, 2), (DragLimits{0, -8, 24, 24}));
    // A 2,100 pixel wide paste at zoom 16 no longer overflows.
    DragLimits big = ComputeRegionDragLimits(2100, 1500, 128, 128, 16);
    EXPECT_EQ(big.Left, (8 - 2100) * 16);
    EXPECT_EQ(big.Right, (128 - 2100 + 2092) * 16);
}

TEST(RegionGeometry, RegionFromPicture) {
    // The far edges are exclusive: (2 + 5) * 8 = 56 and (1 + 3) * 8 = 32.
    EXPECT_EQ(RegionFromPicture(5, 3, 2, 1, 8), (RectF{16, 56, 8, 32}));
}

}  // namespace
