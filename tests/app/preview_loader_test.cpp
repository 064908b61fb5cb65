// The file preview: for one file of each format, made in the test run by
// independent tools, the information lines and a thumbnail.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <cstring>
#include <functional>
#include <cstdio>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "app/icon_preview.h"
#include "app/preview_loader.h"
#include "bitmap/format_sniff.h"
#include "platform/fileio.h"
#include "platform/imagecodec.h"
#include "support/bytes_read.h"
#include "support/icotools.h"
#include "support/svc_scratch.h"

namespace {

using icotest::HaveTool;
using icotest::Shell;

// ImageMagick itself (a stand-in may come first on the path).
std::string Convert() { return ::access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert"; }

struct FormatCase {
    const char* name;
    const char* file;
    std::vector<const char*> tools;
    std::string make;  // shell command run in the scratch folder
    const char* picSize;
    const char* colorDepth;
    const char* remarks;
};

// A little black-and-white picture (black left half) for the netpbm tools.
const std::string kBwPpm = Convert() + " -size 40x30 xc:white -fill black -draw 'rectangle 0,0 19,29' bw.ppm";

std::vector<FormatCase> Cases() {
    const std::string c = Convert();
    return {
        {"24-bit BMP of black and white", "bw.bmp", {"convert"},
         c + " -size 40x30 xc:white -fill black -draw 'rectangle 0,0 19,29' -type TrueColor BMP3:bw.bmp",
         "40 x 30  Pixels", "Actual color depth 1 BPP", ""},
        {"32-bit BMP with alpha", "alpha.bmp", {"convert"},
         c + " -size 24x16 xc:'rgba(255,0,0,0.5)' -define bmp:format=bmp4 -type TrueColorAlpha BMP:alpha.bmp",
         "24 x 16  Pixels", "Actual color depth 32 BPP", ""},
        {"single-frame GIF", "one.gif", {"convert"}, c + " -size 64x48 xc:blue one.gif", "64 x 48  Pixels", "8 BPP",
         "Animated GIF:  No"},
        {"animated GIF whose first frame is smaller than the screen", "anim.gif", {"convert"},
         c + " -dispose none -page 320x200+10+20 -size 100x50 xc:red -page 320x200+30+40 -size 100x50 xc:blue "
             "-loop 0 anim.gif",
         "320x200 / 100x50  Pixels", "8 BPP", "Animated GIF:  Yes"},
        {"baseline JPEG", "base.jpg", {"convert", "cjpeg"},
         c + " -size 640x480 gradient:red-blue base.ppm && cjpeg -quality 90 base.ppm > base.jpg", "640 x 480  Pixels",
         "24 BPP", ""},
        {"progressive JPEG reports its real size", "prog.jpg", {"convert", "cjpeg"},
         c + " -size 320x240 gradient:red-blue prog.ppm && cjpeg -progressive prog.ppm > prog.jpg",
         "320 x 240  Pixels", "24 BPP", ""},
        {"PCX from netpbm", "bw.pcx", {"convert", "ppmtopcx"}, kBwPpm + " && ppmtopcx bw.ppm > bw.pcx",
         "40 x 30  Pixels", "Actual color depth 1 BPP", ""},
        {"TGA from netpbm", "bw.tga", {"convert", "ppmtotga"}, kBwPpm + " && ppmtotga -rgb bw.ppm > bw.tga",
         "40 x 30  Pixels", "Actual color depth 1 BPP", ""},
        {"32-bit TGA with alpha", "alpha.tga", {"convert"},
         c + " -size 30x20 xc:'rgba(0,0,255,0.5)' -type TrueColorAlpha alpha.tga", "30 x 20  Pixels",
         "Actual color depth 32 BPP", ""},
        {"single 32x32 32-bpp icon", "one.ico", {"convert", "icotool"},
         c + " -size 32x32 xc:'rgba(0,128,0,0.75)' -type TrueColorAlpha p32.png && icotool -c -b 32 -o one.ico p32.png",
         "32 x 32  Pixels", "Actual color depth 32 BPP", "Multi-icon file:  No"},
        {"icon with 16, 32 (4 bpp), 32 (32 bpp) and 48: the second 32 is shown", "multi.ico", {"convert", "icotool"},
         c + " -size 16x16 xc:red -type TrueColorAlpha p16.png && " + c +
             " -size 32x32 xc:blue -type TrueColorAlpha p32a.png && " + c +
             " -size 32x32 xc:'rgba(0,0,0,0.5)' -type TrueColorAlpha p32b.png && " + c +
             " -size 48x48 xc:yellow -type TrueColorAlpha p48.png && "
             "icotool -c -o multi.ico -b 32 p16.png -b 4 p32a.png -b 32 p32b.png -b 32 p48.png",
         "32 x 32  Pixels", "", "Multi-icon file:  Yes"},
        {"icon whose only entry is a 256x256 PNG", "png.ico", {"convert", "icotool"},
         c + " -size 256x256 xc:'rgba(255,0,255,0.5)' -type TrueColorAlpha p256.png && icotool -c -o png.ico "
             "--raw=p256.png",
         "256 x 256  Pixels", "(PNG item)", "Multi-icon file:  No"},
        {"cursor", "one.cur", {"convert", "icotool"},
         c + " -size 32x32 xc:white -fill black -draw 'rectangle 0,0 15,31' -type TrueColorAlpha c32.png && "
             "icotool -c --cursor -X 3 -Y 4 -b 1 -o one.cur c32.png",
         "32 x 32  Pixels", "Actual color depth 1 BPP", "Multi-cursor file:  No"},
    };
}

bool IsWhite(const win::RGBQUAD& p) { return p.rgbRed == 255 && p.rgbGreen == 255 && p.rgbBlue == 255; }

win::RGBQUAD Pixel(clsWyDIB& d, int32_t x, int32_t y) {
    DIBPixelView v = clsWyDIB::MapDIBPixels(d);
    return v(x, d.BottomUp() ? y : v.height - 1 - y);
}

TEST(PreviewLoader, LinesAndThumbnailForEachFormat) {
    if (!pix::codec::ImageCodecAvailable()) GTEST_SKIP() << "image plug-ins missing";
    gGdipAvailable = true;
    svc::Scratch s;
    for (const FormatCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        bool haveAll = true;
        for (const char* t : c.tools) haveAll = haveAll && HaveTool(t);
        if (!haveAll) {
            std::printf("skipped (tool missing): %s\n", c.name);
            continue;
        }
        // In a subshell: the helper sends the command's own output elsewhere.
        ASSERT_EQ(Shell("(cd '" + s.dir() + "' && " + c.make + ")"), 0) << c.make;
        const std::string path = s.path(c.file);
        preview::PreviewLoader p;
        ASSERT_TRUE(p.LoadPreview(path));
        const preview::PreviewLines& l = p.Lines();
        EXPECT_EQ(l.picSize, c.picSize);
        EXPECT_EQ(l.colorDepth, c.colorDepth);
        EXPECT_EQ(l.remarks, c.remarks);
        EXPECT_TRUE(std::regex_match(l.fileSize, std::regex("[1-9][0-9]{0,2}(,[0-9]{3})*  Bytes"))) << l.fileSize;
        EXPECT_TRUE(std::regex_match(l.fileDate, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}")))
            << l.fileDate;
        // A thumbnail: the picture stands inside the area, something of it
        // is not white, and the grey frame surrounds it where there is room.
        clsWyDIB& t = p.Thumbnail();
        ASSERT_EQ(t.DIBWidth(), p.thumbW);
        ASSERT_EQ(t.DIBHeight(), p.thumbH);
        ASSERT_GT(p.FitW(), 0);
        ASSERT_GT(p.FitH(), 0);
        EXPECT_LE(p.FitX() + p.FitW(), p.thumbW);
        EXPECT_LE(p.FitY() + p.FitH(), p.thumbH);
        int nonWhite = 0;
        for (int32_t y = p.FitY(); y < p.FitY() + p.FitH(); ++y)
            for (int32_t x = p.FitX(); x < p.FitX() + p.FitW(); ++x) nonWhite += !IsWhite(Pixel(t, x, y));
        EXPECT_GT(nonWhite, 0);
        if (p.FitX() > 1) {
            const win::RGBQUAD g = Pixel(t, p.FitX() - 1, p.FitY() + p.FitH() / 2);
            EXPECT_EQ(g.rgbRed, 0xC0);
            EXPECT_EQ(g.rgbGreen, 0xC0);
            EXPECT_EQ(g.rgbBlue, 0xC0);
        }
    }
}

TEST(PreviewLoader, MetafileFromFig2dev) {
    if (!HaveTool("fig2dev")) GTEST_SKIP() << "fig2dev missing";
    svc::Scratch s;
    std::ofstream(s.path("box.fig")) << "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n"
                                        "2 2 0 1 0 4 50 -1 20 0.000 0 0 -1 0 0 5\n"
                                        "\t 0 0 2400 0 2400 1200 0 1200 0 0\n";
    ASSERT_EQ(Shell("cd '" + s.dir() + "' && fig2dev -L emf box.fig box.emf"), 0);
    preview::PreviewLoader p;
    ASSERT_TRUE(p.LoadPreview(s.path("box.emf")));
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(p.Lines().picSize.c_str(), "%d x %d  Pixels", &w, &h), 2) << p.Lines().picSize;
    EXPECT_GT(w, 1);
    EXPECT_GT(h, 1);
    // The drawn box is twice as wide as high.
    EXPECT_NEAR(static_cast<double>(w) / h, 2.0, 0.2);
    EXPECT_EQ(p.Lines().colorDepth.rfind("Actual color depth ", 0), 0u);
    EXPECT_EQ(p.Lines().remarks, "");
}

TEST(PreviewLoader, FilesNotPreviewed) {
    if (!HaveTool("convert")) GTEST_SKIP() << "convert missing";
    svc::Scratch s;
    ASSERT_EQ(Shell("cd '" + s.dir() + "' && " + Convert() + " -size 20x20 xc:red real.png && cp real.png real.tif && " +
                    Convert() + " -size 20x20 xc:red real.bmp && cp real.bmp noext && cp real.bmp real.xyz"),
              0);
    // Files with a preview first, so a failure can be seen to leave the lines alone.
    preview::PreviewLoader p;
    ASSERT_TRUE(p.LoadPreview(s.path("real.bmp")));
    const preview::PreviewLines before = p.Lines();
    for (const char* name : {"real.png", "real.tif", "noext", "real.xyz", "missing.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(p.LoadPreview(s.path(name)));
        EXPECT_EQ(p.Lines().picSize, before.picSize);
    }
    // A bitmap previewed right after a multi-item icon has no remark.
    EXPECT_EQ(before.remarks, "");
}

// The open dialog's preview of a JPEG with 80,000 empty segments, before
// its frame header or right after it, gives up at once (no thumbnail)
// instead of holding the dialog while the image plug-in reads its headers.
TEST(PreviewLoader, JpegWithEndlessSegmentsIsNotPreviewed) {
    if (!testtools::HaveTool("convert")) GTEST_SKIP();
    for (const bool afterFrame : {false, true}) {
        SCOPED_TRACE(afterFrame ? "segments after the frame header" : "segments before the frame header");
        svc::Scratch s;
        const std::string path = s.path("endless.jpg");
        ASSERT_TRUE(testtools::WriteBytes(path, testtools::JpegWithEmptySegments(s.path("a.jpg"), 80000, afterFrame)));
        preview::PreviewLoader p;
        const std::clock_t start = std::clock();
        EXPECT_FALSE(p.LoadPreview(path));
        EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 2.0);
    }
}

TEST(PreviewLoader, DateLineFollowsTheDateOrder) {
    svc::Scratch s;
    std::ofstream(s.path("d.bmp")) << "x";
    ASSERT_EQ(Shell("touch -d '2009-11-05 14:03:09' '" + s.path("d.bmp") + "'"), 0);
    preview::PreviewLoader p;
    EXPECT_EQ(p.GetFileDateText(s.path("d.bmp")), "05/11/2009  14:03:09");
    p.dateOrder = "mm/dd/yy";
    EXPECT_EQ(p.GetFileDateText(s.path("d.bmp")), "11/05/2009  14:03:09");
    EXPECT_EQ(p.GetFileDateText(s.path("none.bmp")), "");
}

TEST(PreviewLoader, FileSizeText) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, ""}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(preview::PreviewLoader::FormatFileSize(n), text) << n;
}

TEST(IconPreview, ChessboardCellSize) {
    struct Case {
        int32_t a, b, c, d, base;
        bool fit;
        int32_t answer, baseAfter;
    };
    const Case cases[] = {
        {0, 0, 170, 150, 8, false, 0, 8},      // no image
        {32, 32, 170, 150, 3, false, 6, 6},    // base below 6
        {32, 32, 170, 150, 12, false, 10, 10}, // base above 10
        {340, 100, 170, 150, 8, false, 16, 8}, // shrunk to half: cells twice as large
        {170, 150, 170, 150, 8, true, 8, 8},   // exactly the box
    };
    for (const Case& c : cases) {
        int32_t base = c.base;
        EXPECT_EQ(preview::GetChessboardCellSize(c.a, c.b, c.c, c.d, base, c.fit), c.answer) << c.a << "x" << c.b;
        EXPECT_EQ(base, c.baseAfter);
    }
}

TEST(IconPreview, ProbeTexts) {
    auto file = [](uint16_t type, std::vector<std::array<int32_t, 4>> entries) {
        // entries: width, height, bit count, PNG (1) or bitmap (0)
        std::vector<uint8_t> f(6 + 16 * entries.size());
        f[2] = static_cast<uint8_t>(type);
        f[4] = static_cast<uint8_t>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            const uint32_t off = static_cast<uint32_t>(f.size());
            uint8_t* d = &f[6 + 16 * i];
            d[0] = static_cast<uint8_t>(e[0] & 0xFF);
            d[1] = static_cast<uint8_t>(e[1] & 0xFF);
            d[8] = 40;
            for (int k = 0; k < 4; ++k) d[12 + k] = static_cast<uint8_t>(off >> (8 * k));
            std::vector<uint8_t> img(40, 0);
            if (e[3]) {
                img = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
                img.resize(40, 0);
            } else {
                img[0] = 40;
                for (int k = 0; k < 4; ++k) img[4 + k] = static_cast<uint8_t>(e[0] >> (8 * k));
                for (int k = 0; k < 4; ++k) img[8 + k] = static_cast<uint8_t>((e[1] * 2) >> (8 * k));
                img[12] = 1;
                img[14] = static_cast<uint8_t>(e[2]);
            }
            f.insert(f.end(), img.begin(), img.end());
        }
        return f;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string text;
    };
    const Case cases[] = {
        {"single bitmap entry", file(1, {{32, 32, 8, 0}}), "1/1/0/32/32/256/8/256/8/0"},
        {"second 32x32 of 8+ bpp ends the walk",
         file(1, {{16, 16, 32, 0}, {32, 32, 4, 0}, {32, 32, 32, 0}, {48, 48, 32, 0}, {32, 32, 8, 0}}),
         "2/1/2/32/32/-1/32/-1/32/0"},
        {"48 preferred over 24 and 16", file(1, {{16, 16, 8, 0}, {48, 48, 4, 0}, {24, 24, 8, 0}}),
         "2/1/1/48/48/16/4/16/4/0"},
        {"bitmap and PNG entries: a bitmap entry, PNG flagged", file(1, {{64, 64, 32, 1}, {16, 16, 4, 0}}),
         "2/1/1/16/16/16/4/16/4/1"},
        {"only PNG entries", file(1, {{0, 0, 32, 1}, {64, 64, 32, 1}}), "0/0/0/256/256/0/0/0/0/1"},
        {"type 3", file(3, {{32, 32, 8, 0}}), "0/0/0/0/0/0/0/0/0/0"},
        {"single 300-wide entry", file(1, {{300, 300, 8, 0}}), "0/0/0/0/0/0/0/0/0/0"},
        {"cut short", std::vector<uint8_t>{0, 0, 1, 0, 2, 0}, "0/0/0/0/0/0/0/0/0/0"},
    };
    for (const Case& c : cases) EXPECT_EQ(preview::ReadIconDirInfoBytes(c.bytes, true), c.text) << c.name;
}

}  // namespace

namespace {

// A 32-bpp icon entry is blended by whole per cent over white, or over the
// chessboard when transparency is shown: opacity = Int(alpha / 255 x 100),
// channel = Int(((100 - opacity) x back + opacity x colour) / 100), with the
// alpha byte as ImageMagick stored it.
TEST(IconPreview, AlphaBlendOverWhiteAndChessboard) {
    if (!HaveTool("convert") || !HaveTool("icotool")) GTEST_SKIP() << "convert or icotool missing";
    svc::Scratch s;
    ASSERT_EQ(Shell("(cd '" + s.dir() + "' && " + Convert() +
                    " -size 32x32 xc:'rgba(0,128,0,0.75)' -type TrueColorAlpha p.png && icotool -c -b 32 -o a.ico p.png)"),
              0);
    std::string raw;
    ASSERT_EQ(Shell(Convert() + " '" + s.path("p.png") + "' -depth 8 rgba:-", &raw), 0);
    ASSERT_EQ(raw.size(), 32u * 32 * 4);
    const int r0 = static_cast<uint8_t>(raw[0]), g0 = static_cast<uint8_t>(raw[1]), b0 = static_cast<uint8_t>(raw[2]);
    const int op = static_cast<int>(static_cast<uint8_t>(raw[3]) / 255.0 * 100.0);
    auto blend = [&](int back, int colour) { return ((100 - op) * back + op * colour) / 100; };
    const int white[3] = {blend(255, r0), blend(255, g0), blend(255, b0)};
    const int pink[3] = {blend(255, r0), blend(209, g0), blend(209, b0)};  // chessboard colour RGB(255, 209, 209)
    auto is = [](const win::RGBQUAD& p, const int* c) { return p.rgbRed == c[0] && p.rgbGreen == c[1] && p.rgbBlue == c[2]; };

    preview::IconPreviewOptions o;
    clsWyDIB dib;
    preview::IconPreviewState st;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(preview::PreviewIconFile(s.path("a.ico"), w, h, 1, o, dib, st));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(st.bitDepth, 32);
    EXPECT_TRUE(is(Pixel(dib, 16, 16), white));
    EXPECT_TRUE(is(Pixel(dib, 0, 0), white));

    o.useChessboard = true;  // cells of 8 pixels: neighbouring cells differ
    ASSERT_TRUE(preview::PreviewIconFile(s.path("a.ico"), w, h, 1, o, dib, st));
    const win::RGBQUAD a = Pixel(dib, 0, 0), b = Pixel(dib, 8, 0);
    EXPECT_TRUE((is(a, white) && is(b, pink)) || (is(a, pink) && is(b, white)));
}

}  // namespace

namespace {

// Every cut of a real icon file, and of a GIF and a JPEG, is previewed or
// refused, never read past its end.
TEST(PreviewLoader, TruncatedFilesAreRefusedSafely) {
    if (!HaveTool("convert") || !HaveTool("icotool")) GTEST_SKIP() << "convert or icotool missing";
    gGdipAvailable = true;
    svc::Scratch s;
    ASSERT_EQ(Shell("(cd '" + s.dir() + "' && " + Convert() + " -size 16x16 xc:red -type TrueColorAlpha p16.png && " +
                    Convert() + " -size 32x32 xc:'rgba(0,0,255,0.5)' -type TrueColorAlpha p32.png && " +
                    "icotool -c -o m.ico -b 8 p16.png -b 32 p32.png && " + Convert() +
                    " -size 20x10 xc:blue t.gif && " + Convert() + " -size 20x10 xc:green t.jpg)"),
              0);
    for (const char* name : {"m.ico", "t.gif", "t.jpg"}) {
        std::ifstream in(s.path(name), std::ios::binary);
        const std::vector<char> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(whole.empty());
        const std::string ext = std::string(name).substr(1);
        const std::string cut = s.path(std::string("cut") + ext);
        preview::PreviewLoader p;
        int accepted = 0;
        for (size_t n = 0; n < whole.size(); ++n) {
            std::ofstream(cut, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(n));
            accepted += p.LoadPreview(cut);
        }
        std::ofstream(cut, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(whole.size()));
        EXPECT_TRUE(p.LoadPreview(cut)) << name;
        if (ext == ".ico") {
            EXPECT_EQ(accepted, 0) << "an icon cut short has no complete entry";
        }
    }
}

// The preview reads of an icon file the header, the directory, the first
// bytes of each item and the item it draws: on every cut of a file whose
// items lie apart (a PNG item among them), the probe and the decode of
// each entry answer on those parts as on all of the file's bytes.
TEST(IconPreview, TheItemsReadAnswerAsTheWholeFile) {
    if (!HaveTool("convert") || !HaveTool("icotool")) GTEST_SKIP() << "convert or icotool missing";
    svc::Scratch s;
    ASSERT_EQ(Shell("(cd '" + s.dir() + "' && " + Convert() + " -size 16x16 xc:red -type TrueColorAlpha p16.png && " +
                    Convert() + " -size 32x32 xc:'rgba(0,0,255,0.5)' -type TrueColorAlpha p32.png && " + Convert() +
                    " -size 48x48 xc:green -type TrueColorAlpha p48.png && " +
                    "icotool -c -o m.ico -b 8 p16.png -b 32 p32.png -r p48.png)"),
              0);
    pix::Bytes made;
    ASSERT_TRUE(pix::ReadWholeFile(s.path("m.ico"), made, 1 << 20));
    ASSERT_GE(made.size(), 6u + 3 * 16);
    // The items moved 20,000 bytes apart, with bytes of no item between
    // them.
    pix::Bytes spread(made.begin(), made.begin() + 6 + 3 * 16);
    std::vector<size_t> edges{spread.size()};  // where the file's parts begin and end
    for (int i = 0; i < 3; ++i) {
        const size_t entry = 6 + 16 * static_cast<size_t>(i);
        const uint32_t size = pix::ReadLE32(made.data() + entry + 8), at = pix::ReadLE32(made.data() + entry + 12);
        ASSERT_LE(uint64_t{at} + size, made.size());
        spread.resize(20000 * static_cast<size_t>(i + 1), 0x5A);
        pix::WriteLE32(spread.data() + entry + 12, static_cast<uint32_t>(spread.size()));
        edges.push_back(spread.size());
        spread.insert(spread.end(), made.begin() + at, made.begin() + at + size);
        edges.push_back(spread.size());
    }
    // Every cut within 64 bytes of a part's start or end, and some between.
    const auto next = [&](size_t n) {
        size_t to = n + 4999;
        for (const size_t e : edges) {
            if (n + 64 >= e && n < e + 64) return n + 1;
            if (e > n + 64) to = std::min(to, e - 64);
        }
        return to;
    };
    const std::string cut = s.path("cut.ico");
    int previewed = 0;
    for (size_t n = 0; n <= spread.size(); n = next(n)) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> whole(spread.begin(), spread.begin() + static_cast<ptrdiff_t>(n));
        std::ofstream(cut, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(n));
        const std::string probe = preview::ReadIconDirInfo(cut, true);
        ASSERT_EQ(probe, preview::ReadIconDirInfoBytes(whole, true));
        for (int32_t i = 0; i < 3; ++i) {
            preview::EntryPictures ours, all;
            const bool decoded = preview::DecodeEntryToPictures(cut, i, ours);
            ASSERT_EQ(decoded, preview::DecodeEntryToPicturesBytes(whole, i, all)) << "entry " << i;
            if (!decoded) continue;
            EXPECT_EQ(ours.image, all.image) << "entry " << i;
            EXPECT_EQ(ours.mask, all.mask) << "entry " << i;
            EXPECT_EQ(ours.bitCount, all.bitCount) << "entry " << i;
        }
        previewed += probe != "0/0/0/0/0/0/0/0/0/0";
    }
    EXPECT_GT(previewed, 0);
    EXPECT_EQ(preview::ReadIconDirInfo(cut, true), "2/1/1/32/32/-1/32/-1/32/1");
}

// A file of 256 items of 128 x 128 at 32 bits (17 MB) is previewed from
// its header, its directory, the first bytes of each item and the one
// item drawn: what the preview reads is about that item's size.
TEST(IconPreview, AFileOfManyLargeItemsIsPreviewedFromTheItemDrawn) {
    gGdipAvailable = true;
    svc::Scratch s;
    constexpr int32_t kItems = 256, kSide = 128;
    constexpr size_t kItemBytes = 40 + size_t{kSide} * kSide * 4 + size_t{kSide} * (kSide / 8);
    pix::Bytes file(6 + 16 * kItems);
    pix::WriteLE16(file.data() + 2, 1);
    pix::WriteLE16(file.data() + 4, kItems);
    for (int32_t i = 0; i < kItems; ++i) {
        uint8_t* e = file.data() + 6 + 16 * i;
        e[0] = e[1] = kSide;
        pix::WriteLE16(e + 4, 1);
        pix::WriteLE16(e + 6, 32);
        pix::WriteLE32(e + 8, static_cast<uint32_t>(kItemBytes));
        pix::WriteLE32(e + 12, static_cast<uint32_t>(file.size()));
        pix::Bytes item(kItemBytes, 0);
        pix::WriteLE32(item.data(), 40);
        pix::WriteLE32(item.data() + 4, kSide);
        pix::WriteLE32(item.data() + 8, 2 * kSide);
        pix::WriteLE16(item.data() + 12, 1);
        pix::WriteLE16(item.data() + 14, 32);
        // Opaque red, but the last item, which the probe chooses: green.
        for (size_t p = 40; p < 40 + size_t{kSide} * kSide * 4; p += 4) {
            item[p + 1] = i == kItems - 1 ? 255 : 0;
            item[p + 2] = i == kItems - 1 ? 0 : 255;
            item[p + 3] = 255;
        }
        file.insert(file.end(), item.begin(), item.end());
    }
    ASSERT_GT(file.size(), 17000000u);
    ASSERT_TRUE(pix::WriteFileAtomic(s.path("many.ico"), file));

    preview::PreviewLoader p;
    const uint64_t before = testtools::BytesReadByThisThread();
    ASSERT_TRUE(p.LoadPreview(s.path("many.ico")));
    const uint64_t read = testtools::BytesReadByThisThread() - before;
    // The item, the header and directory (read again at the end, to see
    // they did not change meanwhile), each item's first 40 bytes, and the
    // kind check's fixed look at the file's first 64 KB.
    EXPECT_LT(read, kItemBytes + 2 * (6 + 16 * kItems) + 40 * kItems + pix::sniff::kHeadBytes + 4096)
        << "of " << file.size();
    EXPECT_EQ(p.Lines().picSize, "128 x 128  Pixels");
    EXPECT_EQ(p.Lines().colorDepth, "");
    EXPECT_EQ(p.Lines().remarks, "Multi-icon file:  Yes");
    EXPECT_TRUE(p.PreviewIsMultiItem);
    const win::RGBQUAD middle = Pixel(p.Thumbnail(), p.FitX() + p.FitW() / 2, p.FitY() + p.FitH() / 2);
    EXPECT_EQ(int{middle.rgbGreen}, 255);
    EXPECT_EQ(int{middle.rgbRed}, 0);
}

}  // namespace

// A named pipe under a picture's name is no picture: the preview and the
// readers behind it answer at once instead of waiting for a writer.
TEST(PreviewLoaderPipes, NamedPipesArePassedOverAtOnce) {
    svc::Scratch s;
    for (const char* ext : {"bmp", "gif", "jpg", "wmf", "emf", "png", "tif", "tga", "pcx", "ico", "cur", "ani"}) {
        SCOPED_TRACE(ext);
        const std::string fifo = s.path(std::string("x.") + ext);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::atomic<bool> done{false};
        bool shown = true;
        std::thread t([&] {
            preview::PreviewLoader loader;
            shown = loader.LoadPreview(fifo);
            int32_t w = -1, h = -1;
            preview::PreviewLoader::ScanJPEGMarkers(fifo, w, h);
            done = true;
        });
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool prompt = done;
        if (!prompt) {
            // Unblock a reader that opened the pipe for reading.
            int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) ::close(w);
        }
        t.join();
        EXPECT_TRUE(prompt) << "the preview waited on a pipe";
        EXPECT_FALSE(shown);
    }
}

namespace {

// A GIF of one 1 x 1 frame on a logical screen of w x h (35 bytes).
std::vector<uint8_t> TinyGifOnScreen(int w, int h) {
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    b.insert(b.end(), {uint8_t(w & 255), uint8_t(w >> 8), uint8_t(h & 255), uint8_t(h >> 8), 0x80, 0, 0});
    b.insert(b.end(), {0, 0, 255, 255, 255, 255});              // two colours: blue, white
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});       // the frame at (0, 0), 1 x 1
    b.insert(b.end(), {2, 2, 0x44, 0x01, 0});                   // clear, 0, end in 3-bit codes
    b.push_back(0x3B);
    return b;
}

// Highest resident memory reached while fn runs, above what was resident before (KiB).
long PeakGrowthKiB(const std::function<void()>& fn) {
    auto field = [](const char* key) {
        std::ifstream f("/proc/self/status");
        std::string line;
        while (std::getline(f, line))
            if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
        return -1L;
    };
    { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak starts again from now
    const long before = field("VmRSS:");
    fn();
    return field("VmHWM:") - before;
}

}  // namespace

// The preview's 3-megapixel limit holds for GIFs: a 35-byte file whose
// screen is 32760 x 763 is not previewed and nothing of that size is made;
// a 65535-wide screen around a small frame is previewed at the frame's size.
TEST(PreviewLoader, GifScreenWithinThePreviewLimit) {
    svc::Scratch s;
    struct Case {
        const char* name;
        int w, h;
        bool previewed;
    } cases[] = {
        {"32760 x 763 screen", 32760, 763, false},
        {"65535 x 65535 screen", 65535, 65535, true},
        {"1 x 1 screen", 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = s.path("tiny.gif");
        {
            const auto bytes = TinyGifOnScreen(c.w, c.h);
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
        }
        preview::PreviewLoader p;
        bool ok = false;
        const long growth = PeakGrowthKiB([&] { ok = p.LoadPreview(path); });
        EXPECT_EQ(ok, c.previewed);
        EXPECT_LT(growth, 30 * 1024) << "KiB more at the peak";
        if (ok) {
            EXPECT_EQ(p.Lines().picSize, "1 x 1  Pixels");
        }
    }
}
