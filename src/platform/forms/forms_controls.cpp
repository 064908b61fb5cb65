/*
 * Wraps Qt widgets as form controls and adds a timer. Apart from Frame, each control's constructor
 * ties a Qt signal or an EventHook to fire(), which runs the public handler inside the error
 * boundary. Handlers are looked up when the event comes, so they may be assigned after
 * construction. Text and check states live in the widget and are read back from it. Qt delivers
 * these signals at once, so a setter that changes a check state or a text box's text runs user
 * code before it returns. Timer is no Control: it owns its QTimer and calls RunHandler itself.
 */
#include "platform/forms/forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <cmath>

#include "platform/forms/forms_internal.h"
#include "platform/forms/qt_bridge.h"
#include "platform/loaded_forms.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace pix::forms {

// --------------------------------------------------------- simple controls

namespace {
// The button group of a container's options.
constexpr const char* kOptionGroupName = "pixOptionGroup";
}  // namespace

Label::Label(Parent parent, const std::string& name, int index) : Control(parent, name, new QLabel, index) {
    StackWindowless(widget());
    As<QLabel>(widget())->setWordWrap(true);
    As<QLabel>(widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // QLabel has no click signal, so a button release counts as the click. Qt reports a double
    // click as press, release, double-click, release, which runs Click, DblClick, Click.
    hook_ = new EventHook(widget(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease) fire("Click", Click);
        if (e->type() == QEvent::MouseButtonDblClick) fire("DblClick", DblClick);
        if (showsPath_ && (e->type() == QEvent::Resize || e->type() == QEvent::FontChange)) fitPath();
        return false;
    });
    // A widget deleted first takes the watch with it.
    QObject::connect(hook_, &QObject::destroyed, [this] { hook_ = nullptr; });
}
// Must go before the members and the base class do: the hook's lambda reads showsPath_, path_ and
// the handlers. If the widget went first, hook_ is already null and the delete does nothing.
Label::~Label() { delete hook_; }
std::string Label::Caption() const { return FromQ(As<QLabel>(widget())->text()); }
void Label::SetCaption(const std::string& text) {
    // Cleared first, or the next resize or font change would put the old path back over this
    // caption.
    showsPath_ = false;
    As<QLabel>(widget())->setTextFormat(Qt::PlainText);
    As<QLabel>(widget())->setText(ToQ(text));
}
// Keeps the full path, not the shortened text, so a label that grows again can show more of it.
void Label::SetPathCaption(const std::string& path, const std::string& before) {
    showsPath_ = true;
    path_ = path;
    before_ = before;
    As<QLabel>(widget())->setTextFormat(Qt::PlainText);
    fitPath();
}
void Label::fitPath() {
    auto* label = As<QLabel>(widget());
    const QFontMetrics fm(label->font());
    // A negative indent is Qt's "automatic" mark, not a width, and counts as 0. With a contents
    // width of 200, margin 2 and indent 8 the room is 200 - 4 - 8 = 188 pixels, which `before_`
    // and the path share.
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    const auto fits = [&](const std::string& t) { return fm.horizontalAdvance(ToQ(before_ + t)) <= room; };
    const std::string shown = path_.empty() ? "" : pix::FitPath(path_, fits);
    label->setText(ToQ(before_ + shown));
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
// Starts from a fresh font, so spacing given by SetWordSpacing is lost; call that one afterwards.
// SetFontPixels does the same.
void Label::SetFont(const std::string& face, double points, bool bold) {
    QFont f(ToQ(face));
    f.setPointSizeF(points);
    f.setBold(bold);
    widget()->setFont(f);
}
void Label::SetFontPixels(const std::string& face, int pixels, bool bold) {
    QFont f(ToQ(face));
    f.setPixelSize(pixels);
    f.setBold(bold);
    widget()->setFont(f);
}
void Label::SetWordSpacing(double pixels) {
    QFont f = widget()->font();
    f.setWordSpacing(pixels);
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
// Both flags move together because in a dialog Qt lets an auto-default button become the default
// when it gets the focus.
void CommandButton::SetDefault(bool v) {
    As<QPushButton>(widget())->setDefault(v);
    As<QPushButton>(widget())->setAutoDefault(v);
}
void CommandButton::SetCancel(bool v) {
    if (!v) return;
    auto* sc = new QShortcut(QKeySequence(Qt::Key_Escape), widget()->window());
    // The shortcut belongs to the window, not the button, so a disabled button would still answer
    // Escape without this check.
    QObject::connect(sc, &QShortcut::activated, [this] {
        if (Enabled()) fire("Click", Click);
    });
}
void CommandButton::PerformClick() { fire("Click", Click); }
void CommandButton::SetBackColor(win::COLORREF c) {
    // Held in 64 bits so that -1 (never set) differs from every 32-bit colour.
    backColor_ = c;
    QPalette pal = widget()->palette();
    pal.setColor(QPalette::Button, ToQColor(c));
    widget()->setPalette(pal);
}

// stateChanged comes only when the state really changes: SetValue(1) on a checked box runs no
// Click.
CheckBox::CheckBox(Parent parent, const std::string& name, int index) : Control(parent, name, new QCheckBox, index) {
    QObject::connect(As<QCheckBox>(widget()), &QCheckBox::stateChanged, [this](int) { fire("Click", Click); });
}
int CheckBox::Value() const { return As<QCheckBox>(widget())->isChecked() ? 1 : 0; }
void CheckBox::SetValue(int v) { As<QCheckBox>(widget())->setChecked(v != 0); }
void CheckBox::SetCaption(const std::string& text) { As<QCheckBox>(widget())->setText(ToQ(text)); }
void CheckBox::SetAlignment(int a) {
    widget()->setLayoutDirection(a == 1 ? Qt::RightToLeft : Qt::LeftToRight);
}

OptionButton::OptionButton(Parent parent, const std::string& name, int index)
    : Control(parent, name, new QRadioButton, index) {
    // The options of one container form one group, and only those: Qt's
    // own grouping by parent would also take in the options of containers
    // nested in it.
    QWidget* container = widget()->parentWidget();
    // Searching direct children only keeps a nested container's group from being taken for this
    // one's. The first option creates the group, later ones find it by name, and the container
    // owns it.
    auto* group = container ? container->findChild<QButtonGroup*>(kOptionGroupName, Qt::FindDirectChildrenOnly)
                            : nullptr;
    if (container && !group) {
        group = new QButtonGroup(container);
        group->setObjectName(kOptionGroupName);
        group->setExclusive(true);
    }
    if (group) group->addButton(As<QRadioButton>(widget()));
    // Choosing B while A is on toggles both buttons; the `on` test drops A's signal, so only B's
    // Click runs.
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
// A text set with bytes Qt cannot keep (a file name) answers them until it is edited.
std::string TextBox::Text() const { return TextOf(As<QLineEdit>(widget())->text(), widget()->property("pixBytes")); }
void TextBox::SetText(const std::string& text) {
    // Set before the text, because setText can run Change at once and a handler calling Text()
    // would otherwise meet the new text with the old bytes.
    widget()->setProperty("pixBytes", KeptBytes(text));
    As<QLineEdit>(widget())->setText(ToQ(text));
}
// 32767 is QLineEdit's own default limit, and stands in for "no limit" when n is 0 or negative.
void TextBox::SetMaxLength(int n) { As<QLineEdit>(widget())->setMaxLength(n <= 0 ? 32767 : n); }
void TextBox::SetLocked(bool v) { As<QLineEdit>(widget())->setReadOnly(v); }

Frame::Frame(Parent parent, const std::string& name, int index) : Control(parent, name, new QGroupBox, index) {}
void Frame::SetCaption(const std::string& text) { As<QGroupBox>(widget())->setTitle(ToQ(text)); }
std::string Frame::Caption() const { return FromQ(As<QGroupBox>(widget())->title()); }

UserControl::UserControl(Parent parent, const std::string& name, int index)
    : Control(parent, name, new QWidget, index) {
    // A plain child widget lets its parent's background show through; filling it makes the Window
    // colour of SetBackColor visible.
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
    StackWindowless(widget());
    new EventHook(widget(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease) fire("Click", Click);
        return false;
    });
}
void ImageControl::SetPicture(int width, int height, const std::vector<uint8_t>& bgra) {
    // Guards the raw read below: a 2 x 2 picture needs 16 bytes, and a shorter buffer clears the
    // image instead.
    if (width <= 0 || height <= 0 || bgra.size() < size_t(width) * height * 4) {
        As<QLabel>(widget())->clear();
        return;
    }
    // The QImage only borrows the caller's bytes, hence the copy() before the pixmap is made.
    // ARGB32 is a 32-bit word, which on a little-endian machine lies in memory as B, G, R, A.
    QImage img(bgra.data(), width, height, width * 4, QImage::Format_ARGB32);
    As<QLabel>(widget())->setPixmap(QPixmap::fromImage(img.copy()));
}
void ImageControl::SetStretch(bool v) { As<QLabel>(widget())->setScaledContents(v); }

// ------------------------------------------------------------------ timer

Timer::Timer(const std::string& name, int intervalMs) : name_(name), interval_(intervalMs), timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, [this] { Fire(); });
    // enabled_ starts true, so a positive interval runs from here on; ticks before TimerEvent is
    // assigned do nothing.
    apply();
}
Timer::Timer(Form& form, const std::string& name, int intervalMs) : Timer(name, intervalMs) {
    form.timers_.push_back(this);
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
// Shared by real ticks and direct calls; it does not look at enabled_, so a direct call works on a
// stopped timer too.
void Timer::Fire() {
    if (TimerEvent) RunHandler(name_ + "_Timer", TimerEvent);
}
void Timer::apply() {
    // Qt would fire a 0 ms timer on every pass of the event loop, so 0 means stopped here.
    // Starting a running timer begins its period anew: with 1000 ms, SetEnabled(true) at 900 ms
    // moves the next tick to 1900 ms.
    if (enabled_ && interval_ > 0) {
        timer_->start(interval_);
    } else {
        timer_->stop();
    }
}

}  // namespace pix::forms
