// What the enabling rules of the menus and the toolbar read of the main
// window's state, gathered once by the window when a rule is evaluated.
#pragma once

#include <array>

namespace pix::editor {

struct CommandState {
    bool iconsListShown = false;  // fraPanel(1)
    bool inEditingArea = false;   // the current container's InEditingArea
    bool isMultiItem = false;
    bool hasAlpha = false;
    bool alphaFlat = false;
    bool regionExists = false;
    int undoCount = 0;
    int redoCount = 0;
    bool clipboardHasPicture = false;
    int currentContainer = 0;
    std::array<bool, 6> containerHasIcon{};
};

}  // namespace pix::editor
