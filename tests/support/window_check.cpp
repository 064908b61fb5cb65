#include "support/window_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <cmath>
#include <map>

#include "platform/forms/forms.h"
#include "support/text_fit.h"

namespace pix::test {

namespace {

std::string NameOf(const forms::Control& c) {
    return c.Index() < 0 ? c.Name() : c.Name() + "(" + std::to_string(c.Index()) + ")";
}

// The form's control that owns a widget, else its object or class name.
std::string OwnerName(forms::Form& form, const QWidget* w) {
    for (const QWidget* at = w; at && at != form.widget(); at = at->parentWidget())
        for (const forms::Control* c : form.Controls())
            if (c->widget() == at) return NameOf(*c);
    if (!w) return "nothing";
    return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
}

bool TakesClicks(forms::Control& c) {
    if (dynamic_cast<forms::CommandButton*>(&c) || dynamic_cast<forms::CheckBox*>(&c) ||
        dynamic_cast<forms::OptionButton*>(&c) || dynamic_cast<forms::TextBox*>(&c) ||
        dynamic_cast<forms::ListBox*>(&c) || dynamic_cast<forms::ComboBox*>(&c) ||
        dynamic_cast<forms::ScrollBar*>(&c))
        return true;
    if (auto* p = dynamic_cast<forms::PictureBoxControl*>(&c))
        return p->MouseDown || p->MouseUp || p->Click || p->DblClick;
    if (auto* l = dynamic_cast<forms::Label*>(&c)) return l->Click || l->DblClick;
    if (auto* i = dynamic_cast<forms::ImageControl*>(&c)) return bool(i->Click);
    return false;
}

// The part of the widget its containers show, in its own coordinates.
QRect ShownPart(const QWidget* w) {
    QRect r = w->rect();
    const QWidget* window = w->window();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
        if (p == window) break;
    }
    return r;
}

// Where a user clicks a control: its middle, or the middle of the box and
// caption of a check or option box.
QPoint Aim(const QWidget* w, const QRect& shown) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        if (qobject_cast<const QCheckBox*>(b))
            return b->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, b).intersected(shown).center();
        if (qobject_cast<const QRadioButton*>(b))
            return b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, b).intersected(shown).center();
    }
    return shown.center();
}

// True when what lies over the control at the point is a panel laid over
// that part of the window (a container of controls, as the animated-cursor
// screen over the main window): the user sees the panel there; the control
// is hidden, not covered by mistake.
bool UnderPanel(const QWidget* w, const QWidget* hit) {
    const QWidget* window = w->window();
    const QWidget* panel = hit;
    while (panel->parentWidget() && panel->parentWidget() != window && !panel->parentWidget()->isAncestorOf(w))
        panel = panel->parentWidget();
    bool holdsControls = false;
    for (const QObject* o : panel->children())
        if (o->isWidgetType() && o->property("pixControl").isValid()) holdsControls = true;
    return holdsControls;
}

double Luminance(const QColor& c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The colour a widget's text is drawn on: a push button's face, else the
// background of the nearest widget that fills its own (the window at last).
QColor Behind(const QWidget* w) {
    if (qobject_cast<const QPushButton*>(w)) return w->palette().color(QPalette::Button);
    for (const QWidget* at = w; at; at = at->parentWidget())
        if (at->autoFillBackground() || at->isWindow()) return at->palette().color(at->backgroundRole());
    return w->palette().color(QPalette::Window);
}

QFont TitleFont() {
    QFont f = QApplication::font();
    f.setBold(true);
    return f;
}

}  // namespace

std::vector<std::string> CoveredControls(forms::Form& form) {
    std::vector<std::string> out;
    QWidget* window = form.widget();
    for (forms::Control* c : form.Controls()) {
        QWidget* w = c->widget();
        if (!w || !w->isVisibleTo(window) || !w->isEnabled() || !TakesClicks(*c)) continue;
        const QRect shown = ShownPart(w);
        if (shown.isEmpty()) continue;
        const QPoint at = w->mapTo(window, Aim(w, shown));
        QWidget* hit = window->childAt(at);
        if (hit == w || (hit && w->isAncestorOf(hit))) continue;
        if (hit && UnderPanel(w, hit)) continue;
        // A label or image that frames a picture laid on it is clicked on
        // its rim: one of the points halfway between its middle and its
        // corners will do.
        if (w->property("pixWindowless").toBool()) {
            bool reached = false;
            for (QPoint corner : {shown.topLeft(), shown.topRight(), shown.bottomLeft(), shown.bottomRight()}) {
                const QPoint p = (corner + shown.center()) / 2;
                if (window->childAt(w->mapTo(window, (corner * 3 + shown.center()) / 4)) == w ||
                    window->childAt(w->mapTo(window, p)) == w)
                    reached = true;
            }
            if (reached) continue;
        }
        out.push_back(NameOf(*c) + " is covered by " + OwnerName(form, hit ? hit : window) + " at (" +
                      std::to_string(at.x()) + ", " + std::to_string(at.y()) + ")");
    }
    return out;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string> FaintDisabledTexts(const QWidget* window) {
    std::vector<std::string> out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isEnabled()) continue;
        QString text;
        QPalette::ColorRole role = QPalette::WindowText;
        if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
        else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
        else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            text = b->text();
            if (qobject_cast<const QPushButton*>(w)) role = QPalette::ButtonText;
        }
        if (text.trimmed().isEmpty()) continue;
        const QColor fg = w->palette().color(QPalette::Disabled, role);
        const QColor bg = Behind(w);
        const double ratio = ContrastRatio(fg, bg);
        if (ratio < 3.0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.2f", ratio);
            out.push_back(w->objectName().toStdString() + " \"" + text.toStdString() + "\": disabled text " +
                          fg.name().toStdString() + " on " + bg.name().toStdString() + ", contrast " + buf +
                          " (3 needed)");
        }
    }
    return out;
}

TitleButtons ShownTitleButtons(const QWidget* window) {
    const Qt::WindowFlags f = window->windowFlags();
    if (f & Qt::FramelessWindowHint) return {};
    if (!(f & Qt::CustomizeWindowHint) && window->windowType() == Qt::Window) return {true, true, true};
    return {bool(f & Qt::WindowCloseButtonHint), bool(f & Qt::WindowMinimizeButtonHint),
            bool(f & Qt::WindowMaximizeButtonHint)};
}

std::string TitleCut(const QWidget* window) {
    const QString title = window->windowTitle();
    if (title.isEmpty() || (window->windowFlags() & Qt::FramelessWindowHint)) return "";
    const TitleButtons b = ShownTitleButtons(window);
    const QFontMetrics fm(TitleFont());
    // The icon and each button about as wide as the bar is high, and the
    // frame's margins.
    const int cell = fm.height() + 10;
    const int need = fm.horizontalAdvance(title) + (1 + b.close + b.minimise + b.maximise) * cell + 24;
    if (need <= window->width()) return "";
    return "title \"" + title.toStdString() + "\" needs " + std::to_string(need) + " pixels, the window is " +
           std::to_string(window->width());
}

std::string TitleButtonsFault(const forms::Form& form) {
    // The title-bar buttons of each window as designed: close, minimise, maximise.
    static const std::map<std::string, TitleButtons> kDesigned = {
        {"frmPixolune", {true, true, true}},         {"frmWyIconMulti", {}},
        {"frmWyIconMultiNew", {}},                   {"frmWySizeOfNew", {}},
        {"frmWyGenMulti", {true, false, false}},     {"frmWyText", {}},
        {"frmWyAlpha", {true, false, false}},        {"frmWyFileConvert", {true, false, true}},
        {"frmWyThumbnail", {}},                      {"frmWyHeaderDiff", {}},
        {"frmWyImportCrop", {}},                     {"frmWyAniInfo", {true, false, false}},
        {"frmWyAniExtract", {true, false, false}},   {"frmWyAniAssemble", {true, false, false}},
        {"frmWySaveGIF", {true, false, false}},      {"frmWyLibExt", {true, false, false}},
        {"frmFolderIconExtract", {true, false, false}}, {"frmWyExtract", {true, false, false}},
        {"frmWyGroupItemsBySize", {true, false, false}}, {"frmDirDialog", {true, false, false}},
        {"frmWyAbout", {true, false, false}},
    };
    const auto it = kDesigned.find(form.Name());
    if (it == kDesigned.end()) return "";
    const TitleButtons shown = ShownTitleButtons(form.widget());
    if (shown == it->second) return "";
    auto list = [](const TitleButtons& b) {
        std::string s = std::string(b.close ? " close" : "") + (b.minimise ? " minimise" : "") +
                        (b.maximise ? " maximise" : "");
        return s.empty() ? std::string(" none") : s;
    };
    return form.Name() + " shows title-bar buttons" + list(shown) + ", designed:" + list(it->second);
}

std::vector<std::string> WindowFaults(forms::Form& form) {
    std::vector<std::string> out = CoveredControls(form);
    // A drop-down list's field shows the chosen line: the window as shown is
    // cut where that line is (lines of the machine's own, such as its mount
    // points, may be longer than any design foresaw).
    for (const std::string& s : ClippedTexts(form.widget())) {
        const size_t quote = s.find(" \"");
        QWidget* w = form.widget()->findChild<QWidget*>(QString::fromStdString(s.substr(0, quote)));
        if (auto* list = qobject_cast<QComboBox*>(w); list && quote != std::string::npos &&
                                                       s.compare(quote + 2, list->currentText().size() + 1,
                                                                 list->currentText().toStdString() + "\"") != 0)
            continue;
        out.push_back("cut text: " + s);
    }
    for (const std::string& s : FaintDisabledTexts(form.widget())) out.push_back("faint: " + s);
    if (std::string s = TitleCut(form.widget()); !s.empty()) out.push_back(s);
    if (std::string s = TitleButtonsFault(form); !s.empty()) out.push_back(s);
    return out;
}

}  // namespace pix::test
