// The wiring of the effect panels of colour reduction, Shift Image, the
// shades, sharpen and soften, the gradient, the sphere, buttonize and the
// circle border: their handlers, set once when the window is made, and the
// editing area's pictures read as planes for their cores.
#include "editor/effects/buttonize.h"
#include "editor/shell/frmPixolune.h"

namespace fx = pix::effects;

void frmPixolune::InitEffectPanels() {
    auto& sp = SidePanels;
    auto& ep = EffectPanels;
    // The sphere panel's texts beside its two boxes.
    static const char* const sphereTexts[3] = {"Click sphere to change light direction", "Select color", "Radius"};
    for (int i = 2; i <= 4; ++i) {
        sp.lblSphere.Load(i, Middle.fraPanel[9], "lblSphere");
        sp.lblSphere[i].SetCaption(sphereTexts[i - 2]);
    }
    ep.cmdSphereColor.SetBackColor(win::RGB(0, 0, 192));
    ep.cmdGradientColor[0].SetBackColor(win::RGB(0, 192, 192));
    ep.cmdGradientColor[1].SetBackColor(win::RGB(255, 255, 255));
    // The arrows replace the design's image holders; Shift Image has no Proceed.
    sp.imgShiftDirBase.SetVisible(false);
    sp.cmdProceed[16].SetVisible(false);

    // Shades (14): no effect shown once the panel changes.
    Links.ResetPanelState = [this, before = Links.ResetPanelState] {
        if (before) before();
        EffectState.ShadesMode = 0;
    };
    sp.hsrCast.Change = [this] { hsrCast_Change(); };
    for (int i = 0; i <= 2; ++i) sp.cboCast[i].Click = [this, i] { cboCast_Click(i); };
    sp.cmdCastRestore.Click = [this] { cmdCastRestore_Click(); };
    ep.ckbUseSelectedColor.Click = [this] { PreviewShades(); };
    // Sharpen and soften (13)
    sp.cboSharpenSoften.Click = [this] { cboSharpenSoften_Click(); };
    // Colour reduction (17)
    for (int i = 0; i <= 2; ++i) mnuEffectsSub3[i].Click = [this, i] { mnuEffectsSub3_Click(i); };
    sp.cboConfineColors.Click = [this] { cboConfineColors_Click(); };
    // Shift Image (16)
    Links.SnapshotForShift = [this] { SnapshotForShift(); };
    ep.picShiftDirBase.MouseMove = [this](int b, int s, float x, float y) { picShiftDirBase_MouseMove(b, s, x, y); };
    ep.picShiftDirBase.MouseUp = [this](int b, int s, float x, float y) { picShiftDirBase_MouseUp(b, s, x, y); };
    ep.picShiftDirBase.MouseLeave = [this] { DrawShiftArrows(0); };
    ep.cmdShiftRestore.Click = [this] { cmdShiftRestore_Click(); };
    // Gradient (11)
    for (int i = 0; i <= 3; ++i) {
        ep.OptGradType[i].Click = [this, i] { OptGradType_Click(i); };
        sp.picGradient[i].MouseUp = [this, i](int b, int s, float x, float y) { picGradient_MouseUp(i, b, s, x, y); };
    }
    ep.OptGradType[0].SetValue(true);
    for (int i = 0; i <= 1; ++i) sp.cboGradientAngle[i].Click = [this, i] { cboGradientAngle_Click(i); };
    for (int i = 0; i <= 1; ++i) ep.cmdGradientColor[i].Click = [this, i] { cmdGradientColor_Click(i); };
    ep.cmdGradientColorSwap.Click = [this] { cmdGradientColor_Click(2); };
    // Sphere (9)
    sp.PicSphere[0].MouseUp = [this](int b, int s, float x, float y) { PicSphere_MouseUp(0, b, s, x, y); };
    ep.cmdSphereColor.Click = [this] { cmdSphereColor_Click(); };
    // Buttonize (10)
    for (int i = 0; i <= 2; ++i) sp.picButtonize[i].Click = [this, i] { picButtonize_Click(i); };
    // Circle border (8)
    for (int i = 0; i <= 1; ++i) sp.optCircleBorder[i].Click = [this, i] { optCircleBorder_Click(i); };
    sp.picCircleBorderColor.Click = [this] { picCircleBorderColor_Click(); };
    ep.picCircleBorderColorChart.MouseMove = [this](int b, int s, float x, float y) {
        picCircleBorderColorChart_MouseMove(b, s, x, y);
    };
    ep.picCircleBorderColorChart.MouseUp = [this](int b, int s, float x, float y) {
        picCircleBorderColorChart_MouseUp(b, s, x, y);
    };
    sp.optCircleBorder[1].SetCaption("Simple single");
    sp.picCircleBorder.SetBorderStyle(0);
    sp.picCircleBorder.SetBackColor(0xC0C0C0);
    ep.picCircleBorderColorChart.Surface().SetInnerSize(139, 37);
    fx::DrawPlane(fx::CircleChartPicture(), ep.picCircleBorderColorChart.Surface());
    DrawShiftArrows(0);
    // The three buttonize samples: each pattern on a grey face.
    for (int i = 0; i <= 2; ++i) {
        const fx::ColourPlane face(32, 32, 0xC0C0C0);
        const fx::ButtonizedIcon b = fx::Buttonize(face, fx::ColourPlane(32, 32, 0), nullptr, i);
        fx::ColourPlane shown = b.image;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x)
                if (b.mask(x, y) != 0) shown(x, y) = 0xC0C0C0;
        sp.picButtonize[i].Surface().SetInnerSize(32, 32);
        fx::DrawPlane(shown, sp.picButtonize[i].Surface());
    }
}

fx::ColourPlane frmPixolune::ImagePlane() { return fx::ReadPlane(Edit.picImage); }
fx::ColourPlane frmPixolune::MaskPlane() { return fx::ReadPlane(Middle.picMask.Surface()); }
