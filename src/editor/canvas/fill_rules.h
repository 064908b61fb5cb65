// The click tools that act on the whole icon: Fill (the 4-connected area of
// the clicked composite colour), Replace Color (every pixel showing the
// clicked colour) and the Color Picker. They decide by the actual-size
// composite and write the colour image and the mask; a pixel is transparent
// when its image is black and its mask white. What they changed is reported
// per pixel so the caller can keep a 32-bpp icon's alpha in step.
#pragma once

#include <cstdint>

#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix::editor {

struct IconPlanes {
    win::Bitmap* image = nullptr;            // picImage, 32 bpp
    win::Bitmap* mask = nullptr;             // picMask, 32 bpp
    const win::Bitmap* composite = nullptr;  // PicIcon, 32 bpp
    int32_t width = 0, height = 0;
};

// Per-pixel outcome of a click tool: 0 untouched, 1 painted opaque, 2 made
// transparent.
enum : uint8_t { kUntouched = 0, kPaintedOpaque = 1, kMadeTransparent = 2 };

// Fill at icon pixel (x, y). Without `makeTransparent` the pixels of the
// clicked pixel's kind (transparent or not) in the 4-connected area of its
// composite colour take `color` with a black mask; with it, the pixels of
// that area that are not transparent become transparent (nothing happens on
// a transparent pixel). Answers the number of pixels changed.
int32_t FillAt(IconPlanes& p, int32_t x, int32_t y, win::COLORREF color, bool makeTransparent,
               pix::ByteGrid* changes = nullptr);

// Replace Color at (x, y): every pixel whose composite colour equals the
// clicked one takes `color` with a black mask, or becomes transparent. On the
// screen grey, which transparent and opaque grey pixels both show, only the
// pixels of the clicked pixel's own kind change.
int32_t ReplaceColorAt(IconPlanes& p, int32_t x, int32_t y, win::COLORREF color, bool makeTransparent,
                       pix::ByteGrid* changes = nullptr);

// The composite colour at (x, y) as a COLORREF, or -1 outside the picture.
int32_t PickColorAt(const win::Bitmap& composite, int32_t x, int32_t y);

}  // namespace pix::editor
