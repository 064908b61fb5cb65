// The Inquiry menu's texts: the properties report of icons and cursors made
// by Pillow and icotool and loaded as the editor loads them, the colour and
// byte counts, and the items the menu enables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap/basWyMain.h"
#include "editor/colour/inquiry_report.h"
#include "iconfile/basICOaaa.h"
#include "platform/fileio.h"
#include "platform/picturebox.h"
#include "support/icotools.h"
#include "support/pil_raster.h"

using namespace pix::colour;

namespace {

// Compares the Inquiry menu's reports, byte counts, item states and messages with expected values.
// For the file tests Pillow draws one picture, icotool packs it into an icon or cursor, and a
// loader below turns that into a record and two filled picture boxes: the probe's reply is split
// at slashes into the record's fields, then its header and entry list go to the decoder. The
// record and the colour class of the decoded picture together give the report. The remaining tests
// build their records by hand and need neither tool nor file.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// The record the icon loader makes of a single-entry icon file, with the
// colour picture decoded into `image`.
ContainerRecord LoadIconRecord(const std::string& path, pix::PictureBox& image, pix::PictureBox& mask) {
    ICONDIR h;
    std::vector<ICONDIRENTRY> e;
    // The probe fills h and e, which LoadIconEntry takes further down, so it has to run first. Its
    // reply has ten fields, counted from 0: 3 and 4 hold the size, 5 and 6 one pair of colour and
    // bit counts, 7 and 8 the data's pair; field 2 goes to the loader as a number.
    const auto f = Split(basICOaaa::ProbeIconFile(path, h, e, false, false), '/');
    EXPECT_EQ(f.size(), 10u);
    ContainerRecord r;
    r.HasIcon = r.InEditingArea = true;
    r.Source = "ICO file";
    r.Width = static_cast<int16_t>(std::stoi(f[3]));
    r.Height = static_cast<int16_t>(std::stoi(f[4]));
    r.ColorCount = std::stoi(f[5]);
    r.BitCount = static_cast<int16_t>(std::stoi(f[6]));
    r.DataColorCount = std::stoi(f[7]);
    r.DataBitCount = static_cast<int16_t>(std::stoi(f[8]));
    r.HasAlpha = r.BitCount == 32;
    r.FileSpec = path;
    image.SetInnerSize(r.Width, r.Height);
    mask.SetInnerSize(r.Width, r.Height);
    EXPECT_TRUE(basICOaaa::LoadIconEntry(path, image, mask, h, e, std::stoi(f[2]), true, false, 2, 1, 1, 0, 0));
    return r;
}

// Works like the icon loader, but the cursor probe replies with eight fields in another order:
// counts at 1 and 2, size at 3 and 4, hotspot at 5 and 6. It gives one pair of counts, so the
// record's own counts and its data counts are equal by construction.
ContainerRecord LoadCursorRecord(const std::string& path, pix::PictureBox& image, pix::PictureBox& mask) {
    ICONDIR h;
    std::vector<ICONDIRENTRY> e;
    const auto f = Split(basICOaaa::ProbeCursorFile(path, h, e), '/');
    EXPECT_EQ(f.size(), 8u);
    ContainerRecord r;
    r.HasIcon = r.InEditingArea = r.IsCursor = true;
    r.Source = "CUR file";
    r.ColorCount = r.DataColorCount = std::stoi(f[1]);
    r.BitCount = r.DataBitCount = static_cast<int16_t>(std::stoi(f[2]));
    r.Width = static_cast<int16_t>(std::stoi(f[3]));
    r.Height = static_cast<int16_t>(std::stoi(f[4]));
    r.HotspotX = static_cast<int16_t>(std::stoi(f[5]));
    r.HotspotY = static_cast<int16_t>(std::stoi(f[6]));
    r.HasAlpha = r.BitCount == 32;
    r.FileSpec = path;
    image.SetInnerSize(r.Width, r.Height);
    mask.SetInnerSize(r.Width, r.Height);
    EXPECT_TRUE(basICOaaa::LoadCursorEntry(path, image, mask, h, e, 0, 1, 0, 0));
    return r;
}

// A 32 x 32 picture of a few standard colours: an opaque red square, a blue
// band at half alpha, transparent corners.
const char kPicture[] =
    "im = Image.new('RGBA', (32, 32), (0, 0, 0, 0))\n"
    "for y in range(32):\n"
    "    for x in range(32):\n"
    "        if 4 <= x < 28 and 4 <= y < 20: im.putpixel((x, y), (255, 0, 0, 255))\n"
    "        elif 4 <= x < 28 and 20 <= y < 28: im.putpixel((x, y), (0, 0, 255, 128))\n"
    "        elif x == 0 and y == 0: pass\n"
    "        else: im.putpixel((x, y), (255, 255, 255, 255 if (x + y) % 2 else 0))\n"
    "im.save(sys.argv[1])\n";

// Draws the source picture anew for each test, as p.png in a scratch folder, for icotool to pack.
// Without Pillow or icotool the tests are skipped rather than failed.
class InquiryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!piltools::Have() || !testtools::HaveTool("icotool")) GTEST_SKIP() << "needs Pillow and icotool";
        dir_ = icotest::ScratchDir("inquiry");
        png_ = (dir_ / "p.png").string();
        ASSERT_TRUE(piltools::Run(kPicture, {png_}));
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skip in SetUp too; dir_ is then still empty and there
        // is nothing to remove.
        if (!dir_.empty()) icotest::fs::remove_all(dir_);
    }
    icotest::fs::path dir_;
    std::string png_;
};

TEST_F(InquiryFiles, ReportOfA32BitIconAndItsByteCountIsTheFileSize) {
    const std::string ico = (dir_ / "icon.ico").string();
    ASSERT_EQ(icotest::Shell("icotool -c -b 32 -o " + icotest::Q(ico) + " " + icotest::Q(png_)), 0);
    pix::PictureBox image, mask;
    ContainerRecord r = LoadIconRecord(ico, image, mask);
    r.Index = 2;
    const int32_t c = basICOaaa::GetPictureColorClass(image);
    const int64_t size = pix::FileSizeOf(ico);
    // 6 bytes of file header and a 16-byte entry make 22, the bitmap header takes 40, the pixels
    // 4096 and the 1-bit mask 32 rows of 4 bytes: 4286 in all, the size the report must show.
    ASSERT_EQ(size, 22 + 40 + 32 * 32 * 4 + 4 * 32);  // what icotool wrote

    const std::string want = "PROPERTIES OF CURRENT ICON: \r\n\r\n\r\n"
                             "Position in Icons Panel:    3\r\n"
                             "Source:    ICO file\r\n\r\n"
                             "File spec:    " + ico + "    \r\n"
                             "File size:   4,286  bytes\r\n\r\n"
                             "Multi-Item File:  No\r\n\r\n"
                             "Image size:    32 x 32\r\n\r\n"
                             "Color-depth per original/last change:   With Alpha  32 BPP   \r\n\r\n"
                             "Current color-depth:   With Alpha  32 BPP\r\n\r\n"
                             "Change made (since last save):    No\r\n\r\n\r\n";
    EXPECT_EQ(PropertiesReport(r, c, ReportFileOf(ico)), want);

    // A picture of few colours is still written at 32 bits a pixel: the
    // byte count is the size of the file it would be.
    EXPECT_GT(c, 0);
    EXPECT_EQ(SingleIconFileBytes(r, c), size);
    EXPECT_EQ(ByteCountReport(SingleIconFileBytes(r, c)), "4286 bytes when saved to a single-icon file.");

    // With a flat alpha the current depth comes from the picture's colours.
    r.AlphaFlat = true;
    r.Changed = true;
    const std::string flat = PropertiesReport(r, c, ReportFileOf(ico));
    // The expected depth is built from c, so the check holds for whatever class the
    // half-transparent band gives the picture.
    EXPECT_NE(flat.find("\r\nCurrent color-depth:   " + std::to_string(c) + "-color  " +
                        std::to_string(basICOaaa::BitCountFromColors(c)) + " BPP\r\n\r\n"),
              std::string::npos)
        << flat;
    EXPECT_NE(flat.find("Change made (since last save):    Yes\r\n\r\n\r\n"), std::string::npos);
}

TEST_F(InquiryFiles, ReportOfACursorShowsItsHotspot) {
    const std::string cur = (dir_ / "arrow.cur").string();
    ASSERT_EQ(icotest::Shell("icotool -c --cursor -X 3 -Y 5 -b 32 -o " + icotest::Q(cur) + " " + icotest::Q(png_)), 0);
    pix::PictureBox image, mask;
    const ContainerRecord r = LoadCursorRecord(cur, image, mask);
    const int32_t c = basICOaaa::GetPictureColorClass(image);
    // The record's Index was left at its default, which shows as position 1. The hotspot line
    // stands between the multi-item and size lines, and the file size equals the icon's because a
    // cursor file has the same layout.
    const std::string want = "PROPERTIES OF CURRENT ICON: \r\n\r\n\r\n"
                             "Position in Icons Panel:    1\r\n"
                             "Source:    CUR file\r\n\r\n"
                             "File spec:    " + cur + "    \r\n"
                             "File size:   4,286  bytes\r\n\r\n"
                             "Multi-Item File:  No\r\n\r\n"
                             "Hotspot:    [3, 5]\r\n\r\n"
                             "Image size:    32 x 32\r\n\r\n"
                             "Color-depth per original/last change:   With Alpha  32 BPP   \r\n\r\n"
                             "Current color-depth:   With Alpha  32 BPP\r\n\r\n"
                             "Change made (since last save):    No\r\n\r\n\r\n";
    EXPECT_EQ(PropertiesReport(r, c, ReportFileOf(cur)), want);
    EXPECT_TRUE(HotspotFlashWanted(r, false));
    EXPECT_FALSE(HotspotFlashWanted(r, true));
    EXPECT_TRUE(InquiryItemEnabled(kInquiryHotspot, r));
}

TEST_F(InquiryFiles, ReportOfAPalettedIconTakesItsDepthFromThePicture) {
    const std::string ico = (dir_ / "p8.ico").string();
    ASSERT_EQ(icotest::Shell("icotool -c -b 8 -o " + icotest::Q(ico) + " " + icotest::Q(png_)), 0);
    pix::PictureBox image, mask;
    ContainerRecord r = LoadIconRecord(ico, image, mask);
    // A 256-colour icon's record, as icotool -l lists the file (palette 256,
    // 8 bits); the current depth comes from the decoded picture.
    r.ColorCount = r.DataColorCount = 256;
    r.BitCount = r.DataBitCount = 8;
    const int32_t c = basICOaaa::GetPictureColorClass(image);
    // Red, blue, white and black: the picture holds standard colours only.
    EXPECT_EQ(c, 16);
    const std::string report = PropertiesReport(r, c, ReportFileOf(ico));
    // A paletted depth is labelled "orig/last change", where the 32-bit and true-colour ones read
    // "original/last change"; the search strings depend on that wording.
    EXPECT_NE(report.find("\r\nColor-depth per orig/last change:   256-color  8 BPP   \r\n\r\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\nCurrent color-depth:   16-color  4 BPP\r\n\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Hotspot"), std::string::npos);
}

TEST(InquiryReport, RecordsWithoutAFile) {
    struct Case {
        const char* name;
        ContainerRecord rec;
        int32_t colourClass;
        std::vector<std::string> present, absent;
    };
    ContainerRecord fresh;
    fresh.InEditingArea = true;
    fresh.Source = "New icon";
    fresh.FileSpec = "Untitled";
    fresh.BitCount = fresh.DataBitCount = 24;
    ContainerRecord item = fresh;
    item.Source = "ICO file  ";
    item.FileSpec = "/nowhere/at/all/a/many.ico";
    item.IsMultiItem = true;
    item.ItemIndex = 0;
    item.ColorCount = 16;
    item.BitCount = 4;
    ContainerRecord trueColour = fresh;
    trueColour.Source = "Imported";
    trueColour.FileSpec = "(Imported)";
    trueColour.ColorCount = -1;
    trueColour.BitCount = 24;
    // This record is a cursor by its flag and has a hotspot, but its Source is still "ICO file",
    // and the Source decides the hotspot line.
    ContainerRecord cursorAsIcon = item;
    cursorAsIcon.IsCursor = true;
    cursorAsIcon.HotspotX = 4;
    // A class of -1 stands for true colour at 24 bits, 256 for 8 bits and 2 for 1 bit. Pieces of
    // several lines also prove that nothing sits between them: in the multi-item case the
    // Multi-Item line comes right after the file spec, with no size line for the absent file.
    const Case cases[] = {
        {"new icon: no file line, no depth from a file",
         fresh, -1,
         {"Source:    New icon\r\n\r\nMulti-Item File:  No\r\n\r\nImage size:    32 x 32\r\n\r\n"
          "Current color-depth:   True-color  24 BPP\r\n\r\n"},
         {"File spec", "Color-depth per"}},
        {"item of a multi-item file, the file gone",
         item, 2,
         {"File spec:    /nowhere/at/all/a/many.ico    \r\nMulti-Item File:  Yes\r\n(Index Ref 1 in multi-icon file)\r\n"
          "Image size:",
          "Color-depth per orig/last change:   16-color  4 BPP   \r\n\r\n",
          "Current color-depth:   2-color  1 BPP\r\n\r\n"},
         {"File size", "Hotspot"}},
        {"true colour from a file", trueColour, 256,
         {"Color-depth per original/last change:   True-Color  24 BPP   \r\n\r\n",
          "Current color-depth:   256-color  8 BPP\r\n\r\n"},
         {"File spec"}},
        {"a cursor's hotspot only for a CUR source", cursorAsIcon, 2, {}, {"Hotspot"}},
    };
    for (const Case& c : cases) {
        const std::string t = PropertiesReport(c.rec, c.colourClass, ReportFileOf(c.rec.FileSpec));
        for (const auto& s : c.present) EXPECT_NE(t.find(s), std::string::npos) << c.name << "\n" << t;
        for (const auto& s : c.absent) EXPECT_EQ(t.find(s), std::string::npos) << c.name << "\n" << t;
    }
}

TEST(InquiryReport, DisplayNames) {
    // The specs without an extension come back empty, the two placeholder names as well as
    // /x/noext. The three bytes that replace the blank in the last one are UTF-8 for U+2423, the
    // open box.
    const struct {
        const char* spec;
        const char* want;
    } cases[] = {
        {"Untitled", ""},
        {"(Imported)", ""},
        {"a.ico", "a.ico"},
        {"/x/b.tiff", "/x/b.tiff"},
        {"/x/noext", ""},
        {"/a/b/c/d/e.cur", "/a/b/c/d/e.cur"},  // shown whole: it fits
        {"/x/y.ico ", "/x/y.ico\xE2\x90\xA3"},  // the blank is part of the name, and shows
    };
    for (const auto& c : cases) EXPECT_EQ(ReportDisplayName(c.spec), c.want) << c.spec;
}

TEST(InquiryReport, CountsAndBytes) {
    EXPECT_EQ(ColourCountReport(37), "COUNT OF COLORS:\r\n\r\nActual count of colors used:   37\r\n");
    ContainerRecord r;
    r.Width = r.Height = 32;
    // Every sum is 22 bytes of file header and entry, the bitmap header with its palette, the
    // pixels and a 128-byte mask. A palette takes 4 bytes a colour, so 256 colours give 40 + 1024
    // = 1064, 16 give 104 and 2 give 48. A 4-bit row of 32 pixels is 16 bytes, a 1-bit row 4.
    const struct {
        int16_t bitCount;
        int32_t colourClass;
        int64_t bytes;
    } cases[] = {
        {24, 256, 22 + 1064 + 32 * 32 + 128},      // an 8-bit image
        {24, -1, 22 + 40 + 32 * 32 * 3 + 128},     // a 24-bit image
        {8, 16, 22 + 104 + 16 * 32 + 128},         // a 4-bit image
        {4, 2, 22 + 48 + 4 * 32 + 128},            // a 1-bit image
        {32, 2, 22 + 40 + 32 * 32 * 4 + 128},      // 32 bits whatever the colours
        {32, -1, 22 + 40 + 32 * 32 * 4 + 128},
    };
    for (const auto& c : cases) {
        // The record's own depth decides at 32 bits; in the other rows the class does: an 8-bit
        // record with class 16 is counted at 4 bits, 766 bytes.
        r.BitCount = c.bitCount;
        EXPECT_EQ(SingleIconFileBytes(r, c.colourClass), c.bytes) << c.bitCount << " " << c.colourClass;
    }
}

TEST(InquiryReport, MenuItems) {
    ContainerRecord none;
    ContainerRecord plain;
    plain.InEditingArea = true;
    plain.ColorCount = plain.DataColorCount = 16;
    plain.BitCount = plain.DataBitCount = 4;
    ContainerRecord differs = plain;
    // The data's bit count now disagrees with the record's other one, 8 against 4, and that
    // switches item 5 on.
    differs.DataBitCount = 8;
    ContainerRecord alpha = plain;
    alpha.BitCount = alpha.DataBitCount = 32;
    alpha.ColorCount = alpha.DataColorCount = -1;
    alpha.HasAlpha = true;
    // Alpha and multi-item are set together, so this row shows items 7 and 10 on without telling
    // which flag does it.
    alpha.IsMultiItem = true;
    ContainerRecord flat = alpha;
    flat.AlphaFlat = true;
    // The cursor flag goes with the flat alpha here: against the row before, item 11 comes on and
    // item 10 goes off.
    flat.IsCursor = true;
    //                       0  1  2  3  4  5  6  7  8  9 10 11
    const struct {
        const char* name;
        const ContainerRecord* rec;
        const char* enabled;
    } cases[] = {
        {"empty editing area", &none, "000000000000"},
        {"plain icon", &plain, "101100000100"},
        {"header differs", &differs, "101101000100"},
        {"alpha, multi-item", &alpha, "101100010110"},
        {"flat alpha cursor", &flat, "101100010101"},
    };
    // Character i of the string is the expected state of item i, so "101100000100" means items 0,
    // 2, 3 and 9.
    for (const auto& c : cases)
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(InquiryItemEnabled(i, *c.rec), c.enabled[i] == '1') << c.name << " item " << i;
    // The items run from 0 to 11; an index just past them counts as disabled.
    EXPECT_FALSE(InquiryItemEnabled(12, alpha));
}

TEST(InquiryReport, Messages) {
    EXPECT_EQ(HeaderFileMissingMessage("/a/b.ico"), "/a/b.ico\r\n\r\nFile not found.");
    EXPECT_EQ(MultiItemFileMissingMessage("/a/b.ico"), "/a/b.ico\r\n\r\nThe file can no longer be found.");
    EXPECT_EQ(LoadSalvagedQuestion("/t/s.ico"), "Load salvaged file /t/s.ico?");
}

}  // namespace
