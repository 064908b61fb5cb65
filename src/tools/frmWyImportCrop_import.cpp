// The crop region's mouse handlers and the Import command of the
// import-and-crop window.
#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "platform/msgbox.h"
#include "tools/frmWyImportCrop.h"
#include "tools/import_into_icon.h"

namespace {


// Qt cursor shapes of the region's pointers.
int CursorShapeOf(pix::tools::RegionPointer p) {
    // The numbers are Qt::CursorShape values, so they must follow Qt's numbering: 6 is
    // SizeHorCursor and 5 is SizeVerCursor. Other pointers fall back to 0, the plain arrow.
    switch (p) {
        case pix::tools::RegionPointer::Cross: return 2;
        case pix::tools::RegionPointer::SizeWE: return 6;
        case pix::tools::RegionPointer::SizeNS: return 5;
        case pix::tools::RegionPointer::SizeAll: return 9;
        default: return 0;
    }
}

}  // namespace

void frmWyImportCrop::RefreshRegionView() {
    // A readout without a shown frame matches neither test, so the label then keeps its last
    // caption.
    if (Region.FrameShown() && !Region.Readout().empty()) lblMeasure.SetCaption(Region.Readout());
    if (Region.Readout().empty()) lblMeasure.SetCaption("");
    picDisp.Refresh();
}

void frmWyImportCrop::picDisp_MouseDown(int button, int /*shift*/, float x, float y) {
    // The mouse shapes a region only in mode 0 and with a picture loaded; the move and release
    // handlers keep the same rule.
    if (gImportMode != 0 || !Picture) return;
    Region.MouseDown(button, x, y);
    RefreshRegionView();
}

void frmWyImportCrop::picDisp_MouseMove(int button, int shift, float x, float y) {
    if (gImportMode != 0 || !Picture) return;
    // Any one of the three keys is enough, as their bits are tested together.
    const bool squared = (shift & (pix::forms::vbShiftMask | pix::forms::vbCtrlMask | pix::forms::vbAltMask)) != 0;
    Region.MouseMove(button, squared, x, y);
    // Asked after MouseMove, because the move may change which pointer the region wants.
    picDisp.SetMousePointer(CursorShapeOf(Region.Pointer()));
    RefreshRegionView();
}

void frmWyImportCrop::picDisp_MouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
    if (gImportMode != 0 || !Picture) return;
    Region.MouseUp();
    RefreshRegionView();
}

void frmWyImportCrop::picDispBase_Click() {
    if (!Region.RegionDrawn) return;
    ClearRegion();
}

void frmWyImportCrop::ImportPicture() {
    if (!Picture || !picDisp.Visible()) {
        pix::MsgBox("No image on screen yet", vbOKOnly, "Pixolune");
        return;
    }
    // The icon size.
    if (optSize[1].Value()) {
        // Unequal sizes need a Yes. Any other answer returns before gDialogText is touched, with
        // the window still open.
        if (cboIconWidth.Text() != cboIconHeight.Text() &&
            pix::MsgBox("Width and height differ: " + cboIconWidth.Text() + " x " + cboIconHeight.Text() + "." + vbCrLf +
                            "Make an icon that is not square?" + vbCrLf,
                        vbYesNo + vbQuestion, "Pixolune") != vbYes)
            return;
        // Width comes first: 32 and 48 give "32/48". Both branches only build this text, and
        // ParseIconSize below turns it into numbers.
        gDialogText = cboIconWidth.Text() + "/" + cboIconHeight.Text();
    } else {
        gDialogText = pix::tools::SameSizeDialogText(cboIconSize.Text());
    }
    if (!pix::tools::ParseIconSize(gDialogText, TargetWidth, TargetHeight)) return;

    // The source rectangle: the region cut to the picture, or the whole picture.
    const pix::tools::PixelRect whole{0, 0, PictureWidth - 1, PictureHeight - 1};
    // Corners are inclusive, so a picture 100 pixels wide runs from 0 to 99. Modes other than 0
    // keep this rectangle without asking.
    pix::tools::PixelRect source = whole;
    if (gImportMode == 0) {
        const pix::tools::PixelRect cut = Region.SourceRect();
        // Both edges count: a region from 10 to 17 is 17 - 10 + 1 = 8 wide and just passes. The
        // size test uses the region as drawn, while the part inside the picture needs only one
        // pixel each way.
        const bool big = Region.RegionDrawn && Region.RegionX2 - Region.RegionX1 + 1 >= 8 &&
                         Region.RegionY2 - Region.RegionY1 + 1 >= 8 && cut.width() >= 1 && cut.height() >= 1;
        if (big) {
            source = cut;
        } else {
            if (pix::MsgBox(std::string("No region drawn yet, or region less than 8x8; take whole picture?") + vbCrLf,
                            vbYesNo + vbQuestion, "Pixolune") != vbYes) {
                if (Region.RegionDrawn) ClearRegion();
                return;
            }
        }
    }

    pix::forms::HourglassGuard hourglass;
    pix::tools::IconImportRequest req;
    req.TargetWidth = TargetWidth;
    req.TargetHeight = TargetHeight;
    req.Source = source;
    req.PreserveAspectRatio = ckbPreserveAspectRatio.Value() == 1;
    req.AutoAntialiasing = ckbAutoAntialiasing.Value() == 1;
    req.SourceBPP = Picture->SourceBPP;
    req.ActualBPP = ActualBPP;
    req.GdipAvailable = gGdipAvailable;
    pix::tools::IconImportResult result;
    // On failure the hand-back pictures, the alpha values and gDialogCancelled are still
    // untouched, and the window stays open.
    if (!pix::tools::ImportIntoIcon(*Picture, req, result)) return;

    basWyMain::ResetPicBox(handBackImage_, TargetWidth, TargetHeight);
    result.Image.PaintFromDIBToPic(result.Image, handBackImage_, 0, 0, TargetWidth, TargetHeight, 0, 0, win::SRCCOPY);
    handBackImage_.PersistDrawing();
    basWyMain::ResetPicBox(handBackMask_, TargetWidth, TargetHeight);
    result.Mask.PaintFromDIBToPic(result.Mask, handBackMask_, 0, 0, TargetWidth, TargetHeight, 0, 0, win::SRCCOPY);
    handBackMask_.PersistDrawing();
    gAlphaValues = std::move(result.Alpha);
    gDialogCancelled = false;
    Unload();
}
