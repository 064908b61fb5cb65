// The disabled-button look: every opaque pixel that is not pure white and
// whose luminance (0.299 R + 0.587 G + 0.114 B) lies below the cut-off
// becomes mid grey with a white copy one pixel right and down; everything
// else becomes transparent.
#pragma once

#include "editor/effects/effect_planes.h"

namespace pix::editor {

using effects::ColourPlane;
using effects::ImageAndMask;

constexpr win::COLORREF kDisabledGrey = 0x808080;
// The cut-off list: "135" to "255", "195" chosen when the panel opens.
constexpr int kDisabledCutoffFirst = 135, kDisabledCutoffDefault = 195;

ImageAndMask DisabledButtonImage(const ColourPlane& image, const ColourPlane& mask, int cutoff);

}  // namespace pix::editor
