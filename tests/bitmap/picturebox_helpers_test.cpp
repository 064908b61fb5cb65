// Picture-box helpers of basWyMain on headless picture boxes, pixel by pixel.
#include <gtest/gtest.h>

#include "bitmap/basWyMain_picbox.h"
#include "platform/qt/qt_text_renderer.h"
#include "support/msgbox_script.h"

using namespace basWyMain;
using pix::PictureBox;
using win::RGB;

namespace {

constexpr win::COLORREF kWhite = RGB(255, 255, 255);
constexpr win::COLORREF kBlack = RGB(0, 0, 0);

// A box of w x h whose pixel (x, y) is colourOf(x, y), persisted as its picture.
template <typename F>
void Paint(PictureBox& box, int w, int h, F colourOf) {
    // The reset comes first because it sets the inner size and drops the old picture; pixels drawn
    // before it would be lost.
    ResetPicBox(box, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) win::SetPixelV(box.hDC(), x, y, colourOf(x, y));
    // Until this call the pixels are only a drawing on the surface. Persisting makes them the
    // box's Picture, which Cls does not erase.
    box.PersistDrawing();
}

TEST(PicBoxReset, InnerAreaExactWithBorderAndPictureCleared) {
    PictureBox box;
    box.BorderStyle = 1;
    box.SetOuterSize(50, 40);
    // This gives the box a picture, so that the null check below shows that the reset removed it.
    box.PersistDrawing();
    ResetPicBox(box, 32, 32);
    EXPECT_EQ(box.ScaleWidth(), 32);
    EXPECT_EQ(box.ScaleHeight(), 32);
    // The border takes 2 pixels on each side, so an inner width of 32 needs an outer width of 36.
    // MatchPicBoxSize then carries over the inner 32, not the 36.
    EXPECT_EQ(box.Width(), 36);
    EXPECT_EQ(box.Picture(), nullptr);
    PictureBox other;
    MatchPicBoxSize(box, other);
    EXPECT_EQ(other.ScaleWidth(), 32);
    EXPECT_EQ(other.ScaleHeight(), 32);
}

TEST(PicBoxTile, TilesOverlapByOnePixel) {
    PictureBox pattern, box;
    Paint(pattern, 16, 16, [](int x, int y) { return x == 0 && y == 0 ? RGB(255, 0, 0) : kWhite; });
    ResetPicBox(box, 100, 100);
    // The black ground would show through any gap between the tiles, as the pattern holds only red
    // and white.
    box.SetBackColor(kBlack);
    TilePicture(pattern, box);
    // The step is the tile's size less one, 16 - 1 = 15. The red corner of a tile falls on the
    // last column or row of the one before it, so it is seen only if later tiles are drawn on top.
    // The tiles that start at 90 are cut at the edge of the box.
    const int starts[] = {0, 15, 30, 45, 60, 75, 90};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool corner = std::count(std::begin(starts), std::end(starts), x) &&
                                std::count(std::begin(starts), std::end(starts), y);
            ASSERT_EQ(box.Point(x, y), corner ? RGB(255, 0, 0) : kWhite) << x << "," << y;
        }
    EXPECT_EQ(box.Picture(), nullptr);  // not persisted
}

TEST(PicBoxTile, OnePixelBoxesEnd) {
    struct {
        // With a side of 1 pixel, a step of size less one would be 0 and the tiling would never
        // move on. The third case has this in one direction only.
        int sw, sh, dw, dh;
    } cases[] = {{1, 1, 5, 4}, {16, 16, 1, 1}, {1, 8, 6, 6}};
    for (const auto& c : cases) {
        PictureBox pattern, box;
        Paint(pattern, c.sw, c.sh, [](int, int) { return RGB(0, 0, 200); });
        ResetPicBox(box, c.dw, c.dh);
        TilePicture(pattern, box);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) EXPECT_EQ(box.Point(x, y), RGB(0, 0, 200)) << c.sw << " " << c.dw;
    }
}

TEST(PicBoxChequer, CellSizeBelowOneEndsWithTheBackColourOnly) {
    // A cell size below 1 could not advance either. The box is then filled with the second colour
    // alone, and the call still returns.
    for (int cell : {0, -3}) {
        PictureBox box;
        ResetPicBox(box, 6, 6);
        DrawChequerPattern(box, cell, RGB(1, 2, 3), RGB(200, 200, 200));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(box.Point(x, y), RGB(200, 200, 200)) << cell;
    }
}

TEST(PicBoxChequer, CellsAlternateFromTheTopLeftAndAreCut) {
    struct {
        int w, h, cell;
    } cases[] = {{10, 10, 4}, {7, 5, 1}, {9, 3, 8}};
    for (const auto& c : cases) {
        PictureBox box;
        ResetPicBox(box, c.w, c.h);
        DrawChequerPattern(box, c.cell, RGB(1, 2, 3), RGB(200, 200, 200));
        EXPECT_NE(box.Picture(), nullptr);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // The cell at the top left has the first colour, and the sum of the column and row
                // numbers decides the others. With cells of 4, pixel (5, 2) is in column 1 and row
                // 0, so the sum is odd and it shows the second colour.
                const bool painted = ((x / c.cell) + (y / c.cell)) % 2 == 0;
                EXPECT_EQ(box.Point(x, y), painted ? RGB(1, 2, 3) : RGB(200, 200, 200))
                    << c.cell << ": " << x << "," << y;
            }
    }
}

// Red depends on x alone and green on y alone, so a wrong pixel tells where it came from. In the 5
// by 4 picture red ends at 140 and green at 190, well within a byte.
win::COLORREF Distinct(int x, int y) { return RGB(20 + 30 * x, 40 + 50 * y, 7); }

TEST(PicBoxRotate, ZeroDegreesGivesThePictureUnchanged) {
    // Smoothing must not alter an unturned picture: at 0 degrees each result pixel lies exactly on
    // a source pixel and takes nothing from its neighbours.
    for (bool smooth : {false, true}) {
        PictureBox src, dst, work;
        Paint(src, 5, 4, Distinct);
        RotatePicture(src, dst, work, 0, true, smooth, false, RGB(255, 0, 255), false);
        ASSERT_EQ(dst.ScaleWidth(), 5);
        ASSERT_EQ(dst.ScaleHeight(), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Point(x, y), Distinct(x, y)) << smooth << " " << x << "," << y;
        EXPECT_EQ(work.Picture(), nullptr);
    }
}

TEST(PicBoxRotate, NinetyDegreesTurnsCounterClockwise) {
    PictureBox src, dst, work;
    Paint(src, 4, 3, Distinct);
    // Width and height change places, so 4 by 3 becomes 3 by 4. Result pixel (x, y) comes from
    // source pixel (3 - y, x): the top right source pixel (3, 0) lands at (0, 0), and the top left
    // one at (0, 3).
    RotatePicture(src, dst, work, 90, true, false, false, RGB(255, 0, 255), false);
    ASSERT_EQ(dst.ScaleWidth(), 3);
    ASSERT_EQ(dst.ScaleHeight(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.Point(0, 3 - i), Distinct(i, 0)) << i;  // top row -> left column
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.Point(x, y), Distinct(3 - y, x));
}

TEST(PicBoxRotate, KeepSizeCentresASmallResult) {
    const win::COLORREF key = RGB(255, 0, 255);
    PictureBox src, dst, work;
    // Only a block of 2 by 2 differs from the key colour. Centred in 10 pixels it starts at (10 -
    // 2) / 2 = 4, which is where it was before, so the result can be compared at the same
    // coordinates.
    Paint(src, 10, 10, [&](int x, int y) { return x >= 4 && x <= 5 && y >= 4 && y <= 5 ? RGB(0, 128, 0) : key; });
    RotatePicture(src, dst, work, 0, true, false, true, key, true);
    ASSERT_EQ(dst.ScaleWidth(), 10);
    ASSERT_EQ(dst.ScaleHeight(), 10);
    EXPECT_EQ(dst.Point(4, 4), RGB(0, 128, 0));
    EXPECT_EQ(dst.Point(5, 5), RGB(0, 128, 0));
    EXPECT_EQ(dst.Point(3, 3), dst.BackColor);  // left of and above the placement: the cleared background
    EXPECT_EQ(dst.Point(6, 6), key);            // right of and below the block: canvas pixels

    PictureBox empty, untouched, scratch;
    ResetPicBox(untouched, 7, 7);
    RotatePicture(empty, untouched, scratch, 30, true, true, false, key, false);
    EXPECT_EQ(untouched.ScaleWidth(), 7);  // no picture: nothing happens
}

TEST(PicBoxRotate, SmoothingStaysInsideTheColourRange) {
    PictureBox src, dst, work;
    Paint(src, 8, 8, [](int x, int) { return x < 4 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    RotatePicture(src, dst, work, 30, true, true, false, RGB(255, 0, 255), false);
    // A square of 8 turned by 30 degrees is about 8 x (0.87 + 0.5), or nearly 11, wide, so the
    // result has to grow.
    ASSERT_GT(dst.ScaleWidth(), 8);
    // A pixel well inside the white half stays white; blended pixels lie between.
    bool between = false;
    for (int y = 0; y < dst.ScaleHeight(); ++y)
        for (int x = 0; x < dst.ScaleWidth(); ++x) {
            const win::COLORREF v = dst.Point(x, y);
            const int r = win::GetRValue(v), g = win::GetGValue(v), b = win::GetBValue(v);
            // The key colour and the box's background do not come from the source and are left
            // out. What remains must be grey: a pixel blended with the magenta key at the edge
            // would have less green than red.
            if (v == RGB(255, 0, 255) || v == dst.BackColor) continue;
            EXPECT_EQ(r, g);
            EXPECT_EQ(g, b);
            between |= r > 0 && r < 255;
        }
    EXPECT_TRUE(between);
}

TEST(PicBoxGrey, ColouredPixelsOnly) {
    struct {
        // The grey is the mean of the three channels with the fraction dropped: 30, 60 and 90 give
        // 60, while 255, 255 and 254 give 254.67 and so 254. A pixel that is already grey stays as
        // it is.
        win::COLORREF in, out;
    } cases[] = {{RGB(30, 60, 90), RGB(60, 60, 60)},
                 {RGB(100, 100, 100), RGB(100, 100, 100)},
                 {RGB(1, 0, 0), RGB(0, 0, 0)},
                 {RGB(255, 255, 254), RGB(254, 254, 254)}};
    PictureBox box;
    Paint(box, 4, 1, [&](int x, int) { return cases[x].in; });
    GreyscalePicture(box);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(box.Point(x, 0), cases[x].out) << x;
}

// True when some pixel at or right of x0 differs from white.
bool InkFrom(PictureBox& box, int x0) {
    for (int y = 0; y < box.ScaleHeight(); ++y)
        for (int x = x0; x < box.ScaleWidth(); ++x)
            if (box.Point(x, y) != kWhite) return true;
    return false;
}

TEST(PicBoxPercent, WidthClampAndWhereTheTextGoes) {
    // The percentage is drawn as text, and the checks for ink below depend on a renderer for it.
    pix::InstallQtTextRenderer();
    // The frame is 200 wide, so 30 percent gives a bar of 60 and 60 percent one of 120. The width
    // is held between 2 and 198, which are the results for 0 and 150 percent. The text starts at
    // the middle, x = 100, and is drawn on the bar when the bar reaches beyond that point,
    // otherwise on the frame.
    struct {
        int percent;
        int barWidth;
        bool onBar;
    } cases[] = {{0, 2, false}, {30, 60, false}, {60, 120, true}, {150, 198, true}};
    for (const auto& c : cases) {
        PictureBox frame, bar;
        ResetPicBox(frame, 200, 20);
        ResetPicBox(bar, 200, 20);
        ResetPercentBar(frame, bar, true, false);
        EXPECT_EQ(bar.Width(), 5);
        EXPECT_FALSE(frame.Visible);
        DrawPercentBar(frame, bar, c.percent, true);
        EXPECT_EQ(bar.Width(), c.barWidth) << c.percent;
        // The text must be in exactly one of the two boxes, so both are checked against the same
        // flag with opposite sense.
        EXPECT_EQ(InkFrom(frame, 0), !c.onBar) << c.percent;
        EXPECT_EQ(InkFrom(bar, 0), c.onBar) << c.percent;
        if (!c.onBar) {
            EXPECT_FALSE(InkFrom(frame, 0) && !InkFrom(frame, 100));
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 100; ++x) ASSERT_EQ(frame.Point(x, y), kWhite) << "text begins at x = 100";
        } else {
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < std::min(100, bar.ScaleWidth()); ++x) ASSERT_EQ(bar.Point(x, y), kWhite);
        }
    }
}

TEST(PicBoxCopy, CopyPicUsesTheOuterSizeAndPersists) {
    PictureBox src, dst;
    src.BorderStyle = 1;
    Paint(src, 10, 10, Distinct);
    ResetPicBox(dst, 20, 20);
    CopyPic(src, dst);
    ASSERT_NE(dst.Picture(), nullptr);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(dst.Point(x, y), Distinct(x, y));
    // Cls wipes what was merely drawn and shows the Picture again, so a pixel that survives it
    // belongs to the persisted copy.
    dst.Cls();
    EXPECT_EQ(dst.Point(9, 9), Distinct(9, 9));  // it is the picture now
}

TEST(PicBoxCopy, StretchbltDoublesEveryPixel) {
    PictureBox src, dst;
    Paint(src, 32, 32, [](int x, int y) { return RGB(x * 7, y * 7, (x + y) % 2 ? 255 : 0); });
    // At twice the size, each source pixel fills a block of 2 by 2. Target pixel (5, 3) comes from
    // source pixel (2, 1) and is RGB(14, 7, 255), since 2 + 1 is odd. The alternating blue would
    // show any blending of neighbours.
    ResetPicBox(dst, 64, 64);
    EXPECT_TRUE(StretchbltPic(src, dst, false));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(dst.Point(x, y), RGB((x / 2) * 7, (y / 2) * 7, ((x / 2) + (y / 2)) % 2 ? 255 : 0)) << x << "," << y;
    EXPECT_NE(dst.Picture(), nullptr);
    EXPECT_TRUE(StretchbltPic(src, dst, true));
}

TEST(PicBoxCopy, StretchbltFailureShowsTheErrorBox) {
    PictureBox src, dst;
    ResetPicBox(src, 8, 8);
    // A target without area makes the stretch fail. The call then reports through the error box
    // and returns False; the script answers the box, and done() confirms that it appeared.
    ResetPicBox(dst, 0, 0);
    pix::MsgBoxScript script({{"StretchbltPic", vbOK}});
    EXPECT_FALSE(StretchbltPic(src, dst, true));
    EXPECT_TRUE(script.done());
}

}  // namespace
