// Pixel helpers shared by the bitmap, icon and animation tests.
#pragma once

#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "bitmap/clsWyDIB.h"
#include "platform/gdi.h"
#include "platform/picturebox.h"

namespace pixtest {

// A colour-table entry or 32-bpp pixel by its bytes in memory order.
inline win::RGBQUAD Q(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 0) { return win::RGBQUAD{b, g, r, a}; }

// All four bytes equal.
inline bool Same(const win::RGBQUAD& a, const win::RGBQUAD& b) {
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed &&
           a.rgbReserved == b.rgbReserved;
}

// A w x h 32-bit bitmap whose pixel (x, memory row y) is memPixel(x, y).
inline void Make32(clsWyDIB& d, int32_t w, int32_t h,
                   const std::function<win::RGBQUAD(int32_t x, int32_t memRow)>& memPixel, bool bottomUp = false) {
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0, bottomUp));
    auto v = clsWyDIB::MapDIBPixels(d);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) v(x, y) = memPixel(x, y);
}

// The palette index at (x, memory row y) of an 8-bpp bitmap.
inline int IndexAt(clsWyDIB& dib, int x, int y) { return clsWyDIB::MapScanlineBytes(dib)(x, y); }

// Sizes the picture box to w x h and paints each pixel with f(x, y) (0x00BBGGRR).
inline void Paint(pix::PictureBox& box, int w, int h, uint32_t (*f)(int, int)) {
    box.SetInnerSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) win::SetPixelV(box.hDC(), x, y, f(x, y));
}

}  // namespace pixtest
