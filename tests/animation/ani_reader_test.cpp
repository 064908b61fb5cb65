// The animated cursor reader on files laid out in the test from cursors and
// icons that ImageMagick and icotool make: sequence chunks, pad bytes (and
// files without them), icon-type frames, PNG frames, a title containing
// "rate", cursor groups beside a 16 x 16 image, extraction and drawing.
#include <gtest/gtest.h>

#include "animation/ani_format.h"
#include "animation/clsWyCurANI.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "platform/gdi.h"
#include "support/anitools.h"

using namespace anitest;

namespace {

// Three-size cursors (16, 32, 48; 32 at 4 bpp, 48 at 8 bpp), one per frame,
// a 32 x 32 icon and a 32 x 32 PNG cursor; pictures kept for pixel checks.
struct Sources {
    // Set as the very last step of Src(), so any tool failure on the way leaves it false and the
    // tests skip instead of running on half the files.
    bool ok = false;
    fs::path dir;
    std::vector<Bytes> multi;    // frames of three images
    // Indexed by frame number in step with multi, so pic32[k] and pic48[k] are what frame k must
    // look like when drawn.
    std::vector<fs::path> pic32;  // the 32 x 32 picture of each multi frame
    std::vector<fs::path> pic48;
    Bytes icon, png;
    fs::path iconPic, pngPic;
};

// Builds the sources on the first call and hands the same object to every test after it, so the
// external tools run once per process. A failed build is kept as well and is not tried again.
const Sources& Src() {
    static Sources s = [] {
        Sources s;
        if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) return s;
        s.dir = icotest::ScratchDir("anir");
        for (int k = 0; k < 3; ++k) {
            const fs::path p16 = s.dir / ("f" + std::to_string(k) + "_16.png");
            const fs::path p32 = s.dir / ("f" + std::to_string(k) + "_32.png");
            const fs::path p48 = s.dir / ("f" + std::to_string(k) + "_48.png");
            const fs::path cur = s.dir / ("f" + std::to_string(k) + ".cur");
            if (!MakePicture(p16, 16, k) || !MakePicture(p32, 32, k) || !MakePicture(p48, 48, k + 1)) return s;
            // The order of the pictures fixes the order of the directory entries: entry 0 is 16 x
            // 16 at 1 bpp, entry 1 is 32 x 32 at 4 bpp, entry 2 is 48 x 48 at 8 bpp. The group
            // tests below rely on it, as groups 0 and 1 stand for entries 1 and 2. The hot spot
            // (7, 9) is expected back from each group.
            if (!IcoTool(cur, "--cursor --hotspot-x=7 --hotspot-y=9 -b 1 " + icotest::Q(p16) + " -b 4 " +
                                  icotest::Q(p32) + " -b 8 " + icotest::Q(p48)))
                return s;
            s.multi.push_back(ReadAll(cur));
            s.pic32.push_back(p32);
            s.pic48.push_back(p48);
        }
        s.iconPic = s.dir / "icon.png";
        s.pngPic = s.dir / "png.png";
        const fs::path ico = s.dir / "i.ico", pngCur = s.dir / "p.cur";
        if (!MakePicture(s.iconPic, 32, 2) || !MakePicture(s.pngPic, 32, 4, true)) return s;
        // A PNG frame stored as 8-bit RGBA.
        if (icotest::Shell("convert " + icotest::Q(s.pngPic) + " PNG32:" + icotest::Q(s.pngPic)) != 0) return s;
        // With -r icotool stores the PNG as it is rather than turning it into a bitmap, which is
        // what makes this a PNG frame.
        if (!IcoTool(ico, "-b 4 " + icotest::Q(s.iconPic)) ||
            !IcoTool(pngCur, "--cursor --hotspot-x=1 --hotspot-y=2 -r " + icotest::Q(s.pngPic)))
            return s;
        s.icon = ReadAll(ico);
        s.png = ReadAll(pngCur);
        s.ok = true;
        return s;
    }();
    return s;
}

// A macro and not a function because GTEST_SKIP returns from the function it stands in, which has
// to be the test body itself. It goes first in a test, before the vectors of Src() are indexed.
#define NEED_SOURCES() \
    if (!Src().ok) GTEST_SKIP() << "icotool or ImageMagick missing"

// Writes into the one scratch folder that the tests of this file share; a second file of the same
// name replaces the first, so tests use names of their own.
fs::path Save(const std::string& name, const Bytes& b) {
    const fs::path p = Src().dir / name;
    WriteAll(p, b);
    return p;
}

// Wraps each frame in an "icon" chunk inside the "fram" list. With pad false an odd-sized frame
// gets no filler byte, and the next chunk starts at an odd offset.
Bytes Frames(const std::vector<Bytes>& frames, bool pad = true) {
    std::vector<Bytes> chunks;
    for (const auto& f : frames) chunks.push_back(Chunk("icon", f, pad));
    return List("fram", chunks);
}

// Pixels of the drawing that differ from the picture (ImageMagick) over the
// background colour, the picture stretched from its side to `side`.
int DiffFromPicture(win::HDC dc, const fs::path& pic, int side, win::COLORREF bg) {
    icotest::Rgba want;
    // A picture that cannot be read gives -1, which fails the callers' comparison with 0 just as a
    // wrong pixel does.
    if (!icotest::ReadRgba(pic, want)) return -1;
    int diff = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Nearest-pixel lookup in whole numbers; when side equals the picture's own side it is
            // the pixel itself.
            const uint8_t* w = want.at(x * want.width / side, y * want.height / side);
            const int a = w[3];
            // Blends over the background and rounds to the nearest value: s 200 over d 100 at
            // alpha 128 is (25600 + 12700 + 127) / 255 = 150. Alpha 0 gives the background
            // unchanged, alpha 255 the picture.
            auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
            const int r = mix(w[0], win::GetRValue(bg)), g = mix(w[1], win::GetGValue(bg)),
                      b = mix(w[2], win::GetBValue(bg));
            const win::COLORREF got = win::GetPixel(dc, x, y);
            // A channel may be off by up to 2, which leaves room for rounding in the blend; a
            // pixel counts once however many of its channels are off.
            if (std::abs(win::GetRValue(got) - r) > 2 || std::abs(win::GetGValue(got) - g) > 2 ||
                std::abs(win::GetBValue(got) - b) > 2)
                ++diff;
        }
    return diff;
}

}  // namespace

TEST(AniReader, StepsRatesAndSequence) {
    NEED_SOURCES();
    const auto& s = Src();
    struct Case {
        const char* name;
        Bytes file;
        // The count of steps, not of stored frames: the first case plays five steps out of three
        // frames, the third two steps out of three.
        int32_t steps;
        // Rates after clamping to 1 through 90: in the first case 0 becomes 1, while 200, 300 and
        // 0x105 (261) become 90. A reader that took just the low byte would see 44 for 300 and 5
        // for 0x105, so those two values tell the two readings apart.
        std::vector<uint8_t> jiffies;
    } cases[] = {
        {"rates read as 32-bit and clamped; the sequence orders five steps",
         Riff({Anih(3, 5, 10, 3), Chunk("rate", Values({0, 200, 300, 7, 0x105})), Chunk("seq ", Values({2, 0, 1, 0, 2})),
               Frames(s.multi)}),
         5, {1, 90, 90, 7, 90}},
        {"no rate chunk: the header's rate for every step",
         Riff({Anih(3, 3, 12, 1), Frames(s.multi)}), 3, {12, 12, 12}},
        {"sequence after the header, no rates: the header's rate",
         Riff({Anih(3, 2, 10, 3), Chunk("seq ", Values({1, 1})), Frames(s.multi)}), 2, {10, 10}},
        {"a title containing rate and anih does not move the rates",
         Riff({List("INFO", {Chunk("INAM", Text("rate anih seq fram icon")), Chunk("IART", Text("rate"))}),
               Anih(2, 2, 10, 1), Chunk("rate", Values({4, 6})), Frames({s.multi[0], s.multi[1]})}),
         2, {4, 6}},
        {"a rate chunk shorter than the steps: the header's rate for the rest",
         Riff({Anih(3, 3, 9, 1), Chunk("rate", Values({3})), Frames(s.multi)}), 3, {3, 9, 9}},
        {"RIFF size equal to the file length", Riff({Anih(2, 2, 5, 1), Frames({s.multi[0], s.multi[1]})}, 8), 2,
         {5, 5}},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = Save("steps" + std::to_string(i++) + ".ani", c.file);
        clsWyCurANI a;
        EXPECT_EQ(a.OpenANI(p.string()), 0);
        EXPECT_EQ(a.FrameCount(), c.steps);
        // Starts with a value no case expects, so the comparison also shows that GetJiffies
        // replaces what the vector held.
        std::vector<uint8_t> j = {99};
        a.GetJiffies(p.string(), j);
        EXPECT_EQ(j, c.jiffies);
    }
    // A sequence naming a frame the file lacks used to end the steps there,
    // and the frames after it were lost: the file is refused with the reason.
    const fs::path p = Save("steps-missing.ani",
                            Riff({Anih(3, 4, 10, 3), Chunk("seq ", Values({0, 1, 7, 2})), Frames(s.multi)}));
    // The sequence counts frames from 0 and the message from 1, so entry 7 is reported as frame 8.
    clsWyCurANI a;
    EXPECT_NE(a.OpenANI(p.string()), 0);
    EXPECT_EQ(a.Reason(), "the step sequence names frame 8, but the file holds 3 frames");
    // For a refused file the caller's vector must come back untouched, still holding the 99.
    std::vector<uint8_t> j = {99};
    a.GetJiffies(p.string(), j);
    EXPECT_EQ(j, std::vector<uint8_t>{99});
}

TEST(AniReader, TitleAndArtistBoundedByTheirChunks) {
    NEED_SOURCES();
    const auto& s = Src();
    // INAM without a NUL, its text running straight into the next tag.
    Bytes inam = {'A', 'b', 'c', 'd'};
    const Bytes f = Riff({List("INFO", {Chunk("INAM", inam), Chunk("IART", Text("caf\xe9"))}), Anih(1, 1, 10, 1),
                          Frames({s.multi[0]})});
    const fs::path p = Save("texts.ani", f);
    clsWyCurANI a;
    ASSERT_EQ(a.OpenANI(p.string()), 0);
    a.GetGroupCount(p.string(), 0, false);
    EXPECT_EQ(a.AniTitle(), "Abcd");
    EXPECT_EQ(a.AniArtist(), "caf\xc3\xa9");  // Windows-1252 e-acute as UTF-8
}

TEST(AniReader, PadBytesWithAndWithout) {
    NEED_SOURCES();
    const auto& s = Src();
    Bytes odd0 = s.multi[0], odd1 = s.multi[1];
    odd0.push_back(0xAB);  // a trailing byte after the images makes the chunk odd
    odd1.push_back(0xCD);
    // The same frames are laid out both ways, as files of both kinds must be read. The unpadded
    // one puts the second chunk at an odd offset, where a reader that always skips a filler byte
    // would miss its tag.
    for (bool pad : {true, false}) {
        SCOPED_TRACE(pad ? "padded" : "not padded");
        const fs::path p = Save(pad ? "pad.ani" : "nopad.ani",
                                Riff({Anih(3, 3, 10, 1), Chunk("rate", Values({1, 2, 3})),
                                      Frames({odd0, odd1, s.multi[2]}, pad)}));
        clsWyCurANI a;
        ASSERT_EQ(a.OpenANI(p.string()), 0);
        EXPECT_EQ(a.FrameCount(), 3);
        for (int32_t k = 0; k < 3; ++k) {
            int32_t g = -1;
            const fs::path out = s.dir / "padframe.cur";
            ASSERT_TRUE(a.ExtractFrame(out.string(), p.string(), k, g));
            // The added byte belongs to the frame and must come back with it, but a filler byte
            // must not. The third frame, left even, shows that the reader is still in step after
            // two odd ones.
            const Bytes want = k == 0 ? odd0 : k == 1 ? odd1 : s.multi[2];
            EXPECT_EQ(ReadAll(out), want) << k;
        }
    }
}

TEST(AniReader, GroupsMapToTheirEntries) {
    NEED_SOURCES();
    const auto& s = Src();
    const fs::path p = Save("groups.ani", Riff({Anih(3, 3, 10, 1), Frames(s.multi)}));
    clsWyCurANI a;
    ASSERT_EQ(a.OpenANI(p.string()), 0);
    // Each frame holds three images but the 16 x 16 one makes no group of its own here; the call
    // below, with true, counts all three.
    EXPECT_EQ(a.GroupCount(), 2);
    EXPECT_EQ(a.GetGroupCount(p.string(), 0, true), 3);
    struct Case {
        int32_t group, w, h, bpp;
    } cases[] = {{0, 32, 32, 4}, {1, 48, 48, 8}, {2, 32, 32, 4} /* outside the groups: the first image's */};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        int32_t w = -1, h = -1, bpp = -1, x = -1, y = -1;
        a.GetFrameWidthAndHeight(p.string(), w, h, c.group);
        a.getFrameBPP(p.string(), bpp, c.group);
        a.getFrameHotspot(p.string(), x, y, c.group);
        // Group 2 lies past the last group, 1, so the answers come from directory entry 0 instead
        // of failing.
        if (c.group == 2) {
            // The first frame's entry 0 is the 16 x 16 image.
            EXPECT_EQ(w, 16);
            EXPECT_EQ(bpp, 1);
        } else {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
            EXPECT_EQ(bpp, c.bpp);
        }
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 9);
    }

    // Frame 2, group 1: a one-image cursor with the 48 x 48 image's bytes.
    int32_t g = 1;
    const fs::path out = s.dir / "g1.cur";
    ASSERT_TRUE(a.ExtractFrame(out.string(), p.string(), 2, g));
    std::string list;
    ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(out), &list), 0);
    EXPECT_NE(list.find("--cursor --index=1 --width=48 --height=48 --bit-depth=8"), std::string::npos) << list;
    EXPECT_NE(list.find("--hotspot-x=7 --hotspot-y=9"), std::string::npos) << list;
    // Compares the stored image data of the cut file with entry 2 of the source frame, which shows
    // the 48 x 48 image was carried over byte for byte and not encoded again.
    MultiItemFile src, cut;
    ASSERT_TRUE(src.ReadMultiItemFile(Save("f2.cur", s.multi[2]).string()));
    ASSERT_TRUE(cut.ReadMultiItemFile(out.string()));
    ASSERT_EQ(cut.ItemData.size(), 1u);
    EXPECT_EQ(cut.ItemData[0], src.ItemData[2]);

    // Group -1 keeps all three images.
    g = -1;
    ASSERT_TRUE(a.ExtractFrame(out.string(), p.string(), 1, g));
    EXPECT_EQ(ReadAll(out), s.multi[1]);
}

// A group is written as our files are: the header first, then the source's
// INFO list (byte for byte), its rates and the cut frames; a chunk of the
// source's own after the frames is not carried over.
TEST(AniReader, ExtractGroupKeepsInfoAndRatesWithTheHeaderFirst) {
    NEED_SOURCES();
    const auto& s = Src();
    const Bytes info = List("INFO", {Chunk("INAM", Text("Spin")), Chunk("IART", Text("Someone"))});
    const Bytes trailer = Chunk("junk", Bytes{1, 2, 3});
    // The INFO list stands before the header here, so the checks below can tell a reordered file
    // from a plain copy.
    const Bytes file = Riff({info, Anih(3, 3, 10, 1), Chunk("rate", Values({2, 3, 4})), Frames(s.multi), trailer});
    const fs::path p = Save("eg.ani", file), out = s.dir / "eg48.ani";
    clsWyCurANI a;
    // No OpenANI comes first: ExtractGroup works from the path it is given. Group 1 is the 48 x 48
    // image of each frame.
    ASSERT_TRUE(a.ExtractGroup(out.string(), p.string(), 1));
    const Bytes b = ReadAll(out);
    // Offset 12 is the first chunk of the file, after "RIFF", the 4-byte size and the 4-byte form
    // type.
    EXPECT_EQ(Tag(b, 12), "anih");
    // The header chunk takes 44 bytes, 8 of tag and size and 36 of data, so the INFO list must
    // begin at byte 56.
    EXPECT_TRUE(std::equal(info.begin(), info.end(), b.begin() + 12 + 44));
    ani::AniLayout l;
    ASSERT_TRUE(ani::ParseAni(b, l));
    // A RIFF size leaves out the tag and the size field itself, hence the 8.
    EXPECT_EQ(l.riffSize, b.size() - 8);
    EXPECT_EQ(l.rates, (std::vector<uint32_t>{2, 3, 4}));
    ASSERT_EQ(l.frames.size(), 3u);
    EXPECT_EQ(l.header.cFrames, 3u);
    EXPECT_EQ(l.frameList.data + l.frameList.size, b.size());  // nothing after the frames
    for (int k = 0; k < 3; ++k) {
        const fs::path fk = s.dir / "egf.cur";
        WriteAll(fk, Bytes(b.begin() + static_cast<ptrdiff_t>(l.frames[k].data),
                           b.begin() + static_cast<ptrdiff_t>(l.frames[k].data + l.frames[k].size)));
        std::string list;
        ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(fk), &list), 0);
        EXPECT_NE(list.find("--width=48 --height=48 --bit-depth=8"), std::string::npos) << list;
        // icotool numbers images from 1, so the absence of index 2 means the frame was cut to a
        // single image.
        EXPECT_EQ(list.find("--index=2"), std::string::npos) << list;
    }
    // One group: a byte copy.
    const fs::path single = Save("single.ani", Riff({Anih(1, 1, 10, 1), Frames({s.icon})}));
    ASSERT_TRUE(a.ExtractGroup(out.string(), single.string(), 0));
    EXPECT_EQ(ReadAll(out), ReadAll(single));
}

TEST(AniReader, IconAndPngFrames) {
    NEED_SOURCES();
    const auto& s = Src();
    const fs::path p = Save("mixed.ani", Riff({Anih(2, 2, 10, 1), Frames({s.png, s.icon})}));
    clsWyCurANI a;
    ASSERT_EQ(a.OpenANI(p.string()), 0);
    EXPECT_EQ(a.FrameCount(), 2);
    int32_t bpp = -1, x = -1, y = -1;
    a.getFrameBPP(p.string(), bpp, 0);
    EXPECT_EQ(bpp, 32);  // from the PNG's header: 8-bit RGBA
    a.getFrameHotspot(p.string(), x, y, 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);

    // The icon frame comes out as a cursor with the hot spot (0, 0).
    int32_t g = 0;
    const fs::path out = s.dir / "iconframe.cur";
    ASSERT_TRUE(a.ExtractFrame(out.string(), p.string(), 1, g));
    std::string list;
    ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(out), &list), 0);
    EXPECT_NE(list.find("--cursor --index=1 --width=32 --height=32 --bit-depth=4"), std::string::npos) << list;
    EXPECT_NE(list.find("--hotspot-x=0 --hotspot-y=0"), std::string::npos) << list;

    // Each step drawn over a brush matches the picture ImageMagick reads.
    const win::COLORREF bg = win::RGB(200, 180, 20);
    for (int step : {0, 1}) {
        SCOPED_TRACE(step);
        Canvas c(32, 32);
        // Passed as variables because FrameDraw may correct the size and hand it back, which the
        // next test checks.
        int32_t w = 32, h = 32;
        ASSERT_TRUE(a.FrameDraw(c.dc, step, kDrawNormal, w, h, static_cast<int32_t>(bg)));
        EXPECT_EQ(DiffFromPicture(c.dc, step == 0 ? s.pngPic : s.iconPic, 32, bg), 0);
    }
}

TEST(AniReader, FrameDrawPicksTheBestImageAndCorrectsSizes) {
    NEED_SOURCES();
    const auto& s = Src();
    // The sequence makes step and frame numbers differ: steps 0, 1, 2 show frames 1, 2, 0. Drawing
    // by step number alone would pick the wrong picture.
    const fs::path p = Save("draw.ani", Riff({Anih(3, 3, 10, 3), Chunk("seq ", Values({1, 2, 0})), Frames(s.multi)}));
    clsWyCurANI a;
    ASSERT_EQ(a.OpenANI(p.string()), 0);
    const win::COLORREF bg = win::RGB(255, 255, 255);
    struct Case {
        const char* name;
        // Here frame is the one expected for the step: step 3 is past the three steps, falls back
        // to step 0 and so shows frame 1.
        int32_t step, w, wantSide, frame;
        bool use48;
    } cases[] = {
        {"step 0 shows frame 1 at 32", 0, 32, 32, 1, false},
        {"step 1 shows frame 2 at 48", 1, 48, 48, 2, true},
        {"step beyond the count draws step 0", 3, 32, 32, 1, false},
        {"a width of 64 becomes 32", 2, 64, 32, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Larger than any size expected, so a drawing asked for at 64 has room and the corrected
        // side is seen in w and h, not forced by the canvas.
        Canvas cv(64, 64);
        int32_t w = c.w, h = c.w;
        ASSERT_TRUE(a.FrameDraw(cv.dc, c.step, kDrawNormal, w, h, static_cast<int32_t>(bg)));
        EXPECT_EQ(w, c.wantSide);
        EXPECT_EQ(h, c.wantSide);
        const auto& pics = c.use48 ? s.pic48 : s.pic32;
        EXPECT_EQ(DiffFromPicture(cv.dc, pics[static_cast<size_t>(c.frame)], c.wantSide, bg), 0);
    }
}

TEST(AniReader, OpenErrorsAndPlainCursor) {
    NEED_SOURCES();
    const auto& s = Src();
    // Each refusal says why; a missing file is named by its error alone.
    struct Case {
        const char* name;
        // The frame of forty bytes of value 7 is where type 1799 comes from: the two type bytes
        // read as 7 * 256 + 7.
        Bytes file;
        // As the cases have it, 2 is a wrong beginning, 3 a file without a usable first frame, and
        // 4 one that gets past those checks but does not load. A missing file, tested at the end,
        // gives 1.
        int32_t error;
        // Looked for anywhere in Reason(), so a case may give just the part of the message that
        // matters.
        std::string reason;
    } cases[] = {
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0}, 2,
         "the file does not begin as an animated cursor file does (it begins with \"RIFX\")"},
        {"two bytes", Bytes{'R', 'I'}, 2, "the file does not begin as an animated cursor file does (it begins with \"RI\")"},
        {"a RIFF form cut before its type", Bytes{'R', 'I', 'F', 'F', 2, 0, 0, 0, 'A', 'C'}, 3,
         "the file holds only 10 bytes, too few for an animated cursor"},
        {"no frame list", Riff({Anih(1, 1, 10, 1)}), 3, "the file holds no list of frames"},
        {"frame list of no icon files", Riff({Anih(1, 1, 10, 1), Frames({Bytes(40, 7)})}), 3,
         "frame 1 is not an icon or cursor file (its directory gives type 1799)"},
        {"an empty frame", Riff({Anih(1, 1, 10, 1), Frames({Bytes()})}), 3,
         "frame 1 holds 0 bytes, too few for an icon or cursor file"},
        {"frame chunk cut short", [&] {
             // The 100 bytes come off the end of the only frame, so no whole frame is left and the
             // error is 3.
             Bytes b = Riff({Anih(1, 1, 10, 1), Frames({s.multi[0]})});
             b.resize(b.size() - 100);
             return b;
         }(), 3, "runs past the end of the file, and holds no whole frame"},
        // The groups are counted from the whole first frame, but a file cut
        // short does not load.
        {"second frame cut short", [&] {
             // Here the cut falls in the second frame and the first stays whole, which is why the
             // error is 4 and not 3.
             Bytes b = Riff({Anih(2, 2, 10, 1), Frames({s.multi[0], s.multi[1]})});
             b.resize(b.size() - 100);
             return b;
         }(), 4, "runs past the end of the file"},
        {"a header of no steps whose frame does not decode", [&] {
             Bytes bad = s.multi[0];
             // Keeps the 6-byte directory head, its three 16-byte entries and 10 bytes of image
             // data, 64 in all: the frame still looks like a cursor file, but none of its images
             // is complete.
             bad.resize(6 + 16 * 3 + 10);
             return Riff({Anih(1, 1, 10, 1), Frames({bad})});
         }(), 4, "frame 1 holds no image that can be drawn"},
        {"a header of 32 bytes", Riff({Chunk("anih", Values({36, 1, 1, 0, 0, 0, 0, 10})), Frames({s.multi[0]})}), 4,
         "the animation header holds 32 bytes; it must hold 36"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = Save("err" + std::to_string(i++) + ".ani", c.file);
        clsWyCurANI a;
        EXPECT_EQ(a.OpenANI(p.string()), c.error);
        EXPECT_EQ(a.ErrorNum(), c.error);
        EXPECT_NE(a.Reason().find(c.reason), std::string::npos) << a.Reason();
    }
    // A file longer than the reader reads (its length set, not written) and
    // a folder.
    const fs::path large = s.dir / "large.ani";
    Save("large.ani", Riff({Anih(1, 1, 10, 1), Frames({s.multi[0]})}));
    // One byte over 64 MB, the smallest size refused; the message rounds it up to 65 MB.
    fs::resize_file(large, (uint64_t{64} << 20) + 1);
    fs::create_directories(s.dir / "folder.ani");
    const std::pair<fs::path, std::string> others[] = {
        {large, "the file is 65 MB; animated cursors larger than 64 MB are not read"},
        {s.dir / "folder.ani", "the file cannot be opened: "},
    };
    for (const auto& [path, reason] : others) {
        SCOPED_TRACE(path.string());
        clsWyCurANI a;
        // The number is left open for these two, and the reason is compared by its beginning,
        // since the text after "cannot be opened: " is not fixed here.
        EXPECT_NE(a.OpenANI(path.string()), 0);
        EXPECT_EQ(a.Reason().rfind(reason, 0), 0u) << a.Reason();
    }
    clsWyCurANI a;
    EXPECT_EQ(a.OpenANI((s.dir / "missing.ani").string()), 1);
    EXPECT_EQ(a.Reason(), "");
    const fs::path cur = Save("plain.cur", s.multi[0]);
    // A plain cursor counts as an animation of one frame, with a single rate of 0. Both calls take
    // the path, so the failed open just before on the same object does not matter.
    EXPECT_EQ(a.GetFrameCount(cur.string()), 1);
    std::vector<uint8_t> j;
    a.GetJiffies(cur.string(), j);
    EXPECT_EQ(j, (std::vector<uint8_t>{0}));
}
