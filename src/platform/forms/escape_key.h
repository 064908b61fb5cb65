// Escape as the dialog's way out: the key presses the dialog's Cancel,
// Exit or Close button, or chooses the Exit item of a window of menus only.
#pragma once

#include <initializer_list>

#include "platform/forms/forms.h"

namespace pix::forms {

// Escape, wherever the focus is in `form`, presses the first of `buttons`
// that is shown and enabled (a dialog whose panels each have their own way
// out names them all); nothing happens when none is.
void CancelWithEscape(Form& form, std::initializer_list<CommandButton*> buttons);

// Escape, wherever the focus is in `form`, chooses `exitItem` (a window whose
// way out is its File > Exit) while that item is shown and enabled.
void CancelWithEscape(Form& form, Menu& exitItem);

}  // namespace pix::forms
