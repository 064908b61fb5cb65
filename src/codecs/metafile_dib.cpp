// Bitmaps carried by metafile records, and small text and colour helpers.
#include <cstring>

#include "codecs/metafile_internal.h"

namespace metafile::detail {

// Reads the header, then the channel masks or colour table that follow it, and decodes row by row
// into a new bottom-up section. The result keeps 1, 4 or 8 bits with its table unless trueColor is
// set; everything else becomes 32 bits. Returns null for a header, size, depth or compression it
// does not take, for too few pixel bytes, or when the work budget runs out.
Owned<Bitmap> DibFromRecord(const uint8_t* info, size_t infoLen, const uint8_t* bits, size_t bitsLen,
                            bool trueColor) {
    if (infoLen < 12) return nullptr;
    pix::ByteReader r(info, infoLen);
    uint32_t hsize = r.u32();
    int32_t w, h;
    uint16_t bpp;
    uint32_t comp = BI_RGB, clrUsed = 0;
    bool core = hsize == 12;
    // The 12-byte header has 16-bit sides and neither compression nor colour count, so comp and
    // clrUsed keep their defaults.
    if (core) {
        w = r.u16();
        h = r.s16();
        r.u16();
        bpp = r.u16();
    } else {
        if (hsize < 40 || hsize > infoLen) return nullptr;
        w = r.s32();
        h = r.s32();
        r.u16();
        bpp = r.u16();
        comp = r.u32();
        // Steps over the image size and both resolutions to reach the colour count.
        r.skip(12);
        clrUsed = r.u32();
    }
    // INT32_MIN is refused because the negation below would overflow.
    if (!r.ok() || w <= 0 || h == 0 || h == INT32_MIN) return nullptr;
    bool topDown = h < 0;
    int32_t ah = topDown ? -h : h;
    // Multiplied in 64 bits, and checked before any memory is taken for the pixels.
    if (static_cast<int64_t>(w) * ah > kMaxRecordBitmapPixels) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    if (comp != BI_RGB && !(comp == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return nullptr;
    size_t tableAt = hsize;
    uint32_t masks[3] = {0, 0, 0};
    if (comp == BI_BITFIELDS) {
        // From 52 bytes on, the header itself holds the masks, at offset 40; a shorter one has
        // them right behind it.
        if (hsize >= 52) {
            pix::ByteReader m(info + 40, infoLen - 40);
            for (auto& v : masks) v = m.u32();
        } else {
            if (!pix::InRange(infoLen, tableAt, 12)) return nullptr;
            for (int i = 0; i < 3; ++i) masks[i] = pix::ReadLE32(info + tableAt + 4 * i);
            tableAt += 12;
        }
    }
    std::vector<RGBQUAD> table;
    if (bpp <= 8) {
        // A count of zero or one too large means the full table: at 8 bits, 16 reads 16 entries,
        // while 0 or 300 reads 256.
        uint32_t n = clrUsed && clrUsed < (1u << bpp) ? clrUsed : (1u << bpp);
        size_t entry = core ? 3 : 4;
        // Tolerate a short table: missing entries stay black.
        table.assign(size_t(1) << bpp, RGBQUAD{});
        for (uint32_t i = 0; i < n && pix::InRange(infoLen, tableAt + i * entry, 3); ++i) {
            const uint8_t* e = info + tableAt + i * entry;
            table[i] = RGBQUAD{e[0], e[1], e[2], 0};
        }
    }
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
    int64_t stride = ((static_cast<int64_t>(w) * bpp + 31) / 32) * 4;
    // With all rows known to lie within bits, the loops below read them without further checks.
    if (static_cast<uint64_t>(stride) * ah > bitsLen) return nullptr;

    const bool paletted = bpp <= 8 && !trueColor;
    BITMAPINFOHEADER hdr;
    hdr.biWidth = w;
    hdr.biHeight = ah;  // bottom-up section
    hdr.biBitCount = static_cast<uint16_t>(paletted ? bpp : 32);
    // Every byte of every row is written below: the memory is left unset,
    // so that its pages are first touched as each row is decoded, where the
    // decoding looks at the stop.
    void* out = nullptr;
    Owned<Bitmap> bmp(CreateDIBSectionForOverwrite(nullptr, hdr, paletted ? table.data() : nullptr, &out));
    if (!bmp || !out) return nullptr;
    auto* dst = static_cast<uint8_t*>(out);
    int64_t dstride = ((static_cast<int64_t>(w) * hdr.biBitCount + 31) / 32) * 4;
    // A zero mask has to return early, since the loop would never find a set bit.
    auto shiftOf = [](uint32_t m) {
        int s = 0;
        if (!m) return 0;
        while (!(m & 1)) m >>= 1, ++s;
        return s;
    };
    auto widthOf = [](uint32_t m) {
        int n = 0;
        while (m) n += m & 1, m >>= 1;
        return n;
    };
    // Without masks of their own, 16-bit pixels are 5-5-5 with red on top.
    if (bpp == 16 && comp == BI_RGB) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (bpp == 32 && comp == BI_RGB) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    int shifts[3], widths[3];
    for (int i = 0; i < 3; ++i) shifts[i] = shiftOf(masks[i]), widths[i] = widthOf(masks[i]);
    for (int32_t row = 0; row < ah; ++row) {
        // Each row is counted as the device's work; the decoding stops with it.
        if (WorkSpent()) return nullptr;
        CountWork(int64_t{w} * work::kDecodePixel);
        // Source memory row `row` is image row (topDown ? row : ah-1-row); our section is bottom-up.
        int32_t imageRow = topDown ? row : ah - 1 - row;
        const uint8_t* s = bits + row * stride;
        // With 10 rows, memory row 0 of a top-down source goes to section row 9, and that of a
        // bottom-up source to row 0.
        uint8_t* d = dst + static_cast<int64_t>(ah - 1 - imageRow) * dstride;
        if (paletted) {
            // Source and section have the same depth and width here, so stride equals dstride and
            // the padding is copied too.
            std::memcpy(d, s, static_cast<size_t>(stride));
        } else if (bpp <= 8) {
            // Indices through the table, so the colours survive whatever the DC's colours are.
            for (int32_t x = 0; x < w; ++x) {
                int64_t bit = static_cast<int64_t>(x) * bpp;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                unsigned idx = (s[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1u << bpp) - 1);
                const RGBQUAD& q = table[idx];
                d[4 * x] = q.rgbBlue, d[4 * x + 1] = q.rgbGreen, d[4 * x + 2] = q.rgbRed, d[4 * x + 3] = 0;
            }
        } else if (bpp == 24) {
            for (int32_t x = 0; x < w; ++x) d[4 * x] = s[3 * x], d[4 * x + 1] = s[3 * x + 1], d[4 * x + 2] = s[3 * x + 2], d[4 * x + 3] = 0;
        } else {
            for (int32_t x = 0; x < w; ++x) {
                uint32_t v = bpp == 16 ? pix::ReadLE16(s + 2 * x) : pix::ReadLE32(s + 4 * x);
                uint8_t c[3];
                for (int i = 0; i < 3; ++i) {
                    uint32_t m = masks[i];
                    int wbits = widths[i];
                    uint32_t part = m ? (v & m) >> shifts[i] : 0;
                    // Wide channels keep their top 8 bits; narrow ones are scaled so that full
                    // stays full: in 5 bits, 31 gives 255 and 16 gives 131.
                    c[i] = wbits == 0 ? 0 : wbits >= 8 ? static_cast<uint8_t>(part >> (wbits - 8))
                                                       : static_cast<uint8_t>(part * 255 / ((1u << wbits) - 1));
                }
                // The masks run red, green, blue, while the section stores blue first.
                d[4 * x] = c[2], d[4 * x + 1] = c[1], d[4 * x + 2] = c[0], d[4 * x + 3] = 0;
            }
        }
    }
    return bmp;
}

// Here the pixels follow the header and its table or masks directly, so the size of those is
// worked out first to find where the pixels start.
Owned<Bitmap> PackedDib(const uint8_t* info, size_t len, bool trueColor) {
    if (len < 12) return nullptr;
    uint32_t hsize = pix::ReadLE32(info);
    size_t table = 0;
    if (hsize >= 40 && len >= 40) {
        uint16_t bpp = pix::ReadLE16(info + 14);
        uint32_t comp = pix::ReadLE32(info + 16);
        uint32_t used = pix::ReadLE32(info + 32);
        // At 8 bits, 16 used colours take 64 bytes, and a count of 0 takes 1024.
        if (bpp <= 8) table = 4 * static_cast<size_t>(used && used < (1u << bpp) ? used : (1u << (bpp & 15)));
        if (comp == BI_BITFIELDS && hsize == 40) table = 12;
    } else if (hsize == 12) {
        uint16_t bpp = pix::ReadLE16(info + 10);
        if (bpp <= 8) table = 3 * (size_t(1) << (bpp & 15));
    } else {
        return nullptr;
    }
    // Subtracting after the first test avoids both a wrapped difference and an overflowing sum.
    if (hsize > len || table > len - hsize) return nullptr;
    return DibFromRecord(info, hsize + table, info + hsize + table, len - hsize - table, trueColor);
}

// Both offsets count from the start of the record, and both ranges are checked before a pointer is
// formed from them.
Owned<Bitmap> RecordDib(const uint8_t* rec, size_t recLen, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                        uint32_t cbBits, bool trueColor) {
    if (!cbBmi || !pix::InRange(recLen, offBmi, cbBmi) || !pix::InRange(recLen, offBits, cbBits)) return nullptr;
    return DibFromRecord(rec + offBmi, cbBmi, rec + offBits, cbBits, trueColor);
}

// A PALETTEENTRY (red, green, blue, flags) as a colour-table entry.
RGBQUAD ReadPaletteEntry(Fields& f) {
    uint32_t v = f.u32();
    // Red is the lowest byte: 0x00332211 gives blue 0x33, green 0x22, red 0x11. The flags land in
    // the reserved byte.
    return RGBQUAD{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
                   static_cast<uint8_t>(v >> 24)};
}

// Converts at most chars 16-bit units, ending early at a zero unit; p must hold two bytes for
// each.
std::string Utf16ToUtf8(const uint8_t* p, size_t chars) {
    std::string out;
    for (size_t i = 0; i < chars; ++i) {
        uint32_t c = pix::ReadLE16(p + 2 * i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars) {
            uint32_t lo = pix::ReadLE16(p + 2 * (i + 1));
            if (lo >= 0xDC00 && lo < 0xE000) {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        if (c == 0) break;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 63));
        } else if (c < 0x10000) {
            // U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 63));
            out += static_cast<char>(0x80 | (c & 63));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 63));
            out += static_cast<char>(0x80 | ((c >> 6) & 63));
            out += static_cast<char>(0x80 | (c & 63));
        }
    }
    return out;
}

// The sides are taken as they stand, so right may be less than left and bottom less than top.
RECT ReadRectL(Fields& f) {
    RECT r;
    r.left = f.s32(), r.top = f.s32(), r.right = f.s32(), r.bottom = f.s32();
    return r;
}

}  // namespace metafile::detail
