/*
 * Measures each control's text with that control's own font and compares it with the space left
 * for text, without painting anything. ClippedTexts walks the widgets below a window and picks a
 * measurement by control type; captions first pass through ShownText so that access key marks take
 * no width. Each misfit becomes a line of text built by Line, and JoinLines turns the list into
 * one string. No state is kept between calls.
 */
#include "support/text_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace pix::test {

namespace {


std::string Line(const QWidget* w, const QString& text, QSize room, QSize need) {
    return w->objectName().toStdString() + " \"" + text.toStdString() + "\": room " + std::to_string(room.width()) +
           " x " + std::to_string(room.height()) + ", needs " + std::to_string(need.width()) + " x " +
           std::to_string(need.height());
}

}  // namespace

// An empty result means that nothing measured was too large. The window's own title is not
// examined, only its descendants at every depth, and widgets of other types are passed over.
std::vector<std::string> ClippedTexts(const QWidget* window) {
    std::vector<std::string> out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, so this works on a window that has not been
        // shown; controls hidden explicitly, or inside a hidden parent, are left out.
        if (!w->isVisibleTo(window)) continue;
        const QFontMetrics fm(w->font());
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
            const QString text = ShownText(l->text());
            // A negative indent counts as 0 here, so it cannot widen the room. With margin 2 and
            // indent 5, the room shrinks by 7 on the left and right but by 2 at the top and
            // bottom.
            const int m = l->margin() + std::max(0, l->indent());
            const QRect room = l->contentsRect().adjusted(m, l->margin(), -m, -l->margin());
            const int flags = Qt::TextExpandTabs | (l->wordWrap() ? Qt::TextWordWrap : 0);
            // The height of 65536 leaves the text free to grow downwards, so wrapped lines show up
            // as needed height, while a single word wider than the room still shows up as needed
            // width.
            const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 1 << 16), flags, text);
            if (need.width() > room.width() || need.height() > room.height())
                out.push_back(Line(w, text, room.size(), need.size()));
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            // The title, where the style puts it: within the frame's width.
            if (g->title().isEmpty()) continue;
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.textAlignment = g->alignment();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            const int need = fm.horizontalAdvance(ShownText(g->title()));
            // The room runs from where the style starts the title to the box's right edge: a box
            // 200 wide with its title at 9 leaves 191.
            const QSize room(g->width() - std::max(0, label.left()), g->height());
            if (need > room.width() || fm.height() > room.height())
                out.push_back(Line(w, g->title(), room, QSize(need, fm.height())));
        } else if (const auto* cb = qobject_cast<const QComboBox*>(w)) {
            // The box's field, beside the arrow, shows the chosen line: the
            // widest line (any may be chosen) and the text shown must fit.
            QString widest = cb->currentText();
            // Width is compared in pixels, not characters, since a shorter string can be the wider
            // one.
            for (int i = 0; i < cb->count(); ++i)
                if (fm.horizontalAdvance(cb->itemText(i)) > fm.horizontalAdvance(widest)) widest = cb->itemText(i);
            if (widest.isEmpty()) continue;
            QStyleOptionComboBox opt;
            opt.initFrom(cb);
            opt.editable = cb->isEditable();
            opt.currentText = widest;
            const QRect field = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
            const int need = fm.horizontalAdvance(widest) + 2;
            if (need > field.width() || fm.height() > field.height())
                out.push_back(Line(w, widest, field.size(), QSize(need, fm.height())));
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (b->text().isEmpty()) continue;
            const QString text = ShownText(b->text());
            const QStyle* st = b->style();
            // Stays 0 for button types not named below, which then get their full width.
            int used = 0;
            if (qobject_cast<const QCheckBox*>(b))
                used = st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                       st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            else if (qobject_cast<const QRadioButton*>(b))
                used = st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                       st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
            else if (qobject_cast<const QPushButton*>(b))
                used = 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 4;
            // For a push button 80 wide with a frame width of 2, used is 8 and 72 remain.
            const QSize room(b->width() - used, b->height());
            const QRect need = fm.boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::TextExpandTabs, text);
            if (need.width() > room.width() || fm.height() > room.height())
                out.push_back(Line(w, text, room, QSize(need.width(), fm.height())));
        }
    }
    return out;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// The text as shown: "&&" is one ampersand, a single "&" marks the access key.
QString ShownText(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // Stepping past the mark lets the next character be copied whatever it is: "A&&B" gives
        // "A&B" and "&Open" gives "Open". A lone "&" at the very end is dropped.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        out += text[i];
    }
    return out;
}

}  // namespace pix::test
