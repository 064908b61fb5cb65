// Import into the icon: placement, resampling, mask and alpha, on pictures
// written by netpbm and ImageMagick and read by the incoming-image loader.
#include "tools/import_into_icon.h"

#include <gtest/gtest.h>

#include "support/testtools.h"
#include "tools/incoming_image.h"

using namespace testtools;
using pix::tools::IconImportRequest;
using pix::tools::IconImportResult;
using pix::tools::IncomingImageLoader;
using pix::tools::PixelRect;

namespace {

// Checks how a picture region ends up in an icon's image, mask and alpha plane. A typical test has
// MakePicture write a two-coloured PNG, loads it into an IncomingImageLoader, takes a request from
// Whole, changes the fields under test and probes single pixels of the result through At. The load
// must succeed before Whole is called, because the request takes its rectangle and depths from the
// loader. The tests of placed sizes and size texts pass plain numbers to their helpers and need no
// picture.
struct Px {
    int r, g, b;
};
// Here y counts from the top of the picture; MemoryRowOf turns it into the row as the bitmap
// stores it. There is no range check, so callers keep x and y inside the bitmap.
Px At(const clsWyDIB& dib, int x, int y) {
    DIBPixelView v = clsWyDIB::MapDIBPixels(dib);
    const win::RGBQUAD& p = v(x, pix::tools::MemoryRowOf(dib, y));
    return {p.rgbRed, p.rgbGreen, p.rgbBlue};
}
bool IsBlack(const Px& p) { return p.r == 0 && p.g == 0 && p.b == 0; }
bool IsWhite(const Px& p) { return p.r == 255 && p.g == 255 && p.b == 255; }

// A w x h picture whose left half is (l, la) and right half (r, ra), top
// half and bottom half alike unless `bottomAlpha` >= 0 overrides the alpha
// of the bottom half.
std::string MakePicture(const ScratchDir& dir, const std::string& name, int w, int h, Px l, int la, Px r, int ra,
                        int bottomAlpha = -1) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Px& c = x < w / 2 ? l : r;
            int a = x < w / 2 ? la : ra;
            // The override replaces both la and ra from row h / 2 down: with h = 64, rows 32 to 63
            // get it.
            if (bottomAlpha >= 0 && y >= h / 2) a = bottomAlpha;
            px.insert(px.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(a)});
        }
    // One value below 255 is enough to need the PAM form, since a PPM has no place for alpha.
    const bool alpha = la < 255 || ra < 255 || bottomAlpha >= 0;
    const std::string src = dir / (name + (alpha ? ".pam" : ".ppm")), out = dir / (name + ".png");
    EXPECT_TRUE(WriteNetpbm(src, w, h, px, alpha));
    EXPECT_TRUE(RunCmd("convert " + Quote(src) + " png32:" + Quote(out)));
    return out;
}

IconImportRequest Whole(const IncomingImageLoader& l, int tw, int th, bool preserve) {
    IconImportRequest q;
    q.TargetWidth = tw, q.TargetHeight = th;
    // The rectangle's right and bottom are inclusive, hence the - 1: a 100 x 50 picture gives {0,
    // 0, 99, 49}.
    q.Source = PixelRect{0, 0, l.Width() - 1, l.Height() - 1};
    q.PreserveAspectRatio = preserve;
    q.SourceBPP = l.SourceBPP;
    q.ActualBPP = l.SourceBPP;
    return q;
}

TEST(ImportIntoIcon, PlacedSizeAndPlace) {
    // With the aspect kept, 100 x 50 shrinks by 32 / 100 to 32 x 16, while 20 x 10 already fits
    // and stays as it is. Without it the target is filled.
    const struct {
        int sw, sh, tw, th;
        bool preserve;
        int pw, ph;
    } cases[] = {
        {100, 50, 32, 32, true, 32, 16}, {100, 50, 32, 32, false, 32, 32}, {20, 10, 32, 32, true, 20, 10},
        {50, 100, 32, 32, true, 16, 32}, {64, 62, 32, 32, true, 32, 31},   {300, 7, 16, 16, true, 16, 0},
    };
    for (const auto& c : cases) {
        int pw = 0, ph = 0;
        pix::tools::PlacedSize(c.sw, c.sh, c.tw, c.th, c.preserve, pw, ph);
        EXPECT_EQ(pw, c.pw) << c.sw << "x" << c.sh;
        // 300 x 7 into 16 x 16 scales the height to 7 * 16 / 300, which is below 1. The table
        // holds the plain 0; the placed picture must still keep one row.
        EXPECT_EQ(ph, std::max(c.ph, 1)) << c.sw << "x" << c.sh;
    }
}

TEST(ImportIntoIcon, SizeListTexts) {
    EXPECT_EQ(pix::tools::SameSizeItem(8), "  8 x 8  ");
    // Both numbers are padded to three places, the first on its left and the second on its right,
    // so the items line up in the list.
    EXPECT_EQ(pix::tools::SameSizeItem(99), " 99 x 99 ");
    EXPECT_EQ(pix::tools::SameSizeItem(128), "128 x 128");
    EXPECT_EQ(pix::tools::SameSizeDialogText(pix::tools::SameSizeItem(32)), "32/32 ");
    EXPECT_EQ(pix::tools::SameSizeDialogText(pix::tools::SameSizeItem(8)), "8/8  ");
    EXPECT_EQ(pix::tools::SameSizeDialogText(pix::tools::SameSizeItem(128)), "128/128");
    int w = 0, h = 0;
    // The padding after the second number survives in the dialog text, so the parser has to accept
    // trailing blanks.
    ASSERT_TRUE(pix::tools::ParseIconSize("8/8  ", w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
}

TEST(ImportIntoIcon, OpaquePictureWithMarginsAndOpaqueMask) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    const std::string png = MakePicture(dir, "p", 100, 50, {255, 0, 0}, 255, {0, 0, 255}, 255);
    IncomingImageLoader l;
    ASSERT_TRUE(l.Load(png, {}, true).ok());
    // The file is written as png32 even when opaque, yet a picture without any transparency must
    // not be reported as 32 bits deep.
    ASSERT_NE(l.SourceBPP, 32);
    for (bool preserve : {true, false}) {
        IconImportResult r;
        ASSERT_TRUE(pix::tools::ImportIntoIcon(l, Whole(l, 32, 32, preserve), r));
        // 100 x 50 becomes 32 x 16 with the aspect kept, which leaves (32 - 16) / 2 = 8 empty rows
        // above and below.
        const int top = preserve ? 8 : 0, h = preserve ? 16 : 32;
        EXPECT_EQ(r.PlaceTop, top);
        EXPECT_EQ(r.PlaceLeft, 0);
        EXPECT_EQ(r.Alpha.width(), 1);
        // These rows lie on both sides of each border. When the picture fills the icon, top - 1 is
        // -1 and top + h is 32; the range check below drops them before a pixel is read.
        for (int y : {0, top - 1, top, top + h - 1, top + h, 31}) {
            const bool inside = y >= top && y < top + h;
            if (y < 0 || y > 31) continue;
            const Px img = At(r.Image, 4, y), mask = At(r.Mask, 4, y);
            if (inside) {
                EXPECT_EQ(img.r, 255) << y;
                EXPECT_TRUE(IsBlack(mask)) << y;
                EXPECT_EQ(At(r.Image, 28, y).b, 255) << y;
            } else {
                EXPECT_TRUE(IsBlack(img)) << y;
                EXPECT_TRUE(IsWhite(mask)) << y;
            }
        }
    }
}

TEST(ImportIntoIcon, SmallRegionIsNotEnlargedAndIsCentred) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    const std::string png = MakePicture(dir, "p", 100, 50, {255, 0, 0}, 255, {0, 0, 255}, 255);
    IncomingImageLoader l;
    ASSERT_TRUE(l.Load(png, {}, true).ok());
    IconImportRequest q = Whole(l, 32, 32, true);
    // Placed at its own size, the region starts at (32 - 20) / 2 = 6 and (32 - 10) / 2 = 11, so it
    // covers columns 6 to 25 and rows 11 to 20.
    q.Source = PixelRect{45, 20, 64, 29};  // 20 x 10 across the colour border
    IconImportResult r;
    ASSERT_TRUE(pix::tools::ImportIntoIcon(l, q, r));
    EXPECT_EQ(r.PlacedWidth, 20);
    EXPECT_EQ(r.PlacedHeight, 10);
    EXPECT_EQ(r.PlaceLeft, 6);
    EXPECT_EQ(r.PlaceTop, 11);
    EXPECT_EQ(At(r.Image, 6, 11).r, 255);   // picture pixel (45, 20)
    EXPECT_EQ(At(r.Image, 25, 20).b, 255);  // picture pixel (64, 29)
    EXPECT_TRUE(IsWhite(At(r.Mask, 5, 11)));
    EXPECT_TRUE(IsWhite(At(r.Mask, 26, 11)));
}

TEST(ImportIntoIcon, AlphaOf25IsTransparentAnd26IsKept) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    // 64 x 32 shrinks to 32 x 16 in rows 8 to 23; column 4 falls in the half with alpha 25, column
    // 28 in the half with 26.
    const std::string png = MakePicture(dir, "a", 64, 32, {255, 0, 0}, 25, {0, 255, 0}, 26);
    for (bool gdip : {true, false}) {
        IncomingImageLoader l;
        ASSERT_TRUE(l.Load(png, {}, true).ok());
        ASSERT_EQ(l.SourceBPP, 32);
        IconImportRequest q = Whole(l, 32, 32, true);
        q.ActualBPP = 32;
        q.GdipAvailable = gdip;
        IconImportResult r;
        ASSERT_TRUE(pix::tools::ImportIntoIcon(l, q, r));
        ASSERT_EQ(r.Alpha.width(), 32);
        EXPECT_EQ(r.PlaceTop, 8);
        EXPECT_EQ(r.Alpha(4, 16), 0) << gdip;
        EXPECT_TRUE(IsBlack(At(r.Image, 4, 16))) << gdip;
        EXPECT_TRUE(IsWhite(At(r.Mask, 4, 16))) << gdip;
        EXPECT_NEAR(r.Alpha(28, 16), 26, 1) << gdip;
        // The tolerance above would let 25 pass, which is the transparent side of the threshold,
        // so it is excluded here.
        EXPECT_GT(r.Alpha(28, 16), 25) << gdip;
        EXPECT_GT(At(r.Image, 28, 16).g, 200) << gdip;
        EXPECT_TRUE(IsBlack(At(r.Mask, 28, 16))) << gdip;
        EXPECT_EQ(r.Alpha(28, 3), 0) << "margin";
    }
}

TEST(ImportIntoIcon, CropTakesEachPixelsAlphaFromTheSamePicturePixel) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    // Upper half alpha 200, lower half transparent; crop the upper left quarter.
    const std::string png = MakePicture(dir, "q", 64, 64, {255, 0, 0}, 200, {0, 0, 255}, 200, 0);
    IncomingImageLoader l;
    ASSERT_TRUE(l.Load(png, {}, true).ok());
    IconImportRequest q = Whole(l, 32, 32, true);
    q.ActualBPP = 32;
    // A 32 x 32 crop fits the icon one to one, so an alpha other than 200 would come from the
    // wrong picture row.
    q.Source = PixelRect{0, 0, 31, 31};
    IconImportResult r;
    ASSERT_TRUE(pix::tools::ImportIntoIcon(l, q, r));
    for (int y : {0, 16, 31})
        for (int x : {0, 16, 31}) EXPECT_NEAR(r.Alpha(x, y), 200, 2) << x << "," << y;
    // With alpha only 0 and 255 counted below 32 bits: mask from the alpha, plane of one element.
    q.ActualBPP = 24;
    // Icon row 0 is now picture row 16: icon row 4 reads row 20 with alpha 200, icon row 28 reads
    // row 44 with alpha 0.
    q.Source = PixelRect{0, 16, 31, 47};
    IconImportResult r2;
    ASSERT_TRUE(pix::tools::ImportIntoIcon(l, q, r2));
    EXPECT_EQ(r2.Alpha.width(), 1);
    EXPECT_TRUE(IsBlack(At(r2.Mask, 8, 4)));
    EXPECT_TRUE(IsWhite(At(r2.Mask, 8, 28)));
    EXPECT_TRUE(IsBlack(At(r2.Image, 8, 28)));
}

TEST(ImportIntoIcon, RectangleOutsideThePictureIsRefused) {
    if (!HaveTool("convert")) GTEST_SKIP();
    ScratchDir dir;
    const std::string png = MakePicture(dir, "p", 40, 40, {255, 0, 0}, 255, {0, 0, 255}, 255);
    IncomingImageLoader l;
    ASSERT_TRUE(l.Load(png, {}, true).ok());
    IconImportRequest q = Whole(l, 32, 32, true);
    IconImportResult r;
    // In turn: a left edge before the picture, a right edge of 40 where the last column is 39, and
    // a right edge left of the left one.
    for (PixelRect bad : {PixelRect{-1, 0, 10, 10}, PixelRect{30, 30, 40, 39}, PixelRect{5, 5, 4, 10}}) {
        q.Source = bad;
        EXPECT_FALSE(pix::tools::ImportIntoIcon(l, q, r));
    }
}

}  // namespace
