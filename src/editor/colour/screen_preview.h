// The preview of the icon over a screen colour: an icon without alpha is
// drawn as the screen shows it (the colour ANDed with the mask, XORed with
// the image: transparent pixels show the colour, inverting pixels the colour
// inverted); an icon with alpha is blended over the colour; and the alpha
// plot shows each alpha value as a grey.
#pragma once

#include <cstdint>

#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix::colour {

inline constexpr const char* kPreviewCaption = "Preview - different screen colors";
inline constexpr const char* kAlphaEffectsCaption = "Current icon with alpha effects";
inline constexpr const char* kNoIconInEditingAreaYet = "No icon in Editing Area yet";

// The screen colour a preview mode uses: the chosen colour in mode 0,
// silver in mode 1.
win::COLORREF PreviewScreenColour(int mode, win::COLORREF chosen);

// Draws the w x h preview into `out` (32 bpp, at least w x h). `alpha` is
// the icon's working alpha when it has alpha, else null; an alpha grid that
// is not w x h leaves the bare colour. Answers whether the icon was drawn.
bool DrawScreenPreview(const win::Bitmap& image, const win::Bitmap& mask, int32_t w, int32_t h,
                       const pix::ByteGrid* alpha, win::COLORREF colour, win::Bitmap& out);

// The alpha plot: RGB(a, a, a) at each pixel of the grid (`out` at least as
// large as the grid).
bool DrawAlphaPlot(const pix::ByteGrid& alpha, win::Bitmap& out);

}  // namespace pix::colour
