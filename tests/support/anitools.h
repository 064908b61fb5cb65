// Helpers for the animated cursor and multi-item tests: cursor and icon
// files made by ImageMagick and icotool in the test run, and a RIFF builder
// that lays out chunks exactly as a test asks (independent of our writer).
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "animation/ani_format.h"
#include "platform/gdi.h"
#include "support/icotools.h"

namespace anitest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The line end of the messages the dialogs show.
inline const std::string kCrLf = "\r\n";

inline Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void Le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline uint32_t Get32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline std::string Tag(const Bytes& b, size_t at) { return std::string(reinterpret_cast<const char*>(&b[at]), 4); }

// The frames of an animated cursor as its file stores them (each a whole
// icon or cursor file), in file order, as our reader walks it; none when it
// cannot.
inline std::vector<Bytes> FrameFiles(const Bytes& ani) {
    ani::AniLayout l;
    std::vector<Bytes> out;
    if (!ani::ParseAni(ani, l)) return out;
    for (const ani::ChunkRef& c : l.frames) out.emplace_back(ani.begin() + c.data, ani.begin() + c.data + c.size);
    return out;
}

// One image of an icon or cursor file: its 16 directory bytes and its data
// (none when the entry points outside the file), and its hot spot as a
// cursor's entry gives it.
struct FileImage {
    Bytes entry, data;
    int hotX() const { return entry[4] | entry[5] << 8; }
    int hotY() const { return entry[6] | entry[7] << 8; }
};

// The images of an icon or cursor file, in directory order.
inline std::vector<FileImage> ImagesOf(const Bytes& f) {
    std::vector<FileImage> out;
    const size_t count = f.size() < 6 ? 0 : (f[4] | f[5] << 8);
    for (size_t j = 0; j < count && 6 + 16 * (j + 1) <= f.size(); ++j) {
        const size_t at = 6 + 16 * j;
        FileImage im;
        im.entry.assign(f.begin() + at, f.begin() + at + 16);
        const uint64_t n = Get32(f, at + 8), o = Get32(f, at + 12);
        if (o + n <= f.size()) im.data.assign(f.begin() + o, f.begin() + o + n);
        out.push_back(im);
    }
    return out;
}

// A chunk: tag, size, data and (when pad) a zero byte after odd-sized data.
inline Bytes Chunk(const std::string& tag, const Bytes& data, bool pad = true) {
    Bytes b(tag.begin(), tag.end());
    Le32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (pad && (data.size() & 1)) b.push_back(0);
    return b;
}
inline Bytes List(const std::string& type, const std::vector<Bytes>& chunks) {
    Bytes d(type.begin(), type.end());
    for (const auto& c : chunks) d.insert(d.end(), c.begin(), c.end());
    return Chunk("LIST", d);
}
inline Bytes Text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}
inline Bytes Values(const std::vector<uint32_t>& v) {
    Bytes b;
    for (uint32_t x : v) Le32(b, x);
    return b;
}
inline Bytes Anih(uint32_t frames, uint32_t steps, uint32_t rate, uint32_t flags) {
    return Chunk("anih", Values({36, frames, steps, 0, 0, 0, 0, rate, flags}));
}
// "RIFF" size "ACON" and the chunks; riffSizeDelta changes the stated size.
inline Bytes Riff(const std::vector<Bytes>& chunks, int64_t riffSizeDelta = 0) {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'C', 'O', 'N'};
    for (const auto& c : chunks) b.insert(b.end(), c.begin(), c.end());
    const uint32_t size = static_cast<uint32_t>(static_cast<int64_t>(b.size()) - 8 + riffSizeDelta);
    std::memcpy(&b[4], &size, 4);
    return b;
}

// A square picture of side s with an opaque block whose colour depends on k,
// written by ImageMagick.
inline bool MakePicture(const fs::path& png, int side, int k, bool alpha = false) {
    const std::string colour = k % 3 == 0 ? "red" : k % 3 == 1 ? "blue" : "lime";
    const int a = 1 + (k % 4), b2 = side / 2 + (k % 5);
    std::string cmd = "convert -size " + std::to_string(side) + "x" + std::to_string(side) + " xc:none -fill " +
                      colour + " -draw 'rectangle " + std::to_string(a) + "," + std::to_string(a) + " " +
                      std::to_string(b2) + "," + std::to_string(b2 + 1) + "'";
    if (alpha) cmd += " -fill 'rgba(0,0,255,0.5)' -draw 'rectangle 0," + std::to_string(side - 4) + " " +
                      std::to_string(side - 1) + "," + std::to_string(side - 1) + "'";
    cmd += " -depth 8 " + icotest::Q(png);
    return icotest::Shell(cmd) == 0;
}

// Runs icotool -c with the given options and pictures.
inline bool IcoTool(const fs::path& out, const std::string& args) {
    return icotest::Shell("icotool -c -o " + icotest::Q(out) + " " + args) == 0 && fs::exists(out);
}

// An animated cursor of `frames` frames, each a cursor file made by icotool
// with one 32-bpp image per side in `sides` (in that order), so that every
// frame holds the same cursor groups; 6 jiffies a step. Pictures and frames
// are made in `dir`.
inline bool MakeGroupedAni(const fs::path& dir, const fs::path& ani, int frames, const std::vector<int>& sides) {
    std::vector<Bytes> icons;
    for (int f = 0; f < frames; ++f) {
        std::string args = "--cursor --hotspot-x=1 --hotspot-y=1";
        for (size_t i = 0; i < sides.size(); ++i) {
            const fs::path png = dir / ("grp" + std::to_string(f) + "_" + std::to_string(i) + ".png");
            if (!MakePicture(png, sides[i], f + static_cast<int>(i))) return false;
            args += " -b 32 " + icotest::Q(png);
        }
        const fs::path cur = dir / ("grp" + std::to_string(f) + ".cur");
        if (!IcoTool(cur, args)) return false;
        icons.push_back(Chunk("icon", ReadAll(cur)));
    }
    const auto n = static_cast<uint32_t>(frames);
    WriteAll(ani, Riff({Anih(n, n, 6, 1), List("fram", icons)}));
    return true;
}

// A 32-bpp memory device context of w x h pixels.
struct Canvas {
    win::HDC dc = nullptr;
    win::HBITMAP bmp = nullptr;
    win::HGDIOBJ old = nullptr;
    Canvas(int w, int h) {
        dc = win::CreateCompatibleDC(nullptr);
        win::BITMAPINFOHEADER bh;
        bh.biWidth = w, bh.biHeight = h, bh.biBitCount = 32;
        void* bits = nullptr;
        bmp = win::CreateDIBSection(dc, bh, nullptr, &bits);
        old = win::SelectObject(dc, bmp);
    }
    ~Canvas() {
        win::SelectObject(dc, old);
        win::DeleteObject(bmp);
        win::DeleteDC(dc);
    }
};

}  // namespace anitest
