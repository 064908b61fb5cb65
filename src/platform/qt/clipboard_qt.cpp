/*
 * Moves pictures and text between the program and the system clipboard through Qt. An outgoing
 * picture is encoded as PNG and BMP; an incoming one is looked for as encoded bytes first, which
 * are tested and then go to the program's PNG reader or to a Qt plug-in, and Qt's in-memory image
 * is used only when there are no such bytes. The free functions keep no state and ask for the
 * clipboard on each call; one shared backend object forwards the Backend interface to them.
 */
#include "platform/qt/clipboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <cstring>

#include "platform/imagecodec.h"
#include "platform/png_decode.h"
#include "platform/qt/imagecodec_qt.h"

namespace pix::clipboard::qt {
namespace {

QClipboard* Board() {
    // With no application object there is no clipboard; callers turn the null into false, an empty
    // string or no action.
    if (QGuiApplication::instance() == nullptr) return nullptr;
    return QGuiApplication::clipboard();
}

// The encoded picture other programs offer, in the order it is taken.
QByteArray EncodedImage(const QMimeData& md, QByteArray& format) {
    for (const char* mime : {"image/png", "image/bmp", "image/x-bmp"}) {
        if (!md.hasFormat(mime)) continue;
        // Cuts the six characters of "image/", so "image/png" gives "png"; the name must be one
        // QImageReader knows, hence the change of "x-bmp" below.
        format = QByteArray(mime).mid(6);
        if (format == "x-bmp") format = "bmp";
        // The first type present is taken even when its data turns out empty; the callers then try
        // the in-memory image, not a later type.
        return md.data(mime);
    }
    // Types beyond the three count only when the text after "image/" is, as a whole, a format name
    // Qt can read, tried in the order they are offered.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const QString& mime : md.formats()) {
        if (!mime.startsWith(QLatin1String("image/"))) continue;
        const QByteArray f = mime.mid(6).toLatin1();
        if (!readable.contains(f)) continue;
        format = f;
        return md.data(mime);
    }
    return {};
}

// Another program's bytes go through the same test as files before any
// plug-in reads them (a PNG whose chunks claim more than it holds, a JPEG
// whose markers cannot be followed to its frame header).
bool FitsPlugins(const QByteArray& bytes) {
    // An empty answer is what lets the bytes through.
    return pix::codec::qt::RefusedBeforePlugins(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                static_cast<size_t>(bytes.size()))
        .empty();
}

// An empty array stands for failure, whether the buffer, the writer or the format is the cause.
QByteArray Encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    if (!buf.open(QIODevice::WriteOnly)) return {};
    QImageWriter writer(&buf, format);
    if (!writer.write(img)) return {};
    return bytes;
}

}  // namespace

bool SetImage32(int32_t width, int32_t height, const std::vector<uint8_t>& bgra) {
    QClipboard* cb = Board();
    // The buffer must fit exactly, so a 2 x 2 picture needs 16 bytes; the product is formed in
    // size_t because it could overflow 32 bits.
    if (cb == nullptr || width <= 0 || height <= 0 ||
        bgra.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) return false;
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        const uint8_t* in = bgra.data() + static_cast<size_t>(y) * width * 4;
        // Each pixel becomes a 0xFFRRGGBB word and the input's fourth byte is dropped: hex bytes
        // 10 20 30 00 give 0xFF302010.
        for (int32_t x = 0; x < width; ++x, in += 4)
            row[x] = 0xFF000000u | (uint32_t{in[2]} << 16) | (uint32_t{in[1]} << 8) | in[0];
    }
    // Both encodings are made before the clipboard is touched: a failure
    // leaves what it held.
    const QByteArray png = Encoded(img, "png"), bmp = Encoded(img, "bmp");
    if (png.isEmpty() || bmp.isEmpty()) return false;
    auto* md = new QMimeData;
    md->setData(QStringLiteral("image/png"), png);
    md->setData(QStringLiteral("image/bmp"), bmp);
    // The clipboard takes ownership of `md`, so it is not deleted here.
    cb->setMimeData(md);
    return true;
}

bool ImageSize(int32_t& width, int32_t& height) {
    QClipboard* cb = Board();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    if (md == nullptr) return false;
    QByteArray format;
    QByteArray bytes = EncodedImage(*md, format);
    if (bytes.isEmpty()) {
        if (!md->hasImage()) return false;
        const QImage img = qvariant_cast<QImage>(md->imageData());  // a picture of this program, in memory
        if (img.isNull()) return false;
        width = img.width(), height = img.height();
        return true;
    }
    if (!FitsPlugins(bytes)) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    // The signature decides, not the announced type: PNG bytes offered as a BMP still go to the
    // PNG reader.
    if (pix::png::IsPngStream(p, static_cast<size_t>(bytes.size())))
        return pix::png::ReadPngSize(p, static_cast<size_t>(bytes.size()), width, height).ok() && width > 0 &&
               height > 0;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, format);
    const QSize size = reader.size();  // the header only
    // A handler that cannot tell the size from the header gives an invalid one, and the answer is
    // then false instead of a full decode.
    if (!size.isValid() || size.isEmpty()) return false;
    width = size.width(), height = size.height();
    return true;
}

// The outputs are written only once a picture is decoded, so a false return leaves the caller's
// values as they were.
bool GetImage32(int32_t& width, int32_t& height, std::vector<uint8_t>& bgra) {
    QClipboard* cb = Board();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    if (md == nullptr) return false;
    QByteArray format;
    QByteArray bytes = EncodedImage(*md, format);
    QImage img;
    if (!bytes.isEmpty()) {
        if (!FitsPlugins(bytes)) return false;
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
        if (pix::png::IsPngStream(p, static_cast<size_t>(bytes.size()))) {
            // Another program's PNG is read as every PNG is: by the program's
            // own reader, whose work ends at the picture's last row.
            pix::codec::Picture pic;
            if (!pix::codec::DecodeBytes(std::vector<uint8_t>(p, p + bytes.size()), 0, pic) || pic.empty())
                return false;
            // Its colours as they are, without their alpha.
            width = pic.width;
            height = pic.height;
            bgra = std::move(pic.bgra);
            // Bytes 3, 7, 11 and so on are zeroed, matching the fourth byte that the other path
            // writes; a transparent pixel keeps its stored colour.
            for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 0;
            return true;
        }
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf, format);
        img = reader.read();
    } else if (md->hasImage()) {
        img = qvariant_cast<QImage>(md->imageData());
    }
    // Catches a failed plug-in read as well as a clipboard that holds no picture.
    if (img.isNull()) return false;
    // One 32-bit layout for every source format, which the shifts below depend on.
    img = img.convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return false;
    width = img.width();
    height = img.height();
    bgra.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint8_t* out = bgra.data() + static_cast<size_t>(y) * width * 4;
        for (int32_t x = 0; x < width; ++x, out += 4) {
            // The reverse of the packing in SetImage32: 0xFF302010 gives hex bytes 10 20 30 00.
            out[0] = static_cast<uint8_t>(row[x]);
            out[1] = static_cast<uint8_t>(row[x] >> 8);
            out[2] = static_cast<uint8_t>(row[x] >> 16);
            out[3] = 0;
        }
    }
    return true;
}

// Looks only at the announced types and decodes nothing, so GetImage32 can still fail after a true
// answer, for instance on an image type Qt has no reader for.
bool HasImage() {
    QClipboard* cb = Board();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    if (md == nullptr) return false;
    if (md->hasImage()) return true;
    for (const QString& mime : md->formats())
        if (mime.startsWith(QLatin1String("image/"))) return true;
    return false;
}

void SetText(const std::string& utf8) {
    // The length is passed along, so a zero byte inside the text does not end it.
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
        // The `qt::` is needed: a bare name would find this member itself and recurse.
        return qt::SetImage32(width, height, bgra);
    }
    bool GetImage32(int32_t& width, int32_t& height, std::vector<uint8_t>& bgra) override {
        return qt::GetImage32(width, height, bgra);
    }
    bool HasImage() override { return qt::HasImage(); }
    bool ImageSize(int32_t& width, int32_t& height) override { return qt::ImageSize(width, height); }
    void SetText(const std::string& utf8) override { qt::SetText(utf8); }
    std::string GetText() override { return qt::GetText(); }
    void Clear() override { qt::Clear(); }
};

}  // namespace

Backend& QtClipboard() {
    // Made on the first call and shared by all later ones; the caller gets a reference and does
    // not own it.
    static QtBackend backend;
    return backend;
}

}  // namespace pix::clipboard::qt
