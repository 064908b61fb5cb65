// The rotation engine and the resampler of the resize, on small pictures
// with the results the effects are defined by, and the rotation against
// Pillow's bilinear rotation of the same test card.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "editor/effects/resize.h"
#include "editor/effects/rotate_engine.h"
#include "effects_fixture.h"
#include "support/pil_raster.h"

namespace ed = pix::editor;
namespace fx = pix::effects;
namespace fs = std::filesystem;
using namespace effects_test;

namespace {

// A picture whose every pixel has a colour of its own.
fx::ColourPlane Numbered(int w, int h) {
    fx::ColourPlane p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p(x, y) = win::RGB(uint8_t(x * 7), uint8_t(y * 5), uint8_t(1 + x + y));
    return p;
}

int Opaque(const fx::ColourPlane& mask) {
    int n = 0;
    for (win::COLORREF m : Values(mask)) n += m == 0;
    return n;
}

TEST(RotateEngine, WorkSquareSides) {
    const std::pair<int, int> cases[] = {{16, 25}, {24, 36}, {32, 47}, {48, 70}, {64, 93}, {96, 138}, {128, 183}};
    for (auto [side, want] : cases) EXPECT_EQ(ed::RotationWorkSide(side, side), want) << side;
    EXPECT_EQ(ed::RotationWorkSide(48, 32), 60);
}

TEST(RotateEngine, PivotModeAtZeroDegreesKeepsOrShiftsByTheRoundedOffset) {
    struct Case {
        int side, shift;  // the icon moves `shift` pixels up and left
    } cases[] = {{16, 0}, {32, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const fx::ColourPlane image = Numbered(c.side, c.side), mask(c.side, c.side, 0);
        const fx::ImageAndMask out = ed::MiddleOf(ed::RotateImageByAngle(image, mask, {0, true, false, false, true}),
                                                c.side, c.side);
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x) {
                const bool inside = x + c.shift < c.side && y + c.shift < c.side;
                ASSERT_EQ(out.image(x, y), inside ? image(x + c.shift, y + c.shift) : 0u) << x << "," << y;
                ASSERT_EQ(out.mask(x, y), inside ? 0u : kWhite);
            }
    }
}

TEST(RotateEngine, FortyFiveDegreesMakeADiamondCutByTheFrame) {
    const fx::ColourPlane image(32, 32, 0x336699), mask(32, 32, 0);
    const fx::ImageAndMask turned = ed::RotateImageByAngle(image, mask, {45, false, false, false, true});
    EXPECT_EQ(turned.image.width(), 47);
    EXPECT_EQ(turned.image.height(), 47);
    const fx::ImageAndMask mid = ed::MiddleOf(turned, 32, 32);
    // The corners are outside the diamond, the middle and the middles of
    // the sides inside it.
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(mid.mask(x, y), kWhite);
    for (auto [x, y] : {std::pair{16, 16}, {16, 0}, {0, 16}, {31, 16}, {16, 31}}) {
        EXPECT_EQ(mid.mask(x, y), 0u) << x << "," << y;
        EXPECT_EQ(mid.image(x, y), 0x336699u);
    }
}

TEST(RotateEngine, CentredModeMovesTheContentToTheMiddle) {
    // Opaque only in the top-left 8 x 8 of a 32 x 32 icon.
    fx::ColourPlane image(32, 32, 0), mask(32, 32, kWhite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image(x, y) = 0x00FF00, mask(x, y) = 0;
    for (int angle : {10, 30, 135}) {
        SCOPED_TRACE(angle);
        const ed::RotatedIcon r = ed::RotateIcon(image, mask, nullptr, angle, false, true, false, 0);
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (r.icon.mask(x, y) == 0) minX = std::min(minX, x), maxX = std::max(maxX, x),
                                                minY = std::min(minY, y), maxY = std::max(maxY, y);
        ASSERT_GE(maxX, 0);
        // The bounding box is centred: equal margins within a pixel.
        EXPECT_LE(std::abs(minX - (31 - maxX)), 1);
        EXPECT_LE(std::abs(minY - (31 - maxY)), 1);
    }
}

TEST(RotateEngine, NothingPaintedGivesATransparentIcon) {
    for (bool center : {true, false}) {
        const ed::RotatedIcon r =
            ed::RotateIcon(fx::ColourPlane(16, 16, 0), fx::ColourPlane(16, 16, kWhite), nullptr, 30, true, center,
                           false, 0);
        EXPECT_EQ(Opaque(r.icon.mask), 0);
        EXPECT_EQ(r.icon.image, fx::ColourPlane(16, 16, 0));
    }
}

TEST(RotateEngine, AntialiasedEdgesBlendOnlyWithOpaqueColours) {
    // One colour inside a transparent border and next to the source's
    // edges: the blend never brings in black or the transparent pixels'
    // colours, so every painted pixel keeps that colour.
    fx::ColourPlane image(20, 20, 0), mask(20, 20, kWhite);
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x) image(x, y) = 0x4080C0, mask(x, y) = 0;
    image(0, 0) = 0xFFFFFF;  // an inverting pixel: carried, but never blended into others
    for (int angle : {17, 30, -45}) {
        SCOPED_TRACE(angle);
        const fx::ImageAndMask out = ed::RotateImageByAngle(image, mask, {angle, true, false, false, true});
        for (int32_t y = 0; y < out.mask.height(); ++y)
            for (int32_t x = 0; x < out.mask.width(); ++x)
                if (out.mask(x, y) == 0 && out.image(x, y) != 0xFFFFFF) {
                    ASSERT_EQ(out.image(x, y), 0x4080C0u) << x << "," << y;
                }
    }
}

TEST(RotateEngine, TheAlphaCutOffMakesNearlyTransparentPixelsTransparent) {
    // 48 x 32 with alpha rising to the right: 10 + 20 x (x + y) wraps, so
    // low alphas sit all over the picture.
    const Pixels p = FromRows(std::vector<std::string>(32, std::string(48, 'a')), true);
    const fx::ImageAndMask pair = PairOf(p);
    const fx::ColourPlane grey = GreyOf(p);
    const ed::RotatedIcon plain = ed::RotateIcon(pair.image, pair.mask, &grey, 30, true, true, false, 25);
    const ed::RotatedIcon cut = ed::RotateIcon(pair.image, pair.mask, &grey, 30, true, true, true, 25);
    ASSERT_EQ(cut.alpha.width(), 48);
    ASSERT_EQ(cut.alpha.height(), 32);
    ASSERT_TRUE(cut.grey);
    EXPECT_EQ(cut.grey->width(), 48);
    int cutCount = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const uint8_t a = plain.alpha(x, y);
            const bool opaque = plain.icon.mask(x, y) == 0;
            if (opaque && a <= 25) {
                ++cutCount;
                EXPECT_EQ(cut.alpha(x, y), 255);
                EXPECT_EQ(cut.icon.mask(x, y), kWhite);
                EXPECT_EQ(cut.icon.image(x, y), 0u);
            } else {
                EXPECT_EQ(cut.alpha(x, y), a);
                EXPECT_EQ(cut.icon.mask(x, y), plain.icon.mask(x, y));
            }
            // Where the mask is transparent the grey picture is white.
            if (!opaque) { EXPECT_EQ(plain.alpha(x, y), 255); }
        }
    EXPECT_GT(cutCount, 0);
}

// The same 64 x 64 test card turned by 30 degrees by the engine (pivot
// mode, anti-aliased) and by Pillow's rotate(30, BILINEAR): inside the
// turned card they differ only by the half-pixel between the two pivots,
// with the largest differences along the card's edges and lines.
TEST(RotateEngine, ThirtyDegreesAgreesWithPillowInsideTheCard) {
    if (!piltools::Have()) GTEST_SKIP() << "Pillow missing";
    constexpr int N = 64;
    fx::ColourPlane card(N, N);
    std::vector<uint8_t> rgba;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const uint8_t r = uint8_t(x * 4), g = uint8_t(y * 4), b = uint8_t(((x / 16 + y / 16) % 2) ? 200 : 40);
            card(x, y) = win::RGB(r, g, b);
            rgba.insert(rgba.end(), {r, g, b, 255});
        }
    const fs::path dir = fs::temp_directory_path() / ("pix_rotate_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(testtools::WriteNetpbm((dir / "card.ppm").string(), N, N, rgba, false));
    ASSERT_TRUE(piltools::Run("Image.open(sys.argv[1]).convert('RGB').rotate(30, Image.BILINEAR).save(sys.argv[2])",
                              {(dir / "card.ppm").string(), (dir / "turned.png").string()}));
    int w = 0, h = 0;
    std::vector<uint8_t> peer;
    ASSERT_TRUE(piltools::RGBA((dir / "turned.png").string(), w, h, peer));
    fs::remove_all(dir);
    ASSERT_EQ(w, N);
    ASSERT_EQ(h, N);

    const ed::RotatedIcon ours =
        ed::RotateIcon(card, fx::ColourPlane(N, N, 0), nullptr, 30, true, false, false, 0);
    double sum = 0;
    int count = 0, large = 0;
    for (int y = 1; y < N - 1; ++y)
        for (int x = 1; x < N - 1; ++x) {
            // Pixels whose whole neighbourhood lies inside the turned card.
            bool inside = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) inside = inside && ours.icon.mask(x + dx, y + dy) == 0;
            if (!inside) continue;
            const win::COLORREF c = ours.icon.image(x, y);
            const uint8_t* q = &peer[size_t(4 * (y * N + x))];
            const int d = (std::abs(int(c & 0xFF) - q[0]) + std::abs(int((c >> 8) & 0xFF) - q[1]) +
                           std::abs(int((c >> 16) & 0xFF) - q[2]));
            sum += d / 3.0;
            large += d / 3 > 40;
            ++count;
        }
    ASSERT_GT(count, N * N / 2);
    const double mean = sum / count;
    std::printf("[ rotation ] 30 degrees, 64 x 64 card: mean difference to Pillow %.2f per channel over %d pixels, "
                "%d above 40\n",
                mean, count, large);
    EXPECT_LT(mean, 4.0);
    // Large differences only where the checkers' edges pass (a few percent).
    EXPECT_LT(large, count / 10);
}

TEST(Resize, SizesOfTheList) {
    const int edges[] = {16, 24, 32, 48, 64, 96, 128, 128, 128};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ed::ResizeTargetEdge(i == 8 ? -1 : i), edges[i]) << i;
    EXPECT_EQ(ed::ResizeListIndexOf(32), 2);
    EXPECT_EQ(ed::ResizeListIndexOf(128), 6);
    EXPECT_EQ(ed::ResizeListIndexOf(16), -1);
    EXPECT_EQ(ed::ResizeListIndexOf(24), -1);
}

TEST(Resize, BilinearShrinkSamplesTheColumnsTheRatioGives) {
    // 48 -> 16: the ratio is 47 / 16; column 1 samples source columns 2
    // and 3 with dx = 0.9375, column 15 columns 44 and 45 with dx = 0.0625.
    fx::ColourPlane src(48, 1), mask(48, 1, 0);
    for (int x = 0; x < 48; ++x) src(x, 0) = win::RGB(uint8_t((x * x) % 256), 0, 0);
    // A one-row source repeats its row below itself.
    const fx::ColourPlane out = ed::ResizeImageBilinear(src, mask, 16, 1, kWhite);
    struct Case {
        int column, red;
    } cases[] = {
        {0, 0},
        {1, 9},     // 4 x 0.0625 + 9 x 0.9375 = 8.6875
        {15, 150},  // 144 x 0.9375 + 233 x 0.0625 = 149.5625
    };
    for (const Case& c : cases) EXPECT_EQ(out(c.column, 0), win::RGB(uint8_t(c.red), 0, 0)) << c.column;
}

TEST(Resize, TransparentSamplesNeverBringTheirHiddenColours) {
    // 3 -> 4 columns (ratio 0.5): red 100, a transparent pixel hiding red
    // 200, red 50.
    const fx::ColourPlane out = ed::ResizeImageBilinear(
        Picture(3, 1, {win::RGB(100, 0, 0), win::RGB(200, 0, 0), win::RGB(50, 0, 0)}),
        Picture(3, 1, {0, kWhite, 0}), 4, 1, kWhite);
    struct Case {
        const char* name;
        int column;
        win::COLORREF want;
    } cases[] = {
        {"the base itself", 0, win::RGB(100, 0, 0)},
        // Half way to the transparent pixel, which counts as the base.
        {"a transparent neighbour is the base", 1, win::RGB(100, 0, 0)},
        // A transparent base is the screen colour (white).
        {"a transparent base", 2, kWhite},
        // Half white, half red 50: 152.5 and 127.5 go to the even 152 and 128.
        {"blended from the screen colour", 3, win::RGB(152, 128, 128)},
    };
    for (const Case& c : cases) EXPECT_EQ(out(c.column, 0), c.want) << c.name;
}

TEST(Resize, AWholeIconShrinksItsMaskBlackOnWhiteAndBlackensTransparentPixels) {
    // 32 x 32 with alpha: a transparent left half except one opaque pixel
    // in each 2 x 2 block of column pair 0-1.
    std::vector<std::string> rows(32, std::string(16, '.') + std::string(16, 'b'));
    for (int y = 0; y < 32; y += 2) rows[size_t(y)][0] = 'a';
    const Pixels p = FromRows(rows, true);
    const fx::ImageAndMask pair = PairOf(p);
    const fx::ColourPlane grey = GreyOf(p);
    for (bool nearest : {false, true}) {
        SCOPED_TRACE(nearest ? "codec engine" : "own resampler");
        const std::optional<ed::ResizedIcon> r = ed::ResizeIcon(pair.image, pair.mask, &grey, 16, nearest);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->icon.image.width(), 16);
        ASSERT_TRUE(r->grey);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const win::COLORREF m = r->icon.mask(x, y);
                ASSERT_TRUE(m == 0 || m == kWhite);
                if (m == kWhite) {
                    EXPECT_EQ(r->icon.image(x, y), 0u);
                    EXPECT_EQ((*r->grey)(x, y), kWhite);
                }
                if (x >= 8) { EXPECT_EQ(m, 0u); }
                if (x >= 1 && x < 8) { EXPECT_EQ(m, kWhite) << x << "," << y; }
            }
        if (nearest) {
            // Nearest neighbour: every colour is one of the source's.
            for (int y = 0; y < 16; ++y)
                for (int x = 8; x < 16; ++x) EXPECT_EQ(r->icon.image(x, y), ColourOf('b'));
        } else {
            // Black on white: the column where any merged pixel was opaque is opaque.
            for (int y = 0; y < 16; ++y) EXPECT_EQ(r->icon.mask(0, y), 0u) << y;
        }
    }
}

TEST(Resize, AResampleThatCannotRunGivesNothing) {
    const fx::ColourPlane image(32, 32, 0), mask(32, 32, 0), smallMask(16, 16, 0);
    EXPECT_FALSE(ed::ResizeIcon(image, smallMask, nullptr, 16, false));
    EXPECT_FALSE(ed::ResizeIcon(fx::ColourPlane(), fx::ColourPlane(), nullptr, 16, true));
    EXPECT_FALSE(ed::ResizeIcon(image, mask, nullptr, 0, false));
}

}  // namespace
