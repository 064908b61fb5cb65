// Every place that shows a file's name shows what a user cannot see: a
// blank that ends the name, a line break in it. Each place is reached on
// the window as the program builds it, as a user reaches it, with files
// whose names end in a blank or hold a line break; what it shows must hold
// the name marked ("x.ico␣", "two↵lines.ico").
#include <QApplication>
#include "platform/forms/file_dialog.h"
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "animation/frmWyAniAssemble.h"
#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "extract/frmWyExtract.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMultiNew.h"
#include "tools/frmWyFileConvert.h"
#include "platform/forms/commondlg.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/ani_screen_tools.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/qt_dialogs.h"
#include "support/svc_scratch.h"

namespace {

namespace fs = std::filesystem;
using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

// The texts of every message box shown while `act` runs, each question
// answered Yes, any other box OK.
std::string BoxesShownBy(const std::function<void()>& act) {
    // The handler writes into a local by reference, so the previous one is put back before the
    // text is returned. An act that installs a message script of its own would take the boxes away
    // from this collector.
    std::string shown;
    const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
        shown += r.prompt + "\n";
        // The low three bits hold the set of buttons and the higher ones the icon and default
        // button: a Yes/No box with a question mark is 4 + 32 = 36, and 36 & 7 gives 4 again.
        const int set = r.buttons & 7;
        return set == vbYesNo || set == vbYesNoCancel ? vbYes : pix::DefaultAnswer(r.buttons);
    });
    act();
    pix::SetMsgBoxHandler(saved);
    return shown;
}

// The lines of a list box, one after another.
std::string Lines(const pix::forms::ListBox& list) {
    // Reads the lines as the list holds them for display, which is where the marks have to be.
    std::string all;
    for (int i = 0; i < list.ListCount(); ++i) all += list.List(i) + "\n";
    return all;
}

class MainWindowShownNames : public ::testing::Test {
protected:
    // The order counts: the item pictures come first, because the icons below are made from them.
    // one.ico and two.ico are single icons; four.ico brings up the multi-item manager when opened.
    void SetUp() override {
        if (!fixtures20::HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        // As the start finds it: the image codec is at hand.
        gGdipAvailable = true;
        ASSERT_TRUE(fixtures20::MakeItemPictures(s.dir()));
        ASSERT_TRUE(fixtures20::IcoCreate(s.path("four.ico"), fixtures20::FourItemArgs(s.dir())));
        ASSERT_TRUE(fixtures20::IcoCreate(s.path("one.ico"), "-b 8 " + icotest::Q(s.path("p32.png"))));
        ASSERT_TRUE(fixtures20::IcoCreate(s.path("two.ico"), "-b 4 " + icotest::Q(s.path("m16.png"))));
        savedSpec = gFileSpec;
    }
    // These globals outlive the fixture. The dialog ones are set by the folder picker's row and
    // are reset here too, in case that row ends early.
    void TearDown() override {
        gGdipAvailable = savedGdip;
        gFileSpec = savedSpec;
        gDialogText = "";
        gDialogMode = 0;
        gDirDialogExtend = false;
    }
    // A copy of a fixture under `name` in a folder of its own.
    std::string Copy(const std::string& fixture, const std::string& folder, const std::string& name) {
        // A place gets a new folder for each name, so a list that reads the folder holds the file
        // under test and not those of earlier rows.
        fs::create_directories(s.path(folder));
        const std::string to = s.path(folder) + "/" + name;
        fs::copy_file(s.path(fixture), to, fs::copy_options::overwrite_existing);
        return to;
    }
    svc::Scratch s;
    // Declared after the scratch folder, since it takes its path from it; members are built in
    // this order and destroyed in reverse.
    svc::ProgramFolders folders{s.dir() + "/"};
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
    std::string savedSpec;
    // Read when the fixture is built, before SetUp switches the flag on, so TearDown can restore
    // the earlier value even after a skip.
    bool savedGdip = gGdipAvailable;
};

// One window serves the whole table, so a row has to leave it usable for the next: its dialogs
// closed, the animated-cursor screen left, and no record still marked Changed by the row itself.
TEST_F(MainWindowShownNames, EveryPlaceShowsANameWithWhatCannotBeSeenMarked) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // Opens a single icon through File > Open.
    auto open = [&](const std::string& path) {
        DialogScript files({DialogAnswer::FileChosen(path)});
        MsgBoxScript quiet;
        d.Menu("mnuFileSub", 1).Click();
        // The record keeps the real path with its blank or line break; marks belong to what is
        // shown and must not reach the name used for files.
        EXPECT_EQ(w.Workspace().CurrentRecord().FileSpec, path);
    };
    // Opens item 1 of a multi-item file through File > Open and the manager,
    // whose title it answers.
    auto openItem = [&](const std::string& path) {
        // The handler is set before open() because the manager comes up modally inside the menu
        // click. It reads the title first, since loading an item may close the window.
        std::string title;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            title = f.Caption();
            static_cast<frmWyIconMulti&>(f).cmdLoad[1].PerformClick();
        });
        open(path);
        return title;
    };

    // A row with an ending is run for the line-break name alone, because a name with a blank after
    // its ending no longer has that ending.
    struct Place {
        const char* what;
        // Shows `name` (in a folder of the row's own) and answers the text
        // the place shows.
        std::function<std::string(const std::string& folder, const std::string& name)> show;
        // The ending of the files it takes ("" any).
        std::string ending = "";
    };
    const Place places[] = {
        {"the status bar",
         [&](const std::string& folder, const std::string& name) {
             open(Copy("one.ico", folder, name));
             // Panel 0 is the part of the status bar that carries the file's path.
             return d.Control<pix::forms::Label>("lblStatusPanel", 0).Caption();
         }},
        {"the recent files",
         [&](const std::string& folder, const std::string& name) {
             open(Copy("one.ico", folder, name));
             // The file just opened stands first in the history, at index 1.
             return d.Menu("mnuFileHistory", 1).Caption();
         }},
        {"the overwrite question",
         [&](const std::string& folder, const std::string& name) {
             const std::string file = Copy("one.ico", folder, name);
             open(file);
             // Save As is pointed at the very file that is open, so it exists and the question
             // must come. BoxesShownBy answers Yes, and the file is written over.
             DialogScript files({DialogAnswer::FileChosen(file)});
             return BoxesShownBy([&] { d.Menu("mnuFileSub", 7).Click(); });
         }},
        {"a refusal of the file",
         [&](const std::string& folder, const std::string& name) {
             const std::string file = s.path(folder) + "/" + name;
             fs::create_directories(s.path(folder));
             // A hundred bytes of 0x41 are no icon, so File > Open has to refuse the file, and the
             // refusal names it.
             testtools::WriteBytes(file, pix::Bytes(100, 0x41));
             DialogScript files({DialogAnswer::FileChosen(file)});
             return BoxesShownBy([&] { d.Menu("mnuFileSub", 1).Click(); });
         }},
        {"the multi-item manager's title",
         [&](const std::string& folder, const std::string& name) { return openItem(Copy("four.ico", folder, name)); }},
        {"the Replacement window",
         [&](const std::string& folder, const std::string& name) {
             // An item is opened first so that the current icon belongs to a multi-item file,
             // whose name the window then shows. The handler for the manager is used up by then,
             // and a second one waits for the Replacement window.
             openItem(Copy("four.ico", folder, name));
             std::string shown;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& m = static_cast<frmWyIconMulti&>(f);
                 // Title and label are gathered together: the marked name may stand in either, but
                 // the raw name may stand in neither.
                 shown = m.Caption() + "\n" + m.lblExistingFilespecReplace.Caption();
                 m.cmdClose[3].PerformClick();
             });
             MsgBoxScript quiet;
             d.Menu("mnuFileSub", 9).Click();
             return shown;
         }},
        {"Create New's message",
         [&](const std::string& folder, const std::string& name) {
             // Two icons in the panel, written into a new file.
             for (int container : {0, 1}) {
                 // Clicking a panel makes it the target of the next open, so the two icons land in
                 // containers 0 and 1.
                 MsgBoxScript quiet;
                 d.Control<pix::forms::PictureBoxControl>("picPanelShow", container).Click();
                 // The sources have names of their own, so the name looked for can come into the
                 // message only from the file chosen for saving. They have no ending and are known
                 // by their content.
                 open(Copy(container == 0 ? "one.ico" : "two.ico", folder, "in panel " + std::to_string(container)));
             }
             std::string shown;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 DialogScript files({DialogAnswer::FileChosen(s.path(folder) + "/" + name)});
                 shown = BoxesShownBy([&] { static_cast<frmWyIconMultiNew&>(f).cmdSave.PerformClick(); });
                 // Saving may already have closed the window; if not, it has to be unloaded here
                 // or the modal show would not end.
                 if (f.IsLoaded()) f.Unload();
             });
             d.Menu("mnuFileSub", 11).Click();
             return shown;
         }},
        {"the animated-cursor screen's Saved message",
         [&](const std::string& folder, const std::string& name) {
             fs::create_directories(s.path(folder));
             const std::string ani = s.path(folder) + "/" + name;
             // This row gives no ending, so the animated cursor is written under a name in .ico
             // and the screen has to go by its content.
             EXPECT_TRUE(anitest::WriteAniOfColours(ani, 2, 10));
             d.Menu("mnuANIcursorSub", 0).PerformClick();
             {
                 // The open has its own block, so its dialog and box scripts are gone before the
                 // save below installs others.
                 DialogScript files({DialogAnswer::FileChosen(ani)});
                 MsgBoxScript quiet;
                 d.Control<pix::forms::CommandButton>("cmdANI", 5).PerformClick();
             }
             DialogScript files({DialogAnswer::FileChosen(ani)});
             const std::string shown = BoxesShownBy([&] {
                 d.Control<pix::forms::CommandButton>("cmdANI", 6).PerformClick();
             });
             // Leaves the animated-cursor screen, so that later rows find the icon editor again.
             anitest::CloseScreen(d, w.GetAniModified());
             return shown;
         }},
        {"the any-file extractor's file list",
         [&](const std::string& folder, const std::string& name) {
             const std::string file = Copy("one.ico", folder, name);
             std::string shown, scanned;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& x = static_cast<frmWyExtract&>(f);
                 FormDriver xd(x, false);
                 x.cboPattern.SetListIndex(0);  // every file
                 x.SetFolderPath(s.path(folder));
                 shown = Lines(x.FilList);
                 // The line shown scans the file of that name.
                 scanned = BoxesShownBy([&] { x.FilList.SetListIndex(0); });
                 x.Unload();
             });
             d.Menu("mnuExtractSub", 1).Click();
             // A mark taken over into the path would name a file that does not exist, and the scan
             // would report that it cannot be read. The list must show one name and use the other.
             EXPECT_EQ(scanned.find("cannot"), std::string::npos) << scanned;
             return shown;
         }},
        {"the animation assembler's file list",
         [&](const std::string& folder, const std::string& name) {
             // The icon's bytes under a .cur name are enough, because the list picks its files by
             // their ending and is read before anything is assembled.
             Copy("one.ico", folder, name);
             std::string shown;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& a = static_cast<frmWyAniAssemble&>(f);
                 shown = Lines(a.lisFiles);
                 a.Unload();
             });
             // The assembler is entered through its own function with the folder given, so no
             // folder dialog has to be answered first.
             frmWyAniAssemble::AssembleAni(s.path(folder));
             return shown;
         },
         ".cur"},
        {"the animated-cursor extractor's file box",
         [&](const std::string& folder, const std::string& name) {
             fs::create_directories(s.path(folder));
             const std::string ani = s.path(folder) + "/" + name;
             EXPECT_TRUE(anitest::WriteAniOfColours(ani, 2, 10));
             std::string shown;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& x = static_cast<frmWyAniExtract&>(f);
                 FormDriver xd(x, false);
                 DialogScript files({DialogAnswer::FileChosen(ani)});
                 MsgBoxScript quiet;
                 xd.Click("cmdOpenANI");
                 shown = x.txbFileSpec.Text();
                 // The box shows the marked name while the form keeps the real one, which later
                 // steps need to find the file.
                 EXPECT_EQ(x.OpenFile(), ani);
                 x.Unload();
             });
             d.Menu("mnuExtractSub", 3).Click();
             return shown;
         },
         ".ani"},
        {"the file converter's status bar",
         [&](const std::string& folder, const std::string& name) {
             const std::string picture = Copy("p32.png", folder, name);
             std::string shown;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 auto& c = static_cast<frmWyFileConvert&>(f);
                 DialogScript files({DialogAnswer::FileChosen(picture)});
                 MsgBoxScript quiet;
                 c.mnuFileOpen.PerformClick();
                 // The caption is read before Unload, while the form's controls still exist.
                 shown = c.lblStatusPanel[0].Caption();
                 c.Unload();
             });
             d.Menu("mnuFileSub", 20).Click();
             return shown;
         },
         ".png"},
        {"the folder picker's file list",
         [&](const std::string& folder, const std::string& name) {
             Copy("one.ico", folder, name);
             // The picker takes these settings from globals and not as arguments, so they have to
             // be set before SelectDir. The switch is turned off afterwards, or a later use of the
             // picker would inherit it.
             gDirDialogExtend = true;
             gDialogText = "*.*";
             std::string shown;
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 shown = Lines(static_cast<frmDirDialog&>(f).FileListBox1);
                 f.Unload();
             });
             frmDirDialog::SelectDir("Choose", s.path(folder));
             gDirDialogExtend = false;
             return shown;
         }},
        {"the save dialog's list",
         [&](const std::string& folder, const std::string& name) {
             Copy("one.ico", folder, name);
             // Puts the real Qt dialogs in place for this row, since scripted answers would show
             // no list to read.
             testtools::QtDialogsInstalled qt;
             std::string shown;
             // ShowFileDialog does not return while the dialog is open, so the reading is done
             // from a timer inside its event loop. Ticks before the dialog is up or its folder is
             // read do nothing.
             QTimer poll;
             poll.setInterval(20);
             QObject::connect(&poll, &QTimer::timeout, [&] {
                 auto* dialog = qobject_cast<pix::forms::FileDialog*>(QApplication::activeModalWidget());
                 auto* tree = dialog ? dialog->findChild<QTreeView*>("treeView") : nullptr;
                 // The folder is read in the background.
                 if (!tree || tree->model()->rowCount(tree->rootIndex()) < 1) return;
                 // Stopped before reading, so that the lines are not gathered a second time.
                 poll.stop();
                 const QModelIndex root = tree->rootIndex();
                 for (int r = 0; r < tree->model()->rowCount(root); ++r) {
                     const QModelIndex at = tree->model()->index(r, 0, root);
                     // What the user sees is the delegate's displayText; the model's data can
                     // still be the raw file name, so reading the model alone would miss the
                     // marks.
                     auto* delegate = qobject_cast<QStyledItemDelegate*>(tree->itemDelegateForIndex(at));
                     shown += (delegate ? delegate->displayText(at.data(), QLocale()) : at.data().toString())
                                  .toStdString() +
                              "\n";
                 }
                 // Closes the dialog and lets ShowFileDialog return; without it the test would
                 // hang.
                 dialog->reject();
             });
             poll.start();
             pix::FileDialogRequest r;
             r.save = true;
             r.initialDir = s.path(folder);
             r.filters = {{"All files", "*"}};
             pix::ShowFileDialog(r);
             return shown;
         }},
        {"Exit's list of unsaved icons",
         [&](const std::string& folder, const std::string& name) {
             open(Copy("one.ico", folder, name));
             // An icon marked as changed is what makes Unload ask.
             w.Workspace().CurrentRecord().Changed = true;
             std::string shown;
             // BoxesShownBy won't do here: it answers Yes to a Yes/No question, and that could
             // close the window which the next name still needs.
             const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
                 shown += r.prompt;
                 return vbNo;  // the window stays
             });
             w.Unload();
             pix::SetMsgBoxHandler(saved);
             // Cleared so that the window can close at the end of the test without asking.
             w.Workspace().CurrentRecord().Changed = false;
             return shown;
         }},
    };
    // The ending goes between the two parts: "trail" + ".ico" + " " gives a name with a blank
    // last, and "two\nlines" + ".ico" one with the break inside its stem.
    const struct {
        const char* what;
        std::string stem, after;  // the name: stem, ending, after
    } names[] = {
        {"a blank at the end", "trail", " "},
        {"a line break", "two\nlines", ""},
    };
    int folder = 0;
    for (const Place& p : places) {
        for (const auto& n : names) {
            // A place that takes files by their ending takes none that ends
            // in a blank.
            if (!p.ending.empty() && !n.after.empty()) continue;
            const std::string name = n.stem + (p.ending.empty() ? ".ico" : p.ending) + n.after;
            SCOPED_TRACE(std::string(p.what) + ", " + n.what);
            // The counter rises with each name shown, giving place1, place2 and so on, so no two
            // calls share a folder.
            const std::string shown = p.show("place" + std::to_string(++folder), name);
            // The marked name must be there and the raw one must not, which also catches a place
            // that shows both. "trail.ico␣" does not contain "trail.ico " with its real blank, so
            // a correct text passes both checks.
            EXPECT_NE(shown.find(pix::MarkedName(name)), std::string::npos) << shown;
            EXPECT_EQ(shown.find(name), std::string::npos) << shown;
        }
    }
}

// Deep paths in the status bar and the recent files: the file's name stays
// whole, the folders give way, and a path of 1,000 bytes and one of 4,000
// (folders of one name, the same file name) still differ; the status bar
// fits its panel at any width of the window.
TEST_F(MainWindowShownNames, DeepPathsKeepTheNameWholeAndDiffer) {
    std::vector<std::string> deep;
    for (const size_t bytes : {1000u, 4000u}) {
        // A step adds 18 bytes and the loop stops at bytes - 30 or just above. For 1000 the folder
        // ends between 970 and 987 bytes, and the 13 of "/deepfile.ico" bring the path to 1000 at
        // most.
        std::string folder = s.path("deep" + std::to_string(bytes));
        while (folder.size() < bytes - 30) folder += "/folder_abcdefghij";
        fs::create_directories(folder);
        deep.push_back(folder + "/deepfile.ico");
        fs::copy_file(s.path("one.ico"), deep.back());
    }
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    auto& status = d.Control<pix::forms::Label>("lblStatusPanel", 0);
    std::vector<std::string> shown, listed;
    for (const std::string& path : deep) {
        DialogScript files({DialogAnswer::FileChosen(path)});
        MsgBoxScript quiet;
        d.Menu("mnuFileSub", 1).Click();
        ASSERT_EQ(w.Workspace().CurrentRecord().FileSpec, path);
        // The wide window comes first and is then narrowed, so the caption has to be shortened
        // anew for a file that is already open.
        for (const int width : {1200, 700}) {
            SCOPED_TRACE(width);
            w.widget()->resize(width, w.widget()->height());
            // The resize reaches the panel through queued events; read before they run, the
            // caption could still be the one for the old width.
            FormDriver::ProcessEvents();
            const std::string caption = status.Caption();
            // "/deepfile.ico" is 13 bytes long, and with its slash included a name cut at the
            // front would not match.
            EXPECT_EQ(caption.substr(caption.size() - 13), "/deepfile.ico") << caption;
            const QFontMetrics fm(status.widget()->font());
            // Measured in the label's own font against the inside of its frame, as the count of
            // characters says nothing of the width drawn.
            EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(caption)), status.widget()->contentsRect().width())
                << caption;
            // One caption for each path is kept, at the same width, so that the comparison at the
            // end sets like against like.
            if (width == 1200) shown.push_back(caption);
        }
        listed.push_back(d.Menu("mnuFileHistory", 1).Caption());
        EXPECT_EQ(listed.back().substr(listed.back().size() - 13), "/deepfile.ico") << listed.back();
    }
    // Both paths end in the same name and folders, so a text that kept just the tail would make
    // them equal; something that tells them apart has to survive the shortening.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(listed[0], listed[1]);
}

// The marks for what cannot be seen are drawn: each is in the font the
// status bar shows names in, or in DejaVu Sans, the font the program's text
// falls back to (both installed with the program). The control pictures
// (U+240A for a line break) are in neither and showed as empty boxes.
TEST_F(MainWindowShownNames, EveryMarkIsDrawnByAnInstalledFont) {
    PixoluneProgram program;
    FormDriver d(program.Window());
    QFont shown = d.Control<pix::forms::Label>("lblStatusPanel", 0).widget()->font();
    QFont fallback(QStringLiteral("DejaVu Sans"));
    // QFontInfo gives the font really found. Where DejaVu Sans is missing another takes its place,
    // and the checks below would be about the wrong font.
    if (QFontInfo(fallback).family() != QStringLiteral("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    // With merging on, Qt borrows missing glyphs from other fonts on the machine, and a mark could
    // seem drawable here though neither font has it.
    for (QFont* f : {&shown, &fallback}) f->setStyleStrategy(QFont::NoFontMerging);
    auto drawn = [&](char32_t c) {
        return QFontMetrics(shown).inFontUcs4(c) || QFontMetrics(fallback).inFontUcs4(c);
    };
    // This also proves the probe: it has to be able to answer no, or the checks below would mean
    // nothing.
    EXPECT_FALSE(drawn(U'\u240A')) << "the old mark of a line break is drawn after all";
    // The strings are split after a hex escape because the escape takes in as many hex digits as
    // follow: "\x01b" would be one character and not a control character and a b.
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"a line feed", "a\nb"},           {"a carriage return", "a\rb"},
        {"a tab", "a\tb"},                 {"another control character", "a\x01" "b"},
        {"DEL", "a\x7F" "b"},              {"a line separator", "a\xE2\x80\xA8" "b"},
        {"a blank ending the name", "ab "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString marked = QString::fromStdString(pix::MarkedName(c.name));
        // The name must really have been changed, or a character left unmarked would go on to the
        // font check as if it were a mark.
        ASSERT_NE(marked, QString::fromStdString(c.name));
        // Goes by whole code points, so a mark outside the 16-bit range would be looked up as one
        // character and not as two halves.
        for (const char32_t ch : marked.toStdU32String())
            EXPECT_TRUE(drawn(ch)) << "U+" << std::hex << static_cast<uint32_t>(ch);
    }
}

}  // namespace
