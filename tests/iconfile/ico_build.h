// Builds small icon files byte by byte for tests that need a precise (often
// broken) layout. Every entry's block is laid out as the format says unless
// the test changes fields afterwards.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "iconfile/ico_format.h"
#include "platform/bytes.h"

namespace icobuild {

struct BitmapSpec {
    int32_t width = 16, height = 16, bpp = 4;
    uint8_t bColorCount = 0xFF;  // 0xFF: what the depth implies
    int16_t wPlanes = 1, wBitCount = -1;  // -1: the depth
    int32_t biHeightOverride = 0;
    uint32_t compression = 0;
    // Pixel (x, y from the top): palette index or 0x00RRGGBB colour; alpha for 32 bpp.
    uint32_t (*pixel)(int x, int y) = nullptr;
    uint8_t (*alpha)(int x, int y) = nullptr;
    bool (*transparent)(int x, int y) = nullptr;
    std::vector<uint32_t> palette;  // 0x00RRGGBB, 2^bpp entries (missing ones black)
};

// Palette index (x + y) mod 16 at (x, y).
inline uint32_t DiagonalIndex(int x, int y) { return static_cast<uint32_t>((x + y) % 16); }

// A w x h entry of depth bpp whose pixels are DiagonalIndex over a grey ramp
// of 16 colours.
inline BitmapSpec DiagonalSpec(int w, int h, int bpp) {
    BitmapSpec s;
    s.width = w, s.height = h, s.bpp = bpp;
    s.pixel = DiagonalIndex;
    for (int i = 0; i < 16; ++i) s.palette.push_back(static_cast<uint32_t>(i * 0x0F0F0F));
    return s;
}

// The entry's image block: header, table, XOR rows, AND rows.
inline pix::Bytes BitmapBlock(const BitmapSpec& s) {
    pix::Bytes b;
    pix::ByteWriter w(b);
    win::BITMAPINFOHEADER h;
    h.biWidth = s.width;
    h.biHeight = s.biHeightOverride ? s.biHeightOverride : 2 * s.height;
    h.biBitCount = static_cast<uint16_t>(s.bpp);
    h.biCompression = s.compression;
    ico::PutInfoHeader(w, h);
    if (s.bpp <= 8) {
        for (int i = 0; i < (1 << s.bpp); ++i) {
            const uint32_t c = i < static_cast<int>(s.palette.size()) ? s.palette[i] : 0;
            w.u8(c & 255), w.u8((c >> 8) & 255), w.u8((c >> 16) & 255), w.u8(0);
        }
    }
    const int64_t xs = ico::XorStride(s.width, s.bpp), as = ico::AndStride(s.width);
    for (int y = s.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(xs), 0);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.pixel ? s.pixel(x, y) : 0;
            switch (s.bpp) {
                case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
                case 4: row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = static_cast<uint8_t>(v); break;
                case 24:
                    row[x * 3] = v & 255, row[x * 3 + 1] = (v >> 8) & 255, row[x * 3 + 2] = (v >> 16) & 255;
                    break;
                case 32:
                    row[x * 4] = v & 255, row[x * 4 + 1] = (v >> 8) & 255, row[x * 4 + 2] = (v >> 16) & 255;
                    row[x * 4 + 3] = s.alpha ? s.alpha(x, y) : 255;
                    break;
                default: break;
            }
        }
        w.bytes(row.data(), row.size());
    }
    for (int y = s.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(as), 0);
        for (int x = 0; x < s.width; ++x)
            if (s.transparent && s.transparent(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        w.bytes(row.data(), row.size());
    }
    return b;
}

struct Block {
    ICONDIRENTRY entry;
    pix::Bytes data;
};

inline Block BitmapEntry(const BitmapSpec& s) {
    Block b;
    b.data = BitmapBlock(s);
    b.entry.bWidth = static_cast<uint8_t>(s.width >= 256 ? 0 : s.width);
    b.entry.bHeight = static_cast<uint8_t>(s.height >= 256 ? 0 : s.height);
    b.entry.bColorCount = s.bColorCount != 0xFF ? s.bColorCount
                          : s.bpp == 1          ? 2
                          : s.bpp == 4          ? 16
                                                : 0;
    b.entry.wPlanes = s.wPlanes;
    b.entry.wBitCount = s.wBitCount >= 0 ? s.wBitCount : static_cast<int16_t>(s.bpp);
    b.entry.dwBytesInRes = static_cast<int32_t>(b.data.size());
    return b;
}

inline Block RawEntry(pix::Bytes data, uint8_t w = 32, uint8_t h = 32, int16_t bitCount = 32) {
    Block b;
    b.data = std::move(data);
    b.entry.bWidth = w;
    b.entry.bHeight = h;
    b.entry.wPlanes = 1;
    b.entry.wBitCount = bitCount;
    b.entry.dwBytesInRes = static_cast<int32_t>(b.data.size());
    return b;
}

// A file of the given blocks, laid out one after the other behind the
// directory. `fix` may change the entries after the offsets are set.
template <typename Fix = void (*)(std::vector<ICONDIRENTRY>&)>
inline pix::Bytes File(std::vector<Block> blocks, int16_t idType = 1, Fix fix = [](std::vector<ICONDIRENTRY>&) {}) {
    std::vector<ICONDIRENTRY> entries;
    int32_t off = static_cast<int32_t>(6 + 16 * blocks.size());
    for (auto& b : blocks) {
        b.entry.dwImageOffset = off;
        off += static_cast<int32_t>(b.data.size());
        entries.push_back(b.entry);
    }
    fix(entries);
    pix::Bytes out;
    pix::ByteWriter w(out);
    ico::PutIconDir(w, ICONDIR{0, idType, static_cast<int16_t>(blocks.size())});
    for (const auto& e : entries) ico::PutDirEntry(w, e);
    for (const auto& b : blocks) w.bytes(b.data.data(), b.data.size());
    return out;
}

// A minimal PNG header (signature + IHDR with a correct CRC), optionally
// followed by more bytes; enough for the header checks.
inline uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}
inline pix::Bytes PngHead(uint32_t w, uint32_t h, uint8_t depth = 8, uint8_t colorType = 6, bool badCrc = false) {
    pix::Bytes b = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    pix::ByteWriter wr(b);
    wr.be32(13);
    const size_t typeAt = b.size();
    wr.str("IHDR");
    wr.be32(w), wr.be32(h), wr.u8(depth), wr.u8(colorType), wr.u8(0), wr.u8(0), wr.u8(0);
    wr.be32(Crc(b.data() + typeAt, 17) ^ (badCrc ? 1u : 0u));
    return b;
}

// A whole PNG stream of `bytes` bytes (at least 57): the header above, an
// IDAT chunk whose data fills the rest (zeros: enough for the checks made
// before decoding) and IEND.
inline pix::Bytes PngStream(uint32_t w, uint32_t h, size_t bytes) {
    pix::Bytes b = PngHead(w, h);
    auto chunk = [&](const char* type, size_t length) {
        pix::ByteWriter wr(b);
        wr.be32(static_cast<uint32_t>(length));
        const size_t typeAt = b.size();
        wr.str(type);
        b.resize(b.size() + length, 0);
        pix::ByteWriter(b).be32(Crc(b.data() + typeAt, 4 + length));
    };
    chunk("IDAT", bytes > 57 ? bytes - 57 : 0);
    chunk("IEND", 0);
    return b;
}

}  // namespace icobuild
