// Text for the software graphics device, drawn with Qt.
#include "platform/qt/qt_text_renderer.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>

namespace pix {

namespace {

constexpr int kDefaultPixelSize = 13;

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
        int cell = QFontMetrics(f).height();
        if (cell > 0 && cell != want) f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(want) * want / cell))));
    } else {
        f.setPixelSize(kDefaultPixelSize);
    }
    if (lf.lfWidth > 0) {
        int avg = QFontMetrics(f).averageCharWidth();
        if (avg > 0) f.setStretch(std::clamp(lf.lfWidth * 100 / avg, 1, 4000));
    }
    return f;
}

double Angle(const win::LOGFONT& lf) { return lf.lfEscapement / 10.0; }

}  // namespace

win::SIZE QtTextRenderer::measure(const win::LOGFONT& font, const std::string& utf8) {
    QFontMetrics fm(MakeFont(font));
    return win::SIZE{fm.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()))), fm.height()};
}

win::TEXTMETRIC QtTextRenderer::metrics(const win::LOGFONT& font) {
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
        if (font.lfEscapement % 3600 != 0) p.rotate(-Angle(font));
        p.drawText(0, QFontMetrics(f).ascent(), QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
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
    QPainterPath path;
    path.addText(0, QFontMetrics(f).ascent(), f, QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
    QTransform t;
    t.translate(x, y);
    if (font.lfEscapement % 3600 != 0) t.rotate(-Angle(font));
    std::vector<std::vector<win::POINT>> out;
    for (const QPolygonF& poly : path.toSubpathPolygons(t)) {
        std::vector<win::POINT> pts;
        for (const QPointF& p : poly) {
            win::POINT q{static_cast<int32_t>(std::lround(p.x())), static_cast<int32_t>(std::lround(p.y()))};
            if (pts.empty() || pts.back().x != q.x || pts.back().y != q.y) pts.push_back(q);
        }
        if (pts.size() >= 3) out.push_back(std::move(pts));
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
