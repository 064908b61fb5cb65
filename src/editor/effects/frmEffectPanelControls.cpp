/*
 * Builds the extra controls of the effect panels and places them. The constructor creates them on
 * the frames passed in and sets texts, borders and fonts, while positions wait for ApplyLayout,
 * which hands one table to the form layout routine. That table also places controls this struct
 * does not own, such as cboSphere, lblSphere and hsrCast. A control's frame index in the
 * constructor and its fraPanel number in the table have to agree.
 */
#include "editor/effects/frmEffectPanelControls.h"

namespace pixolune_main {

using pix::forms::Units;
constexpr Units P = Units::Pixels;

// The frames are indexed directly, so fraPanel 8, 9, 11, 14, 16 and 17 must be loaded before this
// object is built. Single controls are made in the initialiser list; control arrays get their
// elements through Load in the body, before an element is first used.
EffectPanelControls::EffectPanelControls(pix::forms::ControlArray<pix::forms::Frame>& p)
    : picCircleBorderColorChart(p[8], "picCircleBorderColorChart"),
      cmdSphereColor(p[9], "cmdSphereColor"),
      lblGradientBase(p[11], "lblGradientBase"),
      cmdGradientColorSwap(p[11], "cmdGradientColorSwap"),
      lblEffectsSample(p[14], "lblEffectsSample"),
      ckbUseSelectedColor(p[14], "ckbUseSelectedColor"),
      lblUseSelectedColor(p[14], "lblUseSelectedColor"),
      picShiftDirBase(p[16], "picShiftDirBase"),
      cmdShiftRestore(p[16], "cmdShiftRestore") {
    for (int i = 0; i <= 1; ++i) lblCircleBorder.Load(i, p[8], "lblCircleBorder");
    // Label 0 is given no caption, since it merely marks where the preview goes.
    lblCircleBorder[1].SetCaption("(Select border color)");
    picCircleBorderColorChart.SetBorderStyle(0);
    cmdSphereColor.SetToolTipText("Click to select sphere color");
    static const char* const types[4] = {"Linear", "Symmetric", "Square", "Spherical"};
    for (int i = 0; i <= 3; ++i) {
        OptGradType.Load(i, p[11], "OptGradType");
        OptGradType[i].SetCaption(types[i]);
    }
    // Entries 0 and 1 go to the two swatches in the loop, entry 2 to the swap button after it.
    static const char* const colourTips[3] = {"Click for first color", "Click for second color",
                                              "Swap 1st & 2nd colors"};
    for (int i = 0; i <= 1; ++i) {
        cmdGradientColor.Load(i, p[11], "cmdGradientColor");
        cmdGradientColor[i].SetToolTipText(colourTips[i]);
        cmdGradientColor[i].SetBorderStyle(1);
    }
    cmdGradientColorSwap.SetCaption("<>");
    cmdGradientColorSwap.SetToolTipText(colourTips[2]);
    cmdSphereColor.SetBorderStyle(1);
    static const char* const gradientTexts[4] = {"Colors:", "At", "\xC2\xB0", "Click on image to change center point"};
    // The labels start at index 4 while the text array starts at 0, hence i - 4: label 4 gets
    // "Colors:" and label 7 the centre point hint.
    for (int i = 4; i <= 7; ++i) {
        lblGradient.Load(i, p[11], "lblGradient");
        lblGradient[i].SetCaption(gradientTexts[i - 4]);
    }
    lblUseSelectedColor.SetCaption("Use currently selected color (otherwise black)");
    // Makes the caption act as part of the check box: 0 becomes 1, and a non-zero value goes back
    // to 0. The handler captures this, so the object must stay at its address while the label can
    // be clicked.
    lblUseSelectedColor.Click = [this] { ckbUseSelectedColor.SetValue(ckbUseSelectedColor.Value() ? 0 : 1); };
    // Fixed-pitch captions whose blanks place the words: "-" and "+" under
    // the slider's ends, the colour names over the three lists. At a
    // readable size (six pixels a letter) the runs of blanks are made wider
    // under the slider and narrower over the lists, whose caption stands at
    // the right so that "Blue" ends over the third list.
    for (int i = 0; i <= 1; ++i) {
        lblCast.Load(i, p[14], "lblCast");
        lblCast[i].SetFontPixels("Courier New", 10, false);
    }
    lblCast[0].SetCaption("-                    +");
    lblCast[0].SetWordSpacing(60);
    lblCast[1].SetCaption("     Red                Green             Blue");
    lblCast[1].SetWordSpacing(-40);
    lblCast[1].SetAlignment(1);
    for (int i = 0; i <= 1; ++i) lblShift.Load(i, p[16], "lblShift");
    lblShift[0].SetCaption("Click any of the 8 directional arrows to shift image");
    lblShift[1].SetCaption("(Changes will be committed on Close)");
    picShiftDirBase.SetBorderStyle(0);
    cmdShiftRestore.SetCaption("Restore");
    for (int i = 0; i <= 1; ++i) lblConfineColors.Load(i, p[17], "lblConfineColors");
    lblConfineColors[0].SetCaption("Confine to");
}

void EffectPanelControls::ApplyLayout(pix::forms::Form& form) {
    // Fields run name, index (-1 for a control outside an array), panel, unit, left, top, width
    // and height. The cast lists start at 20, 86 and 152, 60 wide with gaps of 6, so the last one
    // ends at 212, as does the slider at 20 + 192; moving one means adjusting the other. The check
    // box ends at 8 + 20 = 28, where its caption begins. lblSphere 0 and 1 share one rectangle.
    static const pix::forms::LayoutEntry kTable[] = {
        {"lblCircleBorder", 0, "fraPanel(8)", P, 20, 30, 132, 132},
        {"lblCircleBorder", 1, "fraPanel(8)", P, 20, 222, 200, 15},
        {"picCircleBorderColorChart", -1, "fraPanel(8)", P, 20, 240, 139, 37},
        {"cboSphere", -1, "fraPanel(9)", P, 70, 30, 140, 22},
        {"lblSphere", 0, "fraPanel(9)", P, 20, 62, 136, 136},
        {"lblSphere", 1, "fraPanel(9)", P, 20, 62, 136, 136},
        {"lblSphere", 2, "fraPanel(9)", P, 20, 204, 210, 15},
        {"lblSphere", 3, "fraPanel(9)", P, 164, 66, 66, 15},
        {"lblSphere", 4, "fraPanel(9)", P, 20, 34, 48, 15},
        {"cmdSphereColor", -1, "fraPanel(9)", P, 168, 84, 40, 24},
        {"lblGradient", 5, "fraPanel(11)", P, 20, 34, 16, 16},
        {"cboGradientAngle", 0, "fraPanel(11)", P, 38, 30, 64, 22},
        {"cboGradientAngle", 1, "fraPanel(11)", P, 118, 30, 64, 22},
        {"lblGradient", 6, "fraPanel(11)", P, 186, 30, 16, 16},
        {"lblGradientBase", -1, "fraPanel(11)", P, 48, 58, 136, 136},
        {"OptGradType", 0, "fraPanel(11)", P, 20, 198, 100, 18},
        {"OptGradType", 1, "fraPanel(11)", P, 120, 198, 100, 18},
        {"OptGradType", 2, "fraPanel(11)", P, 20, 218, 100, 18},
        {"OptGradType", 3, "fraPanel(11)", P, 120, 218, 100, 18},
        {"lblGradient", 4, "fraPanel(11)", P, 20, 244, 50, 16},
        {"cmdGradientColor", 0, "fraPanel(11)", P, 72, 240, 40, 24},
        {"cmdGradientColor", 1, "fraPanel(11)", P, 118, 240, 40, 24},
        {"cmdGradientColorSwap", -1, "fraPanel(11)", P, 164, 240, 40, 24},
        {"lblGradient", 7, "fraPanel(11)", P, 20, 272, 205, 30},
        {"lblCast", 1, "fraPanel(14)", P, 20, 20, 174, 14},
        {"cboCast", 0, "fraPanel(14)", P, 20, 36, 60, 22},
        {"cboCast", 1, "fraPanel(14)", P, 86, 36, 60, 22},
        {"cboCast", 2, "fraPanel(14)", P, 152, 36, 60, 22},
        {"hsrCast", -1, "fraPanel(14)", P, 20, 64, 192, 16},
        {"lblCast", 0, "fraPanel(14)", P, 20, 80, 200, 14},
        {"cmdCastRestore", -1, "fraPanel(14)", P, 20, 100, 80, 24},
        {"lblEffectsSample", -1, "fraPanel(14)", P, 48, 132, 136, 136},
        {"ckbUseSelectedColor", -1, "fraPanel(14)", P, 8, 280, 20, 18},
        {"lblUseSelectedColor", -1, "fraPanel(14)", P, 28, 280, 200, 30},
        {"lblShift", 0, "fraPanel(16)", P, 8, 22, 220, 30},
        {"lblShift", 1, "fraPanel(16)", P, 8, 236, 220, 16},
        {"picShiftDirBase", -1, "fraPanel(16)", P, 66, 60, 96, 96},
        {"cmdShiftRestore", -1, "fraPanel(16)", P, 66, 180, 96, 25},
        {"lblConfineColors", 0, "fraPanel(17)", P, 8, 18, 220, 16},
        {"cboConfineColors", -1, "fraPanel(17)", P, 20, 40, 140, 22},
        {"lblConfineColors", 1, "fraPanel(17)", P, 50, 96, 132, 132},
    };
    pix::forms::ApplyLayout(form, kTable);
}

}  // namespace pixolune_main
