// The side-panel switch's rules and the icons panel's drop and pop-up rules.
#include <gtest/gtest.h>

#include "editor/shell/icons_panel_rules.h"
#include "editor/shell/panel_switch.h"

using namespace pix::editor;

namespace {

// Leaving and entering are separate rules, checked against the same panel number. Panels 2, 4 and
// 6 need a setup but no cleanup, while 1, 5, 8, 16 and 18 need both.
TEST(PanelSwitch, CleanupAndSetupByPanel) {
    struct Case {
        int panel;
        PanelCleanup leave;
        PanelSetup enter;
    };
    const Case cases[] = {
        {0, PanelCleanup::None, PanelSetup::Plain},
        {1, PanelCleanup::LeaveIconsList, PanelSetup::IconsList},
        {2, PanelCleanup::None, PanelSetup::SaveAsCursor},
        {3, PanelCleanup::None, PanelSetup::Plain},
        {4, PanelCleanup::None, PanelSetup::Rotate},
        {5, PanelCleanup::ClearUndoSheet, PanelSetup::AvailableUndos},
        {6, PanelCleanup::None, PanelSetup::PreviewColours},
        {7, PanelCleanup::None, PanelSetup::Plain},
        {8, PanelCleanup::ClearCircleBorder, PanelSetup::CircleBorder},
        {14, PanelCleanup::None, PanelSetup::Plain},
        {16, PanelCleanup::CommitShiftImage, PanelSetup::ShiftImage},
        {17, PanelCleanup::None, PanelSetup::Plain},
        {18, PanelCleanup::CommitResize, PanelSetup::Resize},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanupOnLeaving(c.panel), c.leave) << c.panel;
        EXPECT_EQ(SetupOnEntering(c.panel), c.enter) << c.panel;
    }
}

TEST(PanelSwitch, HotspotOutsideTheIconStartsAtZero) {
    // Each axis is judged by itself: x 40 lies past a width of 32 and becomes 0, while y 5 fits
    // and is kept.
    EXPECT_EQ(HotspotForPanel(40, 5, 32, 32).x, 0);
    EXPECT_EQ(HotspotForPanel(40, 5, 32, 32).y, 5);
    // The bounds are exclusive: 47 is the last column of a width of 48 and stays, but 32 equals
    // the height and is already outside.
    EXPECT_EQ(HotspotForPanel(47, 32, 48, 32).x, 47);
    EXPECT_EQ(HotspotForPanel(47, 32, 48, 32).y, 0);
}

TEST(PanelSwitch, OptionsItemsAreEnabledAgainOnceTheIconsListIsHidden) {
    EXPECT_FALSE(OptionsItemEnabled(true, false));
    EXPECT_TRUE(OptionsItemEnabled(true, true));
    EXPECT_TRUE(OptionsItemEnabled(false, false)) << "items disabled in a session must come back after it";
    // The two lists together cover items 0 to 13 once each, so moving a separator means changing
    // both.
    for (int i : {1, 3, 5, 7, 11}) EXPECT_TRUE(OptionsItemIsSeparator(i));
    for (int i : {0, 2, 4, 6, 8, 9, 10, 12, 13}) EXPECT_FALSE(OptionsItemIsSeparator(i));
}

TEST(IconsPanelRules, LeavingTheEditingAreaOnASwitch) {
    EXPECT_EQ(LeaveStepFor(true, false), LeaveStep::Commit);
    // When the first flag is false, the second decides between doing nothing and showing the
    // colours.
    EXPECT_EQ(LeaveStepFor(false, true), LeaveStep::Nothing);
    EXPECT_EQ(LeaveStepFor(false, false), LeaveStep::ShowColours);
}

TEST(IconsPanelRules, PopupEnabling) {
    ContainerRecord empty, plain, multi, alpha, flat, cursor;
    plain.HasIcon = multi.HasIcon = alpha.HasIcon = flat.HasIcon = cursor.HasIcon = true;
    multi.IsMultiItem = true;
    // The flat record has alpha too, so it differs from the alpha one in AlphaFlat alone, and that
    // turns item 7 off.
    alpha.HasAlpha = flat.HasAlpha = true;
    flat.AlphaFlat = true;
    cursor.IsCursor = true;
    struct Case {
        const char* name;
        const ContainerRecord* r;
        bool iconsList;
        // One character for each item, in the order of the loop below: "110101" means 0, 1, 5 and
        // 9 are enabled, 3 and 7 are not.
        const char* enabled;  // items 0, 1, 3, 5, 7, 9
    };
    const Case cases[] = {
        {"empty", &empty, false, "100000"},       {"plain", &plain, false, "110100"},
        {"multi-item", &multi, false, "111100"},  {"alpha", &alpha, false, "110110"},
        {"flat alpha", &flat, false, "110100"},   {"cursor", &cursor, false, "110101"},
        {"icons list", &cursor, true, "100000"},
    };
    for (const Case& c : cases) {
        std::string got;
        for (int i : {0, 1, 3, 5, 7, 9}) got += PopupItemEnabled(i, c.iconsList, *c.r) ? '1' : '0';
        EXPECT_EQ(got, c.enabled) << c.name;
    }
    // The index in the table is not the item number: entry 9 holds item 11.
    EXPECT_EQ(kPopupItems[9].item, 11);
    EXPECT_EQ(kPopupItems[0].menu, 0);
}

}  // namespace
