// Rewriting multi-item files from the main window: replacing an entry,
// inserting one into an icon file and appending one to a cursor file, on
// files icotool made (with a raw 256-px PNG entry). The other blocks are
// compared byte for byte, split out by an independent Python reader; the
// new entries are listed by icotool -l and extracted by icotool -x.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "editor/files/icon_entry_info.h"
#include "editor/files/icon_open.h"
#include "editor/files/multi_rewrite.h"
#include "editor/model/kept_file.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_parts.h"
#include "support/bytes_read.h"
#include "support/ico_fixtures.h"
#include "support/same_file_table.h"
#include "support/stuck_folder.h"
#include "platform/answer_within.h"
#include "platform/fileio.h"
#include "platform/paths.h"

using namespace fixtures20;
using namespace pix::editor;

namespace {

class MultiRewrite : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir("rewrite20");
        ASSERT_TRUE(MakeItemPictures(dir_));
        ico_ = dir_ / "multi.ico";
        ASSERT_TRUE(IcoCreate(ico_, FourItemArgs(dir_)));
        // The icon being edited: a 32 x 32 32-bpp icon with alpha.
        ASSERT_TRUE(IcoCreate(dir_ / "edit.ico", Q(dir_ / "a32.png")));
        ASSERT_TRUE(DecodePlannedIcon(PlanIconOpen((dir_ / "edit.ico").string(), false, false, 1), edit_).ok());
        auto item = ItemFromPictures(edit_.image, edit_.mask, edit_.alpha, true);
        ASSERT_TRUE(item.ok()) << item.reason();
        item_ = *item;
    }
    void TearDown() override {
        if (!dir_.empty() && !getenv("KEEP20")) fs::remove_all(dir_);
    }
    // The pixels of entry `index` (1-based) of a file as icotool extracts them.
    icotest::Rgba Pixels(const fs::path& file, int index, const std::string& tag) {
        return ExtractedRgba(file, index, dir_ / (tag + ".png"));
    }
    fs::path dir_, ico_;
    LoadedIcon edit_;
    NewItem item_;
};

TEST_F(MultiRewrite, ReplacingKeepsEveryOtherBlockAndThePngByteForByte) {
    const auto before = PyBlocks(ico_, dir_ / "before");
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[1], testtools::ReadBytes((dir_ / "big.png").string()));
    const RewriteResult r = ReplaceEntryInFile(ico_.string(), 2, item_);
    ASSERT_TRUE(r.ok()) << r.error().message << " " << r.reason();

    const auto after = PyBlocks(ico_, dir_ / "after");
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], testtools::ReadBytes((dir_ / "big.png").string()));  // the PNG block, unchanged
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[2], item_.block);
    const auto list = IcoList(ico_);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_NE(list[2].find("--index=3 --width=32 --height=32 --bit-depth=32"), std::string::npos) << list[2];
    EXPECT_NE(list[1].find("--width=256 --height=256"), std::string::npos) << list[1];
    // The new entry shows the icon being edited.
    const icotest::Rgba want = Pixels(dir_ / "edit.ico", 1, "want");
    EXPECT_EQ(CountMismatches(want, edit_.image, edit_.mask, &edit_.alpha), 0);
    const icotest::Rgba got = Pixels(ico_, 3, "got");
    ASSERT_EQ(got.px.size(), want.px.size());
    EXPECT_EQ(got.px, want.px);
    // The file is laid out back to back behind the directory.
    size_t total = 6 + 16 * 4;
    for (const auto& b : after) total += b.size();
    EXPECT_EQ(fs::file_size(ico_), total);
}

TEST_F(MultiRewrite, InsertingAtTheFrontAndAtTheEnd) {
    const auto before = PyBlocks(ico_, dir_ / "before");
    for (int position : {0, 5}) {
        SCOPED_TRACE(position);
        const RewriteResult r = InsertEntryInFile(ico_.string(), position, item_);
        ASSERT_TRUE(r.ok()) << r.error().message << " " << r.reason();
    }
    const auto after = PyBlocks(ico_, dir_ / "after");
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[0], item_.block);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i + 1], before[i]) << i;
    EXPECT_EQ(after[5], item_.block);
    const auto list = IcoList(ico_);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_NE(list[0].find("--width=32 --height=32 --bit-depth=32"), std::string::npos) << list[0];
    EXPECT_NE(list[2].find("--width=256 --height=256"), std::string::npos) << list[2];
    // A position past the end is refused and writes nothing.
    const auto bytes = testtools::ReadBytes(ico_.string());
    const RewriteResult bad = InsertEntryInFile(ico_.string(), 8, item_);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "Discrepancy found in the position ref to add in " + ico_.string());
    EXPECT_EQ(testtools::ReadBytes(ico_.string()), bytes);
}

TEST_F(MultiRewrite, CursorsKeepTheirHotSpotsAndOnlyCursorFilesTakeCursors) {
    const fs::path cur = dir_ / "two.cur";
    ASSERT_TRUE(IcoCreate(cur, "--cursor -X 3 -Y 4 -b 8 " + Q(dir_ / "p32.png") + " --cursor -X 9 -Y 10 " +
                                   Q(dir_ / "a48.png")));
    ASSERT_TRUE(AppendCursorEntry(cur.string(), item_, 11, 12).ok());
    auto list = IcoList(cur);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NE(list[2].find("--cursor --index=3 --width=32 --height=32 --bit-depth=32"), std::string::npos) << list[2];
    EXPECT_NE(list[2].find("--hotspot-x=11 --hotspot-y=12"), std::string::npos) << list[2];
    // Replacing entry 1 keeps its hot spot.
    ASSERT_TRUE(ReplaceEntryInFile(cur.string(), 0, item_).ok());
    list = IcoList(cur);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NE(list[0].find("--bit-depth=32"), std::string::npos) << list[0];
    EXPECT_NE(list[0].find("--hotspot-x=3 --hotspot-y=4"), std::string::npos) << list[0];
    EXPECT_EQ(Pixels(cur, 3, "c3").px, Pixels(dir_ / "edit.ico", 1, "e1").px);

    struct Refusal {
        const char* name;
        fs::path file;
        const char* message;  // after the file it names
        const char* why;      // the line after the message
    };
    const fs::path six = dir_ / "six.cur";
    std::string args;
    for (int i = 0; i < 6; ++i) args += " --cursor " + Q(dir_ / "p32.png");
    ASSERT_TRUE(IcoCreate(six, args));
    const fs::path pngOnly = dir_ / "png.cur";
    ASSERT_TRUE(IcoCreate(pngOnly, "--cursor -r " + Q(dir_ / "big.png")));
    const Refusal refusals[] = {
        {"an icon file is not a cursor file", ico_, "Destination file does not contain any valid icon.  Cannot proceed.",
         "It is an icon file, not a cursor file."},
        {"six entries", six, "There are already 6 entries in file.  Not allowable.",
         "A cursor is added to a file of at most 5 entries."},
        {"a PNG-only cursor file", pngOnly, "Destination file does not contain any valid icon.  Cannot proceed.",
         "It holds no cursor image stored as a bitmap."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const auto bytes = testtools::ReadBytes(r.file.string());
        const RewriteResult res = AppendCursorEntry(r.file.string(), item_, 1, 1);
        ASSERT_FALSE(res.ok());
        EXPECT_EQ(res.error().message,
                  pix::ShownPath(r.file.string()) + "\r\n\r\n" + r.message + "\r\n" + r.why);
        EXPECT_EQ(testtools::ReadBytes(r.file.string()), bytes);
    }
}

// A file that carries a great deal after its items is rewritten from its
// header, directory and items, read where they lie: the rewrite reads a
// few KB of it, not the whole file, and what followed the items is dropped.
TEST_F(MultiRewrite, AFileWithMuchAfterItsItemsIsRewrittenFromItsItemsAlone) {
    const fs::path cur = dir_ / "two.cur";
    ASSERT_TRUE(IcoCreate(cur, "--cursor -X 3 -Y 4 -b 8 " + Q(dir_ / "p32.png")));
    const uint64_t tail = uint64_t{64} << 20;
    const struct {
        const char* name;
        fs::path file;
        std::function<RewriteResult(const std::string&)> rewrite;
        size_t items;
    } cases[] = {
        {"an item replaced", ico_, [this](const std::string& p) { return ReplaceEntryInFile(p, 2, item_); }, 4},
        {"an item inserted", ico_, [this](const std::string& p) { return InsertEntryInFile(p, 1, item_); }, 5},
        {"a cursor added", cur, [this](const std::string& p) { return AppendCursorEntry(p, item_, 5, 6); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path longer = dir_ / ("long-" + c.file.filename().string());
        fs::copy_file(c.file, longer, fs::copy_options::overwrite_existing);
        const auto items = PyBlocks(longer, dir_ / "items");
        fs::resize_file(longer, fs::file_size(c.file) + tail);
        const uint64_t before = testtools::BytesReadSoFar();
        const RewriteResult r = c.rewrite(longer.string());
        EXPECT_LT(testtools::BytesReadSoFar() - before, uint64_t{4} << 20);
        ASSERT_TRUE(r.ok()) << r.error().message << " " << r.reason();
        EXPECT_LT(fs::file_size(longer), uint64_t{1} << 20) << "what followed the items is gone";
        EXPECT_EQ(IcoList(longer).size(), c.items);
        EXPECT_EQ(PyBlocks(longer, dir_ / "after").front(), items.front()) << "the first item is kept as it was";
    }
}

TEST_F(MultiRewrite, AnEntryTheFileLacksIsNotReplaced) {
    const auto good = testtools::ReadBytes(ico_.string());
    for (int index : {-1, 4, 100}) {
        SCOPED_TRACE(index);
        const RewriteResult r = ReplaceEntryInFile(ico_.string(), index, item_);
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.error().noSuchEntry);
        EXPECT_EQ(r.error().message.rfind("Replacing index is greater than icon entries in file. ", 0), 0u)
            << r.error().message;
    }
    EXPECT_EQ(testtools::ReadBytes(ico_.string()), good);
}

TEST_F(MultiRewrite, BadDirectoriesAndProtectedTargetsWriteNothing) {
    const auto good = testtools::ReadBytes(ico_.string());
    struct Case {
        const char* name;
        size_t at;        // byte to patch
        std::vector<uint8_t> bytes;
    };
    // Entry 1 (the PNG) starts at byte 22: dwBytesInRes at 30, dwImageOffset at 34.
    const Case cases[] = {
        {"a byte count far beyond the file", 30, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"a byte count of 0", 30, {0, 0, 0, 0}},
        {"an offset beyond the file", 34, {0x00, 0x00, 0x00, 0x40}},
        {"idType 3", 2, {3, 0}},
        {"idCount 0", 4, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<ptrdiff_t>(c.at));
        const fs::path f = dir_ / "bad.ico";
        ASSERT_TRUE(testtools::WriteBytes(f.string(), bad));
        IconFileImage image;
        const auto read = ReadIconDirectory(f.string(), image);
        ASSERT_FALSE(read.ok());
        EXPECT_FALSE(read.reason().empty());
        EXPECT_TRUE(image.Entries.empty());
        EXPECT_FALSE(ReplaceEntryInFile(f.string(), 0, item_).ok());
        EXPECT_FALSE(InsertEntryInFile(f.string(), 0, item_).ok());
        EXPECT_EQ(testtools::ReadBytes(f.string()), bad);
    }
    ASSERT_EQ(::chmod(ico_.c_str(), 0444), 0);
    const RewriteResult r = ReplaceEntryInFile(ico_.string(), 0, item_);
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().noSuchEntry);
    // Each names the file first, then says it is read-only.
    EXPECT_EQ(r.error().message, ico_.string() + "\r\n\r\nFile is read-only.");
    const RewriteResult i = InsertEntryInFile(ico_.string(), 0, item_);
    ASSERT_FALSE(i.ok());
    EXPECT_EQ(i.error().message, ico_.string() + "\r\n\r\nFile is read-only.");
    EXPECT_EQ(testtools::ReadBytes(ico_.string()), good);
}

TEST_F(MultiRewrite, OtherContainersFollowTheirItems) {
    ASSERT_TRUE(InsertEntryInFile(ico_.string(), 0, item_).ok());
    IconFileImage image;
    const auto read = ReadIconDirectory(ico_.string(), image);
    ASSERT_TRUE(read.ok()) << read.reason();
    ASSERT_EQ(*read, 5);
    ContainerRecord c[6];
    auto show = [&](int k, int w, int colours, int bits, bool alpha, std::string spec) {
        c[k].FileSpec = spec, c[k].Width = c[k].Height = static_cast<int16_t>(w), c[k].ColorCount = colours;
        c[k].BitCount = static_cast<int16_t>(bits), c[k].HasAlpha = alpha, c[k].ItemIndex = 0;
    };
    show(0, 32, -1, 32, true, ico_.string());  // the current container: untouched
    show(1, 16, 16, 4, false, ico_.string());  // the 16 x 16 item, now entry 1
    show(2, 48, -1, 32, true, ico_.string());  // the 48 x 48 item, now entry 4
    show(3, 32, 256, 8, false, ico_.string()); // the 32 x 32 8-bpp item, now entry 3
    show(4, 64, -1, 32, true, ico_.string());  // no such item: kept
    show(5, 16, 16, 4, false, "/other.ico");
    // Depths come from the entries' headers in the file, as the main window reads them.
    TieContainersToFile(c, 0, ico_.string(), image, [&](int32_t i) { return IconEntryInfoOf(ico::ReadIconFileParts(ico_.string()).bytes, i); });
    const int want[6] = {0, 1, 4, 3, 0, 0};
    const bool multi[6] = {false, true, true, true, false, false};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(c[k].ItemIndex, want[k]) << k;
        EXPECT_EQ(c[k].IsMultiItem, multi[k]) << k;
    }

    // A container that shows the file under another of its names follows
    // too; one whose name differs only in case shows another file.
    fs::create_directories(dir_ / "real");
    const fs::path file = dir_ / "real" / "multi.ico";
    fs::copy_file(ico_, file);
    for (const samefile::Name& n : samefile::NamesOf(file)) {
        show(1, 16, 16, 4, false, n.path);
        c[1].IsMultiItem = false;
        TieContainersToFile(c, 0, file.string(), image, [&](int32_t i) { return IconEntryInfoOf(ico::ReadIconFileParts(file.string()).bytes, i); });
        EXPECT_EQ(c[1].IsMultiItem, n.same) << n.what;
        EXPECT_EQ(c[1].ItemIndex, n.same ? 1 : 0) << n.what;
    }
}

// Two items of the same size and depth: a container follows the one it
// holds, byte for byte, not the first of its kind.
TEST_F(MultiRewrite, AContainerFollowsItsOwnItemAmongItemsOfItsKind) {
    const fs::path twins = dir_ / "twins.ico";
    ASSERT_TRUE(IcoCreate(twins, "-b 4 " + Q(PatternPng(dir_, 16, 16, "mask")) + " -b 4 " +
                                     Q(PatternPng(dir_, 16, 16, "two"))));
    ContainerRecord c[6];
    c[1].FileSpec = twins.string();
    c[1].Width = c[1].Height = 16;
    c[1].ColorCount = 16;
    c[1].BitCount = 4;
    c[1].IsMultiItem = true;
    c[1].ItemIndex = 1;
    c[1].Kept = KeepFileAt(twins.string(), 1);
    ASSERT_TRUE(c[1].Kept);
    ASSERT_TRUE(InsertEntryInFile(twins.string(), 0, item_).ok());
    IconFileImage image;
    ASSERT_TRUE(ReadIconDirectory(twins.string(), image).ok());
    TieContainersToFile(c, 0, twins.string(), image, [&](int32_t i) { return IconEntryInfoOf(ico::ReadIconFileParts(twins.string()).bytes, i); });
    EXPECT_EQ(c[1].ItemIndex, 2);
    EXPECT_EQ(c[1].Kept->item, 2);
    EXPECT_TRUE(CheckKeptFile(twins.string(), *c[1].Kept).Holds());
}

}  // namespace

namespace {

// An icon or cursor file of `items` tiny entries, each `size` bytes
// (the directory gives each its own bytes), and `tail` bytes after them.
std::vector<uint8_t> TinyEntries(int type, int items, int size, int tail) {
    std::vector<uint8_t> b = {0, 0, static_cast<uint8_t>(type), 0, static_cast<uint8_t>(items & 0xFF), static_cast<uint8_t>(items >> 8)};
    const uint32_t first = 6 + 16 * static_cast<uint32_t>(items);
    for (int i = 0; i < items; ++i) {
        const uint32_t at = first + static_cast<uint32_t>(i * size);
        const uint8_t e[16] = {32, 32, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(size), 0, 0, 0,
                               static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at >> 16),
                               static_cast<uint8_t>(at >> 24)};
        b.insert(b.end(), e, e + 16);
    }
    for (int i = 0; i < items * size + tail; ++i) b.push_back(0x28);
    return b;
}

}  // namespace

// Every rewrite writes a file the program's own reader lists again, with
// the entry count it should have: an entry of one byte that the rewrite
// moves to the end of the file is still inside it, and the reader does not
// look past an item's own bytes to decide.
TEST_F(MultiRewrite, EveryRewriteIsReadBackByTheProgramsOwnReader) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int added;  // entries the rewrite adds
        std::function<RewriteResult(const std::string&)> rewrite;
    };
    const auto insert = [&](const std::string& p) { return InsertEntryInFile(p, 0, item_); };
    const auto replace = [&](const std::string& p) { return ReplaceEntryInFile(p, 0, item_); };
    const auto append = [&](const std::string& p) { return AppendCursorEntry(p, item_, 1, 2); };
    const Case cases[] = {
        // The 26-byte cursor a fuzzer found: its one-byte item ends last.
        {"insert before a one-byte item", TinyEntries(2, 1, 1, 3), 1, insert},
        {"insert before two one-byte items", TinyEntries(1, 2, 1, 0), 1, insert},
        {"replace beside a one-byte item", TinyEntries(1, 2, 1, 0), 0,
         [&](const std::string& p) { return ReplaceEntryInFile(p, 1, item_); }},
        {"replace the one-byte item", TinyEntries(2, 1, 1, 3), 0, replace},
        {"append after a one-byte item", TinyEntries(2, 1, 1, 3), 1, append},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir_ / ("tiny" + std::to_string(n++) + ".ico")).string();
        testtools::WriteBytes(path, c.file);
        IconFileImage before;
        const auto read = ReadIconDirectory(path, before);
        ASSERT_TRUE(read.ok()) << read.reason();
        const RewriteResult r = c.rewrite(path);
        if (!r.ok()) continue;  // a refusal writes nothing
        IconFileImage after;
        const auto again = ReadIconDirectory(path, after);
        ASSERT_TRUE(again.ok()) << again.reason();
        EXPECT_EQ(*again, *read + c.added);
    }
}

// A file that lists all the items a directory may hold takes no other: the
// refusal names the file, says why and gives the most, and nothing is
// written.
TEST_F(MultiRewrite, AFullFileTakesNoOtherItemAndSaysTheMost) {
    const std::string path = (dir_ / "full.ico").string();
    const std::vector<uint8_t> full = TinyEntries(1, ico::kMaxDirectoryEntries, 1, 0);
    testtools::WriteBytes(path, full);
    const RewriteResult r = InsertEntryInFile(path, 0, item_);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message.rfind(path + "\r\n\r\n", 0), 0u) << r.error().message;
    EXPECT_NE(r.error().message.find("The file already holds 32767 items, the most an icon or cursor file can hold."),
              std::string::npos)
        << r.error().message;
    EXPECT_EQ(testtools::ReadBytes(path), full);
    // One fewer: the item goes in (a file of more than 2,047 items included).
    const std::string less = (dir_ / "nearly.ico").string();
    testtools::WriteBytes(less, TinyEntries(1, ico::kMaxDirectoryEntries - 1, 1, 0));
    const RewriteResult added = InsertEntryInFile(less, 0, item_);
    ASSERT_TRUE(added.ok()) << added.error().message;
    IconFileImage after;
    const auto count = ReadIconDirectory(less, after);
    ASSERT_TRUE(count.ok()) << count.reason();
    EXPECT_EQ(*count, ico::kMaxDirectoryEntries);
}

// Each rewrite on a folder whose file system stops answering (a network
// mount whose server went away), before its read or in the middle of its
// write: it comes back within the limit while the folder still holds,
// names the file and says nothing was written; when the folder answers
// later, the file holds what it held and no temporary file is left. The
// copy of Add To stops the same way, on its copy's folder.
TEST_F(MultiRewrite, EachRewriteOnAFolderThatStopsComesBackAndWritesNothingLate) {
    using testsupport::StuckFolder;
    using Request = StuckFolder::Request;
    const fs::path cur = dir_ / "two.cur";
    ASSERT_TRUE(IcoCreate(cur, "--cursor -X 3 -Y 4 -b 8 " + Q(dir_ / "p32.png") + " --cursor -X 9 -Y 10 " +
                                   Q(dir_ / "a48.png")));
    const std::vector<uint8_t> icon = testtools::ReadBytes(ico_.string()), cursor = testtools::ReadBytes(cur.string());
    fs::create_directories(dir_ / "remote");
    StuckFolder folder((dir_ / "remote").string(), {{"multi.ico", icon}, {"two.cur", cursor}});
    if (!folder.Mounted()) GTEST_SKIP() << folder.Why();
    folder.Writable();
    const std::string remoteIcon = folder.PathOf("multi.ico"), remoteCursor = folder.PathOf("two.cur");
    IconFileImage listed;
    ASSERT_TRUE(ReadIconDirectory(remoteIcon, listed).ok());
    IconFileImage local;
    ASSERT_TRUE(ReadIconDirectory(ico_.string(), local).ok());
    const struct {
        const char* name;
        const char* file;  // in the folder
        std::function<RewriteResult()> rewrite;
    } rewrites[] = {
        {"an item replaced", "multi.ico",
         [&] { return ReplaceEntryInFile(remoteIcon, 1, item_, &listed.Listing); }},
        {"an item added", "multi.ico", [&] { return InsertEntryInFile(remoteIcon, 0, item_, &listed.Listing); }},
        {"an item added into a copy", "copy.ico",
         [&] { return InsertEntryIntoCopy(ico_.string(), folder.PathOf("copy.ico"), 0, item_, local.Listing); }},
        {"a cursor added", "two.cur", [&] { return AppendCursorEntry(remoteCursor, item_, 1, 2); }},
    };
    const struct {
        const char* name;
        std::function<void(StuckFolder&)> stop;
    } stops[] = {
        {"before its read", [](StuckFolder& f) { f.Hold(); }},
        {"at the new file beside it", [](StuckFolder& f) { f.HoldFrom(Request::Create); }},
    };
    for (const auto& r : rewrites) {
        for (const auto& s : stops) {
            SCOPED_TRACE(std::string(r.name) + ", the folder stopping " + s.name);
            const std::map<std::string, std::optional<std::vector<uint8_t>>> before{
                {"multi.ico", folder.Bytes("multi.ico")}, {"two.cur", folder.Bytes("two.cur")}};
            const std::vector<std::string> names = folder.Names();
            s.stop(folder);
            const RewriteResult result = r.rewrite();
            EXPECT_GT(folder.Held(), 0u) << "the answer came while the folder still held";
            ASSERT_FALSE(result.ok());
            const std::string& box = result.error().message;
            EXPECT_NE(box.find(pix::ShownPath(folder.PathOf(r.file))), std::string::npos) << box;
            EXPECT_NE(box.find("did not answer within a second"), std::string::npos) << box;
            EXPECT_NE(box.find("Nothing was written."), std::string::npos) << box;
            folder.Resume();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (folder.Held() > 0 || pix::answers::Keys().IsOpen("write of " + folder.PathOf(r.file)) ||
                   pix::answers::Keys().IsOpen(folder.PathOf(r.file))) {
                ASSERT_LT(std::chrono::steady_clock::now(), until) << "the work left behind never came back";
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(folder.Bytes("multi.ico"), before.at("multi.ico"));
            EXPECT_EQ(folder.Bytes("two.cur"), before.at("two.cur"));
            EXPECT_EQ(folder.Names(), names) << "a file was made or left";
        }
    }
    // The folder answering, each goes through (from the file as it is then).
    for (const auto& r : rewrites) {
        ASSERT_TRUE(ReadIconDirectory(remoteIcon, listed).ok());
        EXPECT_TRUE(r.rewrite().ok()) << r.name;
    }
    folder.Release();
}
