// The TGA reader and writer on byte buffers: files made by netpbm and
// ImageMagick in the test run (types 1, 2, 3, 9, 10, 11; both origins;
// colour maps of 15 and 24 bits; 32-bit alpha) are decoded to the pixels
// netpbm's reader gives; our files are read back by netpbm with identical
// pixels; header rules, packet limits and hostile sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "codecs/tga_codec.h"
#include "support/pal_tools.h"

using namespace paltools;

namespace {

// A binary netpbm file (P5 or P6, maxval 255) as its samples.
bool ReadNetpbm(const std::vector<uint8_t>& f, int& w, int& h, int& channels, std::vector<uint8_t>& samples) {
    size_t pos = 0;
    auto token = [&]() {
        std::string t;
        while (pos < f.size()) {
            if (f[pos] == '#') {
                while (pos < f.size() && f[pos] != '\n') ++pos;
            } else if (isspace(f[pos])) {
                if (!t.empty()) break;
                ++pos;
            } else {
                t += char(f[pos++]);
            }
        }
        return t;
    };
    const std::string magic = token();
    if (magic != "P5" && magic != "P6") return false;
    channels = magic == "P6" ? 3 : 1;
    w = std::atoi(token().c_str());
    h = std::atoi(token().c_str());
    if (token() != "255") return false;
    ++pos;  // the one whitespace byte before the samples
    const size_t n = static_cast<size_t>(w) * h * channels;
    if (pos + n > f.size()) return false;
    samples.assign(f.begin() + static_cast<std::ptrdiff_t>(pos), f.begin() + static_cast<std::ptrdiff_t>(pos + n));
    return true;
}

// What netpbm's tgatoppm reads from a TGA file, RGBA top row first (alpha 255
// unless the file has an alpha channel). ImageMagick 6.9 is not used as the
// reference: it takes the first stored row for the top row whatever the
// descriptor says (and writes its files the same way), while netpbm follows
// the format's origin bit.
bool NetpbmTgaRGBA(const Scratch& dir, const std::string& path, bool alpha, std::vector<uint8_t>& rgba) {
    const std::string colour = dir.path("ref.ppm"), mask = dir.path("ref-alpha.pgm");
    if (!RunCmd("tgatoppm " + (alpha ? "--alphaout=" + Quote(mask) + " " : std::string()) + Quote(path) +
                " | pamdepth 255 > " + Quote(colour)))
        return false;
    int w = 0, h = 0, ch = 0;
    std::vector<uint8_t> rgb, a;
    if (!ReadNetpbm(ReadBytes(colour), w, h, ch, rgb) || ch != 3) return false;
    if (alpha) {
        int aw = 0, ah = 0, ach = 0;
        if (!ReadNetpbm(ReadBytes(mask), aw, ah, ach, a) || aw != w || ah != h || ach != 1) return false;
    }
    rgba.clear();
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        rgba.insert(rgba.end(), rgb.begin() + static_cast<std::ptrdiff_t>(3 * i), rgb.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
        rgba.push_back(alpha ? a[i] : 255);
    }
    return true;
}

// RGBA of a decoded image, top row first; alpha from the file for 32 bits, else 255.
std::vector<uint8_t> DecodedRGBA(const tga::Image& img, bool alpha) {
    std::vector<uint8_t> out(img.cells.size());
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const uint8_t* c = &img.cells[(static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4];
            uint8_t* d = &out[(static_cast<size_t>(y) * img.width + x) * 4];
            d[0] = c[2], d[1] = c[1], d[2] = c[0], d[3] = alpha ? c[3] : 255;
        }
    return out;
}

// Largest difference between two equally long byte arrays (256 when the lengths differ).
int MaxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int m = 0;
    for (size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(int(a[i]) - int(b[i])));
    return m;
}

tga::Bytes TgaHeader(uint8_t type, uint8_t mapType, int16_t w, int16_t h, uint8_t depth, uint8_t desc = 0,
                  int16_t mapFirst = 0, int16_t mapLength = 0, uint8_t mapEntry = 0, uint8_t idLength = 0) {
    tga::Header hd;
    hd.IdLength = idLength;
    hd.ColorMapType = mapType;
    hd.ImageType = type;
    hd.ColorMapFirst = mapFirst;
    hd.ColorMapLength = mapLength;
    hd.ColorMapEntrySize = mapEntry;
    hd.Width = w;
    hd.Height = h;
    hd.PixelDepth = depth;
    hd.Descriptor = desc;
    tga::Bytes b(18);
    tga::WriteHeader(hd, b.data());
    b.insert(b.end(), idLength, 'x');
    return b;
}

void Pad(tga::Bytes& f, size_t n = 100) {
    if (f.size() < n) f.resize(n, 0);
}

}  // namespace

// ------------------------------------------------ files other tools write

TEST(TgaRead, FilesFromNetpbmAndImageMagick) {
    if (!HaveTool("convert") || !HaveTool("ppmtotga") || !HaveTool("pamtotga") || !HaveTool("tgatoppm"))
        GTEST_SKIP() << "needs ImageMagick and netpbm";
    Scratch dir("tgaread");
    struct Case {
        const char* name;
        int w, h;
        bool alpha;        // source with an alpha channel (PAM)
        std::string tool;  // {in} and {out}
        int type, depth, descriptor;
        bool fiveBit;      // 15-bit colours: netpbm scales 5 bits its own way
        bool lossless;     // the file holds the source's pixels in their places
    } cases[] = {
        {"netpbm mapped, encoded", 23, 9, false, "ppmtotga -cmap {in} > {out}", 9, 8, 0, false, true},
        {"netpbm mapped, raw", 23, 9, false, "ppmtotga -cmap -norle {in} > {out}", 1, 8, 0, false, true},
        {"netpbm 15-bit map", 23, 9, false, "pamtotga -cmap16 {in} > {out}", 9, 8, 0, true, false},
        {"netpbm true colour, encoded", 31, 7, false, "ppmtotga -rgb {in} > {out}", 10, 24, 0, false, true},
        {"netpbm true colour, raw", 31, 7, false, "ppmtotga -rgb -norle {in} > {out}", 2, 24, 0, false, true},
        {"netpbm grey, encoded", 31, 7, false, "ppmtopgm {in} | ppmtotga -mono > {out}", 11, 8, 0, false, false},
        {"netpbm grey, raw", 31, 7, false, "ppmtopgm {in} | ppmtotga -mono -norle > {out}", 3, 8, 0, false, false},
        {"netpbm 32-bit alpha", 19, 8, true, "pamtotga {in} > {out}", 10, 32, 8, false, true},
        {"ImageMagick true colour", 13, 11, false, "convert {in} {out}", 2, 24, 0, false, false},
        {"ImageMagick encoded", 13, 11, false, "convert {in} -compress RLE {out}", 10, 24, 0, false, false},
        {"ImageMagick top-left origin", 13, 11, false, "convert {in} -orient TopLeft {out}", 2, 24, 0x20, false, true},
        {"ImageMagick top-left, encoded", 13, 11, false, "convert {in} -orient TopLeft -compress RLE {out}", 10, 24, 0x20, false, true},
        {"ImageMagick palette", 23, 9, false, "convert {in} -type Palette {out}", 1, 8, 0, false, false},
        {"ImageMagick palette, encoded", 23, 9, false, "convert {in} -type Palette -compress RLE {out}", 9, 8, 0, false, false},
        {"ImageMagick grey", 13, 11, false, "convert {in} -type Grayscale {out}", 3, 8, 0, false, false},
        {"ImageMagick grey, encoded", 13, 11, false, "convert {in} -type Grayscale -compress RLE {out}", 11, 8, 0, false, false},
        {"ImageMagick 32-bit alpha", 17, 6, true, "convert {in} {out}", 2, 32, 8, false, false},
        {"ImageMagick 32-bit alpha, encoded", 17, 6, true, "convert {in} -compress RLE {out}", 10, 32, 8, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.path("in" + std::to_string(n) + (c.alpha ? ".pam" : ".ppm"));
        const std::string out = dir.path("out" + std::to_string(n++) + ".tga");
        const auto rgba = PhotoLike(c.w, c.h, c.alpha);
        ASSERT_TRUE(WriteNetpbm(in, c.w, c.h, rgba, c.alpha));
        std::string cmd = c.tool;
        cmd.replace(cmd.find("{in}"), 4, Quote(in));
        cmd.replace(cmd.find("{out}"), 5, Quote(out));
        ASSERT_TRUE(RunCmd(cmd)) << cmd;
        const tga::Bytes file = ReadBytes(out);
        ASSERT_GE(file.size(), 100u) << "make the picture larger";
        const tga::Header hdr = tga::ParseHeader(file.data());
        EXPECT_EQ(hdr.ImageType, c.type);
        EXPECT_EQ(hdr.PixelDepth, c.depth);
        EXPECT_EQ(hdr.Descriptor & 0x30, c.descriptor & 0x30);

        tga::Image img;
        const tga::Result r = tga::Decode(file, img);
        ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        std::vector<uint8_t> reference;
        ASSERT_TRUE(NetpbmTgaRGBA(dir, out, c.depth == 32, reference));
        if (c.fiveBit) {
            // netpbm widens 5 bits as v * 255 / 31; the file's 5-bit value comes back
            // from that and is widened as i * 8 + (i And 7).
            for (size_t i = 0; i < reference.size(); ++i)
                if (i % 4 != 3) reference[i] = tga::FiveBit((reference[i] * 31u + 127u) / 255u);
        }
        EXPECT_EQ(MaxDiff(DecodedRGBA(img, c.depth == 32), reference), 0);
        if (c.lossless) {
            EXPECT_EQ(DecodedRGBA(img, c.depth == 32), rgba) << "source pixels";
        }
    }
}

// ------------------------------------------------------------ header rules

TEST(TgaRead, MinimumLengthAndTypes) {
    // 3 x 9 raw 24-bit pixels: 18 + 81 = 99 bytes.
    tga::Bytes f = TgaHeader(2, 0, 3, 9, 24);
    f.resize(99, 40);
    tga::Image img;
    EXPECT_TRUE(tga::Decode(f, img).ok()) << "the decoder itself needs only the data";
    struct Case {
        const char* name;
        tga::Bytes file;
        bool ok;
    };
    auto padded = [](tga::Bytes b) {
        Pad(b, 200);
        return b;
    };
    std::vector<Case> cases = {
        {"type 2 with a colour map type", padded(TgaHeader(2, 1, 2, 2, 24)), false},
        {"type 10 with a colour map type", padded(TgaHeader(10, 1, 2, 2, 24)), false},
        {"type 1 without a map", padded(TgaHeader(1, 0, 2, 2, 8, 0, 0, 4, 24)), false},
        {"type 1 with an empty map", padded(TgaHeader(1, 1, 2, 2, 8, 0, 0, 0, 24)), false},
        {"type 9 with an empty map", padded(TgaHeader(9, 1, 2, 2, 8, 0, 0, 0, 24)), true},
        {"map entries of 12 bits", padded(TgaHeader(1, 1, 2, 2, 8, 0, 0, 4, 12)), false},
        {"type 32 refused", padded(TgaHeader(32, 0, 2, 2, 8)), false},
        {"type 33 refused", padded(TgaHeader(33, 0, 2, 2, 8)), false},
        {"depth 12 refused", padded(TgaHeader(2, 0, 2, 2, 12)), false},
        {"width 0", padded(TgaHeader(2, 0, 0, 2, 24)), false},
        {"negative height", padded(TgaHeader(2, 0, 2, -2, 24)), false},
        {"24-bit indices", padded(TgaHeader(1, 1, 2, 2, 24, 0, 0, 4, 24)), false},
        {"32-bit indices", padded(TgaHeader(1, 1, 2, 2, 32, 0, 0, 4, 24)), false},
        {"map from 250, 10 long", padded(TgaHeader(1, 1, 2, 2, 8, 0, 250, 10, 24)), false},
        {"negative map start", padded(TgaHeader(1, 1, 2, 2, 8, 0, -4, 10, 24)), false},
        {"negative map length", padded(TgaHeader(9, 1, 2, 2, 8, 0, 0, -10, 24)), false},
    };
    for (const auto& c : cases) EXPECT_EQ(tga::Decode(c.file, img).ok(), c.ok) << c.name;
}

TEST(TgaRead, OriginBits) {
    // A 2 x 2 image stored as the bytes of pixels A B / C D in file order.
    const uint8_t A[3] = {1, 2, 3}, B[3] = {4, 5, 6}, C[3] = {7, 8, 9}, D[3] = {10, 11, 12};
    struct Case {
        uint8_t desc;
        // the memory cells, bottom row first, left to right
        const uint8_t* cells[4];
    } cases[] = {
        {0x00, {A, B, C, D}},  // first file row is the bottom row
        {0x20, {C, D, A, B}},  // first file row is the top row
        {0x10, {B, A, D, C}},  // rows run right to left
        {0x30, {D, C, B, A}},
        {0xC0, {A, B, C, D}},  // bits 6 and 7 change nothing
        {0xE8, {C, D, A, B}},
    };
    for (const auto& c : cases) {
        tga::Bytes f = TgaHeader(2, 0, 2, 2, 24, c.desc);
        for (const uint8_t* p : {A, B, C, D}) f.insert(f.end(), p, p + 3);
        Pad(f);
        tga::Image img;
        ASSERT_TRUE(tga::Decode(f, img).ok());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(0, std::memcmp(&img.cells[4 * static_cast<size_t>(i)], c.cells[i], 3))
                << "descriptor " << int(c.desc) << " cell " << i;
    }
}

TEST(TgaRead, PixelForms) {
    struct Case {
        const char* name;
        uint8_t depth;
        std::vector<uint8_t> pixel;
        std::vector<uint8_t> cell;  // blue, green, red, alpha
    } cases[] = {
        {"16-bit 0x7FFF is white", 16, {0xFF, 0x7F}, {255, 255, 255, 0}},
        {"16-bit 0x8000 is black", 16, {0x00, 0x80}, {0, 0, 0, 0}},
        {"16-bit 0x0421 is (9, 9, 9)", 16, {0x21, 0x04}, {9, 9, 9, 0}},
        {"15-bit red", 15, {0x00, 0x7C}, {0, 0, 255, 0}},
        {"16-bit 16 in each", 16, {0x10, 0x42}, {128, 128, 128, 0}},
        {"grey byte", 8, {77}, {77, 77, 77, 0}},
        {"24-bit keeps alpha 0", 24, {1, 2, 3}, {1, 2, 3, 0}},
        {"32-bit alpha", 32, {1, 2, 3, 200}, {1, 2, 3, 200}},
    };
    for (const auto& c : cases) {
        tga::Bytes f = TgaHeader(2, 0, 1, 1, c.depth);
        f.insert(f.end(), c.pixel.begin(), c.pixel.end());
        Pad(f);
        tga::Image img;
        ASSERT_TRUE(tga::Decode(f, img).ok()) << c.name;
        EXPECT_EQ(img.cells, c.cell) << c.name;
        EXPECT_EQ(tga::AnyAlpha(img), c.cell[3] != 0) << c.name;
    }
}

TEST(TgaRead, ColourMaps) {
    // A map stored from entry 16, 16 long: pixel value 16 takes the first entry stored.
    tga::Bytes f = TgaHeader(1, 1, 2, 1, 8, 0, 16, 16, 24);
    for (int k = 0; k < 16; ++k) f.push_back(uint8_t(k)), f.push_back(uint8_t(100 + k)), f.push_back(uint8_t(200 + k));
    f.push_back(16), f.push_back(31);
    Pad(f);
    tga::Image img;
    ASSERT_TRUE(tga::Decode(f, img).ok());
    EXPECT_EQ(img.cells, (std::vector<uint8_t>{0, 100, 200, 0, 15, 115, 215, 0}));

    // 32-bit map entries are four bytes each (their alpha dropped); pixels follow the map.
    f = TgaHeader(1, 1, 2, 1, 8, 0, 0, 2, 32);
    const uint8_t map[8] = {1, 2, 3, 99, 4, 5, 6, 98};
    f.insert(f.end(), map, map + 8);
    f.push_back(1), f.push_back(0);
    Pad(f);
    ASSERT_TRUE(tga::Decode(f, img).ok());
    EXPECT_EQ(img.cells, (std::vector<uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));

    // 8-bit map entries are greys; an index past the stored entries reads black.
    f = TgaHeader(9, 1, 4, 1, 8, 0, 0, 1, 8);
    f.push_back(50);                               // the one grey entry
    f.push_back(0x80 | 1), f.push_back(0);         // a run of 2 of index 0
    f.push_back(1), f.push_back(5), f.push_back(0);  // a raw packet: 5, 0
    Pad(f);
    ASSERT_TRUE(tga::Decode(f, img).ok());
    EXPECT_EQ(img.cells, (std::vector<uint8_t>{50, 50, 50, 0, 50, 50, 50, 0, 0, 0, 0, 0, 50, 50, 50, 0}));
}

TEST(TgaRead, DataLengthsAndPackets) {
    struct Case {
        const char* name;
        tga::Bytes file;
        bool ok;
    };
    std::vector<Case> cases;
    {   // raw true colour one row short
        tga::Bytes f = TgaHeader(2, 0, 10, 10, 24);
        f.resize(18 + 10 * 9 * 3, 7);
        cases.push_back({"raw one row short", f, false});
        f.resize(18 + 10 * 10 * 3, 7);
        cases.push_back({"raw complete", f, true});
    }
    {   // 5 rows of 30 pixels encoded in far fewer bytes than their raw size
        tga::Bytes f = TgaHeader(10, 0, 30, 5, 24);
        for (int r = 0; r < 5; ++r) f.push_back(0x80 | 29), f.push_back(1), f.push_back(2), f.push_back(3);
        Pad(f);
        cases.push_back({"encoded 5 rows", f, true});
    }
    {   // a run packet reaching past the row's end
        tga::Bytes f = TgaHeader(10, 0, 30, 5, 24);
        f.push_back(0x80 | 30), f.push_back(1), f.push_back(2), f.push_back(3);
        Pad(f, 400);
        cases.push_back({"run past the row", f, false});
    }
    {   // a raw packet reaching past the row's end
        tga::Bytes f = TgaHeader(10, 0, 3, 40, 8);
        f.push_back(3), f.insert(f.end(), 4, 9);
        Pad(f, 400);
        cases.push_back({"raw packet past the row", f, false});
    }
    {   // packets ending with the file
        tga::Bytes f = TgaHeader(11, 0, 40, 40, 8);
        Pad(f, 150);
        f.back() = 0x7F;  // a raw packet of 128 with no bytes after it
        cases.push_back({"packets beyond the file", f, false});
    }
    for (const auto& c : cases) {
        tga::Image img;
        EXPECT_EQ(tga::Decode(c.file, img).ok(), c.ok) << c.name;
    }
}

TEST(TgaRead, HostileSizesAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        tga::Bytes file;
    };
    auto runs = [](tga::Bytes f, int n, int valueBytes) {
        for (int i = 0; i < n; ++i) {
            f.push_back(0xFF);
            f.insert(f.end(), static_cast<size_t>(valueBytes), 1);
        }
        return f;
    };
    std::vector<Case> cases = {
        {"32767 x 32767 encoded from a few packets", runs(TgaHeader(10, 0, 32767, 32767, 32), 40, 4)},
        {"8192 x 8192 raw from 200 bytes", runs(TgaHeader(2, 0, 8192, 8192, 24), 40, 4)},
        {"4000 x 4000 mapped encoded from a few packets", runs(TgaHeader(9, 1, 4000, 4000, 8, 0, 0, 2, 24), 60, 1)},
    };
    for (const auto& c : cases) {
        tga::Image img;
        EXPECT_FALSE(tga::Decode(c.file, img).ok()) << c.name;
        EXPECT_TRUE(img.cells.empty()) << c.name;
    }
}

// ----------------------------------------------------------------- writer

namespace {

// Rows of 32-bit pixels whose blue byte is the given value (others 0, alpha 255).
tga::Bytes Pixels32(const std::vector<int>& row, int rows) {
    tga::Bytes d;
    for (int r = 0; r < rows; ++r)
        for (int v : row) d.push_back(uint8_t(v)), d.push_back(0), d.push_back(0), d.push_back(255);
    return d;
}

// The packet headers of the first row of an encoded 32-bit body.
std::vector<int> FirstRowHeaders(const tga::Bytes& body, int w) {
    std::vector<int> heads;
    size_t pos = 0;
    int done = 0;
    while (done < w && pos < body.size()) {
        const int h = body[pos++];
        const int n = (h & 127) + 1;
        heads.push_back(h);
        pos += (h & 128) ? 4 : 4 * static_cast<size_t>(n);
        done += n;
    }
    return heads;
}

}  // namespace

TEST(TgaWrite, PacketTable) {
    std::vector<int> ramp129(129), ramp6 = {1, 2, 3, 3, 3, 4};
    for (int i = 0; i < 129; ++i) ramp129[i] = i;
    struct Case {
        const char* name;
        std::vector<int> row;
        std::vector<int> heads;
    } cases[] = {
        {"64 equal pixels", std::vector<int>(64, 5), {191}},
        {"300 equal pixels", std::vector<int>(300, 5), {255, 255, 171}},
        {"1 2 3 3 3 4", ramp6, {1, 130, 0}},
        {"129 distinct", ramp129, {127, 0}},
        {"2 equal then distinct", {7, 7, 1, 2, 3, 4}, {129, 3}},
    };
    for (const auto& c : cases) {
        // The row under test first, then flat rows, so that the whole encoding pays.
        tga::Bytes d = Pixels32(c.row, 1), flat = Pixels32(std::vector<int>(c.row.size(), 0), 9);
        d.insert(d.end(), flat.begin(), flat.end());
        ASSERT_TRUE(tga::CompressRLE(d, int32_t(c.row.size()), 10, 32)) << c.name;
        EXPECT_EQ(FirstRowHeaders(d, int32_t(c.row.size())), c.heads) << c.name;
    }
}

TEST(TgaWrite, RawWhenEncodingDoesNotPay) {
    struct Case {
        const char* name;
        int w, h, bpp;
        bool distinct;
    } cases[] = {
        {"5 x 6 at 24 bits is 90 bytes", 5, 6, 24, false},
        {"distinct pixels grow when encoded", 40, 4, 8, true},
        {"one pixel wide makes no packets", 1, 200, 24, false},
    };
    for (const auto& c : cases) {
        tga::Bytes data(static_cast<size_t>(c.w) * c.h * (c.bpp / 8), 9);
        if (c.distinct)
            for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
        bool compress = true;
        const tga::Bytes f = tga::EncodeFile(data, c.w, c.h, c.bpp, tga::Bytes(768, 0), compress);
        ASSERT_FALSE(f.empty()) << c.name;
        EXPECT_FALSE(compress) << c.name;
        EXPECT_EQ(tga::ParseHeader(f.data()).ImageType, c.bpp == 8 ? 1 : 2) << c.name;
        EXPECT_EQ(f.size(), 18 + (c.bpp == 8 ? 768u : 0u) + data.size() + 26) << c.name;
    }
}

TEST(TgaWrite, HeaderMapAndFooter) {
    static const uint8_t footer[26] = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                       'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    struct Case {
        int bpp, type, mapType, mapLength, mapEntry, descriptor;
    } cases[] = {{24, 10, 0, 0, 0, 0}, {32, 10, 0, 0, 0, 8}, {8, 9, 1, 256, 24, 0}};
    for (const auto& c : cases) {
        tga::Bytes data(static_cast<size_t>(50) * 20 * (c.bpp / 8), 3);
        bool compress = true;
        const tga::Bytes f = tga::EncodeFile(data, 50, 20, c.bpp, tga::Bytes(9, 1), compress);
        ASSERT_TRUE(compress);
        const tga::Header h = tga::ParseHeader(f.data());
        EXPECT_EQ(h.ImageType, c.type);
        EXPECT_EQ(h.ColorMapType, c.mapType);
        EXPECT_EQ(h.ColorMapLength, c.mapLength);
        EXPECT_EQ(h.ColorMapEntrySize, c.mapEntry);
        EXPECT_EQ(h.Descriptor, c.descriptor);
        EXPECT_EQ(h.Width, 50);
        EXPECT_EQ(h.PixelDepth, c.bpp);
        ASSERT_GE(f.size(), 26u);
        EXPECT_EQ(0, std::memcmp(f.data() + f.size() - 26, footer, 26)) << c.bpp;
        if (c.bpp == 8) {
            // The whole 768-byte map is there, the entries not given are 0.
            EXPECT_EQ(f[18], 1);
            EXPECT_EQ(f[18 + 8], 1);
            EXPECT_EQ(f[18 + 9], 0);
            EXPECT_EQ(f[18 + 767], 0);
        }
    }
    bool compress = true;
    EXPECT_TRUE(tga::EncodeFile(tga::Bytes(32768 * 3, 0), 32768, 1, 24, {}, compress).empty());
    EXPECT_TRUE(tga::EncodeFile(tga::Bytes(100, 0), 10, 10, 16, {}, compress).empty());
}

TEST(TgaWrite, OurFilesReadByNetpbm) {
    if (!HaveTool("tgatoppm")) GTEST_SKIP() << "needs netpbm";
    Scratch dir("tgawrite");
    struct Case {
        const char* name;
        int bpp, w, h;
        bool compress;
    } cases[] = {
        {"24 bit raw", 24, 13, 7, false},   {"24 bit encoded", 24, 40, 30, true},
        {"32 bit raw", 32, 11, 9, false},   {"32 bit encoded", 32, 40, 30, true},
        {"8 bit raw", 8, 17, 9, false},     {"8 bit encoded", 8, 64, 20, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Flat bands make runs; the photo-like part makes raw packets.
        auto rgba = PhotoLike(c.w, c.h, c.bpp == 32);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w / 2; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * c.w + x) * 4];
                p[0] = uint8_t(y * 8), p[1] = 40, p[2] = 200, p[3] = 255;
            }
        tga::Bytes data, map(768, 0);
        for (int i = 0; i < 256; ++i) map[3 * i] = uint8_t(255 - i), map[3 * i + 1] = uint8_t(i * 3), map[3 * i + 2] = uint8_t(i);
        for (int y = c.h - 1; y >= 0; --y)  // bottom row first
            for (int x = 0; x < c.w; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * c.w + x) * 4];
                if (c.bpp == 8) {
                    data.push_back(p[0]);
                } else {
                    data.push_back(p[2]), data.push_back(p[1]), data.push_back(p[0]);
                    if (c.bpp == 32) data.push_back(p[3]);
                }
            }
        bool compress = c.compress;
        const tga::Bytes file = tga::EncodeFile(data, c.w, c.h, c.bpp, map, compress);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(compress, c.compress);
        const std::string path = dir.path("ours" + std::to_string(n++) + ".tga");
        ASSERT_TRUE(WriteBytes(path, file));
        tga::Image img;
        ASSERT_TRUE(tga::Decode(file, img).ok());
        std::vector<uint8_t> reference;
        ASSERT_TRUE(NetpbmTgaRGBA(dir, path, c.bpp == 32, reference));
        EXPECT_EQ(DecodedRGBA(img, c.bpp == 32), reference);
        if (c.bpp != 8) {
            EXPECT_EQ(DecodedRGBA(img, c.bpp == 32), rgba) << "our reader gives back what was written";
        }
    }
}
