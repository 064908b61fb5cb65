// Shift Image: the arrow cells, the offsets' steps and wrap-around, and the
// pixels drawn from the snapshot at the offsets.
#include <gtest/gtest.h>

#include "editor/effects/icon_fixture.h"
#include "editor/effects/image_shift.h"

using namespace pix::effects;
using namespace fx_test;

namespace {

// Checks the three functions behind the shift one at a time, with no window: ShiftCell turns a
// point into an arrow cell, StepShift turns a cell and the current offsets into new offsets, and
// ShiftIcon draws image, mask and alpha at those offsets. A positive offset moves the picture left
// or up, so {1, 0} shows source column 1 at column 0. Icons and expected pictures are written as
// rows of letters.
TEST(ShiftImage, CellsOfTheArrowPicture) {
    struct Case {
        float x, y;
        int cell;
    };
    // A 90-wide picture: c = 30.
    const std::vector<Case> cases{{5, 5, 1},   {30, 30, 1}, {45, 5, 2},  {85, 5, 3},  {60, 30, 3}, {85, 45, 4},
                                  {85, 85, 5}, {60, 60, 5}, {45, 85, 6}, {5, 85, 7},  {30, 60, 7}, {5, 45, 8},
                                  {45, 45, 0}, {30, 45, 0}, {45, 30, 0}, {60, 45, 0}, {45, 60, 0}};
    for (const auto& c : cases) EXPECT_EQ(ShiftCell(c.x, c.y, 90), c.cell) << c.x << "," << c.y;
}

TEST(ShiftImage, OneArrowGoesRoundIn2WMinus1Clicks) {
    for (int cell : {2, 4, 6, 8}) {
        SCOPED_TRACE(cell);
        ShiftOffsets o;
        std::vector<ShiftOffsets> seen;
        // Each axis takes the offsets -31 to 31, which is 63 values, so the 63rd click is the
        // first to reach zero again.
        for (int i = 0; i < 63; ++i) {
            o = StepShift(o, cell, 32, 32);
            seen.push_back(o);
        }
        EXPECT_EQ(o, ShiftOffsets{}) << "63 clicks bring a 32-pixel icon back";
        if (cell == 8) {
            EXPECT_EQ(seen[30], (ShiftOffsets{31, 0})) << "only the last column shows, at column 0";
            EXPECT_EQ(seen[31], (ShiftOffsets{-31, 0})) << "then only the first column, at column 31";
        }
        // The last entry is left out because it is the expected return to zero; an earlier zero
        // would mean a shorter round.
        for (size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_NE(seen[i], ShiftOffsets{});
    }
}

TEST(ShiftImage, DiagonalArrowsWrapOnlyWhenBothOffsetsAreAtTheirBounds) {
    struct Case {
        const char* name;
        ShiftOffsets from;
        int cell;
        ShiftOffsets want;
    };
    const int32_t W = 10, H = 8;
    // The bounds here are 9 across and 7 down. An axis already at its bound waits there while the
    // other catches up, as in {5, 7} to {6, 7}; from {9, 7} both jump to {-9, -7}.
    const std::vector<Case> cases{
        {"up-left from the start moves both", {0, 0}, 1, {1, 1}},
        {"up-left with the icon fully up moves it left only", {5, H - 1}, 1, {6, H - 1}},
        {"up-left with both at their bounds jumps both", {W - 1, H - 1}, 1, {1 - W, 1 - H}},
        {"up-right at its two bounds", {1 - W, H - 1}, 3, {W - 1, 1 - H}},
        {"up-right fully up moves right only", {0, H - 1}, 3, {-1, H - 1}},
        {"down-right from the start", {0, 0}, 5, {-1, -1}},
        {"down-left at its bounds", {W - 1, 1 - H}, 7, {1 - W, H - 1}},
        {"the centre moves nothing", {3, -2}, 0, {3, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepShift(c.from, c.cell, W, H), c.want);
    }
}

TEST(ShiftImage, PixelsMoveAndTheAreaLeftBehindIsTransparent) {
    struct Case {
        const char* name;
        ShiftOffsets o;
        std::vector<std::string> want;
    };
    const std::vector<std::string> icon{"RG.i", "BWKy"};
    const std::vector<Case> cases{
        {"no offset: an inverted pixel turns opaque", {0, 0}, {"RG.W", "BWKy"}},
        {"one left", {1, 0}, {"G.W.", "WKy."}},
        {"one right", {-1, 0}, {".RG.", ".BWK"}},
        {"up and left", {1, 1}, {"WKy.", "...."}},
        {"only the last column, at column 0", {3, 0}, {"W...", "y..."}},
        {"only the first column, at the last", {-3, 0}, {"...R", "...B"}},
    };
    const Icon in = DrawIcon(icon);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShiftedIcon out = ShiftIcon(in.image, in.mask, nullptr, c.o);
        EXPECT_EQ(AsRows(out.image, out.mask), c.want);
        // With no alpha plane passed in, none may be allocated in the result.
        EXPECT_FALSE(out.alpha.allocated());
    }
}

TEST(ShiftImage, AlphaTravelsWithItsPixelsAlphaZeroIncluded) {
    const Icon in = DrawIcon({"RG", "B."});
    ColourPlane alpha(2, 2, kWhite);
    alpha(0, 0) = win::RGB(0, 0, 0);     // opaque in the mask, alpha 0: transparent on screen
    alpha(1, 0) = win::RGB(90, 90, 90);
    alpha(0, 1) = win::RGB(255, 255, 255);
    const ShiftedIcon out = ShiftIcon(in.image, in.mask, &alpha, {-1, 0});
    EXPECT_EQ(out.alpha(1, 0), win::RGB(0, 0, 0)) << "alpha 0 under a black mask is carried";
    EXPECT_EQ(out.mask(1, 0), kBlack);
    EXPECT_EQ(out.alpha(0, 0), kWhite) << "the area left behind is white in the alpha picture";
    EXPECT_EQ(out.alpha(1, 1), kWhite);
    EXPECT_EQ(out.mask(0, 0), kWhite);
    EXPECT_EQ(out.image(0, 0), kBlack);
}

}  // namespace
