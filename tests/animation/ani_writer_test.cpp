// The animated cursor writer: the two-frame example of the format (4,800
// bytes) byte for byte, with the header first, the text rule, rates, pad
// bytes after odd frames, failure without touching the target, and
// read-back by gdk-pixbuf.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "animation/ani_format.h"
#include "animation/clsWyCurANI.h"
#include "support/anitools.h"
#include "support/pixbuf_ani.h"

using namespace anitest;

namespace {

struct Fixture {
    fs::path dir, cur326, cur4286;
};

// A 32 x 32 1-bpp cursor (326 bytes) and a 32 x 32 32-bpp cursor (4,286 bytes), by icotool.
bool MakeCursors(Fixture& f, const std::string& name) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) return false;
    f.dir = icotest::ScratchDir("aniw-" + name);
    const fs::path p1 = f.dir / "mono.png", p2 = f.dir / "alpha.png";
    f.cur326 = f.dir / "mono.cur";
    f.cur4286 = f.dir / "alpha.cur";
    return MakePicture(p1, 32, 0) && MakePicture(p2, 32, 1, true) &&
           IcoTool(f.cur326, "--cursor --hotspot-x=3 --hotspot-y=5 -b 1 " + icotest::Q(p1)) &&
           IcoTool(f.cur4286, "--cursor -b 32 " + icotest::Q(p2));
}

}  // namespace

TEST(AniWriter, TwoFrameExampleByteForByte) {
    Fixture f;
    if (!MakeCursors(f, "golden")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const Bytes c1 = ReadAll(f.cur326), c2 = ReadAll(f.cur4286);
    ASSERT_EQ(c1.size(), 326u);
    ASSERT_EQ(c2.size(), 4286u);
    const std::string text = "Created/edited with Pixolune";
    const fs::path target = f.dir / "out.ani";
    // Blanks are part of a name: " x.cur " is not x.cur, and nothing is written.
    EXPECT_FALSE(ani::WriteANIFile(target.string(), {f.cur326.string(), "  " + f.cur4286.string() + " "}, {6, 12},
                                   text, text));
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE(ani::WriteANIFile(target.string(), {f.cur326.string(), f.cur4286.string()}, {6, 12}, text, text));
    const Bytes a = ReadAll(target);

    // The layout field by field: the header first (readers such as
    // gdk-pixbuf's refuse a file that does not start with it), then the
    // INFO list, the rates and the frames.
    Bytes e;
    auto str = [&](const std::string& s) { e.insert(e.end(), s.begin(), s.end()); };
    str("RIFF"), Le32(e, 4792), str("ACON");
    str("anih"), Le32(e, 36);
    for (uint32_t v : {36u, 2u, 2u, 0u, 0u, 0u, 0u, 10u, 1u}) Le32(e, v);
    str("LIST"), Le32(e, 80), str("INFO");
    // An even-length text is stored as it stands: its NUL makes the chunk
    // odd-sized, and a pad byte follows it.
    str("INAM"), Le32(e, 29), str(text), e.push_back(0), e.push_back(0);
    str("IART"), Le32(e, 29), str(text), e.push_back(0), e.push_back(0);
    str("rate"), Le32(e, 8), Le32(e, 6), Le32(e, 12);
    str("LIST"), Le32(e, 4632), str("fram");
    str("icon"), Le32(e, 326), e.insert(e.end(), c1.begin(), c1.end());
    str("icon"), Le32(e, 4286), e.insert(e.end(), c2.begin(), c2.end());
    ASSERT_EQ(e.size(), 4800u);
    ASSERT_EQ(a.size(), 4800u);
    EXPECT_EQ(a, e);

    // The offsets: the frame list and the frames stay where they were with
    // the INFO list first; only the header and that list change places.
    const struct {
        size_t at;
        const char* tag;
    } tags[] = {{12, "anih"}, {56, "LIST"}, {64, "INFO"}, {144, "rate"}, {160, "LIST"}, {168, "fram"},
                {172, "icon"}, {506, "icon"}};
    for (const auto& t : tags) EXPECT_EQ(Tag(a, t.at), t.tag) << t.at;
    EXPECT_EQ(Get32(a, 148), 8u);
    EXPECT_EQ(Get32(a, 164), 4632u);
    EXPECT_TRUE(std::equal(c1.begin(), c1.end(), a.begin() + 180));
    EXPECT_TRUE(std::equal(c2.begin(), c2.end(), a.begin() + 514));
}

TEST(AniWriter, TextsRatesAndPadBytes) {
    const Bytes odd(327, 0x11), even(20, 0x22);
    struct Case {
        const char* name;
        std::string title, artist;
        std::vector<Bytes> frames;
        std::vector<int16_t> jiffies;
        std::string inam;  // bytes of the INAM data
        uint32_t infoSize;
        std::vector<uint32_t> rates;
    } cases[] = {
        {"odd title is written with its NUL", "abc", "", {even}, {5}, std::string("abc") + '\0', 24, {5}},
        {"even title is padded, not lengthened", "ab", "", {even}, {5}, std::string("ab") + '\0', 24, {5}},
        {"blank texts are empty chunks", "   ", " ", {even, even}, {0, -3}, "", 20, {1, 1}},
        {"trimmed", "  xy  ", "", {even}, {90}, std::string("xy") + '\0', 24, {90}},
        {"odd frame followed by a pad byte", "", "", {odd, even}, {7, 8}, "", 20, {7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes a = ani::BuildAniFile(c.frames, c.jiffies, c.title, c.artist);
        const size_t info = 12 + 44;  // after the header chunk
        ASSERT_EQ(Tag(a, 12), "anih");
        ASSERT_EQ(Tag(a, info), "LIST");
        EXPECT_EQ(Get32(a, info + 4), c.infoSize);
        EXPECT_EQ(Get32(a, info + 16), c.inam.size());
        EXPECT_EQ(std::string(a.begin() + info + 20, a.begin() + info + 20 + static_cast<ptrdiff_t>(c.inam.size())),
                  c.inam);
        EXPECT_EQ(Get32(a, 4), a.size() - 8);
        EXPECT_EQ(a.size() % 2, 0u);
        // Walk it as a RIFF reader would: every chunk on an even offset.
        ani::AniLayout l;
        ASSERT_TRUE(ani::ParseAni(a, l));
        ASSERT_EQ(l.frames.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(l.frames[i].tag % 2, 0u);
            EXPECT_TRUE(std::equal(c.frames[i].begin(), c.frames[i].end(), a.begin() + static_cast<ptrdiff_t>(l.frames[i].data)));
        }
        EXPECT_EQ(l.rates, c.rates);
        EXPECT_EQ(l.frameList.data + l.frameList.size, a.size());
    }
}

TEST(AniWriter, MissingCursorFileLeavesTargetUntouched) {
    const fs::path dir = icotest::ScratchDir("aniw-missing");
    const fs::path good = dir / "a.cur", target = dir / "out.ani";
    WriteAll(good, Bytes(40, 1));
    WriteAll(target, Bytes{'o', 'l', 'd'});
    EXPECT_FALSE(ani::WriteANIFile(target.string(), {good.string(), (dir / "gone.cur").string()}, {1, 1}, "", ""));
    EXPECT_EQ(ReadAll(target), (Bytes{'o', 'l', 'd'}));
    // An unwritable folder fails too.
    EXPECT_FALSE(ani::WriteANIFile((dir / "no" / "out.ani").string(), {good.string()}, {1}, "", ""));
}

// gdk-pixbuf's ANI loader reads our file as it is: header, INFO list, rates
// and frame list (pad byte included); its first frame has the pixels of the
// first cursor as ImageMagick reads that cursor. (That loader refuses a file
// whose INFO list comes before the header: "Invalid header in animation".)
TEST(AniWriter, ReadBackByGdkPixbuf) {
    Fixture f;
    if (!MakeCursors(f, "pixbuf")) GTEST_SKIP() << "icotool or ImageMagick missing";
    if (!icotest::HaveTool("gdk-pixbuf-thumbnailer")) GTEST_SKIP() << "gdk-pixbuf-thumbnailer missing";
    // An odd-sized frame first, so that a pad byte is needed.
    Bytes odd = ReadAll(f.cur4286);
    odd.push_back(0);  // trailing byte beyond the image: harmless for readers, makes the size odd
    const fs::path oddCur = f.dir / "odd.cur";
    WriteAll(oddCur, odd);
    const fs::path target = f.dir / "pix.ani", png = f.dir / "first.png";
    ASSERT_TRUE(ani::WriteANIFile(target.string(), {oddCur.string(), f.cur326.string()}, {3, 4}, "Title", "Me"));
    if (icotest::Shell("gdk-pixbuf-thumbnailer -s 32 " + icotest::Q(target) + " " + icotest::Q(png)) != 0 ||
        !fs::exists(png)) {
        // No loader at all, or one that refuses our file.
        const fs::path probe = f.dir / "probe.png";
        ASSERT_NE(icotest::Shell("gdk-pixbuf-thumbnailer -s 32 " + icotest::Q(f.cur326) + " " + icotest::Q(probe)), 0)
            << "gdk-pixbuf reads a cursor but refuses our animated cursor";
        GTEST_SKIP() << "gdk-pixbuf-thumbnailer cannot run here";
    }
    icotest::Rgba got, want;
    ASSERT_TRUE(icotest::ReadRgba(png, got));
    ASSERT_TRUE(icotest::ReadRgba(f.cur4286, want));
    ASSERT_EQ(got.width, 32);
    ASSERT_EQ(got.height, 32);
    int diff = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t *g = got.at(x, y), *w = want.at(x, y);
            if (w[3] != 0 && w[3] != 255) continue;  // half-transparent pixels: loaders differ in rounding
            if (g[3] != w[3] || (w[3] == 255 && std::memcmp(g, w, 3) != 0)) ++diff;
        }
    EXPECT_EQ(diff, 0);
}

// A group cut from a file of another writer (the INFO list before the
// header, a step sequence that shows frame 2 twice, a rate per step and a
// chunk of its own after the frames) is laid out as our files are: gdk-pixbuf
// reads its steps with their rates, and our reader its texts. The copy of
// the source's leading chunks kept the INFO list first, which gdk-pixbuf
// refused.
TEST(AniWriter, AnExtractedGroupIsLaidOutAsOurFilesAre) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    if (!pixbuftest::Have()) GTEST_SKIP() << "gdk-pixbuf's Python binding is not installed";
    const fs::path dir = icotest::ScratchDir("aniw-group");
    std::vector<Bytes> icons;
    for (int k = 0; k < 3; ++k) {
        std::string args = "--cursor --hotspot-x=2 --hotspot-y=3";
        for (int side : {32, 48}) {
            const fs::path png = dir / ("f" + std::to_string(k) + "_" + std::to_string(side) + ".png");
            ASSERT_TRUE(MakePicture(png, side, k));
            args += " -b 32 " + icotest::Q(png);
        }
        const fs::path cur = dir / ("f" + std::to_string(k) + ".cur");
        ASSERT_TRUE(IcoTool(cur, args));
        icons.push_back(Chunk("icon", ReadAll(cur)));
    }
    const fs::path source = dir / "other.ani", group = dir / "group.ani";
    WriteAll(source, Riff({List("INFO", {Chunk("INAM", Text("Old")), Chunk("IART", Text("Writer"))}),
                           Anih(3, 4, 10, 3), Chunk("rate", Values({6, 12, 18, 24})),
                           Chunk("seq ", Values({0, 1, 2, 1})), List("fram", icons), Chunk("junk", Bytes(10, 7))}));

    clsWyCurANI reader;
    ASSERT_EQ(reader.GetGroupCount(source.string(), 0, false), 2);
    ASSERT_TRUE(reader.ExtractGroup(group.string(), source.string(), 1)) << reader.Reason();
    const Bytes g = ReadAll(group);
    EXPECT_EQ(Tag(g, 12), "anih");
    std::vector<pixbuftest::Frame> frames;
    ASSERT_TRUE(pixbuftest::ReadFrames(group.string(), 4, frames));
    const int delays[] = {100, 200, 300, 400};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(frames[k].width, 48) << "step " << k + 1;
        EXPECT_NEAR(frames[k].delayMs, delays[k], 2) << "step " << k + 1;
    }
    EXPECT_EQ(frames[3].rgba, frames[1].rgba);  // frame 2 again
    EXPECT_NE(frames[2].rgba, frames[1].rgba);

    clsWyCurANI back;
    ASSERT_EQ(back.OpenANI(group.string()), 0) << back.Reason();
    EXPECT_EQ(back.FrameCount(), 4);
    EXPECT_EQ(back.AniTitle(), "Old");
    EXPECT_EQ(back.AniArtist(), "Writer");
    EXPECT_EQ(back.GetGroupCount(group.string(), 0, false), 1);
}
