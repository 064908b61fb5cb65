/*
 * Builds the window icon and pictures of one wanted size from two resource files, an ICO with
 * several entries and a single large PNG. Both paths walk the ICO first and come to the PNG last,
 * as one more pixmap or as the source of a scaled picture. Nothing is kept between calls, so each
 * one decodes anew.
 */
#include "platform/qt/app_icon.h"

#include <QGuiApplication>
#include <QImageReader>

namespace pix::qt {

namespace {
const char* const kIconFile = ":/pixolune/pixolune.ico";
const char* const kLargeFile = ":/pixolune/pixolune.png";

// Both files are of a known format: the reader goes to that format's own
// handler instead of loading every image plug-in to ask it first.
void KnownFormat(QImageReader& reader) { reader.setAutoDetectImageFormat(false); }

QImage LargeImage() {
    QImageReader reader(QString::fromLatin1(kLargeFile), "png");
    KnownFormat(reader);
    return reader.read();
}
}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    QImageReader reader(QString::fromLatin1(kIconFile), "ico");
    KnownFormat(reader);
    do {
        QImage img = reader.read();
        // An entry that cannot be read is left out and the walk goes on.
        if (!img.isNull()) icon.addPixmap(QPixmap::fromImage(img));
    } while (reader.jumpToNextImage());
    QImage large = LargeImage();
    if (!large.isNull()) icon.addPixmap(QPixmap::fromImage(large));
    return icon;
}

QImage ProgramIconImage(int size) {
    QImageReader reader(QString::fromLatin1(kIconFile), "ico");
    KnownFormat(reader);
    do {
        QImage img = reader.read();
        // Both sides must match: only an entry of exactly `size` is returned unscaled.
        if (img.width() == size && img.height() == size) return img.convertToFormat(QImage::Format_ARGB32);
    } while (reader.jumpToNextImage());
    QImage large = LargeImage();
    if (large.isNull()) return {};
    return large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

void InstallProgramIcon() {
    // Without a QGuiApplication the cast gives null and no icon is built.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setWindowIcon(ProgramIcon());
}

}  // namespace pix::qt
