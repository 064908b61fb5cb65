// The main window as the program builds it, with a fresh settings folder:
// opening an icon (named or recent) picks the colour page that suits it, shows the reminders
// the Options menu keeps ticked, and enables the tools; the Options items
// switch the reminders and the main chart's tool tips off and on.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "tools/frmWyImportCrop.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"

namespace {

namespace fs = std::filesystem;
using icotest::Q;

constexpr const char* kAlphaReminder = "Incoming icon is with Alpha Channel";
constexpr const char* kTransparentReminder = "Since the incoming image is of bitmap format";

// An icon of `bpp` bits made by icotool from one of the fixture pictures.
std::string MakeIcon(const fs::path& dir, const std::string& pattern, int bpp) {
    const fs::path png = fixtures20::PatternPng(dir, 32, 32, pattern);
    const fs::path ico = dir / (pattern + std::to_string(bpp) + ".ico");
    if (!fixtures20::IcoCreate(ico, "-b " + std::to_string(bpp) + " " + Q(png))) return "";
    return ico.string();
}

int ShownPage(frmPixolune& w) {
    int page = -1;
    for (int i = 0; i < 4; ++i)
        if (w.mnuPaletteSub[i].Checked() && w.ColourPanel.fraOfColorPanel[i].Visible()) page = i;
    return page;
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
    frmPixolune w;
    pix::test::FormDriver d(w);
    // Nothing is in the editing area yet: the tools and the screen colour wait.
    EXPECT_FALSE(w.Gap.cmdScreenColor.Enabled());
    EXPECT_FALSE(w.Right.fraTools[0].Visible());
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
        ASSERT_TRUE(w.Containers[w.CurrentContainer].HasIcon) << what;
        EXPECT_EQ(ShownPage(w), c.page) << what;
        EXPECT_TRUE(w.Gap.cmdScreenColor.Enabled()) << what;
        EXPECT_TRUE(w.Right.fraTools[0].Visible()) << what;
    }

    // The oldest of the recent files, the 256-colour icon, brings the main page back.
    ASSERT_EQ(w.FileHistory[3], MakeIcon(scratch.dir(), "pal", 8));
    ASSERT_EQ(ShownPage(w), 0);
    pix::MsgBoxScript boxes;
    w.mnuFileHistory[4].PerformClick();
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(w.Containers[w.CurrentContainer].FileSpec, w.FileHistory[0]);
    EXPECT_EQ(ShownPage(w), 1);
}

TEST_F(MainWindowWiring, OptionsItemsSwitchTheRemindersAndTheChartTips) {
    frmPixolune w;
    pix::test::FormDriver d(w);
    const std::string ico = MakeIcon(scratch.dir(), "alpha", 32);
    ASSERT_FALSE(ico.empty());

    // Item 9 unticked: the alpha icon opens without the reminder.
    w.mnuOptionsSub[9].PerformClick();
    ASSERT_FALSE(w.mnuOptionsSub[9].Checked());
    {
        pix::MsgBoxScript boxes;
        w.OpenFileByPath(ico);
        EXPECT_TRUE(boxes.shown().empty());
    }
    // Ticked again: the reminder comes back.
    w.mnuOptionsSub[9].PerformClick();
    {
        pix::MsgBoxScript boxes({{kAlphaReminder, vbOK}});
        w.Containers[w.CurrentContainer].Changed = false;
        w.OpenFileByPath(ico);
        EXPECT_TRUE(boxes.done());
    }

    // Item 6 governs the main chart's tool tips, off on a fresh start.
    EXPECT_FALSE(w.ShowMainChartTips);
    w.mnuOptionsSub[6].PerformClick();
    EXPECT_TRUE(w.ShowMainChartTips);
    w.mnuOptionsSub[6].PerformClick();
    EXPECT_FALSE(w.ShowMainChartTips);

    // An Options item chosen over the Icons List brings the colours panel back.
    w.ShowPanel(1);
    ASSERT_TRUE(w.Middle.fraPanel[1].Visible());
    w.mnuOptionsSub[6].PerformClick();
    EXPECT_TRUE(w.Middle.fraPanel[0].Visible());
    EXPECT_FALSE(w.Middle.fraPanel[1].Visible());
    EXPECT_TRUE(w.ShowMainChartTips);
    w.mnuOptionsSub[6].PerformClick();
}

TEST_F(MainWindowWiring, AnImportedPictureGetsTheMainPageAndTheTransparentAreaReminder) {
    const bool gdip = gGdipAvailable;
    gGdipAvailable = true;
    frmPixolune w;
    pix::test::FormDriver d(w);
    ASSERT_EQ(ShownPage(w), 0);
    const fs::path png = fixtures20::PatternPng(scratch.dir(), 40, 24, "many");
    pix::test::DialogScript files{pix::test::DialogAnswer::FileChosen(png.string())};
    pix::forms::OnNextModalShow([](pix::forms::Form& f) {
        auto& dialog = static_cast<frmWyImportCrop&>(f);
        dialog.cmdImport[1].PerformClick();
        dialog.cmdImport[2].PerformClick();
    });
    pix::MsgBoxScript boxes({{kTransparentReminder, vbOK}});
    w.mnuFileSubImportSub_Click(1);
    EXPECT_TRUE(files.done());
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(w.Containers[w.CurrentContainer].FileSpec, "(Imported)");
    EXPECT_EQ(ShownPage(w), 1);
    gGdipAvailable = gdip;
}

}  // namespace
