#include "platform/forms/forms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <cmath>

#include "platform/forms/forms_internal.h"
#include "platform/forms/qt_bridge.h"
#include "platform/loaded_forms.h"
#include "platform/screen.h"
#include "platform/vb.h"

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
std::function<void(Form&)>& NextModalAction() {
    static std::function<void(Form&)> action;
    return action;
}
}  // namespace

void DoEvents() {
    if (gInDoEvents || !QCoreApplication::instance()) return;
    gInDoEvents = true;
    struct Reset {
        ~Reset() { gInDoEvents = false; }
    } reset;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DoEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    if (gInDoEvents || !QCoreApplication::instance()) {
        if (const qint64 rest = ms - clock.elapsed(); rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
        return;
    }
    gInDoEvents = true;
    struct Reset {
        ~Reset() { gInDoEvents = false; }
    } reset;
    // The timer wakes the wait when no other event comes before the end.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (qint64 rest = ms; rest > 0; rest = ms - clock.elapsed()) {
        wake.start(static_cast<int>(rest));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

bool InDoEvents() { return gInDoEvents; }

void InstallEventPump() { vb::SetEventPump(&DoEvents); }

// ------------------------------------------------------------------ qt side

QColor ToQColor(win::COLORREF c) { return QColor(win::GetRValue(c), win::GetGValue(c), win::GetBValue(c)); }

QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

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

bool FormWindow::event(QEvent* e) {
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
void Control::ZOrderFront() { widget_->raise(); }
namespace {
int gCoalescedRefreshDepth = 0;
}  // namespace

CoalescedRefresh::CoalescedRefresh() { ++gCoalescedRefreshDepth; }
CoalescedRefresh::~CoalescedRefresh() { --gCoalescedRefreshDepth; }

void Control::Refresh() {
    widget_->update();
    if (gCoalescedRefreshDepth == 0) widget_->repaint();
}

// --------------------------------------------------------- simple controls

namespace {
template <typename W>
W* As(QWidget* w) {
    return static_cast<W*>(w);
}
}  // namespace

Label::Label(Parent parent, const std::string& name, int index) : Control(parent, name, new QLabel, index) {
    As<QLabel>(widget())->setWordWrap(true);
    As<QLabel>(widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    new EventHook(widget(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease) fire("Click", Click);
        if (e->type() == QEvent::MouseButtonDblClick) fire("DblClick", DblClick);
        return false;
    });
}
std::string Label::Caption() const { return FromQ(As<QLabel>(widget())->text()); }
void Label::SetCaption(const std::string& text) {
    As<QLabel>(widget())->setTextFormat(Qt::PlainText);
    As<QLabel>(widget())->setText(ToQ(text));
}
void Label::SetForeColor(win::COLORREF c) {
    QPalette pal = widget()->palette();
    pal.setColor(QPalette::WindowText, ToQColor(c));
    widget()->setPalette(pal);
}
void Label::SetBold(bool bold) {
    QFont f = widget()->font();
    f.setBold(bold);
    widget()->setFont(f);
}
void Label::SetFont(const std::string& face, double points, bool bold) {
    QFont f(ToQ(face));
    f.setPointSizeF(points);
    f.setBold(bold);
    widget()->setFont(f);
}
void Label::SetAlignment(int a) {
    Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    As<QLabel>(widget())->setAlignment(h | Qt::AlignTop);
}

CommandButton::CommandButton(Parent parent, const std::string& name, int index)
    : Control(parent, name, new QPushButton, index) {
    QObject::connect(As<QPushButton>(widget()), &QPushButton::clicked, [this] { fire("Click", Click); });
}
std::string CommandButton::Caption() const { return FromQ(As<QPushButton>(widget())->text()); }
void CommandButton::SetCaption(const std::string& text) { As<QPushButton>(widget())->setText(ToQ(text)); }
void CommandButton::SetDefault(bool v) {
    As<QPushButton>(widget())->setDefault(v);
    As<QPushButton>(widget())->setAutoDefault(v);
}
void CommandButton::SetCancel(bool v) {
    if (!v) return;
    auto* sc = new QShortcut(QKeySequence(Qt::Key_Escape), widget()->window());
    QObject::connect(sc, &QShortcut::activated, [this] {
        if (Enabled()) fire("Click", Click);
    });
}
void CommandButton::PerformClick() { fire("Click", Click); }
void CommandButton::SetBackColor(win::COLORREF c) {
    backColor_ = c;
    QPalette pal = widget()->palette();
    pal.setColor(QPalette::Button, ToQColor(c));
    widget()->setPalette(pal);
}

CheckBox::CheckBox(Parent parent, const std::string& name, int index) : Control(parent, name, new QCheckBox, index) {
    QObject::connect(As<QCheckBox>(widget()), &QCheckBox::stateChanged, [this](int) { fire("Click", Click); });
}
int CheckBox::Value() const { return As<QCheckBox>(widget())->isChecked() ? 1 : 0; }
void CheckBox::SetValue(int v) { As<QCheckBox>(widget())->setChecked(v != 0); }
void CheckBox::SetCaption(const std::string& text) { As<QCheckBox>(widget())->setText(ToQ(text)); }

OptionButton::OptionButton(Parent parent, const std::string& name, int index)
    : Control(parent, name, new QRadioButton, index) {
    QObject::connect(As<QRadioButton>(widget()), &QRadioButton::toggled, [this](bool on) {
        if (on) fire("Click", Click);
    });
}
bool OptionButton::Value() const { return As<QRadioButton>(widget())->isChecked(); }
void OptionButton::SetValue(bool v) { As<QRadioButton>(widget())->setChecked(v); }
void OptionButton::SetCaption(const std::string& text) { As<QRadioButton>(widget())->setText(ToQ(text)); }

TextBox::TextBox(Parent parent, const std::string& name, int index) : Control(parent, name, new QLineEdit, index) {
    auto* le = As<QLineEdit>(widget());
    QObject::connect(le, &QLineEdit::textChanged, [this](const QString&) { fire("Change", Change); });
}
std::string TextBox::Text() const { return FromQ(As<QLineEdit>(widget())->text()); }
void TextBox::SetText(const std::string& text) { As<QLineEdit>(widget())->setText(ToQ(text)); }
void TextBox::SetMaxLength(int n) { As<QLineEdit>(widget())->setMaxLength(n <= 0 ? 32767 : n); }
void TextBox::SetLocked(bool v) { As<QLineEdit>(widget())->setReadOnly(v); }

Frame::Frame(Parent parent, const std::string& name, int index) : Control(parent, name, new QGroupBox, index) {}
void Frame::SetCaption(const std::string& text) { As<QGroupBox>(widget())->setTitle(ToQ(text)); }
std::string Frame::Caption() const { return FromQ(As<QGroupBox>(widget())->title()); }

UserControl::UserControl(Parent parent, const std::string& name, int index)
    : Control(parent, name, new QWidget, index) {
    widget()->setAutoFillBackground(true);
    new EventHook(widget(), [this](QEvent* e) {
        if (e->type() == QEvent::Resize) fire("Resize", Resize);
        return false;
    });
}
void UserControl::SetBackColor(win::COLORREF c) {
    QPalette pal = widget()->palette();
    pal.setColor(QPalette::Window, ToQColor(c));
    widget()->setPalette(pal);
}

ImageControl::ImageControl(Parent parent, const std::string& name, int index)
    : Control(parent, name, new QLabel, index) {
    new EventHook(widget(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease) fire("Click", Click);
        return false;
    });
}
void ImageControl::SetPicture(int width, int height, const std::vector<uint8_t>& bgra) {
    if (width <= 0 || height <= 0 || bgra.size() < size_t(width) * height * 4) {
        As<QLabel>(widget())->clear();
        return;
    }
    QImage img(bgra.data(), width, height, width * 4, QImage::Format_ARGB32);
    As<QLabel>(widget())->setPixmap(QPixmap::fromImage(img.copy()));
}
void ImageControl::SetStretch(bool v) { As<QLabel>(widget())->setScaledContents(v); }

// ------------------------------------------------------------------ timer

Timer::Timer(const std::string& name, int intervalMs) : name_(name), interval_(intervalMs), timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, [this] { Fire(); });
    apply();
}
Timer::~Timer() { delete timer_; }
void Timer::SetInterval(int ms) {
    interval_ = ms;
    apply();
}
void Timer::SetEnabled(bool v) {
    enabled_ = v;
    apply();
}
void Timer::SetPrecise(bool v) { timer_->setTimerType(v ? Qt::PreciseTimer : Qt::CoarseTimer); }
void Timer::Fire() {
    if (TimerEvent) RunHandler(name_ + "_Timer", TimerEvent);
}
void Timer::apply() {
    if (enabled_ && interval_ > 0) {
        timer_->start(interval_);
    } else {
        timer_->stop();
    }
}

// ------------------------------------------------------------------- menus

Menu::Menu(const std::string& name, const std::string& caption, int index)
    : name_(name), index_(index), action_(new QAction) {
    action_->setObjectName(ToQ(index >= 0 ? name + "(" + std::to_string(index) + ")" : name));
    SetCaption(caption);
    QObject::connect(action_, &QAction::triggered, [this] {
        if (items_.empty() && Click) RunHandler(name_ + "_Click", Click);
    });
}
Menu::~Menu() {
    delete menu_;
    delete action_;
}
void Menu::showText() {
    // The shortcut shows in the menu's key column; the form runs it (the
    // action holds no shortcut of its own, so a key never runs twice).
    // A separator carries no text: styles that draw a separator's text
    // would show the "-" that marks it beside the line.
    if (caption_ == "-") action_->setText(QString());
    else action_->setText(shortcut_.empty() ? ToQ(caption_) : ToQ(caption_) + "\t" + ToQ(shortcut_));
}
void Menu::SetCaption(const std::string& c) {
    caption_ = c;
    action_->setSeparator(c == "-");
    showText();
    if (menu_) menu_->setTitle(ToQ(c));
}
void Menu::SetChecked(bool v) {
    checked_ = v;
    action_->setCheckable(v || action_->isCheckable());
    action_->setChecked(v);
}
void Menu::SetEnabled(bool v) {
    enabled_ = v;
    action_->setEnabled(v);
}
void Menu::SetVisible(bool v) {
    visible_ = v;
    action_->setVisible(v);
}
void Menu::SetShortcut(const std::string& keys) {
    shortcut_ = keys;
    showText();
}
void Menu::Add(Menu& item) {
    items_.push_back(&item);
    item.parent_ = this;
    menu()->addAction(item.action());
}
QMenu* Menu::menu() {
    if (!menu_) {
        menu_ = new QMenu;
        menu_->setTitle(ToQ(caption_));
        action_->setMenu(menu_);
        QObject::connect(menu_, &QMenu::aboutToShow, [this] {
            if (Form* f = OwnerForm()) f->UpdateMenuState();
            if (Click) RunHandler(name_ + "_Click", Click);
        });
    }
    return menu_;
}
Form* Menu::OwnerForm() const {
    const Menu* m = this;
    while (m->parent_) m = m->parent_;
    return m->owner_;
}
void Menu::PerformClick() {
    if (!enabled_) return;
    if (Click) RunHandler(name_ + "_Click", Click);
}

// ------------------------------------------------------------ hourglass

HourglassGuard::HourglassGuard() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
}
HourglassGuard::~HourglassGuard() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
}

// --------------------------------------------------------------------- form

Form::Form(const std::string& name) : name_(name) {
    window_ = new FormWindow(this);
    window_->setObjectName(ToQ(name));
    client_ = new QWidget(window_);
    client_->setObjectName(ToQ(name + ".client"));
    client_->setAutoFillBackground(true);
    client_->show();
    SetBorderStyle(2);
    resetLifeToken();
}

Form::~Form() {
    delete lifeToken_;  // pending After calls go with it
    lifeToken_ = nullptr;
    if (loaded_) {
        // Destroyed while loaded: leave the list without running handlers.
        UnregisterLoadedWindow(registryToken_);
    }
    if (modalLoop_) modalLoop_->exit(0);
    delete window_;  // takes the controls' widgets with it
}

void Form::Load() {
    if (loaded_) return;
    loaded_ = true;
    firstActivationDone_ = false;
    registryToken_ = RegisterLoadedWindow(name_, [this] { SetFocus(); }, this);
    watchClipboard();
    fireForm("Form_Load", [this] { Form_Load(); });
}

void Form::Show(int modal) {
    Load();
    if (!loaded_) return;  // Form_Load unloaded it
    bool wasVisible = window_->isVisible();
    if (modal == vbModal) window_->setWindowModality(Qt::ApplicationModal);
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (!wasVisible) onActivated();
    if (modal != vbModal) return;
    QEventLoop loop;
    modalLoop_ = &loop;
    ++modalDepth_;
    if (auto action = std::move(NextModalAction())) {
        NextModalAction() = nullptr;
        QTimer::singleShot(0, window_, [this, action] { action(*this); });
    }
    if (loaded_ && window_->isVisible()) loop.exec();
    --modalDepth_;
    modalLoop_ = nullptr;
    window_->setWindowModality(Qt::NonModal);
}

void Form::Hide() {
    window_->hide();
    if (modalLoop_) modalLoop_->exit(0);
}

bool Form::Unload(int reason) {
    if (!loaded_) return true;
    bool cancel = false;
    fireForm("Form_QueryUnload", [&] { Form_QueryUnload(cancel, reason); });
    if (cancel) return false;
    fireForm("Form_Unload", [&] { Form_Unload(cancel); });
    if (cancel) return false;
    loaded_ = false;
    resetLifeToken();  // After calls and the clipboard watch end with the form's life
    UnregisterLoadedWindow(registryToken_);
    unloading_ = true;
    window_->close();
    window_->hide();
    unloading_ = false;
    if (modalLoop_) modalLoop_->exit(0);
    return true;
}

void Form::onActivated() {
    if (!loaded_) return;
    firstActivationDone_ = true;
    fireForm("Form_Activate", [this] { Form_Activate(); });
}

void Form::onResized() {
    int top = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, window_->width(), top);
    client_->setGeometry(0, top, window_->width(), std::max(0, window_->height() - top));
    if (loaded_) fireForm("Form_Resize", [this] { Form_Resize(); });
}

bool Form::onCloseBox() { return Unload(vbFormControlMenu); }

std::string Form::Caption() const { return FromQ(window_->windowTitle()); }
void Form::SetCaption(const std::string& c) { window_->setWindowTitle(ToQ(c)); }

void Form::SetBorderStyle(int style) {
    borderStyle_ = style;
    Qt::WindowFlags keep = window_->windowFlags() & (Qt::WindowStaysOnTopHint);
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (style == 2) f |= Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint;
    if (style == 4 || style == 5) f = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (style == 0) f = Qt::Window | Qt::FramelessWindowHint;
    bool vis = window_->isVisible();
    window_->setWindowFlags(f | keep);
    bool fixed = style == 1 || style == 3 || style == 4;
    if (fixed)
        window_->setFixedSize(window_->size());
    else {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (vis) window_->show();
}

void Form::SetTopMost(bool v) {
    bool vis = window_->isVisible();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, v);
    if (vis) window_->show();
}

void Form::SetShowInTaskbar(bool v) {
    // Windows that stay out of the taskbar are tool-like in Qt's terms.
    window_->setProperty("pixShowInTaskbar", v);
}

void Form::SetBackColor(win::COLORREF c) {
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, ToQColor(c));
    client_->setPalette(pal);
}

int Form::Left() const { return window_->x(); }
int Form::Top() const { return window_->y(); }
int Form::ScaleWidth() const { return client_->width(); }
int Form::ScaleHeight() const { return client_->height(); }
void Form::Move(int left, int top) { window_->move(left, top); }

void Form::SetClientSize(int width, int height) {
    int top = menuBar_ ? menuBar_->sizeHint().height() : 0;
    bool fixed = borderStyle_ == 1 || borderStyle_ == 3 || borderStyle_ == 4;
    if (fixed)
        window_->setFixedSize(width, height + top);
    else
        window_->resize(width, height + top);
    onResized();
}

void Form::SetSizeTwips(double width, double height) {
    SetClientSize(TwipsToPixelsX(width), TwipsToPixelsY(height));
}

void Form::CenterOnScreen() {
    ScreenInfo s = GetScreenInfo();
    window_->move((s.width - window_->width()) / 2, (s.height - window_->height()) / 2);
}

bool Form::Visible() const { return window_->isVisible(); }
void Form::SetFocus() {
    window_->raise();
    window_->activateWindow();
}

void Form::SetMenuBar(std::vector<Menu*> titles) {
    titles_ = titles;
    for (Menu* m : titles) m->owner_ = this;
    auto* bar = new QMenuBar(window_);
    for (Menu* m : titles) bar->addMenu(m->menu());
    menuBar_ = bar;
    bar->show();
    onResized();
}

void Form::AddPopupMenu(Menu& title) {
    if (std::find(popups_.begin(), popups_.end(), &title) == popups_.end()) popups_.push_back(&title);
    title.owner_ = this;
}

void Form::PopupMenu(Menu& title) {
    AddPopupMenu(title);
    title.menu()->exec(QCursor::pos());
}

void Form::SetAcceptFiles(bool v) { window_->setAcceptDrops(v); }

std::vector<Form*> LoadedForms() {
    std::vector<Form*> forms;
    for (const LoadedWindow& w : LoadedWindows())
        if (w.window) forms.push_back(static_cast<Form*>(w.window));
    return forms;
}

bool AnyOtherFormShown(const Form* except) {
    for (Form* f : LoadedForms())
        if (f != except && f->Visible()) return true;
    return false;
}

void OnNextModalShow(std::function<void(Form&)> action) { NextModalAction() = std::move(action); }

}  // namespace pix::forms
