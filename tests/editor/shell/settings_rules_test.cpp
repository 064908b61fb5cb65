// Settings file rules: option fall-backs, recent-file lists and placement.
#include <gtest/gtest.h>

#include "editor/shell/settings_rules.h"

using namespace pix::editor;

namespace {

// Stored text is read as a number that must lie within a maximum, and 0 is the answer whenever it
// gives no usable index. The two on/off readings are tried with text that is no number as well.
TEST(SettingsRules, OptionValues) {
    struct Case {
        const char* text;
        int index;
    };
    // Halves go to the even number: 5.5 gives 6 and 2.5 gives 2. The limit is held against the
    // number before rounding, since 6.4 would round to 6 and yet gives 0. A leading blank does no
    // harm.
    const Case cases[] = {{"7", 0}, {"6.4", 0}, {"-1", 0}, {"abc", 0}, {"", 0},
                          {"5.5", 6}, {"2.5", 2}, {"3", 3}, {" 4", 4}, {"6", 6}};
    for (const auto& c : cases) EXPECT_EQ(OptionIndexFromText(c.text, 6), c.index) << '"' << c.text << '"';
    EXPECT_EQ(OptionIndexFromText("2.6", 2), 0);

    // The two readings part on text that is no number: "yes" counts as on here and as off in the
    // reading below, which also refuses "1".
    EXPECT_TRUE(OnUnlessZero("yes"));
    EXPECT_TRUE(OnUnlessZero(""));
    EXPECT_FALSE(OnUnlessZero("0"));
    EXPECT_FALSE(OnOnlyWhenMinusOne("yes"));
    EXPECT_FALSE(OnOnlyWhenMinusOne("1"));
    EXPECT_TRUE(OnOnlyWhenMinusOne("-1"));
}

// A new path takes the first slot and pushes the others down by one, holes included, as far as the
// slot it was listed in or the end of the list. With P in the fourth slot, a, b and c move down
// while e and f stay.
TEST(SettingsRules, RecentFiles) {
    using H = HistoryKeys<6>;
    struct Case {
        const char* name;
        H before;
        const char* path;
        H after;
    };
    const Case cases[] = {
        {"holes stay where they were", {"A", "", "C", "", "", ""}, "D", {"D", "A", "", "C", "", ""}},
        {"already first: nothing", {"A", "B", "", "", "", ""}, "A", {"A", "B", "", "", "", ""}},
        {"an empty first key takes the path alone", {"", "B", "", "", "E", ""}, "N", {"N", "B", "", "", "E", ""}},
        {"listed at 4. moves to the top, no second copy", {"a", "b", "c", "P", "e", "f"}, "P",
         {"P", "a", "b", "c", "e", "f"}},
        {"the sixth falls off", {"a", "b", "c", "d", "e", "f"}, "N", {"N", "a", "b", "c", "d", "e"}},
    };
    for (const auto& c : cases) EXPECT_EQ(HistoryAfterAdd<6>(c.before, c.path), c.after) << c.name;

    const std::string longPath = "/home/user/" + std::string(300, 'x') + "/icon.ico";
    // The path is 11 + 300 + 9 = 320 characters long.
    EXPECT_EQ(HistoryAfterAdd<6>(H{}, longPath)[0], longPath) << "paths are not cut at 255 characters";

    // The settings file trims what it stores; blanks that stand in a name
    // (from its stored "%" form) belong to it, a key of blanks only is a hole.
    EXPECT_EQ(HistoryEntries<6>(H{"", "/a.ico ", "  ", "", "/b.ico", ""}),
              (std::vector<std::string>{"/a.ico ", "/b.ico"}));
    // The number of slots comes from the template argument, so with three of them z is the one
    // that falls off.
    EXPECT_EQ(HistoryAfterAdd<3>(HistoryKeys<3>{"x", "y", "z"}, "w"), (HistoryKeys<3>{"w", "x", "y"}));
    // One line, whatever the name holds: control characters show as their
    // pictures, and a "&" is no access key.
    EXPECT_EQ(HistoryCaption(2, "/a\nb\t.ico"), "&2 /a\xE2\x86\xB5" "b\xE2\x87\xA5.ico");
    // The literal needs no split here because l is no hex digit; the b in the caption above would
    // be read as part of the escape before it.
    EXPECT_EQ(HistoryCaption(1, "/home/user/icons/two\nlines.ico"), "&1 /home/user/icons/two\xE2\x86\xB5lines.ico");
    EXPECT_EQ(HistoryCaption(3, "/d/salt&pepper.ico"), "&3 /d/salt&&pepper.ico");
    // A name ending in blanks and the one without differ in the menu.
    EXPECT_EQ(HistoryCaption(1, "/d/trail.ico "), "&1 /d/trail.ico\xE2\x90\xA3");
    EXPECT_EQ(HistoryCaption(2, "/d/trail.ico"), "&2 /d/trail.ico");
}

TEST(SettingsRules, Placement) {
    // At 15 twips a pixel this screen measures 15360 x 11520 twips. Three quarters of its width,
    // the furthest left position kept, is also 11520.
    const ScreenTwips screen{1024, 768, 15, 15};
    struct Case {
        const char* name;
        // The texts run left, top, width, height, state, but the wanted Placement is filled as
        // maximised, width, height, left, top.
        const char *l, *t, *w, *h, *state;
        ScreenTwips scr;
        Placement want;
    };
    // Too large a size is cut to the screen, while too small a one falls back to the default: a
    // width of 99999 becomes 15360, a height of 10 becomes 9700. A missing height discards the
    // other stored numbers too, so the width of 14000 is not used.
    const Case cases[] = {
        {"missing file", "", "", "", "", "", screen, {false, 13100, 9700, 0, 0}},
        {"height missing: default size at 0,0; state still read", "100", "200", "14000", "", "-1", screen,
         {true, 13100, 9700, 0, 0}},
        {"stored values", "1500", "1200", "14000", "10000", "0", screen, {false, 14000, 10000, 1500, 1200}},
        {"too wide for the screen, too small a height", "0", "0", "99999", "10", "1", screen,
         {false, 15360, 9700, 0, 0}},
        {"left at three quarters stays, beyond goes; top negative goes", "11520", "-15", "13100", "9700", "", screen,
         {false, 13100, 9700, 11520, 0}},
        {"left just past three quarters", "11521", "300", "13100", "9700", "", screen,
         {false, 13100, 9700, 0, 300}},
        {"screen under 800 wide: position reset", "300", "300", "13100", "9700", "", ScreenTwips{799, 600, 15, 15},
         {false, 13100, 9700, 0, 0}},
        {"screen of exactly 800 x 600 keeps it", "300", "300", "13100", "9700", "", ScreenTwips{800, 600, 15, 15},
         {false, 13100, 9700, 300, 300}},
        {"maximised on a 2,560 px screen: beyond 16 bits, clamped", "-120", "-120", "38640", "21840", "-1",
         ScreenTwips{2560, 1440, 15, 15}, {true, 38400, 21600, 0, 0}},
        {"text values count as 0", "abc", "x", "wide", "tall", "true", screen, {false, 13100, 9700, 0, 0}},
    };
    for (const auto& c : cases) {
        Placement p = PlacementFromTexts(c.l, c.t, c.w, c.h, c.state, c.scr, 13100, 9700);
        EXPECT_EQ(p.lastSessionMaximised, c.want.lastSessionMaximised) << c.name;
        EXPECT_EQ(p.storedWidth, c.want.storedWidth) << c.name;
        EXPECT_EQ(p.storedHeight, c.want.storedHeight) << c.name;
        EXPECT_EQ(p.left, c.want.left) << c.name;
        EXPECT_EQ(p.top, c.want.top) << c.name;
    }
}

}  // namespace
