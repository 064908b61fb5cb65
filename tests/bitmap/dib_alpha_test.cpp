// The bitmap object: alpha planes, classification and whole-per-cent blending.
#include <gtest/gtest.h>

#include <functional>

#include "bitmap/clsWyDIB.h"
#include "support/pixels.h"

namespace {

using pixtest::Q;

// A 32-bit bitmap whose memory pixels (x, memory row) are listed row by row.
void Make32(clsWyDIB& d, int32_t w, int32_t h, const std::vector<win::RGBQUAD>& px, bool bottomUp = false) {
    // ASSERT_TRUE in a void helper leaves the helper, not the test, so after a failed creation the
    // caller carries on with d in whatever state it then has. With bottomUp false, memory row 0 is
    // the bottom row of the picture; with true it is the top row.
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0, bottomUp));
    auto v = clsWyDIB::MapDIBPixels(d);
    // Pixel (x, y) is entry y * w + x: for w = 3, pixel (2, 1) is entry 5. A list shorter than w *
    // h makes at() throw instead of reading past its end.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) v(x, y) = px.at(static_cast<size_t>(y * w + x));
}

// Int(((100 - op) * bg + op * c) / 100) with op = Int(a / 255 * 100), written out.
int Expected(int a, int bg, int c) {
    // Multiplying before dividing matters in integers, where a / 255 alone would be 0 for every
    // alpha below 255. 128 gives 12800 / 255 = 50, 3 gives 1, and 1 gives 0.
    int op = static_cast<int>(a * 100 / 255);  // whole per cent, rounded down
    // The weighted sum is divided once, so the fraction is cut off a single time: Expected(128,
    // 10, 200) is (50 * 10 + 50 * 200) / 100 = 105.
    return ((100 - op) * bg + op * c) / 100;
}

}  // namespace

// Colour (200, 100, 50) over background (10, 20, 30) at several alphas, by
// the display, with the cut-off at 0 (nothing cut).
TEST(DibAlpha, WholePerCentBlending) {
    struct C {
        const char* name;
        uint8_t alpha;
        win::COLORREF bg;
        win::COLORREF expected;
    };
    // Alpha 3 gives 1190 / 100 = 11, 2080 / 100 = 20 and 3020 / 100 = 30, so red alone moves off
    // the background. Alpha 200 has opacity 20000 / 255 = 78, which over white gives (212, 134,
    // 95). The last background has its high bit set and is expected to blend as 0, so red is 50 *
    // 200 / 100 = 100.
    const C cases[] = {
        {"alpha_255_is_the_colour", 255, win::RGB(10, 20, 30), win::RGB(200, 100, 50)},
        {"alpha_0_is_the_background", 0, win::RGB(10, 20, 30), win::RGB(10, 20, 30)},
        {"alpha_128_over_black_is_half", 128, 0, win::RGB(100, 50, 25)},
        {"alpha_1_is_0_per_cent", 1, win::RGB(10, 20, 30), win::RGB(10, 20, 30)},
        {"alpha_3_is_1_per_cent", 3, win::RGB(10, 20, 30),
         win::RGB(Expected(3, 10, 200), Expected(3, 20, 100), Expected(3, 30, 50))},
        {"alpha_200_is_78_per_cent", 200, win::RGB(255, 255, 255),
         win::RGB((22 * 255 + 78 * 200) / 100, (22 * 255 + 78 * 100) / 100, (22 * 255 + 78 * 50) / 100)},
        {"system_colour_background_is_black", 128, 0x8000000F, win::RGB(100, 50, 25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB src, dst;
        // Q takes blue, green, red and alpha, while win::RGB takes red first, so this is the
        // colour (200, 100, 50).
        Make32(src, 1, 1, {Q(50, 100, 200, c.alpha)});
        // The flag has to be set by hand, because filling the pixels does not set it, and without
        // it the alpha bytes have no effect on the drawing.
        src.setDIBhasAlpha(true);
        ASSERT_TRUE(dst.CreateBlankDIB(1, 1, 32, 0, false));
        int32_t cutOff = 0;
        src.Display_DIB_With_Alpha(src, dst.DIBhDC(), c.bg, false, false, 8, 0, 0, cutOff);
        EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 0, 0), c.expected);
    }
}

// Three pixels of one colour have alphas just around the cut-off of 25. The limit itself is cut:
// 24 and 25 give the background, and 26 is blended.
TEST(DibAlpha, CutOffComparesTheAlphaByte) {
    clsWyDIB src, dst;
    Make32(src, 3, 1, {Q(50, 100, 200, 25), Q(50, 100, 200, 26), Q(50, 100, 200, 24)});
    src.setDIBhasAlpha(true);
    ASSERT_TRUE(dst.CreateBlankDIB(3, 1, 32, 0, false));
    int32_t cutOff = 25;
    src.Display_DIB_With_Alpha(src, dst.DIBhDC(), win::RGB(10, 20, 30), false, false, 8, 0, 0, cutOff);
    // Plain blending would give alpha 25 an opacity of 9 and a red of (91 * 10 + 9 * 200) / 100 =
    // 27, so a red of 10 proves the cut.
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 0, 0), win::RGB(10, 20, 30));  // fully transparent
    // 26: opacity Int(26 / 255 * 100) = 10.
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 1, 0),
              win::RGB((90 * 10 + 10 * 200) / 100, (90 * 20 + 10 * 100) / 100, (90 * 30 + 10 * 50) / 100));
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 2, 0), win::RGB(10, 20, 30));
    // The cut-off is clamped to 0..100 in the caller's variable.
    cutOff = 300;
    src.Display_DIB_With_Alpha(src, dst.DIBhDC(), 0, false, false, 8, 0, 0, cutOff);
    EXPECT_EQ(cutOff, 100);
}

// The pixel has alpha 0, so using the alpha byte would give the background (9, 9, 9). The full
// colour shows that the flag decides, not the byte.
TEST(DibAlpha, WithoutAlphaFlagColoursAreTakenAsTheyAre) {
    clsWyDIB src, dst;
    Make32(src, 1, 1, {Q(50, 100, 200, 0)});
    ASSERT_TRUE(dst.CreateBlankDIB(1, 1, 32, 0, false));
    src.Display_DIB_With_Alpha(src, dst.DIBhDC(), win::RGB(9, 9, 9), false, false, 8, 0, 0, 0);
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 0, 0), win::RGB(200, 100, 50));
}

// The two drawing calls have different smallest sides: from the same 2 on the same 12 x 12 bitmap,
// the display arrives at 5 and DrawChessBoard at 4. Both write the raised side back, so each call
// needs a variable of its own.
TEST(DibAlpha, ChessboardSidesAreRaised) {
    clsWyDIB src, dst;
    Make32(src, 12, 12, std::vector<win::RGBQUAD>(144, Q(0, 0, 0, 0)));
    src.setDIBhasAlpha(true);
    ASSERT_TRUE(dst.CreateBlankDIB(12, 12, 32, 0, false));
    int32_t side = 2;
    win::COLORREF base = win::RGB(255, 255, 255);
    src.Display_DIB_With_Alpha(src, dst.DIBhDC(), 0, false, true, side, win::RGB(204, 204, 204), base, 0);
    EXPECT_EQ(side, 5);
    // Fully transparent pixels show the board: cells of 5 from memory row 0
    // (the bottom of a bitblt-drawn bottom-up bitmap).
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 0, 11), win::RGB(204, 204, 204));
    // Display row 11 is memory row 12 - 1 - 11 = 0. Column 5 starts cell (1, 0), whose indexes
    // have an odd sum, so it keeps the base colour.
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 5, 11), win::RGB(255, 255, 255));
    // Display row 6 is memory row 5, which makes this cell (1, 1); the even sum gives the board's
    // colour.
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 5, 6), win::RGB(204, 204, 204));

    int32_t side2 = 2;
    src.DrawChessBoard(src, side2, 0, base);
    EXPECT_EQ(side2, 4);
}

TEST(DibAlpha, DrawChessBoardCells) {
    clsWyDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(10, 10, 32, 0, false));
    d.DrawChessBoard(d, 4, win::RGB(1, 2, 3), win::RGB(200, 201, 202));
    // The second colour fills the cells that are not painted and is also recorded as the bitmap's
    // back colour.
    EXPECT_EQ(d.DIBBackColor(), win::RGB(200, 201, 202));
    auto v = clsWyDIB::MapDIBPixels(d);
    // Painted cells: (0, 0), (2, 0), (1, 1), (0, 2), (2, 2); the last column and row are 2 pixels.
    const bool painted[3][3] = {{true, false, true}, {false, true, false}, {true, false, true}};
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            // Integer division turns pixels 0 to 3 into cell 0, 4 to 7 into 1, and 8 and 9 into 2.
            // Pixel (9, 5) is painted[1][2], which is false, so its red must be 200.
            const bool p = painted[y / 4][x / 4];
            EXPECT_EQ(v(x, y).rgbRed, p ? 1 : 200) << x << "," << y;
            EXPECT_EQ(v(x, y).rgbBlue, p ? 3 : 202) << x << "," << y;
            EXPECT_EQ(v(x, y).rgbReserved, 0) << x << "," << y;
        }
}

// The alphas of the whole bitmap decide whether it is blended. All 0 or all 255 leaves it alone,
// while a mix blends each pixel by its own alpha.
TEST(DibAlpha, Premultiply) {
    struct C {
        const char* name;
        std::vector<uint8_t> alphas;
        bool clear;
        bool blends;
    };
    const C cases[] = {
        {"only_0_and_255_blend", {0, 255, 255, 0}, false, true},
        {"all_255_unchanged_even_when_clearing", {255, 255, 255, 255}, true, false},
        {"all_0_unchanged", {0, 0, 0, 0}, true, false},
        {"partial_blends_and_clears", {255, 128, 255, 255}, true, true},
        {"partial_blends_keeping_alpha", {40, 255, 255, 255}, false, true},
    };
    const win::COLORREF bg = win::RGB(10, 20, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<win::RGBQUAD> px;
        for (uint8_t a : c.alphas) px.push_back(Q(50, 100, 200, a));
        clsWyDIB d;
        Make32(d, 2, 2, px);
        d.doPremultiply(d, bg, c.clear);
        auto v = clsWyDIB::MapDIBPixels(d);
        // k runs through the list in the order Make32 used, so k = 3 is pixel (1, 1).
        for (int k = 0; k < 4; ++k) {
            const win::RGBQUAD& p = v(k % 2, k / 2);
            const uint8_t a = c.alphas[k];
            if (c.blends) {
                EXPECT_EQ(p.rgbRed, Expected(a, 10, 200)) << k;
                EXPECT_EQ(p.rgbGreen, Expected(a, 20, 100)) << k;
                EXPECT_EQ(p.rgbBlue, Expected(a, 30, 50)) << k;
                // A blended bitmap loses its alpha when clearing is asked for and otherwise keeps
                // it. In the last case alpha 40 stays 40, while red becomes (85 * 10 + 15 * 200) /
                // 100 = 38.
                EXPECT_EQ(p.rgbReserved, c.clear ? 0 : a) << k;
            } else {
                EXPECT_EQ(p.rgbRed, 200) << k;
                // Both unblended cases ask for clearing, yet their alpha bytes must survive.
                EXPECT_EQ(p.rgbReserved, a) << k;
            }
        }
    }
}

TEST(DibAlpha, AlphaStatus) {
    // These are in blue, green, red order, so R has a blue byte of 0 and B one of 255. The last
    // two cases depend on that: the blue byte makes R pass for black and B for white.
    const win::RGBQUAD K = Q(0, 0, 0), W = Q(255, 255, 255), G = Q(128, 128, 128), R = Q(0, 0, 255),
                       B = Q(255, 0, 0);
    struct C {
        const char* name;
        std::vector<win::RGBQUAD> px;  // 2 x 2, memory order
        // Expected codes are 1 for black, 2 for white, 3 for one grey, 4 for black and white, 0
        // for other mixtures and -1 for an empty object.
        int16_t expected;
    };
    const C cases[] = {
        {"all_black", {K, K, K, K}, 1},
        {"all_white", {W, W, W, W}, 2},
        {"all_grey", {G, G, G, G}, 3},
        {"black_then_white_whatever_follows", {K, W, G, R}, 4},
        {"white_then_black", {W, K, G, G}, 4},
        {"black_then_grey", {K, G, W, W}, 0},
        {"grey_then_other", {G, G, G, R}, 0},
        {"black_then_blue_255_counts_as_white", {K, B, G, G}, 4},
        {"white_then_red_blue_0_counts_as_black", {W, R, G, G}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        Make32(d, 2, 2, c.px);
        EXPECT_EQ(d.GetDIBAlphaStatus(d), c.expected);
    }
    clsWyDIB empty;
    EXPECT_EQ(empty.GetDIBAlphaStatus(empty), -1);
}

TEST(DibAlpha, FillAlphaPlane) {
    struct C {
        const char* name;
        int32_t pw, ph;
        bool adjust;
        bool changes;
    };
    // The plane must match the bitmap's 3 x 2 exactly. One column too many or one row too few
    // leaves every alpha at 9.
    const C cases[] = {
        {"same_order", 3, 2, false, true},
        {"adjusted_for_bottom_up", 3, 2, true, true},
        {"plane_one_wider", 4, 2, false, false},
        {"plane_one_lower", 3, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        Make32(d, 3, 2, std::vector<win::RGBQUAD>(6, Q(1, 2, 3, 9)));
        pix::ByteGrid plane(c.pw, c.ph);
        // Each plane cell gets its own value, for example 112 at (2, 1), so a swapped row or
        // column shows up.
        for (int32_t y = 0; y < c.ph; ++y)
            for (int32_t x = 0; x < c.pw; ++x) plane(x, y) = static_cast<uint8_t>(100 + 10 * y + x);
        d.Fill_DIB_With_AlphaValues(d, plane, c.adjust);
        auto v = clsWyDIB::MapDIBPixels(d);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) {
                // With adjust the plane is read as top row first, so memory row 0 takes plane row
                // 1 and v(2, 0) becomes 112 instead of 102.
                const int32_t planeRow = c.adjust ? 1 - y : y;
                EXPECT_EQ(v(x, y).rgbReserved, c.changes ? 100 + 10 * planeRow + x : 9) << x << "," << y;
                EXPECT_EQ(v(x, y).rgbRed, 3);
            }
        // Filling in alpha values does not set the flag; a caller who wants them used in drawing
        // must call setDIBhasAlpha.
        EXPECT_FALSE(d.DIBhasAlpha());
    }
}

// A top-down bitmap shown with its own BottomUp setting is drawn upright,
// with the alpha from a separate plane.
TEST(DibAlpha, DisplayTopDownUprightWithPlane) {
    clsWyDIB src, dst;
    // Memory row 0 is the top row of a BottomUp bitmap: red on top, blue below.
    Make32(src, 2, 2, {Q(0, 0, 255), Q(0, 0, 255), Q(255, 0, 0), Q(255, 0, 0)}, true);
    src.setDIBhasAlpha(true);
    // The plane starts fully opaque, and its row 0 belongs to the top row of the picture.
    pix::ByteGrid plane(2, 2, 255);
    plane(1, 0) = 0;  // top right fully transparent
    ASSERT_TRUE(dst.CreateBlankDIB(2, 2, 32, 0, false));
    src.Display_DIB_With_Alpha_2(src, dst.DIBhDC(), plane, win::RGB(0, 255, 0), true, false, 8, 0, 0, 0);
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 0, 0), win::RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 1, 0), win::RGB(0, 255, 0));
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 0, 1), win::RGB(0, 0, 255));
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 1, 1), win::RGB(0, 0, 255));

    // A plane of the wrong size draws nothing.
    ASSERT_TRUE(dst.CreateBlankDIB(2, 2, 32, win::RGB(7, 7, 7), false));
    src.Display_DIB_With_Alpha_2(src, dst.DIBhDC(), pix::ByteGrid(3, 2, 255), 0, true, false, 8, 0, 0, 0);
    EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 0, 0), win::RGB(7, 7, 7));
}

TEST(DibAlpha, MergeWithGreyAlphaBitmap) {
    clsWyDIB out, img, alpha;
    // The target's own colour and alpha differ from both inputs, which shows what is overwritten
    // and what stays.
    Make32(out, 3, 1, {Q(1, 1, 1, 77), Q(1, 1, 1, 77), Q(1, 1, 1, 77)});
    Make32(img, 3, 1, {Q(50, 100, 200), Q(50, 100, 200), Q(50, 100, 200)});
    // The red channel carries the alpha.
    Make32(alpha, 3, 1, {Q(0, 0, 255), Q(255, 255, 0), Q(0, 0, 128)});
    out.MergeDIBalpha(out, img, alpha, win::RGB(10, 20, 30));
    auto v = clsWyDIB::MapDIBPixels(out);
    EXPECT_EQ(v(0, 0).rgbRed, 200);
    // Blue and green are 255 in this alpha pixel but red is 0, so the result is pure background.
    EXPECT_EQ(v(1, 0).rgbRed, 10);
    EXPECT_EQ(v(2, 0).rgbRed, Expected(128, 10, 200));
    EXPECT_EQ(v(2, 0).rgbBlue, Expected(128, 30, 50));
    // The merge replaces the colours and leaves the target's alpha byte as it was.
    EXPECT_EQ(v(2, 0).rgbReserved, 77);

    clsWyDIB small;
    Make32(small, 2, 1, {Q(9, 9, 9), Q(9, 9, 9)});
    out.MergeDIBalpha(small, img, alpha, 0);  // sizes differ: nothing
    EXPECT_EQ(clsWyDIB::MapDIBPixels(small)(0, 0).rgbRed, 9);
}

TEST(DibAlpha, ChessboardBehindTransparentColour) {
    const win::COLORREF excl = win::RGB(255, 0, 255);
    // Memory order, 4 x 1: the transparent colour, and three that differ from it in one channel.
    clsWyDIB d;
    // In blue, green, red order, the last three pixels are off by one in blue, green and red in
    // turn. A match must therefore compare all three channels exactly, while the alpha of 5 plays
    // no part.
    Make32(d, 4, 1, {Q(255, 0, 255, 5), Q(254, 0, 255, 5), Q(255, 1, 255, 5), Q(255, 0, 254, 5)});
    d.AddChessboardBackground(d, excl, 1, win::RGB(10, 10, 10), win::RGB(240, 240, 240));
    auto v = clsWyDIB::MapDIBPixels(d);
    // Side 1 is raised to 4: the whole row is cell (0, 0), the board's colour.
    EXPECT_EQ(v(0, 0).rgbRed, 10);
    EXPECT_EQ(v(1, 0).rgbBlue, 254);
    EXPECT_EQ(v(2, 0).rgbGreen, 1);
    EXPECT_EQ(v(3, 0).rgbRed, 254);

    // A top-down bitmap keeps its pixels where they were.
    clsWyDIB t;
    Make32(t, 1, 2, {Q(1, 2, 3), Q(255, 0, 255)}, true);
    t.AddChessboardBackground(t, excl, 4, win::RGB(10, 10, 10), win::RGB(240, 240, 240));
    auto tv = clsWyDIB::MapDIBPixels(t);
    EXPECT_EQ(tv(0, 0).rgbRed, 3);
    // Both rows lie within the first cell of side 4, so the replaced pixel takes the board's
    // colour.
    EXPECT_EQ(tv(0, 1).rgbRed, 10);
}
