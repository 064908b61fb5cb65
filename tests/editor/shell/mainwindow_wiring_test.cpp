// The main window as the program builds it, with a fresh settings folder:
// opening an icon (named or recent) picks the colour page that suits it, shows the reminders
// the Options menu keeps ticked, and enables the tools; the Options items
// switch the reminders and the main chart's tool tips off and on.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "editor/shell/colour_page_checks.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"

namespace {

namespace fs = std::filesystem;
using pagetest::ShownPage;
using icotest::Q;

using pix::kAlphaReminder;

// An icon of `bpp` bits made by icotool from one of the fixture pictures.
std::string MakeIcon(const fs::path& dir, const std::string& pattern, int bpp) {
    const fs::path png = fixtures20::PatternPng(dir, 32, 32, pattern);
    const fs::path ico = dir / (pattern + std::to_string(bpp) + ".ico");
    if (!fixtures20::IcoCreate(ico, "-b " + std::to_string(bpp) + " " + Q(png))) return "";
    return ico.string();
}

class MainWindowWiring : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixtures20::HaveTools()) GTEST_SKIP() << "icotool or Pillow missing";
    }
    svc::Scratch scratch;
    svc::ProgramFolders folders{scratch.dir() + "/"};
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowWiring, OpeningAnIconPicksItsColourPageAndShowsItsReminders) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    // Nothing is in the editing area yet: the tools and the screen colour wait.
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdScreenColor").Enabled());
    EXPECT_FALSE(d.Control<pix::forms::Frame>("fraTools", 0).Visible());
    EXPECT_EQ(ShownPage(w), 0);

    struct Case {
        const char* pattern;
        int bpp;
        int page;            // 0 the 16-colour chart, 1 the main page
        bool alphaReminder;  // Options item 9 is ticked on a fresh start
    };
    const Case cases[] = {
        {"pal", 8, 1, false},
        {"two", 4, 0, false},
        {"alpha", 32, 1, true},
        {"two", 1, 0, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.pattern) + " " + std::to_string(c.bpp) + " bpp";
        const std::string ico = MakeIcon(scratch.dir(), c.pattern, c.bpp);
        ASSERT_FALSE(ico.empty()) << what;
        pix::MsgBoxScript boxes;
        if (c.alphaReminder) boxes.expect({kAlphaReminder, vbOK});
        w.OpenFileByPath(ico);
        EXPECT_TRUE(boxes.done()) << what;
        ASSERT_TRUE(w.Workspace().CurrentRecord().HasIcon) << what;
        EXPECT_EQ(ShownPage(w), c.page) << what;
        EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdScreenColor").Enabled()) << what;
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraTools", 0).Visible()) << what;
    }

    // The oldest of the recent files, the 256-colour icon, brings the main page back.
    ASSERT_EQ(w.GetFileHistory(3), MakeIcon(scratch.dir(), "pal", 8));
    ASSERT_EQ(ShownPage(w), 0);
    pix::MsgBoxScript boxes;
    d.Menu("mnuFileHistory", 4).PerformClick();
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(w.Workspace().CurrentRecord().FileSpec, w.GetFileHistory(0));
    EXPECT_EQ(ShownPage(w), 1);
}

TEST_F(MainWindowWiring, OptionsItemsSwitchTheRemindersAndTheChartTips) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    const std::string ico = MakeIcon(scratch.dir(), "alpha", 32);
    ASSERT_FALSE(ico.empty());

    // Item 9 unticked: the alpha icon opens without the reminder.
    d.Menu("mnuOptionsSub", 9).PerformClick();
    ASSERT_FALSE(d.Menu("mnuOptionsSub", 9).Checked());
    {
        pix::MsgBoxScript boxes;
        w.OpenFileByPath(ico);
        EXPECT_TRUE(boxes.shown().empty());
    }
    // Ticked again: the reminder comes back.
    d.Menu("mnuOptionsSub", 9).PerformClick();
    {
        pix::MsgBoxScript boxes({{kAlphaReminder, vbOK}});
        w.Workspace().CurrentRecord().Changed = false;
        w.OpenFileByPath(ico);
        EXPECT_TRUE(boxes.done());
    }

    // Item 6 governs the main chart's tool tips, off on a fresh start.
    EXPECT_FALSE(w.Workspace().Options().tooltip256ColorChart);
    d.Menu("mnuOptionsSub", 6).PerformClick();
    EXPECT_TRUE(w.Workspace().Options().tooltip256ColorChart);
    d.Menu("mnuOptionsSub", 6).PerformClick();
    EXPECT_FALSE(w.Workspace().Options().tooltip256ColorChart);

    // An Options item chosen over the Icons List brings the colours panel back.
    w.ShowPanel(1);
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 1).Visible());
    d.Menu("mnuOptionsSub", 6).PerformClick();
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    EXPECT_FALSE(d.Control<pix::forms::Frame>("fraPanel", 1).Visible());
    EXPECT_TRUE(w.Workspace().Options().tooltip256ColorChart);
    d.Menu("mnuOptionsSub", 6).PerformClick();
}

TEST_F(MainWindowWiring, AnImportedPictureGetsTheMainPageAndTheTransparentAreaReminder) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_EQ(ShownPage(w), 0);
    pagetest::ExpectImportShowsMainPage(w, fixtures20::PatternPng(scratch.dir(), 40, 24, "many").string());
}

}  // namespace
