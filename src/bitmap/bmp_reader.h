// Reader of Windows BMP files: the bitmap loader behind clsWyDIB's file
// creation. It takes core (12-byte), OS/2 2.x (16 and 64), V3 (40, also 52
// and 56), V4 (108) and V5 (124) headers; 1, 4, 8, 16, 24 and 32 bits per pixel; BI_RGB,
// BI_RLE8, BI_RLE4 and BI_BITFIELDS (also BI_ALPHABITFIELDS); bottom-up and
// top-down rows; colour tables shorter than 2^bpp and OS/2 3-byte tables.
//
// What it hands back is always bottom-up with rows padded to 4 bytes:
//  - 1, 4 and 8 bits per pixel with a full table of 2^bpp entries (missing
//    entries are black); RLE files are expanded, skipped pixels take index 0;
//  - 24 bits for 24-bit files and for 16-bit files without an alpha mask;
//  - 32 bits (Blue, Green, Red, Alpha) for 32-bit files and for 16-bit files
//    with an alpha mask. A BI_RGB 32-bit file keeps its fourth byte as it is;
//    a bitfields file gets the alpha mask's value there, or 0 without one.
// Anything else is refused with a reason; no input crashes it, and nothing
// is allocated before the sizes are checked against the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/result.h"

namespace pix::bmp {

// Largest width or height taken, and largest pixel count.
constexpr int32_t kMaxSide = 65535;
constexpr uint64_t kMaxPixels = 1ull << 28;

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int bpp = 0;                          // 1, 4, 8, 24 or 32
    int32_t stride = 0;                   // ((width * bpp + 31) / 32) * 4
    std::vector<win::RGBQUAD> colorTable;  // 2^bpp entries for bpp <= 8, else empty
    std::vector<uint8_t> bits;            // stride * height bytes, bottom row first
    // What the file said, for callers that care.
    int fileBpp = 0;
    uint32_t fileCompression = 0;
    uint32_t headerSize = 0;
    bool fileTopDown = false;
};

// The image, or why the file was refused.
using ReadResult = pix::Result<Image>;

ReadResult ReadBmp(const uint8_t* data, size_t size);
inline ReadResult ReadBmp(const std::vector<uint8_t>& file) { return ReadBmp(file.data(), file.size()); }
// Reads the file at `path` (refused when longer than 1 GiB).
ReadResult ReadBmpFile(const std::string& path);

// Gives the memory an image of the given shape (bits empty) is decoded into:
// stride x height bytes, bottom row first, whatever they hold; null refuses.
using TargetMaker = std::function<uint8_t*(const Image& shape)>;
// Reads the file at `path` piece by piece and decodes its pixels straight
// into the memory makeTarget gives, once the headers passed every check; the
// answer's image has no bits. Every byte of that memory is written (row
// padding and pixels an RLE stream skips become 0), so it need not be
// cleared first. Refused when longer than 1 GiB.
ReadResult ReadBmpFileInto(const std::string& path, const TargetMaker& makeTarget);

// Why the file at `path` cannot be read as a bitmap, as a box shows it on a
// line of its own: the headers' refusal, or a word on the pixel data when
// the headers pass their checks (for a file a read already refused).
std::string RefusalOfFile(const std::string& path);

// A bitmap section (bottom-up) of the image's shape and colour table, its
// pixel memory left unset for ReadBmpFileInto to fill, or null when the
// device refuses it; *bits receives its pixel memory. The caller owns the
// section (DeleteObject).
win::HBITMAP CreateSectionFor(const Image& shape, uint8_t** bits);

}  // namespace pix::bmp
