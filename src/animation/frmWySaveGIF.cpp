/*
 * Shows a modal dialog that previews a picture and saves it as a GIF. SaveAsGif hands over the
 * picture's size and source path in globals, and a pointer to the picture; Form_Load takes the
 * path, and the first Form_Activate paints the picture into the viewport's own bitmap, which both
 * the preview and the save then read. A right click sets the transparent point and the swatch, and
 * Proceed gathers point and tick boxes into the options for SaveGifWithOptions. SuppressEvents
 * stops the preview from being entered again while loading or drawing is under way.
 */
#include "animation/frmWySaveGIF.h"
#include "platform/fileio.h"

#include "animation/gif_save.h"
#include "app/basWyGlobals.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "bitmap/basWyPublic.h"
#include "platform/paths.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;

namespace {

using win::kGrey;
using win::kWhite;
// Only the layout uses this side; ShowPreview measures the container's inner size itself.
constexpr int kPreviewSide = 150;

// The second field is the control array index, -1 for a control outside an array; the last four
// are left, top, width and height. picPreview has no entry because ShowPreview sizes and places it
// for each picture.
const LayoutEntry kSaveGIFLayout[] = {
    {"picPreviewContainer", -1, "", Units::Pixels, 420, 8, kPreviewSide + 4, kPreviewSide + 4},
    {"ckbGIFsetTransparency", -1, "", Units::Pixels, 420, 170, 130, 20},
    {"picGIFtranspColor", -1, "", Units::Pixels, 556, 170, 18, 18},
    {"lblRemarks", 3, "", Units::Pixels, 420, 192, 190, 18},
    {"ckbGIFinterlaced", -1, "", Units::Pixels, 420, 216, 190, 20},
    {"ckbShowChessboard", -1, "", Units::Pixels, 420, 244, 190, 20},
    {"lblIfTransparency", -1, "", Units::Pixels, 440, 264, 170, 18},
    {"lblWarning", 1, "", Units::Pixels, 420, 288, 190, 60},
    {"cmdFileSave", 0, "", Units::Pixels, 420, 356, 90, 28},
    {"cmdFileSave", 1, "", Units::Pixels, 520, 356, 90, 28},
    {"ViewPort", -1, "", Units::Pixels, 8, 8, 400, 376},
    {"Progress", -1, "", Units::Pixels, 0, 394, 618, 10},
};

}  // namespace

frmWySaveGIF::frmWySaveGIF() : Form("frmWySaveGIF") {
    // Array elements exist only after Load, so this precedes the layout and the captions, which
    // address them by the same indexes.
    lblRemarks.Load(3, *this, "lblRemarks");
    lblWarning.Load(1, *this, "lblWarning");
    // The index is captured by value, so each button keeps its own number: 0 proceeds, 1 aborts.
    for (int i = 0; i < 2; ++i) cmdFileSave.Load(i, *this, "cmdFileSave").Click = [this, i] { cmdFileSave_Click(i); };
    ckbGIFsetTransparency.Click = [this] { ckbGIFsetTransparency_Click(); };
    ckbShowChessboard.Click = [this] { ckbShowChessboard_Click(); };
    ViewPort.NotifyClickData = [this](int32_t b, int32_t x, int32_t y, int32_t c) {
        ViewPort_NotifyClickData(b, x, y, c);
    };
    SetBorderStyle(1);
    SetBackColor(kGrey);
    SetClientSize(618, 404);
    pix::forms::ApplyLayout(*this, kSaveGIFLayout);
    picPreviewContainer.SetBorderStyle(1);
    picPreviewContainer.SetBackColor(kGrey);
    picPreview.SetBorderStyle(0);
    picPreview.SetBackColor(kWhite);
    picGIFtranspColor.SetBorderStyle(1);
    ckbGIFsetTransparency.SetCaption("Set Transparency");
    lblRemarks[3].SetCaption("(Right click on image to  change)");
    ckbGIFinterlaced.SetCaption("Set Interlaced");
    lblWarning[1].SetCaption(
        "NB:  If original  > 8-bit, program will automatically optimize colors on saving to 8-bit");
    ckbShowChessboard.SetCaption("Show chessboard background");
    lblIfTransparency.SetCaption("(If set transparency)");
    cmdFileSave[0].SetCaption("Proceed");
    cmdFileSave[1].SetCaption("Abort");
    Progress.setBorderStyle(0);
}

frmWySaveGIF::~frmWySaveGIF() = default;

// The globals must be set before Show, since loading and activation read them. The modal Show
// returns after the dialog has closed, so the caller's picture outlives the raw pointer kept to
// it.
void frmWySaveGIF::SaveAsGif(clsWyDIB& picture, const std::string& sourcePath) {
    gImageWidth = picture.DIBWidth();
    gImageHeight = picture.DIBHeight();
    gFileSpec = sourcePath;
    frmWySaveGIF dialog;
    dialog.SourcePicture = &picture;
    dialog.CenterOnScreen();
    dialog.Show(pix::forms::vbModal);
}

void frmWySaveGIF::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdFileSave[1]});
    FirstActivation = true;
    SuppressEvents = true;
    SourcePath = gFileSpec;
    // The path is handed over once; from here on the dialog uses its own copy in SourcePath.
    gFileSpec = "";
    ChequerColor = win::RGB(240, 226, 226);
    if (gGdipAvailable) {
        if (basWyGDIProc::StartGdiPlus(GdipToken)) {
            GdipStarted = true;
        } else {
            // A failed start switches GDI+ off in the shared flag, and cmdFileSave_Click later
            // passes that flag on as bridgeAvailable.
            gGdipStartFailed = true;
            gGdipAvailable = false;
        }
    }
    SuppressEvents = false;
}

void frmWySaveGIF::SetSwatch(win::COLORREF c, const std::string& tip) {
    // Keeps the 24 colour bits. The swatch and the preview mask both use this value.
    mSwatch = c & 0xFFFFFF;
    picGIFtranspColor.SetBackColor(mSwatch);
    picGIFtranspColor.Surface().Cls();
    picGIFtranspColor.Refresh();
    picGIFtranspColor.SetToolTipText(tip);
}

void frmWySaveGIF::Form_Activate() {
    // Activation comes again whenever the window regains the focus; running the rest twice would
    // discard the point the user picked.
    if (!FirstActivation) return;
    FirstActivation = false;
    ViewPort.setMagnify(1);
    ViewPort.setCanvasOp(0);
    ViewPort.setToReportRightClick(true);
    // The white bitmap is made at the picture's size first, so the viewport has something to show
    // even when SourcePicture is null.
    ViewPort.DIB.CreateBlankDIB(gImageWidth, gImageHeight, 24, kWhite, false);
    if (SourcePicture)
        ViewPort.DIB.PaintFromDIBtoDIB(*SourcePicture, ViewPort.DIB, 0, 0, gImageWidth, gImageHeight, 0, 0);
    ViewPort.ViewportResize();
    // Until the user picks, the top left pixel is the transparent one. The point and the swatch
    // are set together because the save gets the point while the preview uses the colour.
    TranspX = TranspY = 0;
    const win::COLORREF c = win::GetPixel(ViewPort.DIB.DIBhDC(), 0, 0);
    SetSwatch(c, pix::anim::FirstColourText(c));
    SetCaption("GIF file save options");
    ShowPreview();
}

void frmWySaveGIF::ViewPort_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor) {
    // Button 2 is the right button; other clicks leave the choice alone.
    if (SuppressEvents || inButton != 2) return;
    TranspX = inX;
    TranspY = inY;
    SetSwatch(static_cast<win::COLORREF>(inColor), pix::anim::PickedColourText(static_cast<win::COLORREF>(inColor)));
    // The point is remembered even while transparency is off, but the preview would look the same
    // then, so it is not redrawn.
    if (ckbGIFsetTransparency.Value() == 1) ShowPreview();
}

void frmWySaveGIF::ckbGIFsetTransparency_Click() {
    if (!SuppressEvents) ShowPreview();
}

// Needs no check of its own, as ShowPreview returns at once while SuppressEvents is set.
void frmWySaveGIF::ckbShowChessboard_Click() { ShowPreview(); }

// Fits the viewport's bitmap into the container, scales it into a temporary 32-bit bitmap and
// copies that over a chequer pattern. It reads the tick boxes and the swatch afresh, so callers
// change those first.
void frmWySaveGIF::ShowPreview() {
    if (!ViewPort.DIB.DIBhDIB() || SuppressEvents) return;
    SuppressEvents = true;
    pix::forms::HourglassGuard hourglass;
    ckbGIFsetTransparency.SetEnabled(false);
    const int32_t W = ViewPort.DIB.DIBWidth(), H = ViewPort.DIB.DIBHeight();
    const int cw = picPreviewContainer.ScaleWidth(), ch = picPreviewContainer.ScaleHeight();
    int32_t x = 0, y = 0, w = W, h = H;
    ViewPort.DIB.GetBestFitPointAndSize(cw, ch, x, y, w, h, false);
    pix::PictureBox& p = picPreview.Surface();
    p.ClearPicture();
    p.SetInnerSize(w, h);
    picPreview.SyncSize();
    // Half of the spare room goes on each side: with ch 150 and h 76 the preview starts 37 down.
    picPreview.Move(static_cast<int>(vb::Round((cw - w) / 2.0)), static_cast<int>(vb::Round((ch - h) / 2.0)));
    basWyMain::DrawChequerPattern(p, 8, ChequerColor, kWhite);
    clsWyDIB reduced;
    reduced.CreateBlankDIB(w, h, 32, kWhite, false);
    reduced.StretchPaintFromDIBtoDIB(ViewPort.DIB, reduced, true, 0, 0, w, h, 0, 0, W, H);
    if (ckbGIFsetTransparency.Value() == 1 && ckbShowChessboard.Value() == 1) {
        // The chequer shows through every pixel of the transparent colour.
        clsWyDIB mask;
        reduced.Create_ImageMask_Pair(reduced, mask, static_cast<int32_t>(mSwatch));
        // A masked copy in two steps: AND keeps the chequer where the mask is white and blackens
        // the rest, then XOR puts the picture into the black part. The order cannot be swapped.
        win::BitBlt(p.hDC(), 0, 0, w, h, mask.DIBhDC(), 0, 0, win::SRCAND);
        win::BitBlt(p.hDC(), 0, 0, w, h, reduced.DIBhDC(), 0, 0, win::SRCINVERT);
    } else {
        // Without a mask the copy covers the chequer completely.
        win::BitBlt(p.hDC(), 0, 0, w, h, reduced.DIBhDC(), 0, 0, win::SRCCOPY);
    }
    p.PersistDrawing();
    picPreview.Refresh();
    ckbGIFsetTransparency.SetEnabled(true);
    SuppressEvents = false;
}

// The window stays open after a cancelled file dialog, a read-only target, a declined replacement,
// a temporary file failure or an exception, so the user can try again. Success and the remaining
// failures close it.
void frmWySaveGIF::cmdFileSave_Click(int index) {
    if (index == 1) {
        Unload();
        return;
    }
    try {
        std::string name = basWyMain::ParsePath(SourcePath, 5);
        // An empty name stays empty instead of becoming a bare extension.
        if (!name.empty()) name = pix::FitName(name, ".gif");
        const std::string path =
            SaveDialog.ShowSave(this, name, "(*.gif)|*.gif", "gif", true, "", 1, "", "File specification");
        pix::DoEvents();
        if (path.empty()) return;
        if (basWyMain::FileExists(path) && basWyPublic::IsFileProtected(path)) {
            pix::MsgBox(pix::ShownPath(path) + vbCrLf + vbCrLf + "File is read only.", vbOKOnly, pix::kAppTitle);
            return;
        }
        pix::anim::GifSaveReport report;
        {
            // The inner scope ends the hourglass before any message box appears.
            pix::forms::HourglassGuard hourglass;
            pix::anim::GifSaveOptions o;
            o.transparent = ckbGIFsetTransparency.Value() == 1;
            o.interlaced = ckbGIFinterlaced.Value() == 1;
            o.transpX = TranspX;
            o.transpY = TranspY;
            o.bridgeAvailable = gGdipAvailable;
            o.tempFolder = gTempFolder;
            o.progress = [this](int32_t percent) { Progress.setValue(percent); };
            o.progressEnd = [this] { Progress.setValue(0); };
            report = pix::anim::SaveGifWithOptions(ViewPort.DIB, gImageWidth, gImageHeight, path, o);
        }
        // No to the replace question: the window stays, nothing more is said.
        if (report.outcome != pix::anim::GifSaveOutcome::Saved && pix::LastWriteDeclined()) return;
        if (report.outcome != pix::anim::GifSaveOutcome::Saved) {
            // The file first, the reason under the message, as the other
            // saves show it.
            pix::MsgBox(pix::FileRefusal(path, "Failed to save this file.", report.reason), vbOKOnly, pix::kAppTitle);
            // The other failures fall through to Unload.
            if (report.outcome == pix::anim::GifSaveOutcome::TempFailed) return;
        } else {
            pix::MsgBox("File saved successfully.", vbOKOnly, pix::kAppTitle);
        }
        Unload();
    } catch (const std::exception&) {
        pix::MsgBox("Error occurred in saving file", vbOKOnly, pix::kAppTitle);
    }
}

// Asks only when the window's close box is used; the Abort button unloads without a question. No
// is the default answer, so a stray Enter keeps the window.
void frmWySaveGIF::Form_QueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode != pix::forms::vbFormControlMenu) return;
    if (pix::MsgBox("Abort without save?", vbYesNo + vbDefaultButton2 + vbQuestion, pix::kAppTitle) != vbYes) cancel = true;
}

void frmWySaveGIF::Form_Unload(bool&) {
    // Stops GDI+ only if this dialog started it, and clearing the flag keeps a second unload from
    // stopping it again.
    if (GdipStarted) basWyGDIProc::StopGdiPlus(GdipToken);
    GdipStarted = false;
}
