/*
 * Multiplies the colour bytes of pixels whose mask is 0, in place, one channel or all three, each
 * through Scaled.
 */
#include "editor/effects/brightness.h"

#include <cmath>

namespace pix::editor {

namespace {

uint8_t Scaled(float factor, uint8_t c) {
    const float product = factor * static_cast<float>(c);
    const float cut = std::floor(product);
    // Clamped before the cast, because converting a float beyond the range of uint8_t is
    // undefined: 1.1 x 240 is about 264 and becomes 255.
    return cut <= 0 ? 0 : cut >= 255 ? 255 : static_cast<uint8_t>(cut);
}

}  // namespace

float BrightnessFactor(int percent) { return static_cast<float>((percent + 100) / 100.0); }

void AdjustBrightness(ColourPlane& pic, const ColourPlane& mask, float factor, BrightnessChannel channel) {
    // All is -1 and lets each k through; the other values are indices into rgb.
    const int which = static_cast<int>(channel);
    for (int32_t y = 0; y < pic.height(); ++y)
        for (int32_t x = 0; x < pic.width(); ++x) {
            // A pixel beyond the edge of a smaller mask is left alone too.
            if (!mask.contains(x, y) || mask(x, y) != 0) continue;
            const win::COLORREF c = pic(x, y);
            uint8_t rgb[3] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
            for (int k = 0; k < 3; ++k)
                if (which < 0 || which == k) rgb[k] = Scaled(factor, rgb[k]);
            pic(x, y) = win::RGB(rgb[0], rgb[1], rgb[2]);
        }
}

}  // namespace pix::editor
