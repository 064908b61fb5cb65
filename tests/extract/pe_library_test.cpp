// The PE reader and the resource catalogue against real resource-only DLLs
// built in the test run, with wrestool as the independent lister.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "extract/basWyDLLlib.h"
#include "extract/pe_image.h"
#include "extract_fixture.h"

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
