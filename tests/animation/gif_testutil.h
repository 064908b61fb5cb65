// Builders of small GIF streams for the codec tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "animation/gif_codec.h"

namespace giftest {

using Bytes = std::vector<uint8_t>;

inline void Le16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 255));
    b.push_back(static_cast<uint8_t>((v >> 8) & 255));
}

// "GIF89a", a logical screen and, when tableBits > 0, a global table of
// 2^tableBits grey entries (entry i = (i, i, i)).
inline Bytes Header(int w, int h, int tableBits, const char* version = "89a") {
    Bytes b;
    for (const char* c : {"GIF", version})
        for (int i = 0; i < 3; ++i) b.push_back(static_cast<uint8_t>(c[i]));
    Le16(b, w);
    Le16(b, h);
    b.push_back(tableBits > 0 ? static_cast<uint8_t>(0xF0 | (tableBits - 1)) : 0);
    b.push_back(0);
    b.push_back(0);
    for (int i = 0; i < (tableBits > 0 ? (1 << tableBits) : 0); ++i)
        b.insert(b.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    return b;
}

inline void Control(Bytes& b, int disposal, bool transparent, int index, int delay = 0) {
    b.insert(b.end(), {0x21, 0xF9, 0x04});
    b.push_back(static_cast<uint8_t>((disposal << 2) | (transparent ? 1 : 0)));
    Le16(b, delay);
    b.push_back(static_cast<uint8_t>(index));
    b.push_back(0);
}

// An image whose pixels (top row first) are encoded with our encoder.
inline void Image(Bytes& b, int left, int top, int w, int h, const std::vector<uint8_t>& pixels, int minCode,
                  bool interlaced = false) {
    b.push_back(0x2C);
    Le16(b, left);
    Le16(b, top);
    Le16(b, w);
    Le16(b, h);
    b.push_back(interlaced ? 0x40 : 0);
    b.push_back(static_cast<uint8_t>(minCode));
    gif::PixelPlane p;
    p.base = const_cast<uint8_t*>(pixels.data());
    p.stride = w;
    p.width = w;
    p.height = h;
    gif::EncodeLZW(p, minCode + 1, interlaced, b);
    b.push_back(0);
}

// An image with raw data sub-blocks given as they are.
inline void RawImage(Bytes& b, int w, int h, int minCode, const Bytes& data) {
    b.push_back(0x2C);
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, w);
    Le16(b, h);
    b.push_back(0);
    b.push_back(static_cast<uint8_t>(minCode));
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = std::min<size_t>(255, data.size() - i);
        b.push_back(static_cast<uint8_t>(n));
        b.insert(b.end(), data.begin() + static_cast<ptrdiff_t>(i), data.begin() + static_cast<ptrdiff_t>(i + n));
    }
    b.push_back(0);
}

inline void Trailer(Bytes& b) { b.push_back(0x3B); }

// Packs codes of the given widths, least significant bit first.
inline Bytes PackCodes(const std::vector<std::pair<int, int>>& codes) {
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        acc |= static_cast<uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<uint8_t>(acc & 255));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) out.push_back(static_cast<uint8_t>(acc & 255));
    return out;
}

// A plain LZW encoder that never sends a clear code after the first: once
// the table holds 4096 codes it stays full (a "deferred clear" stream).
inline Bytes EncodeWithoutClears(const std::vector<uint8_t>& px, int minCode) {
    const int clear = 1 << minCode;
    std::vector<std::pair<int, int>> codes;
    std::vector<std::vector<int>> table(4096, std::vector<int>(256, -1));
    int next = clear + 2, size = minCode + 1;
    codes.push_back({clear, size});
    int prefix = px[0];
    for (size_t i = 1; i < px.size(); ++i) {
        int c = px[i];
        if (table[prefix][c] >= 0) {
            prefix = table[prefix][c];
            continue;
        }
        codes.push_back({prefix, size});
        if (next < 4096) {
            table[prefix][c] = next++;
            if (next > (1 << size) && size < 12) ++size;
        }
        prefix = c;
    }
    codes.push_back({prefix, size});
    codes.push_back({clear + 1, size});
    return PackCodes(codes);
}

// Two frames: 4 x 4 of index 1, then 2 x 2 at (1, 2) of indices 0..3, each
// with or without a graphic control block.
inline Bytes TwoFrames(bool controlOnFirst, bool controlOnSecond) {
    Bytes b = Header(4, 4, 2);
    if (controlOnFirst) Control(b, 1, true, 2, 7);
    Image(b, 0, 0, 4, 4, std::vector<uint8_t>(16, 1), 2);
    if (controlOnSecond) Control(b, 2, true, 3, 9);
    Image(b, 1, 2, 2, 2, {0, 1, 2, 3}, 2);
    Trailer(b);
    return b;
}

}  // namespace giftest
