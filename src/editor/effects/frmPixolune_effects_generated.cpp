// Panels 9 and 11, the generated effects: the sphere (a ball shaded from a
// light point the user clicks, in three sizes) and the gradient fill of the
// unpainted area (four types, two colours, angles and a centre point).
#include "bitmap/basWyMain_picbox.h"
#include "editor/effects/gradient.h"
#include "editor/effects/sphere.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace fx = pix::effects;

namespace {
// A box of the panel made the icon's size at one screen pixel per icon
// pixel and centred on its place.
void FitToPlace(pix::forms::PictureBoxControl& box, const pix::forms::Control& place, int32_t w, int32_t h) {
    box.Surface().ClearPicture();
    // Half the spare room goes on each side: a place 100 wide and an icon 32 wide give an offset
    // of 34. An icon larger than its place gives a negative offset, such as -8 for 64 in 48, and
    // sticks out equally on both sides.
    box.MoveBox(place.Left() + (place.Width() - w) / 2, place.Top() + (place.Height() - h) / 2, w, h);
}
}  // namespace

// ------------------------------------------------------------ gradient

void frmPixolune::OpenGradientPanel(int /*item*/) {
    const fx::ColourPlane mask = MaskPlane();
    bool unpainted = false;
    // Looks for one mask pixel that is not 0, which is what counts as unpainted, and stops both
    // loops at the first. The gradient fills such pixels only, so without one the panel is not
    // opened.
    for (int32_t y = 0; y < mask.height() && !unpainted; ++y)
        for (int32_t x = 0; x < mask.width() && !unpainted; ++x) unpainted = mask(x, y) != 0;
    if (!unpainted) {
        pix::MsgBox("No unpainted area in current icon.", vbOKOnly | vbInformation);
        return;
    }
    ShowPanel(11);
    const ContainerRecord& r = CurrentRecord();
    for (int i = 0; i <= 3; ++i) {
        SidePanels.picGradient[i].SetBorderStyle(0);
        SidePanels.picGradient[i].SetBackColor(0xFFFFFF);
        // Each sample box gets the icon's size in pixels, since ApplyGradient later reads the
        // chosen box back as the plane to fill from.
        FitToPlace(SidePanels.picGradient[i], EffectPanels.lblGradientBase, r.Width, r.Height);
    }
    // Draws the two linear samples by calling the handler directly. It returns at once while
    // SuppressEvents is set, so the flag must be off here.
    cboGradientAngle_Click(0);
    cboGradientAngle_Click(1);
    const auto& ep = EffectPanels;
    const win::COLORREF c1 = ep.cmdGradientColor[0].Surface().BackColor, c2 = ep.cmdGradientColor[1].Surface().BackColor;
    fx::DrawPlane(fx::SquareSample(r.Width, r.Height, c1, c2), SidePanels.picGradient[2].Surface());
    // Acts as a left click in the middle of the round sample, for example at 16, 16 in a 32 x 32
    // icon.
    picGradient_MouseUp(3, 1, 0, r.Width / 2.0f, r.Height / 2.0f);
    // The sample shown is the type applied: Linear, chosen as well.
    EffectPanels.OptGradType[0].SetValue(true);
    // Called directly so that the visible box matches the option whether or not SetValue raises a
    // Click.
    OptGradType_Click(0);
}

void frmPixolune::OptGradType_Click(int index) {
    // The hidden boxes keep their pictures, so changing the type needs no redrawing.
    for (int i = 0; i <= 3; ++i) SidePanels.picGradient[i].SetVisible(i == index);
}

void frmPixolune::cboGradientAngle_Click(int index) {
    // Index picks both the box and its angle list. Only the first two samples have an angle.
    if (SuppressEvents || index < 0 || index > 1) return;
    auto& box = SidePanels.picGradient[index];
    const auto& ep = EffectPanels;
    const int angle = static_cast<int>(vb::CLng(vb::Val(SidePanels.cboGradientAngle[index].Text())));
    fx::DrawPlane(fx::LinearSample(index == 1, box.ScaleWidth(), box.ScaleHeight(), angle,
                                   ep.cmdGradientColor[0].Surface().BackColor,
                                   ep.cmdGradientColor[1].Surface().BackColor),
                  box.Surface());
    box.Refresh();
}

// Index 2 swaps the two colours, while 0 and 1 ask for a new one. All four samples are then
// redrawn, the hidden ones too, because OptGradType_Click only shows them.
void frmPixolune::cmdGradientColor_Click(int index) {
    auto& ep = EffectPanels;
    if (index == 2) {
        const win::COLORREF a = ep.cmdGradientColor[0].Surface().BackColor;
        ep.cmdGradientColor[0].SetBackColor(ep.cmdGradientColor[1].Surface().BackColor);
        ep.cmdGradientColor[1].SetBackColor(a);
    } else if (index == 0 || index == 1) {
        const int32_t c = AskColour();
        // Nothing was chosen, so the colours and the samples stay as they are.
        if (c < 0) return;
        ep.cmdGradientColor[index].SetBackColor(static_cast<win::COLORREF>(c));
    } else {
        return;
    }
    cboGradientAngle_Click(0);
    cboGradientAngle_Click(1);
    auto& square = SidePanels.picGradient[2];
    fx::DrawPlane(fx::SquareSample(square.ScaleWidth(), square.ScaleHeight(), ep.cmdGradientColor[0].Surface().BackColor,
                                   ep.cmdGradientColor[1].Surface().BackColor),
                  square.Surface());
    square.Refresh();
    auto& round = SidePanels.picGradient[3];
    // The round sample goes back to a centred point; a point clicked earlier is stored nowhere but
    // in the picture and is lost with a colour change.
    picGradient_MouseUp(3, 1, 0, round.ScaleWidth() / 2.0f, round.ScaleHeight() / 2.0f);
}

void frmPixolune::picGradient_MouseUp(int index, int button, int /*shift*/, float x, float y) {
    // All four boxes are wired to this handler, but only the round one has a centre to set, and
    // only with the left button.
    if (index != 3 || button != 1) return;
    auto& box = SidePanels.picGradient[3];
    const auto& ep = EffectPanels;
    fx::DrawPlane(fx::SphericalSample(box.ScaleWidth(), box.ScaleHeight(), x, y,
                                      ep.cmdGradientColor[0].Surface().BackColor,
                                      ep.cmdGradientColor[1].Surface().BackColor),
                  box.Surface());
    box.Refresh();
}

void frmPixolune::ApplyGradient() {
    ContainerRecord& r = CurrentRecord();
    // Type 3 is what remains if none of the first three options is set. With option 1 set, type
    // becomes 1 and the loop's condition ends the search.
    int type = 3;
    for (int i = 0; i <= 2 && type == 3; ++i)
        if (EffectPanels.OptGradType[i].Value()) type = i;
    // Reads the sample's own pixels, so the fill is what the user saw, including the chosen angle
    // or centre.
    const fx::ColourPlane sample = fx::ReadPlane(SidePanels.picGradient[type].Surface());
    // The alpha picture must have exactly the icon's size to take part. If it does not, it is
    // neither read nor written, and the ending is told that alpha did not change.
    const bool alphaFits =
        r.HasAlpha && Edit.picAlpha.ScaleWidth() == r.Width && Edit.picAlpha.ScaleHeight() == r.Height;
    const fx::ColourPlane grey = alphaFits ? fx::ReadPlane(Edit.picAlpha) : fx::ColourPlane();
    const fx::GradientResult out = fx::ApplyGradient(ImagePlane(), MaskPlane(), alphaFits ? &grey : nullptr, sample);
    fx::DrawPlane(out.image, Edit.picImage);
    fx::DrawPlane(out.mask, Middle.picMask.Surface());
    if (alphaFits) {
        fx::DrawPlane(out.alpha, Edit.picAlpha);
        r.AlphaFlat = true;
    }
    EndEffectCommand({.fromScratch = false, .alphaChanged = alphaFits, .snapshotAfterClose = true});
}

// ------------------------------------------------------------ sphere

void frmPixolune::OpenSpherePanel(int /*item*/) {
    auto& sp = SidePanels;
    ShowPanel(9);
    SuppressEvents = true;
    sp.cboSphere.SetListIndex(0);
    SuppressEvents = false;
    const int32_t W = Middle.PicIcon.ScaleWidth(), H = Middle.PicIcon.ScaleHeight();
    for (int i = 0; i <= 1; ++i) FitToPlace(sp.PicSphere[i], sp.lblSphere[i], W, H);
    EffectState.SphereOutline = fx::SphereOutline(W, H, EffectPanels.cmdSphereColor.Surface().BackColor);
    // The light starts a third of the way in from the left and the top, at 16, 16 for a 48 x 48
    // icon. It has to be stored before the refresh, which draws from these fields.
    EffectState.SphereLightX = W / 3.0f;
    EffectState.SphereLightY = H / 3.0f;
    RefreshSpherePreview();
}

void frmPixolune::PicSphere_MouseUp(int index, int button, int /*shift*/, float x, float y) {
    if (index != 0 || button != 1) return;
    auto& s = EffectState;
    // Clicks off the ball are refused and leave the stored light point alone. The test is skipped
    // while SuppressEvents is set, so that RefreshSpherePreview can redraw without a message.
    if (!SuppressEvents && !fx::OnSphere(s.SphereOutline, x, y)) {
        pix::MsgBox("Please click a point on sphere", vbOKOnly);
        return;
    }
    auto& box = SidePanels.PicSphere[0];
    fx::DrawPlane(fx::SpherePreview(s.SphereOutline, x, y, EffectPanels.cmdSphereColor.Surface().BackColor),
                  box.Surface());
    box.Refresh();
    s.SphereLightX = x;
    s.SphereLightY = y;
}

// Redraws by replaying a left click at the stored light point. SuppressEvents is false on return,
// whatever it was before.
void frmPixolune::RefreshSpherePreview() {
    SuppressEvents = true;
    PicSphere_MouseUp(0, 1, 0, EffectState.SphereLightX, EffectState.SphereLightY);
    SuppressEvents = false;
}

void frmPixolune::cmdSphereColor_Click() {
    const int32_t c = AskColour();
    if (c < 0) return;
    EffectPanels.cmdSphereColor.SetBackColor(static_cast<win::COLORREF>(c));
    RefreshSpherePreview();
}

void frmPixolune::CreateSphere() {
    // No is the default button, and any answer but Yes leaves the icon untouched.
    if (pix::MsgBox(fx::SphereQuestion(), vbYesNo | vbDefaultButton2 | vbQuestion) != vbYes) return;
    pix::forms::HourglassGuard hourglass;
    auto& s = EffectState;
    ContainerRecord& r = CurrentRecord();
    const fx::SphereIcon ball = fx::MakeSphere(fx::ReadPlane(SidePanels.PicSphere[0].Surface()),
                                               SidePanels.cboSphere.ListIndex(), s.SphereLightX, s.SphereLightY,
                                               EffectPanels.cmdSphereColor.Surface().BackColor);
    // Keeps the light point MakeSphere returns, so that the stored one agrees with the ball just
    // made.
    s.SphereLightX = ball.lightX;
    s.SphereLightY = ball.lightY;
    fx::DrawPlane(ball.image, Edit.picImage);
    fx::DrawPlane(ball.mask, Middle.picMask.Surface());
    const bool alphaFits =
        r.HasAlpha && Edit.picAlpha.ScaleWidth() == r.Width && Edit.picAlpha.ScaleHeight() == r.Height;
    if (alphaFits) {
        // The old alpha values are replaced by white over the whole picture, so none of them carry
        // over to the ball.
        fx::DrawPlane(fx::ColourPlane(r.Width, r.Height, 0xFFFFFF), Edit.picAlpha);
        r.AlphaFlat = true;
    }
    EndEffectCommand({.fromScratch = false, .alphaChanged = alphaFits, .snapshotAfterClose = true});
}
