// The palette and dithering members that take bitmaps: empty bitmaps, the
// write-back of the octree limits, which bitmap each method changes, and
// the row order of the indices.
#include <gtest/gtest.h>

#include <QImage>

#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "support/pal_tools.h"

using namespace paltools;

TEST(PalDib, EmptyBitmapsChangeNothing) {
    clsWyDIB empty;
    clsWyPal p;
    p.CreatePalette16();
    int events = 0;
    p.Progress = [&](int32_t) { ++events; };
    p.ProgressEnd = [&] { ++events; };
    int32_t maxColors = 300, levels = 2;
    p.CreateOptimal(empty, maxColors, levels, -1);
    EXPECT_EQ(p.MaxCount(), 16) << "the previous palette stays";
    EXPECT_EQ(maxColors, 300) << "nothing is written back";
    EXPECT_EQ(events, 0);

    clsWyPalDither d;
    d.Progress = [&](int32_t) { ++events; };
    d.ProgressEnd = [&] { ++events; };
    d.DitherToBW_Stucki(empty, 15);
    d.DitherToBW_FloydSteinberg(empty, 15);
    d.DitherToBW_Burke(empty, 15);
    d.DitherToBW_Ordered(empty);
    EXPECT_FALSE(d.DitherToPalette01(empty, p));
    EXPECT_FALSE(d.DitherToPalette16(empty, p, true));
    EXPECT_FALSE(d.DitherToPalette256(empty, p, true));
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(d.DataPalettized().allocated());
}

TEST(PalDib, OptimalWritesTheClampedLimitsBack) {
    // White, (10,20,30), white with white kept: entries (10,20,30) and white; the limit reads 255.
    clsWyDIB dib;
    ASSERT_TRUE(MakeDIB(dib, 3, 1, {255, 255, 255, 255, 10, 20, 30, 255, 255, 255, 255, 255}));
    clsWyPal p;
    int32_t maxColors = 256;
    double levels = 12;  // any numeric type
    p.CreateOptimal(dib, maxColors, levels, 0xFFFFFF);
    EXPECT_EQ(maxColors, 255);
    EXPECT_EQ(levels, 8);
    ASSERT_EQ(p.MaxCount(), 2);
    EXPECT_EQ((RGB{p.rgbR(0), p.rgbG(0), p.rgbB(0)}), (RGB{10, 20, 30}));
    EXPECT_EQ((RGB{p.rgbR(1), p.rgbG(1), p.rgbB(1)}), (RGB{255, 255, 255}));
    // Literal arguments are accepted too.
    p.CreateOptimal(dib, 1, 2, -1);
    EXPECT_EQ(p.MaxCount(), 2);
}

TEST(PalDib, OptimalScansTheBottomRowFirst) {
    // Black on the top row, (1,1,1) on the bottom row share one leaf: the bottom row's colour wins.
    clsWyDIB dib;
    ASSERT_TRUE(MakeDIB(dib, 1, 2, {0, 0, 0, 255, 1, 1, 1, 255}));
    clsWyPal p;
    p.CreateOptimal(dib, 256, 8, -1);
    ASSERT_EQ(p.MaxCount(), 1);
    EXPECT_EQ(p.rgbR(0), 1);
}

TEST(PalDib, FirstColoursOfAnImage) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 300; ++i) rgba.insert(rgba.end(), {uint8_t(i % 256), uint8_t(i / 256), 0, 255});
    clsWyDIB many;
    ASSERT_TRUE(MakeDIB(many, 300, 1, rgba));
    clsWyPal p;
    int ends = 0;
    p.ProgressEnd = [&] { ++ends; };
    p.CreatePalette256(many, 16);
    EXPECT_EQ(p.MaxCount(), 256);
    EXPECT_EQ(p.rgbR(255), 255);
    EXPECT_EQ(ends, 2);
    clsWyDIB one;
    ASSERT_TRUE(MakeDIB(one, 4, 3, std::vector<uint8_t>(48, 0)));
    p.CreatePalette256(one, 256);
    EXPECT_EQ(p.MaxCount(), 1);
    EXPECT_EQ(p.rgbR(0), 0);
}

TEST(PalDib, WhichBitmapChangesAndIndexRows) {
    // Two rows: top red, bottom blue; palette of the 16 standard colours.
    const std::vector<uint8_t> rgba = {250, 5, 5, 255, 250, 5, 5, 255, 5, 5, 250, 255, 5, 5, 250, 255};
    clsWyPal p;
    p.CreatePalette16();
    clsWyPalDither d;

    clsWyDIB a;
    ASSERT_TRUE(MakeDIB(a, 2, 2, rgba));
    ASSERT_TRUE(d.DitherToPalette256(a, p, true));
    EXPECT_EQ(DIBRGBA(a, true), rgba) << "256 colours work on a copy";
    pix::ByteGrid idx = d.DataPalettized();
    ASSERT_EQ(idx.width(), 4);
    EXPECT_EQ(idx(0, 0), 12) << "row 0 is the bottom row (blue)";
    EXPECT_EQ(idx(0, 1), 9);

    // A bottom-up bitmap gives the same 256-colour rows: the copy decides.
    clsWyDIB up;
    ASSERT_TRUE(up.CreateBlankDIB(2, 2, 32, 0xFFFFFF, false));
    win::BitBlt(up.DIBhDC(), 0, 0, 2, 2, a.DIBhDC(), 0, 0, win::SRCCOPY);
    ASSERT_TRUE(d.DitherToPalette256(up, p, true));
    idx = d.DataPalettized();
    EXPECT_EQ(idx(0, 0), 12) << "bottom-up source: row 0 is still the bottom row";
    EXPECT_EQ(idx(0, 1), 9);

    // 16 colours work on the bitmap itself, in its own memory order.
    ASSERT_TRUE(d.DitherToPalette16(up, p, true));
    idx = d.DataPalettized();
    EXPECT_EQ(idx(0, 0), 0xCC) << "bottom-up bitmap: memory row 0 is the bottom row (blue)";
    EXPECT_EQ(idx(0, 1), 0x99);

    clsWyDIB b;
    ASSERT_TRUE(MakeDIB(b, 2, 2, rgba));
    ASSERT_TRUE(d.DitherToPalette16(b, p, true));
    idx = d.DataPalettized();
    EXPECT_EQ(idx(0, 0), 0x99) << "top-down bitmap: memory row 0 is the top row (red)";
    EXPECT_EQ(idx(0, 1), 0xCC);
    const auto changed = DIBRGBA(b, true);
    EXPECT_EQ(std::vector<uint8_t>(changed.begin(), changed.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 0}))
        << "16 colours change the bitmap itself, alpha 0 with diffusion";

    clsWyDIB c;
    ASSERT_TRUE(MakeDIB(c, 2, 2, rgba));
    d.DitherToBW_Ordered(c);
    for (uint8_t v : DIBRGBA(c)) EXPECT_TRUE(v == 0 || v == 255);
}

TEST(PalDib, PalettedBmpOfTheIndicesIsUpright) {
    // Top row red, bottom row blue; the 8-bit BMP made from the 256-colour
    // indices must show red on top in readers we did not write.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    struct Case {
        const char* name;
        bool topDown;
    };
    const Case cases[] = {{"top-down source", true}, {"bottom-up source", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB dib;
        ASSERT_TRUE(dib.CreateBlankDIB(2, 2, 32, 0xFFFFFF, c.topDown));
        const DIBPixelView px = clsWyDIB::MapDIBPixels(dib);
        ASSERT_TRUE(px);
        for (int y = 0; y < 2; ++y)  // image row y
            for (int x = 0; x < 2; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * 2 + x) * 4];
                win::RGBQUAD& q = px(x, c.topDown ? y : 1 - y);
                q.rgbRed = p[0], q.rgbGreen = p[1], q.rgbBlue = p[2];
            }
        clsWyPal pal;
        pal.CreateOptimal(dib, 2, 8, -1);
        ASSERT_EQ(pal.MaxCount(), 2);
        clsWyPalDither d;
        ASSERT_TRUE(d.DitherToPalette256(dib, pal, false));
        Scratch dir("palbmp");
        const std::string file = dir.path("two.bmp");
        ASSERT_TRUE(dib.Save_DIB_To_File_Paletted(file, dib, pal, d, 8));

        QImage q(QString::fromStdString(file));
        ASSERT_FALSE(q.isNull());
        ASSERT_EQ(q.size(), QSize(2, 2));
        EXPECT_EQ(q.depth(), 8);
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(q.pixel(x, 0) & 0xFFFFFFu, 0xFF0000u) << "Qt: top row red";
            EXPECT_EQ(q.pixel(x, 1) & 0xFFFFFFu, 0x0000FFu) << "Qt: bottom row blue";
        }
        if (!HaveTool("convert")) continue;
        std::vector<uint8_t> back;
        ASSERT_TRUE(MagickRGBA(file, back));
        EXPECT_EQ(back, rgba) << "ImageMagick: red on top";
    }
}
