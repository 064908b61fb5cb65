#include "platform/jpeg_header.h"

#include <functional>

#include "platform/fileio.h"

namespace jpeg {
namespace {

// Reads `n` bytes at an offset; false past the end.
using ReadFn = std::function<bool(uint64_t offset, uint8_t* out, size_t n)>;

bool IsFrameMarker(uint8_t m) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Markers that stand alone, without a length.
bool IsStandalone(uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

pix::Result<FrameSize> Walk(uint64_t length, const ReadFn& read) {
    uint8_t b[4];
    if (length < 4 || !read(0, b, 2) || b[0] != 0xFF || b[1] != 0xD8) return pix::Fail("not a JPEG file");
    uint64_t at = 2;
    for (int segments = 0; segments < kMaxSegmentsBeforeFrame; ++segments) {
        // A marker: one 0xFF or more (fill bytes), then its code.
        if (!read(at, b, 1) || b[0] != 0xFF) return pix::Fail("JPEG marker expected");
        uint8_t code = 0xFF;
        int fill = 0;
        while (code == 0xFF) {
            if (++fill > 64) return pix::Fail("JPEG fill bytes without end");
            ++at;
            if (!read(at, &code, 1)) return pix::Fail("JPEG data end before the frame header");
        }
        ++at;
        if (IsStandalone(code)) continue;
        if (code == 0xD8 || code == 0xD9 || code == 0xDA || code == 0x00)
            return pix::Fail("JPEG data without a frame header");
        if (!read(at, b, 2)) return pix::Fail("JPEG segment cut short");
        const uint32_t segLen = (uint32_t(b[0]) << 8) | b[1];
        if (segLen < 2 || at + segLen > length) return pix::Fail("JPEG segment length out of range");
        if (IsFrameMarker(code)) {
            // Length, precision, height, width.
            uint8_t f[5];
            if (segLen < 8 || !read(at + 2, f, 5)) return pix::Fail("JPEG frame header cut short");
            FrameSize s;
            s.height = (int32_t(f[1]) << 8) | f[2];
            s.width = (int32_t(f[3]) << 8) | f[4];
            return s;
        }
        at += segLen;
    }
    return pix::Fail("too many JPEG segments before the frame header");
}

}  // namespace

bool LooksLikeJpeg(const uint8_t* data, size_t n) { return n >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

pix::Result<FrameSize> ReadFrameSize(const uint8_t* data, size_t n) {
    return Walk(n, [data, n](uint64_t offset, uint8_t* out, size_t k) {
        if (offset > n || k > n - offset) return false;
        for (size_t i = 0; i < k; ++i) out[i] = data[offset + i];
        return true;
    });
}

pix::Result<FrameSize> ReadFrameSizeOfFile(const std::string& path) {
    pix::InputFile file;
    if (auto opened = file.Open(path); !opened) return opened.error();
    const uint64_t length = file.Size();
    return Walk(length, [&file, length](uint64_t offset, uint8_t* out, size_t k) {
        return offset <= length && k <= length - offset && file.ReadAt(offset, out, k);
    });
}

}  // namespace jpeg
