/*
 * Paints the colour grids and the gradient by measuring the box into a UnitScale, turning cell and
 * band indices into pixel edges with PixelX and PixelY, and filling rectangles through
 * PictureBox::Line. Separator lines go on after the fills because they lie on pixels the cells
 * also cover. Nothing is kept between calls, so a resized box only has to be drawn again.
 */
#include "editor/colour/panel_drawing.h"

#include <algorithm>
#include <cmath>

#include "editor/colour/colour_charts.h"

namespace pix::colour {

namespace {

win::COLORREF Ref(const Rgb& c) { return static_cast<win::COLORREF>(c.r | (c.g << 8) | (c.b << 16)); }

// Fills the cell (col, row)-(col + 1, row + 1) of the scale.
void FillCell(pix::PictureBox& box, const UnitScale& s, int col, int row, win::COLORREF c) {
    // The last pixel is one before the next cell's start, so neighbours neither overlap nor leave
    // a gap: 139 pixels over 16 units put column 0 on 0 to 8 and column 1 from 9.
    const int x1 = s.PixelX(col), x2 = s.PixelX(col + 1) - 1;
    const int y1 = s.PixelY(row), y2 = s.PixelY(row + 1) - 1;
    // With fewer pixels than cells, some cells round to no width or height, and the reversed
    // rectangle must not be drawn.
    if (x2 < x1 || y2 < y1) return;
    box.Line(x1, y1, x2, y2, c, true, true);
}

void HLine(pix::PictureBox& box, const UnitScale& s, double y, win::COLORREF c) {
    const int py = std::min(s.PixelY(y), s.pixelsY - 1);
    box.Line(0, py, s.pixelsX, py, c);
}

void VLine(pix::PictureBox& box, const UnitScale& s, double x, win::COLORREF c) {
    // Unit 8 of 8 maps to pixelsX, one past the last column; the clamp pulls that line back inside
    // the box.
    const int px = std::min(s.PixelX(x), s.pixelsX - 1);
    box.Line(px, 0, px, s.pixelsY, c);
}

}  // namespace

int UnitScale::PixelX(double u) const { return static_cast<int>(std::lround(u * pixelsX / unitsX)); }
int UnitScale::PixelY(double u) const { return static_cast<int>(std::lround(u * pixelsY / unitsY)); }

UnitScale ScaleOf(pix::PictureBox& box, double unitsX, double unitsY) {
    // At least one pixel each way, so that UnitsX and UnitsY do not divide by zero on a collapsed
    // box.
    return UnitScale{unitsX, unitsY, std::max(box.ScaleWidth(), 1), std::max(box.ScaleHeight(), 1)};
}

void DrawMainChart(pix::PictureBox& box, win::COLORREF lineColour) {
    const UnitScale s = ScaleOf(box, 16, 3);
    // The index runs down three rows before it moves right: entry 4 lands in column 1, row 1.
    for (int i = 0; i < 48; ++i) FillCell(box, s, i / 3, i % 3, kMainChartColors[static_cast<size_t>(i)]);
    HLine(box, s, 1, lineColour);
    HLine(box, s, 2, lineColour);
}

void DrawChart16(pix::PictureBox& box, win::COLORREF lineColour) {
    const UnitScale s = ScaleOf(box, 8, 2);
    for (int i = 0; i < 8; ++i) {
        FillCell(box, s, i, 0, kChart16[static_cast<size_t>(i)].color);
        FillCell(box, s, i, 1, kChart16[static_cast<size_t>(i + 8)].color);
    }
    for (int i = 1; i < 8; ++i) VLine(box, s, i, lineColour);
    HLine(box, s, 1, lineColour);
}

void DrawCustomPaletteCells(pix::PictureBox& box, const CustomPaletteEntries& entries) {
    const UnitScale s = ScaleOf(box, 8, 32);
    for (int e = 0; e < 256; ++e) {
        const auto& p = entries[static_cast<size_t>(e)];
        // Entries are signed 16-bit values; unclamped, a negative or large part would spill into
        // the bits of the other channels.
        const auto part = [](int16_t v) { return std::clamp<int>(v, 0, 255); };
        FillCell(box, s, e % 8, e / 8,
                 static_cast<win::COLORREF>(part(p[0]) | (part(p[1]) << 8) | (part(p[2]) << 16)));
    }
    for (int y = 1; y <= 31; ++y) HLine(box, s, y, 0x808080);
    // Runs to 8, unlike the rows above that stop at 31, so the right edge gets a closing line and
    // the bottom edge does not.
    for (int x = 1; x <= 8; ++x) VLine(box, s, x, 0x808080);
}

void DrawGradientBands(pix::PictureBox& box, const std::array<Rgb, 100>& bands) {
    const UnitScale s = ScaleOf(box, 1, 100);
    for (int i = 0; i < 100; ++i) {
        const int y1 = s.PixelY(i), y2 = s.PixelY(i + 1) - 1;
        // Below 100 pixels of height some bands get no row: at 50 pixels band 0 takes row 0 and
        // band 1 takes none.
        if (y2 < y1) continue;
        box.Line(0, y1, s.pixelsX - 1, y2, Ref(bands[static_cast<size_t>(i)]), true, true);
    }
}

}  // namespace pix::colour
