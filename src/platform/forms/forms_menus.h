// Menus of the form run time, and the hourglass pointer (part of
// platform/forms/forms.h).
#pragma once

#include "platform/forms/forms_base.h"

namespace pix::forms {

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
    void showChecked();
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

// While a guard lives, Refresh() only marks a control for repainting, and
// DoEvents paints nothing: the paints of one command are done together, each
// control once, when events are next handled after the last guard ends
// (DoEvents, or the event loop after the handler). Guards nest; without one
// Refresh() paints at once.
class CoalescedRefresh {
public:
    CoalescedRefresh();
    ~CoalescedRefresh();
    CoalescedRefresh(const CoalescedRefresh&) = delete;
    CoalescedRefresh& operator=(const CoalescedRefresh&) = delete;
};

}  // namespace pix::forms
