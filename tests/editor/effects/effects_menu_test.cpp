// The Effects menu's enabling by the icon in the editing area (its size and
// colour class) and the question before the shading effects.
#include <gtest/gtest.h>

#include "editor/effects/effects_menu.h"

namespace ed = pix::editor;

namespace {

// The index lists in this test name each of the 25 entries, 0 to 24, exactly once: four with size
// rules of their own, thirteen that share one flag and eight separators. An entry inserted in the
// menu moves the later indexes, so these literals have to move with it.
TEST(EffectsMenu, ItemsFollowTheIconSize) {
    // Enabled sets of the items that are not separators; the rest of the
    // non-separators always follow "there is an icon".
    struct Case {
        const char* name;
        bool e;
        int w, h;
        bool circle, sphere, gradient, resize, buttonize;
    } cases[] = {
        {"no icon", false, 32, 32, false, false, false, false, false},
        {"48 x 32 not square", true, 48, 32, false, false, false, false, true},
        {"16 x 16 small", true, 16, 16, false, false, true, false, true},
        {"24 x 24 not a resize source", true, 24, 24, false, false, true, false, true},
        {"32 x 32", true, 32, 32, true, true, true, true, true},
        {"128 x 128", true, 128, 128, true, true, true, true, true},
        {"100 x 100 not a standard size", true, 100, 100, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The colour class stays at -1 so that only the size varies. The no-icon row passes 32 x
        // 32, which enables everything in its own row, so it shows that a missing icon outweighs a
        // good size.
        const ed::EffectsMenuStates s = ed::EffectsMenuEnabling(c.e, c.w, c.h, -1);
        EXPECT_EQ(s.item[0], c.circle);
        EXPECT_EQ(s.item[1], c.sphere);
        EXPECT_EQ(s.item[4], c.gradient);
        EXPECT_EQ(s.item[24], c.resize);
        for (int i : {3, 6, 7, 9, 10, 11, 12, 14, 15, 16, 18, 20, 22}) EXPECT_EQ(s.item[size_t(i)], c.buttonize) << i;
        for (int i : {2, 5, 8, 13, 17, 19, 21, 23}) {
            // The label ties the index to a real separator, so a shifted table fails here.
            EXPECT_STREQ(ed::kEffectsMenuItems[size_t(i)], "-");
            EXPECT_FALSE(s.item[size_t(i)]);
        }
        EXPECT_EQ(s.reduce.has_value(), c.e);
    }
}

// A target is offered only when it is strictly smaller than the current class: 16 colours leaves
// just mono. Class 2 still gets a reduce list, with all three entries off, whereas without an icon
// the list itself is absent.
TEST(EffectsMenu, ReduceColorsOffersOnlyFewerColours) {
    struct Case {
        int colourClass;
        bool to256, to16, toMono;
    } cases[] = {{-1, true, true, true}, {256, false, true, true}, {16, false, false, true}, {2, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourClass);
        const ed::EffectsMenuStates s = ed::EffectsMenuEnabling(true, 32, 32, c.colourClass);
        ASSERT_TRUE(s.reduce);
        EXPECT_EQ((*s.reduce)[0], c.to256);
        EXPECT_EQ((*s.reduce)[1], c.to16);
        EXPECT_EQ((*s.reduce)[2], c.toMono);
    }
}

TEST(EffectsMenu, OnlyTheShadingEffectsOfATrueColourAlphaIconAsk) {
    for (int item = 0; item <= 24; ++item) {
        SCOPED_TRACE(item);
        // Alpha and class -1 must both hold, so the two checks below drop one condition at a time
        // for every item.
        EXPECT_EQ(ed::EffectAsksAboutAlpha(item, true, -1), item >= 9 && item <= 12);
        EXPECT_FALSE(ed::EffectAsksAboutAlpha(item, false, -1));
        EXPECT_FALSE(ed::EffectAsksAboutAlpha(item, true, 256));
    }
    EXPECT_EQ(ed::EffectAlphaQuestion(),
              "Current icon is with alpha channel, it is not suitable to run Emboss, Engrave, Raise or Shadow "
              "function for it.  We recommend that you convert it to 24-BPP first.\r\n\r\nProceed anyway?");
}

}  // namespace
