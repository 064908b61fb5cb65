// Hostile libraries in the library extractor built as the program builds
// it, under a memory limit: one table of libraries made at run time (no
// large file is kept), each opened through the window's own buttons. The
// items are images of the icons icotool and ImageMagick made for the
// extraction tests.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "app/basWyGlobals.h"
#include "extract/basWyDLLlib.h"
#include "extract/frmWyLibExt.h"
#include "extract/item_picture.h"
#include "extract/pe_image.h"
#include "crafted_library.h"
#include "extract_fixture.h"
#include "libext_window_fixture.h"
#include "support/address_space_limit.h"
#include "support/progress_cancel.h"
#include "support/test_guard.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"

using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace hostile_lib {

// Windows resource type numbers. A type 3 resource holds one image, and a type 14 resource is a
// directory that names such images by their id.
constexpr uint16_t kIcon = 3, kGroupIcon = 14;

// Processor time of this process, seconds.
double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// A group entry for a PNG item of `bytes` bytes (sides 0: 256 and more).
pix::Bytes PngGroup(uint16_t id, size_t entries, uint32_t bytes) {
    // A group resource is a 6-byte header followed by 14-byte entries, so 10,000 entries take
    // 140,006 bytes. The buffer starts zeroed, which leaves the side bytes of the entries 0
    // without writing them.
    pix::Bytes g(6 + 14 * entries, 0);
    pix::WriteLE16(&g[2], 1);
    pix::WriteLE16(&g[4], static_cast<uint16_t>(entries));
    for (size_t i = 0; i < entries; ++i) {
        // Offsets within an entry: planes at 4, bit depth at 6, byte length at 8, icon id at 12.
        // The same id goes into each entry, so a group of any length refers to a single item.
        uint8_t* e = &g[6 + 14 * i];
        pix::WriteLE16(e + 4, 1);
        pix::WriteLE16(e + 6, 32);
        pix::WriteLE32(e + 8, bytes);
        pix::WriteLE16(e + 12, id);
    }
    return g;
}

// The recipe for one library. A name in `types` carries its key, its language and an index into
// `blobs`, so several names can share one blob and the order in which blobs are pushed matters.
// The test's loop builds the file from the first three fields and then lets `patch` alter the
// finished bytes, which allows damage that the builder itself has no option for.
struct Library {
    std::vector<crafted::Type> types;
    std::vector<pix::Bytes> blobs;
    crafted::Options options;
    std::function<void(pix::Bytes&)> patch;  // a change to the built file
};

// Points the data entry of resource (type, name) far past the end of the file.
void DataPastTheEnd(pix::Bytes& b, uint16_t type, uint16_t name) {
    // A failed assertion here returns from this helper alone. The bytes then stay as built and the
    // calling case goes on, with the failure already recorded.
    auto lib = pix::extract::PeImage::Parse(b);
    ASSERT_TRUE(lib.ok());
    const auto* leaf = lib->find(pix::extract::ResKey::Id(type), pix::extract::ResKey::Id(name), 1033);
    ASSERT_NE(leaf, nullptr);
    // The data entry is located by its address and size together, and an offset of 0 counts as not
    // found. Offset 0 could not be a real answer, since a program file begins with its own header.
    const uint64_t entry = extract_fixture::DataEntryAt(b, leaf->dataRva, leaf->size);
    ASSERT_NE(entry, 0u);
    // The first field of a data entry is the address of the data. The size after it stays as it
    // was, and so do the directories above, so the resource is still named by the library and
    // fails only when its bytes are wanted.
    pix::WriteLE32(&b[entry], 0x7FFF0000u);
}

// The start of a PNG stream whose header declares sides of 60,000: nothing
// is decoded before its pixels are counted against the budget.
pix::Bytes HugePngHeader() {
    // Eight signature bytes, then the header chunk's length of 13 and its name. The resize to 33
    // makes room for the 13 bytes of the header and a 4-byte checksum, which stays zero. No pixel
    // data follows.
    pix::Bytes p = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    p.resize(33, 0);
    // Width lies at offset 16 and height at 20, four bytes each. 60,000 is 0xEA60, so the two low
    // bytes become EA 60 and the upper two stay 0. At four bytes a pixel such a picture would need
    // 14.4 GB, from an item of 33 bytes.
    for (int k : {16, 20}) p[k + 2] = 60000 >> 8, p[k + 3] = 60000 & 0xFF;  // big-endian
    // Bit depth 8 and colour type 6, which is RGBA.
    p[24] = 8, p[25] = 6;
    return p;
}

// A 24-bit bitmap item w x h: colour (x, y, x + y) at column x of row y
// counted from the top, nothing masked.
pix::Bytes Bitmap24Item(int32_t w, int32_t h) {
    // Rows are padded to four bytes, in the colour part at 3 bytes a pixel and in the mask at 1
    // bit a pixel. For a width of 300 the stride is 900 and the mask row 40, so an item 40 high
    // takes 40 + 940 * 40 = 37,640 bytes.
    const size_t stride = static_cast<size_t>((w * 3 + 3) / 4 * 4), mask = static_cast<size_t>((w + 31) / 32 * 4);
    pix::Bytes r(40 + (stride + mask) * static_cast<size_t>(h), 0);
    pix::WriteLE32(&r[0], 40);
    pix::WriteLE32(&r[4], static_cast<uint32_t>(w));
    // The header of an icon's bitmap gives twice the picture's height, because the colour rows and
    // the mask rows are counted together.
    pix::WriteLE32(&r[8], static_cast<uint32_t>(2 * h));
    pix::WriteLE16(&r[12], 1);
    pix::WriteLE16(&r[14], 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Bitmap rows are stored bottom up: with h = 40, row 0 of the picture is written as
            // stored row 39. The mask behind the colour rows is left zero, which masks nothing.
            uint8_t* px = &r[40 + stride * static_cast<size_t>(h - 1 - y) + 3 * static_cast<size_t>(x)];
            // Bytes are in the order blue, green, red, and values above 255 wrap. Pixel (299, 39)
            // gets blue 338 - 256 = 82, green 39 and red 299 - 256 = 43. The case that reads these
            // pixels back applies the same casts.
            px[0] = static_cast<uint8_t>(x + y), px[1] = static_cast<uint8_t>(y), px[2] = static_cast<uint8_t>(x);
        }
    return r;
}

// `count` groups named by `key(i)`, each with its own group resource of one
// entry naming icon 1; icon 1 is g1.ico's 16 x 16 image.
Library ManyGroups(size_t count, const std::function<crafted::Key(size_t)>& key, const pix::Bytes& g1) {
    Library lib;
    // The shared image must be blob 0, as the icon type below refers to it by that index. Group i
    // then lands at blob i + 1.
    lib.blobs.push_back(crafted::IconImage(g1, 0));
    crafted::Type icons{crafted::Key::Id(kIcon), {{crafted::Key::Id(1), 1033, 0}}};
    crafted::Type groups{crafted::Key::Id(kGroupIcon), {}};
    for (size_t i = 0; i < count; ++i) {
        // The blob is pushed before its index is taken, so size() - 1 is the group just added.
        // Each group has a blob of its own, so 40,000 groups make 40,001 blobs.
        lib.blobs.push_back(crafted::IconGroup({1}, g1, 0));
        groups.names.push_back({key(i), 1033, static_cast<uint32_t>(lib.blobs.size() - 1)});
    }
    lib.types = {icons, groups};
    return lib;
}

// Adds to the window fixture two ways of opening a file through the real buttons. Both put their
// scripted answers in place before the click, since the dialogs come up while the click is still
// being handled, and both check afterwards that the script was used up.
class HostileLibrary : public libext_fixture::LibExtWindowTest {
protected:
    // Opens `file` through one of the two open buttons; the processor time
    // it took.
    double Open(FormDriver& d, const std::string& button, const std::string& file) {
        DialogScript dialogs({DialogAnswer::FileChosen(file)});
        // The clock runs around the click alone, so setting up the script is not counted. It
        // measures processor time, so time spent waiting for other programs on a busy machine does
        // not count against a limit.
        const double start = Cpu();
        d.Click(button);
        const double spent = Cpu() - start;
        EXPECT_TRUE(dialogs.done());
        return spent;
    }
    // Opens `file` through `button`, which shows one box, begun by `words`
    // (after the file's path) and answered OK; the box's text.
    std::string OneBoxOf(FormDriver& d, const std::string& button, const std::string& file, const std::string& words) {
        // The box script has to exist before Open, because the box appears during the click that
        // Open makes.
        pix::MsgBoxScript boxes({{words, vbOK}});
        Open(d, button, file);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.shown().size(), 1u);
        // With no box, or more than one, the result is an empty string. This avoids indexing an
        // empty list, and the count check above has already recorded the failure.
        return boxes.shown().size() == 1 ? boxes.shown()[0].prompt : std::string();
    }
};

}  // namespace hostile_lib

using hostile_lib::HostileLibrary;

TEST_F(HostileLibrary, EachCraftedLibraryIsShownWithinItsBudgetOrRefusedWithItsReason) {
    EXTRACT_NEED_FIXTURE();
    using namespace hostile_lib;
    const pix::Bytes g1 = testtools::ReadBytes(fx.dir + "/g1.ico");
    // An icon file has a 6-byte header and 16-byte entries, so this asks for room for four
    // entries, 70 bytes. The cases below take images 0 and 1 out of this file.
    ASSERT_GE(g1.size(), 6u + 16 * 4);
    // A 1024 x 1024 picture as a PNG item, as ImageMagick writes it.
    const std::string big = dir_ / "big.png";
    // The fractal is random, so the file's bytes and length differ between runs. The cases
    // therefore take the length from the file as read and never compare with a fixed one.
    ASSERT_TRUE(testtools::RunCmd("convert -size 1024x1024 plasma:fractal " + testtools::Quote(big)));
    const pix::Bytes bigPng = testtools::ReadBytes(big);
    // A 256 x 256 picture of one colour: a PNG of a few hundred bytes.
    const std::string flat = dir_ / "flat.png";
    // The PNG32 prefix makes ImageMagick write RGBA even though a single opaque colour would fit a
    // smaller format.
    ASSERT_TRUE(testtools::RunCmd("convert -size 256x256 xc:'#20A040' PNG32:" + testtools::Quote(flat)));
    const pix::Bytes flatPng = testtools::ReadBytes(flat);

    // One row of the table: `make` yields the recipe and `check` drives a fresh window on the
    // built file. Recipes are made inside the loop, not here, so the blobs of all the rows are
    // never held at once. The functions capture the pictures above by reference, which outlive the
    // table.
    struct Case {
        const char* name;
        std::function<Library()> make;
        std::function<void(frmWyLibExt& w, FormDriver& d, const std::string& file)> check;
    };
    const Case cases[] = {
        {"a group naming one 1024 x 1024 item 10,000 times",
         [&] {
             Library lib;
             // Blob 0 is the picture and blob 1 the group whose 10,000 entries all name it.
             // Decoded, the picture takes 1024 * 1024 * 4 bytes, about 4 MB. A copy for each entry
             // would come to some 42 GB, far over the 2 GB limit set in the loop.
             lib.blobs = {bigPng, PngGroup(1, 10000, static_cast<uint32_t>(bigPng.size()))};
             lib.types = {{crafted::Key::Id(kIcon), {{crafted::Key::Id(1), 1033, 0}}},
                          {crafted::Key::Id(kGroupIcon), {{crafted::Key::Id(1), 1033, 1}}}};
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             // Shown within its budget: one copy of the item, one picture.
             EXPECT_LT(Open(d, "cmdOpenGroupIcons", file), 5.0 * testguard::kSlowdown);
             EXPECT_EQ(w.OpenGroupNo, 1);
             EXPECT_EQ(w.lisIcons.ListCount(), 10000);
             ASSERT_EQ(w.gLibItemPictures.size(), 10000u);
             // The list holds pointers to pictures, so equality of the first and the last means
             // one shared picture and not merely equal pixels.
             EXPECT_EQ(w.gLibItemPictures.front(), w.gLibItemPictures.back());
             // Its files would take 10,000 copies: Save Group and Save Items
             // are refused with the reason before a name or a count is asked.
             const struct {
                 const char* button;
                 const char* failed;
             } saves[] = {{"cmdSaveGroup", "Failed to save group to file.\r\nGroup 1 is too large: "},
                          {"cmdSaveSeparate", "Failed to save items to file.\r\nGroup 1 is too large: "}};
             // Counts what lies in the scratch directory. It is taken before and after both saves,
             // so a file left by a refused save shows up as a difference.
             const auto files = [&] {
                 return std::distance(std::filesystem::directory_iterator(dir_.str()), std::filesystem::directory_iterator());
             };
             const auto before = files();
             for (const auto& save : saves) {
                 SCOPED_TRACE(save.button);
                 // The script has no answers because no file dialog may come up. The empty request
                 // list checked below shows that the refusal came before a name was asked.
                 DialogScript dialogs;
                 pix::MsgBoxScript boxes({{"is too large", vbOK}});
                 const double start = Cpu();
                 d.Click(save.button);
                 EXPECT_LT(Cpu() - start, 5.0);
                 EXPECT_TRUE(boxes.done());
                 EXPECT_TRUE(dialogs.done());
                 EXPECT_TRUE(dialogs.fileRequests.empty());
                 ASSERT_EQ(boxes.shown().size(), 1u);
                 // The library first, as every box about a file names it.
                 EXPECT_EQ(boxes.shown()[0].prompt.rfind(file + "\r\n\r\n" + save.failed, 0), 0u)
                     << boxes.shown()[0].prompt;
             }
             EXPECT_EQ(files(), before) << "nothing written";
         }},
        {"a group of 4,000 different items of 256 x 256 in a small library",
         [&] {
             Library lib;
             lib.blobs = {flatPng};
             crafted::Type icons{crafted::Key::Id(kIcon), {}};
             pix::Bytes group(6 + 14 * 4000, 0);
             pix::WriteLE16(&group[2], 1), pix::WriteLE16(&group[4], 4000);
             // Ids run from 1 while entries are counted from 0, hence the i - 1 in the offset. The
             // 4,000 names share blob 0, but each has its own id, so the group names 4,000 items.
             // Decoded one by one they would need 4,000 * 262,144 bytes, about 1 GB, out of a PNG
             // of a few hundred bytes.
             for (uint16_t i = 1; i <= 4000; ++i) {
                 icons.names.push_back({crafted::Key::Id(i), 1033, 0});
                 uint8_t* e = &group[6 + 14 * (i - 1)];
                 pix::WriteLE16(e + 4, 1), pix::WriteLE16(e + 6, 32);
                 pix::WriteLE32(e + 8, static_cast<uint32_t>(flatPng.size()));
                 pix::WriteLE16(e + 12, i);
             }
             lib.blobs.push_back(group);
             lib.types = {icons, {crafted::Key::Id(kGroupIcon), {{crafted::Key::Id(1), 1033, 1}}}};
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             // Refused from where its items lie, before any is decoded:
             // decoding them until their pixels ran out took 64 MB and more.
             testtools::AddressSpaceLimit limit(uint64_t{48} << 20);
             // This limit is tighter than the 2 GB one of the loop. Whether it took effect is
             // checked, because without it the case would say nothing about memory.
             EXPECT_TRUE(limit.set());
             pix::MsgBoxScript boxes({{"Group 1 is too large to show: the pictures of its 4000 items need", vbOK}});
             Open(d, "cmdOpenGroupIcons", file);
             EXPECT_TRUE(boxes.done());
             EXPECT_EQ(w.lisIcons.ListCount(), 0);
         }},
        {"40,000 groups",
         [&] { return ManyGroups(40000, [](size_t i) { return crafted::Key::Id(static_cast<uint16_t>(i + 1)); }, g1); },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             Open(d, "cmdOpenGroupIcons", file);
             EXPECT_EQ(w.lblTotal.Caption(), "Total: 40000 groups  (40000 icons).   1 individual.");
             // Every page: 556 panels, the last one holding groups 39,961 to 40,000.
             ASSERT_EQ(w.cboPanelNum.ListCount(), 556);
             // 32,768 is the first number that no longer fits a signed 16-bit integer, and 40,000
             // is the last group, on a panel that is only partly filled.
             for (const int group : {32768, 40000}) {
                 SCOPED_TRACE(group);
                 // A panel holds 72 groups, three to a row. Group 40,000 gives panel 39,999 / 72 =
                 // 555, place q = 40,000 - 39,960 = 40, row r = 42 / 3 = 14 and column k = 40 - 39
                 // = 1. Group 32,768 gives panel 455, place 8, row 3 and column 2.
                 const int panel = (group - 1) / 72, q = group - 72 * panel;
                 const int r = (q + 2) / 3, k = q - 3 * (r - 1);
                 w.cboPanelNum.SetListIndex(panel);
                 // A page reference covers six rows: row 14 is reached through reference 13 / 6 =
                 // 2, row 3 through reference 0. The click position below is still counted from
                 // the panel's first row.
                 d.Click("cmdPageRef(" + std::to_string((r - 1) / 6) + ")");
                 pix::MsgBoxScript noBox;
                 d.ClickAt("picGroup", static_cast<int>((w.GroupGapX + 48) * (k - 1) + 24),
                           static_cast<int>((w.GroupGapY + 48) * (r - 1) + 24));
                 EXPECT_TRUE(noBox.done());
                 EXPECT_EQ(w.OpenGroupNo, group);
                 ASSERT_EQ(w.lisIcons.ListCount(), 1);
                 EXPECT_EQ(w.lblIconGroupRef.Caption(), "Icon group ref " + std::to_string(group) + "   (1 icon)");
             }
         }},
        {"65,535 string-named groups",
         [&] {
             return ManyGroups(65535, [](size_t i) {
                 // Numbers are padded to five digits, as in G00001, so that sorting the names as
                 // text gives the same order as sorting by number. 65,535 has five digits, so the
                 // padding length cannot go below zero.
                 std::string n = std::to_string(i + 1);
                 return crafted::Key::Name("G" + std::string(5 - n.size(), '0') + n);
             }, g1);
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             // Listed in well under a second on a quiet machine; the margin
             // is for a loaded one.
             EXPECT_LT(Open(d, "cmdOpenGroupIcons", file), 3.0 * testguard::kSlowdown);
             // 65,535 is the largest count a 16-bit field can hold. At 72 to a panel, 910 panels
             // take 65,520 groups and the last 15 need panel 911.
             EXPECT_EQ(w.GroupCount, 65535);
             EXPECT_EQ(w.GroupItemTotal, 65535);
             EXPECT_EQ(w.cboPanelNum.ListCount(), 911);
         }},
        {"40,000 items",
         [&] {
             Library lib;
             lib.blobs = {crafted::IconImage(g1, 0), crafted::IconImage(g1, 1)};
             crafted::Type icons{crafted::Key::Id(kIcon), {}};
             // Only the last item refers to blob 1, the 32 x 32 image. If the number were cut
             // short or the line mapped to another item, the 16 x 16 image would appear and the
             // checks below would fail.
             for (uint16_t i = 1; i <= 40000; ++i) icons.names.push_back({crafted::Key::Id(i), 1033, i == 40000 ? 1u : 0u});
             lib.types = {icons};
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             Open(d, "cmdOpenIndividualIcons", file);
             ASSERT_EQ(w.lisIcons.ListCount(), 40000);
             EXPECT_EQ(w.lisIcons.List(39999).rfind("Ref 40000  \t8 BPP", 0), 0u) << w.lisIcons.List(39999);
             // Line 40,000 previews item 40,000 (g1.ico's 32 x 32 image).
             w.lisIcons.SetListIndex(39999);
             EXPECT_TRUE(w.picDisp.Visible());
             EXPECT_EQ(w.picDisp.ScaleWidth(), 32);
             const pix::Bytes item = crafted::IconImage(g1, 1);
             // Saved: the name and the bytes of item 40,000.
             const std::string target = dir_ / "item.ico";
             {
                 DialogScript dialogs({DialogAnswer::FileChosen(target)});
                 d.Click("cmdSaveOne");
                 ASSERT_EQ(dialogs.fileRequests.size(), 1u);
                 EXPECT_EQ(dialogs.fileRequests[0].fileName, "crafted_Ref40000_032x032_8.ico");
             }
             const pix::Bytes saved = testtools::ReadBytes(target);
             // A one-image icon file is a 6-byte header and one 16-byte entry, 22 bytes, followed
             // by the item's bytes unchanged.
             ASSERT_EQ(saved.size(), item.size() + 22);
             EXPECT_TRUE(std::equal(item.begin(), item.end(), saved.begin() + 22));
             // Loaded into the editor: the same file.
             handedBytes_.clear();
             // The buffer was emptied first, so what is compared next can only have come from this
             // click.
             d.Click("cmdSelect(0)");
             EXPECT_EQ(handedBytes_, saved);
         }},
        {"a type directory that loops back to the root",
         [&] {
             // The patch below relies on the built file keeping its resource directory at 0x400. A
             // directory has a 16-byte header, then entries of 8 bytes whose second half is an
             // offset from the root. The top bit marks a subdirectory, so 0x80000000 means a
             // subdirectory at offset 0, which is the root itself.
             Library lib = ManyGroups(2, [](size_t i) { return crafted::Key::Id(static_cast<uint16_t>(i + 1)); }, g1);
             // The icon type (the root's first entry) names the root as its names.
             lib.patch = [](pix::Bytes& b) { pix::WriteLE32(&b[0x400 + 16 + 4], 0x80000000u); };
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             const std::string text = OneBoxOf(d, "cmdOpenGroupIcons", file, "Failed to obtain group icon/cursor.");
             EXPECT_NE(text.find("1 resource entry of the library leads back to a directory already read (a loop), "
                                 "and was passed over."),
                       std::string::npos)
                 << text;
             // A loop must be reported as a loop, not as data lying outside the file.
             EXPECT_EQ(text.find("outside the file"), std::string::npos) << text;
             EXPECT_EQ(w.lisIcons.ListCount(), 0);
         }},
        {"a language directory that loops back to the root",
         [&] {
             Library lib;
             lib.blobs = {crafted::IconImage(g1, 0)};
             lib.types = {{crafted::Key::Id(kIcon), {{crafted::Key::Id(1), 1033, 0}}}};
             // The one language of the one icon names the root as its data.
             lib.patch = [](pix::Bytes& b) {
                 // Follows the first entry of the directory at `dir` and drops the top bit,
                 // leaving the plain offset from the root.
                 const auto target = [&](uint64_t dir) { return pix::ReadLE32(&b[0x400 + dir + 16 + 4]) & 0x7FFFFFFFu; };
                 // Two steps down: the root's first entry leads to the names of the icon type, and
                 // the first name leads to its languages. The entry there would normally lead to a
                 // data entry, with the top bit clear.
                 const uint64_t langs = target(target(0));
                 pix::WriteLE32(&b[0x400 + langs + 16 + 4], 0x80000000u);
             };
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             const std::string text = OneBoxOf(d, "cmdOpenGroupIcons", file, "Failed to obtain group icon/cursor.");
             // Said once, and truly: nothing could be read, because of the loop.
             EXPECT_EQ(text,
                       file + "\r\n\r\nFailed to obtain group icon/cursor.\r\n\r\nThe file is a program or library "
                              "file, but none of its resources could be read.\r\n\r\n1 resource entry of the "
                              "library leads back to a directory already read (a loop), and was passed over.");
             EXPECT_EQ(w.lisIcons.ListCount(), 0);
         }},
        // A program file that opens but has nothing to list says what its
        // resources hold, and what can be done.
        {"a program file of a version resource only",
         [&] {
             Library lib;
             lib.blobs = {pix::Bytes(64, 0)};
             // Type 16 is the version resource. Its 64 zero bytes are no real version record,
             // which does not matter here, as the expected text speaks of the kind of resource
             // alone.
             lib.types = {{crafted::Key::Id(16), {{crafted::Key::Id(1), 1033, 0}}}};
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             const std::string text = OneBoxOf(d, "cmdOpenGroupIcons", file, "Failed to obtain group icon/cursor.");
             EXPECT_EQ(text,
                       file + "\r\n\r\nFailed to obtain group icon/cursor.\r\n\r\nThe file is a program or library "
                              "file, but its one resource is not an icon or an icon group.");
             EXPECT_EQ(w.lisIcons.ListCount(), 0);
         }},
        {"a program file of single icons and no group",
         [&] {
             Library lib;
             // Both names share one blob, and that blob is the whole icon file, not a single
             // image. The expected text depends on the number of items, not on what they contain.
             lib.blobs = {g1};
             lib.types = {{crafted::Key::Id(kIcon), {{crafted::Key::Id(1), 1033, 0}, {crafted::Key::Id(2), 1033, 0}}}};
             return lib;
         },
         [&](frmWyLibExt&, FormDriver& d, const std::string& file) {
             const std::string text = OneBoxOf(d, "cmdOpenGroupIcons", file, "Failed to obtain group icons.");
             EXPECT_EQ(text,
                       file + "\r\n\r\nFailed to obtain group icons.\r\n\r\nThe file holds 2 single icons but no "
                              "icon group; Open - Individuals lists them.");
         }},
        {"a program file of cursors only, looked at for icons",
         [&] {
             Library lib;
             lib.blobs = {g1};
             // Type 1 is a single cursor, so the file does hold something to list, just not while
             // icons are looked for.
             lib.types = {{crafted::Key::Id(1), {{crafted::Key::Id(1), 1033, 0}}}};
             return lib;
         },
         [&](frmWyLibExt&, FormDriver& d, const std::string& file) {
             const std::string text = OneBoxOf(d, "cmdOpenGroupIcons", file, "Failed to obtain group icon/cursor.");
             EXPECT_NE(text.find("It holds cursors: choose Cursors."), std::string::npos)
                 << text;
         }},
        {"an item that cannot be read, in its group and alone",
         [&] {
             Library lib;
             lib.blobs = {crafted::IconImage(g1, 0), crafted::IconImage(g1, 1), crafted::IconGroup({1, 2}, g1, 0)};
             lib.types = {{crafted::Key::Id(kIcon), {{crafted::Key::Id(1), 1033, 0}, {crafted::Key::Id(2), 1033, 1}}},
                          {crafted::Key::Id(kGroupIcon), {{crafted::Key::Id(1), 1033, 2}}}};
             // Item 2 keeps its place in the directories and in the group, and only its data is
             // out of reach. That is why both openings below still list two lines.
             lib.patch = [](pix::Bytes& b) { DataPastTheEnd(b, kIcon, 2); };
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             {
                 pix::MsgBoxScript boxes({{"Error encountered in reading data for this group.", vbOK}});
                 Open(d, "cmdOpenGroupIcons", file);
                 EXPECT_TRUE(boxes.done());
             }
             ASSERT_EQ(w.lisIcons.ListCount(), 2);
             EXPECT_EQ(w.lisIcons.List(0), "Ref 0001  \t4 BPP\t16 - Color\t      016 x 016");
             EXPECT_EQ(w.lisIcons.List(1), "Ref 0002  \t----\tUnreadable\t      000 x 000");
             // Alone, the unreadable item is listed and said, with its reason.
             {
                 pix::MsgBoxScript boxes({{"listed as Unreadable", vbOK}});
                 Open(d, "cmdOpenIndividualIcons", file);
                 EXPECT_TRUE(boxes.done());
                 ASSERT_EQ(boxes.shown().size(), 1u);
                 EXPECT_EQ(boxes.shown()[0].prompt, file +
                                                        "\r\n\r\n1 item of 2 cannot be read and is listed as "
                                                        "Unreadable, 000 x 000.\r\nRef 0002: its data lies beyond the "
                                                        "end of the file.");
             }
             ASSERT_EQ(w.lisIcons.ListCount(), 2);
             // The size column is set off by four spaces in this listing and by six in the group
             // listing above, so the two expected lines are not interchangeable.
             EXPECT_EQ(w.lisIcons.List(1), "Ref 0002  \t----\tUnreadable\t    000 x 000");
             EXPECT_EQ(w.cboFilter.List(1), "000 x 000");
         }},
        {"a group refused after one that was shown",
         [&] {
             Library lib;
             // Blobs 0 to 2 are the items and 3 and 4 the groups. The length 33 given to the
             // second group is the exact length of the PNG header item, so the entry agrees with
             // its data and the declared sides are what is refused.
             lib.blobs = {crafted::IconImage(g1, 0), crafted::IconImage(g1, 1), HugePngHeader(),
                          crafted::IconGroup({1, 2}, g1, 0), PngGroup(3, 1, 33)};
             lib.types = {{crafted::Key::Id(kIcon),
                           {{crafted::Key::Id(1), 1033, 0}, {crafted::Key::Id(2), 1033, 1}, {crafted::Key::Id(3), 1033, 2}}},
                          {crafted::Key::Id(kGroupIcon), {{crafted::Key::Id(1), 1033, 3}, {crafted::Key::Id(2), 1033, 4}}}};
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             Open(d, "cmdOpenGroupIcons", file);
             ASSERT_EQ(w.lisIcons.ListCount(), 2);
             // Checked while group 1 is open, so that the disabled buttons at the end show a
             // change made by the refusal.
             EXPECT_TRUE(w.cmdSaveSeparate->Enabled());
             {
                 pix::MsgBoxScript boxes({{"Error encountered in reading data for this group.", vbOK}});
                 // The middle of the second cell in the first row, which is group 2: one cell of
                 // 48 and one gap to the right, then half a cell.
                 d.ClickAt("picGroup", static_cast<int>(w.GroupGapX + 48 + 24), static_cast<int>(24));
                 EXPECT_TRUE(boxes.done());
                 ASSERT_EQ(boxes.shown().size(), 1u);
                 EXPECT_NE(boxes.shown()[0].prompt.find("Group 2 is too large to show: the pictures of its 1 item need"),
                           std::string::npos)
                     << boxes.shown()[0].prompt;
             }
             // The refused group becomes the open one, yet its list is empty. Had the lines of
             // group 1 stayed with saving enabled, they would stand under the wrong group number.
             EXPECT_EQ(w.OpenGroupNo, 2);
             EXPECT_EQ(w.lisIcons.ListCount(), 0);
             EXPECT_EQ(w.lblIconGroupRef.Caption(), "");
             for (auto* b : {w.cmdSaveGroup, w.cmdSaveSeparate, w.cmdSaveOne})
                 EXPECT_FALSE(b->Enabled()) << b->Caption();
         }},
        {"bitmap items wider and taller than 256 pixels",
         [&] {
             Library lib;
             lib.blobs = {Bitmap24Item(300, 40), Bitmap24Item(512, 512)};
             pix::Bytes group(6 + 14 * 2, 0);
             pix::WriteLE16(&group[2], 1), pix::WriteLE16(&group[4], 2);
             for (uint16_t i = 0; i < 2; ++i) {
                 // The side bytes of the entry stay 0, since one byte cannot hold 300 or 512. The
                 // true sides are in each item's bitmap header, and the checks below expect those.
                 uint8_t* e = &group[6 + 14 * i];
                 pix::WriteLE16(e + 4, 1), pix::WriteLE16(e + 6, 24);
                 pix::WriteLE32(e + 8, static_cast<uint32_t>(lib.blobs[i].size()));
                 pix::WriteLE16(e + 12, static_cast<uint16_t>(i + 1));
             }
             lib.blobs.push_back(group);
             lib.types = {{crafted::Key::Id(kIcon), {{crafted::Key::Id(1), 1033, 0}, {crafted::Key::Id(2), 1033, 1}}},
                          {crafted::Key::Id(kGroupIcon), {{crafted::Key::Id(1), 1033, 2}}}};
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             const struct {
                 int32_t w, h;
             } sides[] = {{300, 40}, {512, 512}};
             Open(d, "cmdOpenGroupIcons", file);
             ASSERT_EQ(w.gLibItemPictures.size(), 2u);
             for (size_t i = 0; i < 2; ++i) {
                 SCOPED_TRACE(i);
                 ASSERT_TRUE(w.gLibItemPictures[i]);
                 const pix::extract::ItemPicture& p = *w.gLibItemPictures[i];
                 ASSERT_EQ(p.width, sides[i].w);
                 ASSERT_EQ(p.height, sides[i].h);
                 // The pixel at (x, y) from the top is (x, y, x + y), as the rows were written.
                 for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {299, 39}, {17, 33}}) {
                     // Decoded pictures are stored top row first, four bytes a pixel with no row
                     // padding, so the bottom-up order of the item has been undone. At (17, 33)
                     // the bytes are 50, 33 and 17.
                     const uint8_t* px = &p.bgra[(static_cast<size_t>(y) * p.width + x) * 4];
                     EXPECT_EQ(px[0], static_cast<uint8_t>(x + y));
                     EXPECT_EQ(px[1], static_cast<uint8_t>(y));
                     EXPECT_EQ(px[2], static_cast<uint8_t>(x));
                 }
                 w.lisIcons.SetListIndex(static_cast<int>(i));
                 EXPECT_TRUE(w.picDisp.Visible());
                 EXPECT_EQ(w.picDisp.ScaleWidth(), sides[i].w);
             }
             // Alone, each item shows its picture as well.
             Open(d, "cmdOpenIndividualIcons", file);
             for (int i = 0; i < 2; ++i) {
                 w.lisIcons.SetListIndex(i);
                 EXPECT_TRUE(w.picDisp.Visible()) << i;
                 EXPECT_EQ(w.picDisp.ScaleWidth(), sides[i].w) << i;
             }
         }},
        {"Save Items of a group of 20,000 entries",
         [&] {
             Library lib;
             // As in the first case many entries name one item, but here the item is tiny. At 296
             // bytes plus 22 of file header, 20,000 files come to about 6.4 MB, so the save gets
             // as far as asking about the count.
             lib.blobs = {crafted::IconImage(g1, 0), crafted::IconGroup(std::vector<uint16_t>(20000, 1), g1, 0)};
             lib.types = {{crafted::Key::Id(kIcon), {{crafted::Key::Id(1), 1033, 0}}},
                          {crafted::Key::Id(kGroupIcon), {{crafted::Key::Id(1), 1033, 1}}}};
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             Open(d, "cmdOpenGroupIcons", file);
             ASSERT_EQ(w.lisIcons.ListCount(), 20000);
             // A directory of its own, because the scratch directory already holds the library and
             // the sample pictures, which would spoil the count of written files.
             const std::filesystem::path out = dir_ / "items";
             std::filesystem::create_directories(out);
             const auto files = [&] {
                 return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(out),
                                                          std::filesystem::directory_iterator()));
             };
             // No to the count: nothing is written.
             {
                 DialogScript dialogs({DialogAnswer::FileChosen((out / "G.ico").string())});
                 pix::MsgBoxScript boxes({{"Totally 20000 items on list.", vbYes},
                                          {"20,000 item files will be written.", vbNo}});
                 d.Click("cmdSaveSeparate");
                 EXPECT_TRUE(boxes.done());
             }
             EXPECT_EQ(files(), 0u);
             // Yes, then Cancel in the progress window once some are done.
             bool progressShown = false;
             // The hook must be set before the click, as the progress window opens and closes
             // while the click is being handled.
             pix::forms::OnNextModalShow(testsupport::CancelProgressAfter(1, progressShown));
             {
                 DialogScript dialogs({DialogAnswer::FileChosen((out / "G.ico").string())});
                 pix::MsgBoxScript boxes({{"Totally 20000 items on list.", vbYes},
                                          {"20,000 item files will be written.", vbYes},
                                          {"Saving was stopped after ", vbOK}});
                 d.Click("cmdSaveSeparate");
                 EXPECT_TRUE(boxes.done());
                 ASSERT_EQ(boxes.shown().size(), 3u);
                 // How many files are done when the cancel takes hold varies from run to run. The
                 // number is therefore counted on disk, held to a range, and then used to build
                 // the text the box must end with.
                 const size_t written = files();
                 EXPECT_GE(written, 1u);
                 EXPECT_LT(written, 20000u);
                 const std::string tail = " of 20000 items: " + std::to_string(written) +
                                          (written == 1 ? " file" : " files") + " written.";
                 const std::string& text = boxes.shown()[2].prompt;
                 // Taking the smaller length keeps the subtraction from wrapping below zero when
                 // the text is shorter than the expected ending. The comparison then fails with
                 // the text shown, instead of substr throwing.
                 EXPECT_EQ(text.substr(text.size() - std::min(text.size(), tail.size())), tail) << text;
             }
             EXPECT_TRUE(progressShown);
         }},
        {"every data entry past the end",
         [&] {
             Library lib = ManyGroups(3, [](size_t i) { return crafted::Key::Id(static_cast<uint16_t>(i + 1)); }, g1);
             // The option covers the group resources as well as the icon, so here the groups
             // themselves cannot be read, unlike the case above where one item of a readable group
             // is lost.
             lib.options.dataPastTheEnd = true;
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             {
                 const std::string text = OneBoxOf(d, "cmdOpenGroupIcons", file, "No icon group of the library could be read.");
                 EXPECT_NE(text.find("its data lies beyond the end of the file"), std::string::npos)
                     << text;
             }
             pix::MsgBoxScript boxes({{"No individual item of the library could be read", vbOK}});
             Open(d, "cmdOpenIndividualIcons", file);
             EXPECT_TRUE(boxes.done());
             EXPECT_EQ(w.lisIcons.ListCount(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name serves for each row and is overwritten. The suggested name
        // crafted_Ref40000 in one of the cases depends on it.
        const std::string file = dir_ / "crafted.dll";
        {
            // The inner block frees the recipe and the built bytes before the memory limit is set,
            // so that the window is measured against the file on disk and not against the test's
            // own copies.
            const Library lib = c.make();
            pix::Bytes bytes = crafted::Build(lib.types, lib.blobs, lib.options);
            if (lib.patch) lib.patch(bytes);
            ASSERT_TRUE(testtools::WriteBytes(file, bytes));
        }
        // Declared before the window, so it is in force while the window is made and lifted after
        // the window is gone, at the end of each turn of the loop.
        testtools::AddressSpaceLimit limit(uint64_t{2} << 30);
        EXPECT_TRUE(limit.set());
        auto w = Make();
        FormDriver d(*w);
        // An assertion that fails inside `check` leaves only that function. The window is still
        // unloaded and the next row still runs.
        c.check(*w, d, file);
        w->Unload();
    }
}
