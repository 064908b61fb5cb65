// The alpha editor's rules without a window: the magnified views (icon over
// the screen colour with hatched transparent cells, or the alpha values as
// greys), the colour blend of the value controls, the default alpha values
// made from the transparency mask, the cutoff, the flattening into a plain
// icon and the hand-back of saved values. Pictures are colour grids of
// 0x00BBGGRR values indexed (x, y), row 0 at the top; alpha planes are byte
// grids of the same shape.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix::tools {

using ColourGrid = Grid<uint32_t>;

constexpr win::COLORREF kAlphaScreen = 0xC0C0C0;     // the screen colour RGB(192, 192, 192)
constexpr win::COLORREF kAlphaGridLine = 0x606060;   // RGB(96, 96, 96)
constexpr win::COLORREF kAlphaHatchLine = 0x5E5E5E;  // RGB(94, 94, 94)
constexpr win::COLORREF kMaskWhite = 0xFFFFFF;

// A 32-bpp bitmap as a colour grid and back (same size; the fourth byte is
// written 0).
ColourGrid ReadColours(const win::Bitmap& b);
void WriteColours(const ColourGrid& g, win::Bitmap& b);

// View pixels per icon pixel: 8 when a side exceeds 32, else 12.
int32_t AlphaZoom(int32_t iconW, int32_t iconH);

// inColorA at alpha inAlpha over inColorB, each channel rounded; a negative
// (system) colour counts as black.
win::COLORREF BlendColor(win::COLORREF inColorA, win::COLORREF inColorB, int32_t inAlpha);

// The step buttons: 17 up or down, held to 0..255.
int32_t StepAlphaUp(int32_t value);
int32_t StepAlphaDown(int32_t value);

// The scroll range of the view in one direction (0 when it fits) and the
// view's offset for a scroll value: at the maximum it goes 6 pixels further.
int32_t ViewScrollMaximum(int32_t viewSize, int32_t viewportSize);
int32_t ViewOffsetForScroll(int32_t value, int32_t maximum, int32_t viewSize, int32_t viewportSize);
// The view's place in the viewport: 0 when it fills it, else centred less
// one pixel (never negative).
int32_t ViewPlacement(int32_t viewSize, int32_t viewportSize);

// The hatch that marks transparent cells: screen colour with one-pixel
// diagonals where (x + y) mod 5 = 2.
ColourGrid HatchTile(int32_t size);

// The grid picture: window-background colour with grid lines between the
// cells (none at 0).
ColourGrid GridPicture(int32_t iconW, int32_t iconH, int32_t zoom, win::COLORREF background);
// The icon view: the icon magnified, ANDed with the grid, hatch in every
// cell that is transparent or has alpha 0, and the grid lines over it.
ColourGrid IconView(const ColourGrid& iconAlpha, const ColourGrid& mask, const ByteGrid& alpha, int32_t zoom,
                    win::COLORREF gridBackground);
// The grey view: each alpha value fills its cell as RGB(a, a, a), grid lines over it.
ColourGrid GreyView(const ByteGrid& alpha, int32_t zoom);

// The smoothing divisor of a weight in per cent: weight / 100 * 8 in single
// precision, rounded.
int32_t SmoothDivisor(int32_t weight);
// Seven samples (the pixel, its four neighbours, upper-left and
// lower-right; outside the picture `border`) summed per channel, divided by
// the divisor, capped at 255.
ColourGrid SmoothMask(const ColourGrid& source, int32_t weight, win::COLORREF border);
// Default alpha values of an icon: 255 everywhere, except that opaque
// pixels get 255 minus the mask smoothed twice (greyed) when that is not 0.
// All 255 when the mask has no opaque pixel.
ByteGrid DefaultAlphaValues(const ColourGrid& mask, int32_t weight);

// Every value at or below the cutoff becomes 0; answers how many changed.
int32_t ApplyCutOff(ByteGrid& alpha, int32_t cutoff);

// The plain icon the conversion to 24 bpp hands back: opaque pixels with
// alpha above 25 keep the icon view's colour; every other pixel is black
// with a white mask. `iconAlpha` is the icon view at actual size
// (basICOaaa::DrawAlphaPreview over the screen colour), composed from the
// current values.
struct FlatIcon {
    ColourGrid image, mask;
};
FlatIcon FlattenAlpha(const ColourGrid& iconAlpha, const ColourGrid& mask, const ByteGrid& alpha);

// Saved values: each 0 becomes 255 and its pixel transparent (mask white,
// image black). Answers whether a pixel was made transparent.
bool MakeZeroAlphaTransparent(ByteGrid& alpha, ColourGrid& image, ColourGrid& mask);

// The question before the icon is flattened to 24 BPP. With the cutoff on
// view it asks whether it was run; otherwise it says where it is.
std::string ConvertTo24Question(bool cutoffOnView);

}  // namespace pix::tools
