// The Region tool driven by canvas points: drawing, moving, resizing by an
// edge or a corner, committing, with exact pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/canvas/tool_region.h"
#include "support/tool_env.h"

using namespace pix::editor;
using pixtest::FakeToolEnv;
using Rows = std::vector<std::string>;

namespace {

struct Host : RegionToolHost {
    SelectionRegion& r;
    FakeToolEnv& env;
    int cleared = 0, reRaised = 0;
    Host(SelectionRegion& r_, FakeToolEnv& e) : r(r_), env(e) {}
    void ClearTools() override {
        RegionPlanes p{env.image.get(), env.mask.get(), env.WorkingAlpha()};
        if (r.CommitRegion(p)) env.PushUndoSnapshot();
        r.Reset();
        ++cleared;
    }
    void ReRaiseRegionTool() override { ++reRaised; }
};

struct Rig {
    FakeToolEnv env;
    SelectionRegion region;
    Host host{region, env};
    RegionTool tool{region, host};
    explicit Rig(const Rows& rows, int z = 10) : env(rows, z) {}
    IconPixel Px(float x, float y) const { return CanvasToIconPixel(x, y, env.zoom); }
    void Down(float x, float y, int shift = 0) { tool.MouseDown(env, {1, shift, x, y}, Px(x, y)); }
    void Move(float x, float y, int shift = 0) { tool.MouseMove(env, {1, shift, x, y}, Px(x, y)); }
    void Up(float x, float y) { tool.MouseUp(env, {1, 0, x, y}, Px(x, y)); }
};

const Rows kPicture = {
    "........",
    "..RRBB..",
    "..RRBB..",
    "..gggg..",
    "........",
    "........",
};

// Drawn over icon pixels 2..5 by 1..3 at zoom 10: the first move is taken
// one pixel back (the frame has no direction yet), the next one forward.
void DrawRegion(Rig& rig) {
    rig.Down(21, 11);
    rig.Move(45, 35);
    rig.Move(50, 30);
    rig.Up(50, 30);
}

TEST(RegionTool, DrawMoveResizeCommitGivesExactPixels) {
    Rig rig(kPicture);
    DrawRegion(rig);
    ASSERT_TRUE(rig.region.RegionExists);
    EXPECT_EQ(rig.region.RegionCanvasRect, (RectF{20, 60, 10, 40}));
    EXPECT_EQ(rig.region.Label, "Region: Start [2, 1]   W=4 H=3");
    EXPECT_EQ(rig.env.Rows(), kPicture) << "lifting changes no pixel";
    EXPECT_EQ(rig.env.changed, 1);
    EXPECT_EQ(rig.env.snapshots, 0) << "the release takes no snapshot";

    // Move: pressed on pixel (3, 2), the first step to pixel (3, 1) lands one
    // pixel right of where the pointer held it.
    rig.Down(31, 21);
    rig.Move(32, 12);
    rig.Up(32, 12);
    EXPECT_EQ(rig.region.RegionCanvasRect, (RectF{30, 70, 10, 40}));
    EXPECT_EQ(rig.env.Rows(), (Rows{"........", "...RRBB.", "...RRBB.", "...gggg.", "........", "........"}));

    // Resize: the right edge dragged in to pixel 5 keeps pixels 3..4.
    rig.Down(71, 20);
    EXPECT_TRUE(rig.region.RegionEdgeGrabbed);
    EXPECT_EQ(rig.tool.EdgeX(), 2);
    rig.Move(52, 20);
    EXPECT_EQ(rig.region.Label, "") << "no label while an edge is dragged";
    EXPECT_FALSE(rig.region.TimerEnabled) << "no blinking while resizing";
    rig.Up(52, 20);
    EXPECT_EQ(rig.region.RegionCanvasRect, (RectF{30, 50, 10, 40}));
    EXPECT_TRUE(rig.region.TimerEnabled);
    EXPECT_TRUE(rig.region.RegionChanged) << "the move before the resize still counts for the commit";

    // Move the smaller region to pixel (1, 2).
    rig.Down(35, 25);
    rig.Move(12, 22);
    rig.Up(12, 22);
    EXPECT_EQ(rig.env.Rows(), (Rows{"........", ".....BB.", ".RR..BB.", ".RR..gg.", ".gg.....", "........"}));

    // A press outside commits it and keeps the Region tool.
    rig.Down(75, 55);
    EXPECT_FALSE(rig.region.RegionExists);
    EXPECT_EQ(rig.host.cleared, 1);
    EXPECT_EQ(rig.host.reRaised, 1);
    EXPECT_EQ(rig.env.snapshots, 1) << "the commit of a moved region takes one snapshot";
    EXPECT_EQ(rig.env.Rows(), (Rows{"........", ".....BB.", ".RR..BB.", ".RR..gg.", ".gg.....", "........"}));
}

TEST(RegionTool, AClickAloneMakesNoRegion) {
    Rig rig(kPicture);
    rig.Down(31, 31);
    rig.Up(31, 31);
    EXPECT_FALSE(rig.region.RegionExists);
    EXPECT_EQ(rig.env.changed, 1) << "the container is still marked changed";
    EXPECT_EQ(pixtest::OverlayRows(rig.tool, 80, 60), Rows(60, std::string(80, '.'))) << "no frame is left";
}

TEST(RegionTool, DrawnBackwardsTheCornersAreOrdered) {
    Rig rig(kPicture);
    rig.Down(61, 41);   // corner (60, 40)
    rig.Move(45, 25);   // one pixel further back: (40, 20)... then onwards
    rig.Move(30, 20);   // (20, 10)
    rig.Up(30, 20);
    ASSERT_TRUE(rig.region.RegionExists);
    EXPECT_EQ(rig.region.RegionCanvasRect, (RectF{20, 60, 10, 40}));
    EXPECT_EQ(rig.region.RegionPixelRect, (RectF{2, 5, 1, 3}));
    EXPECT_EQ(rig.region.Label, "Region: Start [2, 1]   W=4 H=3");
}

TEST(RegionTool, ShiftDrawsASquare) {
    Rig rig(Rows(8, std::string(8, '.')));
    rig.Down(11, 11);
    rig.Move(25, 25);
    rig.Move(50, 22, 1);
    rig.Up(50, 22);
    const RectF& c = rig.region.RegionCanvasRect;
    EXPECT_EQ(c.X2 - c.X1, c.Y2 - c.Y1);
    EXPECT_EQ(c.X2 - c.X1, 50);
}

TEST(RegionTool, AnEdgeDraggedPastTheOppositeOneReordersTheCorners) {
    Rig rig(kPicture);
    DrawRegion(rig);  // canvas 20..60
    rig.Down(21, 20);  // the left edge
    ASSERT_EQ(rig.tool.EdgeX(), 1);
    rig.Move(55, 20);
    rig.Move(72, 20);  // past the right edge at 60
    rig.Up(72, 20);
    ASSERT_TRUE(rig.region.RegionExists);
    EXPECT_EQ(rig.region.RegionCanvasRect, (RectF{60, 70, 10, 40}));
    EXPECT_EQ(rig.region.ImageRegion.width(), 1);
    EXPECT_EQ(rig.region.ImageRegion.height(), 3);
    EXPECT_EQ(rig.region.Label, "Region: Start [6, 1]   W=1 H=3");
}

TEST(RegionTool, ARegionResizedUnderOnePixelIsDropped) {
    Rig rig(kPicture);
    DrawRegion(rig);
    rig.Down(31, 21);  // move it one pixel right first
    rig.Move(32, 12);
    rig.Up(32, 12);
    rig.Down(50, 41);  // the bottom edge, at canvas 40
    ASSERT_EQ(rig.tool.EdgeY(), 4);
    rig.Move(50, 15);  // up to 14: under one pixel of height once snapped
    rig.Up(50, 15);
    EXPECT_FALSE(rig.region.RegionExists);
    EXPECT_EQ(rig.env.snapshots, 1) << "the moved pixels stay where they were placed, committed";
    EXPECT_EQ(rig.env.Rows(), (Rows{"........", "...RRBB.", "...RRBB.", "...gggg.", "........", "........"}));
}

TEST(RegionTool, ACornerMovesTwoEdges) {
    Rig rig(kPicture);
    DrawRegion(rig);  // 20..60 x 10..40
    rig.Down(60, 40);
    EXPECT_EQ(rig.tool.EdgeX(), 2);
    EXPECT_EQ(rig.tool.EdgeY(), 4);
    rig.Move(70, 50);
    rig.Up(70, 50);
    EXPECT_EQ(rig.region.RegionCanvasRect, (RectF{20, 70, 10, 50}));
}

TEST(RegionTool, AlphaSurvivesAResizeAfterAMove) {
    Rig rig({"RR......", "RR......", "........"});
    rig.env.hasAlpha = true;
    rig.env.alpha(0, 0) = 11, rig.env.alpha(1, 0) = 12, rig.env.alpha(0, 1) = 13, rig.env.alpha(1, 1) = 14;
    rig.Down(1, 1);  // pixels 0..1 by 0..1
    rig.Move(25, 25);
    rig.Up(25, 25);
    ASSERT_EQ(rig.region.RegionCanvasRect, (RectF{0, 20, 0, 20}));
    rig.Down(5, 5);  // moved to pixel (4, 0)
    rig.Move(25, -5);
    rig.Up(25, -5);
    ASSERT_EQ(rig.region.RegionCanvasRect, (RectF{40, 60, 0, 20}));
    rig.Down(61, 10);  // the right edge, out by one pixel
    ASSERT_EQ(rig.tool.EdgeX(), 2);
    rig.Move(71, 10);
    rig.Up(71, 10);
    ASSERT_EQ(rig.region.RegionCanvasRect, (RectF{40, 70, 0, 20}));
    rig.host.ClearTools();
    EXPECT_EQ(rig.env.alpha(4, 0), 11);
    EXPECT_EQ(rig.env.alpha(5, 0), 12);
    EXPECT_EQ(rig.env.alpha(4, 1), 13);
    EXPECT_EQ(rig.env.alpha(5, 1), 14);
}

TEST(RegionTool, MovesStopAtTheDragLimits) {
    Rig rig({"RRRRR...", "........", "........", "........"});
    rig.Down(1, 1);
    rig.Move(25, 15);
    rig.Move(40, 0);
    rig.Up(40, 0);  // 5 x 1 pixels: keeps 4 columns on the icon, Left = -10
    ASSERT_EQ(rig.region.RegionCanvasRect, (RectF{0, 50, 0, 10}));
    ASSERT_EQ(rig.region.RegionDragLimits.Left, -10);
    rig.Down(5, 5);
    rig.Move(-22, -5);  // to x -10
    EXPECT_EQ(rig.region.RegionCanvasRect.X1, -10);
    rig.Move(-35, -5);  // further out: refused
    EXPECT_EQ(rig.region.RegionCanvasRect.X1, -10);
    rig.Move(5, -5);  // back in
    EXPECT_EQ(rig.region.RegionCanvasRect.X1, 20);
    rig.Up(5, -5);
    EXPECT_EQ(rig.env.Rows()[0], "..RRRRR.");
}

TEST(RegionTool, APressOutsideAFloatingRegionLeavesNoTool) {
    Rig rig(kPicture);
    RegionPlanes p{rig.env.image.get(), rig.env.mask.get(), nullptr};
    rig.region.SetView(10, 8, 6);
    rig.region.PlaceFloating(p, PixelGrid(2, 2, 0x0000FF), PixelGrid(2, 2, 0), 0, 0, true);
    rig.Down(75, 55);
    EXPECT_FALSE(rig.region.RegionExists);
    EXPECT_EQ(rig.host.reRaised, 0);
    EXPECT_EQ(rig.env.snapshots, 1);
}

}  // namespace
