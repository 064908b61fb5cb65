#include "editor/files/print_job.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/gdi.h"
#include "platform/qt/font_map.h"

namespace pix::editor {

namespace {

std::string gPdfPath;
bool gToPdf = false;
int gPdfResolution = 600;

constexpr double kPdfMarginInches = 0.25;

QPageSize PageSizeOf(int dmPaper) {
    switch (dmPaper) {
        case 1: return QPageSize(QPageSize::Letter);
        case 5: return QPageSize(QPageSize::Legal);
        case 8: return QPageSize(QPageSize::A3);
        case 9: return QPageSize(QPageSize::A4);
        case 11: return QPageSize(QPageSize::A5);
        default: return QPageSize();
    }
}

QImage ImageOf(pix::PictureBox& picture) {
    const int w = picture.ScaleWidth(), h = picture.ScaleHeight();
    QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    win::HDC dc = picture.hDC();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const win::COLORREF c = win::GetPixel(dc, x, y);
            image.setPixel(x, y, qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                      static_cast<int>((c >> 16) & 0xFF)));
        }
    return image;
}

}  // namespace

struct PrintJob::Impl {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    QFont font;
};

PrintJob::PrintJob(const PrinterSettings& s) : impl_(std::make_unique<Impl>()) {
    QPrinter& p = impl_->printer;
    const QPageLayout::Orientation orientation =
        s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (gToPdf) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(gPdfPath));
        p.setResolution(gPdfResolution);
        const double m = kPdfMarginInches;
        p.setPageLayout(QPageLayout(s.paperSize ? PageSizeOf(s.paperSize) : QPageSize(QPageSize::Letter),
                                    orientation, QMarginsF(m, m, m, m), QPageLayout::Inch));
    } else {
        p.setPrinterName(QString::fromStdString(s.printerName));
        if (s.paperSize) {
            const QPageSize size = PageSizeOf(s.paperSize);
            if (size.isValid()) p.setPageSize(size);
        }
        p.setPageOrientation(orientation);
    }
    p.setCopyCount(std::max(s.copies, 1));
    p.setFullPage(false);
    impl_->font = QFont(QString::fromStdString(pix::qt::SubstituteFor("Arial")));
}

PrintJob::~PrintJob() {
    if (impl_->painter.isActive()) impl_->painter.end();
}

bool PrintJob::Begin() {
    if (!impl_->painter.begin(&impl_->printer)) {
        error_ = "the printer could not start the page";
        return false;
    }
    impl_->painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    return true;
}

PrintPage PrintJob::Page() const {
    const QPrinter& p = impl_->printer;
    PrintPage page;
    page.unitsPerInchX = p.logicalDpiX();
    page.unitsPerInchY = p.logicalDpiY();
    const QRectF area = p.pageRect(QPrinter::DevicePixel);
    page.printableWidth = area.width();
    page.printableHeight = area.height();
    return page;
}

void PrintJob::SetFont(const std::string& face, double points) {
    const std::string mapped = pix::qt::SubstituteFor(face);
    impl_->font = QFont(QString::fromStdString(mapped.empty() ? face : mapped));
    impl_->font.setPointSizeF(points);
}

void PrintJob::Text(double x, double y, const std::string& text) {
    QPainter& g = impl_->painter;
    g.setFont(QFont(impl_->font, &impl_->printer));
    g.setPen(Qt::black);
    g.drawText(QRectF(x, y, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(text));
}

void PrintJob::Picture(pix::PictureBox& picture, const PrintRect& r) {
    impl_->painter.drawImage(QRectF(r.x, r.y, r.w, r.h), ImageOf(picture));
}

bool PrintJob::End() {
    if (!impl_->painter.isActive()) return false;
    if (!impl_->painter.end()) {
        error_ = "the printer could not finish the page";
        return false;
    }
    return true;
}

void SetPrintToPdfFile(const std::string* path, int resolution) {
    gToPdf = path != nullptr;
    gPdfPath = path ? *path : std::string();
    gPdfResolution = resolution;
}

std::optional<PdfTarget> PrintToPdfTarget() {
    if (!gToPdf) return std::nullopt;
    return PdfTarget{gPdfPath, gPdfResolution};
}

}  // namespace pix::editor
