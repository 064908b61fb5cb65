// Small 32-bpp bitmaps for the editor's core tests. Colours are 0x00RRGGBB
// as a 32-bit pixel reads in memory order (B, G, R, then the fourth byte),
// and are written with a zero fourth byte as the device writes colours.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gdi.h"

namespace pixtest {

inline void SetRgb(win::Bitmap& b, int32_t x, int32_t y, uint32_t rgb) {
    uint8_t* q = b.row(y) + 4 * x;
    q[0] = rgb & 255, q[1] = (rgb >> 8) & 255, q[2] = (rgb >> 16) & 255, q[3] = 0;
}

// The colour at (x, y).
inline uint32_t RgbAt(const win::Bitmap& b, int32_t x, int32_t y) {
    const uint8_t* q = b.row(y) + 4 * x;
    return q[0] | (q[1] << 8) | (q[2] << 16);
}

// The whole pixel, fourth byte included.
inline uint32_t Raw(const win::Bitmap& b, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, b.row(y) + 4 * x, 4);
    return v;
}

inline std::unique_ptr<win::Bitmap> Bitmap32(int32_t w, int32_t h, uint32_t rgb = 0, bool topDown = true) {
    auto b = std::make_unique<win::Bitmap>();
    b->width = w;
    b->height = h;
    b->bpp = 32;
    b->stride = 4 * w;
    b->topDown = topDown;
    b->bits.assign(static_cast<size_t>(b->stride) * h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) SetRgb(*b, x, y, rgb);
    return b;
}

}  // namespace pixtest
