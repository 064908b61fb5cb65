// Text for the software graphics device, drawn with Qt.
#include "platform/qt/qt_text_renderer.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/gdi_work.h"
#include "platform/load_guard.h"

namespace pix {

namespace {

constexpr int kDefaultPixelSize = 13;

// Counts the making of a font this thread has not used before: Qt keeps
// the fonts each thread made, and the first use of a face or a size costs
// far more than a line of its text. While the device draws for a player
// its meter counts it (the player priced it with the text), else the load
// this thread runs does. Returns the font.
const QFont& Counted(const QFont& f) {
    thread_local QSet<QString> made;
    const QString key = f.key();
    if (!made.contains(key)) {
        made.insert(key);
        if (win::tWorkMeter)
            win::CountWork(win::work::kFontMade);
        else
            pix::CountLoadWork(pix::LoadPhase::Text, win::work::kFontMade);
    }
    return f;
}

QFont MakeFont(const win::LOGFONT& lf) {
    QFont f(lf.lfFaceName.empty() ? QStringLiteral("DejaVu Sans") : QString::fromStdString(lf.lfFaceName));
    int weight = lf.lfWeight > 0 ? std::clamp(lf.lfWeight, 1, 1000) : 400;
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setStyleStrategy(lf.lfQuality >= win::ANTIALIASED_QUALITY ? QFont::PreferAntialias : QFont::NoAntialias);
    f.setKerning(false);
    if (lf.lfHeight < 0) {
        f.setPixelSize(std::clamp(-lf.lfHeight, 1, 4096));
    } else if (lf.lfHeight > 0) {
        // A positive height is the cell height: scale the em size to fit it.
        int want = std::clamp(lf.lfHeight, 1, 4096);
        f.setPixelSize(want);
        int cell = QFontMetrics(Counted(f)).height();
        if (cell > 0 && cell != want) f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(want) * want / cell))));
    } else {
        f.setPixelSize(kDefaultPixelSize);
    }
    if (lf.lfWidth > 0) {
        int avg = QFontMetrics(Counted(f)).averageCharWidth();
        if (avg > 0) f.setStretch(std::clamp(lf.lfWidth * 100 / avg, 1, 4000));
    }
    return Counted(f);
}

double Angle(const win::LOGFONT& lf) { return lf.lfEscapement / 10.0; }

QString ToQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Counts `units` of the renderer's work: while the device draws for a
// player, on its meter (the player priced it with the text), else as the
// text work of the load this thread runs (platform/load_guard.h). False once
// the meter is spent or the load is stopped.
bool CountTextWork(int64_t units) {
    if (win::tWorkMeter) {
        win::CountWork(units);
        return !win::WorkSpent();
    }
    return pix::CountLoadWork(pix::LoadPhase::Text, units);
}

// The work of measuring or laying out a character of `f`: its em, widened
// by its stretch, says whether its glyphs stay in the font caches.
int64_t LayoutWork(const QFont& f) {
    return win::GlyphLayoutWork(int64_t{std::max(f.pixelSize(), 1)} * std::max(f.stretch(), 100) / 100);
}

// Counts `units` for each character of `text`.
bool CountText(const QString& text, int64_t units) { return CountTextWork(static_cast<int64_t>(text.size()) * units); }

// Text longer than this is laid out, measured and drawn in pieces, so that
// a load that stops is seen between pieces and the work on a line that
// mostly falls outside the picture is skipped.
constexpr qsizetype kLongText = 256;
// A piece of long text: at most this many UTF-16 units.
constexpr qsizetype kPiece = 128;

// Long text cut into pieces at character boundaries, after a space where
// there is one; short text whole.
std::vector<QString> Pieces(const QString& text) {
    if (text.size() <= kLongText) return {text};
    std::vector<QString> out;
    QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0, lastBoundary = 0, lastSpace = -1;
    while (chars.toNextBoundary() >= 0) {
        const qsizetype at = chars.position();
        if (at - start > kPiece && lastBoundary > start) {
            const qsizetype cut = lastSpace > start ? lastSpace : lastBoundary;
            out.push_back(text.mid(start, cut - start));
            start = cut;
            lastSpace = -1;
        }
        if (at > 0 && text.at(at - 1) == QLatin1Char(' ')) lastSpace = at;
        lastBoundary = at;
    }
    if (start < text.size()) out.push_back(text.mid(start));
    return out;
}

// Draws `text` with its baseline's start at `origin` (the painter's
// coordinates) in glyphs larger than the renderer keeps as pictures, which
// are filled from their outlines; `grid` is the coverage grid in the same
// coordinates before the painter turns (the text's own when not `turned`).
// The glyphs are counted as they are drawn: a call's outlines made, and each
// glyph whose ink meets the grid over the rows it covers there, at its
// size, and over the cells it covers (see platform/gdi_work.h). A smooth
// glyph is filled on its own: filled together, smooth outlines cost with
// the square of the glyphs drawn. Underlined or struck-out smooth text is
// drawn whole, as its lines run under all its glyphs, and counted so: each
// glyph once more for every eight glyphs meeting the grid (measured over
// plain and costly letters, up to 16 of them, at 100 to 400 pixels). False
// once the work is stopped.
bool DrawOutlineGlyphs(QPainter& p, const QFont& f, const QString& text, QPointF origin, const QRectF& grid,
                       bool turned, bool smooth) {
    QTextLayout layout(text, f);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return true;
    const QPointF at(origin.x(), origin.y() - line.ascent());
    const int64_t size = f.pixelSize();
    const bool apart = smooth && !f.underline() && !f.strikeOut() && !f.overline();
    if (!CountText(text, LayoutWork(f)) || (!apart && !CountTextWork(win::work::kGlyphPath))) return false;
    const QTransform turn = turned ? p.transform() * QTransform::fromTranslate(-p.transform().dx(), -p.transform().dy())
                                   : QTransform();
    int64_t together = 0, meeting = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QRawFont raw = run.rawFont();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            // The glyph's ink, turned with the text, where it meets the grid.
            QRectF ink = raw.boundingRect(glyphs[i]).translated(at + positions[i]);
            if (turned) ink = turn.mapRect(ink);
            const QRectF shown = ink.intersected(grid);
            if (shown.isEmpty()) continue;
            const int64_t rows = static_cast<int64_t>(std::ceil(shown.height())),
                          cells = static_cast<int64_t>(std::ceil(shown.width())) * rows;
            const int64_t work = win::OutlineGlyphWork(size, rows, cells, smooth);
            if (!apart) {
                together = win::SaturatingAdd(together, work), ++meeting;
                continue;
            }
            if (!CountTextWork(work)) return false;
            QGlyphRun one = run;
            one.setGlyphIndexes({glyphs[i]});
            one.setPositions({positions[i]});
            p.drawGlyphRun(at, one);
        }
    }
    if (apart) return true;
    if (!CountTextWork(smooth ? together * (1 + meeting / 8) : together)) return false;
    p.drawText(origin, text);
    return true;
}

}  // namespace

win::SIZE QtTextRenderer::measure(const win::LOGFONT& font, const std::string& utf8) {
    CountTextWork(win::work::kTextMeasure);
    const QFont f = MakeFont(font);
    QFontMetrics fm(f);
    const QString text = ToQString(utf8);
    // Each character's glyph is looked up, and loaded again when the caches
    // do not keep glyphs of its size.
    const int64_t each = LayoutWork(f);
    if (text.size() <= kLongText) {
        CountText(text, each);
        return win::SIZE{fm.horizontalAdvance(text), fm.height()};
    }
    QFontMetricsF fmf(f);
    double width = 0;
    for (const QString& piece : Pieces(text)) {
        if (!CountText(piece, each)) break;
        width += fmf.horizontalAdvance(piece);
    }
    return win::SIZE{static_cast<int>(std::min<double>(std::lround(width), INT32_MAX)), fm.height()};
}

win::TEXTMETRIC QtTextRenderer::metrics(const win::LOGFONT& font) {
    CountTextWork(win::work::kTextMeasure);
    QFont f = MakeFont(font);
    QFontMetrics fm(f);
    win::TEXTMETRIC tm;
    tm.tmHeight = fm.height();
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    tm.tmWeight = font.lfWeight > 0 ? font.lfWeight : 400;
    return tm;
}

void QtTextRenderer::render(const win::LOGFONT& font, const std::string& utf8, int x, int y, int width, int height,
                            std::vector<uint8_t>& coverage) {
    coverage.assign(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 0);
    if (width <= 0 || height <= 0) return;
    // The grid is made, filled and read back a pixel at a time (the device
    // counts its cells with its own scan of them).
    if (!CountTextWork(win::work::kTextRender)) return;
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QFont f = MakeFont(font);
    {
        QPainter p(&img);
        bool aa = font.lfQuality >= win::ANTIALIASED_QUALITY;
        p.setRenderHint(QPainter::TextAntialiasing, aa);
        p.setRenderHint(QPainter::Antialiasing, aa);
        p.setFont(f);
        p.setPen(Qt::white);
        p.translate(x, y);
        const bool turned = font.lfEscapement % 3600 != 0;
        if (turned) p.rotate(-Angle(font));
        const QString text = ToQString(utf8);
        QFontMetricsF fm(f);
        const int ascent = QFontMetrics(f).ascent();
        // Draws a piece at `at` along the line: glyphs the renderer keeps as
        // pictures at once; larger ones from their outlines (see below).
        const auto draw = [&](const QString& piece, double at) {
            if (f.pixelSize() <= win::work::kCachedGlyphSize) {
                if (!CountText(piece, win::work::kGlyph)) return false;
                p.drawText(QPointF(at, ascent), piece);
                return true;
            }
            return DrawOutlineGlyphs(p, f, piece, QPointF(at, ascent), QRectF(-x, -y, width, height), turned, aa);
        };
        if (text.size() <= kLongText) {
            draw(text, 0);
        } else {
            // Piece by piece; pieces wholly left or right of the grid are
            // only measured (a margin of a line's height for overhangs).
            const double margin = fm.height();
            double at = 0;
            for (const QString& piece : Pieces(text)) {
                // Measured, and drawn when it meets the grid.
                if (!CountText(piece, LayoutWork(f))) break;
                const double advance = fm.horizontalAdvance(piece);
                if ((turned || (x + at + advance + margin >= 0 && x + at - margin <= width)) && !draw(piece, at))
                    break;
                at += advance;
                if (!turned && x + at - margin > width) break;
            }
        }
    }
    for (int yy = 0; yy < height; ++yy) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(yy));
        uint8_t* out = &coverage[static_cast<size_t>(yy) * width];
        for (int xx = 0; xx < width; ++xx) out[xx] = static_cast<uint8_t>(qAlpha(line[xx]));
    }
}

std::vector<std::vector<win::POINT>> QtTextRenderer::outline(const win::LOGFONT& font, const std::string& utf8, int x,
                                                             int y) {
    QFont f = MakeFont(font);
    QTransform t;
    t.translate(x, y);
    if (font.lfEscapement % 3600 != 0) t.rotate(-Angle(font));
    const int ascent = QFontMetrics(f).ascent();
    QFontMetricsF fm(f);
    // The glyphs' work and their points are charged to the load as they are
    // made: a load stopped (its work, its memory, Cancel) stops between
    // pieces and gives them back.
    pix::LoadCharge memory(pix::LoadPhase::Text);
    std::vector<std::vector<win::POINT>> out;
    double at = 0;
    for (const QString& piece : Pieces(ToQString(utf8))) {
        // The outlines are made at the font's own size and brought to the
        // text's, for each piece.
        if (!CountTextWork(win::work::kGlyphPath) || !CountText(piece, win::work::kGlyphOutline)) return {};
        QPainterPath path;
        path.addText(at, ascent, f, piece);
        at += fm.horizontalAdvance(piece);
        const QList<QPolygonF> polys = path.toSubpathPolygons(t);
        int64_t points = 0;
        for (const QPolygonF& poly : polys) points += poly.size();
        if (!CountTextWork(points * win::work::kOutlinePoint) ||
            !memory.add(points * static_cast<int64_t>(sizeof(QPointF) + sizeof(win::POINT))))
            return {};
        for (const QPolygonF& poly : polys) {
            std::vector<win::POINT> pts;
            pts.reserve(static_cast<size_t>(poly.size()));
            for (const QPointF& p : poly) {
                win::POINT q{static_cast<int32_t>(std::lround(p.x())), static_cast<int32_t>(std::lround(p.y()))};
                if (pts.empty() || pts.back().x != q.x || pts.back().y != q.y) pts.push_back(q);
            }
            if (pts.size() >= 3) out.push_back(std::move(pts));
        }
    }
    return out;
}

namespace {

QtTextRenderer& SharedRenderer() {
    static QtTextRenderer renderer;
    return renderer;
}

// The device's default renderer: Qt's fonts need a GUI application, so
// there is none before one exists.
win::TextRenderer* DefaultRenderer() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? &SharedRenderer() : nullptr;
}

// Registered when the program starts, so text draws even when no caller
// installed a renderer.
const bool kDefaultRegistered = [] {
    win::SetDefaultTextRendererProvider(&DefaultRenderer);
    return true;
}();

}  // namespace

void InstallQtTextRenderer() {
    (void)kDefaultRegistered;
    win::SetTextRenderer(&SharedRenderer());
}

}  // namespace pix
