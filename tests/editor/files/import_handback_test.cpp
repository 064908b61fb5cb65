// The import dialog's answer taken into the current container.
#include "editor/files/import_handback.h"

#include <gtest/gtest.h>

#include "bitmap/basWyMain_picbox.h"
#include "platform/gdi.h"

using namespace pix::editor;

namespace {

// The text is width/height, and trailing blanks do not spoil it. An answer is accepted only with a
// readable size, a held picture and no cancel; lacking one of them is enough to refuse it.
TEST(ImportHandBack, AnswerOfTheDialog) {
    const struct {
        const char* text;
        bool cancelled, held, accepted;
        int w, h;
    } cases[] = {
        {"32/32 ", false, true, true, 32, 32}, {"8/8  ", false, true, true, 8, 8},
        {"48/32", false, true, true, 48, 32},  {"", false, true, false, 0, 0},
        {"32/32", true, true, false, 0, 0},    {"32/32", false, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        const ImportAnswer a = ReadImportAnswer(c.text, c.cancelled, c.held);
        EXPECT_EQ(a.accepted, c.accepted) << c.text;
        // The sizes of a refused answer are not checked, so the zeros in those rows are only
        // fillers.
        if (c.accepted) {
            EXPECT_EQ(a.Width, c.w) << c.text;
            EXPECT_EQ(a.Height, c.h) << c.text;
        }
    }
}

// A hand-back that cannot become the icon is a failed import, told apart
// from an Exit, which says nothing.
TEST(ImportHandBack, AHandBackThatCannotBeTakenFails) {
    // Cancelling outranks the rest: a good size with a picture held is still no failure. Without a
    // cancel, empty text with no picture stays quiet too, while a size without a picture, or a
    // picture without a usable size, fails.
    const struct {
        const char* name;
        const char* text;
        bool cancelled, held, failed;
    } cases[] = {
        {"taken", "32/32", false, true, false},
        {"Exit", "32/32", true, true, false},
        {"nothing handed back", "", false, false, false},
        {"no picture", "32/32", false, false, true},
        {"no size", "32", false, true, true},
        {"too large", "300/300", false, true, true},
        {"zero size", "0/16", false, true, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadImportAnswer(c.text, c.cancelled, c.held).failed, c.failed) << c.name;
}

// A 1 by 1 grid stands for an import without alpha, so one matching side, as in 32 by 1, must not
// make the icon 32-bit.
TEST(ImportHandBack, AlphaCountsOnlyWhenBothSidesMatch) {
    const struct {
        int aw, ah;
        bool is32;
    } cases[] = {{32, 32, true}, {1, 1, false}, {32, 1, false}, {1, 32, false}, {48, 32, false}};
    for (const auto& c : cases) EXPECT_EQ(ImportIs32(pix::ByteGrid(c.aw, c.ah), 32, 32), c.is32) << c.aw << "x" << c.ah;
}

// The grid is changed in place: values 0 to 25 become 255, and 26 is the first one kept.
TEST(ImportHandBack, LowAlphaBecomesTheEditorsTransparentValue) {
    pix::ByteGrid a(4, 1);
    a(0, 0) = 0, a(1, 0) = 1, a(2, 0) = 25, a(3, 0) = 26;
    AlphaForEditor(a);
    EXPECT_EQ(a(0, 0), 255);
    EXPECT_EQ(a(1, 0), 255);
    EXPECT_EQ(a(2, 0), 255);
    EXPECT_EQ(a(3, 0), 26);
}

// Draws a checkerboard: b where x + y is even, so at (0, 0), and a where it is odd, so at (1, 0).
void Fill(pix::PictureBox& box, int w, int h, win::COLORREF a, win::COLORREF b) {
    basWyMain::ResetPicBox(box, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) win::SetPixelV(box.hDC(), x, y, (x + y) % 2 ? a : b);
    box.PersistDrawing();
}

TEST(ImportHandBack, RecordOfAnImport) {
    // Which colours occur decides the depth, not how many: each picture has just two, yet the rows
    // give 1, 4 and 8 bits. A 16 by 16 alpha grid matches the picture and overrides that with 32
    // bits and a count of -1.
    const struct {
        const char* name;
        win::COLORREF a, b;
        int alphaW;
        int32_t colorCount;
        int16_t bitCount;
        bool hasAlpha;
    } cases[] = {
        {"black and white", 0x000000, 0xFFFFFF, 1, 2, 1, false},
        {"standard colours", 0x0000FF, 0x808000, 1, 16, 4, false},
        {"other colours", 0x123456, 0x654321, 1, 256, 8, false},
        {"with alpha", 0x123456, 0x654321, 16, -1, 32, true},
    };
    for (const auto& c : cases) {
        pix::PictureBox picTemp, picTemp2, picImage, picMask;
        Fill(picTemp, 16, 16, c.a, c.b);
        Fill(picTemp2, 16, 16, 0, 0);
        pix::ByteGrid alpha(c.alphaW, c.alphaW, 10);
        ContainerRecord rec;
        // Stale values go in first, so the checks below show that the import replaces them.
        rec.Changed = true;
        rec.FileSpec = "old.ico";
        const ImportedIcon done =
            TakeImportedIcon(ReadImportAnswer("16/16  ", false, true), picTemp, picTemp2, picImage, picMask, alpha, rec);
        EXPECT_EQ(done.is32, c.hasAlpha) << c.name;
        EXPECT_EQ(rec.ColorCount, c.colorCount) << c.name;
        EXPECT_EQ(rec.DataColorCount, c.colorCount) << c.name;
        EXPECT_EQ(rec.BitCount, c.bitCount) << c.name;
        EXPECT_EQ(rec.HasAlpha, c.hasAlpha) << c.name;
        EXPECT_EQ(rec.FileSpec, "(Imported)");
        EXPECT_EQ(rec.Source, "Imported");
        EXPECT_TRUE(rec.NotFromIconFile);
        EXPECT_FALSE(rec.Changed);
        EXPECT_EQ(rec.Width, 16);
        // Pixel (1, 0) has an odd sum, so it holds colour a.
        EXPECT_EQ(win::GetPixel(picImage.hDC(), 1, 0), c.a) << c.name;
        if (c.hasAlpha) {
            EXPECT_EQ(alpha(5, 5), 255) << "10 is at most 25";
        }
    }
}

}  // namespace
