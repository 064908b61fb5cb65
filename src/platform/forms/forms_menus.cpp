#include "platform/forms/forms.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <cmath>

#include "platform/forms/forms_internal.h"
#include "platform/forms/qt_bridge.h"
#include "platform/loaded_forms.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace pix::forms {

// ------------------------------------------------------------------- menus

Menu::Menu(const std::string& name, const std::string& caption, int index)
    : name_(name), index_(index), action_(new QAction) {
    action_->setObjectName(ToQ(index >= 0 ? name + "(" + std::to_string(index) + ")" : name));
    SetCaption(caption);
    QObject::connect(action_, &QAction::triggered, [this] {
        // Qt turns a ticked item's tick off as it is clicked; whether it
        // stays is the handler's to say.
        showChecked();
        if (items_.empty() && Click) RunHandler(name_ + "_Click", Click);
    });
}
Menu::~Menu() {
    delete menu_;
    delete action_;
}
void Menu::showText() {
    // The shortcut shows in the menu's key column; the form runs it (the
    // action holds no shortcut of its own, so a key never runs twice).
    // A separator carries no text: styles that draw a separator's text
    // would show the "-" that marks it beside the line.
    if (caption_ == "-") action_->setText(QString());
    else action_->setText(shortcut_.empty() ? ToQ(caption_) : ToQ(caption_) + "\t" + ToQ(shortcut_));
}
void Menu::SetCaption(const std::string& c) {
    caption_ = c;
    action_->setSeparator(c == "-");
    showText();
    if (menu_) menu_->setTitle(ToQ(c));
}
void Menu::SetChecked(bool v) {
    checked_ = v;
    showChecked();
}
void Menu::showChecked() {
    // A tick while checked and nothing otherwise (no empty box).
    action_->setCheckable(checked_);
    action_->setChecked(checked_);
}
void Menu::SetEnabled(bool v) {
    enabled_ = v;
    action_->setEnabled(v);
}
void Menu::SetVisible(bool v) {
    visible_ = v;
    action_->setVisible(v);
}
void Menu::SetShortcut(const std::string& keys) {
    shortcut_ = keys;
    showText();
}
void Menu::Add(Menu& item) {
    items_.push_back(&item);
    item.parent_ = this;
    menu()->addAction(item.action());
}
QMenu* Menu::menu() {
    if (!menu_) {
        menu_ = new QMenu;
        menu_->setTitle(ToQ(caption_));
        action_->setMenu(menu_);
        QObject::connect(menu_, &QMenu::aboutToShow, [this] {
            if (Form* f = OwnerForm()) f->UpdateMenuState();
            if (Click) RunHandler(name_ + "_Click", Click);
        });
    }
    return menu_;
}
Form* Menu::OwnerForm() const {
    const Menu* m = this;
    while (m->parent_) m = m->parent_;
    return m->owner_;
}
void Menu::PerformClick() {
    if (!enabled_) return;
    if (Click) RunHandler(name_ + "_Click", Click);
}

// ------------------------------------------------------------ hourglass

HourglassGuard::HourglassGuard() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
}
HourglassGuard::~HourglassGuard() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
}

}  // namespace pix::forms
