// The icon-file services for dialogs: the "width/height/colours/bpp" text
// of one directory entry, over real multi-item icons made by icotool and
// compared with icotool -l, and the first item of a file drawn for a
// dialog through the main window's doLoadIcon2.
#include <gtest/gtest.h>

#include <fstream>

#include "bitmap/clsWyDIB.h"
#include "editor/files/icon_entry_info.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/ico_parts.h"
#include "platform/screen.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"

using namespace fixtures20;
namespace ed = pix::editor;

namespace {

// The entry's text from the file's bytes as the readers read them.
std::string InfoOf(const fs::path& file, int32_t index) {
    return ed::IconEntryInfoOf(ico::ReadIconFileParts(file.string()).bytes, index);
}

class IconEntryInfo : public ScratchTest {
protected:
    IconEntryInfo() : ScratchTest("entryinfo") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(MakeItemPictures(dir_));
        four_ = dir_ / "four.ico";
        ASSERT_TRUE(IcoCreate(four_, FourItemArgs(dir_)));
    }
    // The text icotool -l gives for entry i (1-based) of `file`.
    static std::string Listed(const fs::path& file, size_t i) {
        const std::vector<std::string> lines = IcoList(file);
        if (i > lines.size()) return "?";
        const std::string& l = lines[i - 1];
        const int bpp = ListedValue(l, "bit-depth");
        const int colours = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : -1;
        return std::to_string(ListedValue(l, "width")) + "/" + std::to_string(ListedValue(l, "height")) + "/" +
               std::to_string(colours) + "/" + std::to_string(bpp);
    }
    // Writes `value` as a little-endian 32-bit number at `offset` of a copy of `from`.
    static fs::path Patched(const fs::path& from, const fs::path& to, size_t offset, int32_t value) {
        std::vector<uint8_t> b = testtools::ReadBytes(from.string());
        for (int k = 0; k < 4; ++k) b[offset + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
        EXPECT_TRUE(testtools::WriteBytes(to.string(), b));
        return to;
    }
    static int32_t OffsetOfEntry(const fs::path& file, size_t i) {
        const std::vector<uint8_t> b = testtools::ReadBytes(file.string());
        const size_t at = 6 + 16 * i + 12;
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24;
    }
    fs::path four_;
};

TEST_F(IconEntryInfo, EachEntryOfRealIconsAsIcotoolListsIt) {
    // The 256-px PNG entry first: its zero width byte no longer hides the
    // other entries, and its numbers come from its IHDR.
    const fs::path pngFirst = dir_ / "pngfirst.ico";
    ASSERT_TRUE(IcoCreate(pngFirst, "-r " + Q(dir_ / "big.png") + " -b 8 " + Q(dir_ / "p32.png")));
    struct Case {
        fs::path file;
        int32_t index;
        std::string want;
    } cases[] = {
        {four_, 0, "16/16/16/4"},     {four_, 1, "256/256/-1/32"}, {four_, 2, "32/32/256/8"},
        {four_, 3, "48/48/-1/32"},    {pngFirst, 0, "256/256/-1/32"}, {pngFirst, 1, "32/32/256/8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InfoOf(c.file, c.index), c.want) << c.file << " " << c.index;
        EXPECT_EQ(c.want, Listed(c.file, static_cast<size_t>(c.index) + 1)) << c.file << " " << c.index;
    }
}

TEST_F(IconEntryInfo, TheEntryAskedForIsTheOneChecked) {
    const fs::path cursor = dir_ / "two.cur";
    ASSERT_TRUE(IcoCreate(cursor, TwoCursorArgs(dir_)));
    const std::vector<uint8_t> bytes = testtools::ReadBytes(four_.string());
    // Entry 2's data moved past the end of the file; entry 0 stays valid.
    const fs::path outside = Patched(four_, dir_ / "outside.ico", 6 + 16 * 2 + 12, static_cast<int32_t>(bytes.size()));
    // Entry 3 with no data.
    const fs::path empty = Patched(four_, dir_ / "empty.ico", 6 + 16 * 3 + 8, 0);
    // Odd bitmap heights: 65 halves to 32 (to even), 67 to 34.
    const fs::path h65 = Patched(four_, dir_ / "h65.ico", OffsetOfEntry(four_, 2) + 8, 65);
    const fs::path h67 = Patched(four_, dir_ / "h67.ico", OffsetOfEntry(four_, 2) + 8, 67);
    struct Case {
        fs::path file;
        int32_t index;
        std::string want;
    } cases[] = {
        {outside, 0, "16/16/16/4"}, {outside, 2, "0/0/0/0"},   {empty, 3, "0/0/0/0"},
        {empty, 2, "32/32/256/8"},  {four_, 4, "0/0/0/0"},     {four_, -1, "0/0/0/0"},
        {cursor, 0, "0/0/0/0"},     {dir_ / "none.ico", 0, "0/0/0/0"},
        {h65, 2, "32/32/256/8"},    {h67, 2, "32/34/256/8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfoOf(c.file, c.index), c.want) << c.file << " " << c.index;
}

TEST_F(IconEntryInfo, TheWindowDrawsTheFirstItemForADialog) {
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    const fs::path a32 = dir_ / "a32.ico";
    ASSERT_TRUE(IcoCreate(a32, "-b 32 " + Q(dir_ / "a32.png")));
    const fs::path cursor = dir_ / "two.cur";
    ASSERT_TRUE(IcoCreate(cursor, TwoCursorArgs(dir_)));
    struct Case {
        fs::path file;
        int16_t type;
        bool forceNoAlpha;
        int32_t result;
        int side;
    } cases[] = {
        {a32, 1, false, 0, 32}, {a32, 1, true, 0, 32},  {a32, 2, false, -1, 0},
        {cursor, 2, false, 0, 32}, {dir_ / "none.ico", 1, false, -1, 0},
    };
    icotest::Rgba ref;
    ASSERT_TRUE(icotest::ReadRgba(dir_ / "a32.png", ref));
    for (const Case& c : cases) {
        clsWyICO ico;
        clsWyDIB dib;
        EXPECT_EQ(w.doLoadIcon2(ico, c.file.string(), dib, c.type, false, false, c.forceNoAlpha), c.result) << c.file;
        if (c.result != 0) continue;
        EXPECT_EQ(dib.DIBWidth(), c.side);
        if (c.file != a32) continue;
        // A half-transparent pixel of the right half: blended over white, or
        // drawn through the mask alone.
        const int x = 30, y = 10;
        const size_t i = (static_cast<size_t>(y) * 32 + x) * 4;
        const int a = ref.px[i + 3];
        ASSERT_GT(a, 0);
        ASSERT_LT(a, 255);
        const win::COLORREF got = win::GetPixel(dib.DIBhDC(), x, y) & 0xFFFFFF;
        const int r = ref.px[i];
        const int blended = (r * a + 255 * (255 - a)) / 255;
        EXPECT_NEAR(static_cast<int>(got & 0xFF), c.forceNoAlpha ? r : blended, 2) << c.forceNoAlpha;
    }
    w.Unload();
}

}  // namespace
