// Colour mixer rules: gradient bands, steps, labels, tips and the report.
#include <gtest/gtest.h>

#include "editor/colour/colour_mixer.h"

using namespace pix::colour;

namespace {

TEST(ColourMixer, GradientBands) {
    struct Band {
        int index;
        Rgb want;
    };
    // The 100 bands form four runs of 25, numbered from 1 here but stored from 0. Green climbs
    // from 0 to 235, then stays at 255 while red falls from 245 to 10; band 51 drops red to 0 and
    // starts blue at 10.
    const auto white = GradientBands(255, 255, 255);
    for (Band b : {Band{1, {255, 0, 0}}, Band{2, {255, 10, 0}}, Band{25, {255, 235, 0}}, Band{26, {245, 255, 0}},
                   Band{50, {10, 255, 0}}, Band{51, {0, 255, 10}}, Band{75, {0, 255, 245}},
                   Band{76, {0, 245, 255}}, Band{100, {0, 10, 255}}})
        EXPECT_EQ(white[b.index - 1], b.want) << b.index;
    // Each channel runs up to its own slider value, so the steps differ: about 8 for red, 4 for
    // green and 2 for blue.
    const auto mix = GradientBands(200, 100, 50);
    for (Band b : {Band{1, {200, 0, 0}}, Band{25, {200, 92, 0}}, Band{26, {192, 100, 0}}, Band{50, {8, 100, 0}},
                   Band{51, {0, 100, 2}}, Band{75, {0, 100, 48}}, Band{76, {0, 96, 50}}, Band{100, {0, 4, 50}}})
        EXPECT_EQ(mix[b.index - 1], b.want) << b.index;
    const auto small = GradientBands(10, 5, 3);
    EXPECT_EQ(small[0], (Rgb{10, 0, 0}));
    // The last band of the larger mixes keeps some green, 10 of 255 or 4 of 100; with 5 the rest
    // rounds to 0.
    EXPECT_EQ(small[99], (Rgb{0, 0, 3}));
}

TEST(ColourMixer, StepsAndButtons) {
    // Each slider is clamped to 0..255 by itself, so a step up and one down need not cancel: 250
    // goes to 255, then to 238.
    EXPECT_EQ(StepSliders({250, 10, 255}, 17, true), (Rgb{255, 27, 255}));
    EXPECT_EQ(StepSliders({250, 10, 255}, 17, false), (Rgb{233, 0, 238}));
    EXPECT_FALSE(StepUpEnabled({255, 255, 255}));
    EXPECT_TRUE(StepDownEnabled({255, 255, 255}));
    EXPECT_TRUE(StepUpEnabled({0, 0, 0}));
    EXPECT_FALSE(StepDownEnabled({0, 0, 0}));
    EXPECT_EQ(SliderLabel(255), "255 / FF");
    EXPECT_EQ(SliderLabel(10), "10 / A");
    EXPECT_EQ(SliderLabel(0), "0 / 0");
    EXPECT_EQ(SliderLabel(34), "34 / 22");
}

TEST(ColourMixer, TipsAndReport) {
    EXPECT_EQ(MixTip(0x0000FF), "hFF  RGB(255, 0, 0)");
    EXPECT_EQ(MixTip(0xFF0000), "hFF0000  RGB(0, 0, 255)");
    EXPECT_EQ(MixTip(0xFFFFFF), "hFFFFFF  RGB(255, 255, 255)");
    // The value is 10 + 160 x 65536 = 10485770, red in the low byte. The hex list drops leading
    // zeros, but the HTML form puts red first and pads each channel to two digits: 0A, 00, A0.
    const std::string r = ColourReport(10 | (160 << 16));
    EXPECT_NE(r.find("Color Value 10485770\r\n"), std::string::npos);
    EXPECT_NE(r.find("RGB ( 10,  0,  160 )   /   hex  A,  0,  A0\r\n"), std::string::npos);
    // The HTML code is 12 characters long and ends the report, with no line break after it.
    EXPECT_EQ(r.substr(r.size() - 12), "HTML #0A00A0");
    EXPECT_EQ(r.substr(0, 34), "Currently selected color:      \r\n\r");
    const std::string w = ColourReport(0xFFFFFF);
    EXPECT_NE(w.find("RGB ( 255,  255,  255 )   /   hex  FF,  FF,  FF"), std::string::npos);
    EXPECT_NE(w.find("HTML #FFFFFF"), std::string::npos);
}

}  // namespace
