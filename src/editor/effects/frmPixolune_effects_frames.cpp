// Panels 8 and 10, the frames drawn along the icon's edges: the circle
// border (one or three anti-aliased rings, the outside cleared) and
// buttonize (a raised frame in one of three patterns).
#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/colour/alpha_blend.h"
#include "editor/effects/buttonize.h"
#include "editor/effects/circle_border.h"
#include "editor/model/alpha_homes.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace fx = pix::effects;
namespace ed = pix::editor;

// ------------------------------------------------------------ buttonize

void frmPixolune::OpenButtonizePanel(int /*item*/) { ShowPanel(10); }

// Only moves the list: ApplyButtonize reads the pattern from there, so the samples and the list
// entries must stay in the same order.
void frmPixolune::picButtonize_Click(int index) { SidePanels.cboButtonizePattern.SetListIndex(index); }

void frmPixolune::ApplyButtonize() {
    const int pattern = SidePanels.cboButtonizePattern.ListIndex();
    // With nothing chosen the index is -1, and the icon is left as it is.
    if (pattern < 0 || pattern > 2) return;
    const ContainerRecord& r = CurrentRecord();
    // The alpha picture takes part only if the record has alpha and its ColorCount is -1;
    // otherwise Buttonize gets a null pointer instead of a plane.
    const bool alpha = r.HasAlpha && r.ColorCount == -1;
    const fx::ColourPlane grey = alpha ? fx::ReadPlane(Edit.picAlpha) : fx::ColourPlane();
    const fx::ButtonizedIcon out = fx::Buttonize(ImagePlane(), MaskPlane(), alpha ? &grey : nullptr, pattern);
    // The result goes straight into the editing pictures, which is why the command ends with
    // fromScratch false: picImageTemp and picMaskTemp do not hold it.
    fx::DrawPlane(out.image, Edit.picImage);
    fx::DrawPlane(out.mask, Middle.picMask.Surface());
    if (out.alpha.allocated()) fx::DrawPlane(out.alpha, Edit.picAlpha);
    // The working alpha follows, the transparent corners included.
    EndEffectCommand({.fromScratch = false, .alphaChanged = out.alpha.allocated()});
}

// ------------------------------------------------------------ circle border

void frmPixolune::OpenCircleBorderPanel(int /*item*/) {
    // Tested before ShowPanel, so that without GDI+ the panel does not open and no rings are
    // drawn.
    if (!gGdipAvailable) {
        basWyMain::ShowGdiplusMissing("");
        return;
    }
    ShowPanel(8);
    PreviewCircleBorder();
}

// Computes the border from the untouched editing pictures on each call and keeps the result in
// EffectState. Changing the style or colour therefore replaces the previous border instead of
// adding to it, and ApplyCircleBorder can use the result without computing it again.
void frmPixolune::PreviewCircleBorder() {
    const ContainerRecord& r = CurrentRecord();
    const int c = CurrentContainer();
    pix::ByteGrid alpha;
    if (r.HasAlpha) {
        // The working alpha must be as wide as the record says before it is used; if not, the user
        // is told and the panel is closed.
        if (ContainerAlpha.Working(c).width() != r.Width) {
            pix::MsgBox(fx::kCircleAlphaDiscrepant, vbOKOnly | vbSystemModal);
            ShowPanel(0);
            return;
        }
        alpha = ContainerAlpha.Working(c);
    }
    auto& sp = SidePanels;
    FitPreviewBox(sp.picCircleBorder, EffectPanels.lblCircleBorder[0]);
    const win::COLORREF colour = sp.picCircleBorderColor.Surface().BackColor;
    const int style = sp.optCircleBorder[1].Value() ? fx::kCircleSingle : fx::kCircleDefault;
    EffectState.CircleBorder =
        fx::CircleBorder(ImagePlane(), MaskPlane(), r.HasAlpha ? &alpha : nullptr, style, colour);
    const fx::CircleBorderResult& b = *EffectState.CircleBorder;
    // The work pictures hold the ring layer, the ring mask and the result.
    fx::DrawPlane(b.rings, Edit.picImageTemp);
    fx::PutPlane(b.image, Edit.picImageRegion);
    fx::PutPlane(b.mask, Edit.picMaskRegion);
    pix::PictureBox& box = sp.picCircleBorder.Surface();
    if (r.HasAlpha) {
        // An icon with alpha is first blended over a fixed back colour in picTemp, then copied to
        // the box as finished pixels.
        pix::PictureBox& shown = Edit.picTemp;
        basWyMain::ResetPicBox(shown, r.Width, r.Height);
        pix::colour::BlendAlphaOnColor(b.alpha, *Edit.picMaskRegion.Image(), *Edit.picImageRegion.Image(), r.Width,
                                       r.Height, pix::colour::kAlphaBackColour, *shown.Image());
        shown.PersistDrawing();
        win::BitBlt(box.hDC(), 0, 0, r.Width, r.Height, shown.hDC(), 0, 0, win::SRCCOPY);
    } else {
        // The mask has to come first. Where it is black, AND clears the backdrop to 0 and XOR then
        // puts in the image colour: C0C0C0 becomes 000000, then 0000FF for an image pixel of
        // 0000FF. Where it is white and the image black, the backdrop C0C0C0 passes through both
        // steps unchanged.
        win::BitBlt(box.hDC(), 0, 0, r.Width, r.Height, Edit.picMaskRegion.hDC(), 0, 0, win::SRCAND);
        win::BitBlt(box.hDC(), 0, 0, r.Width, r.Height, Edit.picImageRegion.hDC(), 0, 0, win::SRCINVERT);
    }
    box.PersistDrawing();
    sp.picCircleBorder.Refresh();
}

void frmPixolune::ApplyCircleBorder() {
    // Without a stored preview there is nothing to apply.
    if (!EffectState.CircleBorder) return;
    const fx::CircleBorderResult& b = *EffectState.CircleBorder;
    fx::DrawPlane(b.image, Edit.picImage);
    fx::DrawPlane(b.mask, Middle.picMask.Surface());
    const bool alpha = CurrentRecord().HasAlpha;
    // The new alpha picture is made from the present one and the stored result, so this has to run
    // before the reset below.
    if (alpha) fx::DrawPlane(fx::CircleBorderAlphaPicture(fx::ReadPlane(Edit.picAlpha), b), Edit.picAlpha);
    // Ends the life of the result that b refers to; b must not be used after this. A second apply
    // without a new preview returns at the top.
    EffectState.CircleBorder.reset();
    EndEffectCommand({.fromScratch = false, .alphaChanged = alpha});
}

void frmPixolune::optCircleBorder_Click(int /*index*/) {
    if (SuppressEvents) return;
    PreviewCircleBorder();
}

// The swatch's back colour is where the ring colour is kept. PreviewCircleBorder reads it from
// there, so it has to be set before the preview is drawn.
void frmPixolune::SetCircleBorderColour(win::COLORREF c) {
    auto& swatch = SidePanels.picCircleBorderColor;
    swatch.SetBackColor(c);
    swatch.SetToolTipText(fx::RgbText(c));
    TempRed = static_cast<int16_t>(fx::Red(c)), TempGreen = static_cast<int16_t>(fx::Green(c)),
    TempBlue = static_cast<int16_t>(fx::Blue(c));
    PreviewCircleBorder();
}

void frmPixolune::picCircleBorderColor_Click() {
    const int32_t c = AskColour();
    // A negative value means that no colour was chosen. Black is 0 and passes the test.
    if (c >= 0) SetCircleBorderColour(static_cast<win::COLORREF>(c));
}

void frmPixolune::picCircleBorderColorChart_MouseMove(int /*button*/, int /*shift*/, float x, float y) {
    // The same lookup as in MouseUp, so the tip names the colour a click at this point would take.
    // Where the chart gives no colour, the last tip stays.
    const int32_t c = fx::CircleChartColour(static_cast<int32_t>(vb::CLng(x)), static_cast<int32_t>(vb::CLng(y)));
    if (c >= 0) EffectPanels.picCircleBorderColorChart.SetToolTipText(fx::RgbText(static_cast<win::COLORREF>(c)));
}

void frmPixolune::picCircleBorderColorChart_MouseUp(int /*button*/, int /*shift*/, float x, float y) {
    auto& chart = EffectPanels.picCircleBorderColorChart;
    // A button released outside the chart, or exactly on its edge, chooses nothing.
    if (!(x > 0 && x < chart.ScaleWidth() && y > 0 && y < chart.ScaleHeight())) return;
    const int32_t c = fx::CircleChartColour(static_cast<int32_t>(vb::CLng(x)), static_cast<int32_t>(vb::CLng(y)));
    if (c >= 0) SetCircleBorderColour(static_cast<win::COLORREF>(c));
}
