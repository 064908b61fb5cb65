// An icon drawn with its alpha over a solid colour, the way the editor shows
// alpha effects: the target takes the colour, and every pixel the mask marks
// opaque (black) mixes its colour with it by p = Int(alpha / 255 x 100) per
// cent, each channel rounded down.
#pragma once

#include <cstdint>

#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix::colour {

// The silver behind every alpha effect.
constexpr win::COLORREF kAlphaBackColour = 0xC0C0C0;

// One channel of an image pixel mixed over a back colour channel.
int BlendChannel(int pixel, int back, uint8_t alpha);

// Fills the top-left w x h of `target` (32 bpp) with `colour`; then, when
// `alpha` is exactly w x h, writes the blend at every pixel whose mask pixel
// is black. `image` and `mask` are 32-bpp bitmaps of at least w x h. A grid
// of another size draws only the colour. Answers whether the blend was drawn.
bool BlendAlphaOnColor(const pix::ByteGrid& alpha, const win::Bitmap& mask, const win::Bitmap& image, int32_t w,
                       int32_t h, win::COLORREF colour, win::Bitmap& target);

// Pixel access in colour values 0x00BBGGRR (32-bpp bitmaps; written pixels
// get a zero fourth byte, as the device writes colours).
win::COLORREF PixelAt(const win::Bitmap& b, int32_t x, int32_t y);
void SetPixelAt(win::Bitmap& b, int32_t x, int32_t y, win::COLORREF c);

}  // namespace pix::colour
