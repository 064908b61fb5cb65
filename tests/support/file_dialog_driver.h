// Driving the program's own file dialog (platform/forms/file_dialog.h) in
// tests as a user does: keys to the widget that has the keyboard, clicks
// at a point of a control, the list's rows by the names it shows; a folder
// of the test's own; and a watch on the window's thread while the dialog
// is up.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include <time.h>

#include "platform/forms/file_dialog.h"
#include "support/test_guard.h"
#include "support/window_heartbeat.h"

namespace testtools {

using pix::forms::FileDialog;

// A folder of the test's own, beside the test program (not in the
// machine's temporary folder, whose other contents are not the test's).
struct OwnFolder {
    explicit OwnFolder(const std::string& stem) {
        std::string tmpl = (std::filesystem::current_path() / (stem + "XXXXXX")).string();
        path = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~OwnFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    std::string path;
};

template <class T>
T* DialogControl(QWidget* d, const char* name) {
    return d->findChild<T*>(QString::fromLatin1(name));
}

// Runs events until `ok` holds or `ms` have passed.
inline bool WaitFor(const std::function<bool()>& ok, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!ok() && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ok();
}

// Sends a key to the widget that has the keyboard (a popup that is up, else
// the focused one, else `fallback`).
inline void SendKey(QWidget* fallback, int key, const QString& text = QString(),
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // (A popup just closed may leave the focus on its hidden list.)
    QWidget* focus = QApplication::focusWidget();
    QWidget* to = QApplication::activePopupWidget()                       ? QApplication::activePopupWidget()
                  : focus && focus->isVisibleTo(nullptr) && focus->isVisible() ? focus
                                                                               : fallback;
    QKeyEvent press(QEvent::KeyPress, key, mods, text), release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
    QApplication::processEvents();
}

// Types `text` key by key into the file-name box (a "\n" as Return).
inline void TypeKeys(FileDialog* d, const QString& text) {
    auto* box = DialogControl<QLineEdit>(d, "fileNameEdit");
    QApplication::setActiveWindow(d);
    box->setFocus();
    QApplication::processEvents();
    for (const QChar c : text) {
        if (c == '\n') SendKey(box, Qt::Key_Return, QStringLiteral("\r"));
        else if (c == '/') SendKey(box, Qt::Key_Slash, QString(c));
        else if (c.isLetter() && c.unicode() < 128) SendKey(box, Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
        else SendKey(box, c.unicode() < 128 ? c.unicode() : 0, QString(c));
    }
}

// Sends a left click (or a double click) of the mouse to a point of a widget.
inline void ClickAt(QWidget* w, const QPoint& at, bool twice = false) {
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

// A click in the middle of a widget.
inline void ClickMiddle(QWidget* w) { ClickAt(w, w->rect().center()); }

// The whole name of a row as the list shows it (a long one is drawn
// shortened in its middle).
inline QString WholeName(const QModelIndex& row) { return row.siblingAtColumn(0).data(Qt::UserRole).toString(); }

// The names of the list (the texts of column `column`), in order.
inline QStringList ListedNames(QWidget* d, int column = 0) {
    QStringList out;
    auto* list = DialogControl<QTreeView>(d, "treeView");
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        const QModelIndex at = list->model()->index(r, column);
        out << (column == 0 ? WholeName(at) : at.data().toString());
    }
    return out;
}

inline QModelIndex RowNamed(QWidget* d, const QString& name, int column = 0) {
    auto* list = DialogControl<QTreeView>(d, "treeView");
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (WholeName(list->model()->index(r, 0)) == name) return list->model()->index(r, column);
    return {};
}

inline void ClickRow(QWidget* d, const QModelIndex& row, bool twice = false) {
    auto* list = DialogControl<QTreeView>(d, "treeView");
    list->scrollTo(row);
    ClickAt(list->viewport(), list->visualRect(row).center(), twice);
}

// A click on the title of column `column` of the list.
inline void ClickColumnTitle(QWidget* d, int column) {
    QHeaderView* header = DialogControl<QTreeView>(d, "treeView")->header();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    ClickAt(header->viewport(), QPoint(x, header->height() / 2));
}

// The name of the list's current row ("" none).
inline QString CurrentName(QWidget* d) {
    auto* list = DialogControl<QTreeView>(d, "treeView");
    const QModelIndex at = list->currentIndex();
    return at.isValid() ? WholeName(at) : QString();
}

// The window's thread while a dialog is up: the longest it slept without
// running its events (WindowHeartbeat) and the longest it worked between
// two of its events (its own processor time, so a busy machine changes
// neither).
class WindowThreadWatch {
public:
    explicit WindowThreadWatch(std::function<void()> release = {}) : beat_(std::move(release)) {
        last_ = ThreadCpuMs();
        tick_.setInterval(10);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const double now = ThreadCpuMs();
            longestWork_ = std::max(longestWork_, now - last_);
            last_ = now;
        });
        tick_.start();
    }
    void Stop() {
        tick_.stop();
        beat_.Stop();
    }
    int64_t LongestHeldMs() const { return beat_.LongestHeld().count(); }
    double LongestWorkMs() const { return longestWork_; }

private:
    static double ThreadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    }
    testsupport::WindowHeartbeat beat_;
    QTimer tick_;
    double last_ = 0, longestWork_ = 0;
};

// The most the window's thread may be held between two events.
inline constexpr int kHeldAtMostMs = 250;
// The most the window's thread may work between two of its events: 250 ms
// of its own processor time in the program as users run it. A sanitizer
// build does the same work several times slower, and on a busy machine a
// thread's processor time stretches too (its core's other half and the
// caches are shared). Work that makes many small objects (the lines of a
// list of 32,767 items) is slowed most by the sanitizer's allocator, which
// fills and tracks each one, and by the page faults of that filling:
// such a list took 340-440 ms there alone and 1,017 ms beside a full test
// run, against 57-85 ms in the program's own build. So the sanitizer
// build's bound is six times the program's.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kWorkAtMostMs = double(kHeldAtMostMs) * 6;
#else
inline constexpr double kWorkAtMostMs = double(kHeldAtMostMs);
#endif

}  // namespace testtools
