// Gradient fill: the colour ramp, the four samples' geometry and direction,
// and the fill with and without alpha.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "editor/effects/gradient.h"
#include "editor/effects/icon_fixture.h"

using namespace pix::effects;
using namespace fx_test;

namespace {

const win::COLORREF kTeal = win::RGB(0, 192, 192);

// The sum of the three channel differences, from 0 for equal colours to 765 for black against
// white.
int Distance(win::COLORREF a, win::COLORREF b) {
    return std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b));
}

// A ramp leaves out the first colour and ends exactly on the second: entry i lies (i + 1) / steps
// of the way. Halves go to the even number, as in the four-step case, where red falls from 10
// through 7.5 and 2.5, giving 8 and 2. Zero steps give an empty ramp.
TEST(Gradient, ColourRamp) {
    struct Case {
        const char* name;
        win::COLORREF first, second;
        int steps;
        std::vector<win::COLORREF> want;
    };
    const std::vector<Case> cases{
        {"black to white in 2: 127.5 goes to 128", kBlack, kWhite, 2, {win::RGB(128, 128, 128), kWhite}},
        {"in 1 step only the second colour", kBlack, kWhite, 1, {kWhite}},
        {"a colour to itself", kTeal, kTeal, 3, {kTeal, kTeal, kTeal}},
        {"down a channel", win::RGB(10, 200, 0), win::RGB(0, 100, 40), 4,
         {win::RGB(8, 175, 10), win::RGB(5, 150, 20), win::RGB(2, 125, 30), win::RGB(0, 100, 40)}},
        {"no steps", kBlack, kWhite, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildColorRamp(c.first, c.second, c.steps), c.want);
    }
}

TEST(Gradient, LinearSampleShowsTheMiddleRowsOfItsSquare) {
    struct Case {
        int32_t size, side, firstRow;
    };
    // The first row is half the surplus of the square, with halves going to even: (47 - 32) / 2 =
    // 7.5 gives 8, but (25 - 16) / 2 = 4.5 gives 4. Size 32 therefore shows ramp entries 8 to 39
    // of 47 and reaches neither end.
    for (const Case c : {Case{32, 47, 8}, Case{16, 25, 4}, Case{48, 70, 11}, Case{128, 183, 28}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(GradientSquareSide(c.size, c.size), c.side);
        const auto ramp = BuildColorRamp(kTeal, kWhite, c.side);
        const ColourPlane s = LinearSample(false, c.size, c.size, 0, kTeal, kWhite);
        for (int32_t y = 0; y < c.size; ++y) {
            EXPECT_EQ(s(0, y), ramp[static_cast<size_t>(c.firstRow + y)]) << "row " << y;
            // At 0 degrees a row has a single colour, so its two ends must agree.
            EXPECT_EQ(s(c.size - 1, y), s(0, y));
        }
    }
}

// Growing angles carry the first colour counter-clockwise, from top to left to bottom to right.
// Only the order of two distances is compared, so the exact pixels of a turned sample are not
// fixed here.
TEST(Gradient, StraightSamplesTurnWithTheAngle) {
    struct Case {
        const char* name;
        int angle;
        int x0, y0, x1, y1;  // first pixel nearer the first colour than the second
    };
    const std::vector<Case> cases{{"0 degrees: first colour at the top", 0, 16, 0, 16, 31},
                                  {"180: at the bottom", 180, 16, 31, 16, 0},
                                  {"90: on the left", 90, 0, 16, 31, 16},
                                  {"270: on the right", 270, 31, 16, 0, 16},
                                  {"45: in the upper-left corner", 45, 2, 2, 29, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColourPlane s = LinearSample(false, 32, 32, c.angle, kTeal, kWhite);
        EXPECT_LT(Distance(s(c.x0, c.y0), kTeal), Distance(s(c.x1, c.y1), kTeal));
    }
}

TEST(Gradient, SymmetricSampleNeverReachesTheSecondColour) {
    const ColourPlane s = LinearSample(true, 32, 32, 0, kBlack, kWhite);
    // 47 rows, half 23, a ramp of Int(23 x 1.3) = 29 steps; the sample shows rows 8 .. 39.
    const auto ramp = BuildColorRamp(kBlack, kWhite, 29);
    // Square row r takes entry min(r, 46 - r), so the peak is entry 23. White is entry 28 and
    // stays out of reach.
    EXPECT_EQ(s(5, 23 - 8), ramp[23]) << "the middle row";
    EXPECT_EQ(s(5, 0), ramp[8]);
    // The last visible row is 39, giving entry 7, while the first gives entry 8: the window leaves
    // eight rows above it and seven below.
    EXPECT_EQ(s(5, 31), ramp[46 - 39]);
    for (int32_t y = 0; y < 32; ++y) EXPECT_NE(s(0, y), kWhite);
}

// Each outline is overdrawn by the next one in, so a pixel d steps from the edge shows entry d +
// 1: (5, 3) is three steps in and shows entry 4. The innermost block, at d = 7, keeps the last
// entry, which is white.
TEST(Gradient, SquareSampleOutlinesFromTheEdgeInwards) {
    const auto ramp = BuildColorRamp(kBlack, kWhite, 8);
    const ColourPlane s = SquareSample(16, 16, kBlack, kWhite);
    for (int32_t y = 7; y <= 8; ++y)
        for (int32_t x = 7; x <= 8; ++x) EXPECT_EQ(s(x, y), kWhite) << "the innermost 2 x 2";
    EXPECT_EQ(s(0, 0), ramp[1]) << "the second outline, three pixels wide, covers the edge";
    EXPECT_EQ(s(5, 3), ramp[4]);
    EXPECT_EQ(s(15, 9), ramp[1]);
    // Even the ramp's first entry is grey 32, so black could only be a pixel that no outline
    // covered.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) EXPECT_NE(s(x, y), kBlack) << "no pixel stays undrawn";
}

TEST(Gradient, SphericalSampleRingsAroundTheClick) {
    // The offset along each axis counts one pixel more than the distance to the farthest one: 16 +
    // 1 = 17 from the middle, 31 + 1 = 32 from a corner.
    EXPECT_FLOAT_EQ(FarthestCornerDistance(32, 32, 16, 16), std::sqrt(17.f * 17 + 17 * 17));
    EXPECT_FLOAT_EQ(FarthestCornerDistance(32, 32, 0, 0), std::sqrt(32.f * 32 + 32 * 32));
    const ColourPlane centred = SphericalSample(32, 32, 16, 16, kBlack, kWhite);
    const auto ramp = BuildColorRamp(kBlack, kWhite, 24);  // nearest(24.04)
    EXPECT_EQ(centred(16, 16), ramp[0]);
    EXPECT_EQ(centred(26, 16), ramp[10]);
    // A pixel's entry is its rounded distance from the click. Here 22.63 gives 23, the last of 24
    // entries, so the extra pixel in the corner distance keeps the index inside the ramp.
    EXPECT_EQ(centred(0, 0), ramp[23]);
    // A click in a corner takes the most steps: the far corner is 45 rings away.
    const ColourPlane corner = SphericalSample(32, 32, 0, 0, kBlack, kWhite);
    EXPECT_EQ(corner(0, 0), BuildColorRamp(kBlack, kWhite, 45)[0]);
    // The distance 43.84 rounds to 44, again the last entry.
    EXPECT_EQ(corner(31, 31), BuildColorRamp(kBlack, kWhite, 45)[44]);
}

TEST(Gradient, FillPutsTheSampleUnderTransparentPixels) {
    const Icon in = DrawIcon({"R.", "iB"});
    const ColourPlane sample(2, 2, win::RGB(0, 255, 0));
    const GradientResult out = ApplyGradient(in.image, in.mask, nullptr, sample);
    // Both pixels that are not opaque, '.' and 'i', take the sample's green and become opaque,
    // while R and B stay.
    EXPECT_EQ(AsRows(out.image, out.mask), (std::vector<std::string>{"RG", "GB"}));
    EXPECT_FALSE(out.alpha.allocated());
}

// Each channel is pixel x a / 255 + gradient x (255 - a) / 255. At alpha 128, red 255 over blue
// gives 128 red and 127 blue.
TEST(Gradient, FillOnAnAlphaIconBlendsEveryPixelBelowFullAlpha) {
    struct Case {
        const char* name;
        int alpha;
        win::COLORREF pixel, want;
    };
    const win::COLORREF blue = win::RGB(0, 0, 255);
    const std::vector<Case> cases{
        {"half alpha: the pixel over the gradient", 128, win::RGB(255, 0, 0), win::RGB(128, 0, 127)},
        {"full alpha keeps its colour", 255, win::RGB(255, 0, 0), win::RGB(255, 0, 0)},
        // Alpha 0 under a black mask is transparent on screen: it shows the
        // gradient now, not its hidden colour.
        {"alpha 0 shows the gradient", 0, win::RGB(255, 0, 0), blue},
        {"alpha 1", 1, win::RGB(255, 0, 0), win::RGB(1, 0, 254)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Icon in = DrawIcon({"R."});
        in.image(0, 0) = c.pixel;
        ColourPlane alpha(2, 1, kWhite);
        alpha(0, 0) = win::RGB(c.alpha, c.alpha, c.alpha);
        const GradientResult out = ApplyGradient(in.image, in.mask, &alpha, ColourPlane(2, 1, blue));
        EXPECT_EQ(out.image(0, 0), c.want);
        // This pixel's grey is white, yet it takes the gradient, because its white mask decides
        // before the alpha does.
        EXPECT_EQ(out.image(1, 0), blue);
        // The old alpha is already blended into the colours, so the result is opaque throughout
        // with alpha 255. Keeping the old alpha would blend it a second time.
        EXPECT_EQ(out.mask, ColourPlane(2, 1, kBlack));
        EXPECT_EQ(out.alpha, ColourPlane(2, 1, kWhite));
    }
}

}  // namespace
