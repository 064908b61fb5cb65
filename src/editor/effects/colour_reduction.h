// Colour reduction of the icon being edited: to an optimal palette of at
// most 256 colours, to the 16 standard colours (both with error diffusion),
// or to black and white by one of four dithering methods. The palette and
// dithering objects do the work; this decides what is reduced and keeps
// transparent pixels black. The mask never changes.
#pragma once

#include <string>

#include "editor/effects/effect_planes.h"

class clsWyPal;
class clsWyPalDither;

namespace pix::effects {

// Targets of the Reduce Colors submenu (its item index).
enum ReduceTarget : int { kReduceTo256 = 0, kReduceTo16 = 1, kReduceToMono = 2 };
// The black-and-white methods of the panel's list (its index).
enum MonoMethod : int { kStucki = 0, kFloydSteinberg = 1, kBurke = 2, kOrdered = 3 };

// The panel's heading for a target ("" for another value).
std::string ReductionTitle(int target);
// The box of an icon with alpha, which has to lose its alpha first.
std::string ReductionAlphaRefusal();

// The reduced image: `target` 0, 1 or 2 (with `method` for 2; another
// method, or another target, leaves the colours as they are). Pixels whose
// mask is white are black in the result. The objects are borrowed and
// emptied afterwards.
ColourPlane ReduceColours(const ColourPlane& image, const ColourPlane& mask, int target, int method,
                          clsWyPal& pal, clsWyPalDither& dither);

}  // namespace pix::effects
