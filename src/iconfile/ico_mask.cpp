/*
 * Makes an image and its mask agree in place, treating a white mask pixel as transparent. Colours
 * are counted first, then the mask is tested for being uniform, and the result names the branch
 * taken. Many colours or a mixed mask blacken the image under white mask pixels; a uniform mask
 * goes by its first pixel.
 */
#include "iconfile/ico_mask.h"

#include <cstring>

namespace ico {

namespace {

// A pixel's four bytes as one value, in memory's byte order.
uint32_t Load(const uint8_t* p) {
    // Copying the bytes avoids any alignment or aliasing demand on the row pointer.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

uint32_t FromBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    const uint8_t b[4] = {b0, b1, b2, b3};
    return Load(b);
}

}  // namespace

MaskCleanup ReconcileImageAndMask(PixelRows image, PixelRows mask, int32_t width, int32_t height,
                                  MaskCleanupPolicy policy) {
    // Pixel (0, 0) is read unconditionally below, so empty sizes must leave here.
    if (width < 1 || height < 1) return MaskCleanup::SingleColour;
    // With alpha, the fourth byte is ignored in comparisons and survives makeBlack; otherwise it
    // counts, so 255, 255, 255, 255 is not white.
    const uint32_t colourBits = FromBytes(255, 255, 255, policy.fourthByteIsAlpha ? 0 : 255);
    const uint32_t white = FromBytes(255, 255, 255, 0);
    auto same = [&](uint32_t a, uint32_t b) { return ((a ^ b) & colourBits) == 0; };
    auto isWhite = [&](const uint8_t* p) { return (Load(p) & colourBits) == white; };
    auto makeBlack = [&](uint8_t* p) { Store(p, Load(p) & ~colourBits); };

    // One colour, two, or many; a 1-bpp image stops at the second.
    const uint32_t c1 = Load(image.at(0, 0));
    uint32_t c2 = 0;
    int colours = 1;
    // 3 means three or more.
    auto counted = [&] { return colours == 3 || (colours == 2 && policy.oneBpp); };
    for (int32_t y = 0; y < height && !counted(); ++y)
        for (int32_t x = 0; x < width && !counted(); ++x) {
            const uint32_t c = Load(image.at(x, y));
            if (same(c, c1)) continue;
            if (colours == 1)
                colours = 2, c2 = c;
            else if (!same(c, c2))
                colours = 3;
        }
    auto blackUnderTransparent = [&] {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (isWhite(mask.at(x, y))) makeBlack(image.at(x, y));
    };
    if (colours == 3) {
        blackUnderTransparent();
        return MaskCleanup::ManyColours;
    }

    const uint32_t m1 = Load(mask.at(0, 0));
    bool uniform = true;
    for (int32_t y = 0; y < height && uniform; ++y)
        for (int32_t x = 0; x < width && uniform; ++x) uniform = same(Load(mask.at(x, y)), m1);
    if (!uniform) {
        blackUnderTransparent();
        return MaskCleanup::MixedMask;
    }
    if (colours == 1 && policy.oneColourStays) return MaskCleanup::SingleColour;
    // Tested once, before the loop blackens mask pixels: under an all-white mask, a white image
    // pixel ends black in both, while a red one keeps its colour and white mask.
    if (isWhite(mask.at(0, 0)))
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (isWhite(image.at(x, y))) {
                    makeBlack(image.at(x, y));
                    makeBlack(mask.at(x, y));
                }
    return MaskCleanup::UniformMask;
}

}  // namespace ico
