// Paste and container-copy rules.
#include <gtest/gtest.h>

#include <memory>

#include "editor/canvas/paste_rules.h"
#include "editor/canvas/view_geometry.h"

#include "support/bitmap32.h"

using namespace pix::editor;

namespace {


// The size limit is on the product of the sides, not on either one: 3000 x 1000 and 2000 x 1500
// both reach exactly 3,000,000 and still pass, while 3000001 x 1 is one over.
TEST(PasteRules, SizeLimitAndNewIconSides) {
    EXPECT_FALSE(PasteTooBig(3000, 1000));
    EXPECT_TRUE(PasteTooBig(3000001, 1));
    EXPECT_FALSE(PasteTooBig(2000, 1500));
    struct Case {
        int32_t w, h, side;
        bool asks;
    };
    // The longer side picks the first of 16, 24, 32 and 48 that holds it, and 48 is the cap, so
    // 17x8 gives 24 and 128x128 gives 48. Asking is a separate rule: 128x128 is shrunk to 48
    // without a question, and 17x8 passes although its height is under 16.
    const Case cases[] = {{20, 10, 24, false}, {33, 33, 48, false}, {5, 5, 16, true},   {16, 16, 16, false},
                          {17, 8, 24, false},  {25, 25, 32, false}, {200, 3, 48, true}, {128, 128, 48, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(NewIconSideForPaste(c.w, c.h), c.side) << c.w << "x" << c.h;
        EXPECT_EQ(SizeOutsideLimits(c.w, c.h), c.asks) << c.w << "x" << c.h;
    }
    // With the last argument true the paste keeps its own width; with false the smaller of paste
    // and icon wins, so 2100 becomes 32 but 10 stays 10.
    EXPECT_EQ(PastedPartSize(2100, 50, 32, 32, true).width, 2100);
    EXPECT_EQ(PastedPartSize(2100, 50, 32, 32, false).width, 32);
    EXPECT_EQ(PastedPartSize(10, 50, 32, 32, false).width, 10);
}

// All three modes write into the same img and mask, so each call has to overwrite what the one
// before left. Pixel 1 shows it: mode 0 makes it black in img and white in mask, then mode 1 must
// bring back its grey and clear its mask.
TEST(PasteRules, KeyColourModes) {
    auto pic = pixtest::Bitmap32(3, 1), img = pixtest::Bitmap32(3, 1), mask = pixtest::Bitmap32(3, 1);
    pixtest::SetRgb(*pic, 0, 0, 0x112233);
    pixtest::SetRgb(*pic, 1, 0, 0xC0C0C0);
    pixtest::SetRgb(*pic, 2, 0, 0x112233);

    FillPasteRegion(*pic, 0, *img, *mask);  // the screen grey is transparent
    EXPECT_EQ(pixtest::RgbAt(*mask, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(pixtest::RgbAt(*img, 1, 0), 0u);
    EXPECT_EQ(pixtest::RgbAt(*mask, 0, 0), 0u);
    EXPECT_EQ(pixtest::RgbAt(*img, 2, 0), 0x112233u);

    FillPasteRegion(*pic, 1, *img, *mask);  // the top-left colour, wherever it lies
    EXPECT_EQ(pixtest::RgbAt(*mask, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixtest::RgbAt(*mask, 2, 0), 0xFFFFFFu);
    EXPECT_EQ(pixtest::RgbAt(*mask, 1, 0), 0u);
    EXPECT_EQ(pixtest::RgbAt(*img, 1, 0), 0xC0C0C0u);

    FillPasteRegion(*pic, 2, *img, *mask);  // opaque
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixtest::RgbAt(*mask, x, 0), 0u);
}

TEST(PasteRules, ContainerCopyFields) {
    ContainerRecord from;
    from.Index = 1;
    from.Source = "ICO file";
    from.FileSpec = "/a.ico";
    from.Width = 48;
    from.Height = 32;
    from.HasAlpha = true;
    from.IsMultiItem = true;
    from.ItemIndex = 3;
    from.Changed = true;
    from.InEditingArea = true;
    from.NotFromIconFile = true;
    ContainerRecord to;
    // The target's own index is set beforehand to show that the copy leaves it alone.
    to.Index = 4;
    CopyRecordForContainerCopy(from, to);
    EXPECT_EQ(to.Index, 4);
    EXPECT_EQ(to.Source, "ICO file");
    EXPECT_EQ(to.Width, 48);
    // Neither record sets this field here; the copy has to come out holding an icon anyway.
    EXPECT_TRUE(to.HasIcon);
    EXPECT_TRUE(to.NotFromIconFile);
    EXPECT_FALSE(to.InEditingArea);
    EXPECT_FALSE(to.IsMultiItem);
    EXPECT_EQ(to.ItemIndex, 0);
    EXPECT_TRUE(to.Changed) << "an edit no file keeps stays unsaved in the copy";
}

TEST(PasteRules, Messages) {
    EXPECT_EQ(PasteLargerQuestion(64, 40),
              "Image size is of 64x40; larger than the current icon. Allow full image to come in (otherwise cut to fit "
              "in)?\r\n\r\n(In either case, you may drag the pasted image to any position.)");
    EXPECT_EQ(PasteNewIconQuestion(5, 5), "Image size is of 5x5\r\n\r\nSince no current icon yet, tentatively create one?");
}

}  // namespace
