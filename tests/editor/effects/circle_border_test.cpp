// Circle border: rings drawn anti-aliased, the outside cleared row by row,
// the inside kept, alpha, and a black border.
#include <gtest/gtest.h>

#include "editor/effects/circle_border.h"
#include "editor/effects/icon_fixture.h"

using namespace pix::effects;
using namespace fx_test;

namespace {

const win::COLORREF kIconRed = win::RGB(255, 0, 0);

Icon RedIcon(int32_t n) { return DrawIcon(std::vector<std::string>(static_cast<size_t>(n), std::string(static_cast<size_t>(n), 'R'))); }

TEST(CircleBorder, SingleRingClearsTheCornersAndKeepsTheInside) {
    for (win::COLORREF colour : {win::RGB(128, 128, 128), win::RGB(0, 0, 160)}) {
        SCOPED_TRACE(RgbText(colour));
        Icon in = RedIcon(32);
        in.image(16, 16) = kBlack, in.mask(16, 16) = kWhite;  // a transparent pixel inside
        const CircleBorderResult r = CircleBorder(in.image, in.mask, nullptr, kCircleSingle, colour);
        // The corners are outside the ring: transparent.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 0}, std::pair{0, 31}, std::pair{31, 31}}) {
            EXPECT_EQ(r.image(x, y), kBlack);
            EXPECT_EQ(r.mask(x, y), kWhite);
        }
        // The ring touches the four edges; its pixels are opaque in the
        // ring's anti-aliased colours.
        for (const auto& [x, y] : {std::pair{15, 0}, std::pair{0, 15}, std::pair{31, 16}, std::pair{16, 31}}) {
            EXPECT_TRUE(r.isRing(x, y)) << x << "," << y;
            EXPECT_EQ(r.mask(x, y), kBlack);
            EXPECT_EQ(r.image(x, y), r.rings(x, y));
        }
        // Inside: untouched.
        EXPECT_EQ(r.image(10, 12), kIconRed);
        EXPECT_EQ(r.mask(10, 12), kBlack);
        EXPECT_EQ(r.image(16, 16), kBlack);
        EXPECT_EQ(r.mask(16, 16), kWhite);
        // Every row: transparent up to its first ring pixel from either side.
        for (int32_t y = 0; y < 32; ++y) {
            int32_t x = 0;
            for (; x < 32 && !r.isRing(x, y); ++x) EXPECT_EQ(r.mask(x, y), kWhite);
            ASSERT_LT(x, 32) << "row " << y << " has a ring pixel";
            EXPECT_EQ(r.mask(x, y), kBlack);
        }
    }
}

TEST(CircleBorder, ABlackBorderDrawsItsRing) {
    // On 64 x 64 pixels some ring pixels are covered fully and come out
    // exactly black, e.g. (36, 62): they are ring pixels like any other.
    const Icon in = RedIcon(64);
    const CircleBorderResult black = CircleBorder(in.image, in.mask, nullptr, kCircleSingle, kBlack);
    const CircleBorderResult grey = CircleBorder(in.image, in.mask, nullptr, kCircleSingle, win::RGB(128, 128, 128));
    ASSERT_EQ(black.rings(36, 62), kBlack);
    EXPECT_TRUE(black.isRing(36, 62));
    EXPECT_EQ(black.image(36, 62), kBlack);
    EXPECT_EQ(black.mask(36, 62), kBlack);
    // The black ring is as whole as a grey one: the outside clears up to it
    // on the same rows.
    int blackRing = 0, greyRing = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            blackRing += black.isRing(x, y), greyRing += grey.isRing(x, y);
            if (black.isRing(x, y)) { EXPECT_EQ(black.mask(x, y), kBlack); }
        }
    EXPECT_NEAR(blackRing, greyRing, 8);
    for (int32_t y = 0; y < 64; ++y) EXPECT_EQ(black.mask(31, y), kBlack) << "the middle column stays, row " << y;
}

TEST(CircleBorder, DefaultStyleHasTheGreyBandBetweenTwoRings) {
    const Icon in = RedIcon(48);
    const CircleBorderResult r = CircleBorder(in.image, in.mask, nullptr, kCircleDefault, win::RGB(0, 0, 128));
    // Down the middle column from the top: outer ring, band, inner ring, then the icon.
    std::vector<win::COLORREF> column;
    for (int32_t y = 0; y < 8; ++y) column.push_back(r.image(24, y));
    for (int32_t y = 0; y <= 3; ++y) EXPECT_TRUE(r.isRing(24, y)) << y;
    EXPECT_NE(std::find(column.begin(), column.end(), kCircleBand), column.end());
    EXPECT_EQ(column[7], kIconRed);
    EXPECT_FALSE(r.isRing(24, 7));
}

TEST(CircleBorder, AlphaRingOpaqueOutsideClearInsideKept) {
    const Icon in = RedIcon(32);
    const pix::ByteGrid alpha(32, 32, 77);
    const CircleBorderResult r = CircleBorder(in.image, in.mask, &alpha, kCircleSingle, win::RGB(128, 128, 128));
    ASSERT_EQ(r.alpha.width(), 32);
    EXPECT_EQ(r.alpha(15, 0), 255);
    EXPECT_EQ(r.alpha(0, 0), 0);
    EXPECT_EQ(r.alpha(16, 16), 77);
    ColourPlane grey(32, 32, win::RGB(77, 77, 77));
    const ColourPlane after = CircleBorderAlphaPicture(grey, r);
    EXPECT_EQ(after(15, 0), kWhite);
    EXPECT_EQ(after(0, 0), kBlack);
    EXPECT_EQ(after(16, 16), win::RGB(77, 77, 77));
}

TEST(CircleBorder, ChartColoursAndTooltips) {
    struct Case {
        int32_t x, y, colour;
    };
    for (const Case c : {Case{0, 0, int32_t(win::RGB(4, 4, 4))}, Case{45, 5, int32_t(win::RGB(221, 0, 0))},
                         Case{45, 19, int32_t(win::RGB(255, 0, 0))}, Case{138, 36, int32_t(win::RGB(85, 85, 255))},
                         Case{139, 5, -1}, Case{5, 37, -1}})
        EXPECT_EQ(CircleChartColour(c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(RgbText(win::RGB(221, 0, 0)), "RGB(221, 0, 0)");
    EXPECT_EQ(RgbText(win::RGB(128, 128, 128)), "RGB(128, 128, 128)");
}

}  // namespace
