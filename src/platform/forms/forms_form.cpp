#include "platform/forms/forms.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/forms/forms_internal.h"
#include "platform/forms/qt_bridge.h"
#include "platform/loaded_forms.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace pix::forms {

// --------------------------------------------------------------------- form

namespace {
// The window `window` is opened from: the active window; when none is (a
// common dialog has just closed), the form loaded last of those on screen.
QWidget* OwnerOf(QWidget* window) {
    QWidget* owner = QApplication::activeWindow();
    if (owner == window || (owner && !owner->isVisible())) owner = nullptr;
    if (!owner) {
        for (Form* f : LoadedForms())
            if (f->widget() != window && f->widget()->isVisible())
                owner = f->widget();
    }
    return owner ? owner->window() : nullptr;
}

// A dialog or tool window belongs to the window it is opened from: the
// window manager keeps it above that window, and minimises the two together
// (a modal dialog minimised on its own would leave its owner blocked).
void AttachToOwner(QWidget* window) {
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Dialog && type != Qt::Tool) return;
    QWidget* owner = OwnerOf(window);
    if (!owner) return;
    window->winId();  // the native window, whose owner is set
    if (QWindow* w = window->windowHandle()) w->setTransientParent(owner->window()->windowHandle());
}

// A modal window that has gone gives the keyboard back to the window it
// was opened from, whatever the window manager chooses to activate.
void ActivateOwner(QWidget* window) {
    if (window->isVisible()) return;
    QWindow* handle = window->windowHandle();
    QWindow* owner = handle ? handle->transientParent() : nullptr;
    if (!owner) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == owner && w->isVisible()) {
            w->raise();
            w->activateWindow();
            return;
        }
}
}  // namespace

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
    if (modal == vbModal && HoldsOtherWindows()) window_->setWindowModality(Qt::ApplicationModal);
    if (!wasVisible) AttachToOwner(window_);
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (!wasVisible) onActivated();
    if (modal != vbModal) return;
    QEventLoop loop;
    modalLoop_ = &loop;
    ++modalDepth_;
    std::function<void(Form&)> action;
    if (!overAWait_) action = std::move(NextModalAction());
    if (action) {
        NextModalAction() = nullptr;
        QTimer::singleShot(0, window_, [this, action] { action(*this); });
    }
    if (loaded_ && window_->isVisible()) loop.exec();
    --modalDepth_;
    modalLoop_ = nullptr;
    window_->setWindowModality(Qt::NonModal);
    ActivateOwner(window_);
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
    applyWindowFlags();
    bool fixed = style == 1 || style == 3 || style == 4;
    if (fixed)
        window_->setFixedSize(window_->size());
    else {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void Form::SetControlBox(bool v) {
    controlBox_ = v;
    applyWindowFlags();
}

void Form::SetMinButton(bool v) {
    minButton_ = v ? 1 : 0;
    applyWindowFlags();
}

void Form::SetMaxButton(bool v) {
    maxButton_ = v ? 1 : 0;
    applyWindowFlags();
}

void Form::applyWindowFlags() {
    const int style = borderStyle_;
    Qt::WindowFlags keep = window_->windowFlags() & (Qt::WindowStaysOnTopHint);
    const bool sizable = style == 2;
    const bool minimisable = controlBox_ && (minButton_ == 1 || (minButton_ < 0 && sizable));
    // A window that cannot be minimised on its own is a dialog to the window
    // manager (kept above its owner and minimised with it); tool windows are
    // its utility windows.
    const Qt::WindowType type = style == 4 || style == 5 ? Qt::Tool : minimisable ? Qt::Window : Qt::Dialog;
    Qt::WindowFlags f = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (controlBox_) {
        f |= Qt::WindowCloseButtonHint;
        if (minimisable) f |= Qt::WindowMinimizeButtonHint;
        if (maxButton_ == 1 || (maxButton_ < 0 && sizable)) f |= Qt::WindowMaximizeButtonHint;
        if (style == 2) f |= Qt::WindowSystemMenuHint;
    }
    if (style == 0) f = Qt::Window | Qt::FramelessWindowHint;
    bool vis = window_->isVisible();
    window_->setWindowFlags(f | keep);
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

void Form::CenterOnOwner() {
    QWidget* owner = OwnerOf(window_);
    if (!owner) return CenterOnScreen();
    // The window manager frames this window as it frames its owner: the
    // frame's size is taken from the owner's until this one is shown.
    const QRect around = owner->frameGeometry();
    const QSize frame = window_->isVisible() ? window_->frameGeometry().size()
                                             : window_->size() + (around.size() - owner->size());
    const ScreenInfo s = GetScreenInfo();
    // Whole on the screen, its title bar first when the screen is smaller.
    const auto within = [](int at, int size, int room) { return std::max(0, std::min(at, room - size)); };
    window_->move(within(around.x() + (around.width() - frame.width()) / 2, frame.width(), s.width),
                  within(around.y() + (around.height() - frame.height()) / 2, frame.height(), s.height));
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
