// The program's own file dialog as a user of any desktop file dialog meets
// it: the name proposed, the answers for names completed or typed as the
// list shows them, a new folder, a list that follows its folder, the keys
// and buttons that go about folders, hidden files, sorting, titles and
// looks. Each dialog is the real one, up modally, driven by keys and
// clicks.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/commondlg.h"
#include "platform/forms/file_dialog.h"
#include "platform/forms/shell_icons.h"
#include "platform/paths.h"
#include "support/file_dialog_driver.h"
#include "support/msgbox_script.h"
#include "support/qt_dialogs.h"
#include "support/text_fit.h"
#include "support/virtual_x.h"
#include "support/window_check.h"

namespace {

namespace fs = std::filesystem;
using pix::forms::FileDialog;
using namespace testtools;

void Touch(const std::string& path, size_t bytes = 1, int64_t modified = 0) {
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    if (modified > 0) {
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
}

// The dialog of `request` (a folder dialog when `folder`), with `act` run on
// it once it is up and its first folder is listed (or read: `rows` rows).
pix::FileDialogAnswer RunDialog(const pix::FileDialogRequest& request, const std::function<void(FileDialog*)>& act,
                          int rows = 0, bool folder = false) {
    WhenQtDialogUp<FileDialog>([&, rows](FileDialog* d) {
        auto* list = DialogControl<QTreeView>(d, "treeView");
        WaitFor([&] { return list->model()->rowCount() >= rows; });
        WaitFor([] { return false; }, 50);
        act(d);
        if (d->isVisible()) d->reject();
    });
    if (folder) {
        const pix::FolderDialogAnswer a = pix::ShowFolderDialog({request.title, request.initialDir, {}});
        return {a.ok, a.path, 1};
    }
    return pix::ShowFileDialog(request);
}

pix::FileDialogRequest Request(bool save, const std::string& dir, const std::string& name = "") {
    pix::FileDialogRequest r;
    r.save = save;
    r.initialDir = dir;
    r.fileName = name;
    r.filters = {{"Icon files (*.ico)", "*.ico"}, {"All files (*)", "*"}};
    r.fileMustExist = !save;
    return r;
}

// The name proposed stands in the box, selected whole (a key typed
// replaces it), and its row is the list's current one where it is listed;
// in every kind of dialog the name goes to.
TEST(FileDialogHabits, TheNameProposedIsShownSelectedAndItsRowCurrent) {
    QtDialogsInstalled qt;
    OwnFolder own("pixproposed");
    Touch(own.path + "/aaa.ico");
    Touch(own.path + "/hopper.ico");
    Touch(own.path + "/zzz.ico");
    const struct Case {
        const char* what;
        bool save;
        const char* name;
        bool listed;
    } cases[] = {
        {"save, listed", true, "hopper.ico", true},
        {"save, a new name", true, "hopper.png", false},
        {"open, listed", false, "hopper.ico", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString box, selected, current;
        (void)RunDialog(Request(c.save, own.path, c.name),
                  [&](FileDialog* d) {
                      auto* edit = DialogControl<QLineEdit>(d, "fileNameEdit");
                      box = edit->text();
                      selected = edit->selectedText();
                      current = CurrentName(d);
                  },
                  3);
        EXPECT_EQ(box.toStdString(), c.name);
        EXPECT_EQ(selected.toStdString(), c.name);
        EXPECT_EQ(current.toStdString(), c.listed ? c.name : "");
    }
}

// A name the dialog completed, or one typed as the list shows it, answers
// the bytes of the entry listed: a name that is no UTF-8 is never written
// anew as its look-alike (U+FFFD in place of its bytes). Two entries shown
// alike answer neither: the dialog says so and stays.
TEST(FileDialogHabits, ANameCompletedOrTypedAsShownAnswersTheListedBytes) {
    QtDialogsInstalled qt;
    OwnFolder own("pixbytes");
    const std::string bad = own.path + "/bad\xFF\xFE.ico";
    Touch(bad);
    Touch(own.path + "/twin\xFF.ico");
    Touch(own.path + "/twin\xFE.ico");
    Touch(own.path + "/plain.ico");
    const QString shownBad = QString::fromUtf8("bad\uFFFD\uFFFD.ico");
    const struct Case {
        const char* what;
        bool save;
        QString typed;
        QString completed;   // the box once typed ("" as typed)
        std::string answer;  // "" none
    } cases[] = {
        {"save, completed", true, "bad", shownBad, bad},
        {"open, completed", false, "bad", shownBad, bad},
        {"save, typed as shown", true, shownBad, "", bad},
        {"open, typed as shown", false, shownBad, "", bad},
        {"save, two shown alike", true, QString::fromUtf8("twin\uFFFD.ico"), "", ""},
        {"open, two shown alike", false, QString::fromUtf8("twin\uFFFD.ico"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString box, current, said;
        const pix::FileDialogAnswer a = RunDialog(Request(c.save, own.path),
                                            [&](FileDialog* d) {
                                                TypeKeys(d, c.typed);
                                                box = DialogControl<QLineEdit>(d, "fileNameEdit")->text();
                                                current = CurrentName(d);
                                                SendKey(d, Qt::Key_Return, QStringLiteral("\r"));
                                                WaitFor([&] { return !d->isVisible(); }, 300);
                                                said = DialogControl<QLabel>(d, "statusLabel")->text();
                                            },
                                            4);
        EXPECT_EQ(box, c.completed.isEmpty() ? c.typed : c.completed);
        if (!c.answer.empty()) {
            // A name completed in the shown folder is the current row too.
            EXPECT_EQ(current, shownBad);
            EXPECT_TRUE(a.ok);
            EXPECT_TRUE(a.path == c.answer) << a.path;
        } else {
            EXPECT_FALSE(a.ok) << a.path;
            EXPECT_TRUE(said.contains("Several names")) << said.toStdString();
        }
    }
    // No look-alike was made.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(own.path)) files += e.is_regular_file();
    EXPECT_EQ(files, 4u);
}

// A new folder from the save and folder dialogs, by the New Folder button
// and by the list's context menu: it is made in the folder shown and gone
// into, and a save dialog keeps the name to save under. A folder dialog
// offers to make a folder typed that is not there.
TEST(FileDialogHabits, ANewFolderIsMadeAndGoneInto) {
    QtDialogsInstalled qt;
    OwnFolder own("pixnewfolder");
    enum How { Button, Menu };
    const struct Case {
        const char* what;
        bool folder;
        How how;
        const char* name;
    } cases[] = {
        {"save dialog, the button", false, Button, "Fresh Icons"},
        {"save dialog, the context menu", false, Menu, "From The Menu"},
        {"folder dialog, the button", true, Button, "Chosen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shown;
        QString box;
        pix::MsgBoxScript boxes({{"Name of the new folder", std::string(c.name)}});
        const pix::FileDialogAnswer a = RunDialog(
            Request(true, own.path, "keep.ico"),
            [&](FileDialog* d) {
                if (c.how == Button) {
                    ClickMiddle(DialogControl<QToolButton>(d, "newFolderButton"));
                } else {
                    // A right click on the list (which takes the keyboard,
                    // as on a screen), then its item.
                    auto* list = DialogControl<QTreeView>(d, "treeView");
                    list->setFocus();
                    QTimer::singleShot(50, [] {
                        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                        if (!menu) return;
                        for (QAction* action : menu->actions())
                            if (action->text().remove('&') == "New Folder")
                                ClickAt(menu, menu->actionGeometry(action).center());
                    });
                    const QPointF at(20, 20), global(list->viewport()->mapToGlobal(QPoint(20, 20)));
                    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton,
                                      Qt::NoModifier);
                    QApplication::sendEvent(list->viewport(), &press);
                    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton,
                                        Qt::NoModifier);
                    QApplication::sendEvent(list->viewport(), &release);
                    QContextMenuEvent right(QContextMenuEvent::Mouse, at.toPoint(), global.toPoint());
                    QApplication::sendEvent(list->viewport(), &right);
                }
                WaitFor([&] { return d->Folder() != own.path; }, 3000);
                shown = d->Folder();
                box = DialogControl<QLineEdit>(d, "fileNameEdit")->text();
                // Enter, wherever the keyboard is, takes the new folder (the
                // name in the box in it, in a save dialog).
                SendKey(d, Qt::Key_Return, QStringLiteral("\r"));
                WaitFor([&] { return !d->isVisible(); }, 2000);
            },
            0, c.folder);
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(fs::is_directory(own.path + "/" + c.name));
        EXPECT_EQ(shown, own.path + "/" + c.name);
        if (!c.folder) {
            EXPECT_EQ(box, "keep.ico");
        }
        EXPECT_TRUE(a.ok);
        EXPECT_EQ(a.path, own.path + "/" + c.name + (c.folder ? "" : "/keep.ico"));
    }
    // A folder typed into a folder dialog that is not there: made when the
    // user says so, and chosen.
    for (const int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbYes ? "Yes" : "No");
        pix::MsgBoxScript boxes({{"There is no such folder. Make it?", answer}});
        const pix::FileDialogAnswer a = RunDialog(Request(true, own.path),
                                            [&](FileDialog* d) {
                                                TypeKeys(d, "typed/deeper\n");
                                                WaitFor([&] { return !d->isVisible(); }, 2000);
                                            },
                                            0, true);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(a.ok, answer == vbYes);
        EXPECT_EQ(fs::is_directory(own.path + "/typed/deeper"), answer == vbYes);
        if (answer == vbYes) {
            EXPECT_EQ(a.path, own.path + "/typed/deeper");
        }
    }
}

// A save dialog's name to save under stays when the user goes into a
// folder by typing its name or a path into the box: the box gives back the
// name it held, and Enter saves under it there.
TEST(FileDialogHabits, AFolderTypedIntoTheBoxGivesTheNameToSaveUnderBack) {
    QtDialogsInstalled qt;
    OwnFolder own("pixtypedfolder");
    fs::create_directories(own.path + "/sub/deeper");
    const struct Case {
        const char* typed;
        const char* into;
    } cases[] = {{"sub\n", "/sub"}, {"sub/deeper/\n", "/sub/deeper"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QString box;
        const pix::FileDialogAnswer a = RunDialog(Request(true, own.path, "keep.ico"), [&](FileDialog* d) {
            WaitFor([&] { return !ListedNames(d).isEmpty(); }, 3000);
            DialogControl<QLineEdit>(d, "fileNameEdit")->clear();
            TypeKeys(d, QString::fromUtf8(c.typed));
            WaitFor([&] { return d->Folder() == own.path + c.into; }, 3000);
            box = DialogControl<QLineEdit>(d, "fileNameEdit")->text();
            SendKey(d, Qt::Key_Return, QStringLiteral("\r"));
            WaitFor([&] { return !d->isVisible(); }, 2000);
        });
        EXPECT_EQ(box, "keep.ico");
        EXPECT_TRUE(a.ok);
        EXPECT_EQ(a.path, own.path + c.into + "/keep.ico");
    }
}

// The list follows its folder while it is shown: a file made there is
// listed within moments, F5 reads the folder again at once (a size that
// changed), and a name typed that the listing does not hold yet is looked
// at before it is called missing.
TEST(FileDialogHabits, TheListFollowsItsFolder) {
    QtDialogsInstalled qt;
    OwnFolder own("pixfollow");
    Touch(own.path + "/one.ico", 10);
    bool appeared = false;
    QString sizeBefore, sizeAfter;
    const pix::FileDialogAnswer a = RunDialog(
        Request(false, own.path),
        [&](FileDialog* d) {
            Touch(own.path + "/made later.ico");
            appeared = WaitFor([&] { return RowNamed(d, "made later.ico").isValid(); },
                               3 * FileDialog::kFollowEveryMs + 1000);
            // F5: the size of a file that grew.
            WaitFor([&] { return !RowNamed(d, "one.ico", 1).data().toString().isEmpty(); });
            sizeBefore = RowNamed(d, "one.ico", 1).data().toString();
            Touch(own.path + "/one.ico", 300000);
            DialogControl<QTreeView>(d, "treeView")->setFocus();
            SendKey(d, Qt::Key_F5);
            WaitFor([&] { return RowNamed(d, "one.ico", 1).data().toString() != sizeBefore; }, 700);
            sizeAfter = RowNamed(d, "one.ico", 1).data().toString();
            // A file made this moment, typed at once.
            Touch(own.path + "/just now.ico");
            DialogControl<QLineEdit>(d, "fileNameEdit")->clear();
            TypeKeys(d, "just now.ico\n");
            WaitFor([&] { return !d->isVisible(); }, 2000);
        },
        1);
    EXPECT_TRUE(appeared);
    EXPECT_NE(sizeAfter, sizeBefore);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.path, own.path + "/just now.ico");
    // A row chosen, then another name typed over it while the folder is
    // read again: Enter takes the name typed, not the row kept current.
    const pix::FileDialogAnswer c = RunDialog(
        Request(true, own.path),
        [&](FileDialog* d) {
            ClickRow(d, RowNamed(d, "one.ico"));
            auto* edit = DialogControl<QLineEdit>(d, "fileNameEdit");
            edit->clear();
            TypeKeys(d, "other name.ico");
            Touch(own.path + "/made meanwhile.ico");
            WaitFor([&] { return RowNamed(d, "made meanwhile.ico").isValid(); },
                    3 * FileDialog::kFollowEveryMs + 1000);
            SendKey(d, Qt::Key_Return, QStringLiteral("\r"));
            WaitFor([&] { return !d->isVisible(); }, 2000);
        },
        1);
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.path, own.path + "/other name.ico");
    // A name that is not there is said to be missing, in the dialog.
    QString said;
    const pix::FileDialogAnswer b = RunDialog(Request(false, own.path),
                                        [&](FileDialog* d) {
                                            TypeKeys(d, "never made.ico\n");
                                            said = DialogControl<QLabel>(d, "statusLabel")->text();
                                        },
                                        1);
    EXPECT_FALSE(b.ok);
    EXPECT_TRUE(said.contains("There is no such file.")) << said.toStdString();
}

// The keys and buttons that go about folders: Alt+Up and Backspace to the
// parent, Alt+Left and Alt+Right (and the Back and Forward buttons) along
// the folders gone into; Backspace in the name box still deletes.
TEST(FileDialogHabits, KeysAndButtonsGoUpBackAndForward) {
    QtDialogsInstalled qt;
    OwnFolder own("pixkeys");
    const std::string top = own.path, sub = own.path + "/sub", inner = own.path + "/sub/inner";
    fs::create_directories(inner);
    enum Where { List, Box };
    const struct Step {
        const char* what;
        Where where;
        int key;  // 0: a button
        Qt::KeyboardModifiers mods;
        const char* button;
        std::string after;
    } steps[] = {
        {"Alt+Up in the list", List, Qt::Key_Up, Qt::AltModifier, "", sub},
        {"Alt+Up in the name box", Box, Qt::Key_Up, Qt::AltModifier, "", top},
        {"Alt+Left", List, Qt::Key_Left, Qt::AltModifier, "", sub},
        {"Alt+Left again", Box, Qt::Key_Left, Qt::AltModifier, "", inner},
        {"Alt+Right", List, Qt::Key_Right, Qt::AltModifier, "", sub},
        {"Backspace in the list", List, Qt::Key_Backspace, Qt::NoModifier, "", top},
        {"the Back button", List, 0, Qt::NoModifier, "backButton", sub},
        {"the Forward button", List, 0, Qt::NoModifier, "forwardButton", top},
        {"the Parent Folder button", List, 0, Qt::NoModifier, "toParentButton", pix::FolderOf(top)},
    };
    std::vector<std::string> seen;
    QString afterBackspace;
    (void)RunDialog(Request(false, inner),
              [&](FileDialog* d) {
                  for (const Step& s : steps) {
                      if (s.key == 0) {
                          ClickMiddle(DialogControl<QToolButton>(d, s.button));
                      } else {
                          if (s.where == List) DialogControl<QTreeView>(d, "treeView")->setFocus();
                          else DialogControl<QLineEdit>(d, "fileNameEdit")->setFocus();
                          SendKey(d, s.key, QString(), s.mods);
                      }
                      seen.push_back(d->Folder());
                  }
                  // Backspace in the name box takes a character back.
                  TypeKeys(d, "ab");
                  SendKey(d, Qt::Key_Backspace);
                  afterBackspace = DialogControl<QLineEdit>(d, "fileNameEdit")->text();
                  seen.push_back(d->Folder());
              });
    ASSERT_EQ(seen.size(), std::size(steps) + 1);
    for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(seen[i], steps[i].after) << steps[i].what;
    EXPECT_EQ(afterBackspace, "a");
    EXPECT_EQ(seen.back(), pix::FolderOf(top));
}

// Back, Forward and Parent Folder show plainly whether they can be used:
// an arrow that stands out from the dialog (pixels of a contrast of 3 or
// more to its background) where the step can be taken, none where it
// cannot. Seen as on a user's screen: on an X display under a window
// manager, with the desktop's icon theme (whose own arrows are pale grey
// in both states); the offscreen platform draws no theme's icons.
TEST(FileDialogHabitsX11, StepButtonsOnTheDesktop) {
    if (testtools::OnVirtualDisplay()) GTEST_SKIP() << "this is the copy on the virtual display";
    std::string why;
    EXPECT_TRUE(testtools::RunCopyUnderWindowManager("FileDialogHabitsOnX.*", why)) << why;
}

TEST(FileDialogHabitsOnX, TheStepButtonsShowPlainlyWhetherTheyCanBeUsed) {
    if (!testtools::OnVirtualDisplay()) GTEST_SKIP() << "runs on the virtual display only";
    // The icon theme the program's main window chooses as it loads.
    pix::shell::ChooseIconTheme();
    QtDialogsInstalled qt;
    OwnFolder own("pixsteps");
    fs::create_directories(own.path + "/sub");
    const char* const buttons[] = {"backButton", "forwardButton", "toParentButton"};
    struct Seen {
        bool enabled;
        int ink;
    };
    std::vector<std::vector<Seen>> seen;  // per state, per button
    (void)RunDialog(Request(false, own.path + "/sub"), [&](FileDialog* d) {
        const auto look = [&] {
            std::vector<Seen> now;
            const QColor back = d->palette().color(QPalette::Window);
            for (const char* name : buttons) {
                auto* b = DialogControl<QToolButton>(d, name);
                const QImage shown = d->grab(QRect(b->mapTo(d, QPoint(0, 0)), b->size())).toImage();
                int ink = 0;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        ink += pix::test::ContrastRatio(shown.pixelColor(x, y), back) >= 3.0;
                now.push_back({b->isEnabled(), ink});
            }
            seen.push_back(now);
        };
        look();  // no step behind or ahead
        SendKey(d, Qt::Key_Up, QString(), Qt::AltModifier);
        look();  // one behind
        SendKey(d, Qt::Key_Left, QString(), Qt::AltModifier);
        look();  // one ahead
        TypeKeys(d, "/\n");
        WaitFor([&] { return d->Folder() == "/"; });
        look();  // at the root, nothing above
    });
    const bool usable[][3] = {{false, false, true}, {true, false, true}, {false, true, true}, {true, false, false}};
    ASSERT_EQ(seen.size(), std::size(usable));
    for (size_t state = 0; state < seen.size(); ++state)
        for (size_t b = 0; b < std::size(buttons); ++b) {
            SCOPED_TRACE(std::string(buttons[b]) + " in state " + std::to_string(state));
            EXPECT_EQ(seen[state][b].enabled, usable[state][b]);
            if (usable[state][b]) EXPECT_GE(seen[state][b].ink, 40);
            else EXPECT_EQ(seen[state][b].ink, 0);
        }
}

// Ctrl+L puts the folder's path in the name box to go on typing, and "/"
// typed in the list starts a path from the root there.
TEST(FileDialogHabits, CtrlLAndSlashPutAPathInTheNameBox) {
    QtDialogsInstalled qt;
    OwnFolder own("pixpath");
    Touch(own.path + "/a.ico");
    QString afterCtrlL, afterSlash;
    bool boxFocused = false;
    (void)RunDialog(Request(false, own.path),
              [&](FileDialog* d) {
                  auto* list = DialogControl<QTreeView>(d, "treeView");
                  auto* edit = DialogControl<QLineEdit>(d, "fileNameEdit");
                  list->setFocus();
                  SendKey(d, Qt::Key_L, QString(), Qt::ControlModifier);
                  afterCtrlL = edit->text();
                  edit->clear();
                  list->setFocus();
                  SendKey(d, Qt::Key_Slash, QStringLiteral("/"));
                  afterSlash = edit->text();
                  boxFocused = edit->hasFocus();
              },
              1);
    EXPECT_EQ(afterCtrlL.toStdString(), own.path + "/");
    EXPECT_EQ(afterSlash, "/");
    EXPECT_TRUE(boxFocused);
}

// Hidden (dot) files are listed after Ctrl+H, or the context menu's item,
// and hidden again by the same.
TEST(FileDialogHabits, CtrlHShowsHiddenFiles) {
    QtDialogsInstalled qt;
    OwnFolder own("pixhidden");
    Touch(own.path + "/shown.ico");
    Touch(own.path + "/.hidden.ico");
    std::vector<QStringList> lists;
    (void)RunDialog(Request(false, own.path),
              [&](FileDialog* d) {
                  lists.push_back(ListedNames(d));
                  DialogControl<QLineEdit>(d, "fileNameEdit")->setFocus();
                  SendKey(d, Qt::Key_H, QString(), Qt::ControlModifier);
                  lists.push_back(ListedNames(d));
                  SendKey(d, Qt::Key_H, QString(), Qt::ControlModifier);
                  lists.push_back(ListedNames(d));
                  auto* list = DialogControl<QTreeView>(d, "treeView");
                  QTimer::singleShot(50, [] {
                      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                      if (!menu) return;
                      for (QAction* action : menu->actions())
                          if (action->text().remove('&') == "Show Hidden Files")
                              ClickAt(menu, menu->actionGeometry(action).center());
                  });
                  QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(20, 20),
                                          list->viewport()->mapToGlobal(QPoint(20, 20)));
                  QApplication::sendEvent(list->viewport(), &right);
                  lists.push_back(ListedNames(d));
              },
              1);
    const QStringList shown{"shown.ico"}, all{".hidden.ico", "shown.ico"};
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0], shown);
    EXPECT_EQ(lists[1], all);
    EXPECT_EQ(lists[2], shown);
    EXPECT_EQ(lists[3], all);
}

// A click on a column's title sorts the list by it, a second click the
// other way round; folders stay first either way, and the current entry
// stays current.
TEST(FileDialogHabits, AClickOnAColumnTitleSortsByIt) {
    QtDialogsInstalled qt;
    OwnFolder own("pixsort");
    fs::create_directories(own.path + "/folder");
    Touch(own.path + "/b.ico", 3000, 1500000000);
    Touch(own.path + "/a.ico", 1000, 1600000000);
    Touch(own.path + "/c.txt", 2000, 1400000000);
    const struct Case {
        const char* what;
        int column;
        QStringList order;
    } cases[] = {
        {"size", 1, {"folder", "a.ico", "c.txt", "b.ico"}},
        {"size, the other way", 1, {"folder", "b.ico", "c.txt", "a.ico"}},
        {"date", 3, {"folder", "c.txt", "b.ico", "a.ico"}},
        {"date, the other way", 3, {"folder", "a.ico", "b.ico", "c.txt"}},
        {"type", 2, {"folder", "c.txt", "a.ico", "b.ico"}},
        {"name", 0, {"folder", "a.ico", "b.ico", "c.txt"}},
        {"name, the other way", 0, {"folder", "c.txt", "b.ico", "a.ico"}},
    };
    std::vector<QStringList> orders;
    std::vector<QString> currents;
    pix::FileDialogRequest r = Request(false, own.path);
    r.filterIndex = 2;  // all files
    (void)RunDialog(r,
              [&](FileDialog* d) {
                  WaitFor([&] { return !RowNamed(d, "a.ico", 3).data().toString().isEmpty(); });
                  ClickRow(d, RowNamed(d, "b.ico"));
                  for (const Case& c : cases) {
                      ClickColumnTitle(d, c.column);
                      orders.push_back(ListedNames(d));
                      currents.push_back(CurrentName(d));
                  }
              },
              4);
    ASSERT_EQ(orders.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(orders[i], cases[i].order) << cases[i].what;
        EXPECT_EQ(currents[i], "b.ico") << cases[i].what;
    }
}

// Another file type keeps the name a save dialog proposes (or one typed);
// an open dialog empties its box.
TEST(FileDialogHabits, AnotherFileTypeKeepsTheNameToSaveUnder) {
    QtDialogsInstalled qt;
    OwnFolder own("pixtype");
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        QString box;
        (void)RunDialog(Request(save, own.path, save ? "keep.ico" : ""), [&](FileDialog* d) {
            if (!save) TypeKeys(d, "typed.ico");
            auto* types = DialogControl<QComboBox>(d, "fileTypeCombo");
            types->setFocus();
            SendKey(d, Qt::Key_Down);
            box = DialogControl<QLineEdit>(d, "fileNameEdit")->text();
        });
        EXPECT_EQ(box, save ? "keep.ico" : "");
    }
}

// Every dialog is named by what it does when its caller gives no title,
// and by the caller's title when it gives one.
TEST(FileDialogHabits, EveryDialogHasATitle) {
    QtDialogsInstalled qt;
    OwnFolder own("pixtitle");
    const struct Case {
        bool save, folder;
        const char* given;
        const char* shown;
    } cases[] = {
        {false, false, "", "Open"},
        {true, false, "", "Save As"},
        {false, true, "", "Choose a Folder"},
        {false, false, "Load Palette", "Load Palette"},
        {true, false, "Export", "Export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        QString title;
        pix::FileDialogRequest r = Request(c.save, own.path);
        r.title = c.given;
        (void)RunDialog(r, [&](FileDialog* d) { title = d->windowTitle(); }, 0, c.folder);
        EXPECT_EQ(title.toStdString(), c.shown);
    }
}

// Looks: a name of 255 bytes is shortened in its middle (its tool tip is
// whole) and the dialog keeps its size; folders show their date; the
// column titles stand whole over a folder that is empty or cannot be read.
TEST(FileDialogHabits, LongNamesEmptyFoldersAndFoldersDates) {
    QtDialogsInstalled qt;
    OwnFolder own("pixlooks");
    const std::string longName = std::string(251, 'n') + ".ico";
    Touch(own.path + "/" + longName);
    fs::create_directories(own.path + "/sub");
    fs::create_directories(own.path + "/empty");
    fs::create_directories(own.path + "/closed");
    ::chmod((own.path + "/closed").c_str(), 0);
    QSize before, after;
    QString shown, tip, folderDate;
    std::vector<std::string> faults;
    (void)RunDialog(Request(false, own.path),
              [&](FileDialog* d) {
                  before = d->size();
                  WaitFor([&] { return !RowNamed(d, "sub", 3).data().toString().isEmpty(); });
                  WaitFor([] { return false; }, 200);
                  after = d->size();
                  auto* list = DialogControl<QTreeView>(d, "treeView");
                  for (int r = 0; r < list->model()->rowCount(); ++r) {
                      const QModelIndex at = list->model()->index(r, 0);
                      if (at.data(Qt::ToolTipRole).toString().size() > 200) {
                          shown = at.data().toString();
                          tip = at.data(Qt::ToolTipRole).toString();
                      }
                  }
                  folderDate = RowNamed(d, "sub", 3).data().toString();
                  for (const std::string& f : pix::test::CutColumnTexts(d)) faults.push_back("listed: " + f);
                  // An empty folder, and one that cannot be read.
                  for (const char* name : {"empty", "closed"}) {
                      TypeKeys(d, QString::fromLatin1(name) + "\n");
                      WaitFor([&] { return d->Folder() == own.path + "/" + name; });
                      WaitFor([] { return false; }, 200);
                      for (const std::string& f : pix::test::CutColumnTexts(d))
                          faults.push_back(std::string(name) + ": " + f);
                      if (list->header()->sectionSize(0) <= 0 || list->header()->sectionSize(3) <= 0)
                          faults.push_back(std::string(name) + ": the column titles are gone");
                      SendKey(d, Qt::Key_Up, QString(), Qt::AltModifier);
                  }
              },
              3);
    ::chmod((own.path + "/closed").c_str(), 0700);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(tip.toStdString(), longName);
    EXPECT_FALSE(folderDate.isEmpty());
    EXPECT_TRUE(faults.empty()) << pix::test::JoinLines(faults);
}

// A folder of 200,000 files: listed, sorted by size both ways, its hidden
// files shown and its end reached, and the window's thread is never held
// nor works long between two of its events.
TEST(FileDialogHabits, AFolderOf200000FilesHoldsNothing) {
    QtDialogsInstalled qt;
    OwnFolder own("pixhuge");
    constexpr int kFiles = 200000;
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/%sicon %06d.ico", i % 100 == 0 ? "." : "", i);
        const int fd = ::open((own.path + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    int listed = 0, withHidden = 0;
    WindowThreadWatch watch;
    (void)RunDialog(Request(false, own.path),
              [&](FileDialog* d) {
                  auto* list = DialogControl<QTreeView>(d, "treeView");
                  WaitFor([&] { return list->model()->rowCount() >= kFiles - kFiles / 100; }, 20000);
                  listed = list->model()->rowCount();
                  list->setFocus();
                  // Each step is one command of the user's, with the
                  // window's events between them as a user's hand leaves.
                  const auto pause = [] { WaitFor([] { return false; }, 50); };
                  ClickColumnTitle(d, 1);
                  pause();
                  ClickColumnTitle(d, 1);
                  pause();
                  SendKey(d, Qt::Key_H, QString(), Qt::ControlModifier);
                  withHidden = list->model()->rowCount();
                  pause();
                  SendKey(d, Qt::Key_End);
                  WaitFor([] { return false; }, 1500);
              });
    watch.Stop();
    EXPECT_EQ(listed, kFiles - kFiles / 100);
    EXPECT_EQ(withHidden, kFiles);
    EXPECT_LT(watch.LongestHeldMs(), kHeldAtMostMs);
    EXPECT_LT(watch.LongestWorkMs(), testtools::kWorkAtMostMs);
}

}  // namespace
