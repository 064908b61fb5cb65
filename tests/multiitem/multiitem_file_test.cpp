// The multi-item file image: reading icotool's files, writing them back byte
// for byte, edits that keep every other item's bytes (checked on the raw
// items and with icotool -l), the checked reader's refusals, the discrepancy
// question, one-item files and failed writes.
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "multiitem/frmWyIconMulti_file.h"
#include "support/anitools.h"
#include "support/msgbox_script.h"

using namespace anitest;

namespace {

// ok stays false until the last step of the set-up has succeeded, so an early return at any point
// leaves a source that the tests skip.
struct Source {
    bool ok = false;
    fs::path dir, ico, cur;
    Bytes icoBytes;
};

// An icon of four items (16 x 16 4 bpp, 32 x 32 8 bpp, 48 x 48 32 bpp, a
// 64 x 64 PNG) and a two-item cursor, by ImageMagick and icotool.
const Source& Src() {
    // Built once, on the first call, and shared by the tests of this program. They write their own
    // files into the same folder, so a new test must not reuse the names four.ico or two.cur.
    static Source s = [] {
        Source s;
        if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) return s;
        s.dir = icotest::ScratchDir("multi");
        const fs::path p16 = s.dir / "p16.png", p32 = s.dir / "p32.png", p48 = s.dir / "p48.png",
                       p64 = s.dir / "p64.png";
        if (!MakePicture(p16, 16, 0) || !MakePicture(p32, 32, 1) || !MakePicture(p48, 48, 2, true)) return s;
        // The PNG32 prefix makes ImageMagick write 8-bit RGB with alpha whatever the picture's
        // content; it might otherwise choose a smaller format.
        if (icotest::Shell("convert -size 64x64 xc:none -fill 'rgba(0,128,0,0.6)' -draw 'circle 32,32 32,8' PNG32:" +
                           icotest::Q(p64)) != 0)
            return s;
        s.ico = s.dir / "four.ico";
        s.cur = s.dir / "two.cur";
        // The -r option stores the picture as the PNG it is, and -b as a bitmap of that depth. The
        // order of the options is the order of the items, which the tests rely on when they take
        // item 3 as the PNG.
        if (!IcoTool(s.ico, "-b 4 " + icotest::Q(p16) + " -b 8 " + icotest::Q(p32) + " -b 32 " + icotest::Q(p48) +
                                " -r " + icotest::Q(p64)) ||
            !IcoTool(s.cur, "--cursor --hotspot-x=4 --hotspot-y=6 -b 1 " + icotest::Q(p32) + " -b 8 " +
                                icotest::Q(p48)))
            return s;
        s.icoBytes = ReadAll(s.ico);
        s.ok = true;
        return s;
    }();
    return s;
}

// A macro and not a function, because GTEST_SKIP returns only from the function it stands in. It
// must come before any use of the source's paths or bytes.
#define NEED_SOURCE() \
    if (!Src().ok) GTEST_SKIP() << "icotool or ImageMagick missing"

// The raw items of a file image, read straight from its directory.
std::vector<Bytes> RawItems(const Bytes& f) {
    std::vector<Bytes> out;
    // This second reader shares no code with MultiItemFile, so the two can check each other. It
    // has no bounds checks and is only for images known to be whole.
    const uint16_t n = static_cast<uint16_t>(f[4] | (f[5] << 8));
    for (size_t i = 0; i < n; ++i) {
        // Entries are 16 bytes each after the 6-byte header, with the size at 8 and the offset at
        // 12 inside the entry. For item 3 the entry begins at 54, so these are read at 62 and 66.
        const uint32_t size = Get32(f, 6 + 16 * i + 8), off = Get32(f, 6 + 16 * i + 12);
        out.emplace_back(f.begin() + off, f.begin() + off + size);
    }
    return out;
}

std::vector<std::string> IcoToolLines(const fs::path& p) {
    std::string text;
    // A failed run gives no lines at all, so callers compare the number of lines before they index
    // them.
    if (icotest::Shell("icotool -l " + icotest::Q(p), &text) != 0) return {};
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(at, nl - at);
        // Drop the index field so lines compare across positions.
        const size_t i = line.find("--index=");
        // The space after the field goes with it: "--icon --index=2 --width=48" becomes "--icon
        // --width=48".
        if (i != std::string::npos) line.erase(i, line.find(' ', i) - i + 1);
        if (!line.empty()) lines.push_back(line);
        at = nl + 1;
    }
    return lines;
}

}  // namespace

TEST(MultiItemFile, WriteThenReadIsByteIdentical) {
    NEED_SOURCE();
    for (const fs::path& src : {Src().ico, Src().cur}) {
        SCOPED_TRACE(src.filename().string());
        MultiItemFile m;
        ASSERT_TRUE(m.ReadMultiItemFile(src.string()));
        const Bytes orig = ReadAll(src);
        EXPECT_EQ(m.ItemData, RawItems(orig));
        const fs::path out = Src().dir / ("copy-" + src.filename().string());
        ASSERT_TRUE(m.WriteMultiItemFile(out.string()));
        EXPECT_EQ(ReadAll(out), orig);  // icotool lays items out one after another
        MultiItemFile back;
        ASSERT_TRUE(back.ReadMultiItemFile(out.string()));
        EXPECT_EQ(back.ItemData, m.ItemData);
        // Comparing the raw 16 bytes of each entry covers the fields no other check names, such as
        // the reserved byte, and for the cursor the hot spot.
        EXPECT_EQ(0, std::memcmp(back.Entries.data(), m.Entries.data(), 16 * m.Entries.size()));
        EXPECT_EQ(0, std::memcmp(&back.IconDir, &m.IconDir, 6));
    }
}

TEST(MultiItemFile, EditsKeepEveryOtherItemsBytes) {
    NEED_SOURCE();
    const auto& s = Src();
    const std::vector<Bytes> items = RawItems(s.icoBytes);
    const std::vector<std::string> lines = IcoToolLines(s.ico);
    ASSERT_EQ(lines.size(), 4u);
    MultiItemFile cur;
    ASSERT_TRUE(cur.ReadMultiItemFile(s.cur.string()));
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas that capture nothing, so the cursor file is
        // passed in as an argument.
        void (*edit)(MultiItemFile&, const MultiItemFile& cur);
        std::vector<int> order;  // original item of each new position; 10 = the cursor's item 0
    } cases[] = {
        {"move the PNG to the front", [](MultiItemFile& m, const MultiItemFile&) { m.MoveItem(3, 0); }, {3, 0, 1, 2}},
        {"swap the middle two", [](MultiItemFile& m, const MultiItemFile&) { m.MoveItem(1, 2); }, {0, 2, 1, 3}},
        {"remove the first", [](MultiItemFile& m, const MultiItemFile&) { m.RemoveItem(0); }, {1, 2, 3}},
        {"reverse the order", [](MultiItemFile& m, const MultiItemFile&) { EXPECT_TRUE(m.Reorder({3, 2, 1, 0})); },
         {3, 2, 1, 0}},
        {"an order naming an item twice is refused",
         [](MultiItemFile& m, const MultiItemFile&) { EXPECT_FALSE(m.Reorder({0, 1, 1, 3})); }, {0, 1, 2, 3}},
        {"remove the PNG", [](MultiItemFile& m, const MultiItemFile&) { m.RemoveItem(3); }, {0, 1, 2}},
        {"add an item in the middle",
         [](MultiItemFile& m, const MultiItemFile& c) {
             // The cursor's entry carries the hot spot 4, 6 in wPlanes and wBitCount. Copied
             // unchanged into an icon, it would claim 4 planes and 6 bits.
             ICONDIRENTRY e = c.Entries[0];
             e.wPlanes = 1, e.wBitCount = 1;  // an icon entry's planes and depth
             m.InsertItem(2, e, c.ItemData[0]);
         },
         {0, 1, 10, 2, 3}},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MultiItemFile m;
        ASSERT_TRUE(m.ReadMultiItemFile(s.ico.string()));
        c.edit(m, cur);
        const fs::path out = s.dir / ("edit" + std::to_string(k++) + ".ico");
        ASSERT_TRUE(m.WriteMultiItemFile(out.string()));
        const Bytes b = ReadAll(out);
        const std::vector<Bytes> got = RawItems(b);
        // An ASSERT, because the loop below indexes got by the expected order; the same holds for
        // the lines.
        ASSERT_EQ(got.size(), c.order.size());
        const std::vector<std::string> got_lines = IcoToolLines(out);
        ASSERT_EQ(got_lines.size(), c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i) {
            const int o = c.order[i];
            // 10 lies outside the four real positions and marks the added item, which has no line
            // in the source's listing and is checked by its size and depth instead.
            if (o == 10) {
                EXPECT_EQ(got[i], cur.ItemData[0]);
                EXPECT_NE(got_lines[i].find("--width=32 --height=32 --bit-depth=1"), std::string::npos) << got_lines[i];
            } else {
                EXPECT_EQ(got[i], items[static_cast<size_t>(o)]) << i;
                EXPECT_EQ(got_lines[i], lines[static_cast<size_t>(o)]);
            }
        }
        // Written back unchanged once more.
        MultiItemFile back;
        // The file is written over the very path it was read from, so the write must not depend on
        // the old file still being there unchanged.
        ASSERT_TRUE(back.ReadMultiItemFile(out.string()));
        ASSERT_TRUE(back.WriteMultiItemFile(out.string()));
        EXPECT_EQ(ReadAll(out), b);
    }
}

// The manager's rewrites stream a rearranged file from the held image: the
// same bytes as the edit made in memory, the held image untouched, and
// orders that do not name each item once refused with nothing written.
TEST(MultiItemFile, ArrangedRewritesMatchTheEditsAndLeaveTheImage) {
    NEED_SOURCE();
    const auto& s = Src();
    MultiItemFile cur;
    ASSERT_TRUE(cur.ReadMultiItemFile(s.cur.string()));
    ICONDIRENTRY extra = cur.Entries[0];
    extra.wPlanes = 1, extra.wBitCount = 1;
    struct Case {
        const char* name;
        // Each number names the held item that goes to that place, and -1 marks the place of the
        // added item. That is why {0, -1, 1, 2, 3} is refused when no item is handed in.
        std::vector<int32_t> order;
        bool withExtra;
        void (*edit)(MultiItemFile&, const ICONDIRENTRY&, const Bytes&);  // null: refused
    } cases[] = {
        {"remove the PNG", MultiItemFile::OrderWithout(4, 3), false,
         [](MultiItemFile& m, const ICONDIRENTRY&, const Bytes&) { m.RemoveItem(3); }},
        {"last item first", {3, 0, 1, 2}, false,
         [](MultiItemFile& m, const ICONDIRENTRY&, const Bytes&) { m.Reorder({3, 0, 1, 2}); }},
        {"insert before the second", MultiItemFile::OrderInserting(4, 1), true,
         [](MultiItemFile& m, const ICONDIRENTRY& e, const Bytes& d) { m.InsertItem(1, e, d); }},
        {"insert at the end", MultiItemFile::OrderInserting(4, 4), true,
         [](MultiItemFile& m, const ICONDIRENTRY& e, const Bytes& d) { m.InsertItem(4, e, d); }},
        {"an item named twice", {0, 1, 1, 3}, false, nullptr},
        {"an item out of range", {0, 1, 2, 4}, false, nullptr},
        {"an inserted place without an item", {0, -1, 1, 2, 3}, false, nullptr},
        {"no item at all", {}, false, nullptr},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiItemFile held;
        ASSERT_TRUE(held.ReadMultiItemFile(s.ico.string()));
        const std::vector<Bytes> before = held.ItemData;
        const fs::path out = s.dir / ("arranged" + std::to_string(k++) + ".ico");
        { std::ofstream(out) << "old"; }
        // The entry and its bytes are given together or not at all. The target already holds the
        // text "old", so a success must replace it and a refusal must leave it.
        const bool ok = held.WriteArranged(out.string(), c.order, c.withExtra ? &extra : nullptr,
                                           c.withExtra ? &cur.ItemData[0] : nullptr);
        // Checked before the cases part, so that it holds for written and refused orders alike.
        EXPECT_EQ(held.ItemData, before);
        if (!c.edit) {
            EXPECT_FALSE(ok);
            EXPECT_FALSE(held.LastError().empty());
            EXPECT_EQ(ReadAll(out), (Bytes{'o', 'l', 'd'}));
            continue;
        }
        ASSERT_TRUE(ok) << held.LastError();
        // The edit is made on a copy of the held image, and its serialized bytes are what the
        // streamed file must equal. The order given above and the edit named here must therefore
        // describe the same change.
        MultiItemFile edited = held;
        c.edit(edited, extra, cur.ItemData[0]);
        EXPECT_EQ(ReadAll(out), edited.Serialize());
        EXPECT_EQ(IcoToolLines(out).size(), edited.Entries.size());
    }
}

TEST(MultiItemFile, ItemsOutOfOrderAndWithGaps) {
    NEED_SOURCE();
    const Bytes& f = Src().icoBytes;
    const std::vector<Bytes> items = RawItems(f);
    // Directory as it is; items stored last to first with 3 bytes between them.
    Bytes b(f.begin(), f.begin() + 6 + 16 * 4);
    for (int i = 3; i >= 0; --i) {
        // The filler goes in before the offset is taken, so the entry points past it. The
        // directory is 6 + 64 = 70 bytes long, which puts item 3, stored first, at 73.
        b.insert(b.end(), {0xEE, 0xEE, 0xEE});
        const uint32_t off = static_cast<uint32_t>(b.size());
        std::memcpy(&b[6 + 16 * i + 12], &off, 4);
        b.insert(b.end(), items[i].begin(), items[i].end());
    }
    const fs::path p = Src().dir / "gaps.ico";
    WriteAll(p, b);
    MultiItemFile m;
    ASSERT_TRUE(m.ReadMultiItemFile(p.string()));
    // Items are held in directory order, not in the order they lie in the file, and the filler
    // bytes belong to none of them.
    EXPECT_EQ(m.ItemData, items);
    // Written back only once the offsets follow the layout.
    const fs::path out = Src().dir / "gaps-out.ico";
    // The entries still hold the offsets of the scattered file, which do not match items laid end
    // to end. The write is refused, and no file is left behind.
    EXPECT_FALSE(m.WriteMultiItemFile(out.string()));
    EXPECT_FALSE(fs::exists(out));
    m.SetCanonicalOffsets();
    ASSERT_TRUE(m.WriteMultiItemFile(out.string()));
    // With the gaps gone and the items back in directory order, the bytes equal icotool's own
    // file.
    EXPECT_EQ(ReadAll(out), f);
}

TEST(MultiItemFile, RefusesBrokenFiles) {
    NEED_SOURCE();
    const Bytes& f = Src().icoBytes;
    // Each case changes a fresh copy of the good file, so no damage carries over from one case to
    // the next.
    auto with = [&](auto change) {
        Bytes b = f;
        change(b);
        return b;
    };
    // Copies the number in the machine's own byte order, which matches the file format only on a
    // little-endian machine.
    auto put32 = [](Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    // Two cases sit on either side of the item limit. Bytes 04 80 read as 32772, which is over it.
    // FF 7F read as 32767, which is allowed, but a directory of 6 + 16 * 32767 = 524278 bytes does
    // not fit in the file, so the refusal comes one step later.
    struct Case {
        const char* name;
        Bytes file;
        bool keepsImage;  // refused before anything is read: the image held stays
        std::string reason;  // items numbered as the lists number them ("Ref 1" the first)
    } cases[] = {
        {"type 3", with([](Bytes& b) { b[2] = 3; }), true, "The file does not begin as an icon or cursor file does."},
        {"no items", with([](Bytes& b) { b[4] = 0; }), true, "The file lists no items."},
        {"negative count", with([](Bytes& b) { b[5] = 0x80; }), true,
         "The file is over this program's limit: it lists 32772 items, and at most 32767 items of a file are read."},
        {"directory beyond the end", with([](Bytes& b) { b[4] = 0xFF, b[5] = 0x7F; }), false,
         "the list of items runs past the end of the file"},
        // Its offset and size from the directory; the file ends a byte early.
        {"last item cut short", Bytes(f.begin(), f.end() - 1), false,
         "item 4 is cut short: the file holds " + std::to_string(Get32(f, 6 + 48 + 8) - 1) + " of its " +
             std::to_string(Get32(f, 6 + 48 + 8)) + " bytes"},
        {"offset near 4 GiB", with([&](Bytes& b) { put32(b, 6 + 12, 0xFFFFFFF0u); }), false,
         "item 1 lies beyond the end of the file"},
        {"size near 4 GiB", with([&](Bytes& b) { put32(b, 6 + 8, 0xFFFFFFF0u); }), false, "item 1 has no bytes"},
        {"size 0", with([&](Bytes& b) { put32(b, 6 + 16 + 8, 0); }), false, "item 2 has no bytes"},
        {"neither bitmap nor PNG", with([&](Bytes& b) { b[Get32(b, 6 + 12)] = 0x99; }), false,
         "item 1 is neither a bitmap nor a PNG image"},
        {"PNG without IHDR", with([&](Bytes& b) { b[Get32(b, 6 + 48 + 12) + 12] = 'X'; }), false,
         "item 4 is neither a bitmap nor a PNG image"},
        {"two entries on one item", with([&](Bytes& b) { std::memcpy(&b[6 + 16 + 8], &b[6 + 8], 8); }), false,
         "items 1 and 2 overlap"},
        {"items overlapping by a byte",
         with([&](Bytes& b) { put32(b, 6 + 16 + 12, Get32(b, 6 + 16 + 12) - 1); put32(b, 6 + 16 + 8, Get32(b, 6 + 16 + 8) + 1); }),
         false, "items 1 and 2 overlap"},
        {"every entry on the last item",
         with([&](Bytes& b) {
             // Bytes 8 to 15 of an entry are its size and offset. Copying those of item 4 into the
             // first three entries leaves their widths and depths alone. The reason is matched
             // only by " overlap", so the case does not fix which pair is named.
             for (int i = 0; i < 3; ++i) std::memcpy(&b[6 + 16 * i + 8], &b[6 + 48 + 8], 8);
         }),
         false, " overlap"},
        {"item inside the directory", with([&](Bytes& b) { put32(b, 6 + 16 + 12, 6 + 16); }), false,
         "item 2 overlaps the directory"},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = Src().dir / ("bad" + std::to_string(k++) + ".ico");
        WriteAll(p, c.file);
        MultiItemFile m;
        // A good image is read first, so that after the refusal it can be seen whether the object
        // kept its four items or was emptied.
        ASSERT_TRUE(m.ReadMultiItemFile(Src().ico.string()));
        // No answers are prepared: these refusals must reach the caller through LastError, without
        // a question to the user.
        pix::MsgBoxScript none;
        EXPECT_FALSE(m.ReadMultiItemFile(p.string()));
        EXPECT_TRUE(none.done());
        EXPECT_NE(m.LastError().find(c.reason), std::string::npos) << m.LastError();
        if (c.keepsImage) {
            EXPECT_EQ(m.ItemData.size(), 4u);
        } else {
            // Once reading has begun the old image is given up, and a refusal must leave the
            // object wholly empty: no items, no entries and a count of 0, not part of either file.
            EXPECT_TRUE(m.ItemData.empty());
            EXPECT_TRUE(m.Entries.empty());
            EXPECT_EQ(m.IconDir.idCount, 0);
        }
    }
    MultiItemFile m;
    EXPECT_FALSE(m.ReadMultiItemFile((Src().dir / "missing.ico").string()));
}

// Entries that share bytes are refused before any item is copied: a file
// of 2000 entries on one item would otherwise hold that item 2000 times.
TEST(MultiItemFile, SharedBytesRefusedBeforeCopying) {
    NEED_SOURCE();
    const Bytes& f = Src().icoBytes;
    const uint32_t size = Get32(f, 6 + 32 + 8), off = Get32(f, 6 + 32 + 12);  // the 48 x 48 item
    const int n = 2000;
    // The header of an icon file, with the count low byte first: 2000 is stored as D0 07.
    Bytes b = {0, 0, 1, 0, static_cast<uint8_t>(n & 255), static_cast<uint8_t>(n >> 8)};
    for (int i = 0; i < n; ++i) {
        // The first 8 bytes of the real entry (size, planes and depth) are repeated, followed by
        // the same size and offset. The offset, 6 + 16 * 2000 = 32006, is where the directory ends
        // and the single stored item begins.
        b.insert(b.end(), f.begin() + 6 + 32, f.begin() + 6 + 32 + 8);
        Le32(b, size);
        Le32(b, 6 + 16 * n);
    }
    b.insert(b.end(), f.begin() + off, f.begin() + off + size);
    const fs::path p = Src().dir / "shared.ico";
    WriteAll(p, b);
    MultiItemFile m;
    pix::MsgBoxScript none;
    EXPECT_FALSE(m.ReadMultiItemFile(p.string()));
    EXPECT_TRUE(none.done());
    // The pixels of a 48 x 48 item at 32 bits alone take 9216 bytes, so 2000 copies would need
    // over 18 million bytes from a file of about 2000 entries and one item.
    EXPECT_NE(m.LastError().find("overlap"), std::string::npos) << m.LastError();
    EXPECT_TRUE(m.ItemData.empty());
    // Two items: the second starting on the last byte of the first.
    Bytes two = f;
    // Only the offset moves back by one and the size stays, so a single shared byte is enough for
    // the refusal.
    const uint32_t off1 = Get32(two, 6 + 16 + 12) - 1;
    std::memcpy(&two[6 + 16 + 12], &off1, 4);
    WriteAll(p, two);
    // The same object is used again after a refused read, so the new reason must replace the old
    // one.
    EXPECT_FALSE(m.ReadMultiItemFile(p.string()));
    EXPECT_EQ(m.LastError(), "items 1 and 2 overlap");
}

TEST(MultiItemFile, DiscrepancyQuestion) {
    NEED_SOURCE();
    // Two bitmap items each coded 4 bytes larger than they are (the file
    // grows by 4 zero bytes after each).
    const std::vector<Bytes> items = RawItems(Src().icoBytes);
    MultiItemFile m;
    ASSERT_TRUE(m.ReadMultiItemFile(Src().ico.string()));
    // The item and its coded size grow together, because a write is refused when they disagree.
    // What remains wrong is only that the bitmap's own header accounts for 4 bytes fewer than the
    // entry says.
    for (int i : {0, 1}) m.ItemData[static_cast<size_t>(i)].resize(items[static_cast<size_t>(i)].size() + 4, 0);
    for (int i : {0, 1}) m.Entries[static_cast<size_t>(i)].dwBytesInRes += 4;
    // The growth moves the items behind it: item 2 by 4 bytes, items 3 and 4 by 8. With the old
    // offsets the write below would be refused.
    m.SetCanonicalOffsets();
    const fs::path p = Src().dir / "discrepant.ico";
    ASSERT_TRUE(m.WriteMultiItemFile(p.string()));

    {
        // The script answers Yes to a box holding this text. One answer is prepared for two faulty
        // items, so a second question would have none.
        pix::MsgBoxScript script({{"Proceed anyway?", vbYes}});
        MultiItemFile r;
        EXPECT_TRUE(r.ReadMultiItemFile(p.string()));
        EXPECT_TRUE(script.done());  // asked once; the second item is not questioned
        ASSERT_EQ(script.shown().size(), 1u);
        // The file first, as every box about a file names it.
        const std::string expected = p.string() + "\r\n\r\n" +
                                     "Discrepancy found in coded figure in icon directory entry.\r\n" +
                                     "(Item 1   " + std::to_string(items[0].size()) + " coded as " +
                                     std::to_string(items[0].size() + 4) + ")\r\n\r\nProceed anyway?\r\n";
        EXPECT_EQ(script.shown()[0].prompt, expected);
        EXPECT_EQ(script.shown()[0].title, "Pixolune");
        EXPECT_EQ(r.ItemData.size(), 4u);
    }
    {
        // No ends the read as a refusal and leaves no items, even though the file could have been
        // read.
        pix::MsgBoxScript script({{"Proceed anyway?", vbNo}});
        MultiItemFile r;
        EXPECT_FALSE(r.ReadMultiItemFile(p.string()));
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(r.ItemData.empty());
    }
}

TEST(MultiItemFile, OneItemFiles) {
    NEED_SOURCE();
    MultiItemFile m;
    ASSERT_TRUE(m.ReadMultiItemFile(Src().cur.string()));
    // Each one-item file lists as icotool lists that item of the source.
    const std::vector<std::string> want = IcoToolLines(Src().cur);
    ASSERT_EQ(want.size(), 2u);
    for (int32_t index : {0, 1}) {
        SCOPED_TRACE(index);
        const fs::path out = Src().dir / "one.cur";
        // The last argument is the kind of file to make: 1 a cursor, 0 an icon.
        ASSERT_TRUE(m.WriteItemAsSingleFile(index, out.string(), 1));
        const Bytes b = ReadAll(out);
        // 22 is the 6-byte header and one 16-byte entry; the item follows at once, so the offset
        // field at byte 18 must hold 22 whatever the item's offset was in the source.
        ASSERT_EQ(b.size(), 22 + m.ItemData[static_cast<size_t>(index)].size());
        EXPECT_EQ(Get32(b, 18), 22u);
        EXPECT_EQ(RawItems(b)[0], m.ItemData[static_cast<size_t>(index)]);
        EXPECT_EQ(IcoToolLines(out), std::vector<std::string>{want[static_cast<size_t>(index)]});
    }
    // File kind 0 makes an icon of the same item.
    const fs::path ico = Src().dir / "one.ico";
    ASSERT_TRUE(m.WriteItemAsSingleFile(0, ico.string(), 0));
    const std::vector<std::string> asIcon = IcoToolLines(ico);
    ASSERT_EQ(asIcon.size(), 1u);
    // rfind with start 0 can match only at the very beginning, so this asks whether the line
    // starts with "--icon ".
    EXPECT_EQ(asIcon[0].rfind("--icon ", 0), 0u) << asIcon[0];
    // The cursor file has items 0 and 1, so index 2 is the first one past the end.
    EXPECT_FALSE(m.WriteItemAsSingleFile(2, (Src().dir / "x.cur").string(), 1));
}

TEST(MultiItemFile, FailedWriteKeepsFileAndImage) {
    NEED_SOURCE();
    MultiItemFile m;
    ASSERT_TRUE(m.ReadMultiItemFile(Src().ico.string()));
    // Copies taken before the failing writes, to be compared with the image at the end.
    const auto entries = m.Entries;
    const auto items = m.ItemData;
    // A folder that does not exist.
    EXPECT_FALSE(m.WriteMultiItemFile((Src().dir / "none" / "x.ico").string()));
    // A path that is a folder: nothing replaces it.
    const fs::path folder = Src().dir / "afolder";
    // The folder is given content because an empty one could be removed or replaced without much
    // trace; the inner folder shows that it was left alone.
    fs::create_directories(folder / "inside");
    EXPECT_FALSE(m.WriteMultiItemFile(folder.string()));
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // An image whose item disagrees with its entry is refused before the file is touched.
    const fs::path target = Src().dir / "keep.ico";
    WriteAll(target, Src().icoBytes);
    MultiItemFile bad;
    ASSERT_TRUE(bad.ReadMultiItemFile(target.string()));
    // The item is now one byte shorter than its entry's dwBytesInRes. The target holds a good
    // file, so writing before checking would show as changed bytes.
    bad.ItemData[1].pop_back();
    EXPECT_FALSE(bad.WriteMultiItemFile(target.string()));
    EXPECT_EQ(ReadAll(target), Src().icoBytes);
    EXPECT_EQ(m.ItemData, items);
    // m went through both failed writes above, and neither its items nor its entries may have
    // changed, so that the user's edits can still be saved elsewhere.
    EXPECT_EQ(0, std::memcmp(m.Entries.data(), entries.data(), 16 * entries.size()));
}
