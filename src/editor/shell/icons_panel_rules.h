// The icons panel's rules: which dropped files a container takes, what a
// drop does when the current icon is unsaved, what a switch does with the
// editing area it leaves, and the canvas pop-up menu's items.
#pragma once

#include <string>
#include <vector>

#include "editor/model/ContainerRecord.h"

namespace pix::editor {

// A container takes a drop when the first file's name has at least five
// characters and ends in ".ICO" or ".CUR" (any case); the other files of a
// drop are ignored. Answers the file to load, "" when the drop is refused.
std::string DroppedIconFile(const std::vector<std::string>& files);

// What a container switch does with the editing area it leaves.
enum class LeaveStep {
    Commit,       // the colours panel is shown and the icon needs saving: commit it
    Nothing,      // colours panel with nothing to commit, or the Icons List
    ShowColours,  // any other panel: back to the colours panel (its clean-up runs)
};
LeaveStep LeaveStepFor(bool coloursPanelShown, bool iconsListShown, bool needsSavePrompt);

// The canvas pop-up menu: items 0..9; 2, 4, 6 and 8 are separators.
constexpr int kPopupItemCount = 10;
struct PopupItem {
    const char* caption;
    // The command it runs: menu (0 File, 1 Inquiry) and item.
    int menu;
    int item;
};
extern const PopupItem kPopupItems[kPopupItemCount];
bool PopupItemIsSeparator(int index);
// PreparePopupMenu's enabling of item `index` for the current container.
bool PopupItemEnabled(int index, bool iconsListShown, const ContainerRecord& current);

}  // namespace pix::editor
