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

// Lets the window system handle the events waiting for it. A call made while
// another is still running (an event handler that itself lets events run)
// returns at once, so handlers never nest through it.
void DoEvents();
// True while DoEvents is running.
bool InDoEvents();

// ----------------------------------------------------------------- parents

// Where a control lives: a form's client area or a container control.
struct Parent {
    Parent(Form& form);     // NOLINT: implicit on purpose
    Parent(Control& ctrl);  // NOLINT
    Form* form;
    QWidget* widget;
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

    // The Qt widget (for this folder and the test driver).
    QWidget* widget() const { return widget_; }

protected:
    Control(Parent parent, const std::string& name, QWidget* widget, int index);

private:
    friend struct Parent;
    std::string name_;
    int index_;
    Form* form_;
    QWidget* widget_;
    bool visible_ = true;
};

// ------------------------------------------------------------ picture box

// Shows a pix::PictureBox 1:1 (border included) and reports the mouse in
// pixels of its inner area. Draw on Surface() and call Refresh().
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

    std::function<void(int button, int shift, float x, float y)> MouseDown;
    std::function<void(int button, int shift, float x, float y)> MouseMove;
    std::function<void(int button, int shift, float x, float y)> MouseUp;
    std::function<void()> Click;

private:
    PictureBoxControl(Parent parent, const std::string& name, int index, PictureBox* box);
    std::unique_ptr<PictureBox> surface_;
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
};

class CommandButton : public Control {
public:
    CommandButton(Parent parent, const std::string& name, int index = -1);
    std::string Caption() const;
    void SetCaption(const std::string& text);  // "&" marks the mnemonic
    void SetDefault(bool v);
    void SetCancel(bool v);  // Escape presses it
    // Runs the click handler as a press of the button would.
    void PerformClick();
    std::function<void()> Click;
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
    // KeyPress receives the character code and may change it (0 drops it).
    std::function<void(int16_t& keyAscii)> KeyPress;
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
    std::string Text() const;
    std::function<void()> Click;
    std::function<void()> DblClick;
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
    void SetShortcut(const std::string& keys);  // e.g. "Ctrl+S"
    // Items under this one (kept by the caller).
    void Add(Menu& item);
    const std::vector<Menu*>& Items() const { return items_; }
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
    std::vector<Menu*> items_;
    QAction* action_;
    QMenu* menu_ = nullptr;
};

// An indexed array of controls (or menu items) sharing one handler that
// receives the index: `mnuFileSub(6)` is `mnuFileSub[6]`.
template <typename T>
class ControlArray {
public:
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
    void PopupMenu(Menu& title);
    // Files dropped on the window (paths).
    std::function<void(const std::vector<std::string>&)> OLEDragDrop;
    void SetAcceptFiles(bool v);

    QWidget* widget() const { return window_; }
    // The client area controls are placed in.
    QWidget* clientWidget() const { return client_; }

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(bool& /*cancel*/, int /*unloadMode*/) {}
    virtual void Form_Unload(bool& /*cancel*/) {}
    virtual void Form_Resize() {}

private:
    friend class FormWindow;
    void onActivated();
    void onResized();
    bool onCloseBox();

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
