// The PNG chunk inspector on files made by netpbm and ImageMagick in the test
// run (every colour type and bit depth, with and without tRNS), and on small
// hand-built chunk sequences for the damaged and unusual cases.
#include <gtest/gtest.h>

#include <fstream>

#include "bitmap/basWyGDIProc.h"
#include "app/basWyGlobals.h"
#include "platform/gdi.h"
#include "support/gdiptools.h"

using namespace basWyGDIProc;
using gdiptools::Quote;

namespace {

// Expected transparent colour when there is none. Colours in the tables run from 0 to 0xFFFFFF, so
// -1 cannot be mistaken for one, black (0) included.
constexpr int64_t kNone = -1;

// One row drives one run of InspectToolMade: the command makes the file, and the other fields are
// what the inspector must report for it. Width and height are not listed, because the test takes
// them from ImageMagick's own reading of the same file.
struct ToolCase {
    const char* name;
    const char* command;  // shell pipeline writing OUT (the PNG); PAL names a scratch file
    int colorType;
    int bitDepth;
    // Not simply depth times channels: 16-bit grey and 16-bit RGB are both expected as 24, and
    // grey with alpha as 32 at either depth.
    int bitsPerPixel;
    // Red sits in the low byte and blue in the high one, so red is 0x0000FF and blue 0xFF0000.
    // 16-bit samples are expected scaled to 8 bits: ffff/8000/0000 becomes 0x0080FF, and 0x00FF
    // becomes 1 (255 * 255 / 65535 is about 0.99), where the high byte alone would give 0.
    int64_t transColor;
    // False in every tool-made row; the rows that expect true are in kBuiltCases, where all
    // palette entries are equal.
    bool paletteTransFlag;
};

// Colours are asked of the tools as 8- or 16-bit hex triples; netpbm scales
// them to the image's maximum sample, so the expected colour is the one asked.
const ToolCase kToolCases[] = {
    {"grey1", "convert -size 8x6 gradient: -depth 1 pgm:- | pnmtopng > OUT", 0, 1, 1, kNone, false},
    {"grey1_trns", "convert -size 8x6 gradient: -depth 1 pgm:- | pnmtopng -transparent rgb:ff/ff/ff > OUT", 0, 1, 1,
     0xFFFFFF, false},
    {"grey2_trns", "convert -size 8x6 gradient: -depth 2 pgm:- | pnmtopng -transparent rgb:55/55/55 > OUT", 0, 2, 2,
     0x555555, false},
    {"grey4", "convert -size 8x6 gradient: -depth 4 pgm:- | pnmtopng > OUT", 0, 4, 4, kNone, false},
    // A 4-bit sample of 15 is white.
    {"grey4_trns_white", "convert -size 8x6 gradient: -depth 4 pgm:- | pnmtopng -transparent rgb:ff/ff/ff > OUT", 0,
     4, 4, 0xFFFFFF, false},
    {"grey4_trns_mid", "convert -size 8x6 gradient: -depth 4 pgm:- | pnmtopng -transparent rgb:88/88/88 > OUT", 0, 4,
     4, 0x888888, false},
    {"grey8", "convert -size 256x1 gradient: -depth 8 pgm:- | pnmtopng > OUT", 0, 8, 8, kNone, false},
    {"grey8_trns", "convert -size 256x1 gradient: -depth 8 pgm:- | pnmtopng -transparent rgb:80/80/80 > OUT", 0, 8, 8,
     0x808080, false},
    {"grey16", "convert -size 64x64 xc: +noise Random -colorspace gray -depth 16 pgm:- | pnmtopng > OUT", 0, 16, 24,
     kNone, false},
    // 16-bit samples from 32768 up are read unsigned: 0x8000 is mid grey.
    {"grey16_trns_high",
     "convert -size 64x64 xc: +noise Random -colorspace gray -depth 16 pgm:- | pnmtopng -transparent "
     "rgb:8000/8000/8000 > OUT",
     0, 16, 24, 0x808080, false},
    // and 16-bit samples are scaled: 0x00FF is nearly black, not 255.
    {"grey16_trns_low",
     "convert -size 64x64 xc: +noise Random -colorspace gray -depth 16 pgm:- | pnmtopng -transparent "
     "rgb:00ff/00ff/00ff > OUT",
     0, 16, 24, 0x010101, false},
    {"rgb8", "convert -size 32x32 xc: +noise Random -depth 8 ppm:- | pnmtopng > OUT", 2, 8, 24, kNone, false},
    {"rgb8_trns", "convert -size 32x32 xc: +noise Random -depth 8 ppm:- | pnmtopng -transparent rgb:00/ff/00 > OUT",
     2, 8, 24, 0x00FF00, false},
    {"rgb16", "convert -size 32x32 xc: +noise Random -depth 16 ppm:- | pnmtopng > OUT", 2, 16, 24, kNone, false},
    {"rgb16_trns",
     "convert -size 32x32 xc: +noise Random -depth 16 ppm:- | pnmtopng -transparent rgb:ffff/8000/0000 > OUT", 2, 16,
     24, 0x0080FF, false},
    {"pal1", "convert xc:red xc:blue +append -depth 8 ppm:PAL && convert -size 4x4 xc:red xc:blue +append -depth 8 "
             "ppm:- | pnmtopng -palette=PAL > OUT",
     3, 1, 1, kNone, false},
    {"pal1_trns", "convert xc:red xc:blue +append -depth 8 ppm:PAL && convert -size 4x4 xc:red xc:blue +append "
                  "-depth 8 ppm:- | pnmtopng -palette=PAL -transparent rgb:00/00/ff > OUT",
     3, 1, 1, 0xFF0000, false},
    {"pal2_trns", "convert xc:red xc:lime xc:blue xc:yellow +append -depth 8 ppm:PAL && convert -size 4x4 xc:red "
                  "xc:lime xc:blue xc:yellow +append -depth 8 ppm:- | pnmtopng -palette=PAL -transparent "
                  "rgb:ff/ff/00 > OUT",
     3, 2, 2, 0x00FFFF, false},
    {"pal4", "convert -size 16x1 gradient:red-blue -depth 8 ppm:- | pnmtopng > OUT", 3, 4, 4, kNone, false},
    {"pal4_trns", "convert -size 16x1 gradient:red-blue -depth 8 ppm:- | pnmtopng -transparent rgb:ff/00/00 > OUT", 3,
     4, 4, 0x0000FF, false},
    {"pal8_trns", "convert -size 200x1 gradient:red-blue -depth 8 ppm:- | pnmtopng -transparent rgb:ff/00/00 > OUT", 3,
     8, 8, 0x0000FF, false},
    {"grey_alpha8", "convert -size 8x8 gradient: -alpha set -channel A -fx 0.5 +channel -type GrayscaleAlpha -depth 8 "
                    "PNG:OUT",
     4, 8, 32, kNone, false},
    {"grey_alpha16", "convert -size 8x8 gradient: -alpha set -channel A -fx 0.5 +channel -type GrayscaleAlpha -depth "
                     "16 PNG:OUT",
     4, 16, 32, kNone, false},
    {"rgba8", "convert -size 8x8 gradient:red-blue -alpha set -channel A -fx 0.5 +channel PNG32:OUT", 6, 8, 32, kNone,
     false},
    {"rgba16", "convert -size 8x8 gradient:red-blue -alpha set -channel A -fx 0.5 +channel -depth 16 PNG64:OUT", 6, 16,
     32, kNone, false},
};

// Searches from the front again after each substitution, so the loop ends only if `to` does not
// contain `from`. All occurrences go, which is why PAL can stand twice in one command, once as the
// file written and once as the file read.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
    return s;
}

class InspectToolMade : public ::testing::TestWithParam<ToolCase> {};

TEST_P(InspectToolMade, ReportsWhatTheToolWrote) {
    GDIP_NEED_TOOL("convert");
    GDIP_NEED_TOOL("pnmtopng");
    const ToolCase& c = GetParam();
    gdiptools::ScratchDir dir;
    const std::string out = dir / "t.png";
    // The placeholders are replaced by quoted paths, so the shell takes each path as one word. The
    // scratch palette lives in the same directory as the PNG.
    const std::string cmd = Replace(Replace(c.command, "OUT", Quote(out)), "PAL", Quote(dir / "pal.ppm"));
    ASSERT_TRUE(gdiptools::Run(cmd)) << cmd;
    // The tool decides the layout; make sure it wrote the one this case is about.
    std::vector<uint8_t> ihdr;
    // ImageMagick gives a second, independent reading of the header: depth and colour type as
    // stored in the file, then the size. The four numbers come in the order the sscanf below
    // expects.
    ASSERT_TRUE(gdiptools::Capture(
        "identify -format '%[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig] %w %h' " + Quote(out), ihdr));
    int depth = 0, type = 0, w = 0, h = 0;
    // The captured bytes carry no terminating zero, so they pass through a std::string before
    // sscanf reads them.
    ASSERT_EQ(std::sscanf(std::string(ihdr.begin(), ihdr.end()).c_str(), "%d %d %d %d", &depth, &type, &w, &h), 4);
    // Asserted before the inspector runs: if a tool picks another layout, the case stops here and
    // is not reported as an inspector error.
    ASSERT_EQ(type, c.colorType) << c.name;
    ASSERT_EQ(depth, c.bitDepth) << c.name;

    // 12345 is neither kNone nor the colour of any row, so a value left standing would fail the
    // comparison below.
    gPngTransColor = 12345;  // reset by the inspection
    // This entry point leaves its results in the gPng globals, which the checks below read;
    // InspectPngFile, used further down, fills a struct of the caller instead.
    ASSERT_TRUE(ReadPngChunkInfo(out)) << c.name;
    EXPECT_EQ(gPngWidth, w);
    EXPECT_EQ(gPngHeight, h);
    EXPECT_EQ(gPngColorType, c.colorType);
    EXPECT_EQ(gPngBitDepth, c.bitDepth);
    EXPECT_EQ(gPngBitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(gPngTransColor, c.transColor) << c.name << " got " << std::hex << gPngTransColor;
    EXPECT_EQ(gPngPaletteTransFlag, c.paletteTransFlag);
}

INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, InspectToolMade, ::testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------ hand-built chunks

struct Chunk {
    // Exactly four characters are needed: Build copies them as they are, without padding or
    // checking, and a different count would shift everything after them.
    std::string type;
    std::vector<uint8_t> data;
};

// The 13 data bytes of an IHDR chunk: width and height with the high byte first, depth, colour
// type, then zeros for compression, filter and interlace. A width of 70000 (0x00011170) is stored
// as 0, 1, 17, 112.
std::vector<uint8_t> Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type) {
    return {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24), uint8_t(h >> 16),
            uint8_t(h >> 8), uint8_t(h), depth, type, 0, 0, 0};
}

// Lays out the PNG signature and then each chunk as length, type, data and four CRC bytes, 12
// bytes more than its data. The length is always the true data size, so a test that wants a false
// one must patch the result. No IEND is added.
std::vector<uint8_t> Build(const std::vector<Chunk>& chunks, bool pad = true) {
    std::vector<uint8_t> f = {137, 80, 78, 71, 13, 10, 26, 10};
    for (const Chunk& c : chunks) {
        const uint32_t n = static_cast<uint32_t>(c.data.size());
        f.insert(f.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        f.insert(f.end(), c.type.begin(), c.type.end());
        f.insert(f.end(), c.data.begin(), c.data.end());
        f.insert(f.end(), {0, 0, 0, 0});  // CRC, not checked
    }
    // Reach the inspector's minimum size with a private chunk before the end.
    if (pad && f.size() < 67) {
        // A chunk costs 12 bytes even when empty, so the filler is what remains after that. With
        // 47 bytes so far, 20 are lacking and 8 of filler give exactly 67; with 62 so far, 5 are
        // lacking and an empty chunk gives 74. The comparison comes first because the sizes are
        // unsigned and 5 - 12 would wrap to a huge count.
        const std::vector<uint8_t> filler(67 - f.size() > 12 ? 67 - f.size() - 12 : 0, 0);
        // Builds once more with the filler chunk appended last, so the given chunks keep their
        // offsets. Passing false for `pad` stops the recursion after this one level.
        return Build([&] {
            std::vector<Chunk> more = chunks;
            more.push_back({"zzPd", filler});
            return more;
        }(), false);
    }
    return f;
}

// The stream is a temporary, closed at the end of the statement, so the file is complete when the
// inspector opens it. Binary mode keeps the 13 and 10 of the signature from being translated on
// platforms that do so.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct BuiltCase {
    const char* name;
    std::vector<Chunk> chunks;
    // Expected return value of InspectPngFile. The colour and the flag are compared even when this
    // is false, the width only when it is true.
    bool ok;
    int64_t transColor;
    bool paletteTransFlag;
    int32_t width;
};

// Not a real compressed stream: rows that succeed with it show that the inspector does not decode
// the image data. This and the two palettes must stay above kBuiltCases, which copies them during
// initialization in order of definition.
const std::vector<uint8_t> kIdat = {1, 2, 3};
// Four equal entries (9, 8, 7), expected as 0x070809.
const std::vector<uint8_t> kPal4Same = {9, 8, 7, 9, 8, 7, 9, 8, 7, 9, 8, 7};
// Four different entries; entry 2 is pure blue, the 0xFF0000 expected where the first zero alpha
// is at index 2.
const std::vector<uint8_t> kPal4 = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};

// For grey and RGB, tRNS holds 16-bit samples: {0, 0, 0, 255, 0, 0} is red 0, green 255, blue 0,
// so 0xFF00. For a palette it holds one alpha per entry and the first zero names the colour,
// provided that entry exists: a zero at index 4 of a four-entry palette gives kNone. The
// seven-byte PLTE counts as two entries, its last byte dropped.
const BuiltCase kBuiltCases[] = {
    {"rgba_ignores_trns", {{"IHDR", Ihdr(5, 5, 8, 6)}, {"tRNS", {0, 0, 0, 0, 0, 0}}, {"IDAT", kIdat}}, true, kNone,
     false, 5},
    {"rgb8_trns_green", {{"IHDR", Ihdr(5, 5, 8, 2)}, {"tRNS", {0, 0, 0, 255, 0, 0}}, {"IDAT", kIdat}}, true, 0xFF00,
     false, 5},
    {"rgb_trns_wrong_length", {{"IHDR", Ihdr(5, 5, 8, 2)}, {"tRNS", {0, 0, 0, 255}}, {"IDAT", kIdat}}, true, kNone,
     false, 5},
    {"palette_first_zero_alpha",
     {{"IHDR", Ihdr(5, 5, 8, 3)}, {"PLTE", kPal4}, {"tRNS", {255, 255, 0, 128}}, {"IDAT", kIdat}}, true, 0xFF0000,
     false, 5},
    {"palette_partial_alpha_only",
     {{"IHDR", Ihdr(5, 5, 8, 3)}, {"PLTE", kPal4}, {"tRNS", {255, 128}}, {"IDAT", kIdat}}, true, kNone, false, 5},
    {"palette_zero_beyond_entries",
     {{"IHDR", Ihdr(5, 5, 8, 3)}, {"PLTE", kPal4}, {"tRNS", {255, 255, 255, 255, 0}}, {"IDAT", kIdat}}, true, kNone,
     false, 5},
    {"palette_uniform_flag",
     {{"IHDR", Ihdr(5, 5, 2, 3)}, {"PLTE", kPal4Same}, {"tRNS", {0}}, {"IDAT", kIdat}}, true, 0x070809, true, 5},
    {"palette_cut_to_whole_entries",
     {{"IHDR", Ihdr(5, 5, 2, 3)}, {"PLTE", {9, 8, 7, 9, 8, 7, 1}}, {"tRNS", {255, 0}}, {"IDAT", kIdat}}, true,
     0x070809, true, 5},
    {"wide_image_full_width", {{"IHDR", Ihdr(70000, 3, 8, 0)}, {"IDAT", kIdat}}, true, kNone, false, 70000},
    {"ends_without_idat", {{"IHDR", Ihdr(5, 5, 8, 0)}, {"tRNS", {0, 7}}}, true, 0x070707, false, 5},
    {"digit_in_type", {{"IHDR", Ihdr(5, 5, 8, 0)}, {"tRN5", {0, 7}}, {"IDAT", kIdat}}, false, kNone, false, 5},
    {"space_in_type", {{"IHDR", Ihdr(5, 5, 8, 0)}, {"tR S", {0, 7}}, {"IDAT", kIdat}}, false, kNone, false, 5},
    {"ihdr_wrong_length", {{"IHDR", {0, 0, 0, 5, 0, 0, 0, 5, 8, 0, 0, 0}}, {"IDAT", kIdat}}, false, kNone, false, 0},
    {"bad_colour_type", {{"IHDR", Ihdr(5, 5, 8, 5)}, {"IDAT", kIdat}}, false, kNone, false, 5},
};

class InspectBuilt : public ::testing::TestWithParam<BuiltCase> {};

TEST_P(InspectBuilt, WalksTheChunks) {
    const BuiltCase& c = GetParam();
    gdiptools::ScratchDir dir;
    const std::string path = dir / "b.png";
    WriteFile(path, Build(c.chunks));
    // A fresh struct for each case, so no result can carry over from the one before as it could
    // through the globals.
    PngChunkInfo info;
    EXPECT_EQ(InspectPngFile(path, info), c.ok) << c.name;
    EXPECT_EQ(info.TransColor, c.transColor) << c.name << std::hex << " got " << info.TransColor;
    EXPECT_EQ(info.PaletteTransFlag, c.paletteTransFlag) << c.name;
    // A failed walk has no agreed width, so the widths in the failing rows are not compared.
    if (c.ok) {
        EXPECT_EQ(info.Width, c.width) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, InspectBuilt, ::testing::ValuesIn(kBuiltCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins down the order of the checks in ReadPngChunkInfo: the size test comes before the globals
// are reset, the signature test after it. The two files lie on either side of the 67-byte minimum.
TEST(InspectFileSize, ShortFilesAndSignature) {
    gdiptools::ScratchDir dir;
    std::vector<uint8_t> png = Build({{"IHDR", Ihdr(5, 5, 8, 0)}, {"tRNS", {0, 7}}});
    // Build pads these 47 bytes to exactly 67, so cutting one CRC byte makes a file that is only
    // too short and otherwise well formed.
    png.resize(66);
    WriteFile(dir / "66.png", png);
    gPngTransColor = 77;
    EXPECT_FALSE(ReadPngChunkInfo(dir / "66.png"));
    EXPECT_EQ(gPngTransColor, 77);  // nothing reset for a file too short to be a PNG
    // Long enough to pass the size test but without the signature, so the failure comes after the
    // reset and the 77 set above gives way to -1.
    std::vector<uint8_t> notPng(67, 'x');
    WriteFile(dir / "67.png", notPng);
    EXPECT_FALSE(ReadPngChunkInfo(dir / "67.png"));
    EXPECT_EQ(gPngTransColor, -1);
    EXPECT_FALSE(ReadPngChunkInfo(dir / "missing.png"));
}

TEST(InspectLengths, ChunkRunningPastTheEndFails) {
    gdiptools::ScratchDir dir;
    // 85 bytes in all, so Build adds no filler: 8 of signature, 25 of IHDR, and a tEXt chunk whose
    // data starts at offset 41 with 44 bytes left to the end of the file.
    const std::vector<uint8_t> base = Build({{"IHDR", Ihdr(5, 5, 8, 0)}, {"tEXt", std::vector<uint8_t>(40, 'a')}});
    struct {
        const char* name;
        // 45 bytes from offset 41 would end at 86, one past the end. 0xFFFFFFF0 added to 41 in 32
        // bits wraps round to 25, which looks like a valid offset, and 0x80000000 turns negative
        // if taken as a signed 32-bit number.
        uint32_t length;
    } cases[] = {{"one_past_end", 41 + 4}, {"huge", 0xFFFFFFF0u}, {"above_2_31", 0x80000000u}};
    for (const auto& c : cases) {
        std::vector<uint8_t> f = base;
        // The signature is 8 bytes and the IHDR chunk 25 (4 length, 4 type, 13 data, 4 CRC), which
        // puts the field at offset 33.
        const size_t at = 8 + 25;  // the tEXt length field
        f[at] = uint8_t(c.length >> 24), f[at + 1] = uint8_t(c.length >> 16), f[at + 2] = uint8_t(c.length >> 8),
        f[at + 3] = uint8_t(c.length);
        WriteFile(dir / "l.png", f);
        PngChunkInfo info;
        EXPECT_FALSE(InspectPngFile(dir / "l.png", info)) << c.name;
    }
}

// Every cut of a real file either walks or fails; none reads past the end.
TEST(InspectLengths, EveryTruncationOfARealFile) {
    GDIP_NEED_TOOL("convert");
    gdiptools::ScratchDir dir;
    const std::string full = dir / "full.png";
    // PNG8 asks for a palette image, and making red transparent gives it a tRNS chunk, so the cuts
    // also fall inside PLTE and tRNS.
    ASSERT_TRUE(gdiptools::Run("convert -size 9x7 xc:red -fill blue -draw 'point 1,1' -fill lime -draw 'point 2,2' -transparent red PNG8:" + Quote(full)));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gdiptools::Capture("cat " + Quote(full), bytes));
    PngChunkInfo whole;
    // The uncut file must pass first, as a palette image with a transparent colour; otherwise the
    // cuts below would say little about those chunks.
    ASSERT_TRUE(InspectPngFile(full, whole));
    EXPECT_EQ(whole.ColorType, 3);
    EXPECT_NE(whole.TransColor, -1);
    // Starting at 60 takes in seven lengths below the 67-byte minimum, all of which must fail.
    for (size_t n = 60; n < bytes.size(); ++n) {
        WriteFile(dir / "cut.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
        PngChunkInfo info;
        const bool ok = InspectPngFile(dir / "cut.png", info);
        if (n < 67) {
            EXPECT_FALSE(ok) << n;
        }
        // From 67 bytes on either outcome is allowed, since a file that stops without an IDAT can
        // still walk. The IHDR ends at offset 33, inside every cut, so a success must report the
        // true width.
        if (ok) {
            EXPECT_EQ(info.Width, 9) << n;
        }
    }
}

// Feeds the same bytes to the tRNS and the bKGD reader. They agree for grey and RGB, where both
// chunks hold 16-bit samples, and part for palettes: the byte 1 is a non-zero alpha to the first,
// so no colour, and an index to the second, so entry 1 (4, 5, 6).
TEST(PngSamples, TransparencyAndBackgroundRules) {
    const std::vector<uint8_t> pal = {1, 2, 3, 4, 5, 6};
    struct {
        const char* name;
        std::vector<uint8_t> data;
        int type, depth;
        int64_t trans, bkgd;
    } cases[] = {
        {"grey8", {0, 200}, 0, 8, win::RGB(200, 200, 200), win::RGB(200, 200, 200)},
        {"grey1_one_is_white", {0, 1}, 0, 1, 0xFFFFFF, 0xFFFFFF},
        {"grey16_full", {0xFF, 0xFF}, 0, 16, 0xFFFFFF, 0xFFFFFF},
        {"grey_wrong_length", {0, 1, 2}, 0, 8, kNone, kNone},
        {"rgb16_unsigned", {0xFF, 0xFF, 0x80, 0x00, 0, 0}, 2, 16, win::RGB(255, 128, 0), win::RGB(255, 128, 0)},
        {"rgb_bad_depth", {0, 1, 0, 1, 0, 1}, 2, 3, kNone, kNone},
        {"palette_index_1", {1}, 3, 8, kNone, win::RGB(4, 5, 6)},
        {"palette_index_beyond", {2}, 3, 8, kNone, kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadPngTransparency(c.data, pal, c.type, c.depth), c.trans) << c.name;
        EXPECT_EQ(ReadPngBackground(c.data, pal, c.type, c.depth), c.bkgd) << c.name;
    }
    // An unknown colour type gives 0 here, not kNone, which is the same value as black.
    EXPECT_EQ(ReadPngBackground({}, pal, 9, 8), 0);
}

TEST(PngHelpers, ByteSwapsAndLowWord) {
    int32_t v = 0x12345678;
    SwapBytes32(v);
    EXPECT_EQ(v, 0x78563412);
    int16_t s = 0x1280;
    SwapBytes16(s);
    // The swapped value has its top bit set and is negative as int16_t, so it is compared as
    // unsigned.
    EXPECT_EQ(static_cast<uint16_t>(s), 0x8012);
    EXPECT_EQ(GetLowWord(-1), 0xFFFFu);
    // Two bytes do not make one whole three-byte entry, and a palette with nothing to compare
    // counts as uniform.
    EXPECT_TRUE(IsPngPaletteUniform(std::vector<uint8_t>{1, 2}));
    // The two entries differ only in their last byte, so all three channels have to be compared.
    EXPECT_FALSE(IsPngPaletteUniform(std::vector<uint8_t>{1, 2, 3, 1, 2, 4}));
}

}  // namespace
