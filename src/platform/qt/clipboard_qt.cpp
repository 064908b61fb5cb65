#include "platform/qt/clipboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>

namespace pix::clipboard::qt {
namespace {

QClipboard* Board() {
    if (QGuiApplication::instance() == nullptr) return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

bool SetImage32(int32_t width, int32_t height, const std::vector<uint8_t>& bgra) {
    QClipboard* cb = Board();
    if (cb == nullptr || width <= 0 || height <= 0 ||
        bgra.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) return false;
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        const uint8_t* in = bgra.data() + static_cast<size_t>(y) * width * 4;
        for (int32_t x = 0; x < width; ++x, in += 4)
            row[x] = 0xFF000000u | (uint32_t{in[2]} << 16) | (uint32_t{in[1]} << 8) | in[0];
    }
    cb->setImage(img);
    return true;
}

bool GetImage32(int32_t& width, int32_t& height, std::vector<uint8_t>& bgra) {
    QClipboard* cb = Board();
    if (cb == nullptr) return false;
    const QMimeData* md = cb->mimeData();
    if (md == nullptr || !md->hasImage()) return false;
    QImage img = cb->image();
    if (img.isNull()) return false;
    img = img.convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return false;
    width = img.width();
    height = img.height();
    bgra.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint8_t* out = bgra.data() + static_cast<size_t>(y) * width * 4;
        for (int32_t x = 0; x < width; ++x, out += 4) {
            out[0] = static_cast<uint8_t>(row[x]);
            out[1] = static_cast<uint8_t>(row[x] >> 8);
            out[2] = static_cast<uint8_t>(row[x] >> 16);
            out[3] = 0;
        }
    }
    return true;
}

bool HasImage() {
    QClipboard* cb = Board();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    return md != nullptr && md->hasImage();
}

void SetText(const std::string& utf8) {
    if (QClipboard* cb = Board()) cb->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string GetText() {
    QClipboard* cb = Board();
    return cb ? cb->text().toStdString() : std::string();
}

void Clear() {
    if (QClipboard* cb = Board()) cb->clear();
}

namespace {

class QtBackend final : public Backend {
public:
    bool SetImage32(int32_t width, int32_t height, const std::vector<uint8_t>& bgra) override {
        return qt::SetImage32(width, height, bgra);
    }
    bool GetImage32(int32_t& width, int32_t& height, std::vector<uint8_t>& bgra) override {
        return qt::GetImage32(width, height, bgra);
    }
    bool HasImage() override { return qt::HasImage(); }
    void SetText(const std::string& utf8) override { qt::SetText(utf8); }
    std::string GetText() override { return qt::GetText(); }
    void Clear() override { qt::Clear(); }
};

}  // namespace

Backend& QtClipboard() {
    static QtBackend backend;
    return backend;
}

}  // namespace pix::clipboard::qt
