// Sharpen and soften of the picture the panel shows (the actual-size
// composite, transparent pixels in the screen colour). Each run filters the
// picture it is given, so runs build on each other; only pixels whose mask
// is black change.
#pragma once

#include <string>

#include "editor/effects/effect_planes.h"

namespace pix::effects {

// The list's levels: 0 "Sharpen strong", 1 "Sharpen", 2 "Original", 3
// "Soften", 4 "Soften strong".
enum SharpenLevel : int { kSharpenStrong = 0, kSharpen = 1, kOriginal = 2, kSoften = 3, kSoftenStrong = 4 };
std::string SharpenSoftenItem(int level);

// One run of `level` over `picture`: sharpen adds k x (C - upper-left) (k 0.4
// or 0.2) from the second column and row on; soften mixes the pixel with
// its four neighbours (0.52 / 0.12 each, or 0.2 each) inside the border
// lines. Values are rounded and clamped. "Original" (and any other level)
// answers the picture unchanged.
ColourPlane SharpenSoften(const ColourPlane& picture, const ColourPlane& mask, int level);

}  // namespace pix::effects
