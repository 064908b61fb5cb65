/*
 * Plays a user at a form for tests, and scripts the answers to the common dialogs the form opens.
 * A name leads through Lookup to a widget, Target finds what really lies under the pointer there,
 * and SendMouse hands the event straight to that widget, after which ProcessEvents lets its
 * consequences run. Mistakes become GoogleTest failures; only Fail also throws. DialogScript swaps
 * in handlers that take answers from one queue for as long as it lives, so it must exist before
 * the action that opens a dialog. Grab and ColourShare then judge the pixels drawn.
 */
#include "support/formdriver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <stdexcept>
#include <gtest/gtest.h>

#include "support/window_check.h"

namespace pix::test {

// The form is shown modeless so that Show can return and the test can go on driving it. Events run
// even with show false, so work already posted is done before the first call.
FormDriver::FormDriver(forms::Form& form, bool show) : form_(form) {
    if (show) form_.Show(forms::vbModeless);
    ProcessEvents();
}

// Posted events go first; processEvents then also serves timers and the window system. It does not
// wait for events still to come: Wait and WaitUntil are for those.
void FormDriver::ProcessEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

namespace {
// "name(index)" split into the name and the index (-1 for a plain name,
// -2 for an index that is no number).
std::pair<std::string, int> SplitName(const std::string& name) {
    // For "cmd(3)" the bracket is at 3 and the size is 6, so the index text is substr(4, 1), "3".
    // Without a closing bracket at the end the whole string counts as a plain name.
    const size_t open = name.find('(');
    if (open == std::string::npos || name.back() != ')') return {name, -1};
    try {
        return {name.substr(0, open), std::stoi(name.substr(open + 1, name.size() - open - 2))};
    } catch (const std::exception&) {
        // std::stoi throws for no digits, as in "cmd()", and for a number too large for an int;
        // both end here.
        return {name, -2};
    }
}

// A name with an index given apart joined as "name(index)".
std::string Joined(const std::string& name, int index) {
    return index < 0 ? name : name + "(" + std::to_string(index) + ")";
}

// A control of the form by "name" or "name(index)"; else a widget of that
// object name (the parts of Qt's own dialogs and windows).
QWidget* Lookup(forms::Form& form, const std::string& name) {
    const auto [base, index] = SplitName(name);
    // A bad index ends the search here, so such a name does not reach the search by object name
    // below.
    if (index == -2) return nullptr;
    if (forms::Control* c = form.FindControl(base, index)) return c->widget();
    // The search by object name takes the name as given, brackets included, since Qt knows nothing
    // of the form's indexes.
    return form.widget()->findChild<QWidget*>(QString::fromStdString(name));
}
}  // namespace

// Throws after recording the failure because its callers return references and have nothing to
// return when the lookup fails. Find, in contrast, records a failure and returns null, which its
// callers must check.
void FormDriver::Fail(const std::string& what) const {
    ADD_FAILURE() << what << " on " << form_.Name();
    throw std::runtime_error(what);
}

// Joining and splitting again lets a caller write either ("cmd", 2) or "cmd(2)"; both arrive as
// base "cmd" and index 2.
forms::Control& FormDriver::FindControl(const std::string& name, int index) const {
    const auto [base, inName] = SplitName(Joined(name, index));
    forms::Control* c = inName == -2 ? nullptr : form_.FindControl(base, inName);
    if (!c) Fail("no control named \"" + Joined(name, index) + "\"");
    return *c;
}

forms::Menu& FormDriver::Menu(const std::string& name, int index) const {
    const auto [base, inName] = SplitName(Joined(name, index));
    forms::Menu* m = inName == -2 ? nullptr : form_.FindMenu(base, inName);
    if (!m) Fail("no menu item named \"" + Joined(name, index) + "\"");
    return *m;
}

// Counts upward from index 0 and stops at the first index that is absent, so items beyond a gap
// are not counted.
int FormDriver::MenuCount(const std::string& name) const {
    int n = 0;
    while (form_.FindMenu(name, n)) ++n;
    return n;
}

forms::Timer& FormDriver::Timer(const std::string& name) const {
    forms::Timer* t = form_.FindTimer(name);
    if (!t) Fail("no timer named \"" + name + "\"");
    return *t;
}

bool FormDriver::Has(const std::string& name) const { return Lookup(form_, name) != nullptr; }

QWidget* FormDriver::Find(const std::string& name) const {
    QWidget* w = Lookup(form_, name);
    if (!w) ADD_FAILURE() << "no control named \"" << name << "\" on " << form_.Name();
    return w;
}

namespace {
Qt::MouseButton QtButton(int b) { return b == 2 ? Qt::RightButton : b == 4 ? Qt::MiddleButton : Qt::LeftButton; }
}  // namespace

// The point is in w's own coordinates. sendEvent calls the widget at once and does no hit testing,
// so callers choose the receiver with Target first.
void FormDriver::SendMouse(QWidget* w, QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held,
                           Qt::KeyboardModifiers mods) {
    QPointF local(p);
    QMouseEvent e(t, local, w->mapToGlobal(local), b, held, mods);
    QApplication::sendEvent(w, &e);
}

namespace {
// The widget Qt's own dispatch gives a pointer at `p` of `w` (w's
// coordinates): the top-most visible child of w's window there, passing over
// widgets that let mouse events through; the window itself where no child is.
QWidget* WidgetOnTop(QWidget* w, QPoint p) {
    QWidget* window = w->window();
    const QPoint inWindow = w->mapTo(window, p);
    if (!window->rect().contains(inWindow)) return nullptr;
    QWidget* hit = window->childAt(inWindow);
    return hit ? hit : window;
}
}  // namespace

// Climbs from the widget to the nearest control that owns it, so a failure can name an inner part
// by its control, as "List1 (its QWidget)". The climb stops at the form's own widgets; what
// belongs to no control is named by its object name or else its class.
std::string FormDriver::NameOf(const QWidget* w) const {
    for (const QWidget* at = w; at; at = at->parentWidget()) {
        for (const forms::Control* c : form_.Controls())
            if (c->widget() == at) {
                const std::string name = Joined(c->Name(), c->Index());
                return at == w ? name : name + " (its " + w->metaObject()->className() + ")";
            }
        if (at == form_.widget() || at == form_.clientWidget()) break;
    }
    if (!w) return "nothing";
    const std::string object = w->objectName().toStdString();
    return object.empty() ? std::string(w->metaObject()->className()) : object;
}

// Returns the widget that gets the pointer at p of the named control, with the same point in that
// widget's coordinates in local. Only the control itself or one of its descendants is accepted. On
// null a failure is already recorded and local is unchanged.
QWidget* FormDriver::Target(const std::string& name, QPoint p, QPoint& local) const {
    QWidget* w = Find(name);
    if (!w) return nullptr;
    QWidget* hit = WidgetOnTop(w, p);
    // A covered control fails the test without a throw: the click may come
    // from a handler that runs inside Qt's event loop.
    if (!hit || (hit != w && !w->isAncestorOf(hit))) {
        ADD_FAILURE() << "a click on \"" + name + "\" at (" + std::to_string(p.x()) + ", " + std::to_string(p.y()) +
             ") lands on " + (hit ? "\"" + NameOf(hit) + "\", which lies on top of it" : "no part of the window")
                      << " on " << form_.Name();
        return nullptr;
    }
    // mapFrom needs w to be hit itself or an ancestor of it, which the check above ensures.
    local = hit->mapFrom(w, p);
    return hit;
}

QPoint FormDriver::ClickPoint(const std::string& name) const {
    QWidget* w = Find(name);
    if (!w) return {};
    // A check box or an option button takes a click on its box or caption,
    // where a user aims; the rest of its rectangle is empty.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // The style needs the real text and state, as the clickable rectangle depends on the width
        // of the caption.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        if (qobject_cast<QCheckBox*>(b))
            return b->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, b).center();
        if (qobject_cast<QRadioButton*>(b))
            return b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, b).center();
    }
    return w->rect().center();
}

void FormDriver::Click(const std::string& name) {
    QWidget* w = Find(name);
    // Stops here for a missing control, as ClickPoint and ClickAt would each report it again.
    if (!w) return;
    const QPoint p = ClickPoint(name);
    ClickAt(name, p.x(), p.y());
}

void FormDriver::ClickAt(const std::string& name, int x, int y, int button) {
    Stroke(name, {{x, y}}, button);
}

void FormDriver::Stroke(const std::string& name, const std::vector<std::pair<int, int>>& points, int button) {
    if (points.empty()) return;
    QWidget* w = Find(name);
    if (!w) return;
    QPoint local;
    const QPoint first(points.front().first, points.front().second);
    // A QPointer, because a handler may destroy the widget during the stroke; it then turns null
    // and the remaining events are left out.
    QPointer<QWidget> hit = Target(name, first, local);
    if (!hit) return;
    // The widget pressed keeps the pointer until the release, as Qt grabs it.
    const QPoint offset = local - first;
    // The offset carries later points into the pressed widget's coordinates. If a child sits at
    // (10, 5) in the control, a press at (30, 20) gives local (20, 15) and offset (-10, -5), so a
    // move to (40, 20) is sent as (30, 15).
    Qt::MouseButton b = QtButton(button);
    // A single point gives a press and a release at the same place. Moves carry no button of their
    // own, only the held one, as Qt reports them.
    SendMouse(hit, QEvent::MouseButtonPress, local, b, b);
    for (size_t i = 1; i < points.size() && hit; ++i)
        SendMouse(hit, QEvent::MouseMove, QPoint(points[i].first, points[i].second) + offset, Qt::NoButton, b);
    if (hit)
        SendMouse(hit, QEvent::MouseButtonRelease, QPoint(points.back().first, points.back().second) + offset, b,
                  Qt::NoButton);
    ProcessEvents();
}

// Sends one mouse event, so a test can build a drag from several calls. A press remembers its
// widget and offset; until the release, later events go there without a new hit test, even when
// the point has left the control. Coordinates must therefore stay relative to the control that was
// pressed.
void FormDriver::MouseAt(const std::string& name, QEvent::Type t, int x, int y, Qt::MouseButton b,
                         Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
    const QPoint p(x, y);
    QWidget* to = grabbed_.data();
    QPoint local = p + grabOffset_;
    if (!to) {
        to = Target(name, p, local);
        if (!to) return;
        if (t == QEvent::MouseButtonPress) {
            grabbed_ = to;
            grabOffset_ = local - p;
        }
    }
    // The grab ends only when no button is held any more, and before the event is sent, so a
    // handler that calls back into the driver finds the pointer free.
    if (t == QEvent::MouseButtonRelease && held == Qt::NoButton) grabbed_ = nullptr;
    SendMouse(to, t, local, b, held, mods);
    ProcessEvents();
}

// Sends text with key code 0, which suits widgets that read the text of a key event. Code that
// looks at the key code, such as for Return or arrows, needs Key instead.
void FormDriver::Type(const std::string& name, const std::string& text) {
    QWidget* w = Find(name);
    if (!w) return;
    w->setFocus();
    for (QChar c : QString::fromStdString(text)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
    ProcessEvents();
}

void FormDriver::Key(const std::string& name, int qtKey, Qt::KeyboardModifiers modifiers, const std::string& text) {
    // An empty name sends the key to the form's own widget.
    QWidget* w = name.empty() ? form_.widget() : Find(name);
    if (!w) return;
    w->setFocus();
    const QString t = QString::fromStdString(text);
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, t);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, t);
    QApplication::sendEvent(w, &release);
    ProcessEvents();
}

void FormDriver::DoubleClickAt(const std::string& name, int x, int y) {
    QWidget* w = Find(name);
    if (!w) return;
    QPoint p;
    QPointer<QWidget> hit = Target(name, QPoint(x, y), p);
    if (!hit) return;
    // Qt reports a double click as press, release, double click, release: the second press is
    // replaced by the double click. The hit test is done once, and each later step checks that the
    // widget still exists.
    SendMouse(hit, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    if (hit) SendMouse(hit, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    if (hit) SendMouse(hit, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    if (hit) SendMouse(hit, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    ProcessEvents();
}

// Goes through enter, move and drop as a real drag does, and ends with false at the first stage
// the widget refuses. The events go to the named control directly, without the check for covering
// widgets that clicks have.
bool FormDriver::Drop(const std::string& name, const QMimeData& data, int x, int y) {
    QWidget* w = Find(name);
    if (!w) return false;
    const QPoint p(x, y);
    QDragEnterEvent enter(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(p), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    ProcessEvents();
    return drop.isAccepted();
}

void FormDriver::Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        ProcessEvents();
        QThread::msleep(1);
    }
    // Runs events once more, so that even Wait(0) serves what is pending.
    ProcessEvents();
}

bool FormDriver::WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds succeeds even with ms 0,
    // and the last round of events still counts. A timeout records no failure; the caller must
    // check the result.
    while (!done()) {
        if (t.elapsed() >= ms) return false;
        ProcessEvents();
        QThread::msleep(1);
    }
    return true;
}

// Returns whatever is on top at the point, even a widget outside the named control, so a test can
// examine covering itself.
QWidget* FormDriver::WidgetAt(const std::string& name, int x, int y) const {
    QWidget* w = Find(name);
    return w ? WidgetOnTop(w, QPoint(x, y)) : nullptr;
}

QRect FormDriver::GeometryInWindow(const std::string& name) const {
    QWidget* w = Find(name);
    if (!w) return {};
    QPoint tl = w->mapTo(form_.widget(), QPoint(0, 0));
    return QRect(tl, w->size());
}

QImage FormDriver::Grab() const {
    ProcessEvents();
    // RGB32 has no transparency, so pixels can be compared by their red, green and blue alone.
    return form_.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::string FormDriver::GrabToPng(const std::string& path) const {
    Grab().save(QString::fromStdString(path), "PNG");
    return path;
}

void FormDriver::SaveShot(const std::string& name) const {
    // Each window and state a screenshot shows is checked as a reviewer
    // would look at the picture.
    ProcessEvents();
    // The window is checked even when no folder for pictures is set; only the saving depends on
    // PIX_SCREENSHOT_DIR.
    for (const std::string& fault : WindowFaults(form_)) ADD_FAILURE() << name << ": " << fault;
    const char* dir = std::getenv("PIX_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    GrabToPng(std::string(dir) + "/" + name + ".png");
}

// ------------------------------------------------------------ dialog script

namespace {
const char* KindName(DialogAnswer::Kind k) {
    switch (k) {
        case DialogAnswer::File: return "file";
        case DialogAnswer::Color: return "colour";
        case DialogAnswer::Printer: return "printer";
        default: return "folder";
    }
}
}  // namespace

// One queue serves all four kinds of dialog, so the order between kinds is tested too. Each
// handler records its request before taking an answer, which keeps unexpected requests visible to
// the test. An answer that is missing or not ok yields the default answer struct.
DialogScript::DialogScript(std::initializer_list<DialogAnswer> answers) : queue_(answers) {
    CommonDialogHandlers h;
    h.file = [this](const FileDialogRequest& r) {
        fileRequests.push_back(r);
        DialogAnswer a(DialogAnswer::File);
        if (!take(DialogAnswer::File, a) || !a.ok) return FileDialogAnswer{};
        return FileDialogAnswer{true, a.path, a.filterIndex};
    };
    h.color = [this](const ColorDialogRequest& r) {
        colorRequests.push_back(r);
        DialogAnswer a(DialogAnswer::Color);
        if (!take(DialogAnswer::Color, a) || !a.ok) return ColorDialogAnswer{};
        return ColorDialogAnswer{true, a.color};
    };
    h.printer = [this](const PrinterDialogRequest& r) {
        printerRequests.push_back(r);
        DialogAnswer a(DialogAnswer::Printer);
        if (!take(DialogAnswer::Printer, a) || !a.ok) return PrinterDialogAnswer{};
        return a.printer;
    };
    h.folder = [this](const FolderDialogRequest& r) {
        folderRequests.push_back(r);
        DialogAnswer a(DialogAnswer::Folder);
        if (!take(DialogAnswer::Folder, a) || !a.ok) return FolderDialogAnswer{};
        return FolderDialogAnswer{true, a.path};
    };
    // The handlers hold this object's address, so they must not outlast it. The previous ones are
    // kept for the destructor; nested scripts must end in reverse order for the right ones to come
    // back.
    saved_ = SetCommonDialogHandlers(std::move(h));
}

DialogScript::~DialogScript() {
    SetCommonDialogHandlers(std::move(saved_));
    for (auto& a : queue_) ADD_FAILURE() << "expected a " << KindName(a.kind) << " dialog that never came";
}

bool DialogScript::take(DialogAnswer::Kind k, DialogAnswer& out) {
    // A dialog of the wrong kind leaves the queue as it is. With a file answer queued, a colour
    // dialog fails here, and the file answer still waits for its dialog or is reported by the
    // destructor.
    if (queue_.empty() || queue_.front().kind != k) {
        ++unexpected_;
        ADD_FAILURE() << "unexpected " << KindName(k) << " dialog";
        return false;
    }
    out = queue_.front();
    queue_.pop_front();
    return true;
}

// Gives the share, 0 to 1, of pixels near rgb, read as 0xRRGGBB. The COLORREF constants of
// colours.h have red in the low byte, so kRed would be looked for as blue here.
double ColourShare(const QImage& img, const QRect& r, uint32_t rgb, int tolerance) {
    // Only the part of the rectangle inside the image counts: if half of a 10 x 10 rectangle lies
    // outside and 25 pixels match, the result is 25 / 50 = 0.5. The test for empty also prevents a
    // division by zero.
    QRect c = r.intersected(img.rect());
    if (c.isEmpty()) return 0.0;
    long hit = 0;
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x) {
            QRgb p = img.pixel(x, y);
            // The channels are cast to int so that the difference can be negative. Each channel
            // must be within the tolerance by itself: for green 128 and tolerance 4, 124 to 132
            // pass.
            if (std::abs(qRed(p) - int((rgb >> 16) & 255)) <= tolerance &&
                std::abs(qGreen(p) - int((rgb >> 8) & 255)) <= tolerance &&
                std::abs(qBlue(p) - int(rgb & 255)) <= tolerance)
                ++hit;
        }
    return double(hit) / (double(c.width()) * c.height());
}

}  // namespace pix::test
