// The folder pickers: the program's own "Directory dialog" driven through
// its controls while it is shown modally, and the system folder browser
// through the dialog seam.
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "platform/paths.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"
#include "support/window_check.h"

using namespace pix::forms;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

class DirDialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        savedText = gDialogText;
        savedExtend = gDirDialogExtend;
        char tmpl[] = "/tmp/pixdirXXXXXX";
        root = mkdtemp(tmpl);
        std::filesystem::create_directories(root + "/icons");
        std::filesystem::create_directories(root + "/empty");
        for (const char* n : {"A.ICO", "b.ico", "c.png"}) std::ofstream(root + "/icons/" + n) << "x";
        char buf[4096];
        cwd = getcwd(buf, sizeof buf);
    }
    void TearDown() override {
        gDialogText = savedText;
        gDirDialogExtend = savedExtend;
        std::filesystem::remove_all(root);
        // The process's current folder is never changed by the dialog.
        char buf[4096];
        EXPECT_EQ(std::string(getcwd(buf, sizeof buf)), cwd);
    }
    // Runs SelectDir, driving the shown dialog with `drive`.
    std::string Run(const std::string& folder, std::function<void(frmDirDialog&, FormDriver&)> drive) {
        OnNextModalShow([&](Form& f) {
            auto& dlg = static_cast<frmDirDialog&>(f);
            FormDriver d(dlg, false);
            drive(dlg, d);
            if (dlg.IsLoaded()) dlg.Unload();  // a test that forgot to close
        });
        return frmDirDialog::SelectDir("Choose the folder to save into", folder);
    }
    std::string savedText, root, cwd;
    bool savedExtend;
};

TEST_F(DirDialogWindow, EmptyPatternShowsPlaceholderAndOkNeverAsks) {
    gDialogText = "";
    gDirDialogExtend = false;
    std::string got = Run(root + "/empty", [&](frmDirDialog& f, FormDriver& d) {
        EXPECT_EQ(f.Caption(), "Directory dialog");
        EXPECT_EQ(f.cboFilePattern.Text(), "XYZ!@#$%^");
        EXPECT_EQ(f.lblIconsInDir.Caption(), "");
        EXPECT_EQ(f.lblInstruction.Caption(), "Choose the folder to save into");
        EXPECT_EQ(f.lblSelectedDir.Caption(), root + "/empty");
        EXPECT_FALSE(f.cmdExtend.Visible());
        EXPECT_EQ(f.ScaleWidth(), TwipsToPixelsX(4500));
        // Core layout: the frame and the buttons lie inside the window.
        QRect win = f.widget()->rect();
        for (const char* c : {"fraCore", "cmdOK", "cmdCancel"}) EXPECT_TRUE(win.contains(d.GeometryInWindow(c))) << c;
        EXPECT_FALSE(win.contains(d.GeometryInWindow("FileListBox1")));
        d.SaveShot("frmDirDialog");
        d.Click("cmdOK");
    });
    EXPECT_EQ(got, root + "/empty");
}

// Opened without an instruction of its caller's (as the folder-icon window
// opens it), the picker still says what to do at its top, and no band of it
// is left empty.
TEST_F(DirDialogWindow, WithoutAnInstructionNoBandIsEmpty) {
    gDialogText = "";
    gDirDialogExtend = false;
    bool shown = false;
    OnNextModalShow([&](Form& f) {
        shown = true;
        auto& dlg = static_cast<frmDirDialog&>(f);
        FormDriver d(dlg, false);
        EXPECT_EQ(dlg.lblInstruction.Caption(), "Select a folder, then OK:");
        const auto bands = pix::test::EmptyBands(dlg.widget(), 40);
        EXPECT_TRUE(bands.empty()) << pix::test::JoinLines(bands);
        d.Click("cmdCancel");
    });
    EXPECT_EQ(frmDirDialog::SelectDir("", root + "/empty"), "");
    EXPECT_TRUE(shown);
}

TEST_F(DirDialogWindow, PatternCountsFilesAndOkAsksWhenNoneAreThere) {
    gDialogText = "*.ico";
    std::string got = Run(root + "/icons", [&](frmDirDialog& f, FormDriver& d) {
        // Matching ignores case: A.ICO and b.ico.
        EXPECT_EQ(f.lblIconsInDir.Caption(), "ICO files in dir:  2");
        EXPECT_EQ(f.FileListBox1.ListCount(), 2);
        // Into the empty sibling through the folder list.
        f.SetDirPath(root + "/empty");
        EXPECT_EQ(f.lblIconsInDir.Caption(), "ICO files in dir:  0");
        pix::MsgBoxScript boxes({{"There are no ico files directly in the selected folder.\r\nProceed anyway?", vbNo},
                                 {"Proceed anyway?", vbYes}});
        d.Click("cmdOK");
        EXPECT_TRUE(f.IsLoaded());  // No keeps the dialog open
        d.Click("cmdOK");
        EXPECT_FALSE(f.IsLoaded());
        EXPECT_TRUE(boxes.done());
        // The question names the folder, and Enter keeps the picker open.
        EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo + vbQuestion + vbDefaultButton2);
        EXPECT_EQ(boxes.shown()[0].prompt.rfind(pix::ShownPath(root + "/empty") + "\r\n\r\n", 0), 0u);
    });
    EXPECT_EQ(got, root + "/empty");
}

TEST_F(DirDialogWindow, AllFilesPatternAsksItsOwnQuestion) {
    gDialogText = "*.*";
    std::string got = Run(root + "/empty", [&](frmDirDialog&, FormDriver& d) {
        pix::MsgBoxScript boxes({{"There is no file directly in the selected folder.\r\nProceed anyway?", vbYes}});
        d.Click("cmdOK");
        EXPECT_TRUE(boxes.done());
    });
    EXPECT_EQ(got, root + "/empty");
}

TEST_F(DirDialogWindow, FolderListMovesDownAndUp) {
    gDialogText = "";
    std::string got = Run(root, [&](frmDirDialog& f, FormDriver& d) {
        // The list shows the path from the root, then the folders inside.
        int icons = -1;
        for (int i = 0; i < f.DirListBox1.ListCount(); ++i)
            if (f.DirListBox1.List(i).find("icons") != std::string::npos) icons = i;
        ASSERT_GE(icons, 0);
        f.DirListBox1.SetListIndex(icons);
        f.DirListBox1.DblClick();
        EXPECT_EQ(f.DirPath(), root + "/icons");
        EXPECT_EQ(f.DirListBox1.List(0), "/");
        f.DirListBox1.SetListIndex(0);
        f.DirListBox1.DblClick();
        EXPECT_EQ(f.DirPath(), "/");
        f.SetDirPath(root + "/icons/");
        EXPECT_EQ(f.DirPath(), root + "/icons");
        d.Click("cmdOK");
    });
    EXPECT_EQ(got, root + "/icons");
}

// New Folder makes a folder in the one shown and goes into it; OK then
// chooses it. A name that cannot be a folder's is refused with the reason.
TEST_F(DirDialogWindow, NewFolderIsMadeAndGoneInto) {
    gDialogText = "";
    std::string got = Run(root, [&](frmDirDialog& f, FormDriver& d) {
        {
            pix::MsgBoxScript boxes({{"Name of the new folder", "a/b"}, {"cannot hold \"/\"", vbOK}});
            d.Click("cmdNewFolder");
            EXPECT_TRUE(boxes.done());
            EXPECT_EQ(f.DirPath(), root);
        }
        pix::MsgBoxScript boxes({{"Name of the new folder in " + root, "Made Here"}});
        d.Click("cmdNewFolder");
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(f.DirPath(), root + "/Made Here");
        d.Click("cmdOK");
    });
    EXPECT_EQ(got, root + "/Made Here");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Made Here"));
}

TEST_F(DirDialogWindow, CancelAndCloseBoxGiveNothing) {
    gDialogText = "";
    EXPECT_EQ(Run(root, [](frmDirDialog&, FormDriver& d) { d.Click("cmdCancel"); }), "");
    EXPECT_EQ(Run(root, [](frmDirDialog& f, FormDriver&) { f.widget()->close(); }), "");
}

TEST_F(DirDialogWindow, ExtendShowsFilesAndTypedPattern) {
    gDialogText = "*.ico";
    gDirDialogExtend = true;
    Run(root + "/icons", [&](frmDirDialog& f, FormDriver& d) {
        ASSERT_TRUE(f.cmdExtend.Visible());
        d.Click("cmdExtend");
        EXPECT_EQ(f.ScaleWidth(), TwipsToPixelsX(7550));
        EXPECT_FALSE(f.cmdExtend.Visible());
        QRect win = f.widget()->rect();
        for (const char* c : {"FileListBox1", "cboFilePattern", "lblPattern", "cmdShrink"})
            EXPECT_TRUE(win.contains(d.GeometryInWindow(c))) << c;
        EXPECT_EQ(f.lblPattern.Caption(), "Display file pattern:");
        EXPECT_EQ(f.cmdShrink.ToolTipText(), "Display only core controls");
        d.SaveShot("frmDirDialog_extended");
        // Typing a pattern applies it at once.
        f.cboFilePattern.SetText("*.PNG");
        EXPECT_EQ(f.FileListBox1.ListCount(), 1);
        EXPECT_EQ(f.FileListBox1.List(0), "c.png");
        d.Click("cmdShrink");
        EXPECT_EQ(f.ScaleWidth(), TwipsToPixelsX(4500));
        EXPECT_TRUE(f.cmdExtend.Visible());
        EXPECT_EQ(f.cmdExtend.ToolTipText(), "Extend to display others");
        d.Click("cmdCancel");
    });
}

TEST(FolderBrowser, ScriptedChoiceAndCancel) {
    DialogScript script({DialogAnswer::FolderChosen("/usr/share"), DialogAnswer::Cancel(DialogAnswer::Folder)});
    EXPECT_EQ(basSHDirDialog::BrowseForFolder(nullptr, "not shown", "/usr"), "/usr/share");
    EXPECT_EQ(basSHDirDialog::gBrowsePidl, 1);
    EXPECT_EQ(basSHDirDialog::gBrowsePath, "/usr/share");
    ASSERT_EQ(script.folderRequests.size(), 1u);
    // A system folder is never proposed: home instead.
    EXPECT_EQ(script.folderRequests[0].initialPath, pix::HomeFolder());
    EXPECT_EQ(script.folderRequests[0].title, "");
    EXPECT_EQ(basSHDirDialog::BrowseForFolder(nullptr, "", "/tmp"), "");
    EXPECT_EQ(basSHDirDialog::gBrowsePidl, 0);
    EXPECT_TRUE(script.done());

    struct Case {
        int16_t index;
        int32_t csidl;
    } cases[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 2}, {11, 11}, {12, 16}, {30, 34}};
    for (const Case& c : cases) EXPECT_EQ(basSHDirDialog::FolderIdToCsidl(c.index), c.csidl) << c.index;
}

}  // namespace
