// The program's PNG reader: every kind of PNG stream as Qt's own reader
// (an independent one) draws it, the work ended at the picture's last row
// however far the image data goes on, and the streams it cannot draw
// refused with their reason (a stream cut short drawn as far as it goes
// where that is asked for).
#include <time.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "platform/clipboard.h"
#include "platform/fileio.h"
#include "platform/png_decode.h"
#include "support/inflating_png.h"
#include "support/pil_raster.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace {

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

pix::Bytes ReadAll(const std::string& path) {
    pix::Bytes b;
    EXPECT_TRUE(pix::ReadWholeFile(path, b)) << path;
    return b;
}

// Each kind of stream made by Pillow or ImageMagick from one picture with
// every alpha from 0 to 255 (some sizes odd, so that the interlaced passes
// come out uneven, some of one row or column).
struct Kind {
    const char* name;
    int w, h;
    // A convert command line after the source ("in.png"), or a Pillow
    // script saving sys.argv[2] from the picture in sys.argv[1].
    const char* convert;
    const char* pillow;
};
const Kind kKinds[] = {
    {"RGBA 8 bits", 13, 9, "PNG32:", nullptr},
    {"RGBA 8 bits interlaced", 13, 9, "-interlace PNG PNG32:", nullptr},
    {"RGBA 16 bits", 13, 9, "-depth 16 PNG64:", nullptr},
    {"RGBA 16 bits interlaced", 17, 33, "-depth 16 -interlace PNG PNG64:", nullptr},
    {"RGB 8 bits", 13, 9, "-alpha off PNG24:", nullptr},
    {"RGB 8 bits interlaced, one pixel", 1, 1, "-alpha off -interlace PNG PNG24:", nullptr},
    {"RGB 8 bits interlaced, one row", 7, 1, "-alpha off -interlace PNG PNG24:", nullptr},
    {"RGB 8 bits interlaced, one column", 1, 7, "-alpha off -interlace PNG PNG24:", nullptr},
    {"palette with transparency", 13, 9, nullptr,
     "im = Image.open(sys.argv[1]).convert('RGBA').quantize(200)\nim.save(sys.argv[2])"},
    {"palette of 4 bits", 13, 9, nullptr,
     "im = Image.open(sys.argv[1]).convert('RGB').quantize(16)\nim.save(sys.argv[2], bits=4)"},
    {"palette interlaced", 17, 33, "-alpha off -colors 50 -interlace PNG PNG8:", nullptr},
    {"grey 1 bit", 13, 9,
     "-alpha off -colorspace gray -threshold 50% -define png:bit-depth=1 -define png:color-type=0 PNG:", nullptr},
    {"grey 2 bits interlaced", 17, 33,
     "-alpha off -colorspace gray -depth 2 -define png:bit-depth=2 -define png:color-type=0 -interlace PNG PNG:",
     nullptr},
    {"grey 4 bits", 13, 9, "-alpha off -colorspace gray -depth 4 -define png:bit-depth=4 -define png:color-type=0 PNG:",
     nullptr},
    {"grey 8 bits", 13, 9, "-alpha off -colorspace gray -define png:color-type=0 PNG:", nullptr},
    {"grey 16 bits", 13, 9, "-alpha off -colorspace gray -depth 16 -define png:color-type=0 PNG:", nullptr},
    {"grey and alpha", 13, 9, "-colorspace gray -define png:color-type=4 PNG:", nullptr},
    {"grey and alpha 16 bits interlaced", 13, 9,
     "-colorspace gray -depth 16 -define png:color-type=4 -interlace PNG PNG:", nullptr},
    {"grey with a transparent grey", 13, 9, nullptr,
     "im = Image.open(sys.argv[1]).convert('L')\nim.save(sys.argv[2], transparency=im.getpixel((2, 1)))"},
    {"RGB with a transparent colour", 13, 9, nullptr,
     "im = Image.open(sys.argv[1]).convert('RGB')\nim.save(sys.argv[2], transparency=im.getpixel((2, 1)))"},
};

TEST(PngDecoder, DrawsEveryKindOfStreamAsAnIndependentReaderDoes) {
    if (!piltools::Have() || !testtools::HaveTool("convert")) GTEST_SKIP() << "Pillow or ImageMagick missing";
    svc::Scratch s;
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string in = s.path("in.png"), out = s.path("out.png");
        ASSERT_TRUE(piltools::Run("w, h = int(sys.argv[2]), int(sys.argv[3])\n"
                                  "im = Image.new('RGBA', (w, h))\n"
                                  "im.putdata([((x * 37 + y * 11) % 256, (x * 5 + y * 29) % 256, (x * y * 7) % 256,"
                                  " (x * 19 + y * 23 + 1) % 256) for y in range(h) for x in range(w)])\n"
                                  "im.save(sys.argv[1])",
                                  {in, std::to_string(k.w), std::to_string(k.h)}));
        if (k.convert)
            ASSERT_TRUE(testtools::RunCmd("convert " + testtools::Quote(in) + " " + k.convert + testtools::Quote(out)));
        else
            ASSERT_TRUE(piltools::Run(k.pillow, {in, out}));
        const QImage expected = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        const pix::Bytes bytes = ReadAll(out);
        int32_t w = 0, h = 0;
        std::vector<uint8_t> bgra;
        ASSERT_TRUE(pix::png::DecodePng(bytes.data(), bytes.size(), int64_t{1} << 28, w, h, bgra).ok());
        ASSERT_EQ(w, expected.width());
        ASSERT_EQ(h, expected.height());
        int32_t sw = 0, sh = 0;
        ASSERT_TRUE(pix::png::ReadPngSize(bytes.data(), bytes.size(), sw, sh).ok());
        EXPECT_EQ(sw, w);
        EXPECT_EQ(sh, h);
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
                const QRgb q = expected.pixel(x, y);
                // A transparent pixel has no colour to compare.
                const bool same = p[3] == qAlpha(q) &&
                                  (p[3] == 0 || (std::abs(p[2] - qRed(q)) <= 1 && std::abs(p[1] - qGreen(q)) <= 1 &&
                                                 std::abs(p[0] - qBlue(q)) <= 1));
                if (!same && differ++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p[2]) << " " << int(p[1]) << " "
                                  << int(p[0]) << " " << int(p[3]) << ", expected " << qRed(q) << " " << qGreen(q)
                                  << " " << qBlue(q) << " " << qAlpha(q);
            }
        EXPECT_EQ(differ, 0);
    }
}

// A stream of 2 MB whose image data inflates to 2 GB past its 256 x 256
// picture: the picture comes whole, for the work of its own rows.
TEST(PngDecoder, InflatesNoFurtherThanThePicturesLastRow) {
    const std::vector<uint8_t> png = inflating::Png(256, 256, uint64_t{2} << 30);
    ASSERT_LT(png.size(), size_t{3} << 20);
    int32_t w = 0, h = 0;
    std::vector<uint8_t> bgra;
    const double start = ProcessSeconds();
    const pix::Status decoded = pix::png::DecodePng(png.data(), png.size(), int64_t{1} << 28, w, h, bgra);
    const double spent = ProcessSeconds() - start;
    ASSERT_TRUE(decoded.ok()) << decoded.reason();
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 256);
    for (int y : {0, 127, 128, 255})
        for (int x : {0, 100, 255}) {
            uint8_t e[4];
            inflating::Pixel(x, y, h, e);
            const uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
            EXPECT_EQ(p[0], e[2]);
            EXPECT_EQ(p[1], e[1]);
            EXPECT_EQ(p[2], e[0]);
            EXPECT_EQ(p[3], e[3]);
        }
    // Inflating the whole stream takes seconds of processor time; the
    // picture's rows take a millisecond or so.
    EXPECT_LT(spent, 0.5);
}

// Another program's PNG on the clipboard is read as every PNG is.
TEST(PngDecoder, APastedStreamIsReadForTheWorkOfItsRows) {
    auto* md = new QMimeData;
    const std::vector<uint8_t> png = inflating::Png(256, 256, uint64_t{2} << 30);
    md->setData("image/png", QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())));
    QGuiApplication::clipboard()->setMimeData(md);
    const double start = ProcessSeconds();
    const auto pasted = pix::clipboard::GetImage32Within(int64_t{1} << 28);
    const double spent = ProcessSeconds() - start;
    ASSERT_TRUE(pasted.ok()) << pasted.reason();
    EXPECT_EQ(pasted->width, 256);
    EXPECT_EQ(pasted->height, 256);
    uint8_t e[4];
    inflating::Pixel(10, 200, 256, e);
    const uint8_t* p = &pasted->bgra[(size_t(200) * 256 + 10) * 4];
    EXPECT_EQ(p[2], e[0]);
    EXPECT_EQ(p[1], e[1]);
    EXPECT_EQ(p[0], e[2]);
    EXPECT_LT(spent, 0.5);
    QGuiApplication::clipboard()->clear();
}

// Streams that cannot be drawn, each refused with its reason; a damaged
// chunk after the last row costs nothing of the picture.
TEST(PngDecoder, RefusesWhatItCannotDrawAndSaysWhy) {
    const std::vector<uint8_t> whole = inflating::Png(40, 30, 0);
    const size_t idat = 8 + 25;  // the image data chunk follows the header's 25 bytes
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int64_t maxPixels;
        const char* reason;  // "" for a stream that is drawn
    };
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(idat + 8 + 200));
    std::vector<uint8_t> badCheck = whole;
    badCheck[idat + 8 + 50] ^= 0xFF;  // the chunk's check sum no longer matches
    std::vector<uint8_t> noData(whole.begin(), whole.begin() + static_cast<long>(idat));
    inflating::Chunk(noData, "IEND", {});
    // A chunk whose type is no name: the reader stops there.
    std::vector<uint8_t> damagedEnd(whole.begin(), whole.end() - 12);
    damagedEnd.insert(damagedEnd.end(), {0, 0, 0, 4, '@', '@', '@', '@', 'a', 'b', 'c', 'd', 1, 2, 3, 4});
    // 30,000 x 30,000 pixels in a header of its own, and a few bytes of data.
    std::vector<uint8_t> huge = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    inflating::PutBE32(ihdr, 30000);
    inflating::PutBE32(ihdr, 30000);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    inflating::Chunk(huge, "IHDR", ihdr);
    huge.insert(huge.end(), whole.begin() + static_cast<long>(idat), whole.end());
    const Case cases[] = {
        {"whole", whole, int64_t{1} << 28, ""},
        {"data cut short", cut, int64_t{1} << 28, "the picture is cut short: its image data end before its last row"},
        {"cut inside its header", std::vector<uint8_t>(whole.begin(), whole.begin() + 20), int64_t{1} << 28,
         "the picture is cut short: its data end before its header is whole"},
        {"damaged image data", badCheck, int64_t{1} << 28, "decoding failed: "},
        {"no image data", noData, int64_t{1} << 28, "decoding failed: "},
        {"a damaged chunk after the last row", damagedEnd, int64_t{1} << 28, ""},
        {"more pixels than allowed", whole, 40 * 30 - 1, "picture too large"},
        {"900 million pixels", huge, int64_t{1} << 28, "picture too large"},
        {"no signature", std::vector<uint8_t>(whole.begin() + 1, whole.end()), int64_t{1} << 28, "not a PNG stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t w = 0, h = 0;
        std::vector<uint8_t> bgra;
        const pix::Status st = pix::png::DecodePng(c.bytes.data(), c.bytes.size(), c.maxPixels, w, h, bgra);
        if (*c.reason == '\0') {
            ASSERT_TRUE(st.ok()) << st.reason();
            EXPECT_EQ(w, 40);
            EXPECT_EQ(h, 30);
            EXPECT_EQ(bgra.size(), size_t{40} * 30 * 4);
        } else {
            ASSERT_FALSE(st.ok());
            EXPECT_EQ(st.reason().rfind(c.reason, 0), 0u) << st.reason();
            EXPECT_TRUE(bgra.empty());
        }
        // As far as it goes: only a stream cut short is drawn besides, its
        // rows read and the rest in the colour given; every other verdict
        // is the same.
        const uint8_t fill[4] = {1, 2, 3, 4};
        int32_t fw = 0, fh = 0;
        std::vector<uint8_t> far;
        bool wasCut = true;
        const pix::Status asFar =
            pix::png::DecodePngAsFarAsItGoes(c.bytes.data(), c.bytes.size(), c.maxPixels, fill, fw, fh, far, wasCut);
        if (*c.reason == '\0' || std::string(c.name) == "data cut short") {
            ASSERT_TRUE(asFar.ok()) << asFar.reason();
            EXPECT_EQ(wasCut, *c.reason != '\0');
            ASSERT_EQ(far.size(), size_t{40} * 30 * 4);
            if (!wasCut) {
                EXPECT_EQ(far, bgra);
                continue;
            }
            // The first row as the whole stream draws it; the last one not read.
            int32_t ww = 0, wh = 0;
            std::vector<uint8_t> full;
            ASSERT_TRUE(pix::png::DecodePng(whole.data(), whole.size(), c.maxPixels, ww, wh, full).ok());
            EXPECT_TRUE(std::equal(far.begin(), far.begin() + 40 * 4, full.begin()));
            for (size_t i = far.size() - 40 * 4; i < far.size(); i += 4)
                ASSERT_TRUE(std::equal(fill, fill + 4, far.begin() + static_cast<long>(i))) << i;
        } else {
            ASSERT_FALSE(asFar.ok());
            EXPECT_EQ(asFar.reason(), st.reason());
        }
    }
}

}  // namespace
