// A directory of 32,767 entries that all point at one small picture (525 KB
// on disk) read by every reader of icon directories, each under a memory
// limit far below what decoding its entries one by one would take: the
// readers that decode every entry refuse the file from its directory and
// headers; the others find what they find without a picture per entry.
// The picture is Pillow's, packed by icotool.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/files/icon_open.h"
#include "editor/files/multi_rewrite.h"
#include "extract/icon_scanner.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/ico_reader.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "support/address_space_limit.h"
#include "support/icotools.h"
#include "support/pil_raster.h"
#include "support/testtools.h"

namespace shared_entries {

// Each reader of icon directories on the files of shared entries.
void ReadEach(const std::string& icon, const std::string& cursor, const pix::Bytes& iconBytes) {
    const std::string tooMany = "the entries describe more pixels than the file could hold";
    struct Case {
        const char* reader;
        std::function<std::string()> verdict;
        std::string expected;
    } cases[] = {
        {"the codec, an icon file",
         [&] {
             clsWyICO codec;
             EXPECT_FALSE(codec.OpenICO(icon, 1));
             return codec.LastOpenError();
         },
         tooMany},
        {"the codec, a cursor file",
         [&] {
             clsWyICO codec;
             EXPECT_FALSE(codec.OpenICO(cursor, 2));
             return codec.LastOpenError();
         },
         tooMany},
        {"the codec's check of an icon file",
         [&] {
             clsWyICO codec;
             EXPECT_EQ(codec.ValidIcons(icon), 0);
             return codec.LastOpenError();
         },
         tooMany},
        {"one entry decoded alone",
         [&] {
             ico::ImageRecord rec;
             const pix::Status decoded = ico::DecodeIconEntry(iconBytes, 0, {}, rec);
             return decoded ? std::string("decoded") : decoded.reason();
         },
         tooMany},
        {"the entry probe and the open it plans",
         [&] {
             ICONDIR head;
             std::vector<ICONDIRENTRY> entries;
             EXPECT_EQ(basICOaaa::ProbeIconFile(icon, head, entries, false, false), "0/0/0/0/0/0/0/0/0/0");
             const pix::editor::IconOpenPlan plan = pix::editor::PlanIconOpen(icon, true, false, 1);
             EXPECT_FALSE(plan.valid);
             return pix::editor::IconOpenRefusal(plan);
         },
         "The entries describe more pixels than the file could hold."},
        {"the cursor probe",
         [&] {
             ICONDIR head;
             std::vector<ICONDIRENTRY> entries;
             return basICOaaa::ProbeCursorFile(cursor, head, entries);
         },
         "0/0/0/0/0/0/0/0"},
        {"the multi-item manager's reader",
         [&] {
             MultiItemFile items;
             EXPECT_FALSE(items.ReadMultiItemFile(icon));
             // "items N and M overlap", for some two of them.
             const std::string& why = items.LastError();
             const bool overlap = why.rfind("items ", 0) == 0 && why.find(" overlap") == why.size() - 8;
             return overlap ? std::string("two items overlap") : why;
         },
         "two items overlap"},
        {"the main window's rewriting of multi-item files, which reads as the manager does",
         [&] {
             pix::editor::IconFileImage image;
             const auto read = pix::editor::ReadIconDirectory(icon, image);
             if (read) return std::string("read");
             const std::string why = read.reason();
             const bool overlap = why.rfind("items ", 0) == 0 && why.find(" overlap") == why.size() - 8;
             return overlap ? std::string("two items overlap") : why;
         },
         "two items overlap"},
        {"the any-file scanner, which reads no directory",
         [&] {
             const auto found = pix::extract::ScanBytesForIcons(iconBytes.data(), iconBytes.size(), 2);
             return std::to_string(found.size()) + " found";
         },
         "1 found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        // Decoding the entries one by one took 80 to 140 MB.
        testtools::AddressSpaceLimit limit(uint64_t{48} << 20);
        EXPECT_TRUE(limit.set());
        EXPECT_EQ(c.verdict(), c.expected);
    }
}

}  // namespace shared_entries

TEST(IconDirectoryReaders, EntriesSharingOnePictureAreRefusedFromTheDirectory) {
    using testtools::Quote;
    if (!testtools::HaveTool("icotool") || !piltools::Have()) GTEST_SKIP() << "icotool or Pillow missing";
    // Pictures of 16 x 16 and of 8 x 8: the entries of the smaller one
    // describe few pixels, but each costs its records and bitmaps.
    for (const int side : {16, 8}) {
        SCOPED_TRACE(std::to_string(side) + " x " + std::to_string(side));
        testtools::ScratchDir dir;
        const std::string png = dir / "red.png", ico = dir / "red.ico";
        ASSERT_TRUE(piltools::Run("Image.new('RGBA', (int(sys.argv[2]),) * 2, (200, 30, 30, 255)).save(sys.argv[1])",
                                  {png, std::to_string(side)}));
        ASSERT_TRUE(testtools::RunCmd("icotool -c -o " + Quote(ico) + " " + Quote(png)));
        const pix::Bytes one = testtools::ReadBytes(ico);
        ASSERT_EQ(pix::ReadLE16(one.data() + 4), 1);
        const std::string icon = dir / "shared.ico", cursor = dir / "shared.cur";
        const pix::Bytes iconBytes = icotest::SharedEntries(one, 32767, 1);
        ASSERT_LT(iconBytes.size(), size_t{540} << 10);
        ASSERT_TRUE(testtools::WriteBytes(icon, iconBytes));
        ASSERT_TRUE(testtools::WriteBytes(cursor, icotest::SharedEntries(one, 32767, 2)));
        shared_entries::ReadEach(icon, cursor, iconBytes);
    }
}
