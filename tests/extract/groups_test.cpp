// Icon and cursor groups and single items of real DLLs: written files
// against wrestool's and icotool's, item lines, sizes and the size check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "extract/group_writer.h"
#include "extract/icon_groups.h"
#include "extract/one_image.h"
#include "extract/pe_image.h"
#include "extract_fixture.h"

using namespace pix::extract;
using namespace basWyDLLlib;
using testtools::Quote;

namespace {

std::string WrestoolNameArg(const ResKey& k) { return k.isString ? k.name : std::to_string(k.id); }

// Pixels of every image of an icon or cursor file, as icotool extracts them
// and ImageMagick reads the PNGs (RGBA), with the hot spots icotool lists.
struct Extracted {
    std::vector<std::vector<uint8_t>> images;
    std::string listing;
};
Extracted IcotoolExtract(const std::string& file, const std::string& scratch) {
    Extracted e;
    e.images = extract_fixture::IcotoolImages(file, scratch, &e.listing);
    return e;
}

}  // namespace

TEST(IconGroups, GroupFilesEqualWrestoolsForIconGroups) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    for (const std::string& dll : {fx.dll32, fx.dll64}) {
        auto lib = PeImage::Load(dll);
        ASSERT_TRUE(lib.ok()) << lib.reason();
        const ResourceCatalogue cat = CatalogueType(*lib, RT_GROUP_ICON);
        ASSERT_EQ(cat.Count(), 5);
        for (int32_t p = 1; p <= cat.Count(); ++p) {
            SCOPED_TRACE(dll + " group " + std::to_string(p));
            const std::string ours = dir / ("ours" + std::to_string(p) + ".ico");
            auto st = SaveGroupAsIconFile(*lib, cat, p, ours);
            ASSERT_TRUE(st.ok()) << st.reason();
            const std::vector<uint8_t> theirs =
                extract_fixture::WrestoolGroup(dll, WrestoolNameArg(cat.nameKeys[p - 1]), cat.languages[p - 1]);
            ASSERT_FALSE(theirs.empty());
            const pix::Bytes mine = testtools::ReadBytes(ours);
            // wrestool appends as many bytes past the last image as the group
            // resource holds; every byte its directory describes is ours.
            auto group = ReadGroupAt(*lib, cat, p);
            ASSERT_TRUE(group.ok());
            const size_t groupBytes = kGroupDirSize + kGroupEntrySize * group->entries.size();
            ASSERT_EQ(theirs.size(), mine.size() + groupBytes);
            EXPECT_TRUE(std::equal(mine.begin(), mine.end(), theirs.begin()));
        }
    }
}

TEST(IconGroups, CursorGroupsKeepPixelsAndHotSpots) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    auto lib = PeImage::Load(fx.dll64);
    ASSERT_TRUE(lib.ok());
    const ResourceCatalogue cat = CatalogueType(*lib, RT_GROUP_CURSOR);
    ASSERT_EQ(cat.Count(), 2);
    // Language 1031 holds c2.cur, 1033 c1.cur (languages sorted by id).
    const struct {
        const char* source;
        const char* hot;
    } expect[] = {{"c2.cur", "--hotspot-x=3 --hotspot-y=4"}, {"c1.cur", "--hotspot-x=5 --hotspot-y=7"}};
    for (int32_t p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        const std::string ours = dir / ("group" + std::to_string(p) + ".cur");
        auto st = SaveGroupAsIconFile(*lib, cat, p, ours);
        ASSERT_TRUE(st.ok()) << st.reason();
        const Extracted a = IcotoolExtract(ours, dir / "a");
        const Extracted b = IcotoolExtract(fx.dir + "/" + expect[p - 1].source, dir / "b");
        EXPECT_EQ(a.listing, b.listing);
        EXPECT_NE(a.listing.find(expect[p - 1].hot), std::string::npos) << a.listing;
        ASSERT_EQ(a.images.size(), b.images.size());
        EXPECT_EQ(a.images, b.images);

        // Each item on its own: a one-image cursor with the same pixels.
        auto g = ReadGroupAt(*lib, cat, p);
        ASSERT_TRUE(g.ok());
        for (size_t i = 0; i < g->entries.size(); ++i) {
            const std::string one = dir / ("item" + std::to_string(i) + ".cur");
            ASSERT_TRUE(SaveGroupItem(*lib, cat, p, static_cast<int32_t>(i), one).ok());
            const Extracted c = IcotoolExtract(one, dir / "c");
            ASSERT_EQ(c.images.size(), 1u);
            EXPECT_EQ(c.images[0], b.images[i]);
            EXPECT_NE(c.listing.find(expect[p - 1].hot), std::string::npos);
        }
    }
}

TEST(IconGroups, SingleItemsAsOneImageFiles) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    auto lib = PeImage::Load(fx.dll32);
    ASSERT_TRUE(lib.ok());
    const ResourceCatalogue icons = CatalogueType(*lib, RT_ICON);
    const ResourceCatalogue cursors = CatalogueType(*lib, RT_CURSOR);
    ASSERT_GT(icons.Count(), 0);
    ASSERT_GT(cursors.Count(), 0);
    const Extracted g1 = IcotoolExtract(fx.dir + "/g1.ico", dir / "g1");

    // The items of group "1" (g1.ico) are the icons its entries name.
    const ResourceCatalogue groups = CatalogueType(*lib, RT_GROUP_ICON);
    auto loaded = LoadGroupItemPictures(*lib, groups, 3, -1);
    ASSERT_TRUE(loaded.ok()) << loaded.reason();
    ASSERT_EQ(loaded->items.size(), 4u);
    for (size_t i = 0; i < loaded->items.size(); ++i) {
        SCOPED_TRACE(i);
        int32_t pos = 0;
        for (int32_t k = 1; k <= icons.Count(); ++k)
            if (icons.nameKeys[k - 1] == ResKey::Id(loaded->group.entries[i].nId)) pos = k;
        ASSERT_GT(pos, 0);
        auto item = FormIconInIndividual(*lib, icons, pos);
        ASSERT_TRUE(item.ok()) << item.reason();
        const std::string file = dir / ("one" + std::to_string(i) + ".ico");
        testtools::WriteBytes(file, item->fileImage);
        const Extracted e = IcotoolExtract(file, dir / "one");
        ASSERT_EQ(e.images.size(), 1u);
        EXPECT_EQ(e.images[0], g1.images[i]);
    }
    // The 256 x 256 PNG item reports its IHDR size and the depth of RGBA.
    EXPECT_TRUE(loaded->items[3].facts.isPng);
    // A cursor item: the hot spot moves into the entry.
    auto cur = FormIconInIndividual(*lib, cursors, 1);
    ASSERT_TRUE(cur.ok());
    EXPECT_TRUE(cur->cursor);
    EXPECT_EQ(pix::ReadLE16(&cur->fileImage[2]), 2);
    EXPECT_EQ(cur->fileImage.size() + 4, 22 + pix::ReadLE32(&cur->fileImage[14]) + 4u);
}

TEST(IconGroups, ListingLinesSizesAndSearch) {
    EXTRACT_NEED_FIXTURE();
    auto lib = PeImage::Load(fx.dll64);
    ASSERT_TRUE(lib.ok());
    const ResourceCatalogue cat = CatalogueType(*lib, RT_GROUP_ICON);
    auto listing = ListAllGroupItems(*lib, cat);
    ASSERT_TRUE(listing.ok()) << listing.reason();
    // Groups: 1 "200" = g1, 2 "NAMED" = g2, 3 "1" = g1, 4 100/1031 = g1, 5 100/1033 = g2.
    ASSERT_EQ(listing->lines.size(), 4u + 2 + 4 + 4 + 2);
    EXPECT_EQ(listing->lines[0], "Ref 001-01  \t(Directory: 04 BPP   016 x 016   00296)\t4 BPP\t16 - Color\t      016 x 016");
    EXPECT_EQ(listing->lines[1], "Ref 001-02  \t(Directory: 08 BPP   032 x 032   02216)\t8 BPP\t256 - Color\t      032 x 032");
    EXPECT_EQ(listing->lines[2], "Ref 001-03  \t(Directory: 32 BPP   048 x 048   09640)\t32 BPP\tWith Alpha\t      048 x 048");
    EXPECT_EQ(listing->lines[3].rfind("Ref 001-04  \t(Directory: 32 BPP   256 x 256   ", 0), 0u);  // icotool declares 32 bits
    EXPECT_NE(listing->lines[3].find("\t(..PNG..)\t      256 x 256"), std::string::npos) << listing->lines[3];
    EXPECT_EQ(listing->lines[4], "Ref 002-01  \t(Directory: 01 BPP   032 x 032   00304)\t1 BPP\t2 - Color\t      032 x 032");
    EXPECT_EQ(listing->lines[5], "Ref 002-02  \t(Directory: 24 BPP   032 x 032   03240)\t24 BPP\tTrue-Color\t      032 x 032");
    const std::vector<std::string> sizes = {"016 x 016", "032 x 032", "048 x 048", "256 x 256"};
    EXPECT_EQ(listing->sizes, sizes);

    EXPECT_EQ(SeekIconIndexInGroup(*lib, cat, 1, 32, 32, 8), 1);
    EXPECT_EQ(SeekIconIndexInGroup(*lib, cat, 1, 32, 32, 32), -1);
    EXPECT_EQ(SeekIconIndexInGroup(*lib, cat, 2, 32, 32, 24), 1);
    EXPECT_EQ(SeekIconIndexInGroup(*lib, cat, 9, 32, 32, 24), -1);
    auto beyond = LoadGroupItemPictures(*lib, cat, 1, 7);
    EXPECT_TRUE(beyond.ok());

    const ResourceCatalogue none;
    auto empty = ListAllGroupItems(*lib, none);
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.reason(), kNoGroupMessage);
}

// A group item whose bytes disagree with its header: the size message,
// nothing written for the group, and a bulk save that passes over that item
// alone and says so.
TEST(IconGroups, UnreadableItemRefusesTheGroupSaveAndIsSkippedInBulk) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    pix::Bytes bytes = testtools::ReadBytes(fx.dll64);
    auto lib0 = PeImage::Parse(bytes);
    ASSERT_TRUE(lib0.ok());
    const ResourceCatalogue cat0 = CatalogueType(*lib0, RT_GROUP_ICON);
    auto g = ReadGroupAt(*lib0, cat0, 2);  // g2: 1 bit and 24 bits
    ASSERT_TRUE(g.ok());
    const auto* leaf = lib0->find(ResKey::Id(RT_ICON), ResKey::Id(g->entries[1].nId), 1033);
    ASSERT_NE(leaf, nullptr);
    const int64_t at = lib0->rvaToOffset(leaf->dataRva, leaf->size);
    pix::WriteLE32(&bytes[static_cast<size_t>(at) + 4], 33);  // biWidth 33: no longer fits its bytes
    auto lib = PeImage::Parse(bytes);
    ASSERT_TRUE(lib.ok());
    const ResourceCatalogue cat = CatalogueType(*lib, RT_GROUP_ICON);

    auto loaded = LoadGroupItemPictures(*lib, cat, 2, -1);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.reason(), "Length of bytes array: 3262   v   Bytes required: 3518\r\n\r\n"
                               "For info:  bytes in the directory entry 3240,  image size in the bitmap header " +
                                   std::to_string(pix::ReadLE32(&bytes[static_cast<size_t>(at) + 20])));

    const std::string file = dir / "group.ico";
    EXPECT_FALSE(SaveGroupAsIconFile(*lib, cat, 2, file).ok());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(SaveGroupItem(*lib, cat, 2, 1, file).ok());
    EXPECT_FALSE(std::filesystem::exists(file));

    const BulkSaveReport report =
        SaveGroupItemsSeparately(*lib, cat, 2, PlanGroupItemFiles(*lib, cat, 2, dir / "Group2"));
    EXPECT_TRUE(report.failure.empty());
    ASSERT_EQ(report.written.size(), 1u);
    EXPECT_EQ(report.written[0], dir / "Group2_032x032_1_0.ico");
    EXPECT_EQ(report.skipped.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "Group2_033x032_24_1.ico"));
    EXPECT_EQ(SkippedMessage(static_cast<int32_t>(report.skipped.size())), "1  item(s) skipped.");

    // The readable item written alone is the one-image file icotool reads back.
    const Extracted e = IcotoolExtract(report.written[0], dir / "x");
    const Extracted src = IcotoolExtract(fx.dir + "/g2.ico", dir / "y");
    ASSERT_EQ(e.images.size(), 1u);
    EXPECT_EQ(e.images[0], src.images[0]);
}

TEST(IconGroups, BulkSaveNamesEveryItem) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    auto lib = PeImage::Load(fx.dll32);
    ASSERT_TRUE(lib.ok());
    const ResourceCatalogue cat = CatalogueType(*lib, RT_GROUP_ICON);
    const ItemFilesPlan plan = PlanGroupItemFiles(*lib, cat, 1, SeparateFilesBase(dir / "Group1.ICO"));
    const std::vector<std::string> names = {dir / "Group1_016x016_4_0.ico", dir / "Group1_032x032_8_1.ico",
                                            dir / "Group1_048x048_32_2.ico", dir / "Group1_256x256_3.png"};
    // Named before anything is written, and written under those names.
    std::vector<std::string> planned;
    for (const ItemFileJob& f : plan.files) planned.push_back(f.path);
    EXPECT_EQ(planned, names);
    EXPECT_FALSE(std::filesystem::exists(names[0]));
    const BulkSaveReport r = SaveGroupItemsSeparately(*lib, cat, 1, plan);
    EXPECT_EQ(r.written, names);
    EXPECT_TRUE(r.skipped.empty());
    // The PNG item is the PNG stream icotool stored.
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(testtools::MagickRGBA(names[3], a));
    ASSERT_TRUE(testtools::MagickRGBA(fx.dir + "/p256.png", b));
    EXPECT_EQ(a, b);
}

TEST(IconGroups, BatchedSavesReportARefusedFileAndWriteTheRest) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    auto lib = PeImage::Load(fx.dll32);
    ASSERT_TRUE(lib.ok());
    const ResourceCatalogue cat = CatalogueType(*lib, RT_GROUP_ICON);
    ASSERT_EQ(cat.Count(), 5);
    // Group 3's file exists and is read-only; job 4 names a group that does not exist.
    std::vector<GroupFileJob> jobs;
    for (int32_t p = 1; p <= 5; ++p) jobs.push_back({p == 4 ? 99 : p, dir / ("batch" + std::to_string(p) + ".ico")});
    { std::ofstream(jobs[2].path) << "keep"; }
    ::chmod(jobs[2].path.c_str(), 0444);

    const std::vector<pix::Status> st = SaveGroupsAsIconFiles(*lib, cat, jobs);
    ASSERT_EQ(st.size(), jobs.size());
    for (size_t j = 0; j < jobs.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(st[j].ok(), j != 2 && j != 3) << st[j].reason();
    }
    EXPECT_NE(st[2].reason().find("read-only"), std::string::npos) << st[2].reason();
    EXPECT_EQ(testtools::ReadBytes(jobs[2].path), pix::Bytes({'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(std::filesystem::exists(jobs[3].path));
    // Each written file is the one a single save writes.
    for (size_t j : {0u, 1u, 4u}) {
        const std::string one = dir / ("one" + std::to_string(j) + ".ico");
        ASSERT_TRUE(SaveGroupAsIconFile(*lib, cat, jobs[j].groupNo, one).ok());
        EXPECT_EQ(testtools::ReadBytes(jobs[j].path), testtools::ReadBytes(one)) << j;
    }

    // Separate files: a refused name in the middle ends the save there; the
    // items before it are written, the ones after it are not.
    const std::string base = dir / "Group1";
    const std::string blocked = base + "_032x032_8_1.ico";
    { std::ofstream(blocked) << "keep"; }
    ::chmod(blocked.c_str(), 0444);
    const BulkSaveReport r = SaveGroupItemsSeparately(*lib, cat, 1, PlanGroupItemFiles(*lib, cat, 1, base));
    EXPECT_EQ(r.written, std::vector<std::string>{base + "_016x016_4_0.ico"});
    EXPECT_NE(r.failure.find("read-only"), std::string::npos) << r.failure;
    EXPECT_EQ(testtools::ReadBytes(blocked), pix::Bytes({'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(std::filesystem::exists(base + "_048x048_32_2.ico"));
    for (const auto& e : std::filesystem::directory_iterator(dir.str()))
        EXPECT_EQ(e.path().filename().string().rfind(".pixolune-", 0), std::string::npos) << "temporary file left";
}

// A crafted library: one group resource of 32,767 entries (all naming one
// small icon) and many group names. When the names share the group's data
// entry, the items are listed once; when each name has a copy of its own,
// the lines would run into the millions and the library is refused instead
// of the listing taking all memory.
namespace {

// A group resource of `count` 16 x 16 entries, each naming icon 1.
pix::Bytes GroupOf(uint16_t count) {
    pix::Bytes g(kGroupDirSize + kGroupEntrySize * count, 0);
    pix::WriteLE16(&g[2], 1);
    pix::WriteLE16(&g[4], count);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* e = &g[kGroupDirSize + kGroupEntrySize * i];
        e[0] = e[1] = 16;
        pix::WriteLE16(e + 4, 1);
        pix::WriteLE16(e + 6, 4);
        pix::WriteLE16(e + 12, 1);
    }
    return g;
}

// Links a DLL holding icon group 1 (g2.ico: items 1 and 2, 32 x 32) and
// group resources 100, 101, ... from the given files.
bool LinkGroups(const std::string& dir, const std::vector<std::string>& groupFiles, const std::string& out) {
    std::string rc = "1 ICON \"" + extract_fixture::Get().dir + "/g2.ico\"\n";
    for (size_t i = 0; i < groupFiles.size(); ++i)
        rc += std::to_string(100 + i) + " 14 \"" + groupFiles[i] + "\"\n";
    testtools::WriteBytes(dir + "/crafted.rc", std::vector<uint8_t>(rc.begin(), rc.end()));
    return extract_fixture::LinkDll(dir, "crafted.rc", "x86_64", out);
}

}  // namespace

TEST(IconGroups, ListingOfACraftedLibraryStaysWithinItsBudget) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    ASSERT_TRUE(testtools::WriteBytes(dir / "big.grp", GroupOf(32767)));
    ASSERT_TRUE(testtools::WriteBytes(dir / "small.grp", GroupOf(1)));

    // 100 names; all but the first get a one-entry group, then their data
    // entries are pointed at the first one's data.
    std::vector<std::string> files(100, dir / "small.grp");
    files[0] = dir / "big.grp";
    ASSERT_TRUE(LinkGroups(dir.str(), files, dir / "shared.dll"));
    pix::Bytes b = testtools::ReadBytes(dir / "shared.dll");
    {
        auto lib = PeImage::Parse(b);
        ASSERT_TRUE(lib.ok()) << lib.reason();
        const ResourceLeaf* big = lib->find(ResKey::Id(RT_GROUP_ICON), ResKey::Id(100), lib->resources()[0].language);
        ASSERT_NE(big, nullptr);
        int patched = 0;
        for (const ResourceLeaf& leaf : lib->resources()) {
            if (leaf.type.id != RT_GROUP_ICON || leaf.name.id <= 100) continue;  // g2.ico's group and the big one
            for (size_t at = 0; at + 8 <= b.size(); at += 4)
                if (pix::ReadLE32(&b[at]) == leaf.dataRva && pix::ReadLE32(&b[at + 4]) == leaf.size) {
                    pix::WriteLE32(&b[at], big->dataRva);
                    pix::WriteLE32(&b[at + 4], big->size);
                    ++patched;
                    break;
                }
        }
        ASSERT_EQ(patched, 99);
    }
    auto shared = PeImage::Parse(b);
    ASSERT_TRUE(shared.ok()) << shared.reason();
    auto listing = ListAllGroupItems(*shared, CatalogueType(*shared, RT_GROUP_ICON));
    ASSERT_TRUE(listing.ok()) << listing.reason();
    EXPECT_EQ(listing->lines.size(), 2u + 32767) << "g2.ico's own group, then the shared one once";
    EXPECT_EQ(listing->sizes, std::vector<std::string>{"032 x 032"});

    // Seven names with copies of their own: 229,369 lines.
    ASSERT_TRUE(LinkGroups(dir.str(), std::vector<std::string>(7, dir / "big.grp"), dir / "copies.dll"));
    auto copies = PeImage::Load(dir / "copies.dll");
    ASSERT_TRUE(copies.ok()) << copies.reason();
    auto refused = ListAllGroupItems(*copies, CatalogueType(*copies, RT_GROUP_ICON));
    EXPECT_FALSE(refused.ok());
}
