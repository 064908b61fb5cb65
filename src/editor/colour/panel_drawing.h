// Drawing the pictures of the colours panel on their boxes: the two charts
// and the custom palette as grids of cells in their own units (16 x 3, 8 x 2,
// 8 x 32), and the 100 bands of the gradient mixer. Also the conversion of
// a mouse position in pixels to those units.
#pragma once

#include <array>

#include "editor/colour/colour_mixer.h"
#include "editor/colour/jasc_pal.h"
#include "platform/gdi.h"
#include "platform/picturebox.h"

namespace pix::colour {

// A box's inner area seen in units: `unitsX` x `unitsY` units over its pixels.
struct UnitScale {
    double unitsX = 1, unitsY = 1;
    int pixelsX = 1, pixelsY = 1;
    // The pixel where a unit coordinate starts.
    int PixelX(double u) const;
    int PixelY(double u) const;
    // A mouse position in pixels as units.
    double UnitsX(double px) const { return px * unitsX / pixelsX; }
    double UnitsY(double py) const { return py * unitsY / pixelsY; }
};
UnitScale ScaleOf(pix::PictureBox& box, double unitsX, double unitsY);

// The main chart (16 x 3 cells, column by column) with lines in `lineColour`
// under rows 1 and 2.
void DrawMainChart(pix::PictureBox& box, win::COLORREF lineColour);
// The 16-colour chart (8 x 2 cells, row by row) with lines between the cells.
void DrawChart16(pix::PictureBox& box, win::COLORREF lineColour);
// The custom palette: 8 x 32 cells, grey lines RGB(128, 128, 128).
void DrawCustomPaletteCells(pix::PictureBox& box, const CustomPaletteEntries& entries);
// The gradient mixer: band i fills rows of 1/100 of the height from the top.
void DrawGradientBands(pix::PictureBox& box, const std::array<Rgb, 100>& bands);

}  // namespace pix::colour
