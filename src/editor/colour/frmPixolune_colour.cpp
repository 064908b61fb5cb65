// The colours panel of the main window: the current colour, the mixer with
// its sliders and gradient, the two charts and the page switch, the custom
// palette and direct entry of a colour value. The rules live in the plain
// cores beside this file; the handlers here move values between them and
// the controls.
#include <algorithm>
#include "platform/fileio.h"
#include <cmath>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/named_file.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyPublic.h"
#include "editor/colour/colour_charts.h"
#include "editor/colour/colour_mixer.h"
#include "editor/colour/direct_entry.h"
#include "editor/colour/panel_drawing.h"
#include "editor/shell/frmPixolune.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

using namespace pix::colour;

namespace {


int32_t Red(win::COLORREF c) { return static_cast<int32_t>(c & 255); }
int32_t Green(win::COLORREF c) { return static_cast<int32_t>((c >> 8) & 255); }
int32_t Blue(win::COLORREF c) { return static_cast<int32_t>((c >> 16) & 255); }
// The parts are neither masked nor limited, so each must be within 0..255; a red of 256 would show
// up as a green of 1.
win::COLORREF RGB(int r, int g, int b) { return static_cast<win::COLORREF>(r | (g << 8) | (b << 16)); }

}  // namespace

// ------------------------------------------------------------ current colour

void frmPixolune::SetCurrentColor(win::COLORREF color) {
    // The swatch follows the workspace's change (WorkspaceChanged).
    Workspace().SetCurrentColor(color & 0xFFFFFF);
}

std::string frmPixolune::FormatHtmlColor(int32_t R, int32_t G, int32_t B) { return pix::colour::FormatHtmlColor(R, G, B); }

void frmPixolune::picColorToUse_MouseUp(int, int, float, float) {
    // The report is made from the swatch's own background colour. Button and position are ignored,
    // so a release of either button opens it.
    pix::MsgBox(ColourReport(ColourPanel.picColorToUse.Surface().BackColor), vbInformation | vbOKOnly, pix::kAppTitle);
}

// ------------------------------------------------------------------- mixer

namespace {

// Tiny pictures for the image buttons: a face, a border and a mark.
void SetButtonPicture(pix::forms::ImageControl& img, int width, int height, win::COLORREF mark, int kind) {
    // The picture is drawn on an off-screen box first, then its pixels are copied into a packed
    // buffer for the image control. `kind` chooses the mark: 0 a small chart, 1 an arrow, other
    // values a plain swatch.
    pix::PictureBox box;
    box.SetInnerSize(width, height);
    box.SetBackColor(0xD8D8D8);
    box.Line(0, 0, width - 1, height - 1, 0x808080, true);
    const int cx = width / 2, cy = height / 2;
    if (kind == 0) {  // a small chart
        // Three columns by two rows of small squares, 5 pixels apart. On a 24 x 20 button cx is 12
        // and cy is 10, so they start at x = 5, 10 and 15 and at y = 5 and 10. Only the first
        // column takes the mark colour.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                box.Line(cx - 7 + 5 * i, cy - 5 + 5 * j, cx - 4 + 5 * i, cy - 2 + 5 * j,
                         i == 0 ? mark : (i == 1 ? 0x00C000 : 0xC00000), true, true);
    } else if (kind == 1) {  // an arrow back
        box.Line(cx - 6, cy - 1, cx + 6, cy + 1, mark, true, true);
        // The arrow head is built from five upright lines, each reaching one pixel further up and
        // down than the last. With cx = 12 the tip is at x = 6 and the widest line at x = 10.
        for (int d = 0; d < 5; ++d) box.Line(cx - 6 + d, cy - d, cx - 6 + d, cy + d, mark);
    } else {  // a plain swatch
        box.Line(cx - 6, cy - 5, cx + 6, cy + 5, mark, true, true);
    }
    const win::Bitmap& b = *box.Image();
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* q = b.row(y) + 4 * x;
            uint8_t* o = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
            // The fourth byte is set to 255 whatever the drawing left there, so the button is
            // fully opaque.
            o[0] = q[0], o[1] = q[1], o[2] = q[2], o[3] = 255;
        }
    img.SetPicture(width, height, bgra);
}


}  // namespace

// Ties the panel's control events to the form's handlers. The lambdas hold `this`, so the form
// must outlive the controls' use of them. For control arrays the index is captured by value,
// because the parameter i is gone by the time an event fires.
void frmPixolune::BindColourHandlers() {
    auto& p = ColourPanel;
    using MouseFn = std::function<void(int, int, float, float)>;
    p.picColorToUse.MouseUp = [this](int b, int s, float x, float y) { picColorToUse_MouseUp(b, s, x, y); };
    p.HsrRGB.ForEach([this](pix::forms::ScrollBar& bar, int i) {
        bar.Change = [this, i] { HsrRGB_Change(i); };
        bar.Scroll = [this, i] { HsrRGB_Scroll(i); };
    });
    p.PicRGB.ForEach([this](pix::forms::PictureBoxControl& box, int i) {
        box.MouseUp = [this, i](int b, int s, float x, float y) { PicRGB_MouseUp(i, b, s, x, y); };
    });
    p.PicRGBMix.MouseUp = MouseFn([this](int b, int s, float x, float y) { PicRGBMix_MouseUp(b, s, x, y); });
    p.PicRGBMix.MouseMove = MouseFn([this](int b, int s, float x, float y) { PicRGBMix_MouseMove(b, s, x, y); });
    p.picMixGradient.MouseDown = [this](int b, int s, float x, float y) { picMixGradient_MouseDown(b, s, x, y); };
    p.picMixGradient.MouseMove = [this](int b, int s, float x, float y) { picMixGradient_MouseMove(b, s, x, y); };
    p.picMixGradient.MouseUp = [this](int b, int s, float x, float y) { picMixGradient_MouseUp(b, s, x, y); };
    // Leaving the gradient for the frame around it clears the read-out.
    p.picMixGradient.MouseLeave = [this] { StatusBar.lblMix.SetCaption(""); };
    p.cboIntervalColor.Click = [this] { cboIntervalColor_Click(); };
    p.cmdAdjMix.ForEach([this](pix::forms::CommandButton& b, int i) { b.Click = [this, i] { cmdAdjMix_Click(i); }; });
    p.picColorChart.ForEach([this](pix::forms::PictureBoxControl& box, int i) {
        box.MouseMove = [this, i](int b, int s, float x, float y) { picColorChart_MouseMove(i, b, s, x, y); };
        box.MouseUp = [this, i](int b, int s, float x, float y) { picColorChart_MouseUp(i, b, s, x, y); };
    });
    p.imgPopColorChart.Click = [this] { imgPopColorChart_Click(); };
    SetButtonPicture(p.imgPopColorChart, 24, 20, 0x0000FF, 2);
    p.imgGetColorChart.ForEach([this](pix::forms::ImageControl& img, int i) {
        img.Click = [this, i] { imgGetColorChart_Click(i); };
        // Buttons above 3 get the arrow, the same split by which imgGetColorChart_Click sends them
        // back to page 1.
        SetButtonPicture(img, 24, 20, 0x0000FF, i > 3 ? 1 : 0);
    });
    mnuPalette.Click = [this] { mnuPalette_Click(); };
    mnuPaletteSub.ForEach([this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuPaletteSub_Click(i); }; });
    p.imgPalette_PAL.ForEach([this](pix::forms::ImageControl& img, int i) {
        img.Click = [this, i] { imgPalette_PAL_Click(i); };
        SetButtonPicture(img, 24, 20, i == 2 ? 0x808080 : (i == 0 ? 0x00A000 : 0xA00000), 2);
    });
    p.picCustomPalette.MouseMove = [this](int b, int s, float x, float y) { picCustomPalette_MouseMove(b, s, x, y); };
    p.picCustomPalette.MouseUp = [this](int b, int s, float x, float y) { picCustomPalette_MouseUp(b, s, x, y); };
    p.ckbAsHexColorValue.Click = [this] { ckbAsHexColorValue_Click(); };
    p.txbDirectEntryColorValue.Change = [this] { txbDirectEntryColorValue_Change(); };
    p.txbDirectEntryColorValue.KeyPress = [this](int16_t& k) { txbDirectEntryColorValue_KeyPress(k); };
    p.cmdDirectEntryColorValue.Click = [this] { cmdDirectEntryColorValue_Click(); };
    Links.ChooseColorPanelPage = [this] { ChooseColorPanelPage(); };
}

void frmPixolune::InitColourPanel() {
    auto& p = ColourPanel;
    BindColourHandlers();
    // The handlers are already bound, so events are held back while the starting values are set;
    // otherwise they could run on a half-filled panel. The earlier state is put back at the end,
    // so a caller that had events suppressed keeps them so.
    const bool suppressed = SuppressEvents;
    SuppressEvents = true;
    p.cboIntervalColor.Clear();
    for (int i = 5; i <= 30; ++i) p.cboIntervalColor.AddItem(std::to_string(i));
    // The list starts at 5, so index 12 selects an interval of 17.
    p.cboIntervalColor.SetListIndex(12);
    for (int k = 0; k < 3; ++k) {
        p.HsrRGB[k].SetMin(0);
        p.HsrRGB[k].SetMax(255);
        p.HsrRGB[k].SetValue(255);
        p.lblRGB[k].SetCaption(SliderLabel(255));
    }
    // The swatches need their colours before DrawGradientMixer runs below, because it takes its
    // key colours from them and not from the sliders.
    p.PicRGB[0].SetBackColor(RGB(255, 0, 0));
    p.PicRGB[1].SetBackColor(RGB(0, 255, 0));
    p.PicRGB[2].SetBackColor(RGB(0, 0, 255));
    p.PicRGBMix.SetBackColor(0xFFFFFF);
    p.shpMix.SetBorderColor(0x000000);
    p.shpMix.SetVisible(false);
    DrawGradientMixer();
    // Button 0 steps up, and with the three sliders at 255, the top of their range, there is
    // nowhere to go.
    p.cmdAdjMix[0].SetEnabled(false);
    p.cmdAdjMix[1].SetEnabled(true);
    p.cmdAdjMix[2].SetEnabled(true);
    SetCurrentColor(RGB(255, 0, 0));
    CreateColorChart16();
    CreateColorChart256();
    // One page frame is visible and its menu item is the one ticked. mnuPaletteSub_Click keeps
    // this pairing and relies on the tick to know which page is shown.
    for (int i = 0; i < 4; ++i) {
        p.fraOfColorPanel[i].SetVisible(i == 0);
        mnuPaletteSub[i].SetChecked(i == 0);
    }
    p.lblCustomPaletteFileName.SetCaption("");
    CustomPalette.Clear();
    // The tick, HexEntryMode, the length limit and the range label must agree. They are set one by
    // one here because ckbAsHexColorValue_Click, which otherwise keeps them in step, returns at
    // once while events are suppressed.
    p.ckbAsHexColorValue.SetValue(1);
    HexEntryMode = true;
    p.txbDirectEntryColorValue.SetMaxLength(MaxLength(true));
    p.lblGeneral[0].SetCaption(RangeLabel(true));
    SuppressEvents = suppressed;
}

namespace {

Rgb SliderValues(const pixolune_main::ColourPanelControls& p) {
    return {p.HsrRGB[0].Value(), p.HsrRGB[1].Value(), p.HsrRGB[2].Value()};
}

// The swatches, labels and step buttons from the slider values; `only` is
// the channel swatch to update (-1 all three).
void ShowSliderValues(pixolune_main::ColourPanelControls& p, pix::forms::Label& mix, int only) {
    // The three values are read once and the whole display is derived from them, so buttons,
    // labels and mix cannot disagree. Callers that need the new gradient must draw it afterwards,
    // as it depends on the swatches set here.
    const Rgb v = SliderValues(p);
    p.cmdAdjMix[0].SetEnabled(StepUpEnabled(v));
    p.cmdAdjMix[1].SetEnabled(StepDownEnabled(v));
    p.PicRGBMix.SetBackColor(RGB(v.r, v.g, v.b));
    const int parts[3] = {v.r, v.g, v.b};
    for (int k = 0; k < 3; ++k) p.lblRGB[k].SetCaption(SliderLabel(parts[k]));
    // Each swatch shows its own channel with the other two at 0. Sliders at 10, 200 and 30 give
    // (10, 0, 0), (0, 200, 0) and (0, 0, 30).
    const win::COLORREF swatch[3] = {RGB(v.r, 0, 0), RGB(0, v.g, 0), RGB(0, 0, v.b)};
    for (int k = 0; k < 3; ++k)
        if (only < 0 || only == k) p.PicRGB[k].SetBackColor(swatch[k]);
    // A read-out left by the pointer on the gradient belongs to the old mix, so it is cleared.
    mix.SetCaption("");
}

}  // namespace

void frmPixolune::HsrRGB_Change(int index) {
    if (SuppressEvents) return;
    auto& bar = ColourPanel.HsrRGB[index];
    // The bar is disabled during the redraw because DoEvents, called here and in
    // DrawGradientMixer, lets waiting input run; a further move of this bar could otherwise enter
    // the handler again before it ends. The swatch is updated before the gradient that reads it.
    bar.SetEnabled(false);
    ShowSliderValues(ColourPanel, StatusBar.lblMix, index);
    DrawGradientMixer();
    pix::DoEvents();
    bar.SetEnabled(true);
}

// During a drag only the swatch, the labels, the buttons and the mix follow. The gradient is left
// until HsrRGB_Change runs.
void frmPixolune::HsrRGB_Scroll(int index) { ShowSliderValues(ColourPanel, StatusBar.lblMix, index); }

void frmPixolune::DrawGradientMixer() {
    auto& p = ColourPanel;
    auto& box = p.picMixGradient.Surface();
    // The key colours come from the channel swatches.
    const auto colourOf = [&](int k) { return p.PicRGB[k].Surface().BackColor; };
    // Each swatch holds a single channel, so picking red from the first, green from the second and
    // blue from the third gives back the mixer's values.
    DrawGradientBands(box, GradientBands(Red(colourOf(0)), Green(colourOf(1)), Blue(colourOf(2))));
    box.PersistDrawing();
    p.picMixGradient.Refresh();
    pix::DoEvents();
}

void frmPixolune::cboIntervalColor_Click() {
    if (SuppressEvents) return;
    // The chosen interval is not stored: cmdAdjMix_Click reads it from the list when a button is
    // pressed. All that happens here is that the focus leaves the list.
    Middle.picContainerMiddle.SetFocus();
}

void frmPixolune::cmdAdjMix_Click(int index) {
    auto& p = ColourPanel;
    // Events are held back while the three sliders are set, so HsrRGB_Change does not run for a
    // mix that is only partly updated. The display and the gradient are then refreshed once for
    // all three channels.
    SuppressEvents = true;
    const int step = static_cast<int>(vb::Round(vb::Val(p.cboIntervalColor.Text())));
    Rgb v = SliderValues(ColourPanel);
    // Index 0 steps the sliders up and 1 steps them down by the interval; any other index loads
    // the current colour into them.
    if (index == 0 || index == 1) {
        v = StepSliders(v, step, index == 0);
    } else {
        int32_t r, g, b;
        basWyPublic::SplitRGB(static_cast<int32_t>(p.picColorToUse.Surface().BackColor), r, g, b);
        TempRed = static_cast<int16_t>(r), TempGreen = static_cast<int16_t>(g), TempBlue = static_cast<int16_t>(b);
        v = {r, g, b};
    }
    p.HsrRGB[0].SetValue(v.r);
    p.HsrRGB[1].SetValue(v.g);
    p.HsrRGB[2].SetValue(v.b);
    SuppressEvents = false;
    ShowSliderValues(ColourPanel, StatusBar.lblMix, -1);
    DrawGradientMixer();
    // The mix swatch was brought up to date by ShowSliderValues above, so this must come after it.
    // When the sliders were loaded from the current colour there is nothing to hand back.
    if (index == 0 || index == 1) SetCurrentColor(p.PicRGBMix.Surface().BackColor);
    p.PicRGBMix.SetFocus();
}

void frmPixolune::PicRGB_MouseUp(int index, int, int, float x, float y) {
    auto& box = ColourPanel.PicRGB[index];
    // A button can be released outside the box after a drag; that picks nothing. Valid positions
    // run from 0 to one below the width and height.
    if (x < 0 || y < 0 || x >= box.ScaleWidth() || y >= box.ScaleHeight()) return;
    SetCurrentColor(box.Surface().Point(static_cast<int>(x), static_cast<int>(y)));
}

void frmPixolune::PicRGBMix_MouseUp(int, int, float, float) {
    SetCurrentColor(ColourPanel.PicRGBMix.Surface().BackColor);
}

void frmPixolune::PicRGBMix_MouseMove(int, int, float, float) {
    const win::COLORREF c = ColourPanel.PicRGBMix.Surface().BackColor;
    // TempRed, TempGreen and TempBlue are shared by the form: GradientPixel and the load branch of
    // cmdAdjMix_Click write them too, so they hold the parts of whichever colour was looked at
    // last.
    TempRed = static_cast<int16_t>(Red(c)), TempGreen = static_cast<int16_t>(Green(c)),
    TempBlue = static_cast<int16_t>(Blue(c));
    ColourPanel.PicRGBMix.SetToolTipText(MixTip(c));
}

namespace {

bool InsideGradient(const pix::forms::PictureBoxControl& box, float x, float y) {
    // Used for moving and releasing. Position 0 counts as outside here, while
    // picMixGradient_MouseDown has a test of its own that takes it in.
    return x > 0 && x < box.ScaleWidth() && y > 0 && y < box.ScaleHeight();
}

}  // namespace

// Reads the drawn pixel at the rounded position, returns its colour and also leaves the parts in
// TempRed, TempGreen and TempBlue. The picture itself is the source, so the gradient must have
// been drawn before.
win::COLORREF frmPixolune::GradientPixel(float x, float y) {
    const win::COLORREF c = ColourPanel.picMixGradient.Surface().Point(static_cast<int>(vb::Round(x)),
                                                                    static_cast<int>(vb::Round(y)));
    TempRed = static_cast<int16_t>(Red(c)), TempGreen = static_cast<int16_t>(Green(c)),
    TempBlue = static_cast<int16_t>(Blue(c));
    return RGB(TempRed, TempGreen, TempBlue);
}

void frmPixolune::picMixGradient_MouseDown(int, int, float x, float y) {
    if (x < 0 || y < 0 || x >= ColourPanel.picMixGradient.ScaleWidth() || y >= ColourPanel.picMixGradient.ScaleHeight()) {
        StatusBar.lblMix.SetCaption("");
        return;
    }
    SetCurrentColor(GradientPixel(x, y));
}

void frmPixolune::picMixGradient_MouseMove(int, int, float x, float y) {
    if (!InsideGradient(ColourPanel.picMixGradient, x, y)) return;
    auto& box = ColourPanel.picMixGradient;
    // The marker spans the gradient's width and is 4 high, centred on the pointer: at y = 50 it
    // starts at 48.
    ColourPanel.shpMix.Move(0, static_cast<int>(y) - 2, box.ScaleWidth() - 1, 4);
    ColourPanel.shpMix.SetVisible(true);
    // Called for the parts it leaves in the Temp members, which the caption below shows; the
    // returned colour is not needed, since moving alone picks nothing.
    GradientPixel(x, y);
    StatusBar.lblMix.SetCaption("RGB: " + std::to_string(TempRed) + ", " + std::to_string(TempGreen) + ", " +
                                std::to_string(TempBlue));
}

void frmPixolune::picMixGradient_MouseUp(int, int, float x, float y) {
    if (!InsideGradient(ColourPanel.picMixGradient, x, y)) return;
    // The press has already set a colour; the release sets it again, so after a drag the point
    // where the button was let go wins.
    SetCurrentColor(GradientPixel(x, y));
}

// ------------------------------------------------------------------ charts

void frmPixolune::CreateColorChart256() {
    // Element 0 of the chart array is the main chart and element 1 the 16-colour one. ChartScale
    // and both chart mouse handlers depend on this order.
    auto& chart = ColourPanel.picColorChart[0];
    DrawMainChart(chart.Surface(), 0xE0E0E0);
    chart.Surface().PersistDrawing();
    chart.Refresh();
}

void frmPixolune::CreateColorChart16() {
    auto& chart = ColourPanel.picColorChart[1];
    DrawChart16(chart.Surface(), 0xC0C0C0);
    chart.Surface().PersistDrawing();
    chart.Refresh();
}

bool frmPixolune::IsStandard16Color(int32_t color) { return pix::colour::IsStandard16Color(static_cast<uint32_t>(color)); }

namespace {

UnitScale ChartScale(pix::forms::PictureBoxControl& chart, int index) {
    auto& box = chart.Surface();
    // The main chart is measured as 16 by 3 units and the other as 8 by 2. The tip and pick
    // functions are given positions in these units, so the handlers convert through here and do
    // not depend on the control's size in pixels.
    return index == 0 ? ScaleOf(box, 16, 3) : ScaleOf(box, 8, 2);
}

}  // namespace

void frmPixolune::picColorChart_MouseMove(int index, int, int, float x, float y) {
    auto& chart = ColourPanel.picColorChart[index];
    const UnitScale s = ChartScale(ColourPanel.picColorChart[index], index);
    const double ux = s.UnitsX(x), uy = s.UnitsY(y);
    if (index == 1) {
        chart.SetToolTipText(Chart16Tip(static_cast<float>(ux), static_cast<float>(uy)));
        return;
    }
    chart.SetToolTipText(MainChartTip(static_cast<float>(ux), static_cast<float>(uy),
                                      Workspace().Options().tooltip256ColorChart, chart.ToolTipText()));
}

void frmPixolune::picColorChart_MouseUp(int index, int, int, float x, float y) {
    const UnitScale s = ChartScale(ColourPanel.picColorChart[index], index);
    const int64_t c = index == 0 ? MainChartPick(static_cast<float>(s.UnitsX(x)), static_cast<float>(s.UnitsY(y)))
                                 : Chart16Pick(static_cast<float>(s.UnitsX(x)), static_cast<float>(s.UnitsY(y)));
    // The pick is a signed 64-bit number, so a negative one can stand for no colour without
    // clashing with a real one; black is 0 and is accepted.
    if (c >= 0) SetCurrentColor(static_cast<win::COLORREF>(c));
}

int32_t frmPixolune::AskColour() {
    int32_t colour = 0;
    // The dialog's answer is passed on as it is. Both callers take a negative one as no choice and
    // leave the colour alone, so 0 still counts as black.
    return CommonDialog().ShowColor(widget(), colour, true, 0);
}

void frmPixolune::imgPopColorChart_Click() {
    const int32_t c = AskColour();
    if (c >= 0) SetCurrentColor(static_cast<win::COLORREF>(c));
}

void frmPixolune::imgGetColorChart_Click(int index) {
    // Buttons 0 to 3 open the page of their own number, and the ones above 3 lead back to page 1.
    mnuPaletteSub_Click(index > 3 ? 1 : index);
    // The custom page gets the greys when it has neither a file label nor a picture yet. The label
    // alone is not enough: it is also empty after a reset to greys, and entries changed since then
    // would be lost.
    if (index == 2 && ColourPanel.lblCustomPaletteFileName.Caption().empty() &&
        !ColourPanel.picCustomPalette.Surface().Picture())
        imgPalette_PAL_Click(2);
}

void frmPixolune::mnuPalette_Click() {
    const bool shown = Workspace().IsPanelShown(0);
    // The page items are usable only while panel 0 is shown. ChooseColorPanelPage looks at the
    // enabled state of the first two as well, so it changes no page while they are off.
    for (int i = 0; i < 4; ++i) mnuPaletteSub[i].SetEnabled(shown);
}

void frmPixolune::mnuPaletteSub_Click(int index) {
    // The ticked item is the page already shown. Leaving early then also keeps a half-typed value
    // on page 3, which would be emptied below.
    if (SuppressEvents || !Workspace().IsPanelShown(0) || mnuPaletteSub[index].Checked()) return;
    for (int i = 0; i < 4; ++i) {
        mnuPaletteSub[i].SetChecked(i == index);
        ColourPanel.fraOfColorPanel[i].SetVisible(i == index);
    }
    if (index == 3) {
        // The box is emptied without running its change handler, so the read-out has to be cleared
        // separately.
        SuppressEvents = true;
        ColourPanel.txbDirectEntryColorValue.SetText("");
        SuppressEvents = false;
        ColourPanel.lblRGBDirectEntry.SetCaption("");
        ColourPanel.txbDirectEntryColorValue.SetFocus();
    }
}

// Chooses between pages 0 and 1 for the current record and goes through mnuPaletteSub_Click, so
// ticks and frames stay in step and nothing happens when the page is already shown. A record
// without an icon gets page 0.
void frmPixolune::ChooseColorPanelPage() {
    if (!Workspace().IsPanelShown(0) || !mnuPaletteSub[0].Enabled() || !mnuPaletteSub[1].Enabled()) return;
    const ContainerRecord& r = CurrentRecord();
    if (!r.HasIcon) {
        mnuPaletteSub_Click(0);
        return;
    }
    // The picture's own colours decide: an 8-bit icon that uses 16 colours
    // or fewer is drawn on the 16-colour page.
    int32_t n = cICO ? cICO->GetColorBitCount_Image(Edit.picImage) : basICOaaa::GetPictureColorClass(Edit.picImage);
    if (r.ColorCount == -1) n = -1;
    // A result of 16 leads to page 0, while 256, 0 and negative values lead to page 1. A record
    // whose ColorCount is -1 therefore ends on page 1 whatever was counted.
    mnuPaletteSub_Click(n > 0 && n < 256 ? 0 : 1);
}

// ---------------------------------------------------------- custom palette

void frmPixolune::DrawCustomPalette() {
    // Changing the entries does not draw anything, so loading, resetting and changing an entry by
    // right click each call this afterwards.
    auto& box = ColourPanel.picCustomPalette;
    DrawCustomPaletteCells(box.Surface(), CustomPalette.Entries());
    box.Surface().PersistDrawing();
    box.Refresh();
}

// Index 0 loads a palette file, 1 saves one and 2 goes back to the greys. An empty path from
// either dialog ends the action with palette and label untouched.
void frmPixolune::imgPalette_PAL_Click(int index) {
    if (index == 0) {
        std::string name;
        const std::string path = CommonDialog().ShowOpen(widget(), name, "Palette file (*.pal)|*.pal", false, true, false,
                                                         true, 1, "", "", "", "Load Palette");
        if (path.empty()) return;
        // The file is looked at within the limit before it is read: one
        // that does not answer loads nothing. Every refusal names the file
        // and says why: one that cannot be read (as File > Open says it),
        // else the reader's reason (a file of another format, a bad entry).
        const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path);
        if (!look.IsKnown()) {
            pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation, pix::kAppTitle);
            return;
        }
        if (!look.Value().opens) {
            pix::MsgBox(look.Value().cannotOpen, vbExclamation, pix::kAppTitle);
            return;
        }
        std::vector<std::string> notes;
        const pix::Status read = CustomPalette.Open(path, &notes);
        if (!read.ok()) {
            pix::MsgBox(pix::FileRefusal(path, "The palette was not loaded.", read.reason()), vbExclamation,
                        pix::kAppTitle);
            return;
        }
        // Reached only when the whole file was read, so the cells and the label change together.
        // After a refusal both still show the earlier palette.
        DrawCustomPalette();
        ColourPanel.lblCustomPaletteFileName.SetCaption(pix::colour::CustomPalette::FileLabel(path));
        // Lines read otherwise than the file says are said once, the palette shown.
        if (!notes.empty()) {
            std::string text = pix::ShownPath(path) + "\r\n\r\nThe palette was loaded, read as follows:";
            for (const std::string& n : notes) text += "\r\n" + pix::ReasonSentence(n);
            pix::MsgBox(text, vbInformation, pix::kAppTitle);
        }
    } else if (index == 1) {
        std::string name;
        const std::string path = CommonDialog().ShowSave(widget(), name, "Palette file (*.pal)|*.pal|", "pal", true, "",
                                                         1, "", "Save Palette");
        if (path.empty()) return;
        const pix::Status written = CustomPalette.Save(path);
        // A declined replacement is the user's own choice, so it passes without a message; other
        // failures are reported with their reason.
        if (!written.ok() && !pix::IsReplaceDeclined(written))
            pix::MsgBox(pix::FileRefusal(path, "Failed to save palette file.", written.reason()), vbExclamation,
                        pix::kAppTitle);
    } else if (index == 2) {
        CustomPalette.ResetToGreys();
        DrawCustomPalette();
        // The greys come from no file: the label no longer names the last one.
        ColourPanel.lblCustomPaletteFileName.SetCaption("");
    }
}

void frmPixolune::picCustomPalette_MouseMove(int, int, float, float) {
    ColourPanel.picCustomPalette.SetToolTipText("Click to select color.  Right click to change entry color");
}

void frmPixolune::picCustomPalette_MouseUp(int button, int, float x, float y) {
    // The box is measured as 8 by 32 units, one for each cell, which is what EntryAt expects; the
    // numbers must match kColumns and kRows. A point at (2.5, 4.2) in units is entry 2 + 8 * 4 =
    // 34.
    const UnitScale s = ScaleOf(ColourPanel.picCustomPalette.Surface(), 8, 32);
    const int e = pix::colour::CustomPalette::EntryAt(s.UnitsX(x), s.UnitsY(y));
    if (e < 0) return;
    // A right click first asks for a new colour for the entry, then goes on to make it the current
    // one. With no colour chosen, neither the entry nor the current colour changes.
    if (button == pix::forms::vbRightButton) {
        const int32_t c = AskColour();
        if (c < 0) return;
        CustomPalette.SetEntry(e, static_cast<win::COLORREF>(c));
        DrawCustomPalette();
    }
    SetCurrentColor(CustomPalette.Colour(e));
}

// ------------------------------------------------------------ direct entry

void frmPixolune::ckbAsHexColorValue_Click() {
    if (SuppressEvents) return;
    auto& p = ColourPanel;
    p.lblRGBDirectEntry.SetCaption("");
    const bool hex = p.ckbAsHexColorValue.Value() == 1;
    p.lblGeneral[0].SetCaption(RangeLabel(hex));
    // The text is converted without running the change handler, free of
    // either length limit (the box would cut a longer text as it is set).
    SuppressEvents = true;
    p.txbDirectEntryColorValue.SetMaxLength(0);
    const std::string text = p.txbDirectEntryColorValue.Text();
    // HexEntryMode still names the mode the text was written in, while the tick box already shows
    // the new one; it must not be updated before this conversion. "FFFFFF" becomes "16777215",
    // which the 6 characters of hexadecimal would cut.
    if (!text.empty()) p.txbDirectEntryColorValue.SetText(ConvertForModeSwitch(text, HexEntryMode));
    SuppressEvents = false;
    p.txbDirectEntryColorValue.SetMaxLength(MaxLength(hex));
    HexEntryMode = hex;
    // The change handler was held back above, so it is run by hand, now that HexEntryMode fits the
    // converted text, to rebuild the read-out.
    txbDirectEntryColorValue_Change();
    p.txbDirectEntryColorValue.SetFocus();
}

void frmPixolune::txbDirectEntryColorValue_Change() {
    if (SuppressEvents) return;
    auto& p = ColourPanel;
    const std::string text = p.txbDirectEntryColorValue.Text();
    if (text.empty()) {
        p.lblRGBDirectEntry.SetCaption("");
        return;
    }
    const auto value = EntryValue(text, HexEntryMode);
    if (!value) {
        // Pasted text that is no hexadecimal number: no read-out from it.
        p.lblRGBDirectEntry.SetCaption("");
        return;
    }
    int64_t v = *value;
    // The replacement text is exactly the largest value, so the nested run fails this test and
    // goes no deeper.
    if (v > kMaxColourValue) {
        v = kMaxColourValue;
        p.txbDirectEntryColorValue.SetText(HexEntryMode ? "FFFFFF" : "16777215");
        return;  // the replacement ran this handler for the new text
    }
    p.lblRGBDirectEntry.SetCaption(ChangeReadout(v, HexEntryMode));
}

void frmPixolune::txbDirectEntryColorValue_KeyPress(int16_t& keyAscii) {
    auto& p = ColourPanel;
    const bool hex = p.ckbAsHexColorValue.Value() == 1;
    if (hex)
        basWyMain::FilterHexKey(keyAscii);
    else
        basWyMain::FilterDigitKey(keyAscii);
    const std::string text = p.txbDirectEntryColorValue.Text();
    // A key that is 0 after the filter, or a text already at its limit (6 characters in
    // hexadecimal, 8 in decimal), leaves the read-out alone.
    if (keyAscii == 0 || static_cast<int>(text.size()) >= MaxLength(hex)) return;
    if (text.empty()) {
        p.lblRGBDirectEntry.SetCaption("");
        return;
    }
    const auto value = EntryValue(text, HexEntryMode);
    // Eight decimal digits can pass the largest colour. Without the limit 99999999 would be shown
    // by its low 24 bits, as (255, 224, 245).
    if (value) p.lblRGBDirectEntry.SetCaption(KeyPressReadout(std::min(*value, kMaxColourValue)));
}

void frmPixolune::cmdDirectEntryColorValue_Click() {
    auto& p = ColourPanel;
    std::string text = p.txbDirectEntryColorValue.Text();
    if (text.empty()) {
        p.txbDirectEntryColorValue.SetFocus();
        return;
    }
    auto value = EntryValue(text, HexEntryMode);
    if (value && *value > kMaxColourValue) {
        p.txbDirectEntryColorValue.SetText("16777215");
        value = kMaxColourValue;
    }
    // Text that is no hexadecimal number leaves the current colour as it is. The limit above
    // matters because SetCurrentColor keeps only the low 24 bits: 16777216 would turn into 0,
    // black.
    if (value) SetCurrentColor(static_cast<win::COLORREF>(*value));
    p.txbDirectEntryColorValue.SetFocus();
}
