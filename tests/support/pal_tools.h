// Helpers for the palette, dithering, PCX and TGA tests: plain pixel
// buffers, a scratch folder, and the independent tools (ImageMagick,
// netpbm) run from the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "platform/gdi.h"

#include "support/testtools.h"

namespace paltools {

// A plain 32-bit image (blue, green, red, alpha cells) viewed by memory row.
struct Pixels {
    int32_t w = 0, h = 0;
    std::vector<win::RGBQUAD> px;
    Pixels() = default;
    Pixels(int32_t width, int32_t height, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) : w(width), h(height) {
        win::RGBQUAD q;
        q.rgbRed = r, q.rgbGreen = g, q.rgbBlue = b;
        px.assign(static_cast<size_t>(w) * h, q);
    }
    DIBPixelView view() { return DIBPixelView{px.data(), w, h}; }
    win::RGBQUAD& at(int32_t x, int32_t y) { return px[static_cast<size_t>(y) * w + x]; }
    void set(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) {
        auto& q = at(x, y);
        q.rgbRed = r, q.rgbGreen = g, q.rgbBlue = b, q.rgbReserved = a;
    }
};

struct RGB {
    int r, g, b;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// One row of pixels, scanned left to right.
inline Pixels Row(std::initializer_list<RGB> colours) {
    Pixels p(static_cast<int32_t>(colours.size()), 1);
    int32_t x = 0;
    for (const RGB& c : colours) p.set(x++, 0, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b));
    return p;
}

using testtools::Capture;
using testtools::HaveTool;
using testtools::MagickRGBA;
using testtools::Quote;
using testtools::ReadBytes;
using testtools::RunCmd;
using testtools::WriteBytes;
using testtools::WriteNetpbm;

// A scratch folder for one test, removed when the object ends.
class Scratch {
public:
    explicit Scratch(const std::string& name) {
        dir_ = std::filesystem::temp_directory_path() /
               ("pix-pal-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~Scratch() { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& file) const { return (dir_ / file).string(); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// A deterministic test picture: smooth gradients with some noise, RGBA top row first.
inline std::vector<uint8_t> PhotoLike(int w, int h, bool alpha = false) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % 9) - 4;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            p[0] = clamp(x * 255 / (w > 1 ? w - 1 : 1) + noise);
            p[1] = clamp(y * 255 / (h > 1 ? h - 1 : 1) - noise);
            p[2] = clamp(((x + y) * 97) % 256);
            p[3] = alpha ? clamp((x * 37 + y * 11) % 256) : 255;
        }
    return rgba;
}

}  // namespace paltools

namespace paltools {

// A 32-bit top-down bitmap (memory row 0 the top row) holding RGBA pixels
// given top row first.
inline bool MakeDIB(clsWyDIB& dib, int w, int h, const std::vector<uint8_t>& rgba) {
    if (!dib.CreateBlankDIB(w, h, 32, 0xFFFFFF, true)) return false;
    const DIBPixelView px = clsWyDIB::MapDIBPixels(dib);
    if (!px) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            win::RGBQUAD& q = px(x, y);
            q.rgbRed = p[0], q.rgbGreen = p[1], q.rgbBlue = p[2], q.rgbReserved = p[3];
        }
    return true;
}

// The RGBA pixels of a 32-bit bitmap, top row first; alpha forced to 255 unless keepAlpha.
inline std::vector<uint8_t> DIBRGBA(const clsWyDIB& dib, bool keepAlpha = false) {
    std::vector<uint8_t> out;
    const DIBPixelView px = clsWyDIB::MapDIBPixels(dib);
    if (!px) return out;
    // The creation flag set means a top-down section: memory row y is image row y.
    const bool topDown = dib.BottomUp();
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const win::RGBQUAD& q = px(x, topDown ? y : px.height - 1 - y);
            out.push_back(q.rgbRed), out.push_back(q.rgbGreen), out.push_back(q.rgbBlue);
            out.push_back(keepAlpha ? q.rgbReserved : 255);
        }
    return out;
}

}  // namespace paltools
