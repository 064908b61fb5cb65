// The clean-up of an image under its mask, by policy: which bytes make a
// colour, whether the image is a 1-bpp one, and whether one colour stays.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "iconfile/ico_mask.h"

namespace {

using Pixel = std::array<uint8_t, 4>;
using Pixels = std::vector<Pixel>;

constexpr Pixel W{255, 255, 255, 0}, K{0, 0, 0, 0}, R{0, 0, 255, 0}, G{0, 255, 0, 0}, B{255, 0, 0, 0};
constexpr Pixel Wa{255, 255, 255, 77};  // white with a fourth byte (alpha 77)
constexpr Pixel Ka{0, 0, 0, 77};        // the same made black, the fourth byte kept
constexpr Pixel Ra{0, 0, 255, 200}, Kr{0, 0, 0, 200};
constexpr Pixel Invalid{255, 255, 255, 255};  // CLR_INVALID, as read beyond a smaller picture

constexpr ico::MaskCleanupPolicy kAlpha{.fourthByteIsAlpha = true}, kWhole{}, kWhole1{.oneBpp = true};
constexpr ico::MaskCleanupPolicy kOneColourAsTwo{.oneColourStays = false};

TEST(IcoMask, PoliciesAndRules) {
    using enum ico::MaskCleanup;
    struct Case {
        const char* what;
        ico::MaskCleanupPolicy policy;
        int32_t maskWidth;  // pixels a mask row holds (the image is 2 x 2)
        Pixels image, mask;
        Pixels wantImage, wantMask;
        ico::MaskCleanup want;
    };
    const Case cases[] = {
        {"one colour over a uniform mask: untouched", kWhole, 2, {R, R, R, R}, {W, W, W, W}, {R, R, R, R},
         {W, W, W, W}, SingleColour},
        {"one colour counted as two, all transparent: white becomes opaque black", kOneColourAsTwo, 2,
         {W, W, W, W}, {W, W, W, W}, {K, K, K, K}, {K, K, K, K}, UniformMask},
        {"one colour counted as two, not white: untouched", kOneColourAsTwo, 2, {R, R, R, R}, {W, W, W, W},
         {R, R, R, R}, {W, W, W, W}, UniformMask},
        {"one colour over a mixed mask: black under transparent", kWhole, 2, {R, R, R, R}, {W, K, K, K},
         {K, R, R, R}, {W, K, K, K}, MixedMask},
        {"two colours over an opaque mask: untouched", kWhole, 2, {W, R, W, R}, {K, K, K, K}, {W, R, W, R},
         {K, K, K, K}, UniformMask},
        {"two colours, all transparent: white becomes opaque black", kWhole, 2, {W, R, W, R}, {W, W, W, W},
         {K, R, K, R}, {K, W, K, W}, UniformMask},
        {"three colours: black under transparent", kWhole, 2, {R, G, B, R}, {W, K, K, W}, {K, G, B, K},
         {W, K, K, W}, ManyColours},
        {"three colours, 1 bpp: counted as two, white becomes opaque black", kWhole1, 2, {W, K, R, W},
         {W, W, W, W}, {K, K, R, K}, {K, W, W, K}, UniformMask},
        {"three colours, not 1 bpp: all black", kWhole, 2, {W, K, R, W}, {W, W, W, W}, {K, K, K, K},
         {W, W, W, W}, ManyColours},
        {"alpha rows: the fourth byte is kept under the black", kAlpha, 2, {Ra, G, B, R}, {W, K, K, W},
         {Kr, G, B, K}, {W, K, K, W}, ManyColours},
        {"alpha rows: a mask's fourth byte is not compared", kAlpha, 2, {W, K, W, K}, {Wa, W, Wa, W},
         {K, K, K, K}, {Ka, W, Ka, W}, UniformMask},
        {"whole values: a mask's fourth byte is compared", kWhole, 2, {W, K, W, K}, {Wa, W, Wa, W},
         {W, K, W, K}, {Wa, W, Wa, W}, MixedMask},
        {"whole values: CLR_INVALID is not transparent", kWhole, 2, {R, G, B, R}, {W, Invalid, W, Invalid},
         {K, G, K, R}, {W, Invalid, W, Invalid}, ManyColours},
        {"rows by their pitch: the mask's third column is not read", kWhole, 3, {W, R, W, R},
         {K, K, W, K, K, W}, {W, R, W, R}, {K, K, W, K, K, W}, UniformMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pixels image = c.image, mask = c.mask;
        const ico::MaskCleanup got =
            ico::ReconcileImageAndMask({image[0].data(), 8}, {mask[0].data(), 4 * c.maskWidth}, 2, 2, c.policy);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(image, c.wantImage);
        EXPECT_EQ(mask, c.wantMask);
    }
}

}  // namespace
