// The headless picture box: sizes with and without border, the image and
// picture layers (clear, persist, Cls), and drawing with its current modes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "platform/picturebox.h"

namespace {

using win::RGB;

TEST(PictureBoxSize, OuterSizeAddsTheBorderOnBothSides) {
    struct {
        const char* name;
        int border;
        int inner;
        int outer;
    } cases[] = {{"no border", 0, 32, 32}, {"fixed single", 1, 32, 36}};
    for (const auto& c : cases) {
        pix::PictureBox box;
        box.BorderStyle = c.border;
        box.SetInnerSize(c.inner, c.inner + 1);
        EXPECT_EQ(box.ScaleWidth(), c.inner) << c.name;
        EXPECT_EQ(box.ScaleHeight(), c.inner + 1) << c.name;
        EXPECT_EQ(box.Width(), c.outer) << c.name;
        EXPECT_EQ(box.Height(), c.outer + 1) << c.name;
        box.SetOuterSize(50, 40);
        EXPECT_EQ(box.Width(), 50) << c.name;
        EXPECT_EQ(box.ScaleWidth(), 50 - (c.outer - c.inner)) << c.name;
    }
}

TEST(PictureBoxSize, GrowingKeepsTheDrawingAndFillsWithTheBackColour) {
    pix::PictureBox box;
    box.BackColor = RGB(1, 2, 3);
    box.SetInnerSize(4, 4);
    box.Cls();
    win::SetPixelV(box.hDC(), 3, 3, RGB(200, 0, 0));
    box.SetInnerSize(8, 6);
    EXPECT_EQ(win::GetPixel(box.hDC(), 3, 3), RGB(200, 0, 0));
    EXPECT_EQ(win::GetPixel(box.hDC(), 7, 5), RGB(1, 2, 3));
    EXPECT_EQ(box.Point(8, 0), win::CLR_INVALID);
}

// Sizes set one after another (as a window's layout does) give the pixels
// each size in turn would have given: what was drawn stays within the
// smallest size the box had meanwhile, new area takes the back colour the
// box had when it grew, and drawing after a resize lands on the new size.
TEST(PictureBoxSize, SizesInTurnKeepWhatEachWouldKeep) {
    const win::COLORREF back = RGB(1, 2, 3), drawn = RGB(200, 0, 0), later = RGB(0, 0, 250);
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sizes;  // after the 6 x 6 box with its pixel at (4, 4)
        bool kept;                               // the pixel at (4, 4) is still there
        int newBackColourAt = -1;                // before this size the back colour becomes `later`
    } cases[] = {
        {"grow twice", {{8, 8}, {12, 10}}, true},
        {"shrink below the pixel, then grow", {{3, 3}, {12, 10}}, false},
        {"shrink in one direction only, then grow", {{12, 4}, {12, 10}}, false},
        {"grow, then back to a size holding the pixel", {{20, 20}, {6, 6}, {9, 9}}, true},
        {"back colour changed between sizes", {{8, 8}, {12, 10}}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pix::PictureBox box;
        box.BackColor = back;
        box.SetInnerSize(6, 6);
        box.Cls();
        win::SetPixelV(box.hDC(), 4, 4, drawn);
        win::COLORREF grownWith = back;
        int prevW = 6, prevH = 6;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            if (static_cast<int>(i) == c.newBackColourAt) box.BackColor = later;
            if (c.sizes[i].first > prevW || c.sizes[i].second > prevH) grownWith = box.BackColor;
            box.SetInnerSize(c.sizes[i].first, c.sizes[i].second);
            prevW = c.sizes[i].first, prevH = c.sizes[i].second;
        }
        EXPECT_EQ(box.ScaleWidth(), c.sizes.back().first);
        EXPECT_EQ(box.ScaleHeight(), c.sizes.back().second);
        ASSERT_EQ(box.Image()->width, c.sizes.back().first);
        if (c.kept) EXPECT_EQ(win::GetPixel(box.hDC(), 4, 4), drawn);
        else EXPECT_NE(win::GetPixel(box.hDC(), 4, 4), drawn);
        EXPECT_EQ(win::GetPixel(box.hDC(), box.ScaleWidth() - 1, box.ScaleHeight() - 1), grownWith);
        // Drawing after the last resize reaches every pixel of the new size.
        win::SetPixelV(box.hDC(), box.ScaleWidth() - 1, 0, later);
        EXPECT_EQ(box.Point(box.ScaleWidth() - 1, 0), later);
    }
}

TEST(PictureBoxLayers, PictureClearPersistAndCls) {
    pix::PictureBox box;
    box.BackColor = RGB(255, 255, 255);
    box.SetInnerSize(6, 5);
    box.Cls();
    // Draw and persist: Cls then brings the drawing back from the picture.
    win::SetPixelV(box.hDC(), 2, 1, RGB(0, 0, 255));
    EXPECT_EQ(box.Picture(), nullptr);
    box.PersistDrawing();
    ASSERT_NE(box.Picture(), nullptr);
    win::SetPixelV(box.hDC(), 4, 4, RGB(0, 255, 0));  // not persisted
    box.Cls();
    EXPECT_EQ(win::GetPixel(box.hDC(), 2, 1), RGB(0, 0, 255));
    EXPECT_EQ(win::GetPixel(box.hDC(), 4, 4), RGB(255, 255, 255));
    // Clearing drops the picture and the drawing.
    box.ClearPicture();
    EXPECT_EQ(box.Picture(), nullptr);
    EXPECT_EQ(win::GetPixel(box.hDC(), 2, 1), RGB(255, 255, 255));
    // A new back colour clears to it.
    box.SetBackColor(RGB(9, 9, 9));
    EXPECT_EQ(win::GetPixel(box.hDC(), 0, 0), RGB(9, 9, 9));
}

TEST(PictureBoxLayers, PersistingAgainReplacesThePictureAfterAResize) {
    pix::PictureBox box;
    box.SetInnerSize(6, 5);
    win::SetPixelV(box.hDC(), 1, 1, RGB(0, 0, 255));
    box.PersistDrawing();
    // Same size: the new drawing replaces the old one wholly.
    win::SetPixelV(box.hDC(), 1, 1, RGB(255, 255, 255));
    win::SetPixelV(box.hDC(), 3, 2, RGB(0, 255, 0));
    box.PersistDrawing();
    box.Cls();
    EXPECT_EQ(win::GetPixel(box.hDC(), 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(win::GetPixel(box.hDC(), 3, 2), RGB(0, 255, 0));
    // Another size: the picture takes the new size.
    box.SetInnerSize(9, 3);
    win::SetPixelV(box.hDC(), 8, 2, RGB(255, 0, 0));
    box.PersistDrawing();
    ASSERT_NE(box.Picture(), nullptr);
    EXPECT_EQ(box.Picture()->width, 9);
    EXPECT_EQ(box.Picture()->height, 3);
    box.SetBackColor(RGB(9, 9, 9));
    EXPECT_EQ(win::GetPixel(box.hDC(), 8, 2), RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(box.hDC(), 3, 2), RGB(0, 255, 0));
}

TEST(PictureBoxLayers, SetPictureCopiesAndAutoSizes) {
    pix::PictureBox source;
    source.SetInnerSize(3, 2);
    source.SetBackColor(RGB(10, 20, 30));
    source.PersistDrawing();
    for (bool autoSize : {false, true}) {
        pix::PictureBox box;
        box.AutoSize = autoSize;
        box.SetInnerSize(10, 10);
        box.SetPicture(source.Picture());
        ASSERT_NE(box.Picture(), nullptr);
        EXPECT_NE(box.Picture(), source.Picture());  // a copy
        EXPECT_EQ(box.ScaleWidth(), autoSize ? 3 : 10);
        EXPECT_EQ(win::GetPixel(box.hDC(), 2, 1), RGB(10, 20, 30));
    }
}

TEST(PictureBoxDrawing, LineBoxAndModes) {
    pix::PictureBox box;
    box.SetInnerSize(10, 10);
    box.SetBackColor(RGB(0, 0, 0));
    box.Line(1, 1, 4, 3, RGB(255, 0, 0), true, true);
    EXPECT_EQ(box.Point(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(box.Point(4, 3), RGB(255, 0, 0));  // both corners of a box are included
    EXPECT_EQ(box.Point(5, 3), RGB(0, 0, 0));
    EXPECT_EQ(box.CurrentX, 4);
    box.DrawMode = win::R2_XORPEN;
    box.Line(0, 8, 5, 8, RGB(0, 255, 0));
    EXPECT_EQ(box.Point(2, 8), RGB(0, 255, 0));
    EXPECT_EQ(box.Point(5, 8), RGB(0, 0, 0));  // the end point is left out
    box.DrawMode = win::R2_COPYPEN;
    box.PSet(9, 9, RGB(7, 7, 7));
    EXPECT_EQ(box.Point(9, 9), RGB(7, 7, 7));
}

}  // namespace
