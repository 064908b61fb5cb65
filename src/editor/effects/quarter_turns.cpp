#include "editor/effects/quarter_turns.h"

namespace pix::editor {

EffectPicture TurnPicture(const EffectPicture& src, QuarterTurn turn) {
    const int32_t w = src.width, h = src.height;
    const bool swaps = turn == QuarterTurn::Left || turn == QuarterTurn::Right;
    EffectPicture out(swaps ? h : w, swaps ? w : h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const win::COLORREF c = src.at(x, y);
            switch (turn) {
                case QuarterTurn::FlipHorizontal: out.at(w - 1 - x, y) = c; break;
                case QuarterTurn::FlipVertical: out.at(x, h - 1 - y) = c; break;
                case QuarterTurn::Left: out.at(y, w - 1 - x) = c; break;
                case QuarterTurn::Right: out.at(h - 1 - y, x) = c; break;
            }
        }
    return out;
}

}  // namespace pix::editor
