// The bitmap object's members that take palette and dithering objects: the
// paletted BMP writer and the reduction to 256 colours.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "bitmap/bmp_headers.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "platform/bytes.h"
#include "platform/fileio.h"

using bmpfile::kHeadersSize;
using bmpfile::RowLength;
using bmpfile::WriteHeaders;

namespace {

// The colour table of the palette object: entry i = blue, green, red, 0;
// entries the palette does not hold are black.
std::vector<uint8_t> TableOf(const clsWyPal& pal, int32_t entries) {
    std::vector<uint8_t> t(4 * static_cast<size_t>(entries), 0);
    for (int32_t i = 0; i < entries; ++i) {
        try {
            t[4 * i] = pal.rgbB(static_cast<uint8_t>(i));
            t[4 * i + 1] = pal.rgbG(static_cast<uint8_t>(i));
            t[4 * i + 2] = pal.rgbR(static_cast<uint8_t>(i));
        } catch (const std::out_of_range&) {
        }
    }
    return t;
}

// The dithered indices as rows of `rowLength` bytes in memory order, or
// false when the dithering object holds no rows of that shape.
bool IndexRows(const clsWyPalDither& dither, uint32_t rowLength, int32_t height, std::vector<uint8_t>& rows) {
    const pix::ByteGrid& g = dither.IndexRef();
    if (!g.allocated() || static_cast<uint32_t>(g.width()) != rowLength || g.height() != height) return false;
    rows.assign(g.data(), g.data() + static_cast<size_t>(rowLength) * static_cast<size_t>(height));
    return true;
}

}  // namespace

bool clsWyDIB::Save_DIB_To_File_Paletted(const std::string& inFileSpec, clsWyDIB& inDIB, clsWyPal& inPal,
                                         clsWyPalDither& inPalDither, int16_t inBPP) {
    return SaveDIBToFilePaletted(inFileSpec, inDIB, inPal, inPalDither, inBPP).ok();
}

pix::Status clsWyDIB::SaveDIBToFilePaletted(const std::string& inFileSpec, clsWyDIB& inDIB, clsWyPal& inPal,
                                            clsWyPalDither& inPalDither, int16_t inBPP) {
    if (inDIB.DIBhDIB() == nullptr) return pix::Fail("there is no bitmap to write");
    if (inBPP != 1 && inBPP != 4 && inBPP != 8) return pix::Fail("a paletted BMP has 1, 4 or 8 bits per pixel");
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    const uint32_t row = RowLength(W, inBPP);
    const int32_t entries = 1 << inBPP;
    const uint32_t offBits = kHeadersSize + 4 * static_cast<uint32_t>(entries);
    std::vector<uint8_t> rows;
    // The indices must be the dithering of this bitmap at this depth.
    if (!IndexRows(inPalDither, row, H, rows))
        return pix::Fail("the color indices were not made for this bitmap at this depth");
    // The 1- and 4-bit mappings keep the bitmap's own memory order, the
    // 8-bit one works on a bottom-up copy. A top-down section's indices start
    // with the top row; the file wants the bottom row first.
    if (inBPP != 8 && inDIB.Header().biHeight < 0)
        for (int32_t top = 0, bottom = H - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(top) * row,
                             rows.begin() + static_cast<std::ptrdiff_t>(top + 1) * row,
                             rows.begin() + static_cast<std::ptrdiff_t>(bottom) * row);

    std::vector<uint8_t> file;
    file.reserve(offBits + rows.size());
    pix::ByteWriter w(file);
    WriteHeaders(w, W, H, inBPP, offBits, offBits + static_cast<uint32_t>(rows.size()));
    const std::vector<uint8_t> table = TableOf(inPal, entries);
    w.bytes(table.data(), table.size());
    w.bytes(rows.data(), rows.size());
    return pix::WriteFileAtomic(inFileSpec, file);
}

bool clsWyDIB::ConvertDIB_To_DIB8BPP(clsWyDIB& inDIB, clsWyDIB& inDIB8BPP, clsWyPal& inPal,
                                     clsWyPalDither& inPalDither) {
    if (inDIB.DIBhDIB() == nullptr || inDIB.DIBbpp() <= 8) return false;
    const int32_t W = inDIB.DIBWidth(), H = inDIB.DIBHeight();
    clsWyDIB T;
    if (!T.CreateBlankDIB(W, H, 32, 0xFFFFFF, false)) return false;
    PaintFromDIBtoDIB(inDIB, T, 0, 0, -1, -1, 0, 0);

    inPal.ClearUp();
    inPal.CreateOptimal(T, 256, 8, -1);
    if (inPal.PALhPal() == nullptr) return false;
    // The 256-colour dithering of T itself (T is this member's own copy), so
    // the index rows are T's memory rows, bottom row first.
    if (!inPalDither.MapPixels(MapDIBPixels(T), inPal, 8, true)) return false;

    // The 8-bit bitmap is built in memory with its first memory row holding
    // the image's top row (T stores the bottom row first).
    const uint32_t row = RowLength(W, 8);
    std::vector<uint8_t> rows;
    if (!IndexRows(inPalDither, row, H, rows)) return false;
    std::vector<uint8_t> topFirst(rows.size());
    for (int32_t y = 0; y < H; ++y)
        std::memcpy(topFirst.data() + static_cast<size_t>(y) * row,
                    rows.data() + static_cast<size_t>(H - 1 - y) * row, row);
    inDIB8BPP.ClearUp();
    return inDIB8BPP.CreateDIBFromArray(W, H, 8, topFirst, TableOf(inPal, 256), false, false);
}
