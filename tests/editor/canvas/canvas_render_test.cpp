// The magnified canvas: stretched composite, patterned background behind
// transparent pixels, grid lines and dots, and the redraw of a part only.
#include <gtest/gtest.h>

#include <algorithm>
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
constexpr uint32_t kGrey192 = 0xC0C0C0, kBlack = 0, kWhite = 0xFFFFFF, kRedPixel = 0xFF0000;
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
    auto iconOwner = pixtest::Bitmap32(3, 2, kRedPixel);
    win::Bitmap& icon = *iconOwner;
    CanvasSources src{&icon, nullptr, nullptr, 3, 2};
    const int32_t z = 4;

    auto linesOwner = pixtest::Bitmap32(12, 8);
    win::Bitmap& lines = *linesOwner;
    RenderCanvas(src, z, kGridDarkLines, lines);
    EXPECT_EQ(pixtest::Raw(lines, 0, 0), kRedPixel);
    EXPECT_EQ(pixtest::Raw(lines, 4, 1), kBlack);   // vertical line x = 4
    EXPECT_EQ(pixtest::Raw(lines, 8, 7), kBlack);   // x = 8 down to the last row
    EXPECT_EQ(pixtest::Raw(lines, 1, 4), kBlack);   // horizontal line y = 4
    EXPECT_EQ(pixtest::Raw(lines, 11, 3), kRedPixel);    // no line on the right border
    EXPECT_EQ(pixtest::Raw(lines, 3, 7), kRedPixel);     // nor the bottom one

    auto dotsOwner = pixtest::Bitmap32(12, 8);
    win::Bitmap& dots = *dotsOwner;
    RenderCanvas(src, z, kGridDots, dots);
    EXPECT_EQ(pixtest::Raw(dots, 4, 4), kDarkBlueDot);
    EXPECT_EQ(pixtest::Raw(dots, 8, 4), kDarkBlueDot);
    EXPECT_EQ(pixtest::Raw(dots, 4, 0), kRedPixel);  // no dot on the border
    EXPECT_EQ(pixtest::Raw(dots, 0, 4), kRedPixel);
    EXPECT_EQ(pixtest::Raw(dots, 5, 4), kRedPixel);

    auto noneOwner = pixtest::Bitmap32(12, 8);
    win::Bitmap& none = *noneOwner;
    RenderCanvas(src, z, kGridNone, none);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x) ASSERT_EQ(pixtest::Raw(none, x, y), kRedPixel);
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
    pixtest::SetRgb(image, 1, 0, kRedPixel);
    ComposeOverScreen(image, mask, 2, 1, icon);
    auto canvasOwner = pixtest::Bitmap32(10, 5);
    win::Bitmap& canvas = *canvasOwner;
    RenderCanvas({&icon, &image, &mask, 2, 1}, 5, kGridPatternGrey, canvas);
    EXPECT_EQ(pixtest::Raw(canvas, 2, 0), 0x808080u);  // pattern (x + y) mod 5 = 2
    EXPECT_EQ(pixtest::Raw(canvas, 1, 0), kGrey192);
    EXPECT_EQ(pixtest::Raw(canvas, 6, 0), kRedPixel);       // opaque pixel
    EXPECT_EQ(pixtest::Raw(canvas, 7, 0), kRedPixel);       // (7 + 0) mod 5 = 2, still the icon colour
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

// The canvas rule pixel by pixel, the way it reads: a canvas pixel (x, y)
// inside `dirty` and over icon pixel (x / zoom, y / zoom) takes that pixel
// of the composite, or for a patterned style the pattern pixel ANDed with
// the mask and XORed with the image; then the grid columns and rows (every
// zoom pixels from zoom on) take the line colour, or only their crossings
// take the dot colour.
void ReferenceRender(const CanvasSources& src, int32_t zoom, int32_t style, win::Bitmap& canvas, win::RECT dirty) {
    const bool patterned = IsPatternedGrid(style) && src.image && src.mask;
    const uint32_t ink = style == kGridPatternBlue ? 0x8080FF : style == kGridPatternTurquoise ? 0x008080 : 0x808080;
    auto put = [&](int32_t x, int32_t y, uint32_t v) { std::memcpy(canvas.row(y) + 4 * x, &v, 4); };
    for (int32_t y = std::max(0, dirty.top); y < std::min(canvas.height, dirty.bottom); ++y)
        for (int32_t x = std::max(0, dirty.left); x < std::min(canvas.width, dirty.right); ++x) {
            const int32_t ix = x / zoom, iy = y / zoom;
            if (ix < src.width && iy < src.height) {
                if (patterned) {
                    const uint32_t pattern = (x + y) % 5 == 2 ? ink : kGrey192;
                    put(x, y, (pattern & pixtest::Raw(*src.mask, ix, iy)) ^ pixtest::Raw(*src.image, ix, iy));
                } else if (src.icon) {
                    put(x, y, pixtest::Raw(*src.icon, ix, iy));
                }
            }
            // The grid reaches past the icon when the canvas is larger.
            const bool column = x % zoom == 0 && x > 0, row = y % zoom == 0 && y > 0;
            if (style == kGridNone) continue;
            if (style == kGridDots) {
                if (column && row) put(x, y, kDarkBlueDot);
            } else if (column || row) {
                put(x, y, style == kGridDarkLines ? kBlack : kLine606060);
            }
        }
}

TEST(CanvasRender, EveryStyleZoomAndPartFollowsTheRule) {
    // A 5 x 4 icon of assorted pixels (alpha bytes set too), the mask
    // partly white, shown at several zooms on canvases of its zoomed size
    // and larger, redrawn whole and in parts that start and end mid-cell.
    auto icon = pixtest::Bitmap32(5, 4), image = pixtest::Bitmap32(5, 4), mask = pixtest::Bitmap32(5, 4);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            const uint32_t a = next(), b = next(), m = (x + y) % 3 == 0 ? 0xFFFFFFu : 0u;
            std::memcpy(icon->row(y) + 4 * x, &a, 4);
            std::memcpy(image->row(y) + 4 * x, &b, 4);
            std::memcpy(mask->row(y) + 4 * x, &m, 4);
        }
    const int32_t styles[] = {kGridLightLines, kGridDarkLines, kGridDots, kGridPatternGrey, kGridPatternBlue,
                              kGridPatternTurquoise, kGridNone};
    const win::RECT parts[] = {{0, 0, INT32_MAX, INT32_MAX}, {3, 2, 11, 9}, {7, 0, 8, 40}, {0, 5, 60, 6}, {-4, -4, 2, 3}};
    const CanvasSources withComposite{icon.get(), image.get(), mask.get(), 5, 4};
    const CanvasSources compositeOnly{icon.get(), nullptr, nullptr, 5, 4};
    const CanvasSources nothing{nullptr, nullptr, nullptr, 5, 4};
    for (const CanvasSources& src : {withComposite, compositeOnly, nothing})
        for (int32_t zoom : {1, 3, 8})
            for (int32_t extra : {0, 5})
                for (int32_t style : styles)
                    for (const win::RECT& part : parts) {
                        auto got = pixtest::Bitmap32(5 * zoom + extra, 4 * zoom + extra, 0x123456, extra == 0);
                        auto want = pixtest::Bitmap32(5 * zoom + extra, 4 * zoom + extra, 0x123456, extra == 0);
                        RenderCanvas(src, zoom, style, *got, part);
                        ReferenceRender(src, zoom, style, *want, part);
                        ASSERT_EQ(got->bits, want->bits) << "zoom " << zoom << " extra " << extra << " style " << style
                                                         << " part " << part.left << "," << part.top;
                        // Every pixel is written exactly when the canvas is the zoomed size and there is
                        // something to draw.
                        const bool drawable = src.icon || (IsPatternedGrid(style) && src.image);
                        EXPECT_EQ(RenderCoversCanvas(src, zoom, style, *got), extra == 0 && drawable);
                    }
}

TEST(CanvasRender, RedrawOfAPartLeavesTheRestAlone) {
    auto iconOwner = pixtest::Bitmap32(4, 4, kRedPixel);
    win::Bitmap& icon = *iconOwner;
    auto canvasOwner = pixtest::Bitmap32(16, 16, 0x123456);
    win::Bitmap& canvas = *canvasOwner;
    RenderCanvas({&icon, nullptr, nullptr, 4, 4}, 4, kGridNone, canvas, {4, 4, 8, 8});
    EXPECT_EQ(pixtest::Raw(canvas, 4, 4), kRedPixel);
    EXPECT_EQ(pixtest::Raw(canvas, 7, 7), kRedPixel);
    EXPECT_EQ(pixtest::Raw(canvas, 8, 8), 0x123456u);
    EXPECT_EQ(pixtest::Raw(canvas, 3, 4), 0x123456u);
}

}  // namespace
