// The Save-as-cursor panel's rules: the sizes a cursor is saved at, the list
// entries a click on the canvas selects, and the hot spot a list's text names.
#include <gtest/gtest.h>

#include "editor/shell/cursor_panel_rules.h"

using namespace pix::editor;

TEST(CursorPanelRules, OnlySquare32And48IconsAreSavedAsCursors) {
    struct Case {
        int w, h;
        bool allowed;
    } cases[] = {{32, 32, true}, {48, 48, true}, {16, 16, false}, {64, 64, false},
                 {32, 48, false}, {48, 32, false}, {0, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(CursorSizeAllowed(c.w, c.h), c.allowed) << c.w << "x" << c.h;
}

TEST(CursorPanelRules, AClickSelectsThePixelAndLeavesAListItLiesOutside) {
    struct Case {
        const char* name;
        int x, y, xCount, yCount;
        int wantX, wantY;  // -1: the list keeps its selection
    } cases[] = {
        {"inside", 5, 7, 32, 32, 5, 7},
        {"corners of a 48 x 32 list pair", 47, 31, 48, 32, 47, 31},
        {"x past the right side", 32, 7, 32, 32, -1, 7},
        {"y past the bottom", 5, 48, 48, 48, 5, -1},
        {"left of and above the canvas", -1, -3, 32, 32, -1, -1},
        {"empty lists", 0, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        const HotspotListChoice got = HotspotListsForClick(c.x, c.y, c.xCount, c.yCount);
        EXPECT_EQ(got.x, c.wantX) << c.name;
        EXPECT_EQ(got.y, c.wantY) << c.name;
    }
}

TEST(CursorPanelRules, TheHotSpotIsTheNumberAtTheStartOfTheText) {
    struct Case {
        const char* text;
        int16_t want;
    } cases[] = {{"0", 0}, {"31", 31}, {"47", 47}, {"", 0}, {"12 px", 12}, {"2.5", 2}, {"3.5", 4}, {"x", 0},
                 {"99999", 32767}};
    for (const Case& c : cases) EXPECT_EQ(HotspotFromListText(c.text), c.want) << '"' << c.text << '"';
}
