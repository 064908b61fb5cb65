/*
 * Moves each pixel of a picture to its place after a flip or quarter turn. TurnPicture sizes the
 * result with TurnSwapsSides and places pixels with PlaceAfterTurn, so those two must agree on
 * which turns swap the sides, or writes would leave the result.
 */
#include "editor/effects/quarter_turns.h"

namespace pix::editor {

TurnedPlace PlaceAfterTurn(int32_t x, int32_t y, int32_t w, int32_t h, QuarterTurn turn) {
    switch (turn) {
        case QuarterTurn::FlipHorizontal: return {w - 1 - x, y};
        case QuarterTurn::FlipVertical: return {x, h - 1 - y};
        // In a 3 x 2 picture the top-right pixel (2, 0) goes to (0, 0) here, and to (1, 2) with
        // Right.
        case QuarterTurn::Left: return {y, w - 1 - x};
        case QuarterTurn::Right: return {h - 1 - y, x};
    }
    return {x, y};
}

bool TurnSwapsSides(QuarterTurn turn) { return turn == QuarterTurn::Left || turn == QuarterTurn::Right; }

ColourPlane TurnPicture(const ColourPlane& src, QuarterTurn turn) {
    const int32_t w = src.width(), h = src.height();
    ColourPlane out(TurnSwapsSides(turn) ? h : w, TurnSwapsSides(turn) ? w : h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const TurnedPlace p = PlaceAfterTurn(x, y, w, h, turn);
            out(p.x, p.y) = src(x, y);
        }
    return out;
}

}  // namespace pix::editor
