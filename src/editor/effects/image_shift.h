// Shift Image: the icon moved one pixel at a time in eight directions from
// a snapshot, pixels pushed past an edge falling away and the area left
// behind transparent. An offset that has reached its bound (only the last
// column or row still showing) jumps to the opposite bound, so the icon
// wraps from one edge to the other: 2W - 1 steps bring it round.
#pragma once

#include <cstdint>
#include <optional>

#include "editor/effects/effect_planes.h"

namespace pix::effects {

// The cell of the 3 x 3 arrow picture under (x, y), with c one third of the
// picture's width for both axes: 1 up-left, 2 up, 3 up-right, 4 right, 5
// down-right, 6 down, 7 down-left, 8 left; 0 the centre and the lines
// between a side cell and the centre.
int ShiftCell(float x, float y, float pictureWidth);

// ShiftOffsetX and ShiftOffsetY: a snapshot pixel (x, y) is drawn at
// (x - dx, y - dy).
struct ShiftOffsets {
    int32_t dx = 0, dy = 0;
    bool operator==(const ShiftOffsets&) const = default;
};

// One click on cell `cell` of a w x h icon.
ShiftOffsets StepShift(ShiftOffsets o, int cell, int32_t w, int32_t h);

struct ShiftedIcon {
    ColourPlane image, mask;
    ColourPlane alpha;  // the grey alpha picture; empty without one
};

// The snapshot (image, mask and, when given, grey alpha) drawn at the
// offsets: transparent everywhere first (white in the alpha picture), then
// every snapshot pixel that is not transparent lands opaque at its new
// place (an inverted pixel lands as an opaque pixel of its colour, the alpha
// goes with it, alpha 0 included).
ShiftedIcon ShiftIcon(const ColourPlane& image, const ColourPlane& mask, const ColourPlane* alpha, ShiftOffsets o);

}  // namespace pix::effects
