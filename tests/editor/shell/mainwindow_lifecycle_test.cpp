// The main window's closing question, its unload, the hand-over box, files
// handed over during another command's question, and the toolbar's
// enabling over the states of the current icon, driven offscreen.
#include <QWidget>

#include <fstream>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/clipboard.h"
#include "platform/forms/forms.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/program_folders.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace {

// Files handed over by later copies while a command's question is up (the
// save question of File > Open) wait for that command: no question of
// theirs opens over it, the command opens its own file first, and then the
// handed-over files open in the order they came.
TEST(MainWindowHandOvers, FilesHandedOverDuringAQuestionOpenAfterTheCommandInOrder) {
    if (!testtools::HaveTool("convert") || !testtools::HaveTool("icotool")) GTEST_SKIP() << "no icotool";
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    const std::vector<std::string> colours = {"red", "green", "blue", "yellow"};
    std::vector<std::string> icons;
    for (const std::string& c : colours) {
        icons.push_back(s.path(c + ".ico"));
        ASSERT_TRUE(testtools::RunCmd("convert -size 16x16 xc:" + c + " " + testtools::Quote(icons.back() + ".png") +
                                      " && icotool -c -o " + testtools::Quote(icons.back()) + " " +
                                      testtools::Quote(icons.back() + ".png")));
    }
    const std::string& edited = icons[0];
    const std::string& chosen = icons[1];
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    {
        pix::MsgBoxScript none;
        w.OpenFileByPath(edited);
    }
    ASSERT_EQ(w.Workspace().CurrentRecord().FileSpec, edited);
    w.Workspace().CurrentRecord().Changed = true;

    int questions = 0;
    std::string shownDuringQuestion;
    pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
        ++questions;
        EXPECT_NE(r.prompt.find("Save current icon to file?"), std::string::npos) << r.prompt;
        if (questions == 1) {
            w.HandOverCommandLine(icons[2]);
            w.HandOverCommandLine(icons[3]);
            pix::test::FormDriver::Wait(600);  // several turns of the retry
            shownDuringQuestion = w.Workspace().CurrentRecord().FileSpec;
        }
        return vbNo;  // not saved: the open goes on
    });
    {
        pix::test::DialogScript dialogs({pix::test::DialogAnswer::FileChosen(chosen)});
        d.Menu("mnuFileSub", 1).Click();
        EXPECT_TRUE(dialogs.done());
    }
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(shownDuringQuestion, edited);
    EXPECT_EQ(w.Workspace().CurrentRecord().FileSpec, chosen);
    pix::test::FormDriver::WaitUntil([&] { return w.GetFileHistory(0) == icons[3]; }, 5000);
    pix::SetMsgBoxHandler(std::move(saved));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(w.Workspace().CurrentRecord().FileSpec, icons[3]);
    EXPECT_EQ(w.GetFileHistory(0), icons[3]);
    EXPECT_EQ(w.GetFileHistory(1), icons[2]);
    EXPECT_EQ(w.GetFileHistory(2), chosen);
    pix::MsgBoxScript none;
    w.Unload();
}

TEST(MainWindowClosing, TwoChangedContainersAskOnceAndNoKeepsTheWindow) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.Workspace().Record(0).HasIcon = true;
    w.Workspace().Record(0).Changed = true;
    w.Workspace().Record(0).FileSpec = "/icons/a.ico";
    w.Workspace().Record(3).HasIcon = true;
    w.Workspace().Record(3).NotFromIconFile = true;
    w.Workspace().Record(3).FileSpec = "(Imported)";
    w.Workspace().Record(5).HasIcon = true;  // opened and unchanged: not listed
    w.Workspace().Record(5).FileSpec = "/icons/f.ico";
    const std::string question =
        "The following are not saved yet: \r\n\r\nIcon Seq 1    /icons/a.ico\r\nIcon Seq 4    (Imported)\r\n\r\n"
        "Proceed to exit still?\r\n";
    {
        pix::MsgBoxScript boxes({{"Proceed to exit still?", vbNo}});
        EXPECT_FALSE(w.Unload());
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, question);
        EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo | vbQuestion | vbDefaultButton2);
        EXPECT_EQ(boxes.shown()[0].title, "Pixolune");
    }
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_TRUE(w.Workspace().Record(0).Changed && w.Workspace().Record(3).HasIcon);
    EXPECT_FALSE(pix::PathExists(s.path("Pixolune.ini"))) << "No saves nothing";

    // File > Exit asks the same way; Yes closes and the unload stores the settings.
    {
        pix::MsgBoxScript boxes({{"Proceed to exit still?", vbYes}});
        d.Menu("mnuFileExit").PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(w.IsLoaded());
    const std::string text = svc::ReadText(s.path("Pixolune.ini"));
    EXPECT_NE(text.find("[Screen Pos]"), std::string::npos) << text;
    EXPECT_NE(text.find("GridLines=0"), std::string::npos) << text;
    EXPECT_NE(text.find("LastFolder="), std::string::npos) << text;
}

TEST(MainWindowClosing, OneUnsavedIconSaysIsAndAFailingSettingsWriteStillCloses) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    // The settings file cannot be read nor written: its name is taken by a
    // folder. The start says so, and the end says it no more.
    ASSERT_TRUE(pix::MakeFolder(s.path("Pixolune.ini")));
    svc::ProgramFolders folders(s.dir() + "/");
    pix::MsgBoxScript start({{"The settings file cannot be read", vbOK}});
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    EXPECT_TRUE(start.done());
    w.Workspace().Record(2).HasIcon = true;
    w.Workspace().Record(2).Changed = true;
    // The name as it is, its final blank too (shown marked).
    w.Workspace().Record(2).FileSpec = "/icons/c.ico ";
    pix::MsgBoxScript boxes({{"The following is not saved yet: \r\n\r\nIcon Seq 3    /icons/c.ico\xE2\x90\xA3\r\n", vbYes}});
    EXPECT_TRUE(w.Unload());
    EXPECT_TRUE(boxes.done());
    EXPECT_TRUE(pix::IsFolder(s.path("Pixolune.ini")));
}

}  // namespace
