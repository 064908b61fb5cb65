// The main window's File menu: enabling over icon states, New with its save
// question, Save As round trips read back by icotool, a failed save that
// keeps the icon marked changed, and files with several items opened
// through the multi-item manager (a Load, and a manager closed without one).
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "painted_icon.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "editor/shell/icon_store.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using mainwindow_test::PaintedNewIcon;
using pix::test::FormDriver;

namespace {

// Each test builds its own program, drives the menus through a FormDriver and then reads the
// outcome from the workspace's records and pictures. Message boxes and file dialogs are answered
// by script objects that live in a small scope around the action raising them, so a script has to
// exist before the click and is checked before its scope ends.
class MainWindowFileMenu : public ::testing::Test {
protected:
    void SetUp() override { dir_ = icotest::ScratchDir("filemenu20"); }
    void TearDown() override {
        // TearDown runs even when SetUp failed, and the path may then still be empty.
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir_;
    // A member, so the fixed screen is in place before a test body creates its program and
    // outlasts it.
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowFileMenu, EnablingFollowsTheCurrentContainer) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // Expected enabling for one state; bmp stands for three menu items, 15 to 17, which change
    // together.
    struct Row {
        const char* state;
        bool save, saveAs, replace, addTo, bmp;
    };
    // The click on mnuFile has to come first: a test may change a record directly, and the items
    // are brought up to date when the menu opens.
    auto check = [&](const Row& r) {
        d.Menu("mnuFile").Click();
        EXPECT_EQ(d.Menu("mnuFileSub", 6).Enabled(), r.save) << r.state;
        EXPECT_EQ(d.Menu("mnuFileSub", 7).Enabled(), r.saveAs) << r.state;
        EXPECT_EQ(d.Menu("mnuFileSub", 9).Enabled(), r.replace) << r.state;
        EXPECT_EQ(d.Menu("mnuFileSub", 10).Enabled(), r.addTo) << r.state;
        for (int i : {15, 16, 17}) EXPECT_EQ(d.Menu("mnuFileSub", i).Enabled(), r.bmp) << r.state << " item " << i;
        EXPECT_TRUE(d.Menu("mnuFileSub", 1).Enabled()) << r.state;
    };
    check({"empty container", false, false, false, false, false});
    d.Menu("mnuFileNewSub", 1).Click();
    check({"new 16x16", true, true, false, true, true});
    // Only this flag differs from the row before, so it alone turns item 6 off and item 9 on.
    w.Workspace().CurrentRecord().IsMultiItem = true;
    check({"item of a multi-item file", false, true, true, true, true});
    // Every command is offered, the generator of sizes and depths too.
    for (int i : {3, 11, 18, 20, 22, 24}) EXPECT_TRUE(d.Menu("mnuFileSub", i).Visible()) << i;
    EXPECT_TRUE(d.Menu("mnuFileSub", 3).Enabled());
    for (int i = 0; i < d.MenuCount("mnuFileMultiSub"); ++i) EXPECT_TRUE(d.Menu("mnuFileMultiSub", i).Visible()) << i;
    // The multi-item submenu is always there.
    EXPECT_TRUE(d.Menu("mnuFileSub", 22).Enabled());
    w.Unload();
}

TEST_F(MainWindowFileMenu, NewAsksAboutAChangedIconAndGivesATransparentBlank) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // Leaves an unsaved 32 x 32 icon with a red pixel at (1, 1). The change makes New ask, and the
    // pixel shows below whether Cancel kept the picture.
    PaintedNewIcon(w, 3);  // 32 x 32
    {
        pix::MsgBoxScript boxes({{"Save current icon to file?", vbCancel}});
        d.Menu("mnuFileNewSub", 7).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w.Workspace().Record(0).Width, 32);
    // The mask drops the top byte, so only the three colour bytes are compared.
    EXPECT_EQ(w.Workspace().Edit().picImage.Point(1, 1) & 0xFFFFFF, win::RGB(255, 0, 0));
    {
        pix::MsgBoxScript boxes({{"Save current icon to file?", vbNo}});
        d.Menu("mnuFileNewSub", 7).Click();
        EXPECT_TRUE(boxes.done());
    }
    // The new icon reuses container 0: its width goes from 32 to 128 once the answer is No.
    const ContainerRecord& r = w.Workspace().Record(0);
    EXPECT_EQ(r.Width, 128);
    EXPECT_EQ(r.Height, 128);
    EXPECT_EQ(r.Source, "New icon");
    EXPECT_EQ(r.FileSpec, "Untitled");
    EXPECT_EQ(r.BitCount, 24);
    EXPECT_FALSE(r.Changed);
    EXPECT_TRUE(r.InEditingArea);
    // Two opposite corners and one inner point. A white mask marks a pixel as transparent, and the
    // picture shows the screen colour there.
    for (auto [x, y] : {std::pair{0, 0}, {127, 127}, {64, 3}}) {
        EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
        EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("PicIcon").Surface().Point(x, y) & 0xFFFFFF, pix::editor::kScreenColor) << x << "," << y;
    }
    w.Unload();
}

TEST_F(MainWindowFileMenu, ClearContainerAsksFirstAndLeavesABlankContainer) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // The size matters: 48 differs from the 32 of a cleared container, so the width check at the
    // end can't pass on a leftover value.
    d.Menu("mnuFileNewSub", 4).Click();  // 48 x 48, saved state
    {
        pix::MsgBoxScript boxes({{"Clear current icon from container.  Proceed?", vbNo}});
        d.Menu("mnuEditSub", 21).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(w.Workspace().Record(0).HasIcon);
    // A changed icon gets the save question instead; Cancel keeps it.
    w.Workspace().Record(0).Changed = true;
    {
        pix::MsgBoxScript boxes({{"Save current icon to file?", vbCancel}});
        d.Menu("mnuEditSub", 21).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(w.Workspace().Record(0).HasIcon);
    {
        pix::MsgBoxScript boxes({{"Save current icon to file?", vbNo}});
        d.Menu("mnuEditSub", 21).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(w.Workspace().Record(0).HasIcon);
    // The record falls back from 48 to 32 instead of keeping the size of the icon it lost.
    EXPECT_EQ(w.Workspace().Record(0).Width, 32);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblPanelIcon", 0).Caption(), "");
    w.Unload();
}

TEST_F(MainWindowFileMenu, SaveAsWritesAnIconThatIcotoolReadsAndAFailedSaveKeepsTheChange) {
    if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PaintedNewIcon(w, 1);  // 16 x 16
    const fs::path good = dir_ / "saved.ico";
    {
        DialogScript dialogs({DialogAnswer::FileChosen(good.string())});
        // An empty script: a successful save shows no box at all.
        pix::MsgBoxScript boxes;
        d.Menu("mnuFileSub", 7).Click();
        EXPECT_TRUE(dialogs.done());
        // Fatal on purpose, since the next check reads element 0.
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].fileName, "Untitled.ico");
        EXPECT_TRUE(boxes.shown().empty());
    }
    const std::vector<std::string> listed = IcoList(good);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("--width=16 --height=16"), std::string::npos) << listed[0];
    const fs::path png = dir_ / "back.png";
    ASSERT_TRUE(IcoExtract(good, 1, png));
    icotest::Rgba back;
    ASSERT_TRUE(icotest::ReadRgba(png, back));
    // The painted pixel comes back red and opaque, while the untouched corner has alpha 0, so both
    // picture and mask survived the file.
    EXPECT_EQ(back.at(1, 1)[0], 255);
    EXPECT_EQ(back.at(1, 1)[3], 255);
    EXPECT_EQ(back.at(0, 0)[3], 0);
    // Only a successful save moves the record to the new path and clears its change mark; the
    // failing one below must do neither.
    EXPECT_EQ(w.Workspace().Record(0).FileSpec, good.string());
    EXPECT_FALSE(w.Workspace().Record(0).Changed);

    // A save into a folder that does not exist: the real reason is shown,
    // the icon stays changed and the save question answers "not saved".
    w.Workspace().Record(0).Changed = true;
    const fs::path nowhere = dir_ / "missing" / "x.ico";
    {
        DialogScript dialogs({DialogAnswer::FileChosen(nowhere.string())});
        // The Yes opens the file dialog, whose answer leads to the second box, so the three
        // answers are used in that order.
        pix::MsgBoxScript boxes({{"Save current icon to file?", vbYes}, {"Failed to save this icon", vbOK}});
        EXPECT_EQ(w.AskSaveCurrentIcon(), 1);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 2u);
        // The cause is a missing folder, so the message must not blame a read-only file.
        EXPECT_EQ(boxes.shown()[1].prompt.find("read-only"), std::string::npos) << boxes.shown()[1].prompt;
    }
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_TRUE(w.Workspace().Record(0).Changed);
    EXPECT_EQ(w.Workspace().Record(0).FileSpec, good.string());
    // Leaves no unsaved icon for Unload to find, as no script is in scope to answer a question.
    w.Workspace().Record(0).Changed = false;
    w.Unload();
}

TEST_F(MainWindowFileMenu, AFileOfSeveralItemsOpensThroughTheManager) {
    if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
    for (auto [n, side, p] : {std::tuple{"m16", 16, "mask"}, {"big", 256, "alpha"}, {"a48", 48, "alpha"}})
        ASSERT_TRUE(MakePng(dir_ / (std::string(n) + ".png"), side, side, p));
    const fs::path ico = dir_ / "three.ico";
    // The order of the arguments sets the order in the file: m16 first, big second as a raw PNG,
    // a48 third.
    ASSERT_TRUE(IcoCreate(ico, "-b 4 " + Q(dir_ / "m16.png") + " -r " + Q(dir_ / "big.png") + " -b 32 " +
                                   Q(dir_ / "a48.png")));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);

    // Closed without a Load: nothing loaded, and the answer says so.
    pix::forms::OnNextModalShow([](pix::forms::Form& f) { static_cast<frmWyIconMulti&>(f).cmdClose[0].PerformClick(); });
    // The call returns only after the manager closes, so the hook that closes it is set
    // beforehand. It serves one showing, and the second load sets its own.
    EXPECT_FALSE(w.LoadIconFile(ico.string(), true, false, 1, true));
    EXPECT_FALSE(w.Workspace().Record(0).HasIcon);

    // The 48 x 48 item picked: it lands in the current container with the
    // pixels icotool extracts, as an item of the multi-item file.
    pix::forms::OnNextModalShow([](pix::forms::Form& f) {
        auto& m = static_cast<frmWyIconMulti&>(f);
        // Row 1 of this list stands for the file's third item, so a row number is not an item
        // number.
        m.lisIcons[0].SetListIndex(1);
        m.cmdLoad[1].PerformClick();
    });
    {
        pix::MsgBoxScript boxes;
        boxes.expect({"Alpha Channel", vbOK});  // the reminder, ticked on a fresh start
        EXPECT_TRUE(w.LoadIconFile(ico.string(), true, false, 1, true));
    }
    const ContainerRecord& r = w.Workspace().Record(0);
    ASSERT_TRUE(r.HasIcon);
    EXPECT_EQ(r.Width, 48);
    EXPECT_TRUE(r.IsMultiItem);
    // Counted from 0 here, while icotool counts from 1: index 2 is the item extracted as number 3
    // below.
    EXPECT_EQ(r.ItemIndex, 2);
    EXPECT_EQ(r.FileSpec, ico.string());
    EXPECT_TRUE(r.HasAlpha);
    const fs::path png = dir_ / "item3.png";
    ASSERT_TRUE(IcoExtract(ico, 3, png));
    icotest::Rgba ref;
    ASSERT_TRUE(icotest::ReadRgba(png, ref));
    // Colours, mask and the global alpha values are compared together with icotool's picture, and
    // no pixel may differ.
    EXPECT_EQ(CountMismatches(ref, w.Workspace().Edit().picImage, d.Control<pix::forms::PictureBoxControl>("picMask").Surface(), &gAlphaValues), 0);
    // The same enabling as in the first test's last row, this time with the flag set by a real
    // load.
    d.Menu("mnuFile").Click();
    EXPECT_FALSE(d.Menu("mnuFileSub", 6).Enabled());
    EXPECT_TRUE(d.Menu("mnuFileSub", 9).Enabled());
    w.Unload();
}

}  // namespace
