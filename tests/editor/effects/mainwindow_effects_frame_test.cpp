// The effect panels' frame in the main window: the Effects menu's enabling
// by the icon in the editing area, the common preparation, Proceed and
// Close of the side panels, the undo to a chosen level, and the apply of an
// adjusted preview (transparent pixels black again, one undo step).
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "effects_fixture.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"

using pix::test::FormDriver;
using namespace effects_test;

namespace {

using EffectsFrame = WindowTest;

// Drives the main window through a FormDriver and checks what its effect panels leave behind:
// which frame is visible, the pixels held, and the number of undo snapshots. PutIcon fills the
// editing area from rows of letters, a menu item opens a numbered fraPanel, and cmdProceed or
// cmdCancel with that number ends it, after which fraPanel 0 shows again. MsgBoxScript supplies
// the expected questions with their answers. The global gDialogText tells Proceed whether the
// preview was adjusted, so a test that sets it must clear it again.
TEST_F(EffectsFrame, TheMenuFollowsTheIconInTheEditingArea) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // The list holds the mnuEffectsSub indexes that must be off. Item 4 is off for 48 x 32 alone,
    // the one frame that is not square; item 24 is off for the first two sizes and on for 128 x
    // 128.
    struct Case {
        const char* name;
        int width, height;
        std::vector<int> disabled;
    } cases[] = {
        {"48 x 32", 48, 32, {0, 1, 4, 24}},
        {"16 x 16", 16, 16, {0, 1, 24}},
        {"128 x 128", 128, 128, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutIcon(w, std::vector<std::string>(size_t(c.height), std::string(size_t(c.width), 'a')));
        d.Menu("mnuEffects").Click();
        for (int i = 0; i <= 24; ++i) {
            // A caption of "-" marks a separator, whose enabled state means nothing here.
            if (d.Menu("mnuEffectsSub", i).Caption() == "-") continue;
            const bool off = std::find(c.disabled.begin(), c.disabled.end(), i) != c.disabled.end();
            EXPECT_EQ(d.Menu("mnuEffectsSub", i).Enabled(), !off) << i;
        }
        // One colour outside the 16 standard ones: 16 colours and mono are offered.
        EXPECT_FALSE(d.Menu("mnuEffectsSub3", 0).Enabled());
        EXPECT_TRUE(d.Menu("mnuEffectsSub3", 1).Enabled());
        EXPECT_TRUE(d.Menu("mnuEffectsSub3", 2).Enabled());
    }
    Finish(w);
}

TEST_F(EffectsFrame, WithoutAnIconNothingOpens) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, {"ab", "cd"});
    // The pixels stay in place and just the record's flag goes, so it is the flag that must turn
    // the items off.
    w.Workspace().CurrentRecord().InEditingArea = false;
    d.Menu("mnuEffects").Click();
    for (int i = 0; i <= 24; ++i)
        if (d.Menu("mnuEffectsSub", i).Caption() != "-") { EXPECT_FALSE(d.Menu("mnuEffectsSub", i).Enabled()) << i; }
    // With an icon present, items 6, 18 and 24 open panels 12, 15 and 18; here frame 0 must stay
    // in front.
    for (int i : {6, 18, 24}) {
        d.Menu("mnuEffectsSub", i).Click();
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible()) << i;
    }
    // The flag goes back so that Finish meets the record as PutIcon left it.
    w.Workspace().CurrentRecord().InEditingArea = true;
    Finish(w);
}

TEST_F(EffectsFrame, AShadingEffectOfAnAlphaIconAsksFirst) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, {"ab", "cd"}, true);
    // Panel 12 is shown first so that "stays as it was" can be told from a fall back to frame 0.
    w.ShowPanel(12);
    pix::MsgBoxScript script({{"Proceed anyway?", vbNo}});
    d.Menu("mnuEffectsSub", 9).Click();
    EXPECT_TRUE(script.done());
    // No: nothing else happens, the panel shown stays.
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 12).Visible());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].buttons, vbYesNo | vbExclamation);
    Finish(w);
}

TEST_F(EffectsFrame, ProceedOfAnAdjustedPreviewBlackensTransparentPixels) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, {"ab.", "cdi"});
    // Counts are compared with this one, so the test does not depend on how many snapshots PutIcon
    // takes.
    const int before = w.Workspace().Undo().UndoCount();
    d.Menu("mnuEffectsSub", 6).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 12).Visible());
    // The preview is the composite, at actual size.
    auto& preview = d.Control<pix::forms::PictureBoxControl>("picBrightness");
    ASSERT_EQ(preview.ScaleWidth(), 3);
    ASSERT_EQ(preview.ScaleHeight(), 2);
    // Pixel (2, 0) is transparent, so the composite shows the background colour there and not the
    // black that the image holds.
    EXPECT_EQ(preview.Surface().Point(2, 0), 0xC0C0C0u);
    EXPECT_EQ(preview.Surface().Point(0, 0), ColourOf('a'));
    {
        // Nothing adjusted yet: the panel stays.
        pix::MsgBoxScript script({{"No change actually made", vbOK}});
        // gDialogText has not been set to "X" yet, so Proceed reports that nothing changed, keeps
        // the panel and takes no snapshot.
        d.Click("cmdProceed(12)");
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 12).Visible());
        EXPECT_EQ(w.Workspace().Undo().UndoCount(), before);
    }
    // A change of an opaque pixel, marked as an adjustment.
    preview.Surface().PSet(1, 0, 0x123456);
    preview.Surface().PersistDrawing();
    // "X" is the mark that the brightness commands leave after a step. Drawing straight on the
    // preview bypasses them, so the test sets it by hand; without it Proceed would refuse as
    // above.
    gDialogText = "X";
    d.Click("cmdProceed(12)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    const Pixels p = Held(w, false);
    EXPECT_EQ(p.Image(1, 0), 0x123456u);
    EXPECT_EQ(p.Image(0, 0), ColourOf('a'));
    // Under the transparent mask, also where it inverted, the image is black.
    EXPECT_EQ(p.Image(2, 0), 0u);
    EXPECT_EQ(p.Image(2, 1), 0u);
    EXPECT_EQ(p.Mask(2, 1), kWhite);
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), before + 1);
    EXPECT_TRUE(w.Workspace().CurrentRecord().Changed);
    // The mark is a global and outlives this window; left at "X" it would make the next test's
    // untouched preview count as adjusted.
    gDialogText = "";
    Finish(w);
}

TEST_F(EffectsFrame, CloseDropsThePreview) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, {"ab", "cd"});
    const Pixels start = Held(w, false);
    d.Menu("mnuEffectsSub", 6).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 12).Visible());
    // The preview gets a pixel that the icon does not have, so an accidental copy back on Close
    // would show up in the comparison below.
    d.Control<pix::forms::PictureBoxControl>("picBrightness").Surface().PSet(0, 0, 0x123456);
    d.Click("cmdCancel(12)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    EXPECT_EQ(Held(w, false).image, start.image);
    Finish(w);
}

// The four snapshots hold 'a', 'b', 'c' and 'd' at (0, 0), so level n stands for the nth letter.
// Going back to level 2 leaves two snapshots and 'b'. Choosing no level, or level 4, which is
// already present, closes the panel without a question and changes nothing.
TEST_F(EffectsFrame, ProceedOfTheUndoPanelGoesBackToTheChosenLevel) {
    struct Case {
        const char* name;
        int level;
        int answer;
        bool asked;
        int wantCount;       // snapshots left (4 taken)
        char wantPixel;      // the pixel (0, 0) afterwards
    } cases[] = {
        {"level 2, yes", 2, vbYes, true, 2, 'b'},
        {"level 1, yes", 1, vbYes, true, 1, 'a'},
        {"level 2, no", 2, vbNo, true, 4, 'd'},
        {"no level chosen", 0, 0, false, 4, 'd'},
        {"level of the present state", 4, 0, false, 4, 'd'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        FormDriver d(w);
        PutIcon(w, {"ab", "cd"});
        // The snapshot PutIcon takes is level 1; the loop below adds levels 2 to 4.
        ASSERT_EQ(w.Workspace().Undo().UndoCount(), 1);
        for (char ch : {'b', 'c', 'd'}) {
            w.Workspace().Edit().picImage.PSet(0, 0, ColourOf(ch));
            w.Workspace().Edit().picImage.PersistDrawing();
            w.PushUndoSnapshot();
        }
        w.ShowAvailableUndos();
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 5).Visible());
        // A click on thumbnail `level` (on an empty cell for none): the
        // sheet has three cells a row, 48 pixels and the gap each.
        const int cell = c.level > 0 ? c.level : 12;
        const float cw = 48 + w.GetIconsListGapX(), ch = 48 + w.GetIconsListGapY();
        // Aims at the middle of the cell. For level 2, cell - 1 is 1, giving column 1 and row 0,
        // so the click lands at 1.5 cell widths and 0.5 cell heights. The row relies on integer
        // division.
        d.ClickAt("picAvailableUndos(1)", static_cast<int>(cw * ((cell - 1) % 3 + 0.5f)),
                  static_cast<int>(ch * ((cell - 1) / 3 + 0.5f)));
        pix::MsgBoxScript script;
        // Where no question is due the script stays empty.
        if (c.asked) script.expect({"Proceed to Undo to level " + std::to_string(c.level) + "?", c.answer});
        d.Click("cmdProceed(5)");
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
        EXPECT_EQ(w.Workspace().Undo().UndoCount(), c.wantCount);
        EXPECT_EQ(w.Workspace().Edit().picImage.Point(0, 0), ColourOf(c.wantPixel));
        // Going back to the first level leaves nothing to redo, so the later states are dropped
        // and not moved to the redo side.
        if (c.level == 1 && c.answer == vbYes) { EXPECT_EQ(w.Workspace().Undo().RedoCount(), 0); }
        Finish(w);
    }
}

}  // namespace
