// The alpha hold view and the Alpha menu's rules.
#include <gtest/gtest.h>

#include "editor/colour/alpha_blend.h"
#include "editor/colour/alpha_view.h"
#include "support/bitmap32.h"

using namespace pix::colour;
using pixtest::Bitmap32;
using pixtest::Raw;
using pixtest::RgbAt;
using pixtest::SetRgb;

namespace {

// Colours here are 0x00RRGGBB as bitmap32.h reads them.
constexpr uint32_t kSilver = 0xC0C0C0;

// BlendChannel takes the picture's channel, the background's channel and the alpha. Alpha is first
// cut to a whole percentage, so 128 weighs both sides equally: 101 over 0 gives 50.5, stored as
// 50.
TEST(AlphaBlend, ChannelsAndMask) {
    // p = Int(a / 255 x 100): 255 -> 100, 128 -> 50, 0 -> 0; channels round down.
    EXPECT_EQ(BlendChannel(0, 192, 128), 96);
    EXPECT_EQ(BlendChannel(255, 192, 255), 255);
    EXPECT_EQ(BlendChannel(255, 192, 0), 192);
    EXPECT_EQ(BlendChannel(101, 0, 128), 50);

    auto image = Bitmap32(3, 2, 0x000000);
    auto mask = Bitmap32(3, 2, 0x000000);
    // The odd starting colour makes a pixel that the blend failed to write show up in the checks
    // below.
    auto out = Bitmap32(3, 2, 0x123456);
    SetRgb(*image, 1, 0, 0xFF0000);
    SetRgb(*mask, 2, 0, 0xFFFFFF);  // transparent
    // Green with alpha 255 under a white mask: the mask must win over both, so silver is expected
    // here.
    SetRgb(*image, 2, 0, 0x00FF00);
    pix::ByteGrid a(3, 2, 255);
    a(0, 0) = 128;
    ASSERT_TRUE(BlendAlphaOnColor(a, *mask, *image, 3, 2, kSilver, *out));
    EXPECT_EQ(RgbAt(*out, 0, 0), 0x606060u);  // black at alpha 128: half silver
    EXPECT_EQ(RgbAt(*out, 1, 0), 0xFF0000u);  // opaque red
    EXPECT_EQ(RgbAt(*out, 2, 0), kSilver);    // transparent: the colour
    EXPECT_EQ(RgbAt(*out, 0, 1), 0u);

    // A grid of another shape (also one of the right width, as a square
    // icon's would be) draws only the colour.
    pix::ByteGrid tall(3, 3, 255);
    // False does not mean that the output was left alone: it is filled with the colour. The colour
    // argument has red in its low byte, whereas RgbAt reads red from the high one, hence 0xFF0000
    // below. Silver reads the same in both orders.
    EXPECT_FALSE(BlendAlphaOnColor(tall, *mask, *image, 3, 2, 0x0000FF /* red */, *out));
    EXPECT_EQ(RgbAt(*out, 1, 0), 0xFF0000u);
    EXPECT_EQ(RgbAt(*out, 0, 1), 0xFF0000u);
}

TEST(AlphaHoldView, ShowsTheBlendAndRestoresTheColoursExactly) {
    auto image = Bitmap32(4, 4, 0x0000FF);
    auto mask = Bitmap32(4, 4, 0x000000);
    auto shown = Bitmap32(4, 4);
    SetRgb(*mask, 3, 3, 0xFFFFFF);
    SetRgb(*image, 3, 3, 0xFFFFFF);  // an inverting pixel
    // Fourth bytes of the loaded picture are kept too.
    image->row(1)[4 * 2 + 3] = 0x7F;
    // Taken after the fourth byte is set, so that the comparisons after Release cover that byte as
    // well.
    const auto before = image->bits;
    pix::ByteGrid a(4, 4, 255);
    a(0, 0) = 0;
    a(1, 0) = 128;

    AlphaHoldView view;
    // Press writes the blend into the picture as well as into the shown bitmap. For blue at alpha
    // 128 the channels are 192 / 2 = 96 (0x60) and (255 + 192) / 2 = 223.5, cut to 223 (0xDF).
    ASSERT_TRUE(view.Press(*image, *mask, a, 4, 4, *shown));
    EXPECT_TRUE(view.Holding());
    EXPECT_EQ(RgbAt(*shown, 0, 0), kSilver);
    EXPECT_EQ(RgbAt(*shown, 1, 0), 0x6060DFu);  // blue half over silver
    EXPECT_EQ(RgbAt(*shown, 2, 0), 0x0000FFu);
    EXPECT_EQ(RgbAt(*shown, 3, 3), kSilver);
    EXPECT_EQ(RgbAt(*image, 1, 0), 0x6060DFu);
    // The two outputs differ where the mask is white: silver in the shown bitmap, black in the
    // picture. The white that made this pixel inverting is gone until Release brings it back.
    EXPECT_EQ(RgbAt(*image, 3, 3), 0u);  // transparent pixels black

    ASSERT_TRUE(view.Release(*image));
    EXPECT_EQ(image->bits, before);
    EXPECT_FALSE(view.Holding());
    EXPECT_FALSE(view.Release(*image));  // nothing kept: a second release does nothing
    EXPECT_EQ(image->bits, before);
}

TEST(AlphaHoldView, RefusalsKeepThePicture) {
    auto image = Bitmap32(4, 4, 0x0000FF);
    auto mask = Bitmap32(4, 4);
    auto shown = Bitmap32(4, 4);
    const auto before = image->bits;
    AlphaHoldView view;
    // A grid that does not match the icon is refused before anything changes, unlike
    // BlendAlphaOnColor, which still paints its output. Nothing is held then, so the Release below
    // has nothing to restore.
    EXPECT_FALSE(view.Press(*image, *mask, pix::ByteGrid(1, 1), 4, 4, *shown));
    EXPECT_FALSE(view.Holding());
    EXPECT_EQ(image->bits, before);
    EXPECT_FALSE(view.Release(*image));

    ContainerRecord r;
    EXPECT_EQ(HoldViewRefusal(true, r), "No icon in editing area yet.");
    r.InEditingArea = true;
    // The record alone is not enough: with the first argument false the answer is still that no
    // icon is there. The alpha channel matters only once both conditions hold.
    EXPECT_EQ(HoldViewRefusal(false, r), "No icon in editing area yet.");
    EXPECT_EQ(HoldViewRefusal(true, r), "Current icon is without alpha channel.");
    r.HasAlpha = true;
    EXPECT_EQ(HoldViewRefusal(true, r), "");
}

// The editor item needs just an icon in the editing area; the conversion to 24 bits also needs
// alpha. A colour count other than -1 brings the true colour question first, and a flat alpha
// channel is treated in the question like a missing one.
TEST(AlphaMenu, ItemsAndQuestions) {
    ContainerRecord r;
    EXPECT_FALSE(AlphaItemEnabled(kAlphaEditor, r));
    r.InEditingArea = true;
    r.ColorCount = 256;
    EXPECT_TRUE(AlphaItemEnabled(kAlphaEditor, r));
    EXPECT_FALSE(AlphaItemEnabled(kAlphaTo24, r));
    EXPECT_EQ(AlphaProceedQuestion(r), "Current Icon is not a True Color icon.  Proceed anyway?\r\n");
    r.ColorCount = -1;
    EXPECT_EQ(AlphaProceedQuestion(r), "Current Icon has no Alpha Channel.  Proceed anyway?\r\n");
    r.HasAlpha = true;
    EXPECT_TRUE(AlphaItemEnabled(kAlphaTo24, r));
    EXPECT_EQ(AlphaProceedQuestion(r), "");
    r.AlphaFlat = true;
    EXPECT_EQ(AlphaProceedQuestion(r), "Current Icon has no Alpha Channel.  Proceed anyway?\r\n");
    EXPECT_FALSE(AlphaItemEnabled(2, r));
}

TEST(AlphaMenu, EditorAnswers) {
    ContainerRecord cursor;
    cursor.InEditingArea = cursor.HasAlpha = cursor.IsCursor = true;
    cursor.ColorCount = cursor.DataColorCount = -1;
    cursor.BitCount = cursor.DataBitCount = 32;
    cursor.HotspotX = 5, cursor.HotspotY = 6;
    cursor.NotFromIconFile = true;

    // Each answer starts from a fresh copy, since applying one rewrites the record.
    ContainerRecord r = cursor;
    EXPECT_FALSE(ApplyAlphaEditorAnswer(r, "", -1));
    EXPECT_FALSE(r.Changed);

    // Converted to 24 bits: no longer a cursor, hotspot 0, 0, changed.
    ASSERT_TRUE(ApplyAlphaEditorAnswer(r, "1", -1));
    EXPECT_EQ(r.ColorCount, -1);
    EXPECT_EQ(r.BitCount, 24);
    EXPECT_EQ(r.DataBitCount, 24);
    EXPECT_FALSE(r.HasAlpha);
    EXPECT_FALSE(r.IsCursor);
    EXPECT_EQ(r.HotspotX, 0);
    EXPECT_EQ(r.HotspotY, 0);
    EXPECT_FALSE(r.NotFromIconFile);
    EXPECT_TRUE(r.Changed);

    r = cursor;
    ASSERT_TRUE(ApplyAlphaEditorAnswer(r, "1", 16));
    // With answer 1 the last argument picks the new depth: 16 colours need 4 bits, as 2^4 = 16,
    // while -1 above stands for true colour at 24 bits.
    EXPECT_EQ(r.ColorCount, 16);
    EXPECT_EQ(r.DataColorCount, 16);
    EXPECT_EQ(r.BitCount, 4);

    r = cursor;
    ASSERT_TRUE(ApplyAlphaEditorAnswer(r, "2", -1));
    EXPECT_TRUE(r.Changed);
    // Answer 2 marks the record as changed but keeps it a cursor, unlike answer 1.
    EXPECT_TRUE(r.IsCursor);

    ContainerRecord plain;
    plain.InEditingArea = true;
    plain.ColorCount = plain.DataColorCount = 256;
    plain.BitCount = plain.DataBitCount = 8;
    // Answer 3 turns the icon into a 32-bit one with alpha; the 256 passed here does not limit the
    // result.
    ASSERT_TRUE(ApplyAlphaEditorAnswer(plain, "3", 256));
    EXPECT_EQ(plain.ColorCount, -1);
    EXPECT_EQ(plain.DataColorCount, -1);
    EXPECT_EQ(plain.BitCount, 32);
    EXPECT_EQ(plain.DataBitCount, 32);
    EXPECT_TRUE(plain.HasAlpha);
    EXPECT_TRUE(plain.Changed);
}

}  // namespace

namespace {

TEST(AlphaMenu, ConvertingKeepsTheLookOverSilver) {
    auto image = Bitmap32(4, 1, 0x0000FF);
    auto mask = Bitmap32(4, 1, 0);
    SetRgb(*mask, 3, 0, 0xFFFFFF);  // already transparent (alpha 255 by the convention)
    SetRgb(*image, 3, 0, 0x00FF00);
    pix::ByteGrid a(4, 1, 255);
    a(0, 0) = 25;   // at the cut-off: transparent
    a(1, 0) = 26;   // just above: blended
    a(2, 0) = 255;  // opaque: unchanged
    // Picture and mask are rewritten in place. Alpha 25 becomes a transparent pixel, white in the
    // mask and black in the picture. Alpha 26 becomes an opaque one with the silver mixed in: 192
    // x 0.9 = 172.8 gives 172, and adding 25.5 for blue gives 198. The green under the old
    // transparent pixel is cleared to black.
    ASSERT_TRUE(ConvertKeepingAlphaLook(*image, *mask, a, 4, 1));
    EXPECT_EQ(RgbAt(*mask, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(RgbAt(*image, 0, 0), 0u);
    EXPECT_EQ(RgbAt(*mask, 1, 0), 0u);
    // p = Int(26 / 255 x 100) = 10: 90 % silver.
    EXPECT_EQ(RgbAt(*image, 1, 0), (172u << 16) | (172u << 8) | 198u);
    EXPECT_EQ(RgbAt(*image, 2, 0), 0x0000FFu);
    EXPECT_EQ(RgbAt(*mask, 3, 0), 0xFFFFFFu);
    EXPECT_EQ(RgbAt(*image, 3, 0), 0u);
    EXPECT_FALSE(ConvertKeepingAlphaLook(*image, *mask, pix::ByteGrid(3, 1), 4, 1));
    EXPECT_NE(ConvertTo24Question().find("click Apply Cutoff there.)"), std::string::npos);
}

}  // namespace
