// The Qt side of the seam: the real program's message boxes and file
// dialogs, answered by pressing their buttons once they are up.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/forms/commondlg.h"
#include "platform/forms/forms.h"
#include "platform/forms/file_dialog.h"
#include "platform/msgbox.h"
#include "support/file_dialog_driver.h"
#include "support/qt_dialogs.h"
#include "support/text_fit.h"
#include "support/stuck_folder.h"
#include "support/test_guard.h"
#include "support/window_check.h"
#include "support/window_heartbeat.h"

namespace {

using testtools::QtDialogsInstalled;
using testtools::WhenQtDialogUp;

TEST(QtDialogs, MessageBoxShowsTextAndButtonsAndAnswersThePressedOne) {
    QtDialogsInstalled qt;
    struct Case {
        int buttons;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {{vbYesNo + vbQuestion, QMessageBox::No, vbNo},
                 {vbYesNoCancel, QMessageBox::Cancel, vbCancel},
                 {vbOKOnly + vbInformation, QMessageBox::Ok, vbOK},
                 {vbRetryCancel, QMessageBox::Retry, vbRetry}};
    for (const Case& c : cases) {
        QString text, title;
        WhenQtDialogUp<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            box->button(c.press)->click();
        });
        EXPECT_EQ(pix::MsgBox(std::string("Line one.") + vbCrLf + "Proceed anyway?", c.buttons), c.answer);
        EXPECT_EQ(text, "Line one.\nProceed anyway?");
        EXPECT_EQ(title, "Pixolune");
    }
}

// A box with a short text is still wide enough for its title beside the
// title bar's icon and buttons, so the window manager shows the title whole.
TEST(QtDialogs, AShortBoxLeavesRoomForItsTitle) {
    QtDialogsInstalled qt;
    int width = 0, titleWidth = 0;
    WhenQtDialogUp<QMessageBox>([&](QMessageBox* box) {
        width = box->width();
        QFont bold = QApplication::font();
        bold.setBold(true);
        titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(pix::MsgBox("4 file(s) saved.", vbSystemModal), vbOK);
    EXPECT_GT(titleWidth, 0);
    EXPECT_GE(width, titleWidth + 150);
}

// A box asked while a modal window of the program is up (a tool dialog
// whose button asks a question) belongs to that window, so it opens above
// it and never behind it.
TEST(QtDialogs, MessageBoxOverAModalWindowBelongsToIt) {
    QtDialogsInstalled qt;
    QDialog tool;
    tool.setWindowTitle("tool");
    QWidget* owner = nullptr;
    int answer = 0;
    QTimer::singleShot(0, &tool, [&] {
        WhenQtDialogUp<QMessageBox>([&](QMessageBox* box) {
            owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            box->button(QMessageBox::Yes)->click();
        });
        answer = pix::MsgBox("Replace the item?", vbYesNo + vbQuestion);
        tool.accept();
    });
    tool.exec();
    EXPECT_EQ(answer, vbYes);
    EXPECT_EQ(owner, &tool);
}

TEST(QtDialogs, InputBoxGivesTypedTextOrNothing) {
    QtDialogsInstalled qt;
    QString label;
    WhenQtDialogUp<QInputDialog>([&](QInputDialog* d) {
        label = d->labelText();
        d->setTextValue("Cursor 7");
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    EXPECT_EQ(pix::InputBox("Name?", "", "Cursor 1"), "Cursor 7");
    EXPECT_EQ(label, "Name?");
    WhenQtDialogUp<QInputDialog>(
        [](QInputDialog* d) { QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection); });
    EXPECT_EQ(pix::InputBox("Name?", "", "Cursor 1"), "");
}

using pix::forms::FileDialog;
using testtools::ClickAt;
using testtools::ClickRow;
using testtools::DialogControl;
using testtools::ListedNames;
using testtools::OwnFolder;
using testtools::RowNamed;
using testtools::SendKey;
using testtools::TypeKeys;
using testtools::WaitFor;

TEST(QtDialogs, OpenDialogMatchesPatternsWithoutRegardToCase) {
    QtDialogsInstalled qt;
    OwnFolder own("pixqtdlg");
    const std::string dir = own.path;
    std::ofstream(dir + "/UPPER.ICO") << "x";
    std::ofstream(dir + "/notes.txt") << "x";
    QStringList types, listed;
    WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
        auto* combo = DialogControl<QComboBox>(d, "fileTypeCombo");
        for (int i = 0; i < combo->count(); ++i) types << combo->itemText(i);
        WaitFor([&] { return !ListedNames(d).isEmpty(); });
        listed = ListedNames(d);
        TypeKeys(d, "UPPER.ICO\n");
        if (d->isVisible()) d->reject();
    });
    pix::FileDialogRequest r;
    r.title = "Open";
    r.initialDir = dir;
    r.filters = {{"Icons (*.ico)", "*.ico;*.cur"}, {"All files", "*.*"}};
    r.fileMustExist = true;
    pix::FileDialogAnswer a = pix::ShowFileDialog(r);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.path, dir + "/UPPER.ICO");
    EXPECT_EQ(a.filterIndex, 1);
    EXPECT_EQ(types, QStringList({"Icons (*.ico)", "All files"}));
    EXPECT_EQ(listed, QStringList({"UPPER.ICO"}));
}

// Escape closes the open and save dialogs, whatever was typed in the file
// name box first: a folder's path, with Return to enter it, a path into a
// folder, or a name (completed or not).
TEST(QtDialogs, EscapeClosesTheFileDialogsAfterAPathIsTyped) {
    QtDialogsInstalled qt;
    OwnFolder own("pixqtesc");
    const std::string dir = own.path;
    std::filesystem::create_directories(dir + "/sub/inner");
    std::ofstream(dir + "/sub/a.ico") << "x";
    std::ofstream(dir + "/abc.ico") << "x";
    const struct {
        const char* what;
        bool save;
        QString typed;
    } cases[] = {
        {"open, a folder's path", false, QString::fromStdString(dir + "/sub/")},
        {"open, a folder's path and Return", false, QString::fromStdString(dir + "/sub\n")},
        {"open, a folder's path ending in / and Return", false, QString::fromStdString(dir + "/sub/\n")},
        {"save, a folder's path and Return", true, QString::fromStdString(dir + "/sub\n")},
        {"open, a path into a folder", false, QString::fromStdString(dir + "/sub/zz")},
        {"open, a name completed", false, QStringLiteral("ab")},
        {"save, a folder's path", true, QString::fromStdString(dir + "/sub/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool stillUp = false;
        WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
            TypeKeys(d, c.typed);
            WaitFor([] { return false; }, 100);
            SendKey(d, Qt::Key_Escape);
            stillUp = d->isVisible();
            // A dialog still up is closed here, so the test goes on.
            if (stillUp) QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        });
        pix::FileDialogRequest r;
        r.title = c.save ? "Save" : "Open";
        r.save = c.save;
        r.initialDir = dir;
        r.filters = {{"Icons (*.ico)", "*.ico"}};
        r.fileMustExist = !c.save;
        const pix::FileDialogAnswer a = pix::ShowFileDialog(r);
        EXPECT_FALSE(a.ok);
        EXPECT_FALSE(stillUp) << "Escape left the dialog up";
    }
}

// A file name is bytes: the open dialogs list a file whose name is not
// UTF-8 (as far as it can be shown) among the others, filtered by the file
// type like them, and choosing it answers its exact bytes, whichever way
// it is chosen; the preview panel hears its bytes too.
TEST(QtDialogs, OpenDialogsListAndOpenNamesOfAnyBytes) {
    QtDialogsInstalled qt;
    OwnFolder own("pixqtbytes");
    const std::string dir = own.path;
    const std::string latin1 = dir + "/caf\xE9.ico";
    for (const std::string name : {"plain.ico", "caf\xE9.ico", "a\xFF\xFE" "b.cur", "notes\xE9.txt", ".hidden\xE9.ico"})
        std::ofstream(dir + "/" + name) << "x";
    ASSERT_EQ(::mkdir((dir + "/folder\xE9.ico").c_str(), 0700), 0);
    enum How { ClickAndOpen, DoubleClick, Enter };
    struct Case {
        const char* name;
        How how;
        bool panel;
    };
    const Case cases[] = {
        {"a click and Open", ClickAndOpen, false},
        {"a double click", DoubleClick, false},
        {"Enter", Enter, false},
        {"a click and Open, with the preview panel", ClickAndOpen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        bool clicked = false;
        WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
            WaitFor([&] { return ListedNames(d).size() >= 4; });
            shown = ListedNames(d);
            const QModelIndex row = RowNamed(d, QString::fromUtf8("caf\uFFFD.ico"));
            if (!row.isValid()) return d->reject();
            ClickRow(d, row, c.how == DoubleClick);
            clicked = true;
            if (c.how == ClickAndOpen) {
                auto* box = DialogControl<QDialogButtonBox>(d, "buttonBox");
                QPushButton* open = box->button(QDialogButtonBox::Open);
                ClickAt(open, open->rect().center());
            } else if (c.how == Enter) {
                SendKey(d, Qt::Key_Return, QStringLiteral("\r"));
            }
            if (d->isVisible()) QTimer::singleShot(200, d, [d] { d->reject(); });
        });
        pix::FileDialogRequest r;
        r.title = "Open";
        r.initialDir = dir;
        r.filters = {{"Icons and cursors (*.ico, *.cur)", "*.ico;*.cur"}};
        r.fileMustExist = true;
        std::vector<std::string> previewed;
        pix::FileDialogAnswer a;
        if (c.panel) {
            pix::FileDialogPanel panel;
            panel.selectionChanged = [&](const std::string& p) { previewed.push_back(p); };
            a = pix::ShowQtOpenDialogWithPanel(r, panel);
        } else {
            a = pix::ShowFileDialog(r);
        }
        EXPECT_TRUE(clicked);
        // The folder first, then the files the type lets through; neither
        // the text file nor the hidden one.
        EXPECT_EQ(shown, QStringList({QString::fromUtf8("folder\uFFFD.ico"), QString::fromUtf8("a\uFFFD\uFFFD" "b.cur"),
                                      QString::fromUtf8("caf\uFFFD.ico"), "plain.ico"}));
        EXPECT_TRUE(a.ok);
        EXPECT_TRUE(a.path == latin1) << a.path;
        if (c.panel) {
            EXPECT_TRUE(!previewed.empty() && previewed.back() == latin1);
        }
    }
}

// The file dialogs (open, save as, folder) as a user meets them, in a
// folder of long names: the titles and texts of every column (name, size,
// type, date) are whole, and no line of the list touches its border.
TEST(QtDialogs, FileDialogsShowWholeColumnsOfTheirList) {
    QtDialogsInstalled qt;
    OwnFolder own("pixqtcolumns");
    const std::string dir = own.path;
    std::ofstream(dir + "/a rather long name for the icon of this folder (copy 12).ico") << std::string(3000, 'x');
    std::ofstream(dir + "/walk.gif") << "GIF89a";
    std::filesystem::create_directories(dir + "/Icons of the whole of last year");
    enum Kind { Open, Save, Folder };
    const struct Case {
        Kind kind;
        const char* name;
        int rows;  // the lines the list shows once the folder is read
    } cases[] = {{Open, "open", 3}, {Save, "save as", 3}, {Folder, "folder", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> faults;
        int listed = 0;
        WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
            auto* tree = DialogControl<QTreeView>(d, "treeView");
            // The folder is read off the window's thread; then the sizes and dates.
            WaitFor([&] { return tree->model()->rowCount() >= c.rows; });
            WaitFor([] { return false; }, 200);
            listed = tree->model()->rowCount();
            faults = pix::test::CutColumnTexts(d);
            for (const std::string& f : pix::test::TextsAtListBorder(d)) faults.push_back(f);
            if (const char* out = std::getenv("PIX_SCREENSHOT_DIR"))
                d->grab().save(QString::fromStdString(std::string(out) + "/file_dialog_" + c.name + ".png"));
            d->reject();
        });
        pix::FileDialogRequest r;
        r.title = c.name;
        r.initialDir = dir;
        r.filters = {{"All files", "*"}};
        switch (c.kind) {
            case Open: r.fileMustExist = true; (void)pix::ShowFileDialog(r); break;
            case Save:
                r.save = true;
                r.filters = {{"Animated GIF (*.gif)", "*.gif"}, {"All files", "*"}};
                r.filterIndex = 2;
                (void)pix::ShowFileDialog(r);
                break;
            case Folder: (void)pix::ShowFolderDialog({c.name, dir, {}}); break;
        }
        EXPECT_GE(listed, c.rows);
        EXPECT_TRUE(faults.empty()) << pix::test::JoinLines(faults);
    }
}

}  // namespace

namespace {

// The longest wait of the event loop between ticks of a 10 ms timer while
// events run for `ms` milliseconds.
qint64 LongestStall(int ms) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return std::max(longest, clock.elapsed() - last);
}

// Stops the test program with a message when the main thread stops
// answering: a dialog that blocks in a read never comes back on its own.
class StallGuard {
public:
    explicit StallGuard(int seconds) : seconds_(seconds) {
        beat_.start(100);
        QObject::connect(&beat_, &QTimer::timeout, [this] { last_ = Now(); });
        last_ = Now();
        thread_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (Now() - last_ > seconds_ * 1000) {
                    std::lock_guard<std::mutex> lock(whatLock_);
                    std::fprintf(stderr, "The window has not answered for %d s: a file dialog blocks (%s)\n",
                                 seconds_, what_.c_str());
                    std::fflush(stderr);
                    std::_Exit(1);
                }
            }
        });
    }
    ~StallGuard() {
        stop_ = true;
        thread_.join();
    }
    // What the dialog is doing, for the message.
    void Doing(const std::string& what) {
        std::lock_guard<std::mutex> lock(whatLock_);
        what_ = what;
    }

private:
    static int64_t Now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    int seconds_;
    std::mutex whatLock_;
    std::string what_;
    QTimer beat_;
    std::atomic<int64_t> last_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Files opened or read in a folder while it lives (inotify).
class OpenWatch {
public:
    explicit OpenWatch(const std::string& dir) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Names of the files (not the folder itself) opened or read so far.
    std::set<std::string> Opened() {
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0 && !(e->mask & IN_ISDIR)) opened_.insert(e->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return opened_;
    }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::set<std::string> opened_;
};

// Every kind of file dialog the program shows (open, save, open with the
// preview panel, folder), each with a special or huge file typed into its
// name box and, where listed, clicked: a pipe, /dev/zero, /proc/kmsg, a
// 2 GB sparse file and a plain file whose name says nothing of its content.
// The window keeps answering, the dialog closes, and no file the dialog
// lists is opened or read. The folder is the test's own.
TEST(QtDialogs, FileDialogsNeverReadTheFilesTheyList) {
    QtDialogsInstalled qt;
    OwnFolder own("pixqtspecial");
    const std::string dir = own.path;
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::ofstream(dir + "/notes") << "GIF89a but not a picture";
    {
        std::ofstream big(dir + "/sparse.ico");
    }
    std::filesystem::resize_file(dir + "/sparse.ico", 2ull << 30);
    OpenWatch watch(dir);
    ASSERT_TRUE(watch.ok());
    StallGuard guard(10);

    enum Kind { Open, Save, OpenWithPanel, Folder };
    const std::pair<Kind, const char*> kinds[] = {
        {Open, "open"}, {Save, "save"}, {OpenWithPanel, "open with panel"}, {Folder, "folder"}};
    const std::string targets[] = {dir + "/pipe", "/dev/zero", "/proc/kmsg", dir + "/sparse.ico", dir + "/notes"};
    for (const auto& [kind, kindName] : kinds) {
        for (const std::string& target : targets) {
            SCOPED_TRACE(std::string(kindName) + ": " + target);
            guard.Doing(std::string(kindName) + " dialog, " + target);
            const QString path = QString::fromStdString(target);
            qint64 stall = -1;
            WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
                TypeKeys(d, path);
                WaitFor([&] { return !ListedNames(d).isEmpty(); }, 1000);
                const QModelIndex row = RowNamed(d, QFileInfo(path).fileName());
                if (row.isValid()) ClickRow(d, row);
                stall = LongestStall(600);
                d->reject();
            });
            std::vector<std::string> selected;
            pix::FileDialogRequest r;
            r.title = kindName;
            r.initialDir = dir;
            r.filters = {{"All files", "*"}};
            switch (kind) {
                case Open: r.fileMustExist = true; (void)pix::ShowFileDialog(r); break;
                case Save: r.save = true; (void)pix::ShowFileDialog(r); break;
                case OpenWithPanel: {
                    pix::FileDialogPanel panel;
                    panel.selectionChanged = [&](const std::string& p) { selected.push_back(p); };
                    (void)pix::ShowQtOpenDialogWithPanel(r, panel);
                    break;
                }
                case Folder: (void)pix::ShowFolderDialog({kindName, dir, {}}); break;
            }
            // A dialog that reads a pipe, /dev/zero or /proc/kmsg never comes
            // back: the guard ends the test then; what it opens in the folder
            // the watch sees. No time is compared, which would be the machine's.
            ASSERT_GE(stall, 0) << "the dialog did not show";
        }
    }
    guard.Doing("the end");
    const std::set<std::string> opened = watch.Opened();
    EXPECT_TRUE(opened.empty()) << "opened or read: " << *opened.begin();
}

// The size column of the file dialogs' list: a file's size, a folder's
// nothing, and nothing for a named pipe (no size to tell), in the open and
// the save dialog.
TEST(QtDialogs, FileDialogsShowNoSizeForWhatIsNotAFile) {
    QtDialogsInstalled qt;
    OwnFolder own("pixqtsizes");
    const std::string dir = own.path;
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::ofstream(dir + "/notes") << "0123456789";
    std::filesystem::create_directory(dir + "/sub");
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        std::map<std::string, QString> sizes;
        WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
            WaitFor([&] { return RowNamed(d, "notes", 1).data().toString().size() > 0; });
            for (const char* name : {"notes", "sub", "pipe"}) sizes[name] = RowNamed(d, name, 1).data().toString();
            d->reject();
        });
        pix::FileDialogRequest r;
        r.save = save;
        r.initialDir = dir;
        r.filters = {{"All files", "*"}};
        (void)pix::ShowFileDialog(r);
        EXPECT_FALSE(sizes["notes"].isEmpty());
        EXPECT_TRUE(sizes["sub"].isEmpty()) << sizes["sub"].toStdString();
        EXPECT_TRUE(sizes["pipe"].isEmpty()) << sizes["pipe"].toStdString();
    }
}

using testtools::kHeldAtMostMs;
using testtools::WindowThreadWatch;
using testtools::kWorkAtMostMs;

// A folder the program remembers that has stopped answering, offered among
// the dialog's places and in its "Look in" list (gone into once, while it
// answered): the dialog opens at once, the "Look in" list opens, and
// choosing that folder either way says in the dialog that it did not
// answer, naming it; Escape closes the dialog. The window's thread is never
// held.
TEST(QtDialogs, FileDialogsWithASilentFolderAmongThePlacesAndTheHistory) {
    QtDialogsInstalled qt;
    OwnFolder own("pixqtsilent");
    std::filesystem::create_directory(own.path + "/remote");
    testsupport::StuckFolder stuck(own.path + "/remote", {{"a.ico", {0, 0, 1, 0}}});
    if (!stuck.Mounted()) GTEST_SKIP() << stuck.Why();
    const std::string remote = own.path + "/remote";
    // Gone into while it answered: by its place.
    bool wentIn = false;
    WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
        auto* places = DialogControl<QListWidget>(d, "sidebar");
        QListWidgetItem* item = places->findItems("remote", Qt::MatchExactly).value(0);
        if (!item) return d->reject();
        ClickAt(places->viewport(), places->visualItemRect(item).center());
        wentIn = WaitFor([&] { return RowNamed(d, "a.ico").isValid(); });
        d->reject();
    });
    pix::FileDialogRequest r;
    r.title = "Open";
    r.initialDir = own.path;
    r.places = {remote};
    r.filters = {{"All files", "*"}};
    (void)pix::ShowFileDialog(r);
    ASSERT_TRUE(wentIn);

    stuck.Hold();
    for (const char* how : {"its place", "the Look in list"}) {
        SCOPED_TRACE(how);
        QString said;
        bool closed = false;
        WindowThreadWatch watch([&] { stuck.Release(); });
        WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
            if (std::string(how) == "its place") {
                auto* places = DialogControl<QListWidget>(d, "sidebar");
                QListWidgetItem* item = places->findItems("remote", Qt::MatchExactly).value(0);
                if (!item) return d->reject();
                ClickAt(places->viewport(), places->visualItemRect(item).center());
            } else {
                auto* lookIn = DialogControl<QComboBox>(d, "lookInCombo");
                lookIn->setFocus();
                SendKey(lookIn, Qt::Key_F4);
                WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
                const int at = lookIn->findData(QString::fromStdString(remote));
                if (at < 0 || !QApplication::activePopupWidget()) return d->reject();
                QAbstractItemView* view = lookIn->view();
                ClickAt(view->viewport(), view->visualRect(view->model()->index(at, 0)).center());
            }
            auto* status = DialogControl<QLabel>(d, "statusLabel");
            WaitFor([&] { return status->text().contains("did not answer"); }, 4000);
            said = status->text();
            WaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 1000);
            SendKey(d, Qt::Key_Escape);
            closed = !d->isVisible();
            if (!closed) d->reject();
        });
        const pix::FileDialogAnswer a = pix::ShowFileDialog(r);
        watch.Stop();
        EXPECT_FALSE(a.ok);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(said.contains(QString::fromStdString(remote)) && said.contains("did not answer")) << said.toStdString();
        EXPECT_LT(watch.LongestHeldMs(), kHeldAtMostMs);
        EXPECT_LT(watch.LongestWorkMs(), kWorkAtMostMs);
    }
}

// A path typed key by key into Save As, into a folder whose file system
// answers every request after 0.3 s, then Return: every key is taken, the
// window's thread is never held, and the dialog answers the path (the save
// road looks at it then).
TEST(QtDialogs, APathTypedIntoASlowFolder) {
    QtDialogsInstalled qt;
    OwnFolder own("pixqtslow");
    std::filesystem::create_directory(own.path + "/slow");
    testsupport::StuckFolder slow(own.path + "/slow", {{"one.ico", {0, 0, 1, 0}}});
    if (!slow.Mounted()) GTEST_SKIP() << slow.Why();
    slow.SetDelay(std::chrono::milliseconds(300));
    const std::string typed = own.path + "/slow/new.ico";
    QString left;
    WindowThreadWatch watch([&] { slow.Release(); });
    WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
        TypeKeys(d, QString::fromStdString(typed));
        left = DialogControl<QLineEdit>(d, "fileNameEdit")->text();
        SendKey(d, Qt::Key_Return, QStringLiteral("\r"));
        WaitFor([&] { return !d->isVisible(); }, 8000);
        if (d->isVisible()) d->reject();
    });
    pix::FileDialogRequest r;
    r.save = true;
    r.title = "Save As";
    r.initialDir = own.path;
    r.filters = {{"Icon files", "*.ico"}};
    const pix::FileDialogAnswer a = pix::ShowFileDialog(r);
    watch.Stop();
    slow.SetDelay(std::chrono::milliseconds(0));
    EXPECT_EQ(left.toStdString(), typed);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.path, typed);
    EXPECT_LT(watch.LongestHeldMs(), kHeldAtMostMs);
    EXPECT_LT(watch.LongestWorkMs(), kWorkAtMostMs);
}

// A local folder of 33,000 icons, an ordinary collection: File > Open lists
// every one, a name typed there completes, and Return opens it; the
// window's thread never works or waits long between its events.
TEST(QtDialogs, AFolderOfManyFilesListsAndCompletes) {
    QtDialogsInstalled qt;
    OwnFolder own("pixqtmany");
    const std::string dir = own.path + "/many";
    std::filesystem::create_directory(dir);
    constexpr int kFiles = 33000;
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/icon %05d of the collection.ico", i);
        const int fd = ::open((dir + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    int listed = 0;
    QString completed;
    WindowThreadWatch watch;
    WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
        // Typed through the folder (its path, then the start of a name).
        TypeKeys(d, QString::fromStdString(dir + "/icon 3276"));
        // (The waits end as soon as the dialog is there; their bounds only
        // end a test whose dialog never gets there, on any machine.)
        WaitFor([&] { return DialogControl<QLineEdit>(d, "fileNameEdit")->hasSelectedText(); }, 30000);
        completed = DialogControl<QLineEdit>(d, "fileNameEdit")->text();
        SendKey(d, Qt::Key_Return, QStringLiteral("\r"));
        if (d->isVisible()) d->reject();
    });
    pix::FileDialogRequest r;
    r.title = "Open";
    r.initialDir = own.path;
    r.filters = {{"Icon files", "*.ico"}};
    r.fileMustExist = true;
    const pix::FileDialogAnswer a = pix::ShowFileDialog(r);
    // Then the folder itself, shown.
    WhenQtDialogUp<FileDialog>([&](FileDialog* d) {
        WaitFor([&] { return DialogControl<QTreeView>(d, "treeView")->model()->rowCount() >= kFiles; }, 60000);
        listed = DialogControl<QTreeView>(d, "treeView")->model()->rowCount();
        auto* list = DialogControl<QTreeView>(d, "treeView");
        list->setFocus();
        SendKey(d, Qt::Key_End);
        WaitFor([] { return false; }, 300);
        d->reject();
    });
    r.initialDir = dir;
    (void)pix::ShowFileDialog(r);
    watch.Stop();
    EXPECT_EQ(completed.toStdString(), dir + "/icon 32760 of the collection.ico");
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.path, dir + "/icon 32760 of the collection.ico");
    EXPECT_EQ(listed, kFiles);
    EXPECT_LT(watch.LongestHeldMs(), kHeldAtMostMs);
    EXPECT_LT(watch.LongestWorkMs(), kWorkAtMostMs);
}

}  // namespace
