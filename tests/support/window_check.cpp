#include "support/window_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTextLayout>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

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

// The panels laid over part of a window on purpose, each with the reason:
// what lies under one of them is hidden by design while it shows, not
// covered by mistake. Any other control over a control or a caption is a
// fault.
struct Overlay {
    const char* form;
    const char* control;
    const char* why;
};
constexpr Overlay kOverlays[] = {
    {"frmPixolune", "picANIContainer(0)",
     "the animated-cursor screen floats over the containers and the colours panel while it shows"},
};

// True when `hit`, found over `w`, is part of one of the form's overlays
// that does not hold `w` itself.
bool UnderOverlay(forms::Form& form, const QWidget* w, const QWidget* hit) {
    for (const Overlay& o : kOverlays) {
        if (form.Name() != o.form) continue;
        for (const forms::Control* c : form.Controls()) {
            const QWidget* panel = c->widget();
            if (NameOf(*c) != o.control || !panel || panel->isAncestorOf(w)) continue;
            if (panel == hit || panel->isAncestorOf(hit)) return true;
        }
    }
    return false;
}

// A frame that paints no background of its own: only its edge and its title
// hide what lies under it.
bool SeeThroughFrame(const QWidget* w) {
    return qobject_cast<const QGroupBox*>(w) && !w->autoFillBackground();
}

// True when what a user sees at the window's point `at` is the widget `w`
// (or a part of it, or a container behind it, or a frame's inside over it).
bool SeenAt(const QWidget* window, const QWidget* w, QPoint at) {
    const QWidget* hit = window->childAt(at);
    return !hit || hit == w || w->isAncestorOf(hit) || hit->isAncestorOf(w) || SeeThroughFrame(hit);
}

// The edge and title of a frame, in the window's coordinates: where a
// caption laid on them is crossed by a line or hidden by the title. The
// lines are found where the frame alone paints them (styles differ in
// where the title puts the top line).
std::vector<QRect> FrameEdges(const QGroupBox* g, const QWidget* window) {
    if (g->width() < 20 || g->height() < 20) return {};
    QImage img(g->size(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    const_cast<QGroupBox*>(g)->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // From the middle outwards: the first pixel that is not the frame's
    // inside is its line.
    const QRgb inside = img.pixel(g->width() / 2, g->height() / 2);
    const int cx = g->width() - 8, cy = g->height() / 2;
    int top = cy, bottom = cy, left = g->width() / 2, right = g->width() / 2;
    while (top > 0 && img.pixel(cx, top - 1) == inside) --top;
    while (bottom < g->height() - 1 && img.pixel(cx, bottom + 1) == inside) ++bottom;
    while (left > 0 && img.pixel(left - 1, cy) == inside) --left;
    while (right < g->width() - 1 && img.pixel(right + 1, cy) == inside) ++right;
    top -= 2, left -= 2, ++bottom, ++right;
    std::vector<QRect> edges = {QRect(left, top, right - left + 1, 2), QRect(left, bottom, right - left + 1, 2),
                                QRect(left, top, 2, bottom - top + 1), QRect(right, top, 2, bottom - top + 1)};
    if (!g->title().trimmed().isEmpty()) {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        edges.push_back(g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g));
    }
    const QPoint origin = g->mapTo(window, QPoint(0, 0));
    for (QRect& r : edges) r.translate(origin);
    return edges;
}

// The boxes of the words of a text set in `room` with the alignment: a gap
// of spaces left for a control laid in the caption is not text.
std::vector<QRect> WordBoxes(const QFontMetrics& fm, const QRect& room, int align, const QString& text) {
    std::vector<QRect> out;
    const QStringList lines = text.split('\n');
    const int height = fm.lineSpacing() * int(lines.size());
    int y = room.top();
    if (align & Qt::AlignBottom) y = room.bottom() + 1 - height;
    else if (align & Qt::AlignVCenter) y = room.top() + (room.height() - height) / 2;
    for (const QString& line : lines) {
        const int width = fm.horizontalAdvance(line);
        int x = room.left();
        if (align & Qt::AlignRight) x = room.right() + 1 - width;
        else if (align & Qt::AlignHCenter) x = room.left() + (room.width() - width) / 2;
        for (int i = 0; i < line.size();) {
            if (line[i].isSpace()) {
                ++i;
                continue;
            }
            int j = i;
            while (j < line.size() && !line[j].isSpace()) ++j;
            // The ink of the word, from its base line.
            const int left = x + fm.horizontalAdvance(line.left(i));
            out.push_back(fm.tightBoundingRect(line.mid(i, j - i)).translated(left, y + fm.ascent()));
            i = j;
        }
        y += fm.lineSpacing();
    }
    return out;
}

// Where a widget draws the words of its caption, in its own coordinates
// (none for a widget without one).
std::vector<QRect> CaptionWords(const QWidget* w) {
    const QFontMetrics fm(w->font());
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().trimmed().isEmpty() || l->textFormat() == Qt::RichText) return {};
        const int m = l->margin() + std::max(0, l->indent());
        const QRect room = l->contentsRect().adjusted(m, l->margin(), -m, -l->margin());
        const QString text = ShownText(l->text());
        bool wraps = false;
        for (const QString& line : text.split('\n')) wraps = wraps || fm.horizontalAdvance(line) > room.width();
        if (l->wordWrap() && wraps)
            return {fm.boundingRect(room, int(l->alignment()) | Qt::TextExpandTabs | Qt::TextWordWrap, text)};
        return WordBoxes(fm, room, int(l->alignment()), text);
    }
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().trimmed().isEmpty()) return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The title's words, set in the place the style gives it.
        return WordBoxes(fm, g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g),
                         Qt::AlignHCenter | Qt::AlignVCenter, ShownText(g->title()));
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().trimmed().isEmpty()) return {};
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        if (qobject_cast<const QCheckBox*>(b))
            return WordBoxes(fm, b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b),
                             Qt::AlignLeft | Qt::AlignVCenter, ShownText(b->text()));
        if (qobject_cast<const QRadioButton*>(b))
            return WordBoxes(fm, b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b),
                             Qt::AlignLeft | Qt::AlignVCenter, ShownText(b->text()));
        return WordBoxes(fm, b->rect(), Qt::AlignCenter, ShownText(b->text()));
    }
    return {};
}

// The visible frames of a window with their edges and the part of each
// that its containers show, in the window's coordinates: found once for
// every control a check looks at.
struct FrameLines {
    const QGroupBox* frame;
    std::vector<QRect> edges;
    QRect shown;
};
std::vector<FrameLines> FramesOf(const QWidget* window) {
    std::vector<FrameLines> out;
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        if (g->isVisibleTo(window))
            out.push_back({g, FrameEdges(g, window), QRect(g->mapTo(window, ShownPart(g).topLeft()), ShownPart(g).size())});
    return out;
}

// Where one of the window's frames crosses or touches the rectangles
// (in `w`'s coordinates) that a user sees of `w`: the frame and the point,
// unless the frame holds `w` only through a container that hides it, or
// something else lies over both there. A frame's own title is no fault.
struct EdgeHit {
    const QGroupBox* frame;
    QPoint at;
};
std::optional<EdgeHit> OnFrameEdge(forms::Form& form, const std::vector<FrameLines>& frames, const QWidget* w,
                                   const std::vector<QRect>& parts) {
    if (parts.empty()) return std::nullopt;
    const QWidget* window = form.widget();
    const QRect shown = ShownPart(w);
    for (const FrameLines& f : frames) {
        const QGroupBox* g = f.frame;
        if (g == w || w->isAncestorOf(g)) continue;
        // A panel laid over the window on purpose hides the frames under
        // it, and its own frames lie over what is under it.
        if (UnderOverlay(form, w, g) || UnderOverlay(form, g, w)) continue;
        bool onOpaque = false;
        for (const QWidget* p = w->parentWidget(); p && !p->isAncestorOf(g) && p != g; p = p->parentWidget())
            onOpaque = onOpaque || !SeeThroughFrame(p);
        if (onOpaque) continue;
        for (const QRect& part : parts) {
            const QRect seen = (part & shown).translated(w->mapTo(window, QPoint(0, 0)));
            if (seen.isEmpty()) continue;
            // The part of the frame a user sees: not what lies above it.
            for (const QRect& edge : f.edges) {
                const QRect on = seen & edge & f.shown;
                if (on.isEmpty()) continue;
                const QWidget* top = window->childAt(on.center());
                const bool wSeen = top == w || (top && w->isAncestorOf(top));
                if (!g->isAncestorOf(w) && !wSeen && !SeenAt(window, g, on.center())) continue;
                return EdgeHit{g, on.center()};
            }
        }
    }
    return std::nullopt;
}

// What a user sees of a control as the control: the box and caption of a
// check or option box, the box of a framed label, else the whole control.
// Nothing for a label without a frame (its words are its caption) or a
// frame (its lines are what other controls are held clear of).
std::vector<QRect> ControlBody(const QWidget* w) {
    if (qobject_cast<const QGroupBox*>(w)) return {};
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->frameShape() == QFrame::NoFrame ? std::vector<QRect>{} : std::vector<QRect>{l->rect()};
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        if (qobject_cast<const QCheckBox*>(b))
            return {b->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, b)};
        if (qobject_cast<const QRadioButton*>(b))
            return {b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, b)};
    }
    return {w->rect()};
}

std::string At(QPoint p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; }

// Where a tab after text ending at `x` takes the next text: the first stop
// right of x; past the last stop, stops keep the spacing of the last two.
int NextStop(const std::vector<int>& stops, int x) {
    for (int stop : stops)
        if (stop > x) return stop;
    const int step = stops.size() > 1 ? stops.back() - stops[stops.size() - 2] : stops.back();
    if (step <= 0) return x;
    int stop = stops.back();
    while (stop <= x) stop += step;
    return stop;
}

// The colour distance a pixel of text has from the ground it is drawn on.
int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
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

// Where a line runs through the words of a caption, as the window shows
// it (`shown`, the window grabbed): a row or a column of a word's box in
// which the pixels the caption leaves to its ground, or its own letters,
// show something else, nearly all of one colour. The edge of a shape under
// a caption that lets it show, or over the caption, and a line drawn on the
// caption's container are found alike; a caption that fills its own ground
// over a line hides it. In the window's coordinates.
std::optional<QPoint> LineThroughWords(const QImage& shown, const QWidget* window, const QWidget* w,
                                       const std::vector<QRect>& words, int margin = 0) {
    if (words.empty()) return std::nullopt;
    QImage own(w->size(), QImage::Format_ARGB32);
    own.fill(Qt::transparent);
    const_cast<QWidget*>(w)->render(&own, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect part = ShownPart(w);
    const QPoint origin = w->mapTo(window, QPoint(0, 0));
    // The ground: the colour the window shows most where the caption paints
    // nothing (a container may paint its own, whatever its palette says).
    QRgb ground = Behind(w).rgb();
    {
        std::map<QRgb, int> counts;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                if (qAlpha(own.pixel(x, y)) == 0 && shown.rect().contains(QPoint(x, y) + origin))
                    ++counts[shown.pixel(QPoint(x, y) + origin)];
        int most = 0;
        for (const auto& [colour, n] : counts)
            if (n > most) most = n, ground = colour;
    }
    // Other controls under or over the caption are found by the checks of
    // covered captions and frame edges: here only shapes and what the
    // caption's own containers draw are looked at.
    std::vector<QRect> others;
    const QRect area(origin, w->size());
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        if (c == w || !c->isVisibleTo(window) || c->isAncestorOf(w) || w->isAncestorOf(c) ||
            c->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        if (r.intersects(area)) others.push_back(r);
    }
    auto underOther = [&others](QPoint at) {
        for (const QRect& r : others)
            if (r.contains(at)) return true;
        return false;
    };
    // What a pixel should look like: the caption's own where it paints it
    // whole, its ground where it paints nothing; none where it blends.
    auto expected = [&](int x, int y) -> std::optional<QRgb> {
        if (!own.rect().contains(x, y)) return ground;
        const QRgb c = own.pixel(x, y);
        if (qAlpha(c) == 0) return ground;
        if (qAlpha(c) == 255) return c;
        return std::nullopt;
    };
    // One run of pixels (a row or a column of a word's box): a line when
    // nearly every pixel looked at shows one other colour.
    auto line = [&](const std::vector<QPoint>& run) -> std::optional<QPoint> {
        int looked = 0, off = 0;
        std::optional<QRgb> colour;
        QPoint first;
        for (const QPoint& p : run) {
            const std::optional<QRgb> want = expected(p.x(), p.y());
            if (!want) continue;
            const QPoint at = p + origin;
            // Only where the caption is what a user sees (not a control over it).
            if (!shown.rect().contains(at) || !SeenAt(window, w, at) || underOther(at)) continue;
            ++looked;
            const QRgb seen = shown.pixel(at);
            if (Distance(seen, *want) <= 48) continue;
            if (!colour) colour = seen, first = at;
            if (Distance(seen, *colour) <= 48) ++off;
        }
        if (looked >= 4 && off >= 4 && off * 5 >= looked * 4) return first;
        return std::nullopt;
    };
    for (const QRect& word : words) {
        const QRect box = (word & part).adjusted(-margin, -margin, margin, margin);
        if (box.isEmpty()) continue;
        std::vector<QPoint> run;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            run.clear();
            for (int x = box.left(); x <= box.right(); ++x) run.emplace_back(x, y);
            if (const auto at = line(run)) return at;
        }
        for (int x = box.left(); x <= box.right(); ++x) {
            run.clear();
            for (int y = box.top(); y <= box.bottom(); ++y) run.emplace_back(x, y);
            if (const auto at = line(run)) return at;
        }
    }
    return std::nullopt;
}

// What draws a line found at the window's point `at` across the caption of
// `w`: the last made of the shapes whose edge lies there, else the
// container the caption is drawn on.
const QWidget* LineOwner(const QWidget* window, const QWidget* w, QPoint at) {
    const QWidget* owner = nullptr;
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        if (c == w || !c->isVisibleTo(window) || c->isAncestorOf(w) || w->isAncestorOf(c) ||
            !c->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        if (r.contains(at) && !r.adjusted(3, 3, -3, -3).contains(at)) owner = c;
    }
    return owner ? owner : w->parentWidget();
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
        if (hit && UnderOverlay(form, w, hit)) continue;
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

std::vector<std::string> CoveredCaptions(forms::Form& form) {
    std::vector<std::string> out;
    QWidget* window = form.widget();
    const std::vector<FrameLines> frames = FramesOf(window);
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const QRect shown = ShownPart(w);
        const std::vector<QRect> words = CaptionWords(w);
        for (const QRect& word : words) {
            const QRect text = word & shown;
            // Every second pixel of the word's box: one letter hidden is enough.
            for (int y = text.top(); y <= text.bottom(); y += 2) {
                for (int x = text.left(); x <= text.right(); x += 2) {
                    const QPoint at = w->mapTo(window, QPoint(x, y));
                    if (SeenAt(window, w, at)) continue;
                    const QWidget* hit = window->childAt(at);
                    if (UnderOverlay(form, w, hit)) continue;
                    out.push_back("caption of " + OwnerName(form, w) + " is covered by " + OwnerName(form, hit) +
                                  " at " + At(at));
                    goto next;
                }
            }
        }
        // A caption on the edge or under the title of a frame it lies in or
        // beside (the frame's own title aside), unless a container of the
        // caption's own hides that frame.
        if (const std::optional<EdgeHit> hit = OnFrameEdge(form, frames, w, words)) {
            out.push_back("caption of " + OwnerName(form, w) + " lies on the edge of " + OwnerName(form, hit->frame) +
                          " at " + At(hit->at));
            continue;
        }
        // A line of a shape, or one drawn on the caption's container, through its words.
        if (const std::optional<QPoint> at = LineThroughWords(image, window, w, words)) {
            const QWidget* line = LineOwner(window, w, *at);
            if (UnderOverlay(form, w, line)) continue;
            out.push_back("caption of " + OwnerName(form, w) + " is crossed by a line of " + OwnerName(form, line) +
                          " at " + At(*at));
        }
    next:;
    }
    return out;
}

std::vector<std::string> CaptionsNearLines(forms::Form& form, int room) {
    std::vector<std::string> out;
    QWidget* window = form.widget();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const std::vector<QRect> words = CaptionWords(w);
        // A line through the words is a fault of its own (CoveredCaptions).
        if (words.empty() || LineThroughWords(image, window, w, words)) continue;
        for (int gap = 1; gap <= room; ++gap) {
            const std::optional<QPoint> at = LineThroughWords(image, window, w, words, gap);
            if (!at) continue;
            const QWidget* line = LineOwner(window, w, *at);
            if (UnderOverlay(form, w, line)) break;
            out.push_back("caption of " + OwnerName(form, w) + " lies " +
                          std::to_string(gap - 1) + (gap == 2 ? " pixel" : " pixels") + " from a line of " +
                          OwnerName(form, line) + " at " + At(*at));
            break;
        }
    }
    return out;
}

std::vector<std::string> ControlsOnFrameEdges(forms::Form& form) {
    std::vector<std::string> out;
    QWidget* window = form.widget();
    const std::vector<FrameLines> frames = FramesOf(window);
    for (forms::Control* c : form.Controls()) {
        const QWidget* w = c->widget();
        if (!w || !w->isVisibleTo(window)) continue;
        if (const std::optional<EdgeHit> hit = OnFrameEdge(form, frames, w, ControlBody(w)))
            out.push_back(NameOf(*c) + " lies on the edge of " + OwnerName(form, hit->frame) + " at " + At(hit->at));
    }
    return out;
}

std::vector<std::string> CutControls(forms::Form& form) {
    std::vector<std::string> out;
    QWidget* window = form.widget();
    for (forms::Control* c : form.Controls()) {
        const QWidget* w = c->widget();
        if (!w || w == window || !w->isVisibleTo(window)) continue;
        // A label without a frame shows only its words: ClippedTexts looks at them.
        if (const auto* l = qobject_cast<const QLabel*>(w); l && l->frameShape() == QFrame::NoFrame) continue;
        // What a user sees of it: a frame's lines and title (a frame paints
        // nothing at its rim), else the whole control. A control out of
        // sight altogether is not cut.
        QRect seen = w->rect();
        if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            QRect lines;
            for (const QRect& e : FrameEdges(g, window)) lines |= e;
            if (!lines.isEmpty()) seen = lines.translated(-g->mapTo(window, QPoint(0, 0))) & w->rect();
        }
        const QRect part = ShownPart(w);
        if (seen.isEmpty() || part.isEmpty() || part.contains(seen)) continue;
        // The first container whose edge cuts it, and the child of that
        // container that holds it.
        const QWidget* via = w;
        for (const QWidget* p = w->parentWidget(); p; via = p, p = p->parentWidget()) {
            const QRect r(w->mapTo(p, seen.topLeft()), seen.size());
            if (p->rect().contains(r)) {
                if (p == window) break;
                continue;
            }
            // Content scrolled in a window of its own is cut on purpose: it is
            // larger than the window, or scroll bars move it.
            const QRect inner(via->pos(), via->size());
            const bool wider = inner.width() > p->width(), taller = inner.height() > p->height();
            bool scrolled = false;
            for (const forms::Control* s : form.Controls())
                scrolled = scrolled || (dynamic_cast<const forms::ScrollBar*>(s) && s->widget() &&
                                        s->widget()->parentWidget() == p);
            const int left = -r.left(), top = -r.top(), right = r.right() - (p->width() - 1),
                      bottom = r.bottom() - (p->height() - 1);
            std::string sides;
            auto side = [&sides](int by, const char* name, bool exempt) {
                if (by > 0 && !exempt)
                    sides += (sides.empty() ? "" : ", ") + std::string(name) + " by " + std::to_string(by) +
                             (by == 1 ? " pixel" : " pixels");
            };
            side(left, "left", wider || scrolled);
            side(top, "top", taller || scrolled);
            side(right, "right", wider || scrolled);
            side(bottom, "bottom", taller || scrolled);
            if (!sides.empty())
                out.push_back(NameOf(*c) + " is cut by the edge of " + OwnerName(form, p) + " (" + sides + ")");
            break;
        }
    }
    return out;
}

std::vector<std::string> RunTogetherColumns(forms::Form& form) {
    std::vector<std::string> out;
    QWidget* window = form.widget();
    for (forms::Control* c : form.Controls()) {
        auto* list = dynamic_cast<forms::ListBox*>(c);
        if (!list || !list->widget()->isVisibleTo(window)) continue;
        const std::vector<int> stops = list->TabStops();
        if (stops.empty()) continue;
        const QFont font = list->widget()->font();
        // Two columns read as one text with less than the room of two
        // blanks between them.
        const int least = QFontMetrics(font).horizontalAdvance(QStringLiteral("  "));
        // The line laid out at the list's stops, as the list lays it out:
        // the stops given, then more at the spacing of the last two.
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        QList<QTextOption::Tab> tabs;
        int stop = 0;
        for (int i = 0; i < int(stops.size()) + 8; ++i) {
            stop = i < int(stops.size()) ? stops[size_t(i)] : NextStop(stops, stop);
            tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
        }
        option.setTabs(tabs);
        option.setWrapMode(QTextOption::NoWrap);
        std::string fault;
        for (int i = 0; i < list->ListCount() && i < 2000 && fault.empty(); ++i) {
            const QString text = QString::fromStdString(list->List(i));
            if (!text.contains('\t')) continue;
            QTextLayout layout(text, font);
            layout.setTextOption(option);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            if (!line.isValid()) continue;
            const QStringList parts = text.split('\t');
            qsizetype at = 0;  // where the part starts in the text
            for (qsizetype p = 0; p + 1 < parts.size() && fault.empty(); ++p) {
                const QString& part = parts[p];
                const QString& after = parts[p + 1];
                const qsizetype next = at + part.size() + 1;
                // The ink of each part: without its blanks at either end.
                qsizetype inkLength = part.size(), lead = 0;
                while (inkLength > 0 && part[inkLength - 1].isSpace()) --inkLength;
                while (lead < after.size() && after[lead].isSpace()) ++lead;
                const qreal start = line.cursorToX(int(at)), nextStart = line.cursorToX(int(next));
                const qreal gap = line.cursorToX(int(next + lead)) - line.cursorToX(int(at + inkLength));
                const int column = NextStop(stops, int(std::floor(start + 0.5)));  // where this part's column ends
                const std::string head = "line " + std::to_string(i) + " of " + NameOf(*c) + ": \"";
                const std::string ink = part.trimmed().toStdString();
                if (inkLength > 0 && nextStart > column + 0.5)
                    fault = head + ink + "\" runs past its column's end at " + std::to_string(column);
                else if (inkLength > 0 && lead < after.size() && gap < least)
                    fault = head + ink + "\" and \"" + after.trimmed().toStdString() + "\" run together (" +
                            std::to_string(int(std::floor(gap + 0.5))) + " pixels apart, " + std::to_string(least) +
                            " needed)";
                at = next;
            }
        }
        if (!fault.empty()) out.push_back(fault);
    }
    return out;
}

std::vector<std::string> TextsAtListBorder(const QWidget* window) {
    std::vector<std::string> out;
    for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
        if (!v->isVisibleTo(window) || !v->model() || v->isHidden()) continue;
        if (auto* tree = qobject_cast<QTreeView*>(v); tree && tree->header()->isSectionHidden(0)) continue;
        QWidget* port = v->viewport();
        const QImage img = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb ground = port->palette().color(port->backgroundRole()).rgb();
        const QModelIndex root = v->rootIndex();
        for (int r = 0; r < v->model()->rowCount(root) && r < 2000; ++r) {
            const QModelIndex at = v->model()->index(r, 0, root);
            const QRect row = v->visualRect(at) & port->rect();
            // The focus and highlight of the chosen line are drawn at its
            // edge; a line scrolled sideways starts out of sight.
            if (row.isEmpty() || row.left() > 0 || v->selectionModel()->isSelected(at) || v->currentIndex() == at ||
                at.data().toString().trimmed().isEmpty())
                continue;
            if (at.data(Qt::BackgroundRole).isValid() || at.data(Qt::DecorationRole).isValid() ||
                at.data(Qt::CheckStateRole).isValid())
                continue;
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = 0; x < 2 && x < img.width(); ++x)
                    if (Distance(img.pixel(x, y), ground) > 120) {
                        out.push_back((v->objectName().isEmpty() ? std::string(v->metaObject()->className())
                                                                  : v->objectName().toStdString()) +
                                      ": text of line " + std::to_string(r) + " touches the list's left border");
                        goto nextList;
                    }
        }
    nextList:;
    }
    return out;
}

std::vector<std::string> CutColumnTexts(const QWidget* window) {
    std::vector<std::string> out;
    for (const QTreeView* v : window->findChildren<QTreeView*>()) {
        if (!v->isVisibleTo(window) || !v->model() || v->isHeaderHidden()) continue;
        const QHeaderView* h = v->header();
        const QAbstractItemModel* m = v->model();
        const std::string name =
            v->objectName().isEmpty() ? std::string(v->metaObject()->className()) : v->objectName().toStdString();
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s)) continue;
            // The title, with the style's margins and sort arrow.
            QStyleOptionHeader opt;
            opt.initFrom(h);
            opt.section = s;
            opt.text = m->headerData(s, Qt::Horizontal).toString();
            opt.fontMetrics = h->fontMetrics();
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
                opt.sortIndicator = QStyleOptionHeader::SortDown;
            const int need = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).width();
            if (need > h->sectionSize(s))
                out.push_back(name + ": title \"" + opt.text.toStdString() + "\" needs " + std::to_string(need) +
                              " pixels, its column is " + std::to_string(h->sectionSize(s)));
            // Not scrolled sideways, the list shows every column whole.
            const int end = h->sectionViewportPosition(s) + h->sectionSize(s);
            if (h->offset() == 0 && end > v->viewport()->width())
                out.push_back(name + ": column \"" + opt.text.toStdString() + "\" ends at " + std::to_string(end) +
                              ", past the list's right edge at " + std::to_string(v->viewport()->width()));
            // Every line's text in the column, as the view's delegate sizes it.
            const QModelIndex root = v->rootIndex();
            for (int r = 0; r < m->rowCount(root) && r < 2000; ++r) {
                const QModelIndex at = m->index(r, s, root);
                const int room = v->visualRect(at).width();
                const int want = v->sizeHintForIndex(at).width();
                if (want <= room) continue;
                out.push_back(name + ": \"" + at.data().toString().toStdString() + "\" needs " + std::to_string(want) +
                              " pixels, its column has " + std::to_string(room));
                break;
            }
        }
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

namespace {

// A control of the program's forms (every control widget is named).
bool IsControl(const QWidget* w) { return !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"); }

bool HoldsControls(const QWidget* w, const QWidget* area) {
    for (const QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (IsControl(c) && c->isVisibleTo(area)) return true;
    return false;
}

}  // namespace

std::vector<std::string> EmptyBands(const QWidget* area, int minHeight) {
    const int height = area->height();
    std::vector<bool> shown(static_cast<size_t>(std::max(height, 0)), false);
    for (const QWidget* w : area->findChildren<QWidget*>()) {
        if (!IsControl(w) || !w->isVisibleTo(area)) continue;
        QRect r(w->mapTo(area, QPoint(0, 0)), w->size());
        // Only the part its containers show.
        for (const QWidget* p = w->parentWidget(); p && p != area; p = p->parentWidget())
            r &= QRect(p->mapTo(area, QPoint(0, 0)), p->size());
        if (r.isEmpty()) continue;
        if (HoldsControls(w, area)) {
            // A container shows what it holds; a frame its title too.
            auto* box = qobject_cast<const QGroupBox*>(w);
            if (!box || box->title().isEmpty()) continue;
            r.setHeight(std::min(r.height(), box->fontMetrics().height()));
        } else if (auto* label = qobject_cast<const QLabel*>(w);
                   label && label->text().isEmpty() && label->pixmap().isNull() && !label->autoFillBackground()) {
            continue;  // an empty label shows nothing
        }
        for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), height - 1); ++y) shown[static_cast<size_t>(y)] = true;
    }
    std::vector<std::string> out;
    for (int y = 0; y < height;) {
        if (shown[static_cast<size_t>(y)]) {
            ++y;
            continue;
        }
        int end = y;
        while (end < height && !shown[static_cast<size_t>(end)]) ++end;
        if (end - y >= minHeight)
            out.push_back("rows " + std::to_string(y) + " to " + std::to_string(end - 1) + " (" +
                          std::to_string(end - y) + " pixels) of " + std::to_string(height) + " show nothing");
        y = end;
    }
    return out;
}

std::string ShownCaptions(forms::Form& form, const std::string& array) {
    std::vector<std::pair<int, std::string>> shown;
    const QString prefix = QString::fromStdString(array + "(");
    for (const QAbstractButton* b : form.widget()->findChildren<QAbstractButton*>()) {
        if (!b->objectName().startsWith(prefix) || !b->isVisibleTo(form.widget())) continue;
        shown.push_back({b->mapTo(form.widget(), QPoint(0, 0)).x(), b->text().toStdString()});
    }
    std::sort(shown.begin(), shown.end());
    std::string out;
    for (const auto& [x, caption] : shown) out += (out.empty() ? "" : " ") + caption;
    return out;
}

std::vector<std::string> WindowFaults(forms::Form& form) {
    std::vector<std::string> out = CoveredControls(form);
    for (const std::string& s : ControlsOnFrameEdges(form)) out.push_back(s);
    for (const std::string& s : CutControls(form)) out.push_back(s);
    // A control already found under another one or on a frame's edge is
    // named once.
    const std::vector<std::string> controls = out;
    for (const std::string& s : CoveredCaptions(form)) {
        const std::string name =
            s.substr(11, std::min({s.find(" is covered"), s.find(" lies on"), s.find(" is crossed")}) - 11);
        bool named = false;
        for (const std::string& c : controls)
            named = named || c.rfind(name + " is covered", 0) == 0 || c.rfind(name + " lies on", 0) == 0;
        if (!named) out.push_back(s);
    }
    for (const std::string& s : RunTogetherColumns(form)) out.push_back(s);
    for (const std::string& s : TextsAtListBorder(form.widget())) out.push_back(s);
    for (const std::string& s : CutColumnTexts(form.widget())) out.push_back("cut text: " + s);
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
