// Circle border: one or three anti-aliased rings that touch the icon's
// edges; ring pixels become opaque in the ring's colours, every pixel of a
// row outside the outer ring becomes transparent, and the pixels inside are
// kept. Which pixels are ring is told by what the ring drawing wrote, not by
// colour, so a black ring is drawn like any other.
#pragma once

#include <string>

#include "editor/effects/effect_planes.h"

namespace pix::effects {

// The styles of the panel: 0 "Default style" (three rings), 1 "Simple single".
enum CircleBorderStyle : int { kCircleDefault = 0, kCircleSingle = 1 };
constexpr win::COLORREF kCircleBand = 0xD4D4D4;  // RGB(212, 212, 212)

struct CircleBorderResult {
    ColourPlane rings;     // the ring layer as drawn (black where no ring)
    pix::ByteGrid isRing;  // 1 at every ring pixel
    pix::ByteGrid cleared; // 1 at every pixel made transparent outside the rings
    ColourPlane image, mask;
    pix::ByteGrid alpha;   // the working alpha with ring 255 and cleared 0 (when one was given)
};

// The border of `style` in `colour` over the icon. `alpha`, when given, is
// the icon's working alpha of its size.
CircleBorderResult CircleBorder(const ColourPlane& image, const ColourPlane& mask, const pix::ByteGrid* alpha,
                                int style, win::COLORREF colour);

// The grey alpha picture after the border: white (255) at ring pixels,
// black (0) at the cleared pixels, the rest as it was.
ColourPlane CircleBorderAlphaPicture(const ColourPlane& alphaPicture, const CircleBorderResult& r);

// "RGB(r, g, b)", the swatch's and the chart's tooltip.
std::string RgbText(win::COLORREF c);
// The colour of the border chart at (x, y) (two rows of 14 swatches,
// 139 x 37 pixels); -1 outside it.
int32_t CircleChartColour(int32_t x, int32_t y);
// The chart as a picture.
ColourPlane CircleChartPicture();

// The box of an alpha icon whose working alpha does not fit.
extern const char* const kCircleAlphaDiscrepant;

}  // namespace pix::effects
