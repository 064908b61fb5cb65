/*
 * Builds the alpha editor window, fills it from the main window's pictures, and keeps its alpha
 * value controls in step. The constructor creates the control arrays and wires the events,
 * Form_Load sets looks and lists, and the first activation copies the pictures and chooses between
 * the edit and create panels. The list index of cboAlphaValue is the current alpha value: slider,
 * step buttons and gradient clicks set that index, and cboAlphaValue_Click updates the swatches
 * and slider from it. Busy mutes the value handlers while code changes the controls itself.
 * OrigAlpha keeps the values found on opening for undo, while AlphaChanged and gDialogText decide
 * whether closing asks first.
 */
#include "tools/frmWyAlpha.h"

#include <algorithm>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/forms/syscolor.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace tt = pix::tools;

namespace {

using win::kGrey;
// Light grey used both for the borders of shpForIcons and for the two labels that serve as
// backdrops for the small pictures.
constexpr win::COLORREF kFrame = 0xE0E0E0;

// Each row gives name, array index (-1 for a single control), container ("" for the window), then
// left, top, width and height, measured inside that container. The indexes must match those loaded
// in the constructor. fraAlphaValuePanel and fraCreateAlpha overlap because only one of them is
// visible at a time. The gradient, the scroll bars, the magnified view and the two small icon
// pictures have no row: Form_Load and HandOver place them.
const LayoutEntry kAlphaLayout[] = {
    {"lblLegen", 0, "", Units::Twips, 180, 60, 645, 195},
    {"picLegend", 0, "", Units::Twips, 1080, 60, 195, 195},
    {"lblLegen", 1, "", Units::Twips, 1350, 60, 1095, 195},
    {"picLegend", 1, "", Units::Twips, 2700, 60, 195, 195},
    {"lblLegen", 2, "", Units::Twips, 2970, 60, 6645, 195},
    {"shpForIcons", 0, "", Units::Twips, 210, 540, 4755, 3645},
    {"lblAlpha", 3, "", Units::Twips, 1770, 420, 1605, 195},
    {"lblMaskAlpha", -1, "", Units::Twips, 330, 690, 1995, 1995},
    {"lblAlpha", 4, "", Units::Twips, 2490, 870, 2205, 195},
    {"shpOne", -1, "", Units::Twips, 2640, 1800, 2190, 2190},
    {"lblImageAlpha", -1, "", Units::Twips, 2760, 1920, 1995, 1995},
    {"lblAlpha", 5, "", Units::Twips, 1620, 3540, 945, 195},
    {"fraAlphaValuePanel", -1, "", Units::Twips, 180, 4320, 4755, 1545},
    {"picAlphaValue", -1, "fraAlphaValuePanel", Units::Twips, 450, 450, 240, 240},
    {"imgIncDecAlpha", 1, "fraAlphaValuePanel", Units::Twips, 870, 420, 270, 300},
    {"cboAlphaValue", -1, "fraAlphaValuePanel", Units::Twips, 1110, 420, 765, 315},
    {"imgIncDecAlpha", 0, "fraAlphaValuePanel", Units::Twips, 1890, 420, 270, 300},
    {"hsrAlphaValue", -1, "fraAlphaValuePanel", Units::Twips, 2280, 420, 2055, 300},
    {"cmdDefaultScaler", -1, "fraAlphaValuePanel", Units::Twips, 4110, 0, 195, 255},
    {"cmdUndoAll", -1, "fraAlphaValuePanel", Units::Twips, 4320, 0, 360, 255},
    {"lblAlpha", 6, "fraAlphaValuePanel", Units::Twips, 120, 930, 4395, 195},
    {"picColorLastClicked", 0, "fraAlphaValuePanel", Units::Twips, 120, 1200, 240, 240},
    {"shpTwo", -1, "fraAlphaValuePanel", Units::Twips, 450, 1170, 300, 300},
    {"picColorLastClicked", 1, "fraAlphaValuePanel", Units::Twips, 480, 1200, 240, 240},
    {"fraCreateAlpha", -1, "", Units::Twips, 180, 4410, 4755, 1545},
    {"ckbAutoDefaultAlphaValues", -1, "fraCreateAlpha", Units::Twips, 540, 330, 3945, 285},
    {"lblWeight", -1, "fraCreateAlpha", Units::Twips, 1620, 810, 2100, 195},
    {"cboWeight", -1, "fraCreateAlpha", Units::Twips, 2280, 750, 765, 315},
    {"cboCutOff", -1, "", Units::Twips, 1560, 6180, 705, 360},
    {"cmdApplyCutOffContainer", -1, "", Units::Twips, 2340, 6120, 1335, 465},
    {"cmdApplyCutOff", -1, "cmdApplyCutOffContainer", Units::Twips, 0, 0, 1335, 465},
    {"picCmdBtnContainer", -1, "", Units::Twips, 180, 6720, 4785, 1005},
    {"cmdAlpha", 0, "picCmdBtnContainer", Units::Twips, 0, 0, 2355, 465},
    {"cmdAlpha", 1, "picCmdBtnContainer", Units::Twips, 2370, 0, 2355, 465},
    {"cmdAlpha", 2, "picCmdBtnContainer", Units::Twips, 0, 480, 2355, 465},
    {"cmdAlpha", 3, "picCmdBtnContainer", Units::Twips, 2370, 480, 2355, 465},
    {"shpForIcons", 1, "", Units::Twips, 5610, 330, 6105, 405},
    {"optEditMode", 0, "", Units::Twips, 5760, 420, 2655, 225},
    {"optEditMode", 1, "", Units::Twips, 8820, 420, 2865, 225},
    {"picAlphaHoldViewContainer2", -1, "", Units::Twips, 5190, 900, 330, 330},
    {"cmdAlphaHoldView2", -1, "picAlphaHoldViewContainer2", Units::Twips, 0, 0, 330, 330},
    {"picDispContainer", -1, "", Units::Twips, 5580, 840, 5925, 5925},
    {"picOptEnlargeContainer", -1, "", Units::Twips, 5160, 6000, 345, 975},
    {"cmdMoveTo", 0, "picOptEnlargeContainer", Units::Twips, 0, 0, 345, 480},
    {"cmdMoveTo", 1, "picOptEnlargeContainer", Units::Twips, 0, 495, 345, 480},
    {"shpForIcons", 2, "", Units::Twips, 5610, 7170, 6105, 525},
    {"lblDispXY", 0, "", Units::Twips, 5880, 7320, 1600, 195},
    {"lblDispXY", 1, "", Units::Twips, 7560, 7320, 2100, 195},
    {"lblDispXY", 2, "", Units::Twips, 9750, 7320, 1800, 195},
    {"lblRemarks", -1, "", Units::Twips, 150, 7950, 11685, 615},
};

// A small arrow picture for the step buttons (up or down).
std::vector<uint8_t> ArrowArt(bool up, int w, int h) {
    // Four bytes per pixel; the cast comes first so that the whole product is computed as size_t.
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Counts rows from the tip of the arrow. With h = 20 the up arrow has its tip at y = 7
            // and its base at y = 12, and the down arrow its tip at y = 13 and its base at y = 8.
            // Row r is inked r pixels to either side of the middle, so the widths grow from 1 to
            // 11 pixels.
            const int row = up ? y - h / 2 + 3 : h / 2 + 3 - y;
            const bool ink = row >= 0 && row <= 5 && std::abs(x - w / 2) <= row;
            uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
            const uint8_t v = ink ? 0 : 0xC0;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return bgra;
}

// The editing cursor (a ring with a slanted handle, hot spot in the ring)
// and the scaler's (a thin vertical bar, hot spot in the middle).
std::vector<uint8_t> CursorArt(bool ring) {
    // Zero bytes mean fully transparent, so only the pixels set by dot show in the cursor.
    std::vector<uint8_t> rgba(32 * 32 * 4, 0);
    const auto dot = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= 32 || y >= 32) return;
        uint8_t* p = &rgba[(static_cast<size_t>(y) * 32 + x) * 4];
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
    };
    if (ring) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Squared distance from the hot spot (6, 6), which avoids a square root. Keeping
                // 16 to 30 gives a ring about two pixels thick: (10, 6) has 16 and (11, 6) has 25,
                // both inked, while (12, 6) has 36 and stays clear.
                const int d = (x - 6) * (x - 6) + (y - 6) * (y - 6);
                if (d >= 16 && d <= 30) dot(x, y);
            }
        // The handle starts just outside the ring, as (10, 10) has a squared distance of 32, and
        // runs diagonally two pixels wide to (20, 19).
        for (int i = 10; i < 20; ++i) dot(i, i), dot(i + 1, i);
    } else {
        // The bar stands in column 15, the hot spot column that Form_Load passes, so the column
        // under the bar is the one a click picks.
        for (int y = 4; y < 28; ++y) dot(15, y);
        for (int x = 12; x <= 18; ++x) dot(x, 4), dot(x, 27);
    }
    return rgba;
}

}  // namespace

// The three pictures are kept as references and are read only when HandOver copies them, so they
// must outlive this window. Control array elements exist only once Load has run, which is why they
// are created here, before Form_Load lays them out and sets their captions.
frmWyAlpha::frmWyAlpha(pix::PictureBox& mainIcon, pix::PictureBox& mainImage, pix::PictureBox& mainMask)
    : Form("frmWyAlpha"), mainIcon_(mainIcon), mainImage_(mainImage), mainMask_(mainMask) {
    for (int i = 0; i < 3; ++i) lblLegen.Load(i, *this, "lblLegen");
    for (int i = 0; i < 2; ++i) picLegend.Load(i, *this, "picLegend");
    for (int i = 0; i < 3; ++i) shpForIcons.Load(i, *this, "shpForIcons");
    // This array starts at index 3; there are no elements 0 to 2. Element 6 belongs to the edit
    // panel and is shown and hidden with it, so ShowAlphaPanels loops over 3 to 5 only.
    for (int i = 3; i <= 5; ++i) lblAlpha.Load(i, *this, "lblAlpha");
    lblAlpha.Load(6, fraAlphaValuePanel, "lblAlpha");
    for (int i = 0; i < 2; ++i) {
        auto& img = imgIncDecAlpha.Load(i, fraAlphaValuePanel, "imgIncDecAlpha");
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        img.Click = [this, i] { imgIncDecAlpha_Click(i); };
    }
    for (int i = 0; i < 2; ++i) picColorLastClicked.Load(i, fraAlphaValuePanel, "picColorLastClicked");
    for (int i = 0; i < 4; ++i) {
        auto& b = cmdAlpha.Load(i, picCmdBtnContainer, "cmdAlpha");
        b.Click = [this, i] { cmdAlpha_Click(i); };
    }
    for (int i = 0; i < 2; ++i) {
        auto& o = optEditMode.Load(i, *this, "optEditMode");
        o.Click = [this, i] { optEditMode_Click(i); };
        auto& m = cmdMoveTo.Load(i, picOptEnlargeContainer, "cmdMoveTo");
        m.Click = [this, i] { cmdMoveTo_Click(i); };
    }
    for (int i = 0; i < 3; ++i) lblDispXY.Load(i, *this, "lblDispXY");

    cboAlphaValue.Click = [this] { cboAlphaValue_Click(); };
    // Change and Scroll share one handler, so the value also follows the thumb while it is being
    // dragged.
    hsrAlphaValue.Change = [this] { hsrAlphaValue_Change(); };
    hsrAlphaValue.Scroll = [this] { hsrAlphaValue_Change(); };
    picGradient.MouseMove = [this](int b, int s, float x, float y) { picGradient_MouseMove(b, s, x, y); };
    picGradient.MouseUp = [this](int b, int s, float x, float y) { picGradient_MouseUp(b, s, x, y); };
    cmdDefaultScaler.Click = [this] { cmdDefaultScaler_Click(); };
    cmdUndoAll.Click = [this] { cmdUndoAll_Click(); };
    vsrDisp.Change = [this] { vsrDisp_Change(); };
    vsrDisp.Scroll = [this] { vsrDisp_Change(); };
    hsrDisp.Change = [this] { hsrDisp_Change(); };
    hsrDisp.Scroll = [this] { hsrDisp_Change(); };
    picDisp.MouseDown = [this](int b, int s, float x, float y) { picDisp_MouseDown(b, s, x, y); };
    picDisp.MouseMove = [this](int b, int s, float x, float y) { picDisp_MouseMove(b, s, x, y); };
    picDisp.MouseUp = [this](int b, int s, float x, float y) { picDisp_MouseUp(b, s, x, y); };
    picDispContainer.MouseMove = [this](int, int, float, float) { ClearReadout(); };
    cboCutOff.Click = [this] { cboCutOff_Click(); };
    cboWeight.Click = [this] { cboWeight_Click(); };
    cmdApplyCutOff.Click = [this] { cmdApplyCutOff_Click(); };
    picAlphaHoldViewContainer2.MouseMove = [this](int, int, float, float) { ClearReadout(); };
    // Press and release are handled separately instead of Click, because the alpha view is meant
    // to last only while the button is held.
    cmdAlphaHoldView2.MouseDown = [this](int, int, float, float) { cmdAlphaHoldView2_MouseDown(); };
    cmdAlphaHoldView2.MouseUp = [this](int, int, float, float) { cmdAlphaHoldView2_MouseUp(); };
}

frmWyAlpha::~frmWyAlpha() = default;

// ------------------------------------------------------------------- load

void frmWyAlpha::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdAlpha[3]});
    // Stays set until the end of the load. The list and slider settings below would otherwise run
    // cboAlphaValue_Click and hsrAlphaValue_Change on a half-prepared window.
    Busy = true;
    SetCaption("View/Edit/Create Alpha Channel");
    SetBorderStyle(1);
    SetBackColor(kGrey);
    SetSizeTwips(11955, 8625);
    pix::forms::ApplyLayout(*this, kAlphaLayout);
    CenterOnScreen();

    lblLegen[0].SetCaption("Legend:");
    lblLegen[0].SetBold(true);
    lblLegen[1].SetCaption("Screen color");
    lblLegen[2].SetCaption(
        "Transparent parts in editing area   (alpha values therein will be reset to 0 on save to file)");
    // The screen colour's swatch is the window's own grey: a dark frame
    // sets it off.
    picLegend[0].SetBorderStyle(0);
    picLegend[0].SetBackColor(kGrey);
    basWyMain::ResetPicBox(picLegend[0].Surface(), 12, 12);
    picLegend[0].Surface().Line(0, 0, 11, 11, kGrey, true, true);
    picLegend[0].Surface().Line(0, 0, 11, 11, 0x404040, true, false);
    picLegend[0].Surface().PersistDrawing();
    picLegend[1].SetBorderStyle(0);
    basWyMain::ResetPicBox(picLegend[1].Surface(), 12, 12);
    tt::WriteColours(tt::HatchTile(12), *picLegend[1].Surface().Image());
    picLegend[1].Surface().PersistDrawing();
    for (int i = 0; i < 3; ++i) {
        shpForIcons[i].SetBorderColor(kFrame);
        shpForIcons[i].SetBorderWidth(2);
    }
    lblAlpha[3].SetCaption("With Alpha Channel");
    // Label alignment follows VB: 0 is left, 1 right and 2 centred.
    lblAlpha[3].SetAlignment(2);
    // The title of the icons' frame: its own grey hides the frame's top line
    // behind the words, as a frame's title does.
    pix::forms::SetControlBackColor(lblAlpha[3], kGrey);
    lblAlpha[4].SetCaption("Alpha Values (>0 and < 255)");
    lblAlpha[5].SetCaption("Icon");
    lblAlpha[5].SetAlignment(1);
    lblAlpha[6].SetCaption("(Optional scaler -- you may right click on image to select any color)");
    lblAlpha[6].SetForeColor(0x404040);
    lblAlpha[6].SetFont("MS Sans Serif", 7, false);
    for (auto* l : {&lblMaskAlpha, &lblImageAlpha}) {
        l->SetCaption("");
        pix::forms::SetControlBackColor(*l, kFrame);
    }
    shpOne.SetBorderColor(0x808080);
    shpTwo.SetBorderColor(0x808080);
    for (auto* p : {&picMaskAlpha, &picIconAlpha, &picAlphaValue, &picColorLastClicked[0], &picColorLastClicked[1]})
        p->SetBorderStyle(0);
    fraAlphaValuePanel.SetCaption("Edit alpha value");
    picAlphaValue.SetToolTipText("Alpha value representation");
    imgIncDecAlpha[0].SetToolTipText("Step alpha value up");
    imgIncDecAlpha[1].SetToolTipText("Step alpha value down");
    // Index 0 is the up arrow and 1 the down arrow; imgIncDecAlpha_Click relies on the same order.
    for (int i = 0; i < 2; ++i)
        imgIncDecAlpha[i].SetPicture(imgIncDecAlpha[i].Width(), imgIncDecAlpha[i].Height(),
                                     ArrowArt(i == 0, imgIncDecAlpha[i].Width(), imgIncDecAlpha[i].Height()));
    cmdDefaultScaler.SetCaption("=");
    cmdDefaultScaler.SetToolTipText("Default scaler");
    cmdUndoAll.SetCaption("\xE2\x86\xB6");
    cmdUndoAll.SetToolTipText("Restore to original alpha values");
    picColorLastClicked[0].SetToolTipText("Color last right-clicked (before alpha effects)");
    picColorLastClicked[1].SetToolTipText("(If with alpha value set)");
    fraCreateAlpha.SetCaption("");
    ckbAutoDefaultAlphaValues.SetCaption("Auto default initial alpha values (if image exists)");
    ckbAutoDefaultAlphaValues.SetValue(1);
    // The run of spaces leaves a gap for cboWeight, which the layout puts on top of this label
    // between the word and the percent sign.
    lblWeight.SetCaption("Weight                         %");
    picGradient.SetToolTipText(
        "Available scale for 0 to 255 alpha values for a preselected pixel, on white screen color.");
    cmdApplyCutOffContainer.SetBorderStyle(0);
    cmdApplyCutOffContainer.SetToolTipText("Remove insignificant alpha values to clean up image");
    cmdApplyCutOff.SetCaption("Apply Cutoff");
    cmdApplyCutOff.SetToolTipText("Set alpha values at or below cutoff to 0");
    picCmdBtnContainer.SetBorderStyle(0);
    picCmdBtnContainer.SetBackColor(kGrey);
    // The order is fixed by the index given to cmdAlpha_Click; HandOver, for instance, calls index
    // 0 to convert. A doubled ampersand shows as one, since a single one would mark an access key.
    const char* captions[4] = {"Convert to 24 BPP", "Apply Default Alpha", "Save && Exit", "Abort && Exit"};
    const char* tips[4] = {"Convert to 24 BPP retaining the alpha effects",
                           "Change current icon to 32 BPP applying default alpha values", "Save session and exit",
                           "Abort session and exit"};
    for (int i = 0; i < 4; ++i) {
        cmdAlpha[i].SetCaption(captions[i]);
        cmdAlpha[i].SetToolTipText(tips[i]);
    }
    optEditMode[0].SetCaption("Icon with alpha effects screen");
    optEditMode[1].SetCaption("Alpha value representation screen");
    picAlphaHoldViewContainer2.SetBorderStyle(0);
    cmdAlphaHoldView2.SetBorderStyle(1);
    cmdAlphaHoldView2.SetBackColor(kGrey);
    {
        // This picture box acts as a button, so its letter is drawn by hand. The bold weight has
        // to be set before the text is measured, or the centring would use the width of the
        // lighter letter.
        auto& face = cmdAlphaHoldView2.Surface();
        face.Font.lfWeight = 700;
        face.CurrentX = (face.ScaleWidth() - face.TextWidth("\xCE\xB1")) / 2;
        face.CurrentY = (face.ScaleHeight() - face.TextHeight("\xCE\xB1")) / 2;
        face.Print("\xCE\xB1");
        face.PersistDrawing();
    }
    cmdAlphaHoldView2.SetToolTipText("Show alpha values (hold down mouse)");
    picOptEnlargeContainer.SetBorderStyle(0);
    cmdMoveTo[0].SetCaption("\xE2\x86\x96");
    cmdMoveTo[0].SetToolTipText("To top left");
    cmdMoveTo[1].SetCaption("\xE2\x86\x98");
    cmdMoveTo[1].SetToolTipText("To bottom right");
    // A COLORREF holds blue in the high byte and red in the low one, so 0x800000 is dark blue and
    // 0x0000FF below is red.
    lblDispXY[1].SetForeColor(0x800000);
    lblDispXY[1].SetAlignment(2);
    lblDispXY[2].SetForeColor(0x0000FF);
    lblDispXY[2].SetAlignment(1);
    lblRemarks.SetCaption(
        "* Remarks:   (1)  Transparent areas are indicated by the white in \"mask\" above.  They remain transparent "
        "irrespective of alpha values set  (however, alpha values in a transparent area will be honored if the area "
        "is rendered non-transparent in the main screen).    (2)  Pixels in non-transparent areas with alpha value "
        "set to 0 here will be made transparent  (value can be reset within the current work session).   (3)  On "
        "file saving, all alpha values in transparent areas will be cleared to 0.");
    lblRemarks.SetFont("MS Sans Serif", 7, false);
    picDispContainer.SetBorderStyle(1);
    picDispContainer.SetBackColor(kGrey);

    // Load steps.
    PicIconOrig.BackColor = kGrey;
    picDisp.SetBorderStyle(0);
    picDisp.SetBackColor(kGrey);
    // Only a starting value; HandOver replaces it with the zoom for the actual icon size.
    Zoom = 12;
    cboAlphaValue.Clear();
    // Entry n reads "n", so list index and alpha value are the same number. CurrentValue and the
    // handlers that call SetListIndex depend on this.
    for (int v = 0; v <= 255; ++v) cboAlphaValue.AddItem(std::to_string(v));
    cboAlphaValue.SetListIndex(255);
    hsrAlphaValue.SetMin(0);
    hsrAlphaValue.SetMax(255);
    // 17 divides 255 evenly, so fifteen page steps cross the whole range from 0 to 255.
    hsrAlphaValue.SetLargeChange(17);
    hsrAlphaValue.SetSmallChange(1);
    hsrAlphaValue.SetValue(255);
    cboCutOff.Clear();
    // The list runs downwards, so here the index is not the value: index 0 is 128, index 28 is 100
    // and index 118 is 10.
    for (int v = 128; v >= 10; --v) cboCutOff.AddItem(std::to_string(v));
    cboCutOff.SetListIndex(0);
    for (int i = 0; i < 3; ++i) lblDispXY[i].SetCaption("");
    picGradient.SetBorderStyle(1);
    // A drawing area of 256 x 16 inside the border.
    const int bw = picGradient.Surface().BorderWidth();
    // One pixel column per alpha value, which lets the mouse handlers take x as the value
    // directly. MoveBox gets the outer size, so the border is added on both sides: a 1-pixel
    // border makes the box 258 by 18.
    picGradient.MoveBox(pix::forms::TwipsToPixelsX(990), pix::forms::TwipsToPixelsY(5535), 256 + 2 * bw, 16 + 2 * bw);
    picGradient.SetMouseIcon(32, 32, CursorArt(false), 15, 15);
    // ResetScaler does not test Busy, so it works during the load. It reads the current value and
    // therefore has to follow the filling of cboAlphaValue.
    ResetScaler();
    cboWeight.Clear();
    // Index i stands for 80 + i percent, so index 20, selected next, is 100.
    for (int v = 80; v <= 120; ++v) cboWeight.AddItem(std::to_string(v));
    cboWeight.SetListIndex(20);
    // A 1 by 1 grid means that no original values are kept. cmdUndoAll_Click compares sizes, so it
    // does not copy this placeholder over the values of a real icon.
    OrigAlpha.resize(1, 1);
    Busy = false;
}

// Activation can happen again while the window is open, and a second hand-over would throw away
// the state of the session. The flag is set before the call so that an activation raised during
// HandOver does not start it again.
void frmWyAlpha::Form_Activate() {
    if (handedOver_) return;
    handedOver_ = true;
    HandOver();
}

void frmWyAlpha::HandOver() {
    // An empty answer means that nothing was done. Form_QueryUnload also reads it, so a leftover
    // answer from an earlier session would suppress the question about unsaved changes.
    gDialogText = "";
    gFileSpec = "";
    IconWidth = gImageWidth;
    IconHeight = gImageHeight;
    // Both sides must be 48 or less; a 48 by 49 icon keeps the scroll bars and corner buttons. The
    // containers move here, before the scroll bars are placed, because the bars take their
    // position from picDispContainer.
    if (IconWidth <= 48 && IconHeight <= 48) {
        vsrDisp.SetVisible(false);
        hsrDisp.SetVisible(false);
        picOptEnlargeContainer.SetVisible(false);
        picAlphaHoldViewContainer2.Move(picAlphaHoldViewContainer2.Left(), picAlphaHoldViewContainer2.Top() + 8);
        picDispContainer.Move(picDispContainer.Left() + 8, picDispContainer.Top() + 8);
    }
    Zoom = tt::AlphaZoom(IconWidth, IconHeight);
    // The working pictures get the icon's size before anything is copied into them. From here on
    // the editor works on these copies.
    for (auto* p : {&PicIconOrig, &picMaskOrig, &picImageOrig}) basWyMain::ResetPicBox(*p, IconWidth, IconHeight);
    basWyMain::CopyPic(mainIcon_, PicIconOrig);
    basWyMain::CopyPic(mainMask_, picMaskOrig);
    basWyMain::CopyPic(mainImage_, picImageOrig);
    for (auto* p : {&picMaskAlpha, &picIconAlpha}) basWyMain::ResetPicBox(p->Surface(), IconWidth, IconHeight);
    basWyMain::MatchPicBoxSize(PicIconOrig, picImageAlpha);
    // Halves the spare room on each side: a 32-pixel picture on a 133-pixel label starts 50 pixels
    // in, as (133 - 32) / 2 is cut to 50.
    const auto centre = [](pix::forms::Control& label, pix::forms::PictureBoxControl& pic) {
        pic.Move(label.Left() + (label.Width() - pic.Width()) / 2, label.Top() + (label.Height() - pic.Height()) / 2);
    };
    // The pictures were resized through their surfaces, so the controls must take over that size
    // before centre reads their width and height.
    picMaskAlpha.SyncSize();
    picIconAlpha.SyncSize();
    centre(lblMaskAlpha, picMaskAlpha);
    centre(lblImageAlpha, picIconAlpha);
    picMaskAlpha.ZOrderFront();
    picIconAlpha.ZOrderFront();
    const int sbw = pix::forms::ScrollBar::Thickness();
    // The scroll bars lie outside the container, along its right and bottom edges, so they take
    // nothing from the viewing area.
    vsrDisp.Move(picDispContainer.Left() + picDispContainer.Width(), picDispContainer.Top(), sbw,
                 picDispContainer.Height());
    hsrDisp.Move(picDispContainer.Left(), picDispContainer.Top() + picDispContainer.Height(),
                 picDispContainer.Width(), sbw);
    BuildGrid();
    const int cw = picDispContainer.ScaleWidth(), chh = picDispContainer.ScaleHeight();
    picDisp.Move(tt::ViewPlacement(picDisp.Width(), cw), tt::ViewPlacement(picDisp.Height(), chh));
    AlphaChanged = false;
    cmdUndoAll.SetEnabled(false);
    SetAlphaScrollRanges();
    // One side over 384 pixels is enough to enable the corner buttons; a view of exactly 384 by
    // 384 leaves them disabled.
    const bool large = picDisp.Width() > 384 || picDisp.Height() > 384;
    cmdMoveTo[0].SetEnabled(large);
    cmdMoveTo[1].SetEnabled(large);

    // The values are used only if there is one for each pixel of the icon. Values of 32 by 32 for
    // a 48 by 48 icon lead to the create branch. The test for a width over 1 is there because a
    // grid of width 1 counts as having no values.
    if (gAlphaValues.width() == IconWidth && gAlphaValues.height() == IconHeight && IconWidth > 1) {
        AlphaAtOpen = AlphaReady = true;
        cmdAlpha[1].SetEnabled(false);
        // ShowAlphaPanels ends by calling cboAlphaValue_Click when the edit panel is visible; Busy
        // makes that call return at once.
        Busy = true;
        ShowAlphaPanels(true);
        Busy = false;
        // The undo copy is taken before any edit, since the editor changes gAlphaValues in place.
        OrigAlpha = gAlphaValues;
        optEditMode[0].SetValue(true);
        RefreshAlphaView();
    } else {
        AlphaAtOpen = AlphaReady = false;
        cmdAlpha[0].SetEnabled(false);
        // Values of another size leave the save command enabled.
        if (gAlphaValues.width() <= 1) cmdAlpha[2].SetEnabled(false);
        optEditMode[0].SetEnabled(false);
        optEditMode[1].SetEnabled(false);
        cmdAlphaHoldView2.SetEnabled(false);
        ShowAlphaPanels(false);
    }
    // Mode 1 starts the conversion at once, as if the first button had been clicked. In any other
    // mode an icon with alpha opens in the view with alpha effects.
    if (gDialogMode == 1)
        cmdAlpha_Click(0);
    else if (AlphaReady)
        optEditMode[0].SetValue(true);
}

// ----------------------------------------------------------------- panels

void frmWyAlpha::ShowAlphaPanels(bool inVisible) {
    // The labels and small pictures of the upper left frame follow the argument directly; the
    // panels below also depend on gDialogMode.
    for (int i = 3; i <= 5; ++i) lblAlpha[i].SetVisible(inVisible);
    shpForIcons[0].SetVisible(inVisible);
    for (pix::forms::Control* c : std::initializer_list<pix::forms::Control*>{
             &lblMaskAlpha, &picMaskAlpha, &lblImageAlpha, &picIconAlpha, &shpOne})
        c->SetVisible(inVisible);
    // Mode 1 never shows the editing controls, even for an icon with alpha. The create panel is
    // the exact opposite of the edit panel, so one of the two is asked to show in either case.
    const bool edit = gDialogMode == 1 ? false : inVisible;
    fraAlphaValuePanel.SetVisible(edit);
    picGradient.SetVisible(edit);
    cboCutOff.SetVisible(edit);
    cmdApplyCutOffContainer.SetVisible(edit);
    fraCreateAlpha.SetVisible(!edit);
    // Brings the swatches and the slider in line with the selected value as soon as the panel
    // appears.
    if (fraAlphaValuePanel.Visible()) cboAlphaValue_Click();
}

// With nothing selected the list index is -1, which the clamp turns into 0, so callers can rely on
// a value from 0 to 255.
int32_t frmWyAlpha::CurrentValue() const { return std::clamp(cboAlphaValue.ListIndex(), 0, 255); }

bool frmWyAlpha::SizesMatch() const {
    return gAlphaValues.width() == IconWidth && gAlphaValues.height() == IconHeight;
}

// The one place where a new alpha value takes effect: the grey swatch, the slider and the blended
// colour swatch are all set from the list index.
void frmWyAlpha::cboAlphaValue_Click() {
    if (Busy) return;
    const int32_t v = CurrentValue();
    picAlphaValue.SetBackColor(win::RGB(v, v, v));
    // Setting the slider would otherwise come back through hsrAlphaValue_Change and set the list
    // again.
    Busy = true;
    hsrAlphaValue.SetValue(v);
    Busy = false;
    // Without a picture in the view there is no picked colour to blend, so the scaler goes back to
    // its default.
    if (picDisp.Surface().Picture() == nullptr) {
        ResetScaler();
        return;
    }
    // The background colour of the scaler is not stored anywhere. It is read back from the
    // leftmost column, which DrawScaler blends with alpha 0 and which therefore shows the
    // background alone. On the default scaler this gives black.
    const win::COLORREF under = win::GetPixel(picGradient.Surface().hDC(), 0, 0);
    picColorLastClicked[1].SetBackColor(
        tt::BlendColor(picColorLastClicked[0].Surface().BackColor, under, v));
}

void frmWyAlpha::hsrAlphaValue_Change() {
    if (Busy) return;
    // Only the list index is set here; the swatches follow through cboAlphaValue_Click.
    cboAlphaValue.SetListIndex(hsrAlphaValue.Value());
}

void frmWyAlpha::imgIncDecAlpha_Click(int index) {
    const int32_t v = CurrentValue();
    cboAlphaValue.SetListIndex(index == 0 ? tt::StepAlphaUp(v) : tt::StepAlphaDown(v));
}

// Paints the scaler so that column x shows base over under at alpha x, from the plain background
// at 0 to the full colour at 255. The columns must stay in this order: the mouse handlers read x
// as the value, and cboAlphaValue_Click takes the background from column 0.
void frmWyAlpha::DrawScaler(win::COLORREF base, win::COLORREF under) {
    auto& g = picGradient.Surface();
    g.ClearPicture();
    // A height of at least 1 keeps the grid from being empty when the box has no drawing height.
    tt::ColourGrid ramp(256, std::max(1, g.ScaleHeight()));
    for (int32_t x = 0; x < 256; ++x) {
        const win::COLORREF c = tt::BlendColor(base, under, x);
        for (int32_t y = 0; y < ramp.height(); ++y) ramp(x, y) = c;
    }
    tt::WriteColours(ramp, *g.Image());
    g.PersistDrawing();
    picGradient.Refresh();
}

// White over black makes column x the grey of level x: column 64 is RGB(64, 64, 64). For the same
// reason the second swatch can be set to the grey of the current value without blending.
void frmWyAlpha::ResetScaler() {
    const int32_t v = CurrentValue();
    picColorLastClicked[0].SetBackColor(0xFFFFFF);
    picColorLastClicked[1].SetBackColor(win::RGB(v, v, v));
    DrawScaler(0xFFFFFF, 0);
    picColorLastClicked[0].SetToolTipText(
        "(Current one is default representation, you may right-click on image for any preselected pixel color)");
    picColorLastClicked[1].SetToolTipText("Color with alpha effect at currently selected level.");
}

void frmWyAlpha::picGradient_MouseMove(int, int, float x, float) {
    const int32_t col = vb::CInt32(x);
    picGradient.SetToolTipText(col >= 0 && col <= 255 ? "   " + std::to_string(col) + "   " : "");
}

void frmWyAlpha::picGradient_MouseUp(int, int, float x, float) {
    const int32_t col = vb::CInt32(x);
    // A drag that began on the scaler can end outside it, so the release may report a column off
    // the scale; the value then stays as it was.
    if (col < 0 || col > 255) return;
    // Busy mutes the handler while the index changes, and the direct call afterwards updates the
    // swatches once, even when the clicked value was already selected.
    Busy = true;
    cboAlphaValue.SetListIndex(col);
    Busy = false;
    cboAlphaValue_Click();
}

void frmWyAlpha::cmdDefaultScaler_Click() { ResetScaler(); }

void frmWyAlpha::cmdUndoAll_Click() {
    // Sizes differ when no original was kept for the current values, for example after alpha was
    // created in this session for an icon without any. Nothing is asked or changed then.
    if (OrigAlpha.width() != gAlphaValues.width() || OrigAlpha.height() != gAlphaValues.height()) return;
    if (pix::MsgBox(std::string("Restore to original alpha values?") + vbCrLf, vbYesNo | vbDefaultButton2 | vbQuestion, pix::kAppTitle) == vbNo)
        return;
    gAlphaValues = OrigAlpha;
    // Going back to the original counts as unchanged only if the icon had alpha on opening. Values
    // created in this session still need saving, so the flag stays set for them.
    if (AlphaReady && AlphaAtOpen) AlphaChanged = false;
    cmdUndoAll.SetEnabled(false);
    RefreshAlphaView();
    ResetScaler();
}

void frmWyAlpha::Form_QueryUnload(bool& cancel, int) {
    // A non-empty answer means that the session has ended with a result, so the question is left
    // out. It comes up only for unsaved changes, with No as the default button, and No keeps the
    // window open.
    if (gDialogText.empty() && AlphaChanged &&
        pix::MsgBox(std::string("Exit without saving?") + vbCrLf, vbYesNo | vbDefaultButton2 | vbQuestion, pix::kAppTitle) == vbNo) {
        cancel = true;
        return;
    }
    // Reached only when the window really closes; after a cancelled close the undo copy must still
    // be there.
    OrigAlpha.clear();
}

void frmWyAlpha::SetEditCursor() {
    // The editing cursor shows only while editing is possible.
    const bool editing = fraAlphaValuePanel.Visible();
    // Returns when the pointer already fits the panel's state, so the cursor picture is built only
    // on a change.
    if (editing == editCursorShown_) return;
    editCursorShown_ = editing;
    if (editing)
        picDisp.SetMouseIcon(32, 32, CursorArt(true), 6, 6);
    else
        picDisp.SetMousePointer(0);
}

// Runs when the pointer moves over the area around the picture or the hold button's container, so
// that the readout of the last pixel does not linger.
void frmWyAlpha::ClearReadout() {
    for (int i = 0; i < 3; ++i) lblDispXY[i].SetCaption("");
}
