/*
 * Holds the Edit menu's captions and decides from an EditState which items are enabled and which
 * commands may run. OpenState is the common rule: EditMenuEnabling applies it when the menu opens,
 * and EditRunCondition asks it again for a single command, with a few exceptions of its own.
 * Nothing is remembered between calls, so the answer is as fresh as the state passed in.
 */
#include "editor/canvas/edit_menu_rules.h"

namespace pix::editor {

// Each item's number equals its position, and the case labels below use these numbers, so moving
// an item means changing them too. A single & marks the access key, && shows one ampersand.
const std::array<EditMenuItem, 22> kEditMenuItems = {{
    {0, "Undo &All", "Ctrl+Y"},
    {1, "&Undo", "Ctrl+Z"},
    {2, "&Redo", "Ctrl+R"},
    {3, "-", ""},
    {4, "&View All Available Undos", ""},
    {5, "Reloa&d From Icons Panel", ""},
    {6, "-", ""},
    {7, "Cu&t && Copy", "Ctrl+X"},
    {8, "Cut/&Erase Region", "Ctrl+U"},
    {9, "&Copy  (Whole Or Region)", "Ctrl+C"},
    {10, "Copy With Alpha Effects If 32-BPP  (Whole Only)", ""},
    {11, "&Paste Transparent (per Screen Color)", "Ctrl+V"},
    {12, "Paste Tran&sparent (per Top Pixel)", ""},
    {13, "Paste Opa&que", ""},
    {14, "-", ""},
    {15, "Cr&op", ""},
    {16, "-", ""},
    {17, "C&lear Clipboard", ""},
    {18, "-", ""},
    {19, "Copy To A&nother Container", ""},
    {20, "Copy &From Another Container", ""},
    {21, "Clear Conta&iner", ""},
}};

const std::array<const char*, 6> kCopyToContainerCaptions = {"To Container &1", "To Container &2", "To Container &3",
                                                              "To Container &4", "To Container &5", "To Container &6"};
const std::array<const char*, 6> kCopyFromContainerCaptions = {
    "From Container &1", "From Container &2", "From Container &3",
    "From Container &4", "From Container &5", "From Container &6"};

namespace {

// Must name the same positions as the "-" rows of kEditMenuItems.
bool IsSeparator(int i) { return i == 3 || i == 6 || i == 14 || i == 16 || i == 18; }

bool AnotherHasIcon(const EditState& s) {
    for (int i = 0; i < 6; ++i)
        if (i != s.currentContainer && s.containerHasIcon[static_cast<size_t>(i)]) return true;
    return false;
}

bool CurrentHasIcon(const EditState& s) {
    // The range test comes first, as it guards the array access.
    return s.currentContainer >= 0 && s.currentContainer < 6 && s.containerHasIcon[static_cast<size_t>(s.currentContainer)];
}

// The state an item gets when the menu opens outside the Icons List.
bool OpenState(int i, const EditState& s) {
    const bool e = s.inEditingArea;
    switch (i) {
        // One undo entry is not enough for these items, while a single redo entry enables Redo.
        case 0: case 1: case 4: return e && s.undoCount >= 2;
        case 2: return e && s.redoCount >= 1;
        case 5: case 9: case 19: return e;
        case 7: case 8: case 15: return e && s.regionExists;
        case 10: return e && s.hasAlpha && !s.regionExists;
        // These depend on the clipboard alone, so they can be enabled outside the editing area
        // too.
        case 11: case 12: case 13: case 17: return s.clipboardHasPicture;
        case 20: return AnotherHasIcon(s);
        case 21: return CurrentHasIcon(s);
        default: return false;
    }
}

}  // namespace

EditMenuStates EditMenuEnabling(const EditState& s) {
    EditMenuStates out;
    if (s.iconsListShown) {
        for (int i = 0; i < 22; ++i)
            if (!IsSeparator(i)) out.item[static_cast<size_t>(i)] = s.inEditingArea;
        // Set after the loop, which would otherwise tie Clear Clipboard to the editing area as
        // well.
        out.item[17] = true;
        out.submenusTouched = false;
        return out;
    }
    for (int i = 0; i < 22; ++i)
        if (!IsSeparator(i)) out.item[static_cast<size_t>(i)] = OpenState(i, s);
    // Has to follow the loop above, because it reads items 19 and 20. With container 2 current and
    // icons in 2 and 4, copyFrom enables only 4.
    for (int i = 0; i < 6; ++i) {
        out.copyTo[static_cast<size_t>(i)] = out.item[19] && i != s.currentContainer;
        out.copyFrom[static_cast<size_t>(i)] =
            out.item[20] && i != s.currentContainer && s.containerHasIcon[static_cast<size_t>(i)];
    }
    return out;
}

// Stricter than the menu for item 10, which also needs alpha that is not flat, and looser for 17
// and 21, which may always run. Separators and the two submenu parents, 19 and 20, never run.
bool EditRunCondition(int index, const EditState& s) {
    switch (index) {
        case 17: case 21: return true;
        case 10: return OpenState(10, s) && !s.alphaFlat;
        case 3: case 6: case 14: case 16: case 18: case 19: case 20: return false;
        default: return index >= 0 && index < 22 && OpenState(index, s);
    }
}

// The same test as item 10 in OpenState, so the question comes up just where the copy with alpha
// it recommends is on offer.
bool CopyAsksAboutAlpha(const EditState& s) { return s.inEditingArea && s.hasAlpha && !s.regionExists; }

std::string CopyAlphaQuestion() {
    return "Current icon is of 32-BPP, to copy whole image you can select \"Copy With Alpha Effects\" submenu "
           "instead.\r\n\r\nProceed anyway?";
}

}  // namespace pix::editor
