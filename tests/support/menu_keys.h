// Menus driven by the keyboard in window tests: the mnemonic of a caption,
// Alt and a letter on the menu bar (what opens a menu), and a key on the
// menu that is open.
#pragma once

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <string>

#include "platform/forms/forms.h"
#include "support/formdriver.h"

namespace pix::test {

// The letter after a single '&' of a caption, in upper case (null when none).
inline QChar MnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}
inline QChar MnemonicOf(const std::string& caption) { return MnemonicOf(QString::fromStdString(caption)); }

inline QMenuBar* MenuBarOf(forms::Form& form) { return form.widget()->findChild<QMenuBar*>(); }

inline void SendKeyTo(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
    FormDriver::ProcessEvents();
}

// Qt's key number of a letter or digit.
inline int KeyOf(QChar c) {
    const QChar u = c.toUpper();
    if (u >= u'A' && u <= u'Z') return Qt::Key_A + (u.unicode() - u'A');
    if (u >= u'0' && u <= u'9') return Qt::Key_0 + (u.unicode() - u'0');
    return 0;
}

// Alt and the letter, pressed on the form's menu bar.
inline void PressAlt(forms::Form& form, QChar letter) {
    SendKeyTo(MenuBarOf(form), KeyOf(letter), Qt::AltModifier, QString(letter.toLower()));
}

// The letter pressed on the menu that is open (nothing when none is).
inline void PressOnOpenMenu(QChar letter) {
    if (QWidget* menu = QApplication::activePopupWidget())
        SendKeyTo(menu, KeyOf(letter), Qt::NoModifier, QString(letter.toLower()));
}

// Opens the title's menu with its Alt+letter and chooses the item by its
// mnemonic, as a user does with the keyboard.
inline void ChooseByKeys(forms::Form& form, forms::Menu& title, forms::Menu& item) {
    PressAlt(form, MnemonicOf(title.Caption()));
    PressOnOpenMenu(MnemonicOf(item.Caption()));
}

}  // namespace pix::test
