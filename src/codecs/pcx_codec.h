// PCX file layout and the pixel work of the PCX reader and writer on plain
// byte buffers; clsWyPCX adapts it to bitmaps and device contexts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace pcx {

using Bytes = std::vector<uint8_t>;

// The 128-byte file header (little-endian on disk).
struct Header {
    uint8_t Manufacturer = 0;
    uint8_t Version = 0;
    uint8_t Encoding = 0;
    uint8_t BitsPerPixel = 0;
    int16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
    int16_t HDpi = 0, VDpi = 0;
    uint8_t ColorMap[48] = {};
    uint8_t Reserved = 0;
    uint8_t Planes = 0;
    int16_t BytesPerLine = 0;
    int16_t PaletteInfo = 0;
};
constexpr size_t kHeaderSize = 128;

Header ParseHeader(const uint8_t* p);  // p: at least 128 bytes
void WriteHeader(const Header& h, uint8_t* p);


// A decoded image in the form a bitmap is made from: rows of `stride` bytes
// (padded to 4), top row first unless bottomUp; palette of 4 bytes an entry
// (blue, green, red, 0) for 1, 4 and 8 bits.
struct Image {
    int32_t width = 0, height = 0, bpp = 0;
    int32_t stride = 0;
    bool bottomUp = false;
    Bytes rows;
    Bytes palette;
};

using Result = pix::Status;

// Header checks of the reader: manufacturer 10, encoding 0 or 1, version 0, 2, 3 or 5.
Result CheckHeader(const Header& h);
// Width and height from the window (Xmax - Xmin + 1 in 16-bit arithmetic);
// false on an overflow.
bool ImageSize(const Header& h, int32_t& w, int32_t& h_);

// Why a size from ImageSize is refused: its sides, and the range a side
// must lie in (the window is read in signed 16-bit values, so a side stored
// as 32,768 or more comes out below 1); "" when both sides are in range.
std::string SizeRefusal(int32_t w, int32_t h);

// Decodes a whole file (header included) whose header passed CheckHeader.
Result Decode(const Bytes& file, Image& out);

// PCX run-length expansion of data[0 .. n) into out, stopping as soon as
// `needed` bytes are written (more is never produced).
void ExpandRLE(const uint8_t* data, size_t n, size_t needed, Bytes& out);

// The decoded image as top-down blue, green, red, alpha bytes (alpha 255).
Bytes ToTopDownBGRA(const Image& img);

// ---------------------------------------------------------------- writer

// The file image of a PCX file: h rows of bytesPerLine bytes, top row first
// (for 24 bits: bytesPerLine pixels of blue, green, red). palBytes: 768 bytes
// of red, green, blue for 8 bits, 48 for 4 bits. When toCompress is true the
// data are run-length encoded if that pays; toCompress turns false when they
// are written raw. Empty when bpp or the size cannot be written.
Bytes EncodeFile(const Bytes& rows, int32_t bytesPerLine, int32_t w, int32_t h, int32_t bpp, const Bytes& palBytes,
                 bool& toCompress);

// Run-length encodes data laid out in plane rows of bytesPerLine bytes; false
// (data untouched) when bytesPerLine is odd, the stream would reach
// 2 x length - 1 bytes, or is 2 bytes or shorter.
bool CompressRLE(Bytes& data, int32_t bytesPerLine);

}  // namespace pcx
