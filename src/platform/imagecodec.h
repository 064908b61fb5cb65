// The image codec engine: decoding and encoding of PNG, TIFF, GIF, JPEG and
// BMP files, smooth resampling and anti-aliased drawing. The interface is
// plain C++: pictures travel as 32-bit buffers of B, G, R, A bytes, top row
// first, no row padding. The work is done by an installed engine (the Qt
// image plug-ins, platform/qt/qt_services.h); without one every call fails
// and ImageCodecAvailable() is false.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace pix::codec {

// A picture in memory: width x height pixels of 4 bytes (B, G, R, A), top row
// first. `premultiplied` tells whether B, G, R are already scaled by A.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    bool premultiplied = false;
    std::vector<uint8_t> bgra;
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int32_t x, int32_t y) { return bgra.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* pixel(int32_t x, int32_t y) const {
        return bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// The outcome of an engine call: ok, or a reason why not.
using Status = pix::Status;

// True when the image plug-ins the program needs (PNG, JPEG, GIF, BMP, TIFF
// reading; PNG, JPEG, BMP, TIFF writing) are present. Tests can pretend they
// are missing.
bool ImageCodecAvailable();
void SetImageCodecForcedMissing(bool missing);
// Whether a test has switched the codec engine off (cheap: looks up no plug-in).
bool ImageCodecForcedMissing();

// Frames (pages of a TIFF, frames of an animated GIF) in a file or in memory;
// 0 when it cannot be read, 1 for single-frame formats.
int FrameCount(const std::string& path);
int FrameCountOfBytes(const std::vector<uint8_t>& bytes);

// Decodes one frame into straight (not premultiplied) B, G, R, A. A frame
// index beyond the last is an error; the caller decides what to fall back to.
// Pictures larger than `maxPixels` are refused before they are decoded.
constexpr int64_t kMaxDecodePixels = 1ll << 28;
Status Decode(const std::string& path, int frameIndex, Picture& out, int64_t maxPixels = kMaxDecodePixels);
Status DecodeBytes(const std::vector<uint8_t>& bytes, int frameIndex, Picture& out,
                   int64_t maxPixels = kMaxDecodePixels);
// A scalable picture (SVG, or SVG compressed with gzip) drawn to fit a
// square of `side` pixels, its sides kept in proportion, into straight
// B, G, R, A. `scalable` tells whether the bytes are such a picture at
// all (a failure then says why it cannot be drawn); bytes of any other
// kind fail with `scalable` false and are left to DecodeBytes.
Status DecodeScalable(const std::vector<uint8_t>& bytes, int32_t side, Picture& out, bool& scalable);
// The format of a file or of bytes by their content ("png", "tiff", "gif",
// "jpeg", "bmp", ...), "" when no plug-in reads it.
std::string DetectFormat(const std::string& path);
std::string DetectFormatOfBytes(const std::vector<uint8_t>& bytes);
// The picture's size without decoding its pixels; false when unreadable.
bool PeekSize(const std::string& path, int32_t& width, int32_t& height);

// A preview of at most maxW x maxH, decoded at reduced size where the format
// allows it (JPEG), else decoded whole and scaled smoothly. Straight alpha.
Status Thumbnail(const std::string& path, int32_t maxW, int32_t maxH, Picture& out);

enum class Format { Bmp, Jpeg, Png, Tiff };
struct EncodeOptions {
    int quality = 90;      // JPEG: 0..100
    int bitsPerPixel = 0;  // TIFF: 8 (paletted/grey), 24 or 32; PNG/BMP: 24 or 32, 0 = from the picture
    // For 8-bit output: the colour table (B, G, R, 0 each) and one index per pixel, top row first.
    std::vector<uint8_t> palette;
    std::vector<uint8_t> indices;
};
// Writes `pic` (straight alpha) to `path` in the given format. BMP files are
// written here directly: 32 bits with the alpha bytes, 24 bits, or 8 bits
// with the colour table, rows bottom first.
Status Encode(const Picture& pic, const std::string& path, Format format, const EncodeOptions& options);

// Resamples a straight-alpha picture to w x h in premultiplied space (so that
// transparent pixels do not bleed their colour); the answer is premultiplied.
// smooth false gives nearest-neighbour sampling.
Status ResamplePremultiplied(const Picture& src, int32_t w, int32_t h, bool smooth, Picture& out);

// Draws an anti-aliased ellipse outline inscribed in (x, y, w, h) with an
// opaque pen of colour (r, g, b) and the given width into an opaque picture
// (its alpha bytes are set to 255 where drawn).
void DrawEllipseOutline(Picture& pic, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g,
                        uint8_t b, float penWidth);

// The engine behind the calls above. The availability test and the forced
// "missing" state stay here; the engine's calls are made only through the
// free functions.
class Engine {
public:
    virtual ~Engine() = default;
    virtual bool PluginsPresent() const = 0;
    virtual int FrameCount(const std::string& path) const = 0;
    virtual int FrameCountOfBytes(const std::vector<uint8_t>& bytes) const = 0;
    virtual Status Decode(const std::string& path, int frameIndex, Picture& out, int64_t maxPixels) const = 0;
    virtual Status DecodeBytes(const std::vector<uint8_t>& bytes, int frameIndex, Picture& out,
                               int64_t maxPixels) const = 0;
    virtual Status DecodeScalable(const std::vector<uint8_t>& bytes, int32_t side, Picture& out,
                                  bool& scalable) const = 0;
    virtual std::string DetectFormat(const std::string& path) const = 0;
    virtual std::string DetectFormatOfBytes(const std::vector<uint8_t>& bytes) const = 0;
    virtual bool PeekSize(const std::string& path, int32_t& width, int32_t& height) const = 0;
    virtual Status Thumbnail(const std::string& path, int32_t maxW, int32_t maxH, Picture& out) const = 0;
    virtual Status Encode(const Picture& pic, const std::string& path, Format format,
                          const EncodeOptions& options) const = 0;
    virtual Status ResamplePremultiplied(const Picture& src, int32_t w, int32_t h, bool smooth,
                                         Picture& out) const = 0;
    virtual void DrawEllipseOutline(Picture& pic, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g,
                                    uint8_t b, float penWidth) const = 0;
};

// Installs the engine (null removes it); the engine must outlive its use.
void SetEngine(const Engine* engine);

}  // namespace pix::codec
