/*
 * Turns a click on a nine-cell arrow picture into a new pair of offsets, then redraws an icon at
 * those offsets. ShiftCell gives the cell, StepShift turns cell and old offsets into new ones, and
 * ShiftIcon draws from them. Nothing is kept between calls: the caller holds the offsets and
 * passes the same unshifted snapshot each time, since drawing from an already shifted result would
 * lose the pixels that fell off.
 */
#include "editor/effects/image_shift.h"

#include <algorithm>

namespace pix::effects {

// The corner tests include their border lines and the side tests don't, so with a width of 96 (c =
// 32) the point (32, 32) is cell 1 but (50, 32) gives 0.
int ShiftCell(float x, float y, float pictureWidth) {
    const float c = pictureWidth / 3;
    if (x <= c && y <= c) return 1;
    if (x > c && x < 2 * c && y < c) return 2;
    if (x >= 2 * c && y <= c) return 3;
    if (x > 2 * c && y > c && y < 2 * c) return 4;
    if (x >= 2 * c && y >= 2 * c) return 5;
    if (x > c && x < 2 * c && y > 2 * c) return 6;
    if (x <= c && y >= 2 * c) return 7;
    if (x < c && y > c && y < 2 * c) return 8;
    return 0;
}

namespace {
// The direction (-1, 0, +1) each cell moves the offsets in.
struct Step {
    int sx, sy;
};
// Indexed by cell number. The signs are the reverse of the visible movement because offsets are
// subtracted when drawing: up-left is {1, 1}.
constexpr Step kSteps[9] = {{0, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};

// Offsets run from 1 - size to size - 1; for size 32 that is -31 to 31, leaving one column or row
// visible at either end.
bool AtLimit(int32_t v, int s, int32_t size) { return s > 0 ? v >= size - 1 : v <= 1 - size; }
int32_t Opposite(int s, int32_t size) { return s > 0 ? 1 - size : size - 1; }
}  // namespace

ShiftOffsets StepShift(ShiftOffsets o, int cell, int32_t w, int32_t h) {
    if (cell < 1 || cell > 8 || w < 1 || h < 1) return o;
    const Step s = kSteps[cell];
    const bool xMoves = s.sx != 0, yMoves = s.sy != 0;
    // On a 32 x 16 icon, cell 1 pressed from (0, 0) reaches (15, 15); then dx goes on alone to 31,
    // and the next click wraps both to (-31, -15).
    const bool xAt = xMoves && AtLimit(o.dx, s.sx, w), yAt = yMoves && AtLimit(o.dy, s.sy, h);
    // A straight arrow wraps when its offset is at the bound; a diagonal one
    // only when both are, else each offset not at its bound moves.
    if ((!xMoves || xAt) && (!yMoves || yAt)) {
        if (xMoves) o.dx = Opposite(s.sx, w);
        if (yMoves) o.dy = Opposite(s.sy, h);
        return o;
    }
    if (xMoves && !xAt) o.dx += s.sx;
    if (yMoves && !yAt) o.dy += s.sy;
    return o;
}

ShiftedIcon ShiftIcon(const ColourPlane& image, const ColourPlane& mask, const ColourPlane* alpha, ShiftOffsets o) {
    const int32_t W = image.width(), H = image.height();
    ShiftedIcon out{ColourPlane(W, H, kBlack), ColourPlane(W, H, kWhite), ColourPlane()};
    const bool withAlpha = alpha && alpha->width() == W && alpha->height() == H;
    if (withAlpha) out.alpha = ColourPlane(W, H, kWhite);
    if (mask.width() != W || mask.height() != H) return out;
    // A positive offset skips the source columns that would land left of 0. With a negative one
    // the bounds test below drops the overflow: at dx = -3 and W = 32, column 29 would land on 32.
    for (int32_t i = std::max(0, o.dx); i < W; ++i)
        for (int32_t j = std::max(0, o.dy); j < H; ++j) {
            const int32_t tx = i - o.dx, ty = j - o.dy;
            if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
            // Black under a non-black mask is the transparent pair and leaves the background as it
            // is; black under a black mask is opaque black and is copied.
            if (image(i, j) == kBlack && mask(i, j) != kBlack) continue;
            out.image(tx, ty) = image(i, j);
            out.mask(tx, ty) = kBlack;
        }
    if (withAlpha)
        for (int32_t i = std::max(0, o.dx); i < W; ++i)
            for (int32_t j = std::max(0, o.dy); j < H; ++j) {
                const int32_t tx = i - o.dx, ty = j - o.dy;
                if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
                if ((*alpha)(i, j) == kBlack && mask(i, j) != kBlack) continue;
                out.alpha(tx, ty) = (*alpha)(i, j);
            }
    return out;
}

}  // namespace pix::effects
