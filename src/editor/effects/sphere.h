// The sphere: a ball shaded by distance from a light point (a ramp from
// white at the light to the ball's colour), on the grey that marks every
// pixel outside the ball. A ring of the ramp that is that grey itself is
// nudged to RGB(208, 192, 192) so that it stays part of the ball.
#pragma once

#include <cstdint>
#include <string>

#include "editor/effects/effect_planes.h"

namespace pix::effects {

constexpr win::COLORREF kSphereGrey = 0xC0C0C0;
constexpr win::COLORREF kSphereNudgedGrey = 0xC0C0D0;  // RGB(208, 192, 192)

// The sizes of the panel's list: 0 "Normal Size", 1 "Smaller (3/4)", 2 "Tiny (1/2)".
enum SphereSize : int { kSphereNormal = 0, kSphereSmaller = 1, kSphereTiny = 2 };

// The ball's outline drawn when the panel opens: a disc of the ball's colour
// (rings 0 .. nearest((W - 2) / 2) - 1 around (W / 2, H / 2)) on grey.
ColourPlane SphereOutline(int32_t w, int32_t h, win::COLORREF colour);
// Whether (x, y) of the preview lies on the ball of `outline` (a point
// outside the picture does not).
bool OnSphere(const ColourPlane& outline, float x, float y);
// The preview with the light at (x, y): rings of the W-step ramp from white
// to the colour around the light, grey wherever the outline is grey.
ColourPlane SpherePreview(const ColourPlane& outline, float x, float y, win::COLORREF colour);

struct SphereIcon {
    ColourPlane image, mask;
    float lightX = 0, lightY = 0;  // scaled with the ball for the smaller sizes
};
// The icon Proceed makes: "Normal Size" from the preview itself; the smaller
// sizes drawn anew in a size x size work area centred in the icon. Every
// ball pixel is opaque in its shading colour, every other pixel transparent.
SphereIcon MakeSphere(const ColourPlane& preview, int size, float lightX, float lightY, win::COLORREF colour);

// The side of the work area of a smaller size for a W-wide icon.
int32_t SphereWorkSize(int32_t w, int size);

// The question before the icon is replaced.
std::string SphereQuestion();

}  // namespace pix::effects
