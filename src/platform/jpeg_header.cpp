#include "platform/jpeg_header.h"

#include <cstring>
#include <functional>

#include "platform/fileio.h"

namespace jpeg {
namespace {

// Reads `n` bytes at an offset; false past the end.
using ReadFn = std::function<bool(uint64_t offset, uint8_t* out, size_t n)>;
// Finds the next marker in entropy-coded data from an offset: the offset of
// its 0xFF, or the data's length when none follows.
using FindMarkerFn = std::function<uint64_t(uint64_t offset)>;

bool IsFrameMarker(uint8_t m) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Markers that stand alone, without a length.
bool IsStandalone(uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

// Walks the markers from the start of image. With `findMarker` the walk goes
// on through each scan's entropy-coded data to the end of the image;
// without it, it ends at the first scan.
pix::Result<FrameSize> Walk(uint64_t length, const ReadFn& read, const FindMarkerFn& findMarker) {
    uint8_t b[4];
    if (length < 4 || !read(0, b, 2) || b[0] != 0xFF || b[1] != 0xD8) return pix::Fail("not a JPEG file");
    uint64_t at = 2;
    bool haveFrame = false, sawScan = false;
    FrameSize frame;
    for (int segments = 0;;) {
        // A marker: one 0xFF or more (fill bytes), then its code.
        if (!read(at, b, 1)) {
            if (!haveFrame) return pix::Fail("JPEG data end before the frame header");
            if (!sawScan) return pix::Fail("JPEG data end before the first scan");
            return frame;  // the end-of-image marker may be missing
        }
        if (b[0] != 0xFF) return pix::Fail("JPEG marker expected");
        uint8_t code = 0xFF;
        int fill = 0;
        while (code == 0xFF) {
            if (++fill > 64) return pix::Fail("JPEG fill bytes without end");
            ++at;
            if (!read(at, &code, 1)) return pix::Fail("JPEG data end inside a marker");
        }
        ++at;
        if (++segments > kMaxSegments) return pix::Fail("too many JPEG segments");
        if (IsStandalone(code)) continue;
        if (code == 0xD9) {
            if (!haveFrame) return pix::Fail("JPEG data without a frame header");
            if (!sawScan) return pix::Fail("JPEG data end before the first scan");
            frame.complete = true;
            return frame;
        }
        if (code == 0xD8 || code == 0x00) return pix::Fail("JPEG marker out of place");
        if (!read(at, b, 2)) return pix::Fail("JPEG segment cut short");
        const uint32_t segLen = (uint32_t(b[0]) << 8) | b[1];
        if (segLen < 2 || segLen > length - at) return pix::Fail("JPEG segment length out of range");
        if (IsFrameMarker(code)) {
            if (haveFrame) return pix::Fail("a second JPEG frame header");
            // Length, precision, height, width.
            uint8_t f[5];
            if (segLen < 8 || !read(at + 2, f, 5)) return pix::Fail("JPEG frame header cut short");
            frame.height = (int32_t(f[1]) << 8) | f[2];
            frame.width = (int32_t(f[3]) << 8) | f[4];
            haveFrame = true;
        }
        at += segLen;
        if (code == 0xDA) {
            if (!haveFrame) return pix::Fail("JPEG data without a frame header");
            if (!findMarker) return frame;
            sawScan = true;
            at = findMarker(at);
        }
    }
}

}  // namespace

bool LooksLikeJpeg(const uint8_t* data, size_t n) { return n >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

pix::Result<FrameSize> ReadFrameSize(const uint8_t* data, size_t n) {
    const ReadFn read = [data, n](uint64_t offset, uint8_t* out, size_t k) {
        if (offset > n || k > n - offset) return false;
        std::memcpy(out, data + offset, k);
        return true;
    };
    // In entropy-coded data a 0xFF byte is followed by 0x00 (a stuffed data
    // byte), by a restart marker, or by fill bytes and a marker.
    const FindMarkerFn findMarker = [data, n](uint64_t offset) -> uint64_t {
        while (offset < n) {
            const void* ff = std::memchr(data + offset, 0xFF, n - offset);
            if (!ff) return n;
            const uint64_t at = static_cast<uint64_t>(static_cast<const uint8_t*>(ff) - data);
            uint64_t next = at + 1;
            while (next < n && data[next] == 0xFF) ++next;
            if (next >= n) return n;
            const uint8_t code = data[next];
            if (code != 0x00 && !(code >= 0xD0 && code <= 0xD7)) return at;
            offset = next + 1;
        }
        return n;
    };
    return Walk(n, read, findMarker);
}

std::string CutShortReason(const uint8_t* data, size_t n) {
    if (!LooksLikeJpeg(data, n)) return "";
    const pix::Result<FrameSize> frame = ReadFrameSize(data, n);
    if (!frame || frame->complete) return "";
    return "the file is cut short: its JPEG data end before the picture's end";
}

pix::Result<FrameSize> ReadFrameSizeOfFile(const std::string& path) {
    pix::InputFile file;
    if (auto opened = file.Open(path); !opened) return opened.error();
    const uint64_t length = file.Size();
    return Walk(
        length,
        [&file, length](uint64_t offset, uint8_t* out, size_t k) {
            return offset <= length && k <= length - offset && file.ReadAt(offset, out, k);
        },
        nullptr);
}

}  // namespace jpeg
