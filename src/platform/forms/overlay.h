// Drawing for the overlays of picture-box controls (see
// PictureBoxControl::PaintOverlay): rubber bands, the selection frame with
// its marching ants, the hot-spot flash and the capture frame. Everything
// goes through the software device, so inverting and dotting act on the
// pixels underneath exactly. Rectangles leave out their right and bottom
// edges, as the device's rectangles do.
#pragma once

#include "platform/gdi.h"

namespace pix::overlay {

// Inverts every pixel of the rectangle (the hot-spot flash).
void InvertBox(win::HDC dc, const win::RECT& r);
// Inverts the outline of the rectangle, `width` pixels thick inwards, each
// pixel once (a rubber-band rectangle, the capture frame).
void InvertFrame(win::HDC dc, const win::RECT& r, int width = 1);
// Inverts a line from (x1, y1) to (x2, y2), the end point left out.
void InvertLine(win::HDC dc, int x1, int y1, int x2, int y2);
// Inverts the outline of the ellipse inside the rectangle.
void InvertEllipse(win::HDC dc, const win::RECT& r);
// The selection frame: the outline in dashes of `dash` black and `dash`
// white pixels, counted clockwise from the top left corner and moved on by
// `phase` pixels (advance the phase to make the ants march).
void MarchingAnts(win::HDC dc, const win::RECT& r, int phase, int dash = 2);

}  // namespace pix::overlay
