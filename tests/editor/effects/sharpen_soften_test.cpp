// Sharpen and soften: one pixel and its neighbours with the panel's numbers,
// the border lines each filter leaves alone, and runs that build on each
// other.
#include <gtest/gtest.h>

#include "editor/effects/sharpen_soften.h"

using namespace pix::effects;

namespace {

// Runs the filter on tiny pictures whose results can be worked out by hand. One test changes a
// single centre pixel and its surroundings, one maps which pixels of a 5 x 5 picture may change,
// and one feeds results back in as input. The filter takes a picture, a mask and a level and
// returns a new plane, so the tests can go on comparing with the picture they passed.
ColourPlane Grey(int32_t w, int32_t h, int v) { return ColourPlane(w, h, win::RGB(v, v, v)); }

// Sharpening adds a share of the difference from the upper-left pixel, 0.4 for strong and 0.2 for
// normal: 100 + 0.4 * (100 - 50) = 120. Out of range results are clamped, as 250 + 0.4 * 250 = 350
// becomes 255. Softening keeps 52 or 20 of a lone 100.
TEST(SharpenSoften, OnePixelAgainstItsNeighbours) {
    struct Case {
        const char* name;
        int level;
        int centre, upperLeft, others;  // grey levels
        int want;
    };
    const std::vector<Case> cases{
        {"sharpen strong, upper-left 50", kSharpenStrong, 100, 50, 100, 120},
        {"sharpen, upper-left 50", kSharpen, 100, 50, 100, 110},
        {"sharpen strong, upper-left 250", kSharpenStrong, 100, 250, 100, 40},
        {"sharpen, upper-left 250", kSharpen, 100, 250, 100, 70},
        {"sharpen strong above 255 is 255", kSharpenStrong, 250, 0, 250, 255},
        {"sharpen strong below 0 is 0", kSharpenStrong, 10, 255, 10, 0},
        {"soften, four neighbours 0", kSoften, 100, 0, 0, 52},
        {"soften strong, four neighbours 0", kSoftenStrong, 100, 0, 0, 20},
        {"one colour stays under sharpen", kSharpenStrong, 90, 90, 90, 90},
        {"one colour stays under soften", kSoften, 90, 90, 90, 90},
        {"original", kOriginal, 100, 0, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill comes first because the next two lines overwrite single pixels of it. In a 3 x
        // 3 picture only (1, 1) has neighbours on all sides.
        ColourPlane pic = Grey(3, 3, c.others);
        pic(0, 0) = win::RGB(c.upperLeft, c.upperLeft, c.upperLeft);
        pic(1, 1) = win::RGB(c.centre, c.centre, c.centre);
        const ColourPlane out = SharpenSoften(pic, ColourPlane(3, 3, kBlack), c.level);
        EXPECT_EQ(out(1, 1), win::RGB(c.want, c.want, c.want));
    }
}

TEST(SharpenSoften, BorderLinesAndWhiteMaskPixelsStay) {
    // Values that are not linear, so that every filtered pixel changes.
    ColourPlane pic(5, 5);
    // Red peaks at 8 * 16 + 6 * 16 = 224 and blue falls no lower than 80, so no channel leaves the
    // byte range.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) pic(x, y) = win::RGB(8 * x * x + 6 * y * y, 10, 200 - 30 * x);
    ColourPlane mask(5, 5, kBlack);
    // The middle pixel lies inside the border for both filters, so only the mask can hold it back.
    mask(2, 2) = kWhite;
    for (int level : {kSharpenStrong, kSoftenStrong}) {
        SCOPED_TRACE(SharpenSoftenItem(level));
        const ColourPlane out = SharpenSoften(pic, mask, level);
        const bool sharpen = level == kSharpenStrong;
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                const bool firstLine = x == 0 || y == 0, lastLine = x == 4 || y == 4;
                // Sharpening needs just the pixel above and to the left, so it does reach the last
                // row and column; softening leaves all four borders alone.
                const bool stays = firstLine || (!sharpen && lastLine) || (x == 2 && y == 2);
                if (stays) EXPECT_EQ(out(x, y), pic(x, y)) << x << "," << y;
                else EXPECT_NE(out(x, y), pic(x, y)) << x << "," << y;
            }
    }
}

TEST(SharpenSoften, RunsBuildOnThePictureTheyAreGiven) {
    ColourPlane pic(6, 6, win::RGB(192, 192, 192));
    for (int32_t y = 1; y < 5; ++y)
        for (int32_t x = 1; x < 5; ++x) pic(x, y) = win::RGB(200, 30, 60);
    const ColourPlane mask(6, 6, kBlack);
    const ColourPlane soft = SharpenSoften(pic, mask, kSoften);
    const ColourPlane softSharp = SharpenSoften(soft, mask, kSharpen);
    // Were each run to start from the first picture, this third run would equal the first one.
    EXPECT_NE(SharpenSoften(softSharp, mask, kSoften), soft);
    // "Original" in between starts again from the unfiltered picture.
    EXPECT_EQ(SharpenSoften(pic, mask, kSoften), soft);
    // The screen grey around the icon draws its edge towards it.
    EXPECT_GT(Green(soft(1, 2)), 30);
}

}  // namespace
