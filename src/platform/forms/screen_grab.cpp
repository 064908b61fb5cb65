/*
 * Copies pixels of the primary screen into a picture box. Both grabs first ask
 * ScreenGrabAvailable, then hand their image to StoreImage, which turns it into a 32-bit device
 * bitmap. The box is changed only once that bitmap exists, so a failure before then leaves it as
 * it was.
 */
#include "platform/forms/screen_grab.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstring>

#include "platform/forms/forms.h"

namespace pix::forms {
namespace {

bool StoreImage(const QImage& grabbed, PictureBox& out) {
    if (grabbed.isNull() || grabbed.width() < 1 || grabbed.height() < 1) return false;
    const QImage img = grabbed.convertToFormat(QImage::Format_RGB32);
    win::BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = img.width();
    h.biHeight = -img.height();  // top row first
    h.biPlanes = 1;
    h.biBitCount = 32;
    void* bits = nullptr;
    win::HBITMAP bmp = win::CreateDIBSection(nullptr, h, nullptr, &bits);
    if (!bmp || !bits) return false;
    // Rows of 32-bit pixels need no padding in the bitmap, so row y starts at y * width * 4: with
    // a width of 100, row 2 starts at byte 800.
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * img.width() * 4, img.constScanLine(y),
                    static_cast<size_t>(img.width()) * 4);
    out.SetInnerSize(img.width(), img.height());
    out.SetPicture(bmp);
    win::DeleteObject(bmp);
    return true;
}

}  // namespace

bool ScreenGrabAvailable() {
    const QString p = QGuiApplication::platformName();
    return (p == "xcb" || p == "windows" || p == "cocoa") && QGuiApplication::primaryScreen() != nullptr;
}

bool GrabScreen(PictureBox& out) {
    if (!ScreenGrabAvailable()) return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect g = screen->geometry();
    // Window 0 stands for the whole screen. StoreImage takes its size from the image, as display
    // scaling can give more pixels than the geometry says.
    return StoreImage(screen->grabWindow(0, 0, 0, g.width(), g.height()).toImage(), out);
}

bool GrabFormArea(Form& form, PictureBox& out) {
    if (!ScreenGrabAvailable() || !form.widget()) return false;
    const QRect r = form.widget()->frameGeometry();
    return StoreImage(QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage(),
                      out);
}

}  // namespace pix::forms
