// The bitmap object's BMP writers and 256-colour reduction; files read back
// by Qt's reader and by ImageMagick.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "platform/bytes.h"
#include "support/dibtools.h"
#include "support/file_size_limit.h"
#include "support/pixels.h"

using namespace dibtools;

namespace {

using pixtest::Q;

// A w x h 32-bit bitmap; pixel (x, image row y) from f.
void Make32ByImageRow(clsWyDIB& d, int32_t w, int32_t h, bool bottomUp,
            const std::function<win::RGBQUAD(int32_t, int32_t)>& f) {
    // A failed assertion here leaves this helper but not the calling test. The view addresses rows
    // in memory order: with bottomUp true, image row y is memory row y; with false the rows are
    // reversed, so for h = 5 image row 0 goes to memory row 4.
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0, bottomUp));
    auto v = clsWyDIB::MapDIBPixels(d);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) v(x, bottomUp ? y : h - 1 - y) = f(x, y);
}

// At the 7 x 5 size of the read-back test the colours stay within a byte (blue ends at 240, red at
// 75), while alpha wraps: x = 6, y = 4 gives 385, stored as 129. The alpha sum is odd by
// construction, so it never becomes 0.
win::RGBQUAD Pattern(int32_t x, int32_t y) {
    return Q(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), static_cast<uint8_t>(255 - x * 30),
             static_cast<uint8_t>(x * 50 + y * 20 + 5));
}

struct Header {
    uint32_t fileSize, offBits, biSize, sizeImage, clrUsed;
    int32_t width, height;
    uint16_t planes, bpp;
    uint32_t compression;
};
// A file shorter than the 14-byte file header plus the 40-byte info header yields all zeros, so no
// read passes the end and the caller's checks fail on the values. Width and height are read as
// signed because a BMP height may be negative to mean top row first.
Header ReadHeader(const std::vector<uint8_t>& f) {
    Header h{};
    if (f.size() < 54) return h;
    h.fileSize = pix::ReadLE32(&f[2]);
    h.offBits = pix::ReadLE32(&f[10]);
    h.biSize = pix::ReadLE32(&f[14]);
    h.width = pix::ReadLE32s(&f[18]);
    h.height = pix::ReadLE32s(&f[22]);
    h.planes = pix::ReadLE16(&f[26]);
    h.bpp = pix::ReadLE16(&f[28]);
    h.compression = pix::ReadLE32(&f[30]);
    h.sizeImage = pix::ReadLE32(&f[34]);
    h.clrUsed = pix::ReadLE32(&f[46]);
    return h;
}

// Image pixel (x, y) of a bitmap as R, G, B.
win::COLORREF At(clsWyDIB& d, int32_t x, int32_t y) { return win::GetPixel(d.DIBhDC(), x, y); }

// Checks that Qt and ImageMagick read the file as `expected` RGBA (top row
// first); alpha is compared only when `withAlpha`.
void ExpectReadersSee(const std::string& path, int32_t w, int32_t h, const std::vector<uint8_t>& expected,
                      bool withAlpha) {
    QImage q(QString::fromStdString(path));
    ASSERT_FALSE(q.isNull()) << "Qt cannot read " << path;
    ASSERT_EQ(q.width(), w);
    ASSERT_EQ(q.height(), h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* e = &expected[(static_cast<size_t>(y) * w + x) * 4];
            const QColor c = q.pixelColor(x, y);
            ASSERT_EQ(c.red(), e[0]) << "Qt " << x << "," << y;
            ASSERT_EQ(c.green(), e[1]) << "Qt " << x << "," << y;
            ASSERT_EQ(c.blue(), e[2]) << "Qt " << x << "," << y;
        }
    // Qt's pass compares the three colours and leaves alpha to ImageMagick. Without the convert
    // tool the check ends here and still succeeds, so on such a machine alpha is not compared at
    // all.
    if (!HaveTool("convert")) return;
    std::vector<uint8_t> im;
    ASSERT_TRUE(MagickRGBA(path, im));
    ASSERT_EQ(im.size(), expected.size());
    for (size_t i = 0; i < im.size(); ++i) {
        if (i % 4 == 3 && !withAlpha) continue;
        ASSERT_EQ(im[i], expected[i]) << "ImageMagick byte " << i;
    }
}

}  // namespace

// Sizes are 54 header bytes plus rows padded to a multiple of 4. At 24 bits, 3 pixels take 9
// bytes, padded to 12, so 54 + 2 x 12 = 78; 5 pixels take 15, padded to 16, giving 70. At 32 bits
// no padding is needed: 54 + 20 = 74 for 5 x 1. The two 3 x 2 files are equally long, so only bpp
// tells them apart.
TEST(DibBmpWrite, SizesAndHeaders) {
    struct C {
        const char* name;
        int32_t w, h;
        bool alpha;
        uint32_t fileSize;
        uint16_t bpp;
    };
    const C cases[] = {
        {"3x2_opaque_24", 3, 2, false, 78, 24},
        {"3x2_alpha_32", 3, 2, true, 78, 32},
        {"5x1_opaque_24", 5, 1, false, 70, 24},
        {"5x1_alpha_32", 5, 1, true, 74, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        clsWyDIB d;
        Make32ByImageRow(d, c.w, c.h, false, Pattern);
        d.setDIBhasAlpha(c.alpha);
        ASSERT_TRUE(d.Save_DIB_To_File(dir / "x.bmp", d));
        auto f = ReadBytes(dir / "x.bmp");
        ASSERT_EQ(f.size(), c.fileSize);
        Header h = ReadHeader(f);
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(h.fileSize, c.fileSize);
        EXPECT_EQ(h.offBits, 54u);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.width, c.w);
        // A positive height declares that rows are stored bottom first. The zeros expected below
        // for compression, image size and colours used are valid in an uncompressed file without a
        // palette.
        EXPECT_EQ(h.height, c.h);
        EXPECT_EQ(h.planes, 1);
        EXPECT_EQ(h.bpp, c.bpp);
        EXPECT_EQ(h.compression, 0u);
        EXPECT_EQ(h.sizeImage, 0u);
        EXPECT_EQ(h.clrUsed, 0u);
    }
}

// The files read back the same in two independent readers, whatever the
// bitmap's depth and row order.
TEST(DibBmpWrite, ReadBackByOtherReaders) {
    struct C {
        const char* name;
        int bpp;  // of the source bitmap
        bool bottomUp;
        bool alpha;
    };
    const C cases[] = {
        {"opaque_32_bottom_up_false", 32, false, false},
        {"opaque_32_top_down", 32, true, false},
        {"alpha_32", 32, false, true},
        {"alpha_32_top_down", 32, true, true},
        {"section_24", 24, false, false},
        {"section_8", 8, false, false},
    };
    const int32_t w = 7, h = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        clsWyDIB d;
        if (c.bpp == 32) {
            Make32ByImageRow(d, w, h, c.bottomUp, Pattern);
            d.setDIBhasAlpha(c.alpha);
        } else {
            clsWyDIB src;
            Make32ByImageRow(src, w, h, false, Pattern);
            ASSERT_TRUE(d.CreateBlankDIB(w, h, c.bpp, 0, c.bottomUp));
            if (c.bpp == 8) {
                std::vector<uint8_t> pal(1024);
                // Entries are stored blue, green, red and a spare byte: entry 100 is blue 100,
                // green 50, red 0. These colours cannot hold the pattern exactly, which does no
                // harm because the expected values are read from the bitmap after painting.
                for (int i = 0; i < 256; ++i) pal[4 * i] = static_cast<uint8_t>(i), pal[4 * i + 1] = static_cast<uint8_t>(i / 2);
                d.SetPaletteToDIB8BPP(pal);
            }
            d.PaintFromDIBtoDIB(src, d, 0, 0, -1, -1, 0, 0);
        }
        std::vector<uint8_t> expected;
        auto v = clsWyDIB::MapDIBPixels(d);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                win::COLORREF col = At(d, x, y);
                uint8_t a = 255;
                // GetPixel gives no alpha, so it is fetched through the view with the same row
                // rule as in Make32ByImageRow. The cases with alpha are all 32-bit, so the view is
                // not read at other depths.
                if (c.alpha) a = v(x, c.bottomUp ? y : h - 1 - y).rgbReserved;
                expected.insert(expected.end(), {static_cast<uint8_t>(win::GetRValue(col)),
                                                 static_cast<uint8_t>(win::GetGValue(col)),
                                                 static_cast<uint8_t>(win::GetBValue(col)), a});
            }
        ASSERT_TRUE(d.Save_DIB_To_File(dir / "x.bmp", d));
        ExpectReadersSee(dir / "x.bmp", w, h, expected, c.alpha);
        // And the program's own reader agrees.
        clsWyDIB back;
        ASSERT_TRUE(back.CreateDIBFromFile(dir / "x.bmp", false, false));
        // An opaque bitmap is written at 24 bits whatever its own depth, so the 8-bit section
        // comes back as 24 too.
        EXPECT_EQ(back.DIBbpp(), c.alpha ? 32 : 24);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) ASSERT_EQ(At(back, x, y), At(d, x, y)) << x << "," << y;
    }
}

TEST(DibBmpWrite, BytesTo32BitFile) {
    ScratchDir dir;
    clsWyDIB any;
    // 2 x 2, rows bottom first.
    const std::vector<uint8_t> px = {1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 255, 10, 11, 12, 0};
    // The object holds no bitmap; size and pixels come from the arguments. The 16 bytes go into
    // the file as given, so the first row passed becomes the bottom row of the picture.
    ASSERT_TRUE(any.Save_Bytes_To_32BPP_BMP(dir / "b.bmp", 2, 2, px));
    auto f = ReadBytes(dir / "b.bmp");
    ASSERT_EQ(f.size(), 54u + 16u);
    EXPECT_EQ(ReadHeader(f).fileSize, 70u);
    EXPECT_EQ(ReadHeader(f).bpp, 32);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 54, f.end()), px);
    if (HaveTool("convert")) {
        std::vector<uint8_t> im;
        ASSERT_TRUE(MagickRGBA(dir / "b.bmp", im));
        // Top row first: the second stored row.
        EXPECT_EQ(im, (std::vector<uint8_t>{9, 8, 7, 255, 12, 11, 10, 0, 3, 2, 1, 255, 6, 5, 4, 128}));
    }

    // A byte short: false, nothing written, an existing file untouched.
    EXPECT_FALSE(any.Save_Bytes_To_32BPP_BMP(dir / "c.bmp", 4, 4, std::vector<uint8_t>(63)));
    EXPECT_FALSE(std::filesystem::exists(dir / "c.bmp"));
    // A 4 x 4 picture needs 64 bytes. The length has to be checked before the target is replaced,
    // or the good file from the first call would be lost here.
    EXPECT_FALSE(any.Save_Bytes_To_32BPP_BMP(dir / "b.bmp", 4, 4, std::vector<uint8_t>(63)));
    EXPECT_EQ(ReadBytes(dir / "b.bmp"), f);
}

// Three different failures: the target is a folder, its parent does not exist, and the source
// bitmap is empty. The folder must survive the attempt, and the empty source must leave no file.
TEST(DibBmpWrite, FailedWriteKeepsTheOriginalAndSaysSo) {
    ScratchDir dir;
    clsWyDIB d, empty;
    Make32ByImageRow(d, 2, 2, false, Pattern);
    // A folder where the file should go cannot be replaced.
    std::filesystem::create_directories(dir / "taken.bmp");
    EXPECT_FALSE(d.Save_DIB_To_File(dir / "taken.bmp", d));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.bmp"));
    EXPECT_FALSE(d.Save_DIB_To_File(dir / "no-such-folder/x.bmp", d));
    EXPECT_FALSE(d.Save_DIB_To_File(dir / "e.bmp", empty));
    EXPECT_FALSE(std::filesystem::exists(dir / "e.bmp"));
}

// Each writer's Status form names the atomic writer's reason, its Boolean
// member still answers false, and the file that was there keeps its bytes.
TEST(DibBmpWrite, FailedWritesSayWhy) {
    ScratchDir dir;
    clsWyDIB d;
    Make32ByImageRow(d, 64, 64, false, Pattern);  // every variant is well over the size limit below
    clsWyPal pal;
    clsWyPalDither dither;
    pal.CreatePalette16();
    ASSERT_TRUE(dither.DitherToPalette16(d, pal, true));
    const std::vector<uint8_t> bgra(64 * 64 * 4, 0x40);
    struct Writer {
        const char* name;
        std::function<pix::Status(const std::string&)> status;
        std::function<bool(const std::string&)> boolean;
    };
    // The lambdas capture by reference, so the bitmap, palette, dither object and bytes must
    // outlive this table. Both forms of a writer get the same arguments, which lets the loop hold
    // them to the same outcome.
    const Writer writers[] = {
        {"24 or 32 bpp from a bitmap", [&](const std::string& t) { return d.SaveDIBToFile(t, d); },
         [&](const std::string& t) { return d.Save_DIB_To_File(t, d); }},
        {"32 bpp from bytes", [&](const std::string& t) { return d.SaveBytesTo32BppBmp(t, 64, 64, bgra); },
         [&](const std::string& t) { return d.Save_Bytes_To_32BPP_BMP(t, 64, 64, bgra); }},
        {"paletted", [&](const std::string& t) { return d.SaveDIBToFilePaletted(t, d, pal, dither, 4); },
         [&](const std::string& t) { return d.Save_DIB_To_File_Paletted(t, d, pal, dither, 4); }},
    };
    const std::vector<uint8_t> old = {1, 2, 3, 4};
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
        bool limited;
    };
    const std::string ro = dir / "ro.bmp";
    const Case cases[] = {
        {"full disk", dir / "full.bmp", "File too large", true},
        {"missing folder", dir / "no-such-folder/x.bmp", "No such file or directory", false},
        {"read-only target", ro, "is read-only", false},
    };
    for (const Writer& w : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            const bool hasOld = c.path.find("no-such-folder") == std::string::npos;
            // ro.bmp is left read-only by the previous writer's pass, so it is made writable
            // before the old bytes are put back. The chmod result is ignored because on the first
            // pass the file does not exist yet.
            if (hasOld) {
                ::chmod(c.path.c_str(), 0644);
                ASSERT_TRUE(testtools::WriteBytes(c.path, old));
                if (c.path == ro) {
                    ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
                }
            }
            pix::Status s;
            bool b = true;
            {
                // The limit is set for the full-disk case alone, and the inner block ends its life
                // before the results are checked. 256 bytes is far below the smallest output, the
                // 4-bit file: 118 + 64 x 32 = 2166 bytes.
                std::optional<testtools::FileSizeLimit> limit;
                if (c.limited) {
                    limit.emplace(256);
                    ASSERT_TRUE(limit->ok());
                }
                s = w.status(c.path);
                b = w.boolean(c.path);
            }
            ASSERT_FALSE(s.ok());
            EXPECT_NE(s.reason().find(c.reason), std::string::npos) << s.reason();
            EXPECT_FALSE(b);
            if (hasOld) {
                EXPECT_EQ(ReadBytes(c.path), old);
            }
        }
    }
    // Nothing but the old files is left in the folder (no temporaries).
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.str())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"full.bmp", "ro.bmp"}));
    // Refusals before any write say why too.
    clsWyDIB empty;
    clsWyPalDither fresh;
    // The three calls fail on their arguments: an empty bitmap, 63 bytes where 4 x 4 x 4 = 64 are
    // needed, and a dither object that has made no indices.
    EXPECT_FALSE(d.SaveDIBToFile(dir / "e.bmp", empty).reason().empty());
    EXPECT_FALSE(d.SaveBytesTo32BppBmp(dir / "e.bmp", 4, 4, std::vector<uint8_t>(63)).reason().empty());
    EXPECT_FALSE(d.SaveDIBToFilePaletted(dir / "e.bmp", d, pal, fresh, 4).reason().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "e.bmp"));
}

// ------------------------------------------------------------- paletted

// Pictures whose colours the palette holds exactly come back exactly, in
// both readers, upright.
TEST(DibBmpWrite, PalettedFiles) {
    static const uint8_t kVga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                        {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    struct C {
        const char* name;
        int16_t bpp;
        uint32_t offBits, fileSize;
    };
    // Pixel data starts after 54 header bytes and 4 bytes per palette entry: 54 + 2 x 4 = 62, 54 +
    // 16 x 4 = 118, 54 + 256 x 4 = 1078. The 8-bit table is full length although the picture uses
    // 100 colours. Ten pixels take 2, 5 or 10 bytes at these depths, padded to 4, 8 and 12, so the
    // last file has 1078 + 10 x 12 = 1198 bytes.
    const C cases[] = {
        {"1_bit", 1, 62, 62 + 10 * 4},
        {"4_bit", 4, 118, 118 + 10 * 8},
        {"8_bit", 8, 1078, 1078 + 10 * 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // Image pixel (x, y): black and white, the 16 VGA colours, or 100 colours.
        auto colour = [&](int32_t x, int32_t y) -> win::RGBQUAD {
            if (c.bpp == 1) return ((x * 3 + y * 7) % 5 < 2) ? Q(255, 255, 255) : Q(0, 0, 0);
            if (c.bpp == 4) {
                const uint8_t* v = kVga[(x + 3 * y) % 16];
                return Q(v[2], v[1], v[0]);
            }
            // Blue and green reach at most 225, so nothing wraps and the 10 x 10 positions give
            // 100 different colours. They fit in 256 entries, which is why an exact match can be
            // expected.
            return Q(static_cast<uint8_t>(x * 25), static_cast<uint8_t>(y * 25), static_cast<uint8_t>(100 + x + y));
        };
        clsWyDIB d;
        Make32ByImageRow(d, 10, 10, false, colour);
        clsWyPal pal;
        clsWyPalDither dither;
        // The palette has to exist before indices are made from it, and the writer needs both.
        // Each branch prepares indices for its own depth.
        if (c.bpp == 1) {
            pal.CreatePalette2();
            ASSERT_TRUE(dither.DitherToPalette01(d, pal));
        } else if (c.bpp == 4) {
            pal.CreatePalette16();
            ASSERT_TRUE(dither.DitherToPalette16(d, pal, true));
        } else {
            pal.CreateOptimal(d, 256, 8, -1);
            // Indices in the bitmap's memory order, bottom row first.
            ASSERT_TRUE(dither.MapPixels(clsWyDIB::MapDIBPixels(d), pal, 8, true));
        }
        ASSERT_TRUE(d.Save_DIB_To_File_Paletted(dir / "p.bmp", d, pal, dither, c.bpp));
        auto f = ReadBytes(dir / "p.bmp");
        Header h = ReadHeader(f);
        EXPECT_EQ(h.offBits, c.offBits);
        EXPECT_EQ(h.fileSize, c.fileSize);
        EXPECT_EQ(f.size(), c.fileSize);
        EXPECT_EQ(h.bpp, c.bpp);
        EXPECT_EQ(h.width, 10);
        EXPECT_EQ(h.height, 10);

        std::vector<uint8_t> expected;
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                // Expected values come straight from the colour rule and not from the bitmap, so
                // an error in the palette, the indices or the writer would show.
                const win::RGBQUAD q = colour(x, y);
                expected.insert(expected.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue, 255});
            }
        ExpectReadersSee(dir / "p.bmp", 10, 10, expected, false);

        // A depth the indices were not made for is refused.
        const int16_t other = c.bpp == 8 ? 4 : 8;
        EXPECT_FALSE(d.Save_DIB_To_File_Paletted(dir / "q.bmp", d, pal, dither, other));
        EXPECT_FALSE(std::filesystem::exists(dir / "q.bmp"));
    }
}

// 24 is not a paletted depth, the second call has an empty bitmap, and the third a dither object
// without indices. All three share one file name, so the single check at the end covers them.
TEST(DibBmpWrite, PalettedRefusals) {
    ScratchDir dir;
    clsWyDIB d, empty;
    Make32ByImageRow(d, 4, 4, false, Pattern);
    clsWyPal pal;
    clsWyPalDither dither;
    pal.CreatePalette16();
    ASSERT_TRUE(dither.DitherToPalette16(d, pal, false));
    EXPECT_FALSE(d.Save_DIB_To_File_Paletted(dir / "a.bmp", d, pal, dither, 24));
    EXPECT_FALSE(d.Save_DIB_To_File_Paletted(dir / "a.bmp", empty, pal, dither, 4));
    clsWyPalDither fresh;  // nothing dithered
    EXPECT_FALSE(d.Save_DIB_To_File_Paletted(dir / "a.bmp", d, pal, fresh, 4));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.bmp"));
}

// ------------------------------------------------------------- 256 colours

TEST(DibBmpWrite, ConvertTo8BitInMemory) {
    clsWyDIB src, out;
    const win::RGBQUAD colours[5] = {Q(0, 0, 255), Q(0, 255, 0), Q(255, 0, 0), Q(10, 20, 30), Q(250, 250, 250)};
    // Nine pixels per row are padded to 12 bytes at 8 bits, so row addressing is tested too.
    Make32ByImageRow(src, 9, 6, false, [&](int32_t x, int32_t y) { return colours[(x + 2 * y) % 5]; });
    clsWyPal pal;
    clsWyPalDither dither;
    ASSERT_TRUE(out.ConvertDIB_To_DIB8BPP(src, out, pal, dither));
    EXPECT_EQ(out.DIBbpp(), 8);
    EXPECT_EQ(out.DIBWidth(), 9);
    EXPECT_EQ(out.DIBHeight(), 6);
    EXPECT_FALSE(out.BottomUp());
    std::vector<uint8_t> table;
    ASSERT_EQ(out.GetPaletteFromDIB8BPP(table), 256);
    // This reader is handed a vector already sized for 256 entries of 4 bytes, while the call
    // above starts from an empty one. Both must yield the same table.
    std::vector<uint8_t> stored(1024);
    out.GetDIBPalette(stored);
    EXPECT_EQ(stored, table);
    // Memory row r holds image row r; five colours come out exactly.
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t x = 0; x < 9; ++x) {
            // The index is one byte, but 4 * i is computed as int, so entry 255 is found at offset
            // 1020 without wrapping.
            const uint8_t i = out.PaletteIndex_In_DIB_XY(out, x, r);
            const win::RGBQUAD& want = colours[(x + 2 * r) % 5];
            EXPECT_EQ(table[4 * i], want.rgbBlue) << x << "," << r;
            EXPECT_EQ(table[4 * i + 1], want.rgbGreen) << x << "," << r;
            EXPECT_EQ(table[4 * i + 2], want.rgbRed) << x << "," << r;
        }
}

// out starts as a 2 x 2 bitmap at 24 bits and must still be that after both refusals, for a
// paletted and for an empty source. The source therefore has to be checked before the destination
// is rebuilt.
TEST(DibBmpWrite, ConvertRefusesPalettedSources) {
    clsWyDIB src8, out;
    ASSERT_TRUE(src8.CreateBlankDIB(4, 4, 8, 0, false));
    ASSERT_TRUE(out.CreateBlankDIB(2, 2, 24, win::RGB(1, 2, 3), false));
    clsWyPal pal;
    clsWyPalDither dither;
    EXPECT_FALSE(out.ConvertDIB_To_DIB8BPP(src8, out, pal, dither));
    EXPECT_EQ(out.DIBWidth(), 2);
    EXPECT_EQ(out.DIBbpp(), 24);
    clsWyDIB empty;
    EXPECT_FALSE(out.ConvertDIB_To_DIB8BPP(empty, out, pal, dither));
    EXPECT_EQ(out.DIBWidth(), 2);
}
