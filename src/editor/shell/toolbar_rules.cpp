/*
 * Holds the toolbar's button table and works out from the window's state which buttons are
 * enabled. A button's row in the table, its index field and its slot in the result are one number,
 * so the three must change together. A slot that no rule sets stays empty, telling the caller to
 * leave that button alone; 0, 1, 4, 5 and 6 are never set here.
 */
#include "editor/shell/toolbar_rules.h"

namespace pix::editor {

const std::array<ToolbarButton, 19> kToolbarButtons = {{
    {0, "New", ToolbarMenu::FileNew, 0},
    {1, "Open icon file", ToolbarMenu::File, 1},
    {2, "Save to icon file", ToolbarMenu::File, 6},
    {3, "Save as", ToolbarMenu::File, 7},
    {4, "Auto generate multi items ....", ToolbarMenu::File, 3},
    {5, "Import (original image - crop)", ToolbarMenu::FileImport, 0},
    {6, "Extract group/individual icons from resources file", ToolbarMenu::Extract, 0},
    {7, "Capture image from desktop", ToolbarMenu::Capture, 0},
    {8, "Cut and copy", ToolbarMenu::Edit, 7},
    {9, "Delete/erase region", ToolbarMenu::Edit, 8},
    {10, "Copy  (with alpha effects if 32-BPP icon)", ToolbarMenu::Edit, 9},
    {11, "Paste transparent (per Screen Color)", ToolbarMenu::Edit, 11},
    {12, "Paste transparent (per top pixel)", ToolbarMenu::Edit, 12},
    {13, "General properties", ToolbarMenu::Inquiry, 0},
    {14, "Show icons/cursors in current multi-item file", ToolbarMenu::Inquiry, 7},
    {15, "Undo all", ToolbarMenu::Edit, 0},
    {16, "Undo", ToolbarMenu::Edit, 1},
    {17, "Redo", ToolbarMenu::Edit, 2},
    {18, "View/edit/create Alpha (32 BPP icon)", ToolbarMenu::Alpha, 0},
}};

ToolbarEnabling UpdateToolbarState(const ToolbarState& s) {
    ToolbarEnabling out;
    auto set = [&](int i, bool v) { out.button[static_cast<size_t>(i)] = v; };
    // This branch returns early, so button 18 and alphaHoldView stay empty and keep their last
    // state.
    if (s.iconsListShown) {
        for (int i : {2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) set(i, false);
        return out;
    }
    // Paste (11, 12) follows the clipboard alone, even with no icon being edited. An undoCount of
    // 1 still leaves both undo buttons off, while one redo step is enough for Redo.
    const bool e = s.inEditingArea;
    set(2, e && !s.isMultiItem);
    set(3, e);
    set(7, e);
    set(8, e && s.regionExists);
    set(9, e && s.regionExists);
    set(10, e);
    set(11, s.clipboardHasPicture);
    set(12, s.clipboardHasPicture);
    set(13, e);
    set(14, e && s.isMultiItem);
    set(15, e && s.undoCount >= 2);
    set(16, e && s.undoCount >= 2);
    set(17, e && s.redoCount >= 1);
    set(18, e);
    out.alphaHoldView = s.hasAlpha && !s.alphaFlat;
    return out;
}

int CopyButtonEditItem(const ToolbarState& s) {
    if (!s.inEditingArea) return -1;
    // An existing region takes the plain copy, 9, even when the icon has alpha.
    return (s.hasAlpha && !s.regionExists) ? 10 : 9;
}

}  // namespace pix::editor
