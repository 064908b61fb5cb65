// Drives the program's windows in tests (offscreen platform): shows a form,
// finds its controls by name ("cmdOK", array elements "mnuFileSub(6)"),
// clicks them, types into them, strokes the mouse over them and grabs the
// window as an image or a PNG file. Also a script for the common dialogs,
// the counterpart of pix::MsgBoxScript.
#pragma once

#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/commondlg.h"
#include "platform/forms/forms.h"

class QWidget;
class QMimeData;

namespace pix::test {

class FormDriver {
public:
    // Shows the form modeless and lets its first events run.
    explicit FormDriver(forms::Form& form, bool show = true);
    // A driver that only finds the form's controls, menus and timers: the
    // form is not shown and no events run.
    static FormDriver Over(forms::Form& form) { return FormDriver(form, LookupOnly{}); }

    forms::Form& form() { return form_; }
    // The widget of a control (looked up by the form: "picWell(2)" is
    // element 2 of the array picWell); fails the test (and answers null)
    // when missing.
    QWidget* Find(const std::string& name) const;
    bool Has(const std::string& name) const;
    // A control of the form by its name ("picWell(2)", or the name and the
    // index) as its type in the forms layer; a missing control or one of
    // another type fails the test (and throws).
    template <typename T>
    T& Control(const std::string& name, int index = -1) const {
        forms::Control& c = FindControl(name, index);
        if (auto* t = dynamic_cast<T*>(&c)) return *t;
        Fail("control \"" + name + "\" is of another type");
    }
    // A menu item by its name ("mnuFileSub(9)", or the name and the index).
    forms::Menu& Menu(const std::string& name, int index = -1) const;
    // The number of items of a menu array (numbered from 0 without gaps).
    int MenuCount(const std::string& name) const;
    // A timer of the form by its name.
    forms::Timer& Timer(const std::string& name) const;
    // The pointer's events (Click, ClickAt, Stroke, DoubleClickAt) go where a
    // user's pointer goes: to the widget on top at that point of the
    // control's window (Qt's own choice: stacking order, hidden widgets and
    // widgets that let the mouse through passed over), which is the control
    // or a part of it; a control covered there fails the test, naming the
    // control on top.
    //
    // Left click in the middle of a control (a check box or option button
    // in the middle of its box and caption).
    void Click(const std::string& name);
    // A mouse press and release at (x, y) of the control, button 1 left, 2 right.
    void ClickAt(const std::string& name, int x, int y, int button = 1);
    // Press at the first point, moves through the others, release at the
    // last (the widget pressed receives them all, as Qt grabs the pointer).
    void Stroke(const std::string& name, const std::vector<std::pair<int, int>>& points, int button = 1);
    // One mouse event at (x, y) of the control, to the widget on top there
    // (as Click): `t` the event, `b` the button that changed, `held` the
    // buttons down. For what a stroke cannot show: hovering, a button held
    // while time passes, modifier keys, a second button during a drag. A
    // press grabs the pointer: the events that follow until the release go
    // to the widget pressed, as on screen.
    void MouseAt(const std::string& name, QEvent::Type t, int x, int y, Qt::MouseButton b, Qt::MouseButtons held,
                 Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Types the text into the control, key by key.
    void Type(const std::string& name, const std::string& text);
    // Presses and releases a key (Qt key number, modifiers) on the control
    // ("" the form's window), with the text the key makes ("" none).
    void Key(const std::string& name, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const std::string& text = "");
    // A double click of the left button at (x, y) of the control.
    void DoubleClickAt(const std::string& name, int x, int y);
    // Drags `data` over the control at (x, y) and drops it there; answers
    // whether the control accepted the drag.
    bool Drop(const std::string& name, const QMimeData& data, int x, int y);
    // One mouse event straight to the widget, whatever lies over it: `t` at
    // `p` (the widget's coordinates), `b` the button that changed, `held`
    // the buttons down. A test that uses it says why a click by place does
    // not serve.
    static void SendMouse(QWidget* w, QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held,
                          Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Lets events run for `ms` milliseconds.
    static void Wait(int ms);
    // Lets events run until `done` answers true or `ms` milliseconds pass.
    static bool WaitUntil(const std::function<bool()>& done, int ms = 2000);
    // The widget a click at (x, y) of the control reaches (the control, a
    // part of it, or what lies over it), or null where the point lies
    // outside the window.
    QWidget* WidgetAt(const std::string& name, int x, int y) const;
    // The name of the form's control that owns the widget ("lblSphere(0)",
    // "lstSize (its QWidget)" for a part), else its object or class name.
    std::string NameOf(const QWidget* w) const;
    // Position of a control in the form's window.
    QRect GeometryInWindow(const std::string& name) const;
    // The window's client area (without title bar) as an image.
    QImage Grab() const;
    // Writes Grab() to a PNG; answers the path.
    std::string GrabToPng(const std::string& path) const;
    // The folder of screenshots when PIX_SCREENSHOT_DIR is set ("" else);
    // SaveShot writes "<dir>/<name>.png" there. It first checks the window
    // as shown (WindowFaults in window_check.h: covered controls, cut and
    // faint texts, the title and its bar's buttons); each fault fails the
    // test, named after the shot.
    void SaveShot(const std::string& name) const;

    static void ProcessEvents();

private:
    struct LookupOnly {};
    FormDriver(forms::Form& form, LookupOnly) : form_(form) {}
    forms::Control& FindControl(const std::string& name, int index) const;
    // The widget on top at `p` of the control, which must be the control or
    // a part of it (else the test fails); `local` is `p` in its coordinates.
    QWidget* Target(const std::string& name, QPoint p, QPoint& local) const;
    QPoint ClickPoint(const std::string& name) const;
    [[noreturn]] void Fail(const std::string& what) const;
    forms::Form& form_;
    // The widget pressed by MouseAt and the offset of its coordinates from
    // the control's, until the release.
    QPointer<QWidget> grabbed_;
    QPoint grabOffset_;
};

struct DialogAnswer {
    enum Kind { File, Color, Printer, Folder };
    explicit DialogAnswer(Kind k) : kind(k) {}
    Kind kind;
    bool ok = true;
    std::string path;     // file and folder
    int filterIndex = 1;  // file
    uint32_t color = 0;   // colour
    PrinterDialogAnswer printer;

    static DialogAnswer FileChosen(std::string p, int filter = 1) {
        DialogAnswer a(File);
        a.path = std::move(p);
        a.filterIndex = filter;
        return a;
    }
    static DialogAnswer FolderChosen(std::string p) {
        DialogAnswer a(Folder);
        a.path = std::move(p);
        return a;
    }
    static DialogAnswer ColorChosen(uint32_t c) {
        DialogAnswer a(Color);
        a.color = c;
        return a;
    }
    static DialogAnswer PrinterChosen(PrinterDialogAnswer p) {
        DialogAnswer a(Printer);
        a.printer = std::move(p);
        a.printer.ok = true;
        return a;
    }
    static DialogAnswer Cancel(Kind k) {
        DialogAnswer a(k);
        a.ok = false;
        return a;
    }
};

// Answers common dialogs in order; one of another kind, or one past the
// end, fails the test and is cancelled. Answers left over fail the test.
// Every request is kept for checks.
class DialogScript {
public:
    DialogScript(std::initializer_list<DialogAnswer> answers = {});
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;
    void expect(DialogAnswer a) { queue_.push_back(std::move(a)); }
    bool done() const { return queue_.empty() && unexpected_ == 0; }
    int unexpectedCount() const { return unexpected_; }

    std::vector<FileDialogRequest> fileRequests;
    std::vector<ColorDialogRequest> colorRequests;
    std::vector<PrinterDialogRequest> printerRequests;
    std::vector<FolderDialogRequest> folderRequests;

private:
    bool take(DialogAnswer::Kind k, DialogAnswer& out);
    std::deque<DialogAnswer> queue_;
    int unexpected_ = 0;
    CommonDialogHandlers saved_;
};

// Fraction (0..1) of the pixels of a rectangle of the image whose colour is
// within `tolerance` of `rgb` (0xRRGGBB).
double ColourShare(const QImage& img, const QRect& r, uint32_t rgb, int tolerance = 8);

}  // namespace pix::test
