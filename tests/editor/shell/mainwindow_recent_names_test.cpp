// The recent-file menus with names of any bytes: a file opened through
// File > Open whose name holds a line break, bytes that are not UTF-8 or a
// tab stands first in the list (the one before it second) and
// opens again from there; an entry that is a pipe or a device says why it
// cannot be opened, as File > Open does.
#include <filesystem>

#include <gtest/gtest.h>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "editor/shell/settings_file.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace {

using pix::test::DialogAnswer;
using pix::test::DialogScript;

// An icon or cursor file that icotool (given `args`) packs from a picture
// of one colour ImageMagick draws ("16x16 xc:red").
bool IconOfOneColour(const std::string& path, const std::string& picture, const std::string& args = "") {
    const std::string png = testtools::Quote(path + ".png");
    return testtools::RunCmd("convert -size " + picture + " " + png + " && icotool -c " + args + " -o " +
                             testtools::Quote(path) + " " + png);
}

TEST(MainWindowRecentNames, FilesOfAnyNameStandFirstAndOpenAgain) {
    if (!testtools::HaveTool("convert") || !testtools::HaveTool("icotool")) GTEST_SKIP() << "no icotool";
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    const std::string plain = s.path("plain.ico");
    ASSERT_TRUE(IconOfOneColour(plain, "16x16 xc:red"));
    struct Case {
        const char* name;
        std::string fileName;
    };
    const Case cases[] = {
        {"a line break", "two\nlines.ico"},
        {"Latin-1 bytes", "caf\xE9.ico"},
        {"a tab", "a\tb.ico"},
    };
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    const pix::editor::SettingsFile ini(s.dir() + "/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string named = s.path(c.fileName);
        std::filesystem::copy_file(plain, named, std::filesystem::copy_options::overwrite_existing);
        for (const std::string& path : {plain, named}) {
            DialogScript dialogs({DialogAnswer::FileChosen(path)});
            d.Menu("mnuFileSub", 1).Click();
            EXPECT_TRUE(dialogs.done());
            EXPECT_EQ(w.Workspace().CurrentRecord().FileSpec, path);
        }
        const pix::editor::HistoryKeys<6> keys = ini.ReadFileHistory();
        EXPECT_EQ(keys[0], named);
        EXPECT_EQ(keys[1], plain) << "the entry before it moves down, once";
        EXPECT_NE(keys[2], plain);
        // Back to the plain file and again to the named one, from the menu.
        d.Menu("mnuFileHistory", 2).PerformClick();
        EXPECT_EQ(w.Workspace().CurrentRecord().FileSpec, plain);
        d.Menu("mnuFileHistory", 2).PerformClick();
        EXPECT_EQ(w.Workspace().CurrentRecord().FileSpec, named);
        EXPECT_EQ(ini.ReadFileHistory()[0], named);
    }
    w.Unload();
}

// A cursor whose name does not end in ".cur" (a blank after it, no ending
// at all) opens from the list as File > Open opened it: as a cursor, with
// its hot spot, and no box.
TEST(MainWindowRecentNames, ACursorWhoseNameDoesNotSaySoOpensAgainAsACursor) {
    if (!testtools::HaveTool("convert") || !testtools::HaveTool("icotool")) GTEST_SKIP() << "no icotool";
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    const std::string made = s.path("made.cur");
    ASSERT_TRUE(IconOfOneColour(made, "32x32 xc:blue", "--cursor -X 3 -Y 5"));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    for (const char* name : {"arrow.cur ", "arrow"}) {
        SCOPED_TRACE(name);
        const std::string path = s.path(name);
        std::filesystem::copy_file(made, path, std::filesystem::copy_options::overwrite_existing);
        for (const bool fromList : {false, true}) {
            SCOPED_TRACE(fromList ? "the recent list" : "File > Open");
            pix::MsgBoxScript boxes;
            if (fromList) {
                d.Menu("mnuFileHistory", 1).PerformClick();
            } else {
                DialogScript dialogs({DialogAnswer::FileChosen(path)});
                d.Menu("mnuFileSub", 1).Click();
            }
            EXPECT_TRUE(boxes.shown().empty()) << (boxes.shown().empty() ? "" : boxes.shown()[0].prompt);
            const ContainerRecord& r = w.Workspace().CurrentRecord();
            EXPECT_EQ(r.FileSpec, path);
            EXPECT_TRUE(r.HasIcon);
            EXPECT_TRUE(r.IsCursor);
            EXPECT_EQ(r.HotspotX, 3);
            EXPECT_EQ(r.HotspotY, 5);
        }
    }
    w.Unload();
}

TEST(MainWindowRecentNames, AnEntryThatIsNoRegularFileSaysWhy) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    const std::string fifo = s.path("pipe.ico");
    ASSERT_TRUE(testtools::RunCmd("mkfifo " + testtools::Quote(fifo)));
    struct Case {
        std::string path;
        std::string prompt;
    };
    const Case cases[] = {
        {fifo, fifo + "\r\n\r\nThis file cannot be opened: not a regular file."},
        {"/dev/zero", "/dev/zero\r\n\r\nThis file cannot be opened: not a regular file."},
        {s.path("gone.ico"), s.path("gone.ico") + "\r\n\r\nFile not found."},
    };
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (const char* menu : {"mnuFileHistory", "mnuANIcursorFileHistory"}) {
            SCOPED_TRACE(menu);
            if (std::string(menu) == "mnuFileHistory") w.AddToFileHistory(c.path);
            else w.AddToAniFileHistory(c.path);
            pix::MsgBoxScript boxes({{"", vbOK}});
            d.Menu(menu, 1).PerformClick();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].prompt, c.prompt);
            EXPECT_EQ(boxes.shown()[0].title, "Pixolune");
        }
    }
    w.Unload();
}

}  // namespace
