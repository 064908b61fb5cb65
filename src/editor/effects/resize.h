// Resize of a square icon to a standard size: the bilinear resampler that
// keeps transparent pixels from bleeding into opaque ones, the nearest-
// neighbour resampling through the image codec engine, and the resize of a
// whole icon (image, mask and grey alpha picture) that either succeeds
// completely or leaves nothing changed.
#pragma once

#include <array>
#include <optional>

#include "editor/effects/effect_planes.h"
#include "editor/model/ContainerRecord.h"

namespace pix::editor {

using effects::ColourPlane;
using effects::ImageAndMask;

// The target sizes of the size list (" 16 x 16" .. " 128 x 128").
extern const std::array<const char*, 7> kResizeSizeItems;
// The target edge of a list index (6 and any other index: 128).
int32_t ResizeTargetEdge(int listIndex);
// The list index of an icon's present width, or -1 when it is no source size.
int ResizeListIndexOf(int32_t width);

// Four source pixels per target pixel (ratios (w - 1) / w2 in single
// precision): a base sample under a transparent mask counts as `screen`,
// a transparent neighbour as the base sample.
ColourPlane ResizeImageBilinear(const ColourPlane& src, const ColourPlane& mask, int32_t w2, int32_t h2,
                                  win::COLORREF screen);

// Nearest neighbour through the codec engine over `back`; nothing when the
// engine fails.
std::optional<ColourPlane> ResizeNearest(const ColourPlane& src, int32_t w2, int32_t h2, win::COLORREF back);

// A plain shrinking stretch in the default BLACKONWHITE mode: a target
// pixel is black when any source pixel merged into it is black.
ColourPlane StretchMask(const ColourPlane& mask, int32_t w2, int32_t h2);

struct ResizedIcon {
    ImageAndMask icon;                    // transparent pixels black in the image
    std::optional<ColourPlane> grey;  // when a grey alpha picture was given
};
// The icon at n x n (`useNearest`: the codec engine's nearest neighbour,
// else the bilinear resampler with the stretched mask). With `grey`, the
// grey alpha picture too: white where the new mask is transparent, coloured
// pixels made grey. Nothing when a resampling failed.
std::optional<ResizedIcon> ResizeIcon(const ColourPlane& image, const ColourPlane& mask,
                                      const ColourPlane* grey, int32_t n, bool useNearest);

// The record of a resized icon: a new icon of n x n with the colours and
// bits given ("Modified size 48x48"), no file, item, cursor or hot spot,
// changed; it has alpha exactly when bits is 32. Its files are still
// proposed under the original's name (SourceName).
void WriteResizedRecord(ContainerRecord& r, int32_t oldWidth, int32_t oldHeight, int32_t n, int32_t colours,
                        int16_t bits);

}  // namespace pix::editor
