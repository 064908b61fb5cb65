// Brightness: the colour channels of every opaque pixel multiplied by a
// factor, the product held in single precision and cut to a whole number
// (0.9 x 100 gives 90), then clamped to 0..255.
#pragma once

#include "editor/effects/effect_planes.h"

namespace pix::editor {

using effects::ColourPlane;

// The factor of a list value v (-90..90): (v + 100) / 100 as a single.
float BrightnessFactor(int percent);
constexpr float kBrighterStep = 1.1f, kDarkerStep = 0.9f;

enum class BrightnessChannel { All = -1, Red = 0, Green = 1, Blue = 2 };

// Every pixel whose mask pixel is black; the others keep their colour.
void AdjustBrightness(ColourPlane& pic, const ColourPlane& mask, float factor,
                      BrightnessChannel channel = BrightnessChannel::All);

}  // namespace pix::editor
