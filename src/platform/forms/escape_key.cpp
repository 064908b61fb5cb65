/*
 * Both overloads bind a form's Esc accelerator, testing their targets at each key press.
 */
#include "platform/forms/escape_key.h"

#include <QWidget>
#include <vector>

namespace pix::forms {

void CancelWithEscape(Form& form, std::initializer_list<CommandButton*> buttons) {
    // Copied because the initializer_list's array may be gone when Esc is pressed.
    std::vector<CommandButton*> list(buttons);
    form.SetAccelerator("Esc", [list] {
        for (CommandButton* b : list) {
            if (b->widget()->isVisible() && b->Enabled()) {
                b->PerformClick();
                return;
            }
        }
    });
}

void CancelWithEscape(Form& form, Menu& exitItem) {
    // Captured by reference, so exitItem must outlive the accelerator.
    form.SetAccelerator("Esc", [&exitItem] {
        if (exitItem.Visible() && exitItem.Enabled()) exitItem.PerformClick();
    });
}

}  // namespace pix::forms
