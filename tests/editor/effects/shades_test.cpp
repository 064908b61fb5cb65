// The shades, cast, greyscale and invert of the shades panel on small icons
// with the numbers the panel is designed to give.
#include <gtest/gtest.h>

#include "editor/effects/shades.h"
#include "editor/effects/icon_fixture.h"

using namespace pix::effects;
using namespace fx_test;

namespace {

// Draws small icons from rows of letters, runs the effects over them and compares the result with
// fixed numbers. The first test compares whole image and mask planes with planes built from a
// short pixel list, while the second looks at one pixel per case and then at the transparent ones.
// The last two check that inverting undoes itself and how the cast slider moves its values, the
// latter on plain settings without a picture. The tests share no state.
constexpr win::COLORREF kGrey = 0x808080;

// Rows of letters make the icon, so x counts along a string and y down the list.
struct ShadeCase {
    const char* name;
    int mode;
    win::COLORREF shadow;
    std::vector<std::string> icon;
    // Expected pixels: (x, y, colour) opaque; every other pixel transparent.
    std::vector<std::tuple<int, int, win::COLORREF>> opaque;
};

// The raised case has red at (3, 3) and (5, 5), so (4, 4) is both the lower-right neighbour of the
// first and the upper-left neighbour of the second; white is expected there. The lower-right shade
// of (5, 5) would fall outside the 6 x 6 icon and is not listed.
TEST(Shades, ShadesFallOneStepOffAndTheIconWins) {
    const std::vector<std::string> five{"......", "......", "......", "......", "......", ".....R", "......"};
    const std::vector<ShadeCase> cases{
        {"embossed single pixel",
         kEmbossed, 0,
         {".......", ".......", ".......", "...R...", ".......", ".......", "......."},
         {{2, 2, kWhite}, {4, 4, kGrey}, {3, 3, win::RGB(255, 0, 0)}}},
        {"embossed at the top-left corner: no upper-left shade",
         kEmbossed, 0, {"R..", "...", "..."}, {{0, 0, win::RGB(255, 0, 0)}, {1, 1, kGrey}}},
        {"embossed at the bottom-right corner: no lower-right shade",
         kEmbossed, 0, {"...", "...", "..R"}, {{2, 2, win::RGB(255, 0, 0)}, {1, 1, kWhite}}},
        {"engraved swaps the shades",
         kEngraved, 0, {"...", ".R.", "..."}, {{0, 0, kGrey}, {2, 2, kWhite}, {1, 1, win::RGB(255, 0, 0)}}},
        {"raised: white beats black where both fall",
         kRaised, 0, {"......", "......", "......", "...R..", "......", ".....R"},
         {{3, 3, win::RGB(255, 0, 0)}, {5, 5, win::RGB(255, 0, 0)}, {4, 4, kWhite}, {2, 2, kWhite}}},
        {"shadowed in black", kShadowed, 0, {"...", ".R.", "..."},
         {{1, 1, win::RGB(255, 0, 0)}, {2, 2, kBlack}}},
        {"shadowed in the current colour", kShadowed, win::RGB(0, 0, 255), {"...", ".R.", "..."},
         {{1, 1, win::RGB(255, 0, 0)}, {2, 2, win::RGB(0, 0, 255)}}},
        {"an inverted pixel disappears", kEmbossed, 0, {"i..", "...", "..."}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Icon in = DrawIcon(c.icon);
        const ImageAndMask out = Shade(in.image, in.mask, c.mode, c.shadow);
        // Both planes start as fully transparent, black image under white mask, and the listed
        // pixels are then made opaque. Comparing whole planes also catches a shade drawn where
        // none is listed.
        ColourPlane wantImage(in.image.width(), in.image.height(), kBlack), wantMask(in.image.width(), in.image.height(), kWhite);
        for (const auto& [x, y, col] : c.opaque) wantImage(x, y) = col, wantMask(x, y) = kBlack;
        EXPECT_EQ(out.image, wantImage);
        EXPECT_EQ(out.mask, wantMask);
    }
}

// The two grey cases fix the rounding between them: 0.299 * 100 + 0.587 * 150 + 0.114 * 200 =
// 140.75 must give 141, which rules out cutting off, and 0.114 * 250 = 28.5 must give 28, which
// rules out rounding halves up.
TEST(Shades, CastGreyAndInvertChangeEveryVisiblePixelAndKeepTheMask) {
    struct Case {
        const char* name;
        int mode;
        std::vector<std::string> icon;
        int x, y;
        win::COLORREF want;
    };
    const std::vector<Case> cases{
        {"cast of a one-colour area", kCast, {"mmm", "mmm", "mmm"}, 0, 0, win::RGB(127, 127, 127)},
        {"cast in the last column: the neighbour counts as black", kCast, {"WW", "WW"}, 1, 0, kWhite},
        {"cast against a darker neighbour", kCast, {"W.", ".K"}, 0, 0, kWhite},
        {"cast of an inverted pixel", kCast, {"i.", ".."}, 0, 0, win::RGB(255, 255, 255)},
        {"grey of blue 250 is 28.5, written 28", kGrayscale, {"b"}, 0, 0, win::RGB(28, 28, 28)},
        {"grey of white", kGrayscale, {"W"}, 0, 0, kWhite},
        {"grey of (100, 150, 200) is 140.75", kGrayscale, {"m"}, 0, 0, win::RGB(141, 141, 141)},
        {"grey of an inverted pixel", kGrayscale, {"i"}, 0, 0, kWhite},
        {"invert", kInvert, {"m"}, 0, 0, win::RGB(155, 105, 55)},
        {"invert of an inverted pixel", kInvert, {"i"}, 0, 0, kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Icon in = DrawIcon(c.icon);
        // With all three cast values at 127, an area of one colour has no differences to show and
        // comes out as plain 127 grey. Modes other than kCast and kGrayscale end up in Invert.
        const ColourPlane out = c.mode == kCast        ? Cast(in.image, in.mask, {127, 127, 127})
                                : c.mode == kGrayscale ? Grayscale(in.image, in.mask)
                                                       : Invert(in.image, in.mask);
        EXPECT_EQ(out(c.x, c.y), c.want);
        // Transparent pixels stay black; the mask is the caller's, unchanged.
        for (int32_t y = 0; y < out.height(); ++y)
            for (int32_t x = 0; x < out.width(); ++x)
                if (IsTransparent(in.image, in.mask, x, y)) {
                    // Black matters here because a white mask with a non-black image pixel would
                    // invert the background instead of showing it.
                    EXPECT_EQ(out(x, y), kBlack);
                }
    }
    EXPECT_EQ(GreyLevel(win::RGB(0, 0, 250)), 28);
}

// Each channel returns through 255 - (255 - v) = v. The icon has no 'i' pixel on purpose of the
// rule above: inverting one gives black under a white mask, which is transparent, so a second run
// could not bring it back.
TEST(Shades, InvertTwiceGivesTheImageBack) {
    const Icon in = DrawIcon({"RGB.", "W.mW", "yo.K"});
    EXPECT_EQ(Invert(Invert(in.image, in.mask), in.mask), in.image);
}

// The slider shows the rounded mean of the three values, and a move adds the distance travelled to
// each, held within 0 to 255. From 170 to 180 is +10: 255 stays, 127 becomes 137 twice, and 529 /
// 3 gives 176. So the slider can come to rest short of the position asked for.
TEST(Shades, CastSliderMovesTheThreeValuesTogether) {
    struct Case {
        const char* name;
        CastSetting from;
        int position;
        std::array<int, 3> values;
        int slider;
    };
    const std::vector<Case> cases{
        {"a value at 255 stays while the others move", {{255, 127, 127}, 170}, 180, {255, 137, 137}, 176},
        {"down to 0", {{10, 127, 200}, 112}, 0, {0, 15, 88}, 34},
        {"no move", {{127, 127, 127}, 127}, 127, {127, 127, 127}, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CastSetting s = MoveCastSlider(c.from, c.position);
        EXPECT_EQ(s.values, c.values);
        EXPECT_EQ(s.slider, c.slider);
    }
    // Setting one value leaves the other two alone and only recomputes the slider: (255 + 127 +
    // 127) / 3 = 169.67, shown as 170.
    const CastSetting picked = PickCastValue(CastSetting{}, 0, 255);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(picked.values, (std::array<int, 3>{255, 127, 127}));
    EXPECT_EQ(picked.slider, 170);
}

}  // namespace
