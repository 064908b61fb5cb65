// The bitmap object: copies, stretches and the bilinear resamplers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "bitmap/clsWyDIB.h"
#include "platform/picturebox.h"
#include "support/pixels.h"

namespace {

using pixtest::Make32;
using pixtest::Q;
using pixtest::Same;

// A 1-pixel checkerboard of black and white.
win::RGBQUAD Checker(int32_t x, int32_t y) { return ((x + y) & 1) ? Q(255, 255, 255) : Q(0, 0, 0); }

}  // namespace

// A size of -1 asks for the source's own width or height, so the 2 x 2 source lands at (1, 1) and
// covers x and y from 1 to 2. Its pixels have blue 0, 1, 10 and 11, so swapped axes or a shifted
// origin would show.
TEST(DibBlits, PaintWholeSourceWithSizesMinusOne) {
    clsWyDIB src, dst;
    Make32(src, 2, 2, [](int32_t x, int32_t y) { return Q(static_cast<uint8_t>(10 * x + y), 1, 2); });
    ASSERT_TRUE(dst.CreateBlankDIB(4, 4, 32, win::RGB(9, 9, 9), true));
    dst.PaintFromDIBtoDIB(src, dst, 1, 1, -1, -1, 0, 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            win::COLORREF want = win::RGB(9, 9, 9);
            if (x >= 1 && x <= 2 && y >= 1 && y <= 2) want = win::GetPixel(src.DIBhDC(), x - 1, y - 1);
            EXPECT_EQ(win::GetPixel(dst.DIBhDC(), x, y), want) << x << "," << y;
        }
}

// Each call has an empty bitmap on one side, with sizes that would otherwise be filled in from a
// bitmap. The filled bitmap must keep its pixels, and the empty one must not gain a section.
TEST(DibBlits, EmptySourceOrDestinationDoNothing) {
    clsWyDIB full, empty;
    ASSERT_TRUE(full.CreateBlankDIB(2, 2, 32, win::RGB(1, 2, 3), false));
    full.PaintFromDIBtoDIB(empty, full, 0, 0, -1, -1, 0, 0);
    full.StretchPaintFromDIBtoDIB(empty, full, true, 0, 0, 0, 0, 0, 0, 0, 0);
    full.PaintFromDIBtoDIB(full, empty, 0, 0, -1, -1, 0, 0);
    full.StretchPaintFromDIBtoDIB(full, empty, true, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(win::GetPixel(full.DIBhDC(), 1, 1), win::RGB(1, 2, 3));
    EXPECT_EQ(empty.DIBhDIB(), nullptr);
}

// Between bitmaps each size is replaced on its own: width 0 takes the
// source's width while height 10 is kept.
TEST(DibBlits, StretchBetweenBitmapsReplacesSizesOneByOne) {
    clsWyDIB src, dst;
    // 4 x 20; image row r (top = 0) has blue r.
    Make32(src, 4, 20, [](int32_t, int32_t y) { return Q(static_cast<uint8_t>(19 - y), 0, 0); });
    ASSERT_TRUE(dst.CreateBlankDIB(4, 10, 32, 0, false));
    win::SetStretchBltMode(dst.DIBhDC(), win::BLACKONWHITE);
    // The first four zeros are the destination's position and size, the last four numbers the
    // source's. Both areas become 4 x 10, so rows 0 to 9 copy one to one and row r shows blue r.
    // With the source height replaced by 20, row 9 would come from about row 18.
    dst.StretchPaintFromDIBtoDIB(src, dst, false, 0, 0, 0, 0, 0, 0, 0, 10);
    for (int32_t r = 0; r < 10; ++r) EXPECT_EQ(win::GetPixel(dst.DIBhDC(), 3, r), win::RGB(0, 0, r)) << r;
    EXPECT_EQ(win::GetStretchBltMode(dst.DIBhDC()), win::BLACKONWHITE);
}

namespace {

// A free-standing 2 x 2 section (selected nowhere), as picture objects hold.
win::HBITMAP PictureBitmap() {
    // The caller owns the returned handle and must delete it. Two 24-bit pixels take 6 bytes,
    // padded to 8, so the two rows fill 16 bytes; the positive height puts the bottom row first.
    win::BITMAPINFOHEADER h;
    h.biWidth = 2, h.biHeight = 2, h.biBitCount = 24;
    void* bits = nullptr;
    win::HBITMAP b = win::CreateDIBSection(nullptr, h, nullptr, &bits);
    auto* p = static_cast<uint8_t*>(bits);
    // Bottom row: blue, green; top row: red, white.
    const uint8_t rows[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
    std::copy(rows, rows + 16, p);
    return b;
}

}  // namespace

// Runs once with a bitmap the test owns and once with the section inside another bitmap object;
// both must give the same pixels. The target keeps its 3 x 3 size, so the 2 x 2 picture fills the
// top left and pixel (2, 2) stays grey.
TEST(DibBlits, FillFromPictureCopiesAtThePicturesSize) {
    for (bool selectedElsewhere : {false, true}) {
        SCOPED_TRACE(selectedElsewhere);
        win::HBITMAP pic = PictureBitmap();
        clsWyDIB holder;
        if (selectedElsewhere) {
            // A bitmap that is some object's own section.
            ASSERT_TRUE(holder.CreateDIBFromPic(pic, false));
            // holder has its own section by now, so the original can go. From here pic is borrowed
            // from holder, which lives until the end of this pass, and that is why the test
            // deletes pic only in the other pass.
            win::DeleteObject(pic);
            pic = holder.DIBhDIB();
        }
        clsWyDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(3, 3, 32, win::RGB(200, 200, 200), false));
        EXPECT_TRUE(d.FillDIBFromPic(pic));
        EXPECT_EQ(d.DIBWidth(), 3);
        EXPECT_EQ(win::GetPixel(d.DIBhDC(), 0, 0), win::RGB(255, 0, 0));
        EXPECT_EQ(win::GetPixel(d.DIBhDC(), 1, 0), win::RGB(255, 255, 255));
        EXPECT_EQ(win::GetPixel(d.DIBhDC(), 0, 1), win::RGB(0, 0, 255));
        EXPECT_EQ(win::GetPixel(d.DIBhDC(), 1, 1), win::RGB(0, 255, 0));
        EXPECT_EQ(win::GetPixel(d.DIBhDC(), 2, 2), win::RGB(200, 200, 200));
        if (!selectedElsewhere) win::DeleteObject(pic);
    }
    clsWyDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(3, 3, 32, 0, false));
    EXPECT_FALSE(d.FillDIBFromPic(nullptr));
    win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, 0);
    // A pen is a valid GDI handle of another kind, so a test for null alone would not be enough to
    // refuse it.
    EXPECT_FALSE(d.FillDIBFromPic(reinterpret_cast<win::HBITMAP>(static_cast<win::HGDIOBJ>(pen))));
    win::DeleteObject(pen);
}

// The flag picks the depth: false takes the picture's own 24 bits, true makes 32, and neither
// result is marked as having alpha. The same picture serves both passes, so creating a bitmap from
// it must not consume it.
TEST(DibBlits, CreateFromPictureAtItsDepthOrAt32) {
    win::HBITMAP pic = PictureBitmap();
    for (bool fixed32 : {false, true}) {
        SCOPED_TRACE(fixed32);
        clsWyDIB d;
        ASSERT_TRUE(d.CreateDIBFromPic(pic, fixed32));
        EXPECT_EQ(d.DIBbpp(), fixed32 ? 32 : 24);
        EXPECT_FALSE(d.DIBhasAlpha());
        EXPECT_EQ(d.DIBBackColor(), 0xFFFFFFu);
        EXPECT_EQ(win::GetPixel(d.DIBhDC(), 0, 0), win::RGB(255, 0, 0));
        EXPECT_EQ(win::GetPixel(d.DIBhDC(), 1, 1), win::RGB(0, 255, 0));
    }
    win::DeleteObject(pic);
    clsWyDIB d;
    EXPECT_FALSE(d.CreateDIBFromPic(nullptr, true));
}

// -------------------------------------------------------- picture boxes

namespace {

struct HalftoneCase {
    const char* name;
    int32_t verCode;
    int32_t side;  // source side in pixels
    bool isHalfTone;
    bool expectAveraged;
};

// The colour of the 4 x 4 stretch of a side x side checkerboard: averaged
// (grey) when the stretch ran in HALFTONE mode, black or white otherwise.
bool StretchedToGrey(pix::PictureBox& box) {
    // Averaging equal parts of 0 and 255 gives about 127, well between 60 and 196, while a picked
    // pixel is 0 or 255. Red alone is enough because the checkerboard's three colour channels are
    // equal.
    win::COLORREF c = win::GetPixel(box.hDC(), 1, 1);
    return win::GetRValue(c) > 60 && win::GetRValue(c) < 196;
}

}  // namespace

// Halftone is dropped when two things hold together: an old version code and a large source. Code
// 2 loses it at 2000 x 2000 = 4,000,000 pixels but keeps it at 1,000,000, and code 7 keeps it at
// both. At the larger size code 0 behaves like 2 and code 5 like 7.
TEST(DibBlits, HalftoneGivesWayOnOldSystemsForLargeSources) {
    const HalftoneCase cases[] = {
        {"win98_4_megapixels_colour_on_colour", 2, 2000, true, false},
        {"xp_4_megapixels_halftone", 7, 2000, true, true},
        {"win98_1_megapixel_halftone", 2, 1000, true, true},
        {"xp_1_megapixel_halftone", 7, 1000, true, true},
        {"unknown_version_counts_as_old", 0, 2000, true, false},
        {"nt4_is_not_old", 5, 2000, true, true},
        {"not_asked_for_halftone", 7, 1000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB src;
        Make32(src, c.side, c.side, Checker);
        src.setWinVersionCode(c.verCode);
        pix::PictureBox box;
        box.SetInnerSize(8, 8);
        win::SetStretchBltMode(box.hDC(), win::WHITEONBLACK);
        src.StretchPaintFromDIBToPic(src, box, c.isHalfTone, 0, 0, 4, 4, 0, 0, c.side, c.side);
        EXPECT_EQ(StretchedToGrey(box), c.expectAveraged);
        EXPECT_EQ(win::GetStretchBltMode(box.hDC()), win::WHITEONBLACK);
    }
}

// Version code 2 with a 2000 x 2000 source is the combination that loses halftone on a picture
// box. The form variant must still average, so the two methods cannot simply be merged.
TEST(DibBlits, StretchOntoWindowHasNoHalftoneRule) {
    clsWyDIB src;
    Make32(src, 2000, 2000, Checker);
    src.setWinVersionCode(2);
    pix::PictureBox form;
    form.SetInnerSize(8, 8);
    src.StretchPaintFromDIBToForm(src, form, true, 0, 0, 4, 4, 0, 0, 2000, 2000);
    EXPECT_TRUE(StretchedToGrey(form));
}

// Onto a picture box the sizes are replaced in pairs: source width 0 makes
// both source sizes the bitmap's; destination sizes become the box's.
TEST(DibBlits, StretchOntoPictureReplacesSizesInPairs) {
    clsWyDIB src;
    Make32(src, 4, 20, [](int32_t, int32_t y) { return Q(static_cast<uint8_t>(19 - y), 0, 0); });
    pix::PictureBox box;
    box.SetInnerSize(4, 20);
    // The numbers are those of the bitmap-to-bitmap test, but here source height 10 is dropped
    // along with width 0. Source and box are then both 4 x 20 and row 19 shows blue 19; with
    // height 10 kept it would show about 9.
    src.StretchPaintFromDIBToPic(src, box, false, 0, 0, 0, 0, 0, 0, 0, 10);
    for (int32_t r = 0; r < 20; ++r) EXPECT_EQ(win::GetPixel(box.hDC(), 0, r), win::RGB(0, 0, r)) << r;
}

TEST(DibBlits, PaintToAndFromPictureBoxes) {
    clsWyDIB d;
    Make32(d, 2, 1, [](int32_t x, int32_t) { return Q(0, 0, x ? 255 : 0); });  // black, red
    pix::PictureBox box;
    box.BackColor = win::RGB(0, 255, 0);
    box.SetInnerSize(3, 2);
    box.Cls();
    // SRCINVERT: source XOR destination.
    d.PaintFromDIBToPic(d, box, 1, 0, -1, -1, 0, 0, win::SRCINVERT);
    // Column 0 lies outside the paint, which starts at x = 1. Black XOR green leaves green, and
    // red XOR green gives yellow.
    EXPECT_EQ(win::GetPixel(box.hDC(), 0, 0), win::RGB(0, 255, 0));
    EXPECT_EQ(win::GetPixel(box.hDC(), 1, 0), win::RGB(0, 255, 0));
    EXPECT_EQ(win::GetPixel(box.hDC(), 2, 0), win::RGB(255, 255, 0));

    // Without a picture the box gives nothing.
    clsWyDIB into;
    ASSERT_TRUE(into.CreateBlankDIB(3, 2, 32, win::RGB(5, 5, 5), false));
    // The box's surface already holds painted pixels here, yet both calls must leave the grey
    // alone: what counts is whether a picture has been set.
    into.PaintFromPicToDIB(box, into, 0, 0, -1, -1, 0, 0, win::SRCCOPY);
    into.StretchPaintFromPicToDIB(box, into, false, 0, 0, -1, -1, 0, 0, -1, -1);
    EXPECT_EQ(win::GetPixel(into.DIBhDC(), 2, 0), win::RGB(5, 5, 5));

    // With one, its surface is copied.
    box.SetPicture(d.DIBhDIB());
    d.PaintFromDIBToPic(d, box, 1, 0, -1, -1, 0, 0, win::SRCCOPY);
    into.PaintFromPicToDIB(box, into, 0, 0, -1, -1, 0, 0, win::SRCCOPY);
    // Red at x = 2 shows that the surface was read: in the 2 x 1 picture itself, red sits at x =
    // 1.
    EXPECT_EQ(win::GetPixel(into.DIBhDC(), 2, 0), win::RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(into.DIBhDC(), 1, 0), win::RGB(0, 0, 0));

    clsWyDIB big;
    ASSERT_TRUE(big.CreateBlankDIB(6, 4, 32, 0, false));
    win::SetStretchBltMode(big.DIBhDC(), win::BLACKONWHITE);
    // Destination 0 x 5 becomes the bitmap's 6 x 4 and source -1 x -1 the box's 3 x 2, so
    // everything doubles: column 5 comes from column 2 and row 3 from row 1.
    big.StretchPaintFromPicToDIB(box, big, false, 0, 0, 0, 5, 0, 0, -1, -1);  // both pairs replaced
    EXPECT_EQ(win::GetPixel(big.DIBhDC(), 5, 0), win::RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(big.DIBhDC(), 5, 3), win::GetPixel(box.hDC(), 2, 1));
    EXPECT_EQ(win::GetStretchBltMode(big.DIBhDC()), win::BLACKONWHITE);
}

// ----------------------------------------------------------- resamplers

// Two pixels 0 and 200 (blue) widened to four: x ratio 1/4, so the new
// pixels sit at 0, 0.25, 0.5 and 0.75 of the way: 0, 50, 100, 150.
TEST(DibBlits, PlainBilinearAlongARow) {
    // The ratio is the source width less one, over the new width: (2 - 1) / 4. Source alpha 99
    // differs from the 10 to 13 already in the destination, so a copied alpha would show.
    clsWyDIB src, dst;
    Make32(src, 2, 1, [](int32_t x, int32_t) { return Q(x ? 200 : 0, x ? 20 : 0, 7, 99); });
    Make32(dst, 4, 1, [](int32_t x, int32_t) { return Q(1, 1, 1, static_cast<uint8_t>(10 + x)); });
    dst.StretchPaintFromDIBtoDIB_Antialias_Plain(src, dst);
    auto v = clsWyDIB::MapDIBPixels(dst);
    const uint8_t blue[] = {0, 50, 100, 150}, green[] = {0, 5, 10, 15};
    for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(v(x, 0).rgbBlue, blue[x]) << x;
        EXPECT_EQ(v(x, 0).rgbGreen, green[x]) << x;
        EXPECT_EQ(v(x, 0).rgbRed, 7) << x;
        EXPECT_EQ(v(x, 0).rgbReserved, 10 + x) << x;  // alpha untouched
    }
}

TEST(DibBlits, PlainBilinearNeverWritesAlpha) {
    clsWyDIB src, dst;
    Make32(src, 5, 3, [](int32_t x, int32_t y) {
        return Q(static_cast<uint8_t>(40 * x), static_cast<uint8_t>(90 * y), 3, 255);
    });
    Make32(dst, 7, 8, [](int32_t x, int32_t y) { return Q(0, 0, 0, static_cast<uint8_t>(x * 8 + y)); });
    dst.StretchPaintFromDIBtoDIB_Antialias_Plain(src, dst);
    auto v = clsWyDIB::MapDIBPixels(dst);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(v(x, y).rgbReserved, x * 8 + y);
}

// Unlike the plain resampler, this one interpolates alpha as well. Halves round to the even
// neighbour, so 2.5 becomes 2 but 7.5 becomes 8.
TEST(DibBlits, BilinearResizeAllChannels) {
    clsWyDIB src, dst;
    // Row 0: (0, 0, 0, 0) and (10, 30, 255, 101); row 1: (40, 40, 40, 40) and (0, 0, 0, 0).
    Make32(src, 2, 2, [](int32_t x, int32_t y) {
        if (y == 0) return x ? Q(10, 30, 255, 101) : Q(0, 0, 0, 0);
        return x ? Q(0, 0, 0, 0) : Q(40, 40, 40, 40);
    });
    Make32(dst, 4, 4, [](int32_t, int32_t) { return Q(9, 9, 9, 9); });
    dst.BiLinearResizeDIB32(src, dst);
    auto s = clsWyDIB::MapDIBPixels(src);
    auto v = clsWyDIB::MapDIBPixels(dst);
    EXPECT_TRUE(Same(v(0, 0), s(0, 0)));
    // (1, 0): a quarter of the way to the right pixel; 2.5 rounds to 2 and
    // 25.25 to 25, 63.75 to 64, 7.5 to 8.
    EXPECT_TRUE(Same(v(1, 0), Q(2, 8, 64, 25)));
    // (0, 1): a quarter of the way down; 10 in every channel.
    EXPECT_TRUE(Same(v(0, 1), Q(10, 10, 10, 10)));
    // (2, 2): columns round first: (20, 20, 20, 20) and (5, 15, 128, 50)
    // (127.5 -> 128, 50.5 -> 50), then halfway: 12.5 -> 12, 17.5 -> 18, 74, 35.
    EXPECT_TRUE(Same(v(2, 2), Q(12, 18, 74, 35)));
}

// The ratio is (3 - 1) / 3 and not 1, so column 2 samples position 4/3: 100 + 100 / 3 = 133. A
// caller that wants an unchanged copy at equal size must not go through this method.
TEST(DibBlits, BilinearSameSizeIsNotIdentity) {
    clsWyDIB src, dst;
    Make32(src, 3, 3, [](int32_t x, int32_t y) { return Q(static_cast<uint8_t>(100 * x), static_cast<uint8_t>(100 * y), 0, 255); });
    Make32(dst, 3, 3, [](int32_t, int32_t) { return Q(0, 0, 0, 0); });
    dst.BiLinearResizeDIB32(src, dst);
    auto v = clsWyDIB::MapDIBPixels(dst);
    // x ratio 2/3: column 2 samples 4/3 of the way, 133 instead of 200.
    EXPECT_EQ(v(2, 0).rgbBlue, 133);
    EXPECT_EQ(v(0, 2).rgbGreen, 133);
    EXPECT_EQ(v(1, 1).rgbReserved, 255);
}

// With one source pixel both ratios are 0 and there is no right or lower neighbour to blend with,
// so each new pixel must take the single source pixel.
TEST(DibBlits, BilinearFromOnePixelSource) {
    clsWyDIB src, dst;
    Make32(src, 1, 1, [](int32_t, int32_t) { return Q(11, 22, 33, 44); });
    Make32(dst, 3, 2, [](int32_t, int32_t) { return Q(0, 0, 0, 0); });
    dst.BiLinearResizeDIB32(src, dst);
    auto v = clsWyDIB::MapDIBPixels(dst);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_TRUE(Same(v(x, y), Q(11, 22, 33, 44))) << x << "," << y;
    // The plain resampler likewise.
    Make32(dst, 3, 2, [](int32_t, int32_t) { return Q(0, 0, 0, 5); });
    dst.StretchPaintFromDIBtoDIB_Antialias_Plain(src, dst);
    v = clsWyDIB::MapDIBPixels(dst);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_TRUE(Same(v(x, y), Q(11, 22, 33, 5))) << x << "," << y;
}

// A 24-bit source leaves the 32-bit destination as it was. The sizes match, so depth is the one
// thing that stands in the way.
TEST(DibBlits, ResamplersIgnoreOtherDepths) {
    clsWyDIB src, dst;
    ASSERT_TRUE(src.CreateBlankDIB(2, 2, 24, win::RGB(1, 2, 3), false));
    Make32(dst, 2, 2, [](int32_t, int32_t) { return Q(9, 9, 9, 9); });
    dst.BiLinearResizeDIB32(src, dst);
    dst.StretchPaintFromDIBtoDIB_Antialias_Plain(src, dst);
    EXPECT_TRUE(Same(clsWyDIB::MapDIBPixels(dst)(1, 1), Q(9, 9, 9, 9)));
}
