// Shared pieces of the form run time's Qt side (only for the forms*.cpp
// files of this folder).
#pragma once

#include <QEvent>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

class QMimeData;

namespace pix::forms {

int ShiftStateOf(Qt::KeyboardModifiers m);
int ButtonOf(Qt::MouseButton b);
int ButtonsOf(Qt::MouseButtons b);

// The key code of a key event (0 for a key without one).
int KeyCodeOf(int qtKey, Qt::KeyboardModifiers m, const QString& text);
// The character code of a key event's text (0 when it makes none).
int KeyAsciiOf(int qtKey, const QString& text);

// The local files a drag carries: the URLs of text/uri-list (file managers)
// that are file:// on this machine, decoded to paths; other URLs are left out.
std::vector<std::string> LocalFilesOf(const QMimeData* data);

// The control whose widget is `w` or holds it (null when none).
Control* ControlOf(QWidget* w);
// The form whose window holds `w` (null when none).
Form* FormOf(QWidget* w);

// Calls a function on a widget's events (answers true to stop the event).
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> f) : QObject(target), f_(std::move(f)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override { return f_(e); }

private:
    std::function<bool(QEvent*)> f_;
};

// The window of a form.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form* form);
    Form* form() const { return form_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    Form* form_;
};

// What the next modal Show runs once shown (see OnNextModalShow).
std::function<void(Form&)>& NextModalAction();

// Installs the one key dispatcher of the program (once).
void InstallKeyDispatcher();
// Hooks drag and drop, mouse entry and leaving onto a control's widget.
void HookControlEvents(Control& c);
// Labels, images and shapes have no window of their own: they are drawn on
// their container below every control that has one, whatever the order in
// which they were made. Marks the widget so and stacks it there.
void StackWindowless(QWidget* w);

// The Qt widget of a control as the kind it was made.
template <typename W>
W* As(QWidget* w) {
    return static_cast<W*>(w);
}

}  // namespace pix::forms
