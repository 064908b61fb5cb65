/*
 * Lets the user compose a text for the icon, previews it and hands back the drawn text with its
 * mask. Form_Load fills the controls from the text-tool globals, replacing values out of range,
 * and Form_Activate then draws the previews. From there the handlers store each choice in its
 * global and redraw the preview it affects. CurrentSettings gathers controls and fields into one
 * structure that serves both the sample and the final rendering. SuppressEvents is raised while
 * code sets controls, so that handlers do not set each other off. Proceed renders into work
 * pictures and touches the caller's pictures only after success.
 */
#include "tools/frmWyText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QPalette>
#include <QWidget>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain_picbox.h"
#include "platform/forms/escape_key.h"
#include "platform/forms/screen_fonts.h"
#include "platform/forms/syscolor.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;
namespace tt = pix::tools;

namespace {

using win::kGrey;
// A label's place is its style number: the list index is compared with the tt:: style constants
// and stored in gTextWriteStyle. Reordering the labels would change what a stored number means.
constexpr const char* kStyles[6] = {"Ordinary", "Hollow", "Embossed (On Non-White)", "Engraved (On-Non-White)",
                                    "Shadowed", "Bordered"};

// Each row holds name, array index (-1 for a single control), container (empty for the form),
// unit, then left, top, width and height counted from the container. shpTextSample starts 30 twips
// before picSample and is 60 larger each way (1965 against 1905), so it shows as an even border
// around the sample.
const LayoutEntry kTextLayout[] = {
    {"cboTextWriteStyle", -1, "", Units::Twips, 300, 150, 5055, 315},
    {"lblWriteText", -1, "", Units::Twips, 300, 750, 915, 195},
    {"fraText", -1, "", Units::Twips, 270, 1290, 5085, 5475},
    {"txbTextEntry", -1, "", Units::Twips, 420, 990, 4785, 315},
    {"fraFontName", -1, "fraText", Units::Twips, 240, 450, 4575, 1185},
    {"cboFontName", -1, "fraFontName", Units::Twips, 90, 300, 2415, 315},
    {"imgFontStyle", 0, "fraFontName", Units::Twips, 2550, 300, 270, 270},
    {"imgFontStyle", 1, "fraFontName", Units::Twips, 2880, 300, 270, 270},
    {"imgFontStyle", 2, "fraFontName", Units::Twips, 3210, 300, 270, 270},
    {"cmdSelectedColor", 0, "fraFontName", Units::Twips, 3750, 300, 180, 300},
    {"picTextColor", -1, "fraFontName", Units::Twips, 3930, 300, 255, 300},
    {"cmdTextColor", -1, "fraFontName", Units::Twips, 4200, 300, 300, 300},
    {"lblBorder", 0, "fraFontName", Units::Twips, 300, 840, 1245, 195},
    {"cboBorderThickness", -1, "fraFontName", Units::Twips, 1590, 780, 555, 315},
    {"lblBorder", 1, "fraFontName", Units::Twips, 2430, 840, 975, 195},
    {"cmdSelectedColor", 1, "fraFontName", Units::Twips, 3420, 780, 180, 270},
    {"picBorderColor", -1, "fraFontName", Units::Twips, 3600, 760, 225, 290},
    {"cmdBorderColor", -1, "fraFontName", Units::Twips, 3840, 780, 270, 270},
    {"fraFont", 0, "fraText", Units::Twips, 240, 1740, 4575, 765},
    {"lblFontSize", -1, "fraText", Units::Twips, 390, 2070, 945, 195},
    {"cboFontSize", -1, "fraText", Units::Twips, 1380, 2010, 870, 315},
    {"ckbSuspendClearType", -1, "fraText", Units::Twips, 2490, 2640, 2265, 195},
    {"shpTextSample", -1, "fraText", Units::Twips, 540, 3330, 1965, 1875},
    {"picSample", -1, "fraText", Units::Twips, 570, 3360, 1905, 1815},
    {"cmdBackColor", -1, "fraText", Units::Twips, 210, 4950, 255, 240},
    {"picTextWriteAngleSampleBgd", -1, "fraText", Units::Twips, 3420, 3330, 1095, 1095},
    {"cboTextAngle", -1, "fraText", Units::Twips, 3420, 4530, 795, 315},
    {"cmd0", -1, "fraText", Units::Twips, 4290, 4540, 225, 285},
    {"hsrTextWriteSampleAngle", -1, "fraText", Units::Twips, 2970, 4950, 1845, 270},
    {"cmdCancel", -1, "", Units::Twips, 1500, 6960, 1305, 465},
    {"cmdProceed", -1, "", Units::Twips, 2820, 6960, 1305, 465},
};

// A toggle's picture: its letter, raised (three-dimensional) when pressed,
// flat when released.
std::vector<uint8_t> ToggleArt(int index, bool pressed, int w, int h) {
    // Draws in a throwaway box and returns a packed copy of its pixels, w * 4 bytes per row. The
    // index must be 0 to 2, as it picks from a table of three letters.
    pix::PictureBox box;
    box.BackColor = kGrey;
    basWyMain::ResetPicBox(box, w, h);
    box.SetBackColor(kGrey);
    if (pressed) {
        box.Line(0, 0, w - 1, 0, 0xFFFFFF);
        box.Line(0, 0, 0, h - 1, 0xFFFFFF);
        box.Line(w - 1, 0, w - 1, h, 0x808080);
        box.Line(0, h - 1, w, h - 1, 0x808080);
    }
    win::LOGFONT lf;
    // A negative height asks GDI for 12 pixels of character height, not cell height. Each letter
    // wears only the trait it stands for: 0 bold, 1 italic, 2 underlined.
    lf.lfHeight = -12;
    lf.lfFaceName = "Times New Roman";
    lf.lfWeight = index == 0 ? 700 : 400;
    lf.lfItalic = index == 1 ? 1 : 0;
    lf.lfUnderline = index == 2 ? 1 : 0;
    lf.lfQuality = win::NONANTIALIASED_QUALITY;
    box.Font = lf;
    const char* letters[3] = {"B", "I", "U"};
    // Measured after the font is set, so the centring uses this letter's real size: a letter 8
    // wide on a face 18 wide starts at 5.
    box.CurrentX = (w - box.TextWidth(letters[index])) / 2;
    box.CurrentY = (h - box.TextHeight(letters[index])) / 2;
    box.Print(letters[index]);
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) std::copy_n(box.Image()->row(y), static_cast<size_t>(w) * 4, &bgra[size_t(y) * w * 4]);
    // GDI drawing does not maintain the alpha byte, so without this pass parts of the toggle could
    // come out transparent.
    for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;  // opaque
    return bgra;
}

// The picture of the buttons that take the editor's current colour: a
// small arrow pointing at the swatch beside them.
void DrawPickArrow(pix::forms::PictureBoxControl& button) {
    button.SetBorderStyle(1);
    button.SetBackColor(kGrey);
    pix::PictureBox& face = button.Surface();
    const int w = face.ScaleWidth(), h = face.ScaleHeight();
    for (int i = 0; i < 4 && i < w; ++i) face.Line(w / 2 - 2 + i, h / 2 - i, w / 2 - 2 + i, h / 2 + i + 1, 0);
    face.PersistDrawing();
}

// Accepts plain 24-bit colours. System colour numbers have the top bit set and are negative as
// int32_t, so they fail here and Form_Load puts a default in their place.
bool ValidColour(int32_t c) { return c >= 0 && c <= 0xFFFFFF; }

// True while the list's own keys change its choice (an arrow key on the
// closed list): the focus then stays on the list for the next key.
bool KeyedOnClosedList(pix::forms::ComboBox& list) {
    // An open drop-down or a list without focus gives false. So does a widget that is not a
    // QComboBox, because the cast then yields null.
    auto* box = qobject_cast<QComboBox*>(list.widget());
    return box && box->hasFocus() && !(box->view() && box->view()->isVisible());
}

// The face and the drop-down of a list in one colour.
void SetListColour(pix::forms::ComboBox& list, win::COLORREF colour) {
    QPalette pal = list.widget()->palette();
    // A COLORREF keeps red in its lowest byte, while QColor takes red first. 0x00BBFF thus becomes
    // red 255, green 187, blue 0.
    const QColor q(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                   static_cast<int>((colour >> 16) & 0xFF));
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window}) pal.setColor(role, q);
    list.widget()->setPalette(pal);
}

}  // namespace

// The two pictures are kept as references and must outlive the dialog. currentColour may be empty;
// the two pick buttons then do nothing.
frmWyText::frmWyText(pix::PictureBox& handBackImage, pix::PictureBox& handBackMask,
                     std::function<win::COLORREF()> currentColour)
    : Form("frmWyText"), handBackImage_(handBackImage), handBackMask_(handBackMask),
      currentColour_(std::move(currentColour)) {
    const char* tips[3] = {"Bold", "Italic", "Underline"};
    for (int i = 0; i < 3; ++i) {
        // The array members are created here, because ApplyLayout in Form_Load places them by name
        // and index. The index is captured by value, so each handler keeps its own.
        auto& img = imgFontStyle.Load(i, fraFontName, "imgFontStyle");
        img.SetToolTipText(tips[i]);
        img.Click = [this, i] { imgFontStyle_Click(i); };
    }
    for (int i = 0; i < 2; ++i) cmdSelectedColor.Load(i, fraFontName, "cmdSelectedColor");
    for (int i = 0; i < 2; ++i) {
        cmdSelectedColor[i].SetToolTipText("Current Selected Color on main screen");
        cmdSelectedColor[i].Click = [this, i] { cmdSelectedColor_Click(i); };
    }
    lblBorder.Load(0, fraFontName, "lblBorder").SetCaption("Border thickness");
    lblBorder.Load(1, fraFontName, "lblBorder").SetCaption("Border Color");
    fraFont.Load(0, fraText, "fraFont");
    // The frame only draws a line around the font size; the size list lies
    // over it.
    cboFontSize.ZOrderFront();

    cboTextWriteStyle.Click = [this] { cboTextWriteStyle_Click(); };
    cboFontName.Click = [this] { cboFontName_Click(); };
    cboFontSize.Click = [this] { cboFontSize_Click(); };
    cboBorderThickness.Click = [this] { cboBorderThickness_Click(); };
    ckbSuspendClearType.Click = [this] { ckbSuspendClearType_Click(); };
    txbTextEntry.Change = [this] { txbTextEntry_Change(); };
    hsrTextWriteSampleAngle.Change = [this] { hsrTextWriteSampleAngle_Change(); };
    // Scroll shares the Change handler, so list and preview follow while the thumb is still being
    // dragged.
    hsrTextWriteSampleAngle.Scroll = [this] { hsrTextWriteSampleAngle_Change(); };
    cboTextAngle.Click = [this] { cboTextAngle_Click(); };
    cmd0.Click = [this] { cmd0_Click(); };
    cmdTextColor.Click = [this] { cmdTextColor_Click(); };
    cmdBorderColor.Click = [this] { cmdBorderColor_Click(); };
    cmdBackColor.Click = [this] { cmdBackColor_Click(); };
    cmdProceed.Click = [this] { cmdProceed_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    // These pictures are for display only, so a click on one just returns the focus to the text
    // box.
    for (auto* p : {&picSample, &picTextWriteAngleSampleBgd, &picTextColor, &picBorderColor})
        p->Click = [this] { FocusText(); };
}

// Defined here and not in the header, where clsWyDialog is only declared: the unique_ptr member
// needs the complete type to delete its dialog.
frmWyText::~frmWyText() = default;

void frmWyText::FocusText() {
    if (txbTextEntry.Visible() && txbTextEntry.Enabled()) txbTextEntry.SetFocus();
}

void frmWyText::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdCancel});
    // Held for the whole load. The handlers are already connected, and one running now would draw
    // from half-filled lists and write unfinished choices back to the globals.
    SuppressEvents = true;
    // Nothing but a successful Proceed hands a text back.
    gDialogCancelled = true;
    SetCaption("Text");
    SetBorderStyle(3);
    SetControlBox(false);
    SetBackColor(kGrey);
    SetSizeTwips(5625, 7755);
    pix::forms::ApplyLayout(*this, kTextLayout);
    CenterOnScreen();
    lblWriteText.SetFont("Arial", 6.75, false);
    lblWriteText.SetCaption("Text entry");
    txbTextEntry.SetMaxLength(100);
    lblFontSize.SetCaption("Font Size");
    lblFontSize.SetBold(true);
    ckbSuspendClearType.SetCaption("Suspend antialiasing if any");
    ckbSuspendClearType.SetToolTipText("Applicable to Ordinary write style only");
    picTextColor.SetToolTipText("Selected text color");
    picBorderColor.SetToolTipText("Selected border color");
    cmdTextColor.SetCaption("...");
    cmdTextColor.SetToolTipText("Color dialog for text color");
    cmdBorderColor.SetCaption("...");
    cmdBorderColor.SetToolTipText("Color dialog for border color");
    cmdBackColor.SetCaption("...");
    cmdBackColor.SetToolTipText("Color dialog (to change background to make text visible here only)");
    cboTextAngle.SetToolTipText("Text angle  (degrees)");
    cmd0.SetCaption("0");
    cmdCancel.SetCaption("Cancel");
    cmdProceed.SetCaption("Proceed");
    for (auto* b : {&cmdCancel, &cmdProceed}) {
        QFont face(QStringLiteral("Arial"));
        face.setPointSizeF(8.25);
        face.setBold(true);
        b->widget()->setFont(face);
    }
    SetListColour(cboTextWriteStyle, 0xE0E0E0);
    // The check box's caption stands on the left of its box.
    ckbSuspendClearType.widget()->setLayoutDirection(Qt::RightToLeft);
    for (int i = 0; i < 2; ++i) DrawPickArrow(cmdSelectedColor[i]);
    shpTextSample.SetBorderColor(0x808080);
    for (auto* p : {&picSample, &picTextColor, &picBorderColor}) p->SetBorderStyle(0);
    picTextWriteAngleSampleBgd.SetBorderStyle(0);
    picTextWriteAngleSampleBgd.SetBackColor(0xFFFFFF);
    for (auto* p : {&picText, &picTextMask, &picTemp, &picTemp2}) {
        p->BackColor = 0xFFFFFF;
        p->FillStyle = 0;
    }
    // Drawn once. DrawAngleSample turns this unchanged source afresh for each angle, so repeated
    // turns do not add up their losses.
    tt::DrawAngleSource(picTextWriteAngleSample);

    cboTextWriteStyle.Clear();
    for (const char* s : kStyles) cboTextWriteStyle.AddItem(s);
    if (gTextWriteStyle < 0 || gTextWriteStyle > 5) gTextWriteStyle = 0;
    cboTextWriteStyle.SetListIndex(gTextWriteStyle);

    ckbSuspendClearType.SetEnabled(gTextWriteStyle == 0);
    // A stored 0 or 1 is restored only with the Ordinary style; in other cases the box shows 1.
    // The next line writes the result back, so a stored 0 opened with style 2 becomes 1.
    ckbSuspendClearType.SetValue(ckbSuspendClearType.Enabled() && (gTextSuspendAntialias == 0 || gTextSuspendAntialias == 1)
                                     ? gTextSuspendAntialias
                                     : 1);
    gTextSuspendAntialias = static_cast<int16_t>(ckbSuspendClearType.Value());
    // Called directly, since the style list's own handler returns early while events are
    // suppressed.
    ShowBorderOptions();

    // The globals are corrected first and then copied into the fields, because CurrentSettings
    // reads the fields and not the globals.
    if (!ValidColour(gTextColor)) gTextColor = 0;
    if (!ValidColour(gTextBorderColor)) gTextBorderColor = win::RGB(255, 187, 0);
    TextColor = static_cast<win::COLORREF>(gTextColor);
    picTextColor.SetBackColor(TextColor);
    BorderColor = static_cast<win::COLORREF>(gTextBorderColor);
    picBorderColor.SetBackColor(BorderColor);

    cboBorderThickness.Clear();
    for (int i = 1; i <= 5; ++i) cboBorderThickness.AddItem(std::to_string(i));
    // Index 0 to 4 stands for a width of 1 to 5, so index 2 gives BorderWidth 3. An index outside
    // the list falls back to the first entry.
    cboBorderThickness.SetListIndex(gTextBorderWidthIndex >= 0 && gTextBorderWidthIndex <= 4 ? gTextBorderWidthIndex : 0);
    gTextBorderWidthIndex = cboBorderThickness.ListIndex();
    BorderWidth = gTextBorderWidthIndex + 1;

    if (!ValidColour(gTextSampleBackColor)) gTextSampleBackColor = 0xFFFFFF;
    SampleBackColor = static_cast<win::COLORREF>(gTextSampleBackColor);
    picSample.SetBackColor(SampleBackColor);

    cboFontName.Clear();
    for (const std::string& f : pix::forms::ScreenFonts()) cboFontName.AddItem(f);
    // An empty font list leaves the index alone, and CurrentSettings then passes an empty font
    // name. Otherwise an index outside the list is replaced by Arial's place, or by the first font
    // when Arial is absent.
    if (cboFontName.ListCount() > 0) {
        if (gTextFontIndex < 0 || gTextFontIndex >= cboFontName.ListCount()) {
            int arial = 0;
            for (int i = 0; i < cboFontName.ListCount(); ++i)
                if (cboFontName.List(i) == "Arial") {
                    arial = i;
                    break;
                }
            gTextFontIndex = static_cast<int16_t>(arial);
        }
        cboFontName.SetListIndex(gTextFontIndex);
    }

    cboFontSize.Clear();
    for (int n = 7; n <= 36; ++n) cboFontSize.AddItem(std::to_string(n));
    // The list starts at 7, so the size is the index plus 7: index 29 is 36, and the fallback
    // index 1 is 8.
    cboFontSize.SetListIndex(gTextFontSizeIndex >= 0 && gTextFontSizeIndex <= 29 ? gTextFontSizeIndex : 1);
    gTextFontSizeIndex = static_cast<int16_t>(cboFontSize.ListIndex());

    if (gTextAngle < -360 || gTextAngle > 360) gTextAngle = 0;
    hsrTextWriteSampleAngle.SetMin(-360);
    hsrTextWriteSampleAngle.SetMax(360);
    hsrTextWriteSampleAngle.SetLargeChange(15);
    hsrTextWriteSampleAngle.SetValue(gTextAngle);
    cboTextAngle.Clear();
    for (int a = -360; a <= 360; ++a) cboTextAngle.AddItem(std::to_string(a));
    // The list has 721 entries, one per degree from -360, so the index is the angle plus 360: -90
    // stands at 270 and 0 at 360. The angle handlers rely on the same offset.
    cboTextAngle.SetListIndex(hsrTextWriteSampleAngle.Value() + 360);

    for (int i = 0; i < 3; ++i) ShowToggle(i);
    txbTextEntry.SetText(gTextEntry);
    DrawTextSample();
    SuppressEvents = false;
}

void frmWyText::Form_Activate() {
    // Without an icon to write on the dialog closes at once, as a cancel.
    if (gImageWidth <= 0 || gImageHeight <= 0) {
        Unload();
        return;
    }
    txbTextEntry.ZOrderFront();
    // Run once by hand now that events are free again: it also shows or hides the underline
    // toggle, which Form_Load leaves alone.
    cboTextWriteStyle_Click();
    DrawTextSample();
    DrawAngleSample();
    FocusText();
}

// ----------------------------------------------------------------- style

void frmWyText::ShowBorderOptions() {
    const int style = cboTextWriteStyle.ListIndex();
    // Hollow and Bordered both use a thickness, but only Bordered has a colour of its own for the
    // border.
    const bool thickness = style == tt::kHollow || style == tt::kBordered, colour = style == tt::kBordered;
    lblBorder[0].SetVisible(thickness);
    cboBorderThickness.SetVisible(thickness);
    lblBorder[1].SetVisible(colour);
    picBorderColor.SetVisible(colour);
    cmdBorderColor.SetVisible(colour);
    cmdSelectedColor[1].SetVisible(colour);
}

void frmWyText::cboTextWriteStyle_Click() {
    if (SuppressEvents) return;
    const int style = cboTextWriteStyle.ListIndex();
    ShowBorderOptions();
    // Only the toggle is hidden. StylePressed[2] keeps its state, so the toggle comes back as it
    // was when another style is chosen.
    imgFontStyle[2].SetVisible(style != tt::kHollow && style != tt::kBordered);
    ckbSuspendClearType.SetEnabled(style == tt::kOrdinary);
    if (!ckbSuspendClearType.Enabled()) {
        // The flag keeps the check box's handler from running halfway through this one. The forced
        // 1 is also stored below: going from Ordinary with 0 to Shadowed and back leaves the box
        // at 1.
        SuppressEvents = true;
        ckbSuspendClearType.SetValue(1);
        SuppressEvents = false;
    }
    gTextSuspendAntialias = static_cast<int16_t>(ckbSuspendClearType.Value());
    DrawTextSample();
    gTextWriteStyle = static_cast<int16_t>(style);
    if (!KeyedOnClosedList(cboTextWriteStyle)) FocusText();
}

// --------------------------------------------------------------- previews

tt::TextSettings frmWyText::CurrentSettings() const {
    tt::TextSettings s;
    // Trimmed here only, so a text of nothing but spaces counts as empty in cmdProceed_Click while
    // the box keeps what was typed.
    s.text = vb::Trim(txbTextEntry.Text());
    s.style = std::max(0, cboTextWriteStyle.ListIndex());
    s.angle = hsrTextWriteSampleAngle.Value();
    s.fontName = cboFontName.ListIndex() >= 0 ? cboFontName.Text() : "";
    // Index plus 7, as the list begins at 7: index 5 gives 12. Without a choice the size is 8, the
    // same as the fallback in Form_Load.
    s.fontSize = cboFontSize.ListIndex() >= 0 ? cboFontSize.ListIndex() + 7 : 8;
    s.bold = StylePressed[0];
    s.italic = StylePressed[1];
    s.underline = StylePressed[2];
    s.suspendAntialias = ckbSuspendClearType.Value() == 1;
    s.textColor = pix::forms::TranslateColor(TextColor);
    s.borderColor = pix::forms::TranslateColor(BorderColor);
    s.borderWidth = BorderWidth;
    return s;
}

void frmWyText::DrawTextSample() {
    // picTemp and picTemp2 are work pictures shared with DrawAngleSample and RenderText, so
    // nothing may be kept in them from one call to the next.
    tt::DrawTextSample(CurrentSettings(), gDpiY, basWyMain::gWinVerCode, SampleBackColor, picSample.Surface(), picTemp,
                       picTemp2);
    picSample.Refresh();
}

void frmWyText::DrawAngleSample() {
    // The paper colour is read from the source's top left pixel, so the rotation gets whatever
    // background the source was drawn on.
    const win::COLORREF paper = win::GetPixel(picTextWriteAngleSample.hDC(), 0, 0);
    basWyMain::RotatePicture(picTextWriteAngleSample, picTemp, picTemp2, hsrTextWriteSampleAngle.Value(), true, false,
                             true, paper, false);
    auto& bgd = picTextWriteAngleSampleBgd.Surface();
    bgd.ClearPicture();
    const int W = bgd.ScaleWidth(), H = bgd.ScaleHeight(), w = picTemp.ScaleWidth(), h = picTemp.ScaleHeight();
    // Centres the turned picture. With 73 pixels of room, one 53 wide starts at 10, while one 81
    // wide starts at -4 and is clipped on both sides.
    win::BitBlt(bgd.hDC(), vb::CInt32((W - w) / 2.0), vb::CInt32((H - h) / 2.0), w, h, picTemp.hDC(), 0, 0,
                    win::SRCCOPY);
    bgd.PersistDrawing();
    picTemp.ClearPicture();
    picTemp2.ClearPicture();
    picTextWriteAngleSampleBgd.Refresh();
}

void frmWyText::ShowToggle(int index) {
    // The art is drawn at the control's present size, so the layout must be applied before the
    // first call.
    const int w = imgFontStyle[index].Width(), h = imgFontStyle[index].Height();
    imgFontStyle[index].SetPicture(w, h, ToggleArt(index, StylePressed[static_cast<size_t>(index)], w, h));
}

// --------------------------------------------------------------- settings

void frmWyText::cboFontName_Click() {
    if (SuppressEvents) return;
    const std::string name = cboFontName.Text();
    // A different resolved name means the system would substitute another font. The message then
    // takes the place of a new sample, which stays as it was; the index is stored in either case.
    // Case is ignored in the comparison.
    if (vb::LCase(pix::forms::ResolvedFontName(name)) != vb::LCase(name))
        pix::MsgBox(name + " not available in system.", vbOKOnly, pix::kAppTitle);
    else
        DrawTextSample();
    gTextFontIndex = static_cast<int16_t>(cboFontName.ListIndex());
    if (!KeyedOnClosedList(cboFontName)) FocusText();
}

void frmWyText::cboFontSize_Click() {
    if (SuppressEvents) return;
    // The drawing may come before the global is stored, because CurrentSettings takes the size
    // from the list itself.
    DrawTextSample();
    gTextFontSizeIndex = static_cast<int16_t>(cboFontSize.ListIndex());
    if (!KeyedOnClosedList(cboFontSize)) FocusText();
}

void frmWyText::imgFontStyle_Click(int index) {
    if (SuppressEvents) return;
    StylePressed[static_cast<size_t>(index)] = !StylePressed[static_cast<size_t>(index)];
    ShowToggle(index);
    // The globals hold True as -1, the Visual Basic way, not as 1.
    const int16_t state = StylePressed[static_cast<size_t>(index)] ? -1 : 0;
    (index == 0 ? gTextBold : index == 1 ? gTextItalic : gTextUnderline) = state;
    DrawTextSample();
}

void frmWyText::cboBorderThickness_Click() {
    if (SuppressEvents) return;
    gTextBorderWidthIndex = cboBorderThickness.ListIndex();
    // Must be set before drawing: CurrentSettings reads this field, not the list.
    BorderWidth = gTextBorderWidthIndex + 1;
    DrawTextSample();
    if (!KeyedOnClosedList(cboBorderThickness)) FocusText();
}

void frmWyText::ckbSuspendClearType_Click() {
    if (SuppressEvents) return;
    DrawTextSample();
    gTextSuspendAntialias = static_cast<int16_t>(ckbSuspendClearType.Value() == 1 ? 1 : 0);
    FocusText();
}

// Does not look at SuppressEvents, and stores the text untrimmed so that it reappears exactly as
// typed.
void frmWyText::txbTextEntry_Change() { gTextEntry = txbTextEntry.Text(); }

// ------------------------------------------------------------------ angle

void frmWyText::hsrTextWriteSampleAngle_Change() {
    if (SuppressEvents) return;
    // Moving the list from code must not run cboTextAngle_Click, which would set the bar again. A
    // bar value of 45 selects index 405.
    SuppressEvents = true;
    cboTextAngle.SetListIndex(hsrTextWriteSampleAngle.Value() + 360);
    SuppressEvents = false;
    gTextAngle = static_cast<int16_t>(hsrTextWriteSampleAngle.Value());
    DrawAngleSample();
    FocusText();
}

void frmWyText::cboTextAngle_Click() {
    if (SuppressEvents) return;
    // Only the bar is moved here; the preview and the focus are left to the bar's Change handler.
    hsrTextWriteSampleAngle.SetValue(cboTextAngle.ListIndex() - 360);
    gTextAngle = static_cast<int16_t>(cboTextAngle.ListIndex() - 360);
}

void frmWyText::cmd0_Click() {
    if (SuppressEvents || cboTextAngle.ListIndex() == 360) return;
    SuppressEvents = true;
    // Index 360 is 0 degrees. The flag covers only the list and is released before the bar is set,
    // because the bar's Change handler has to run to redraw the preview.
    cboTextAngle.SetListIndex(360);
    gTextAngle = 0;
    SuppressEvents = false;
    hsrTextWriteSampleAngle.SetValue(0);
}

// ----------------------------------------------------------------- colours

int32_t frmWyText::AskColour() {
    clsWyDialog* dialog = gCommonDialog;
    if (!dialog) {
        // The program's shared dialog is borrowed and not owned here. Without one, a private
        // dialog is made on first use and kept for later picks.
        if (!ownDialog_) ownDialog_ = std::make_unique<clsWyDialog>();
        dialog = ownDialog_.get();
    }
    int32_t colour = 0;
    return dialog->ShowColor(widget(), colour, true);
}

void frmWyText::AcceptTextColor(win::COLORREF colour) {
    const int style = cboTextWriteStyle.ListIndex();
    // Refusals come before anything is changed, so the former colour stays in force. The match is
    // exact, which is why a colour right next to a refused one is accepted.
    if ((style == tt::kEmbossed || style == tt::kEngraved) && (colour == tt::kLightCopy || colour == tt::kDarkCopy)) {
        pix::MsgBox("Cannot use this color for text of Embossed/Engraved style,\r\nplease choose another color (e.g. one near it).",
                    vbInformation, pix::kAppTitle);
        return;
    }
    if (style == tt::kShadowed && colour == tt::kDarkCopy) {
        pix::MsgBox("Cannot use this color for text of Shadowed style,\r\nplease choose another color (e.g. one near it).",
                    vbInformation, pix::kAppTitle);
        return;
    }
    // Replaced before it is stored, so the swatch, the global and the renderer all hold the same
    // substitute value.
    if (colour == tt::kTextWhite) colour = tt::kWhiteTextStored;
    TextColor = colour;
    picTextColor.SetBackColor(colour);
    gTextColor = static_cast<int32_t>(colour);
    DrawTextSample();
}

void frmWyText::AcceptBorderColor(win::COLORREF colour) {
    // White has a substitute of its own here, separate from the text's. Equality with the text
    // colour is not tested until cmdProceed_Click, as it matters only for the Bordered style.
    if (colour == tt::kTextWhite) colour = tt::kWhiteBorderStored;
    BorderColor = colour;
    picBorderColor.SetBackColor(colour);
    gTextBorderColor = static_cast<int32_t>(colour);
    DrawTextSample();
}

void frmWyText::AcceptColour(int which, int32_t picked) {
    // A negative answer is a cancelled colour dialog.
    if (picked >= 0) {
        // The number matches the index of the cmdSelectedColor buttons, which pass theirs straight
        // through: 0 for text, 1 for border.
        if (which == 0)
            AcceptTextColor(static_cast<win::COLORREF>(picked));
        else
            AcceptBorderColor(static_cast<win::COLORREF>(picked));
    }
    FocusText();
}

void frmWyText::cmdTextColor_Click() {
    if (!SuppressEvents) AcceptColour(0, AskColour());
}

void frmWyText::cmdSelectedColor_Click(int index) {
    if (!SuppressEvents && currentColour_)
        AcceptColour(index, static_cast<int32_t>(pix::forms::TranslateColor(currentColour_())));
}

void frmWyText::cmdBorderColor_Click() {
    if (!SuppressEvents) AcceptColour(1, AskColour());
}

void frmWyText::cmdBackColor_Click() {
    if (SuppressEvents) return;
    const int32_t picked = AskColour();
    if (picked >= 0) {
        // This colour reaches DrawTextSample as a separate argument and is not part of
        // TextSettings, so it has no effect on the rendered text.
        SampleBackColor = static_cast<win::COLORREF>(picked);
        gTextSampleBackColor = picked;
        picSample.Surface().ClearPicture();
        picSample.SetBackColor(SampleBackColor);
        DrawTextSample();
    }
    FocusText();
}

// ------------------------------------------------------------ end buttons

void frmWyText::cmdProceed_Click() {
    // Taken once, so the checks and the rendering work on the same values.
    const tt::TextSettings s = CurrentSettings();
    if (s.text.empty()) {
        pix::MsgBox("No text entered yet", vbOKOnly, pix::kAppTitle);
        FocusText();
        return;
    }
    if (s.style == tt::kBordered && TextColor == BorderColor) {
        pix::MsgBox("Selected border color and text color are identical.", vbOKOnly, pix::kAppTitle);
        FocusText();
        return;
    }
    SuppressEvents = true;
    // Neither end button's handler looks at SuppressEvents, so both buttons are disabled as well;
    // otherwise a click during rendering could start it again or unload the form.
    cmdProceed.SetEnabled(false);
    cmdCancel.SetEnabled(false);
    pix::Result<void> rendered = pix::Fail("");
    {
        // The inner block ends the hourglass before a failure message can appear.
        pix::forms::HourglassGuard busy;
        rendered = tt::RenderText(s, gDpiY, basWyMain::gWinVerCode, picText, picTextMask, picTemp, picTemp2);
    }
    if (!rendered) {
        pix::MsgBox(rendered.reason(), vbOKOnly, pix::kAppTitle);
        // Everything is released again so the user can change a setting and retry;
        // gDialogCancelled is still true from Form_Load.
        SuppressEvents = false;
        cmdProceed.SetEnabled(true);
        cmdCancel.SetEnabled(true);
        FocusText();
        return;
    }
    // Image and mask are both given the size of the rendered text, so their pixels correspond one
    // to one.
    const int W = picText.ScaleWidth(), H = picText.ScaleHeight();
    basWyMain::ResetPicBox(handBackImage_, W, H);
    basWyMain::CopyPic(picText, handBackImage_);
    basWyMain::ResetPicBox(handBackMask_, W, H);
    basWyMain::CopyPic(picTextMask, handBackMask_);
    SuppressEvents = false;
    gDialogCancelled = false;
    Unload();
}

void frmWyText::cmdCancel_Click() {
    // The choices made so far stay in the globals, since the handlers stored them at once;
    // cancelling only withholds the pictures.
    gDialogCancelled = true;
    Unload();
}
