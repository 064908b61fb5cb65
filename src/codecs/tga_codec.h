// TGA file layout and the pixel work of the TGA reader and writer on plain
// byte buffers; clsWyTGA adapts it to bitmaps and device contexts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace tga {

using Bytes = std::vector<uint8_t>;

// The 18-byte file header (little-endian on disk).
struct Header {
    uint8_t IdLength = 0;
    uint8_t ColorMapType = 0;
    uint8_t ImageType = 0;
    int16_t ColorMapFirst = 0;
    int16_t ColorMapLength = 0;
    uint8_t ColorMapEntrySize = 0;
    int16_t XOrigin = 0, YOrigin = 0;
    int16_t Width = 0, Height = 0;
    uint8_t PixelDepth = 0;
    uint8_t Descriptor = 0;
};
constexpr size_t kHeaderSize = 18;

Header ParseHeader(const uint8_t* p);  // p: at least 18 bytes
void WriteHeader(const Header& h, uint8_t* p);

using Result = pix::Status;

// Which decoder a header asks for: 0 none (refused), 1 colour-mapped, 2 true colour or grey.
int DecoderFor(const Header& h, bool& compressed);

// A decoded image: width x height cells of blue, green, red, alpha, memory
// row 0 the bottom row (a bottom-up bitmap's pixel memory).
struct Image {
    int32_t width = 0, height = 0;
    Bytes cells;
};

// Decodes a whole file whose header has a positive size and a decoder; any
// file whose header and data are complete is read, however short. Cells
// start white with alpha 0; 24-bit, 8-bit grey, 15/16-bit colour and mapped
// pixels keep alpha 0. A 16-bit grey image (types 3 and 11) holds a grey
// byte then an alpha byte per pixel.
Result Decode(const Bytes& file, Image& out);

// True when some cell has a non-zero alpha byte.
bool AnyAlpha(const Image& img);

// The 5-bit to 8-bit table of 15- and 16-bit pixels: i * 8 + (i And 7).
inline uint8_t FiveBit(uint32_t i) { return static_cast<uint8_t>(i * 8 + (i & 7)); }

// ---------------------------------------------------------------- writer

// The file image of a TGA file: h rows of w pixels (bpp 24: blue, green,
// red; 32: blue, green, red, alpha; 8: a palette index), the bottom row
// first, no gaps. mapBytes: 768 bytes (256 x blue, green, red) for 8 bits.
// When toCompress is true the rows are run-length encoded if that pays;
// toCompress turns false when they are written raw. Ends with the 2.0
// footer. Empty when bpp or the size cannot be written.
Bytes EncodeFile(const Bytes& data, int32_t w, int32_t h, int32_t bpp, const Bytes& mapBytes, bool& toCompress);

// Encodes each row into run and raw packets (see the writer); false (data
// untouched) when it does not pay or cannot be done.
bool CompressRLE(Bytes& data, int32_t w, int32_t h, int32_t bpp);

}  // namespace tga
