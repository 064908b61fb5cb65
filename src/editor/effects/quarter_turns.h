// The flips and quarter turns: exact pixel copies, the same for colour
// images, masks and grey alpha pictures.
#pragma once

#include "editor/effects/effect_picture.h"

namespace pix::editor {

enum class QuarterTurn {
    FlipHorizontal,  // (x, y) -> (w - 1 - x, y)
    FlipVertical,    // (x, y) -> (x, h - 1 - y)
    Left,            // h wide, w high: (x, y) -> (y, w - 1 - x)
    Right,           // h wide, w high: (x, y) -> (h - 1 - y, x)
};

EffectPicture TurnPicture(const EffectPicture& src, QuarterTurn turn);

}  // namespace pix::editor
