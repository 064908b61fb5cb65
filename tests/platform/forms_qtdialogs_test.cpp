// The Qt side of the seam: the real program's message boxes and file
// dialogs, answered by pressing their buttons once they are up.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/forms/commondlg.h"
#include "platform/forms/forms.h"
#include "platform/forms/open_dialog.h"
#include "platform/msgbox.h"
#include "support/qt_dialogs.h"
#include "support/text_fit.h"
#include "support/window_check.h"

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

TEST(QtDialogs, OpenDialogMatchesPatternsWithoutRegardToCase) {
    QtDialogsInstalled qt;
    char tmpl[] = "/tmp/pixqtdlgXXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/UPPER.ICO") << "x";
    QStringList filters;
    WhenQtDialogUp<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        d->selectFile(QString::fromStdString(dir + "/UPPER.ICO"));
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    pix::FileDialogRequest r;
    r.title = "Open";
    r.initialDir = dir;
    r.filters = {{"Icons (*.ico)", "*.ico;*.cur"}, {"All files", "*.*"}};
    r.fileMustExist = true;
    pix::FileDialogAnswer a = pix::ShowFileDialog(r);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.path, dir + "/UPPER.ICO");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0], "Icons (*.ico) (*.[iI][cC][oO] *.[cC][uU][rR])");
    std::filesystem::remove_all(dir);
}

// Types `text` key by key (a "\n" as Return), then presses Escape, each key
// to the widget that has the keyboard, as a user's keys go: a popup that is
// up, else the focused widget. After a Return the file-name box's list of
// completions is brought up as the window system brings it up there.
void TypeThenEscape(QLineEdit& box, const QString& text) {
    auto send = [&box](int key, const QString& t) {
        // The box has the focus once its window is active, which a busy
        // machine may not have made it yet.
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                      : QApplication::focusWidget()     ? QApplication::focusWidget()
                                                        : &box;
        if (!to) return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t), release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(to, &press);
        QApplication::sendEvent(to, &release);
        QApplication::processEvents();
    };
    for (const QChar c : text) {
        if (c == '\n') send(Qt::Key_Return, QStringLiteral("\r"));
        else if (c == '/') send(Qt::Key_Slash, QString(c));
        else if (c == '-' || c == '.' || c.isDigit()) send(c.unicode(), QString(c));
        else send(Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
    }
    if (text.endsWith('\n'))
        if (QCompleter* completer = box.completer()) {
            completer->setCompletionPrefix(box.text());
            completer->complete();
            QApplication::processEvents();
        }
    send(Qt::Key_Escape, QString());
}

// Escape closes the open and save dialogs, whatever was typed in the file
// name box first: a folder's path, with Return to enter it (after which the
// box's list of completions comes up unasked), a path into a folder, or a
// name.
TEST(QtDialogs, EscapeClosesTheFileDialogsAfterAPathIsTyped) {
    QtDialogsInstalled qt;
    char tmpl[] = "/tmp/pixqtescXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::filesystem::create_directories(dir + "/sub/inner");
    std::ofstream(dir + "/sub/a.ico") << "x";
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
        {"open, a name", false, QStringLiteral("abc")},
        {"save, a folder's path", true, QString::fromStdString(dir + "/sub/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool stillUp = false;
        WhenQtDialogUp<QFileDialog>([&](QFileDialog* d) {
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            QApplication::setActiveWindow(d);
            edit->setFocus();
            QApplication::processEvents();
            TypeThenEscape(*edit, c.typed);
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
    std::filesystem::remove_all(dir);
}

// Sends a left click (or a double click) of the mouse to a point of a widget.
void ClickAt(QWidget* w, const QPoint& at, bool twice) {
    const QPointF local(at), global(w->mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, global, Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    if (!twice) return;
    QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

// A file name is bytes: the open dialogs list a file whose name is not
// UTF-8 (as far as it can be shown) among the others, filtered by the file
// type like them, and choosing it answers its exact bytes, whichever way
// it is chosen; the preview panel hears its bytes too.
TEST(QtDialogs, OpenDialogsListAndOpenNamesOfAnyBytes) {
    QtDialogsInstalled qt;
    char tmpl[] = "/tmp/pixqtbytesXXXXXX";
    const std::string dir = mkdtemp(tmpl);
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
        std::string why;
        WhenQtDialogUp<QFileDialog>([&](QFileDialog* d) {
            auto* dialog = dynamic_cast<pix::forms::OpenFileDialog*>(d);
            if (!dialog) {
                d->reject();
                return;
            }
            shown = dialog->ByteNamesShown();
            QAbstractItemView* view = nullptr;
            for (const char* name : {"listView", "treeView"})
                if (auto* v = d->findChild<QAbstractItemView*>(name); v && v->isVisible()) view = v;
            // Qt reads the folder in the background: its rows come first.
            QModelIndex row;
            QElapsedTimer wait;
            wait.start();
            while (!row.isValid() && wait.elapsed() < 5000) {
                QApplication::processEvents(QEventLoop::AllEvents, 20);
                const QModelIndex root = view->rootIndex();
                for (int i = 0; i < view->model()->rowCount(root); ++i) {
                    const QModelIndex at = view->model()->index(i, 0, root);
                    if (at.data().toString() == QString::fromUtf8("caf\uFFFD.ico")) row = at;
                }
                if (view->model()->rowCount(root) < 3) row = QModelIndex();
            }
            if (!row.isValid()) {
                d->reject();
                return;
            }
            view->scrollTo(row);
            const QPoint at = view->visualRect(row).center();
            ClickAt(view->viewport(), at, c.how == DoubleClick);
            clicked = true;
            if (c.how == ClickAndOpen) {
                auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
                QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
                for (wait.start(); open && !open->isEnabled() && wait.elapsed() < 3000;)
                    QApplication::processEvents(QEventLoop::AllEvents, 20);
                if (open && open->isEnabled()) open->click();
                else {
                    const QModelIndex cur = view->selectionModel()->currentIndex();
                    why = "Open stayed disabled; current row " + std::to_string(cur.row()) + " '" +
                          cur.data().toString().toStdString() + "', box '" +
                          d->findChild<QLineEdit*>("fileNameEdit")->text().toStdString() + "'";
                    d->reject();
                }
            } else if (c.how == Enter) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(view, &press);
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
        // Sorted by their bytes; neither the text file, the hidden one nor
        // the folder.
        EXPECT_EQ(shown, QStringList({QString::fromUtf8("a\uFFFD\uFFFD" "b.cur"), QString::fromUtf8("caf\uFFFD.ico")}));
        EXPECT_TRUE(a.ok) << why;
        EXPECT_TRUE(a.path == latin1) << a.path;
        if (c.panel) {
            EXPECT_TRUE(!previewed.empty() && previewed.back() == latin1);
        }
    }
    std::filesystem::remove_all(dir);
}

// The file dialogs without a panel (Import's open, Save As, the animated
// GIF's save and the folder dialog) as a user meets them, in a folder of
// long names: the titles and texts of every column (name, size, type,
// date) are whole, and no line of the list touches its border.
TEST(QtDialogs, FileDialogsShowWholeColumnsOfTheirList) {
    QtDialogsInstalled qt;
    char tmpl[] = "/tmp/pixqtcolumnsXXXXXX";
    const std::string dir = mkdtemp(tmpl);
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
        WhenQtDialogUp<QFileDialog>([&](QFileDialog* d) {
            auto* tree = d->findChild<QTreeView*>("treeView");
            if (!tree || !tree->isVisible()) {
                faults.push_back("no detail view");
                return d->reject();
            }
            // The folder is read in the background.
            for (int i = 0; i < 500 && tree->model()->rowCount(tree->rootIndex()) < c.rows; ++i) {
                QApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            for (int i = 0; i < 20; ++i) {
                QApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            listed = tree->model()->rowCount(tree->rootIndex());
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
            case Folder: (void)pix::ShowFolderDialog({c.name, dir}); break;
        }
        EXPECT_GE(listed, c.rows);
        EXPECT_TRUE(faults.empty()) << pix::test::JoinLines(faults);
    }
    std::filesystem::remove_all(dir);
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

// Types the text key by key into the line edit, as a user does.
void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->clear();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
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
// preview panel, folder), each shown in the detail view with a special or
// huge file typed into its name box and selected: a pipe, /dev/zero,
// /proc/kmsg, a 2 GB sparse file and a plain file whose name says nothing
// of its content. The window keeps answering, the dialog closes, and no
// file the dialog lists is opened or read.
TEST(QtDialogs, FileDialogsNeverReadTheFilesTheyList) {
    QtDialogsInstalled qt;
    char tmpl[] = "/tmp/pixqtspecialXXXXXX";
    const std::string dir = mkdtemp(tmpl);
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
            WhenQtDialogUp<QFileDialog>([&](QFileDialog* d) {
                d->setViewMode(QFileDialog::Detail);
                d->setDirectory(QFileInfo(path).absolutePath());
                if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit")) TypeInto(edit, path);
                d->selectFile(path);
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
                case Folder: (void)pix::ShowFolderDialog({kindName, dir}); break;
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
    std::filesystem::remove_all(dir);
}

// The size column of the file dialogs' list: a file's size, a folder's
// nothing, and nothing for a named pipe (Qt knows no size for it and would
// show "-1 bytes"). Every file dialog lists through that column's model.
TEST(QtDialogs, FileDialogsShowNoSizeForWhatIsNotAFile) {
    QtDialogsInstalled qt;
    char tmpl[] = "/tmp/pixqtsizesXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::ofstream(dir + "/notes") << "0123456789";
    std::filesystem::create_directory(dir + "/sub");
    QFileSystemModel files;
    // What the file dialogs list: pipes and devices too.
    files.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs | QDir::System);
    pix::forms::SizesOfFilesOnly sizes;
    sizes.setSourceModel(&files);
    // The model lists the folder on a thread of its own and says when it is done.
    QEventLoop wait;
    bool loaded = false;
    QObject::connect(&files, &QFileSystemModel::directoryLoaded, &wait, [&] {
        loaded = true;
        wait.quit();
    });
    QTimer::singleShot(10000, &wait, &QEventLoop::quit);
    const QModelIndex root = files.setRootPath(QString::fromStdString(dir));
    wait.exec();
    ASSERT_TRUE(loaded) << "the folder was not listed";
    struct Case {
        const char* name;
        bool sized;
    } cases[] = {{"notes", true}, {"sub", false}, {"pipe", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex at = files.index(QString::fromStdString(dir + "/" + c.name), 1);
        ASSERT_TRUE(at.isValid());
        const QString shown = sizes.mapFromSource(at).data().toString();
        EXPECT_EQ(shown.isEmpty(), !c.sized) << shown.toStdString();
        EXPECT_FALSE(shown.startsWith("-")) << shown.toStdString();
        // Qt's own text for a pipe, which the dialogs showed.
        if (std::string(c.name) == "pipe") {
            EXPECT_EQ(at.data().toString().toStdString(), "-1 bytes");
        }
    }
    (void)root;
    // The open and the save dialog both list through it.
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        bool through = false;
        WhenQtDialogUp<QFileDialog>([&](QFileDialog* d) {
            through = dynamic_cast<pix::forms::SizesOfFilesOnly*>(d->proxyModel()) != nullptr;
            d->reject();
        });
        pix::FileDialogRequest r;
        r.save = save;
        r.initialDir = dir;
        r.filters = {{"All files", "*"}};
        (void)pix::ShowFileDialog(r);
        EXPECT_TRUE(through);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
