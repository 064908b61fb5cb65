// The signature table on files made by independent tools (ImageMagick,
// netpbm, icotool, fig2dev) and on hand-made bytes for the cases those tools
// do not make or where two formats look alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap/format_sniff.h"
#include "support/testtools.h"

using pix::sniff::FileKind;
using testtools::Quote;
using testtools::RunCmd;

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, static_cast<uint16_t>(v));
    Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// A cursor file of one 1 x 1 entry of `bytesInRes` bytes (a bitmap header,
// the rest zero) with the given hot spot.
std::vector<uint8_t> OneEntryCursor(uint16_t hotX, uint16_t hotY, uint32_t bytesInRes) {
    std::vector<uint8_t> b(6 + 16 + static_cast<size_t>(bytesInRes), 0);
    Put16(b, 2, 2);
    Put16(b, 4, 1);
    b[6] = 1;
    b[7] = 1;
    Put16(b, 10, hotX);
    Put16(b, 12, hotY);
    Put32(b, 14, bytesInRes);
    Put32(b, 18, 22);
    Put32(b, 22, 40);
    Put32(b, 26, 1);
    Put32(b, 30, 2);
    Put16(b, 34, 1);
    Put16(b, 36, 32);
    return b;
}

}  // namespace

TEST(FormatSniff, FilesMadeByIndependentTools) {
    for (const char* tool : {"convert", "icotool", "fig2dev", "ppmtopcx", "ppmtotga"})
        if (!testtools::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
    testtools::ScratchDir dir;
    const std::string ppm = dir / "src.ppm", png = dir / "src.png";
    ASSERT_TRUE(RunCmd("convert -size 16x16 plasma:fractal -depth 8 " + Quote(ppm) + " && convert " + Quote(ppm) +
                       " " + Quote(png)));
    const std::string fig = dir / "line.fig";
    ASSERT_TRUE(testtools::WriteBytes(fig, [] {
        const std::string t = "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n"
                              "2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 0 0 2\n 0 0 1200 1200\n";
        return std::vector<uint8_t>(t.begin(), t.end());
    }()));
    struct Case {
        const char* name;
        std::string command;  // makes dir/name
        FileKind kind;
    } cases[] = {
        {"a.png", "cp " + Quote(png) + " OUT", FileKind::Png},
        {"a.gif", "convert " + Quote(ppm) + " OUT", FileKind::Gif},
        {"a.jpg", "convert " + Quote(ppm) + " OUT", FileKind::Jpeg},
        {"a.tif", "convert " + Quote(ppm) + " OUT", FileKind::Tiff},
        {"be.tif", "convert " + Quote(ppm) + " -endian MSB OUT", FileKind::Tiff},
        {"a.bmp", "convert " + Quote(ppm) + " OUT", FileKind::Bmp},
        {"v3.bmp", "convert " + Quote(ppm) + " BMP3:OUT", FileKind::Bmp},
        {"os2.bmp", "convert " + Quote(ppm) + " BMP2:OUT", FileKind::Bmp},
        {"a.pcx", "ppmtopcx " + Quote(ppm) + " > OUT", FileKind::Pcx},
        {"magick.pcx", "convert " + Quote(ppm) + " OUT", FileKind::Pcx},
        {"netpbm.tga", "ppmtotga -rgb " + Quote(ppm) + " > OUT", FileKind::Tga},
        {"rle.tga", "convert " + Quote(ppm) + " -compress RLE OUT", FileKind::Tga},
        {"mapped.tga", "convert " + Quote(ppm) + " -colors 16 -type Palette OUT", FileKind::Tga},
        {"a.ico", "icotool -c -o OUT " + Quote(png), FileKind::Ico},
        {"magick.ico", "convert " + Quote(ppm) + " OUT", FileKind::Ico},
        {"a.cur", "icotool -c --cursor --hotspot-x=3 --hotspot-y=2 -o OUT " + Quote(png), FileKind::Cur},
        {"a.emf", "fig2dev -L emf " + Quote(fig) + " OUT", FileKind::Emf},
    };
    for (const Case& c : cases) {
        const std::string out = dir / c.name;
        std::string cmd = c.command;
        cmd.replace(cmd.find("OUT"), 3, Quote(out));
        ASSERT_TRUE(RunCmd(cmd)) << cmd;
        EXPECT_EQ(pix::sniff::SniffFile(out), c.kind) << c.name;
        EXPECT_EQ(pix::sniff::SniffBytes(testtools::ReadBytes(out)), c.kind) << c.name;
    }
}

TEST(FormatSniff, HandMadeBytes) {
    // A cursor whose directory also reads as a TGA header: type 2 is the
    // true-colour image type, the hot spot's y the width, the entry's size
    // 0x180100 gives a height of 256 and a depth of 24 bits.
    const std::vector<uint8_t> cursor = OneEntryCursor(0, 32, 0x180100);
    const std::vector<uint8_t> smallCursor = OneEntryCursor(3, 2, 48);
    // The same bytes with an entry pointing past the end: no cursor, but
    // the fields are those of a plausible uncompressed TGA picture.
    std::vector<uint8_t> tgaLikeCursor = cursor;
    Put32(tgaLikeCursor, 18, 4000000);
    // A TGA header (uncompressed true colour, 2 x 1 at 24 bits) with a footer.
    std::vector<uint8_t> tga(18 + 6, 0);
    tga[2] = 2;
    Put16(tga, 12, 2);
    Put16(tga, 14, 1);
    tga[16] = 24;
    std::vector<uint8_t> tgaFooter = tga;
    const std::string footer("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26);
    tgaFooter.insert(tgaFooter.end(), footer.begin(), footer.end());
    // An icon directory in front of the footer: the footer decides.
    std::vector<uint8_t> iconWithFooter = smallCursor;
    Put16(iconWithFooter, 2, 1);
    iconWithFooter.insert(iconWithFooter.end(), footer.begin(), footer.end());
    std::vector<uint8_t> icon = smallCursor;
    Put16(icon, 2, 1);
    // Metafiles: placeable key, and a plain header (type 1, 9 words, version 3).
    std::vector<uint8_t> placeable = {0xD7, 0xCD, 0xC6, 0x9A};
    placeable.resize(22 + 18, 0);
    std::vector<uint8_t> plainWmf(18, 0);
    Put16(plainWmf, 0, 1);
    Put16(plainWmf, 2, 9);
    Put16(plainWmf, 4, 0x0300);
    std::vector<uint8_t> ani = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'C', 'O', 'N'};
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    std::vector<uint8_t> bmOnly = {'B', 'M', 0, 0};
    bmOnly.resize(40, 0);
    std::vector<uint8_t> emfNoSig(88, 0);
    Put32(emfNoSig, 0, 1);
    std::vector<uint8_t> zeroCountDir = {0, 0, 1, 0, 0, 0};
    zeroCountDir.resize(64, 0);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        FileKind kind;
    } cases[] = {
        {"cursor whose directory also reads as a TGA header", cursor, FileKind::Cur},
        {"cursor-like directory that disagrees with the file", tgaLikeCursor, FileKind::Tga},
        {"TGA picture by its header fields", tga, FileKind::Tga},
        {"TGA picture by its footer", tgaFooter, FileKind::Tga},
        {"icon directory with a TGA footer", iconWithFooter, FileKind::Tga},
        {"icon", icon, FileKind::Ico},
        {"small cursor", smallCursor, FileKind::Cur},
        {"placeable metafile", placeable, FileKind::Wmf},
        {"plain metafile", plainWmf, FileKind::Wmf},
        {"animated cursor", ani, FileKind::Ani},
        {"another RIFF file", wave, FileKind::Unknown},
        {"BM without an info header", bmOnly, FileKind::Unknown},
        {"EMF header without its signature", emfNoSig, FileKind::Unknown},
        {"icon directory without entries", zeroCountDir, FileKind::Unknown},
        {"empty file", {}, FileKind::Unknown},
        {"PNG signature cut short", {0x89, 'P', 'N', 'G'}, FileKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(pix::sniff::SniffBytes(c.bytes), c.kind) << c.name;
}

TEST(FormatSniff, NoRegularFileIsUnknown) {
    testtools::ScratchDir dir;
    EXPECT_EQ(pix::sniff::SniffFile(dir.str()), FileKind::Unknown);
    EXPECT_EQ(pix::sniff::SniffFile(dir / "missing.png"), FileKind::Unknown);
    if (testtools::HaveTool("mkfifo")) {
        // A named pipe nobody writes to neither blocks nor counts as a file.
        ASSERT_TRUE(RunCmd("mkfifo " + Quote(dir / "pipe")));
        EXPECT_EQ(pix::sniff::SniffFile(dir / "pipe"), FileKind::Unknown);
    }
}
