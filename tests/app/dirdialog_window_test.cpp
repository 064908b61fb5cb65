// The folder pickers: the program's own "Directory dialog" driven through
// its controls while it is shown modally, and the system folder browser
// through the dialog seam.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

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

// Whether the folder list shows a folder of that name (its lines are
// indented by depth).
bool Listed(frmDirDialog& f, const std::string& name) {
    for (int i = 0; i < f.DirListBox1.ListCount(); ++i) {
        const std::string line = f.DirListBox1.List(i);
        if (line.substr(line.find_first_not_of(' ')) == name) return true;
    }
    return false;
}

// A right click on the folder list, then a click on the item of its
// context menu captioned `caption`; answers whether the menu came up with
// that item. The menu's items are listed in `items`.
bool ChooseFromFolderMenu(FormDriver& d, const std::string& caption, std::vector<std::string>* items = nullptr) {
    auto found = std::make_shared<bool>(false);
    auto seen = std::make_shared<std::vector<std::string>>();
    QTimer::singleShot(30, [found, seen, caption] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            const std::string text = a->text().toStdString();
            seen->push_back(text);
            if (text.substr(0, text.find('\t')) == caption) chosen = a;
        }
        if (!chosen) {
            menu->close();
            return;
        }
        *found = true;
        const QPointF at = menu->actionGeometry(chosen).center();
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, at, menu->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(menu, &e);
        }
    });
    d.ClickAt("DirListBox1", 20, 8, 2);
    FormDriver::ProcessEvents();
    if (items) *items = *seen;
    return *found;
}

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

// The folder list's context menu, as its keys: a new folder made and gone
// into, the hidden (dot) folders shown and hidden again (Ctrl+H), and the
// folder read again (F5), which shows a folder made since it was listed.
TEST_F(DirDialogWindow, TheFolderListsMenuAndItsKeys) {
    gDialogText = "";
    std::filesystem::create_directories(root + "/.secret");
    enum How { ByMenu, ByKey };
    for (const How how : {ByMenu, ByKey}) {
        SCOPED_TRACE(how == ByMenu ? "by the menu" : "by the keys");
        const std::string later = how == ByMenu ? "later by menu" : "later by key";
        std::string got = Run(root, [&](frmDirDialog& f, FormDriver& d) {
            std::vector<std::string> items;
            const auto hidden = [&] {
                if (how == ByMenu) EXPECT_TRUE(ChooseFromFolderMenu(d, "Show &Hidden Folders", &items));
                else d.Key("DirListBox1", Qt::Key_H, Qt::ControlModifier, "\x08");
            };
            const auto refresh = [&] {
                if (how == ByMenu) EXPECT_TRUE(ChooseFromFolderMenu(d, "&Refresh"));
                else d.Key("DirListBox1", Qt::Key_F5);
            };
            EXPECT_TRUE(Listed(f, "icons"));
            EXPECT_FALSE(Listed(f, ".secret"));
            hidden();
            EXPECT_TRUE(Listed(f, ".secret"));
            EXPECT_TRUE(f.mnuShowHidden.Checked());
            hidden();
            EXPECT_FALSE(Listed(f, ".secret"));
            EXPECT_FALSE(f.mnuShowHidden.Checked());
            if (how == ByMenu) {
                EXPECT_EQ(items, (std::vector<std::string>{"&New Folder...", "", "Show &Hidden Folders\tCtrl+H",
                                                           "&Refresh\tF5"}));
            }
            std::filesystem::create_directories(root + "/" + later);
            EXPECT_FALSE(Listed(f, later));
            refresh();
            EXPECT_TRUE(Listed(f, later));
            EXPECT_EQ(f.DirPath(), root);
            if (how == ByMenu) {
                pix::MsgBoxScript boxes({{"Name of the new folder in " + root, "From The Menu"}});
                EXPECT_TRUE(ChooseFromFolderMenu(d, "&New Folder..."));
                EXPECT_TRUE(boxes.done());
                EXPECT_EQ(f.DirPath(), root + "/From The Menu");
            }
            d.Click("cmdOK");
        });
        EXPECT_EQ(got, how == ByMenu ? root + "/From The Menu" : root);
    }
    EXPECT_TRUE(std::filesystem::is_directory(root + "/From The Menu"));
}

// The parent folder by the keys of a folder list: Backspace, outside the
// pattern box (where it takes back a character), and Alt+Up wherever the
// keyboard is. At the root they do nothing.
TEST_F(DirDialogWindow, BackspaceAndAltUpGoToTheParentFolder) {
    gDialogText = "*.ico";
    gDirDialogExtend = true;
    const struct Case {
        const char* what;
        const char* control;
        int key;
        Qt::KeyboardModifiers mods;
        bool up;
    } cases[] = {
        {"Backspace in the folder list", "DirListBox1", Qt::Key_Backspace, Qt::NoModifier, true},
        {"Backspace on the drive list", "DriveListBox1", Qt::Key_Backspace, Qt::NoModifier, true},
        {"Backspace in the file list", "FileListBox1", Qt::Key_Backspace, Qt::NoModifier, true},
        {"Backspace on OK", "cmdOK", Qt::Key_Backspace, Qt::NoModifier, true},
        {"Alt+Up in the folder list", "DirListBox1", Qt::Key_Up, Qt::AltModifier, true},
        {"Alt+Up in the pattern box", "cboFilePattern", Qt::Key_Up, Qt::AltModifier, true},
        {"Backspace in the pattern box", "cboFilePattern", Qt::Key_Backspace, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shown, pattern, atRoot;
        Run(root + "/icons", [&](frmDirDialog& f, FormDriver& d) {
            d.Click("cmdExtend");
            d.Key(c.control, c.key, c.mods, c.key == Qt::Key_Backspace ? "\b" : "");
            shown = f.DirPath();
            pattern = f.cboFilePattern.Text();
            f.SetDirPath("/");
            d.Key(c.control, c.key, c.mods, c.key == Qt::Key_Backspace ? "\b" : "");
            atRoot = f.DirPath();
            d.Click("cmdCancel");
        });
        EXPECT_EQ(shown, c.up ? root : root + "/icons");
        EXPECT_EQ(pattern, c.up ? "*.ico" : "*.ic");
        EXPECT_EQ(atRoot, "/");
    }
}

// A folder removed while the picker shows it, or after it was listed: F5
// and a double click on it say so, naming it, and the folder shown stays.
TEST_F(DirDialogWindow, AFolderRemovedMeanwhileIsSaid) {
    gDialogText = "";
    for (const bool refresh : {true, false}) {
        SCOPED_TRACE(refresh ? "F5" : "a double click");
        const std::string doomed = root + "/doomed";
        std::filesystem::create_directories(doomed + "/inner");
        std::string shown;
        bool said = false;
        Run(refresh ? doomed : root, [&](frmDirDialog& f, FormDriver& d) {
            int row = -1;
            for (int i = 0; i < f.DirListBox1.ListCount(); ++i)
                if (f.DirListBox1.List(i).find("doomed") != std::string::npos) row = i;
            ASSERT_GE(row, 0);
            std::filesystem::remove_all(doomed);
            pix::MsgBoxScript boxes({{pix::ShownPath(doomed) + "\r\n\r\nThe folder cannot be read (", vbOK}});
            if (refresh) {
                d.Key("DirListBox1", Qt::Key_F5);
            } else {
                auto* list = static_cast<QListWidget*>(d.Find("DirListBox1"));
                const QPoint at = list->visualItemRect(list->item(row)).center();
                d.DoubleClickAt("DirListBox1", at.x(), at.y());
            }
            said = boxes.done();
            shown = f.DirPath();
            d.Click("cmdCancel");
        });
        EXPECT_TRUE(said);
        EXPECT_EQ(shown, refresh ? doomed : root);
    }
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
