// The palette object: fixed builders, nearest-colour look-up, and the
// octree palette with its first-colour leaves, midpoint splits and
// deepest-last reduction.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "codecs/clsWyPal.h"
#include "support/pal_tools.h"

using paltools::Pixels;
using paltools::RGB;
using paltools::Row;

namespace {

// The index is narrowed to a byte, so i must stay in 0..255; 256 would wrap round and read entry 0
// instead of failing.
RGB EntryOf(const clsWyPal& p, int i) {
    const auto s = static_cast<uint8_t>(i);
    return {p.rgbR(s), p.rgbG(s), p.rgbB(s)};
}

// Stops at MaxCount() and not at the end of the table, because the table can be longer: a ramp of
// 4 greys still has 256 readable entries, and the black rest would spoil a comparison with an
// expected list.
std::vector<RGB> InUse(const clsWyPal& p) {
    std::vector<RGB> out;
    for (int i = 0; i < p.MaxCount(); ++i) out.push_back(EntryOf(p, i));
    return out;
}

}  // namespace

// The count is held within 2..256, so 1 becomes 2 and 1000 becomes 256, while the table has 256
// black entries whatever the count.
TEST(PalBuilders, BlankPaletteClampsCountAndBuildsNoHandle) {
    struct Case {
        int32_t in, count;
    } cases[] = {{1, 2}, {2, 2}, {100, 100}, {256, 256}, {1000, 256}};
    for (const auto& c : cases) {
        clsWyPal p;
        // A palette with a handle is built first; on a fresh object the null check further down
        // would prove nothing about the old handle being dropped.
        p.CreatePalette16();
        ASSERT_NE(p.PALhPal(), nullptr);
        p.CreateBlankPalette(c.in);
        EXPECT_EQ(p.MaxCount(), c.count) << c.in;
        EXPECT_EQ(p.Entries().size(), 256u);
        EXPECT_EQ(p.PALhPal(), nullptr) << "the old handle goes with ClearUp, no new one is made";
        for (int i = 0; i < 256; ++i) EXPECT_EQ(EntryOf(p, i), (RGB{0, 0, 0}));
    }
}

// Access is checked against the length of the table: two colours give valid indices 0 and 1, and
// index 2 throws on reading and on writing without growing the table.
TEST(PalBuilders, TwoColoursAndOutOfRangeEntries) {
    clsWyPal p;
    p.CreatePalette2();
    EXPECT_EQ(p.rgbR(1), 255);
    EXPECT_EQ(p.rgbR(0), 0);
    EXPECT_THROW(p.rgbR(2), std::out_of_range);
    EXPECT_THROW(p.setRgbG(2, 7), std::out_of_range);
    EXPECT_EQ(p.Entries().size(), 2u) << "a refused write changes nothing";
}

TEST(PalBuilders, GreyRamps) {
    // The requested count falls to the nearest of 2, 4, 16 or 256 below it, with 2 as the floor: 3
    // gives 2, 10 gives 4, 255 gives 16. The step is 255 / (count - 1), so 4 greys lie 85 apart
    // and 16 greys 17 apart, and the last one in use is exactly 255.
    struct Case {
        int32_t in;
        int32_t count;
        int32_t step;
    } cases[] = {{0, 2, 255}, {3, 2, 255}, {4, 4, 85}, {10, 4, 85}, {16, 16, 17}, {255, 16, 17}, {256, 256, 1}};
    for (const auto& c : cases) {
        clsWyPal p;
        p.CreateGrays(c.in);
        ASSERT_EQ(p.MaxCount(), c.count) << c.in;
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(EntryOf(p, i), (RGB{i * c.step, i * c.step, i * c.step}));
        // Entries past the count stay readable and black; they do not stop the palette from
        // counting as grey.
        for (int i = c.count; i < 256; ++i) EXPECT_EQ(EntryOf(p, i), (RGB{0, 0, 0}));
        EXPECT_TRUE(p.IsGreyScale());
    }
}

// The order matters as much as the colours, since stored pixel indices refer to it: the dark
// colours come first, light grey (192) is entry 7 before mid grey (128) at entry 8, and the bright
// colours follow.
TEST(PalBuilders, StandardSixteen) {
    const RGB expected[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                              {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                              {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    clsWyPal p;
    p.CreatePalette16();
    ASSERT_EQ(p.MaxCount(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(EntryOf(p, i), expected[i]) << i;
    EXPECT_THROW(p.rgbB(16), std::out_of_range);
}

TEST(PalBuilders, HalftoneAndWebsafeCubes) {
    struct Probe {
        int index;
        RGB colour;
    };
    // A halftone level n has n + 2 steps per channel, so the count is (n + 2) cubed: level 2 gives
    // 4 * 4 * 4 = 64. Red runs fastest, then green, then blue, which puts the first step of each
    // at index 1, 4 and 16 for that level. The probes check these strides and the white last
    // entry.
    struct Case {
        const char* name;
        int levels;  // -1: web-safe
        int count;
        std::vector<Probe> probes;
    } cases[] = {
        {"halftone 0", 0, 8, {{1, {255, 0, 0}}, {2, {0, 255, 0}}, {4, {0, 0, 255}}, {7, {255, 255, 255}}}},
        {"halftone 1", 1, 27, {{1, {128, 0, 0}}, {2, {255, 0, 0}}, {26, {255, 255, 255}}}},
        {"halftone 2", 2, 64, {{1, {85, 0, 0}}, {4, {0, 85, 0}}, {16, {0, 0, 85}}, {63, {255, 255, 255}}}},
        {"halftone 3", 3, 125, {{3, {192, 0, 0}}, {4, {255, 0, 0}}, {124, {255, 255, 255}}}},
        {"halftone 4", 4, 216, {{1, {51, 0, 0}}, {6, {0, 51, 0}}, {36, {0, 0, 51}}, {215, {255, 255, 255}}}},
        {"web-safe", -1, 216, {{0, {0, 0, 0}}, {1, {51, 0, 0}}, {6, {0, 51, 0}}, {36, {0, 0, 51}}, {215, {255, 255, 255}}}},
    };
    for (const auto& c : cases) {
        clsWyPal p;
        if (c.levels < 0) p.CreateWebsafe();
        else ASSERT_TRUE(p.CreateHalftone(c.levels));
        EXPECT_EQ(p.MaxCount(), c.count) << c.name;
        for (const auto& pr : c.probes) EXPECT_EQ(EntryOf(p, pr.index), pr.colour) << c.name << " entry " << pr.index;
    }
    clsWyPal bad;
    // Level 4 is the highest one accepted. A refused level reports false, yet the table is still
    // left with 256 entries.
    EXPECT_FALSE(bad.CreateHalftone(5));
    EXPECT_EQ(bad.Entries().size(), 256u);
}

// An empty palette is not grey, whether it is new or has just been cleared; the standard sixteen
// fail because they hold colours besides their greys.
TEST(PalBuilders, IsGreyScale) {
    clsWyPal p;
    EXPECT_FALSE(p.IsGreyScale());
    p.CreateGrays(16);
    EXPECT_TRUE(p.IsGreyScale());
    p.ClearUp();
    EXPECT_FALSE(p.IsGreyScale());
    p.CreatePalette16();
    EXPECT_FALSE(p.IsGreyScale());
}

TEST(PalBuilders, ClearUpEmptiesEverything) {
    clsWyPal p;
    p.CreateWebsafe();
    p.ClearUp();
    EXPECT_EQ(p.MaxCount(), 0);
    EXPECT_EQ(p.PALhPal(), nullptr);
    EXPECT_TRUE(p.Entries().empty());
    EXPECT_THROW(p.rgbR(0), std::out_of_range);
}

// Each entry takes four bytes, red, green, blue and a zero, so two colours fill 8 bytes. A buffer
// of 6 is cut off in the middle of the second entry, and one of 12 keeps its own last four bytes.
// The buffer is never resized.
TEST(PalBuilders, GetPaletteFromPALCopiesTheSmallerLength) {
    clsWyPal p;
    p.CreatePalette2();
    std::vector<uint8_t> small(6, 9), big(12, 9);
    p.GetPaletteFromPAL(small);
    p.GetPaletteFromPAL(big);
    EXPECT_EQ(small, (std::vector<uint8_t>{0, 0, 0, 0, 255, 255}));
    EXPECT_EQ(big, (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0, 9, 9, 9, 9}));
}

// ---------------------------------------------------------------- nearest

TEST(PalNearest, StandardSixteenExamplesAndTies) {
    clsWyPal p;
    p.CreatePalette16();
    struct Case {
        RGB in;
        int index;
    } cases[] = {
        {{130, 0, 0}, 1},
        {{250, 250, 10}, 11},
        {{0, 0, 0}, 0},
        {{255, 255, 255}, 15},
        // (160,160,160) lies as far from entry 7 (192) as from entry 8 (128): the lower index wins.
        {{160, 160, 160}, 7},
        // (64,0,0) is as far from black (0) as from dark red (1).
        {{64, 0, 0}, 0},
    };
    // Distance is the sum of the squared channel differences: (250,250,10) is 25 + 25 + 100 = 150
    // away from yellow, entry 11.
    for (const auto& c : cases) {
        EXPECT_EQ(p.NearestPaletteIndex(uint8_t(c.in.r), uint8_t(c.in.g), uint8_t(c.in.b)), c.index) << c.in;
    }
    uint8_t r = 0, g = 0, b = 0;
    p.NearestPaletteColor(130, 0, 0, r, g, b);
    EXPECT_EQ((RGB{r, g, b}), (RGB{128, 0, 0}));
}

TEST(PalNearest, LowestIndexAmongEqualEntries) {
    // The initialisers run blue, green, red, reserved, so {0, 0, 50, 0} is a red of 50 and not a
    // blue.
    const pal::Entry table[4] = {{10, 10, 10, 0}, {0, 0, 50, 0}, {0, 0, 50, 0}, {20, 20, 20, 0}};
    // (r = 50) matches entries 1 and 2 exactly.
    EXPECT_EQ(pal::NearestIndex(table, 4, 50, 0, 0), 1);
    // (15, 15, 15) is as far from entry 0 as from entry 3.
    EXPECT_EQ(pal::NearestIndex(table, 4, 15, 15, 15), 0);
    pal::NearestLookup cached({table, table + 4});
    // The same colour is asked for twice so that a repeated look-up must give the same lowest
    // index as the first.
    EXPECT_EQ(cached.Find(50, 0, 0), 1);
    EXPECT_EQ(cached.Find(50, 0, 0), 1);
    EXPECT_EQ(cached.Find(15, 15, 15), 0);
}

// The plain search NearestIndex serves as the reference, and the look-up must match its index, not
// just its distance; a different choice among equally near entries therefore fails too.
TEST(PalNearest, FastLookupAgreesWithTheRuleEverywhere) {
    // Palettes with many ties (few distinct values, repeated entries) and with
    // none; the last rounds with tables of more than 256 entries.
    std::mt19937 rng(11);
    for (int round = 0; round < 44; ++round) {
        // Rounds 0 to 39 use 1 to 256 entries, the last four 257 to 956, where an index no longer
        // fits in a byte.
        const int n = round < 40 ? 1 + int(rng() % 256) : 257 + int(rng() % 700);
        // Four values per channel allow only 64 different colours, so the larger tables of the
        // even rounds must repeat some and force ties.
        const int spread = round % 2 ? 256 : 4;  // 4: values 0, 85, 170, 255 only
        std::vector<pal::Entry> table(static_cast<size_t>(n));
        for (auto& e : table) {
            auto v = [&] { return uint8_t(spread == 256 ? rng() % 256 : (rng() % 4) * 85); };
            e.rgbRed = v(), e.rgbGreen = v(), e.rgbBlue = v();
        }
        pal::NearestLookup lookup(table);
        for (int k = 0; k < 3000; ++k) {
            const uint8_t r = uint8_t(rng()), g = uint8_t(rng()), b = uint8_t(rng());
            ASSERT_EQ(lookup.Find(r, g, b), pal::NearestIndex(table.data(), n, r, g, b))
                << "round " << round << " colour " << int(r) << "," << int(g) << "," << int(b);
        }
    }
}

TEST(PalNearest, VectorAndPlainCandidateSearchAgree) {
    // Groups of 8 packed candidates (red | green << 8 | blue << 16 | index << 24),
    // with repeated colours so that distances tie, against colours near and far.
    std::mt19937 rng(31);
    for (int round = 0; round < 2000; ++round) {
        // The length is 8, 16 or 24, as the search takes its candidates in whole groups of 8.
        std::vector<uint32_t> c(8 * (1 + rng() % 3));
        for (auto& q : c) {
            // Even rounds draw from just four colours (0, 3, 0x404040 and 0x404043), so among 8 or
            // more candidates at least two are equal. Their indices are random and unsorted, so
            // position in the list and index order disagree.
            const uint32_t v = round % 2 ? rng() & 0xFFFFFF : (rng() % 2) * 0x404040 + (rng() % 2) * 0x000003;
            q = v | (uint32_t(rng() % 256) << 24);
        }
        const uint8_t r = uint8_t(rng()), g = uint8_t(rng()), b = uint8_t(round % 3 ? rng() : 0);
        const auto n = static_cast<uint32_t>(c.size());
        ASSERT_EQ(pal::NearestLookup::FindPacked(c.data(), n, r, g, b),
                  pal::NearestLookup::FindPackedPlain(c.data(), n, r, g, b))
            << "round " << round;
    }
}

// Only the number changes: the handle keeps its 16 entries, and the nearest search still reaches
// white at entry 15 although the count says 5.
TEST(PalNearest, CountSetterLeavesTheHandle) {
    clsWyPal p;
    p.CreatePalette16();
    p.setMaxCount(5);
    EXPECT_EQ(p.MaxCount(), 5);
    EXPECT_EQ(p.HandleEntries().size(), 16u);
    EXPECT_EQ(p.NearestPaletteIndex(255, 255, 255), 15);
}

// ----------------------------------------------------------------- octree

namespace {

struct OctreeCase {
    const char* name;
    Pixels image;
    int32_t maxColors, levels, preserve;
    std::vector<RGB> expected;
};

// Follows the steps a caller of the pixel version needs: clamp the limits first, then pass -1 for
// a preserved colour outside 0..0xFFFFFF. The clamping changes the local copies of maxColors and
// levels.
std::vector<RGB> Optimal(Pixels image, int32_t maxColors, int32_t levels, int32_t preserve) {
    clsWyPal p;
    clsWyPal::ClampOptimalArgs(maxColors, levels, preserve);
    const bool inForce = preserve >= 0 && preserve <= 0xFFFFFF;
    p.CreateOptimalFromPixels(image.view(), maxColors, levels, inForce ? preserve : -1);
    return InUse(p);
}

}  // namespace

TEST(PalOctree, ExampleTable) {
    const int32_t white = 0xFFFFFF;
    // Results are compared in palette order, so the order of the leaves is fixed too. With white
    // preserved, the limit of 256 drops to 255 and white is put after the octree colours, as entry
    // 1 here, although it is the first pixel. If it does not occur in the image, it gets no entry.
    std::vector<OctreeCase> cases = {
        {"0 and 1 share a leaf; the first colour stays", Row({{0, 0, 0}, {1, 1, 1}}), 256, 8, -1, {{0, 0, 0}}},
        {"the other order", Row({{1, 1, 1}, {0, 0, 0}}), 256, 8, -1, {{1, 1, 1}}},
        {"one colour", Pixels(7, 3, 17, 34, 51), 256, 8, -1, {{17, 34, 51}}},
        {"two close colours merge to their mean", Row({{10, 20, 30}, {12, 20, 30}, {200, 100, 50}}), 2, 8, -1,
         {{11, 20, 30}, {200, 100, 50}}},
        {"green dropped at a limit of 2", Row({{0, 0, 0}, {255, 0, 0}, {0, 255, 0}}), 2, 8, -1,
         {{0, 0, 0}, {255, 0, 0}}},
        {"preserved white gets its own last entry", Row({{255, 255, 255}, {10, 20, 30}, {255, 255, 255}}), 256, 8,
         white, {{10, 20, 30}, {255, 255, 255}}},
        {"a preserved colour that does not occur", Row({{1, 2, 3}, {4, 5, 6}}), 256, 8, white, {{1, 2, 3}, {4, 5, 6}}},
        {"with 4 levels 0..16 is one class", Row({{0, 0, 0}, {16, 16, 16}, {17, 17, 17}}), 256, 4, -1,
         {{0, 0, 0}, {17, 17, 17}}},
    };
    for (auto& c : cases) EXPECT_EQ(Optimal(c.image, c.maxColors, c.levels, c.preserve), c.expected) << c.name;
}

TEST(PalOctree, ArgumentsAreClamped) {
    struct Case {
        // The limit is held in 2..256 and the levels in 4..8. A valid preserved colour, black (0)
        // included, takes one place from the limit but never below 2: 256 becomes 255, 3 becomes
        // 2, and 2 stays. 0x1000000 is out of range and costs nothing.
        int32_t maxIn, levelsIn, preserve, maxOut, levelsOut;
    } cases[] = {
        {1, 8, -1, 2, 8},      {300, 8, -1, 256, 8},      {16, 2, -1, 16, 4},     {16, 12, -1, 16, 8},
        {256, 8, 0xFFFFFF, 255, 8}, {2, 8, 0xFFFFFF, 2, 8}, {16, 8, 0x1000000, 16, 8}, {3, 8, 0, 2, 8},
    };
    for (const auto& c : cases) {
        int32_t m = c.maxIn, l = c.levelsIn;
        clsWyPal::ClampOptimalArgs(m, l, c.preserve);
        EXPECT_EQ(m, c.maxOut) << c.maxIn << "/" << c.preserve;
        EXPECT_EQ(l, c.levelsOut) << c.levelsIn;
    }
}

TEST(PalOctree, ManyColoursStayWithinTheLimitAndAreMeansOfInputs) {
    std::mt19937 rng(7);
    Pixels img(97, 31);
    for (auto& q : img.px) q.rgbRed = uint8_t(rng()), q.rgbGreen = uint8_t(rng()), q.rgbBlue = uint8_t(rng());
    // The arguments go in without clamping, so each limit here already lies in 2..256. The exact
    // count is left open, since folding one octree node can remove several leaves at once.
    for (int32_t limit : {2, 7, 16, 100, 256}) {
        clsWyPal p;
        p.CreateOptimalFromPixels(img.view(), limit, 8, -1);
        EXPECT_GE(p.MaxCount(), 1);
        EXPECT_LE(p.MaxCount(), limit);
        EXPECT_NE(p.PALhPal(), nullptr);
    }
}

TEST(PalOctree, ProgressPerRowAndOneEnd) {
    struct Case {
        int32_t h;
        // The value is y * 100 / (h - 1) for row y, so 5 rows report 0, 25, 50, 75 and 100. A
        // single row would divide by zero and reports nothing, but the end is still signalled
        // once.
        std::vector<int32_t> progress;
    } cases[] = {{1, {}}, {2, {0, 100}}, {3, {0, 50, 100}}, {5, {0, 25, 50, 75, 100}}};
    for (const auto& c : cases) {
        clsWyPal p;
        std::vector<int32_t> seen;
        int ends = 0;
        p.Progress = [&](int32_t v) { seen.push_back(v); };
        p.ProgressEnd = [&] { ++ends; };
        Pixels img(4, c.h, 9, 9, 9);
        p.CreateOptimalFromPixels(img.view(), 256, 8, -1);
        EXPECT_EQ(seen, c.progress) << c.h;
        EXPECT_EQ(ends, 1);
    }
}
