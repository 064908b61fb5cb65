// Gradient fill of the unpainted area: the colour ramp shared with the
// sphere, the samples of the four gradient types (Linear, Symmetric, Square,
// Spherical) at the icon's size, and the fill that puts the chosen sample
// under every transparent pixel and makes the icon opaque.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/effects/effect_planes.h"

namespace pix::effects {

// `steps` colours from one step after `first` to exactly `second`: entry
// i - 1 is first + i x (second - first) / steps per channel (the step held
// in single precision, the sum rounded with halves to even). No entry for
// steps <= 0.
std::vector<win::COLORREF> BuildColorRamp(win::COLORREF first, win::COLORREF second, int32_t steps);

// The ring of concentric one-pixel circles around (cx, cy) that pixel (x, y)
// lies on: its distance from the centre, rounded. Circles of radius 0 .. n - 1
// drawn one after the other cover every pixel whose ring is below n, and
// leave none undrawn between two radii.
int32_t CircleRing(int32_t x, int32_t y, double cx, double cy);

enum GradientType : int { kLinear = 0, kSymmetric = 1, kSquare = 2, kSpherical = 3 };

// The side of the square a straight gradient is drawn in before it is
// turned: nearest(sqrt(w^2 + h^2) + 2).
int32_t GradientSquareSide(int32_t w, int32_t h);
// The Linear (symmetric false) or Symmetric sample of w x h at `angle`
// degrees: rows of the ramp in the square, turned about its centre with
// smoothing, and the middle w x h of it.
ColourPlane LinearSample(bool symmetric, int32_t w, int32_t h, int32_t angle, win::COLORREF first,
                         win::COLORREF second);
// The Square sample: nested three-pixel outlines from the edge inwards.
ColourPlane SquareSample(int32_t w, int32_t h, win::COLORREF first, win::COLORREF second);
// The farthest of the four points one pixel outside the corners from (x, y).
float FarthestCornerDistance(int32_t w, int32_t h, float x, float y);
// The Spherical sample around (x, y): rings of the ramp on white.
ColourPlane SphericalSample(int32_t w, int32_t h, float x, float y, win::COLORREF first, win::COLORREF second);

struct GradientResult {
    ColourPlane image, mask;
    ColourPlane alpha;  // all white (alpha 255) when an alpha picture was given
};
// The fill: every pixel with a white mask takes the sample's colour; with an
// alpha picture of the icon's size, every other pixel whose alpha is below
// 255 (0 included) becomes the blend of itself over the sample by its
// alpha. The mask becomes all black.
GradientResult ApplyGradient(const ColourPlane& image, const ColourPlane& mask, const ColourPlane* alpha,
                             const ColourPlane& sample);

}  // namespace pix::effects
