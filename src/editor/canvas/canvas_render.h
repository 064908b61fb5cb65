// Drawing the magnified canvas: the composite stretched by the zoom, the
// patterned background behind transparent pixels, and the grid lines or dots.
// Works on 32-bpp bitmaps of the software device, with the device's rules for
// colours (a colour written by a pen has alpha 0) and raster operations (AND
// and XOR act on all four bytes), so the pixels equal what the picture-box
// blits would give.
#pragma once

#include <cstdint>

#include "platform/gdi.h"

namespace pix::editor {

// The grid styles (values of gGridStyle).
constexpr int32_t kGridLightLines = 0x606060;
constexpr int32_t kGridDarkLines = 0;
constexpr int32_t kGridDots = 0x800000;
constexpr int32_t kGridPatternGrey = -1;
constexpr int32_t kGridPatternBlue = -2;
constexpr int32_t kGridPatternTurquoise = -3;
constexpr int32_t kGridNone = 0xC0C0C0;

bool IsPatternedGrid(int32_t style);
// The pattern colour of a patterned style (RGB(128,128,128), (128,128,255), (0,128,128)).
win::COLORREF PatternColour(int32_t style);
// The colour of the grid lines drawn for a style.
win::COLORREF GridLineColour(int32_t style);

// Fills a 32-bpp bitmap with the diagonal pattern of a patterned style, as
// seen from canvas origin (originX, originY): the pattern colour where
// (x + y) mod 5 = 2, RGB(192,192,192) elsewhere.
void FillGridPattern(win::Bitmap& out, int32_t style, int32_t originX = 0, int32_t originY = 0);

struct CanvasSources {
    const win::Bitmap* icon = nullptr;   // PicIcon: the actual-size composite
    const win::Bitmap* image = nullptr;  // picImage
    const win::Bitmap* mask = nullptr;   // picMask
    int32_t width = 0, height = 0;       // the part of the pictures shown
};

// Redraws `canvas` (32 bpp, width*zoom x height*zoom) from the sources, with
// the grid style: the stretched composite; for a patterned style the pattern
// ANDed with the stretched mask and XORed with the stretched image instead;
// then the grid lines or dots (none on the canvas border). Only the canvas
// rows and columns inside `dirty` are drawn (the whole canvas by default).
void RenderCanvas(const CanvasSources& src, int32_t zoom, int32_t gridStyle, win::Bitmap& canvas,
                  win::RECT dirty = {0, 0, INT32_MAX, INT32_MAX});
// True when RenderCanvas writes every pixel of `canvas` (it is exactly the
// zoomed size of the sources, and they can be drawn), so that clearing it
// first changes nothing.
bool RenderCoversCanvas(const CanvasSources& src, int32_t zoom, int32_t gridStyle, const win::Bitmap& canvas);

}  // namespace pix::editor
