// Layout and menus as data: tables of control rectangles and of menu items
// applied by one helper each.
#include <cmath>
#include <stdexcept>

#include "platform/forms/forms_internal.h"

namespace pix::forms {

namespace {

// Builds the control's name for error messages. A negative index means no index, so ("opt", -1)
// gives opt and ("opt", 0) gives opt(0); a null name becomes empty text.
std::string Named(const char* name, int index) {
    std::string s(name ? name : "");
    if (index >= 0) s += "(" + std::to_string(index) + ")";
    return s;
}

// A container named "name" or, for an element of a control array, "name(i)".
Control* FindContainer(const Form& form, const std::string& text) {
    const size_t open = text.find('(');
    if (open == std::string::npos || text.back() != ')') return form.FindControl(text);
    // For "Frame(12)", open is 5 and the size is 9, so two characters, "12", are taken from
    // position 6.
    const std::string digits = text.substr(open + 1, text.size() - open - 2);
    // At most four plain digits get through, so std::stoi cannot throw and the index lies between
    // 0 and 9999.
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
        return nullptr;
    return form.FindControl(text.substr(0, open), std::stoi(digits));
}

int ToPixelsX(Units u, double v) { return u == Units::Twips ? TwipsToPixelsX(v) : static_cast<int>(std::lround(v)); }
int ToPixelsY(Units u, double v) { return u == Units::Twips ? TwipsToPixelsY(v) : static_cast<int>(std::lround(v)); }

}  // namespace

// Works in table order and throws at the first entry that does not match the form; entries before
// it have already been moved.
void ApplyLayout(Form& form, std::span<const LayoutEntry> table) {
    for (const LayoutEntry& e : table) {
        Control* c = form.FindControl(e.control ? e.control : "", e.index);
        if (!c) throw std::invalid_argument(form.Name() + " has no control " + Named(e.control, e.index));
        const std::string container = e.container ? e.container : "";
        Control* in = container.empty() ? nullptr : FindContainer(form, container);
        if (!container.empty() && !in)
            throw std::invalid_argument(form.Name() + " has no container " + container);
        // The table never moves a control into another container, it only checks where the control
        // sits. An empty container name requires Container() to be null.
        if (c->Container() != in)
            throw std::invalid_argument(Named(e.control, e.index) + " does not sit in " +
                                        (container.empty() ? form.Name() : container));
        const int left = ToPixelsX(e.units, e.left), top = ToPixelsY(e.units, e.top);
        const int width = ToPixelsX(e.units, e.width), height = ToPixelsY(e.units, e.height);
        if (auto* pic = dynamic_cast<PictureBoxControl*>(c))
            pic->MoveBox(left, top, width, height);
        else
            c->Move(left, top, width, height);
    }
}

namespace {
// Overwrites all five properties, so a null caption or shortcut clears the old one. A caption of
// "-" turns the item into a separator.
void Apply(Menu& m, const MenuEntry& e) {
    m.SetCaption(e.caption ? e.caption : "");
    m.SetShortcut(e.shortcut ? e.shortcut : "");
    m.SetChecked(e.checked);
    m.SetEnabled(e.enabled);
    m.SetVisible(e.visible);
}
}  // namespace

void ApplyMenuTable(Form& form, std::span<const MenuEntry> table) {
    for (const MenuEntry& e : table) {
        Menu* m = form.FindMenu(e.menu ? e.menu : "", e.index);
        if (!m) throw std::invalid_argument(form.Name() + " has no menu " + Named(e.menu, e.index));
        Apply(*m, e);
    }
}

// Entries with another name are skipped, so one table can describe several menu arrays. Items
// appear under the title in table order.
void LoadMenuItems(Menu& title, ControlArray<Menu>& items, const std::string& name,
                   std::span<const MenuEntry> table) {
    for (const MenuEntry& e : table) {
        if (!e.menu || name != e.menu) continue;
        if (items.Exists(e.index)) throw std::invalid_argument("menu " + Named(e.menu, e.index) + " loaded twice");
        Menu& m = items.Load(e.index, name, e.caption ? e.caption : "");
        Apply(m, e);
        // The title stores a pointer to the item, not a copy.
        title.Add(m);
    }
}

}  // namespace pix::forms
