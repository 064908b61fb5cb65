// The custom palette: cells, opening and saving JASC-PAL files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "editor/colour/custom_palette.h"
#include "support/icotools.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

using namespace pix::colour;

namespace {

// Checks the custom palette in memory and through real files. Tests without the fixture cover cell
// lookup, colour packing and file labels; the fixture gives the others a scratch folder, made
// before the test and removed after it. There a palette is saved or a prepared file opened, and
// the entries or the file's text are compared. A refusal must leave the palette, or the old file,
// as it was.
class CustomPaletteFiles : public ::testing::Test {
protected:
    void SetUp() override { dir_ = icotest::ScratchDir("custompal"); }
    void TearDown() override { icotest::fs::remove_all(dir_); }
    std::string Put(const std::string& name, const std::string& text) {
        const std::string p = (dir_ / name).string();
        svc::WriteText(p, text);
        return p;
    }
    icotest::fs::path dir_;
};

TEST(CustomPalette, Cells) {
    const struct {
        double x, y;
        int entry;
    } cases[] = {
        {0, 0, 0}, {7.9, 0, 7}, {0, 1, 8}, {3.5, 31.99, 251}, {7.99, 31.99, 255},
        {8, 0, -1}, {-0.01, 3, -1}, {2, 32, -1}, {2, -0.5, -1},
    };
    // Cells form 8 columns by 32 rows, numbered row by row: (3.5, 31.99) is row 31, column 3, so
    // 31 * 8 + 3 = 251. The right and bottom edges lie outside, and -0.01 must not truncate to
    // column 0.
    for (const auto& c : cases) EXPECT_EQ(CustomPalette::EntryAt(c.x, c.y), c.entry) << c.x << "," << c.y;

    CustomPalette p;
    EXPECT_EQ(p.Colour(9), 0u);  // black at the start
    p.ResetToGreys();
    EXPECT_EQ(p.Colour(0), 0xFFFFFFu);
    EXPECT_EQ(p.Colour(1), 0xFEFEFEu);
    EXPECT_EQ(p.Colour(255), 0u);
    // A packed colour runs blue, green, red from high byte to low, while an entry stores red
    // first: 0xA0B0C0 splits into 0xC0, 0xB0, 0xA0.
    p.SetEntry(3, 0x00A0B0C0);
    EXPECT_EQ(p.Entries()[3][0], 0xC0);
    EXPECT_EQ(p.Entries()[3][1], 0xB0);
    EXPECT_EQ(p.Entries()[3][2], 0xA0);
    EXPECT_EQ(p.Colour(3), 0x00A0B0C0u);
}

TEST_F(CustomPaletteFiles, SavedAfterAResetAndReadBack) {
    CustomPalette p;
    p.ResetToGreys();
    p.SetEntry(5, 0x000080FF);  // red 255, green 128, blue 0
    const std::string path = (dir_ / "greys.pal").string();
    ASSERT_TRUE(p.Save(path).ok());
    const std::string text = svc::ReadText(path);
    // 47 bytes cover the three header lines (10 + 6 + 5) and two entries of 13 bytes, each part
    // padded to three digits.
    EXPECT_EQ(text.substr(0, 47), "JASC-PAL\r\n0100\r\n256\r\n255 255 255\r\n254 254 254\r\n");
    EXPECT_NE(text.find("\r\n255 128 000\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 13), "000 000 000\r\n");

    CustomPalette q;
    ASSERT_TRUE(q.Open(path).ok());
    EXPECT_EQ(q.Entries(), p.Entries());
}

TEST_F(CustomPaletteFiles, AShortFileFillsItsEntriesAndLeavesTheRestBlack) {
    std::string text = "JASC-PAL\r\n0100\r\n16\r\n";
    for (int i = 0; i < 16; ++i) text += std::to_string(i * 16) + " 7 " + std::to_string(255 - i) + "\r\n";
    CustomPalette p;
    // Starting from greys shows that Open clears what the file does not fill: entry 16 was grey
    // 239 and must become 0.
    p.ResetToGreys();
    ASSERT_TRUE(p.Open(Put("sixteen.pal", text)).ok());
    EXPECT_EQ(p.Colour(0), 0x00FF0700u);
    EXPECT_EQ(p.Colour(15), 0x00F007F0u);
    for (int e = 16; e < 256; ++e) EXPECT_EQ(p.Colour(e), 0u) << e;
}

TEST_F(CustomPaletteFiles, RefusedFilesChangeNothing) {
    CustomPalette p;
    p.ResetToGreys();
    const auto before = p.Entries();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"lower-case magic", "jasc-pal\r\n0100\r\n1\r\n1 2 3\r\n"},
        {"another version", "JASC-PAL\r\n0200\r\n1\r\n1 2 3\r\n"},
        {"count 0", "JASC-PAL\r\n0100\r\n0\r\n1 2 3\r\n"},
        {"count 257", "JASC-PAL\r\n0100\r\n257\r\n1 2 3\r\n"},
        {"LF lines, fewer colours than declared", "JASC-PAL\n0100\n2\n1 2 3\n"},
        {"a line of two numbers", "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5\r\n"},
        {"CR lines, lower-case magic", "jasc-pal\r0100\r1\r1 2 3\r"},
        {"a part that is not a number", "JASC-PAL\r\n0100\r\n1\r\n1 x 3\r\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const auto r = p.Open(Put("bad.pal", c.text));
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(p.Entries(), before) << c.name;
    }
    // bad.pal still holds the empty text of the table's last case, so that case has to stay last.
    EXPECT_EQ(p.Open((dir_ / "bad.pal").string()).reason(), "File format not recognized: the file is empty");
    EXPECT_FALSE(p.Open((dir_ / "missing.pal").string()).ok());
    EXPECT_FALSE(p.Open(dir_.string()).ok());  // a folder
    EXPECT_EQ(p.Entries(), before);
}

TEST_F(CustomPaletteFiles, AFailedSaveLeavesTheOldFile) {
    const std::string path = Put("ro.pal", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CustomPalette p;
    EXPECT_FALSE(p.Save(path).ok());
    // The old text must survive whole, which rules out a save that empties the file before it
    // fails.
    EXPECT_EQ(svc::ReadText(path), "old");
    EXPECT_FALSE(p.Save((dir_ / "no" / "such" / "x.pal").string()).ok());
}

TEST(CustomPalette, FileLabels) {
    EXPECT_EQ(CustomPalette::FileLabel("/p/short.pal"), "short");
    EXPECT_EQ(CustomPalette::FileLabel("/p/twelve_chars.pal"), "twelve_chars");
    // A base name of up to 12 characters stays whole; a longer one is cut to 12 plus three dots.
    // The accented name counts characters, not bytes: its first 12 take 14 bytes.
    EXPECT_EQ(CustomPalette::FileLabel("/p/twenty_characters_.pal"), "twenty_chara...");
    EXPECT_EQ(CustomPalette::FileLabel("/p/\xc3\xa9t\xc3\xa9_palette_long.pal"), "\xc3\xa9t\xc3\xa9_palette_...");
}

}  // namespace
