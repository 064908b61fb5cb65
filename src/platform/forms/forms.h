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

#include "platform/forms/forms_base.h"
#include "platform/forms/forms_controls.h"
#include "platform/forms/forms_menus.h"

namespace pix::forms {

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
    // A window that stands over a wait (a progress window that comes only
    // when the wait is long) is no command's own window: the hook of the
    // next modal Show (OnNextModalShow) passes it by.
    void SetStandsOverAWait(bool v) { overAWait_ = v; }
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
    // The title bar's buttons. Without the control box the bar shows no
    // button at all (no close, minimise or maximise box). The minimise and
    // maximise boxes follow the border style (sizable windows only) until
    // set here.
    void SetControlBox(bool v);
    void SetMinButton(bool v);
    void SetMaxButton(bool v);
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
    // Centred over the window it is opened from (the active window, else
    // the form loaded last of those on screen), wholly on the screen; on the
    // screen's centre when there is none.
    void CenterOnOwner();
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
    Timer* FindTimer(const std::string& name) const;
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
    // Whether the form shown modal holds the other windows' input back
    // itself (the window system's modality); one whose caller takes every
    // window's input while it is up answers false, so that no key the
    // window system still gives another window is lost.
    virtual bool HoldsOtherWindows() const { return true; }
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
    friend class Timer;
    friend class KeyDispatcher;
    friend struct FormParts;
    void onActivated();
    void onResized();
    bool onCloseBox();
    // Runs a Form_ handler inside the error boundary.
    void fireForm(const char* event, const std::function<void()>& call);
    std::vector<Menu*> allMenuTitles() const;
    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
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
    bool overAWait_ = false;
    int borderStyle_ = 2;
    bool controlBox_ = true;
    int minButton_ = -1;  // -1 as the border style gives
    int maxButton_ = -1;
    void applyWindowFlags();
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
