// Still pictures of the screen: the whole screen, or the area a form covers
// with its frame, copied into a picture box. Only window systems that let a
// program read the screen (X11) give one; elsewhere (Wayland without a
// portal, the offscreen platform) ScreenGrabAvailable() is false and the
// grabs fail.
#pragma once

#include "platform/picturebox.h"

namespace pix::forms {

class Form;

bool ScreenGrabAvailable();
// The whole primary screen; false (the box untouched) without a grab.
bool GrabScreen(PictureBox& out);
// The screen area under the form's window, frame and title bar included.
bool GrabFormArea(Form& form, PictureBox& out);

}  // namespace pix::forms
