// Colour reduction through the palette and dithering objects: the colours a
// target leaves, transparent pixels black, and the panel's texts.
#include <gtest/gtest.h>

#include <set>

#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "editor/effects/colour_reduction.h"

using namespace pix::effects;

namespace {

// A 40 x 40 picture of 1600 colours; the top-left 5 x 5 corner transparent,
// with screen-inverting (not black) image pixels in it.
struct Picture {
    ColourPlane image{40, 40}, mask{40, 40, kBlack};
    Picture() {
        // Red depends only on x and green only on y, so all 1600 colours differ. Both fit a byte,
        // with maxima of 237 and 236, while x * y reaches 1521 and has to be wrapped. Red is at
        // least 3, so no pixel starts out black, and black in the corner must come from the
        // reduction.
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x) image(x, y) = win::RGB(6 * x + 3, 6 * y + 2, (x * y) % 256);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 5; ++x) mask(x, y) = kWhite;
    }
};

// The range constructor reads width * height values straight from data(), which requires the plane
// to be stored without gaps between rows.
std::set<win::COLORREF> Colours(const ColourPlane& p) { return {p.data(), p.data() + p.width() * p.height()}; }

TEST(ColourReduction, EachTargetLeavesOnlyItsColoursAndTransparentPixelsBlack) {
    // Swapping red and blue maps this set onto itself, so it holds in either byte order. Black is
    // in it, so the blackened transparent pixels pass the same check.
    const std::set<win::COLORREF> standard16{
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    struct Case {
        const char* name;
        int target, method;
    };
    const std::vector<Case> cases{{"256 colours", kReduceTo256, 0},       {"16 colours", kReduceTo16, 0},
                                  {"mono, Stucki", kReduceToMono, kStucki}, {"mono, Floyd Steinberg", kReduceToMono, kFloydSteinberg},
                                  {"mono, Burke", kReduceToMono, kBurke},   {"mono, ordered", kReduceToMono, kOrdered}};
    const Picture in;
    ASSERT_GT(Colours(in.image).size(), 1000u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyPal pal;
        clsWyPalDither dither;
        const ColourPlane out = ReduceColours(in.image, in.mask, c.target, c.method, pal, dither);
        ASSERT_EQ(out.width(), 40);
        const auto used = Colours(out);
        if (c.target == kReduceTo256) {
            EXPECT_LE(used.size(), 256u);
            // The lower bound catches a result that collapses to a handful of colours, which the
            // limit of 256 alone would accept.
            EXPECT_GT(used.size(), 64u);
        } else if (c.target == kReduceTo16) {
            for (win::COLORREF u : used) EXPECT_TRUE(standard16.count(u)) << std::hex << u;
        } else {
            // The sets must be equal, so a picture that comes out entirely black or entirely white
            // fails too.
            EXPECT_EQ(used, (std::set<win::COLORREF>{kBlack, kWhite}));
        }
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(out(x, y), kBlack);
        EXPECT_EQ(pal.MaxCount(), 0) << "the palette is emptied afterwards";
    }
}

TEST(ColourReduction, MonoMethodsDifferAndAnUnknownMethodChangesNothing) {
    const Picture in;
    // One palette and one dithering object serve all four calls, so a call that left state behind
    // could disturb the next.
    clsWyPal pal;
    clsWyPalDither dither;
    const ColourPlane stucki = ReduceColours(in.image, in.mask, kReduceToMono, kStucki, pal, dither);
    const ColourPlane ordered = ReduceColours(in.image, in.mask, kReduceToMono, kOrdered, pal, dither);
    EXPECT_NE(stucki, ordered);
    // The expected picture is the input with its transparent corner blackened: that step happens
    // even when the method (7) or the target (3) is unknown and no colour is reduced.
    ColourPlane same = in.image;
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) same(x, y) = kBlack;
    EXPECT_EQ(ReduceColours(in.image, in.mask, kReduceToMono, 7, pal, dither), same);
    EXPECT_EQ(ReduceColours(in.image, in.mask, 3, 0, pal, dither), same);
}

TEST(ColourReduction, PanelTexts) {
    EXPECT_EQ(ReductionTitle(kReduceTo256), "Confine Colors To 256-Color Palette");
    EXPECT_EQ(ReductionTitle(kReduceTo16), "Confine Colors To 16-Color Palette");
    EXPECT_EQ(ReductionTitle(kReduceToMono), "Confine Colors To Mono");
    // The text is compared exactly, including the CR LF pairs and the one at its end.
    EXPECT_EQ(ReductionAlphaRefusal(),
              "Current icon is with alpha, run \"Convert 32 to 24 BPP\"\r\nof Alpha main menu to convert it to "
              "24-BPP first.\r\n");
}

}  // namespace
