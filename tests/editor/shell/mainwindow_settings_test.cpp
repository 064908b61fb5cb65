// The main window's settings file, Options and Help menus and recent-file
// menus, driven offscreen: what one window writes at unload the next reads
// at its first activation; a damaged file starts the window at its defaults.
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "editor/shell/settings_file.h"
#include "platform/ini.h"
#include "platform/forms/desktop.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/env_var.h"
#include "support/formdriver.h"
#include "support/program_folders.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"

namespace {

// Reads the state back through a driver laid over a window that is already open, so it can run
// after a start as well as after a reset. The EXPECT checks let one call report every setting that
// is off, and the text in what tells which caller failed.
void ExpectDefaults(frmPixolune& w, const std::string& what) {
    auto ui = pix::test::FormDriver::Over(w);
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(ui.Menu("mnuOptionsSubGrid", i).Checked(), i == 0) << what << " grid " << i;
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(ui.Menu("mnuOptionsStartScreenSub", i).Checked(), i == 0) << what;
    EXPECT_FALSE(ui.Menu("mnuOptionsSub", 4).Checked()) << what;
    EXPECT_FALSE(ui.Menu("mnuOptionsSub", 6).Checked()) << what;
    // Items 8, 9 and 10 are on by default while 4 and 6 are off. A test that wants to leave the
    // defaults therefore has to click in both directions, since a click on item 4 switches it on
    // and a click on item 9 switches it off.
    for (int i : {8, 9, 10}) EXPECT_TRUE(ui.Menu("mnuOptionsSub", i).Checked()) << what << " item " << i;
    EXPECT_EQ(gGridStyle, 0x606060) << what;
    EXPECT_FALSE(ui.Control<pix::forms::Label>("lblDispXY", 1).Visible()) << what;
}

TEST(MainWindowSettings, OneRunWritesWhatTheNextReads) {
    // A fixed screen of 1280 by 1024 at 96 dots an inch keeps stored positions and sizes
    // independent of the machine the test runs on.
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    const std::string ini = s.path("Pixolune.ini");
    // The last folder the window starts with is the one its settings file
    // names (a file of that key only: the options keep their defaults).
    ASSERT_TRUE(pix::MakeFolder(s.path("icons")));
    ASSERT_TRUE(pix::IniWrite(ini, "Last Folder", "LastFolder", s.path("icons")));
    {
        // The first run moves settings away from their defaults, so the second run cannot pass
        // merely by starting fresh. The block ends this program before the file is read and the
        // next program is built.
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        ExpectDefaults(w, "a settings file of the last folder only");
        EXPECT_FALSE(d.Menu("mnuFileHistory", 0).Visible()) << "no recent files, no separator";
        d.Menu("mnuOptionsSubGrid", 6).PerformClick();
        EXPECT_EQ(gGridStyle, 0xC0C0C0);
        d.Menu("mnuOptionsSub", 4).PerformClick();
        EXPECT_TRUE(d.Control<pix::forms::Label>("lblDispXY", 1).Visible());
        d.Menu("mnuOptionsSub", 9).PerformClick();
        d.Menu("mnuOptionsStartScreenSub", 2).PerformClick();
        // The newest file goes first: after one.ico and then two.ico, item 1 is two.ico and item 2
        // is one.ico. Item 0 is the separator, shown once there is a file to separate, and item 3
        // stays hidden because only two are listed. Neither file exists on disk, so listing a path
        // does not depend on that.
        w.AddToFileHistory(s.path("one.ico"));
        w.AddToFileHistory(s.path("two.ico"));
        EXPECT_EQ(d.Menu("mnuFileHistory", 1).Caption(), "&1 " + s.path("two.ico"));
        EXPECT_TRUE(d.Menu("mnuFileHistory", 0).Visible());
        EXPECT_FALSE(d.Menu("mnuFileHistory", 3).Visible());
        // The events are run before Unload so that the move has been handled by the time the
        // position is written.
        w.widget()->move(60, 40);
        pix::test::FormDriver::ProcessEvents();
        EXPECT_TRUE(w.Unload());
    }
    const std::string text = svc::ReadText(ini);
    // Switches are written as -1 for on and 0 for off. Item 4 was clicked on and gives
    // DisplayPixelRGB=-1, item 9 was clicked off and gives FlagMsgIfAlpha=0. RemindIfBMP=-1 was
    // not touched, which shows that defaults are written too.
    for (const char* key : {"GridLines=6", "OptedStartScreen=2", "DisplayPixelRGB=-1", "FlagMsgIfAlpha=0",
                            "RemindIfBMP=-1", "WinState=0", "LastFolder="})
        EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
    {
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        EXPECT_TRUE(d.Menu("mnuOptionsSubGrid", 6).Checked());
        EXPECT_EQ(gGridStyle, 0xC0C0C0);
        EXPECT_TRUE(d.Menu("mnuOptionsSub", 4).Checked());
        EXPECT_TRUE(d.Control<pix::forms::Label>("lblDispXY", 1).Visible());
        EXPECT_FALSE(d.Menu("mnuOptionsSub", 9).Checked());
        EXPECT_TRUE(d.Menu("mnuOptionsStartScreenSub", 2).Checked());
        EXPECT_EQ(d.Menu("mnuFileHistory", 1).Caption(), "&1 " + s.path("two.ico"));
        EXPECT_EQ(d.Menu("mnuFileHistory", 2).Caption(), "&2 " + s.path("one.ico"));
        // The two recent files lie in the scratch folder itself, yet the last folder is still
        // icons: adding to the recent list does not move it, and the unload wrote it back
        // unchanged.
        EXPECT_EQ(w.GetLastFolderPath(), s.path("icons"));
        // Where the window system lets programs place windows, the window comes back where it was.
        EXPECT_EQ(w.widget()->frameGeometry().topLeft(), QPoint(60, 40));
        EXPECT_TRUE(w.Unload());
    }
}

TEST(MainWindowSettings, HostileFilesStartTheWindowAtItsDefaults) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    // The values go wrong in different ways: numbers too large for an integer or even for a
    // double, twenty digits, nan, bytes that are not valid text, a zero byte inside a value, and a
    // history key with nothing after it.
    const char raw[] = "[Options]\nGridLines=1e308\nOptedStartScreen=\xff\xfe\0\x01\nDisplayPixelRGB=1\n"
                       "[Screen Pos]\nLeft=-1e400\nTop=1e99\nWidth=99999999999999999999\nHeight=nan\n"
                       "WinState=-1 \x80\n[File History]\n1.=\n";
    // The explicit length keeps the zero byte inside raw and drops only the closing one; a string
    // built from the pointer alone would stop at the first zero. The second text is well formed
    // but has no section the window knows, so it must start the window without a box.
    const std::string texts[] = {std::string(raw, sizeof raw - 1), "[Nothing]\n", std::string(70000, '\0')};
    for (const std::string& text : texts) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the window reads it. Opening it also truncates what the window of the previous round
        // wrote at its unload.
        std::ofstream(s.path("Pixolune.ini"), std::ios::binary) << text;
        // A file with zero bytes in it is no text: it is said at the start.
        pix::MsgBoxScript boxes;
        // The answer is queued before the program is built, because the box comes up during the
        // start.
        if (text.find('\0') != std::string::npos) boxes.expect({"The settings file is damaged", vbOK});
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        EXPECT_TRUE(boxes.done());
        ExpectDefaults(w, "hostile file");
        EXPECT_FALSE(d.Menu("mnuFileHistory", 1).Visible());
        EXPECT_FALSE(w.GetLastSessionMaximised());
        // Widths are counted in twips, 1440 to the inch, so at 96 dots an inch a pixel is 15 and
        // the screen is 1280 * 15 = 19200 wide. The twenty-digit width of the first file must end
        // between the default width and that.
        EXPECT_LE(w.GetStoredWidth(), 1280 * 15);
        EXPECT_GE(w.GetStoredWidth(), w.GetDefaultWidth());
        EXPECT_TRUE(w.Unload());
    }
}

TEST(MainWindowSettings, ResetAsksFirstAndRestoresEveryDefault) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    // Item 4 goes on while 8 and 10 go off, so the reset has to work in both directions and cannot
    // pass by clearing or setting everything.
    d.Menu("mnuOptionsSub", 4).PerformClick();
    d.Menu("mnuOptionsSub", 8).PerformClick();
    d.Menu("mnuOptionsSub", 10).PerformClick();
    d.Menu("mnuOptionsSubGrid", 3).PerformClick();
    d.Menu("mnuOptionsStartScreenSub", 1).PerformClick();
    // The grid items give values that cannot be mistaken for each other: item 0 gives 0x606060,
    // item 6 gives 0xC0C0C0 and item 3 gives -1.
    EXPECT_EQ(gGridStyle, -1);
    {
        pix::MsgBoxScript boxes({{"Reset every setting to its default?", vbNo}});
        d.Menu("mnuOptionsSub", 12).PerformClick();
        EXPECT_TRUE(boxes.done());
        // The second button is the default, so pressing Enter without reading answers No and keeps
        // the settings.
        EXPECT_EQ(boxes.shown().at(0).buttons, vbYesNo | vbQuestion | vbDefaultButton2);
    }
    EXPECT_TRUE(d.Menu("mnuOptionsSub", 4).Checked()) << "No changes nothing";
    EXPECT_FALSE(d.Menu("mnuOptionsSub", 8).Checked());
    EXPECT_TRUE(d.Menu("mnuOptionsSubGrid", 3).Checked());
    {
        pix::MsgBoxScript boxes({{"Reset every setting to its default?", vbYes}});
        d.Menu("mnuOptionsSub", 12).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    // The reset acts on the open window at once: menus, label and gGridStyle are checked with no
    // unload or new start in between.
    ExpectDefaults(w, "after the reset");

    // Opened over the Icons List with no icon the items are disabled (the
    // separators are left alone); opened elsewhere they are enabled again.
    w.Workspace().SetShownPanel(1);
    d.Menu("mnuOptions").PerformClick();
    // The indexes left out, 1, 3, 5, 7 and 11, are the separators. The items are read after the
    // click on the menu, since opening it is what sets their state for the panel shown.
    for (int i : {0, 2, 4, 6, 8, 9, 10, 12, 13}) EXPECT_FALSE(d.Menu("mnuOptionsSub", i).Enabled()) << i;
    EXPECT_TRUE(d.Menu("mnuOptionsSub", 1).Enabled());
    w.Workspace().SetShownPanel(0);
    d.Menu("mnuOptions").PerformClick();
    for (int i = 0; i <= 13; ++i) EXPECT_TRUE(d.Menu("mnuOptionsSub", i).Enabled()) << i;
    EXPECT_TRUE(w.Unload());
}

TEST(MainWindowSettings, HelpOpensTheGuideOrSaysItIsMissing) {
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    std::vector<std::string> opened;
    // The handler notes the path and answers true, as a desktop that opened it would. Setting one
    // hands back the one before, which is kept so that it can be put back before the captured list
    // goes out of scope.
    pix::forms::DesktopOpenHandler saved =
        pix::forms::SetDesktopOpenHandler([&](const std::string& p) { return opened.push_back(p), true; });
    {
        // The box names the program folder it looked in.
        pix::MsgBoxScript boxes({{"help/index.html missing in " + s.dir() + ".", vbOK}});
        d.Menu("mnuHelpSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].buttons, vbOKOnly | vbExclamation);
    }
    // A missing guide is noticed before the desktop is asked, so the handler has not been called.
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(pix::MakeFolder(s.path("help")));
    std::ofstream(s.path("help/index.html")) << "<html></html>";
    d.Menu("mnuHelpSub", 0).PerformClick();
    EXPECT_EQ(opened, std::vector<std::string>{s.path("help/index.html")});
    EXPECT_EQ(d.Menu("mnuHelpSub", 0).Shortcut(), "F1");
    {
        // A desktop with no program for the guide: the box names its path.
        pix::forms::SetDesktopOpenHandler([&](const std::string& p) { return opened.push_back(p), false; });
        pix::MsgBoxScript boxes({{"No program on this desktop opens the guide.\r\n\r\nOpen it in a web browser:\r\n" +
                                      s.path("help/index.html"),
                                  vbOK}});
        d.Menu("mnuHelpSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].buttons, vbOKOnly | vbInformation);
        // One path comes from the opening that worked and one from this refusal: the desktop was
        // asked first, and the box followed its answer.
        EXPECT_EQ(opened.size(), 2u);
    }
    pix::forms::SetDesktopOpenHandler(saved);
    EXPECT_TRUE(w.Unload());
}

// Help > Help through a stand-in xdg-open on PATH, as the desktop runs it:
// it notes its argument and process id, waits for the test's word and ends
// with the exit code of the case. The window never waits for it; an exit
// code other than 0 brings the box that names the guide's path.
TEST(MainWindowSettings, HelpAnswersWhatXdgOpenSays) {
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    ASSERT_TRUE(pix::MakeFolder(s.path("help")));
    ASSERT_TRUE(pix::MakeFolder(s.path("bin")));
    std::ofstream(s.path("help/index.html")) << "<html></html>";
    const std::string guide = s.path("help/index.html");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    testtools::EnvVar onPath("PATH", s.path("bin") + ":" + path);
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    struct Case {
        const char* name;
        int exitCode;
        bool box;
    } cases[] = {
        {"no program opens HTML", 3, true},
        {"the browser shows it", 0, false},
        {"the browser failed", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one folder. A leftover "go" would end the script at once, and a
        // leftover "opened" would hand the test the process id of the round before.
        for (const char* f : {"opened", "go"}) std::remove(s.path(f).c_str());
        const std::string fake = s.path("bin/xdg-open");
        // The script writes to opened.part and renames it, so once "opened" exists both of its
        // lines are there. The loop gives up after 1200 naps of 0.05 seconds, about a minute, so
        // the script does not linger if the test stops early.
        svc::WriteText(fake, "#!/bin/sh\n"
                             "printf '%s\\n%s\\n' \"$$\" \"$1\" > '" + s.path("opened.part") + "'\n"
                             "mv '" + s.path("opened.part") + "' '" + s.path("opened") + "'\n"
                             "i=0\n"
                             "while [ ! -e '" + s.path("go") + "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                             "exit " + std::to_string(c.exitCode) + "\n");
        ASSERT_EQ(::chmod(fake.c_str(), 0755), 0);
        pix::MsgBoxScript boxes;
        if (c.box)
            boxes.expect({"No program on this desktop opens the guide.\r\n\r\nOpen it in a web browser:\r\n" + guide,
                          vbOK});
        d.Menu("mnuHelpSub", 0).PerformClick();
        // The command has returned while xdg-open still runs.
        EXPECT_TRUE(boxes.shown().empty());
        ASSERT_TRUE(d.WaitUntil([&] { return std::ifstream(s.path("opened")).good(); }, 60000));
        std::ifstream opened(s.path("opened"));
        pid_t pid = 0;
        std::string argument;
        opened >> pid;
        // Reading the number stops in front of the line end. Without this step getline would
        // return an empty line in place of the argument.
        opened.ignore();
        std::getline(opened, argument);
        EXPECT_EQ(argument, guide);
        // An empty file will do, as the script only tests that it exists. The wait below sends
        // signal 0, which merely asks whether the process is there; one that has ended but was not
        // collected still counts, so ESRCH means it has been reaped.
        svc::WriteText(s.path("go"), "");
        // Its end reaches the window: the process is reaped, then the
        // events that follow from it run.
        ASSERT_TRUE(d.WaitUntil([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; }, 60000));
        if (c.box) {
            ASSERT_TRUE(d.WaitUntil([&] { return boxes.done(); }, 60000));
        } else {
            // With exit code 0 there is no event to wait for, so a short pause gives a wrong box
            // the time to appear before the count is checked.
            d.Wait(200);
        }
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes.shown()[0].buttons, vbOKOnly | vbInformation);
        }
    }
    EXPECT_TRUE(w.Unload());
}

}  // namespace
