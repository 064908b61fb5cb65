// The keyboard of forms: one dispatcher for the whole program sees each key
// first and runs, in order, the form's accelerators and menu shortcuts,
// the form's KeyDown (with KeyPreview, or when no control has the focus),
// KeyPress (form first with KeyPreview, then the control that has the
// focus), and the form's KeyUp on release. It also keeps the menu state up to
// date before a key is looked at.
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "platform/forms/forms_internal.h"
#include "platform/forms/qt_bridge.h"

namespace pix::forms {

// ------------------------------------------------------------------ codes

int KeyCodeOf(int qtKey, Qt::KeyboardModifiers m, const QString& text) {
    const bool keypad = m & Qt::KeypadModifier;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // same codes
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? vbKeyNumpad0 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vbKeyF1 + (qtKey - Qt::Key_F1);
    struct Pair {
        int qt, vb;
    };
    static constexpr Pair kKeys[] = {
        {Qt::Key_Backspace, vbKeyBack}, {Qt::Key_Tab, vbKeyTab},        {Qt::Key_Backtab, vbKeyTab},
        {Qt::Key_Return, vbKeyReturn},  {Qt::Key_Enter, vbKeyReturn},   {Qt::Key_Shift, vbKeyShift},
        {Qt::Key_Control, vbKeyControl}, {Qt::Key_Alt, vbKeyMenu},      {Qt::Key_Pause, 19},
        {Qt::Key_CapsLock, 20},         {Qt::Key_Escape, vbKeyEscape},  {Qt::Key_Space, vbKeySpace},
        {Qt::Key_PageUp, vbKeyPageUp},  {Qt::Key_PageDown, vbKeyPageDown}, {Qt::Key_End, vbKeyEnd},
        {Qt::Key_Home, vbKeyHome},      {Qt::Key_Left, vbKeyLeft},      {Qt::Key_Up, vbKeyUp},
        {Qt::Key_Right, vbKeyRight},    {Qt::Key_Down, vbKeyDown},      {Qt::Key_Insert, vbKeyInsert},
        {Qt::Key_Delete, vbKeyDelete},  {Qt::Key_Semicolon, 186},       {Qt::Key_Equal, 187},
        {Qt::Key_Comma, 188},           {Qt::Key_Minus, 189},           {Qt::Key_Period, 190},
        {Qt::Key_Slash, 191},           {Qt::Key_QuoteLeft, 192},       {Qt::Key_BracketLeft, 219},
        {Qt::Key_Backslash, 220},       {Qt::Key_BracketRight, 221},    {Qt::Key_Apostrophe, 222},
    };
    if (keypad) {
        switch (qtKey) {
            case Qt::Key_Asterisk: return vbKeyMultiply;
            case Qt::Key_Plus: return vbKeyAdd;
            case Qt::Key_Minus: return vbKeySubtract;
            case Qt::Key_Period: return vbKeyDecimal;
            case Qt::Key_Slash: return vbKeyDivide;
            default: break;
        }
    }
    for (const Pair& p : kKeys)
        if (p.qt == qtKey) return p.vb;
    // A key event made from a character alone (no key number).
    if (qtKey == 0 && text.size() == 1) {
        QChar c = text[0].toUpper();
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c.unicode();
        if (c == ' ') return vbKeySpace;
    }
    return 0;
}

int KeyAsciiOf(int qtKey, const QString& text) {
    if (qtKey == Qt::Key_Backspace) return 8;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return 13;
    if (qtKey == Qt::Key_Escape) return 27;
    if (text.size() == 1 && text[0].unicode() < 256 && text[0].unicode() != 127) return text[0].unicode();
    return 0;
}

// ------------------------------------------------------------ accelerators

namespace {

constexpr Qt::KeyboardModifiers kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                                Qt::MetaModifier;

bool ParseKeys(const std::string& keys, int& key, int& modifiers) {
    QKeySequence seq = QKeySequence::fromString(ToQ(keys), QKeySequence::PortableText);
    if (seq.isEmpty()) return false;
    QKeyCombination c = seq[0];
    key = c.key();
    modifiers = static_cast<int>(c.keyboardModifiers() & kModifierMask);
    return key != 0 && key != Qt::Key_unknown;
}

// A menu item whose shortcut runs: enabled and visible with every menu above it.
bool Usable(const Menu* m) {
    for (; m; m = m->ParentMenu())
        if (!m->Enabled() || !m->Visible() || m->Caption() == "-") return false;
    return true;
}

Menu* ShortcutItem(Menu* m, int key, int modifiers) {
    for (Menu* item : m->Items()) {
        int k = 0, mods = 0;
        if (!item->Shortcut().empty() && ParseKeys(item->Shortcut(), k, mods) && k == key && mods == modifiers)
            return item;
        if (Menu* hit = ShortcutItem(item, key, modifiers)) return hit;
    }
    return nullptr;
}

}  // namespace

void Form::SetAccelerator(const std::string& keys, std::function<void()> fn) {
    int key = 0, modifiers = 0;
    if (!ParseKeys(keys, key, modifiers)) throw std::invalid_argument("accelerator keys: " + keys);
    accelerators_.erase(std::remove_if(accelerators_.begin(), accelerators_.end(),
                                       [&](const Accelerator& a) { return a.key == key && a.modifiers == modifiers; }),
                        accelerators_.end());
    if (fn) accelerators_.push_back({key, modifiers, std::move(fn)});
}

void Form::InvalidateMenuState() {
    menuStateDirty_ = true;
    if (menuStateQueued_ || !lifeToken_) return;
    menuStateQueued_ = true;
    QTimer::singleShot(0, lifeToken_, [this] {
        menuStateQueued_ = false;
        UpdateMenuState();
    });
}

void Form::UpdateMenuState() {
    if (!menuStateDirty_) return;
    menuStateDirty_ = false;
    if (MenuStateUpdate) fireForm("MenuStateUpdate", MenuStateUpdate);
}

// -------------------------------------------------------------- dispatcher

class KeyDispatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* e) override {
        const QEvent::Type t = e->type();
        if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || bypass_ || !receiver->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(receiver);
        // A key that a widget left goes on to its parents: only its first
        // receiver counts. The event object alone does not tell: the next
        // key's event is often made at the same address (when focus has
        // moved to a parent, it would be taken for the one already seen),
        // so its time, key and kind must match too.
        auto* k = static_cast<QKeyEvent*>(e);
        const Seen seen{e, k->timestamp(), k->key(), k->modifiers(), t};
        if (seen == last_ && lastReceiver_ && w->isAncestorOf(lastReceiver_)) return false;
        last_ = seen;
        lastReceiver_ = w;
        Form* form = FormOf(w);
        if (!form || !form->IsLoaded()) return false;
        return t == QEvent::KeyPress ? press(*form, w, k) : release(*form, w, k);
    }

private:
    bool press(Form& form, QWidget* w, QKeyEvent* k) {
        form.UpdateMenuState();
        if (accelerator(form, k)) {
            k->accept();
            return true;
        }
        Control* control = ControlOf(w);
        const int shift = ShiftStateOf(k->modifiers());
        int16_t code = static_cast<int16_t>(KeyCodeOf(k->key(), k->modifiers(), k->text()));
        if (code != 0) {
            if (form.KeyPreview || !control) form.fireForm("Form_KeyDown", [&] { form.Form_KeyDown(code, shift); });
            if (code == 0) return true;
        }
        int16_t ascii = static_cast<int16_t>(KeyAsciiOf(k->key(), k->text()));
        if (ascii == 0) return false;
        const int16_t orig = ascii;
        if (form.KeyPreview || !control) form.fireForm("Form_KeyPress", [&] { form.Form_KeyPress(ascii); });
        if (ascii != 0 && control && control->KeyPress)
            control->fireNamed("KeyPress", [&] { control->KeyPress(ascii); });
        if (ascii == orig) return false;
        if (ascii != 0 && ascii != 8 && ascii != 13) {
            // The character was changed: the widget gets the new one.
            const QString text(QChar(static_cast<char16_t>(static_cast<uint8_t>(ascii))));
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                edit->insert(text);
            } else {
                QKeyEvent changed(QEvent::KeyPress, 0, k->modifiers(), text);
                bypass_ = true;
                QApplication::sendEvent(w, &changed);
                bypass_ = false;
            }
        }
        return true;
    }

    bool release(Form& form, QWidget* w, QKeyEvent* k) {
        Control* control = ControlOf(w);
        const int shift = ShiftStateOf(k->modifiers());
        int16_t code = static_cast<int16_t>(KeyCodeOf(k->key(), k->modifiers(), k->text()));
        if (code == 0) return false;
        if (form.KeyPreview || !control) form.fireForm("Form_KeyUp", [&] { form.Form_KeyUp(code, shift); });
        return code == 0;
    }

    bool accelerator(Form& form, QKeyEvent* k) {
        const int key = k->key();
        if (key == 0 || key == Qt::Key_unknown) return false;
        const int modifiers = static_cast<int>(k->modifiers() & kModifierMask);
        for (const auto& a : form.accelerators_)
            if (a.key == key && a.modifiers == modifiers) {
                auto fn = a.fn;  // the handler may change the table
                RunHandler(form.Name() + ".Accelerator", fn);
                return true;
            }
        for (Menu* title : form.allMenuTitles()) {
            if (!ShortcutItem(title, key, modifiers)) continue;
            // As when the menu opens: the title's step computes the enabling.
            if (title->Click) RunHandler(title->Name() + "_Click", title->Click);
            Menu* item = ShortcutItem(title, key, modifiers);
            if (item && Usable(item)) {
                item->PerformClick();
                return true;
            }
            return item != nullptr;  // a disabled item's key does nothing else either
        }
        return false;
    }

    struct Seen {
        QEvent* event = nullptr;
        quint64 time = 0;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QEvent::Type type = QEvent::None;
        bool operator==(const Seen&) const = default;
    };
    Seen last_;
    QPointer<QWidget> lastReceiver_;
    bool bypass_ = false;
};

void InstallKeyDispatcher() {
    static QPointer<KeyDispatcher> dispatcher;
    if (dispatcher || !QCoreApplication::instance()) return;
    dispatcher = new KeyDispatcher(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(dispatcher);
}

}  // namespace pix::forms
