// Icon and cursor fixtures made in the test run by independent tools:
// Pillow draws the pictures, icotool packs them (icotool -c, -r for raw PNG
// entries), icotool -x / -l and ImageMagick read results back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "platform/grid.h"
#include "platform/picturebox.h"
#include "support/icotools.h"
#include "support/pil_raster.h"

namespace fixtures20 {

namespace fs = std::filesystem;
using icotest::Q;
using icotest::Shell;

inline bool HaveTools() {
    return piltools::Have() && icotest::HaveTool("icotool") && icotest::HaveTool("convert");
}

// Pictures by pattern name:
//  "alpha": colour ramps, a transparent corner, opaque left half, graded
//           alpha on the right (a 32-bpp icon);
//  "mask":  red and blue with some fully transparent pixels (16 colours);
//  "two":   black and white with a transparent corner (1 bpp);
//  "pal":   100 colours of no standard set, a transparent corner (8 bpp);
//  "many":  300+ colours, opaque but a transparent corner (24 bpp);
//  "flat":  one opaque colour.
inline bool MakePng(const fs::path& path, int w, int h, const std::string& pattern) {
    const std::string script = R"(
w, h, pat = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
im = Image.new('RGBA', (w, h))
for y in range(h):
    for x in range(w):
        corner = x < 3 and y < 3
        if pat == 'alpha':
            a = 0 if corner else (255 if x < w // 2 else 40 + (x * 5) % 200)
            c = ((x * 8) % 256, (y * 8) % 256, ((x + y) * 4) % 256, a)
        elif pat == 'mask':
            c = (255, 0, 0, 255) if (x + y) % 3 else (0, 0, 255, 255)
            if corner: c = (0, 0, 0, 0)
        elif pat == 'two':
            c = (0, 0, 0, 255) if (x // 2 + y) % 2 else (255, 255, 255, 255)
            if corner: c = (0, 0, 0, 0)
        elif pat == 'pal':
            c = ((x % 10) * 20, (y % 10) * 20, 100, 0 if corner else 255)
        elif pat == 'many':
            c = ((x * 7) % 256, (y * 9) % 256, (x * y) % 256, 0 if corner else 255)
        else:
            c = (10, 200, 30, 255)
        im.putpixel((x, y), c)
im.save(sys.argv[1])
)";
    return piltools::Run(script, {path.string(), std::to_string(w), std::to_string(h), pattern});
}

// MakePng's picture `pattern` at w x h as PATTERNwxh.png in `dir`, made
// on the first call (a later one answers the same file); failing to make
// it fails the test.
inline fs::path PatternPng(const fs::path& dir, int w, int h, const std::string& pattern) {
    const fs::path p = dir / (pattern + std::to_string(w) + "x" + std::to_string(h) + ".png");
    if (!fs::exists(p)) {
        EXPECT_TRUE(MakePng(p, w, h, pattern)) << p;
    }
    return p;
}

// The pictures the multi-item files are made of, as <name>.png in `dir`:
// m16 (16 x 16 "mask"), p32 (32 x 32 "pal"), a48 (48 x 48 "alpha"), big
// (256 x 256 "alpha") and a32 (32 x 32 "alpha").
inline bool MakeItemPictures(const fs::path& dir) {
    for (auto [name, side, pattern] : {std::tuple{"m16", 16, "mask"}, {"p32", 32, "pal"}, {"a48", 48, "alpha"},
                                       {"big", 256, "alpha"}, {"a32", 32, "alpha"}})
        if (!MakePng(dir / (std::string(name) + ".png"), side, side, pattern)) return false;
    return true;
}

// icotool -c's arguments for the four-item icon of those pictures: 16 x 16
// at 4 bits, the 256-px picture as a raw PNG entry (second, so that the
// entries behind it move), 32 x 32 at 8 bits and 48 x 48 at 32 bits.
inline std::string FourItemArgs(const fs::path& dir) {
    return "-b 4 " + Q(dir / "m16.png") + " -r " + Q(dir / "big.png") + " -b 8 " + Q(dir / "p32.png") + " -b 32 " +
           Q(dir / "a48.png");
}

// icotool -c's arguments for the two-item cursor of those pictures: 32 x 32
// at 8 bits with its hot spot at (3, 4), 48 x 48 at 32 bits at (9, 10).
inline std::string TwoCursorArgs(const fs::path& dir) {
    return "--cursor -X 3 -Y 4 -b 8 " + Q(dir / "p32.png") + " --cursor -X 9 -Y 10 -b 32 " + Q(dir / "a48.png");
}

// A test with a scratch folder of its own (dir_, named after `name`), made
// before each test and removed after it; the test skips when Pillow,
// icotool or ImageMagick is missing.
class ScratchTest : public ::testing::Test {
protected:
    explicit ScratchTest(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir(name_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // PatternPng in the scratch folder.
    fs::path Png(int w, int h, const std::string& pattern) { return PatternPng(dir_, w, h, pattern); }
    fs::path dir_;

private:
    std::string name_;
};

// icotool -c with the given arguments (file names quoted by the caller).
inline bool IcoCreate(const fs::path& out, const std::string& args) {
    return Shell("icotool -c -o " + Q(out) + " " + args + " 2>/dev/null") == 0;
}

// icotool -l's lines.
inline std::vector<std::string> IcoList(const fs::path& file) {
    std::string out;
    if (Shell("icotool -l " + Q(file) + " 2>&1", &out) != 0) return {};
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t nl = out.find('\n', at);
        if (nl == std::string::npos) nl = out.size();
        if (nl > at) lines.push_back(out.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

// One value of an icotool -l line ("--hotspot-x=15" -> 15), -1 when absent.
inline int ListedValue(const std::string& line, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("--" + key + "=([0-9]+)"))) return -1;
    return std::stoi(m[1]);
}

// Extracts entry `index` (1-based) of an icon or cursor file with icotool -x.
// Every entry is extracted (icotool's -i goes wrong behind a PNG entry) and
// the one named <stem>_<index>_<size>.png is kept.
inline bool IcoExtract(const fs::path& file, int index, const fs::path& png) {
    const fs::path dir = png.parent_path() / ("x-" + png.stem().string());
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (Shell("icotool -x -o " + Q(dir) + " " + Q(file) + " 2>/dev/null") != 0) return false;
    const std::string want = file.stem().string() + "_" + std::to_string(index) + "_";
    for (const auto& f : fs::directory_iterator(dir)) {
        if (f.path().filename().string().rfind(want, 0) != 0) continue;
        fs::copy_file(f.path(), png, fs::copy_options::overwrite_existing);
        return true;
    }
    return false;
}

// Entry `index` (1-based) of `file` as icotool -x extracts it to `png`,
// read back by ImageMagick; failing either fails the test.
inline icotest::Rgba ExtractedRgba(const fs::path& file, int index, const fs::path& png) {
    icotest::Rgba r;
    EXPECT_TRUE(IcoExtract(file, index, png)) << file << " entry " << index;
    EXPECT_TRUE(icotest::ReadRgba(png, r)) << png;
    return r;
}

// The blocks of an ICO/CUR file as its directory gives them (dwBytesInRes
// bytes at dwImageOffset), split out by Python's struct module into `outDir`
// (without loading Pillow, which takes most of a Python start).
inline std::vector<std::vector<uint8_t>> PyBlocks(const fs::path& file, const fs::path& outDir) {
    fs::remove_all(outDir);
    fs::create_directories(outDir);
    const std::string script = R"(
import struct, os, sys
d = open(sys.argv[1], 'rb').read()
n = struct.unpack('<HHH', d[:6])[2]
for i in range(n):
    size, off = struct.unpack('<II', d[6 + 16 * i + 8:6 + 16 * i + 16])
    open(os.path.join(sys.argv[2], 'b%03d' % i), 'wb').write(d[off:off + size])
)";
    std::vector<std::vector<uint8_t>> out;
    if (!testtools::RunCmd(piltools::Python() + " -c " + testtools::Quote(script) + " " +
                           testtools::Quote(file.string()) + " " + testtools::Quote(outDir.string())))
        return out;
    for (int i = 0;; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "b%03d", i);
        if (!fs::exists(outDir / name)) break;
        out.push_back(testtools::ReadBytes((outDir / name).string()));
    }
    return out;
}

// Same picture: every alpha equal, and the colour where it is not 0; -1
// when the sizes differ.
inline int Differences(const icotest::Rgba& a, const icotest::Rgba& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int bad = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            if (p[3] != q[3] || (p[3] != 0 && (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]))) ++bad;
        }
    return bad;
}

// Compares a decoded picture pair (and alpha grid when `withAlpha`) with
// the RGBA picture icotool extracted: alpha 0 must be transparent (white
// mask), any other alpha opaque with the same colour, and with alpha its value.
inline int CountMismatches(const icotest::Rgba& ref, pix::PictureBox& image, pix::PictureBox& mask,
                           const pix::ByteGrid* alpha) {
    int bad = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const uint8_t* p = ref.at(x, y);
            const win::COLORREF m = win::GetPixel(mask.hDC(), x, y);
            if (p[3] == 0) {
                if (m != 0xFFFFFF) ++bad;
                continue;
            }
            const win::COLORREF c = win::GetPixel(image.hDC(), x, y);
            if (m != 0 || c != win::RGB(p[0], p[1], p[2])) ++bad;
            else if (alpha && (*alpha)(x, y) != p[3]) ++bad;
        }
    return bad;
}

}  // namespace fixtures20
