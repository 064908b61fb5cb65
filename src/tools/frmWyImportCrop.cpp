/*
 * Runs a modal window in which a picture file is opened, viewed and made ready for import into an
 * icon. OpenPicture reads the file into a separate loader and, once its checks pass, moves it into
 * Picture; the view is then rebuilt by fitting the picture box, setting the scroll ranges and
 * painting, in that order, since each step uses the one before. PictureWidth and PictureHeight
 * carry the size between loading and layout, while Region holds the crop frame, which is drawn
 * over the picture at paint time and is not part of it. Loading needs the limits and the GDI+
 * start that activation provides.
 */
#include "tools/frmWyImportCrop.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <array>

#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/load_guard.h"
#include "platform/invert_pen.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"
#include "tools/import_into_icon.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;

namespace {

using win::kGrey;

// Designed places of the toolbar's controls (twips, in picToolBar).
const LayoutEntry kToolBarLayout[] = {
    {"cmdImport", 0, "picToolBar", Units::Twips, 120, 90, 315, 435},
    {"cmdImport", 1, "picToolBar", Units::Twips, 450, 90, 1065, 435},
    {"cmdImport", 2, "picToolBar", Units::Twips, 1530, 90, 1065, 435},
    {"cmdImport", 3, "picToolBar", Units::Twips, 2610, 90, 1065, 435},
    {"optSize", 0, "picToolBar", Units::Twips, 4140, 60, 2385, 225},
    {"lblIconSize", -1, "picToolBar", Units::Twips, 4410, 390, 885, 225},
    {"cboIconSize", -1, "picToolBar", Units::Twips, 5250, 315, 1275, 315},
    {"optSize", 1, "picToolBar", Units::Twips, 7140, 60, 2565, 225},
    {"lblSize", 0, "picToolBar", Units::Twips, 7410, 390, 495, 285},
    {"cboIconWidth", -1, "picToolBar", Units::Twips, 7950, 315, 795, 315},
    {"lblSize", 1, "picToolBar", Units::Twips, 9060, 390, 525, 285},
    {"cboIconHeight", -1, "picToolBar", Units::Twips, 9630, 315, 795, 315},
    {"lblMeasure", -1, "picToolBar", Units::Twips, 150, 690, 4035, 225},
    {"lblImageSize", -1, "picToolBar", Units::Twips, 150, 990, 2145, 225},
    {"lblBPP", -1, "picToolBar", Units::Twips, 2460, 990, 2895, 225},
    {"ckbPreserveAspectRatio", -1, "picToolBar", Units::Twips, 7170, 990, 1935, 195},
    {"ckbAutoAntialiasing", -1, "picToolBar", Units::Twips, 9420, 990, 1545, 195},
};

}  // namespace

// The two pictures are kept as references, so they must outlive this window. The control arrays
// are filled here because Form_Load indexes their elements straight away.
frmWyImportCrop::frmWyImportCrop(pix::PictureBox& handBackImage, pix::PictureBox& handBackMask)
    : Form("frmWyImportCrop"), handBackImage_(handBackImage), handBackMask_(handBackMask) {
    // The position in this array is the index that cmdImport_Click switches on, so captions, tips
    // and cases must be reordered together.
    const char* captions[4] = {"?", "Open", "Import", "Exit"};
    const char* tips[4] = {"Help", "Open another image file", "Import selected region (or whole if no region) into icon",
                           ""};
    for (int i = 0; i < 4; ++i) {
        auto& b = cmdImport.Load(i, picToolBar, "cmdImport");
        b.SetCaption(captions[i]);
        if (*tips[i]) b.SetToolTipText(tips[i]);
        // The index is captured by value, so each button keeps its own number after the loop ends.
        b.Click = [this, i] { cmdImport_Click(i); };
    }
    optSize.Load(0, picToolBar, "optSize").SetCaption("Same width and height:");
    optSize.Load(1, picToolBar, "optSize").SetCaption("Free width and height:");
    lblSize.Load(0, picToolBar, "lblSize").SetCaption("Width:");
    lblSize.Load(1, picToolBar, "lblSize").SetCaption("Height:");
    vsrDisp.Change = [this] { vsrDisp_Change(); };
    // Scroll and Change share one handler, so the picture follows the thumb while it is dragged as
    // well as after it is released.
    vsrDisp.Scroll = [this] { vsrDisp_Change(); };
    hsrDisp.Change = [this] { hsrDisp_Change(); };
    hsrDisp.Scroll = [this] { hsrDisp_Change(); };
    picDisp.MouseDown = [this](int b, int s, float x, float y) { picDisp_MouseDown(b, s, x, y); };
    picDisp.MouseMove = [this](int b, int s, float x, float y) { picDisp_MouseMove(b, s, x, y); };
    picDisp.MouseUp = [this](int b, int s, float x, float y) { picDisp_MouseUp(b, s, x, y); };
    picDispBase.Click = [this] { picDispBase_Click(); };
    // The region's dotted frame, inverted over the picture at paint time.
    picDisp.PaintOverlay = [this](win::HDC dc) {
        if (!Region.FrameShown()) return;
        const pix::tools::PixelRect f = Region.Frame();
        // Rectangle leaves out its right and bottom edges, hence the + 1: a frame from 10 to 19 is
        // passed as 10 to 20 and its last line falls on pixel 19.
        pix::WithInvertPen(dc, win::PS_DOT, [&] { win::Rectangle(dc, f.left, f.top, f.right + 1, f.bottom + 1); });
    };
}

// Defined here, where clsWyDialog is a complete type; the header only declares it, and a
// unique_ptr needs the full type to delete its object.
frmWyImportCrop::~frmWyImportCrop() = default;

// Sets up the empty window: fixed border, toolbar places, size lists and captions, with the
// picture box hidden and Import disabled until OpenPicture succeeds.
void frmWyImportCrop::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdImport[3]});
    SetCaption(gImportMode == 0   ? "Import Into Icon - Crop image"
               : gImportMode == 1 ? "Import Into Icon - Import whole image (up to 32-BPP)"
                                  : "Import Into Icon");
    SetBorderStyle(1);
    SetControlBox(false);
    SetBackColor(kGrey);
    SetSizeTwips(12000, 9000);
    picToolBar.SetBorderStyle(0);
    picToolBar.SetBackColor(kGrey);
    // 1335 twips are 89 pixels at 96 dpi. LayoutImportView later reuses this height and changes
    // only the width.
    picToolBar.MoveBox(0, 0, ScaleWidth(), pix::forms::TwipsToPixelsY(1335));
    pix::forms::ApplyLayout(*this, kToolBarLayout);
    for (int i = 0; i < 4; ++i) pix::forms::SetControlBold(cmdImport[i], true);
    pix::forms::SetControlBold(optSize[0], true);
    pix::forms::SetControlBold(optSize[1], true);
    optSize[0].SetValue(true);
    lblIconSize.SetCaption("Icon Size:");
    pix::forms::SetControlForeColor(lblMeasure, 0x0000FF);
    pix::forms::SetControlForeColor(lblImageSize, 0x800000);
    pix::forms::SetControlForeColor(lblBPP, 0x800000);
    lblImageSize.SetCaption("Image Size:");
    lblBPP.SetCaption("BPP:");
    ckbPreserveAspectRatio.SetCaption("Preserve Aspect Ratio");
    ckbPreserveAspectRatio.SetValue(1);
    ckbAutoAntialiasing.SetCaption("Auto-antialiasing");
    ckbAutoAntialiasing.SetValue(1);
    picDispBase.SetBorderStyle(1);
    picDisp.SetBorderStyle(0);
    picDisp.SetBackColor(0xFFFFFF);

    lblMeasure.SetCaption("");
    lblFileSpec.SetCaption("");
    picDisp.SetVisible(false);
    cmdImport[2].SetEnabled(false);

    cboIconSize.Clear();
    cboIconWidth.Clear();
    cboIconHeight.Clear();
    // Entry n sits at list index n - 8, so the lists run from index 0 for 8 to index 120 for 128.
    // A change of the lower bound also shifts the default chosen below.
    for (int n = 8; n <= 128; ++n) {
        cboIconSize.AddItem(pix::tools::SameSizeItem(n));
        cboIconWidth.AddItem(std::to_string(n));
        cboIconHeight.AddItem(std::to_string(n));
    }
    // Index 24 is 8 + 24 = 32, so all three lists start at 32 pixels.
    cboIconSize.SetListIndex(24);
    cboIconWidth.SetListIndex(24);
    cboIconHeight.SetListIndex(24);

    // With no picture loaded yet, the box's own size stands in, so that FitViewPicture has a size
    // to work with at the first activation.
    PictureWidth = picDisp.ScaleWidth();
    PictureHeight = picDisp.ScaleHeight();
    // The window opens at its own size, centred on the screen's work area;
    // a smaller screen makes it smaller. Placed here and again once its
    // frame is known.
    if (QWidget* w = widget()) {
        // Taken before any placing, so that later calls measure from the full size and not from
        // one already cut down to a small screen.
        DesignedWidth = w->width();
        DesignedHeight = w->height();
    }
    PlaceOnWorkArea();
    // Cleared after the call above, so the first activation places the window once more.
    WorkAreaPlaced = false;
}

// Centres the window on the work area at its designed size, or smaller where the area is smaller.
// It can run repeatedly: the target is worked out from the designed size each time, and nothing
// moves when the geometry already matches.
void frmWyImportCrop::PlaceOnWorkArea() {
    QWidget* w = widget();
    QScreen* screen = w ? w->screen() : nullptr;
    if (!screen || DesignedWidth <= 0 || DesignedHeight <= 0) return;
    // The frame (title bar and borders) stays inside the work area too.
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    // The frame's thickness on each side is the gap between the outer and inner rectangles. It is
    // taken off the work area, so centring the inner rectangle in the rest leaves room for title
    // bar and borders.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QRect area = screen->availableGeometry().marginsRemoved(frame);
    // Each side is limited by itself: a designed 800 x 600 in an area of 1000 x 560 becomes 800 x
    // 560.
    QRect want(QPoint(0, 0), QSize(DesignedWidth, DesignedHeight).boundedTo(area.size()));
    want.moveCenter(area.center());
    if (w->geometry() != want) {
        // The fixed border keeps its new size from the user alone.
        w->setFixedSize(want.size());
        // Follows setFixedSize because the fixed size limits what setGeometry can apply; with the
        // old limit in force the new size would not be taken.
        w->setGeometry(want);
    }
    // The window manager tells the frame's size a little after the window
    // shows: until it has, look again shortly.
    if (frame.isNull() && w->isVisible() && FrameLooks < 20) {
        ++FrameLooks;
        After(50, [this] { PlaceOnWorkArea(); });
    }
}

// Runs at each activation, so its steps must bear repeating: the placing and the GDI+ start are
// guarded by flags, and the view is simply rebuilt from the current picture.
void frmWyImportCrop::Form_Activate() {
    if (!WorkAreaPlaced) {
        WorkAreaPlaced = true;
        PlaceOnWorkArea();
    }
    // The layout comes first because FitViewPicture centres the picture within the size that
    // picDispBase gets here.
    LayoutImportView();
    FitViewPicture();
    pix::DoEvents();
    ShowSourceImage();
    SetImportScrollRanges();
    if (gGdipAvailable && !GdipStarted) {
        if (basWyGDIProc::StartGdiPlus(GdipToken)) {
            GdipStarted = true;
        } else {
            // Clearing gGdipAvailable also keeps later activations from trying the start again,
            // and OpenPicture passes the flag on to the loader.
            gGdipStartFailed = true;
            gGdipAvailable = false;
        }
    }
    Limits.maxSourceWidth = 2000;
    Limits.maxSourceHeight = 2000;
}

void frmWyImportCrop::Form_Resize() { LayoutImportView(); }

void frmWyImportCrop::Form_Unload(bool& /*cancel*/) {
    // Stops GDI+ only when this window started it, using the token from that start.
    if (GdipStarted) basWyGDIProc::StopGdiPlus(GdipToken);
    GdipStarted = false;
    Picture.reset();
}

// Places everything from the current client size: toolbar on top, file label at the bottom, view
// and scroll bars between. The bars are placed last because they take their position from the
// view's edges.
void frmWyImportCrop::LayoutImportView() {
    picToolBar.MoveBox(0, 0, ScaleWidth(), picToolBar.Height());
    picToolBar_Resize();
    const int barBottom = picToolBar.Top() + picToolBar.Height();
    const int lblH = std::max(lblFileSpec.Height(), 16);
    const int w = std::max(ScaleWidth() - vsrDisp.Width() - 4, 16);
    // The floor of 16 keeps the view from getting a zero or negative size in a very small window.
    // With a client height of 600, a toolbar ending at 89 and a label of 16, the view is 600 - 89
    // - 30 - 16 - 15 = 450 high.
    const int h = std::max(ScaleHeight() - barBottom - 30 - lblH - 15, 16);
    picDispBase.MoveBox(2, barBottom + 2, w, h);
    lblFileSpec.Move(5, ScaleHeight() - lblH - 12, std::max(ScaleWidth() - 10, 16), lblH);
    const int bar = pix::forms::ScrollBar::Thickness();
    vsrDisp.Move(picDispBase.Left() + picDispBase.Width(), picDispBase.Top(), bar, picDispBase.Height());
    hsrDisp.Move(picDispBase.Left(), picDispBase.Top() + picDispBase.Height(), picDispBase.Width(), bar);
}

// Keeps the two check boxes at the toolbar's right end, replacing their designed left positions.
// The second is placed from the first one's new left edge, so the order matters.
void frmWyImportCrop::picToolBar_Resize() {
    ckbAutoAntialiasing.Move(picToolBar.Width() - ckbAutoAntialiasing.Width() - 10, ckbAutoAntialiasing.Top());
    ckbPreserveAspectRatio.Move(ckbAutoAntialiasing.Left() - ckbPreserveAspectRatio.Width() - 60,
                                ckbPreserveAspectRatio.Top());
}

// Sizes the picture box to the picture and centres it, each direction by itself. It erases the
// surface first, so ShowSourceImage has to follow for the picture to be seen again.
void frmWyImportCrop::FitViewPicture() {
    picDisp.Surface().ClearPicture();
    picDisp.MoveBox(picDisp.Left(), picDisp.Top(), PictureWidth, PictureHeight);
    const int fw = picDispBase.ScaleWidth(), fh = picDispBase.ScaleHeight();
    // A picture 100 wide in a view 400 wide starts at 150; one as wide as the view or wider starts
    // at 0, which matches a scroll bar at its beginning.
    const int left = PictureWidth < fw ? vb::CInt32((fw - PictureWidth) / 2.0) : 0;
    const int top = PictureHeight < fh ? vb::CInt32((fh - PictureHeight) / 2.0) : 0;
    picDisp.Move(left, top);
}

// Paints the whole display bitmap at actual size from the top left corner. With no picture open,
// just the refresh is left.
void frmWyImportCrop::ShowSourceImage() {
    if (Picture) {
        clsWyDIB& disp = Picture->DIBdisp;
        disp.PaintFromDIBToPic(disp, picDisp.Surface(), 0, 0, disp.DIBWidth(), disp.DIBHeight(), 0, 0, win::SRCCOPY);
        picDisp.Surface().PersistDrawing();
    }
    picDisp.Refresh();
}

// Each range is the number of pixels that do not fit, so one scroll step is one pixel: a picture
// 1000 high in a view of 450 gives a maximum of 550. It reads the box's size, so FitViewPicture
// must have run before.
void frmWyImportCrop::SetImportScrollRanges() {
    const int32_t v = picDisp.ScaleHeight() - picDispBase.ScaleHeight();
    if (v > 0) {
        vsrDisp.SetMax(v), vsrDisp.SetSmallChange(1), vsrDisp.SetLargeChange(16);
    } else {
        vsrDisp.SetMax(0);
    }
    const int32_t h = picDisp.ScaleWidth() - picDispBase.ScaleWidth();
    if (h > 0) {
        hsrDisp.SetMax(h), hsrDisp.SetSmallChange(1), hsrDisp.SetLargeChange(16);
    } else {
        hsrDisp.SetMax(0);
    }
}

// Moves the picture up by the scroll value. InScrollChange is shared with hsrDisp_Change, so a
// change event raised by either move is ignored while the other is being handled.
void frmWyImportCrop::vsrDisp_Change() {
    if (InScrollChange) return;
    InScrollChange = true;
    // At the maximum the offset is worked out anew from the two heights, which puts the picture's
    // bottom edge on the view's.
    const int top = vsrDisp.Value() < vsrDisp.Max() ? -vsrDisp.Value()
                                                    : -(picDisp.ScaleHeight() - picDispBase.ScaleHeight());
    // For a picture smaller than the view the height difference turns positive: 100 in 450 would
    // give 350. The limit makes that 0, which also undoes the centring, so FitViewPicture has to
    // run after a scroll reset.
    picDisp.Move(picDisp.Left(), std::min(top, 0));
    InScrollChange = false;
}

void frmWyImportCrop::hsrDisp_Change() {
    if (InScrollChange) return;
    InScrollChange = true;
    const int left =
        hsrDisp.Value() < hsrDisp.Max() ? -hsrDisp.Value() : -(picDisp.ScaleWidth() - picDispBase.ScaleWidth());
    picDisp.Move(std::min(left, 0), picDisp.Top());
    InScrollChange = false;
}

// Returns the window to its state without a picture. OpenPicture calls it for those load failures
// that ask for it, and Import is disabled because Picture is null afterwards.
void frmWyImportCrop::ResetImportView() {
    picDisp.Surface().ClearPicture();
    picDisp.SetVisible(false);
    lblMeasure.SetCaption("");
    lblFileSpec.SetCaption("");
    lblImageSize.SetCaption("Image Size:");
    lblBPP.SetCaption("BPP:");
    cmdImport[2].SetEnabled(false);
    Region.Clear();
    Picture.reset();
}

void frmWyImportCrop::cmdImport_Click(int index) {
    pix::DoEvents();
    switch (index) {
        case 0: ShowHelp(); break;
        case 1: OpenPicture(); break;
        case 2: ImportPicture(); break;
        case 3:
            // The outcome is stored before Unload, so it is in place when the window closes and
            // the opener goes on.
            gDialogCancelled = true;
            gDialogText = "";
            Unload();
            break;
        default: break;
    }
}

// Shows the steps for the current mode; any mode other than 0 gets the whole-image text. The
// reminder on masks is shared by both.
void frmWyImportCrop::ShowHelp() {
    const std::string reminder =
        std::string("Reminder:   If 32-BPP, a mask would be created") +
        " automatically.  If 24-BPP or below, on return to Editing Screen" +
        " you can use Erase, Fill (+Shift Key) and/or Replace Color" + " (+Shift Key) tool to create transparent parts.";
    std::string text;
    if (gImportMode == 0) {
        text = std::string("HELP FOR \"CROP IMAGE\"") + vbCrLf + vbCrLf + "(1)   Open the file to import." + vbCrLf + vbCrLf +
               "(2)   Select icon size." + vbCrLf + vbCrLf +
               "(3)   To import only a region, drag the mouse to form a frame" +
               " around the desired region.   Recommended: To form a perfect square, hold" +
               " down Shift while you drag to form the region." + vbCrLf + vbCrLf +
               "(4)   You can drag the region to a new spot.  Alternatively" +
               " you can right-click that spot to move the region there." + vbCrLf + vbCrLf +
               "(5)   To clear a drawn region (e.g. for redraw), left-click outside" + " the region." + vbCrLf + vbCrLf +
               "(6)   To resize a drawn region, drag the edge of the region." + vbCrLf + vbCrLf + reminder + vbCrLf +
               vbCrLf;
    } else {
        text = std::string("HELP FOR \"IMPORT WHOLE IMAGE\"") + vbCrLf + vbCrLf + "(1)   Open the file to import." +
               vbCrLf + vbCrLf + "(2)   Select icon size." + vbCrLf + vbCrLf + "(3)   Click Import button." + vbCrLf + vbCrLf +
               reminder + vbCrLf + vbCrLf;
    }
    pix::MsgBox(text, vbInformation, "Help");
}

// Chooses, checks and loads a picture, then rebuilds the view around it. The exits before the swap
// leave the open picture alone, except a load failure with resetView set, which clears the window.
void frmWyImportCrop::OpenPicture() {
    clsWyDialog* dialog = gCommonDialog;
    if (!dialog) {
        // The fallback dialog is made at the first need and kept for later openings; the program's
        // shared one is preferred and not owned here.
        if (!ownDialog_) ownDialog_ = std::make_unique<clsWyDialog>();
        dialog = ownDialog_.get();
    }
    std::string name;
    const std::string filter = std::string("(All supported formats)|") +
                               "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.png;*.apng;*.tif;*.tiff;*.tga;*.pcx;|" +
                               "(bmp/gif/jpg/jpeg/jpe)|*.bmp;*.gif;*.jpg;*.jpeg;*.jpe|(bmp)|*.bmp|(gif)|*.gif|(jpg/jpeg/jpe)" +
                               "|*.jpg;*.jpeg;*.jpe|(wmf/emf)|*.wmf;*.emf|(png/apng)|*.png;*.apng|(tif/tiff)|*.tif;*.tiff|" +
                               "(tga)|*.tga|(pcx)|*.pcx|";
    // From the choice of the file to the end of its load, Escape in any
    // window cancels the load, before it has started too.
    pix::LoadAhead ahead;
    const std::string path = dialog->ShowOpen(this, name, filter, false, true, false, true, 1, "", "", "", "Import Into Icon");
    if (path.empty() || ahead.Cancelled()) return;
    ahead.Choose();

    // The checks before reading; a refusal changes nothing in the window.
    const std::string refusal = pix::tools::IncomingPathRefusal(path, Limits);
    if (!refusal.empty()) {
        pix::MsgBox(refusal, vbOKOnly, "Pixolune");
        return;
    }

    // The picture is read aside; the open one is replaced only once the new
    // one passed every check, its size included.
    auto fresh = std::make_unique<pix::tools::IncomingImageLoader>();
    {
        pix::forms::HourglassGuard hourglass;
        if (!fresh->Load(path, Limits, gGdipAvailable)) {
            const pix::tools::IncomingFailure& f = fresh->LastFailure();
            // A cancelled load ends without a message and leaves the open picture as it was. Other
            // failures are reported first, and the view is reset after that where asked.
            if (f.cancelled) return;
            if (f.gdiplusMissing)
                basWyMain::ShowGdiplusMissing("");
            else
                pix::MsgBox(f.message, f.icon + vbSystemModal, "Pixolune");
            if (f.resetView) ResetImportView();
            return;
        }
    }
    const int32_t W = fresh->Width(), H = fresh->Height();
    // The product is taken in 64 bits so that it cannot overflow for large sides. The limit
    // concerns area as well as sides: 2000 x 1500 is exactly 3000000 and passes, 2000 x 1501 is
    // refused.
    if (int64_t(W) * H > 3000000) {
        pix::MsgBox(pix::FileRefusal(path, "This bitmap is too big for import.",
                                     "the picture is " + std::to_string(W) + " x " + std::to_string(H) +
                                         " pixels; at most 3000000 pixels are imported") +
                        vbCrLf,
                    vbInformation, "Pixolune");
        return;
    }
    const std::string ext = fresh->KindExtension;
    // A 32-BPP PNG may carry alpha that says nothing beyond on or off. The scan stops at the first
    // partly transparent pixel: one alpha of 128 keeps the depth at 32, while values of just 0 and
    // 255 lead to a depth worked out from the colours.
    if (ext == ".PNG" && fresh->SourceBPP == 32) {
        bool soft = false;
        for (int32_t y = 0; y < H && !soft; ++y)
            for (int32_t x = 0; x < W && !soft; ++x) {
                const uint8_t a = fresh->AlphaValues(x, y);
                soft = a > 0 && a < 255;
            }
        ActualBPP = soft ? 32 : fresh->DIBdisp.BPPperActualDIB(fresh->DIBdisp, true);
    } else {
        ActualBPP = fresh->SourceBPP;
    }
    // From here on fresh is null, so the lines below read from Picture.
    Picture = std::move(fresh);

    picDisp.SetVisible(true);
    cmdImport[2].SetEnabled(true);
    // FitViewPicture and the scroll ranges depend on these two, so they are set before the view is
    // rebuilt.
    PictureWidth = W, PictureHeight = H;
    lblImageSize.SetCaption("Image Size:  " + std::to_string(W) + " x " + std::to_string(H));
    std::string bpp = "BPP:  " + std::to_string(Picture->SourceBPP);
    if (ext == ".PNG") bpp += "  (actual  " + std::to_string(ActualBPP) + ")";
    lblBPP.SetCaption(bpp);
    lblFileSpec.SetPathCaption(path, Picture->SizeNote);
    PicturePath_ = path;

    // The old frame belongs to the former picture's coordinates, so it goes before the region
    // learns the new size.
    ClearRegion();
    Region.SetPictureSize(W, H);
    // The bars go back to 0 before the fit, because their handler moves the picture to the view's
    // edge and would undo the centring of a small one.
    vsrDisp.SetValue(0);
    hsrDisp.SetValue(0);
    FitViewPicture();
    SetImportScrollRanges();
    ShowSourceImage();

    // Enabled first, since an earlier small picture may have left both boxes disabled.
    ckbAutoAntialiasing.SetEnabled(true);
    ckbPreserveAspectRatio.SetEnabled(true);
    // One side larger than the target is enough for smoothing to be switched on. A picture within
    // the target on both sides gets both options cleared and locked.
    if (W > TargetWidth || H > TargetHeight) {
        ckbAutoAntialiasing.SetValue(1);
    } else {
        ckbAutoAntialiasing.SetValue(0);
        ckbPreserveAspectRatio.SetValue(0);
        ckbAutoAntialiasing.SetEnabled(false);
        ckbPreserveAspectRatio.SetEnabled(false);
    }
}

// The frame is drawn at paint time and not stored in the picture, so a refresh is enough to remove
// it.
void frmWyImportCrop::ClearRegion() {
    Region.Clear();
    lblMeasure.SetCaption("");
    picDisp.Refresh();
}
