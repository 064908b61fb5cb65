// Fill, Replace Color and the Color Picker through the tool interface: the
// release does the work and the endings; Replace Color checked against
// ImageMagick's -opaque and Fill against its 4-connected flood fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/canvas/tool.h"
#include "support/testtools.h"
#include "support/tool_env.h"

using namespace pix::editor;
using pixtest::FakeToolEnv;
using Rows = std::vector<std::string>;

namespace {

// The press and the release land on the same icon pixel. The canvas point lies one canvas pixel
// inside that pixel's corner: at a zoom of 10, pixel 2 would give 21. The modifier value goes into
// both events; the cases below use 1 for Shift, 2 for Ctrl and 4 for Alt.
void Click(Tool& t, FakeToolEnv& env, IconPixel p, int shift = 0) {
    const ToolMouse m{1, shift, float(p.x * env.zoom + 1), float(p.y * env.zoom + 1)};
    t.MouseDown(env, m, p);
    t.MouseUp(env, m, p);
}

TEST(ClickTools, FillAndReplaceTable) {
    struct Case {
        const char* name;
        bool fill;
        int shift;
        IconPixel at;
        Rows before, after;
    };
    // In the first case the fill goes from (0, 0) to (1, 0) and down to (1, 1). The reds at (0, 2)
    // and (2, 2) touch (1, 1) only at a corner and stay red. In the second it reaches (1, 2) and
    // (2, 1) through the opaque grey at (1, 1), which itself keeps its colour.
    const Case cases[] = {
        {"fill paints the 4-connected area only", true, 0, {0, 0}, {"RRB", "BRB", "RBR"}, {"ggB", "BgB", "RBR"}},
        {"fill on a transparent pixel paints transparent ones, also past opaque grey", true, 0, {0, 0},
         {"..G", ".G.", "G.."}, {"ggG", "gGg", "Ggg"}},
        {"fill with Shift clears the area", true, 1, {1, 1}, {"RRB", "BRB", "RBR"}, {"..B", "B.B", "RBR"}},
        {"fill with Ctrl on a transparent pixel changes nothing", true, 2, {0, 0}, {".R", "R."}, {".R", "R."}},
        {"replace changes the colour everywhere", false, 0, {0, 0}, {"RBR", "BBB", "R.R"}, {"gBg", "BBB", "g.g"}},
        {"replace with Alt clears that colour", false, 4, {1, 0}, {"RBR", "BBB"}, {"R.R", "..."}},
        {"replace on opaque grey changes opaque grey only", false, 0, {0, 0}, {"G.", ".G"}, {"g.", ".g"}},
        {"replace on transparent changes transparent only", false, 0, {1, 0}, {"G.", ".G"}, {"Gg", "gG"}},
    };
    for (const Case& c : cases) {
        FakeToolEnv env(c.before);
        env.color = 0x00FF00;  // green
        auto tool = c.fill ? MakeFillTool() : MakeReplaceColorTool();
        Click(*tool, env, c.at, c.shift);
        EXPECT_EQ(env.Rows(), c.after) << c.name;
        // One click gives one change mark, one snapshot and one toolbar update, even in the Ctrl
        // case, where no pixel differs afterwards.
        EXPECT_EQ(env.changed, 1) << c.name;
        EXPECT_EQ(env.snapshots, 1) << c.name;
        EXPECT_EQ(env.toolbar, 1) << c.name;
    }
}

TEST(ClickTools, AlphaFollowsWhatWasPaintedOrCleared) {
    FakeToolEnv env({"RRB", "..B"});
    env.hasAlpha = true;
    // Every alpha starts at 100, a value that neither painting (255) nor clearing (0) gives, so an
    // untouched pixel can be told apart.
    for (int x = 0; x < 3; ++x) env.alpha(x, 0) = 100, env.alpha(x, 1) = 100;
    Click(*MakeFillTool(), env, {0, 0}, 1);
    EXPECT_EQ(env.alpha(0, 0), 0);
    EXPECT_EQ(env.alpha(1, 0), 0);
    EXPECT_EQ(env.alpha(2, 0), 100);
    // This click works on the result of the first one: (0, 1) was transparent from the start and
    // is now painted, so its alpha rises from 100 to 255.
    Click(*MakeFillTool(), env, {0, 1});
    EXPECT_EQ(env.alpha(0, 1), 255);
    EXPECT_EQ(env.alpha(2, 1), 100);
}

TEST(ClickTools, PickerTakesTheCompositeAndChangesNothing) {
    FakeToolEnv env({"R.B"});
    auto picker = MakeColorPickerTool();
    Click(*picker, env, {0, 0});
    // Picked colours are COLORREFs with red in the low byte, so red reads 0x0000FF here.
    EXPECT_EQ(env.picked, 0x0000FFu);
    Click(*picker, env, {1, 0});
    EXPECT_EQ(env.picked, 0xC0C0C0u) << "a transparent pixel gives the screen grey";
    EXPECT_EQ(env.changed + env.snapshots + env.redraws + env.toolbar, 0);
}

// A 24 x 16 picture of red, blue and green pixels in a pattern with
// diagonal contacts, as ImageMagick sees it and as the icon holds it.
Rows Pattern() {
    Rows rows(16, std::string(24, 'R'));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            // The remainder runs from 0 to 8: 0 to 3 give red, 4 to 6 blue, 7 and 8 green. Pixel
            // (5, 3) gives 35 + 33 + 0 = 68, remainder 5, so it is blue.
            const int v = (x * 7 + y * 11 + (x * y) % 5) % 9;
            rows[y][x] = v < 4 ? 'R' : v < 7 ? 'B' : 'g';
        }
    return rows;
}

std::vector<uint8_t> Rgba(const Rows& rows) {
    std::vector<uint8_t> out;
    for (const auto& r : rows)
        for (char c : r) {
            // These values are 0x00RRGGBB, unlike the COLORREF in env.color. Any letter but R, B
            // and g turns white, which is how pixels painted white compare equal to ImageMagick's.
            const uint32_t v = c == 'R' ? 0xFF0000 : c == 'B' ? 0x0000FF : c == 'g' ? 0x00FF00 : 0xFFFFFF;
            out.insert(out.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255});
        }
    return out;
}

TEST(ClickTools, MatchImageMagicksOpaqueAndFloodFill) {
    if (!testtools::HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    testtools::ScratchDir dir;
    const Rows rows = Pattern();
    ASSERT_TRUE(testtools::WriteNetpbm(dir / "in.ppm", 24, 16, Rgba(rows), false));
    struct Run {
        bool fill;
        IconPixel at;
        std::string magick;
    };
    const Run runs[] = {
        {false, {0, 0}, "-fill white -opaque 'rgb(255,0,0)'"},
        {false, {5, 3}, "-fill white -opaque 'rgb(" + std::string(rows[3][5] == 'R' ? "255,0,0" : rows[3][5] == 'B' ? "0,0,255" : "0,255,0") + ")'"},
        {true, {0, 0}, "-fill white -draw 'color 0,0 floodfill'"},
        {true, {10, 7}, "-fill white -draw 'color 10,7 floodfill'"},
        {true, {23, 15}, "-fill white -draw 'color 23,15 floodfill'"},
    };
    for (const Run& r : runs) {
        ASSERT_TRUE(testtools::RunCmd("convert " + testtools::Quote(dir / "in.ppm") + " " + r.magick + " " +
                                      testtools::Quote(dir / "out.ppm")));
        std::vector<uint8_t> theirs;
        ASSERT_TRUE(testtools::MagickRGBA(dir / "out.ppm", theirs));
        FakeToolEnv env(rows);
        // White does not occur in the pattern, so painted pixels stand out, and it is the same
        // number in either byte order.
        env.color = 0xFFFFFF;
        Click(r.fill ? *MakeFillTool() : *MakeReplaceColorTool(), env, r.at);
        EXPECT_EQ(Rgba(env.Rows()), theirs) << r.magick;
    }
}

}  // namespace
