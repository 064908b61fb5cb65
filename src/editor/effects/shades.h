// The whole-image effects of the shades panel: the four shades (Embossed,
// Engraved, Raised, Shadowed: the icon's shape repeated one pixel off in
// fixed colours behind it), Cast (each pixel's difference to its lower-right
// neighbour plus a chosen colour), Grayscale and Invert. Each reads only the
// editing area's image and mask and answers a new pair; alpha is never
// touched.
#pragma once

#include <array>
#include <string>

#include "editor/effects/effect_planes.h"

namespace pix::effects {

// The modes of the panel (ShadesMode); 0 while it shows none.
enum ShadesMode : int { kShadesNone = 0, kEmbossed = 1, kEngraved = 2, kRaised = 3, kShadowed = 4, kCast = 5,
                        kGrayscale = 6, kInvert = 7 };

// The panel's caption of a mode ("Embossed" ... "Invert / Negative"), "" for 0.
std::string ShadesCaption(int mode);

// Modes 1 to 4 (another mode answers a fully transparent pair). The shadow
// colour is the Shadowed mode's lower-right shade (the current colour or
// black). Inverted pixels count as not opaque.
ImageAndMask Shade(const ColourPlane& image, const ColourPlane& mask, int mode, win::COLORREF shadow);

// Cast with the values (red, green, blue) 0..255: every pixel that is not
// transparent becomes |p - n + c| per channel (at most 255), n its
// lower-right neighbour (black beyond the edge). The mask is kept.
ColourPlane Cast(const ColourPlane& image, const ColourPlane& mask, const std::array<int, 3>& cast);

// The grey level of a colour: (R x 0.299 + G x 0.587) + B x 0.114, at most
// 255, rounded with halves to even.
int GreyLevel(win::COLORREF c);
// Every pixel that is not transparent becomes its grey level.
ColourPlane Grayscale(const ColourPlane& image, const ColourPlane& mask);
// Every pixel that is not transparent becomes its negative.
ColourPlane Invert(const ColourPlane& image, const ColourPlane& mask);

// The cast controls: three values and the slider position they last left.
struct CastSetting {
    std::array<int, 3> values{127, 127, 127};
    int slider = 127;  // CastSliderValue, also the slider's Value
};
// The mean of the three values, rounded (it never ends in a half).
int CastMean(const std::array<int, 3>& values);
// The slider moved to `position`: each value moves by the change since the
// last position and is clamped to 0..255; the slider settles on the mean.
CastSetting MoveCastSlider(const CastSetting& s, int position);
// A list changed one value: the slider settles on the mean.
CastSetting PickCastValue(const CastSetting& s, int channel, int value);

}  // namespace pix::effects
