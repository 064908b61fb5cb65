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
#include "crafted_library.h"
#include "extract_fixture.h"
#include "libext_window_fixture.h"
#include "support/address_space_limit.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"

using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace hostile_lib {

constexpr uint16_t kIcon = 3, kGroupIcon = 14;

// Processor time of this process, seconds.
double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// A group entry for a PNG item of `bytes` bytes (sides 0: 256 and more).
pix::Bytes PngGroup(uint16_t id, size_t entries, uint32_t bytes) {
    pix::Bytes g(6 + 14 * entries, 0);
    pix::WriteLE16(&g[2], 1);
    pix::WriteLE16(&g[4], static_cast<uint16_t>(entries));
    for (size_t i = 0; i < entries; ++i) {
        uint8_t* e = &g[6 + 14 * i];
        pix::WriteLE16(e + 4, 1);
        pix::WriteLE16(e + 6, 32);
        pix::WriteLE32(e + 8, bytes);
        pix::WriteLE16(e + 12, id);
    }
    return g;
}

struct Library {
    std::vector<crafted::Type> types;
    std::vector<pix::Bytes> blobs;
    crafted::Options options;
};

// `count` groups named by `key(i)`, each with its own group resource of one
// entry naming icon 1; icon 1 is g1.ico's 16 x 16 image.
Library ManyGroups(size_t count, const std::function<crafted::Key(size_t)>& key, const pix::Bytes& g1) {
    Library lib;
    lib.blobs.push_back(crafted::IconImage(g1, 0));
    crafted::Type icons{crafted::Key::Id(kIcon), {{crafted::Key::Id(1), 1033, 0}}};
    crafted::Type groups{crafted::Key::Id(kGroupIcon), {}};
    for (size_t i = 0; i < count; ++i) {
        lib.blobs.push_back(crafted::IconGroup({1}, g1, 0));
        groups.names.push_back({key(i), 1033, static_cast<uint32_t>(lib.blobs.size() - 1)});
    }
    lib.types = {icons, groups};
    return lib;
}

class HostileLibrary : public libext_fixture::LibExtWindowTest {
protected:
    // Opens `file` through one of the two open buttons; the processor time
    // it took.
    double Open(FormDriver& d, const std::string& button, const std::string& file) {
        DialogScript dialogs({DialogAnswer::FileChosen(file)});
        const double start = Cpu();
        d.Click(button);
        const double spent = Cpu() - start;
        EXPECT_TRUE(dialogs.done());
        return spent;
    }
};

}  // namespace hostile_lib

using hostile_lib::HostileLibrary;

TEST_F(HostileLibrary, EachCraftedLibraryIsShownWithinItsBudgetOrRefusedWithItsReason) {
    EXTRACT_NEED_FIXTURE();
    using namespace hostile_lib;
    const pix::Bytes g1 = testtools::ReadBytes(fx.dir + "/g1.ico");
    ASSERT_GE(g1.size(), 6u + 16 * 4);
    // A 1024 x 1024 picture as a PNG item, as ImageMagick writes it.
    const std::string big = dir_ / "big.png";
    ASSERT_TRUE(testtools::RunCmd("convert -size 1024x1024 plasma:fractal " + testtools::Quote(big)));
    const pix::Bytes bigPng = testtools::ReadBytes(big);

    struct Case {
        const char* name;
        std::function<Library()> make;
        std::function<void(frmWyLibExt& w, FormDriver& d, const std::string& file)> check;
    };
    const Case cases[] = {
        {"a group naming one 1024 x 1024 item 10,000 times",
         [&] {
             Library lib;
             lib.blobs = {bigPng, PngGroup(1, 10000, static_cast<uint32_t>(bigPng.size()))};
             lib.types = {{crafted::Key::Id(kIcon), {{crafted::Key::Id(1), 1033, 0}}},
                          {crafted::Key::Id(kGroupIcon), {{crafted::Key::Id(1), 1033, 1}}}};
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             // Shown within its budget: one copy of the item, one picture.
             EXPECT_LT(Open(d, "cmdOpenGroupIcons", file), 5.0);
             EXPECT_EQ(w.OpenGroupNo, 1);
             EXPECT_EQ(w.lisIcons.ListCount(), 10000);
             ASSERT_EQ(w.gLibItemPictures.size(), 10000u);
             EXPECT_EQ(w.gLibItemPictures.front(), w.gLibItemPictures.back());
             // Its file would take 10,000 copies: refused with the reason.
             const std::string target = dir_ / "group.ico";
             DialogScript dialogs({DialogAnswer::FileChosen(target)});
             pix::MsgBoxScript boxes({{"is too large", vbOK}});
             const double start = Cpu();
             d.Click("cmdSaveGroup");
             EXPECT_LT(Cpu() - start, 5.0);
             EXPECT_TRUE(boxes.done());
             ASSERT_EQ(boxes.shown().size(), 1u);
             EXPECT_EQ(boxes.shown()[0].prompt.rfind("Failed to save group to file.", 0), 0u) << boxes.shown()[0].prompt;
             EXPECT_FALSE(std::filesystem::exists(target));
         }},
        {"40,000 groups",
         [&] { return ManyGroups(40000, [](size_t i) { return crafted::Key::Id(static_cast<uint16_t>(i + 1)); }, g1); },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             Open(d, "cmdOpenGroupIcons", file);
             EXPECT_EQ(w.lblTotal.Caption(), "Total: 40000 groups  (40000 icons).   1 individuals.");
             // Every page: 556 panels, the last one holding groups 39,961 to 40,000.
             ASSERT_EQ(w.cboPanelNum.ListCount(), 556);
             for (const int group : {32768, 40000}) {
                 SCOPED_TRACE(group);
                 const int panel = (group - 1) / 72, q = group - 72 * panel;
                 const int r = (q + 2) / 3, k = q - 3 * (r - 1);
                 w.cboPanelNum.SetListIndex(panel);
                 d.Click("cmdPageRef(" + std::to_string((r - 1) / 6) + ")");
                 pix::MsgBoxScript noBox;
                 d.ClickAt("picGroup", static_cast<int>((w.GroupGapX + 48) * (k - 1) + 24),
                           static_cast<int>((w.GroupGapY + 48) * (r - 1) + 24));
                 EXPECT_TRUE(noBox.done());
                 EXPECT_EQ(w.OpenGroupNo, group);
                 ASSERT_EQ(w.lisIcons.ListCount(), 1);
                 EXPECT_EQ(w.lblIconGroupRef.Caption(), "Icon group ref " + std::to_string(group) + "   (1 icons)");
             }
         }},
        {"65,535 string-named groups",
         [&] {
             return ManyGroups(65535, [](size_t i) {
                 std::string n = std::to_string(i + 1);
                 return crafted::Key::Name("G" + std::string(5 - n.size(), '0') + n);
             }, g1);
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             // Listed in well under a second on a quiet machine; the margin
             // is for a loaded one.
             EXPECT_LT(Open(d, "cmdOpenGroupIcons", file), 3.0);
             EXPECT_EQ(w.GroupCount, 65535);
             EXPECT_EQ(w.GroupItemTotal, 65535);
             EXPECT_EQ(w.cboPanelNum.ListCount(), 911);
         }},
        {"40,000 items",
         [&] {
             Library lib;
             lib.blobs = {crafted::IconImage(g1, 0), crafted::IconImage(g1, 1)};
             crafted::Type icons{crafted::Key::Id(kIcon), {}};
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
                 EXPECT_EQ(dialogs.fileRequests[0].fileName, "Ref40000_032x032_8");
             }
             const pix::Bytes saved = testtools::ReadBytes(target);
             ASSERT_EQ(saved.size(), item.size() + 22);
             EXPECT_TRUE(std::equal(item.begin(), item.end(), saved.begin() + 22));
             // Loaded into the editor: the same file.
             handedBytes_.clear();
             d.Click("cmdSelect(0)");
             EXPECT_EQ(handedBytes_, saved);
         }},
        {"every data entry past the end",
         [&] {
             Library lib = ManyGroups(3, [](size_t i) { return crafted::Key::Id(static_cast<uint16_t>(i + 1)); }, g1);
             lib.options.dataPastTheEnd = true;
             return lib;
         },
         [&](frmWyLibExt& w, FormDriver& d, const std::string& file) {
             {
                 pix::MsgBoxScript boxes({{"No icon group of the library could be read.", vbOK}});
                 Open(d, "cmdOpenGroupIcons", file);
                 EXPECT_TRUE(boxes.done());
                 ASSERT_EQ(boxes.shown().size(), 1u);
                 EXPECT_NE(boxes.shown()[0].prompt.find("outside the file"), std::string::npos)
                     << boxes.shown()[0].prompt;
             }
             pix::MsgBoxScript boxes({{"No individual item of the library could be read", vbOK}});
             Open(d, "cmdOpenIndividualIcons", file);
             EXPECT_TRUE(boxes.done());
             EXPECT_EQ(w.lisIcons.ListCount(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir_ / "crafted.dll";
        {
            const Library lib = c.make();
            ASSERT_TRUE(testtools::WriteBytes(file, crafted::Build(lib.types, lib.blobs, lib.options)));
        }
        testtools::AddressSpaceLimit limit(uint64_t{2} << 30);
        EXPECT_TRUE(limit.set());
        auto w = Make();
        FormDriver d(*w);
        c.check(*w, d, file);
        w->Unload();
    }
}
