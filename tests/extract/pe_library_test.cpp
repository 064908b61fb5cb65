// The PE reader and the resource catalogue against real resource-only DLLs
// built in the test run, with wrestool as the independent lister.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>

#include "extract/basWyDLLlib.h"
#include "extract/pe_image.h"
#include "crafted_library.h"
#include "extract_fixture.h"
#include "support/testtools.h"

using namespace pix::extract;
using namespace basWyDLLlib;

namespace {

std::string WrestoolName(const ResKey& k) { return k.isString ? "'" + k.name + "'" : std::to_string(k.id); }

struct Target {
    const char* label;
    bool pe32Plus;
};
const Target kTargets[] = {{"PE32", false}, {"PE32+", true}};

const std::string& DllOf(const extract_fixture::Files& fx, const Target& t) { return t.pe32Plus ? fx.dll64 : fx.dll32; }

}  // namespace

TEST(PeLibrary, ListsTheSameResourcesAsWrestool) {
    EXTRACT_NEED_FIXTURE();
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.label);
        auto lib = PeImage::Load(DllOf(fx, t));
        ASSERT_TRUE(lib.ok()) << lib.reason();
        EXPECT_EQ(lib->isPe32Plus(), t.pe32Plus);
        const auto expected = extract_fixture::WrestoolList(DllOf(fx, t));
        ASSERT_FALSE(expected.empty());
        const auto& got = lib->resources();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].type.text(), expected[i].type);
            EXPECT_EQ(WrestoolName(got[i].name), expected[i].name);
            EXPECT_EQ(got[i].language, expected[i].language);
            EXPECT_EQ(got[i].size, expected[i].size);
            EXPECT_EQ(got[i].dataRva, expected[i].offset);
            // The bytes are where objdump puts the resource section.
            const auto place = extract_fixture::Rsrc(DllOf(fx, t));
            ASSERT_TRUE(place.ok);
            EXPECT_EQ(static_cast<uint64_t>(lib->rvaToOffset(got[i].dataRva, got[i].size)),
                      got[i].dataRva - place.rva + place.fileOffset);
        }
    }
}

TEST(PeLibrary, CatalogueOfGroupsKeepsNamesLanguagesAndDigitNames) {
    EXTRACT_NEED_FIXTURE();
    auto lib = PeImage::Load(fx.dll64);
    ASSERT_TRUE(lib.ok()) << lib.reason();
    const ResourceCatalogue cat = CatalogueType(*lib, WantedType(true, true, false));
    // windres sorts names (strings first) and languages within a name.
    const std::vector<std::string> names = {"200", "NAMED", "1", "100", "100"};
    const std::vector<int16_t> langs = {1033, 1033, 1033, 1031, 1033};
    EXPECT_EQ(cat.nameTexts, names);
    EXPECT_EQ(cat.languages, langs);
    EXPECT_EQ(cat.typeTexts, std::vector<std::string>(5, "14"));
    EXPECT_TRUE(cat.nameKeys[0].isString);

    // "200" is a name; there is no group with the id 200.
    pix::Bytes bytes = {1, 2, 3};
    EXPECT_GT(LoadResourceBytes(*lib, bytes, cat.nameKeys[0], ResKey::Id(RT_GROUP_ICON), 1033), 0);
    pix::Bytes untouched = {1, 2, 3};
    EXPECT_EQ(LoadResourceBytes(*lib, untouched, ResKey::Id(200), ResKey::Id(RT_GROUP_ICON), 1033), 0);
    EXPECT_EQ(untouched, (pix::Bytes{1, 2, 3}));
    EXPECT_EQ(LoadResourceBytes(*lib, untouched, ResKey::Id(100), ResKey::Id(RT_GROUP_ICON), 2052), 0);

    // Cursor groups and single items by the window's modes.
    EXPECT_EQ(CatalogueType(*lib, WantedType(false, true, false)).Count(), 2);
    EXPECT_EQ(CatalogueType(*lib, WantedType(false, false, true)).typeTexts.front(), "1");
    EXPECT_EQ(CatalogueType(*lib, WantedType(true, false, false)).Count(), 0);
}

TEST(PeLibrary, KeyTexts) {
    EXPECT_EQ(ResIdToString(ResKey::Id(0)), "0");
    EXPECT_EQ(ResIdToString(ResKey::Id(65535)), "65535");
    EXPECT_EQ(ResIdToString(ResKey::Name("100")), "100");
    EXPECT_FALSE(ResKey::Name("100") == ResKey::Id(100));
}

TEST(PeLibrary, LibraryStateOpensEnumeratesAndReleases) {
    EXTRACT_NEED_FIXTURE();
    gLibWantIcons = true, gLibGroupMode = true, gLibIndividualMode = false;
    ASSERT_TRUE(LoadLibraryAsData(fx.dll32).ok());
    EnumerateResources();
    EXPECT_EQ(gResCatalogue.Count(), 5);
    ReleaseLibrary();
    EXPECT_EQ(gResCatalogue.Count(), 0);
    EXPECT_FALSE(gLibModule);
    EXPECT_FALSE(LoadLibraryAsData(fx.dir + "/g1.ico").ok());
    EXPECT_FALSE(LoadLibraryAsData(fx.dir).ok());  // a folder
}

// ---- hostile files, made from the real DLL by the changes a table names

namespace {

void Put32(pix::Bytes& b, uint64_t at, uint32_t v) { pix::WriteLE32(&b[at], v); }
void Put16(pix::Bytes& b, uint64_t at, uint16_t v) { pix::WriteLE16(&b[at], v); }

}  // namespace

// A file whose headers are damaged is refused; damage inside the resource
// directory is passed over (the damaged part counted), never read out of
// bounds.
TEST(PeLibrary, HostileFilesAreRefusedOrTheirDamagedPartsSkipped) {
    EXTRACT_NEED_FIXTURE();
    const pix::Bytes good = testtools::ReadBytes(fx.dll64);
    const auto place = extract_fixture::Rsrc(fx.dll64);
    ASSERT_TRUE(place.ok);
    const uint64_t rsrc = place.fileOffset;
    const uint32_t lfanew = pix::ReadLE32(&good[0x3C]);
    const uint64_t firstType = rsrc + 16;  // the root's first entry

    const size_t allLeaves = PeImage::Parse(good)->resources().size();

    struct Case {
        const char* what;
        std::function<void(pix::Bytes&)> change;
        bool refused;
    };
    const Case cases[] = {
        {"empty file", [](pix::Bytes& b) { b.clear(); }, true},
        {"DOS header only", [](pix::Bytes& b) { b.resize(63); }, true},
        {"PE header cut", [&](pix::Bytes& b) { b.resize(lfanew + 10); }, true},
        {"optional header cut", [&](pix::Bytes& b) { b.resize(lfanew + 24 + 40); }, true},
        {"section table cut", [&](pix::Bytes& b) { b.resize(lfanew + 24 + 240 + 20); }, true},
        {"PE offset past the end", [](pix::Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0u); }, true},
        {"no PE signature", [&](pix::Bytes& b) { b[lfanew] = 'X'; }, true},
        {"unknown optional header", [&](pix::Bytes& b) { Put16(b, lfanew + 24, 0x999); }, true},
        {"sections in the thousands", [&](pix::Bytes& b) { Put16(b, lfanew + 6, 60000); }, true},
        {"resource directory cut", [&](pix::Bytes& b) { b.resize(rsrc + 20); }, false},
        {"type directory is the root", [&](pix::Bytes& b) { Put32(b, firstType + 4, 0x80000000u); }, false},
        {"name directory is its own type", [&](pix::Bytes& b) {
             const uint32_t nameDir = pix::ReadLE32(&b[firstType + 4]) & 0x7FFFFFFF;
             Put32(b, rsrc + nameDir + 16 + 4, pix::ReadLE32(&b[firstType + 4]));
         }, false},
        {"entry counts at their maximum", [&](pix::Bytes& b) { Put16(b, rsrc + 12, 0xFFFF), Put16(b, rsrc + 14, 0xFFFF); }, false},
        {"type directory past the end", [&](pix::Bytes& b) { Put32(b, firstType + 4, 0xFFFFFF00u); }, false},
        {"string name past the end", [&](pix::Bytes& b) {
             const uint32_t nameDir = pix::ReadLE32(&b[firstType + 4]) & 0x7FFFFFFF;
             Put32(b, rsrc + nameDir + 16, 0xFFFFFFF0u);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pix::Bytes b = good;
        c.change(b);
        auto r = PeImage::Parse(b);
        if (c.refused) {
            EXPECT_FALSE(r.ok());
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.reason();
        EXPECT_GT(r->damagedEntries(), 0u);
        for (const ResourceLeaf& leaf : r->resources()) (void)r->data(leaf);  // every read stays in bounds
        if (std::string(c.what) != "entry counts at their maximum") {
            EXPECT_LT(r->resources().size(), allLeaves);
        }
    }
    // The walk's budget still refuses a directory of too many entries.
    pix::extract::PeLimits tight;
    tight.maxDirectoryEntries = 3;
    EXPECT_FALSE(PeImage::Parse(good, tight).ok());
}

// Directories laid over one another's entries make the walk read the same
// bytes again and again: each of n language directories that starts inside
// the one before it reads the rest of them, n * n / 2 entries from a file of
// n directories. The walk reads a few times the entries the resource area
// can hold, and refuses the file past that; a sound library of the same
// size is read whole.
TEST(PeLibrary, DirectoriesLaidOverOneAnotherAreReadOnlyAFewTimesOver) {
    constexpr uint16_t kNames = 400;
    crafted::Type icons{crafted::Key::Id(RT_ICON), {}};
    for (uint16_t i = 1; i <= kNames; ++i) icons.names.push_back({crafted::Key::Id(i), 1033, 0});
    const pix::Bytes sound = crafted::Build({icons}, {pix::Bytes{1, 2, 3, 4}});
    // The language directories follow the root (one type) and the type's
    // directory, 24 bytes each (a header and one entry); each is made to
    // count every entry up to the end of the last one.
    const uint64_t root = 0x400, langs = root + 16 + 8 + 16 + 8ull * kNames;
    pix::Bytes laidOver = sound;
    for (uint32_t j = 0; j < kNames; ++j)
        pix::WriteLE16(&laidOver[langs + 24ull * j + 14], static_cast<uint16_t>(3 * (kNames - j) - 2));

    auto read = PeImage::Parse(sound);
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read->resources().size(), kNames);
    EXPECT_EQ(read->damagedEntries(), 0u);
    auto refused = PeImage::Parse(laidOver);
    ASSERT_FALSE(refused.ok()) << refused->resources().size() << " resources listed";
    EXPECT_EQ(refused.reason(),
              "the resource directories list more entries than their bytes can hold (they lie over one another)");
}

TEST(PeLibrary, ResourceDataPastTheEndReadsNothing) {
    EXTRACT_NEED_FIXTURE();
    pix::Bytes b = testtools::ReadBytes(fx.dll32);
    auto lib = PeImage::Parse(b);
    ASSERT_TRUE(lib.ok());
    // Point the first leaf's data entry (found by its RVA and size) far away.
    const ResourceLeaf leaf = lib->resources().front();
    const uint64_t at = extract_fixture::DataEntryAt(b, leaf.dataRva, leaf.size);
    ASSERT_NE(at, 0u);
    Put32(b, at + 4, 0x7FFFFFF0u);
    auto bad = PeImage::Parse(b);
    ASSERT_TRUE(bad.ok());
    pix::Bytes out = {9};
    EXPECT_EQ(LoadResourceBytes(*bad, out, leaf.name, leaf.type, static_cast<int16_t>(leaf.language)), 0);
    EXPECT_EQ(out, pix::Bytes{9});
}

// ---- overlapping sections: a second copy of the resource section's raw
// data, at the end of the file, claims the same addresses. The first section
// in the table holds them, for the directory and the data alike, as wrestool
// reads them too.

namespace {

enum class Decoy { NoDirectory, OtherData };

// The library with a decoy section over its resource section, listed
// before or after it; other data is every byte from `dataAt` on changed.
pix::Bytes WithDecoySection(pix::Bytes b, bool decoyFirst, Decoy kind, uint64_t dataAt) {
    const uint32_t pe = pix::ReadLE32(&b[0x3C]);
    const uint16_t count = pix::ReadLE16(&b[pe + 6]);
    const uint64_t table = pe + 24 + pix::ReadLE16(&b[pe + 20]);
    std::vector<pix::Bytes> headers;
    size_t rsrc = count;
    for (uint16_t i = 0; i < count; ++i) {
        headers.emplace_back(b.begin() + table + 40 * i, b.begin() + table + 40 * (i + 1));
        if (std::memcmp(headers.back().data(), ".rsrc", 5) == 0) rsrc = i;
    }
    EXPECT_LT(rsrc, count);
    const uint32_t rawSize = pix::ReadLE32(&headers[rsrc][16]), rawAt = pix::ReadLE32(&headers[rsrc][20]);
    pix::Bytes raw(b.begin() + rawAt, b.begin() + rawAt + rawSize);
    if (kind == Decoy::NoDirectory) std::fill(raw.begin(), raw.begin() + 16, 0);  // a root with no entries
    else
        for (size_t k = dataAt; k < raw.size(); ++k) raw[k] ^= 0xFF;  // the same directory, other data
    b.resize((b.size() + 0x1FF) / 0x200 * 0x200, 0);
    pix::Bytes decoy = headers[rsrc];
    std::memcpy(decoy.data(), ".decoy\0\0", 8);
    pix::WriteLE32(&decoy[20], static_cast<uint32_t>(b.size()));
    b.insert(b.end(), raw.begin(), raw.end());
    headers.insert(headers.begin() + static_cast<ptrdiff_t>(decoyFirst ? rsrc : headers.size()), decoy);
    EXPECT_LE(table + 40 * headers.size(), pix::ReadLE32(&b[pe + 24 + 60]));  // within the headers
    for (size_t i = 0; i < headers.size(); ++i) std::copy(headers[i].begin(), headers[i].end(), b.begin() + table + 40 * i);
    pix::WriteLE16(&b[pe + 6], static_cast<uint16_t>(headers.size()));
    return b;
}

}  // namespace

TEST(PeLibrary, OverlappingSectionsAreReadFromTheFirst) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    const struct {
        const char* what;
        bool decoyFirst;
        Decoy kind;
    } cases[] = {
        {"resource section first, decoy without a directory", false, Decoy::NoDirectory},
        {"decoy without a directory first", true, Decoy::NoDirectory},
        {"resource section first, decoy with other data", false, Decoy::OtherData},
        {"decoy with other data first", true, Decoy::OtherData},
    };
    // A small library, listed and extracted by wrestool before the decoy
    // is added (wrestool refuses some files with overlapping sections); the
    // decoy's bytes are known from how it is made.
    const std::string g2 = fx.dir + "/g2.ico", c1 = fx.dir + "/c1.cur";
    const std::string rc = "\"N1\" ICON \"" + g2 + "\"\n3 ICON \"" + g2 + "\"\nLANGUAGE 7,1\n3 ICON \"" + g2 +
                           "\"\n4 CURSOR \"" + c1 + "\"\n";
    ASSERT_TRUE(testtools::WriteBytes(dir / "small.rc", std::vector<uint8_t>(rc.begin(), rc.end())));
    for (const Target& t : kTargets) {
        const std::string small = dir / (std::string(t.pe32Plus ? "small64" : "small32") + ".dll");
        ASSERT_TRUE(extract_fixture::LinkDll(dir.str(), "small.rc", t.pe32Plus ? "x86_64" : "i686", small));
        const auto listed = extract_fixture::WrestoolList(small);
        ASSERT_FALSE(listed.empty());
        const auto place = extract_fixture::Rsrc(small);
        ASSERT_TRUE(place.ok);
        uint64_t dataAt = UINT64_MAX;  // the first resource's bytes, past the directory
        for (const auto& l : listed) dataAt = std::min(dataAt, l.offset - place.rva);
        std::vector<std::vector<uint8_t>> extracted;
        for (const auto& l : listed) {
            const std::string bare = l.name.size() > 1 && l.name.front() == '\'' ? l.name.substr(1, l.name.size() - 2) : l.name;
            extracted.emplace_back();
            ASSERT_TRUE(testtools::Capture("wrestool -x -R --type=" + l.type + " --name=" + testtools::Quote(bare) +
                                               " --language=" + std::to_string(l.language) + " " + testtools::Quote(small),
                                           extracted.back()));
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(t.label) + ": " + c.what);
            const std::string file = dir / "overlap.dll";
            ASSERT_TRUE(testtools::WriteBytes(file, WithDecoySection(testtools::ReadBytes(small), c.decoyFirst, c.kind, dataAt)));
            const bool none = c.decoyFirst && c.kind == Decoy::NoDirectory;
            const bool flipped = c.decoyFirst && c.kind == Decoy::OtherData;
            for (bool fromDisk : {true, false}) {
                auto lib = fromDisk ? PeImage::Load(file) : PeImage::Parse(testtools::ReadBytes(file));
                ASSERT_TRUE(lib.ok()) << lib.reason();
                ASSERT_EQ(lib->resources().size(), none ? 0u : listed.size());
                for (size_t i = 0; i < lib->resources().size(); ++i) {
                    const ResourceLeaf& leaf = lib->resources()[i];
                    EXPECT_EQ(leaf.type.text(), listed[i].type);
                    EXPECT_EQ(WrestoolName(leaf.name), listed[i].name);
                    std::vector<uint8_t> want = extracted[i];
                    if (flipped)
                        for (size_t k = 0; k < want.size(); ++k)
                            if (listed[i].offset + k - place.rva >= dataAt) want[k] ^= 0xFF;
                    auto mine = lib->data(leaf);
                    ASSERT_TRUE(mine.ok()) << mine.reason();
                    EXPECT_EQ(pix::Bytes(mine->first, mine->first + mine->second), want) << listed[i].name;
                }
            }
        }
    }
}
