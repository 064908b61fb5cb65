// The PCX reader and writer on byte buffers: files made by netpbm and
// ImageMagick in the test run are decoded to the pixels ImageMagick gives;
// our files are read back by ImageMagick with identical pixels; header
// rules, run-length limits and hostile sizes.
#include <gtest/gtest.h>

#include <cstring>

#include "codecs/pcx_codec.h"
#include "support/pal_tools.h"

using namespace paltools;

namespace {

// RGBA of a decoded image, top row first (alpha 255), for comparing with ImageMagick.
std::vector<uint8_t> DecodedRGBA(const pcx::Image& img) {
    std::vector<uint8_t> bgra = pcx::ToTopDownBGRA(img);
    for (size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
    return bgra;
}

// A picture of n colours, RGBA top row first.
std::vector<uint8_t> FewColours(int w, int h, int n) {
    static const uint8_t table[16][3] = {{0, 0, 0},       {255, 255, 255}, {200, 30, 40},  {20, 180, 60},
                                         {30, 40, 220},   {250, 240, 10},  {0, 200, 200},  {190, 0, 190},
                                         {128, 128, 128}, {90, 60, 30},    {255, 128, 0},  {10, 90, 10},
                                         {60, 0, 120},    {240, 180, 200}, {100, 150, 250}, {33, 66, 99}};
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = (x * 3 + y * 5 + (x * y) % 7) % n;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = table[c][0], p[1] = table[c][1], p[2] = table[c][2], p[3] = 255;
        }
    return rgba;
}

pcx::Bytes PcxHeader(uint8_t bits, uint8_t planes, int16_t xmax, int16_t ymax, int16_t bpl, uint8_t enc = 0,
                  uint8_t version = 5, int16_t xmin = 0, int16_t ymin = 0) {
    pcx::Header h;
    h.Manufacturer = 10;
    h.Version = version;
    h.Encoding = enc;
    h.BitsPerPixel = bits;
    h.Planes = planes;
    h.Xmin = xmin, h.Ymin = ymin, h.Xmax = xmax, h.Ymax = ymax;
    h.BytesPerLine = bpl;
    pcx::Bytes b(128);
    pcx::WriteHeader(h, b.data());
    return b;
}

// The pixels an independent reader finds in a PCX file, RGBA top row first.
// ImageMagick 6 shows 1-bit PCX files inverted (white where netpbm and the
// file's own colour map have black), so those are checked with netpbm; for
// raw 1-bit files, which netpbm does not read, ImageMagick's answer is
// taken inverted.
bool ReferenceRGBA(const std::string& path, int bpp, std::vector<uint8_t>& rgba) {
    if (bpp != 1) return MagickRGBA(path, rgba);
    const std::vector<uint8_t> file = ReadBytes(path);
    if (file.size() > 2 && file[2] == 1)
        return Capture("pcxtoppm " + Quote(path) + " | convert ppm:- -depth 8 rgba:-", rgba);
    if (!MagickRGBA(path, rgba)) return false;
    for (size_t i = 0; i < rgba.size(); ++i)
        if (i % 4 != 3) rgba[i] = static_cast<uint8_t>(255 - rgba[i]);
    return true;
}

}  // namespace

// ------------------------------------------------ files other tools write

TEST(PcxRead, FilesFromNetpbmAndImageMagick) {
    if (!HaveTool("convert") || !HaveTool("ppmtopcx")) GTEST_SKIP() << "needs ImageMagick and netpbm";
    Scratch dir("pcxread");
    struct Case {
        const char* name;
        int w, h, colours;  // colours 0: photo-like
        std::string tool;   // command with {in} and {out}
        int bits, planes;   // expected layout
        bool lossless = true;  // the tool keeps every colour it is given
    } cases[] = {
        {"netpbm 1 bit, 5 wide", 5, 4, 2, "ppmtopcx {in} > {out}", 1, 1},
        {"netpbm 1 bit, 9 wide", 9, 3, 2, "ppmtopcx {in} > {out}", 1, 1},
        {"netpbm 1 bit, 17 wide", 17, 5, 2, "ppmtopcx {in} > {out}", 1, 1},
        {"netpbm 4 planes, 5 wide", 5, 6, 16, "ppmtopcx {in} > {out}", 1, 4},
        {"netpbm 4 planes, 13 wide", 13, 4, 11, "ppmtopcx -planes=4 {in} > {out}", 1, 4},
        {"netpbm packed 4 bits, 7 wide", 7, 5, 12, "ppmtopcx -packed {in} > {out}", 4, 1},
        {"netpbm 8 bit, 5 wide", 5, 7, 16, "ppmtopcx -8bit {in} > {out}", 8, 1},
        {"netpbm 8 bit, 64 x 33 photo", 64, 33, 0, "ppmquant 200 {in} | ppmtopcx -8bit > {out}", 8, 1, false},
        {"netpbm 24 bit, 5 wide", 5, 4, 0, "ppmtopcx -24bit {in} > {out}", 8, 3},
        {"netpbm 24 bit, 40 x 9", 40, 9, 0, "ppmtopcx -24bit {in} > {out}", 8, 3},
        {"ImageMagick 24 bit, 7 wide", 7, 5, 0, "convert {in} {out}", 8, 3},
        {"ImageMagick 8 bit palette, 5 wide", 5, 6, 9, "convert {in} -type Palette {out}", 8, 1},
        {"ImageMagick 8 bit palette, 31 x 17", 31, 17, 16, "convert {in} -type Palette {out}", 8, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.path("in" + std::to_string(n) + ".ppm");
        const std::string out = dir.path("out" + std::to_string(n++) + ".pcx");
        const auto rgba = c.colours ? FewColours(c.w, c.h, c.colours) : PhotoLike(c.w, c.h);
        ASSERT_TRUE(WriteNetpbm(in, c.w, c.h, rgba, false));
        std::string cmd = c.tool;
        cmd.replace(cmd.find("{in}"), 4, Quote(in));
        cmd.replace(cmd.find("{out}"), 5, Quote(out));
        ASSERT_TRUE(RunCmd(cmd)) << cmd;
        const pcx::Bytes file = ReadBytes(out);
        ASSERT_GE(file.size(), 128u);
        const pcx::Header hdr = pcx::ParseHeader(file.data());
        EXPECT_EQ(hdr.BitsPerPixel, c.bits);
        EXPECT_EQ(hdr.Planes, c.planes);

        pcx::Image img;
        const pcx::Result r = pcx::Decode(file, img);
        ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        std::vector<uint8_t> reference;
        ASSERT_TRUE(ReferenceRGBA(out, c.bits * c.planes, reference));
        EXPECT_EQ(DecodedRGBA(img), reference);
        // What the tools were given comes back too (no colour was lost on the way).
        if (c.lossless) {
            EXPECT_EQ(DecodedRGBA(img), rgba) << "source pixels";
        }
    }
}

// netpbm writes a picture of 3 or 4 colours as 1 bit x 2 planes; the reader
// takes 1 bit with 1 or 4 planes only and refuses it whole.
TEST(PcxRead, TwoPlanesOfOneBitFromNetpbmAreRefused) {
    if (!HaveTool("ppmtopcx")) GTEST_SKIP() << "needs netpbm";
    Scratch dir("pcx2planes");
    for (int colours : {3, 4}) {
        SCOPED_TRACE(colours);
        const std::string in = dir.path("in.ppm"), out = dir.path("out.pcx");
        ASSERT_TRUE(WriteNetpbm(in, 9, 4, FewColours(9, 4, colours), false));
        ASSERT_TRUE(RunCmd("ppmtopcx " + Quote(in) + " > " + Quote(out)));
        const pcx::Bytes file = ReadBytes(out);
        ASSERT_GE(file.size(), 128u);
        const pcx::Header hdr = pcx::ParseHeader(file.data());
        ASSERT_EQ(hdr.BitsPerPixel, 1);
        ASSERT_EQ(hdr.Planes, 2);
        pcx::Image img;
        EXPECT_FALSE(pcx::Decode(file, img).ok());
    }
}

// ------------------------------------------------------------ header rules

TEST(PcxRead, HeaderRules) {
    struct Case {
        const char* name;
        pcx::Bytes file;
        bool ok;
        int32_t w, h;
    };
    auto withData = [](pcx::Bytes f, size_t n, uint8_t v = 0) {
        f.insert(f.end(), n, v);
        return f;
    };
    std::vector<Case> cases = {
        {"127 bytes", pcx::Bytes(127, 10), false, 0, 0},
        {"128 bytes, 1 bit, no data", PcxHeader(1, 1, 15, 0, 2), false, 0, 0},
        {"128 bytes, 24 bit, no data", PcxHeader(8, 3, 1, 1, 2), false, 0, 0},
        {"version 4 refused", withData(PcxHeader(1, 1, 7, 0, 2, 0, 4), 8), false, 0, 0},
        {"version 1 refused", withData(PcxHeader(1, 1, 7, 0, 2, 0, 1), 8), false, 0, 0},
        {"version 0 read", withData(PcxHeader(1, 1, 7, 0, 2, 0, 0), 8), true, 8, 1},
        {"version 2 read", withData(PcxHeader(1, 1, 7, 0, 2, 0, 2), 8), true, 8, 1},
        {"version 3 read", withData(PcxHeader(1, 1, 7, 0, 2, 0, 3), 8), true, 8, 1},
        {"encoding 2 refused", withData(PcxHeader(1, 1, 7, 0, 2, 2), 8), false, 0, 0},
        {"window from 1 to 100", withData(PcxHeader(8, 1, 100, 1, 100, 0, 5, 1, 1), 100 + 769), true, 100, 1},
        {"width overflows 16 bits", withData(PcxHeader(8, 1, 32767, 0, 2, 0, 5, -1, 0), 2000), false, 0, 0},
        {"Xmax below Xmin", withData(PcxHeader(8, 1, 3, 0, 2, 0, 5, 5, 0), 2000), false, 0, 0},
        {"2 bits refused", withData(PcxHeader(2, 1, 7, 0, 2), 64), false, 0, 0},
        {"8 bits x 4 planes refused", withData(PcxHeader(8, 4, 7, 0, 8), 64), false, 0, 0},
    };
    for (const auto& c : cases) {
        pcx::Image img;
        const pcx::Result r = pcx::Decode(c.file, img);
        EXPECT_EQ(r.ok(), c.ok) << c.name << ": " << (r.ok() ? "" : r.reason());
        if (c.ok) {
            EXPECT_EQ(img.width, c.w) << c.name;
            EXPECT_EQ(img.height, c.h) << c.name;
        }
    }
}

TEST(PcxRead, PaletteBlockOfEightBitFiles) {
    // 2 x 1 pixels, indices 1 and 2; the row is 2 bytes.
    pcx::Bytes f = PcxHeader(8, 1, 1, 0, 2);
    f.push_back(1), f.push_back(2);
    pcx::Bytes withPal = f;
    withPal.push_back(12);
    for (int i = 0; i < 256; ++i) withPal.push_back(uint8_t(i)), withPal.push_back(uint8_t(255 - i)), withPal.push_back(7);
    pcx::Image img;
    ASSERT_TRUE(pcx::Decode(withPal, img).ok());
    EXPECT_EQ(DecodedRGBA(img), (std::vector<uint8_t>{1, 254, 7, 255, 2, 253, 7, 255}));

    // Without the byte 12 the palette is a grey ramp.
    pcx::Bytes noMarker = withPal;
    noMarker[noMarker.size() - 769] = 11;
    ASSERT_TRUE(pcx::Decode(noMarker, img).ok());
    EXPECT_EQ(DecodedRGBA(img), (std::vector<uint8_t>{1, 1, 1, 255, 2, 2, 2, 255}));

    // A file of 769 bytes finds the manufacturer byte there: grey ramp; one of 768 fails.
    pcx::Bytes f769 = f;
    f769.resize(769, 0);
    ASSERT_TRUE(pcx::Decode(f769, img).ok());
    EXPECT_EQ(DecodedRGBA(img), (std::vector<uint8_t>{1, 1, 1, 255, 2, 2, 2, 255}));
    pcx::Bytes f768 = f;
    f768.resize(768, 0);
    EXPECT_FALSE(pcx::Decode(f768, img).ok());
}

TEST(PcxRead, RunLengthRules) {
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;  // after the header of a 4 x 1 8-bit image
        bool ok;
        std::vector<uint8_t> indices;
    } cases[] = {
        {"literal bytes", {1, 2, 3, 4}, true, {1, 2, 3, 4}},
        {"a run of 4", {196, 9}, true, {9, 9, 9, 9}},
        {"count 192 adds nothing", {192, 77, 1, 194, 5, 6}, true, {1, 5, 5, 6}},
        {"a run past the row stops at what is needed", {195, 3, 199, 8}, true, {3, 3, 3, 8}},
        {"one byte short fails", {195, 3}, false, {}},
    };
    for (const auto& c : cases) {
        pcx::Bytes f = PcxHeader(8, 1, 3, 0, 4, 1);
        f.insert(f.end(), c.stream.begin(), c.stream.end());
        // Fill the file up for the palette check with runs of count 0, which add nothing.
        while (f.size() < 900) f.push_back(192), f.push_back(0);
        pcx::Image img;
        const pcx::Result r = pcx::Decode(f, img);
        EXPECT_EQ(r.ok(), c.ok) << c.name << ": " << (r.ok() ? "" : r.reason());
        if (!c.ok || !r.ok()) continue;
        EXPECT_EQ(std::vector<uint8_t>(img.rows.begin(), img.rows.begin() + 4), c.indices) << c.name;
    }
    // A count byte in the last position of the file takes the zero after the data.
    pcx::Bytes f = PcxHeader(8, 3, 0, 0, 1, 1);
    f.push_back(10), f.push_back(20), f.push_back(193);
    pcx::Image img;
    ASSERT_TRUE(pcx::Decode(f, img).ok());
    EXPECT_EQ(DecodedRGBA(img), (std::vector<uint8_t>{10, 20, 0, 255}));
}

TEST(PcxRead, RowLengths) {
    // A 1-bit image 9 pixels wide reads rows of 2 bytes when BytesPerLine is missing;
    // with BytesPerLine 3 (as some writers store it) rows are 3 bytes.
    for (int16_t bpl : {0, 2, 3}) {
        const int stride = bpl == 3 ? 3 : 2;
        pcx::Bytes f = PcxHeader(1, 1, 8, 1, bpl);
        // Row 0: pixels 0 and 8 white; row 1: pixel 1 white.
        pcx::Bytes rows(static_cast<size_t>(stride) * 2, 0);
        rows[0] = 0x80, rows[1] = 0x80, rows[static_cast<size_t>(stride)] = 0x40;
        f.insert(f.end(), rows.begin(), rows.end());
        pcx::Image img;
        ASSERT_TRUE(pcx::Decode(f, img).ok()) << bpl;
        const auto rgba = DecodedRGBA(img);
        auto white = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * 9 + x) * 4] == 255; };
        EXPECT_TRUE(white(0, 0) && white(8, 0) && white(1, 1)) << bpl;
        EXPECT_FALSE(white(1, 0) || white(0, 1) || white(8, 1)) << bpl;
    }
    // A raw 24-bit file that lacks exactly its last byte still decodes (it reads as 0).
    pcx::Bytes f = PcxHeader(8, 3, 1, 0, 2);
    const uint8_t scan[6] = {10, 20, 30, 40, 50, 60};  // red plane, green plane, blue plane
    f.insert(f.end(), scan, scan + 5);
    pcx::Image img;
    ASSERT_TRUE(pcx::Decode(f, img).ok());
    EXPECT_EQ(DecodedRGBA(img), (std::vector<uint8_t>{10, 30, 50, 255, 20, 40, 0, 255}));
    f.pop_back();
    EXPECT_FALSE(pcx::Decode(f, img).ok());
}

TEST(PcxRead, HostileSizesAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        pcx::Bytes file;
    };
    auto rle = [](pcx::Bytes h, size_t pairs) {
        for (size_t i = 0; i < pairs; ++i) h.push_back(255), h.push_back(7);
        return h;
    };
    std::vector<Case> cases = {
        // 32767 x 32767 at 24 bits from a few bytes of run-length data.
        {"huge raw 24-bit", rle(PcxHeader(8, 3, 32766, 32766, 32767, 0), 10)},
        {"huge encoded 24-bit", rle(PcxHeader(8, 3, 32766, 32766, 32767, 1), 10)},
        {"huge encoded 8-bit", rle(PcxHeader(8, 1, 30000, 2000, 30000, 1), 400)},
        {"wide encoded 1-bit", rle(PcxHeader(1, 1, 32766, 100, 4096, 1), 100)},
        {"planes with a short line", rle(PcxHeader(1, 4, 63, 3, 2, 1), 100)},
        {"24-bit with a short line", rle(PcxHeader(8, 3, 63, 3, 16, 1), 100)},
    };
    for (const auto& c : cases) {
        pcx::Image img;
        EXPECT_FALSE(pcx::Decode(c.file, img).ok()) << c.name;
        EXPECT_TRUE(img.rows.empty()) << c.name;
    }
    // Expansion stops at the needed length even when the data describe far more.
    pcx::Bytes small = rle(PcxHeader(8, 1, 9, 9, 10, 1), 5000);
    small.resize(small.size() + 769, 0);
    pcx::Image img;
    ASSERT_TRUE(pcx::Decode(small, img).ok());
    EXPECT_EQ(img.rows.size(), 12u * 10u);
}

// ----------------------------------------------------------------- writer

TEST(PcxWrite, HeaderDataAndPalette) {
    // 10 x 10 at 8 bits is 100 bytes of data: written raw, and ToCompress turns false.
    pcx::Bytes rows(100, 3), pal(768, 0);
    bool compress = true;
    pcx::Bytes f = pcx::EncodeFile(rows, 10, 10, 10, 8, pal, compress);
    ASSERT_EQ(f.size(), 128u + 100 + 769);
    EXPECT_FALSE(compress);
    const pcx::Header h = pcx::ParseHeader(f.data());
    EXPECT_EQ(h.Encoding, 0);
    EXPECT_EQ(h.Manufacturer, 10);
    EXPECT_EQ(h.Version, 5);
    EXPECT_EQ(h.Xmin, 1);
    EXPECT_EQ(h.Ymin, 1);
    EXPECT_EQ(h.Xmax, 10);
    EXPECT_EQ(h.Ymax, 10);
    EXPECT_EQ(h.HDpi, 96);
    EXPECT_EQ(h.PaletteInfo, 1);
    EXPECT_EQ(f[f.size() - 769], 12);

    // 24 bits, 5 wide: BytesPerLine 6, scan lines of 18 bytes in planes red, green, blue.
    pcx::Bytes bgr(6 * 3 * 2, 0);
    for (size_t i = 0; i < bgr.size(); i += 3) bgr[i] = 1, bgr[i + 1] = 2, bgr[i + 2] = 3;
    compress = true;
    f = pcx::EncodeFile(bgr, 6, 5, 2, 24, {}, compress);
    EXPECT_FALSE(compress);
    ASSERT_EQ(f.size(), 128u + 36);
    EXPECT_EQ(pcx::ParseHeader(f.data()).Planes, 3);
    EXPECT_EQ(pcx::ParseHeader(f.data()).BytesPerLine, 6);
    EXPECT_EQ(pcx::ParseHeader(f.data()).PaletteInfo, 0);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 128, f.begin() + 146),
              (std::vector<uint8_t>{3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1}));

    // 1 bit: header palette black and white.
    compress = false;
    f = pcx::EncodeFile(pcx::Bytes(4, 0), 2, 9, 2, 1, {}, compress);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 16, f.begin() + 22), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
    EXPECT_EQ(pcx::ParseHeader(f.data()).BytesPerLine, 2);

    // Sizes the header cannot hold, and depths not written.
    EXPECT_TRUE(pcx::EncodeFile(pcx::Bytes(40000, 0), 32768, 32768, 1, 8, pal, compress).empty());
    EXPECT_TRUE(pcx::EncodeFile(pcx::Bytes(40, 0), 4, 4, 4, 2, pal, compress).empty());
}

TEST(PcxWrite, RunLengthOnlyWhenItPays) {
    // Every byte 192 or more and no two neighbours equal: pairs double the data.
    pcx::Bytes hostile(200);
    for (size_t i = 0; i < hostile.size(); ++i) hostile[i] = uint8_t(192 + i % 2);
    pcx::Bytes copy = hostile;
    EXPECT_FALSE(pcx::CompressRLE(copy, 200));
    EXPECT_EQ(copy, hostile);
    bool compress = true;
    const pcx::Bytes f = pcx::EncodeFile(hostile, 200, 200, 1, 8, pcx::Bytes(768, 0), compress);
    EXPECT_FALSE(compress);
    EXPECT_EQ(pcx::ParseHeader(f.data()).Encoding, 0);
    // Odd bytes per line are refused by the encoder.
    pcx::Bytes flat(300, 5);
    EXPECT_FALSE(pcx::CompressRLE(flat, 3));
    // Flat data compress, and the reader's expansion restores them exactly.
    EXPECT_TRUE(pcx::CompressRLE(flat, 100));
    pcx::Bytes back;
    pcx::ExpandRLE(flat.data(), flat.size(), 300, back);
    EXPECT_EQ(back, pcx::Bytes(300, 5));
}

TEST(PcxWrite, OurFilesReadByImageMagick) {
    if (!HaveTool("convert") || !HaveTool("pcxtoppm")) GTEST_SKIP() << "needs ImageMagick and netpbm";
    Scratch dir("pcxwrite");
    struct Case {
        const char* name;
        int bpp, w, h;
        bool compress;
    } cases[] = {
        {"24 bit raw, 5 wide", 24, 5, 3, false},    {"24 bit encoded, 33 x 20", 24, 33, 20, true},
        {"8 bit raw, 7 wide", 8, 7, 4, false},      {"8 bit encoded, 41 x 23", 8, 41, 23, true},
        {"4 bit encoded, 13 x 30", 4, 13, 30, true}, {"4 bit raw, 3 x 5", 4, 3, 5, false},
        {"1 bit encoded, 17 x 40", 1, 17, 40, true}, {"1 bit raw, 9 x 3", 1, 9, 3, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rgba = PhotoLike(c.w, c.h);
        const int rowBytes = c.bpp == 24 ? c.w : c.bpp == 8 ? c.w : c.bpp == 4 ? (c.w + 1) / 2 : (c.w + 7) / 8;
        const int bpl = (rowBytes + 1) / 2 * 2;
        pcx::Bytes rows(static_cast<size_t>(bpl) * (c.bpp == 24 ? 3 : 1) * c.h, 0), pal(768, 0);
        for (int i = 0; i < 256; ++i) pal[3 * i] = uint8_t(i), pal[3 * i + 1] = uint8_t(i * 7), pal[3 * i + 2] = uint8_t(255 - i);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * c.w + x) * 4];
                if (c.bpp == 24) {
                    uint8_t* d = &rows[(static_cast<size_t>(y) * bpl + x) * 3];
                    d[0] = p[2], d[1] = p[1], d[2] = p[0];
                } else if (c.bpp == 8) {
                    rows[static_cast<size_t>(y) * bpl + x] = p[0];
                } else if (c.bpp == 4) {
                    rows[static_cast<size_t>(y) * bpl + x / 2] |= uint8_t((p[0] >> 4) << (x % 2 ? 0 : 4));
                } else if (p[0] > 127) {
                    rows[static_cast<size_t>(y) * bpl + x / 8] |= uint8_t(0x80 >> (x % 8));
                }
            }
        bool compress = c.compress;
        const pcx::Bytes file = pcx::EncodeFile(rows, bpl, c.w, c.h, c.bpp, c.bpp == 4 ? pcx::Bytes(pal.begin(), pal.begin() + 48) : pal, compress);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(compress, c.compress) << "the encoding pays for these";
        const std::string path = dir.path("ours" + std::to_string(n++) + ".pcx");
        ASSERT_TRUE(WriteBytes(path, file));
        pcx::Image img;
        ASSERT_TRUE(pcx::Decode(file, img).ok());
        std::vector<uint8_t> reference;
        ASSERT_TRUE(ReferenceRGBA(path, c.bpp, reference));
        EXPECT_EQ(DecodedRGBA(img), reference);
        if (c.bpp == 24) {
            EXPECT_EQ(DecodedRGBA(img), rgba);
        }
    }
}
