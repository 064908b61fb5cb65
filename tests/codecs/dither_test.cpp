// The dithering object on plain pixel buffers: black-and-white diffusion
// against the mean grey, the ordered matrix, and the mapping to 2, 16 and
// 256 colours with index packing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "support/pal_tools.h"

using paltools::Pixels;
using paltools::RGB;
using paltools::Row;

namespace {

enum class Method { Stucki, Floyd, Burke, Ordered };
const char* Name(Method m) {
    switch (m) {
    case Method::Stucki: return "Stucki";
    case Method::Floyd: return "Floyd-Steinberg";
    case Method::Burke: return "Burke";
    default: return "ordered";
    }
}

void RunBW(clsWyPalDither& d, Method m, Pixels& img, int32_t weight = 15) {
    switch (m) {
    case Method::Stucki: d.DitherPixelsBW(img.view(), pal::BWKernel::Stucki, weight); break;
    case Method::Floyd: d.DitherPixelsBW(img.view(), pal::BWKernel::FloydSteinberg, weight); break;
    case Method::Burke: d.DitherPixelsBW(img.view(), pal::BWKernel::Burke, weight); break;
    case Method::Ordered: d.DitherPixelsOrdered(img.view()); break;
    }
}

// 1 for white, 0 for black, per pixel in memory order; -1 for any other colour.
std::vector<int> BW(Pixels& img) {
    std::vector<int> out;
    for (auto& q : img.px) {
        if (q.rgbRed != q.rgbGreen || q.rgbGreen != q.rgbBlue || (q.rgbRed != 0 && q.rgbRed != 255)) out.push_back(-1);
        else out.push_back(q.rgbRed ? 1 : 0);
    }
    return out;
}

const Method kAll[] = {Method::Stucki, Method::Floyd, Method::Burke, Method::Ordered};
const Method kDiffusion[] = {Method::Stucki, Method::Floyd, Method::Burke};

}  // namespace

TEST(DitherBW, OnePixelBecomesWhite) {
    for (Method m : kDiffusion) {
        clsWyPalDither d;
        Pixels img(1, 1, 90, 40, 10);
        RunBW(d, m, img);
        EXPECT_EQ(BW(img), std::vector<int>{1}) << Name(m);
        const pix::ByteGrid idx = d.DataPalettized();
        ASSERT_EQ(idx.width(), 4) << Name(m);
        ASSERT_EQ(idx.height(), 1);
        EXPECT_EQ(idx(0, 0), m == Method::Stucki ? 128 : 0) << Name(m) << ": only Stucki writes the bits";
    }
}

TEST(DitherBW, FlatImages) {
    // An all-black image: the diffusion methods find nothing below the mean.
    for (Method m : kDiffusion) {
        Pixels img(6, 5, 0, 0, 0);
        clsWyPalDither d;
        RunBW(d, m, img);
        EXPECT_EQ(BW(img), std::vector<int>(30, 1)) << Name(m);
    }
    // All white stays white everywhere.
    for (Method m : kAll) {
        Pixels img(6, 5, 255, 255, 255);
        clsWyPalDither d;
        RunBW(d, m, img);
        EXPECT_EQ(BW(img), std::vector<int>(30, 1)) << Name(m);
    }
    // Ordered: black but for the pixel of each 4 x 4 tile where the matrix holds 1.
    Pixels img(9, 6, 0, 0, 0);
    clsWyPalDither d;
    RunBW(d, Method::Ordered, img);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(img.at(x, y).rgbRed, (x % 4 == 0 && y % 4 == 0) ? 255 : 0) << x << "," << y;
}

TEST(DitherBW, HalfBlackHalfWhiteIsKept) {
    for (Method m : kAll) {
        Pixels img(8, 4, 0, 0, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 4; x < 8; ++x) img.set(x, y, 255, 255, 255);
        const std::vector<int> before = BW(img);
        clsWyPalDither d;
        RunBW(d, m, img);
        if (m == Method::Ordered) {
            // The white half stays white; the black half gets the tile's one white pixel.
            for (int y = 0; y < 4; ++y)
                for (int x = 4; x < 8; ++x) EXPECT_EQ(img.at(x, y).rgbRed, 255);
        } else {
            EXPECT_EQ(BW(img), before) << Name(m);
        }
    }
}

TEST(DitherBW, OrderedLevels) {
    // Level = sum \ 48 + 1; black when below the matrix value.
    struct Case {
        int sum;  // red + green + blue
        int x, y;
        int out;
    } cases[] = {
        {720, 3, 0, 255},  // level 16 is always white, even where M is 16
        {719, 3, 0, 0},    // level 15 < 16
        {0, 0, 0, 255},    // level 1 >= M(0, 0) = 1
        {0, 1, 0, 0},      // level 1 < 13
        {47 * 3, 2, 2, 255},  // level 3 >= M(2, 2) = 2
        {48 * 2 - 1, 0, 2, 0}, // level 2 < M(0, 2) = 3
    };
    for (const auto& c : cases) {
        Pixels img(4, 4, 0, 0, 0);
        const int r = std::min(c.sum, 255), g = std::min(c.sum - r, 255), b = c.sum - r - g;
        img.set(c.x, c.y, uint8_t(r), uint8_t(g), uint8_t(b), 77);
        clsWyPalDither d;
        d.DitherPixelsOrdered(img.view());
        EXPECT_EQ(img.at(c.x, c.y).rgbRed, c.out) << c.sum << " at " << c.x << "," << c.y;
        EXPECT_EQ(img.at(c.x, c.y).rgbReserved, 77) << "alpha unchanged";
    }
}

TEST(DitherBW, StuckiPacksBitsNineWide) {
    // Pixels 0..7 fill byte 0 from bit 7 down; pixel 8 is bit 7 of byte 1; rows are 4 bytes.
    Pixels img(9, 2, 0, 0, 0);
    const int whiteCols[] = {0, 2, 7, 8};
    for (int y = 0; y < 2; ++y)
        for (int x : whiteCols) img.set(x, y, 255, 255, 255);
    // Keep the error small: black and white only, so nothing spreads.
    clsWyPalDither d;
    d.DitherPixelsBW(img.view(), pal::BWKernel::Stucki, 15);
    const pix::ByteGrid idx = d.DataPalettized();
    ASSERT_EQ(idx.width(), 4);
    ASSERT_EQ(idx.height(), 2);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(idx(0, y), 0xA1) << y;
        EXPECT_EQ(idx(1, y), 0x80) << y;
        EXPECT_EQ(idx(2, y), 0);
        EXPECT_EQ(idx(3, y), 0);
    }
}

TEST(DitherBW, OnlyStuckiWritesIndices) {
    for (Method m : kAll) {
        Pixels img(12, 3, 200, 200, 200);
        img.set(0, 0, 0, 0, 0);
        clsWyPalDither d;
        RunBW(d, m, img);
        const pix::ByteGrid idx = d.DataPalettized();
        ASSERT_EQ(idx.width(), 4);
        ASSERT_EQ(idx.height(), 3);
        bool anySet = false;
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < 4; ++i) anySet |= idx(i, y) != 0;
        EXPECT_EQ(anySet, m == Method::Stucki) << Name(m);
    }
}

TEST(DitherBW, FloydSpreadsSixSixteenthsRight) {
    // Greys 100, 100, 200 (mean 133). Pixel 0 is black with error 100; pixel 1
    // gets 6 * 100 \ 16 = 37, seen as 37 * 10 \ 15 = 24: 124 < 133, black;
    // pixel 2 gets 6 * 124 \ 16 = 46 -> 30: white.
    Pixels img = Row({{100, 100, 100}, {100, 100, 100}, {200, 200, 200}});
    clsWyPalDither d;
    d.DitherPixelsBW(img.view(), pal::BWKernel::FloydSteinberg, 15);
    EXPECT_EQ(BW(img), (std::vector<int>{0, 0, 1}));
    // With the weight 1 the error counts tenfold: pixel 1 reaches 255 and turns white,
    // leaving no error for pixel 2.
    Pixels img2 = Row({{100, 100, 100}, {100, 100, 100}, {200, 200, 200}});
    d.DitherPixelsBW(img2.view(), pal::BWKernel::FloydSteinberg, 1);
    EXPECT_EQ(BW(img2), (std::vector<int>{0, 1, 1}));
}

TEST(DitherBW, ProgressEvents) {
    struct Case {
        Method m;
        int32_t h;
        int progress, ends;
    } cases[] = {
        {Method::Stucki, 1, 0, 1}, {Method::Floyd, 1, 0, 2},  {Method::Burke, 1, 0, 2},  {Method::Ordered, 1, 0, 1},
        {Method::Stucki, 3, 6, 1}, {Method::Floyd, 3, 6, 2}, {Method::Burke, 3, 6, 2}, {Method::Ordered, 3, 3, 1},
    };
    for (const auto& c : cases) {
        clsWyPalDither d;
        int progress = 0, ends = 0;
        d.Progress = [&](int32_t) { ++progress; };
        d.ProgressEnd = [&] { ++ends; };
        Pixels img(5, c.h, 120, 120, 120);
        RunBW(d, c.m, img);
        EXPECT_EQ(progress, c.progress) << Name(c.m) << " h=" << c.h;
        EXPECT_EQ(ends, c.ends) << Name(c.m) << " h=" << c.h;
    }
}

// --------------------------------------------------------- to palettes

TEST(DitherPalette, OneBitBlackAgainstTheRest) {
    clsWyPal bw;
    bw.CreatePalette2();
    // Ten pixels: black, (1,0,0), white, black x3, grey, black, (0,0,1), black.
    Pixels img = Row({{0, 0, 0}, {1, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {128, 128, 128},
                      {0, 0, 0}, {0, 0, 1}, {0, 0, 0}});
    img.at(0, 0).rgbReserved = 200;  // alpha is ignored
    clsWyPalDither d;
    int progress = 0, ends = 0;
    std::vector<int32_t> values;
    d.Progress = [&](int32_t v) { ++progress, values.push_back(v); };
    d.ProgressEnd = [&] { ++ends; };
    ASSERT_TRUE(d.MapPixels01(img.view(), bw));
    pix::ByteGrid idx = d.DataPalettized();
    ASSERT_EQ(idx.width(), 4);
    EXPECT_EQ(idx(0, 0), 0x62);  // 0110 0010
    EXPECT_EQ(idx(1, 0), 0x80);  // pixel 8 set, pixel 9 clear, six 0 bits
    EXPECT_EQ(idx(2, 0), 0);
    EXPECT_EQ(idx(3, 0), 0);
    EXPECT_EQ(values, std::vector<int32_t>{0});
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(img.at(1, 0).rgbRed, 1) << "pixels are not changed";

    // With white as entry 0 the black pixels get the 1 bits.
    clsWyPal wb;
    wb.CreateGrays(2);
    wb.setRgbR(0, 255), wb.setRgbG(0, 255), wb.setRgbB(0, 255);
    ASSERT_TRUE(d.MapPixels01(img.view(), wb));
    idx = d.DataPalettized();
    EXPECT_EQ(idx(0, 0), 0x9D);
    EXPECT_EQ(idx(1, 0), 0x40);
}

TEST(DitherPalette, SixteenExactColoursKeepTheirIndices) {
    clsWyPal p;
    p.CreatePalette16();
    Pixels img(16, 2);
    for (int i = 0; i < 16; ++i)
        for (int y = 0; y < 2; ++y) img.set(i, y, p.rgbR(uint8_t(i)), p.rgbG(uint8_t(i)), p.rgbB(uint8_t(i)), 255);
    Pixels before = img;
    for (bool diffuse : {true, false}) {
        Pixels work = before;
        clsWyPalDither d;
        ASSERT_TRUE(d.MapPixels(work.view(), p, 4, diffuse));
        const pix::ByteGrid idx = d.DataPalettized();
        ASSERT_EQ(idx.width(), 8);
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 8; ++i) EXPECT_EQ(idx(i, y), (2 * i) << 4 | (2 * i + 1)) << i;
        for (size_t k = 0; k < work.px.size(); ++k) {
            EXPECT_EQ(work.px[k].rgbRed, before.px[k].rgbRed);
            EXPECT_EQ(work.px[k].rgbReserved, diffuse ? 0 : 255) << "diffusion writes the whole entry";
        }
    }
}

TEST(DitherPalette, DiffusionThreshold) {
    // Entries black, (10,0,0), (128,0,0). The second pixel (5,0,0) lies as far
    // from black as from (10,0,0) and takes black, unless it receives the
    // first pixel's error: 7/16 of 4 is 1, of 3 nothing is spread at all.
    const std::vector<pal::Entry> entries = {{0, 0, 0, 0}, {0, 0, 10, 0}, {0, 0, 128, 0}};
    struct Case {
        const char* name;
        int firstRed;
        std::vector<int> indices;
    } cases[] = {
        {"error 3 spreads nothing", 131, {2, 0}},
        {"error 4 spreads", 132, {2, 1}},
        {"negative error 4 spreads", 124, {2, 0}},
    };
    for (const auto& c : cases) {
        Pixels img = Row({{c.firstRed, 0, 0}, {5, 0, 0}});
        pal::NearestLookup lookup(entries);
        pix::ByteGrid idx(4, 1);
        ASSERT_TRUE(pal::MapToPalette(img.view(), entries, lookup, 8, true, idx, {}));
        EXPECT_EQ((std::vector<int>{idx(0, 0), idx(1, 0)}), c.indices) << c.name;
    }
}

TEST(DitherPalette, DiffusionSharesSevenFiveOneThree) {
    // A 3 x 2 black image with (48,0,0) at (1,0), mapped to the 256 greys. Worked by hand:
    // (1,0) -> grey 16, error (32,-16,-16): right +14 red, below +10, below right +2, below
    // left +6 (negative shares clamp at 0). (2,0) = (14,0,0) -> grey 5, error 9: below +2,
    // below left +1. (0,1) = (6,0,0) -> grey 2, error 4: right +1. (1,1) = (12,0,0) -> grey 4,
    // error 8: right +3. (2,1) = (7,0,0) -> grey 2.
    clsWyPal greys;
    greys.CreateGrays(256);
    Pixels img(3, 2, 0, 0, 0);
    img.set(1, 0, 48, 0, 0);
    clsWyPalDither d;
    ASSERT_TRUE(d.MapPixels(img.view(), greys, 8, true));
    const pix::ByteGrid idx = d.DataPalettized();
    EXPECT_EQ((std::vector<int>{idx(0, 0), idx(1, 0), idx(2, 0)}), (std::vector<int>{0, 16, 5}));
    EXPECT_EQ((std::vector<int>{idx(0, 1), idx(1, 1), idx(2, 1)}), (std::vector<int>{2, 4, 2}));
    for (auto& q : img.px) EXPECT_EQ(q.rgbRed, q.rgbGreen) << "pixels hold the grey entries";
}

TEST(DitherPalette, FailsWithoutAHandleOrWithIndicesOutsideTheEntries) {
    Pixels img(3, 3, 200, 10, 10);
    clsWyPalDither d;
    clsWyPal none;
    EXPECT_FALSE(d.MapPixels(img.view(), none, 8, true));
    clsWyPal p;
    p.CreatePalette16();
    p.setMaxCount(4);  // the handle still holds 16: index 9 (red) is outside the copy
    EXPECT_FALSE(d.MapPixels(img.view(), p, 4, true));
    clsWyPal big;
    big.CreateGrays(256);
    Pixels grey(2, 1, 200, 200, 200);
    EXPECT_FALSE(d.MapPixels(grey.view(), big, 4, false)) << "index 200 does not fit 4 bits";
}

TEST(DitherPalette, ProgressOfOneRowAndOfSeveral) {
    clsWyPal p;
    p.CreatePalette16();
    struct Case {
        int32_t h;
        std::vector<int32_t> progress;
    } cases[] = {{1, {}}, {3, {0, 50, 100}}};
    for (const auto& c : cases) {
        clsWyPalDither d;
        std::vector<int32_t> seen;
        int ends = 0;
        d.Progress = [&](int32_t v) { seen.push_back(v); };
        d.ProgressEnd = [&] { ++ends; };
        Pixels img(4, c.h, 10, 200, 30);
        ASSERT_TRUE(d.MapPixels(img.view(), p, 8, true));
        EXPECT_EQ(seen, c.progress);
        EXPECT_EQ(ends, 1);
    }
}

namespace {

// The mapping worked the plain way, in place: every pixel takes its nearest
// entry by pal::NearestIndex, and when its error's channel magnitudes add up
// to 4 or more, the pixel right (7), below (5), below right (1) and below
// left (3) each get channel + (d x weight) \ 16, clamped to 0..255.
// Stops, false, at the first index of `limit` or more (-1: none).
bool PlainDiffusion(Pixels& img, const std::vector<pal::Entry>& entries, std::vector<int>& indices, int limit = -1) {
    const int n = static_cast<int>(entries.size());
    indices.clear();
    auto spread = [&](int x, int y, int dB, int dG, int dR, int w) {
        if (x < 0 || x >= img.w || y >= img.h) return;
        win::RGBQUAD& q = img.at(x, y);
        auto add = [&](uint8_t& c, int d) { c = static_cast<uint8_t>(std::clamp(c + (d * w) / 16, 0, 255)); };
        add(q.rgbBlue, dB), add(q.rgbGreen, dG), add(q.rgbRed, dR);
    };
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            win::RGBQUAD& p = img.at(x, y);
            const int i = pal::NearestIndex(entries.data(), n, p.rgbRed, p.rgbGreen, p.rgbBlue);
            if (limit >= 0 && i >= limit) return false;
            indices.push_back(i);
            const pal::Entry& e = entries[static_cast<size_t>(i)];
            const int dB = p.rgbBlue - e.rgbBlue, dG = p.rgbGreen - e.rgbGreen, dR = p.rgbRed - e.rgbRed;
            p = win::RGBQUAD{e.rgbBlue, e.rgbGreen, e.rgbRed, 0};
            if (std::abs(dB) + std::abs(dG) + std::abs(dR) < 4) continue;
            spread(x + 1, y, dB, dG, dR, 7);
            spread(x, y + 1, dB, dG, dR, 5);
            spread(x + 1, y + 1, dB, dG, dR, 1);
            spread(x - 1, y + 1, dB, dG, dR, 3);
        }
    return true;
}

}  // namespace

TEST(DitherPalette, DiffusionAgreesWithThePlainWayOnRowBuffers) {
    // Noisy and smooth pictures (many clamped sums near 0 and 255), palettes
    // of few and of many entries with repeated entries; the vector and the
    // plain spreading, rows in memory order and bottom row first.
    std::mt19937 rng(23);
    for (int round = 0; round < 24; ++round) {
        const int w = 1 + int(rng() % 70), h = 1 + int(rng() % 40);
        Pixels img(w, h);
        const bool noisy = round % 2 == 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto v = [&](int base) {
                    return uint8_t(noisy ? rng() : std::clamp(base + int(rng() % 9) - 4, 0, 255));
                };
                img.set(x, y, v(x * 255 / w), v(y * 255 / h), v((x + y) * 4), uint8_t(rng()));
            }
        const int n = round % 3 == 0 ? 2 + int(rng() % 15) : 200 + int(rng() % 57);
        std::vector<pal::Entry> entries(static_cast<size_t>(n));
        for (auto& e : entries) e = pal::Entry{uint8_t(rng() % 4 * 85), uint8_t(rng()), uint8_t(rng() | 7), 0};
        entries.back() = entries.front();

        Pixels want = img;
        std::vector<int> wantIdx;
        PlainDiffusion(want, entries, wantIdx);
        for (bool plain : {false, true})
            for (bool flip : {false, true}) {
                Pixels work = img;
                if (flip) std::reverse(work.px.begin(), work.px.end());  // rows reversed, and columns too
                if (flip)
                    for (int y = 0; y < h; ++y) std::reverse(work.px.begin() + y * w, work.px.begin() + (y + 1) * w);
                pal::NearestLookup lookup(entries);
                pix::ByteGrid idx(w, h);
                ASSERT_TRUE(pal::MapToPalette(work.view(), flip, true, entries, lookup, 8, true, idx, {}, plain));
                std::vector<int> got;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) got.push_back(idx(x, y));
                ASSERT_EQ(got, wantIdx) << "round " << round << " plain " << plain << " flip " << flip;
                if (flip) {
                    std::reverse(work.px.begin(), work.px.end());
                    for (int y = 0; y < h; ++y) std::reverse(work.px.begin() + y * w, work.px.begin() + (y + 1) * w);
                }
                for (size_t k = 0; k < work.px.size(); ++k)
                    ASSERT_EQ(std::memcmp(&work.px[k], &want.px[k], 4), 0) << "round " << round << " pixel " << k;
            }
    }
}

TEST(DitherPalette, AFailedMappingLeavesThePixelsAsInPlace) {
    // The table holds 16 entries, the copy only 4: the first pixel whose
    // nearest entry lies beyond them stops the mapping. The pixels are left
    // as mapping in place leaves them: those before it hold their entries,
    // it and those after it the shares they received.
    clsWyPal p;
    p.CreatePalette16();
    const std::vector<pal::Entry> all = p.HandleEntries();
    const std::vector<pal::Entry> kept(all.begin(), all.begin() + 4);
    struct Case {
        const char* name;
        int x, y;  // where the red pixel is
    } cases[] = {{"in the first row", 3, 0}, {"first in a row", 0, 1}, {"last in the last row", 4, 2}};
    for (const auto& c : cases) {
        for (bool plain : {false, true}) {
            Pixels img(5, 3, 90, 100, 20);
            for (int k = 0; k < 15; ++k) img.px[static_cast<size_t>(k)].rgbGreen = uint8_t(60 + 9 * k);
            img.set(c.x, c.y, 250, 10, 10, 9);
            Pixels want = img;
            std::vector<int> unused;
            ASSERT_FALSE(PlainDiffusion(want, all, unused, 4));
            pal::NearestLookup lookup(all);
            pix::ByteGrid idx(5, 3);
            EXPECT_FALSE(pal::MapToPalette(img.view(), false, true, kept, lookup, 8, true, idx, {}, plain));
            for (size_t k = 0; k < img.px.size(); ++k)
                EXPECT_EQ(std::memcmp(&img.px[k], &want.px[k], 4), 0) << c.name << " pixel " << k;
        }
    }
}
