// The BMP reader against files written by ImageMagick and netpbm in the test
// run, compared with ImageMagick's own decoding of the same files; hand-made
// RLE streams; and malformed files that must be refused without harm.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "bitmap/bmp_reader.h"
#include "bitmap/clsWyDIB.h"
#include "support/pil_raster.h"
#include "support/dibtools.h"
#include "support/tool_batches.h"
#include "platform/bytes.h"

using namespace dibtools;
namespace bmp = pix::bmp;

namespace {

// RGBA top row first, alpha 255 where the image has none.
std::vector<uint8_t> ToRGBA(const bmp::Image& img) {
    // The image keeps its bottom row first, also when the file was top-down, so the rows are
    // walked from the last to the first to give the top-first order of the expected data.
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(img.width) * img.height * 4);
    for (int32_t r = img.height - 1; r >= 0; --r) {
        const uint8_t* row = img.bits.data() + static_cast<size_t>(r) * img.stride;
        for (int32_t x = 0; x < img.width; ++x) {
            uint8_t b, g, rd, a = 255;
            if (img.bpp <= 8) {
                // Pixels are packed from the high bits down. At 4 bits and x = 5 there are 2 per
                // byte, so byte 2 is shifted by 0 and its low half is the index. At 1 bit and x =
                // 3 it is byte 0 shifted by 4.
                int per = 8 / img.bpp;
                int idx = (row[x / per] >> ((per - 1 - x % per) * img.bpp)) & ((1 << img.bpp) - 1);
                const auto& e = img.colorTable.at(static_cast<size_t>(idx));
                b = e.rgbBlue, g = e.rgbGreen, rd = e.rgbRed;
            } else {
                // Only 24 and 32 bits come here, because the reader widens 16-bit files to one of
                // these. The bytes lie blue first and are swapped to red first on output.
                const uint8_t* p = row + static_cast<size_t>(x) * (img.bpp / 8);
                b = p[0], g = p[1], rd = p[2];
                if (img.bpp == 32) a = p[3];
            }
            out.insert(out.end(), {rd, g, b, a});
        }
    }
    return out;
}

// Sources, RGBA top row first.
using Pattern = std::function<void(int x, int y, uint8_t* rgba)>;
// The pattern is called once for each pixel with a pointer to its own 4 bytes. A pattern that
// leaves out the alpha byte would leave it 0, so each of the patterns below sets it.
std::vector<uint8_t> Make(int w, int h, const Pattern& f) {
    std::vector<uint8_t> v(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f(x, y, &v[(static_cast<size_t>(y) * w + x) * 4]);
    return v;
}
// Within 23 x 9 red and green do not wrap (at most 242 and 232), while blue does: at (22, 8) 1232
// becomes 208. This gives far more colours than a palette case could hold.
void Rich(int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(x * 11), p[1] = static_cast<uint8_t>(y * 29),
    p[2] = static_cast<uint8_t>((x * y * 7) & 255), p[3] = 255;
}
// With 23 x 9 pixels x + 3y runs up to 46, so all 40 indices occur. That is too many for 4 bits
// and well short of a full 256-entry table.
void Forty(int x, int y, uint8_t* p) {  // 40 colours
    int i = (x + y * 3) % 40;
    p[0] = static_cast<uint8_t>(i * 6), p[1] = static_cast<uint8_t>(255 - i * 5), p[2] = static_cast<uint8_t>(i * 3),
    p[3] = 255;
}
// Eleven colours fit in a 4-bit file and leave part of its 16 entries unused.
void Eleven(int x, int y, uint8_t* p) {  // 11 colours
    int i = (x + y) % 11;
    p[0] = static_cast<uint8_t>(i * 20), p[1] = static_cast<uint8_t>(i * 7), p[2] = static_cast<uint8_t>(200 - i * 9),
    p[3] = 255;
}
// A checkerboard whose column 0 is all white, so that a picture flipped left to right or shifted
// by a column does not look the same.
void Mono(int x, int y, uint8_t* p) {
    uint8_t v = ((x ^ y) & 1) || x == 0 ? 255 : 0;
    p[0] = p[1] = p[2] = v, p[3] = 255;
}
// Columns 0 and 1 are pinned to fully clear and fully opaque, so both ends of the alpha range
// occur in each row; elsewhere it varies, as at (5, 2) where it is 149.
void WithAlpha(int x, int y, uint8_t* p) {
    Rich(x, y, p);
    p[3] = static_cast<uint8_t>((x * 23 + y * 17) & 255);
    if (x == 0) p[3] = 0;
    if (x == 1) p[3] = 255;
}

// Rewrites a V5 file into a V4 one (108-byte header, same pixels).
std::vector<uint8_t> V5ToV4(const std::vector<uint8_t>& f) {
    // The input must have a 124-byte header, whose first 108 bytes serve as the V4 header. The 16
    // bytes cut out move the pixels forward, so a data offset of 138 becomes 122, and the total
    // size is written last from the finished buffer.
    std::vector<uint8_t> out(f.begin(), f.begin() + 14 + 108);
    out.insert(out.end(), f.begin() + 14 + 124, f.end());
    pix::WriteLE32(out.data() + 14, 108);
    pix::WriteLE32(out.data() + 10, pix::ReadLE32(f.data() + 10) - 16);
    pix::WriteLE32(out.data() + 2, static_cast<uint32_t>(out.size()));
    return out;
}
// Rewrites an uncompressed V3 file into its top-down form.
std::vector<uint8_t> TopDown(const std::vector<uint8_t>& f) {
    std::vector<uint8_t> out(f);
    int32_t w = pix::ReadLE32s(f.data() + 18), h = pix::ReadLE32s(f.data() + 22);
    int bpp = pix::ReadLE16(f.data() + 28);
    uint32_t off = pix::ReadLE32(f.data() + 10);
    // Rows are padded to 4 bytes: 23 pixels at 24 bits are 552 bits, giving 72 bytes for 69 of
    // pixels. Whole rows are moved, padding included.
    size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    for (int32_t r = 0; r < h; ++r)
        std::memcpy(out.data() + off + r * stride, f.data() + off + (h - 1 - r) * stride, stride);
    // Only the sign of the height tells a reader that the rows now run from the top. The input
    // height must be positive, because a negative one would make the loop above copy no rows.
    pix::WriteLE32(out.data() + 22, static_cast<uint32_t>(-h));
    return out;
}

// One way of producing a file and what must be read from it. The file's own depth and the depth of
// the decoded image are kept apart because 16-bit files come out as 24 bits, or as 32 when they
// carry alpha.
struct ToolCase {
    const char* name;
    const char* tool;  // the program that must be present
    Pattern source;
    bool alpha;         // the source has alpha (written as PAM)
    const char* cmd;    // %S source, %O output
    int headerSize;     // what the tool is expected to write (0: don't check)
    int fileBpp;
    uint32_t compression;
    int outBpp;
    // Applied to the file on disk before either decoder sees it, so the expected header values
    // describe the rewritten file. Null leaves the tool's output as it is.
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> transform;
    // ImageMagick widens 4-bit fields and a 1-bit alpha by shifting alone
    // (15 -> 240, 1 -> 128), so a full field would not read as 255 and an
    // opaque ARGB1555 pixel would turn half transparent. The reader repeats
    // the bits (15 -> 255, 1 -> 255); this maps ImageMagick's values to that.
    std::function<void(std::vector<uint8_t>&)> widen = nullptr;
};

// Multiplying by 17 repeats the 4 bits in both halves: 240 gives 15 and then 255, 128 gives 8 and
// then 136. It runs over all four channels, since each has 4 bits here.
void Widen4444(std::vector<uint8_t>& rgba) {
    for (auto& v : rgba) v = static_cast<uint8_t>((v >> 4) * 17);
}
// Touches the alpha bytes alone, at 3, 7, 11 and so on. The 5-bit colours are compared just as
// ImageMagick gives them.
void Widen1555(std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = rgba[i] ? 255 : 0;
}

// The V4 row starts from a V5 file, yet expects 108, because the check comes after V5ToV4. Rows
// that end before the last field get a null widen, so their expected pixels stay unchanged.
const ToolCase kToolCases[] = {
    {"magick_v3_24", "convert", Rich, false, "convert %S -type TrueColor BMP3:%O", 40, 24, 0, 24, nullptr},
    {"magick_os2_24", "convert", Rich, false, "convert %S -type TrueColor BMP2:%O", 12, 24, 0, 24, nullptr},
    {"magick_v3_8_short_table", "convert", Forty, false, "convert %S -type Palette -compress None BMP3:%O", 40, 8, 0, 8, nullptr},
    {"magick_os2_8", "convert", Forty, false, "convert %S -type Palette BMP2:%O", 12, 8, 0, 8, nullptr},
    {"magick_v3_4", "convert", Eleven, false, "convert %S -type Palette -compress None BMP3:%O", 40, 4, 0, 4, nullptr},
    {"magick_v3_1", "convert", Mono, false, "convert %S -type Bilevel BMP3:%O", 40, 1, 0, 1, nullptr},
    {"magick_rle8", "convert", Forty, false, "convert %S -type Palette -compress RLE BMP3:%O", 40, 8, 1, 8,
     nullptr},
    {"magick_rle8_few_colours", "convert", Eleven, false, "convert %S -type Palette -compress RLE BMP3:%O", 40, 8, 1,
     8, nullptr},
    {"magick_v5_32_alpha", "convert", WithAlpha, true, "convert %S -type TrueColorAlpha BMP:%O", 124, 32, 3, 32,
     nullptr},
    {"magick_v4_32_alpha", "convert", WithAlpha, true, "convert %S -type TrueColorAlpha BMP:%O", 108, 32, 3, 32,
     V5ToV4},
    {"magick_rgb565", "convert", Rich, false, "convert %S -type TrueColor -define bmp:subtype=RGB565 BMP:%O", 124, 16,
     3, 24, nullptr},
    {"magick_rgb555", "convert", Rich, false, "convert %S -type TrueColor -define bmp:subtype=RGB555 BMP:%O", 124, 16,
     3, 24, nullptr},
    {"magick_argb4444", "convert", WithAlpha, true,
     "convert %S -type TrueColorAlpha -define bmp:subtype=ARGB4444 BMP:%O", 124, 16, 3, 32, nullptr, Widen4444},
    {"magick_argb1555", "convert", WithAlpha, true,
     "convert %S -type TrueColorAlpha -define bmp:subtype=ARGB1555 BMP:%O", 124, 16, 3, 32, nullptr, Widen1555},
    {"magick_v3_24_top_down", "convert", Rich, false, "convert %S -type TrueColor BMP3:%O", 40, 24, 0, 24, TopDown},
    {"magick_v3_8_top_down", "convert", Forty, false, "convert %S -type Palette -compress None BMP3:%O", 40, 8, 0, 8, TopDown},
    {"netpbm_1", "ppmtobmp", Mono, false, "ppmtobmp -bpp 1 %S > %O", 40, 1, 0, 1, nullptr},
    {"netpbm_4", "ppmtobmp", Eleven, false, "ppmtobmp -bpp 4 %S > %O", 40, 4, 0, 4, nullptr},
    {"netpbm_8", "ppmtobmp", Forty, false, "ppmtobmp -bpp 8 %S > %O", 40, 8, 0, 8, nullptr},
    {"netpbm_24", "ppmtobmp", Rich, false, "ppmtobmp -bpp 24 %S > %O", 40, 24, 0, 24, nullptr},
    {"netpbm_os2_1", "ppmtobmp", Mono, false, "ppmtobmp -os2 -bpp 1 %S > %O", 12, 1, 0, 1, nullptr},
    {"netpbm_os2_4", "ppmtobmp", Eleven, false, "ppmtobmp -os2 -bpp 4 %S > %O", 12, 4, 0, 4, nullptr},
    {"netpbm_os2_8", "ppmtobmp", Forty, false, "ppmtobmp -os2 -bpp 8 %S > %O", 12, 8, 0, 8, nullptr},
    {"netpbm_os2_24", "ppmtobmp", Rich, false, "ppmtobmp -os2 -bpp 24 %S > %O", 12, 24, 0, 24, nullptr},
};

std::string Fill(std::string cmd, const std::string& src, const std::string& out) {
    for (auto [key, val] : {std::pair<std::string, std::string>{"%S", Quote(src)}, {"%O", Quote(out)}}) {
        // Each search starts again from the front, so a path must not contain the key it replaces.
        // The 2 is the length of both keys.
        size_t at;
        while ((at = cmd.find(key)) != std::string::npos) cmd.replace(at, 2, val);
    }
    return cmd;
}

}  // namespace

TEST(BmpReader, FilesFromOtherTools) {
    // The tools write every file first; ImageMagick then reads them all in
    // one process.
    ScratchDir dir;
    // 23 is no multiple of 8, so 1-bit and 4-bit rows end inside a byte, and rows of 8, 16 and 24
    // bits need padding. The odd height of 9 has a middle row, while the others change place when
    // the order is wrong.
    const int w = 23, h = 9;
    std::vector<const ToolCase*> cases;
    std::vector<std::string> outs;
    for (const auto& c : kToolCases) {
        SCOPED_TRACE(c.name);
        if (!HaveTool(c.tool) || !HaveTool("convert")) {
            std::printf("  [skip] %s: %s missing\n", c.name, c.tool);
            // A skipped case goes into neither list. The two lists must grow together, because the
            // second loop pairs a case with its file by index.
            continue;
        }
        const std::string src = dir / (std::string(c.name) + (c.alpha ? ".pam" : ".ppm"));
        const std::string out = dir / (std::string(c.name) + ".bmp");
        ASSERT_TRUE(WriteNetpbm(src, w, h, Make(w, h, c.source), c.alpha));
        ASSERT_TRUE(RunCmd(Fill(c.cmd, src, out))) << Fill(c.cmd, src, out);
        if (c.transform) {
            ASSERT_TRUE(WriteBytes(out, c.transform(ReadBytes(out))));
        }
        cases.push_back(&c);
        outs.push_back(out);
    }
    // With no tool present there is nothing to decode, so the test ends before the batch call.
    if (cases.empty()) return;
    std::vector<std::vector<uint8_t>> decoded;
    ASSERT_TRUE(MagickRGBAAll(outs, dir.str(), decoded));

    for (size_t k = 0; k < cases.size(); ++k) {
        const ToolCase& c = *cases[k];
        const std::string& out = outs[k];
        SCOPED_TRACE(c.name);
        std::vector<uint8_t>& expected = decoded[k];
        ASSERT_EQ(expected.size(), static_cast<size_t>(w) * h * 4);
        // The correction is made on ImageMagick's pixels and not on the reader's, so the reader's
        // result is tested as it stands.
        if (c.widen) c.widen(expected);

        auto r = bmp::ReadBmpFile(out);
        ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
        if (c.headerSize) {
            EXPECT_EQ(r.value().headerSize, static_cast<uint32_t>(c.headerSize));
        }
        EXPECT_EQ(r.value().fileBpp, c.fileBpp);
        EXPECT_EQ(r.value().fileCompression, c.compression);
        EXPECT_EQ(r.value().bpp, c.outBpp);
        EXPECT_EQ(r.value().width, w);
        EXPECT_EQ(r.value().height, h);
        EXPECT_EQ(ToRGBA(r.value()), expected);

        // The bitmap object decodes the file straight into its section: the
        // same memory as the reader's image, row for row.
        clsWyDIB dib;
        ASSERT_TRUE(dib.CreateDIBFromFile(out, false, false));
        ASSERT_EQ(dib.DIBWidth(), w);
        ASSERT_EQ(dib.DIBHeight(), h);
        EXPECT_EQ(0, std::memcmp(dib.DIBBitsPtr(), r.value().bits.data(), r.value().bits.size()));
    }
}

namespace {

// Rewrites a 40-byte-header file into the OS/2 2.x forms: the whole 64-byte
// header (the 24 bytes after the Windows fields zero), or the 16-byte one
// that ends with the bit count. Colour entries stay 4 bytes.
std::vector<uint8_t> ToOs2v2(const std::vector<uint8_t>& f, int size) {
    // The 16 bytes kept for the short form hold the size, width, height, planes and bit count. The
    // input must have a 40-byte header, because whatever follows byte 54 is taken as colour table
    // and pixels.
    std::vector<uint8_t> out(f.begin(), f.begin() + 14 + (size == 16 ? 16 : 40));
    if (size == 64) out.insert(out.end(), 24, 0);
    out.insert(out.end(), f.begin() + 14 + 40, f.end());
    pix::WriteLE32(out.data() + 14, static_cast<uint32_t>(size));
    // For size 16 the difference of -24 becomes a huge unsigned number, and the addition wraps
    // round to the right result: an offset of 54 becomes 30. For size 64 it becomes 78.
    pix::WriteLE32(out.data() + 10, pix::ReadLE32(f.data() + 10) + static_cast<uint32_t>(size - 40));
    pix::WriteLE32(out.data() + 2, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace

// OS/2 2.x headers (16 and 64 bytes) over the pixels of files written by
// netpbm and ImageMagick read as the original files do; Pillow reads the
// 64-byte form the same way.
TEST(BmpReader, Os2v2Headers) {
    if (!HaveTool("ppmtobmp") || !HaveTool("convert")) GTEST_SKIP() << "needs netpbm and ImageMagick";
    struct Source {
        const char* name;
        Pattern source;
        const char* cmd;
    } sources[] = {
        {"1 bit", Mono, "ppmtobmp -bpp 1 %S > %O"},
        {"4 bits", Eleven, "ppmtobmp -bpp 4 %S > %O"},
        {"8 bits, short table", Forty, "convert %S -type Palette -compress None BMP3:%O"},
        {"24 bits", Rich, "ppmtobmp -bpp 24 %S > %O"},
        {"8 bits, run-length", Forty, "convert %S -type Palette -compress RLE BMP3:%O"},
    };
    for (const auto& c : sources)
        for (int size : {16, 64}) {
            SCOPED_TRACE(std::string(c.name) + ", header of " + std::to_string(size));
            // Without that field the run-length data would have to be read as plain pixels, so
            // this pairing cannot be expressed.
            if (size == 16 && std::string(c.name).find("run-length") != std::string::npos) continue;  // no compression field
            ScratchDir dir;
            const int w = 23, h = 9;
            const std::string src = dir / "src.ppm", orig = dir / "orig.bmp", out = dir / "os2.bmp";
            ASSERT_TRUE(WriteNetpbm(src, w, h, Make(w, h, c.source), false));
            ASSERT_TRUE(RunCmd(Fill(c.cmd, src, orig)));
            // ToOs2v2 cuts at fixed places, so the tool's file is first checked to have the header
            // it relies on.
            ASSERT_EQ(pix::ReadLE32(ReadBytes(orig).data() + 14), 40u);
            ASSERT_TRUE(WriteBytes(out, ToOs2v2(ReadBytes(orig), size)));
            std::vector<uint8_t> expected;
            // The expected pixels come from the untouched file, so the test does not depend on how
            // ImageMagick treats OS/2 headers.
            ASSERT_TRUE(MagickRGBA(orig, expected));
            auto r = bmp::ReadBmpFile(out);
            ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
            EXPECT_EQ(r.value().headerSize, static_cast<uint32_t>(size));
            EXPECT_EQ(ToRGBA(r.value()), expected);
            clsWyDIB dib;
            ASSERT_TRUE(dib.CreateDIBFromFile(out, false, false));
            EXPECT_EQ(0, std::memcmp(dib.DIBBitsPtr(), r.value().bits.data(), r.value().bits.size()));
            int pw = 0, ph = 0;
            std::vector<uint8_t> pil;
            if (size == 64 && piltools::Have()) {
                ASSERT_TRUE(piltools::RGBA(out, pw, ph, pil));
                EXPECT_EQ(pil, expected) << "Pillow";
            }
        }
    // The OS/2 numbers 3 (Huffman) and 4 (24-bit RLE) are other compressions
    // than the Windows ones and are refused.
    ScratchDir dir;
    const std::string src = dir / "src.ppm", orig = dir / "orig.bmp";
    ASSERT_TRUE(WriteNetpbm(src, 4, 2, Make(4, 2, Rich), false));
    ASSERT_TRUE(RunCmd(Fill("ppmtobmp -bpp 24 %S > %O", src, orig)));
    for (uint32_t compression : {3u, 4u}) {
        auto f = ToOs2v2(ReadBytes(orig), 64);
        // The compression field lies 16 bytes into the header, after the 14 bytes of the file
        // header. All else stays a readable 24-bit file, so the number alone causes the refusal.
        pix::WriteLE32(f.data() + 30, compression);
        EXPECT_FALSE(bmp::ReadBmp(f).ok()) << compression;
    }
}

// The smallest files our writers make (1 x 1, 2 x 1, 1 x 2) read back, with
// the pixels Pillow reads from them.
TEST(BmpReader, SmallestFilesReadBack) {
    ScratchDir dir;
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {1, 2}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        std::vector<uint8_t> bgra;  // bottom row first
        // Each channel has its own range, so pixel 0 is 10, 100, 200 and pixel 1 is 11, 101, 201.
        // Swapped channels or swapped pixels would both show.
        for (int i = 0; i < w * h; ++i) bgra.insert(bgra.end(), {uint8_t(10 + i), uint8_t(100 + i), uint8_t(200 + i), 255});
        clsWyDIB maker;
        const std::string path32 = dir / "s32.bmp", path24 = dir / "s24.bmp";
        ASSERT_TRUE(maker.Save_Bytes_To_32BPP_BMP(path32, w, h, bgra));
        clsWyDIB opaque;
        ASSERT_TRUE(opaque.CreateBlankDIB(w, h, 32, 0x3366CC, false));
        ASSERT_TRUE(maker.Save_DIB_To_File(path24, opaque));
        for (const std::string& path : {path32, path24}) {
            // The file header, a 40-byte header and two 32-bit pixels make 14 + 40 + 8 = 62 bytes.
            // The bound therefore leaves no room for a V4 or V5 header.
            ASSERT_LT(ReadBytes(path).size(), 66u);
            clsWyDIB back;
            ASSERT_TRUE(back.CreateDIBFromFile(path, false, true)) << path;
            ASSERT_EQ(back.DIBWidth(), w);
            ASSERT_EQ(back.DIBHeight(), h);
            if (!piltools::Have()) continue;
            int pw = 0, ph = 0;
            std::vector<uint8_t> pil;
            ASSERT_TRUE(piltools::RGBA(path, pw, ph, pil));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // GetPixel counts y from the top, as the Pillow raster does, so both sides use
                    // the same y although the bitmap was given bottom row first.
                    const win::COLORREF c = win::GetPixel(back.DIBhDC(), x, y);
                    const uint8_t* p = &pil[(static_cast<size_t>(y) * w + x) * 4];
                    EXPECT_EQ(c, win::RGB(p[0], p[1], p[2])) << path << " at " << x << "," << y;
                }
        }
    }
}

namespace {

// A V3 file around given pixel data.
std::vector<uint8_t> MakeV3(int32_t w, int32_t h, int bpp, uint32_t compression, const std::vector<uint8_t>& table,
                            const std::vector<uint8_t>& pixels, uint32_t clrUsed = 0) {
    // The table is written as raw bytes, so it can also carry the bitfield masks, which sit in the
    // same place. Nothing is checked against the depth or the colour count, which lets the tests
    // build contradictory files. A negative height is stored as two's complement and makes the
    // file top-down.
    std::vector<uint8_t> f;
    pix::ByteWriter bw(f);
    // The 54 bytes are the 14 of the file header and the 40 of the info header. With 12 bytes of
    // masks or table the pixels start at 66.
    uint32_t off = 54 + static_cast<uint32_t>(table.size());
    bw.u16(0x4D42), bw.u32(off + static_cast<uint32_t>(pixels.size())), bw.u32(0), bw.u32(off);
    bw.u32(40), bw.u32(static_cast<uint32_t>(w)), bw.u32(static_cast<uint32_t>(h)), bw.u16(1),
        bw.u16(static_cast<uint16_t>(bpp)), bw.u32(compression), bw.u32(static_cast<uint32_t>(pixels.size())),
        bw.u32(0), bw.u32(0), bw.u32(clrUsed), bw.u32(0);
    bw.bytes(table.data(), table.size());
    bw.bytes(pixels.data(), pixels.size());
    return f;
}

// The greys are 16 apart, so they differ for up to 16 entries: index 9 is 144 and index 15 is 240.
// Beyond that the bytes would wrap and repeat.
std::vector<uint8_t> GreyTable(int n) {
    std::vector<uint8_t> t;
    for (int i = 0; i < n; ++i) t.insert(t.end(), {uint8_t(i * 16), uint8_t(i * 16), uint8_t(i * 16), 0});
    return t;
}

// Palette indices of an 8- or 4-bit image, top row first.
std::vector<int> Indices(const bmp::Image& img) {
    // Indices are compared instead of colours, so that a wrong index cannot hide behind an equal
    // colour. At 4 bits an even x takes the high half of its byte and an odd x the low half.
    std::vector<int> v;
    for (int32_t r = img.height - 1; r >= 0; --r) {
        const uint8_t* row = img.bits.data() + static_cast<size_t>(r) * img.stride;
        for (int32_t x = 0; x < img.width; ++x)
            v.push_back(img.bpp == 8 ? row[x] : (x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4));
    }
    return v;
}

// The stream in data starts at the bottom row, while indices starts at the top one, so the
// expected rows appear in reverse order to the stream.
struct RleCase {
    const char* name;
    int bpp;
    int w, h;
    std::vector<uint8_t> data;
    std::vector<int> indices;  // top row first
};

}  // namespace

TEST(BmpReader, RleStreams) {
    // In the 8-bit delta case 9 lands at x 0 of the bottom row, leaving the position at x 1. The
    // delta of 2 and 1 moves to x 3 one row up, where 8 is put; skipped pixels are 0. In the
    // clipped case a run of 9 fills only the 3 pixels of its row, and the rest must not spill into
    // the next one.
    const RleCase cases[] = {
        {"rle8_runs_and_end_of_lines", 8, 4, 2, {2, 5, 2, 6, 0, 0, 4, 7, 0, 1}, {7, 7, 7, 7, 5, 5, 6, 6}},
        {"rle8_absolute_odd_padded", 8, 3, 1, {0, 3, 1, 2, 3, 0, 0, 1}, {1, 2, 3}},
        {"rle8_delta_skips_to_index_0", 8, 4, 3, {1, 9, 0, 2, 2, 1, 1, 8, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 8, 9, 0, 0, 0}},
        {"rle8_end_of_bitmap_early", 8, 2, 2, {2, 4, 0, 1, 2, 9}, {0, 0, 4, 4}},
        {"rle8_run_past_width_clipped", 8, 3, 2, {9, 1, 0, 0, 1, 2, 0, 1}, {2, 0, 0, 1, 1, 1}},
        {"rle8_truncated_stream", 8, 3, 2, {3, 1, 0}, {0, 0, 0, 1, 1, 1}},
        {"rle4_run_alternates_nibbles", 4, 5, 1, {5, 0x12, 0, 1}, {1, 2, 1, 2, 1}},
        {"rle4_absolute_padded", 4, 5, 1, {0, 5, 0x34, 0x56, 0x70, 0, 0, 1}, {3, 4, 5, 6, 7}},
        {"rle4_delta_and_eol", 4, 3, 2, {0, 2, 1, 1, 1, 0xA0, 0, 1}, {0, 10, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compression 1 goes with 8 bits and 2 with 4 bits; the reader refuses 1 on a 24-bit file,
        // as RefusesMalformed checks.
        auto f = MakeV3(c.w, c.h, c.bpp, c.bpp == 8 ? 1 : 2, GreyTable(16), c.data, 16);
        auto r = bmp::ReadBmp(f);
        ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
        EXPECT_EQ(r.value().bpp, c.bpp);
        EXPECT_EQ(Indices(r.value()), c.indices);
    }
}

// ImageMagick agrees with the reader on our hand-made RLE streams that
// touch every pixel (both fill the skipped ones differently, so those are
// left out).
TEST(BmpReader, RleStreamsAgreeWithMagick) {
    if (!HaveTool("convert")) GTEST_SKIP() << "convert is not installed";
    struct C {
        const char* name;
        int bpp, w, h;
        std::vector<uint8_t> data;
    };
    // In the second case an absolute run gives 1, 2, 3 and a padding byte to the bottom row, and
    // after the end of line a run gives 9, 9, 9 to the top one. A new stream here must likewise
    // cover each pixel.
    const C cases[] = {
        {"rle8_runs", 8, 4, 2, {2, 5, 2, 6, 0, 0, 4, 7, 0, 1}},
        {"rle8_absolute", 8, 3, 2, {0, 3, 1, 2, 3, 0, 0, 0, 3, 9, 0, 1}},
        {"rle4_mixed", 4, 5, 2, {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        auto f = MakeV3(c.w, c.h, c.bpp, c.bpp == 8 ? 1 : 2, GreyTable(16), c.data, 16);
        ASSERT_TRUE(WriteBytes(dir / "x.bmp", f));
        std::vector<uint8_t> expected;
        ASSERT_TRUE(MagickRGBA(dir / "x.bmp", expected));
        auto r = bmp::ReadBmp(f);
        ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
        EXPECT_EQ(ToRGBA(r.value()), expected);
    }
}

TEST(BmpReader, ShortColourTableIsPaddedWithBlack) {
    // 8-bit file with 3 table entries: indices 0..2 in the table, 200 beyond it.
    std::vector<uint8_t> table = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
    auto f = MakeV3(4, 1, 8, 0, table, {0, 1, 2, 200}, 3);
    auto r = bmp::ReadBmp(f);
    ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
    // The table is filled up to the full 256 entries, so any 8-bit index has an entry. Index 200
    // then gives opaque black in the last pixel below, and not an exception from the lookup in
    // ToRGBA.
    ASSERT_EQ(r.value().colorTable.size(), 256u);
    EXPECT_EQ(r.value().colorTable[2].rgbRed, 90);
    EXPECT_EQ(r.value().colorTable[3].rgbRed, 0);
    EXPECT_EQ(ToRGBA(r.value()), (std::vector<uint8_t>{30, 20, 10, 255, 60, 50, 40, 255, 90, 80, 70, 255, 0, 0, 0, 255}));
}

TEST(BmpReader, ThirtyTwoBitKeepsFourthByteOfBiRgb) {
    // The fourth bytes are 4 and 0, so the test shows both a nonzero and a zero value passing
    // through unchanged.
    auto f = MakeV3(2, 1, 32, 0, {}, {1, 2, 3, 4, 5, 6, 7, 0});
    auto r = bmp::ReadBmp(f);
    ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
    EXPECT_EQ(r.value().bpp, 32);
    EXPECT_EQ(r.value().bits, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 0}));
}

TEST(BmpReader, BitfieldsWithoutAlphaMaskGiveAlphaZero) {
    // 32-bit bitfields, blue and red swapped, no alpha mask; the fourth byte is junk.
    std::vector<uint8_t> masks(12);
    pix::WriteLE32(masks.data(), 0x000000FF);      // red
    pix::WriteLE32(masks.data() + 4, 0x0000FF00);  // green
    pix::WriteLE32(masks.data() + 8, 0x00FF0000);  // blue
    // The masks go in as the table and so lie right after the header. They name the first byte
    // red, so 10, 20, 30 is stored blue first as 30, 20, 10, and the 99, covered by no mask,
    // becomes 0.
    auto f = MakeV3(1, 1, 32, 3, masks, {10, 20, 30, 99});
    auto r = bmp::ReadBmp(f);
    ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
    EXPECT_EQ(r.value().bits, (std::vector<uint8_t>{30, 20, 10, 0}));
}

// Malformed files are refused with a reason.
TEST(BmpReader, RefusesMalformed) {
    // The base file has 70 bytes: 54 of headers and two rows of 6 pixel bytes and 2 of padding.
    // Most cases change a single field of it, so that the refusal comes from that field.
    const auto good = MakeV3(2, 2, 24, 0, {}, std::vector<uint8_t>(16, 7));
    // The offsets used below are 10 for the pixel offset, 14 for the header size, 18 for the
    // width, 22 for the height, 28 for the bit count and 30 for the compression. The bit count has
    // only 2 bytes, and writing 4 would also overwrite half of the compression.
    auto with = [&](size_t at, uint32_t v, int bytes = 4) {
        auto f = good;
        if (bytes == 4)
            pix::WriteLE32(f.data() + at, v);
        else
            pix::WriteLE16(f.data() + at, static_cast<uint16_t>(v));
        return f;
    };
    struct C {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> notBm = good;
    notBm[0] = 'X';
    // The last row may lack its padding, not its pixels.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    // A 64-byte header would reach byte 78 of a 70-byte file. The smallest 32-bit height has no
    // positive counterpart, so it cannot be turned into a row count by negating it. In the last
    // case a colour count of 0 stands for 256 entries, or 1024 bytes, where only 8 are present.
    const C cases[] = {
        {"empty", {}},
        {"not_bm", notBm},
        {"truncated_pixels", truncated},
        {"header_size_64", with(14, 64)},
        {"header_size_huge", with(14, 0xFFFFFFF0u)},
        {"zero_width", with(18, 0)},
        {"negative_width", with(18, 0xFFFFFFFEu)},
        {"zero_height", with(22, 0)},
        {"height_int_min", with(22, 0x80000000u)},
        {"huge_width", with(18, 100000)},
        {"wide_without_data", with(18, 60000)},
        {"bpp_2", with(28, 2, 2)},
        {"bpp_0", with(28, 0, 2)},
        {"jpeg_compression", with(30, 4)},
        {"png_compression", with(30, 5)},
        {"rle8_at_24_bpp", with(30, 1)},
        {"bitfields_at_24_bpp", with(30, 3)},
        {"offset_past_end", with(10, 1000)},
        {"top_down_rle", MakeV3(2, -2, 8, 1, GreyTable(2), {0, 1}, 2)},
        {"bitfields_masks_missing", MakeV3(1, 1, 16, 3, {}, {})},
        {"colour_table_past_end", MakeV3(1, 1, 8, 0, GreyTable(2), {}, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = bmp::ReadBmp(c.file);
        EXPECT_FALSE(r.ok());
        // The reason is read only when the result is a refusal, because the condition stops at the
        // first true part. It holds only for a refusal with a text.
        EXPECT_FALSE(r.ok() || r.reason().empty());
    }
}

TEST(BmpReader, RleImageFarLargerThanItsDataIsRefused) {
    // 8 bytes of RLE cannot stand for 60000 x 60000 pixels.
    auto f = MakeV3(60000, 4000, 8, 1, GreyTable(2), {0, 1, 0, 0, 0, 0, 0, 0}, 2);
    // The header asks for 60000 x 4000 pixels, which is 240 million bytes at 8 bits, against a
    // stream of 8 bytes.
    EXPECT_FALSE(bmp::ReadBmp(f).ok());
    // A small one with only an end-of-bitmap is fine.
    auto g = MakeV3(100, 100, 8, 1, GreyTable(2), {0, 1}, 2);
    // Here 2 bytes stand for 10,000 pixels and are still accepted, so a limit on size against data
    // must leave room for small, mostly empty images.
    EXPECT_TRUE(bmp::ReadBmp(g).ok());
}

// Every truncation and many random corruptions of real files: the reader
// either refuses or answers with a consistent image, and never crashes.
TEST(BmpReader, SurvivesTruncationAndCorruption) {
    std::vector<std::vector<uint8_t>> seeds = {
        MakeV3(5, 3, 24, 0, {}, std::vector<uint8_t>(48, 9)),
        MakeV3(5, 3, 8, 1, GreyTable(16), {3, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 0, 1}, 16),
        MakeV3(5, 3, 4, 2, GreyTable(16), {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1}, 16),
    };
    std::vector<uint8_t> masks(12);
    pix::WriteLE32(masks.data(), 0xF800), pix::WriteLE32(masks.data() + 4, 0x07E0), pix::WriteLE32(masks.data() + 8, 0x1F);
    seeds.push_back(MakeV3(3, 2, 16, 3, masks, std::vector<uint8_t>(16, 0xA5)));
    // The fixed seed makes each run try the same corruptions, so a failure can be repeated.
    std::mt19937 rng(12345);
    // A failed ASSERT leaves only this lambda, so the loops go on to the next file. A refusal is a
    // valid answer and ends the check at once.
    auto check = [](const std::vector<uint8_t>& f) {
        auto r = bmp::ReadBmp(f);
        if (!r.ok()) return;
        const auto& i = r.value();
        ASSERT_EQ(i.bits.size(), static_cast<size_t>(i.stride) * i.height);
        // The memory must match the shape the image states, since callers such as ToRGBA step
        // through it by stride. For 5 pixels at 24 bits the stride is 16, so 3 rows make 48 bytes.
        ASSERT_EQ(i.stride, ((i.width * i.bpp + 31) / 32) * 4);
        if (i.bpp <= 8) {
            ASSERT_EQ(i.colorTable.size(), size_t{1} << i.bpp);
        }
    };
    for (const auto& s : seeds) {
        // The lengths run from 0, an empty file, to one byte less than the whole.
        for (size_t n = 0; n < s.size(); ++n) check(std::vector<uint8_t>(s.begin(), s.begin() + n));
        for (int k = 0; k < 3000; ++k) {
            auto f = s;
            int flips = 1 + static_cast<int>(rng() % 4);
            // Up to 4 bytes are replaced. The same place may be picked twice or get its old value
            // back, so some files may be unchanged, which check also accepts.
            for (int j = 0; j < flips; ++j) f[rng() % f.size()] = static_cast<uint8_t>(rng());
            check(f);
        }
    }
}

// Row padding holding junk in the file: the reader from memory and the
// bitmap object (which reads the rows straight into its section) both leave
// the padding zero, so the two give the same memory.
TEST(BmpReader, JunkInRowPaddingIsNotKept) {
    // 3 x 2 at 24 bits: rows of 9 bytes of pixels and 3 of padding (0xEE).
    std::vector<uint8_t> pixels;
    // Row 0 holds 0 to 8 and row 1 holds 10 to 18, so a value names its row and column, and none
    // equals the padding byte.
    for (int r = 0; r < 2; ++r) {
        for (int i = 0; i < 9; ++i) pixels.push_back(static_cast<uint8_t>(10 * r + i));
        pixels.insert(pixels.end(), 3, 0xEE);
    }
    ScratchDir dir;
    const std::string path = dir / "pad.bmp";
    ASSERT_TRUE(WriteBytes(path, MakeV3(3, 2, 24, 0, {}, pixels)));
    auto r = bmp::ReadBmpFile(path);
    ASSERT_TRUE(r.ok()) << (r.ok() ? "" : r.reason());
    clsWyDIB dib;
    ASSERT_TRUE(dib.CreateDIBFromFile(path, false, false));
    ASSERT_EQ(r.value().bits.size(), 24u);
    // The file is bottom-up like the memory, so row 0 of the file is also row 0 of both results
    // and no flip is needed.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 12; ++i) {
            const uint8_t want = i < 9 ? static_cast<uint8_t>(10 * row + i) : 0;
            EXPECT_EQ(r.value().bits[static_cast<size_t>(row) * 12 + i], want) << row << "," << i;
            EXPECT_EQ(dib.DIBBitsPtr()[static_cast<size_t>(row) * 12 + i], want) << row << "," << i;
        }
}

// The reader from a file decodes into memory it is handed as it stands (a
// bitmap section is not cleared first): every byte of it, row padding and
// pixels an RLE stream skips included, comes out as the reader from memory
// gives it, whatever the memory held before.
TEST(BmpReader, FileReaderWritesEveryByteOfItsTarget) {
    // The bytes run 11, 48, 85 and so on, and do not repeat within 256. They fill the row padding
    // too. In the 8-bit case some indices lie past the 16 table entries, which does no harm here
    // because indices are compared and not colours.
    auto junk = [](size_t n) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37 + 11);
        return v;
    };
    std::vector<uint8_t> swapped(12);
    pix::WriteLE32(swapped.data(), 0x000000FF), pix::WriteLE32(swapped.data() + 4, 0x0000FF00),
        pix::WriteLE32(swapped.data() + 8, 0x00FF0000);
    // The pixel data must have the exact padded size: 3 pixels at 16 bits take 8 bytes a row and
    // 16 for two rows, while 5 pixels at 1 bit take 4 bytes a row and 12 for three.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"24_bottom_up_rows_read_in_place", MakeV3(3, 2, 24, 0, {}, junk(24))},
        {"24_top_down_rows_converted", MakeV3(3, -2, 24, 0, {}, junk(24))},
        {"32_bottom_up", MakeV3(3, 2, 32, 0, {}, junk(24))},
        {"32_bitfields_swapped", MakeV3(3, 2, 32, 3, swapped, junk(24))},
        {"16_bit_555_to_24", MakeV3(3, 2, 16, 0, {}, junk(16))},
        {"8_bit_odd_width", MakeV3(5, 3, 8, 0, GreyTable(16), junk(24), 16)},
        {"4_bit", MakeV3(3, 2, 4, 0, GreyTable(16), junk(8), 16)},
        {"1_bit", MakeV3(5, 3, 1, 0, GreyTable(2), junk(12), 2)},
        {"rle8_with_skips", MakeV3(4, 3, 8, 1, GreyTable(16), {1, 9, 0, 2, 2, 1, 1, 8, 0, 1}, 16)},
        {"rle4_with_skips", MakeV3(3, 2, 4, 2, GreyTable(16), {0, 2, 1, 1, 1, 0xA0, 0, 1}, 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mem = bmp::ReadBmp(c.file);
        ASSERT_TRUE(mem.ok()) << (mem.ok() ? "" : mem.reason());
        ScratchDir dir;
        ASSERT_TRUE(WriteBytes(dir / "x.bmp", c.file));
        // The two fills are bitwise opposites, so a byte the reader leaves unwritten can match the
        // expected one under at most one of them.
        for (const uint8_t fill : {uint8_t{0xA5}, uint8_t{0x5A}}) {
            std::vector<uint8_t> target;
            // The callback learns the shape and hands back stride times height bytes. The vector
            // is declared outside it, so the memory outlives the callback while the rows are
            // decoded into it.
            const auto file = bmp::ReadBmpFileInto(dir / "x.bmp", [&](const bmp::Image& shape) -> uint8_t* {
                target.assign(static_cast<size_t>(shape.stride) * static_cast<size_t>(shape.height), fill);
                return target.data();
            });
            ASSERT_TRUE(file.ok()) << (file.ok() ? "" : file.reason());
            EXPECT_EQ(target, mem.value().bits) << "fill " << int(fill);
        }
        clsWyDIB dib;
        ASSERT_TRUE(dib.CreateDIBFromFile(dir / "x.bmp", false, false));
        // The same comparison for the bitmap object's section, whose earlier contents the test
        // does not set.
        EXPECT_EQ(std::vector<uint8_t>(dib.DIBBitsPtr(), dib.DIBBitsPtr() + mem.value().bits.size()), mem.value().bits);
    }
}
