// Small fixtures for the graphics device tests: a DIB section selected in
// its own memory DC, with direct access to its pixels.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace gditest {

struct Surface {
    win::HDC dc = nullptr;
    win::HBITMAP bmp = nullptr;
    win::HGDIOBJ old = nullptr;
    uint8_t* bits = nullptr;
    int w = 0, h = 0, bpp = 0;

    Surface(int width, int height, int bitsPerPixel, bool topDown = true, const std::vector<win::RGBQUAD>& table = {})
        : w(width), h(height), bpp(bitsPerPixel) {
        win::BITMAPINFOHEADER hdr;
        hdr.biWidth = width;
        hdr.biHeight = topDown ? -height : height;
        hdr.biBitCount = static_cast<uint16_t>(bitsPerPixel);
        void* p = nullptr;
        std::vector<win::RGBQUAD> full = table;
        if (bitsPerPixel <= 8 && !full.empty()) full.resize(size_t(1) << bitsPerPixel);
        dc = win::CreateCompatibleDC(nullptr);
        bmp = win::CreateDIBSection(dc, hdr, full.empty() ? nullptr : full.data(), &p);
        bits = static_cast<uint8_t*>(p);
        old = win::SelectObject(dc, bmp);
    }
    ~Surface() {
        win::SelectObject(dc, old);
        win::DeleteObject(bmp);
        win::DeleteDC(dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // 32 bpp pixel as 0xAARRGGBB (image row y, top = 0).
    uint32_t px(int x, int y) const {
        uint32_t v;
        std::memcpy(&v, bmp->row(y) + 4 * x, 4);
        return v;
    }
    void setPx(int x, int y, uint32_t v) { std::memcpy(bmp->row(y) + 4 * x, &v, 4); }
    void fill(uint32_t v) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) setPx(x, y, v);
    }
    // Byte of a row (any depth).
    uint8_t* row(int y) { return bmp->row(y); }
    // Which pixels equal `v` (32 bpp), as rows of '#' and '.'.
    std::vector<std::string> mask(uint32_t v) const {
        std::vector<std::string> out;
        for (int y = 0; y < h; ++y) {
            std::string s;
            for (int x = 0; x < w; ++x) s += px(x, y) == v ? '#' : '.';
            out.push_back(s);
        }
        return out;
    }
};

// A white 32-bpp surface for drawing that is read back by colour.
struct WhiteSurface : Surface {
    WhiteSurface(int width, int height) : Surface(width, height, 32) { win::PatBlt(dc, 0, 0, w, h, win::WHITENESS); }
    // The colour of (x, y) as a COLORREF, alpha dropped.
    win::COLORREF At(int x, int y) const { return win::GetPixel(dc, x, y) & 0xFFFFFF; }
    // How many pixels are `c`.
    int Count(win::COLORREF c) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += At(x, y) == c;
        return n;
    }
    // Every pixel's colour, rows top first.
    std::vector<win::COLORREF> Pixels() const {
        std::vector<win::COLORREF> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(At(x, y));
        return out;
    }
};

inline std::vector<win::RGBQUAD> Table(std::initializer_list<uint32_t> rgbs) {
    std::vector<win::RGBQUAD> t;
    for (uint32_t c : rgbs) {
        win::RGBQUAD q;
        q.rgbRed = static_cast<uint8_t>(c >> 16);
        q.rgbGreen = static_cast<uint8_t>(c >> 8);
        q.rgbBlue = static_cast<uint8_t>(c);
        t.push_back(q);
    }
    return t;
}

}  // namespace gditest
