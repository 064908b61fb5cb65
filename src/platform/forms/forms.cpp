#include "platform/forms/forms.h"
#include "platform/forms/held_input.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/forms/forms_internal.h"
#include "platform/forms/wait_until.h"
#include "platform/forms/qt_bridge.h"
#include "platform/loaded_forms.h"
#include "platform/screen.h"
#include "platform/vb.h"

#if PIX_HAVE_XCB
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace pix::forms {

// ------------------------------------------------------------------ units

double TwipsPerPixelX() {
    int dpi = GetScreenInfo().dpiX;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}
double TwipsPerPixelY() {
    int dpi = GetScreenInfo().dpiY;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}
int TwipsToPixelsX(double twips) { return static_cast<int>(std::nearbyint(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(std::nearbyint(twips / TwipsPerPixelY())); }

// ------------------------------------------------------------- DoEvents

namespace {
bool gInDoEvents = false;

// Lets events of `flags` run until `done` holds or `ms` milliseconds have
// passed, sleeping on the event loop while none come; true when `done` holds.
// With `holdInput` the user's input is held meanwhile (held_input.h).
bool RunEventsUntil(const std::function<bool()>& done, int ms, QEventLoop::ProcessEventsFlags flags,
                    bool holdInput = false) {
    QElapsedTimer clock;
    clock.start();
    // The timer wakes the wait when no other event comes before the end.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (qint64 rest = ms; rest > 0 && !done(); rest = ms - clock.elapsed()) {
        wake.start(static_cast<int>(rest));
        if (holdInput) ProcessEventsHoldingInput(flags | QEventLoop::WaitForMoreEvents);
        else QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    }
    return done();
}
}  // namespace

std::function<void(Form&)>& NextModalAction() {
    static std::function<void(Form&)> action;
    return action;
}

void DoEvents() {
    if (gInDoEvents || !QCoreApplication::instance()) return;
    gInDoEvents = true;
    struct Reset {
        ~Reset() { gInDoEvents = false; }
    } reset;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DoEventsFor(int ms) {
    if (gInDoEvents || !QCoreApplication::instance()) {
        if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    gInDoEvents = true;
    struct Reset {
        ~Reset() { gInDoEvents = false; }
    } reset;
    RunEventsUntil([] { return false; }, ms, QEventLoop::AllEvents);
}

bool WaitUntil(const std::function<bool()>& done, int mostMs) {
    if (done()) return true;
    if (!QCoreApplication::instance()) return false;
    return RunEventsUntil(done, mostMs, QEventLoop::AllEvents, true);
}

bool InDoEvents() { return gInDoEvents; }

void InstallEventPump() { vb::SetEventPump(&DoEvents); }

// ------------------------------------------------------------------ qt side

QColor ToQColor(win::COLORREF c) { return QColor(win::GetRValue(c), win::GetGValue(c), win::GetBValue(c)); }

QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }
QVariant KeptBytes(const std::string& text) {
    // Plain ASCII is kept by Qt as it is; other texts are tried.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return {};
    if (FromQ(ToQ(text)) == text) return {};
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
std::string TextOf(const QString& shown, const QVariant& kept) {
    if (kept.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = kept.toByteArray();
        std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
        if (ToQ(text) == shown) return text;
    }
    return FromQ(shown);
}

int ShiftStateOf(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= vbShiftMask;
    if (m & Qt::ControlModifier) s |= vbCtrlMask;
    if (m & Qt::AltModifier) s |= vbAltMask;
    return s;
}

int ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return vbLeftButton;
        case Qt::RightButton: return vbRightButton;
        case Qt::MiddleButton: return vbMiddleButton;
        default: return 0;
    }
}

int ButtonsOf(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= vbLeftButton;
    if (b & Qt::RightButton) r |= vbRightButton;
    if (b & Qt::MiddleButton) r |= vbMiddleButton;
    return r;
}

QImage ImageOfBitmap(win::HBITMAP bmp) {
    win::BITMAP info;
    if (!bmp || !win::GetObject(bmp, &info) || info.bmWidth <= 0 || info.bmHeight == 0) return QImage();
    int w = info.bmWidth;
    int h = std::abs(info.bmHeight);
    QImage img(w, h, QImage::Format_RGB32);
    if (img.isNull()) return QImage();  // no memory for it
    win::BITMAPINFOHEADER hdr{};
    hdr.biSize = sizeof(hdr);
    hdr.biWidth = w;
    hdr.biHeight = -h;  // top-down rows, as QImage keeps them
    hdr.biPlanes = 1;
    hdr.biBitCount = 32;
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
    int got = win::GetDIBits(dc, bmp, 0, static_cast<unsigned>(h), rows.data(), &hdr, nullptr);
    win::DeleteDC(dc);
    if (got <= 0) return QImage();
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<uint32_t*>(img.scanLine(y));
        const uint8_t* src = rows.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) dst[x] = 0xFF000000u | (src[x * 4 + 2] << 16) | (src[x * 4 + 1] << 8) | src[x * 4];
    }
    return img;
}

// The window of a form.
FormWindow::FormWindow(Form* form) : form_(form) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    InstallKeyDispatcher();
    InstallEventPump();
}

void FormWindow::closeEvent(QCloseEvent* e) {
    if (form_->unloading_) {
        e->accept();
        return;
    }
    e->ignore();
    form_->onCloseBox();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    form_->onResized();
}

namespace {
// Qt tells the X window manager which title-bar functions a window has from
// its flags, but a title bar with no button at all comes out as "every
// function" (and the manager draws every button). Such a window states its
// own hints: a border and a title, moving only.
void KeepTitleBarBare(QWidget* w) {
#if PIX_HAVE_XCB
    const Qt::WindowFlags f = w->windowFlags();
    const Qt::WindowFlags buttons = Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint;
    if (!(f & Qt::CustomizeWindowHint) || (f & Qt::FramelessWindowHint) || (f & buttons)) return;
    if (QGuiApplication::platformName() != "xcb") return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return;
    // flags: functions and decorations; functions: move; decorations: border and title.
    const uint32_t hints[5] = {1u | 2u, 4u, 2u | 8u, 0u, 0u};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), atom->atom, atom->atom,
                        32, 5, hints);
    xcb_flush(c);
    std::free(atom);
#else
    (void)w;
#endif
}
}  // namespace

bool FormWindow::event(QEvent* e) {
    // Qt has written its own hints when the window was made or its flags
    // changed; the show that follows comes before the window is mapped.
    if (e->type() == QEvent::Show) KeepTitleBarBare(this);
    if (e->type() == QEvent::WindowDeactivate) form_->deactivated_ = true;
    if (e->type() == QEvent::WindowActivate && form_->deactivated_) {
        form_->deactivated_ = false;
        form_->onActivated();
    }
    return QWidget::event(e);
}

void FormWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (form_->OLEDragDrop && !LocalFilesOf(e->mimeData()).empty()) e->acceptProposedAction();
}

void FormWindow::dropEvent(QDropEvent* e) {
    std::vector<std::string> files = LocalFilesOf(e->mimeData());
    if (form_->OLEDragDrop && !files.empty())
        form_->fireForm("OLEDragDrop", [&] { form_->OLEDragDrop(files); });
    e->acceptProposedAction();
}

// ----------------------------------------------------------------- parents

Parent::Parent(Form& f) : form(&f), widget(f.clientWidget()) {}
Parent::Parent(Control& c) : form(c.form_), widget(c.childWidget()), control(&c) {}

// ----------------------------------------------------------------- control

Control::Control(Parent parent, const std::string& name, QWidget* widget, int index)
    : name_(name), index_(index), form_(parent.form), container_(parent.control), widget_(widget) {
    widget_->setParent(parent.widget);
    widget_->setObjectName(ToQ(index >= 0 ? name + "(" + std::to_string(index) + ")" : name));
    widget_->setProperty("pixControl", QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    if (container_) widget_->move(container_->ClientOriginX(), container_->ClientOriginY());
    widget_->show();
    form_->controls_.push_back(this);
    HookControlEvents(*this);
}

Control::~Control() {
    auto& list = form_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The widget goes with its parent when the form is destroyed first.
    if (widget_ && widget_->parent()) {
        widget_->setProperty("pixControl", QVariant());
        delete widget_;
    }
}

void Control::fireNamed(const char* event, const std::function<void()>& call) const {
    std::string context = form_->Name() + "." + name_ + "_" + event;
    RunHandler(context, call);
}

// Positions count from the container's client origin.
int Control::Left() const { return widget_->x() - (container_ ? container_->ClientOriginX() : 0); }
int Control::Top() const { return widget_->y() - (container_ ? container_->ClientOriginY() : 0); }
int Control::Width() const { return widget_->width(); }
int Control::Height() const { return widget_->height(); }
void Control::Move(int left, int top) {
    widget_->move(left + (container_ ? container_->ClientOriginX() : 0),
                  top + (container_ ? container_->ClientOriginY() : 0));
}
void Control::Move(int left, int top, int width, int height) {
    widget_->setGeometry(left + (container_ ? container_->ClientOriginX() : 0),
                         top + (container_ ? container_->ClientOriginY() : 0), std::max(0, width),
                         std::max(0, height));
}
void Control::SetWidth(int width) { widget_->resize(std::max(0, width), widget_->height()); }
void Control::SetHeight(int height) { widget_->resize(widget_->width(), std::max(0, height)); }
bool Control::Visible() const { return visible_; }
void Control::SetVisible(bool v) {
    visible_ = v;
    widget_->setVisible(v);
}
bool Control::Enabled() const { return widget_->isEnabled(); }
void Control::SetEnabled(bool v) { widget_->setEnabled(v); }
void Control::SetToolTipText(const std::string& text) { widget_->setToolTip(ToQ(text)); }
std::string Control::ToolTipText() const { return FromQ(widget_->toolTip()); }
void Control::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }
void Control::ZOrderFront() {
    widget_->raise();
    if (widget_->property("pixWindowless").toBool()) StackWindowless(widget_);
}

void StackWindowless(QWidget* w) {
    w->setProperty("pixWindowless", true);
    QWidget* parent = w->parentWidget();
    if (!parent) return;
    // Children are listed bottom first: go just below the lowest sibling
    // that has a window, above the windowless ones made before.
    for (QObject* o : parent->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == w || s->isWindow() || s->property("pixWindowless").toBool()) continue;
        w->stackUnder(s);
        return;
    }
}
namespace {
int gCoalescedRefreshDepth = 0;

// A window paints its changed parts when it gets an update request. While a
// guard lives the requests are held, each window's once, and sent again when
// the last guard ends: DoEvents inside a guard paints nothing, and the paints
// of the command are done once, when events are next handled after it.
class HeldPaints final : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() != QEvent::UpdateRequest || !receiver->isWidgetType()) return false;
        if (std::find(windows_.begin(), windows_.end(), receiver) == windows_.end()) windows_.emplace_back(receiver);
        return true;
    }
    void Release() {
        for (const QPointer<QObject>& w : windows_)
            if (w) QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        windows_.clear();
    }

private:
    std::vector<QPointer<QObject>> windows_;
};

HeldPaints& Held() {
    static HeldPaints* held = new HeldPaints;  // lives as long as the program
    return *held;
}
}  // namespace

CoalescedRefresh::CoalescedRefresh() {
    if (gCoalescedRefreshDepth++ == 0)
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(&Held());
}
CoalescedRefresh::~CoalescedRefresh() {
    if (--gCoalescedRefreshDepth != 0) return;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(&Held());
    Held().Release();
}

void Control::Refresh() {
    widget_->update();
    if (gCoalescedRefreshDepth == 0) widget_->repaint();
}

}  // namespace pix::forms
