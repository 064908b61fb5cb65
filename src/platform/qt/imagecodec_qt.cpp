// The image codec engine on Qt's image reader and writer.
#include "platform/qt/imagecodec_qt.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/jpeg_header.h"
#include "platform/png_decode.h"

namespace pix::codec::qt {

// The PNG library allocates a chunk's declared length before it reads the
// chunk, so a length field claiming more than is there would have a stream
// of a few hundred bytes ask for up to 2 GiB. Bytes without the signature,
// or a stream cut between two chunks, are left to the plug-in.
bool PngChunksFit(const uint8_t* p, size_t n) {
    if (n < 8 || std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) != 0) return true;
    size_t at = 8;
    while (n - at >= 8) {
        const uint32_t length = pix::ReadBE32(p + at);
        if (length > n - at - 8) return false;
        if (std::memcmp(p + at + 4, "IEND", 4) == 0) return true;
        at += 8 + size_t{length};
        if (n - at < 4) break;
        at += 4;  // the chunk's check sum
    }
    return true;
}

std::string RefusedBeforePlugins(const uint8_t* p, size_t n) {
    if (!PngChunksFit(p, n)) return "a PNG chunk is longer than the data that follows it";
    if (jpeg::LooksLikeJpeg(p, n)) {
        auto frame = jpeg::ReadFrameSize(p, n);
        if (!frame) return frame.reason();
        // The plug-in would fill the missing rows with grey without a word.
        if (std::string cut = jpeg::CutShortReason(p, n); !cut.empty()) return cut;
    }
    return {};
}

namespace {

// The largest picture file handed to the plug-ins.
constexpr uint64_t kMaxImageFileBytes = uint64_t{256} << 20;

bool PluginsPresent() {
    static const bool present = [] {
        const QList<QByteArray> readable = QImageReader::supportedImageFormats();
        const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
        for (const char* f : {"png", "jpeg", "gif", "bmp", "tiff"})
            if (!readable.contains(QByteArray(f))) return false;
        for (const char* f : {"png", "jpeg", "bmp", "tiff"})
            if (!writable.contains(QByteArray(f))) return false;
        return true;
    }();
    return present;
}

// Readers and writers need the plug-ins only for the format at hand, which
// Qt finds and loads on first use; the full list is looked up only when a
// caller asks whether every format is there.
bool Blocked() { return ImageCodecForcedMissing(); }

// The format that a picture's first bytes announce, among those the program
// reads most; "" leaves the choice to the plug-ins (each asked in turn).
QByteArray SniffFormat(const uint8_t* p, size_t n) {
    if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return "png";
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return "jpeg";
    if (n >= 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0)) return "gif";
    if (n >= 14 && p[0] == 'B' && p[1] == 'M') return "bmp";
    if (n >= 4 && (std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0)) return "tiff";
    return {};
}

// Copies a QImage (any format) into a straight-alpha picture.
void FromQImage(const QImage& img, Picture& out) {
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    out.width = argb.width();
    out.height = argb.height();
    out.premultiplied = false;
    const size_t rowBytes = static_cast<size_t>(out.width) * 4;
    if constexpr (std::endian::native == std::endian::little) {
        // ARGB32 words lie in memory as B, G, R, A on this byte order; rows
        // of 32-bit pixels follow each other without padding.
        if (static_cast<size_t>(argb.bytesPerLine()) == rowBytes) {
            out.bgra.assign(argb.constBits(), argb.constBits() + rowBytes * out.height);
            return;
        }
        out.bgra.resize(rowBytes * out.height);
        for (int y = 0; y < out.height; ++y) std::memcpy(out.pixel(0, y), argb.constScanLine(y), rowBytes);
        return;
    }
    out.bgra.resize(rowBytes * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const QRgb c = reinterpret_cast<const QRgb*>(argb.constScanLine(y))[x];
            uint8_t* p = out.pixel(x, y);
            p[0] = static_cast<uint8_t>(qBlue(c));
            p[1] = static_cast<uint8_t>(qGreen(c));
            p[2] = static_cast<uint8_t>(qRed(c));
            p[3] = static_cast<uint8_t>(qAlpha(c));
        }
}

// A QImage copy of a picture, in ARGB32 (straight) or ARGB32_Premultiplied.
QImage ToQImage(const Picture& pic) {
    QImage img(pic.width, pic.height,
               pic.premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    if (img.isNull()) return img;
    if constexpr (std::endian::native == std::endian::little) {
        for (int y = 0; y < pic.height; ++y)
            std::memcpy(img.scanLine(y), pic.pixel(0, y), static_cast<size_t>(pic.width) * 4);
        return img;
    }
    for (int y = 0; y < pic.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.pixel(x, y);
            line[x] = qRgba(p[2], p[1], p[0], p[3]);
        }
    }
    return img;
}

// A reader over a file or over bytes in memory. Qt's readers lose their
// place when asked for several things in turn (the size, then the frame
// count, then a frame), so every question gets a fresh reader.
// The format is taken from the first bytes where they name one, so that
// only that format's plug-in is loaded; other content is left to the
// plug-ins to recognise.
class Source {
public:
    // A file is read through the checked reader (regular files only, never
    // blocking, within the budget); the plug-ins see only its bytes.
    explicit Source(const std::string& path) {
        std::vector<uint8_t> bytes;
        if (pix::ReadWholeFile(path, bytes, kMaxImageFileBytes)) {
            data_ = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
            format_ = SniffFormat(bytes.data(), bytes.size());
            CheckChunks(bytes.data(), bytes.size());
        }
    }
    // The bytes are read in place: they outlive the source.
    explicit Source(const std::vector<uint8_t>& bytes)
        : data_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size()))),
          format_(SniffFormat(bytes.data(), bytes.size())) {
        CheckChunks(bytes.data(), bytes.size());
    }

    // Why the bytes are not handed to the plug-ins at all ("" when they are).
    const std::string& refused() const { return refused_; }
    // The format the first bytes name ("" when they name none).
    const QByteArray& format() const { return format_; }
    // A PNG stream: decoded by the program's own PNG reader, never by a plug-in.
    bool png() const { return format_ == "png"; }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(data_.constData()); }
    size_t size() const { return static_cast<size_t>(data_.size()); }

    std::unique_ptr<QImageReader> open() {
        auto reader = make(format_);
        // Bytes that only look like the format: let the content decide.
        if (!format_.isEmpty() && !reader->canRead()) reader = make({});
        return reader;
    }

private:
    // Bytes refused before the plug-ins: the readers then see no bytes. A
    // PNG stream never reaches a plug-in (the program's own reader takes it
    // and says where its data end), so its chunks are left to that reader.
    void CheckChunks(const uint8_t* p, size_t n) {
        if (png()) return;
        refused_ = RefusedBeforePlugins(p, n);
        if (!refused_.empty()) data_.clear();
    }

    std::unique_ptr<QImageReader> make(const QByteArray& format) {
        buffers_.push_back(std::make_unique<QBuffer>(&data_));
        buffers_.back()->open(QIODevice::ReadOnly);
        auto reader = std::make_unique<QImageReader>(buffers_.back().get(), format);
        // A named format goes to its own handler (built in, or the one
        // plug-in keyed by that name) without loading every plug-in to ask
        // it first, which is what a reader that may guess does.
        if (format.isEmpty())
            reader->setDecideFormatFromContent(true);
        else
            reader->setAutoDetectImageFormat(false);
        reader->setAutoTransform(false);
        return reader;
    }

    QByteArray data_;
    QByteArray format_;
    std::string refused_;
    std::vector<std::unique_ptr<QBuffer>> buffers_;
};

int CountFrames(Source& source) {
    auto reader = source.open();
    if (!reader->canRead()) return 0;
    const int count = reader->imageCount();
    return count > 0 ? count : 1;
}

// A PNG source through the program's PNG reader (platform/png_decode.h):
// its work ends at the picture's last row.
Status ReadPng(const Source& source, Picture& out, int64_t maxPixels) {
    Picture pic;
    PIX_TRY(pix::png::DecodePng(source.bytes(), source.size(), maxPixels, pic.width, pic.height, pic.bgra));
    out = std::move(pic);
    return Status{};
}

// Reads frame `frameIndex` of a source.
Status ReadFrame(Source& source, int frameIndex, Picture& out, int64_t maxPixels) {
    if (frameIndex < 0) return pix::Fail("bad frame index");
    if (!source.refused().empty()) return pix::Fail(source.refused());
    if (source.png()) {
        if (frameIndex > 0) return pix::Fail("frame index beyond the last frame");
        return ReadPng(source, out, maxPixels);
    }
    auto reader = source.open();
    if (!reader->canRead()) return pix::Fail("not a picture the image plug-ins can read");
    const QSize size = reader->size();
    if (size.isValid() && static_cast<int64_t>(size.width()) * size.height() > maxPixels)
        return pix::Fail("picture too large");
    // The first frame is read by the reader that was asked for the size, as
    // a preview is; a later one by a fresh reader once the frames are counted.
    if (frameIndex > 0) {
        const int count = CountFrames(source);
        if (frameIndex >= count) return pix::Fail("frame index beyond the last frame");
        reader = source.open();
    }
    if (frameIndex > 0 && !reader->jumpToImage(frameIndex)) {
        // Formats without random access (animated GIF): read through the
        // frames in order, so that each frame is composed over the last.
        for (int i = 0; i < frameIndex; ++i) {
            QImage skipped;
            if (!reader->read(&skipped)) return pix::Fail("frame " + std::to_string(i) + " unreadable");
        }
    }
    QImage img;
    if (!reader->read(&img) || img.isNull())
        return pix::Fail("decoding failed: " + reader->errorString().toStdString());
    if (static_cast<int64_t>(img.width()) * img.height() > maxPixels) return pix::Fail("picture too large");
    FromQImage(img, out);
    return Status{};
}

// A BMP file image: 32-bit BI_RGB with alpha bytes, 24-bit, or 8-bit with
// its colour table; rows bottom first, each padded to 4 bytes.
std::vector<uint8_t> EncodeBmp(const Picture& pic, int bpp, const EncodeOptions& options) {
    const int colours = bpp == 8 ? static_cast<int>(options.palette.size() / 4) : 0;
    const uint32_t stride = ((static_cast<uint32_t>(pic.width) * bpp + 31) / 32) * 4;
    const uint32_t imageSize = stride * static_cast<uint32_t>(pic.height);
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(colours) * 4;
    std::vector<uint8_t> out;
    out.reserve(offset + imageSize);
    pix::ByteWriter w(out);
    w.u16(0x4D42);
    w.u32(offset + imageSize);
    w.u32(0);
    w.u32(offset);
    w.u32(40);
    w.u32(static_cast<uint32_t>(pic.width));
    w.u32(static_cast<uint32_t>(pic.height));
    w.u16(1);
    w.u16(static_cast<uint16_t>(bpp));
    w.u32(0);  // BI_RGB
    w.u32(imageSize);
    w.u32(2835);  // 72 dpi
    w.u32(2835);
    w.u32(static_cast<uint32_t>(colours));
    w.u32(0);
    if (colours > 0) w.bytes(options.palette.data(), static_cast<size_t>(colours) * 4);
    for (int y = pic.height - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < pic.width; ++x) {
            if (bpp == 8) {
                w.u8(options.indices[static_cast<size_t>(y) * pic.width + x]);
            } else {
                const uint8_t* p = pic.pixel(x, y);
                w.bytes(p, bpp == 32 ? 4 : 3);
            }
        }
        while (out.size() - start < stride) w.u8(0);
    }
    return out;
}

std::string FormatOf(Source& source) {
    // Bytes refused before the plug-ins (a JPEG cut short) are still of
    // their format: decoding them says why they are refused.
    if (!source.refused().empty()) return source.format().toStdString();
    auto reader = source.open();
    if (!reader->canRead()) return "";
    return reader->format().toLower().toStdString();
}

}  // namespace

int FrameCount(const std::string& path) {
    if (Blocked()) return 0;
    Source source(path);
    return CountFrames(source);
}

int FrameCountOfBytes(const std::vector<uint8_t>& bytes) {
    if (Blocked() || bytes.empty()) return 0;
    Source source(bytes);
    return CountFrames(source);
}

Status Decode(const std::string& path, int frameIndex, Picture& out, int64_t maxPixels) {
    if (Blocked()) return pix::Fail("image plug-ins missing");
    Source source(path);
    return ReadFrame(source, frameIndex, out, maxPixels);
}

Status DecodeBytes(const std::vector<uint8_t>& bytes, int frameIndex, Picture& out, int64_t maxPixels) {
    if (Blocked()) return pix::Fail("image plug-ins missing");
    if (bytes.empty()) return pix::Fail("no bytes");
    Source source(bytes);
    return ReadFrame(source, frameIndex, out, maxPixels);
}

namespace {

// Whether bytes are an SVG document (its root element within the first
// few KiB) or a gzip stream, the form of a compressed SVG.
bool LooksScalable(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) return true;
    const size_t n = std::min<size_t>(bytes.size(), 4096);
    const std::string head(reinterpret_cast<const char*>(bytes.data()), n);
    size_t at = head.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at]))) ++at;
    return at < head.size() && head[at] == '<' && head.find("<svg", at) != std::string::npos;
}

}  // namespace

Status DecodeScalable(const std::vector<uint8_t>& bytes, int32_t side, Picture& out, bool& scalable) {
    scalable = false;
    if (Blocked()) return pix::Fail("image plug-ins missing");
    if (side <= 0 || !LooksScalable(bytes)) return pix::Fail("not a scalable picture");
    const bool zipped = bytes[0] == 0x1F;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, zipped ? "svgz" : "svg");
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead()) {
        // A gzip stream that holds no SVG is some other file.
        if (zipped) return pix::Fail("not a scalable picture");
        scalable = true;
        return pix::Fail(QImageReader::supportedImageFormats().contains("svg")
                             ? "the SVG picture cannot be read"
                             : "no reader of SVG pictures is installed (Qt's SVG image plug-in)");
    }
    scalable = true;
    // Drawn at the size asked for, not drawn at its own and scaled.
    QSize own = reader.size();
    if (!own.isValid() || own.isEmpty()) own = QSize(side, side);
    QSize fit = own.scaled(side, side, Qt::KeepAspectRatio);
    fit = fit.expandedTo(QSize(1, 1));
    reader.setScaledSize(fit);
    QImage img;
    if (!reader.read(&img) || img.isNull())
        return pix::Fail("the SVG picture cannot be drawn: " + reader.errorString().toStdString());
    FromQImage(img, out);
    return Status{};
}

std::string DetectFormat(const std::string& path) {
    if (Blocked()) return "";
    Source source(path);
    return FormatOf(source);
}

std::string DetectFormatOfBytes(const std::vector<uint8_t>& bytes) {
    if (Blocked() || bytes.empty()) return "";
    Source source(bytes);
    return FormatOf(source);
}

bool PeekSize(const std::string& path, int32_t& width, int32_t& height) {
    if (Blocked()) return false;
    Source source(path);
    if (!source.refused().empty()) return false;
    if (source.png()) return pix::png::ReadPngSize(source.bytes(), source.size(), width, height).ok();
    auto opened = source.open();
    QImageReader& reader = *opened;
    if (!reader.canRead()) return false;
    const QSize size = reader.size();
    if (!size.isValid()) return false;
    width = size.width();
    height = size.height();
    return true;
}

Status Thumbnail(const std::string& path, int32_t maxW, int32_t maxH, Picture& out) {
    if (Blocked()) return pix::Fail("image plug-ins missing");
    if (maxW < 1 || maxH < 1) return pix::Fail("bad preview size");
    Source source(path);
    if (!source.refused().empty()) return pix::Fail(source.refused());
    if (source.png()) {
        Picture whole;
        PIX_TRY(ReadPng(source, whole, kMaxDecodePixels));
        const QSize size(whole.width, whole.height);
        QSize fit = size.boundedTo(QSize(maxW, maxH)) == size ? size : size.scaled(maxW, maxH, Qt::KeepAspectRatio);
        fit = fit.expandedTo(QSize(1, 1));
        if (fit == size) {
            out = std::move(whole);
            return Status{};
        }
        const QImage img = ToQImage(whole);
        if (img.isNull()) return pix::Fail("out of memory");
        FromQImage(img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                       .scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                   out);
        return Status{};
    }
    auto opened = source.open();
    QImageReader& reader = *opened;
    if (!reader.canRead()) return pix::Fail("not a picture the image plug-ins can read");
    QSize size = reader.size();
    QSize fit = size;
    if (size.isValid() && (size.width() > maxW || size.height() > maxH)) {
        fit = size.scaled(maxW, maxH, Qt::KeepAspectRatio);
        if (fit.width() < 1) fit.setWidth(1);
        if (fit.height() < 1) fit.setHeight(1);
        if (reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(fit);
    } else if (size.isValid() && static_cast<int64_t>(size.width()) * size.height() > kMaxDecodePixels) {
        return pix::Fail("picture too large");
    }
    QImage img;
    if (!reader.read(&img) || img.isNull()) return pix::Fail("decoding failed");
    if (!size.isValid()) fit = img.size().boundedTo(QSize(maxW, maxH));
    if (img.size() != fit)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                  .scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FromQImage(img, out);
    return Status{};
}

Status Encode(const Picture& pic, const std::string& path, Format format, const EncodeOptions& options) {
    if (Blocked()) return pix::Fail("image plug-ins missing");
    if (pic.empty() || pic.bgra.size() < static_cast<size_t>(pic.width) * pic.height * 4)
        return pix::Fail("empty picture");
    QImage img;
    const int bpp = options.bitsPerPixel;
    const size_t count = static_cast<size_t>(pic.width) * pic.height;
    if (bpp == 8 && (options.palette.size() < 4 || options.palette.size() > 1024 || options.indices.size() < count))
        return pix::Fail("8-bit output needs a color table and one index a pixel");
    if (format == Format::Bmp) {
        Picture straight = pic;
        if (pic.premultiplied) {
            for (size_t i = 0; i < count; ++i) {
                uint8_t* p = &straight.bgra[i * 4];
                if (p[3] != 0 && p[3] != 255)
                    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
            }
        }
        const std::vector<uint8_t> file = EncodeBmp(straight, bpp == 8 ? 8 : bpp == 24 ? 24 : 32, options);
        if (auto written = pix::WriteFileAtomic(path, file); !written) return pix::Fail("writing failed: " + written.reason());
        return Status{};
    }
    if (bpp == 8) {
        const int colours = static_cast<int>(options.palette.size() / 4);
        img = QImage(pic.width, pic.height, QImage::Format_Indexed8);
        if (img.isNull()) return pix::Fail("out of memory");
        QList<QRgb> table;
        for (int i = 0; i < colours; ++i)
            table.push_back(qRgb(options.palette[i * 4 + 2], options.palette[i * 4 + 1], options.palette[i * 4]));
        img.setColorTable(table);
        for (int y = 0; y < pic.height; ++y) {
            uchar* line = img.scanLine(y);
            for (int x = 0; x < pic.width; ++x) {
                const uint8_t index = options.indices[static_cast<size_t>(y) * pic.width + x];
                line[x] = index < colours ? index : 0;
            }
        }
    } else {
        img = ToQImage(pic);
        if (pic.premultiplied) img = img.convertToFormat(QImage::Format_ARGB32);
        const bool withAlpha = bpp == 32 || (bpp == 0 && format != Format::Jpeg);
        if (!withAlpha || format == Format::Jpeg) img = img.convertToFormat(QImage::Format_RGB888);
    }
    if (img.isNull()) return pix::Fail("out of memory");

    const char* name = format == Format::Bmp ? "bmp" : format == Format::Jpeg ? "jpeg" : format == Format::Png ? "png" : "tiff";
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, name);
        if (format == Format::Jpeg) writer.setQuality(options.quality);
        if (!writer.write(img)) return pix::Fail("encoding failed: " + writer.errorString().toStdString());
    }
    if (auto written = pix::WriteFileAtomic(path, encoded.constData(), static_cast<size_t>(encoded.size())); !written)
        return pix::Fail("writing failed: " + written.reason());
    return Status{};
}

Status ResamplePremultiplied(const Picture& src, int32_t w, int32_t h, bool smooth, Picture& out) {
    if (src.empty() || w < 1 || h < 1) return pix::Fail("empty picture");
    if (static_cast<int64_t>(w) * h > kMaxDecodePixels) return pix::Fail("picture too large");
    QImage img = ToQImage(src);
    if (img.isNull()) return pix::Fail("out of memory");
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.width() != w || img.height() != h)
        img = img.scaled(w, h, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    if (img.isNull()) return pix::Fail("out of memory");
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.width = w;
    out.height = h;
    out.premultiplied = true;
    out.bgra.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) std::memcpy(out.pixel(0, y), img.constScanLine(y), static_cast<size_t>(w) * 4);
    return Status{};
}

void DrawEllipseOutline(Picture& pic, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b,
                        float penWidth) {
    if (pic.empty()) return;
    QImage img(pic.width, pic.height, QImage::Format_RGB32);
    if (img.isNull()) return;
    for (int row = 0; row < pic.height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
        for (int col = 0; col < pic.width; ++col) {
            const uint8_t* p = pic.pixel(col, row);
            line[col] = qRgb(p[2], p[1], p[0]);
        }
    }
    {
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor(r, g, b));
        pen.setWidthF(penWidth < 1.0f ? 1.0f : penWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(x, y, w, h));
    }
    for (int row = 0; row < pic.height; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(row));
        for (int col = 0; col < pic.width; ++col) {
            uint8_t* p = pic.pixel(col, row);
            const QRgb c = line[col];
            if (qRed(c) != p[2] || qGreen(c) != p[1] || qBlue(c) != p[0]) {
                p[0] = static_cast<uint8_t>(qBlue(c));
                p[1] = static_cast<uint8_t>(qGreen(c));
                p[2] = static_cast<uint8_t>(qRed(c));
                p[3] = 255;
            }
        }
    }
}

namespace {

class QtEngine final : public Engine {
public:
    bool PluginsPresent() const override { return qt::PluginsPresent(); }
    int FrameCount(const std::string& path) const override { return qt::FrameCount(path); }
    int FrameCountOfBytes(const std::vector<uint8_t>& bytes) const override { return qt::FrameCountOfBytes(bytes); }
    Status Decode(const std::string& path, int frameIndex, Picture& out, int64_t maxPixels) const override {
        return qt::Decode(path, frameIndex, out, maxPixels);
    }
    Status DecodeBytes(const std::vector<uint8_t>& bytes, int frameIndex, Picture& out,
                       int64_t maxPixels) const override {
        return qt::DecodeBytes(bytes, frameIndex, out, maxPixels);
    }
    Status DecodeScalable(const std::vector<uint8_t>& bytes, int32_t side, Picture& out,
                          bool& scalable) const override {
        return qt::DecodeScalable(bytes, side, out, scalable);
    }
    std::string DetectFormat(const std::string& path) const override { return qt::DetectFormat(path); }
    std::string DetectFormatOfBytes(const std::vector<uint8_t>& bytes) const override {
        return qt::DetectFormatOfBytes(bytes);
    }
    bool PeekSize(const std::string& path, int32_t& width, int32_t& height) const override {
        return qt::PeekSize(path, width, height);
    }
    Status Thumbnail(const std::string& path, int32_t maxW, int32_t maxH, Picture& out) const override {
        return qt::Thumbnail(path, maxW, maxH, out);
    }
    Status Encode(const Picture& pic, const std::string& path, Format format,
                  const EncodeOptions& options) const override {
        return qt::Encode(pic, path, format, options);
    }
    Status ResamplePremultiplied(const Picture& src, int32_t w, int32_t h, bool smooth, Picture& out) const override {
        return qt::ResamplePremultiplied(src, w, h, smooth, out);
    }
    void DrawEllipseOutline(Picture& pic, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b,
                            float penWidth) const override {
        qt::DrawEllipseOutline(pic, x, y, w, h, r, g, b, penWidth);
    }
};

}  // namespace

const Engine& QtImageCodecEngine() {
    static const QtEngine engine;
    return engine;
}

}  // namespace pix::codec::qt
