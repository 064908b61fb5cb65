// The generator of sizes and depths: its grid, order, names and progress;
// the sources it takes and refuses; a generated multi-item file listed by
// icotool in the expected order, each entry's pixels (decoded by icotool
// and Pillow) following the alpha, resample and colour rules on a small
// fixture; one file per item; and the window driven through its controls.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "app/basWyGlobals.h"
#include "multiitem/frmWyGenMulti.h"
#include "support/main_window_services.h"
#include "multiitem/gen_multi.h"
#include "platform/vb.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/same_file_table.h"
#include "support/text_fit.h"

namespace {

namespace fs = std::filesystem;
namespace mi = pix::multiitem;
using fixtures20::Q;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

// ------------------------------------------------------------------ rules

TEST(GenMultiRules, GridSizesOrderAndProgress) {
    const int32_t sides[] = {256, 128, 96, 64, 48, 32, 24, 16};
    for (int r = 0; r < 8; ++r) {
        int32_t w = 0, h = 0;
        mi::SizeOfGridIndex(r, w, h);
        EXPECT_EQ(w, sides[r]);
        EXPECT_EQ(h, sides[r]);
    }
    for (int bad : {-1, 8}) {
        int32_t w = 7, h = 9;
        mi::SizeOfGridIndex(bad, w, h);
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 9);
    }
    EXPECT_EQ(mi::GridRowCaption(0), "256 x 256 *");
    EXPECT_EQ(mi::GridRowCaption(7), "16 x 16");

    // The default ticks: 4 bits at 48..16, 8 bits at 256 and 64..16, 32 bits at all.
    const std::vector<mi::GenItem> order = mi::GenerationOrder(mi::DefaultGenTicks());
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const auto& i : order) got.push_back({i.bpp, i.side});
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {4, 48},  {4, 32},  {4, 24},  {4, 16},  {8, 256}, {8, 64}, {8, 48}, {8, 32},  {8, 24},
        {8, 16},  {32, 256}, {32, 128}, {32, 96}, {32, 64}, {32, 48}, {32, 32}, {32, 24}, {32, 16}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(mi::CountTicks(mi::DefaultGenTicks()), 18);

    struct P {
        int32_t k, n, percent;
    } progress[] = {{0, 18, 0}, {1, 8, 12}, {3, 8, 38}, {1, 3, 33}, {2, 3, 67}, {18, 18, 100}, {1, 0, 0}};
    for (const P& p : progress) EXPECT_EQ(mi::GenProgressPercent(p.k, p.n), p.percent) << p.k << "/" << p.n;
}

TEST(GenMultiRules, SourceSizesNamesAndTargets) {
    struct S {
        int32_t w, h;
        bool ok;
    } sizes[] = {{32, 32, true},  {48, 48, true},   {64, 64, true},  {96, 96, true}, {128, 128, true},
                 {256, 256, true}, {40, 40, false}, {48, 32, false}, {16, 16, false}, {24, 24, false}};
    for (const S& s : sizes) EXPECT_EQ(mi::GenSourceSizeAllowed(s.w, s.h), s.ok) << s.w << "x" << s.h;
    EXPECT_EQ(mi::GenSizeRefusal(40, 40),
              "The picture is 40 x 40 pixels. Auto Generate takes a square picture of 32, 48, 64, 96, 128 or 256 "
              "pixels a side.");

    EXPECT_EQ(mi::IndividualItemName("/out", "/in/logo.png", {8, 48}), "/out/logo_48x48_8BPP.ico");
    EXPECT_EQ(mi::IndividualItemName("/out/", "/in/logo.png", {32, 256}), "/out/logo_256x256_32BPP.png");
    EXPECT_EQ(mi::TemporaryItemPrefix("/in/logo.ico", 3), "logo_xxx_3-");
    EXPECT_EQ(mi::TemporaryItemPrefix("/in/logo.ico", 0), "logo_xxx_0-");

    // Not yet made: the names as they stand, case, blanks and all.
    const std::vector<std::string> inUse = {"/w/Open.ico", "/w/other.ico", "/w/trail.ico "};
    struct T {
        const char* target;
        int refusal;
    } targets[] = {{"/in/logo.png", 1}, {"/in/LOGO.png", 0},  {"/w/Open.ico", 2},   {"/w/open.ico", 0},
                   {"/w/new.ico", 0},   {"/w/trail.ico ", 2}, {"/w/trail.ico", 0}};
    for (const T& t : targets) EXPECT_EQ(mi::TargetRefusal(t.target, "/in/logo.png", inUse), t.refusal) << t.target;

    struct A {
        uint8_t a;
        int32_t bpp;
        uint8_t want;
    } alphas[] = {{127, 4, 0}, {128, 4, 128}, {127, 8, 0}, {255, 8, 255}, {0, 32, 0}, {1, 32, 1}, {127, 32, 127}};
    for (const A& a : alphas) EXPECT_EQ(mi::ItemAlpha(a.a, a.bpp), a.want) << int(a.a) << " at " << a.bpp;
}

// ------------------------------------------------------------- the window

// A 64 x 64 source: the top 8 rows transparent; below them the left half
// opaque red, then a blue at alpha 200 (not one of the 16 standard colours),
// green at alpha 127 and green at 128.
constexpr char kSourceScript[] = R"(
from PIL import Image
im = Image.new('RGBA', (64, 64), (255, 255, 255, 0))
px = im.load()
for y in range(8, 64):
    for x in range(64):
        if x < 32: px[x, y] = (255, 0, 0, 255)
        elif x < 48: px[x, y] = (10, 20, 250, 200)
        elif x < 56: px[x, y] = (0, 255, 0, 127)
        else: px[x, y] = (0, 255, 0, 128)
im.save(sys.argv[1])
)";

// The 16 standard colours.
const std::set<std::array<int, 3>> kStandard16 = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * w + x) * 4; }
};

class GenMulti : public fixtures20::ScratchTest {
protected:
    GenMulti() : ScratchTest("genmulti") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        savedGdip_ = gGdipAvailable;
        gGdipAvailable = true;
        savedTemp_ = gTempFolder;
        fs::create_directories(dir_ / "tmp");
        gTempFolder = (dir_ / "tmp").string() + "/";
        source_ = dir_ / "logo.png";
        ASSERT_TRUE(piltools::Run(kSourceScript, {source_.string()}));
    }
    void TearDown() override {
        gGdipAvailable = savedGdip_;
        gTempFolder = savedTemp_;
        ScratchTest::TearDown();
    }
    // Entry `index` (0-based, file order) decoded by Pillow (icotool stops
    // at an entry that follows a PNG one).
    Decoded Entry(const fs::path& ico, int index) {
        const fs::path png = dir_ / ("entry" + std::to_string(index) + ".png");
        EXPECT_TRUE(piltools::Run(R"(
import struct
raw = open(sys.argv[1], 'rb').read()
off = struct.unpack_from('<I', raw, 6 + 16 * int(sys.argv[2]) + 12)[0]
im = Image.open(sys.argv[1])
k = [i for i, e in enumerate(im.ico.entry) if e['offset'] == off][0]
im.ico.frame(k).convert('RGBA').save(sys.argv[3])
)",
                                  {ico.string(), std::to_string(index), png.string()}));
        Decoded d;
        EXPECT_TRUE(piltools::RGBA(png.string(), d.w, d.h, d.rgba));
        return d;
    }
    void Open(frmWyGenMulti& f, FormDriver& d, const fs::path& p) {
        DialogScript pick({DialogAnswer::FileChosen(p.string())});
        d.Click("cmdOpen");
        EXPECT_TRUE(pick.done());
        (void)f;
    }
    bool savedGdip_ = false;
    std::string savedTemp_;
    fs::path source_;
    testsupport::MainWindowServicesForDialogs services_;
};

TEST_F(GenMulti, RefusesSourcesItCannotUse) {
    // Fixtures by Pillow and icotool.
    const fs::path sq40 = dir_ / "sq40.png", wide = dir_ / "wide.png", flat = dir_ / "flat.png",
                   opaque = dir_ / "opaque.png", two = dir_ / "two.ico", deep24 = dir_ / "deep24.ico",
                   other = dir_ / "note.txt", solid = dir_ / "solid.png", twoPng = dir_ / "twopng.ico";
    ASSERT_TRUE(piltools::Run(R"(
from PIL import Image
def part(w, h, p): return Image.new('RGBA', (w, h), (10, 20, 30, 100)).save(p)
part(40, 40, sys.argv[1]); part(48, 32, sys.argv[2])
im = Image.new('RGBA', (32, 32), (10, 20, 30, 0)); im.paste((200, 0, 0, 255), (0, 0, 16, 32)); im.save(sys.argv[3])
Image.new('RGB', (32, 32), (1, 2, 3)).save(sys.argv[4])
Image.new('RGB', (32, 32), (9, 9, 9)).save(sys.argv[5])
Image.new('RGBA', (32, 32), (9, 9, 9, 255)).save(sys.argv[6])
)",
                              {sq40.string(), wide.string(), flat.string(), opaque.string(),
                               (dir_ / "rgb32.png").string(), solid.string()}));
    ASSERT_TRUE(fixtures20::IcoCreate(two, "-b 32 " + Q(source_) + " " + Q(dir_ / "rgb32.png")));
    ASSERT_TRUE(fixtures20::IcoCreate(deep24, "-b 24 " + Q(dir_ / "rgb32.png")));
    { std::ofstream(other) << "x"; }
    const fs::path pngOnly = dir_ / "pngonly.ico";
    ASSERT_TRUE(fixtures20::IcoCreate(pngOnly, "-r " + Q(source_)));
    ASSERT_TRUE(fixtures20::IcoCreate(twoPng, "-r " + Q(source_) + " -r " + Q(dir_ / "rgb32.png")));
    frmWyGenMulti f;
    FormDriver d(f);
    struct Case {
        fs::path file;
        const char* box;  // "" none
    } cases[] = {
        {sq40, "The picture is 40 x 40 pixels. Auto Generate takes a square picture of 32, 48, 64, 96, 128 or 256 "
               "pixels a side."},
        {wide, "The picture is 48 x 32 pixels. Auto Generate takes a square picture of 32, 48, 64, 96, 128 or 256 "
               "pixels a side."},
        // An RGB picture has no alpha at all; an RGBA one may use none of it.
        {opaque, mi::kGenNoAlphaChannelRefusal},
        {solid, mi::kGenNoAlphaRefusal},
        {two, "Multi-icon file not allowed.\r\nThe file holds 2 items; Auto Generate takes an icon file of one item."},
        // Items stored as PNG pictures: still refused for their number first.
        {twoPng,
         "Multi-icon file not allowed.\r\nThe file holds 2 items; Auto Generate takes an icon file of one item."},
        {deep24, "File is of 24 BPP, not 32-BPP."},
        // A name typed into the dialog may end in anything: refused with the kinds it reads.
        {other, "Not an icon file (ICO) or a PNG file: Auto Generate reads 32-BPP icons and PNG pictures only."},
        // Its PNG item is not decoded here: refused before its size is looked at.
        {pngOnly, "The icon's item is stored as a PNG picture, which Auto Generate does not read from an icon file: "
                  "open that PNG picture itself (the manager saves it as a PNG file)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        // A source loaded before is forgotten by a refused one.
        ASSERT_TRUE(f.OpenSourceImage(source_.string()));
        EXPECT_TRUE(f.cmdGenerate.Enabled());
        pix::MsgBoxScript boxes;
        if (*c.box) boxes.expect({c.box, vbOK});
        Open(f, d, c.file);
        EXPECT_TRUE(boxes.done());
        if (*c.box) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            // The file first, as every box about a file names it.
            EXPECT_EQ(boxes.shown()[0].prompt, c.file.string() + vbCrLf + vbCrLf + c.box + vbCrLf + vbCrLf);
        }
        EXPECT_FALSE(f.picDisp.Visible());
        EXPECT_FALSE(f.cmdGenerate.Enabled());
    }
    // Hard edges (alpha 0 and 255 only) are a 32-bit picture too: taken.
    pix::MsgBoxScript none;
    Open(f, d, flat);
    EXPECT_TRUE(none.shown().empty());
    EXPECT_TRUE(f.cmdGenerate.Enabled());
    f.Unload();
}

// The source is refused under each of its names, and so is a file open in
// the editor; a name that differs only in case is another file: written.
TEST_F(GenMulti, RefusesTheSourceAndTheOpenFilesUnderEveryNameOfThem) {
    fs::create_directories(dir_ / "real");
    const fs::path source = dir_ / "real" / "logo.png";
    fs::copy_file(source_, source);
    const std::vector<uint8_t> before = testtools::ReadBytes(source.string());
    const std::vector<samefile::Name> names = samefile::NamesOf(source);
    for (const samefile::Name& n : names) {
        EXPECT_EQ(mi::TargetRefusal(n.path, source.string(), {}), n.same ? 1 : 0) << n.what;
        EXPECT_EQ(mi::TargetRefusal(n.path, source_.string(), {source.string()}), n.same ? 2 : 0) << n.what;
    }
    frmWyGenMulti f;
    FormDriver d(f);
    Open(f, d, source);
    ASSERT_TRUE(f.cmdGenerate.Enabled());
    for (const samefile::Name& n : names) {
        SCOPED_TRACE(n.what);
        DialogScript save({DialogAnswer::FileChosen(n.path)});
        pix::MsgBoxScript boxes;
        if (n.same) {
            boxes.expect({"Cannot create the same file spec as of the source file.", vbOK});
        } else {
            boxes.expect({"Proceed to create 18 selected items and save them to above file?", vbYes});
            boxes.expect({"18 items included in the saved file.", vbOK});
        }
        d.Click("cmdGenerate");
        EXPECT_TRUE(save.done());
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(testtools::ReadBytes(source.string()), before);
    }
    EXPECT_EQ(fixtures20::IcoList(names.back().path).size(), 18u);
    f.Unload();
}

// The save dialog proposes a name made from the source's: the same stem
// for a picture, and one that is not the source itself for an icon.
TEST_F(GenMulti, ProposesANameFromTheSource) {
    const fs::path semi = dir_ / "semi.png", icon = dir_ / "semi.ico";
    fs::copy_file(source_, semi);
    ASSERT_TRUE(fixtures20::IcoCreate(icon, "-b 32 " + Q(source_)));
    frmWyGenMulti f;
    FormDriver d(f);
    struct Case {
        fs::path source;
        const char* proposed;
    } cases[] = {{semi, "semi.ico"}, {icon, "semi_Multi.ico"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.filename().string());
        Open(f, d, c.source);
        ASSERT_TRUE(f.cmdGenerate.Enabled());
        DialogScript save({DialogAnswer::Cancel(DialogAnswer::File)});
        d.Click("cmdGenerate");
        EXPECT_TRUE(save.done());
        ASSERT_EQ(save.fileRequests.size(), 1u);
        EXPECT_EQ(save.fileRequests[0].fileName, c.proposed);
    }
    f.Unload();
}

TEST_F(GenMulti, MakesAMultiItemFileWhoseEntriesFollowTheRules) {
    frmWyGenMulti f;
    FormDriver d(f);
    EXPECT_FALSE(f.cmdGenerate.Enabled());
    EXPECT_TRUE(f.optSaveMode[0].Value());
    Open(f, d, source_);
    ASSERT_TRUE(f.picDisp.Visible());
    EXPECT_EQ(f.picDisp.Width(), 64);
    EXPECT_EQ(f.picDisp.Left(), 96);  // centred in the 256-pixel frame

    // The target refused when it is the source or open in the editor.
    f.lisUnallowedFileSpec.AddItem((dir_ / "open.ico").string());
    {
        DialogScript save({DialogAnswer::FileChosen(source_.string()),
                           DialogAnswer::FileChosen((dir_ / "open.ico").string())});
        pix::MsgBoxScript boxes({{"Cannot create the same file spec as of the source file.", vbOK},
                                 {"File spec currently being used by a file in Pixolune main screen.", vbOK}});
        d.Click("cmdGenerate");
        d.Click("cmdGenerate");
        EXPECT_TRUE(boxes.done());
    }
    const fs::path out = dir_ / "set.ico";
    {
        DialogScript save({DialogAnswer::FileChosen(out.string())});
        pix::MsgBoxScript boxes({{"Proceed to create 18 selected items and save them to above file?", vbYes},
                                 {"18 items included in the saved file.", vbOK}});
        d.Click("cmdGenerate");
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(f.Progress.value(), 0);
    EXPECT_TRUE(f.cmdOpen.Enabled());
    // No temporary item file is left.
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));

    // icotool lists the default set in its order.
    const std::vector<std::string> lines = fixtures20::IcoList(out);
    const std::vector<std::pair<int, int>> want = {{48, 4},  {32, 4},  {24, 4},   {16, 4},   {256, 8},  {64, 8},
                                                   {48, 8},  {32, 8},  {24, 8},   {16, 8},   {256, 32}, {128, 32},
                                                   {96, 32}, {64, 32}, {48, 32},  {32, 32},  {24, 32},  {16, 32}};
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const std::string s = std::to_string(want[i].first);
        EXPECT_NE(lines[i].find("--width=" + s + " --height=" + s), std::string::npos) << lines[i];
        if (want[i].first != 256) {
            EXPECT_NE(lines[i].find("--bit-depth=" + std::to_string(want[i].second)), std::string::npos) << lines[i];
        }
    }
    EXPECT_TRUE(piltools::Run("from PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n", {out.string()}));

    // The raw directory: PNG entries read 0 x 0, no colour count, one plane, the column's depth.
    const std::vector<uint8_t> bytes = testtools::ReadBytes(out.string());
    ASSERT_GT(bytes.size(), 6u + 16u * 18u);
    for (int k : {4, 10}) {
        const uint8_t* e = bytes.data() + 6 + 16 * k;
        EXPECT_EQ(e[0] | e[1] | e[2] | e[3], 0) << k;
        EXPECT_EQ(e[4], 1) << k;
        EXPECT_EQ(e[6], k == 4 ? 8 : 32) << k;
        const uint32_t off = e[12] | e[13] << 8 | e[14] << 16 | static_cast<uint32_t>(e[15]) << 24;
        ASSERT_LT(off + 8, bytes.size());
        EXPECT_EQ(bytes[off + 1], 'P') << k;
    }

    Decoded src;
    ASSERT_TRUE(piltools::RGBA(source_.string(), src.w, src.h, src.rgba));
    // The 32-bit item at the source's size is the source (transparent pixels aside).
    const Decoded same32 = Entry(out, 13);
    ASSERT_EQ(same32.w, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(same32.at(x, y)[3], src.at(x, y)[3]) << x << "," << y;
            if (src.at(x, y)[3]) {
                for (int c = 0; c < 3; ++c) ASSERT_EQ(same32.at(x, y)[c], src.at(x, y)[c]) << x << "," << y;
            }
        }
    // The 8-bit item at the source's size: the source's own colours (fewer
    // than 256), opaque from alpha 128 up.
    const Decoded same8 = Entry(out, 5);
    ASSERT_EQ(same8.w, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool opaque = src.at(x, y)[3] >= 128;
            ASSERT_EQ(same8.at(x, y)[3], opaque ? 255 : 0) << x << "," << y;
            if (opaque) {
                for (int c = 0; c < 3; ++c) ASSERT_EQ(same8.at(x, y)[c], src.at(x, y)[c]) << x << "," << y;
            }
        }
    // Resampled items: the 4-bit 48 x 48 in the standard colours with a
    // one-bit mask; the 32-bit 32 x 32 halves the source, inside each
    // region its colour and alpha.
    const Decoded small4 = Entry(out, 0);
    ASSERT_EQ(small4.w, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const uint8_t* p = small4.at(x, y);
            ASSERT_TRUE(p[3] == 0 || p[3] == 255) << x << "," << y;
            if (p[3]) { ASSERT_TRUE(kStandard16.count({p[0], p[1], p[2]})) << x << "," << y; }
        }
    EXPECT_EQ(small4.at(10, 30)[3], 255);
    EXPECT_EQ(small4.at(10, 30)[0], 255);
    EXPECT_EQ(small4.at(10, 1)[3], 0);
    const Decoded half32 = Entry(out, 15);
    ASSERT_EQ(half32.w, 32);
    struct Px {
        int x, y, r, g, b, a;
    } inside[] = {{5, 20, 255, 0, 0, 255}, {20, 20, 10, 20, 250, 200}, {25, 20, 0, 255, 0, 127},
                  {30, 20, 0, 255, 0, 128}, {5, 1, -1, -1, -1, 0}};
    for (const Px& p : inside) {
        const uint8_t* q = half32.at(p.x, p.y);
        EXPECT_NEAR(q[3], p.a, 1) << p.x << "," << p.y;
        if (p.r >= 0) {
            EXPECT_NEAR(q[0], p.r, 2) << p.x << "," << p.y;
            EXPECT_NEAR(q[1], p.g, 2) << p.x << "," << p.y;
            EXPECT_NEAR(q[2], p.b, 2) << p.x << "," << p.y;
        }
    }
    f.Unload();
}

TEST_F(GenMulti, SavesOneFilePerItemAndSkipsAProtectedOne) {
    frmWyGenMulti f;
    FormDriver d(f);
    Open(f, d, source_);
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    // A read-only file of an item's name makes that item fail (the folder is writable).
    const fs::path locked = out / "logo_16x16_4BPP.ico";
    { std::ofstream(locked) << "old"; }
    ::chmod(locked.c_str(), 0444);

    // Untick all, then Generate: nothing to do.
    d.Click("cmdTickUntick(0)");
    {
        pix::MsgBoxScript none({{"You haven't ticked any box to select size and color depth yet.", vbOK}});
        d.Click("cmdGenerate");
        EXPECT_TRUE(none.done());
    }
    // The 4-bit column, and 256 x 256 at 32 bits.
    for (int r = 0; r < 8; ++r) f.ckb04BPP[r].SetValue(1);
    f.ckb32BPP[0].SetValue(1);
    f.optSaveMode[1].SetValue(true);
    {
        // While the run works the window takes no input and cannot be
        // closed; the bar shows the items tried so far.
        std::vector<int32_t> shown;
        bool anyEnabled = false, closed = false;
        ::vb::SetEventPump([&] {
            shown.push_back(f.Progress.value());
            for (pix::forms::Control* c : std::initializer_list<pix::forms::Control*>{
                     &f.cmdOpen, &f.cmdGenerate, &f.cmdExit, &f.fraItems, &f.optSaveMode[0]})
                anyEnabled = anyEnabled || c->Enabled();
            closed = closed || f.Unload();
            pix::forms::DoEvents();
        });
        DialogScript folder({DialogAnswer::FolderChosen(out.string())});
        // Yes to replace the file there: the protected one is still not replaced.
        pix::MsgBoxScript boxes({{"Proceed to generate 9 items for the selected sizes and color depths?", vbYes},
                                 {"logo_16x16_4BPP.ico", vbYes},
                                 {"8 individual files saved.", vbOK}});
        d.Click("cmdGenerate");
        pix::forms::InstallEventPump();
        EXPECT_TRUE(folder.done());
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(shown, (std::vector<int32_t>{11, 22, 33, 44, 56, 67, 78, 89, 100}));
        EXPECT_FALSE(anyEnabled);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(f.IsLoaded());
        EXPECT_TRUE(f.cmdGenerate.Enabled());
    }
    EXPECT_EQ(testtools::ReadBytes(locked.string()), (std::vector<uint8_t>{'o', 'l', 'd'}));
    for (const char* n : {"logo_256x256_4BPP.png", "logo_96x96_4BPP.ico", "logo_32x32_4BPP.ico",
                          "logo_256x256_32BPP.png"}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(fs::exists(out / n));
        EXPECT_TRUE(
            piltools::Run("from PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n", {(out / n).string()}));
    }
    EXPECT_NE(fixtures20::IcoList(out / "logo_96x96_4BPP.ico").at(0).find("--bit-depth=4"), std::string::npos);
    // The 4-bit PNG keeps a one-bit alpha.
    Decoded big;
    ASSERT_TRUE(piltools::RGBA((out / "logo_256x256_4BPP.png").string(), big.w, big.h, big.rgba));
    for (size_t i = 3; i < big.rgba.size(); i += 4) ASSERT_TRUE(big.rgba[i] == 0 || big.rgba[i] == 255);

    // Tick all gives 24; Exit with a source asks first.
    d.Click("cmdTickUntick(1)");
    int ticked = 0;
    for (int r = 0; r < 8; ++r) ticked += f.ckb04BPP[r].Value() + f.ckb08BPP[r].Value() + f.ckb32BPP[r].Value();
    EXPECT_EQ(ticked, 24);
    {
        pix::MsgBoxScript ask({{"Exit current work session?", vbNo}, {"Exit current work session?", vbYes}});
        d.Click("cmdExit");
        EXPECT_TRUE(f.IsLoaded());
        d.Click("cmdExit");
        EXPECT_TRUE(ask.done());
        EXPECT_FALSE(f.IsLoaded());
    }
}

TEST_F(GenMulti, LooksFinished) {
    frmWyGenMulti f;
    FormDriver d(f);
    Open(f, d, source_);
    const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.SaveShot("frmWyGenMulti");
    f.Unload();
}

}  // namespace
