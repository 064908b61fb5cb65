// 32-bpp icon and cursor entries whose AND mask is set under visible pixels
// (anti-aliased edges of program icons, cursor themes converted from other
// systems with the mask set almost everywhere). The alpha decides: every
// reader must give the RGBA that Pillow and icotool give, and a save through
// the editor's writers must give that RGBA back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/basWyGlobals.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/ico_build.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "platform/picturebox.h"
#include "support/icotools.h"
#include "support/pil_raster.h"

using namespace icobuild;
using icotest::fs::path;
using icotest::Q;
using icotest::Shell;

namespace {

// Straight RGBA, top row first.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    bool operator==(const Rgba& o) const { return width == o.width && height == o.height && px == o.px; }
};

// Where two pictures differ, for the failure message.
std::string FirstDifference(const Rgba& a, const Rgba& b) {
    if (a.width != b.width || a.height != b.height)
        return std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " + std::to_string(b.width) + "x" +
               std::to_string(b.height);
    for (size_t i = 0; i < a.px.size(); i += 4)
        if (std::memcmp(&a.px[i], &b.px[i], 4) != 0) {
            const int x = static_cast<int>(i / 4) % a.width, y = static_cast<int>(i / 4) / a.width;
            char buf[160];
            std::snprintf(buf, sizeof buf, "(%d, %d): %d %d %d %d vs %d %d %d %d", x, y, a.px[i], a.px[i + 1],
                          a.px[i + 2], a.px[i + 3], b.px[i], b.px[i + 1], b.px[i + 2], b.px[i + 3]);
            return buf;
        }
    return "none";
}

bool HavePillow() { return piltools::Have(); }

// The picture Pillow reads from `file` (an icon file, or a PNG), as RGBA.
bool PillowRgba(const path& file, Rgba& out) { return piltools::RGBA(file.string(), out.width, out.height, out.px); }

// The picture icotool extracts from the one-entry `file`, read by Pillow.
bool IcotoolRgba(const path& file, const path& scratch, Rgba& out) {
    const path dir = scratch / (file.stem().string() + "-x");
    icotest::fs::create_directories(dir);
    if (Shell("icotool -x -o " + Q(dir) + " " + Q(file) + " 2>/dev/null") != 0) return false;
    for (const auto& e : icotest::fs::directory_iterator(dir))
        if (e.path().extension() == ".png") return PillowRgba(e.path(), out);
    return false;
}

// The colour of pixel (x, y); never black, so that a blackened pixel shows.
uint32_t Colour(int x, int y) {
    return 0x202020u | static_cast<uint32_t>(((x * 37 + y * 11) & 0xDF) << 16 | ((x * 5 + y * 29) & 0xDF) << 8 |
                                             ((x * 13 ^ y * 7) & 0xDF));
}

// Program icon: an opaque disc, an anti-aliased rim (alpha 1..254) and black
// transparent corners; the mask is set wherever alpha is below 255, rim
// included. One column of coloured pixels with alpha 0 and a clear mask too.
int gSide = 32;
int Ring(int x, int y) {
    const double c = (gSide - 1) / 2.0, r = gSide / 2.0 - 1;
    const double d = std::hypot(x - c, y - c);
    if (d <= r - 4) return 255;
    if (d >= r) return 0;
    return 1 + static_cast<int>((r - d) / 4 * 253);
}
bool SoftEdgeColumn(int x, int) { return x == gSide - 1; }
uint32_t IconPixel(int x, int y) { return (Ring(x, y) == 0 && !SoftEdgeColumn(x, y)) ? 0 : Colour(x, y); }
uint8_t IconAlpha(int x, int y) { return static_cast<uint8_t>(SoftEdgeColumn(x, y) ? 0 : Ring(x, y)); }
bool IconMask(int x, int y) { return !SoftEdgeColumn(x, y) && Ring(x, y) < 255; }

// Converted cursor theme: an arrow with a soft shadow, the mask set under
// every pixel.
uint8_t ArrowAlpha(int x, int y) {
    if (x <= y && y < gSide * 3 / 4) return 255;              // the arrow
    if (x <= y + 2 && y < gSide * 3 / 4 + 2) return 90;       // its shadow
    return 0;
}
uint32_t ArrowPixel(int x, int y) { return ArrowAlpha(x, y) == 0 ? 0 : ArrowAlpha(x, y) == 90 ? 0x101010 : Colour(x, y); }
bool Everywhere(int, int) { return true; }

struct Fixture {
    const char* name;
    int side;
    bool cursor;
    uint32_t (*pixel)(int, int);
    uint8_t (*alpha)(int, int);
    bool (*mask)(int, int);
};
const Fixture kFixtures[] = {
    {"icon16", 16, false, IconPixel, IconAlpha, IconMask},
    {"icon48", 48, false, IconPixel, IconAlpha, IconMask},
    {"theme32", 32, true, ArrowPixel, ArrowAlpha, Everywhere},
    {"theme48", 48, true, ArrowPixel, ArrowAlpha, Everywhere},
};

pix::Bytes Build(const Fixture& f) {
    gSide = f.side;
    BitmapSpec s;
    s.width = s.height = f.side;
    s.bpp = 32;
    s.pixel = f.pixel;
    s.alpha = f.alpha;
    s.transparent = f.mask;
    if (f.cursor) s.wPlanes = 3, s.wBitCount = 2;  // hot spot (3, 2)
    return File({BitmapEntry(s)}, f.cursor ? 2 : 1);
}

// The same bytes read as an icon file (Pillow's cursor reader drops the alpha).
pix::Bytes AsIcon(pix::Bytes b) {
    b[2] = 1;
    b[10] = 1, b[11] = 0, b[12] = 32, b[13] = 0;
    return b;
}

// The editor's view as RGBA: the colour, and the alpha where the mask is
// opaque (0 where it is transparent).
Rgba EditorRgba(clsWyDIB& image, clsWyDIB& mask, const pix::ByteGrid& alpha) {
    const DIBPixelView px = clsWyDIB::MapDIBPixels(image), m = clsWyDIB::MapDIBPixels(mask);
    Rgba out;
    out.width = image.DIBWidth(), out.height = image.DIBHeight();
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int r = out.height - 1 - y;
            const bool transparent = m(x, r).rgbRed != 0;
            out.px.insert(out.px.end(), {px(x, r).rgbRed, px(x, r).rgbGreen, px(x, r).rgbBlue,
                                         static_cast<uint8_t>(transparent ? 0 : alpha(x, y))});
        }
    return out;
}

Rgba BoxesRgba(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& alpha) {
    Rgba out;
    out.width = image.ScaleWidth(), out.height = image.ScaleHeight();
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const win::COLORREF c = win::GetPixel(image.hDC(), x, y);
            const bool transparent = win::GetPixel(mask.hDC(), x, y) != 0;
            out.px.insert(out.px.end(), {static_cast<uint8_t>(c & 255), static_cast<uint8_t>((c >> 8) & 255),
                                         static_cast<uint8_t>((c >> 16) & 255),
                                         static_cast<uint8_t>(transparent ? 0 : alpha(x, y))});
        }
    return out;
}

void PaintDib(clsWyDIB& dib, pix::PictureBox& box) {
    const DIBPixelView v = clsWyDIB::MapDIBPixels(dib);
    const int w = dib.DIBWidth(), h = dib.DIBHeight();
    box.SetInnerSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& p = v(x, h - 1 - y);
            win::SetPixelV(box.hDC(), x, y, win::RGB(p.rgbRed, p.rgbGreen, p.rgbBlue));
        }
    box.PersistDrawing();
}

class Alpha32 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HavePillow() || !icotest::HaveTool("icotool")) GTEST_SKIP() << "Pillow or icotool missing";
        dir_ = icotest::ScratchDir("alpha32");
    }
    void TearDown() override { icotest::fs::remove_all(dir_); }
    path Put(const std::string& name, const pix::Bytes& data) {
        const path p = dir_ / name;
        EXPECT_TRUE(pix::WriteFileAtomic(p.string(), data));
        return p;
    }
    // Pillow's picture of the fixture, checked against icotool's.
    Rgba Reference(const Fixture& f, const path& file) {
        Rgba pil, tool;
        EXPECT_TRUE(PillowRgba(Put(std::string(f.name) + "-as-icon.ico", AsIcon(Build(f))), pil)) << f.name;
        EXPECT_TRUE(IcotoolRgba(file, dir_, tool)) << f.name;
        EXPECT_TRUE(pil == tool) << f.name << ": Pillow and icotool disagree at " << FirstDifference(pil, tool);
        return pil;
    }
    // Pillow's picture of a file the editor wrote.
    Rgba Written(const path& file, bool cursor) {
        pix::Bytes b;
        EXPECT_TRUE(pix::ReadWholeFile(file.string(), b));
        Rgba out;
        EXPECT_TRUE(PillowRgba(Put(file.stem().string() + "-back.ico", cursor ? AsIcon(b) : b), out));
        return out;
    }
    path dir_;
};

// The file object: decode as the references do, save through SaveIcon or
// SaveCursor, read the same RGBA back.
TEST_F(Alpha32, FileObjectKeepsColourUnderMaskBits) {
    for (const Fixture& f : kFixtures) {
        const path file = Put(std::string(f.name) + (f.cursor ? ".cur" : ".ico"), Build(f));
        const Rgba ref = Reference(f, file);
        for (bool speed : {false, true}) {
            clsWyICO ico;
            ASSERT_TRUE(ico.OpenICO(file.string(), f.cursor ? 2 : 1, true, true, false, speed, 0xC0C0C0))
                << ico.LastOpenError();
            pix::ByteGrid alpha(f.side, f.side);
            if (speed) {
                // No alpha grid: every pixel with alpha > 0 is opaque and keeps its colour.
                const DIBPixelView m = clsWyDIB::MapDIBPixels(ico.DIBAND(0)), px = clsWyDIB::MapDIBPixels(ico.DIBXOR(0));
                for (int y = 0; y < f.side; ++y)
                    for (int x = 0; x < f.side; ++x) {
                        const uint8_t* want = &ref.px[(y * f.side + x) * 4];
                        if (want[3] == 0) continue;
                        const auto& p = px(x, f.side - 1 - y);
                        ASSERT_EQ(m(x, f.side - 1 - y).rgbRed, 0) << f.name << " " << x << "," << y;
                        ASSERT_EQ(p.rgbRed, want[0]) << f.name << " " << x << "," << y;
                        ASSERT_EQ(p.rgbBlue, want[2]) << f.name << " " << x << "," << y;
                    }
                continue;
            }
            ASSERT_TRUE(ico.GetAlphaBytes(0, alpha));
            const Rgba got = EditorRgba(ico.DIBXOR(0), ico.DIBAND(0), alpha);
            EXPECT_TRUE(got == ref) << f.name << ": " << FirstDifference(got, ref);

            pix::PictureBox image, mask;
            PaintDib(ico.DIBXOR(0), image);
            PaintDib(ico.DIBAND(0), mask);
            ASSERT_TRUE(ico.SetAlphaBytes(alpha));
            bool as32 = true;
            const path out = dir_ / (std::string(f.name) + "-saved" + (f.cursor ? ".cur" : ".ico"));
            ASSERT_TRUE(f.cursor ? ico.SaveCursor(image, mask, out.string(), 3, 2, as32)
                                 : ico.SaveIcon(image, mask, out.string(), as32));
            EXPECT_TRUE(as32);
            const Rgba back = Written(out, f.cursor);
            EXPECT_TRUE(back == ref) << f.name << " saved: " << FirstDifference(back, ref);
        }
    }
}

// The module loaders: LoadIconEntry and LoadCursorEntry as their callers
// call them, saved again through SaveIconFromPictures and SaveCursor.
TEST_F(Alpha32, LoadersKeepColourUnderMaskBits) {
    for (const Fixture& f : kFixtures) {
        const path file = Put(std::string(f.name) + (f.cursor ? ".cur" : ".ico"), Build(f));
        const Rgba ref = Reference(f, file);
        pix::PictureBox image, mask;
        image.SetInnerSize(f.side, f.side);
        mask.SetInnerSize(f.side, f.side);
        ICONDIR header;
        std::vector<ICONDIRENTRY> entries;
        if (f.cursor) {
            ASSERT_NE(basICOaaa::ProbeCursorFile(file.string(), header, entries), "0/0/0/0/0/0/0/0") << f.name;
            ASSERT_TRUE(basICOaaa::LoadCursorEntry(file.string(), image, mask, header, entries, 0, 1, 0, 0)) << f.name;
        } else {
            ASSERT_TRUE(basICOaaa::LoadIconEntry(file.string(), image, mask, header, entries, 0, true, false, 2, 1, 1, 0,
                                                 0))
                << f.name;
        }
        const Rgba got = BoxesRgba(image, mask, gAlphaValues);
        EXPECT_TRUE(got == ref) << f.name << ": " << FirstDifference(got, ref);

        const path out = dir_ / (std::string(f.name) + "-module" + (f.cursor ? ".cur" : ".ico"));
        if (f.cursor) {
            clsWyICO writer;
            ASSERT_TRUE(writer.SetAlphaBytes(gAlphaValues));
            bool as32 = true;
            ASSERT_TRUE(writer.SaveCursor(image, mask, out.string(), 3, 2, as32));
            EXPECT_TRUE(as32);
        } else {
            bool as32 = true;
            ASSERT_TRUE(basICOaaa::SaveIconFromPictures(image, mask, out.string(), as32));
            EXPECT_TRUE(as32);
        }
        const Rgba back = Written(out, f.cursor);
        EXPECT_TRUE(back == ref) << f.name << " saved: " << FirstDifference(back, ref);
        gAlphaValues.clear();
    }
}

// The plain reader on a two-entry icon: both entries keep their colour under
// set mask bits, and pixels with alpha 0 still follow the mask rules.
TEST(Alpha32Reader, AlphaDecidesMaskOnlyForAlphaZero) {
    gSide = 16;
    BitmapSpec s;
    s.width = s.height = 16;
    s.bpp = 32;
    s.pixel = [](int x, int) -> uint32_t { return x < 4 ? 0 : 0x3366CC; };
    s.alpha = [](int x, int) -> uint8_t { return static_cast<uint8_t>(x < 8 ? 0 : x * 10); };
    s.transparent = [](int x, int) { return x < 2 || x >= 8; };
    BitmapSpec opaque = s;
    opaque.width = opaque.height = 32;
    opaque.pixel = [](int, int) -> uint32_t { return 0x3366CC; };
    opaque.alpha = [](int, int) -> uint8_t { return 255; };
    opaque.transparent = Everywhere;
    ico::OpenOptions opt;
    opt.alphaInTranspAreaFrom0To255 = true;
    const auto r = ico::OpenIconImage(File({BitmapEntry(s), BitmapEntry(opaque)}), opt);
    ASSERT_TRUE(r.ok) << r.why;
    struct Case {
        int x;
        uint32_t rgb;  // 0xRRGGBB in the image
        bool transparent;
        uint8_t alpha;
    } cases[] = {
        {0, 0x000000, true, 255},    // alpha 0, mask set: transparent
        {2, 0x000000, true, 255},    // alpha 0, black, mask clear: made transparent
        {5, 0x3366CC, false, 0},     // alpha 0, coloured, mask clear: kept as it is
        {8, 0x3366CC, false, 80},    // alpha > 0 under a set mask bit: visible
        {15, 0x3366CC, false, 150},
    };
    const auto& rec = r.images[0];
    for (const auto& c : cases) {
        const uint8_t* p = rec.image.data() + static_cast<size_t>(c.x) * 4;  // memory row 0
        const uint8_t* m = rec.mask.data() + static_cast<size_t>(c.x) * 4;
        EXPECT_EQ((p[2] << 16) | (p[1] << 8) | p[0], static_cast<int>(c.rgb)) << c.x;
        EXPECT_EQ(m[0] == 255, c.transparent) << c.x;
        EXPECT_EQ(rec.alpha(c.x, 15), c.alpha) << c.x;
    }
    // A fully opaque entry whose mask is set everywhere stays whole.
    const auto& full = r.images[1];
    for (size_t i = 0; i < full.mask.size(); i += 4) ASSERT_EQ(full.mask[i], 0) << i / 4;
    for (size_t i = 0; i < full.image.size(); i += 4) ASSERT_EQ(full.image[i], 0xCC) << i / 4;
}

}  // namespace
