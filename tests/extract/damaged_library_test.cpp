// Libraries with one damaged part still give every other group with the
// bytes wrestool writes from the sound file; a file is read piece by piece;
// sides of 256 and more; the bulk save of individual items against
// wrestool's raw resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "extract/group_writer.h"
#include "extract/icon_groups.h"
#include "extract/item_lines.h"
#include "extract/item_picture.h"
#include "extract/one_image.h"
#include "extract/pe_image.h"
#include "iconfile/ico_format.h"
#include "extract_fixture.h"
#include "crafted_library.h"
#include "support/address_space_limit.h"

using namespace pix::extract;
using namespace basWyDLLlib;
using testtools::Quote;

namespace {

// Gives the text wrestool's --name option takes for a key: the name itself for a string key, the
// decimal number for an integer one, so id 11 becomes "11".
std::string NameArg(const ResKey& k) { return k.isString ? k.name : std::to_string(k.id); }

// File offset of the 8-byte entry of the directory at `dir` (relative to the
// resource root) with the integer id, or its first string-named entry when
// id is negative; 0 when there is none.
uint64_t EntryOf(const pix::Bytes& b, uint64_t root, uint32_t dir, int id) {
    // All offsets inside the resource tree are relative to its root, so the file offset of a
    // directory is root plus dir; the caller passes 0 for the root directory itself.
    const uint64_t at = root + dir;
    // A directory header is 16 bytes long and holds two counts, the string-named entries at offset
    // 12 and the integer ones at 14. Both kinds follow in one run of 8-byte entries, so their sum
    // bounds the loop.
    const uint32_t count = uint32_t(pix::ReadLE16(&b[at + 12])) + pix::ReadLE16(&b[at + 14]);
    for (uint32_t k = 0; k < count; ++k) {
        const uint64_t e = at + 16 + 8ull * k;
        const uint32_t name = pix::ReadLE32(&b[e]);
        // The high bit of the first field marks a string name, the rest being the offset of its
        // text. A non-negative id never has that bit, so comparing the whole field cannot match a
        // string-named entry by accident.
        if (id < 0 ? (name & 0x80000000u) != 0 : name == uint32_t(id)) return e;
    }
    // Zero cannot be mistaken for a real entry, since the first entry of a directory lies at least
    // 16 bytes into the file.
    return 0;
}
// The offset a directory entry points to.
uint32_t EntryTarget(const pix::Bytes& b, uint64_t entry) { return pix::ReadLE32(&b[entry + 4]) & 0x7FFFFFFFu; }

}  // namespace

// For both the 32-bit and the 64-bit fixture library, each case patches one field of the resource
// tree in a copy held in memory and parses that. What can still be listed and saved is then
// compared with the sound parse and with wrestool's output for the untouched file on disk.
TEST(DamagedLibrary, OneDamagedPartLosesOnlyItsOwnResources) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    for (const std::string& dll : {fx.dll32, fx.dll64}) {
        const pix::Bytes good = testtools::ReadBytes(dll);
        const auto place = extract_fixture::Rsrc(dll);
        ASSERT_TRUE(place.ok);
        // EntryOf and EntryTarget work on offsets from this point, the file offset of the resource
        // section.
        const uint64_t root = place.fileOffset;
        auto sound = PeImage::Parse(good);
        ASSERT_TRUE(sound.ok());
        const ResourceCatalogue soundGroups = CatalogueType(*sound, RT_GROUP_ICON);
        // The group named NAMED and its first item.
        int32_t named = 0;
        // Catalogue positions count from 1 while the vectors beside them count from 0, hence p - 1
        // throughout. If no group matches, named stays 0 and the check below stops the test.
        for (int32_t p = 1; p <= soundGroups.Count(); ++p)
            if (soundGroups.nameTexts[p - 1] == "NAMED") named = p;
        ASSERT_GT(named, 0);
        // The id of the group's first image; the first case looks for it among the RT_ICON
        // resources in order to break exactly one image of this group.
        const uint16_t namedItem = ReadGroupAt(*sound, soundGroups, named)->entries[0].nId;

        struct Case {
            const char* what;
            std::function<void(pix::Bytes&)> damage;
            // The text is tested only for being empty, when the expected number of saved groups is
            // worked out; it is never compared with a name, so "?" serves for a group whose name
            // could no longer be read.
            const char* lostGroup;   // name text of the group no longer listed, or ""
            const char* brokenGroup; // listed, but its save fails
            // How many resources fewer than in the sound file the parse must yield: one for a
            // single entry, two where a whole type goes with its directory.
            size_t lostLeaves;
        };
        const Case cases[] = {
            {"data entry of one icon item outside the area",
             [&](pix::Bytes& b) {
                 // Walks type, name and language: the RT_ICON entry of the root, then the item's
                 // entry in that type's directory, whose target is the language directory.
                 const uint64_t icons = EntryOf(b, root, 0, RT_ICON);
                 const uint64_t name = EntryOf(b, root, EntryTarget(b, icons), namedItem);
                 // Skips the 16-byte header of the language directory and the first field of its
                 // first entry, to reach the offset of the data entry. 0x7FFFFFF0 leaves the high
                 // bit clear, so the entry still claims to lead to data and not to a further
                 // directory.
                 pix::WriteLE32(&b[root + EntryTarget(b, name) + 16 + 4], 0x7FFFFFF0u);
             },
             "", "NAMED", 1},
            {"name of a group outside the area",
             [&](pix::Bytes& b) {
                 const uint64_t groups = EntryOf(b, root, 0, RT_GROUP_ICON);
                 const uint64_t name = EntryOf(b, root, EntryTarget(b, groups), -1);
                 // The high bit stays set, so the entry still counts as string-named, but the
                 // text's offset, 0x7FFFFFF0, lies far outside the section.
                 pix::WriteLE32(&b[name], 0xFFFFFFF0u);
             },
             "?", "", 1},
            {"sub-directory of the cursor groups outside the area",
             [&](pix::Bytes& b) {
                 const uint64_t cursors = EntryOf(b, root, 0, RT_GROUP_CURSOR);
                 // With the high bit set the entry still promises a sub-directory, at 0x7FFFFF00.
                 // Everything below it is lost, while the icon groups, which hang from another
                 // root entry, must all survive.
                 pix::WriteLE32(&b[cursors + 4], 0xFFFFFF00u);
             },
             "", "", 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(dll + ": " + c.what);
            // Each case starts from a fresh copy of the sound bytes, so damage does not add up
            // from one case to the next.
            pix::Bytes b = good;
            c.damage(b);
            auto lib = PeImage::Parse(b);
            ASSERT_TRUE(lib.ok()) << lib.reason();
            EXPECT_GT(lib->damagedEntries(), 0u);
            EXPECT_EQ(lib->resources().size(), sound->resources().size() - c.lostLeaves);
            const ResourceCatalogue cat = CatalogueType(*lib, RT_GROUP_ICON);
            int32_t saved = 0;
            for (int32_t p = 1; p <= cat.Count(); ++p) {
                const std::string path = dir / ("g" + std::to_string(p) + ".ico");
                auto st = SaveGroupAsIconFile(*lib, cat, p, path);
                // This group is still listed, because its own resource is intact, but one of the
                // images it names is gone; saving it has to fail and it is not counted as saved.
                if (cat.nameTexts[p - 1] == c.brokenGroup) {
                    EXPECT_FALSE(st.ok());
                    continue;
                }
                ASSERT_TRUE(st.ok()) << st.reason();
                ++saved;
                // The sound file's group, as wrestool writes it (with the group
                // resource's bytes after the last image).
                int32_t q = 0;
                // A lost group may shift the positions after it, so p of the damaged catalogue
                // cannot index the sound one. The group is found again by its name key and
                // language together.
                for (int32_t k = 1; k <= soundGroups.Count(); ++k)
                    if (soundGroups.nameKeys[k - 1] == cat.nameKeys[p - 1] &&
                        soundGroups.languages[k - 1] == cat.languages[p - 1])
                        q = k;
                ASSERT_GT(q, 0);
                const std::vector<uint8_t> theirs = extract_fixture::WrestoolGroup(
                    dll, NameArg(soundGroups.nameKeys[q - 1]), soundGroups.languages[q - 1]);
                const pix::Bytes mine = testtools::ReadBytes(path);
                // wrestool's file may be longer because of the trailing bytes, so the lengths are
                // checked first and then only the part both have is compared.
                ASSERT_GE(theirs.size(), mine.size());
                EXPECT_TRUE(std::equal(mine.begin(), mine.end(), theirs.begin()));
            }
            // With five groups in the sound file, for example, the first two cases expect four
            // saved (one broken, one lost) and the third expects all five.
            const int32_t expected = soundGroups.Count() - (std::string(c.lostGroup).empty() ? 0 : 1) -
                                     (std::string(c.brokenGroup).empty() ? 0 : 1);
            EXPECT_EQ(saved, expected);
        }
    }
}

TEST(DamagedLibrary, FilesAreReadPieceByPiece) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    PeLimits small;
    // 256 KiB, against a file that is made more than 200 MiB long below.
    small.maxFileBytes = 256 << 10;
    // A library with 200 MB of overlay after it (sparse) opens within a
    // budget far below its size; a large file without MZ is refused at once.
    const std::string big = dir / "big.dll";
    std::filesystem::copy_file(fx.dll64, big);
    // Growing a file this way fills the new part with zeros, which most Linux file systems store
    // as a hole, so little disk space is used.
    std::filesystem::resize_file(big, std::filesystem::file_size(big) + (200ull << 20));
    auto lib = PeImage::Load(big, small);
    ASSERT_TRUE(lib.ok()) << lib.reason();
    auto whole = PeImage::Load(fx.dll64);
    ASSERT_TRUE(whole.ok());
    ASSERT_EQ(lib->resources().size(), whole->resources().size());
    // The same library opened with the default limits is the yardstick: each resource must have
    // the same length and the same bytes, so the small budget has cut nothing short.
    for (size_t k = 0; k < lib->resources().size(); ++k) {
        auto a = lib->data(lib->resources()[k]);
        auto b = whole->data(whole->resources()[k]);
        ASSERT_TRUE(a.ok() && b.ok());
        // The lengths are compared first; if they differ, the && stops before std::equal could run
        // past the end of the shorter data.
        EXPECT_TRUE(a->second == b->second && std::equal(a->first, a->first + a->second, b->first));
    }
    const std::string plain = dir / "plain.bin";
    testtools::WriteBytes(plain, std::vector<uint8_t>(4096, 'A'));
    // The file begins with "AA" and is extended to 900 MiB, so it is both without the signature
    // and far over the budget.
    std::filesystem::resize_file(plain, 900ull << 20);
    auto refused = PeImage::Load(plain, small);
    ASSERT_FALSE(refused.ok());
    // The reason must speak of MZ: the refusal has to come from the first bytes and not from the
    // file's size.
    EXPECT_NE(refused.reason().find("MZ"), std::string::npos);
}

// A library of 1 GB (a few KB on disk) whose resource section declares all
// of it, its one icon at the very end: opened and read under an address
// space far below the section's size, only the directory's pieces and the
// icon's bytes are read.
TEST(DamagedLibrary, ASparseSectionIsReadOnlyWhereItsResourcesLie) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    const pix::Bytes g1 = testtools::ReadBytes(fx.dir + "/g1.ico");
    const pix::Bytes icon = crafted::IconImage(g1, 0);
    pix::Bytes b = crafted::Build({{crafted::Key::Id(RT_ICON), {{crafted::Key::Id(1), 1033, 0}}},
                                   {crafted::Key::Id(RT_GROUP_ICON), {{crafted::Key::Id(1), 1033, 1}}}},
                                  {icon, crafted::IconGroup({1}, g1, 0)});
    auto small = PeImage::Parse(b);
    ASSERT_TRUE(small.ok());
    const ResourceLeaf* leaf = small->find(ResKey::Id(RT_ICON), ResKey::Id(1), 1033);
    ASSERT_NE(leaf, nullptr);
    // Finds where the data entry for this RVA and size lies in the file, so that its address field
    // can be rewritten once the icon has moved.
    const uint64_t entry = extract_fixture::DataEntryAt(b, leaf->dataRva, leaf->size);
    ASSERT_NE(entry, 0u);
    // The section (at 0x1000, raw data at 0x400) grows to 1 GB; the icon
    // moves to its end.
    constexpr uint32_t kSpan = (1u << 30) - 0x400, kRva = 0x1000, kRaw = 0x400;
    const uint32_t pe = pix::ReadLE32(&b[0x3C]);
    const uint64_t section = pe + 24 + pix::ReadLE16(&b[pe + 20]);
    // The virtual size, the raw size and the size in the resource data directory (the entry with
    // index 2) all get the same span, so the headers agree with one another and with the file's
    // length.
    pix::WriteLE32(&b[section + 8], kSpan);
    pix::WriteLE32(&b[section + 16], kSpan);
    pix::WriteLE32(&b[pe + 24 + 96 + 8 * 2 + 4], kSpan);
    // An offset within the section, used twice: plus kRva it is the address the data entry gives,
    // plus kRaw the place in the file where the bytes are written.
    const uint32_t iconAt = kSpan - static_cast<uint32_t>(icon.size());
    pix::WriteLE32(&b[entry], kRva + iconAt);
    const std::string file = dir / "sparse.dll";
    ASSERT_TRUE(testtools::WriteBytes(file, b));
    std::filesystem::resize_file(file, uint64_t{kRaw} + kSpan);
    {
        // Opening with in as well as out keeps the existing contents; out alone would truncate the
        // file just built. The enclosing block closes the stream, and so flushes it, before the
        // library is loaded.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(kRaw + iconAt));
        f.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
        ASSERT_TRUE(f.good());
    }

    // Set only now, after the file is made. At 256 MiB it is a quarter of the section's declared
    // size, so neither mapping nor allocating the whole section could succeed.
    testtools::AddressSpaceLimit limit(uint64_t{256} << 20);
    ASSERT_TRUE(limit.set());
    auto lib = PeImage::Load(file);
    ASSERT_TRUE(lib.ok()) << lib.reason();
    const ResourceCatalogue groups = CatalogueType(*lib, RT_GROUP_ICON);
    ASSERT_EQ(groups.Count(), 1);
    auto listing = ListAllGroupItems(*lib, groups);
    ASSERT_TRUE(listing.ok()) << listing.reason();
    EXPECT_EQ(listing->items.size(), 1u);
    auto loaded = LoadGroupItemPictures(*lib, groups, 1, -1);
    ASSERT_TRUE(loaded.ok()) << loaded.reason();
    ASSERT_TRUE(loaded->items[0].read());
    EXPECT_EQ(*loaded->items[0].resource, icon);
}

// A bitmap resource with the given sides, 1 bit per pixel.
pix::Bytes OneBitResource(int32_t w, int32_t h) {
    // Bytes in one row at 1 bit per pixel, rounded up to 4: a width of 194 gives 225 / 32 = 7
    // words, so 28 bytes.
    const int64_t rows = ((w + 31) / 32) * 4;
    // A 40-byte header, two 4-byte palette entries, then colour and mask rows, which are equally
    // long at this depth. 194 x 313 takes 48 + 2 * 28 * 313 = 17576 bytes.
    pix::Bytes r(40 + 8 + 2 * rows * h, 0);
    pix::WriteLE32(&r[0], 40);
    pix::WriteLE32(&r[4], static_cast<uint32_t>(w));
    // The height field of an icon's bitmap counts colour and mask rows together, hence twice the
    // real height.
    pix::WriteLE32(&r[8], static_cast<uint32_t>(2 * h));
    pix::WriteLE16(&r[12], 1);
    pix::WriteLE16(&r[14], 1);
    return r;
}

// A directory entry has one byte for each side. A side of 256 or more must become 0 and not its
// low byte: 313 would otherwise be written as 57. The true sides have to survive elsewhere, in
// width and height.
TEST(DamagedLibrary, SidesOf256AndMoreAreWrittenAsZero) {
    const struct {
        int32_t w, h;
        uint8_t bw, bh;
    } cases[] = {{194, 313, 194, 0}, {512, 16, 0, 16}, {256, 256, 0, 0}, {255, 1, 255, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const pix::Bytes res = OneBitResource(c.w, c.h);
        auto one = BuildOneImageFile(res.data(), res.size(), false);
        ASSERT_TRUE(one.ok());
        // Bytes 6 and 7 are the width and height of the first directory entry, straight after the
        // 6-byte file header.
        EXPECT_EQ(one->fileImage[6], c.bw);
        EXPECT_EQ(one->fileImage[7], c.bh);
        EXPECT_EQ(one->width, c.w);
        EXPECT_EQ(one->height, c.h);
        // The item line reports the real size.
        EXPECT_EQ(ReadLineSize(IndividualItemLine(1, 1, false, one->width, one->height)).width, c.w);
        // A group file's entry, from the item's header.
        LoadedGroup g;
        // A 6-byte group header and one 14-byte entry, whose item id sits at 6 + 12 = 18. The
        // entry's own side bytes stay 0, so the sides expected below can come only from the item's
        // bitmap header.
        pix::Bytes grp(20, 0);
        pix::WriteLE16(&grp[2], 1), pix::WriteLE16(&grp[4], 1), pix::WriteLE16(&grp[18], 1);
        g.group = ReadGroupResource(grp.data(), grp.size(), false).value();
        g.items.resize(1);
        g.items[0].resource = std::make_shared<const pix::Bytes>(res);
        g.items[0].facts = ReadItemFacts(g.group, 0, res.data(), res.size());
        // 22 is the offset of the image in a file with a single entry: 6 bytes of header and 16 of
        // directory.
        const ICONDIRENTRY e = GroupFileEntry(g, 0, 22);
        EXPECT_EQ(e.bWidth, c.bw);
        EXPECT_EQ(e.bHeight, c.bh);
    }
}

// The display blend takes sides of 1..256 only, its size reckoned in 64
// bits: a header whose sides overflow 32 bits is left alone, unblended.
TEST(DamagedLibrary, BlendChecksTheSidesBeforeItTouchesAPixel) {
    // 256 is the last side that is blended and 257 the first that is not. 0x10000 x 0x10000 makes
    // 2^32 pixels, which would wrap to 0 in 32 bits and pass a naive size check.
    const struct {
        int32_t w, h;
        bool blended;
    } cases[] = {{256, 1, true}, {257, 1, false}, {0x10000, 0x10000, false}, {-4, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The whole image as its header says (header, colour rows, mask rows).
        const int64_t bytes = c.w > 0 && c.w <= 1024 ? ico::DataBytesByBitCount(32, c.w, c.h) : 48;
        pix::Bytes b(static_cast<size_t>(22 + bytes), 0);
        pix::WriteLE32(&b[22], 40);
        pix::WriteLE32(&b[26], static_cast<uint32_t>(c.w));
        pix::WriteLE32(&b[30], static_cast<uint32_t>(2 * c.h));
        pix::WriteLE16(&b[36], 32);
        // Pixels begin at 22 + 40 = 62 in B, G, R, A order, so 65 is the alpha of the first one.
        b[65] = 128;  // the first pixel half transparent, black
        const pix::Bytes out = basWyDLLlib::BlendIconImageOverBackground(b, 0xFFFFFF);
        // Half transparent black over white gives a grey, so its blue byte becomes non-zero; in an
        // image left alone it is still 0.
        EXPECT_EQ(out[62] != 0, c.blended);
    }
}

TEST(DamagedLibrary, BulkSaveOfListedItemsSkipsAndCountsUnreadableOnes) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    pix::Bytes b = testtools::ReadBytes(fx.dll32);
    auto sound = PeImage::Parse(b);
    ASSERT_TRUE(sound.ok());
    const ResourceCatalogue soundCat = CatalogueType(*sound, RT_ICON);
    // Item 11's data points past the file: listed, but not readable.
    const ResourceLeaf* leaf = sound->find(ResKey::Id(RT_ICON), ResKey::Id(11), 1033);
    ASSERT_NE(leaf, nullptr);
    const uint64_t at = extract_fixture::DataEntryAt(b, leaf->dataRva, leaf->size);
    ASSERT_NE(at, 0u);
    // Only the address in the data entry changes. The entry itself still lies inside the section,
    // so the item stays in the catalogue, unlike one whose data entry cannot be reached.
    pix::WriteLE32(&b[at], 0x7FFFFFF0u);
    auto lib = PeImage::Parse(b);
    ASSERT_TRUE(lib.ok());
    const ResourceCatalogue cat = CatalogueType(*lib, RT_ICON);
    ASSERT_EQ(cat.Count(), soundCat.Count());
    std::vector<int32_t> refs;
    for (int32_t p = 1; p <= cat.Count(); ++p) refs.push_back(p);
    const std::string folder = (dir / "out") + "/";
    std::filesystem::create_directories(folder);
    const ListedFilesPlan plan = PlanListedIndividuals(*lib, cat, refs, folder, true);
    // The unreadable item is already dropped while planning, and the report has to carry the same
    // count on to the message.
    EXPECT_EQ(plan.skipped, 1);
    EXPECT_EQ(plan.files.size(), refs.size() - 1);
    const ListedSaveReport report = SaveListedIndividuals(*lib, cat, plan);
    EXPECT_TRUE(report.failure.empty()) << report.failure;
    EXPECT_EQ(report.skipped, 1);
    EXPECT_EQ(report.written.size(), refs.size() - 1);
    EXPECT_EQ(ListedSaveMessage(report, folder), "Total of " + std::to_string(refs.size() - 1) +
                                                     " items saved under folder\r\n" + folder +
                                                     "\r\n\r\n1  item(s) skipped.");
    // Every file holds the resource wrestool gives: after a 22-byte header,
    // or alone for a PNG item; no file carries item 11's name.
    for (const std::string& path : report.written) {
        const std::string name = std::filesystem::path(path).filename().string();
        // The four digits after "Ref" are the catalogue position: "Ref0003_32x32_8.ico" gives 3,
        // which leads back to the resource's name and language.
        const int32_t ref = std::stoi(name.substr(3, 4));
        EXPECT_NE(cat.nameTexts[ref - 1], "11") << name;
        std::vector<uint8_t> raw;
        ASSERT_TRUE(testtools::Capture("wrestool -x -R --type=3 --name=" + cat.nameTexts[ref - 1] + " --language=" +
                                           std::to_string(cat.languages[ref - 1]) + " " + Quote(fx.dll32),
                                       raw));
        const pix::Bytes mine = testtools::ReadBytes(path);
        const bool png = name.size() > 4 && name.substr(name.size() - 4) == ".png";
        // A PNG item is saved without any header, so its file equals the raw resource; the others
        // carry 6 + 16 bytes in front of it.
        const size_t head = png ? 0 : 22;
        ASSERT_EQ(mine.size(), raw.size() + head) << name;
        EXPECT_TRUE(std::equal(raw.begin(), raw.end(), mine.begin() + static_cast<ptrdiff_t>(head))) << name;
        // icotool checks that the file can be listed as an icon; a bare PNG stream is not one, so
        // it is left out.
        if (!png) {
            std::string listing;
            EXPECT_EQ(testtools::RunStatus("icotool -l " + Quote(path), &listing), 0) << name;
        }
    }
}

TEST(ItemLines, LinesNamesAndWhatIsReadBack) {
    // Refs are padded to four digits and simply grow beyond that, as 12345 shows. The individual
    // line takes the ref itself, while the group line takes an index from 0, so 2 prints as 0003,
    // and its side 0 prints as 256.
    EXPECT_EQ(IndividualItemLine(7, 8, false, 32, 32), "Ref 0007  \t8 BPP\t256 - Color\t    032 x 032");
    EXPECT_EQ(IndividualItemLine(12345, 32, true, 256, 256), "Ref 12345  \t32 BPP\t(..PNG..)\t    256 x 256");
    EXPECT_EQ(GroupListLine(2, 16, false, 0, 8), "Ref 0003  \t16 BPP\tTrue-Color\t      256 x 008");
    const struct {
        const char* text;
        int32_t bits;
        bool png;
    } colours[] = {{"2 - Color", 1, false}, {"16 - Color", 4, false}, {"256 - Color", 8, false},
                   {"True-Color", 24, false}, {"With Alpha", 32, false}, {"True-Color", 16, false},
                   {"(..PNG..)", 32, true}};
    // The PNG flag outweighs the depth, and 16 bits share their text with 24.
    for (const auto& c : colours) EXPECT_EQ(ColourText(c.bits, c.png), c.text);

    const struct {
        std::string line;
        bool ok;
        const char* w;
        const char* h;
    } reads[] = {
        {IndividualItemLine(12, 8, false, 32, 48), true, "032", "048"},
        {GroupListLine(9, 32, false, 256, 256), true, "256", "256"},
        {"Ref 0001  \t4 BPP\t         x", false, "", ""},
        {"Ref 0002  \t4 BPP\t  1024 x 16", true, "102", "16"},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.line);
        // A line without digits around the x is not ok. The width text holds three characters, so
        // 1024 reads back as 102, while a shorter height such as 16 is taken as it stands.
        const LineSize s = ReadLineSize(r.line);
        EXPECT_EQ(s.ok, r.ok);
        EXPECT_EQ(s.widthText, r.w);
        EXPECT_EQ(s.heightText, r.h);
    }
    const LineSize s32 = ReadLineSize(IndividualItemLine(12, 8, false, 32, 32));
    EXPECT_EQ(s32.width, 32);
    // The group index counts from 0, so 2 becomes Ref3, without padding. The sides are the padded
    // texts read from the line, and the depth is left out for a PNG.
    EXPECT_EQ(GroupItemDefaultName(2, s32, false, 32), "Ref3_032x032_32");
    EXPECT_EQ(GroupItemDefaultName(2, s32, true, 32), "Ref3_032x032");
    EXPECT_EQ(IndividualItemDefaultName("0012", s32, false, 8), "Ref0012_032x032_8");
    // Here the ref is padded but the sides are not; the last flag chooses between .ico and .cur,
    // and a PNG takes .png and drops the depth.
    EXPECT_EQ(ListedItemFileName(3, 32, 32, 8, false, true), "Ref0003_32x32_8.ico");
    EXPECT_EQ(ListedItemFileName(12, 256, 256, 32, true, true), "Ref0012_256x256.png");
    EXPECT_EQ(ListedItemFileName(101, 32, 32, 1, false, false), "Ref0101_32x32_1.cur");
    EXPECT_EQ(ListedItemFileName(12345, 16, 16, 4, false, true), "Ref12345_16x16_4.ico");

    // An individual item's file: a PNG icon item is its bare stream.
    IndividualItem png;
    png.isPng = true;
    // A 22-byte header and a 4-byte stream: as a PNG only the 4 bytes are returned, otherwise all
    // 26.
    png.fileImage.assign(22, 0);
    for (int v : {0x89, 0x50, 0x4E, 0x47}) png.fileImage.push_back(static_cast<uint8_t>(v));
    EXPECT_EQ(IndividualItemFile(png), (pix::Bytes{0x89, 'P', 'N', 'G'}));
    png.isPng = false;
    EXPECT_EQ(IndividualItemFile(png).size(), 26u);
}

// What the library window says, one line per message: counts of one are
// singular, limits are named, unreadable items say so.
TEST(LibraryMessages, SayWhatHappened) {
    ListedSaveReport one;
    one.written = {"/f/Ref0001_32x32_8.ico"};
    BulkSaveReport stopped;
    stopped.written = {"a", "b"};
    // Steps count the skipped items too: two files written and one item skipped make three.
    stopped.stepsDone = 3;
    stopped.skipped = {"Item 2 of the group cannot be read."};
    ItemFilesPlan twoFiles;
    twoFiles.files = {{0, "/f/G_016x016_4_0.ico"}, {1, "/f/G_256x256_1.png"}};
    ItemFilesPlan threeFiles = twoFiles;
    // The question names at most two files, so the third one turns up as "..." in the expected
    // text.
    threeFiles.files.push_back({2, "/f/G_032x032_8_2.ico"});
    BulkSaveReport stoppedAtOnce;
    stoppedAtOnce.written = {"a"};
    stoppedAtOnce.stepsDone = 1;
    const struct {
        std::string got, want;
    } cases[] = {
        {Counted(1, "item"), "1 item"},
        {Counted(0, "item"), "0 items"},
        {Counted(65535, "icon"), "65535 icons"},
        {ListedSaveMessage(one, "/f/"), "Total of 1 item saved under folder\r\n/f/"},
        {SeparateFilesQuestion(twoFiles, 2),
         "Single item files will be saved in /f as G_016x016_4_0.ico, G_256x256_1.png\r\n\r\nTotally 2 items on "
         "list.\r\n\r\nProceed?"},
        {SeparateFilesQuestion(threeFiles, 3),
         "Single item files will be saved in /f as G_016x016_4_0.ico, G_256x256_1.png, ...\r\n\r\nTotally 3 items "
         "on list.\r\n\r\nProceed?"},
        {TooManyListedItemsMessage(), "The library lists more icon and cursor items than the 200,000 that can be shown."},
        {StoppedSaveMessage(stopped, 65535),
         "Saving was stopped after 3 of 65535 items: 2 files written.\r\n\r\n1  item(s) skipped."},
        {StoppedSaveMessage(stoppedAtOnce, 20000), "Saving was stopped after 1 of 20000 items: 1 file written."},
        {UnreadableIndividualLine(12), "Ref 0012  \t----\tUnreadable\t    000 x 000"},
        {UnreadableGroupLine(0), "Ref 0001  \t----\tUnreadable\t      000 x 000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // An unreadable item's line reads back as no size: it is not saved.
    const LineSize s = ReadLineSize(UnreadableIndividualLine(12));
    // ok stays true because "000 x 000" does hold digits; it is the zero sides that tell an
    // unreadable item from a real one.
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
}

// Bitmap items past 256 pixels keep the rules of the smaller ones: 32-bit
// pixels over the background by their alpha, those of alpha 0 and the other
// depths through the mask (the background's colour, XOR the image).
TEST(ItemPictures, LargeBitmapsAreDrawnFromTheirOwnHeader) {
    const struct {
        const char* what;
        int32_t w, h, bits;
        uint8_t pixel[4];  // B, G, R, A of every pixel
        bool masked;
        // Black at alpha 128 leaves 127 of white's 255. A masked pixel is the background XOR the
        // image: 255 ^ 10 = 245, 255 ^ 20 = 235, 255 ^ 30 = 225. In the first case the mask is set
        // too, yet a non-zero alpha decides.
        uint8_t want[3];   // over white
    } cases[] = {
        {"32-bit, half alpha, 257 wide", 257, 1, 32, {0, 0, 0, 128}, true, {127, 127, 127}},
        {"32-bit, alpha 0, masked, 1024 wide", 1024, 2, 32, {0, 0, 0, 0}, true, {255, 255, 255}},
        {"24-bit, masked, 512 x 512", 512, 512, 24, {10, 20, 30, 0}, true, {245, 235, 225}},
        {"24-bit, opaque, 300 tall", 16, 300, 24, {10, 20, 30, 0}, false, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t bytes = static_cast<size_t>(c.bits / 8);
        // Both kinds of row are padded to 4 bytes: at 257 wide and 32 bits a colour row takes 1028
        // bytes and a mask row 36.
        const size_t stride = (c.w * bytes + 3) / 4 * 4, mask = static_cast<size_t>((c.w + 31) / 32 * 4);
        pix::Bytes r(40 + (stride + mask) * static_cast<size_t>(c.h), 0);
        pix::WriteLE32(&r[0], 40);
        pix::WriteLE32(&r[4], static_cast<uint32_t>(c.w));
        pix::WriteLE32(&r[8], static_cast<uint32_t>(2 * c.h));
        pix::WriteLE16(&r[12], 1);
        pix::WriteLE16(&r[14], static_cast<uint16_t>(c.bits));
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x) std::copy(c.pixel, c.pixel + bytes, &r[40 + stride * y + bytes * x]);
        // The mask rows follow the last colour row; setting all their bits marks each pixel as one
        // where the background shows through.
        if (c.masked) std::fill(r.begin() + 40 + static_cast<ptrdiff_t>(stride * c.h), r.end(), 0xFF);
        auto file = BuildOneImageFile(r.data(), r.size(), false);
        ASSERT_TRUE(file.ok()) << file.reason();
        // The same picture is drawn from the bare resource and from the one-image file built of
        // it, and both ways must agree.
        for (const ItemPicture& p : {PictureOfImage(r.data(), r.size()), PictureOfFileImage(file->fileImage)}) {
            ASSERT_EQ(p.width, c.w);
            ASSERT_EQ(p.height, c.h);
            // All pixels are alike, so the first and the last are enough to show that the drawing
            // reached both ends of the image.
            for (size_t k : {size_t{0}, p.bgra.size() / 4 - 1}) {
                EXPECT_EQ(p.bgra[4 * k], c.want[0]);
                EXPECT_EQ(p.bgra[4 * k + 1], c.want[1]);
                EXPECT_EQ(p.bgra[4 * k + 2], c.want[2]);
            }
        }
    }
}
