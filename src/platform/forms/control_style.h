// Text styles for any control: bold face, text colour and a filled
// background, for the controls whose own class has no such setter.
#pragma once

#include "platform/forms/forms.h"
#include "platform/gdi.h"

namespace pix::forms {

void SetControlBold(Control& c, bool bold);
// The colour of the control's text (labels, buttons, option buttons, lists).
void SetControlForeColor(Control& c, win::COLORREF colour);
// Fills the control's rectangle with a colour behind its content; a command
// button gets the colour as its face.
void SetControlBackColor(Control& c, win::COLORREF colour);

}  // namespace pix::forms
