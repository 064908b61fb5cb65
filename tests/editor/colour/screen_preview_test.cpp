// The preview over a screen colour and the alpha plot.
#include <gtest/gtest.h>

#include "editor/colour/screen_preview.h"
#include "support/bitmap32.h"

using namespace pix::colour;
using pixtest::Bitmap32;
using pixtest::RgbAt;
using pixtest::SetRgb;

namespace {

// A 4 x 1 icon without alpha: opaque red, transparent, inverting white,
// inverting blue (white mask, non-black colour). Colours 0x00RRGGBB.
struct FourPixelIcon {
    // Pixel 0 never gets a mask value and pixel 1 never gets an image value, so both rely on what
    // Bitmap32 fills in by default. The tests below need that default mask to read as opaque.
    std::unique_ptr<win::Bitmap> image = Bitmap32(4, 1), mask = Bitmap32(4, 1);
    FourPixelIcon() {
        SetRgb(*image, 0, 0, 0xFF0000);
        SetRgb(*mask, 1, 0, 0xFFFFFF);
        SetRgb(*image, 2, 0, 0xFFFFFF);
        SetRgb(*mask, 2, 0, 0xFFFFFF);
        SetRgb(*image, 3, 0, 0x0000FF);
        SetRgb(*mask, 3, 0, 0xFFFFFF);
    }
};

TEST(ScreenPreview, InvertingPixelsShowTheScreenColourInverted) {
    FourPixelIcon icon;
    const struct {
        // Only the screen field has blue in the high byte; the three expected values are
        // 0x00RRGGBB, so teal goes in as 0x808000 and comes out as 0x008080. An inverting pixel is
        // screen XOR image: over silver, white gives 0xC0 ^ 0xFF = 0x3F in each channel, while
        // blue flips the blue channel alone and gives 0xC0C03F.
        const char* name;
        win::COLORREF screen;  // 0x00BBGGRR
        uint32_t transparent, inverted, blueOver;
    } cases[] = {
        {"black", 0x000000, 0x000000, 0xFFFFFF, 0x0000FF},
        {"silver", 0xC0C0C0, 0xC0C0C0, 0x3F3F3F, 0xC0C03F},
        {"teal", 0x808000, 0x008080, 0xFF7F7F, 0x008080 ^ 0x0000FF},
    };
    for (const auto& c : cases) {
        // The fill 0x123456 matches no expected value, so a pixel that the preview leaves
        // unwritten fails the checks.
        auto out = Bitmap32(4, 1, 0x123456);
        ASSERT_TRUE(DrawScreenPreview(*icon.image, *icon.mask, 4, 1, nullptr, c.screen, *out)) << c.name;
        EXPECT_EQ(RgbAt(*out, 0, 0), 0xFF0000u) << c.name;
        EXPECT_EQ(RgbAt(*out, 1, 0), c.transparent) << c.name;
        EXPECT_EQ(RgbAt(*out, 2, 0), c.inverted) << c.name;
        EXPECT_EQ(RgbAt(*out, 3, 0), c.blueOver) << c.name;
    }
}

TEST(ScreenPreview, AlphaIconsBlendAndAMismatchedGridShowsTheColour) {
    FourPixelIcon icon;
    SetRgb(*icon.image, 1, 0, 0x000000);
    pix::ByteGrid a(4, 1, 255);
    // Half alpha over black must give 0x7F: 255 * 128 / 256 is 127.5, cut to 127. Dividing by 255
    // instead would give 0x80.
    a(0, 0) = 128;
    auto out = Bitmap32(4, 1);
    ASSERT_TRUE(DrawScreenPreview(*icon.image, *icon.mask, 4, 1, &a, 0x000000, *out));
    EXPECT_EQ(RgbAt(*out, 0, 0), 0x7F0000u);  // red at half over black
    EXPECT_EQ(RgbAt(*out, 1, 0), 0u);         // transparent: the colour
    EXPECT_EQ(RgbAt(*out, 2, 0), 0u);         // a white mask stays the colour with alpha

    pix::ByteGrid narrow(3, 1, 255);
    // The call returns false but must still paint the whole target. The bitmap is reused from the
    // blend above, so its old 0x7F0000 in pixel 0 has to be gone.
    EXPECT_FALSE(DrawScreenPreview(*icon.image, *icon.mask, 4, 1, &narrow, 0xFF0000 /* blue */, *out));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(RgbAt(*out, x, 0), 0x0000FFu) << x;

    EXPECT_EQ(PreviewScreenColour(0, 0x00FF00), 0x00FF00u);
    EXPECT_EQ(PreviewScreenColour(1, 0x00FF00), 0xC0C0C0u);
}

TEST(ScreenPreview, AlphaPlotIsGrey) {
    pix::ByteGrid a(3, 2, 0);
    a(1, 0) = 255;
    // The alpha value is repeated in all three channels: 77 is 0x4D, hence 0x4D4D4D.
    a(2, 1) = 77;
    auto out = Bitmap32(3, 2, 0x123456);
    ASSERT_TRUE(DrawAlphaPlot(a, *out));
    EXPECT_EQ(RgbAt(*out, 0, 0), 0u);
    EXPECT_EQ(RgbAt(*out, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(RgbAt(*out, 2, 1), 0x4D4D4Du);
    // The target is one column narrower than the 3 x 2 grid, and the plot has to report that by
    // returning false.
    auto small = Bitmap32(2, 2);
    EXPECT_FALSE(DrawAlphaPlot(a, *small));
}

}  // namespace
