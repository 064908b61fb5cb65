// Buttonize: a raised frame of one to three rings along the icon's edges in
// one of three patterns, every frame pixel opaque, and the four corner
// pixels transparent. The inner pixels are not touched.
#pragma once

#include "editor/effects/effect_planes.h"

namespace pix::effects {

constexpr win::COLORREF kButtonGrey = 0x808080;   // RGB(128, 128, 128)
constexpr win::COLORREF kButtonLight = 0xE0E0E0;  // RGB(224, 224, 224)
constexpr win::COLORREF kButtonDark = 0x888488;   // RGB(136, 132, 136)

struct ButtonizedIcon {
    ColourPlane image, mask;
    ColourPlane alpha;  // the grey alpha picture, when one was given
};

// The frame of pattern 0, 1 or 2 (the list's "1", "2", "3") drawn into a
// copy of the icon; another pattern answers the icon unchanged. With a grey
// alpha picture the frame is white (alpha 255) there, and the corners
// become transparent in all three pictures (black image, white mask, alpha
// 0), so that they are not left as screen-inverting pixels.
ButtonizedIcon Buttonize(const ColourPlane& image, const ColourPlane& mask, const ColourPlane* alpha, int pattern);

}  // namespace pix::effects
