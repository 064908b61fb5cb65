// The palette and dithering members that take bitmaps: empty bitmaps, the
// write-back of the octree limits, which bitmap each method changes, and
// the row order of the indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

// The depths and row orders a paletted BMP is written from.
struct UprightCase {
    const char* name;
    bool topDown;
    int bpp;
};
constexpr UprightCase kUprightCases[] = {
    {"8 bits, top-down source", true, 8}, {"8 bits, bottom-up source", false, 8},
    {"4 bits, top-down source", true, 4}, {"4 bits, bottom-up source", false, 4},
    {"1 bit, top-down source", true, 1},  {"1 bit, bottom-up source", false, 1}};

TEST(PalDib, PalettedBmpOfTheIndicesIsUpright) {
    // Top row one colour, bottom row another; the 1-, 4- and 8-bit BMP made
    // from the indices must show the top colour on top in readers we did not
    // write, whichever way the source's rows lie in memory.
    for (const UprightCase& c : kUprightCases) {
        SCOPED_TRACE(c.name);
        // Red over blue; black over white for one bit.
        const std::vector<uint8_t> rgba = c.bpp == 1 ? std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255,
                                                                            255, 255, 255, 255, 255}
                                                     : std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255,
                                                                            255, 0, 0, 255, 255};
        const uint32_t top = c.bpp == 1 ? 0x000000u : 0xFF0000u, bottom = c.bpp == 1 ? 0xFFFFFFu : 0x0000FFu;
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
        clsWyPalDither d;
        if (c.bpp == 1) {
            pal.CreatePalette2();
            ASSERT_TRUE(d.DitherToPalette01(dib, pal));
        } else {
            pal.CreateOptimal(dib, c.bpp == 8 ? 2 : 16, 8, -1);
            ASSERT_GE(pal.MaxCount(), 2);
            ASSERT_TRUE(c.bpp == 8 ? d.DitherToPalette256(dib, pal, false) : d.DitherToPalette16(dib, pal, false));
        }
        Scratch dir("palbmp");
        const std::string file = dir.path("two.bmp");
        ASSERT_TRUE(dib.Save_DIB_To_File_Paletted(file, dib, pal, d, static_cast<int16_t>(c.bpp)));

        QImage q(QString::fromStdString(file));
        ASSERT_FALSE(q.isNull());
        ASSERT_EQ(q.size(), QSize(2, 2));
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(q.pixel(x, 0) & 0xFFFFFFu, top) << "Qt: top row";
            EXPECT_EQ(q.pixel(x, 1) & 0xFFFFFFu, bottom) << "Qt: bottom row";
        }
        if (!HaveTool("convert")) continue;
        std::vector<uint8_t> back;
        ASSERT_TRUE(MagickRGBA(file, back));
        EXPECT_EQ(back, rgba) << "ImageMagick: the top colour on top";
    }
}

TEST(PalDib, PalettedBmpOfAPictureReadsBackUpright) {
    // A smooth picture whose top half differs from its bottom half: written
    // at each depth from a top-down and a bottom-up section, ImageMagick
    // must read back a picture far closer to the source than to its mirror
    // image (a file written upside down is the other way round).
    if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    const int w = 48, h = 40;
    std::vector<uint8_t> rgba;  // image rows, top first
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool top = y < h / 2;
            // Black in a wedge of the top half: the one-bit mapping keeps black alone.
            if (top && x < w / 2 + y) {
                rgba.insert(rgba.end(), {0, 0, 0, 255});
                continue;
            }
            rgba.insert(rgba.end(), {static_cast<uint8_t>(top ? 230 - 2 * x : 20 + 3 * x),
                                     static_cast<uint8_t>(top ? 40 + 4 * y : 250 - 5 * (y - h / 2)),
                                     static_cast<uint8_t>(top ? 30 : 200 - 2 * x), 255});
        }
    // Sum of squared differences against the source, straight or mirrored.
    auto distance = [&](const std::vector<uint8_t>& back, bool mirrored) {
        double sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k) {
                    const int sy = mirrored ? h - 1 - y : y;
                    const double d = double(back[(size_t(y) * w + x) * 4 + k]) - rgba[(size_t(sy) * w + x) * 4 + k];
                    sum += d * d;
                }
        return sum;
    };
    for (const UprightCase& c : kUprightCases) {
        SCOPED_TRACE(c.name);
        clsWyDIB dib;
        ASSERT_TRUE(dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, c.topDown));
        const DIBPixelView px = clsWyDIB::MapDIBPixels(dib);
        ASSERT_TRUE(px);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                win::RGBQUAD& q = px(x, c.topDown ? y : h - 1 - y);
                q.rgbRed = p[0], q.rgbGreen = p[1], q.rgbBlue = p[2];
            }
        clsWyPal pal;
        clsWyPalDither d;
        if (c.bpp == 1) {
            pal.CreatePalette2();
            ASSERT_TRUE(d.DitherToPalette01(dib, pal));
        } else {
            pal.CreateOptimal(dib, c.bpp == 8 ? 256 : 16, 8, -1);
            ASSERT_TRUE(c.bpp == 8 ? d.DitherToPalette256(dib, pal, true) : d.DitherToPalette16(dib, pal, true));
        }
        Scratch dir("palpicture");
        const std::string file = dir.path("picture.bmp");
        ASSERT_TRUE(dib.Save_DIB_To_File_Paletted(file, dib, pal, d, static_cast<int16_t>(c.bpp)));
        std::vector<uint8_t> back;
        ASSERT_TRUE(MagickRGBA(file, back));
        ASSERT_EQ(back.size(), rgba.size());
        EXPECT_LT(distance(back, false) * 2, distance(back, true)) << "ImageMagick sees the picture upside down";
    }
}

// Opaque 32-bit bitmaps record a depth of 24 (made from bytes, or read from
// a BMP file) while their section holds 32 bits: every palette builder and
// every mapping works on them as on any 32-bit bitmap.
TEST(PalDib, OpaqueThirtyTwoBitBitmapsAreMapped) {
    Scratch dir("palopaque");
    const int w = 6, h = 4;
    std::vector<uint8_t> bgra;  // bottom row first, alpha 0 everywhere
    for (int i = 0; i < w * h; ++i) bgra.insert(bgra.end(), {uint8_t(i * 10), uint8_t(250 - i * 9), uint8_t(i % 3 * 100), 0});
    clsWyDIB fromBytes;
    ASSERT_TRUE(fromBytes.CreateDIBFromArray(w, h, 32, bgra, {0, 0, 0, 0}, false, false));
    clsWyDIB writer;
    const std::string path = dir.path("opaque.bmp");
    ASSERT_TRUE(writer.Save_Bytes_To_32BPP_BMP(path, w, h, bgra));
    clsWyDIB fromFile;
    ASSERT_TRUE(fromFile.CreateDIBFromFile(path, false, false));
    struct Source {
        const char* name;
        clsWyDIB* dib;
    } sources[] = {{"made from bytes", &fromBytes}, {"read from a BMP file", &fromFile}};
    for (const auto& src : sources) {
        SCOPED_TRACE(src.name);
        clsWyDIB& dib = *src.dib;
        ASSERT_EQ(dib.DIBbpp(), 24) << "recorded as 24 bits";
        ASSERT_EQ(dib.Header().biBitCount, 32) << "the section holds 32";

        clsWyPal first;
        first.CreatePalette256(dib);
        EXPECT_EQ(first.MaxCount(), w * h) << "every colour of the picture collected";

        clsWyPal two, sixteen;
        two.CreatePalette2();
        sixteen.CreatePalette16();
        clsWyPalDither d;
        EXPECT_TRUE(d.DitherToPalette01(dib, two));
        EXPECT_EQ(d.IndexRef().height(), h);
        EXPECT_TRUE(d.DitherToPalette16(dib, sixteen, false));
        EXPECT_EQ(d.IndexRef().height(), h);

        using Dither = void (*)(clsWyPalDither&, clsWyDIB&);
        const Dither bw[] = {
            [](clsWyPalDither& x, clsWyDIB& b) { x.DitherToBW_Stucki(b, 15); },
            [](clsWyPalDither& x, clsWyDIB& b) { x.DitherToBW_FloydSteinberg(b, 15); },
            [](clsWyPalDither& x, clsWyDIB& b) { x.DitherToBW_Burke(b, 15); },
            [](clsWyPalDither& x, clsWyDIB& b) { x.DitherToBW_Ordered(b); },
        };
        for (Dither f : bw) {
            clsWyDIB copy;
            ASSERT_TRUE(copy.CreateDIBFromArray(w, h, 32, bgra, {0, 0, 0, 0}, false, false));
            clsWyPalDither bwd;
            f(bwd, copy);
            EXPECT_EQ(bwd.IndexRef().height(), h) << "the dither ran";
            for (uint8_t v : DIBRGBA(copy)) EXPECT_TRUE(v == 0 || v == 255) << "black and white pixels";
        }
    }
}

TEST(PalDib, TheReductionOfAPhotoLikePictureStaysAsItIs) {
    // The octree palette and the mapping with diffusion are fixed rules: any
    // change of speed must leave the result as it is, byte for byte. The
    // picture (a fixed seed): smooth gradients with noise, flat runs and hard
    // edges; its 256 entries and every index are hashed (FNV-1a), in a
    // bottom-up and a top-down bitmap.
    constexpr int w = 320, h = 200;
    std::mt19937 rng(57);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const int noise = static_cast<int>(rng() % 17) - 8;
            if (x > w * 3 / 4 && y < h / 4) {  // a flat patch
                p[0] = 200, p[1] = 40, p[2] = 90;
                continue;
            }
            p[0] = static_cast<uint8_t>(std::clamp(x * 255 / w + noise, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(y * 255 / h - noise, 0, 255));
            p[2] = static_cast<uint8_t>(((x / 40 + y / 25) % 2) ? 230 - x / 4 : 20 + y / 2);
        }
    const struct {
        bool bottomUp;
        uint64_t hash;
    } cases[] = {{true, 0x295f694f3a8d3304ull}, {false, 0x28fbe3337407663cull}};
    for (const auto& c : cases) {
        clsWyDIB dib;
        ASSERT_TRUE(dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, c.bottomUp));
        const DIBPixelView px = clsWyDIB::MapDIBPixels(dib);
        ASSERT_TRUE(px);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                win::RGBQUAD& q = px(x, y);
                q.rgbRed = p[0], q.rgbGreen = p[1], q.rgbBlue = p[2], q.rgbReserved = p[3];
            }
        clsWyPal pal;
        int32_t maxColors = 256, levels = 8;
        pal.CreateOptimal(dib, maxColors, levels, -1);
        clsWyPalDither d;
        ASSERT_TRUE(d.DitherToPalette256(dib, pal, true));
        ASSERT_EQ(pal.MaxCount(), 256);
        uint64_t hash = 1469598103934665603ull;
        auto eat = [&](uint8_t b) { hash = (hash ^ b) * 1099511628211ull; };
        for (int i = 0; i < pal.MaxCount(); ++i) eat(pal.rgbR(i)), eat(pal.rgbG(i)), eat(pal.rgbB(i));
        const pix::ByteGrid& idx = d.IndexRef();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) eat(idx(x, y));
        EXPECT_EQ(hash, c.hash) << (c.bottomUp ? "bottom-up" : "top-down");
    }
}
