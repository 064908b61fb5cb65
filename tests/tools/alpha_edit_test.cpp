// The alpha editor's rules: default values from the mask, the cutoff, the
// flattening into a plain icon, the hatch and grid of the icon view, the
// value steps, the blend and the view's scrolling.
#include <gtest/gtest.h>

#include "tools/alpha_edit.h"

using namespace pix::tools;

namespace {

// Checks the alpha editor's rules as plain function calls on small grids, with no window open. The
// tests fill colour, mask and alpha grids, call a rule and compare cells with fixed numbers. In a
// mask 0 means opaque and kMaskWhite transparent, and the grids are read side by side, so a test
// has to set them up to agree. kBlack serves both as the opaque mask value and as the colour left
// in a pixel that was made transparent. No state passes from one test to the next.
constexpr uint32_t kBlack = 0;

TEST(AlphaDefaults, OpaqueSixteenSquareGetsEdgeRampAndCorners) {
    const ColourGrid mask(16, 16, kBlack);
    const pix::ByteGrid a = DefaultAlphaValues(mask, 100);
    // Opacity is lost in the two outer rings: 168 on the edge, 240 one pixel in, and 255 again
    // from two in. The corners are not alike: two opposite ones give 132 and the other two 96, so
    // code that mirrors one corner into the rest fails here.
    struct Case {
        const char* what;
        int x, y, alpha;
    } cases[] = {
        {"top edge", 8, 0, 168},          {"left edge", 0, 8, 168},          {"right edge", 15, 8, 168},
        {"bottom edge", 8, 15, 168},      {"one in from top", 8, 1, 240},    {"one in from left", 1, 8, 240},
        {"one in from right", 14, 8, 240}, {"one in from bottom", 8, 14, 240}, {"two in", 8, 2, 255},
        {"middle", 8, 8, 255},            {"top-left corner", 0, 0, 132},    {"bottom-right corner", 15, 15, 132},
        {"top-right corner", 15, 0, 96},  {"bottom-left corner", 0, 15, 96},
    };
    for (const Case& c : cases) EXPECT_EQ(a(c.x, c.y), c.alpha) << c.what;
}

TEST(AlphaDefaults, NoOpaquePixelAndTransparentPixelsKeep255) {
    // The empty case: with nothing opaque the grid comes back as a uniform 255, without the ramp
    // an opaque icon gets at its border.
    const pix::ByteGrid allClear = DefaultAlphaValues(ColourGrid(8, 8, kMaskWhite), 100);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(allClear(x, y), 255);
    // A transparent hole keeps 255 itself; its opaque neighbours lose opacity.
    ColourGrid mask(8, 8, kBlack);
    mask(4, 4) = kMaskWhite;
    const pix::ByteGrid a = DefaultAlphaValues(mask, 100);
    EXPECT_EQ(a(4, 4), 255);
    EXPECT_LT(a(3, 4), 255);
}

TEST(AlphaDefaults, WeightDivisorRoundsInSinglePrecision) {
    // The rows sit on both sides of each change and agree with weight * 8 / 100 rounded to the
    // nearest whole number: 81 gives 6.48 and so 6, 82 gives 6.56 and so 7.
    const int table[][2] = {{80, 6}, {81, 6}, {82, 7}, {93, 7}, {94, 8}, {100, 8},
                            {106, 8}, {107, 9}, {118, 9}, {119, 10}, {120, 10}};
    for (const auto& c : table) EXPECT_EQ(SmoothDivisor(c[0]), c[1]) << "weight " << c[0];
}

TEST(AlphaCutOff, ValuesAtOrBelowTheCutoffBecomeZero) {
    // The cutoff itself goes to 0 and one above it stays as it was, 129 and not a rescaled value.
    struct Case {
        int cutoff, value, after;
    } cases[] = {{128, 0, 0}, {128, 1, 0}, {128, 128, 0}, {128, 129, 129}, {128, 255, 255},
                 {10, 10, 0}, {10, 11, 11}};
    for (const Case& c : cases) {
        pix::ByteGrid a(1, 1, static_cast<uint8_t>(c.value));
        ApplyCutOff(a, c.cutoff);
        EXPECT_EQ(a(0, 0), c.after) << "cutoff " << c.cutoff << " value " << c.value;
    }
}

TEST(AlphaFlatten, CutsAtTwentyFiveAndKeepsTheBlendAbove) {
    const uint32_t red = win::RGB(255, 0, 0);
    struct Case {
        const char* what;
        uint32_t mask;
        int alpha;
        uint32_t image, maskAfter;
    } cases[] = {
        {"alpha 25 becomes transparent", kBlack, 25, 0, kMaskWhite},
        // p = Int(26 / 255 * 100) = 10: red 192 * 0.9 + 25.5 = 198, green and blue 172.
        {"alpha 26 keeps its blend", kBlack, 26, win::RGB(198, 172, 172), kBlack},
        {"alpha 255 keeps its colour", kBlack, 255, red, kBlack},
        {"transparent stays transparent", kMaskWhite, 255, 0, kMaskWhite},
    };
    for (const Case& c : cases) {
        // The icon view at actual size: the screen colour where transparent.
        const ColourGrid view(1, 1, c.mask == kMaskWhite ? kAlphaScreen : c.alpha == 26 ? win::RGB(198, 172, 172) : red);
        const ColourGrid mask(1, 1, c.mask);
        const pix::ByteGrid alpha(1, 1, static_cast<uint8_t>(c.alpha));
        const FlatIcon flat = FlattenAlpha(view, mask, alpha);
        EXPECT_EQ(flat.image(0, 0), c.image) << c.what;
        EXPECT_EQ(flat.mask(0, 0), c.maskAfter) << c.what;
    }
}

TEST(AlphaSave, ZeroValuesBecomeTransparentPixelsWithAlpha255) {
    ColourGrid image(2, 1, win::RGB(10, 20, 30)), mask(2, 1, kBlack);
    pix::ByteGrid alpha(2, 1, 200);
    // No value is 0 yet, so nothing is converted and the result is false.
    EXPECT_FALSE(MakeZeroAlphaTransparent(alpha, image, mask));
    alpha(1, 0) = 0;
    EXPECT_TRUE(MakeZeroAlphaTransparent(alpha, image, mask));
    // All three grids change together for the converted pixel. Its alpha goes to 255, the same
    // value DefaultAlphaValues gives a transparent pixel.
    EXPECT_EQ(alpha(1, 0), 255);
    EXPECT_EQ(mask(1, 0), kMaskWhite);
    EXPECT_EQ(image(1, 0), kBlack);
    EXPECT_EQ(image(0, 0), win::RGB(10, 20, 30));
    EXPECT_EQ(alpha(0, 0), 200);
}

TEST(AlphaView, ThirtyTwoSquareHatchAndGridGeometry) {
    ColourGrid iconAlpha(32, 32, win::RGB(0, 0, 255)), mask(32, 32, kBlack);
    pix::ByteGrid alpha(32, 32, 255);
    mask(0, 0) = kMaskWhite;  // transparent
    iconAlpha(0, 0) = kAlphaScreen;
    alpha(2, 0) = 0;          // opaque with alpha 0: hatched too
    const int z = AlphaZoom(32, 32);
    ASSERT_EQ(z, 12);
    const ColourGrid view = IconView(iconAlpha, mask, alpha, z, 0xFFFFFF);
    ASSERT_EQ(view.width(), 384);
    // The tile spans three cells of 12, yet the hatch keeps its place within a cell: view column
    // 27 is 3 into the cell that starts at 24, so it expects tile(2, 0) just as column 3 does.
    const ColourGrid tile = HatchTile(36);
    // In the hatched first cell the hatch covers offsets 1 to 10, leaving 0 and 11 in the screen
    // colour. Column 17 belongs to pixel 17 / 12 = 1, and 372 is 31 * 12, where the last cell
    // starts.
    struct Case {
        const char* what;
        int x, y;
        uint32_t colour;
    } cases[] = {
        {"hatch starts at 1,1", 1, 1, tile(0, 0)},
        {"hatch diagonal", 3, 1, tile(2, 0)},
        {"hatch ends at 10,10", 10, 10, tile(9, 9)},
        {"first column keeps the screen colour", 0, 5, kAlphaScreen},
        {"column 11 keeps the screen colour", 11, 5, kAlphaScreen},
        {"column 12 is a grid line", 12, 5, kAlphaGridLine},
        {"row 12 is a grid line", 30, 12, kAlphaGridLine},
        {"last line at 372", 372, 200, kAlphaGridLine},
        {"opaque pixel shows its colour", 17, 5, win::RGB(0, 0, 255)},
        {"alpha 0 is hatched", 24 + 3, 1, tile(2, 0)},
    };
    // These pin the tile itself; a tile of one flat screen colour would otherwise satisfy the
    // hatch cases above.
    EXPECT_EQ(tile(2, 0), kAlphaHatchLine);
    EXPECT_EQ(tile(0, 0), kAlphaScreen);
    for (const Case& c : cases) EXPECT_EQ(view(c.x, c.y), c.colour) << c.what;
    // Vertical lines start at column 12, not 0. Rows divisible by z are left out because
    // horizontal lines such as row 12 lie there.
    for (int y = 0; y < 384; ++y)
        if (y % z != 0) { EXPECT_NE(view(0, y), kAlphaGridLine) << "no line at column 0, row " << y; }

    // The grey view: each value fills its cell, grid lines over it.
    const ColourGrid grey = GreyView(alpha, z);
    // Column 25 falls in pixel 2, whose alpha is 0, and column 13 in pixel 1 with 255; column 24
    // opens pixel 2's cell and belongs to the line.
    EXPECT_EQ(grey(25, 5), 0u);
    EXPECT_EQ(grey(13, 5), win::RGB(255, 255, 255));
    EXPECT_EQ(grey(24, 5), kAlphaGridLine);
}

TEST(AlphaView, SixtyFourSquareZoomsEightAndScrollsSixFurther) {
    const int z = AlphaZoom(64, 64);
    EXPECT_EQ(z, 8);
    EXPECT_EQ(AlphaZoom(48, 48), 8);
    EXPECT_EQ(AlphaZoom(16, 16), 12);
    const int viewport = 395, view = 64 * z;
    // The view of 512 overhangs the viewport by 117. Offsets are the negated scroll value until
    // the end position, which gives -(117 + 6) = -123, so an offset cannot be turned back into a
    // scroll value by changing its sign.
    const int max = ViewScrollMaximum(view, viewport);
    EXPECT_EQ(max, 512 - 395);
    EXPECT_EQ(ViewOffsetForScroll(10, max, view, viewport), -10);
    EXPECT_EQ(ViewOffsetForScroll(max, max, view, viewport), -(512 - 395 + 6));
    // A 16 pixel icon at zoom 12 is 192 wide and fits, so the maximum is 0 and not a negative
    // number.
    EXPECT_EQ(ViewScrollMaximum(192, viewport), 0);
    EXPECT_EQ(ViewPlacement(192, 395), 101);  // (395 - 192) / 2 = 101.5 -> 102, less one
    EXPECT_EQ(ViewPlacement(512, 395), 0);
}

TEST(AlphaValueControls, StepsAndBlend) {
    // Each row holds the start, the value after a step up and the value after a step down. A step
    // is 17 and stops at the ends: 240 + 17 = 257 becomes 255, where a wrapped byte would give 1,
    // and 10 - 17 = -7 becomes 0.
    const int steps[][3] = {{240, 255, 223}, {237, 254, 220}, {10, 27, 0}, {18, 35, 1}, {0, 17, 0}, {255, 255, 238}};
    for (const auto& c : steps) {
        EXPECT_EQ(StepAlphaUp(c[0]), c[1]) << "up from " << c[0];
        EXPECT_EQ(StepAlphaDown(c[0]), c[2]) << "down from " << c[0];
    }
    const win::COLORREF a = win::RGB(200, 100, 0), b = win::RGB(0, 50, 250);
    // The third argument is the first colour's share out of 255, so 255 returns a, 0 returns b,
    // and white over black at 77 gives 77 in each channel.
    EXPECT_EQ(BlendColor(a, b, 255), a);
    EXPECT_EQ(BlendColor(a, b, 0), b);
    EXPECT_EQ(BlendColor(0xFFFFFF, 0, 77), win::RGB(77, 77, 77));
    EXPECT_EQ(BlendColor(a, b, 128), win::RGB(100, 75, 125));  // 100.39, 75.1, 124.5 -> 125
}

}  // namespace
