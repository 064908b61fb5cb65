/*
 * Prints one page through Qt: a PrintJob owns a printer and the painter that draws on it. The
 * constructor applies the dialog's settings, Begin opens the page, Text and Picture draw on it,
 * and End closes it, so drawing belongs between Begin and End. Page only reads the printer, and
 * its units are the ones Text and Picture expect. A picture is copied into an image first and then
 * drawn as filled rectangles.
 */
#include "editor/files/print_job.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "platform/gdi.h"
#include "platform/qt/font_map.h"

namespace pix::editor {

namespace {

QPageSize PageSizeOf(int dmPaper) {
    switch (dmPaper) {
        case 1: return QPageSize(QPageSize::Letter);
        case 5: return QPageSize(QPageSize::Legal);
        case 8: return QPageSize(QPageSize::A3);
        case 9: return QPageSize(QPageSize::A4);
        case 11: return QPageSize(QPageSize::A5);
        // An invalid size, which ConfigurePrinter skips, so the printer keeps the paper it has.
        default: return QPageSize();
    }
}

QImage ImageOf(pix::PictureBox& picture) {
    const int w = picture.ScaleWidth(), h = picture.ScaleHeight();
    // At least 1 x 1, because a QImage with a zero side is null; an empty picture box thus yields
    // one white pixel.
    QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    win::HDC dc = picture.hDC();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const win::COLORREF c = win::GetPixel(dc, x, y);
            // A COLORREF keeps red in its lowest byte and blue in the third, the reverse of QRgb,
            // so the channels are taken apart and put together again.
            image.setPixel(x, y, qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                      static_cast<int>((c >> 16) & 0xFF)));
        }
    return image;
}

}  // namespace

void ConfigurePrinter(QPrinter& p, const PrinterSettings& s) {
    p.setPrinterName(QString::fromStdString(s.printerName));
    // Only a positive quality is a resolution in dots per inch; zero or a negative value leaves
    // the printer's own.
    if (s.quality > 0) p.setResolution(s.quality);
    if (s.paperSize) {
        const QPageSize size = PageSizeOf(s.paperSize);
        if (size.isValid()) p.setPageSize(size);
    }
    p.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    p.setCopyCount(std::max(s.copies, 1));
    p.setCollateCopies(s.collate);
    p.setColorMode(s.colorMode == 1 ? QPrinter::GrayScale : QPrinter::Color);
    p.setDuplex(s.duplex == 2   ? QPrinter::DuplexLongSide
                : s.duplex == 3 ? QPrinter::DuplexShortSide
                                : QPrinter::DuplexNone);
    // Grey asked for in the dialog reaches the spooler too, unless the
    // printer's own colour model says it already.
    std::vector<std::string> options = s.options;
    // Options read "name=value"; matching with the "=" keeps a longer name that merely starts the
    // same from counting.
    const auto named = [&](const std::string& name) {
        return std::any_of(options.begin(), options.end(), [&](const std::string& o) { return o.rfind(name + "=", 0) == 0; });
    };
    if (s.colorMode == 1 && !named("ColorModel") && !named("print-color-mode"))
        options.push_back("print-color-mode=monochrome");
    pix::SetSpoolerOptions(p, options);
}

void DrawPixelsExactly(QPainter& painter, const QRect& where, const QImage& image) {
    // Also guards the divisions below against an image without width or height.
    if (where.isEmpty() || image.isNull()) return;
    // Every picture pixel becomes the same whole number of device pixels
    // across and down, the nearest to what `where` asks: one sharp filled
    // rectangle per run of equal pixels in a row, so that no reader of the
    // document smooths or spreads them, and no size needs a large picture.
    const int kx = std::max(1, static_cast<int>(std::lround(static_cast<double>(where.width()) / image.width())));
    const int ky = std::max(1, static_cast<int>(std::lround(static_cast<double>(where.height()) / image.height())));
    // A job in grey gets the picture's grey levels.
    const auto* printer = dynamic_cast<const QPrinter*>(painter.device());
    const bool grey = printer && printer->colorMode() == QPrinter::GrayScale;
    // Grey levels go back to 32-bit pixels because the loop reads each row as QRgb values.
    const QImage source = (grey ? image.convertToFormat(QImage::Format_Grayscale8) : image)
                              .convertToFormat(QImage::Format_RGB32);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width();) {
            // The run stops at the row's end or at the first different pixel; x then jumps past
            // it, so a row of one colour costs a single rectangle.
            int run = 1;
            while (x + run < source.width() && row[x + run] == row[x]) ++run;
            painter.fillRect(QRect(where.left() + x * kx, where.top() + y * ky, run * kx, ky), QColor(row[x]));
            x += run;
        }
    }
    painter.restore();
}

// The painter is declared after the printer so that it is destroyed before it: a painter must not
// outlive the device it draws on.
struct PrintJob::Impl {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    QFont font;
};

PrintJob::PrintJob(const PrinterSettings& s) : impl_(std::make_unique<Impl>()) {
    ConfigurePrinter(impl_->printer, s);
    // Puts the origin at the printable area's corner, as PrintPage's coordinates assume.
    impl_->printer.setFullPage(false);
    impl_->font = QFont(QString::fromStdString(pix::qt::SubstituteFor("Arial")));
}

// Closes a page that was begun but never ended.
PrintJob::~PrintJob() {
    if (impl_->painter.isActive()) impl_->painter.end();
}

bool PrintJob::Begin() {
    if (!impl_->painter.begin(&impl_->printer)) {
        error_ = "the printer could not start the page";
        return false;
    }
    // Set only now, since QPainter::begin resets the painter's settings.
    impl_->painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    return true;
}

PrintPage PrintJob::Page() const {
    const QPrinter& p = impl_->printer;
    PrintPage page;
    page.unitsPerInchX = p.logicalDpiX();
    page.unitsPerInchY = p.logicalDpiY();
    // Only the size is used: the area's offset on the paper is already in the origin.
    const QRectF area = p.pageRect(QPrinter::DevicePixel);
    page.printableWidth = area.width();
    page.printableHeight = area.height();
    return page;
}

void PrintJob::SetFont(const std::string& face, double points) {
    const std::string mapped = pix::qt::SubstituteFor(face);
    // A face without a substitute is used under its own name.
    impl_->font = QFont(QString::fromStdString(mapped.empty() ? face : mapped));
    impl_->font.setPointSizeF(points);
}

void PrintJob::Text(double x, double y, const std::string& text) {
    QPainter& g = impl_->painter;
    // Tying the font to the printer makes its points count in the printer's resolution: 12 points
    // at 600 dpi are 100 units, not a screen's size.
    g.setFont(QFont(impl_->font, &impl_->printer));
    g.setPen(Qt::black);
    // The huge box only anchors the top-left corner; its width leaves no cause to wrap.
    g.drawText(QRectF(x, y, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(text));
}

void PrintJob::Picture(pix::PictureBox& picture, const PrintRect& r) {
    // Position and size are rounded separately to whole device units; a size that rounds to 0
    // draws nothing.
    const QRect where(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                      static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h)));
    DrawPixelsExactly(impl_->painter, where, ImageOf(picture));
}

// Without an active page, as after a failed Begin or a second End, it returns false and leaves
// Error() as it was.
bool PrintJob::End() {
    if (!impl_->painter.isActive()) return false;
    if (!impl_->painter.end()) {
        error_ = "the printer could not finish the page";
        return false;
    }
    return true;
}

}  // namespace pix::editor
