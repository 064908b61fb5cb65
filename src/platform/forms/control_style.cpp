#include "platform/forms/control_style.h"

#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

#include "platform/forms/qt_bridge.h"

namespace pix::forms {

void SetControlBold(Control& c, bool bold) {
    QFont f = c.widget()->font();
    f.setBold(bold);
    c.widget()->setFont(f);
}

void SetControlForeColor(Control& c, win::COLORREF colour) {
    QPalette pal = c.widget()->palette();
    const QColor q = ToQColor(colour);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(role, q);
    c.widget()->setPalette(pal);
}

void SetControlBackColor(Control& c, win::COLORREF colour) {
    if (auto* button = dynamic_cast<CommandButton*>(&c)) {
        // A button's colour is its face. The style would shade and pale a
        // face taken from the palette, so the face is painted in the colour
        // itself, a little darker while pressed, with a thin frame that
        // turns black when the button has the focus.
        button->SetBackColor(colour);
        const QColor q = ToQColor(colour);
        const QString css = QStringLiteral(
                                "QPushButton { background-color: %1; border: 1px solid #808080; padding: 1px 4px; }"
                                "QPushButton:focus { border: 1px solid #000000; }"
                                "QPushButton:pressed { background-color: %2; }")
                                .arg(q.name(), q.darker(115).name());
        button->widget()->setStyleSheet(css);
        return;
    }
    QPalette pal = c.widget()->palette();
    pal.setColor(QPalette::Window, ToQColor(colour));
    c.widget()->setPalette(pal);
    c.widget()->setAutoFillBackground(true);
}

}  // namespace pix::forms
