// The decoder's row layouts, the mask clean-up and the alpha composite.
#include <gtest/gtest.h>

#include "extract/icon_decoder.h"
#include "iconfile/ico_format.h"

using namespace pix::extract;

namespace {

// One found image at position 1 of `bytes`.
std::vector<FoundIconImage> At1(const pix::Bytes& bytes, int32_t w, int16_t bits) {
    FoundIconImage f;
    f.StartPos = 1;
    f.EndPos = static_cast<int32_t>(bytes.size());
    f.Width = f.Height = w;
    f.BitCount = bits;
    f.Valid = -1;
    return {f};
}

pix::Bytes Header(int32_t w, int32_t bits, int32_t h2 = -1) {
    pix::Bytes b(static_cast<size_t>(ico::DataBytesByBitCount(bits, w, w)), 0);
    pix::WriteLE32(&b[0], 40);
    pix::WriteLE32(&b[4], static_cast<uint32_t>(w));
    pix::WriteLE32(&b[8], static_cast<uint32_t>(h2 < 0 ? 2 * w : h2));
    pix::WriteLE16(&b[12], 1);
    pix::WriteLE16(&b[14], static_cast<uint16_t>(bits));
    return b;
}

ColourGrid Fill(int w, int h, std::initializer_list<uint32_t> v) {
    ColourGrid g(w, h);
    auto it = v.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g(x, y) = *it++;
    return g;
}

}  // namespace

TEST(IconDecoder, RowLayoutsAndPadding) {
    IconDecoder d;
    int16_t w, h, colours, bits;

    // 1 bpp, 12 wide: 2 bytes of pixels and 2 of padding; the first row is
    // the bottom row; the leftmost pixel is the top bit.
    pix::Bytes one = Header(12, 1);
    pix::WriteLE32(&one[40], 0x000000);
    pix::WriteLE32(&one[44], 0xFFFFFF);
    one[48] = 0x80, one[49] = 0x1F;  // bottom row: pixel 0 set; pixels 11..15: bit 4 of byte 2 onward
    ASSERT_TRUE(d.DecodeIconItem(one, At1(one, 12, 1), 0, w, h, colours, bits));
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(colours, 2);
    EXPECT_EQ(d.DecodeIndexGrid(0, 11), 1);
    EXPECT_EQ(d.DecodeIndexGrid(1, 11), 0);
    EXPECT_EQ(d.DecodeIndexGrid(11, 11), 1);
    EXPECT_EQ(d.DecodeIndexGrid(0, 10), 0);  // the next row starts after the padding

    // 4 bpp, 9 wide: 5 bytes and 3 of padding; the low half of the fifth byte unused.
    pix::Bytes four = Header(9, 4);
    const size_t px = 40 + 64;
    four[px] = 0x12, four[px + 4] = 0x3F, four[px + 8] = 0x45;
    ASSERT_TRUE(d.DecodeIconItem(four, At1(four, 9, 4), 0, w, h, colours, bits));
    EXPECT_EQ(colours, 16);
    EXPECT_EQ(d.DecodeIndexGrid(0, 8), 1);
    EXPECT_EQ(d.DecodeIndexGrid(1, 8), 2);
    EXPECT_EQ(d.DecodeIndexGrid(8, 8), 3);
    EXPECT_EQ(d.DecodeIndexGrid(0, 7), 4);
    EXPECT_EQ(d.DecodeIndexGrid(1, 7), 5);

    // 24 bpp, 5 wide: 15 bytes and 1 of padding.
    pix::Bytes rgb = Header(5, 24);
    rgb[40] = 1, rgb[41] = 2, rgb[42] = 3;         // bottom-left: blue 1, green 2, red 3
    rgb[40 + 16] = 9, rgb[40 + 17] = 8, rgb[40 + 18] = 7;
    ASSERT_TRUE(d.DecodeIconItem(rgb, At1(rgb, 5, 24), 0, w, h, colours, bits));
    EXPECT_EQ(colours, -1);
    EXPECT_EQ(d.DecodeRGBGrid(0, 4), 0x010203u);
    EXPECT_EQ(d.DecodeRGBGrid(0, 3), 0x090807u);
    EXPECT_EQ(d.DecodeAlphaGrid(0, 4), 255);

    // 32 bpp: a fourth byte of 0 leaves the alpha at 255.
    pix::Bytes argb = Header(8, 32);
    argb[43] = 0, argb[47] = 128;
    ASSERT_TRUE(d.DecodeIconItem(argb, At1(argb, 8, 32), 0, w, h, colours, bits));
    EXPECT_EQ(d.DecodeAlphaGrid(0, 7), 255);
    EXPECT_EQ(d.DecodeAlphaGrid(1, 7), 128);

    // An odd stored height of 65 with width 32 decodes as 32 rows.
    pix::Bytes tall = Header(32, 8, 65);
    ASSERT_TRUE(d.DecodeIconItem(tall, At1(tall, 32, 8), 0, w, h, colours, bits));
    EXPECT_EQ(h, 32);
}

TEST(IconDecoder, RefusesWhatItCannotRead) {
    IconDecoder d;
    int16_t w = 7, h = 7, c = 7, b = 7;
    pix::Bytes img = Header(16, 8);
    auto found = At1(img, 16, 8);
    pix::Bytes cut(img.begin(), img.end() - 1);  // the mask's last row runs past the end
    EXPECT_FALSE(d.DecodeIconItem(cut, found, 0, w, h, c, b));
    EXPECT_FALSE(d.DecodeIconItem(img, found, 1, w, h, c, b));
    EXPECT_FALSE(d.DecodeIconItem(img, found, -1, w, h, c, b));
    found[0].StartPos = 0;
    EXPECT_FALSE(d.DecodeIconItem(img, found, 0, w, h, c, b));
    pix::Bytes huge = img;
    pix::WriteLE32(&huge[4], 0x40000000);
    pix::WriteLE32(&huge[8], 0x80000000);
    EXPECT_FALSE(d.DecodeIconItem(huge, At1(huge, 16, 8), 0, w, h, c, b));
    EXPECT_EQ(w, 7);  // out-values untouched
}

TEST(IconDecoder, FixMaskColors) {
    constexpr uint32_t W = kWhite, K = kBlack, R = 0x0000FF, G = 0x00FF00;
    struct Case {
        const char* what;
        ColourGrid image, mask;
        bool oneBpp;
        ColourGrid wantImage, wantMask;
    };
    const Case cases[] = {
        {"single colour, uniform mask: untouched", Fill(2, 2, {R, R, R, R}), Fill(2, 2, {W, W, W, W}), false,
         Fill(2, 2, {R, R, R, R}), Fill(2, 2, {W, W, W, W})},
        {"two colours, all transparent: white becomes opaque black", Fill(2, 2, {W, K, W, K}),
         Fill(2, 2, {W, W, W, W}), true, Fill(2, 2, {K, K, K, K}), Fill(2, 2, {K, W, K, W})},
        {"two colours, all opaque: untouched", Fill(2, 2, {W, R, W, R}), Fill(2, 2, {K, K, K, K}), false,
         Fill(2, 2, {W, R, W, R}), Fill(2, 2, {K, K, K, K})},
        {"three colours, all transparent: all black", Fill(2, 2, {R, G, W, R}), Fill(2, 2, {W, W, W, W}), false,
         Fill(2, 2, {K, K, K, K}), Fill(2, 2, {W, W, W, W})},
        {"mixed mask: black under transparent", Fill(2, 2, {R, G, W, R}), Fill(2, 2, {W, K, K, W}), false,
         Fill(2, 2, {K, G, W, K}), Fill(2, 2, {W, K, K, W})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColourGrid image = c.image, mask = c.mask;
        FixMaskColors(image, mask, c.oneBpp);
        EXPECT_TRUE(image == c.wantImage);
        EXPECT_TRUE(mask == c.wantMask);
    }
}

TEST(IconDecoder, BlendAlphaOverColor) {
    struct Case {
        uint8_t alpha;
        uint32_t mask;
        uint32_t want;
    };
    // A black pixel over white: alpha 255 keeps it, 128 gives 50 %, 127 gives
    // 49 %, 2 gives the background; a transparent mask shows the background.
    const Case cases[] = {{255, kBlack, 0x000000}, {128, kBlack, 0x7F7F7F}, {127, kBlack, 0x828282},
                          {2, kBlack, 0xFFFFFF}, {255, kWhite, 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alpha));
        pix::ByteGrid alpha(1, 1, c.alpha);
        const ColourGrid out = BlendAlphaOverColor(Fill(1, 1, {c.mask}), Fill(1, 1, {0}), alpha, 0xFFFFFF);
        EXPECT_EQ(out(0, 0), c.want);
    }
    EXPECT_EQ(TestBit(0x80, 0), 1);
    EXPECT_EQ(TestBit(0x80, 1), 0);
    EXPECT_EQ(TestBit(0x01, 7), 1);
}
