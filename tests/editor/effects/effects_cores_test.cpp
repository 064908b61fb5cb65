// The plain cores of the effects: flips and quarter turns, brightness, the
// disabled-button image, on small pictures with the exact results the
// effects are defined by.
#include <gtest/gtest.h>

#include "editor/effects/brightness.h"
#include "editor/effects/disabled_button.h"
#include "editor/effects/quarter_turns.h"
#include "effects_fixture.h"

namespace ed = pix::editor;
namespace fx = pix::effects;
using namespace effects_test;

namespace {

TEST(QuarterTurns, MoveEveryPixelOfImageMaskAndAlpha) {
    // 3 x 2 with a transparent and an inverting pixel; the results are
    // written out as the picture they must be.
    const std::vector<std::string> start = {"ab.", "dif"};
    struct Case {
        const char* name;
        ed::QuarterTurn turn;
        std::vector<std::string> want;
    } cases[] = {
        {"flip left-right", ed::QuarterTurn::FlipHorizontal, {".ba", "fid"}},
        {"flip top-bottom", ed::QuarterTurn::FlipVertical, {"dif", "ab."}},
        // The top-right corner goes to the top-left corner.
        {"left turn", ed::QuarterTurn::Left, {".f", "bi", "ad"}},
        // The top-left corner goes to the top-right corner.
        {"right turn", ed::QuarterTurn::Right, {"da", "ib", "f."}},
    };
    const Pixels p = FromRows(start, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixels want = FromRows(c.want, false);
        const fx::ImageAndMask pair = PairOf(p);
        const fx::ColourPlane image = ed::TurnPicture(pair.image, c.turn);
        ASSERT_EQ(image.width(), want.w);
        ASSERT_EQ(image.height(), want.h);
        EXPECT_EQ(Values(image), want.image);
        EXPECT_EQ(Values(ed::TurnPicture(pair.mask, c.turn)), want.mask);
        // The alpha of each pixel goes with it: compare against the alpha of
        // the source pixel that landed there.
        const fx::ColourPlane grey = ed::TurnPicture(GreyOf(p), c.turn);
        for (int y = 0; y < want.h; ++y)
            for (int x = 0; x < want.w; ++x) {
                const char ch = c.want[size_t(y)][size_t(x)];
                for (int sy = 0; sy < p.h; ++sy)
                    for (int sx = 0; sx < p.w; ++sx)
                        if (start[size_t(sy)][size_t(sx)] == ch) { EXPECT_EQ(grey(x, y), p.Grey(sx, sy)); }
            }
    }
}

TEST(QuarterTurns, ANonSquarePictureKeepsEveryPixel) {
    fx::ColourPlane p(48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) p(x, y) = win::COLORREF(y * 48 + x);
    struct Case {
        ed::QuarterTurn there, back;
    } cases[] = {{ed::QuarterTurn::Left, ed::QuarterTurn::Right},
                 {ed::QuarterTurn::Right, ed::QuarterTurn::Left},
                 {ed::QuarterTurn::FlipHorizontal, ed::QuarterTurn::FlipHorizontal},
                 {ed::QuarterTurn::FlipVertical, ed::QuarterTurn::FlipVertical}};
    for (const Case& c : cases) {
        const fx::ColourPlane t = ed::TurnPicture(p, c.there);
        EXPECT_EQ(ed::TurnPicture(t, c.back), p);
    }
    const fx::ColourPlane left = ed::TurnPicture(p, ed::QuarterTurn::Left);
    EXPECT_EQ(left.width(), 32);
    EXPECT_EQ(left.height(), 48);
    // Four left turns are the picture again.
    EXPECT_EQ(ed::TurnPicture(ed::TurnPicture(ed::TurnPicture(left, ed::QuarterTurn::Left), ed::QuarterTurn::Left),
                              ed::QuarterTurn::Left),
              p);
}

TEST(Brightness, ChannelsAreMultipliedInSinglePrecisionAndCut) {
    struct Case {
        const char* name;
        float factor;
        int in, want;
    } cases[] = {
        {"0.9 x 100 is 90, not 89", ed::kDarkerStep, 100, 90},
        {"-90 takes 255 to 25", ed::BrightnessFactor(-90), 255, 25},
        {"+ on 250 clamps at 255", ed::kBrighterStep, 250, 255},
        {"- on 10 gives 9", ed::kDarkerStep, 10, 9},
        {"+ on 10 gives 11", ed::kBrighterStep, 10, 11},
        {"+ on 0 stays 0", ed::kBrighterStep, 0, 0},
        // 1.05 as a single is just below 1.05: the product is cut to 209.
        {"+5 % of 200", ed::BrightnessFactor(5), 200, 209},
        {"+90 % of 100", ed::BrightnessFactor(90), 100, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx::ColourPlane pic(1, 1, win::RGB(uint8_t(c.in), uint8_t(c.in), uint8_t(c.in)));
        ed::AdjustBrightness(pic, fx::ColourPlane(1, 1, 0), c.factor);
        const uint8_t v = uint8_t(c.want);
        EXPECT_EQ(pic(0, 0), win::RGB(v, v, v));
    }
}

TEST(Brightness, StepsAccumulateOnlyOnOpaquePixelsAndChosenChannels) {
    // An opaque, a transparent and an inverting pixel.
    fx::ColourPlane pic = Picture(3, 1, {win::RGB(90, 100, 200), 0xC0C0C0, 0x3F3F3F});
    const fx::ColourPlane mask = Picture(3, 1, {0, kWhite, kWhite});
    ed::AdjustBrightness(pic, mask, ed::kBrighterStep);
    ed::AdjustBrightness(pic, mask, ed::kDarkerStep);
    // 110 % of 90 % is 99 %, and what was clamped stays at 255.
    EXPECT_EQ(pic(0, 0), win::RGB(89, 99, 198));
    EXPECT_EQ(pic(1, 0), 0xC0C0C0u);
    EXPECT_EQ(pic(2, 0), 0x3F3F3Fu);
    struct Case {
        ed::BrightnessChannel channel;
        win::COLORREF want;
    } cases[] = {{ed::BrightnessChannel::Red, win::RGB(150, 100, 200)},
                 {ed::BrightnessChannel::Green, win::RGB(100, 150, 200)},
                 {ed::BrightnessChannel::Blue, win::RGB(100, 100, 255)}};
    for (const Case& c : cases) {
        fx::ColourPlane one(1, 1, win::RGB(100, 100, 200));
        ed::AdjustBrightness(one, fx::ColourPlane(1, 1, 0), ed::BrightnessFactor(50), c.channel);
        EXPECT_EQ(one(0, 0), c.want);
    }
}

TEST(DisabledButton, DarkOpaquePixelsBecomeGreyWithAWhiteCopyBelowRight) {
    constexpr win::COLORREF G = ed::kDisabledGrey;
    // Luminances: black 0; k = RGB(195,195,195) exactly 195; l = RGB(194,194,194); white 255.
    // Row 0: black, 194 grey, 195 grey, transparent; row 1: opaque white,
    // black, an inverting pixel (green under a white mask), red (luminance
    // 76); row 2: transparent, then black.
    // RGB(57, 255, 248) has the luminance 195 exactly.
    const win::COLORREF K = win::RGB(57, 255, 248), L = win::RGB(194, 194, 194);
    const fx::ColourPlane image = Picture(4, 3, {0, L, K, 0,  //
                                                 kWhite, 0, 0x00FF00, 0x0000FF,
                                                 0, 0, 0, 0});
    const fx::ColourPlane mask = Picture(4, 3, {0, 0, 0, kWhite,  //
                                                0, 0, kWhite, 0,
                                                kWhite, 0, 0, 0});
    struct Case {
        int cutoff;
        std::vector<win::COLORREF> image, mask;
    } cases[] = {
        // A luminance equal to the cut-off, white and masked pixels never
        // qualify; the white copies stop at the last row and column; a
        // qualifying lower-right neighbour stays grey.
        {195,
         {G, G, 0, 0,  //
          0, G, kWhite, G,
          0, G, G, G},
         {0, 0, kWhite, kWhite,  //
          kWhite, 0, 0, 0,
          kWhite, 0, 0, 0}},
        {135,
         {G, 0, 0, 0,  //
          0, G, 0, G,
          0, G, G, G},
         {0, kWhite, kWhite, kWhite,  //
          kWhite, 0, kWhite, 0,
          kWhite, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutoff);
        const fx::ImageAndMask out = ed::DisabledButtonImage(image, mask, c.cutoff);
        EXPECT_EQ(Values(out.image), c.image);
        EXPECT_EQ(Values(out.mask), c.mask);
    }
}

}  // namespace
