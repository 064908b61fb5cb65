// The magnified canvas: stretched composite, patterned background behind
// transparent pixels, grid lines and dots, and the redraw of a part only.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bitmap/basWyMain_picbox.h"
#include "editor/canvas/canvas_render.h"
#include "editor/shell/icon_store.h"
#include "platform/picturebox.h"

#include "support/bitmap32.h"

using namespace pix::editor;

namespace {



// 32-bpp pixel values as the device stores colours: 0x00RRGGBB in memory order B, G, R.
constexpr uint32_t kGrey192 = 0xC0C0C0, kBlack = 0, kWhite = 0xFFFFFF, kRed = 0xFF0000;
constexpr uint32_t kLine606060 = 0x606060, kDarkBlueDot = 0x000080;

TEST(CanvasRender, TheDirectPatternEqualsTheSteppedTile) {
    // The pattern is stored as a 36 x 36 tile placed every 35 pixels; the
    // direct formula must give the same pixels over a whole canvas.
    pix::PictureBox tile, canvas;
    tile.SetInnerSize(36, 36);
    canvas.SetInnerSize(500, 420);
    win::Bitmap& t = *tile.Image();
    FillGridPattern(t, kGridPatternBlue);
    basWyMain::TilePicture(tile, canvas);
    auto directOwner = pixtest::Bitmap32(500, 420);
    win::Bitmap& direct = *directOwner;
    FillGridPattern(direct, kGridPatternBlue);
    const win::Bitmap& tiled = *canvas.Image();
    int mismatches = 0;
    for (int32_t y = 0; y < 420; ++y)
        for (int32_t x = 0; x < 500; ++x)
            if ((pixtest::Raw(tiled, x, y) & 0xFFFFFF) != (pixtest::Raw(direct, x, y) & 0xFFFFFF)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

TEST(CanvasRender, PatternColoursAndDiagonals) {
    struct Case {
        int32_t style;
        uint32_t ink;
    };
    for (Case c : {Case{kGridPatternGrey, 0x808080u}, Case{kGridPatternBlue, 0x8080FFu},
                   Case{kGridPatternTurquoise, 0x008080u}}) {
        auto bOwner = pixtest::Bitmap32(10, 10);
        win::Bitmap& b = *bOwner;
        FillGridPattern(b, c.style);
        EXPECT_EQ(pixtest::Raw(b, 2, 0), c.ink);
        EXPECT_EQ(pixtest::Raw(b, 1, 1), c.ink);
        EXPECT_EQ(pixtest::Raw(b, 0, 7), c.ink);
        EXPECT_EQ(pixtest::Raw(b, 0, 0), kGrey192);
        EXPECT_EQ(pixtest::Raw(b, 3, 0), kGrey192);
    }
}

TEST(CanvasRender, GridLinesAndDotsNeverOnTheBorder) {
    auto iconOwner = pixtest::Bitmap32(3, 2, kRed);
    win::Bitmap& icon = *iconOwner;
    CanvasSources src{&icon, nullptr, nullptr, 3, 2};
    const int32_t z = 4;

    auto linesOwner = pixtest::Bitmap32(12, 8);
    win::Bitmap& lines = *linesOwner;
    RenderCanvas(src, z, kGridDarkLines, lines);
    EXPECT_EQ(pixtest::Raw(lines, 0, 0), kRed);
    EXPECT_EQ(pixtest::Raw(lines, 4, 1), kBlack);   // vertical line x = 4
    EXPECT_EQ(pixtest::Raw(lines, 8, 7), kBlack);   // x = 8 down to the last row
    EXPECT_EQ(pixtest::Raw(lines, 1, 4), kBlack);   // horizontal line y = 4
    EXPECT_EQ(pixtest::Raw(lines, 11, 3), kRed);    // no line on the right border
    EXPECT_EQ(pixtest::Raw(lines, 3, 7), kRed);     // nor the bottom one

    auto dotsOwner = pixtest::Bitmap32(12, 8);
    win::Bitmap& dots = *dotsOwner;
    RenderCanvas(src, z, kGridDots, dots);
    EXPECT_EQ(pixtest::Raw(dots, 4, 4), kDarkBlueDot);
    EXPECT_EQ(pixtest::Raw(dots, 8, 4), kDarkBlueDot);
    EXPECT_EQ(pixtest::Raw(dots, 4, 0), kRed);  // no dot on the border
    EXPECT_EQ(pixtest::Raw(dots, 0, 4), kRed);
    EXPECT_EQ(pixtest::Raw(dots, 5, 4), kRed);

    auto noneOwner = pixtest::Bitmap32(12, 8);
    win::Bitmap& none = *noneOwner;
    RenderCanvas(src, z, kGridNone, none);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x) ASSERT_EQ(pixtest::Raw(none, x, y), kRed);
}

TEST(CanvasRender, PatternedGridShowsPatternThroughTransparentPixels) {
    // 2 x 1 icon: pixel 0 transparent (white mask, black image), pixel 1
    // opaque red (black mask), zoom 5.
    auto imageOwner = pixtest::Bitmap32(2, 1);
    win::Bitmap& image = *imageOwner;
    auto maskOwner = pixtest::Bitmap32(2, 1);
    win::Bitmap& mask = *maskOwner;
    auto iconOwner = pixtest::Bitmap32(2, 1);
    win::Bitmap& icon = *iconOwner;
    pixtest::SetRgb(mask, 0, 0, kWhite);
    pixtest::SetRgb(image, 1, 0, kRed);
    ComposeOverScreen(image, mask, 2, 1, icon);
    auto canvasOwner = pixtest::Bitmap32(10, 5);
    win::Bitmap& canvas = *canvasOwner;
    RenderCanvas({&icon, &image, &mask, 2, 1}, 5, kGridPatternGrey, canvas);
    EXPECT_EQ(pixtest::Raw(canvas, 2, 0), 0x808080u);  // pattern (x + y) mod 5 = 2
    EXPECT_EQ(pixtest::Raw(canvas, 1, 0), kGrey192);
    EXPECT_EQ(pixtest::Raw(canvas, 6, 0), kRed);       // opaque pixel
    EXPECT_EQ(pixtest::Raw(canvas, 7, 0), kRed);       // (7 + 0) mod 5 = 2, still the icon colour
    EXPECT_EQ(pixtest::Raw(canvas, 5, 2), kLine606060);
}

TEST(CanvasRender, InvertingPixelsShowThePatternInverted) {
    auto imageOwner = pixtest::Bitmap32(1, 1, kWhite);
    win::Bitmap& image = *imageOwner;
    auto maskOwner = pixtest::Bitmap32(1, 1, kWhite);
    win::Bitmap& mask = *maskOwner;
    auto iconOwner = pixtest::Bitmap32(1, 1);
    win::Bitmap& icon = *iconOwner;
    ComposeOverScreen(image, mask, 1, 1, icon);
    auto canvasOwner = pixtest::Bitmap32(5, 5);
    win::Bitmap& canvas = *canvasOwner;
    RenderCanvas({&icon, &image, &mask, 1, 1}, 5, kGridPatternGrey, canvas);
    EXPECT_EQ(pixtest::Raw(canvas, 2, 0), 0x808080u ^ kWhite);
    EXPECT_EQ(pixtest::Raw(canvas, 0, 0), kGrey192 ^ kWhite);
}

TEST(CanvasRender, RedrawOfAPartLeavesTheRestAlone) {
    auto iconOwner = pixtest::Bitmap32(4, 4, kRed);
    win::Bitmap& icon = *iconOwner;
    auto canvasOwner = pixtest::Bitmap32(16, 16, 0x123456);
    win::Bitmap& canvas = *canvasOwner;
    RenderCanvas({&icon, nullptr, nullptr, 4, 4}, 4, kGridNone, canvas, {4, 4, 8, 8});
    EXPECT_EQ(pixtest::Raw(canvas, 4, 4), kRed);
    EXPECT_EQ(pixtest::Raw(canvas, 7, 7), kRed);
    EXPECT_EQ(pixtest::Raw(canvas, 8, 8), 0x123456u);
    EXPECT_EQ(pixtest::Raw(canvas, 3, 4), 0x123456u);
}

}  // namespace
