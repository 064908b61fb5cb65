// Our GIF reader against giflib (gifbuild -d, gif2rgb) and ImageMagick on
// files that ImageMagick and gifsicle make in the test run.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "animation/clsWyGIF.h"
#include "animation/gif_codec.h"
#include "gif_testutil.h"
#include "support/giftools.h"
#include "platform/fileio.h"

namespace fs = std::filesystem;
using giftools::Quote;
using giftools::Tool;

namespace {

// What we decode of one frame.
struct OurFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int disposal = 0;
    // The value -1 stands for no transparent colour. It can't equal a pixel index, so comparisons
    // need no separate flag.
    int transparent = -1;
    int delay = 0;
    std::vector<uint8_t> indices;  // top row first
    // Runs parallel to indices, one byte for each pixel, unpacked from the 1-bpp mask.
    std::vector<uint8_t> mask;     // 1 = transparent
    // Four bytes an entry, in the order blue, green, red, unused.
    gif::Palette palette{};        // the colours the frame is drawn with
};
struct OurFile {
    // Stays -1 until a load has returned its code.
    int32_t code = -1;
    int screenWidth = 0, screenHeight = 0;
    int loops = 0;
    std::vector<OurFrame> frames;
};

// Read through the public object, as the program's callers read.
OurFile ReadOurs(const std::string& path) {
    OurFile f;
    clsWyGIF g;
    f.code = g.LoadFromGIFFile(path);
    // After a failed load the frame list stays empty and only the code means anything, so callers
    // check the code first.
    if (f.code != gif::kOk) return f;
    f.screenWidth = g.BgdWidth();
    f.screenHeight = g.BgdHeight();
    f.loops = g.NetscapeLoops();
    for (int i = 1; i <= g.FramesCount(); ++i) {
        OurFrame fr;
        fr.left = g.FrameLeft(i);
        fr.top = g.FrameTop(i);
        fr.width = g.FrameWidth(i);
        fr.height = g.FrameHeight(i);
        fr.disposal = g.FrameDisposalMethod(i);
        // Folds the flag and the index into one number, the form in which giflib's reading is
        // compared below.
        fr.transparent = g.FrameUseTransparentColor(i) ? g.FrameTransparentColorIndex(i) : -1;
        fr.delay = g.FrameDelay(i);
        for (int k = 0; k < 256; ++k) {
            // The colours come from the frame's palette and not from the bitmap's table, where
            // masking turns the transparent entry black.
            win::COLORREF c = g.LocalPaletteColor(i, k);
            fr.palette[4 * k] = static_cast<uint8_t>(win::GetBValue(c));
            fr.palette[4 * k + 1] = static_cast<uint8_t>(win::GetGValue(c));
            fr.palette[4 * k + 2] = static_cast<uint8_t>(win::GetRValue(c));
        }
        DIBByteView v = clsWyDIB::MapScanlineBytes(g.FrameDIBXOR(i));
        DIBByteView m = clsWyDIB::MapScanlineBytes(g.FrameDIBAND(i));
        for (int y = 0; y < fr.height; ++y)
            for (int x = 0; x < fr.width; ++x) {
                fr.indices.push_back(v(x, y));
                // The mask packs eight pixels into a byte, leftmost in the highest bit: x = 10 is
                // byte 1, shifted right by 7 - 2 = 5.
                fr.mask.push_back(static_cast<uint8_t>((m(x >> 3, y) >> (7 - (x & 7))) & 1));
            }
        f.frames.push_back(std::move(fr));
    }
    return f;
}

// These are the words ImageMagick uses for the disposal codes. Any other code gives "?", which
// makes the comparison fail instead of passing unnoticed.
const char* DisposalName(int d) {
    switch (d) {
        case 0: return "Undefined";
        case 1: return "None";
        case 2: return "Background";
        case 3: return "Previous";
        default: return "?";
    }
}

// Compares our reading of a file with giflib's and ImageMagick's.
void CompareWithTools(const std::string& path, const std::string& what) {
    SCOPED_TRACE(what);
    OurFile ours = ReadOurs(path);
    // An ASSERT_ here leaves only this helper; the calling test runs on with its next statement.
    ASSERT_EQ(ours.code, gif::kOk);

    giftools::GiflibDump lib = giftools::GiflibRead(path);
    ASSERT_TRUE(lib.ok);
    EXPECT_EQ(ours.screenWidth, lib.screenWidth);
    EXPECT_EQ(ours.screenHeight, lib.screenHeight);
    // A negative count means that the dump gave no loop count, so there is nothing to compare.
    if (lib.loops >= 0) {
        EXPECT_EQ(ours.loops, lib.loops);
    }
    // The loop below indexes both lists with the same i, so unequal lengths have to stop the
    // comparison here.
    ASSERT_EQ(ours.frames.size(), lib.images.size());
    for (size_t i = 0; i < ours.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const OurFrame& o = ours.frames[i];
        const giftools::GiflibImage& g = lib.images[i];
        EXPECT_EQ(o.left, g.left);
        EXPECT_EQ(o.top, g.top);
        EXPECT_EQ(o.width, g.width);
        EXPECT_EQ(o.height, g.height);
        // A frame without a control block is held to the defaults: disposal 0, no transparent
        // index and delay 0.
        EXPECT_EQ(o.disposal, g.hasControl ? g.disposal : 0);
        EXPECT_EQ(o.transparent, g.hasControl ? g.transparent : -1);
        EXPECT_EQ(o.delay, g.hasControl ? g.delay : 0);
        EXPECT_TRUE(o.indices == g.indices) << "pixel indices differ from giflib's";
    }

    std::vector<std::string> im = giftools::ImFrames(path);
    ASSERT_EQ(im.size(), ours.frames.size());
    for (size_t i = 0; i < ours.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1) + " (ImageMagick)");
        const OurFrame& o = ours.frames[i];
        char expect[128];
        // For example, a 4 x 3 frame at (3, 2) with delay 20 and disposal 2 gives "4 3 +3 +2 20
        // Background".
        std::snprintf(expect, sizeof expect, "%d %d +%d +%d %d %s", o.width, o.height, o.left, o.top, o.delay,
                      DisposalName(o.disposal));
        EXPECT_EQ(im[i], expect);
        std::vector<uint8_t> rgba = giftools::ImRgba(path, static_cast<int>(i));
        // Four bytes a pixel: red, green, blue, alpha. The loop below relies on this size when it
        // indexes rgba.
        ASSERT_EQ(rgba.size(), o.indices.size() * 4);
        size_t bad = 0;
        for (size_t k = 0; k < o.indices.size(); ++k) {
            int idx = o.indices[k];
            bool transparent = o.mask[k] != 0;
            // The mask must be set exactly where the pixel has the transparent index. With -1 no
            // pixel matches, so any set mask bit counts as an error.
            bad += transparent != (idx == o.transparent);
            if (transparent) {
                // For a transparent pixel only the alpha is compared, because its colour is never
                // seen.
                bad += rgba[4 * k + 3] != 0;
                continue;
            }
            // An opaque pixel needs full alpha. The palette runs blue, green, red and rgba runs
            // red first, so byte 0 is checked against palette byte 2.
            bad += rgba[4 * k + 3] != 255 || rgba[4 * k] != o.palette[4 * idx + 2] ||
                   rgba[4 * k + 1] != o.palette[4 * idx + 1] || rgba[4 * k + 2] != o.palette[4 * idx];
        }
        EXPECT_EQ(bad, 0u) << "pixels that differ from ImageMagick's";
    }
}

class GifTools : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the bodies use the tools
        // without asking for them again.
        if (Tool("gifbuild").empty() || Tool("convert").empty() || Tool("identify").empty() ||
            Tool("gifsicle").empty())
            GTEST_SKIP() << "giflib-tools, ImageMagick or gifsicle missing";
        dir = giftools::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    // Paths inside args must already be quoted by the caller; Sicle quotes only the output path
    // that it adds itself.
    void Im(const std::string& args) { ASSERT_EQ(giftools::Run(Tool("convert") + " " + args), 0) << args; }
    void Sicle(const std::string& args, const std::string& out) {
        ASSERT_EQ(giftools::Run(Tool("gifsicle") + " " + args + " -o " + Quote(P(out))), 0) << args;
    }
    fs::path dir;
};

}  // namespace

TEST_F(GifTools, InterlacedImagesOfAnyHeight) {
    // Interlacing sends rows from 0 in steps of 8, from 4 in steps of 8, from 2 in steps of 4 and
    // from 1 in steps of 2. At height 2 the second and third passes are empty, at 3 and 4 only the
    // second is, and 5 is the first height that fills all four.
    for (int h : {2, 3, 4, 5, 37}) {
        std::string name = "il" + std::to_string(h) + ".gif";
        Im("-size 13x" + std::to_string(h) + " -seed 7 plasma: -colors 16 -interlace GIF " + Quote(P(name)));
        auto lib = giftools::GiflibRead(P(name));
        ASSERT_EQ(lib.images.size(), 1u);
        ASSERT_TRUE(lib.images[0].interlaced) << "the fixture should be interlaced";
        CompareWithTools(P(name), "ImageMagick, interlaced, " + std::to_string(h) + " rows");
    }
}

TEST_F(GifTools, GifsicleAnimationWithControlOnTheSecondFrameOnly) {
    Im("-size 10x8 -seed 1 plasma: -colors 6 " + Quote(P("a.gif")));
    Im("-size 4x3 -seed 2 plasma: -colors 3 " + Quote(P("b.gif")));
    // gifsicle applies frame options to the inputs after them, so the delay, disposal, position
    // and transparent index reach b.gif and leave a.gif alone.
    Sicle(Quote(P("a.gif")) + " --delay=20 --disposal=background --position 3,2 -t 1 " + Quote(P("b.gif")) +
              " --loopcount=3",
          "anim.gif");
    giftools::GiflibDump lib = giftools::GiflibRead(P("anim.gif"));
    ASSERT_EQ(lib.images.size(), 2u);
    ASSERT_FALSE(lib.images[0].hasControl) << "the fixture should have no control block before frame 1";
    ASSERT_TRUE(lib.images[1].hasControl);
    CompareWithTools(P("anim.gif"), "gifsicle animation");
}

TEST_F(GifTools, GifsicleInterlacedAndDisposals) {
    Im("-size 40x23 -seed 3 plasma: -colors 64 " + Quote(P("a.gif")));
    Im("-size 9x5 -seed 4 plasma: -colors 8 " + Quote(P("b.gif")));
    Im("-size 7x3 -seed 5 plasma: -colors 4 " + Quote(P("c.gif")));
    // The three inputs get the disposals none, previous and background, codes 1, 3 and 2, and the
    // smaller frames lie inside the 40 x 23 screen.
    Sicle("-i --loopcount=forever --delay=7 --disposal=none " + Quote(P("a.gif")) +
              " --disposal=previous --position 5,9 -t 2 " + Quote(P("b.gif")) + " --disposal=background --position 30,1 " +
              Quote(P("c.gif")),
          "anim.gif");
    CompareWithTools(P("anim.gif"), "gifsicle interlaced animation");
}

TEST_F(GifTools, ImageMagickLocalColourTables) {
    Im("-size 12x9 -seed 8 plasma: -colors 7 " + Quote(P("a.gif")));
    Im("-size 6x4 gradient:green-yellow -colors 2 " + Quote(P("b.gif")));
    Im("-size 12x9 -seed 9 plasma: -colors 100 " + Quote(P("c.gif")));
    Im(Quote(P("a.gif")) + " " + Quote(P("b.gif")) + " " + Quote(P("c.gif")) + " -loop 4 " + Quote(P("anim.gif")));
    std::string info;
    giftools::Run(Tool("gifsicle") + " --info " + Quote(P("anim.gif")), &info);
    // Without a local table in the file the comparison would pass and show nothing about local
    // palettes, so the fixture is checked first.
    ASSERT_NE(info.find("local color table"), std::string::npos) << info;
    CompareWithTools(P("anim.gif"), "ImageMagick animation with local colour tables");
}

TEST_F(GifTools, LargeRandomImage) {
    // Random pixels seldom repeat a sequence, so the 90,000 of them keep adding table entries and
    // take the code widths up to their limit of 12 bits.
    Im("-size 300x300 xc: -seed 11 +noise Random -colors 256 " + Quote(P("big.gif")));
    CompareWithTools(P("big.gif"), "ImageMagick 300 x 300, 256 colours");
}

TEST_F(GifTools, DeferredClearCodes) {
    // A stream whose table fills to 4096 codes and goes on without a clear code.
    std::mt19937 rng(5);
    std::vector<uint8_t> px(200 * 200);
    // The standard fixes the output of mt19937 for a given seed, so the pixels are the same on
    // every run.
    for (auto& b : px) b = static_cast<uint8_t>(rng() % 256);
    giftest::Bytes b = giftest::Header(200, 200, 8);
    // With a minimum code size of 8 the first free code is 258, so 4096 - 258 = 3838 entries fill
    // the table. The 40,000 random pixels go far beyond that, and the rest must be read with the
    // full table at 12 bits.
    giftest::RawImage(b, 200, 200, 8, giftest::EncodeWithoutClears(px, 8));
    giftest::Trailer(b);
    ASSERT_TRUE(pix::WriteFileAtomic(P("deferred.gif"), b));
    CompareWithTools(P("deferred.gif"), "deferred clear codes");
    // Checks against the pixels that went in, independent of the other tools. If the load failed,
    // at(0) throws instead of reading an empty list.
    EXPECT_EQ(ReadOurs(P("deferred.gif")).frames.at(0).indices, px);
}
