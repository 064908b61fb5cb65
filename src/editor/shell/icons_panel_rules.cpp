/*
 * Pure decisions for the icons panel, taken from flags and the container's record: how to leave
 * the editing area, and which pop-up items exist and are enabled.
 */
#include "editor/shell/icons_panel_rules.h"

namespace pix::editor {

LeaveStep LeaveStepFor(bool coloursPanelShown, bool iconsListShown) {
    if (coloursPanelShown) return LeaveStep::Commit;
    if (iconsListShown) return LeaveStep::Nothing;
    return LeaveStep::ShowColours;
}

// Separators carry -1 for menu and item, and their positions must match PopupItemIsSeparator.
const PopupItem kPopupItems[kPopupItemCount] = {
    {"&Open Icon/Cursor File ....", 0, 1},
    {"&General Properties ....", 1, 0},
    {"-", -1, -1},
    {"&Show Icons/Cursors In Current Multi-Item File ....", 1, 7},
    {"-", -1, -1},
    {"&Preview With Different Screen Colors ....", 1, 9},
    {"-", -1, -1},
    {"&View Current Icon/Cursor With Alpha Effects ....", 1, 10},
    {"-", -1, -1},
    {"&Reveal Hotspot Of Original Cursor", 1, 11},
};

bool PopupItemIsSeparator(int index) { return index == 2 || index == 4 || index == 6 || index == 8; }

bool PopupItemEnabled(int index, bool iconsListShown, const ContainerRecord& r) {
    if (index == 0) return true;
    // With the list shown, only item 0 stays enabled, whatever the record says.
    if (iconsListShown) return false;
    const bool e = r.HasIcon;
    switch (index) {
        case 1: return e;
        case 3: return e && r.IsMultiItem;
        case 5: return e;
        case 7: return e && r.HasAlpha && !r.AlphaFlat;
        case 9: return e && r.IsCursor;
        // Separators and out-of-range indexes end here.
        default: return false;
    }
}

}  // namespace pix::editor
