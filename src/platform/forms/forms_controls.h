// The controls of the form run time: the picture box, shapes, labels,
// buttons, check and option boxes, text boxes, frames, user controls,
// images, list and combo boxes, scroll bars and timers (part of
// platform/forms/forms.h).
#pragma once

#include "platform/forms/forms_base.h"

namespace pix::forms {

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
    ~Label() override;
    std::string Caption() const;
    void SetCaption(const std::string& text);
    // A path shown on one line of the label after `before`: marked and
    // shortened by pix::FitPath to the label's width in its font, and
    // fitted again whenever the label's size or font changes (until the
    // next caption is set). Caption() answers the text shown.
    void SetPathCaption(const std::string& path, const std::string& before = "");
    void SetForeColor(win::COLORREF c);
    void SetBold(bool bold);
    void SetFont(const std::string& face, double points, bool bold);
    // A face at a size in pixels, whatever the screen's resolution.
    void SetFontPixels(const std::string& face, int pixels, bool bold);
    // Room added at every run of blanks of the caption, in pixels (less when negative).
    void SetWordSpacing(double pixels);
    // Alignment: 0 left, 1 right, 2 centre.
    void SetAlignment(int a);
    std::function<void()> Click;
    std::function<void()> DblClick;

private:
    void fitPath();
    // The label's own watch of its widget's events, which reads the members
    // below: it goes with the label, before the widget does.
    QObject* hook_ = nullptr;
    bool showsPath_ = false;
    std::string path_, before_;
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
    // Alignment: 0 the box left of the caption, 1 the caption left of the box.
    void SetAlignment(int a);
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
    // Adds `count` lines at the end in one go, line k's text `text(k)` and
    // its data `data(k)` (none: 0): the list takes them as one change, so
    // a list of tens of thousands of lines fills in milliseconds.
    void AddItems(size_t count, const std::function<const std::string&(size_t)>& text,
                  const std::function<int32_t(size_t)>& data = {});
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
    // Tab-stop columns in pixels for items holding tabs, counted from
    // where the text of a line starts; past the last stop, tabs keep the
    // spacing of the last two (or of the one).
    void SetTabStops(const std::vector<int>& pixels);
    std::vector<int> TabStops() const;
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
    // What moved the current item, asked in the Click it runs: a key (an
    // arrow, a page key, the letters of the list's type-ahead), the mouse
    // (a press, a drag over the lines), or the program (SetListIndex, a
    // line added to an empty list).
    enum class Mover { Program, Key, Mouse };
    Mover MovedBy() const;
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
    // Adds `count` lines at the end in one go (as ListBox::AddItems).
    void AddItems(size_t count, const std::function<std::string(size_t)>& text);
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
    // A timer of the form, found by its name (Form::FindTimer).
    Timer(Form& form, const std::string& name, int intervalMs = 0);
    ~Timer();
    const std::string& Name() const { return name_; }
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

}  // namespace pix::forms
