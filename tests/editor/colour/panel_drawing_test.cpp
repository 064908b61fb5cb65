// The colours panel's pictures drawn on boxes of their shown size, read back
// at the middle of chosen cells, and mouse positions turned into units.
#include <gtest/gtest.h>

#include "editor/colour/colour_charts.h"
#include "editor/colour/panel_drawing.h"
#include "platform/picturebox.h"

using namespace pix::colour;

namespace {

TEST(PanelDrawing, ChartsAndPaletteCells) {
    pix::PictureBox main, small, custom, gradient;
    main.SetInnerSize(208, 39);  // 13 x 13 cells
    DrawMainChart(main, 0xE0E0E0);
    const UnitScale s = ScaleOf(main, 16, 3);
    for (int i = 0; i < 48; ++i) {
        const int x = s.PixelX(i / 3 + 0.5), y = s.PixelY(i % 3 + 0.3);
        EXPECT_EQ(main.Point(x, y), kMainChartColors[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(main.Point(20, 13), 0xE0E0E0u);  // the line under row 0
    EXPECT_EQ(main.Point(20, 26), 0xE0E0E0u);

    small.SetInnerSize(120, 30);
    DrawChart16(small, 0xC0C0C0);
    EXPECT_EQ(small.Point(7 * 15 + 7, 7), 0xFF0000u);  // column 7, row 0: blue
    EXPECT_EQ(small.Point(1 * 15 + 7, 22), 0x000000u);  // column 1, row 1: black
    EXPECT_EQ(small.Point(15, 5), 0xC0C0C0u);           // the line between columns 0 and 1

    CustomPaletteEntries e = GreyPalette();
    e[9] = {255, 0, 0};
    custom.SetInnerSize(96, 320);  // 12 x 10 cells
    DrawCustomPaletteCells(custom, e);
    EXPECT_EQ(custom.Point(6, 5), 0xFFFFFFu);            // entry 0 white
    EXPECT_EQ(custom.Point(12 + 6, 10 + 5), 0x0000FFu);  // entry 9 red
    EXPECT_EQ(custom.Point(7 * 12 + 6, 31 * 10 + 5), 0x000000u);
    EXPECT_EQ(custom.Point(12, 5), 0x808080u);  // grid line

    gradient.SetInnerSize(20, 200);
    DrawGradientBands(gradient, GradientBands(255, 255, 255));
    EXPECT_EQ(gradient.Point(10, 0), 0x0000FFu);          // band 1 (255, 0, 0)
    EXPECT_EQ(gradient.Point(10, 2 * 25 + 1), 0x00FFF5u);  // band 26 (245, 255, 0)
    EXPECT_EQ(gradient.Point(10, 199), 0xFF0A00u);         // band 100 (0, 10, 255)
}

TEST(PanelDrawing, MousePositionsInUnits) {
    const UnitScale s{16, 3, 208, 39};
    EXPECT_DOUBLE_EQ(s.UnitsX(13), 1.0);
    EXPECT_DOUBLE_EQ(s.UnitsY(39), 3.0);
    EXPECT_EQ(MainChartPick(s.UnitsX(2 * 13 + 5), s.UnitsY(2 * 13 + 5)), 0x0000FF);
    EXPECT_EQ(MainChartPick(s.UnitsX(5), s.UnitsY(39)), -1);  // the bottom edge
}

}  // namespace
