#include "editor/files/frmWyCapture.h"

#include <algorithm>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/files/capture_rules.h"
#include "platform/forms/screen_grab.h"
#include "platform/screen.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace {
constexpr win::COLORREF kBlue = 0xFF0000;    // RGB(0, 0, 255)
constexpr win::COLORREF kYellow = 0x00FFFF;  // RGB(255, 255, 0)
constexpr int kDash = 4;
// How long the window system is given to take the main window off the
// screen and repaint what it covered.
constexpr int kUncoverMs = 200;
}  // namespace

frmWyCapture::frmWyCapture(pix::PictureBox& handBack, pix::PictureBox& mainWindowPicture)
    : Form("frmWyCapture"), handBack_(handBack), mainWindowPicture_(mainWindowPicture) {
    picScreen.MouseMove = [this](int b, int s, float x, float y) { picScreen_MouseMove(b, s, x, y); };
    picScreen.MouseUp = [this](int b, int s, float x, float y) { picScreen_MouseUp(b, s, x, y); };
    picScreen.PaintOverlay = [this](win::HDC dc) { PaintFrame(dc); };
    KeyPreview = true;
}

frmWyCapture::~frmWyCapture() = default;

void frmWyCapture::Form_Load() {
    SetBorderStyle(0);
    SetShowInTaskbar(false);
    picScreen.SetBorderStyle(0);
    pix::PictureBox& still = picScreen.Surface();
    if (gDialogMode == 0 || gDialogMode == 1) {
        SetTopMost(true);
        // One still of the screen serves both modes: the window system's
        // grab already holds every window the screen shows.
        if (!pix::forms::GrabScreen(still)) {
            LoadFailed = true;
            return;
        }
        ScreenWidthPx = still.ScaleWidth();
        ScreenHeightPx = still.ScaleHeight();
    } else {
        const pix::ScreenInfo screen = pix::GetScreenInfo();
        ScreenWidthPx = screen.width;
        ScreenHeightPx = screen.height;
        basWyMain::ResetPicBox(still, ScreenWidthPx, ScreenHeightPx);
        const int cw = mainWindowPicture_.ScaleWidth(), ch = mainWindowPicture_.ScaleHeight();
        const int x = ScreenWidthPx > cw ? vb::CInt32((ScreenWidthPx - cw) / 2.0) : 0;
        const int y = ScreenWidthPx > cw ? vb::CInt32((ScreenHeightPx - ch) / 2.0) : 0;
        win::BitBlt(still.hDC(), x, y, cw, ch, mainWindowPicture_.hDC(), 0, 0, win::SRCCOPY);
        still.PersistDrawing();
    }
    int32_t w = 0, h = 0;
    if (!pix::editor::ParseCaptureSize(gDialogText, w, h)) {
        LoadFailed = true;
        return;
    }
    CaptureFrameWidth = w + 2;
    CaptureFrameHeight = h + 2;
    Move(0, 0);
    SetClientSize(ScreenWidthPx, ScreenHeightPx);
    picScreen.MoveBox(0, 0, ScreenWidthPx, ScreenHeightPx);
    picScreen.SetMousePointer(2);
}

void frmWyCapture::Form_Activate() {
    if (LoadFailed) {
        Unload();
        return;
    }
    picScreen.Refresh();
}

void frmWyCapture::Form_Unload(bool& /*cancel*/) {
    // A close without a capture is a cancel: the opener never takes the
    // untouched hand-back picture for a capture.
    if (!Captured) gDialogCancelled = true;
}

void frmWyCapture::Form_KeyDown(int16_t& keyCode, int /*shift*/) {
    // Escape cancels, as a click of any button but the left one does.
    if (keyCode != pix::forms::vbKeyEscape) return;
    keyCode = 0;
    gDialogCancelled = true;
    Unload();
}

void frmWyCapture::picScreen_MouseMove(int /*button*/, int /*shift*/, float x, float y) {
    // The frame stays on the screen: its top-left corner at most the
    // screen's size less the frame's.
    MouseX = std::clamp(x, 0.f, static_cast<float>(std::max(ScreenWidthPx - CaptureFrameWidth, 0)));
    MouseY = std::clamp(y, 0.f, static_cast<float>(std::max(ScreenHeightPx - CaptureFrameHeight, 0)));
    picScreen.Refresh();
}

void frmWyCapture::picScreen_MouseUp(int button, int shift, float x, float y) {
    if (CaptureFrameWidth < 3) return;
    if (button == pix::forms::vbLeftButton) {
        picScreen_MouseMove(0, shift, x, y);
        const int left = vb::CInt32(MouseX) + 1, top = vb::CInt32(MouseY) + 1;
        const int w = CaptureFrameWidth - 2, h = CaptureFrameHeight - 2;
        basWyMain::ResetPicBox(handBack_, w, h);
        win::BitBlt(handBack_.hDC(), 0, 0, w, h, picScreen.Surface().hDC(), left, top, win::SRCCOPY);
        handBack_.PersistDrawing();
        Captured = true;
    } else {
        gDialogCancelled = true;
    }
    Unload();
}

void frmWyCapture::PaintFrame(win::HDC dc) {
    if (CaptureFrameWidth < 3 || CaptureFrameHeight < 3) return;
    const int x0 = vb::CInt32(MouseX), y0 = vb::CInt32(MouseY);
    const int fw = CaptureFrameWidth, fh = CaptureFrameHeight;
    // A one-pixel border of blue and yellow dashes, counted along each side.
    auto dot = [&](int x, int y, int k) { win::SetPixelV(dc, x0 + x, y0 + y, (k / kDash) % 2 ? kYellow : kBlue); };
    for (int k = 0; k < fw; ++k) dot(k, 0, k), dot(k, fh - 1, k);
    for (int k = 0; k < fh; ++k) dot(0, k, k), dot(fw - 1, k, k);
}

bool frmWyCapture::CaptureScreenToPicture(pix::forms::Form& mainWindow, int mode, int32_t width, int32_t height,
                                          pix::PictureBox& picTemp, pix::PictureBox& picAuto) {
    if (!pix::forms::ScreenGrabAvailable()) {
        pix::MsgBox(pix::editor::kNoScreenGrabMessage, vbInformation, "Pixolune");
        return false;
    }
    basWyMain::ResetPicBox(picTemp, width, height);
    gDialogText = pix::editor::CaptureSizeText(width, height);
    gDialogCancelled = false;
    gDialogMode = static_cast<int16_t>(mode);
    gFileSpec = "";
    const bool hide = mode == 0 || mode == 1;
    if (hide) {
        mainWindow.Hide();
        // Let the window system take the window off the screen and repaint
        // what was under it before the still is taken.
        pix::forms::DoEventsFor(kUncoverMs);
    } else {
        picAuto.ClearPicture();
        pix::forms::GrabFormArea(mainWindow, picAuto);
    }
    pix::DoEvents();
    {
        frmWyCapture overlay(picTemp, picAuto);
        overlay.Load();
        if (overlay.LoadFailed)
            overlay.Unload();  // a cancel
        else
            overlay.Show(pix::forms::vbModal);
    }
    if (hide) mainWindow.Show();
    picAuto.ClearPicture();
    pix::DoEvents();
    return !gDialogCancelled;
}
