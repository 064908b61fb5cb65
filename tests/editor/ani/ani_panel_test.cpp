// The animated-cursor panel's sizes, title buttons and dragging.
#include <gtest/gtest.h>

#include "editor/ani/ani_panel.h"

using namespace pix::editor;

TEST(AniPanel, SizesAndTitleButtonsFollowThePanelWidth) {
    // A 213 x 450 panel at its home left of 2 with 21-pixel buttons.
    EXPECT_EQ(AniPanelHalfWidth(213), 102);
    struct Case {
        const char* name;
        int left, width;
        // Left edges of the three buttons, one button width apart, the last ending 6 pixels before
        // the panel's right edge: 2 + 213 - 6 - 21 = 188.
        AniTitleButtons want;
    } cases[] = {
        {"full width at home", 2, 213, {146, 167, 188}},
        {"half width", 2, 102, {35, 56, 77}},
        {"dragged to the right", 300, 213, {444, 465, 486}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceANIPanelButtons(c.left, c.width, 21), c.want) << c.name;

    struct Min {
        const char* name;
        int w, h;
        // Half width alone does not count as minimised; the row that does is also only 25 high.
        bool minimised;
    } mins[] = {{"full", 213, 450, false}, {"half width", 102, 450, false}, {"minimised", 102, 25, true}};
    for (const Min& m : mins) EXPECT_EQ(AniPanelIsMinimised(213, 450, m.w, m.h), m.minimised) << m.name;
}

TEST(AniPanel, ADragStaysInsideTheWindowAndBelowTheHome) {
    EXPECT_TRUE(AniPanelDragStarts(false, 5, 5));
    EXPECT_FALSE(AniPanelDragStarts(false, 0, 5)) << "the left column";
    EXPECT_FALSE(AniPanelDragStarts(false, 5, 0)) << "the top row";
    EXPECT_FALSE(AniPanelDragStarts(true, 5, 5)) << "a minimised panel";

    const AniPanelPlace home{2, 60};
    struct Case {
        const char* name;
        // The new place is panel + pointer - drag start, so 100 + 30 - 10 = 120. It is then held
        // between the home and the window size less 100: 800 - 100 = 700 and 600 - 100 = 500. A
        // drag start of 0 means no drag, which fits with AniPanelDragStarts refusing column 0 and
        // row 0.
        AniPanelPlace panel;
        int x, y, dragX, dragY;
        AniPanelPlace want;
    } cases[] = {
        {"moves by the pointer's way", {100, 100}, 30, 40, 10, 10, {120, 130}},
        {"not left of or above the home", {10, 70}, 1, 1, 50, 50, {2, 60}},
        {"at least 100 pixels remain", {700, 500}, 400, 400, 10, 10, {700, 500}},
        {"no drag in progress", {100, 100}, 30, 40, 0, 10, {100, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragAniPanel(c.panel, c.x, c.y, c.dragX, c.dragY, home, 800, 600), c.want) << c.name;
}
