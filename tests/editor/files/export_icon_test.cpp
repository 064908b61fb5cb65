// Export of the icon in the editing area, checked by tools that are not
// ours: Pillow decodes every file, pngcheck and tiffinfo look at PNG and
// TIFF, giftext and gif2rgb at the GIF, djpeg at the JPEG. The pictures
// are drawn into the picture pair here, so the expected pixels follow from
// the export rules alone: alpha kept only for PNG, TIFF and TGA of an icon
// whose alpha fits it (transparent pixels white with alpha 0), everything
// else composed over white.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "animation/clsWyGIF.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/clsWyTGA.h"
#include "editor/files/export_icon.h"
#include "editor/model/source_name.h"
#include "support/pil_raster.h"
#include "support/testtools.h"

using namespace testtools;
namespace ed = pix::editor;

namespace {

// An icon drawn into a picture pair: colours, the transparent pixels and
// the working alpha.
struct TestIcon {
    int w = 0, h = 0;
    std::vector<win::COLORREF> colour;
    std::vector<bool> clear;
    pix::ByteGrid alpha{1, 1};
    bool hasAlpha = false;
    pix::PictureBox image, mask;

    void Draw() {
        image.SetInnerSize(w, h);
        mask.SetInnerSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                win::SetPixelV(image.hDC(), x, y, clear[i] ? 0 : colour[i]);
                win::SetPixelV(mask.hDC(), x, y, clear[i] ? 0xFFFFFF : 0);
            }
        image.PersistDrawing();
        mask.PersistDrawing();
    }
};

// 24 x 20 (not square, so that a flipped row order shows): four colours in
// bands, a transparent 3 x 3 corner at the top left, alpha by column (255,
// 128 or 40) when `withAlpha`.
std::unique_ptr<TestIcon> BandedIcon(bool withAlpha) {
    auto t = std::make_unique<TestIcon>();
    t->w = 24, t->h = 20;
    const win::COLORREF bands[4] = {win::RGB(200, 30, 30), win::RGB(20, 160, 40), win::RGB(30, 40, 220),
                                    win::RGB(250, 220, 0)};
    t->alpha = pix::ByteGrid(t->w, t->h);
    for (int y = 0; y < t->h; ++y)
        for (int x = 0; x < t->w; ++x) {
            t->colour.push_back(bands[(y / 5) % 4]);
            t->clear.push_back(x < 3 && y < 3);
            t->alpha(x, y) = x < 8 ? 255 : x < 16 ? 128 : 40;
        }
    t->hasAlpha = withAlpha;
    t->Draw();
    return t;
}

// An opaque icon without alpha of exactly n distinct colours (n <= 640),
// each in runs of four pixels so that run-length encoding pays.
std::unique_ptr<TestIcon> ColoursIcon(int n) {
    auto t = std::make_unique<TestIcon>();
    t->w = 64, t->h = 40;
    for (int i = 0; i < t->w * t->h; ++i) {
        const int k = (i / 4) % n;
        t->colour.push_back(win::RGB(k % 16 * 16, (k / 16) % 20 * 12, k / 320 * 100 + 5));
        t->clear.push_back(false);
    }
    t->Draw();
    return t;
}

struct Rgba {
    int r, g, b, a;
};

// What the exported file must hold at (x, y).
Rgba Expected(const TestIcon& t, int x, int y, bool alphaKept) {
    const size_t i = static_cast<size_t>(y) * t.w + x;
    const win::COLORREF c = t.colour[i];
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (t.clear[i]) return {255, 255, 255, alphaKept ? 0 : 255};
    if (alphaKept) return {r, g, b, t.alpha(x, y)};
    if (!t.hasAlpha || t.alpha.width() != t.w) return {r, g, b, 255};
    // Blended over white as the editor composes it.
    const int p = t.alpha(x, y) * 100 / 255;
    auto mix = [p](int ch) { return ((100 - p) * 255 + p * ch) / 100; };
    return {mix(r), mix(g), mix(b), 255};
}

struct Objects {
    clsWyDIB dib, dib2;
    clsWyPal pal;
    clsWyPalDither dither;
    clsWyTGA tga;
    clsJPG jpg;
    clsWyGIF gif;
    pix::PictureBox picTemp;
    ed::ExportTools Tools() { return {dib, dib2, pal, dither, tga, jpg, gif, picTemp}; }
};

ed::ExportResult Export(ed::ExportKind kind, TestIcon& t, const std::string& path, const std::string& temp) {
    Objects o;
    ed::ExportTools tools = o.Tools();
    return ed::ExportIcon(kind, {t.image, t.mask, t.alpha, t.hasAlpha}, tools, path, temp);
}

int Mismatches(const TestIcon& t, const std::string& file, bool alphaKept, int tolerance = 0) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!piltools::RGBA(file, w, h, px) || w != t.w || h != t.h) return -1;
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba e = Expected(t, x, y, alphaKept);
            const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            if (std::abs(p[0] - e.r) > tolerance || std::abs(p[1] - e.g) > tolerance ||
                std::abs(p[2] - e.b) > tolerance || p[3] != e.a)
                ++bad;
        }
    return bad;
}

bool HaveReaders() {
    return piltools::Have() && HaveTool("pngcheck") && HaveTool("tiffinfo") && HaveTool("giftext") &&
           HaveTool("gif2rgb") && HaveTool("djpeg");
}

std::string Output(const std::string& cmd) {
    std::vector<uint8_t> out;
    Capture(cmd, out);
    return std::string(out.begin(), out.end());
}

TEST(ExportIcon, FormatNamesAndTheAlphaDecision) {
    // The icon's own name, or that of its source; never a placeholder.
    struct NameCase {
        int index;
        std::string fileSpec, sourceName, name;
    } names[] = {
        {0, "/icons/Star.ico", "", "Star.png"},
        {1, "/icons/Star.ico ", "", "Star.tiff"},
        {2, "(Extracted)", "shell32", "shell32.tga"},
        {2, "(Captured)", "", ""},
        {4, "Untitled", "", "Untitled.jpg"},
        {5, "/a/b.c/icon.ico", "", "icon.gif"},
        {3, "/x/y.ico", "", "y.gif"},   // the separator's index takes the GIF road
        {9, "/x/y.ico", "", "y.gif"},
    };
    for (const NameCase& c : names) {
        ContainerRecord r;
        r.FileSpec = c.fileSpec;
        r.SourceName = c.sourceName;
        EXPECT_EQ(ed::ExportDefaultName(ed::SourceBaseName(r), ed::ExportKindOf(c.index)), c.name) << c.fileSpec;
    }

    const pix::ByteGrid fits(24, 20), narrow(23, 20), single(1, 1);
    struct AlphaCase {
        ed::ExportKind kind;
        bool hasAlpha;
        const pix::ByteGrid* grid;
        bool used;
    } alpha[] = {
        {ed::ExportKind::Png, true, &fits, true},     {ed::ExportKind::Tiff, true, &fits, true},
        {ed::ExportKind::Tga, true, &fits, true},     {ed::ExportKind::Jpeg, true, &fits, false},
        {ed::ExportKind::Gif, true, &fits, false},    {ed::ExportKind::Png, false, &fits, false},
        {ed::ExportKind::Png, true, &narrow, false},  {ed::ExportKind::Tga, true, &single, false},
    };
    for (const AlphaCase& c : alpha)
        EXPECT_EQ(ed::ExportUsesAlpha(c.kind, c.hasAlpha, *c.grid, 24, 20), c.used) << static_cast<int>(c.kind);
}

// Every format from an icon with alpha, with alpha that does not fit, and
// without alpha; each file decoded by Pillow and checked by its own tool.
TEST(ExportIcon, EveryFormatHoldsTheExpectedPixels) {
    if (!HaveReaders()) GTEST_SKIP() << "Pillow, pngcheck, tiffinfo, giftext, gif2rgb or djpeg missing";
    ScratchDir dir;
    struct Case {
        const char* name;
        ed::ExportKind kind;
        int alphaState;  // 0 none, 1 fits, 2 does not fit the icon
        bool alphaKept;
        const char* toolCheck;  // a text the format's own tool must print
    } cases[] = {
        {"alpha.png", ed::ExportKind::Png, 1, true, "RGB+alpha"},
        {"alpha.tiff", ed::ExportKind::Tiff, 1, true, "Extra Samples: 1<unassoc-alpha>"},
        {"alpha.tga", ed::ExportKind::Tga, 1, true, ""},
        {"alpha.gif", ed::ExportKind::Gif, 1, false, ""},
        {"narrow.png", ed::ExportKind::Png, 2, false, "RGB, non-interlaced"},
        {"narrow.tiff", ed::ExportKind::Tiff, 2, false, "Samples/Pixel: 3"},
        {"narrow.tga", ed::ExportKind::Tga, 2, false, "mapped"},
        {"plain.png", ed::ExportKind::Png, 0, false, "RGB, non-interlaced"},
        {"plain.gif", ed::ExportKind::Gif, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto icon = BandedIcon(c.alphaState != 0);
        if (c.alphaState == 2) icon->alpha = pix::ByteGrid(icon->w - 1, icon->h, 255);
        const std::string path = dir / c.name;
        const ed::ExportResult r = Export(c.kind, *icon, path, dir.str());
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(*r, "Export successful.");
        EXPECT_EQ(Mismatches(*icon, path, c.alphaKept), 0);
        if (c.kind == ed::ExportKind::Png) {
            const std::string out = Output("pngcheck -v " + Quote(path));
            EXPECT_NE(out.find(c.toolCheck), std::string::npos) << out;
            EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
        }
        if (c.kind == ed::ExportKind::Tiff) {
            const std::string out = Output("tiffinfo " + Quote(path));
            EXPECT_NE(out.find(c.toolCheck), std::string::npos) << out;
        }
        if (c.kind == ed::ExportKind::Tga) {
            const std::vector<uint8_t> bytes = ReadBytes(path);
            ASSERT_GE(bytes.size(), 18u);
            // Run-length encoded: true colour with alpha, colour-mapped
            // without (four colours and white).
            const bool mapped = std::string(c.toolCheck) == "mapped";
            EXPECT_EQ(bytes[2], mapped ? 9 : 10);
            EXPECT_EQ(bytes[16], mapped ? 8 : 32);
            if (c.alphaKept) { EXPECT_EQ(bytes[17] & 0x0F, 8); }
        }
        if (c.kind == ed::ExportKind::Gif) {
            const std::vector<uint8_t> bytes = ReadBytes(path);
            ASSERT_GE(bytes.size(), 13u);
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
            const int tableBits = (bytes[10] & 0x07) + 1;
            EXPECT_TRUE(bytes[10] & 0x80);
            EXPECT_GE(tableBits, 4);  // a table of 16 entries or more, a power of two
            EXPECT_NE(Output("giftext " + Quote(path)).find("Image is Non Interlaced"), std::string::npos);
            // gif2rgb's own decode: RGB triples, top row first.
            const std::string rgb = dir / (std::string(c.name) + ".rgb");
            ASSERT_TRUE(RunCmd("gif2rgb -1 -o " + Quote(rgb) + " " + Quote(path)));
            const std::vector<uint8_t> px = ReadBytes(rgb);
            ASSERT_EQ(px.size(), static_cast<size_t>(icon->w) * icon->h * 3);
            int bad = 0;
            for (int y = 0; y < icon->h; ++y)
                for (int x = 0; x < icon->w; ++x) {
                    const Rgba e = Expected(*icon, x, y, false);
                    const uint8_t* p = &px[(static_cast<size_t>(y) * icon->w + x) * 3];
                    if (p[0] != e.r || p[1] != e.g || p[2] != e.b) ++bad;
                }
            EXPECT_EQ(bad, 0);
            // The scratch bitmap of the GIF road is gone.
            for (const auto& e : std::filesystem::directory_iterator(dir.str()))
                EXPECT_NE(e.path().filename().string().rfind("tmpSave", 0), 0u) << e.path() << " was left behind";
        }
    }
}

// JPEG at quality 85, flattened on white, read back by djpeg.
TEST(ExportIcon, JpegIsTheIconOnWhiteAtQuality85) {
    if (!HaveReaders()) GTEST_SKIP() << "djpeg missing";
    ScratchDir dir;
    auto icon = BandedIcon(true);
    const std::string path = dir / "icon.jpg";
    const ed::ExportResult r = Export(ed::ExportKind::Jpeg, *icon, path, dir.str());
    ASSERT_TRUE(r.ok()) << r.error().message;
    std::vector<uint8_t> ppm;
    ASSERT_TRUE(Capture("djpeg -pnm " + Quote(path), ppm));
    const std::string head = "P6\n24 20\n255\n";
    ASSERT_GT(ppm.size(), head.size());
    ASSERT_EQ(std::string(ppm.begin(), ppm.begin() + head.size()), head);
    double squared = 0;
    for (int y = 0; y < icon->h; ++y)
        for (int x = 0; x < icon->w; ++x) {
            const Rgba e = Expected(*icon, x, y, false);
            const uint8_t* p = &ppm[head.size() + (static_cast<size_t>(y) * icon->w + x) * 3];
            for (int k = 0; k < 3; ++k) {
                const double d = p[k] - (k == 0 ? e.r : k == 1 ? e.g : e.b);
                squared += d * d;
            }
        }
    const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / (icon->w * icon->h * 3)));
    EXPECT_GT(psnr, 30.0);
    RecordProperty("psnr", std::to_string(psnr));
}

// TGA without usable alpha: colour-mapped up to 256 colours, true colour
// from 257 on; both run-length encoded.
TEST(ExportIcon, TgaIsColourMappedUpTo256Colours) {
    if (!piltools::Have()) GTEST_SKIP() << "Pillow missing";
    ScratchDir dir;
    struct Case {
        int colours;
        int type, depth;
    } cases[] = {{2, 9, 8}, {256, 9, 8}, {257, 10, 24}, {600, 10, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        auto icon = ColoursIcon(c.colours);
        const std::string path = dir / ("c" + std::to_string(c.colours) + ".tga");
        ASSERT_TRUE(Export(ed::ExportKind::Tga, *icon, path, dir.str()).ok());
        const std::vector<uint8_t> bytes = ReadBytes(path);
        ASSERT_GE(bytes.size(), 18u);
        EXPECT_EQ(bytes[2], c.type);
        EXPECT_EQ(bytes[16], c.depth);
        EXPECT_EQ(Mismatches(*icon, path, false), 0);
    }
}

// A target that cannot be replaced keeps its contents and the box says why.
TEST(ExportIcon, ARefusedTargetKeepsTheOldFileAndSaysWhy) {
    ScratchDir dir;
    auto icon = BandedIcon(false);
    for (ed::ExportKind kind : {ed::ExportKind::Png, ed::ExportKind::Tga, ed::ExportKind::Jpeg, ed::ExportKind::Gif}) {
        const std::string path = dir / ("locked" + std::to_string(static_cast<int>(kind)));
        ASSERT_TRUE(WriteBytes(path, {'o', 'l', 'd'}));
        ::chmod(path.c_str(), 0444);
        const ed::ExportResult r = Export(kind, *icon, path, dir.str());
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message.rfind("Failed to export to file.\r\n", 0), 0u) << r.error().message;
        EXPECT_FALSE(r.reason().empty());
        EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
    // A GIF whose scratch folder is missing writes nothing.
    const std::string gif = dir / "fresh.gif";
    const ed::ExportResult r = Export(ed::ExportKind::Gif, *icon, gif, dir / "missing/");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message.rfind("Failed to create a temp file for export to GIF.", 0), 0u) << r.error().message;
    EXPECT_FALSE(std::filesystem::exists(gif));
}

}  // namespace
