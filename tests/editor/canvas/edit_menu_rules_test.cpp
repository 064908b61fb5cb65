// The Edit menu's enabling table over icon, region, history and clipboard states.
#include <gtest/gtest.h>

#include "editor/canvas/edit_menu_rules.h"

using namespace pix::editor;

namespace {

// The base state for the cases: an icon in the first of six containers and a single snapshot,
// which is the loaded picture itself and leaves nothing to undo.
EditState Editing() {
    EditState s;
    s.inEditingArea = true;
    s.undoCount = 1;
    s.containerHasIcon = {true, false, false, false, false, false};
    return s;
}

// Each index is followed by a space, the last one too, so the expected strings end in a space and
// a menu with nothing enabled gives an empty string.
std::string Enabled(const EditMenuStates& m) {
    std::string out;
    for (int i = 0; i < 22; ++i)
        if (m.item[static_cast<size_t>(i)]) out += std::to_string(i) + " ";
    return out;
}

TEST(EditMenuRules, EnablingTable) {
    struct Case {
        const char* name;
        EditState s;
        const char* enabled;
    };
    EditState fresh = Editing();
    EditState edited = Editing();
    edited.undoCount = 3;
    edited.redoCount = 1;
    // Alpha is set here as well, to show that a region keeps item 10 off; the next state has alpha
    // without a region and gets item 10.
    EditState region = Editing();
    region.regionExists = true;
    region.hasAlpha = true;
    EditState alpha = Editing();
    alpha.hasAlpha = true;
    EditState clip = Editing();
    clip.clipboardHasPicture = true;
    clip.containerHasIcon[4] = true;
    EditState list = Editing();
    // Item 17 is on here without a picture on the clipboard, while the fresh state leaves it off.
    list.iconsListShown = true;
    list.inEditingArea = false;
    list.clipboardHasPicture = false;
    EditState empty;
    const Case cases[] = {
        {"right after a load", fresh, "5 9 19 21 "},
        {"history to undo and redo", edited, "0 1 2 4 5 9 19 21 "},
        {"a region: cut, crop; no alpha copy", region, "5 7 8 9 15 19 21 "},
        {"alpha icon without region", alpha, "5 9 10 19 21 "},
        {"a picture on the clipboard, another container filled", clip, "5 9 11 12 13 17 19 20 21 "},
        {"Icons List shown: only Clear Clipboard", list, "17 "},
        {"no icon at all", empty, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Enabled(EditMenuEnabling(c.s)), c.enabled) << c.name;
}

TEST(EditMenuRules, Submenus) {
    EditState s = Editing();
    s.currentContainer = 2;
    s.containerHasIcon = {true, false, true, false, true, false};
    EditMenuStates m = EditMenuEnabling(s);
    // Copying to a container needs only that it is not the current one, number 2. Copying from one
    // also needs an icon in it, which leaves 0 and 4.
    EXPECT_EQ(m.copyTo, (std::array<bool, 6>{true, true, false, true, true, true}));
    EXPECT_EQ(m.copyFrom, (std::array<bool, 6>{true, false, false, false, true, false}));
    // Only the current container holds an icon now, so there is no source left and item 20 goes
    // off.
    s.containerHasIcon = {false, false, true, false, false, false};
    EXPECT_FALSE(EditMenuEnabling(s).item[20]);
}

TEST(EditMenuRules, RunConditionsAndTheAlphaQuestion) {
    EditState s = Editing();
    EXPECT_FALSE(EditRunCondition(1, s)) << "one snapshot: nothing to undo";
    // Running and enabling follow different rules: in this same state the menu table has item 17
    // off and item 19 on, yet 17 may run and 19 may not.
    EXPECT_TRUE(EditRunCondition(17, s));
    EXPECT_TRUE(EditRunCondition(21, s));
    EXPECT_FALSE(EditRunCondition(19, s));
    s.hasAlpha = true;
    EXPECT_TRUE(EditRunCondition(10, s));
    EXPECT_TRUE(CopyAsksAboutAlpha(s));
    s.alphaFlat = true;
    EXPECT_FALSE(EditRunCondition(10, s));
    s.regionExists = true;
    EXPECT_FALSE(CopyAsksAboutAlpha(s));
    EXPECT_EQ(CopyAlphaQuestion(),
              "Current icon is of 32-BPP, to copy whole image you can select \"Copy With Alpha Effects\" submenu "
              "instead.\r\n\r\nProceed anyway?");
}

}  // namespace
