// Rotation by any angle: every pixel of a work square is mapped back into
// the source (single-precision trigonometry), optionally blended from four
// source pixels, and the painted content is either centred or kept about
// the source's centre as the pivot. Positive angles turn counter-clockwise
// on the screen.
#pragma once

#include <optional>

#include "editor/effects/effect_planes.h"
#include "platform/grid.h"

namespace pix::editor {

using effects::ColourPlane;
using effects::ImageAndMask;

struct RotateOptions {
    int angle = 0;            // whole degrees
    bool antialias = false;   // blend four source pixels
    bool isAlpha = false;     // a grey alpha picture: only opaque pixels carry, the fill is white
    bool center = true;       // false: the source's centre stays at the work square's centre
    bool keepSize = true;     // a centred result at least the source's size
};

// The side of the work square: sqrt(w^2 + h^2) + 2, nearest whole (47 for 32 x 32).
int32_t RotationWorkSide(int32_t w, int32_t h);

// The turned picture and mask, of the size the options give.
ImageAndMask RotateImageByAngle(const ColourPlane& image, const ColourPlane& mask, const RotateOptions& o);

// The middle w x h of a turned pair (as the panel keeps it): the offsets are
// half the difference of the sizes, nearest whole.
ImageAndMask MiddleOf(const ImageAndMask& turned, int32_t w, int32_t h);

// The icon after a turn by an angle that is not a multiple of 90: image and
// mask of the icon's size and, for an alpha icon, its grey alpha picture and
// the alpha values. With the cut-off ticked, pixels whose turned alpha is at
// most `cutoff` become transparent (alpha 255).
struct RotatedIcon {
    ImageAndMask icon;
    std::optional<ColourPlane> grey;
    pix::ByteGrid alpha;
};
RotatedIcon RotateIcon(const ColourPlane& image, const ColourPlane& mask, const ColourPlane* grey, int angle,
                       bool antialias, bool center, bool applyCutoff, int cutoff);

}  // namespace pix::editor
