// The controls of the effect panels of colour reduction, Shift Image, the
// shades, the gradient, the sphere and the circle border that the side
// panels' common set does not hold, with the places they take on their
// panels, and the state these panels keep between their events.
#pragma once

#include <optional>

#include "editor/effects/circle_border.h"
#include "editor/effects/effect_planes.h"
#include "editor/effects/image_shift.h"
#include "editor/effects/shades.h"
#include "platform/forms/forms.h"

namespace pixolune_main {

struct EffectPanelControls {
    explicit EffectPanelControls(pix::forms::ControlArray<pix::forms::Frame>& fraPanel);
    // Places the controls on their panels (after the window's own layout).
    void ApplyLayout(pix::forms::Form& form);

    // 8 Create circle border
    pix::forms::ControlArray<pix::forms::Label> lblCircleBorder;  // 0 the preview's place, 1 "(Select border color)"
    pix::forms::PictureBoxControl picCircleBorderColorChart;
    // 9 Sphere
    pix::forms::PictureBoxControl cmdSphereColor;  // its back colour is the ball's colour
    // 11 Gradient unpainted area
    pix::forms::ControlArray<pix::forms::OptionButton> OptGradType;  // 0..3
    pix::forms::Label lblGradientBase;
    // 0 and 1: swatches whose back colours are the two colours; the swap "<>" beside them.
    pix::forms::ControlArray<pix::forms::PictureBoxControl> cmdGradientColor;
    pix::forms::CommandButton cmdGradientColorSwap;
    pix::forms::ControlArray<pix::forms::Label> lblGradient;              // 4..7
    // 14 Effects - shades
    pix::forms::Label lblEffectsSample;
    pix::forms::CheckBox ckbUseSelectedColor;
    // Its caption, on two lines beside it (one line is wider than the panel); a click on it ticks the box.
    pix::forms::Label lblUseSelectedColor;
    pix::forms::ControlArray<pix::forms::Label> lblCast;  // 0 the slider's ends, 1 the lists' headings
    // 16 Shift Image
    pix::forms::ControlArray<pix::forms::Label> lblShift;  // 0 instruction, 1 notice
    pix::forms::PictureBoxControl picShiftDirBase;        // the 3 x 3 arrows
    pix::forms::CommandButton cmdShiftRestore;
    // 17 Reduce number of colors
    pix::forms::ControlArray<pix::forms::Label> lblConfineColors;  // 0 heading, 1 the preview's place
};

// What these panels keep while they are shown.
struct EffectPanelState {
    int ShadesMode = 0;
    pix::effects::CastSetting Cast;  // the three cast values and CastSliderValue
    pix::effects::ShiftOffsets Shift;
    // The Shift Image snapshot: image, mask and grey alpha (alpha icons only).
    pix::effects::ColourPlane ShiftImage, ShiftMask, ShiftAlpha;
    float SphereLightX = 0, SphereLightY = 0;
    pix::effects::ColourPlane SphereOutline;  // the ball's outline drawn when the panel opened
    std::optional<pix::effects::CircleBorderResult> CircleBorder;  // the last preview
};

}  // namespace pixolune_main
