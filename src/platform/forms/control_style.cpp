#include "platform/forms/control_style.h"

#include <QFont>
#include <QPalette>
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
    QPalette pal = c.widget()->palette();
    pal.setColor(QPalette::Window, ToQColor(colour));
    c.widget()->setPalette(pal);
    c.widget()->setAutoFillBackground(true);
}

}  // namespace pix::forms
