// The bytes each item of an icon or cursor file is drawn from (its extent)
// are what every road that rewrites the file keeps, whatever the item's
// size field says; bytes that no item holds, between the items or after
// them, are named before a rewrite drops them; and items whose size fields
// reach into the next item are read by their own extents. The files are
// made by Pillow, icotool, Python and wrestool (from Wine's libraries);
// Pillow reads the pixels back.
#include <gtest/gtest.h>

#include <functional>

#include "editor/files/icon_save.h"
#include "editor/files/multi_rewrite.h"
#include "editor/files/replace_question.h"
#include "iconfile/ico_listing.h"
#include "iconfile/ico_parts.h"
#include "iconfile/ico_reader.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "multiitem/item_lists.h"
#include "multi_item_entry.h"
#include "platform/fileio.h"
#include "support/debian_samples.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"

using namespace fixtures20;
namespace ed = pix::editor;

namespace {

// Item `index` (0-based) of an icon or cursor file as Pillow decodes it:
// RGBA bytes, top row first; empty when Pillow cannot.
std::vector<uint8_t> PillowItem(const fs::path& file, int index) {
    const std::string script =
        "import struct, sys\nfrom PIL import IcoImagePlugin\n"
        "f = IcoImagePlugin.IcoFile(open(sys.argv[1], 'rb'))\n"
        // Pillow keeps the entries sorted by size: the one at the item's offset.
        "at = struct.unpack_from('<I', open(sys.argv[1], 'rb').read(), 6 + 16 * int(sys.argv[2]) + 12)[0]\n"
        "k = [e['offset'] for e in f.entry].index(at)\n"
        "sys.stdout.buffer.write(f.frame(k).convert('RGBA').tobytes())\n";
    std::vector<uint8_t> out;
    if (!testtools::Capture(piltools::Python() + " -c " + testtools::Quote(script) + " " + Q(file) + " " +
                                std::to_string(index),
                            out))
        return {};
    return out;
}

int TransparentPixels(const std::vector<uint8_t>& rgba) {
    int n = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] == 0;
    return n;
}

class ItemExtent : public ScratchTest {
protected:
    ItemExtent() : ScratchTest("item_extent") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        // A 32 x 32 picture of two colours whose top 24 rows (768 pixels)
        // are transparent, by Pillow.
        const fs::path top = dir_ / "top.png";
        ASSERT_TRUE(piltools::Run(R"(
im = Image.new('RGBA', (32, 32))
for y in range(32):
    for x in range(32):
        im.putpixel((x, y), (0, 0, 0, 0) if y < 24 else ((0, 0, 0, 255) if (x + y) % 2 else (255, 255, 255, 255)))
im.save(sys.argv[1])
)",
                                  {top.string()}));
        right_ = dir_ / "right.ico";
        ASSERT_TRUE(IcoCreate(right_, "-b 1 " + Q(top) + " -b 4 " + Q(Png(16, 16, "mask"))));
        const pix::Bytes right = testtools::ReadBytes(right_.string());
        ASSERT_EQ(pix::ReadLE32(right.data() + 6 + 8), 304u);
        ASSERT_EQ(pix::ReadLE32(right.data() + 6 + 12), 38u);
        shortMask_ = right;
        pix::WriteLE32(shortMask_.data() + 6 + 8, 176);  // the mask left out of the size field
        reference_ = PillowItem(right_, 0);
        ASSERT_EQ(reference_.size(), 32u * 32u * 4u);
        ASSERT_EQ(TransparentPixels(reference_), 768);
        // The item a Replacement or an Add brings: a one-item icon's.
        const fs::path one = dir_ / "new.ico";
        ASSERT_TRUE(IcoCreate(one, "-b 8 " + Q(Png(32, 32, "pal"))));
        const pix::Bytes n = testtools::ReadBytes(one.string());
        newItem_.entry = ico::ReadDirEntry(n.data() + 6);
        newItem_.block.assign(n.begin() + 22, n.end());
    }
    fs::path right_;
    pix::Bytes shortMask_;
    std::vector<uint8_t> reference_;
    ed::NewItem newItem_;
};

// The manager's image of `path`, the discrepancy question answered Yes.
bool ManagerRead(MultiItemFile& m, const std::string& path) {
    pix::MsgBoxScript yes({{"Discrepancy found", vbYes}});
    const bool read = m.ReadMultiItemFile(path);
    return read && yes.done();
}

}  // namespace

// An icon whose item 1's size field leaves out its mask (176 of its 304
// bytes) is drawn with its 768 transparent pixels: every road that rewrites
// the file keeps them, as Pillow reads item 1 afterwards.
TEST_F(ItemExtent, EveryRewriteKeepsTheMaskPastAShortSizeField) {
    const std::string path = (dir_ / "short.ico").string();
    struct Road {
        const char* name;
        std::function<bool()> write;
        int itemOneAfter;  // where item 1 is afterwards (0-based)
    };
    const Road roads[] = {
        {"the manager's Delete of item 2",
         [&] {
             MultiItemFile m;
             return ManagerRead(m, path) && m.WriteArranged(path, MultiItemFile::OrderWithout(2, 1), nullptr, nullptr,
                                                            m.Listed());
         },
         0},
        {"the manager's Order, item 2 first",
         [&] {
             MultiItemFile m;
             return ManagerRead(m, path) && m.WriteArranged(path, {1, 0}, nullptr, nullptr, m.Listed());
         },
         1},
        {"the manager's Add before item 1",
         [&] {
             MultiItemFile m;
             return ManagerRead(m, path) && m.WriteArranged(path, MultiItemFile::OrderInserting(2, 0),
                                                            &newItem_.entry, &newItem_.block, m.Listed());
         },
         1},
        {"Replacement of item 2",
         [&] {
             ico::ItemListing listed;
             return ico::ReadItemListing(path, listed).ok() &&
                    ed::ReplaceEntryInFile(path, 1, newItem_, &listed.print).ok();
         },
         0},
        {"Add To before item 1",
         [&] {
             ico::ItemListing listed;
             return ico::ReadItemListing(path, listed).ok() &&
                    ed::InsertEntryInFile(path, 0, newItem_, &listed.print).ok();
         },
         1},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(testtools::WriteBytes(path, shortMask_));
        // The program draws item 1 from all 304 bytes.
        const ico::OpenResult before = ico::OpenIconImage(shortMask_, {});
        ASSERT_TRUE(before.ok) << before.why;
        ASSERT_TRUE(road.write());
        const std::vector<uint8_t> after = PillowItem(path, road.itemOneAfter);
        EXPECT_EQ(TransparentPixels(after), 768);
        EXPECT_EQ(after, reference_);
        // And so does the program, the file read again.
        const ico::OpenResult again = ico::OpenIconImage(testtools::ReadBytes(path), {});
        ASSERT_TRUE(again.ok) << again.why;
        EXPECT_EQ(again.images[static_cast<size_t>(road.itemOneAfter)].mask, before.images[0].mask);
        EXPECT_EQ(again.images[static_cast<size_t>(road.itemOneAfter)].image, before.images[0].image);
    }
}

// Bytes that no item holds, between two items or after the last, are what
// a rewrite from the items drops: the question before it names them, and
// a rewrite of the file as it was listed asks.
TEST_F(ItemExtent, BytesBetweenItemsAreNamedBeforeARewriteDropsThem) {
    const pix::Bytes right = testtools::ReadBytes(right_.string());
    const uint32_t second = pix::ReadLE32(right.data() + 16 + 6 + 12);
    // `between` bytes put before item 2 (Python moves its offset), `after`
    // bytes after it; long ones are holes of a sparse file.
    const auto made = [&](const std::string& name, uint64_t between, uint64_t after) {
        const fs::path p = dir_ / name;
        EXPECT_TRUE(testtools::WriteBytes(p.string(), right));
        EXPECT_TRUE(piltools::Run(R"(
import struct
path, second, between, after = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
b = bytearray(open(path, 'rb').read())
struct.pack_into('<I', b, 6 + 16 + 12, second + between)
with open(path, 'wb') as f:
    f.write(b[:second])
    f.seek(second + between)
    f.write(b[second:])
    if after:
        f.seek(after - 1, 1)
        f.write(b'\x5a')
)",
                                  {p.string(), std::to_string(second), std::to_string(between), std::to_string(after)}));
        return p.string();
    };
    struct Case {
        const char* name;
        uint64_t between, after;
        const char* says;
    } cases[] = {
        {"1 MiB between two items", 1 << 20, 0,
         "Between its items the file holds 1,048,576 bytes more; written over, they are lost."},
        {"200 MiB between two items", 200ull << 20, 0,
         "Between its items the file holds 209,715,200 bytes more; written over, they are lost."},
        {"bytes between and after", 4, 9,
         "Between its items the file holds 4 bytes more, and after them 9 bytes; written over, they are lost."},
        {"bytes after only", 0, 9, "After its items the file holds 9 bytes more; written over, they are lost."},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = made("gap" + std::to_string(k++) + ".ico", c.between, c.after);
        const ed::FileOnDiskNow now = ed::LookAtFile(path);
        ASSERT_TRUE(now.icon);
        EXPECT_EQ(now.bytesBetweenItems, c.between);
        EXPECT_EQ(now.bytesAfterItems, c.after);
        EXPECT_TRUE(ed::RewriteMustAsk({}, now));
        // What the manager's Delete of item 1 would write.
        MultiItemFile m;
        ASSERT_TRUE(m.ReadMultiItemFile(path));
        const fs::path contents = dir_ / "contents.ico";
        ASSERT_TRUE(m.WriteArranged(contents.string(), MultiItemFile::OrderWithout(2, 0)));
        const std::string text = ed::WhatIsLost(now, ed::LookAtFile(contents.string()));
        EXPECT_NE(text.find("it keeps 1 of them and loses item 1."), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        fs::remove(path);
    }
    // Nothing between or after: nothing to ask about, nothing said.
    const ed::FileOnDiskNow plain = ed::LookAtFile(right_.string());
    EXPECT_EQ(plain.bytesBetweenItems + plain.bytesAfterItems, 0u);
    EXPECT_FALSE(ed::RewriteMustAsk({}, plain));
}

// The cursor groups wrestool writes out of Wine's libraries give every item
// a size field 4 bytes larger than the item, so that each reaches into the
// next item: the manager reads each item by its own extent, as the open
// reads them, and a rewrite keeps every other item's pixels.
TEST_F(ItemExtent, CursorGroupsWhoseSizeFieldsReachIntoTheNextItemAreRead) {
    if (!icotest::HaveTool("wrestool")) GTEST_SKIP() << "wrestool missing";
    std::string skipped;
    std::vector<std::string> libraries;
    for (const debsamples::File& f :
         {debsamples::kWineUser32, debsamples::kWineComctl32, debsamples::kWineOle32, debsamples::kWineRiched20})
        if (std::string p = debsamples::FindOrNote(f, skipped); !p.empty()) libraries.push_back(p);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    const fs::path groups = dir_ / "groups";
    fs::create_directories(groups);
    for (const std::string& dll : libraries)
        ASSERT_EQ(Shell("wrestool -x -t 12 -o " + Q(groups) + "/ " + Q(dll) + " 2>/dev/null"), 0) << dll;
    int files = 0, reaching = 0;
    for (const auto& entry : fs::directory_iterator(groups)) {
        const fs::path path = entry.path();
        SCOPED_TRACE(path.filename().string());
        ++files;
        const pix::Bytes bytes = testtools::ReadBytes(path.string());
        const ico::OpenResult opened = ico::OpenIconImage(bytes, {});
        ASSERT_TRUE(opened.ok) << opened.why;
        const size_t n = opened.images.size();
        bool reaches = false;
        for (size_t i = 0; i < n; ++i) {
            const ICONDIRENTRY& e = opened.entries[i];
            const uint64_t from = static_cast<uint32_t>(e.dwImageOffset);
            const uint64_t drawn = ico::ItemDataEnd(e, bytes.data() + from, bytes.size() - from, bytes.size());
            EXPECT_EQ(from + static_cast<uint32_t>(e.dwBytesInRes), drawn + 4) << "item " << i + 1;
            for (size_t j = 0; j < n; ++j)
                reaches = reaches || static_cast<uint32_t>(opened.entries[j].dwImageOffset) == drawn;
        }
        reaching += reaches;
        MultiItemFile m;
        ASSERT_TRUE(ManagerRead(m, path.string())) << m.LastError();
        ASSERT_EQ(m.ItemData.size(), n);
        if (n < 2) continue;
        // The manager's Delete of the last item: every other item as it was.
        ASSERT_TRUE(m.WriteArranged(path.string(), MultiItemFile::OrderWithout(n, static_cast<int32_t>(n - 1)), nullptr,
                                    nullptr, m.Listed()))
            << m.LastError();
        const ico::OpenResult rewritten = ico::OpenIconImage(testtools::ReadBytes(path.string()), {});
        ASSERT_TRUE(rewritten.ok) << rewritten.why;
        ASSERT_EQ(rewritten.images.size(), n - 1);
        for (size_t i = 0; i + 1 < n; ++i) {
            EXPECT_EQ(rewritten.images[i].image, opened.images[i].image) << "item " << i + 1;
            EXPECT_EQ(rewritten.images[i].mask, opened.images[i].mask) << "item " << i + 1;
        }
        EXPECT_EQ(IcoList(path).size(), n - 1);
    }
    EXPECT_EQ(files, 37);
    EXPECT_EQ(reaching, 25);
}

// The same cursor groups, whose entries also give each item half its
// height (a 64 x 64 picture is "64 x 32"): the question about the size
// field names the bytes the item is drawn from, the lists show each item's
// own size, and an item taken from the manager is read as File > Open reads
// it alone (a 32 x 32 one loads at 32 x 32; a 64 x 64 one is refused for
// its true size).
TEST_F(ItemExtent, CursorGroupsAreListedAskedAboutAndLoadedAtTheirOwnSizes) {
    if (!icotest::HaveTool("wrestool")) GTEST_SKIP() << "wrestool missing";
    std::string skipped;
    const std::string user32 = debsamples::FindOrNote(debsamples::kWineUser32, skipped);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    const fs::path groups = dir_ / "groups";
    fs::create_directories(groups);
    fs::create_directories(dir_ / "tmp");
    ASSERT_EQ(Shell("wrestool -x -t 12 -o " + Q(groups) + "/ " + Q(user32) + " 2>/dev/null"), 0);
    // The standard arrow (6 items) and a one-item group.
    for (const char* name : {"user32.dll_12_32512_0.cur", "user32.dll_12_32652_0.cur"}) {
        SCOPED_TRACE(name);
        const fs::path path = groups / name;
        const pix::Bytes bytes = testtools::ReadBytes(path.string());
        ASSERT_FALSE(bytes.empty());
        const MultiItemFile::Listing listing = MultiItemFile::ReadListing(path.string());
        ASSERT_TRUE(listing.ok) << listing.error;
        const std::vector<ICONDIRENTRY>& entries = listing.read.entries;
        // What the decoder draws of each item, and from how many bytes.
        const ico::OpenResult opened = ico::OpenIconImage(bytes, {});
        ASSERT_TRUE(opened.ok) << opened.why;
        ASSERT_EQ(opened.images.size(), entries.size());
        const ICONDIRENTRY& first = entries[0];
        const uint64_t from = static_cast<uint32_t>(first.dwImageOffset);
        const int64_t drawn =
            static_cast<int64_t>(ico::ItemDataEnd(first, bytes.data() + from, bytes.size() - from, bytes.size()) - from);
        ASSERT_TRUE(listing.discrepancy);
        EXPECT_EQ(listing.discrepancy->index, 0);
        EXPECT_EQ(listing.discrepancy->expected, drawn);
        EXPECT_EQ(listing.discrepancy->coded, drawn + 4);
        const pix::multiitem::PickLists lists = pix::multiitem::BuildPickLists(entries, listing.read.items, 1);
        ASSERT_TRUE(lists.valid);
        ASSERT_EQ(lists.editable.size(), entries.size());
        for (const pix::multiitem::ItemLine& line : lists.editable) {
            const ico::ImageRecord& shown = opened.images[static_cast<size_t>(line.item)];
            EXPECT_EQ(entries[static_cast<size_t>(line.item)].bHeight * 2, shown.height);
            int32_t w = 0, h = 0;
            pix::multiitem::SizeFromLine(line.text, w, h);
            EXPECT_EQ(w, shown.width) << line.text;
            EXPECT_EQ(h, shown.height) << line.text;
            // Taken from the manager as File > Open takes the item alone.
            pix::editor::LoadedIcon loaded;
            const pix::Status load =
                edtest::DecodeMultiItemEntry(path.string(), line.item, (dir_ / "tmp").string() + "/", loaded);
            if (shown.width == 32 || shown.width == 48) {
                ASSERT_TRUE(load.ok()) << line.text << ": " << load.reason();
                EXPECT_EQ(loaded.record.Width, shown.width);
                EXPECT_EQ(loaded.record.Height, shown.height);
                EXPECT_EQ(loaded.record.BitCount, shown.IconBPP);
            } else {
                EXPECT_FALSE(load.ok()) << line.text;
            }
        }
    }
}

// A 32-bit icon whose file ends where its mask would start (its size field
// gives it no mask, as some writers leave it): drawn with the mask missing,
// it is drawn the same after a road puts another item behind it, and the
// file written is read back whole.
TEST_F(ItemExtent, AnItemTheFileEndsInIsMadeWholeWhereAnotherFollowsIt) {
    const fs::path made = dir_ / "alpha.ico";
    ASSERT_TRUE(IcoCreate(made, "-b 32 " + Q(Png(32, 32, "alpha"))));
    pix::Bytes noMask = testtools::ReadBytes(made.string());
    ASSERT_EQ(noMask.size(), 22u + 40u + 4096u + 128u);
    noMask.resize(22 + 40 + 4096);
    pix::WriteLE32(noMask.data() + 6 + 8, 40 + 4096);
    const ico::OpenResult before = ico::OpenIconImage(noMask, {});
    ASSERT_TRUE(before.ok) << before.why;
    const std::string path = (dir_ / "nomask.ico").string();
    struct Road {
        const char* name;
        std::function<bool()> write;
    } roads[] = {
        {"Add To after it",
         [&] {
             ico::ItemListing listed;
             return ico::ReadItemListing(path, listed).ok() &&
                    ed::InsertEntryInFile(path, 1, newItem_, &listed.print).ok();
         }},
        {"the manager's Add after it",
         [&] {
             MultiItemFile m;
             return ManagerRead(m, path) && m.WriteArranged(path, MultiItemFile::OrderInserting(1, 1), &newItem_.entry,
                                                            &newItem_.block, m.Listed());
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(testtools::WriteBytes(path, noMask));
        ASSERT_TRUE(road.write());
        ico::ItemListing again;
        ASSERT_TRUE(ico::ReadItemListing(path, again).ok());
        ASSERT_EQ(again.items.size(), 2u);
        const ico::OpenResult after = ico::OpenIconImage(testtools::ReadBytes(path), {});
        ASSERT_TRUE(after.ok) << after.why;
        EXPECT_EQ(after.images[0].image, before.images[0].image);
        EXPECT_EQ(after.images[0].mask, before.images[0].mask);
        EXPECT_EQ(after.images[0].alpha, before.images[0].alpha);
    }
}
