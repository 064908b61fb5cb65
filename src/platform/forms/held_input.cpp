#include "platform/forms/held_input.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <memory>

#include "platform/answer_within.h"

// Qt's own entry for a key that comes from the window system (the one its
// test library uses): a key handed in here takes the road a key of the user
// takes, the shortcuts of menus and buttons and the modal windows included.
void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods, const QString& text,
                       bool autorep, ushort count);

namespace pix::forms {

namespace {

// One input event held: a key by what the window system said of it, any
// other as a copy of the event the window was sent.
struct Held {
    QPointer<QWindow> window;
    QEvent::Type type = QEvent::None;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat = false;
    ushort count = 1;
    std::unique_ptr<QEvent> copy;
};

std::deque<Held> gHeld;
// Holding: the depth of ProcessEventsHoldingInput and the event loop it
// runs in (a modal window opened meanwhile runs a loop of its own, whose
// input is its own and is not held).
int gHoldDepth = 0;
int gHoldLevel = -1;
// The held event being delivered: it passes the keeper (a key's shortcut
// override passes with it); input that comes while it is handled does not.
struct Expected {
    bool active = false;
    QEvent::Type type = QEvent::None;
    int key = 0;
    const QEvent* copy = nullptr;
};
Expected gExpected;
bool gArmed = false;

bool IsExpected(const QEvent* e) {
    if (!gExpected.active) return false;
    if (gExpected.copy) return e == gExpected.copy;
    if (e->type() != gExpected.type && !(gExpected.type == QEvent::KeyPress && e->type() == QEvent::ShortcutOverride))
        return false;
    if (static_cast<const QKeyEvent*>(e)->key() != gExpected.key) return false;
    if (e->type() == gExpected.type) gExpected.active = false;
    return true;
}

// The progress window over a wait (HoldInputUnder): while it stands, input
// is held in every loop, the loop of the window itself included.
QPointer<QWidget> gUnder;
bool gUnderActive = false;

int LoopLevel() { return QThread::currentThread()->loopLevel(); }
bool Holding() { return (gHoldDepth > 0 && LoopLevel() == gHoldLevel) || gUnderActive; }

// Whether `window` is the progress window over the wait (or a window of its
// own).
bool IsUnderWindow(QWindow* window) {
    if (!gUnder) return false;
    QWindow* own = gUnder->windowHandle();
    if (!own) return false;
    for (QWindow* p = window; p; p = p->transientParent())
        if (p == own) return true;
    return false;
}

// Whether no modal window but the progress window over the wait is up.
bool NoOtherModalWindow() {
    QWindow* modal = QGuiApplication::modalWindow();
    return !modal || (gUnder && gUnder->windowHandle() == modal);
}

bool IsInput(QEvent::Type t) {
    switch (t) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

// Whether a modal window that is not `w` (nor a window of its own, such as
// its menu) stands over it: Qt gives such a window no input.
bool Blocked(QWindow* w) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || !w) return false;
    for (QWindow* p = w; p; p = p->transientParent())
        if (p == modal) return false;
    return true;
}

// The window a held event goes to now: the one it was aimed at, unless that
// one is gone, hidden, or stands behind a modal window that came meanwhile;
// a key then goes to that modal window (else the window with the focus),
// anything else nowhere (a click is never moved to another window).
QWindow* TargetOf(const Held& h) {
    QWindow* aimed = h.window.data();
    if (aimed && aimed->isVisible() && !Blocked(aimed)) return aimed;
    if (h.type != QEvent::KeyPress && h.type != QEvent::KeyRelease) return nullptr;
    if (QWindow* modal = QGuiApplication::modalWindow()) return modal;
    return QGuiApplication::focusWindow();
}

void Arm();

// Delivers the first held event, one a turn of the event loop: what it sets
// off (a dialog with a loop of its own) gets the next ones in its loop.
void DeliverNext() {
    gArmed = false;
    if (gHeld.empty()) return;
    if (Holding()) {
        Arm();
        return;
    }
    Held h = std::move(gHeld.front());
    gHeld.pop_front();
    if (!gHeld.empty()) Arm();
    QWindow* target = TargetOf(h);
    if (!target) return;
    gExpected = Expected{true, h.type, h.key, h.copy.get()};
    if (h.copy) {
        QCoreApplication::sendEvent(target, h.copy.get());
    } else {
        qt_handleKeyEvent(target, h.type, h.key, h.modifiers, h.text, h.autoRepeat, h.count);
    }
    gExpected = Expected{};
}

void Arm() {
    if (gArmed || !QCoreApplication::instance()) return;
    gArmed = true;
    QTimer::singleShot(gHoldDepth > 0 || gUnderActive ? 5 : 0, QCoreApplication::instance(), [] { DeliverNext(); });
}

// Sees every event first: input for a window while input is held, or while
// held input waits to be delivered (nothing overtakes it), is kept.
class InputKeeper : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!IsInput(e->type()) && e->type() != QEvent::Close) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window) return false;
        // While a progress window stands over a wait, no other window is
        // closed by the window system (the command under way is not over).
        if (e->type() == QEvent::Close && gUnderActive && !IsUnderWindow(window) && e->spontaneous()) {
            e->ignore();
            return true;
        }
        if (e->type() == QEvent::Close) return false;
        if (gUnderActive && IsUnderWindow(window)) {
            // The progress window's own pointer, and Escape: its Cancel.
            if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
                e->type() != QEvent::ShortcutOverride)
                return false;
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return false;
        }
        // Escape while the user's road waits for a file system, aimed at any
        // of the program's windows with no box or dialog up (the waiting
        // window may not have the keyboard yet, or not be shown yet): the
        // wait's Cancel.
        if (Holding() && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && pix::answers::RoadWaitUnderWay() &&
            NoOtherModalWindow()) {
            if (e->type() == QEvent::ShortcutOverride) {
                e->accept();
                return true;
            }
            if (pix::answers::LeaveTheRoadsWait()) return true;
        }
        if (!Holding() && IsExpected(e)) return false;
        if (!Holding() && gHeld.empty()) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // No shortcut runs now: the key is held, and its shortcut
            // runs when the key is delivered.
            e->accept();
            return true;
        }
        Held h;
        h.window = window;
        h.type = e->type();
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto* k = static_cast<QKeyEvent*>(e);
            h.key = k->key();
            h.modifiers = k->modifiers();
            h.text = k->text();
            h.autoRepeat = k->isAutoRepeat();
            h.count = static_cast<ushort>(k->count());
        } else {
            // Moves in a row: the last one tells where the pointer is.
            if (e->type() == QEvent::MouseMove && !gHeld.empty() && gHeld.back().type == QEvent::MouseMove &&
                gHeld.back().window == window)
                gHeld.pop_back();
            h.copy.reset(e->clone());
        }
        gHeld.push_back(std::move(h));
        Arm();
        return true;
    }
};

void InstallKeeper() {
    static InputKeeper* keeper = nullptr;
    if (keeper || !QCoreApplication::instance()) return;
    keeper = new InputKeeper;
    keeper->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
}

}  // namespace

void ProcessEventsHoldingInput(QEventLoop::ProcessEventsFlags flags) {
    if (!QCoreApplication::instance()) return;
    InstallKeeper();
    const int outerLevel = gHoldLevel;
    const int outerDepth = gHoldDepth;
    ++gHoldDepth;
    gHoldLevel = LoopLevel();
    // The window system's queue gives up its input too: held here, in order,
    // rather than in a queue of its own that nothing wakes.
    QCoreApplication::processEvents(flags & ~QEventLoop::ExcludeUserInputEvents);
    gHoldDepth = outerDepth;
    gHoldLevel = outerLevel;
    if (!gHeld.empty()) Arm();
}

void InstallInputKeeper() { InstallKeeper(); }

HoldInputUnder::HoldInputUnder(QWidget* window) : outer_(gUnder), outerActive_(gUnderActive) {
    InstallKeeper();
    gUnder = window;
    gUnderActive = true;
}

HoldInputUnder::~HoldInputUnder() {
    gUnder = outer_;
    gUnderActive = outerActive_;
    if (!gHeld.empty()) Arm();
}

bool HoldingInput() { return Holding(); }
size_t HeldInputCount() { return gHeld.size(); }

}  // namespace pix::forms
