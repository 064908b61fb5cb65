// The form run time: windows (forms) with named controls and event handlers,
// on Qt Widgets. A window class derives from pix::forms::Form, declares its
// controls as members (constructed with the form or a container control as
// parent) and sets their handlers in its constructor:
//
//   class frmX : public pix::forms::Form {
//       CommandButton cmdOK{*this, "cmdOK"};
//       frmX() : Form("frmX") { cmdOK.Click = [this] { cmdOK_Click(); }; }
//       void Form_Load() override { ... }
//   };
//
// Positions and sizes of controls are pixels in the container's client area;
// a form's own position and size are pixels too, with twips helpers. Only
// this folder knows the Qt side; windows use the plain members below.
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
    // KeyDown and KeyUp may set the key code to 0 to swallow the key;
    // KeyPress receives the character code and may change it (0 drops it).
    std::function<void(int16_t& keyCode, int shift)> KeyDown;
    std::function<void(int16_t& keyCode, int shift)> KeyUp;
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

// ------------------------------------------------------------ picture box

// Shows a pix::PictureBox 1:1 (border included) and reports the mouse in
// pixels of its inner area. Draw on Surface() and call Refresh(), or
// RefreshRect() for the part that changed. On screens with a device pixel
// ratio above 1 each surface pixel shows as a block, nearest-neighbour.
class PictureBoxControl : public Control {
public:
    PictureBoxControl(Parent parent, const std::string& name, int index = -1);
    ~PictureBoxControl() override;

    PictureBox& Surface() { return *surface_; }
    win::HDC hDC() { return surface_->hDC(); }
    int ScaleWidth() const { return surface_->ScaleWidth(); }
    int ScaleHeight() const { return surface_->ScaleHeight(); }
    void SetBorderStyle(int style);  // 0 none, 1 fixed single
    void SetBackColor(win::COLORREF c);
    // Moves and sizes the box; the surface takes the inner size.
    void MoveBox(int left, int top, int width, int height);
    // With AutoSize the control follows the surface's size after a picture
    // is set (call SyncSize after changing the surface directly).
    void SyncSize();
    // Mouse pointer over the box (Qt cursor shape number; 0 the default).
    void SetMousePointer(int shape);
    // Repaints a rectangle of the inner area (pixels) only.
    void RefreshRect(int x, int y, int width, int height);
    int ClientOriginX() const override { return surface_->BorderWidth(); }
    int ClientOriginY() const override { return surface_->BorderWidth(); }

    // The overlay: drawn at paint time through the device on a copy of the
    // shown part of the surface (so inverting and dotted drawing act on the
    // surface's pixels exactly), never on the surface itself. Call
    // Refresh/RefreshRect when what it draws changes.
    std::function<void(win::HDC dc)> PaintOverlay;
    // What the box shows of its inner area: a copy of the surface with the
    // overlay drawn on it (for checks without a screen).
    std::unique_ptr<PictureBox> RenderShown();

    std::function<void(int button, int shift, float x, float y)> MouseDown;
    std::function<void(int button, int shift, float x, float y)> MouseMove;
    std::function<void(int button, int shift, float x, float y)> MouseUp;
    std::function<void()> Click;
    std::function<void()> DblClick;

private:
    friend class PictureWidget;
    PictureBoxControl(Parent parent, const std::string& name, int index, PictureBox* box);
    void placeChildren(int oldOrigin);
    QImage shownPart(const QRect& r);
    void drawOverlay(win::HDC dc);
    std::unique_ptr<PictureBox> surface_;
    std::unique_ptr<PictureBox> shown_;  // the copy the overlay draws on
    std::unique_ptr<QImage> painted_;    // the buffer of the pixels painted, used again
};

// A rectangle, square, oval, circle or rounded rectangle drawn on its
// container; mouse events go through it to what lies under it.
class Shape : public Control {
public:
    Shape(Parent parent, const std::string& name, int index = -1);
    // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square.
    void SetShape(int shape);
    void SetBorderColor(win::COLORREF c);
    void SetBorderWidth(int w);
    // 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot.
    void SetBorderStyle(int style);
    // 0 solid, 1 transparent (the default).
    void SetFillStyle(int style);
    void SetFillColor(win::COLORREF c);
    struct Style {
        int shape = 0;
        win::COLORREF borderColor = 0;
        int borderWidth = 1;
        int borderStyle = 1;
        int fillStyle = 1;
        win::COLORREF fillColor = 0;
    };
    const Style& style() const { return style_; }

private:
    Style style_;
};

// --------------------------------------------------------- simple controls

class Label : public Control {
public:
    Label(Parent parent, const std::string& name, int index = -1);
    std::string Caption() const;
    void SetCaption(const std::string& text);
    void SetForeColor(win::COLORREF c);
    void SetBold(bool bold);
    void SetFont(const std::string& face, double points, bool bold);
    // Alignment: 0 left, 1 right, 2 centre.
    void SetAlignment(int a);
    std::function<void()> Click;
    std::function<void()> DblClick;
};

class CommandButton : public Control {
public:
    CommandButton(Parent parent, const std::string& name, int index = -1);
    std::string Caption() const;
    void SetCaption(const std::string& text);  // "&" marks the mnemonic
    void SetDefault(bool v);
    void SetCancel(bool v);  // Escape presses it
    // The face colour (a button whose colour was never set answers -1).
    void SetBackColor(win::COLORREF c);
    int64_t BackColor() const { return backColor_; }
    // Runs the click handler as a press of the button would.
    void PerformClick();
    std::function<void()> Click;

private:
    int64_t backColor_ = -1;
};

class CheckBox : public Control {
public:
    CheckBox(Parent parent, const std::string& name, int index = -1);
    int Value() const;  // 0 unchecked, 1 checked
    void SetValue(int v);  // a change runs Click
    void SetCaption(const std::string& text);
    std::function<void()> Click;
};

// Option buttons in the same container form one group.
class OptionButton : public Control {
public:
    OptionButton(Parent parent, const std::string& name, int index = -1);
    bool Value() const;
    void SetValue(bool v);  // setting True runs Click
    void SetCaption(const std::string& text);
    std::function<void()> Click;
};

class TextBox : public Control {
public:
    TextBox(Parent parent, const std::string& name, int index = -1);
    std::string Text() const;
    void SetText(const std::string& text);  // runs Change
    void SetMaxLength(int n);               // 0 no limit
    void SetLocked(bool v);
    std::function<void()> Change;
};

class Frame : public Control {
public:
    Frame(Parent parent, const std::string& name, int index = -1);
    void SetCaption(const std::string& text);
    std::string Caption() const;
};

// A user control: a plain container with its own back colour; Resize runs
// when its size changes.
class UserControl : public Control {
public:
    UserControl(Parent parent, const std::string& name, int index = -1);
    int ScaleWidth() const { return Width(); }
    int ScaleHeight() const { return Height(); }
    void SetBackColor(win::COLORREF c);
    std::function<void()> Resize;
};

// A picture shown stretched (or at its size) that reports clicks.
class ImageControl : public Control {
public:
    ImageControl(Parent parent, const std::string& name, int index = -1);
    // A 32-bpp top-down BGRA picture; empty clears it.
    void SetPicture(int width, int height, const std::vector<uint8_t>& bgra);
    void SetStretch(bool v);
    std::function<void()> Click;
};

// List box and combo box: ListIndex -1 when nothing is selected; setting it
// from code runs Click as a click on the item would.
class ListBox : public Control {
public:
    ListBox(Parent parent, const std::string& name, int index = -1);
    void AddItem(const std::string& text, int at = -1);
    void RemoveItem(int at);
    void Clear();
    int ListCount() const;
    std::string List(int i) const;
    int ListIndex() const;
    void SetListIndex(int i);
    int32_t ItemData(int i) const;
    void SetItemData(int i, int32_t v);
    void SetMultiSelect(bool v);
    bool Selected(int i) const;
    void SetSelected(int i, bool v);
    // Tab-stop columns in pixels for items holding tabs.
    void SetTabStops(const std::vector<int>& pixels);
    // A tick box on each line added from now on (the list style with
    // check boxes); Checked answers a line's tick.
    void SetCheckBoxes(bool v);
    bool Checked(int i) const;
    void SetChecked(int i, bool v);
    std::string Text() const;
    std::function<void()> Click;
    std::function<void()> DblClick;

    // Extended selection: a click highlights one item, Shift and Ctrl
    // clicks extend or toggle the highlighted set.
    void SetExtendedSelect();
    // The tooltip of one item ("" none).
    void SetItemToolTip(int i, const std::string& text);
    // A mouse button pressed over the list, after the list moved its
    // current item to the item pressed.
    std::function<void(int button, int shift, float x, float y)> MouseDown;
    // A manual drag (started from MouseDown): releasing the button over
    // another list box of the form runs that list's DragDrop with this list
    // as the source; released anywhere else, the drag ends without a word.
    void BeginDrag();
    std::function<void(Control& source)> DragDrop;
};

class ComboBox : public Control {
public:
    // style 0 drop-down with an editable text, 2 drop-down list.
    ComboBox(Parent parent, const std::string& name, int style = 2, int index = -1);
    void AddItem(const std::string& text, int at = -1);
    void RemoveItem(int at);
    void Clear();
    int ListCount() const;
    std::string List(int i) const;
    int ListIndex() const;
    void SetListIndex(int i);
    int32_t ItemData(int i) const;
    void SetItemData(int i, int32_t v);
    std::string Text() const;
    void SetText(const std::string& t);
    std::function<void()> Click;
    std::function<void()> Change;  // typing in the text part
};

class ScrollBar : public Control {
public:
    ScrollBar(Parent parent, const std::string& name, bool horizontal, int index = -1);
    int32_t Value() const;
    void SetValue(int32_t v);  // a change runs Change
    int32_t Min() const;
    int32_t Max() const;
    void SetMin(int32_t v);
    void SetMax(int32_t v);
    void SetSmallChange(int32_t v);
    void SetLargeChange(int32_t v);
    int32_t SmallChange() const;
    int32_t LargeChange() const;
    // Change: the value was set (from code, a click or the end of a drag);
    // Scroll: the thumb is being dragged.
    std::function<void()> Change;
    std::function<void()> Scroll;
    // The thickness of a bar on this system, pixels.
    static int Thickness();
};

// A timer: Timer runs every Interval milliseconds while Enabled.
class Timer {
public:
    explicit Timer(const std::string& name, int intervalMs = 0);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    void SetInterval(int ms);
    int Interval() const { return interval_; }
    void SetEnabled(bool v);
    bool Enabled() const { return enabled_; }
    // Ticks within a millisecond of the interval instead of within 5 % of it.
    void SetPrecise(bool v);
    std::function<void()> TimerEvent;
    // Runs the handler once now (tests drive timers this way).
    void Fire();

private:
    void apply();
    std::string name_;
    int interval_;
    bool enabled_ = true;
    QTimer* timer_;
};

// ------------------------------------------------------------------- menus

// A menu item: a title in a menu bar or pop-up, or an entry inside one. Its
// Click runs when chosen; a title's Click runs when it opens, before its
// items show (the place to compute their enabling).
class Menu {
public:
    Menu(const std::string& name, const std::string& caption, int index = -1);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& c);  // "-" is a separator
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // The item's accelerator, e.g. "Ctrl+S", "Shift+F2", "F1"; shown beside
    // the caption and run by the form that holds the menu whether or not the
    // menu was ever opened ("" none).
    void SetShortcut(const std::string& keys);
    const std::string& Shortcut() const { return shortcut_; }
    // Items under this one (kept by the caller).
    void Add(Menu& item);
    const std::vector<Menu*>& Items() const { return items_; }
    Menu* ParentMenu() const { return parent_; }
    // The form whose menu bar or pop-ups hold this menu (null when none).
    Form* OwnerForm() const;
    std::function<void()> Click;
    // Runs Click (for a title, also the opening step).
    void PerformClick();

    QAction* action() const { return action_; }
    QMenu* menu();

private:
    std::string name_;
    int index_;
    std::string caption_;
    bool checked_ = false, enabled_ = true, visible_ = true;
    std::string shortcut_;
    std::vector<Menu*> items_;
    Menu* parent_ = nullptr;
    Form* owner_ = nullptr;
    friend class Form;
    QAction* action_;
    QMenu* menu_ = nullptr;
    void showText();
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

// ------------------------------------------------------------- mouse pointer

// The hourglass for the life of the guard; restored on every way out.
class HourglassGuard {
public:
    HourglassGuard();
    ~HourglassGuard();
    HourglassGuard(const HourglassGuard&) = delete;
    HourglassGuard& operator=(const HourglassGuard&) = delete;
};

// ------------------------------------------------------------------ repaints

// While a guard lives, Refresh() only marks a control for repainting: the
// paints of one command are done together, each control once, when events
// are next handled (DoEvents, or the event loop after the handler). Guards
// nest; without one Refresh() paints at once.
class CoalescedRefresh {
public:
    CoalescedRefresh();
    ~CoalescedRefresh();
    CoalescedRefresh(const CoalescedRefresh&) = delete;
    CoalescedRefresh& operator=(const CoalescedRefresh&) = delete;
};

// --------------------------------------------------------------------- form

class Form {
public:
    explicit Form(const std::string& name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }

    // ---- life
    // Loads the form (runs Form_Load once) when it is not loaded.
    void Load();
    bool IsLoaded() const { return loaded_; }
    // Shows the form; vbModal waits until it is hidden or unloaded.
    void Show(int modal = vbModeless);
    void Hide();
    bool IsModalShowing() const { return modalDepth_ > 0; }
    // Runs QueryUnload and Unload with the reason; true when the form was
    // unloaded (a handler may cancel).
    bool Unload(int reason = vbFormCode);

    // ---- window
    std::string Caption() const;
    void SetCaption(const std::string& c);
    // 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window,
    // 5 sizable tool window; min/max boxes only on sizable windows.
    void SetBorderStyle(int style);
    int BorderStyle() const { return borderStyle_; }
    void SetTopMost(bool v);
    void SetShowInTaskbar(bool v);
    void SetBackColor(win::COLORREF c);
    // Client position and size, pixels.
    int Left() const;
    int Top() const;
    int ScaleWidth() const;
    int ScaleHeight() const;
    void Move(int left, int top);
    void SetClientSize(int width, int height);
    // Outer size in twips (as windows are designed).
    void SetSizeTwips(double width, double height);
    void CenterOnScreen();
    bool Visible() const;
    void SetFocus();
    void SetMenuBar(std::vector<Menu*> titles);
    // A pop-up menu outside the menu bar: found by FindMenu and its items'
    // shortcuts work like those of the bar.
    void AddPopupMenu(Menu& title);
    void PopupMenu(Menu& title);
    // Files dropped on the window (paths).
    std::function<void(const std::vector<std::string>&)> OLEDragDrop;
    void SetAcceptFiles(bool v);

    // ---- controls and menus by name ("picIcon", index -1 outside an array)
    Control* FindControl(const std::string& name, int index = -1) const;
    Menu* FindMenu(const std::string& name, int index = -1) const;
    const std::vector<Control*>& Controls() const { return controls_; }

    // ---- keyboard
    // With KeyPreview the form's key events run before those of the control
    // that has the focus; without it they run only when no control has it.
    bool KeyPreview = false;
    // A window-wide accelerator ("Ctrl+Y", "Shift+F8", "F1") that needs no
    // menu item. Menu shortcuts work the same way (see Menu::SetShortcut);
    // accelerators run before KeyDown. An empty `fn` removes it.
    void SetAccelerator(const std::string& keys, std::function<void()> fn);

    // ---- menu state
    // Computes the enabling and checks of menu items from the program's
    // state. It runs when InvalidateMenuState was called since its last run:
    // at the next turn of the event loop, before a menu opens and before an
    // accelerator is looked at (so a key never runs a command that the state
    // has just disabled).
    std::function<void()> MenuStateUpdate;
    void InvalidateMenuState();
    // Runs MenuStateUpdate now when the state was invalidated.
    void UpdateMenuState();

    // ---- timed sequences
    // Runs `fn` once after `ms` milliseconds (in the order asked for equal
    // times), inside the error boundary; nothing runs once the form has been
    // unloaded or destroyed.
    void After(int ms, std::function<void()> fn);
    // Pending After calls.
    int PendingAfterCount() const;

    // ---- clipboard
    // Runs when the clipboard's content changes while the form is loaded.
    std::function<void()> ClipboardChange;

    QWidget* widget() const { return window_; }
    // The client area controls are placed in.
    QWidget* clientWidget() const { return client_; }

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(bool& /*cancel*/, int /*unloadMode*/) {}
    virtual void Form_Unload(bool& /*cancel*/) {}
    virtual void Form_Resize() {}
    virtual void Form_KeyDown(int16_t& /*keyCode*/, int /*shift*/) {}
    virtual void Form_KeyUp(int16_t& /*keyCode*/, int /*shift*/) {}
    virtual void Form_KeyPress(int16_t& /*keyAscii*/) {}

private:
    friend class FormWindow;
    friend class Control;
    friend class KeyDispatcher;
    friend struct FormParts;
    void onActivated();
    void onResized();
    bool onCloseBox();
    // Runs a Form_ handler inside the error boundary.
    void fireForm(const char* event, const std::function<void()>& call);
    std::vector<Menu*> allMenuTitles() const;
    std::vector<Control*> controls_;
    std::vector<Menu*> titles_;
    std::vector<Menu*> popups_;
    struct Accelerator {
        int key;
        int modifiers;
        std::function<void()> fn;
    };
    std::vector<Accelerator> accelerators_;
    bool menuStateDirty_ = false;
    bool menuStateQueued_ = false;
    QObject* lifeToken_ = nullptr;  // owns After timers and the clipboard connection
    void resetLifeToken();
    void watchClipboard();
    std::shared_ptr<int> pendingAfter_ = std::make_shared<int>(0);

    std::string name_;
    QWidget* window_;
    QWidget* client_;
    bool loaded_ = false;
    bool firstActivationDone_ = false;
    int modalDepth_ = 0;
    int borderStyle_ = 2;
    int registryToken_ = 0;
    bool unloading_ = false;
    bool deactivated_ = false;
    QEventLoop* modalLoop_ = nullptr;
    QWidget* menuBar_ = nullptr;
};

// ------------------------------------------------------------ layout tables

enum class Units { Pixels, Twips };

// One control's place: the control (name and index, -1 outside an array),
// the container it sits in ("" the form's client area; else a container
// control, "name" or "name(i)" for an element of an array, whose client
// area the rectangle is in) and its rectangle in the given units.
struct LayoutEntry {
    const char* control;
    int index;
    const char* container;
    Units units;
    double left, top, width, height;
};

// Places every control of the table; a control or container that the form
// does not have is a programming error (std::invalid_argument names it).
// Picture boxes take the rectangle as their outer size.
void ApplyLayout(Form& form, std::span<const LayoutEntry> table);

// One menu item: name and index as numbered (separators included), caption
// ("-" a separator), shortcut ("" none), and its first state.
struct MenuEntry {
    const char* menu;
    int index;
    const char* caption;
    const char* shortcut = "";
    bool checked = false;
    bool enabled = true;
    bool visible = true;
};

// Applies the rows to the form's menus (found by name and index); a menu the
// form does not have is a programming error (std::invalid_argument).
void ApplyMenuTable(Form& form, std::span<const MenuEntry> table);
// Loads one element of `items` for each row named `name`, in table order,
// adds it under `title` and applies the row.
void LoadMenuItems(Menu& title, ControlArray<Menu>& items, const std::string& name,
                   std::span<const MenuEntry> table);

// Loaded forms, in loading order.
std::vector<Form*> LoadedForms();
// True when a loaded, visible form other than `except` exists.
bool AnyOtherFormShown(const Form* except);

// A hook for tests: run once when the next modal Show starts its wait,
// after the form is shown (so a test can drive a modal window).
void OnNextModalShow(std::function<void(Form&)> action);

}  // namespace pix::forms

namespace pix {
// The guarded DoEvents is the one to use everywhere.
using forms::DoEvents;
using forms::InDoEvents;
}  // namespace pix
