// Colour charts: tool tips at chosen positions and picks at the edges.
#include <gtest/gtest.h>

#include "editor/colour/colour_charts.h"

using namespace pix::colour;

namespace {

TEST(ColourCharts, Tips) {
    struct Case {
        float x, y;
        const char* tip;
    };
    // Positions are in cells, so 2.5, 2.5 is the middle of the third column and row. The hex
    // number has red in its low byte, which is why red reads hFF. The two stars mark a standard
    // colour; E0E0E0 is not one and gets none.
    const Case main[] = {{2.5f, 2.5f, "hFF  RGB(255, 0, 0) ** "},
                         {2.5f, 0.5f, "hC0C0F0  RGB(240, 192, 192) "},
                         {0.1f, 0.1f, "hFFFFFF  RGB(255, 255, 255) ** "},
                         {0.1f, 1.1f, "hE0E0E0  RGB(224, 224, 224) "},
                         {1.1f, 2.9f, "h0  RGB(0, 0, 0) ** "}};
    for (const auto& c : main) EXPECT_EQ(MainChartTip(c.x, c.y, true, "old"), c.tip) << c.x << "," << c.y;
    EXPECT_EQ(MainChartTip(2.5f, 2.5f, false, "old"), "");
    EXPECT_EQ(MainChartTip(16.5f, 2.5f, true, "old"), "old") << "outside leaves the tip";

    EXPECT_EQ(Chart16Tip(7.5f, 0.5f), "Blue / RGB(0, 0, 255)");
    EXPECT_EQ(Chart16Tip(3.2f, 0.2f), "Red / RGB(255, 0, 0)");
    EXPECT_EQ(Chart16Tip(8.5f, 1.5f), "");
}

TEST(ColourCharts, PicksOnlyStrictlyInside) {
    EXPECT_EQ(MainChartPick(15.5f, 2.5f), 0x800000);
    // A point exactly on a border counts as outside, here the lower one at 3. The answer -1 cannot
    // be mistaken for a colour, since colours use only the low 24 bits.
    EXPECT_EQ(MainChartPick(15.5f, 3.0f), -1);
    EXPECT_EQ(MainChartPick(0.0f, 1.5f), -1);
    EXPECT_EQ(MainChartPick(1.5f, 0.0f), -1);
    EXPECT_EQ(Chart16Pick(7.5f, 0.5f), 0xFF0000);
    EXPECT_EQ(Chart16Pick(0.5f, 1.5f), 0xC0C0C0);
    // Counts cells, not distinct colours, so a standard colour placed twice in the chart would
    // also change the total.
    int standardInMain = 0;
    for (uint32_t c : kMainChartColors) standardInMain += IsStandard16Color(c);
    EXPECT_EQ(standardInMain, 15) << "all standard colours but olive";
    EXPECT_FALSE(IsStandard16Color(0xE0E0E0));
}

}  // namespace
