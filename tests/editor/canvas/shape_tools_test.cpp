// The shape tools driven through the tool interface: exact pixels of the
// drawn shapes, the Shift constraint, the rubber band as an overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "editor/canvas/tool.h"
#include "support/tool_env.h"

using namespace pix::editor;
using pixtest::FakeToolEnv;
using Rows = std::vector<std::string>;

namespace {

constexpr int kLine = 5, kRect = 6, kFilledRect = 7, kOval = 8, kFilledOval = 9;

// A drag from icon pixel a to b (canvas points at the pixels' centres), the
// last move with `shift`.
void Drag(Tool& t, FakeToolEnv& env, IconPixel a, IconPixel b, int shift = 0) {
    const float z = float(env.zoom);
    t.MouseDown(env, {1, 0, a.x * z + 5, a.y * z + 5}, a);
    t.MouseMove(env, {1, shift, b.x * z + 5, b.y * z + 5}, b);
    t.MouseUp(env, {1, shift, b.x * z + 5, b.y * z + 5}, b);
}

Rows Blank(int w, int h) { return Rows(h, std::string(w, '.')); }

TEST(ShapeTools, ExactPixels) {
    struct Case {
        const char* name;
        int tool, brush;
        IconPixel a, b;
        Rows want;
    };
    const Case cases[] = {
        {"click with the line sets the clicked pixel", kLine, 0, {2, 1}, {2, 1},
         {".....", "..R..", ".....", "....."}},
        {"line keeps its end pixel", kLine, 0, {0, 1}, {4, 1}, {".....", "RRRRR", ".....", "....."}},
        {"diagonal line end to end", kLine, 0, {0, 0}, {3, 3}, {"R....", ".R...", "..R..", "...R."}},
        {"line drawn backwards", kLine, 0, {4, 3}, {1, 0}, {".R...", "..R..", "...R.", "....R"}},
        {"outlined rectangle includes both corners", kRect, 0, {1, 0}, {4, 3},
         {".RRRR", ".R..R", ".R..R", ".RRRR"}},
        {"filled rectangle", kFilledRect, 0, {3, 2}, {0, 1}, {".....", "RRRR.", "RRRR.", "....."}},
        {"oval with no width draws nothing", kOval, 0, {2, 0}, {2, 3}, Blank(5, 4)},
        {"filled oval with no width draws nothing", kFilledOval, 0, {1, 1}, {1, 1}, Blank(5, 4)},
    };
    for (const Case& c : cases) {
        FakeToolEnv env(5, 4);
        env.brush = c.brush;
        auto tool = MakeShapeTool(c.tool);
        Drag(*tool, env, c.a, c.b);
        EXPECT_EQ(env.Rows(), c.want) << c.name;
        EXPECT_EQ(env.changed, 1) << c.name;
        EXPECT_EQ(env.snapshots, 1) << c.name << ": every release ends like an edit, also when nothing was drawn";
    }
}

// The bounding box of the drawn pixels: left, top, right, bottom (inclusive).
std::array<int, 4> Bounds(const FakeToolEnv& env) {
    std::array<int, 4> b{99, 99, -1, -1};
    const Rows rows = env.Rows();
    for (int y = 0; y < env.h; ++y)
        for (int x = 0; x < env.w; ++x)
            if (rows[y][x] == 'R') b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
}

TEST(ShapeTools, OvalSpansTheDraggedBoxWhicheverAxisIsLonger) {
    // The radius is the longer semi-axis and the aspect height / width, so a
    // wide and a tall drag both give an ellipse that fills the box.
    for (auto [a, b] : {std::pair{IconPixel{2, 4}, IconPixel{12, 8}}, std::pair{IconPixel{5, 1}, IconPixel{9, 13}}}) {
        for (int tool : {kOval, kFilledOval}) {
            FakeToolEnv env(16, 16);
            Drag(*MakeShapeTool(tool), env, a, b);
            const auto bb = Bounds(env);
            // The filled oval's pen of 2 may reach one pixel past the box.
            const int slack = tool == kFilledOval ? 1 : 0;
            EXPECT_LE(bb[0], a.x);
            EXPECT_GE(bb[0], a.x - slack);
            EXPECT_GE(bb[2], b.x);
            EXPECT_LE(bb[2], b.x + slack);
            EXPECT_LE(bb[1], a.y);
            EXPECT_GE(bb[1], a.y - slack);
            EXPECT_GE(bb[3], b.y);
            EXPECT_LE(bb[3], b.y + slack);
        }
    }
}

TEST(ShapeTools, ShiftMakesSquaresAndCircles) {
    for (int shift : {1, 2, 4}) {
        FakeToolEnv env(12, 12);
        Drag(*MakeShapeTool(kRect), env, {1, 1}, {7, 3}, shift);
        EXPECT_EQ(Bounds(env), (std::array<int, 4>{1, 1, 7, 7})) << "shift " << shift;
    }
    // A square that would leave the icon at the right is the largest that fits.
    FakeToolEnv edge(12, 12);
    Drag(*MakeShapeTool(kFilledRect), edge, {8, 2}, {11, 9}, 1);
    EXPECT_EQ(Bounds(edge), (std::array<int, 4>{8, 2, 11, 5}));

    FakeToolEnv circle(16, 16);
    Drag(*MakeShapeTool(kOval), circle, {2, 2}, {12, 6}, 1);
    EXPECT_EQ(Bounds(circle), (std::array<int, 4>{2, 2, 12, 12}));
    const Rows r = circle.Rows();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(r[y][x], r[x][y]) << "a circle is symmetric about its diagonal";
}

TEST(ShapeTools, FilledOvalAlwaysUsesPenWidthTwo) {
    Rows first;
    for (int brush : {0, 5}) {
        FakeToolEnv env(12, 12);
        env.brush = brush;
        Drag(*MakeShapeTool(kFilledOval), env, {2, 2}, {9, 7});
        if (first.empty()) first = env.Rows();
        EXPECT_EQ(env.Rows(), first) << "brush index " << brush;
    }
    FakeToolEnv thin(12, 12), thick(12, 12);
    thick.brush = 2;
    Drag(*MakeShapeTool(kOval), thin, {2, 2}, {9, 7});
    Drag(*MakeShapeTool(kOval), thick, {2, 2}, {9, 7});
    EXPECT_NE(thin.Rows(), thick.Rows()) << "the outlined oval follows the brush";
}

TEST(ShapeTools, ShapesMakeCoveredPixelsOpaqueAndAlphaFollows) {
    FakeToolEnv env({"..g..", "..g..", "..g.."});
    env.hasAlpha = true;
    Drag(*MakeShapeTool(kLine), env, {0, 1}, {4, 1});
    EXPECT_EQ(env.Rows(), (Rows{"..g..", "RRRRR", "..g.."}));
    for (int x = 0; x < 5; ++x) EXPECT_EQ(env.alpha(x, 1), 255);
    EXPECT_EQ(env.alpha(0, 0), 0);
}

TEST(ShapeTools, RubberBandIsAnOverlayThatFollowsTheDrag) {
    FakeToolEnv env(4, 3, 4);
    auto rect = MakeShapeTool(kRect);
    rect->MouseDown(env, {1, 0, 1, 1}, {0, 0});
    rect->MouseMove(env, {1, 0, 13, 9}, {3, 2});
    // Pixel centres: (2, 2) to (14, 10) on a 16 x 12 canvas, dotted.
    const Rows band = pixtest::OverlayRows(*rect, 16, 12);
    EXPECT_EQ(band[2][2], '#');
    EXPECT_EQ(band[10][14], '#');
    EXPECT_EQ(band[6][8], '.') << "the band is an outline";
    EXPECT_EQ(env.Rows(), Rows(3, "....")) << "nothing is drawn into the picture during the drag";
    rect->MouseUp(env, {1, 0, 13, 9}, {3, 2});
    EXPECT_EQ(pixtest::OverlayRows(*rect, 16, 12), Rows(12, std::string(16, '.'))) << "the release removes the band";
    EXPECT_EQ(env.Rows(), (Rows{"RRRR", "R..R", "RRRR"}));
}

}  // namespace
