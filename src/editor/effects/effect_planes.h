// The picture every effect of the Effects and Rotate menus reads and
// writes: a plain grid of colour values. The colour image, the AND mask
// (black opaque, white transparent) and, for an icon with alpha, the grey
// alpha picture (grey level = alpha) all travel in it. The effects' cores
// work on these; the window reads them out of its picture boxes and draws
// the results back.
#pragma once

#include <cstdint>

#include "platform/gdi.h"
#include "platform/grid.h"
#include "platform/picturebox.h"

namespace pix::effects {

// Colour values 0x00BBGGRR, (x, y) with row 0 at the top.
using ColourPlane = pix::Grid<win::COLORREF>;

// An image with its AND mask.
struct ImageAndMask {
    ColourPlane image, mask;
};

using win::kBlack;
using win::kWhite;
constexpr win::COLORREF kSilver = 0xC0C0C0;

// The kinds of pixel of an image and mask: opaque (mask black), transparent
// (mask white, image black) and inverted (mask white, image not black).
inline bool IsOpaque(const ColourPlane& mask, int32_t x, int32_t y) { return mask(x, y) == kBlack; }
inline bool IsTransparent(const ColourPlane& image, const ColourPlane& mask, int32_t x, int32_t y) {
    return mask(x, y) != kBlack && image(x, y) == kBlack;
}

// Channels of a colour value and a colour from channels clamped to 0..255.
inline int Red(win::COLORREF c) { return static_cast<int>(c & 255); }
inline int Green(win::COLORREF c) { return static_cast<int>((c >> 8) & 255); }
inline int Blue(win::COLORREF c) { return static_cast<int>((c >> 16) & 255); }
win::COLORREF ClampedRGB(int r, int g, int b);

// The top-left w x h pixels of a 32-bpp bitmap (fewer when it is smaller;
// the rest black).
ColourPlane ReadPlane(const win::Bitmap& bitmap, int32_t w, int32_t h);
// The drawing of a picture box at its inner size.
ColourPlane ReadPlane(pix::PictureBox& box);
// Writes the plane into the box's drawing at (0, 0) (clipped to the box)
// and makes the drawing the box's picture.
void DrawPlane(const ColourPlane& plane, pix::PictureBox& box);
// The box emptied and sized to the plane, then the plane drawn into it.
void PutPlane(const ColourPlane& plane, pix::PictureBox& box);

// The w x h window of `p` whose top-left is (left, top), over `fill`
// where it reaches beyond `p`.
ColourPlane WindowOf(const ColourPlane& p, int32_t left, int32_t top, int32_t w, int32_t h, win::COLORREF fill);

// A grey alpha picture after a transform: white where `mask` is
// transparent, and every pixel whose channels differ made the grey
// (R + G + B) \ 3. `mask` has the picture's size.
void SettleGreyAlpha(ColourPlane& grey, const ColourPlane& mask);

}  // namespace pix::effects
