#include "platform/qt/app_icon.h"

#include <QGuiApplication>
#include <QImageReader>

namespace pix::qt {

namespace {
const char* const kIconFile = ":/pixolune/pixolune.ico";
const char* const kLargeFile = ":/pixolune/pixolune.png";
}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    QImageReader reader(QString::fromLatin1(kIconFile), "ico");
    do {
        QImage img = reader.read();
        if (!img.isNull()) icon.addPixmap(QPixmap::fromImage(img));
    } while (reader.jumpToNextImage());
    QImage large(QString::fromLatin1(kLargeFile));
    if (!large.isNull()) icon.addPixmap(QPixmap::fromImage(large));
    return icon;
}

QImage ProgramIconImage(int size) {
    QImageReader reader(QString::fromLatin1(kIconFile), "ico");
    do {
        QImage img = reader.read();
        if (img.width() == size && img.height() == size) return img.convertToFormat(QImage::Format_ARGB32);
    } while (reader.jumpToNextImage());
    QImage large(QString::fromLatin1(kLargeFile));
    if (large.isNull()) return {};
    return large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

void InstallProgramIcon() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setWindowIcon(ProgramIcon());
}

}  // namespace pix::qt
