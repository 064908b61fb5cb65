// Icon and cursor files from Debian packages (doublecmd-common,
// libsdl2-image-tests, shutter, xrdp; fetched and pinned by
// scripts/fetch_samples.sh): opened by the probe's rules, each decoded
// entry compared with icotool -x and each hot spot with icotool -l; the
// items of doublecmd's icon as the manager loads them; entries replaced
// and added beside its 256-px PNG entry, which stays byte for byte; and
// saves that run into the file-size limit (a full disk) keeping the old
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editor/files/icon_open.h"
#include "editor/files/multi_item_entry.h"
#include "editor/files/icon_save.h"
#include "editor/files/multi_rewrite.h"
#include "support/debian_samples.h"
#include "support/file_size_limit.h"
#include "support/ico_fixtures.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

using namespace fixtures20;
using namespace pix::editor;
using edtest::DecodeMultiItemEntry;
using testtools::FileSizeLimit;

namespace {

class RealIconFiles : public ScratchTest {
protected:
    RealIconFiles() : ScratchTest("real20") {}
    // Entry `index` (1-based) of `file` as icotool extracts it.
    icotest::Rgba Extracted(const fs::path& file, int index) {
        return ExtractedRgba(file, index, dir_ / ("x" + std::to_string(++extracts_) + ".png"));
    }
    // The manager's temporary folder (with its trailing "/") in the scratch folder.
    std::string TempFolder() {
        fs::create_directories(dir_ / "tmp");
        return (dir_ / "tmp").string() + "/";
    }
    // A copy of the file in the scratch folder.
    fs::path Copy(const std::string& from, const std::string& name) {
        const fs::path to = dir_ / name;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return to;
    }
    int extracts_ = 0;
};

TEST_F(RealIconFiles, OpenAsTheProbeRulesSay) {
    struct Case {
        const debsamples::File& file;
        int fileType;
        // With messages on (File > Open):
        bool valid, manager, nonSquare;
        // With messages off the chosen entry is decoded directly:
        int index, width, height, bits;
        bool alpha;
    };
    using namespace debsamples;
    const Case cases[] = {
        // Six bitmap entries and a 256-px PNG entry: the manager; the 32 x 32 entry is chosen.
        {kDoublecmdIco, 1, true, true, false, 2, 32, 32, 32, true},
        // 33 x 32 and 22 x 22 entries are of no class: the 16 x 16 8-bpp one is chosen.
        {kDoublecmdFolderLink, 1, true, true, false, 2, 16, 16, 8, false},
        // A cursor whose entry gives 0 bits: the bitmap header's 8 bpp counts.
        {kDoublecmdArrowCopy, 2, true, false, false, 0, 32, 32, 8, false},
        // One 23 x 42 entry: the non-square question, then a direct load.
        {kSdlSampleIco, 1, true, false, true, 0, 23, 42, 24, false},
        {kShutterNormal, 2, true, false, false, 0, 32, 32, 32, true},
        {kShutterHandwriting, 2, true, false, false, 0, 32, 32, 32, true},
        {kShutterDiagonal, 2, true, false, false, 0, 32, 32, 32, true},
        {kShutterAlternate, 2, true, false, false, 0, 32, 32, 32, true},
        {kXrdpCursor0, 2, true, false, false, 0, 32, 32, 1, false},
        {kXrdpCursor1, 2, true, false, false, 0, 32, 32, 1, false},
    };
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.path);
        const std::string path = debsamples::FindOrNote(c.file, skipped);
        if (path.empty()) continue;
        const IconOpenPlan asked = PlanIconOpen(path, true, false, c.fileType);
        EXPECT_EQ(asked.valid, c.valid);
        EXPECT_EQ(asked.toManager, c.manager);
        EXPECT_EQ(asked.nonSquare, c.nonSquare);

        const IconOpenPlan plan = PlanIconOpen(path, false, false, c.fileType);
        ASSERT_TRUE(plan.valid);
        ASSERT_FALSE(plan.toManager);
        EXPECT_EQ(plan.probe.index, c.index);
        LoadedIcon out;
        const pix::Status st = DecodePlannedIcon(plan, out);
        ASSERT_TRUE(st.ok()) << st.reason();
        const ContainerRecord& r = out.record;
        EXPECT_EQ(r.Width, c.width);
        EXPECT_EQ(r.Height, c.height);
        EXPECT_EQ(r.BitCount, c.bits);
        EXPECT_EQ(r.HasAlpha, c.alpha);
        EXPECT_EQ(r.IsCursor, c.fileType == 2);
        EXPECT_EQ(r.IsMultiItem, c.manager);
        EXPECT_EQ(r.FileSpec, path);

        const auto list = IcoList(path);
        ASSERT_GT(list.size(), static_cast<size_t>(c.index)) << "icotool -l lists too few entries";
        const std::string& line = list[c.index];
        EXPECT_EQ(ListedValue(line, "width"), c.width) << line;
        EXPECT_EQ(ListedValue(line, "height"), c.height) << line;
        if (c.fileType == 2) {
            EXPECT_EQ(r.HotspotX, ListedValue(line, "hotspot-x")) << line;
            EXPECT_EQ(r.HotspotY, ListedValue(line, "hotspot-y")) << line;
        } else {
            EXPECT_EQ(r.HotspotX, 0);
            EXPECT_EQ(r.HotspotY, 0);
        }
        const icotest::Rgba ref = Extracted(path, c.index + 1);
        ASSERT_EQ(ref.width, c.width);
        ASSERT_EQ(ref.height, c.height);
        EXPECT_EQ(CountMismatches(ref, out.image, out.mask, c.alpha ? &out.alpha : nullptr), 0);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// The 23 x 42 cursor is refused by the cursor probe, which takes square
// entries only: the plan is invalid, so nothing is decoded.
TEST_F(RealIconFiles, SdlNonSquareCursorIsRefused) {
    PIX_SAMPLE_OR_SKIP(cur, debsamples::kSdlSampleCur);
    for (bool messages : {true, false}) {
        const IconOpenPlan plan = PlanIconOpen(cur, messages, false, 2);
        EXPECT_TRUE(plan.cursor);
        EXPECT_FALSE(plan.valid);
        EXPECT_FALSE(plan.toManager);
    }
    // A path ending ".cur" is a cursor whatever the file type says.
    EXPECT_FALSE(PlanIconOpen(cur, true, false, 1).valid);
    LoadedIcon out;
    EXPECT_FALSE(DecodePlannedIcon(PlanIconOpen(cur, false, false, 2), out).ok());
}

// Every bitmap item as the manager's Load decodes it: doublecmd's icon
// (32 bpp, 16 to 128 px) and its folder icon (33 x 32, 22 x 22, and an 8-bpp
// 16 x 16); a PNG item is listed but not edited.
TEST_F(RealIconFiles, ItemsLoadThroughTheManager) {
    struct Case {
        const debsamples::File& file;
        std::vector<int> bits;  // of the bitmap items, in file order
        int pngItem;            // -1: none
    };
    const Case cases[] = {
        {debsamples::kDoublecmdIco, {32, 32, 32, 32, 32, 32}, 6},
        {debsamples::kDoublecmdFolderLink, {32, 32, 8}, -1},
    };
    const std::string temp = TempFolder();
    std::string skipped;
    for (const Case& c : cases) {
        const std::string ico = debsamples::FindOrNote(c.file, skipped);
        if (ico.empty()) continue;
        const auto list = IcoList(ico);
        ASSERT_EQ(list.size(), c.bits.size() + (c.pngItem >= 0 ? 1 : 0)) << ico;
        for (int item = 0; item < static_cast<int>(c.bits.size()); ++item) {
            SCOPED_TRACE(list[item]);
            LoadedIcon out;
            const pix::Status st = DecodeMultiItemEntry(ico, item, temp, out);
            ASSERT_TRUE(st.ok()) << st.reason();
            EXPECT_EQ(out.record.FileSpec, ico);
            EXPECT_TRUE(out.record.IsMultiItem);
            EXPECT_EQ(out.record.ItemIndex, item);
            EXPECT_EQ(out.record.Width, ListedValue(list[item], "width"));
            EXPECT_EQ(out.record.Height, ListedValue(list[item], "height"));
            EXPECT_EQ(out.record.BitCount, c.bits[item]);
            EXPECT_EQ(out.record.HasAlpha, c.bits[item] == 32);
            EXPECT_EQ(CountMismatches(Extracted(ico, item + 1), out.image, out.mask,
                                      out.record.HasAlpha ? &out.alpha : nullptr),
                      0);
            EXPECT_TRUE(fs::is_empty(temp));
        }
        if (c.pngItem >= 0) {
            LoadedIcon none;
            EXPECT_FALSE(DecodeMultiItemEntry(ico, c.pngItem, temp, none).ok());
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Real cursors and an item of doublecmd's icon saved again: icotool lists
// the depth (and the hot spot given) and extracts the same pixels.
TEST_F(RealIconFiles, SavedAgainWithTheSamePixels) {
    struct Case {
        const debsamples::File& file;
        int item;       // -1: the file opened directly
        bool cursor;    // saved as a cursor
        int depth;
    };
    using namespace debsamples;
    const Case cases[] = {
        {kXrdpCursor1, -1, true, 1},
        {kDoublecmdArrowCopy, -1, true, 8},
        {kShutterHandwriting, -1, true, 32},
        {kDoublecmdIco, 3, false, 32},
        {kDoublecmdFolderLink, 2, false, 8},
    };
    const std::string temp = TempFolder();
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.path);
        const std::string path = debsamples::FindOrNote(c.file, skipped);
        if (path.empty()) continue;
        LoadedIcon icon;
        if (c.item < 0) ASSERT_TRUE(DecodePlannedIcon(PlanIconOpen(path, false, false, c.cursor ? 2 : 1), icon).ok());
        else ASSERT_TRUE(DecodeMultiItemEntry(path, c.item, temp, icon).ok());
        const icotest::Rgba want = Extracted(path, c.item < 0 ? 1 : c.item + 1);
        ContainerRecord rec = icon.record;
        rec.Changed = true;
        const fs::path out = dir_ / (c.cursor ? "again.cur" : "again.ico");
        const int16_t hotX = rec.HotspotX, hotY = rec.HotspotY;
        const pix::BoxStatus s = c.cursor ? SaveCursorFile(icon.image, icon.mask, icon.alpha, out.string(), hotX, hotY, rec)
                                      : SaveIconFile(icon.image, icon.mask, icon.alpha, out.string(), rec);
        ASSERT_TRUE(s.ok()) << s.error().message;
        // An icon saved is its container's file now; a cursor written is a
        // copy, and the window decides whether it was the icon's own file.
        EXPECT_EQ(rec.Changed, c.cursor);
        const auto list = IcoList(out);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(ListedValue(list[0], "bit-depth"), c.depth) << list[0];
        if (c.cursor) {
            EXPECT_EQ(ListedValue(list[0], "hotspot-x"), hotX) << list[0];
            EXPECT_EQ(ListedValue(list[0], "hotspot-y"), hotY) << list[0];
        }
        const icotest::Rgba got = Extracted(out, 1);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        EXPECT_EQ(Differences(got, want), 0);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST_F(RealIconFiles, ReplaceAndAddOnDoublecmdKeepThePngBlock) {
    PIX_SAMPLE_OR_SKIP(original, debsamples::kDoublecmdIco);
    // The icon being edited: a 32 x 32 item of the file itself, drawn over.
    LoadedIcon edit;
    const std::string temp = TempFolder();
    ASSERT_TRUE(DecodeMultiItemEntry(original, 2, temp, edit).ok());
    edit.image.PSet(5, 5, win::RGB(1, 2, 3));
    edit.mask.PSet(5, 5, 0);
    edit.alpha(5, 5) = 255;
    auto made = ItemFromPictures(edit.image, edit.mask, edit.alpha, true);
    ASSERT_TRUE(made.ok()) << made.reason();
    const NewItem item = *made;

    const auto before = PyBlocks(original, dir_ / "before");
    ASSERT_EQ(before.size(), 7u);
    ASSERT_EQ(std::vector<uint8_t>(before[6].begin(), before[6].begin() + 4), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
    // The PNG entry as icotool -x writes it.
    const fs::path pngBefore = dir_ / "png-before.png";
    ASSERT_TRUE(IcoExtract(original, 7, pngBefore));

    struct Case {
        const char* name;
        std::function<RewriteResult(const std::string&)> run;
        int count;     // entries after
        int newAt;     // 0-based index of the new entry
        int pngAt;     // 0-based index of the PNG entry after
    };
    const Case cases[] = {
        {"replace the 32 x 32 entry", [&](const std::string& p) { return ReplaceEntryInFile(p, 2, item); }, 7, 2, 6},
        {"replace the 16 x 16 entry", [&](const std::string& p) { return ReplaceEntryInFile(p, 0, item); }, 7, 0, 6},
        {"add at the front", [&](const std::string& p) { return InsertEntryInFile(p, 0, item); }, 8, 0, 7},
        {"add behind the PNG entry", [&](const std::string& p) { return InsertEntryInFile(p, 7, item); }, 8, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = Copy(original, "doublecmd.ico");
        const RewriteResult r = c.run(f.string());
        ASSERT_TRUE(r.ok()) << r.error().message << " " << r.reason();

        const auto after = PyBlocks(f, dir_ / "after");
        ASSERT_EQ(after.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(after[c.pngAt], before[6]) << "the PNG block changed";
        EXPECT_EQ(after[c.newAt], item.block);
        // Every other block is the old one, in the old order.
        size_t old = 0;
        for (int i = 0; i < c.count; ++i) {
            if (i == c.newAt) {
                if (c.count == 7) ++old;  // the replaced one
                continue;
            }
            EXPECT_EQ(after[i], before[old]) << "block " << i;
            ++old;
        }
        // The offsets were recomputed: the blocks lie back to back behind the directory.
        size_t total = 6 + 16 * static_cast<size_t>(c.count);
        for (const auto& b : after) total += b.size();
        EXPECT_EQ(fs::file_size(f), total);

        const auto list = IcoList(f);
        ASSERT_EQ(list.size(), static_cast<size_t>(c.count)) << "icotool -l does not list every entry";
        EXPECT_EQ(ListedValue(list[c.pngAt], "width"), 256) << list[c.pngAt];
        EXPECT_EQ(ListedValue(list[c.newAt], "width"), 32) << list[c.newAt];
        EXPECT_EQ(ListedValue(list[c.newAt], "bit-depth"), 32) << list[c.newAt];
        // icotool -x gives the same PNG file as before (cmp).
        const fs::path pngAfter = dir_ / "png-after.png";
        ASSERT_TRUE(IcoExtract(f, c.pngAt + 1, pngAfter));
        EXPECT_EQ(Shell("cmp " + Q(pngBefore) + " " + Q(pngAfter)), 0);
        // The new entry holds the edited pixels.
        const icotest::Rgba got = Extracted(f, c.newAt + 1);
        EXPECT_EQ(CountMismatches(got, edit.image, edit.mask, &edit.alpha), 0);
        EXPECT_EQ(got.at(5, 5)[0], 1);
        EXPECT_EQ(got.at(5, 5)[3], 255);
    }
    // The cursor command refuses an icon file and leaves it whole.
    const fs::path f = Copy(original, "doublecmd.ico");
    const auto bytes = testtools::ReadBytes(f.string());
    EXPECT_FALSE(AppendCursorEntry(f.string(), item, 1, 1).ok());
    EXPECT_EQ(testtools::ReadBytes(f.string()), bytes);
}

TEST_F(RealIconFiles, SavesOntoAFullDiskKeepTheOldFile) {
    PIX_SAMPLE_OR_SKIP(cur, debsamples::kShutterNormal);
    LoadedIcon icon;
    ASSERT_TRUE(DecodePlannedIcon(PlanIconOpen(cur, false, false, 2), icon).ok());
    // The old files are small; the new ones (a 32-bpp 32 x 32 picture) are not.
    const fs::path ico = dir_ / "old.ico", bmp = dir_ / "old.bmp", oldCur = dir_ / "old.cur";
    for (const fs::path& p : {ico, bmp, oldCur}) ASSERT_TRUE(testtools::WriteBytes(p.string(), {1, 2, 3, 4}));
    pix::PictureBox onWhite;
    ASSERT_TRUE(ComposeOnScreenColor(icon.image, icon.mask, icon.alpha, icon.record.HasAlpha, 0xFFFFFF, onWhite));
    struct Case {
        const char* name;
        fs::path path;
        const char* reason;  // part of the reason shown
        rlim_t limit;        // below the new file's size
        std::function<pix::BoxStatus(ContainerRecord&)> save;
    };
    const Case cases[] = {
        {"icon", ico, "File too large", 1024,
         [&](ContainerRecord& r) { return SaveIconFile(icon.image, icon.mask, icon.alpha, ico.string(), r); }},
        {"cursor", oldCur, "File too large", 1024,
         [&](ContainerRecord& r) { return SaveCursorFile(icon.image, icon.mask, icon.alpha, oldCur.string(), 3, 4, r); }},
        {"bitmap with alpha", bmp, "File too large", 1024,
         [&](ContainerRecord& r) { return SaveBitmapFile(icon.image, icon.mask, icon.alpha, r, bmp.string(), true); }},
        {"bitmap composed on white", bmp, "File too large", 1024,
         [&](ContainerRecord& r) { return SaveBitmapFile(onWhite, icon.mask, icon.alpha, r, bmp.string(), false); }},
        {"the mask as a bitmap", bmp, "File too large", 128,  // 190 bytes at 1 bpp
         [&](ContainerRecord& r) { return SaveBitmapFile(icon.mask, icon.mask, icon.alpha, r, bmp.string(), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerRecord rec = icon.record;
        rec.Changed = true;
        pix::BoxStatus s;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.ok());
            s = c.save(rec);
        }
        ASSERT_FALSE(s.ok());
        // The box names the file, then says what failed and why.
        EXPECT_EQ(s.error().message.rfind(pix::ShownPath(c.path.string()) + "\r\n\r\nFailed to save", 0), 0u)
            << s.error().message;
        EXPECT_NE(s.error().message.find(pix::ReasonSentence(s.reason())), std::string::npos) << s.error().message;
        EXPECT_NE(s.reason().find(c.reason), std::string::npos) << s.reason();
        EXPECT_TRUE(rec.Changed);
        EXPECT_EQ(rec.FileSpec, cur);
        EXPECT_EQ(testtools::ReadBytes(c.path.string()), (std::vector<uint8_t>{1, 2, 3, 4}));
    }
    // No temporary file is left beside the targets.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old.bmp", "old.cur", "old.ico"}));
    // Without the limit the same saves succeed.
    ContainerRecord rec = icon.record;
    EXPECT_TRUE(SaveIconFile(icon.image, icon.mask, icon.alpha, ico.string(), rec).ok());
}

TEST_F(RealIconFiles, RewritesOntoAFullDiskKeepTheOldFile) {
    PIX_SAMPLE_OR_SKIP(original, debsamples::kDoublecmdIco);
    LoadedIcon edit;
    const std::string temp = TempFolder();
    ASSERT_TRUE(DecodeMultiItemEntry(original, 3, temp, edit).ok());
    auto item = ItemFromPictures(edit.image, edit.mask, edit.alpha, true);
    ASSERT_TRUE(item.ok());
    const fs::path f = Copy(original, "doublecmd.ico");
    const auto bytes = testtools::ReadBytes(f.string());
    RewriteResult replaced, added;
    {
        FileSizeLimit limit(64 * 1024);  // the file is about 103 KB
        ASSERT_TRUE(limit.ok());
        replaced = ReplaceEntryInFile(f.string(), 3, *item);
        added = InsertEntryInFile(f.string(), 0, *item);
    }
    ASSERT_FALSE(replaced.ok());
    // The file first, what failed, then why.
    EXPECT_EQ(replaced.error().message.rfind(f.string() + "\r\n\r\nFailed to save current icon to designated file.\r\n", 0),
              0u)
        << replaced.error().message;
    EXPECT_NE(replaced.reason().find("File too large"), std::string::npos) << replaced.reason();
    ASSERT_FALSE(added.ok());
    EXPECT_FALSE(added.error().message.empty());
    EXPECT_NE(added.reason().find("File too large"), std::string::npos) << added.reason();
    EXPECT_EQ(testtools::ReadBytes(f.string()), bytes);
}

}  // namespace
