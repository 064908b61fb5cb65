// The toolbar's 19 buttons: their tips, the menu command each runs, and the
// rule that enables them from the window's state.
#pragma once

#include <array>
#include <optional>

#include "editor/model/command_state.h"

namespace pix::editor {

// The menu a toolbar button runs.
enum class ToolbarMenu { FileNew, File, FileImport, Extract, Capture, Edit, Inquiry, Alpha };

struct ToolbarButton {
    int index;
    const char* tip;
    ToolbarMenu menu;
    int item;  // the menu item index (Copy's is chosen at the click)
};
extern const std::array<ToolbarButton, 19> kToolbarButtons;

using ToolbarState = CommandState;

// The enabled state of each button after UpdateToolbarState; nothing for a
// button whose state is left as it was. `alphaHoldView` likewise.
struct ToolbarEnabling {
    std::array<std::optional<bool>, 19> button{};
    std::optional<bool> alphaHoldView;
};
ToolbarEnabling UpdateToolbarState(const ToolbarState& s);

// The Edit menu item the Copy button runs (10 with alpha effects, 9 plain),
// or -1 when there is no icon in the editing area.
int CopyButtonEditItem(const ToolbarState& s);

}  // namespace pix::editor
