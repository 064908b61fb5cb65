/*
 * Holds the texts of the Toolbox menu and the toggle that leaves at most one tool raised. A row's
 * position in the table is its tool number, so the rows must keep the order of the kTool
 * constants.
 */
#include "editor/canvas/tool_choice.h"

namespace pix::editor {

const ToolboxItem kToolboxItems[kToolImageCount] = {
    {"&Paint", "F2"},
    {"&Erase", "F3"},
    {"&Fill", "F4"},
    {"Repl&ace Color", "F5"},
    {"Restore/Copy Pi&xel", "F6"},
    {"&Line", "F7"},
    {"Rec&tangle/Square", "Shift+F2"},
    {"Filled Rectangle/Sq&uare", "Shift+F3"},
    {"&Oval/Circle", "Shift+F4"},
    {"Filled O&val/Circle", "Shift+F5"},
    {"&Region (Rectangle or Square)", "Shift+F6"},
    {"Color Pic&ker (Pick Color From Icon)", "Shift+F7"},
    {"&Clear Tools", "Shift+F8"},
};

void ToolChoice::Toggle(int index) {
    if (index < 0 || index >= kToolImageCount) return;
    if (Raised(index)) {
        active_ = -1;
        return;
    }
    // Index 12 ends at -1 whatever was raised, so Active() stays within -1..11.
    active_ = index == kToolClearTools ? -1 : index;
}

FramePlace FrameToolImage(int imageLeftTwips, int imageTopTwips) {
    return {imageLeftTwips - 40, imageTopTwips - 40};
}

}  // namespace pix::editor
