#include "platform/forms/escape_key.h"

#include <QWidget>
#include <vector>

namespace pix::forms {

void CancelWithEscape(Form& form, std::initializer_list<CommandButton*> buttons) {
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

}  // namespace pix::forms
