// The Edit menu's item table and the rules for enabling its items and for
// the run condition of each command, from the window's state.
#pragma once

#include <array>
#include <string>

#include "editor/model/command_state.h"

namespace pix::editor {

struct EditMenuItem {
    int index;
    const char* caption;
    const char* shortcut;  // "" when none
};
extern const std::array<EditMenuItem, 22> kEditMenuItems;
extern const std::array<const char*, 6> kCopyToContainerCaptions;
extern const std::array<const char*, 6> kCopyFromContainerCaptions;

using EditState = CommandState;

struct EditMenuStates {
    std::array<bool, 22> item{};
    std::array<bool, 6> copyTo{};
    std::array<bool, 6> copyFrom{};
    bool submenusTouched = true;  // false: the submenus keep the states they had
};

// The enabled states when the menu opens.
EditMenuStates EditMenuEnabling(const EditState& s);

// Whether item `index`'s command may run (the dispatcher's re-check). Copy
// With Alpha Effects also asks for an alpha that is not flat.
bool EditRunCondition(int index, const EditState& s);

// Copy of a 32-bpp icon without a region asks first.
bool CopyAsksAboutAlpha(const EditState& s);
std::string CopyAlphaQuestion();

}  // namespace pix::editor
