// The preview's pixel helpers: entry colour counts, bit tests, the three
// plotters, image-and-mask reconciliation and the blend over a colour.
#include <gtest/gtest.h>

#include "app/icon_preview.h"

using namespace preview;

namespace {

// An icon directory of one entry whose colour-count byte is `n`.
std::vector<uint8_t> OneEntry(uint8_t n) {
    // 22 bytes are the 6 of the directory header and the 16 of one entry, with no image data
    // behind them.
    std::vector<uint8_t> f(22, 0);
    // In the icon format bytes 2 and 4 hold the type and the number of entries, 6 and 7 the width
    // and height, and 8 the colour count.
    f[2] = 1, f[4] = 1, f[6] = 32, f[7] = 32, f[8] = n;
    return f;
}

// A zero count byte leaves the choice to the bit count: 1, 4 and 8 give 2, 16 and 256, and 24 or
// 32 give -1. Otherwise the byte decides and the bit count is ignored: 1 and 2 give 2, while 3, 16
// and 255 give 16.
TEST(IconPreviewHelpers, EntryColorCountTable) {
    struct Case {
        uint8_t n;
        int16_t bits;
        int32_t want;
    } cases[] = {
        {0, 1, 2}, {0, 4, 16}, {0, 8, 256}, {0, 0, 256}, {0, 24, -1}, {0, 32, -1},
        {2, 32, 2}, {16, 1, 16}, {3, 8, 16}, {255, 8, 16}, {1, 8, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(EntryColorCount(OneEntry(c.n), 0, c.bits), c.want) << int(c.n) << " " << c.bits;
    // An entry beyond the bytes, or a negative index, reads a zero byte.
    EXPECT_EQ(EntryColorCount(OneEntry(16), 5, 4), 16);
    // Had the real byte been read, the answer would be 16; -1 shows that a zero was used with 24
    // bits.
    EXPECT_EQ(EntryColorCount(OneEntry(16), -1, 24), -1);
    EXPECT_EQ(EntryColorCount({}, 0, 8), 256);
}

TEST(IconPreviewHelpers, IsBitSetCountsFromTheLeft) {
    EXPECT_EQ(IsBitSet(0x80, 0), 1);
    EXPECT_EQ(IsBitSet(0x80, 7), 0);
    EXPECT_EQ(IsBitSet(0x01, 7), 1);
    EXPECT_EQ(IsBitSet(0x120, 2), 1);  // only the low byte counts
    EXPECT_EQ(IsBitSet(0x100, 7), 0);
    // Positions outside 0 to 7 answer 0, even when all bits are set.
    EXPECT_EQ(IsBitSet(0xFF, 8), 0);
    EXPECT_EQ(IsBitSet(0xFF, -1), 0);
}

// Pixels are stored as blue, green, red and a fourth byte, from the top row down, while a COLORREF
// has red in its lowest byte. In a picture 3 wide, pixel (2, 1) starts at byte (1 x 3 + 2) x 4 =
// 20. Nothing is checked here, so x and y must lie inside the picture.
win::COLORREF PixelAt(const std::vector<uint8_t>& pic, int32_t w, int32_t x, int32_t y) {
    const uint8_t* p = &pic[(y * w + x) * 4];
    return static_cast<win::COLORREF>(p[2] | p[1] << 8 | p[0] << 16);
}

TEST(IconPreviewHelpers, PlottersDrawThePlanesClipped) {
    EntryPictures t;
    // The start state is a black image under an all-white mask, which means transparent
    // everywhere.
    ResetImageAndMask(t, 3, 2);
    EXPECT_EQ(PixelAt(t.image, 3, 2, 1), 0u);
    EXPECT_EQ(PixelAt(t.mask, 3, 2, 1), 0xFFFFFFu);
    EntryPlanes planes;
    planes.palette = {0x0000FF, 0x00FF00};
    planes.indices.resize(2, 2);
    planes.indices(0, 0) = 1, planes.indices(1, 1) = 7;  // 7: beyond the palette
    // The size asked for is larger than both the 2 x 2 planes and the 3 x 2 picture, so drawing
    // must stop at the smaller bounds.
    PlotIndexedPixels(planes, 10, 10, t);
    EXPECT_EQ(PixelAt(t.image, 3, 0, 0), 0x00FF00u);
    // This cell was never set; it holds index 0 and so takes the first palette colour, red.
    EXPECT_EQ(PixelAt(t.image, 3, 1, 0), 0x0000FFu);
    // Index 7 has no colour in a palette of two, so the pixel keeps the black of the reset.
    EXPECT_EQ(PixelAt(t.image, 3, 1, 1), 0u);
    EXPECT_EQ(PixelAt(t.image, 3, 2, 0), 0u);  // outside the planes
    // The fill of -1 marks each cell as having no colour; only the one set next is drawn.
    planes.colors.resize(3, 2, -1);
    planes.colors(2, 1) = 0x123456;
    PlotColorPixels(planes, 3, 2, t);
    EXPECT_EQ(PixelAt(t.image, 3, 2, 1), 0x123456u);
    EXPECT_EQ(PixelAt(t.image, 3, 0, 0), 0x00FF00u);  // negative: left alone
    planes.maskBits.resize(3, 2);
    planes.maskBits(1, 0) = 1;
    // The mask bits are drawn into the image here, 1 as white and 0 as black, and they overwrite
    // what the other plotters left there.
    PlotMaskPixels(planes, 3, 2, t);
    EXPECT_EQ(PixelAt(t.image, 3, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(t.image, 3, 0, 0), 0u);
}

// Pictures of 2 x 2 from four colours each, row by row.
EntryPictures Pics(std::initializer_list<win::COLORREF> image, std::initializer_list<win::COLORREF> mask) {
    // Each list may hold at most four colours, as the loops do not check the bounds. A shorter one
    // would leave the rest as the reset made it.
    EntryPictures p;
    ResetImageAndMask(p, 2, 2);
    int i = 0;
    for (win::COLORREF c : image) {
        // The reverse of PixelAt: blue goes first. The fourth byte stays as the reset left it.
        p.image[i * 4] = (c >> 16) & 0xFF, p.image[i * 4 + 1] = (c >> 8) & 0xFF, p.image[i * 4 + 2] = c & 0xFF;
        ++i;
    }
    i = 0;
    for (win::COLORREF c : mask) {
        p.mask[i * 4] = (c >> 16) & 0xFF, p.mask[i * 4 + 1] = (c >> 8) & 0xFF, p.mask[i * 4 + 2] = c & 0xFF;
        ++i;
    }
    return p;
}

// Gives the pixels in the order in which Pics takes them, so input and expected result can be read
// side by side.
std::vector<win::COLORREF> All(const std::vector<uint8_t>& pic) {
    return {PixelAt(pic, 2, 0, 0), PixelAt(pic, 2, 1, 0), PixelAt(pic, 2, 0, 1), PixelAt(pic, 2, 1, 1)};
}

TEST(IconPreviewHelpers, ReconcileImageWithMaskTable) {
    constexpr win::COLORREF W = 0xFFFFFF, K = 0, R = 0x0000FF, G = 0x00FF00;
    struct Case {
        const char* what;
        EntryPictures pics;
        // Says that the colour scan was stopped early. W, R, G, W then passes for two colours:
        // white turns black and R and G stay. Without it, such a picture under an all-white mask
        // goes black altogether.
        bool stop;
        std::vector<win::COLORREF> image, mask;
    } cases[] = {
        {"many colours: transparent non-black pixels go black", Pics({R, G, W, K}, {W, K, W, W}), false,
         {K, G, K, K}, {W, K, W, W}},
        {"all-white mask, two colours: white goes black in both", Pics({W, R, R, W}, {W, W, W, W}), false,
         {K, R, R, K}, {K, W, W, K}},
        {"uniform black mask: nothing changes", Pics({W, R, R, W}, {K, K, K, K}), false, {W, R, R, W}, {K, K, K, K}},
        {"many colours under an all-white mask: all go black", Pics({R, G, W, W}, {W, W, W, W}), false,
         {K, K, K, K}, {W, W, W, W}},
        {"stopped scan counts as two colours", Pics({W, R, G, W}, {W, W, W, W}), true, {K, R, G, K},
         {K, W, W, K}},
        {"mixed mask, two colours: transparent pixels black", Pics({R, R, W, W}, {W, K, K, W}), false,
         {K, R, W, K}, {W, K, K, W}},
    };
    // Not const, because the pictures are changed in place.
    for (Case& c : cases) {
        ReconcileImageWithMask(c.pics, c.stop);
        EXPECT_EQ(All(c.pics.image), c.image) << c.what;
        EXPECT_EQ(All(c.pics.mask), c.mask) << c.what;
    }
}

TEST(IconPreviewHelpers, AlphaBlendOverAColour) {
    EntryPictures p = Pics({0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF}, {0, 0, 0, 0xFFFFFF});
    p.alpha.resize(2, 2, 255);
    p.alpha(1, 0) = 128;  // 50 per cent
    p.alpha(0, 1) = 0;
    // The value 7 occurs in none of the blended results, so a pixel that was not written can be
    // recognised.
    std::vector<uint8_t> target(16, 7);
    DrawAlphaBlendPreview(p, 0xFF0000, target);  // over blue
    EXPECT_EQ(PixelAt(target, 2, 0, 0), 0x0000FFu);
    EXPECT_EQ(PixelAt(target, 2, 1, 0), 0x7F007Fu);  // 128 / 255 is 50 per cent: 127 of each
    EXPECT_EQ(PixelAt(target, 2, 0, 1), 0xFF0000u);
    EXPECT_EQ(PixelAt(target, 2, 1, 1), 0x070707u);  // transparent in the mask: untouched
    // An alpha plane smaller than the picture blends only its own bounds.
    p.alpha.resize(1, 1, 0);
    // A fresh target, so that pixels left from the first blend cannot pass for new ones.
    std::vector<uint8_t> t2(16, 7);
    DrawAlphaBlendPreview(p, 0xFF0000, t2);
    // Alpha 0 gives the plain background, so blue here proves the pixel was written, and the 7s
    // beside it that the others were not.
    EXPECT_EQ(PixelAt(t2, 2, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(t2, 2, 1, 0), 0x070707u);
}

}  // namespace
