/*
 * Runs a window that opens one image file, shows it and offers to save it in other formats or
 * count its colours. Opening goes from the dialog through LoadIncomingImage to a loader, whose
 * picture is painted into the viewport's bitmap and described in the status panels. Picture, the
 * viewport bitmap, CurrentFileSpec and gAlphaValues describe the same file, so they are cleared
 * and filled together. The constructor makes the panels and menus, Form_Load then creates the
 * codecs and sizes everything, and the first activation places the grip. GDI+ is started on load
 * and stopped on unload.
 */
#include "tools/frmWyFileConvert.h"

#include <algorithm>

#include "animation/clsWyGIF.h"
#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/load_guard.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

#include <QWidget>

using pix::forms::MenuEntry;

namespace {

using win::kGrey;
using win::kWhite;
// The smallest outer size, twips.
constexpr double kMinWidthTwips = 9495, kMinHeightTwips = 6570;

// The number in each entry is the index handed to mnuFileSaveJPGSub_Click, so the order here and
// the meaning of the index in that handler must stay in step.
constexpr MenuEntry kJpegItems[] = {
    {"mnuFileSaveJPGSub", 0, "&65% Quality"},
    {"mnuFileSaveJPGSub", 1, "&75% Quality"},
    {"mnuFileSaveJPGSub", 2, "&85% Quality"},
    {"mnuFileSaveJPGSub", 3, "&95% Quality"},
};

// Designed widths of status panels 0..3 and the grip's side (twips).
constexpr double kPanelTwips[4] = {7905, 615, 1215, 1095};
constexpr double kGripTwips = 210;

// Descriptions and patterns alternate, separated by bars, with semicolons between the patterns of
// one entry. The first entry joins all the formats of the later ones, so a new format has to be
// added both there and as its own entry.
const char* const kOpenFilter =
    "(ico/bmp/gif/jpg/jpeg/jpe/wmf/emf/png/tif/tiff/tga/pcx)|*.ico;*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.png;"
    "*.tif;*.tiff;*.tga;*.pcx;|(ico/bmp/gif/jpg/jpeg/jpe)|*.ico;*.bmp;*.gif;*.jpg;*.jpeg;*.jpe|(bmp)|*.bmp|(gif)|*.gif|"
    "(jpg/jpeg/jpe)|*.jpg;*.jpeg;*.jpe|(wmf, emf)|*.wmf;*.emf|(png)|*.png|(tif/tiff)|*.tif;*.tiff|(tga)|*.tga|(pcx)|"
    "*.pcx|";

}  // namespace

frmWyFileConvert::frmWyFileConvert() : Form("frmWyFileConvert") {
    // There are five panels but only four labels, as panel 4 holds the drawn grip. The panels come
    // first because each label is created inside its own panel.
    for (int i = 0; i <= 4; ++i) picStatusPanel.Load(i, picStatusBar, "picStatusPanel");
    for (int i = 0; i <= 3; ++i) lblStatusPanel.Load(i, picStatusPanel[i], "lblStatusPanel");
    BuildMenus();
}

frmWyFileConvert::~frmWyFileConvert() = default;

void frmWyFileConvert::BuildMenus() {
    for (pix::forms::Menu* m : {&mnuFileOpen, &mnuFileSep1, &mnuFileSaveBMP, &mnuFileSavePNG, &mnuFileSaveTIF,
                                &mnuFileSaveTGA, &mnuFileSavePCX, &mnuFileSep2, &mnuFileSaveJPG, &mnuFileSaveGIF,
                                &mnuFileSep3, &mnuFileExit})
        mnuFile.Add(*m);
    // The submenu items must exist before the ForEach below, which gives each one a handler with
    // its own index. The index is captured by value, so it outlives the loop.
    pix::forms::LoadMenuItems(mnuFileSaveJPG, mnuFileSaveJPGSub, "mnuFileSaveJPGSub", kJpegItems);
    mnuInquiry.Add(mnuInquiryColorCount);
    SetMenuBar({&mnuFile, &mnuInquiry});
    mnuFile.Click = [this] { mnuFile_Click(); };
    mnuInquiry.Click = [this] { mnuInquiry_Click(); };
    mnuFileOpen.Click = [this] { mnuFileOpen_Click(); };
    mnuFileExit.Click = [this] { mnuFileExit_Click(); };
    mnuInquiryColorCount.Click = [this] { mnuInquiryColorCount_Click(); };
    // Escape leaves as File > Exit does.
    pix::forms::CancelWithEscape(*this, mnuFileExit);
    mnuFileSaveBMP.Click = [this] { mnuFileSaveBMP_Click(); };
    mnuFileSavePNG.Click = [this] { mnuFileSavePNG_Click(); };
    mnuFileSaveTIF.Click = [this] { mnuFileSaveTIF_Click(); };
    mnuFileSaveTGA.Click = [this] { mnuFileSaveTGA_Click(); };
    mnuFileSavePCX.Click = [this] { mnuFileSavePCX_Click(); };
    mnuFileSaveGIF.Click = [this] { mnuFileSaveGIF_Click(); };
    mnuFileSaveJPGSub.ForEach(
        [this](pix::forms::Menu& m, int i) { m.Click = [this, i] { mnuFileSaveJPGSub_Click(i); }; });
    // The items follow the picture whenever the menus may be looked at.
    MenuStateUpdate = [this] {
        mnuFile_Click();
        mnuInquiry_Click();
    };
}

void frmWyFileConvert::Form_Load() {
    SetCaption("File Format Converter");
    SetBorderStyle(2);
    SetMinButton(false);
    SetBackColor(kGrey);
    SetSizeTwips(11220, 8655);
    // 1. - 3.
    FirstActivation = true;
    for (int i = 0; i <= 3; ++i) lblStatusPanel[i].SetCaption("");
    // The codecs are made before their callbacks are attached. Both palette objects report to the
    // same progress bar through small handlers of this form, which hold on to this and so must not
    // be called once the form is gone.
    cPal = std::make_unique<clsWyPal>();
    cPalDither = std::make_unique<clsWyPalDither>();
    cJPG = std::make_unique<clsJPG>();
    cGIF = std::make_unique<clsWyGIF>();
    cPal->Progress = [this](int32_t p) { cPAL_Progress(p); };
    cPal->ProgressEnd = [this] { cPAL_ProgressEnd(); };
    cPalDither->Progress = [this](int32_t p) { cPalDither_Progress(p); };
    cPalDither->ProgressEnd = [this] { cPalDither_ProgressEnd(); };

    // The status bar and its panels (pixels).
    const int barH = pix::forms::TwipsToPixelsY(360);
    picStatusBar.SetBorderStyle(0);
    picStatusBar.SetBackColor(kGrey);
    // Docked to the bottom edge at full width. Form_Resize repeats this with the height the bar
    // has then.
    picStatusBar.MoveBox(0, ScaleHeight() - barH, ScaleWidth(), barH);
    for (int i = 0; i <= 3; ++i) {
        auto& p = picStatusPanel[i];
        p.SetBorderStyle(1);
        p.SetBackColor(kGrey);
        // All four panels start at the same spot with only their size set. picStatusBar_Resize
        // later spreads them from the right edge. At 96 dpi, where a pixel is 15 twips, panel 1 is
        // 615 / 15 = 41 pixels wide.
        p.MoveBox(2, 2, pix::forms::TwipsToPixelsX(kPanelTwips[i]), barH - 4);
        auto& l = lblStatusPanel[i];
        l.Move(3, 1, p.ScaleWidth() - 6, p.ScaleHeight() - 2);
        // The file path in panel 0 is aligned left, the short values in the others are centred.
        l.SetAlignment(i == 0 ? 0 : 2);
    }
    pix::forms::SetControlBold(lblStatusPanel[1], true);
    picStatusPanel[1].SetToolTipText(
        "If <> is flagged, option is set to treat color of top pixel as transparent");
    lblStatusPanel[1].SetToolTipText("If <> is flagged, option is set to treat color of top pixel as transparent");
    lblStatusPanel[2].SetToolTipText("Size of image (pixels)");
    lblStatusPanel[3].SetToolTipText("Color depth per actual image (BPP if save to ICO/BMP)");
    const int grip = pix::forms::TwipsToPixelsX(kGripTwips);
    picStatusPanel[4].SetBorderStyle(0);
    picStatusPanel[4].SetBackColor(kGrey);
    picStatusPanel[4].MoveBox(0, 0, grip, grip);
    // The grip: three diagonal ridges in the corner.
    pix::PictureBox& g = picStatusPanel[4].Surface();
    // The ridges start 4, 8 and 12 pixels in, each a dark line with a white one a pixel to its
    // right. With a side of 14 the first runs from (4, 13) to (13, 4), so the ridges get shorter
    // towards the corner.
    for (int k = 0; k < 3; ++k) {
        const int o = 4 + 4 * k;
        g.Line(o, grip - 1, grip - 1, o, 0x808080, false, false);
        g.Line(o + 1, grip - 1, grip - 1, o + 1, 0xFFFFFF, false, false);
    }
    g.PersistDrawing();
    // 4.
    StatusPanelsWidth = picStatusPanel[2].Width() + picStatusPanel[1].Width() + picStatusPanel[3].Width();
    Progress.Move(0, picStatusBar.Top() - pix::forms::TwipsToPixelsY(225), ScaleWidth(),
                  pix::forms::TwipsToPixelsY(225));
    Progress.UserControl_Resize();
    // 5.
    if (gGdipAvailable) {
        // GdipStarted is set only on success, so Form_Unload stops only what was started. On
        // failure gGdipAvailable is cleared, and LoadIncomingImage passes that flag to the loader.
        if (basWyGDIProc::StartGdiPlus(GdipToken)) {
            GdipStarted = true;
        } else {
            gGdipStartFailed = true;
            gGdipAvailable = false;
        }
    }
    // 6.
    gAlphaValues = pix::ByteGrid(1, 1);
    CenterOnScreen();
    // The minimum width uses the same sum as the test in picStatusBar_Resize: at 96 dpi 9495 / 15
    // - 16 = 617 pixels. Change both together, or the panels may vanish at widths the user can
    // still reach.
    if (widget())
        widget()->setMinimumSize(pix::forms::TwipsToPixelsX(kMinWidthTwips) - 16,
                                 pix::forms::TwipsToPixelsY(kMinHeightTwips) - 40);
    Form_Resize();
}

void frmWyFileConvert::Form_Activate() {
    // Activation happens each time the window comes to the front, but the grip needs its place at
    // the bottom right set only once. Later resizes move it sideways.
    if (!FirstActivation) return;
    FirstActivation = false;
    auto& grip = picStatusPanel[4];
    grip.Move(picStatusBar.Width() - grip.Width(), picStatusBar.Height() - grip.Height());
    picStatusBar_Resize();
}

void frmWyFileConvert::Form_Resize() {
    // A minimised window has no useful client size, so the layout is left as it was.
    if (widget() && widget()->isMinimized()) return;
    // The bars stay docked at the bottom, the progress bar above the status bar.
    const int barH = picStatusBar.Height();
    picStatusBar.MoveBox(0, ScaleHeight() - barH, ScaleWidth(), barH);
    Progress.Move(0, picStatusBar.Top() - Progress.Height(), ScaleWidth(), Progress.Height());
    Progress.UserControl_Resize();
    picStatusBar_Resize();
    // The viewport gets what the two bars leave, less 3 pixels above and 5 below. With a client
    // height of 500 and bars of 24 and 15 it is 500 - 3 - 44 = 453 high. The lower limit of 1
    // keeps a tiny window from giving a zero or negative size.
    const int h = ScaleHeight() - 3 - (Progress.Height() + picStatusBar.Height() + 5);
    Viewport.Move(5, 3, std::max(ScaleWidth() - 10, 1), std::max(h, 1));
    Viewport.ViewportResize();
}

void frmWyFileConvert::picStatusBar_Resize() {
    // Without a widget the bar counts as wide. In a narrow window only panel 0 stays visible and
    // takes the whole width.
    const bool wide = !widget() || widget()->width() >= pix::forms::TwipsToPixelsX(kMinWidthTwips) - 16;
    for (int i = 1; i <= 4; ++i) picStatusPanel[i].SetVisible(wide);
    auto& p0 = picStatusPanel[0];
    if (!wide) {
        p0.MoveBox(p0.Left(), p0.Top(), std::max(picStatusBar.Width() - 2, 1), p0.Height());
        return;
    }
    auto& grip = picStatusPanel[4];
    const bool maximised = widget() && widget()->isMaximized();
    grip.SetVisible(!maximised);
    // A maximised window cannot be dragged larger, so the grip is hidden and its room goes to the
    // panels.
    const int gripRoom = maximised ? 0 : grip.Width() + 4;
    if (!maximised) grip.Move(picStatusBar.Width() - grip.Width(), grip.Top());
    auto& p1 = picStatusPanel[1];
    auto& p2 = picStatusPanel[2];
    auto& p3 = picStatusPanel[3];
    // Panels 3, 2 and 1 are placed in that order because each takes its position from the left
    // edge of the one to its right, with a 2 pixel gap.
    p3.Move(picStatusBar.Width() - p3.Width() - gripRoom - 2, p3.Top());
    p2.Move(p3.Left() - p2.Width() - 2, p2.Top());
    p1.Move(p2.Left() - p1.Width() - 2, p1.Top());
    // Panel 0 gets the rest. At 96 dpi with a bar 740 wide, the fixed panels take 41 + 81 + 73 =
    // 195 and the grip 18, which leaves 740 - 213 - 10 = 517. Starting at 2 it ends at 519, two
    // pixels before panel 1 at 521.
    const int w0 = picStatusBar.Width() - (StatusPanelsWidth + gripRoom) - 10;
    p0.MoveBox(p0.Left(), p0.Top(), std::max(w0, 1), p0.Height());
    lblStatusPanel[0].Move(3, lblStatusPanel[0].Top(), std::max(p0.ScaleWidth() - 6, 1), lblStatusPanel[0].Height());
}

void frmWyFileConvert::Form_Unload(bool& /*cancel*/) {
    // The flag is cleared after the stop, so a second unload does not stop the same token again.
    if (GdipStarted) basWyGDIProc::StopGdiPlus(GdipToken);
    GdipStarted = false;
    Picture.reset();
    Viewport.DIB.ClearUp();
}

// ----------------------------------------------------------------- menus

void frmWyFileConvert::mnuFile_Click() {
    // One test drives all the save entries, so they are enabled or greyed together.
    const bool has = HoldsPicture();
    for (pix::forms::Menu* m : {&mnuFileSaveBMP, &mnuFileSavePNG, &mnuFileSaveTIF, &mnuFileSaveTGA, &mnuFileSavePCX,
                                &mnuFileSaveJPG, &mnuFileSaveGIF})
        m->SetEnabled(has);
}

void frmWyFileConvert::mnuInquiry_Click() { mnuInquiryColorCount.SetEnabled(HoldsPicture()); }

void frmWyFileConvert::mnuFileExit_Click() { Unload(); }

void frmWyFileConvert::mnuInquiryColorCount_Click() {
    if (!HoldsPicture()) return;
    const int32_t n = Viewport.DIB.CountColorsDIB(Viewport.DIB);
    pix::MsgBox("Color Count: " + std::to_string(n) + "    " + vbCrLf, vbInformation | vbOKOnly, "Pixolune");
}

void frmWyFileConvert::mnuFileOpen_Click() {
    try {
        // From the choice of the file to the end of its load, Escape in any
        // window cancels the load, before it has started too.
        pix::LoadAhead ahead;
        std::string name;
        const std::string path =
            Dialogs().ShowOpen(this, name, kOpenFilter, false, true, false, false, 1, "", "", "", "File Format Converter", 0);
        // An empty path means that no file was chosen. In both cases the picture already shown
        // stays as it is.
        if (path.empty() || ahead.Cancelled()) return;
        ahead.Choose();
        LoadIncomingImage(path);
        // Runs whatever the load returned, since a load that fails after the checks has already
        // cleared the old picture and the menus must follow that too.
        InvalidateMenuState();
    } catch (const std::exception& e) {
        ErrMsgProc("", e);
    }
}

// The shared dialog object is preferred. Without one the form makes its own on first use and keeps
// it, so the reference stays valid as long as the form does.
clsWyDialog& frmWyFileConvert::Dialogs() {
    if (gCommonDialog) return *gCommonDialog;
    if (!ownDialog_) ownDialog_ = std::make_unique<clsWyDialog>();
    return *ownDialog_;
}

void frmWyFileConvert::ErrMsgProc(const std::string& mMsg, const std::exception& error) {
    basWyMain::ShowErrMsg(mMsg, error);
}

// -------------------------------------------------------------- progress

void frmWyFileConvert::cPAL_Progress(int32_t percent) { Progress.setValue(percent); }
// Returning to 0 empties the bar, ready for the next run.
void frmWyFileConvert::cPAL_ProgressEnd() { Progress.setValue(0); }
void frmWyFileConvert::cPalDither_Progress(int32_t percent) { Progress.setValue(percent); }
void frmWyFileConvert::cPalDither_ProgressEnd() { Progress.setValue(0); }

// ---------------------------------------------------------------- the view

void frmWyFileConvert::ClearConverterView() {
    // Labels, viewport and file state are cleared as one step, so no size or path of the old
    // picture stays beside an empty view. The viewport is laid out again once its bitmap is gone.
    for (int i = 0; i <= 3; ++i) lblStatusPanel[i].SetCaption("");
    Viewport.DIB.ClearUp();
    Viewport.ViewportResize();
    ResetConverterFile();
}

void frmWyFileConvert::ResetConverterFile() {
    CurrentFileSpec.clear();
    Picture.reset();
    gAlphaValues = pix::ByteGrid(1, 1);
}

bool frmWyFileConvert::LoadIncomingImage(const std::string& inFileSpec) {
    // The checks before reading; a refusal leaves the picture shown.
    const std::string refusal = pix::tools::IncomingPathRefusal(inFileSpec, pix::tools::IncomingLimits::Converter());
    if (!refusal.empty()) {
        pix::MsgBox(refusal, vbOKOnly, "Pixolune");
        return false;
    }
    pix::forms::HourglassGuard hourglass;
    // Reset for each file because only the PNG branch below sets it; otherwise the answer for an
    // earlier PNG would stick to a later file of another kind.
    PngNot32BPP = false;
    ClearConverterView();
    // The loader stays local until it has succeeded. On failure it is destroyed on return and
    // Picture stays empty, as ClearConverterView left it.
    auto fresh = std::make_unique<pix::tools::IncomingImageLoader>();
    if (!fresh->Load(inFileSpec, pix::tools::IncomingLimits::Converter(), gGdipAvailable)) {
        const pix::tools::IncomingFailure& f = fresh->LastFailure();
        // A cancelled load ends quietly, since the user asked for it. The other failures show a
        // message.
        if (f.cancelled) return false;
        if (f.gdiplusMissing) basWyMain::ShowGdiplusMissing("");
        else pix::MsgBox(f.message, f.icon, "Pixolune");
        return false;
    }
    if (fresh->KindExtension == ".PNG") {
        basWyGDIProc::PngChunkInfo info;
        // True only when the file could be inspected and its depth is not 32 bits. A PNG that
        // cannot be inspected leaves the flag false.
        PngNot32BPP = basWyGDIProc::InspectPngFile(inFileSpec, info) && info.BitsPerPixel != 32;
    }
    // fresh is empty after the move, so everything below reads from Picture.
    Picture = std::move(fresh);
    SourceBPP = Picture->SourceBPP;
    gAlphaValues = Picture->AlphaValues;
    const int32_t W = Picture->Width(), H = Picture->Height();
    // The viewport gets its own 32 bit bitmap, white to begin with, and the loaded picture is
    // painted onto it. Picture keeps its own copy, so the two can be used independently.
    Viewport.DIB.CreateBlankDIB(W, H, 32, kWhite, false);
    Viewport.DIB.PaintFromDIBtoDIB(Picture->DIBdisp, Viewport.DIB, 0, 0, -1, -1, 0, 0);
    CurrentFileSpec = inFileSpec;
    // The path fitted to the panel, its file's name whole, after the words
    // that say a metafile was drawn smaller than the screen would show it.
    lblStatusPanel[0].SetPathCaption(inFileSpec, Picture->SizeNote);
    lblStatusPanel[2].SetCaption(std::to_string(W) + " x " + std::to_string(H));
    lblStatusPanel[3].SetCaption(std::to_string(SourceBPP) + " BPP");
    Viewport.ViewportResize();
    // A picture larger than the viewport in either direction starts at its top left corner, not at
    // the scroll position of the one before. This follows ViewportResize, so the new layout is in
    // place.
    if (Viewport.Width() < W || Viewport.Height() < H) Viewport.SetScrollValues(0, 0);
    return true;
}
