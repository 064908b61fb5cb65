// The icons panel's rules: what a switch does with the editing area it
// leaves, and the canvas pop-up menu's items.
#pragma once

#include <string>
#include <vector>

#include "editor/model/ContainerRecord.h"

namespace pix::editor {

// What a container switch does with the editing area it leaves. Whatever
// panel is on view, an icon in the editing area goes into its container.
enum class LeaveStep {
    Commit,       // the colours panel is shown: commit the editing area
    Nothing,      // the Icons List: no icon is in the editing area
    ShowColours,  // any other panel: back to the colours panel (its clean-up runs), then commit
};
LeaveStep LeaveStepFor(bool coloursPanelShown, bool iconsListShown);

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
