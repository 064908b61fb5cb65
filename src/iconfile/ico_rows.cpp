#include "iconfile/ico_rows.h"

#include <cstring>

#include "iconfile/ico_format.h"

namespace ico {

namespace {

inline uint8_t Bit(const uint8_t* row, int32_t x) { return BitFromLeft(row[x >> 3], x & 7); }

}  // namespace

pix::Result<EntryRows> DecodeEntryRows(std::span<const uint8_t> data, const RowLayout& layout) {
    const int32_t w = layout.width, h = layout.height, bpp = layout.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return pix::Fail("unsupported bit count");
    if (w < 1 || h < 1 || w > kMaxBitmapSide || h > kMaxBitmapSide) return pix::Fail("bitmap size out of range");
    if (layout.tableEntries < 0 || layout.tableEntries > 256) return pix::Fail("colour table size out of range");
    const int64_t minRow = XorStride(w, bpp);
    const int64_t rowBytes = layout.rowBytes > 0 ? layout.rowBytes : minRow;
    // A row never reads past its own length (the packed pixels need at most
    // the aligned stride, less its padding).
    if (rowBytes < (static_cast<int64_t>(w) * bpp + 7) / 8 || rowBytes > 4 * minRow + 4)
        return pix::Fail("row length out of range");

    const int64_t tableBytes = int64_t{4} * layout.tableEntries;
    const int64_t xorBytes = rowBytes * h;
    const int64_t andStride = AndStride(w);
    const int64_t andBytes = andStride * h;
    const uint64_t need = static_cast<uint64_t>(tableBytes + xorBytes + (layout.maskMayEndEarly ? 0 : andBytes));
    if (!pix::InRange(data.size(), 0, need)) return pix::Fail("bitmap data runs past the end of the file");

    EntryRows out;
    out.width = w, out.height = h, out.bitCount = bpp;
    const uint8_t* p = data.data();
    out.table.assign(p, p + tableBytes);
    p += tableBytes;
    const size_t pixels = static_cast<size_t>(w) * h;
    out.bgra.assign(pixels * 4, 0);
    out.mask.assign(pixels, 0);
    if (bpp <= 8) out.index.assign(pixels, 0);

    for (int32_t row = 0; row < h; ++row, p += rowBytes) {
        const size_t first = static_cast<size_t>(row) * w;
        uint8_t* dst = out.bgra.data() + first * 4;
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = dst + x * 4;
            if (bpp <= 8) {
                unsigned idx;
                if (bpp == 1) idx = Bit(p, x);
                else if (bpp == 4) idx = (x & 1) ? (p[x >> 1] & 0x0F) : (p[x >> 1] >> 4);
                else idx = p[x];
                out.index[first + x] = static_cast<uint8_t>(idx);
                if (static_cast<int32_t>(idx) < layout.tableEntries) std::memcpy(px, out.table.data() + idx * 4, 3);
            } else if (bpp == 24) {
                std::memcpy(px, p + x * 3, 3);
            } else {
                std::memcpy(px, p + x * 4, 4);
            }
        }
    }

    // The AND rows follow the colour rows, one bit a pixel, 4-byte aligned.
    const uint8_t* end = data.data() + data.size();
    for (int32_t row = 0; row < h; ++row, p += andStride) {
        if (end - p < andStride) {
            out.maskShort = true;
            break;
        }
        uint8_t* dst = out.mask.data() + static_cast<size_t>(row) * w;
        for (int32_t x = 0; x < w; ++x) dst[x] = Bit(p, x);
    }
    return out;
}

}  // namespace ico
