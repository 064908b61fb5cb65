// The program's own file dialog on the main window's roads, as the program
// builds them: the name each save dialog proposes stands in its box,
// selected, its row current; a name completed in Save As answers the bytes
// of the file listed and brings the question before it is replaced; a file
// that is gone says "File not found." with its name on every road that
// opens what a dialog chose; each dialog is titled by its command, and each
// open dialog offers all files.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "platform/paths.h"
#include "support/file_dialog_driver.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"
#include "support/qt_dialogs.h"
#include "support/stuck_folder.h"

namespace {

namespace fs = std::filesystem;
using pix::MsgBoxScript;
using pix::forms::FileDialog;
using namespace testtools;

class MainWindowFileDialog : public roadtest::ProgramWithIcons {
protected:
    MainWindowFileDialog() : ProgramWithIcons("mainwindow_file_dialog") {}
    void SetUp() override {
        savedCodecs_ = gGdipAvailable;
        gGdipAvailable = true;  // the image plug-ins (export)
        ProgramWithIcons::SetUp();
    }
    void TearDown() override {
        ProgramWithIcons::TearDown();
        gGdipAvailable = savedCodecs_;
    }
    bool savedCodecs_ = false;

    // What a dialog showed once its folder was listed.
    struct Seen {
        bool up = false;
        std::string title, box, selected, current, lastType;
    };
    // Runs `road`; the file dialog it shows is looked at once its folder is
    // listed (`rows` rows), then `act` runs on it (none: Cancel).
    Seen Through(const std::function<void()>& road, int rows = 1,
                 const std::function<void(FileDialog*)>& act = nullptr) {
        Seen seen;
        WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
            seen.up = true;
            WaitFor([&] { return DialogControl<QTreeView>(d, "treeView")->model()->rowCount() >= rows; });
            WaitFor([] { return false; }, 50);
            auto* box = DialogControl<QLineEdit>(d, "fileNameEdit");
            seen.title = d->windowTitle().toStdString();
            seen.box = box->text().toStdString();
            seen.selected = box->selectedText().toStdString();
            seen.current = CurrentName(d).toStdString();
            auto* types = DialogControl<QComboBox>(d, "fileTypeCombo");
            if (types->count() > 0) seen.lastType = types->itemText(types->count() - 1).toStdString();
            if (act) act(d);
            if (d->isVisible()) d->reject();
        });
        road();
        return seen;
    }
    // `source` copied to folder `folder` of the test's as `name`.
    std::string Copy(const std::string& source, const std::string& folder, const std::string& name) {
        fs::create_directories(dir_ / folder);
        const fs::path to = dir_ / folder / name;
        fs::copy_file(source, to, fs::copy_options::overwrite_existing);
        return to.string();
    }
    void OpenQuietly(const std::string& path) {
        MsgBoxScript quiet;
        W().OpenFileByPath(path);
        ASSERT_EQ(W().Workspace().CurrentRecord().FileSpec, path);
    }
};

// hopper.ico open: every save road's dialog proposes its name, selected in
// the box, its row current where it is listed, under the command's title.
TEST_F(MainWindowFileDialog, EverySaveDialogProposesItsName) {
    QtDialogsInstalled qt;
    const std::string hopper = Copy(pal8_, "hopper", "hopper.ico");
    const std::string ani = Copy(ani_, "hopper", "hopper.ani");
    const struct Road {
        const char* what;
        std::string title, name;
        bool listed;
        std::function<void()> take;
    } roads[] = {
        {"Save As (Ctrl+T)", "Save As", "hopper.ico", true,
         [&] { D().Key("", Qt::Key_T, Qt::ControlModifier); }},
        {"Export, PNG", "Export", "hopper.png", false, [&] { D().Menu("mnuFileExportSub", 0).PerformClick(); }},
        {"Save As Bitmap", "Save As Bitmap", "hopper.bmp", false, [&] { D().Menu("mnuFileSub", 15).PerformClick(); }},
        {"Save Mask As Bitmap", "Save Mask As Bitmap", "hopper_Mask.bmp", false,
         [&] { D().Menu("mnuFileSub", 17).PerformClick(); }},
        {"Save As Cursor", "Save As Cursor", "hopper.cur", false,
         [&] {
             D().Menu("mnuFileSub", 13).PerformClick();
             D().Click("cmdProceed(2)");
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        OpenQuietly(hopper);
        MsgBoxScript boxes;
        const Seen seen = Through(road.take, road.listed ? 1 : 0);
        ASSERT_TRUE(seen.up);
        EXPECT_EQ(seen.title, road.title);
        EXPECT_EQ(seen.box, road.name);
        EXPECT_EQ(seen.selected, road.name);
        EXPECT_EQ(seen.current, road.listed ? road.name : "");
        Show(0);
        LetGo();
    }
    // The animated cursor's Save As.
    {
        SCOPED_TRACE("the animated-cursor screen's Save");
        {
            MsgBoxScript quiet;
            W().OpenFileByPath(ani);
        }
        ASSERT_EQ(W().GetAniFilePath(), ani);
        MsgBoxScript boxes({{"Ready to save ANI file?", vbYes}});
        const Seen seen = Through([&] { D().Control<pix::forms::CommandButton>("cmdANI", 6).PerformClick(); }, 2);
        EXPECT_TRUE(boxes.done());
        ASSERT_TRUE(seen.up);
        EXPECT_EQ(seen.title, "Save to ANI File");
        EXPECT_EQ(seen.box, "hopper.ani");
        EXPECT_EQ(seen.selected, "hopper.ani");
        EXPECT_EQ(seen.current, "hopper.ani");
        anitest::CloseScreen(D(), W().GetAniModified());
    }
}

// A name completed in Save As from a file whose name is no UTF-8
// ("bad\xFF\xFE.ico"): Enter answers that file's own bytes, the question
// before it is replaced names it, and Yes writes it; no look-alike is made.
TEST_F(MainWindowFileDialog, ACompletedNameIsTheFileItWasCompletedFrom) {
    QtDialogsInstalled qt;
    const std::string mine = Copy(pal8_, "bytes", "mine.ico");
    const std::string bad = Copy(mask4_, "bytes", "bad\xFF\xFE.ico");
    const std::vector<uint8_t> before = testtools::ReadBytes(bad);
    OpenQuietly(mine);
    MsgBoxScript boxes({{"Overwrite existing file?\r\n\r\n" + pix::ShownPath(bad), vbYes}});
    std::string completed;
    (void)Through([&] { D().Key("", Qt::Key_T, Qt::ControlModifier); }, 2, [&](FileDialog* d) {
        auto* box = DialogControl<QLineEdit>(d, "fileNameEdit");
        box->clear();
        TypeKeys(d, "bad");
        completed = box->text().toStdString();
        SendKey(d, Qt::Key_Return, QStringLiteral("\r"));
        WaitFor([&] { return !d->isVisible(); });
    });
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(completed, "bad\xEF\xBF\xBD\xEF\xBF\xBD.ico");
    EXPECT_NE(testtools::ReadBytes(bad), before) << "the file listed is written";
    EXPECT_EQ(W().Workspace().CurrentRecord().FileSpec, bad);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "bytes")) files += e.is_regular_file();
    EXPECT_EQ(files, 2u) << "no look-alike was made";
    LetGo();
}

// A file a dialog chose that is gone (removed after it was listed, in a
// folder removed while shown, a link to nowhere): every road that opens it
// says "File not found." with its name, as the command line does, and the
// icon there stays.
TEST_F(MainWindowFileDialog, AFileGoneSaysFileNotFoundOnEveryRoad) {
    const std::string kept = Copy(pal8_, "kept", "kept.ico");
    fs::create_directories(dir_ / "gone");
    const std::string removed = (dir_ / "gone" / "removed.ico").string();
    const std::string inRemovedFolder = (dir_ / "gone" / "folder" / "a.ico").string();
    const std::string nowhere = (dir_ / "gone" / "nowhere.ico").string();
    fs::create_symlink(dir_ / "gone" / "no such target.ico", nowhere);
    const struct Road {
        const char* what;
        std::function<void()> take;
    } roads[] = {
        {"File > Open", [&] { D().Menu("mnuFileSub", 1).PerformClick(); }},
        {"Load Palette",
         [&] {
             D().Menu("mnuPaletteSub", 2).PerformClick();
             D().Click("imgPalette_PAL(0)");
         }},
        {"Add To Icon File", [&] { D().Menu("mnuFileSub", 10).PerformClick(); }},
        {"the animated-cursor screen's Open",
         [&] {
             D().Menu("mnuANIcursorSub", 0).PerformClick();
             D().Control<pix::forms::CommandButton>("cmdANI", 5).PerformClick();
             anitest::CloseScreen(D(), W().GetAniModified());
         }},
    };
    for (const Road& road : roads) {
        for (const std::string& path : {removed, inRemovedFolder, nowhere}) {
            SCOPED_TRACE(std::string(road.what) + ": " + path);
            Show(0);
            OpenQuietly(kept);
            pix::test::DialogScript files({pix::test::DialogAnswer::FileChosen(path)});
            MsgBoxScript boxes({{pix::ShownPath(path) + "\r\n\r\nFile not found.", vbOK}});
            road.take();
            EXPECT_TRUE(files.done());
            EXPECT_TRUE(boxes.done());
            EXPECT_EQ(W().Workspace().CurrentRecord().FileSpec, kept);
        }
    }
}

// The same in the dialog itself: a link to nowhere listed among the icons,
// chosen with a click and Open.
TEST_F(MainWindowFileDialog, ALinkToNowhereChosenInTheDialogSaysFileNotFound) {
    QtDialogsInstalled qt;
    const std::string kept = Copy(pal8_, "links", "kept.ico");
    const std::string nowhere = (dir_ / "links" / "nowhere.ico").string();
    fs::create_symlink(dir_ / "links" / "no such target.ico", nowhere);
    OpenQuietly(kept);
    MsgBoxScript boxes({{pix::ShownPath(nowhere) + "\r\n\r\nFile not found.", vbOK}});
    (void)Through([&] { D().Key("", Qt::Key_O, Qt::ControlModifier); }, 0, [&](FileDialog* d) {
        // Into its folder, then the link's row.
        TypeKeys(d, QString::fromStdString((dir_ / "links").string() + "/\n"));
        WaitFor([&] { return RowNamed(d, "nowhere.ico").isValid(); });
        ClickRow(d, RowNamed(d, "nowhere.ico"));
        auto* buttons = DialogControl<QDialogButtonBox>(d, "buttonBox");
        ClickMiddle(buttons->button(QDialogButtonBox::Open));
        WaitFor([&] { return !d->isVisible(); });
    });
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(W().Workspace().CurrentRecord().FileSpec, kept);
}

// The open dialogs: titled by their commands, and each offers "All files
// (*)" after its own kinds (the icon Open too).
TEST_F(MainWindowFileDialog, OpenDialogsAreTitledAndOfferAllFiles) {
    QtDialogsInstalled qt;
    const std::string kept = Copy(pal8_, "open", "kept.ico");
    OpenQuietly(kept);
    const struct Road {
        const char* what;
        std::string title;
        std::function<void()> take;
    } roads[] = {
        {"File > Open", "Open", [&] { D().Key("", Qt::Key_O, Qt::ControlModifier); }},
        {"Load Palette", "Load Palette",
         [&] {
             D().Menu("mnuPaletteSub", 2).PerformClick();
             D().Click("imgPalette_PAL(0)");
         }},
        {"Add To Icon File", "Select the icon file to add to", [&] { D().Menu("mnuFileSub", 10).PerformClick(); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        const Seen seen = Through(road.take, 0);
        ASSERT_TRUE(seen.up);
        EXPECT_EQ(seen.title, road.title);
        EXPECT_EQ(seen.lastType, "All files (*)");
    }
}

// Ctrl+O when the folder the icon dialogs remember does not answer: the
// dialog opens in another folder, and the window's thread is neither held
// nor works long between two of its events while it comes and lists.
TEST_F(MainWindowFileDialog, OpenWhenTheRememberedFolderDoesNotAnswer) {
    QtDialogsInstalled qt;
    fs::create_directories(dir_ / "remote");
    testsupport::StuckFolder stuck((dir_ / "remote").string(), {{"a.ico", testtools::ReadBytes(pal8_)}});
    if (!stuck.Mounted()) GTEST_SKIP() << stuck.Why();
    const std::string remote = (dir_ / "remote").string();
    clsWyDialog::DialogPlaces().Remember({"ico", "cur"}, remote);
    stuck.Hold();
    std::string shown;
    WindowThreadWatch watch([&] { stuck.Release(); });
    const Seen seen = Through([&] { D().Key("", Qt::Key_O, Qt::ControlModifier); }, 1, [&](FileDialog* d) {
        shown = d->Folder();
        WaitFor([] { return false; }, 300);
    });
    watch.Stop();
    stuck.Release();
    clsWyDialog::DialogPlaces().Forget();
    ASSERT_TRUE(seen.up);
    EXPECT_NE(shown, remote);
    EXPECT_LT(watch.LongestHeldMs(), kHeldAtMostMs);
    EXPECT_LT(watch.LongestWorkMs(), testtools::kWorkAtMostMs);
}

}  // namespace
