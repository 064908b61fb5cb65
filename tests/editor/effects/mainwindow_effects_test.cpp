// The effects in the main window, driven through their menus and panels:
// flips and quarter turns of the icon and of a selected region, rotation
// by any angle, brightness, the disabled-button image and resize, each
// checked on the editing area's pixels, its record and its undo history.
#include <gtest/gtest.h>

#include <functional>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "effects_fixture.h"
#include "platform/imagecodec.h"
#include "platform/qt/imagecodec_qt.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"

using pix::test::FormDriver;
using namespace effects_test;

namespace {

using Effects = WindowTest;

// Runs the effects as a user would, by menu item, panel control and Proceed, and compares the
// outcome with icons written as rows of letters. ExpectHeld does that comparison for image and
// mask; the wanted pixels are built without alpha, so tests that care about alpha compare the grey
// picture or the working alpha themselves. A size mismatch ends ExpectHeld but not the test that
// called it. PutIcon leaves one undo snapshot, so a count of 2 means that one step was added.
// Globals such as gGdipAvailable, gDialogText and the codec engine outlive a window and are put
// back by the tests that change them.
void ExpectHeld(frmPixolune& w, const std::vector<std::string>& rows, bool alpha) {
    const Pixels want = FromRows(rows, false);
    const Pixels got = Held(w, alpha);
    ASSERT_EQ(got.w, want.w);
    ASSERT_EQ(got.h, want.h);
    EXPECT_EQ(got.image, want.image);
    EXPECT_EQ(got.mask, want.mask);
}

TEST_F(Effects, FlipsAndQuarterTurnsOfTheWholeIconAreOneUndoStepEach) {
    // 3 x 2 with alpha: the turns give it the turned frame (2 x 3).
    const std::vector<std::string> start = {"ab.", "dif"};
    // The wanted rows can be checked by eye: a left turn makes the rightmost column the top row,
    // so '.' and 'f' from "ab." and "dif" become ".f". Both turns swap the frame from 3 x 2 to 2 x
    // 3, while the flips keep it.
    struct Case {
        const char* name;
        int item;
        const char* caption;
        std::vector<std::string> want;
    } cases[] = {
        {"flip left-right", 0, "Flip &Horizontal  (Region Or Whole)", {".ba", "fid"}},
        {"flip top-bottom", 1, "Flip &Vertical  (Region Or Whole)", {"dif", "ab."}},
        {"left turn", 2, "Rotate &Left 90 Degrees  (Region Or Whole)", {".f", "bi", "ad"}},
        {"right turn", 3, "Rotate &Right 90 Degrees  (Region Or Whole)", {"da", "ib", "f."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        FormDriver d(w);
        PutIcon(w, start, true);
        // Taken before the command, because the alpha checks below need the grey value that 'a'
        // had at (0, 0).
        const Pixels before = Held(w, true);
        d.Menu("mnuRotate").Click();
        ASSERT_TRUE(d.Menu("mnuRotateSub", c.item).Enabled());
        EXPECT_EQ(d.Menu("mnuRotateSub", c.item).Caption(), c.caption);
        d.Menu("mnuRotateSub", c.item).PerformClick();
        ExpectHeld(w, c.want, true);
        const ContainerRecord& r = w.Workspace().CurrentRecord();
        EXPECT_EQ(r.Width, int(c.want[0].size()));
        EXPECT_EQ(r.Height, int(c.want.size()));
        EXPECT_TRUE(r.Changed);
        // One snapshot from PutIcon and one from the command; a turn that stored image and frame
        // separately would give more.
        EXPECT_EQ(w.Workspace().Undo().UndoCount(), 2);
        // The alpha moved with its pixel: where 'a' is now, its alpha is.
        const Pixels now = Held(w, true);
        // Looks for 'a' in the wanted rows instead of working out its new place. After the right
        // turn the top row is "da", so the check runs at (1, 0).
        for (int y = 0; y < now.h; ++y)
            for (int x = 0; x < now.w; ++x)
                if (c.want[size_t(y)][size_t(x)] == 'a') {
                    EXPECT_EQ(now.Grey(x, y), before.Grey(0, 0));
                    // Alpha is held twice, as a grey picture and as the container's working
                    // values. Both must move with the pixel, so both are compared with what 'a'
                    // had at the start.
                    EXPECT_EQ(w.Workspace().ContainerAlpha().Working(w.Workspace().CurrentContainer())(x, y), AlphaAt(0, 0));
                }
        // The container shows the new frame.
        EXPECT_EQ(d.Control<pix::forms::Label>("lblPanelIcon", w.Workspace().CurrentContainer()).Caption(),
                  std::to_string(c.want[0].size()) + "x" + std::to_string(c.want.size()));
        // Undo gives the icon back with its frame and alpha; redo the turn.
        w.EditUndo();
        ExpectHeld(w, start, true);
        EXPECT_EQ(Held(w, true).grey, before.grey);
        // Undo must also restore the record's width, since a turn leaves it at 2.
        EXPECT_EQ(w.Workspace().CurrentRecord().Width, 3);
        w.EditRedo();
        ExpectHeld(w, c.want, true);
        Finish(w);
    }
}

// The status bar's size panel follows every command that gives the icon
// another size, and the one that gives it back.
TEST_F(Effects, TheStatusBarShowsTheSizeEveryCommandLeaves) {
    // 20 wide and 32 high: a frame that is not square, so a quarter turn shows in the size text as
    // 32 x 20.
    const std::vector<std::string> tall(32, std::string(10, 'a') + std::string(10, '.'));
    struct Case {
        const char* name;
        // Runs after the 20 x 32 icon is in place; size is the text expected once the whole
        // command is done, including any undo or redo within it.
        std::function<void(frmPixolune&, FormDriver&)> command;
        const char* size;
    } cases[] = {
        {"rotate left", [](frmPixolune&, FormDriver& d) { d.Menu("mnuRotateSub", 2).PerformClick(); }, "32 x 20"},
        {"rotate right", [](frmPixolune&, FormDriver& d) { d.Menu("mnuRotateSub", 3).PerformClick(); }, "32 x 20"},
        {"flip horizontally", [](frmPixolune&, FormDriver& d) { d.Menu("mnuRotateSub", 0).PerformClick(); }, "20 x 32"},
        {"a left turn undone",
         [](frmPixolune& w, FormDriver& d) {
             d.Menu("mnuRotateSub", 2).PerformClick();
             w.EditUndo();
         },
         "20 x 32"},
        {"a left turn undone and done again",
         [](frmPixolune& w, FormDriver& d) {
             d.Menu("mnuRotateSub", 2).PerformClick();
             w.EditUndo();
             w.EditRedo();
         },
         "32 x 20"},
        {"resize to 16 x 16",
         [](frmPixolune&, FormDriver& d) {
             d.Menu("mnuEffectsSub", 24).PerformClick();
             // Entry 0 of the list is 16 x 16, the size this case expects.
             d.Control<pix::forms::ComboBox>("cboResizeIcon").SetListIndex(0);
             d.Click("cmdProceed(18)");
         },
         "16 x 16"},
        {"copy from a container of 48 x 48",
         [](frmPixolune&, FormDriver& d) {
             pix::MsgBoxScript boxes({{"Copy from Container 3 to current container.  Proceed?", vbYes}});
             // Menu index 2 stands for container 3, as the text of the question shows; the indexes
             // start at 0.
             d.Menu("mnuEditSubCopyFromContainer", 2).Click();
         },
         "48 x 48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        FormDriver d(w);
        // Container 3 holds a 48 x 48 icon; the one edited is 20 x 32.
        PutIcon(w, std::vector<std::string>(48, std::string(48, 'b')));
        {
            // The script lives in a block of its own, so it is gone before the copy command below
            // sets up another one.
            pix::MsgBoxScript boxes({{"Copy current icon to Container 3.  Proceed?", vbYes}});
            d.Menu("mnuEditSubCopyToContainer", 2).Click();
        }
        PutIcon(w, tall);
        ASSERT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 3).Caption(), "20 x 32");
        c.command(w, d);
        const ContainerRecord& r = w.Workspace().CurrentRecord();
        // The record and the status panel are compared with the same text separately, so a failure
        // tells whether the size itself or just its display is wrong.
        EXPECT_EQ(std::to_string(r.Width) + " x " + std::to_string(r.Height), c.size);
        EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 3).Caption(), c.size);
        Finish(w);
    }
}

TEST_F(Effects, AQuarterTurnOf48By32KeepsEveryPixel) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    std::vector<std::string> rows;
    for (int y = 0; y < 32; ++y) {
        std::string row;
        // Letters step by 1 along a row and by 3 down a column, so neighbours differ in both
        // directions and a shift by one pixel or a swapped axis is noticed. A plain icon would
        // pass with either.
        for (int x = 0; x < 48; ++x) row += char('A' + (x + 3 * y) % 26);
        rows.push_back(row);
    }
    PutIcon(w, rows);
    d.Menu("mnuRotateSub", 2).PerformClick();
    const Pixels left = Held(w, false);
    ASSERT_EQ(left.w, 32);
    ASSERT_EQ(left.h, 48);
    // The top-right pixel is at the top left, the bottom-left at the bottom right.
    EXPECT_EQ(left.Image(0, 0), ColourOf(rows[0][47]));
    EXPECT_EQ(left.Image(31, 47), ColourOf(rows[31][0]));
    // A left turn sends source pixel (x, y) to (y, 47 - x): (47, 0) goes to (0, 0) and (0, 31) to
    // (31, 47). ASSERT stops at the first wrong pixel, which keeps a broken turn from reporting up
    // to 1536 failures.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(left.Image(y, 47 - x), ColourOf(rows[size_t(y)][size_t(x)]));
    d.Menu("mnuRotateSub", 3).PerformClick();
    ExpectHeld(w, rows, false);
    // The snapshot of PutIcon and one for each of the two turns, although the second brings the
    // first pixels back.
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), 3);
    Finish(w);
}

TEST_F(Effects, ARegionTurnsInPlaceAndTurnsBack) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // The 8 x 6 corner of a 16 x 16 icon written out; the rest stays 'y'.
    auto icon = [](std::vector<std::string> rows) {
        // Six rows of 8 letters get 8 more 'y' each, then ten full rows of 'y' bring the icon to
        // 16 x 16.
        for (auto& row : rows) row += std::string(8, 'y');
        rows.resize(16, std::string(16, 'y'));
        return rows;
    };
    const std::vector<std::string> start =
        icon({"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "YZabcdef", "ghijklmn", "opqrstuv"});
    PutIcon(w, start);
    const int z = gZoomFactor;
    // Turns an icon pixel into a canvas point just inside its zoomed square; the canvas shows each
    // pixel as z by z points.
    auto in = [z](int px, int py) { return std::pair<int, int>{px * z + 1, py * z + 1}; };
    w.SelectCanvasTool(10);
    // The stroke passes (8, 8) and comes back to (5, 3). The region must follow the end of the
    // stroke and not its farthest point, so it covers columns 1 to 5 and rows 1 to 3.
    d.Stroke("picDisp", {in(1, 1), in(8, 8), in(5, 3)});
    ASSERT_TRUE(w.Workspace().Region().RegionExists);
    ASSERT_EQ(w.Workspace().Region().RegionPixelRect, (pix::editor::RectF{1, 5, 1, 3}));
    // Counted after the selection, so a snapshot taken while selecting would not disturb the sums
    // below.
    const int undos = w.Workspace().Undo().UndoCount();
    ASSERT_TRUE(w.GetToolState().Raised(10));
    d.Menu("mnuRotate").Click();
    ASSERT_TRUE(d.Menu("mnuRotateSub", 2).Enabled());
    // Opening the menu must not drop the selection, or the turn would act on the whole icon.
    ASSERT_TRUE(w.Workspace().Region().RegionExists);
    d.Menu("mnuRotateSub", 2).PerformClick();
    ASSERT_TRUE(w.Workspace().Region().RegionExists);
    // 3 wide and 5 high with the same top-left corner; the strip it left is
    // transparent, the rows below the old area are covered.
    ExpectHeld(w, icon({"ABCDEFGH", "INVd..OP", "QMUc..WX", "YLTb..ef", "gKSaklmn", "oJRZstuv"}), false);
    EXPECT_TRUE(w.Workspace().Region().RegionTransformed);
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), undos + 1);
    d.Menu("mnuRotate").Click();
    d.Menu("mnuRotateSub", 3).PerformClick();
    // The covered letters h, i, j and p, q, r are back, so the turned region must not destroy what
    // it lies on while it is still selected.
    ExpectHeld(w, start, false);
    // Two flips of the region give it back too; the icon outside stays.
    d.Menu("mnuRotate").Click();
    d.Menu("mnuRotateSub", 0).PerformClick();
    ExpectHeld(w, icon({"ABCDEFGH", "INMLKJOP", "QVUTSRWX", "YdcbaZef", "ghijklmn", "opqrstuv"}), false);
    d.Menu("mnuRotate").Click();
    d.Menu("mnuRotateSub", 0).PerformClick();
    ExpectHeld(w, start, false);
    // Two turns and two flips, one step each, even though the pixels equal the start again.
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), undos + 4);
    Finish(w);
}

TEST_F(Effects, RotationByMultiplesOf90IsTheExactTurn) {
    const std::vector<std::string> start = {"abc", "def", "g.h"};
    // A positive angle turns to the left: 90 brings the right column c, f, h to the top, and -270
    // gives the same result. A half turn takes two undo steps, while 0 and 360 take none because
    // nothing changes.
    struct Case {
        int angle;
        std::vector<std::string> want;
        int steps;
    } cases[] = {
        {90, {"cfh", "be.", "adg"}, 1},   {-270, {"cfh", "be.", "adg"}, 1}, {-90, {"gda", ".eb", "hfc"}, 1},
        {270, {"gda", ".eb", "hfc"}, 1}, {180, {"h.g", "fed", "cba"}, 2},  {-180, {"h.g", "fed", "cba"}, 2},
        {0, {"abc", "def", "g.h"}, 0},    {360, {"abc", "def", "g.h"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        FormDriver d(w);
        PutIcon(w, start);
        d.Menu("mnuRotateSub", 5).PerformClick();
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 4).Visible());
        // Moving the slider alone must carry the angle over to the list's text, which the next
        // line checks before Proceed uses it.
        d.Control<pix::forms::ScrollBar>("hsrRotateImageAngle").SetValue(c.angle);
        EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboRotateImageAngle").Text(), std::to_string(c.angle));
        d.Click("cmdProceed(4)");
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
        ExpectHeld(w, c.want, false);
        // The 1 is the snapshot PutIcon takes; for 180 degrees the total is 3.
        EXPECT_EQ(w.Workspace().Undo().UndoCount(), 1 + c.steps);
        Finish(w);
    }
}

TEST_F(Effects, TheRotatePanelPreviewsAndAppliesAnyAngle) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // 32 x 32, opaque with alpha 200 except a transparent border; the
    // middle rows have alpha 20.
    std::vector<std::string> rows(32, std::string(32, 'a'));
    for (int i = 0; i < 32; ++i) rows[0][size_t(i)] = rows[31][size_t(i)] = rows[size_t(i)][0] = rows[size_t(i)][31] = '.';
    PutIcon(w, rows, true);
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x) {
            // Rows 14 to 17 get 20, below the default cutoff of 25, and the other inner rows get
            // 200, well above it, so the two groups must fare differently when the icon is
            // rotated.
            const uint8_t a = (y >= 14 && y <= 17) ? 20 : 200;
            w.Workspace().Edit().picAlpha.PSet(x, y, win::RGB(a, a, a));
        }
    w.Workspace().Edit().picAlpha.PersistDrawing();
    // The loop drew on the grey picture only. This call has to follow it to bring the working
    // alpha into line, or the two would disagree before the rotation starts.
    w.GreyAlphaToWorkingAlpha();
    d.Menu("mnuRotate").Click();
    d.Menu("mnuRotateSub", 5).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 4).Visible());
    EXPECT_TRUE(d.Control<pix::forms::CheckBox>("ckbRotateApplyCutOff").Visible());
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboRotateAlphaCutoff").Text(), "25");
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picRotateImageSample").ScaleWidth(), 32);
    // The quick buttons set list and slider.
    struct Button {
        const char* name;
        int angle;
    } buttons[] = {{"cmdRotateImage(0)", 45}, {"cmdRotateImage(1)", -45}, {"cmdRotateImage(2)", 0}};
    for (const Button& b : buttons) {
        d.Click(b.name);
        EXPECT_EQ(d.Control<pix::forms::ScrollBar>("hsrRotateImageAngle").Value(), b.angle) << b.name;
        EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboRotateImageAngle").Text(), std::to_string(b.angle));
    }
    d.Click("cmdRotateImage(0)");
    // At 45 degrees the preview's corners show the back colour.
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picRotateImageSample").Surface().Point(0, 0), 0xC0C0C0u);
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picRotateImageSample").Surface().Point(16, 16), ColourOf('a'));
    // An angle that is no multiple of 90 cannot be done by exact quarter turns, so this goes
    // through the general rotation with its alpha cutoff.
    d.Control<pix::forms::ScrollBar>("hsrRotateImageAngle").SetValue(30);
    d.Click("cmdProceed(4)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), 2);
    const Pixels p = Held(w, true);
    // The frame keeps its size at an odd angle; corners that would stick out are not given a
    // larger icon.
    ASSERT_EQ(p.w, 32);
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t a = w.Workspace().ContainerAlpha().Working(w.Workspace().CurrentContainer())(x, y);
            // Each pixel must fall into one of two groups. An opaque one has an alpha above the
            // cutoff and a grey value equal to it; a transparent one has a black image and a
            // working alpha of 255. A mix, such as a transparent pixel with colour left in it,
            // fails.
            if (p.Mask(x, y) == 0) {
                ++opaque;
                // Alphas of 25 or less were cut: the middle band is gone.
                EXPECT_GT(a, 25);
                EXPECT_EQ(p.Grey(x, y), win::RGB(a, a, a));
            } else {
                EXPECT_EQ(a, 255);
                EXPECT_EQ(p.Image(x, y), 0u);
            }
        }
    // Guards against a result that is wholly transparent, which the loop alone would accept. Of
    // the 30 x 30 inner pixels, the cut band takes 120 and leaves about 780, so 300 is a loose
    // lower bound.
    EXPECT_GT(opaque, 300);
    EXPECT_EQ(basWyMain::gAlphaValues.width(), 32);
    Finish(w);
}

TEST_F(Effects, BrightnessStepsAccumulateAndProceedAppliesThem) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, {"ab", ".c"}, true);
    const Pixels start = Held(w, true);
    d.Menu("mnuEffectsSub", 6).PerformClick();
    auto& preview = d.Control<pix::forms::PictureBoxControl>("picBrightness").Surface();
    // "-" twice, then red +50 % through its list.
    d.Click("cmdBrightness(2)");
    d.Click("cmdBrightness(2)");
    d.Control<pix::forms::ComboBox>("cboBrightness", 0).SetListIndex(28);  // "50"
    // The list does not stay on the chosen entry 28: once the change is applied it stands at 18
    // again.
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboBrightness", 0).ListIndex(), 18);
    EXPECT_EQ(gDialogText, "X");
    // Repeats the arithmetic with rounding down after each step, which matters. A value of 105
    // goes to 94 and then 84, whereas a single factor of 0.81 would give 85. Red is then raised by
    // half, 84 to 126, and held at 255 at most.
    auto expected = [](win::COLORREF c) {
        auto step = [](int v) { return int(std::floor(0.9f * float(v))); };
        int r = step(step(int(c & 0xFF))), g = step(step(int((c >> 8) & 0xFF))), b = step(step(int(c >> 16)));
        r = std::min(255, int(std::floor(1.5f * float(r))));
        return win::RGB(uint8_t(r), uint8_t(g), uint8_t(b));
    };
    EXPECT_EQ(preview.Point(0, 0), expected(ColourOf('a')));
    // The transparent pixel keeps the screen colour of the composite.
    EXPECT_EQ(preview.Point(0, 1), 0xC0C0C0u);
    // Restore starts again from the editing area.
    d.Click("cmdBrightness(0)");
    // Restore also clears the adjustment mark, so the preview counts as unadjusted until the next
    // step.
    EXPECT_EQ(gDialogText, "");
    EXPECT_EQ(preview.Point(0, 0), ColourOf('a'));
    d.Click("cmdBrightness(1)");
    d.Click("cmdProceed(12)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    const Pixels p = Held(w, true);
    // Only a difference is asked for here; the exact arithmetic was checked on the preview above.
    EXPECT_NE(p.Image(0, 0), ColourOf('a'));
    // The preview showed the background colour at this transparent pixel, but the icon must hold
    // black there, so Proceed may not copy the preview as it is.
    EXPECT_EQ(p.Image(0, 1), 0u);
    EXPECT_EQ(p.mask, start.mask);
    EXPECT_EQ(p.grey, start.grey);
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), 2);
    gDialogText = "";
    Finish(w);
}

TEST_F(Effects, TheDisabledButtonImageReplacesImageAndMaskOnly) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // '0' is black-ish dark; its lower-right neighbour gets the white copy.
    PutIcon(w, {"0..", ".0.", "..."}, true);
    const Pixels start = Held(w, true);
    d.Menu("mnuEffectsSub", 18).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 15).Visible());
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboDisabledBtnCutoff").Text(), "195");
    auto& preview = d.Control<pix::forms::PictureBoxControl>("picImageForDisabledBtn");
    EXPECT_EQ(preview.ScaleWidth(), 3);
    // The dark pixels at (0, 0) and (1, 1) turn grey, and each throws a white copy one pixel right
    // and down. The copy of the first falls on (1, 1), where grey wins, so white is visible only
    // at (2, 2).
    EXPECT_EQ(preview.Surface().Point(0, 0), 0x808080u);
    EXPECT_EQ(preview.Surface().Point(2, 2), kWhite);
    EXPECT_EQ(preview.Surface().Point(2, 0), 0xC0C0C0u);
    d.Click("cmdProceed(15)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    const Pixels p = Held(w, true);
    // Grey where the dark pixels were, white below and right of the last.
    EXPECT_EQ(p.mask, FromRows({"g..", ".g.", "..w"}, false).mask);
    // Nine pixels row by row: grey at positions 0 and 4, white at 8, and black wherever the mask
    // is transparent.
    EXPECT_EQ(p.image, (std::vector<win::COLORREF>{0x808080, 0, 0, 0, 0x808080, 0, 0, 0, kWhite}));
    // The alpha picture stays as it was even though pixel (2, 2) has just become opaque.
    EXPECT_EQ(p.grey, start.grey);
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), 2);
    Finish(w);
}

TEST_F(Effects, ResizeMakesANewIconAndRestartsUndo) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, std::vector<std::string>(48, std::string(24, 'a') + std::string(24, '.')), true);
    // A reference, not a copy, so the checks after Proceed read what the resize wrote into the
    // current record.
    ContainerRecord& r = w.Workspace().CurrentRecord();
    // Gives the record traits that the new icon must not inherit: cursor, hotspot and several
    // items. Changed is cleared because no script is set up to answer the question about saving.
    r.IsCursor = true;
    r.HotspotX = 5;
    r.IsMultiItem = true;
    r.Changed = false;
    // Brings the history to more than one snapshot, so that the count of 1 at the end proves a
    // restart.
    w.PushUndoSnapshot();
    d.Menu("mnuEffects").Click();
    ASSERT_TRUE(d.Menu("mnuEffectsSub", 24).Enabled());
    // Without the image codec engine "Sharp pixels" is unticked and disabled.
    const bool savedGdip = gGdipAvailable;
    gGdipAvailable = false;
    d.Menu("mnuEffectsSub", 24).PerformClick();
    gGdipAvailable = savedGdip;
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 18).Visible());
    EXPECT_FALSE(d.Control<pix::forms::CheckBox>("ckbResizeIconUseGFIplus").Enabled());
    EXPECT_EQ(d.Control<pix::forms::CheckBox>("ckbResizeIconUseGFIplus").Value(), 0);
    // The panel opens on the icon's present size, and Proceed stays off until another size is
    // picked.
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboResizeIcon").Text(), " 48 x 48");
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdProceed", 18).Enabled());
    d.Control<pix::forms::ComboBox>("cboResizeIcon").SetListIndex(0);
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdProceed", 18).Enabled());
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picResizeIcon").ScaleWidth(), 16);
    d.Click("cmdProceed(18)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    EXPECT_EQ(r.Width, 16);
    EXPECT_EQ(r.Height, 16);
    // The source text names the old size, 48 x 48, not the new one.
    EXPECT_EQ(r.Source, "Modified size 48x48");
    EXPECT_EQ(r.FileSpec, "(Orig size modified)");
    EXPECT_FALSE(r.IsCursor);
    EXPECT_FALSE(r.IsMultiItem);
    EXPECT_EQ(r.HotspotX, 0);
    EXPECT_TRUE(r.Changed);
    EXPECT_TRUE(r.HasAlpha);
    EXPECT_EQ(r.BitCount, 32);
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), 1);
    const Pixels p = Held(w, true);
    ASSERT_EQ(p.w, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // 48 -> 16: the mask merges three source columns per column.
            const bool opaque = 3 * x + 2 < 24;
            EXPECT_EQ(p.Mask(x, y), opaque ? 0u : kWhite) << x;
            // Scaling can blend colours at the edge, so the transparent side is checked for a
            // black image and white grey with no trace of 'a'.
            if (!opaque) {
                EXPECT_EQ(p.Image(x, y), 0u);
                EXPECT_EQ(p.Grey(x, y), kWhite);
            }
        }
    EXPECT_EQ(d.Control<pix::forms::Label>("lblPanelIcon", w.Workspace().CurrentContainer()).Caption(), "16x16");
    Finish(w);
}

TEST_F(Effects, TheResizePreviewShowsAnEditNotYetStored) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, std::vector<std::string>(32, std::string(32, 'a')));
    const int c = w.Workspace().CurrentContainer();
    // A red line along row 2 with the pencil, through the canvas.
    const int z = gZoomFactor;
    const win::COLORREF red = win::RGB(255, 0, 0);
    w.SelectCanvasTool(0);
    w.SetCurrentColor(red);
    std::vector<std::pair<int, int>> line;
    // Points at the middle of each zoomed pixel from column 2 to 29 in row 2, one per pixel, so
    // the line has no gaps.
    for (int x = 2; x <= 29; ++x) line.emplace_back(x * z + z / 2, 2 * z + z / 2);
    d.Stroke("picDisp", line);
    ASSERT_EQ(w.Workspace().Edit().picImage.Point(10, 2), red);
    // The container still holds the icon as it was before the line.
    ASSERT_EQ(w.Workspace().Edit().picPanelIcon[c].Point(10, 2), ColourOf('a'));

    // The panel opens without a question: nothing is replaced yet.
    const bool savedGdip = gGdipAvailable;
    gGdipAvailable = true;  // the image codec engine is there, as at the program's start
    {
        // An empty script: opening the panel must not ask about the unsaved line, which Proceed
        // does further down.
        pix::MsgBoxScript none;
        d.Menu("mnuEffects").Click();
        d.Menu("mnuEffectsSub", 24).PerformClick();
    }
    gGdipAvailable = savedGdip;
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 18).Visible());
    auto& preview = d.Control<pix::forms::PictureBoxControl>("picResizeIcon").Surface();
    ASSERT_EQ(preview.ScaleWidth(), 32);
    EXPECT_EQ(preview.Point(10, 2), red);
    EXPECT_EQ(preview.Point(10, 5), ColourOf('a'));
    // Two steps down the list, by its keys: 64 x 64.
    d.Key("cboResizeIcon", Qt::Key_Down);
    d.Key("cboResizeIcon", Qt::Key_Down);
    ASSERT_EQ(d.Control<pix::forms::ComboBox>("cboResizeIcon").Text(), " 64 x 64");
    ASSERT_EQ(preview.ScaleWidth(), 64);
    // Rows 4 and 5 of the preview come from row 2 alone.
    for (int x : {8, 20, 40, 56}) {
        EXPECT_EQ(preview.Point(x, 4), red) << x;
        EXPECT_EQ(preview.Point(x, 5), red) << x;
    }
    // Row 12 comes from source row 6, well clear of the line, so the red has not spread.
    EXPECT_EQ(preview.Point(20, 12), ColourOf('a'));
    // Proceed resizes what the preview showed (nearest neighbour, the
    // box ticked as the window opens).
    ASSERT_EQ(d.Control<pix::forms::CheckBox>("ckbResizeIconUseGFIplus").Value(), 1);
    {
        // The icon of its old size goes now: the unsaved line is asked about.
        pix::MsgBoxScript ask({{"Save current icon to file?", vbNo}});
        d.Click("cmdProceed(18)");
        EXPECT_TRUE(ask.done());
    }
    ASSERT_EQ(w.Workspace().CurrentRecord().Width, 64);
    for (int x : {8, 20, 40, 56}) EXPECT_EQ(w.Workspace().Edit().picImage.Point(x, 5), red) << x;
    Finish(w);
}

TEST_F(Effects, AFailedResizeKeepsTheIconAndItsUndo) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, std::vector<std::string>(32, std::string(32, 'a')));
    // A second state with its own snapshot, so the test can tell a history left alone, with a
    // count of 2, from one that was restarted at 1.
    w.Workspace().Edit().picImage.PSet(0, 0, 0x123456);
    w.Workspace().Edit().picImage.PersistDrawing();
    w.PushUndoSnapshot();
    const Pixels start = Held(w, false);
    // With Changed off, no question about saving comes up, and the failure message is the one box
    // to script.
    w.Workspace().CurrentRecord().Changed = false;
    // The engine is there when the panel opens, as at the program's start.
    const bool savedGdip = gGdipAvailable;
    gGdipAvailable = true;
    d.Menu("mnuEffectsSub", 24).PerformClick();
    // The flag is needed only while the panel opens; the check box keeps the enabled state it was
    // given then.
    gGdipAvailable = savedGdip;
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 18).Visible());
    ASSERT_TRUE(d.Control<pix::forms::CheckBox>("ckbResizeIconUseGFIplus").Enabled());
    d.Control<pix::forms::ComboBox>("cboResizeIcon").SetListIndex(3);
    // Ticked so that the resize goes through the codec engine, which is about to be taken away.
    d.Control<pix::forms::CheckBox>("ckbResizeIconUseGFIplus").SetValue(1);
    // The image codec engine (the program's stand-in for the system's
    // imaging library) fails.
    pix::codec::SetEngine(nullptr);
    pix::MsgBoxScript script({{"Failed to complete the size modification process.", vbOK}});
    d.Click("cmdProceed(18)");
    // The engine is set for the whole program, so it goes back right after the click and before
    // any check can end the test early.
    pix::codec::SetEngine(&pix::codec::qt::QtImageCodecEngine());
    EXPECT_TRUE(script.done());
    // On failure the panel stays open, unlike after a Proceed that worked, and the checks below
    // show that image, mask, width and both snapshots survive.
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 18).Visible());
    const Pixels now = Held(w, false);
    EXPECT_EQ(now.image, start.image);
    EXPECT_EQ(now.mask, start.mask);
    EXPECT_EQ(w.Workspace().CurrentRecord().Width, 32);
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), 2);
    Finish(w);
}

}  // namespace
