// The flips and quarter turns: exact pixel copies, the same for colour
// images, masks and grey alpha pictures.
#pragma once

#include "editor/effects/effect_planes.h"
#include "platform/grid.h"

namespace pix::editor {

using effects::ColourPlane;

enum class QuarterTurn {
    FlipHorizontal,  // (x, y) -> (w - 1 - x, y)
    FlipVertical,    // (x, y) -> (x, h - 1 - y)
    Left,            // h wide, w high: (x, y) -> (y, w - 1 - x)
    Right,           // h wide, w high: (x, y) -> (h - 1 - y, x)
};

// Where pixel (x, y) of a w x h picture lands.
struct TurnedPlace {
    int32_t x, y;
};
TurnedPlace PlaceAfterTurn(int32_t x, int32_t y, int32_t w, int32_t h, QuarterTurn turn);
bool TurnSwapsSides(QuarterTurn turn);

ColourPlane TurnPicture(const ColourPlane& src, QuarterTurn turn);

// The same for the region's grids (its pixels and its alpha).
template <typename T>
pix::Grid<T> TurnGrid(const pix::Grid<T>& src, QuarterTurn turn) {
    const int32_t w = src.width(), h = src.height();
    pix::Grid<T> out(TurnSwapsSides(turn) ? h : w, TurnSwapsSides(turn) ? w : h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const TurnedPlace p = PlaceAfterTurn(x, y, w, h, turn);
            out(p.x, p.y) = src(x, y);
        }
    return out;
}

}  // namespace pix::editor
