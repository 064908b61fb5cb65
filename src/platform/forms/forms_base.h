// The form run time's ground: screen units, the error boundary of event
// handlers, the guarded DoEvents, the control every window element derives
// from, and control arrays. Windows include platform/forms/forms.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/picturebox.h"

class QWidget;
class QMenu;
class QAction;
class QTimer;
class QEventLoop;
class QObject;
class QImage;
class QRect;

namespace pix::forms {

class Form;
class Control;

// ------------------------------------------------------------------ units

// Twips per screen pixel: 1440 / dots per inch of the screen in force.
double TwipsPerPixelX();
double TwipsPerPixelY();
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

// Show modes and unload reasons.
inline constexpr int vbModeless = 0;
inline constexpr int vbModal = 1;
inline constexpr int vbFormControlMenu = 0;  // the close box
inline constexpr int vbFormCode = 1;         // Unload from code
inline constexpr int vbAppWindows = 2;
inline constexpr int vbFormOwner = 5;

// Mouse buttons and shift state of mouse and key events.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

// Key codes of KeyDown and KeyUp (the character keys are their upper-case
// character codes, digits '0'..'9').
inline constexpr int vbKeyBack = 8;
inline constexpr int vbKeyTab = 9;
inline constexpr int vbKeyReturn = 13;
inline constexpr int vbKeyShift = 16;
inline constexpr int vbKeyControl = 17;
inline constexpr int vbKeyMenu = 18;
inline constexpr int vbKeyEscape = 27;
inline constexpr int vbKeySpace = 32;
inline constexpr int vbKeyPageUp = 33;
inline constexpr int vbKeyPageDown = 34;
inline constexpr int vbKeyEnd = 35;
inline constexpr int vbKeyHome = 36;
inline constexpr int vbKeyLeft = 37;
inline constexpr int vbKeyUp = 38;
inline constexpr int vbKeyRight = 39;
inline constexpr int vbKeyDown = 40;
inline constexpr int vbKeyInsert = 45;
inline constexpr int vbKeyDelete = 46;
inline constexpr int vbKeyNumpad0 = 96;
inline constexpr int vbKeyMultiply = 106;
inline constexpr int vbKeyAdd = 107;
inline constexpr int vbKeySubtract = 109;
inline constexpr int vbKeyDecimal = 110;
inline constexpr int vbKeyDivide = 111;
inline constexpr int vbKeyF1 = 112;  // F1..F12 are 112..123

// ----------------------------------------------------------- error boundary

// Every event handler runs inside one boundary: an exception it lets out is
// reported (with the handler's name, "frmX.cmdOK_Click", as context) and goes
// no further, so it never unwinds through the window system's event loop.
// The program installs its error box; the default reports through MsgBox
// with the context, a line break, the error number, five blanks and the
// description.
using ErrorReporter = std::function<void(const std::string& context, const std::exception& error)>;
// Installs a reporter (empty restores the default) and answers the one replaced.
ErrorReporter SetErrorReporter(ErrorReporter reporter);
// Runs `fn` as an event handler named `context`; false when it threw.
bool RunHandler(const std::string& context, const std::function<void()>& fn) noexcept;
// The user's command being handled: each handler that starts while no other
// runs begins a new one (a number never given before); handlers run while
// it lasts (a modal box's, a dialog's) belong to it. 0 outside any handler.
uint64_t CurrentCommand() noexcept;

// Lets the window system handle the events waiting for it. A call made while
// another is still running (an event handler that itself lets events run)
// returns at once, so handlers never nest through it.
void DoEvents();
// Lets events run as DoEvents does for `ms` milliseconds, sleeping while
// none come (a call made inside DoEvents only sleeps).
void DoEventsFor(int ms);
// True while DoEvents is running.
bool InDoEvents();
// Makes vb::DoEvents (what code without windows calls) this guarded
// DoEvents. The program calls it at start; the first form calls it too.
void InstallEventPump();

// ----------------------------------------------------------------- parents

// Where a control lives: a form's client area or a container control.
struct Parent {
    Parent(Form& form);     // NOLINT: implicit on purpose
    Parent(Control& ctrl);  // NOLINT
    Form* form;
    QWidget* widget;
    Control* control = nullptr;
};

// ----------------------------------------------------------------- control

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }  // -1 outside a control array
    Form& ParentForm() const { return *form_; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int left, int top);
    void Move(int left, int top, int width, int height);
    void SetWidth(int width);
    void SetHeight(int height);
    bool Visible() const;
    void SetVisible(bool v);
    bool Enabled() const;
    void SetEnabled(bool v);
    void SetToolTipText(const std::string& text);
    std::string ToolTipText() const;
    void SetFocus();
    // Brings the control in front of its siblings.
    void ZOrderFront();
    void Refresh();
    // The container control this one was placed in (null on the form).
    Control* Container() const { return container_; }
    // Where the container's client area starts inside its outer rectangle
    // (the border of a bordered picture box); children are placed from there.
    virtual int ClientOriginX() const { return 0; }
    virtual int ClientOriginY() const { return 0; }

    // ---- keyboard (key codes and shift masks as above)
    // KeyPress receives the character code and may change it (0 drops it).
    // Key codes go to the form (Form_KeyDown, Form_KeyUp), which may set
    // them to 0 to swallow the key.
    std::function<void(int16_t& keyAscii)> KeyPress;

    // ---- mouse
    std::function<void()> MouseEnter;
    std::function<void()> MouseLeave;
    // The mouse pointer over the control: a picture with its hot spot (32-bpp
    // R, G, B, A bytes, top row first, as the cursor file decoder gives it).
    // An empty picture restores the default pointer.
    void SetMouseIcon(int width, int height, const std::vector<uint8_t>& rgba, int hotX, int hotY);

    // ---- dropped files (paths of local files, in the drop's order)
    // Off by default; OLEDragOver may refuse a drag (accept = false) at a
    // point of the control; OLEDragDrop receives the files.
    void SetOLEDropMode(bool manual);
    std::function<void(const std::vector<std::string>& files, bool& accept, float x, float y)> OLEDragOver;
    std::function<void(const std::vector<std::string>& files, float x, float y)> OLEDragDrop;

    // The Qt widget (for this folder and the test driver).
    QWidget* widget() const { return widget_; }
    // The widget children are placed in.
    virtual QWidget* childWidget() const { return widget_; }
    // Runs `call` as this control's handler of `event` inside the error
    // boundary (context "frmX.name_Event").
    void fireNamed(const char* event, const std::function<void()>& call) const;

protected:
    Control(Parent parent, const std::string& name, QWidget* widget, int index);
    // Runs a handler of this control inside the error boundary.
    template <typename F, typename... A>
    void fire(const char* event, const F& handler, A&&... args) const {
        if (!handler) return;
        fireNamed(event, [&] { handler(std::forward<A>(args)...); });
    }

private:
    friend struct Parent;
    friend class Form;
    std::string name_;
    int index_;
    Form* form_;
    Control* container_;
    QWidget* widget_;
    bool visible_ = true;
};

// An indexed array of controls (or menu items) sharing one handler that
// receives the index: `mnuFileSub(6)` is `mnuFileSub[6]`.
template <typename T>
class ControlArray {
public:
    ControlArray() = default;
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;
    // Later elements go first: an element may sit inside an earlier one.
    ~ControlArray() {
        while (!items_.empty()) items_.pop_back();
    }
    T& operator[](int index) const {
        for (auto& p : items_)
            if (p->Index() == index) return *p;
        throw std::out_of_range("control array index");
    }
    template <typename... A>
    T& Load(int index, A&&... args) {
        items_.push_back(std::make_unique<T>(std::forward<A>(args)..., index));
        return *items_.back();
    }
    bool Exists(int index) const {
        for (auto& p : items_)
            if (p->Index() == index) return true;
        return false;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    int LBound() const {
        int m = items_.empty() ? 0 : items_.front()->Index();
        for (auto& p : items_) m = std::min(m, p->Index());
        return m;
    }
    int UBound() const {
        int m = -1;
        for (auto& p : items_) m = std::max(m, p->Index());
        return m;
    }
    // Sets one handler for every element: bind(element, index).
    template <typename F>
    void ForEach(F f) {
        for (auto& p : items_) f(*p, p->Index());
    }

private:
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace pix::forms
