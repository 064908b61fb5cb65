// Frame editing of clsWyGIF: blank and file frames, moves, copies, deletes
// and building a model frame by frame.
#include <gtest/gtest.h>

#include "animation/clsWyGIF.h"
#include "gif_testutil.h"
#include "platform/fileio.h"
#include "support/giftools.h"
#include "support/pixels.h"

using giftest::Bytes;

namespace {

using pixtest::IndexAt;

// n frames on a 40 x 30 screen with a 16-entry grey global table; frame k is
// k x 2 pixels of index k, with delay 10 k. Frames listed in `transparent`
// make index k transparent.
Bytes Frames(int n, std::vector<int> transparent = {}, bool global = true) {
    Bytes b = giftest::Header(40, 30, global ? 4 : 0);
    for (int k = 1; k <= n; ++k) {
        bool t = std::find(transparent.begin(), transparent.end(), k) != transparent.end();
        // The index k has to lie inside the 16-entry table, so n may be at most 15.
        giftest::Control(b, 1, t, k, 10 * k);
        if (global) {
            giftest::Image(b, k, 0, k, 2, std::vector<uint8_t>(static_cast<size_t>(2 * k), static_cast<uint8_t>(k)), 4);
        } else {
            // The descriptor is written by hand because the frame needs its own table: position
            // (k, 0), size k x 2, then 0x83, whose top bit announces a local table and whose low
            // bits, 3, mean 2^(3 + 1) = 16 entries.
            b.push_back(0x2C);
            giftest::Le16(b, k), giftest::Le16(b, 0), giftest::Le16(b, k), giftest::Le16(b, 2);
            b.push_back(0x83);
            for (int i = 0; i < 16; ++i)
                b.insert(b.end(), {static_cast<uint8_t>(i == 7 ? 255 : 3 * i), 0, static_cast<uint8_t>(k)});
            b.push_back(4);
            std::vector<uint8_t> px(static_cast<size_t>(2 * k), static_cast<uint8_t>(k));
            gif::PixelPlane p{px.data(), k, k, 2};
            // The code width 5 is one more than the minimum code size 4 written above. EncodeLZW
            // does not close the data, so the zero byte has to follow.
            gif::EncodeLZW(p, 5, false, b);
            b.push_back(0);
        }
    }
    giftest::Trailer(b);
    return b;
}

// A one-image file: w x h of `index` with a 16-entry table whose entry i is (i, 2i, 3i);
// entry 5 is (255, 255, 255).
Bytes OneImage(int screenW, int screenH, int w, int h, int index, const char* version = "89a") {
    Bytes b = giftest::Header(screenW, screenH, 0, version);
    // Header was asked for no table, so the packed byte of the screen descriptor, behind six
    // signature and four size bytes, is patched to announce the 16 entries that the loop appends.
    b[10] = 0x83;
    for (int i = 0; i < 16; ++i) {
        uint8_t v = static_cast<uint8_t>(i);
        if (i == 5) b.insert(b.end(), {255, 255, 255});
        else b.insert(b.end(), {v, static_cast<uint8_t>(2 * v), static_cast<uint8_t>(3 * v)});
    }
    giftest::Image(b, 0, 0, w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, static_cast<uint8_t>(index)), 4);
    giftest::Trailer(b);
    return b;
}

// Frames makes frame k exactly k pixels wide, so the widths show which frame stands where. Frame
// numbers start at 1.
std::vector<int> Widths(clsWyGIF& g) {
    std::vector<int> w;
    for (int f = 1; f <= g.FramesCount(); ++f) w.push_back(g.FrameWidth(f));
    return w;
}

class GifEditing : public ::testing::Test {
protected:
    void SetUp() override {
        dir = giftools::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
    }
    // EXPECT is used because ASSERT needs a function that returns void. Putting a name again
    // replaces the file, as the replace test does with one.gif.
    std::string Put(const std::string& name, const Bytes& b) {
        std::string p = dir + "/" + name;
        EXPECT_TRUE(pix::WriteFileAtomic(p, b));
        return p;
    }
    std::string dir;
};

}  // namespace

TEST_F(GifEditing, BlankFrameOnAnEmptyModel) {
    clsWyGIF g;
    g.ClearUp();
    ASSERT_TRUE(g.FrameInsertBlank(1, 32, 32));
    EXPECT_EQ(g.FramesCount(), 1);
    EXPECT_EQ(g.BgdWidth(), 32);
    EXPECT_EQ(g.BgdHeight(), 32);
    EXPECT_EQ(g.FrameDelay(1), 10);
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
    EXPECT_TRUE(g.LocalPaletteUsed(1));
    EXPECT_EQ(g.LocalPaletteColor(1, 0), win::RGB(255, 255, 255));
    for (int k = 1; k < 256; ++k) ASSERT_EQ(g.LocalPaletteColor(1, k), 0u) << k;
    EXPECT_EQ(IndexAt(g.FrameDIBXOR(1), 31, 31), 0);
    clsWyGIF none;
    none.ClearUp();
    EXPECT_FALSE(none.FrameInsertBlank(1));  // no size anywhere
    EXPECT_EQ(none.FramesCount(), 0);
}

TEST_F(GifEditing, BlankFrameAfterATransparentNeighbour) {
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(Put("two.gif", Frames(2, {2}))), 0);
    // Moved away from the file's value of 2, so the 7 found later shows that the new frame takes
    // its neighbour's current index. Its size comes from the 40 x 30 screen, not from the 2 x 2
    // neighbour.
    g.setFrameTransparentColorIndex(2, 7);
    ASSERT_TRUE(g.FrameInsertBlank(3));
    EXPECT_EQ(g.FramesCount(), 3);
    EXPECT_EQ(g.FrameWidth(3), 40);
    EXPECT_EQ(g.FrameHeight(3), 30);
    EXPECT_EQ(g.FrameDelay(3), 20);
    EXPECT_TRUE(g.FrameUseTransparentColor(3));
    EXPECT_EQ(g.FrameTransparentColorIndex(3), 7);
    EXPECT_FALSE(g.LocalPaletteUsed(3));
    EXPECT_EQ(IndexAt(g.FrameDIBXOR(3), 0, 0), 7);
    EXPECT_EQ(IndexAt(g.FrameDIBXOR(3), 39, 29), 7);

    // Without a global table the colour comes from the neighbour's own table.
    clsWyGIF l;
    ASSERT_EQ(l.LoadFromGIFFile(Put("local.gif", Frames(2, {2}, false))), 0);
    l.setFrameTransparentColorIndex(2, 7);
    ASSERT_EQ(l.LocalPaletteColor(2, 7), win::RGB(255, 0, 2));
    ASSERT_TRUE(l.FrameInsertBlank(3));
    EXPECT_TRUE(l.LocalPaletteUsed(3));
    // The new frame gets its own table with the neighbour's transparent colour at entry 0, so its
    // transparent index is 0 and not 7.
    EXPECT_EQ(l.LocalPaletteColor(3, 0), win::RGB(255, 0, 2));
    EXPECT_EQ(l.FrameTransparentColorIndex(3), 0);
    EXPECT_TRUE(l.FrameUseTransparentColor(3));
}

TEST_F(GifEditing, InsertImageFromAFile) {
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(Put("three.gif", Frames(3, {1}))), 0);
    std::string one = Put("one.gif", OneImage(8, 6, 7, 5, 5, "87a"));
    ASSERT_TRUE(g.FrameInsertImage(one, 1));
    EXPECT_EQ(Widths(g), (std::vector<int>{7, 1, 2, 3}));
    // OneImage writes no control block, and such a frame gets a delay of 20. The frame that stood
    // here had 10 and a transparent colour; neither is taken over.
    EXPECT_EQ(g.FrameDelay(1), 20);
    EXPECT_EQ(g.FrameDisposalMethod(1), 0);
    EXPECT_FALSE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.BgdWidth(), 40);
    EXPECT_EQ(g.GIFVersion(), "89a");
    EXPECT_EQ(g.GlobalPaletteEntries(), 16);
    EXPECT_EQ(g.GlobalPaletteColor(3), win::RGB(3, 3, 3));
    // The inserted frame keeps the colours of its file whatever the model's table.
    EXPECT_EQ(g.LocalPaletteColor(1, 5), win::RGB(255, 255, 255));
    ASSERT_TRUE(g.Save(dir + "/saved.gif"));
    clsWyGIF back;
    ASSERT_EQ(back.LoadFromGIFFile(dir + "/saved.gif"), 0);
    // The index is read from the reloaded pixels instead of taking 5 for granted, since the colour
    // is what has to survive.
    EXPECT_EQ(back.LocalPaletteColor(1, IndexAt(back.FrameDIBXOR(1), 0, 0)), win::RGB(255, 255, 255));

    // Into an empty model: the file's screen, version and table come along.
    clsWyGIF e;
    e.ClearUp();
    ASSERT_TRUE(e.FrameInsertImage(one, 1));
    EXPECT_EQ(e.FramesCount(), 1);
    EXPECT_EQ(e.BgdWidth(), 8);
    EXPECT_EQ(e.GIFVersion(), "87a");
    EXPECT_TRUE(e.LocalPaletteUsed(1));
    EXPECT_EQ(e.FrameDelay(1), 20);

    // A screen of 2000 x 2000 is too large to insert, not to replace or add.
    std::string big = Put("big.gif", OneImage(2000, 2000, 3, 3, 1));
    EXPECT_FALSE(g.FrameInsertImage(big, 2));
    EXPECT_EQ(g.FramesCount(), 4);
    EXPECT_TRUE(g.FrameReplaceImage(big, 2));
    EXPECT_EQ(g.LoadFromGIFFileAddOn(big, 5), 0);
    EXPECT_EQ(g.FramesCount(), 5);
    // A broken file leaves the model as it was.
    Bytes broken = OneImage(8, 6, 7, 5, 5);
    broken.resize(broken.size() - 4);
    EXPECT_FALSE(g.FrameInsertImage(Put("broken.gif", broken), 2));
    EXPECT_EQ(g.FramesCount(), 5);
    // From 7, 1, 2, 3 the replacement changed the second width to 3 and the add-on appended
    // another 3; the refused insertions left no trace.
    EXPECT_EQ(Widths(g), (std::vector<int>{7, 3, 2, 3, 3}));
}

TEST_F(GifEditing, ReplaceImageKeepsPlaceTimingAndFindsTheColourAgain) {
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(Put("three.gif", Frames(3, {2}))), 0);
    g.setFrameLeft(2, 11);
    g.setFrameTop(2, 12);
    // Frame 2's transparent colour is grey (2, 2, 2); the new table has no such entry.
    ASSERT_TRUE(g.FrameReplaceImage(Put("one.gif", OneImage(8, 6, 7, 5, 5)), 2));
    EXPECT_EQ(g.FramesCount(), 3);
    EXPECT_EQ(g.FrameWidth(2), 7);
    EXPECT_EQ(g.FrameHeight(2), 5);
    EXPECT_EQ(g.FrameDelay(2), 20);
    EXPECT_EQ(g.FrameDisposalMethod(2), 1);
    EXPECT_EQ(g.FrameLeft(2), 11);
    EXPECT_EQ(g.FrameTop(2), 12);
    EXPECT_FALSE(g.FrameUseTransparentColor(2)) << "a colour the new table lacks must not make index 0 transparent";
    EXPECT_EQ(g.BgdWidth(), 40);

    // When the colour is there, its entry becomes the transparent one.
    g.setFrameUseTransparentColor(3, true);
    g.setFrameTransparentColorIndex(3, 3);
    // Global entry 3 becomes (4, 8, 12), the colour of entry 4 in the new file. This has to come
    // before the replacement, which looks that colour up and arrives at index 4. The image's
    // pixels all have that index, so the mask bit tested below is set.
    g.GlobalPaletteR_G_B_Change(3, 4, 8, 12);
    ASSERT_TRUE(g.FrameReplaceImage(Put("one.gif", OneImage(8, 6, 7, 5, 4)), 3));
    EXPECT_TRUE(g.FrameUseTransparentColor(3));
    EXPECT_EQ(g.FrameTransparentColorIndex(3), 4);
    EXPECT_EQ(clsWyDIB::MapScanlineBytes(g.FrameDIBAND(3))(0, 0) >> 7, 1);
    // There are three frames, so place 4 is refused: replacing does not append.
    EXPECT_FALSE(g.FrameReplaceImage(Put("one.gif", OneImage(8, 6, 7, 5, 4)), 4));
}

TEST_F(GifEditing, MovesCopiesSwapsAndDeletes) {
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(Put("four.gif", Frames(4))), 0);
    EXPECT_FALSE(g.FrameCopy(1, 1));
    EXPECT_FALSE(g.FrameSwap(0, 2));
    EXPECT_FALSE(g.FrameMoveTo(1, 5));
    ASSERT_TRUE(g.FrameMoveTo(1, 4));
    EXPECT_EQ(Widths(g), (std::vector<int>{2, 3, 4, 1}));
    ASSERT_TRUE(g.FrameMoveTo(4, 1));
    EXPECT_EQ(Widths(g), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(g.FrameSwap(1, 3));
    EXPECT_EQ(Widths(g), (std::vector<int>{3, 2, 1, 4}));
    EXPECT_EQ(g.FrameDelay(1), 30);
    // Copying overwrites frame 2 and keeps the count at four, where a move shifts the frames
    // between the two places.
    ASSERT_TRUE(g.FrameCopy(4, 2));
    EXPECT_EQ(Widths(g), (std::vector<int>{3, 4, 1, 4}));
    EXPECT_EQ(g.FrameDelay(2), 40);
    EXPECT_EQ(IndexAt(g.FrameDIBXOR(2), 3, 1), 4);
    g.FrameDelete(1);
    EXPECT_EQ(Widths(g), (std::vector<int>{4, 1, 4}));
    EXPECT_THROW(g.FrameDelete(7), std::out_of_range);
    // Deleting from the last frame down keeps the remaining numbers valid, since a deletion moves
    // later frames one place forward.
    g.FrameDelete(3);
    g.FrameDelete(2);
    g.FrameDelete(1);
    EXPECT_EQ(g.FramesCount(), 0);
    EXPECT_EQ(g.FrameLeft(1), 0);
}

TEST_F(GifEditing, BuildingFrameByFrame) {
    std::string one = Put("one.gif", OneImage(8, 6, 7, 5, 5));
    clsWyGIF g;
    g.ClearUp();
    // This comes before the first frame is added. Neither 0 nor 50 is kept: both sides end as 100,
    // and the file's 8 x 6 screen is not used.
    g.SetFirstFrameBgdSize(0, 50);
    ASSERT_EQ(g.LoadFromGIFFileAddOn(one, 1, 15, 2, false, true, 0xFFFFFF, 3, 4, true), 0);
    EXPECT_EQ(g.FramesCount(), 1);
    EXPECT_EQ(g.BgdWidth(), 100);
    EXPECT_EQ(g.BgdHeight(), 100);
    EXPECT_EQ(g.FrameDelay(1), 15);
    EXPECT_EQ(g.FrameDisposalMethod(1), 2);
    EXPECT_TRUE(g.FrameUseTransparentColor(1));
    // The transparent colour was passed as white, 0xFFFFFF, and is found at entry 5 of the file's
    // table.
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 5);
    EXPECT_EQ(g.FrameLeft(1), 3);
    EXPECT_TRUE(g.FrameInterlaced(1));
    for (int f = 2; f <= 5; ++f) ASSERT_EQ(g.LoadFromGIFFileAddOn(one, f), 0);
    EXPECT_EQ(g.FramesCount(), 5);
    // With five frames, place 6 would append; 7 would leave a gap, so the call answers 0 but adds
    // nothing. Loading at place 3 below also drops the frames behind it, so three remain.
    EXPECT_EQ(g.LoadFromGIFFileAddOn(one, 7), 0);
    EXPECT_EQ(g.FramesCount(), 5);
    ASSERT_EQ(g.LoadFromGIFFileAddOn(one, 3), 0);
    EXPECT_EQ(g.FramesCount(), 3);
    EXPECT_EQ(g.BgdWidth(), 100);

    Bytes ten = OneImage(8, 6, 7, 5, 5);
    ten.resize(10);
    // Ten bytes end inside the 13-byte header. Unlike the skipped place 7, this failure empties
    // the model.
    EXPECT_EQ(g.LoadFromGIFFileAddOn(Put("ten.gif", ten), 2), 2);
    EXPECT_EQ(g.FramesCount(), 0);

    // A first image without data: code 12.
    Bytes empty = giftest::Header(4, 4, 1);
    giftest::RawImage(empty, 1, 1, 2, {});
    giftest::Trailer(empty);
    g.ClearUp();
    EXPECT_EQ(g.LoadFromGIFFileAddOn(Put("empty.gif", empty), 1), 12);
}

TEST_F(GifEditing, PaletteIndexOfAPixel) {
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(Put("two.gif", Frames(2))), 0);
    clsWyDIB& d = g.FrameDIBXOR(2);
    EXPECT_EQ(g.PaletteIndex_In_DIB_XY(d, 1, 1), 2);
    // Beyond either edge of the 2 x 2 frame the answer is 0. That is also a valid index, so a
    // caller cannot tell the two apart.
    EXPECT_EQ(g.PaletteIndex_In_DIB_XY(d, 2, 0), 0);
    EXPECT_EQ(g.PaletteIndex_In_DIB_XY(d, -1, 0), 0);
}
