#include "iconfile/ico_rows.h"

#include <cstring>

#include "iconfile/ico_format.h"

namespace ico {

namespace {

inline uint8_t Bit(const uint8_t* row, int32_t x) { return BitFromLeft(row[x >> 3], x & 7); }

// The first w bits of a row, leftmost bit first, one byte (0 or 1) each.
void UnpackBits(const uint8_t* row, int32_t w, uint8_t* out) {
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        const uint8_t b = row[x >> 3];
        for (int32_t k = 0; k < 8; ++k) out[x + k] = static_cast<uint8_t>((b >> (7 - k)) & 1);
    }
    for (; x < w; ++x) out[x] = Bit(row, x);
}

}  // namespace

pix::Result<EntryRows> DecodeEntryRows(std::span<const uint8_t> data, const RowLayout& layout) {
    const int32_t w = layout.width, h = layout.height, bpp = layout.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return pix::Fail("unsupported bit count");
    if (w < 1 || h < 1 || w > kMaxBitmapSide || h > kMaxBitmapSide) return pix::Fail("bitmap size out of range");
    if (layout.tableEntries < 0 || layout.tableEntries > 256) return pix::Fail("color table size out of range");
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

    // The depth is decided once a row: the indices of a row are unpacked
    // first, then looked up in the table.
    for (int32_t row = 0; row < h; ++row, p += rowBytes) {
        const size_t first = static_cast<size_t>(row) * w;
        uint8_t* dst = out.bgra.data() + first * 4;
        if (bpp == 32) {
            std::memcpy(dst, p, static_cast<size_t>(w) * 4);
            continue;
        }
        if (bpp == 24) {
            for (int32_t x = 0; x < w; ++x) std::memcpy(dst + x * 4, p + x * 3, 3);
            continue;
        }
        uint8_t* index = out.index.data() + first;
        if (bpp == 1)
            UnpackBits(p, w, index);
        else if (bpp == 4)
            for (int32_t x = 0; x < w; ++x) index[x] = (x & 1) ? (p[x >> 1] & 0x0F) : (p[x >> 1] >> 4);
        else
            std::memcpy(index, p, static_cast<size_t>(w));
        for (int32_t x = 0; x < w; ++x)
            if (index[x] < layout.tableEntries) std::memcpy(dst + x * 4, out.table.data() + index[x] * 4, 3);
    }

    // The AND rows follow the colour rows, one bit a pixel, 4-byte aligned.
    const uint8_t* end = data.data() + data.size();
    for (int32_t row = 0; row < h; ++row, p += andStride) {
        if (end - p < andStride) {
            out.maskShort = true;
            break;
        }
        UnpackBits(p, w, out.mask.data() + static_cast<size_t>(row) * w);
    }
    return out;
}

}  // namespace ico
