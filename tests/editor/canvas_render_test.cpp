// The magnified canvas: stretched composite, patterned background behind
// transparent pixels, grid lines and dots, and the redraw of a part only.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bitmap/basWyMain_picbox.h"
#include "editor/canvas/canvas_render.h"
#include "editor/shell/icon_store.h"
#include "platform/picturebox.h"

using namespace pix::editor;

namespace {

std::unique_ptr<win::Bitmap> Make(int32_t w, int32_t h, uint32_t fill = 0) {
    auto bp = std::make_unique<win::Bitmap>();
    win::Bitmap& b = *bp;
    b.width = w;
    b.height = h;
    b.bpp = 32;
    b.stride = w * 4;
    b.topDown = true;
    b.bits.resize(static_cast<size_t>(b.stride) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) std::memcpy(b.row(y) + 4 * x, &fill, 4);
    return bp;
}

uint32_t At(const win::Bitmap& b, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, b.row(y) + 4 * x, 4);
    return v;
}
void Put(win::Bitmap& b, int32_t x, int32_t y, uint32_t v) { std::memcpy(b.row(y) + 4 * x, &v, 4); }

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
    auto directOwner = Make(500, 420);
    win::Bitmap& direct = *directOwner;
    FillGridPattern(direct, kGridPatternBlue);
    const win::Bitmap& tiled = *canvas.Image();
    int mismatches = 0;
    for (int32_t y = 0; y < 420; ++y)
        for (int32_t x = 0; x < 500; ++x)
            if ((At(tiled, x, y) & 0xFFFFFF) != (At(direct, x, y) & 0xFFFFFF)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

TEST(CanvasRender, PatternColoursAndDiagonals) {
    struct Case {
        int32_t style;
        uint32_t ink;
    };
    for (Case c : {Case{kGridPatternGrey, 0x808080u}, Case{kGridPatternBlue, 0x8080FFu},
                   Case{kGridPatternTurquoise, 0x008080u}}) {
        auto bOwner = Make(10, 10);
        win::Bitmap& b = *bOwner;
        FillGridPattern(b, c.style);
        EXPECT_EQ(At(b, 2, 0), c.ink);
        EXPECT_EQ(At(b, 1, 1), c.ink);
        EXPECT_EQ(At(b, 0, 7), c.ink);
        EXPECT_EQ(At(b, 0, 0), kGrey192);
        EXPECT_EQ(At(b, 3, 0), kGrey192);
    }
}

TEST(CanvasRender, GridLinesAndDotsNeverOnTheBorder) {
    auto iconOwner = Make(3, 2, kRed);
    win::Bitmap& icon = *iconOwner;
    CanvasSources src{&icon, nullptr, nullptr, 3, 2};
    const int32_t z = 4;

    auto linesOwner = Make(12, 8);
    win::Bitmap& lines = *linesOwner;
    RenderCanvas(src, z, kGridDarkLines, lines);
    EXPECT_EQ(At(lines, 0, 0), kRed);
    EXPECT_EQ(At(lines, 4, 1), kBlack);   // vertical line x = 4
    EXPECT_EQ(At(lines, 8, 7), kBlack);   // x = 8 down to the last row
    EXPECT_EQ(At(lines, 1, 4), kBlack);   // horizontal line y = 4
    EXPECT_EQ(At(lines, 11, 3), kRed);    // no line on the right border
    EXPECT_EQ(At(lines, 3, 7), kRed);     // nor the bottom one

    auto dotsOwner = Make(12, 8);
    win::Bitmap& dots = *dotsOwner;
    RenderCanvas(src, z, kGridDots, dots);
    EXPECT_EQ(At(dots, 4, 4), kDarkBlueDot);
    EXPECT_EQ(At(dots, 8, 4), kDarkBlueDot);
    EXPECT_EQ(At(dots, 4, 0), kRed);  // no dot on the border
    EXPECT_EQ(At(dots, 0, 4), kRed);
    EXPECT_EQ(At(dots, 5, 4), kRed);

    auto noneOwner = Make(12, 8);
    win::Bitmap& none = *noneOwner;
    RenderCanvas(src, z, kGridNone, none);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x) ASSERT_EQ(At(none, x, y), kRed);
}

TEST(CanvasRender, PatternedGridShowsPatternThroughTransparentPixels) {
    // 2 x 1 icon: pixel 0 transparent (white mask, black image), pixel 1
    // opaque red (black mask), zoom 5.
    auto imageOwner = Make(2, 1);
    win::Bitmap& image = *imageOwner;
    auto maskOwner = Make(2, 1);
    win::Bitmap& mask = *maskOwner;
    auto iconOwner = Make(2, 1);
    win::Bitmap& icon = *iconOwner;
    Put(mask, 0, 0, kWhite);
    Put(image, 1, 0, kRed);
    ComposeOverScreen(image, mask, 2, 1, icon);
    auto canvasOwner = Make(10, 5);
    win::Bitmap& canvas = *canvasOwner;
    RenderCanvas({&icon, &image, &mask, 2, 1}, 5, kGridPatternGrey, canvas);
    EXPECT_EQ(At(canvas, 2, 0), 0x808080u);  // pattern (x + y) mod 5 = 2
    EXPECT_EQ(At(canvas, 1, 0), kGrey192);
    EXPECT_EQ(At(canvas, 6, 0), kRed);       // opaque pixel
    EXPECT_EQ(At(canvas, 7, 0), kRed);       // (7 + 0) mod 5 = 2, still the icon colour
    EXPECT_EQ(At(canvas, 5, 2), kLine606060);
}

TEST(CanvasRender, InvertingPixelsShowThePatternInverted) {
    auto imageOwner = Make(1, 1, kWhite);
    win::Bitmap& image = *imageOwner;
    auto maskOwner = Make(1, 1, kWhite);
    win::Bitmap& mask = *maskOwner;
    auto iconOwner = Make(1, 1);
    win::Bitmap& icon = *iconOwner;
    ComposeOverScreen(image, mask, 1, 1, icon);
    auto canvasOwner = Make(5, 5);
    win::Bitmap& canvas = *canvasOwner;
    RenderCanvas({&icon, &image, &mask, 1, 1}, 5, kGridPatternGrey, canvas);
    EXPECT_EQ(At(canvas, 2, 0), 0x808080u ^ kWhite);
    EXPECT_EQ(At(canvas, 0, 0), kGrey192 ^ kWhite);
}

TEST(CanvasRender, RedrawOfAPartLeavesTheRestAlone) {
    auto iconOwner = Make(4, 4, kRed);
    win::Bitmap& icon = *iconOwner;
    auto canvasOwner = Make(16, 16, 0x123456);
    win::Bitmap& canvas = *canvasOwner;
    RenderCanvas({&icon, nullptr, nullptr, 4, 4}, 4, kGridNone, canvas, {4, 4, 8, 8});
    EXPECT_EQ(At(canvas, 4, 4), kRed);
    EXPECT_EQ(At(canvas, 7, 7), kRed);
    EXPECT_EQ(At(canvas, 8, 8), 0x123456u);
    EXPECT_EQ(At(canvas, 3, 4), 0x123456u);
}

}  // namespace
