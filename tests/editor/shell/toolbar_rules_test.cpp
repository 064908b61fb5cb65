// The toolbar's enabling table over icon states.
#include <gtest/gtest.h>

#include <string>

#include "editor/shell/toolbar_rules.h"

using namespace pix::editor;

namespace {

// "+" enabled, "-" disabled, "." left as it was; buttons 0..18.
std::string Pattern(const ToolbarEnabling& e) {
    std::string s;
    // Each entry is an optional bool: the outer test asks whether the button is set at all, the
    // inner one to which state. An empty entry leaves the button alone.
    for (const auto& b : e.button) s += b ? (*b ? '+' : '-') : '.';
    return s;
}

TEST(ToolbarRules, EnablingTable) {
    struct Case {
        const char* name;
        ToolbarState s;
        const char* pattern;
    };
    ToolbarState none;
    ToolbarState clip;
    clip.clipboardHasPicture = true;
    ToolbarState loaded;
    loaded.inEditingArea = true;
    // A count of 1 is the icon as loaded, with nothing to undo yet. Buttons 15 to 17 come on only
    // in the stroked state, with an undo count of 2 and a redo count of 1.
    loaded.undoCount = 1;
    ToolbarState stroked = loaded;
    stroked.undoCount = 2;
    stroked.redoCount = 1;
    ToolbarState multi = loaded;
    multi.isMultiItem = true;
    ToolbarState region = loaded;
    region.regionExists = true;
    // Copied from the stroked state and given a clipboard picture, so that buttons which would
    // otherwise be enabled show that the Icons List switches them off.
    ToolbarState list = stroked;
    list.iconsListShown = true;
    list.clipboardHasPicture = true;
    const Case cases[] = {
        //                                           0123456789012345678
        {"no icon", none,                           "..--...------------"},
        {"no icon, a picture on the clipboard", clip, "..--...----++------"},
        {"an icon just loaded", loaded,             "..++...+--+--+----+"},
        {"after a stroke", stroked,                 "..++...+--+--+-++++"},
        {"an item of a multi-item file", multi,     "..-+...+--+--++---+"},
        {"a region", region,                        "..++...++++--+----+"},
        {"Icons List shown", list,                  "..--...-----------."},
    };
    for (const auto& c : cases) EXPECT_EQ(Pattern(UpdateToolbarState(c.s)), c.pattern) << c.name;
}

// One state is altered step by step, so each check rests on the settings before it.
TEST(ToolbarRules, AlphaHoldViewAndCopyButton) {
    ToolbarState s;
    s.inEditingArea = true;
    s.hasAlpha = true;
    EXPECT_EQ(UpdateToolbarState(s).alphaHoldView, true);
    EXPECT_EQ(CopyButtonEditItem(s), 10);
    s.alphaFlat = true;
    EXPECT_EQ(UpdateToolbarState(s).alphaHoldView, false);
    s.regionExists = true;
    EXPECT_EQ(CopyButtonEditItem(s), 9);
    s.inEditingArea = false;
    // The region is still set, but without an icon in the editing area there is no item to run,
    // hence -1.
    EXPECT_EQ(CopyButtonEditItem(s), -1);
    s.iconsListShown = true;
    // No value differs from false: the hold view is left as it was while the list is shown.
    EXPECT_FALSE(UpdateToolbarState(s).alphaHoldView.has_value());
    EXPECT_STREQ(kToolbarButtons[10].tip, "Copy  (with alpha effects if 32-BPP icon)");
}

}  // namespace
