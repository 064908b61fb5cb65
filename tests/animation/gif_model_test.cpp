// clsWyGIF: the model, its readers, masks and drawing.
#include <gtest/gtest.h>

#include <stdexcept>

#include "animation/clsWyGIF.h"
#include "gif_testutil.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "support/giftools.h"
#include "support/pixels.h"

using giftest::Bytes;
using giftest::TwoFrames;

namespace {

// A failed write is only recorded, since the ASSERT_ macros need a function that returns void. The
// test then goes on with the path, and its load fails next.
std::string WriteTemp(const std::string& dir, const std::string& name, const Bytes& b) {
    std::string p = dir + "/" + name;
    EXPECT_TRUE(pix::WriteFileAtomic(p, b));
    return p;
}

// Index of pixel (x, y) of an 8-bpp frame bitmap (rows top row first).
using pixtest::IndexAt;
// Bit of a 1-bpp mask.
int MaskAt(clsWyDIB& dib, int x, int y) { return (clsWyDIB::MapScanlineBytes(dib)(x >> 3, y) >> (7 - (x & 7))) & 1; }

class GifModel : public ::testing::Test {
protected:
    // The folder carries the running test's name, so tests that write the same file name, such as
    // two.gif, don't meet.
    void SetUp() override {
        dir = giftools::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
    }
    std::string dir;
};

}  // namespace

TEST_F(GifModel, NewAndClearedObject) {
    clsWyGIF g;
    EXPECT_EQ(g.MaxFrameCount(), 120);
    EXPECT_EQ(g.FramesCount(), 0);
    // Frame numbers start at 1, so this asks for the first frame, not the second.
    EXPECT_THROW(g.FrameLeft(1), std::out_of_range);  // no records before the first clear
    // Clearing leaves one zeroed record: frame 1 then reads as 0, while frame 2 is still out of
    // range.
    g.ClearUp();
    EXPECT_EQ(g.FrameLeft(1), 0);
    EXPECT_EQ(g.FrameWidth(1), 0);
    EXPECT_THROW(g.FrameLeft(2), std::out_of_range);
    // A limit of 0 is ignored without an error, and the old value stays.
    g.setMaxFrameCount(0);
    EXPECT_EQ(g.MaxFrameCount(), 120);
}

TEST_F(GifModel, PixelAspectRatio) {
    clsWyGIF g;
    // The GIF standard computes the ratio as (byte + 15) / 64, so a zero byte gives 15 / 64 =
    // 0.234375.
    EXPECT_FLOAT_EQ(g.PixelAspectRatio(), 0.234375f);
    g.setPixelAspectRatio(1.0);
    EXPECT_FLOAT_EQ(g.PixelAspectRatio(), 1.0f);
    // Zero and negative ratios are dropped silently, so the 1.0 set above must survive both calls.
    g.setPixelAspectRatio(0);
    g.setPixelAspectRatio(-1);
    EXPECT_FLOAT_EQ(g.PixelAspectRatio(), 1.0f);
    // By the same formula 0.1 would need 0.1 * 64 - 15 = -8.6, which no unsigned byte can hold.
    EXPECT_THROW(g.setPixelAspectRatio(0.1), std::overflow_error);
}

TEST_F(GifModel, GlobalPaletteAccessors) {
    clsWyGIF g;
    g.ClearUp();
    std::vector<uint8_t> pal(1024, 0);
    // Entries take four bytes in the order blue, green, red, unused. Entries 3 and 7 get the same
    // colour (10, 20, 30), so the search below also shows that the lowest matching index wins.
    for (int i : {3, 7}) pal[4 * i] = 30, pal[4 * i + 1] = 20, pal[4 * i + 2] = 10;
    g.CopyToGlobalPalette(pal.data(), 1024);
    // GlobalPaletteColor gives 0 until the table is flagged as existing, while
    // GlobalPaletteR_G_B_Get reads the stored bytes whatever the flag says.
    EXPECT_EQ(g.GlobalPaletteColor(3), 0u);  // no global table
    int16_t r, gr, b;
    g.GlobalPaletteR_G_B_Get(3, r, gr, b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(gr, 20);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(g.GlobalPaletteR_G_B_Find(10, 20, 30), -1);  // no entries
    // The search covers the declared entries only. With 16 of them both 3 and 7 are in reach, and
    // the flag is not needed for it.
    g.setGlobalPaletteEntries(16);
    EXPECT_EQ(g.GlobalPaletteR_G_B_Find(10, 20, 30), 3);
    g.setGlobalPaletteExists(true);
    EXPECT_EQ(g.GlobalPaletteColor(3), win::RGB(10, 20, 30));
    EXPECT_THROW(g.GlobalPaletteColor(256), std::out_of_range);
    // Here 256 is the green value, one more than a colour byte can hold; the index 1 is valid.
    EXPECT_THROW(g.GlobalPaletteR_G_B_Change(1, 0, 256, 0), std::overflow_error);
}

TEST_F(GifModel, LoadsWhatOtherSubsystemsRelyOn) {
    std::string path = WriteTemp(dir, "two.gif", TwoFrames(true, true));
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(path), 0);
    EXPECT_EQ(g.FramesCount(), 2);
    EXPECT_EQ(g.BgdWidth(), 4);
    EXPECT_EQ(g.BgdHeight(), 4);
    EXPECT_EQ(g.FrameWidth(1), 4);
    EXPECT_EQ(g.FrameHeight(2), 2);
    EXPECT_EQ(g.FrameLeft(2), 1);
    EXPECT_EQ(g.FrameTop(2), 2);
    EXPECT_EQ(g.FrameDelay(2), 9);
    EXPECT_EQ(g.FrameDisposalMethod(2), 2);
    // This is the index from the first frame's control block. The second frame names index 3, so a
    // reader that kept the last block would give 3 here.
    EXPECT_EQ(g.GlobalTransparentColorIndex(), 2);
    EXPECT_EQ(g.StaticFirstFrameWidth(), 4);
    clsWyDIB& f2 = g.FrameDIBXOR(2);
    EXPECT_EQ(f2.DIBbpp(), 8);
    EXPECT_EQ(IndexAt(f2, 0, 0), 0);
    EXPECT_EQ(IndexAt(f2, 1, 0), 1);
    EXPECT_EQ(IndexAt(f2, 0, 1), 2);
    EXPECT_EQ(IndexAt(f2, 1, 1), 3);
    // Index 3 is transparent in frame 2: the mask marks exactly that pixel.
    clsWyDIB& m2 = g.FrameDIBAND(2);
    EXPECT_EQ(MaskAt(m2, 1, 1), 1);
    // Each term is 0 or 1, so a sum of 0 means that all three bits are clear.
    EXPECT_EQ(MaskAt(m2, 0, 0) + MaskAt(m2, 1, 0) + MaskAt(m2, 0, 1), 0);
    g.ClearUp();
    EXPECT_EQ(g.FramesCount(), 0);
}

TEST_F(GifModel, ControlBlockOnTheSecondFrameOnly) {
    std::string path = WriteTemp(dir, "second.gif", TwoFrames(false, true));
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(path), 0);
    ASSERT_EQ(g.FramesCount(), 2);
    // A control block belongs to the image that follows it. Without one, frame 1 must show the
    // defaults: no transparency, delay 0 and disposal 0.
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameDelay(1), 0);
    EXPECT_TRUE(g.FrameUseTransparentColor(2));
    EXPECT_EQ(g.FrameTransparentColorIndex(2), 3);
    EXPECT_EQ(g.FrameDisposalMethod(2), 2);

    // And a control block on the first frame only does not reach the second.
    path = WriteTemp(dir, "first.gif", TwoFrames(true, false));
    // The same object loads again, so values left over from the previous file's second frame
    // (disposal 2, index 3) would show up below.
    ASSERT_EQ(g.LoadFromGIFFile(path), 0);
    EXPECT_TRUE(g.FrameUseTransparentColor(1));
    EXPECT_FALSE(g.FrameUseTransparentColor(2));
    EXPECT_EQ(g.FrameDisposalMethod(2), 0);
}

TEST_F(GifModel, ResultCodesAndAnEmptyModelAfterFailure) {
    Bytes tiny = giftest::Header(1, 1, 1);
    giftest::Image(tiny, 0, 0, 1, 1, {1}, 2);
    giftest::Trailer(tiny);
    Bytes badSig = tiny;
    // Bytes 0 to 2 hold the signature and 3 to 5 the version, so this makes "GiF" and the next
    // change makes "99a".
    badSig[1] = 'i';
    Bytes badVer = tiny;
    badVer[3] = '9';
    Bytes big = giftest::Header(10, 10, 1);
    // The screen is only 10 x 10, so the refusal must come from the image's own size, 5001 x 5000
    // = 25,005,000 pixels.
    giftest::RawImage(big, 5001, 5000, 2, Bytes(300, 0x55));
    giftest::Trailer(big);
    Bytes cut = TwoFrames(true, true);
    // Five bytes take away the trailer, the block terminator and the last three bytes of the
    // second image's data. The first frame stays whole, yet the load must still fail.
    cut.resize(cut.size() - 5);
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t code;
    } cases[] = {
        {"a whole GIF of fewer than 100 bytes", tiny, 0},
        {"ten bytes", Bytes(tiny.begin(), tiny.begin() + 10), 2},
        {"wrong signature", badSig, 3},
        {"wrong version", badVer, 4},
        {"first image too large", big, 6},
        {"cut inside the last image", cut, 20},
    };
    ASSERT_LT(tiny.size(), 100u);
    for (const auto& c : cases) {
        std::string path = WriteTemp(dir, "case.gif", c.bytes);
        clsWyGIF g;
        // A good file goes in first. Otherwise a frame count of 0 after the failure would prove
        // nothing, as a new object has no frames either.
        ASSERT_EQ(g.LoadFromGIFFile(WriteTemp(dir, "ok.gif", TwoFrames(true, true))), 0);
        EXPECT_EQ(g.LoadFromGIFFile(path), c.code) << c.name;
        if (c.code != 0) {
            EXPECT_EQ(g.FramesCount(), 0) << c.name;
        }
        // The quick test reads the signature and version; sizes and data are the load's.
        EXPECT_EQ(g.PreliminaryTest(path), (c.code == 20 || c.code == 6) ? 0 : c.code) << c.name;
    }
    clsWyGIF g;
    EXPECT_EQ(g.LoadFromGIFFile(dir + "/missing.gif"), 1);
}

TEST_F(GifModel, StructureOnlyLoadHasNoBitmaps) {
    std::string path = WriteTemp(dir, "two.gif", TwoFrames(false, true));
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile2(path), 0);
    EXPECT_EQ(g.FramesCount(), 2);
    // The position comes from the file's structure. The width reads 0, although the file gives 2,
    // because this load makes no bitmap.
    EXPECT_EQ(g.FrameLeft(2), 1);
    EXPECT_EQ(g.FrameWidth(2), 0);
}

TEST_F(GifModel, FrameMaskKeepsTheLocalTable) {
    // One 3 x 1 frame with its own table whose entry 3 is red, transparent index 3.
    Bytes b = giftest::Header(3, 1, 0);
    giftest::Control(b, 0, true, 3);
    // The image is written by hand because giftest::Image always writes a descriptor without a
    // local table.
    b.push_back(0x2C);
    giftest::Le16(b, 0), giftest::Le16(b, 0), giftest::Le16(b, 3), giftest::Le16(b, 1);
    b.push_back(0x81);  // local table of 4 entries
    for (int i = 0; i < 4; ++i) b.insert(b.end(), {static_cast<uint8_t>(i == 3 ? 255 : 10 * i), 0, 0});
    b.push_back(2);
    gif::PixelPlane p{nullptr, 3, 3, 1};
    std::vector<uint8_t> px = {3, 1, 3};
    p.base = px.data();
    // The first code width is the minimum code size plus one, here 2 + 1 = 3, as in
    // giftest::Image.
    gif::EncodeLZW(p, 3, false, b);
    b.push_back(0);
    giftest::Trailer(b);

    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(WriteTemp(dir, "local.gif", b)), 0);
    ASSERT_TRUE(g.LocalPaletteUsed(1));
    std::vector<uint8_t> table;
    g.FrameDIBXOR(1).GetPaletteFromDIB8BPP(table);
    // Entry 3 starts at byte 4 * 3 = 12, with red at byte 14. Masking blackens the entry only in
    // the bitmap's table; the frame's own palette keeps the red, as the next two checks show.
    EXPECT_EQ(table[12] + table[13] + table[14], 0);  // black in the bitmap's table
    EXPECT_EQ(g.LocalPaletteColor(1, 3), win::RGB(255, 0, 0));
    EXPECT_EQ(g.FrameTransparentColor(1), win::RGB(255, 0, 0));
    clsWyDIB& m = g.FrameDIBAND(1);
    EXPECT_EQ(MaskAt(m, 0, 0), 1);
    EXPECT_EQ(MaskAt(m, 1, 0), 0);
    EXPECT_EQ(MaskAt(m, 2, 0), 1);

    g.setFrameUseTransparentColor(1, false);
    // With transparency off, masking must put the red back into the bitmap's table from the kept
    // palette and clear the mask bits.
    g.FrameMask(1, 3);
    g.FrameDIBXOR(1).GetPaletteFromDIB8BPP(table);
    EXPECT_EQ(table[14], 255);
    // The reference m was taken before the second FrameMask call, so this check counts on the
    // frame keeping the same mask object.
    EXPECT_EQ(MaskAt(m, 0, 0) + MaskAt(m, 2, 0), 0);
    EXPECT_TRUE(g.Remask_All_Frames());
    clsWyGIF empty;
    empty.ClearUp();
    EXPECT_FALSE(empty.Remask_All_Frames());
}

TEST_F(GifModel, FrameDrawThroughTheMask) {
    // 3 x 1 frame at (1, 0): indices 3, 1, 3 with index 3 transparent (red), index 1 grey.
    Bytes b = giftest::Header(5, 2, 2);
    giftest::Control(b, 0, true, 3);
    giftest::Image(b, 1, 0, 3, 1, {3, 1, 3}, 2);
    giftest::Trailer(b);
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(WriteTemp(dir, "draw.gif", b)), 0);
    // Header makes entry 3 the grey (3, 3, 3). Red sets the transparent colour apart from the blue
    // target and from entry 1, which stays (1, 1, 1).
    g.GlobalPaletteR_G_B_Change(3, 255, 0, 0);
    // The frame draws with its own palette, so a change to the global table has to be passed on to
    // it.
    g.UpdateLocalPalettePerGlobal(1);

    const win::COLORREF blue = win::RGB(0, 0, 255), red = win::RGB(255, 0, 0), grey = win::RGB(1, 1, 1);
    struct Case {
        const char* name;
        bool force, full;
        win::COLORREF row0[5], row1[5];
    } cases[] = {
        {"transparent pixels keep the target", false, false, {blue, blue, grey, blue, blue}, {blue, blue, blue, blue, blue}},
        {"forced: the frame's rectangle in the transparent colour", true, false, {blue, red, grey, red, blue},
         {blue, blue, blue, blue, blue}},
        {"forced on the full screen", true, true, {red, red, grey, red, red}, {red, red, red, red, red}},
    };
    for (const auto& c : cases) {
        clsWyDIB target;
        // Each case gets a new blue target, so that paint from an earlier case can't pass for its
        // result.
        ASSERT_TRUE(target.CreateBlankDIB(5, 2, 32, blue, true));
        // The frame's left edge is 1, so its pixels 3, 1, 3 land on columns 1 to 3 and the opaque
        // one on column 2.
        g.FrameDraw(target.DIBhDC(), 1, 0, 0, c.force, c.full);
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(win::GetPixel(target.DIBhDC(), x, 0) & 0xFFFFFF, c.row0[x]) << c.name << " x " << x;
            EXPECT_EQ(win::GetPixel(target.DIBhDC(), x, 1) & 0xFFFFFF, c.row1[x]) << c.name << " x " << x;
        }
    }
    // Without transparency every pixel of the rectangle is painted.
    g.setFrameUseTransparentColor(1, false);
    g.FrameMask(1, 3);
    clsWyDIB target;
    ASSERT_TRUE(target.CreateBlankDIB(5, 2, 32, blue, true));
    // The offset (-1, 1) moves the frame from (1, 0) to (0, 1), so its pixels fall on columns 0 to
    // 2 of row 1.
    g.FrameDraw(target.DIBhDC(), 1, -1, 1, true, true);
    EXPECT_EQ(win::GetPixel(target.DIBhDC(), 0, 1) & 0xFFFFFF, red);
    EXPECT_EQ(win::GetPixel(target.DIBhDC(), 1, 1) & 0xFFFFFF, grey);
    // Both flags are set, but an opaque frame has no transparent colour to fill with, so row 0
    // keeps the target's blue.
    EXPECT_EQ(win::GetPixel(target.DIBhDC(), 0, 0) & 0xFFFFFF, blue);
}

TEST_F(GifModel, ErrorMessages) {
    struct Case {
        int32_t code;
        // A file name that isn't empty goes on a line of its own before the message, an empty
        // title is replaced by a default one, and the unlisted code 99 gets the general text.
        std::string text, title, prompt, shownTitle;
    } cases[] = {
        {12, "a.gif", "Open", "a.gif\r\nNo of frames exceeds 120, the max set for editing.\r\n", "Open"},
        {2, "", "", "Not a GIF file.\r\n", "Pixolune"},
        {6, "", "T", "GIF size not allowed, or the largest width or height exceeded.\r\n", "T"},
        {99, "", "T", "Invalid GIF file/failed to read GIF image.\r\n", "T"},
    };
    for (const auto& c : cases) {
        pix::MsgBoxRequest seen;
        // The handler takes the request in place of a dialog. It holds a reference to seen, which
        // lives for one pass of the loop, so the old handler goes back before the pass ends.
        auto old = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
            seen = r;
            return vbOK;
        });
        clsWyGIF g;
        g.FlagErrMessage(c.code, c.text, c.title);
        pix::SetMsgBoxHandler(old);
        EXPECT_EQ(seen.prompt, c.prompt);
        EXPECT_EQ(seen.title, c.shownTitle);
        EXPECT_EQ(seen.buttons, vbInformation + vbOKOnly);
    }
}

TEST_F(GifModel, StretchedImageAndMask) {
    Bytes b = giftest::Header(4, 4, 2);
    giftest::Control(b, 0, true, 3);
    giftest::Image(b, 1, 1, 2, 1, {3, 1}, 2);
    giftest::Trailer(b);
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(WriteTemp(dir, "s.gif", b)), 0);
    struct Case {
        const char* name;
        bool mask;
        int w, h;
        // One zero is enough to drop both sizes: 0 x 3 paints the frame's own 2 x 1, not 2 x 3.
        int paintedWidth, paintedHeight;
    } cases[] = {
        {"own size when the width is 0", false, 0, 3, 2, 1},
        {"own size when the height is 0", false, 3, 0, 2, 1},
        {"stretched", false, 4, 2, 4, 2},
        {"mask stretched", true, 2, 3, 2, 3},
    };
    for (const auto& c : cases) {
        clsWyDIB target;
        ASSERT_TRUE(target.CreateBlankDIB(8, 8, 32, win::RGB(0, 0, 255), true));
        if (c.mask) g.FrameDrawMask(target.DIBhDC(), 1, 1, 1, c.w, c.h, false);
        else g.FrameDrawImage(target.DIBhDC(), 1, 1, 1, c.w, c.h, false);
        // The count gives the painted area and the two maxima its far corner. For the 4 x 2 case
        // that is 8 pixels ending at column 2 + 4 - 1 = 5 and row 2 + 2 - 1 = 3. Pixels of the
        // transparent index count too, as the image is drawn here without its mask.
        int painted = 0, right = 0, bottom = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((win::GetPixel(target.DIBhDC(), x, y) & 0xFFFFFF) != win::RGB(0, 0, 255)) {
                    ++painted;
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        // The frame sits at (1, 1) on the screen and the screen at (1, 1) on the target.
        EXPECT_EQ(painted, c.paintedWidth * c.paintedHeight) << c.name;
        EXPECT_EQ(right, 2 + c.paintedWidth - 1) << c.name;
        EXPECT_EQ(bottom, 2 + c.paintedHeight - 1) << c.name;
    }
}

// A real file with a 65535-pixel logical screen and small frames (gifsicle
// sets the screen) loads with the frames' pixels, on a screen of their extent.
TEST_F(GifModel, HugeDeclaredScreenWithSmallFramesLoads) {
    const std::string convert = giftools::Tool("convert"), gifsicle = giftools::Tool("gifsicle");
    if (convert.empty() || gifsicle.empty()) GTEST_SKIP() << "needs gifsicle and convert";
    const std::string src = dir + "/src.gif", out = dir + "/wide.gif";
    ASSERT_EQ(giftools::Run(convert + " -size 3x2 xc:red -fill blue -draw 'point 1,1' " + src), 0);
    ASSERT_EQ(giftools::Run(gifsicle + " --logical-screen 65535x65535 " + src + " -o " + out), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(pix::ReadWholeFile(out, bytes));
    // The screen width is stored at bytes 6 and 7, low byte first. This makes sure that the tool
    // really wrote the huge screen the test is about.
    ASSERT_EQ(pix::ReadLE16(bytes.data() + 6), 65535);
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(out), 0);
    EXPECT_EQ(g.PreliminaryTest(out), 0);
    ASSERT_EQ(g.FramesCount(), 1);
    EXPECT_EQ(g.FrameWidth(1), 3);
    EXPECT_EQ(g.FrameHeight(1), 2);
    // The model's screen shrinks to the frame's extent, 3 x 2, instead of the declared 65535 x
    // 65535.
    EXPECT_EQ(g.BgdWidth(), 3);
    EXPECT_EQ(g.BgdHeight(), 2);
    clsWyDIB target;
    ASSERT_TRUE(target.CreateBlankDIB(3, 2, 32, 0xFFFFFF, true));
    g.FrameDraw(target.DIBhDC(), 1, 0, 0, true, true);
    // A COLORREF keeps red in its low byte, so 0x0000FF is red and 0xFF0000 is the blue point
    // drawn at (1, 1).
    EXPECT_EQ(win::GetPixel(target.DIBhDC(), 0, 0), 0x0000FFu);
    EXPECT_EQ(win::GetPixel(target.DIBhDC(), 1, 1), 0xFF0000u);
}
