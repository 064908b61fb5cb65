// StretchBlt modes. Sampling rules under test (per axis, destination pixel i
// of n, source extent m):
//  COLORONCOLOR: source pixel floor((i + 0.5) * m / n);
//  HALFTONE: area average of the source interval [i * m / n, (i + 1) * m / n),
//            weights = overlap lengths, all four channels, rounded half up;
//  BLACKONWHITE / WHITEONBLACK when shrinking: AND / OR of the pixels
//            floor(i * m / n) .. floor((i + 1) * m / n) - 1;
//  a negative extent runs from its origin towards smaller coordinates.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "support/gdi_testutil.h"

using namespace win;
using gditest::Surface;

namespace {

std::vector<uint32_t> Row(const Surface& s, int y) {
    std::vector<uint32_t> v;
    for (int x = 0; x < s.w; ++x) v.push_back(s.px(x, y));
    return v;
}

TEST(GdiStretch, NearestNeighbourEnlargesAndShrinks) {
    Surface src(3, 2, 32);
    const uint32_t A = 0x0A, B = 0x0B, C = 0x0C, D = 0x0D, E = 0x0E, F = 0x0F;
    src.setPx(0, 0, A);
    src.setPx(1, 0, B);
    src.setPx(2, 0, C);
    src.setPx(0, 1, D);
    src.setPx(1, 1, E);
    src.setPx(2, 1, F);
    {
        // 2 x 2 -> 4 x 4: i = 0, 1 -> 0 and i = 2, 3 -> 1.
        Surface dst(4, 4, 32);
        SetStretchBltMode(dst.dc, COLORONCOLOR);
        StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
        EXPECT_EQ(Row(dst, 0), (std::vector<uint32_t>{A, A, B, B}));
        EXPECT_EQ(Row(dst, 1), (std::vector<uint32_t>{A, A, B, B}));
        EXPECT_EQ(Row(dst, 2), (std::vector<uint32_t>{D, D, E, E}));
        EXPECT_EQ(Row(dst, 3), (std::vector<uint32_t>{D, D, E, E}));
    }
    {
        // 3 -> 2: floor(0.5 * 1.5) = 0 and floor(1.5 * 1.5) = 2.
        Surface dst(2, 1, 32);
        SetStretchBltMode(dst.dc, COLORONCOLOR);
        StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 3, 1, SRCCOPY);
        EXPECT_EQ(Row(dst, 0), (std::vector<uint32_t>{A, C}));
    }
    {
        // 3 -> 5: floor((2i + 1) * 3 / 10) = 0, 0, 1, 2, 2.
        Surface dst(5, 1, 32);
        SetStretchBltMode(dst.dc, COLORONCOLOR);
        StretchBlt(dst.dc, 0, 0, 5, 1, src.dc, 0, 0, 3, 1, SRCCOPY);
        EXPECT_EQ(Row(dst, 0), (std::vector<uint32_t>{A, A, B, C, C}));
    }
}

TEST(GdiStretch, HalftoneAveragesAllFourChannels) {
    // 4 x 4 -> 2 x 2: each destination pixel is the mean of a 2 x 2 block.
    Surface src(4, 4, 32);
    src.fill(0);
    // Top-left block: blue 0, 10, 20, 31 (mean 15.25 -> 15); alpha 255, 255, 0, 0 (127.5 -> 128);
    // red 100 everywhere; green 1, 2, 2, 2 (1.75 -> 2).
    src.setPx(0, 0, 0xFF640100);
    src.setPx(1, 0, 0xFF64020A);
    src.setPx(0, 1, 0x00640214);
    src.setPx(1, 1, 0x0064021F);
    // Bottom-right block all 0x80808080 but one pixel 0x80808081: blue 128.25 -> 128.
    src.setPx(2, 2, 0x80808081);
    src.setPx(3, 2, 0x80808080);
    src.setPx(2, 3, 0x80808080);
    src.setPx(3, 3, 0x80808080);
    Surface dst(2, 2, 32);
    SetStretchBltMode(dst.dc, HALFTONE);
    StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(dst.px(0, 0), 0x8064020Fu);
    EXPECT_EQ(dst.px(1, 1), 0x80808080u);
    EXPECT_EQ(dst.px(1, 0), 0u);

    // 3 -> 2: weights (2, 1) and (1, 2) over thirds.
    Surface s3(3, 1, 32), d2(2, 1, 32);
    s3.setPx(0, 0, 0);
    s3.setPx(1, 0, 90);
    s3.setPx(2, 0, 30);
    SetStretchBltMode(d2.dc, HALFTONE);
    StretchBlt(d2.dc, 0, 0, 2, 1, s3.dc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(d2.px(0, 0), 30u);  // (2 * 0 + 90) / 3
    EXPECT_EQ(d2.px(1, 0), 50u);  // (90 + 2 * 30) / 3

    // Enlarging by two copies pixels exactly.
    Surface d4(6, 1, 32);
    SetStretchBltMode(d4.dc, HALFTONE);
    StretchBlt(d4.dc, 0, 0, 6, 1, s3.dc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(Row(d4, 0), (std::vector<uint32_t>{0, 0, 90, 90, 30, 30}));
}

TEST(GdiStretch, BlackOnWhiteAndWhiteOnBlackCombineEliminatedPixels) {
    const uint32_t W = 0x00FFFFFF, K = 0;
    struct Case {
        const char* name;
        int mode;
        std::vector<uint32_t> src, expect;
    } cases[] = {
        // Nearest would take pixels 1 and 3 and lose the black one.
        {"BLACKONWHITE keeps black", BLACKONWHITE, {K, W, W, W}, {K, W}},
        {"COLORONCOLOR loses it", COLORONCOLOR, {K, W, W, W}, {W, W}},
        {"WHITEONBLACK keeps white", WHITEONBLACK, {W, K, K, K}, {W, K}},
        {"COLORONCOLOR loses white", COLORONCOLOR, {W, K, K, K}, {K, K}},
        {"BLACKONWHITE enlarging is nearest", BLACKONWHITE, {K, W}, {K, K, W, W}},
    };
    for (const Case& c : cases) {
        Surface src(static_cast<int>(c.src.size()), 1, 32), dst(static_cast<int>(c.expect.size()), 1, 32);
        for (size_t i = 0; i < c.src.size(); ++i) src.setPx(static_cast<int>(i), 0, c.src[i]);
        SetStretchBltMode(dst.dc, c.mode);
        StretchBlt(dst.dc, 0, 0, dst.w, 1, src.dc, 0, 0, src.w, 1, SRCCOPY);
        EXPECT_EQ(Row(dst, 0), c.expect) << c.name;
    }
    // On 1-bit bitmaps: 8 -> 4 pixels, pairs ANDed (BLACKONWHITE) or ORed.
    auto mono = gditest::Table({0x000000, 0xFFFFFF});
    for (int mode : {BLACKONWHITE, WHITEONBLACK}) {
        Surface src(8, 1, 1, true, mono), dst(4, 1, 1, true, mono);
        src.row(0)[0] = 0xB4;  // 10 11 01 00
        SetStretchBltMode(dst.dc, mode);
        StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 8, 1, SRCCOPY);
        EXPECT_EQ(dst.row(0)[0] & 0xF0, mode == BLACKONWHITE ? 0x40 : 0xE0) << mode;
    }
}

TEST(GdiStretch, NegativeExtentsMirror) {
    const uint32_t A = 1, B = 2, C = 3;
    struct Case {
        const char* name;
        int x, w, sx, sw;
        std::vector<uint32_t> expect;
    } cases[] = {
        {"destination mirrored", 2, -3, 0, 3, {C, B, A}},
        {"source mirrored", 0, 3, 2, -3, {C, B, A}},
        {"both mirrored", 2, -3, 2, -3, {A, B, C}},
        {"mirrored and enlarged", 5, -6, 0, 3, {C, C, B, B, A, A}},
    };
    for (const Case& c : cases) {
        Surface src(3, 1, 32), dst(static_cast<int>(c.expect.size()), 1, 32);
        src.setPx(0, 0, A);
        src.setPx(1, 0, B);
        src.setPx(2, 0, C);
        SetStretchBltMode(dst.dc, COLORONCOLOR);
        StretchBlt(dst.dc, c.x, 0, c.w, 1, src.dc, c.sx, 0, c.sw, 1, SRCCOPY);
        EXPECT_EQ(Row(dst, 0), c.expect) << c.name;
    }
}

// Mirroring a bitmap onto itself, as the turn/mirror tool does: origin
// (W - 1, 0) with width -W, or (0, H - 1) with height -H.
TEST(GdiStretch, InPlaceMirror) {
    Surface s(4, 3, 32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) s.setPx(x, y, 10 * y + x);
    SetStretchBltMode(s.dc, COLORONCOLOR);
    StretchBlt(s.dc, 3, 0, -4, 3, s.dc, 0, 0, 4, 3, SRCCOPY);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(s.px(x, y), uint32_t(10 * y + (3 - x))) << x << "," << y;
    StretchBlt(s.dc, 0, 2, 4, -3, s.dc, 0, 0, 4, 3, SRCCOPY);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(s.px(x, y), uint32_t(10 * (2 - y) + (3 - x))) << x << "," << y;
    // In place with a shrink that reads pixels it overwrites.
    Surface r(4, 1, 32);
    for (int x = 0; x < 4; ++x) r.setPx(x, 0, x + 1);
    SetStretchBltMode(r.dc, COLORONCOLOR);
    StretchBlt(r.dc, 1, 0, 3, 1, r.dc, 0, 0, 4, 1, SRCCOPY);
    // floor((2i + 1) * 4 / 6) = 0, 2, 3 of the original row.
    EXPECT_EQ(Row(r, 0), (std::vector<uint32_t>{1, 1, 3, 4}));
}

TEST(GdiStretch, RasterOperationAppliesAfterTheStretch) {
    Surface src(1, 1, 32), dst(2, 2, 32);
    src.setPx(0, 0, 0xF0F0F0F0);
    dst.fill(0x0FFF00FF);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 1, 1, SRCINVERT);
    EXPECT_EQ(dst.px(0, 0), 0xFF0FF00Fu);
    EXPECT_EQ(dst.px(1, 0), 0xFF0FF00Fu);
    EXPECT_EQ(dst.px(0, 1), 0x0FFF00FFu);
    StretchBlt(dst.dc, 0, 1, 2, 1, src.dc, 0, 0, 1, 1, SRCAND);
    EXPECT_EQ(dst.px(1, 1), 0x00F000F0u);
}

TEST(GdiStretch, ClipsAtTheDestinationEdgesAndClipRegion) {
    Surface src(2, 1, 32), dst(3, 1, 32);
    src.setPx(0, 0, 1);
    src.setPx(1, 0, 2);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    // 2 -> 4 starting at x = -1: pixels 1, 1, 2, 2 at -1 .. 2.
    StretchBlt(dst.dc, -1, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Row(dst, 0), (std::vector<uint32_t>{1, 2, 2}));
    dst.fill(0);
    IntersectClipRect(dst.dc, 1, 0, 2, 1);
    // 2 -> 3: destination pixel 1 takes floor(1.5 * 2 / 3) = source pixel 1.
    StretchBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Row(dst, 0), (std::vector<uint32_t>{0, 2, 0}));
}

TEST(GdiStretch, MonoSourceTakesDestinationColoursAndStretchDIBits) {
    Surface mono(2, 1, 1, true, gditest::Table({0x000000, 0xFFFFFF}));
    mono.row(0)[0] = 0x80;  // 1 0
    Surface dst(4, 1, 32);
    SetTextColor(dst.dc, RGB(255, 0, 0));
    SetBkColor(dst.dc, RGB(0, 255, 0));
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    StretchBlt(dst.dc, 0, 0, 4, 1, mono.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Row(dst, 0), (std::vector<uint32_t>{0x0000FF00, 0x0000FF00, 0x00FF0000, 0x00FF0000}));

    // StretchDIBits: bottom-up 24-bit rows, source rectangle counted from the bottom row.
    BITMAPINFOHEADER h;
    h.biWidth = 1;
    h.biHeight = 2;
    h.biBitCount = 24;
    const uint8_t rows[8] = {1, 2, 3, 0, 4, 5, 6, 0};  // bottom row first
    Surface d2(2, 2, 32);
    SetStretchBltMode(d2.dc, COLORONCOLOR);
    EXPECT_EQ(StretchDIBits(d2.dc, 0, 0, 2, 2, 0, 0, 1, 2, rows, h, nullptr, SRCCOPY), 2);
    EXPECT_EQ(d2.px(1, 0), 0x00060504u);  // top row
    EXPECT_EQ(d2.px(1, 1), 0x00030201u);
}

}  // namespace
