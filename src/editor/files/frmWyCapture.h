// The screen-capture overlay: a full-screen frameless top window showing a
// still picture of the screen (or, in mode 2, of the main window), with the
// capture frame painted over it at the mouse, kept on the screen. A left
// click copies the pixels inside the frame into the hand-back picture (the
// main window's picTemp); any other button, and a close without a capture,
// is a cancel (gDialogCancelled True). Reads gDialogMode and gDialogText
// ("W  x  H").
#pragma once

#include <cstdint>

#include "platform/forms/forms.h"
#include "platform/picturebox.h"

class frmWyCapture : public pix::forms::Form {
public:
    frmWyCapture(pix::PictureBox& handBack, pix::PictureBox& mainWindowPicture);
    ~frmWyCapture() override;

    pix::forms::PictureBoxControl picScreen{*this, "picScreen"};

    void picScreen_MouseMove(int button, int shift, float x, float y);
    void picScreen_MouseUp(int button, int shift, float x, float y);

    int32_t ScreenWidthPx = 0, ScreenHeightPx = 0;
    int32_t CaptureFrameWidth = 0, CaptureFrameHeight = 0;
    float MouseX = 0, MouseY = 0;
    bool LoadFailed = false;
    bool Captured = false;

    // The whole capture of the main window's Capture command: empties and
    // sizes picTemp to width x height, sets the exchange globals, hides the
    // main window (modes 0 and 1) or grabs it into picAuto (mode 2), runs
    // the overlay modally and shows the main window again. True when
    // picTemp holds a capture; false after a cancel, and (after a message)
    // where the window system gives no screen grab.
    static bool CaptureScreenToPicture(pix::forms::Form& mainWindow, int mode, int32_t width, int32_t height,
                                       pix::PictureBox& picTemp, pix::PictureBox& picAuto);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;
    void Form_KeyDown(int16_t& keyCode, int shift) override;

private:
    void PaintFrame(win::HDC dc);
    pix::PictureBox& handBack_;
    pix::PictureBox& mainWindowPicture_;
};
