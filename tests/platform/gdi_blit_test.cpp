// Block transfers of the graphics device: raster operations, colour and
// depth conversions, clipping, Get/SetPixel and DIB row access.
#include <gtest/gtest.h>

#include "support/gdi_testutil.h"
#include "platform/gdi.h"

using namespace win;
using gditest::Surface;

namespace {

// Raster operations on 32 bpp act bitwise on all four bytes. Expected values
// come from the operations' boolean definitions (S source, D destination,
// P pattern = the solid brush colour, whose alpha byte is 0).
TEST(GdiBlit, TernaryRopsOn32bppIncludingAlpha) {
    const uint32_t S = 0x12345678, D = 0x9ABCDEF0;
    const COLORREF brush = RGB(0x11, 0x22, 0x33);
    const uint32_t P = 0x00112233;  // 0xAARRGGBB of the brush
    struct Case {
        const char* name;
        DWORD rop;
        uint32_t expect;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCAND", SRCAND, S & D},
        {"SRCPAINT", SRCPAINT, S | D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"SRCERASE", SRCERASE, S & ~D},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S},
        {"NOTSRCERASE", NOTSRCERASE, ~(S | D)},
        {"MERGECOPY", MERGECOPY, P & S},
        {"MERGEPAINT", MERGEPAINT, ~S | D},
        {"PATCOPY", PATCOPY, P},
        {"PATPAINT", PATPAINT, P | ~S | D},
        {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, ~D},
        {"BLACKNESS", BLACKNESS, 0u},
        {"WHITENESS", WHITENESS, 0xFFFFFFFFu},
        // A code outside the named list: D & ~(P | S) is 0x02.
        {"0x02 (DPSoa)", 0x00020C89, D & ~(P | S)},
    };
    for (const Case& c : cases) {
        Surface src(3, 2, 32), dst(3, 2, 32);
        src.fill(S);
        dst.fill(D);
        HBRUSH br = CreateSolidBrush(brush);
        HGDIOBJ oldBr = SelectObject(dst.dc, br);
        EXPECT_TRUE(BitBlt(dst.dc, 1, 0, 2, 2, src.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(dst.px(0, 0), D) << c.name << ": outside the rectangle";
        EXPECT_EQ(dst.px(1, 0), c.expect) << c.name;
        EXPECT_EQ(dst.px(2, 1), c.expect) << c.name;
        SelectObject(dst.dc, oldBr);
        DeleteObject(br);
    }
}

TEST(GdiBlit, NewDcHoldsMonoStockBitmapAndSelectionRules) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP stock = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->width, 1);
    EXPECT_EQ(stock->height, 1);
    EXPECT_EQ(stock->bpp, 1);
    BITMAPINFOHEADER h;
    h.biWidth = 4;
    h.biHeight = 4;
    h.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(dc, h, nullptr, &bits);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SelectObject(dc, b), stock);
    EXPECT_FALSE(DeleteObject(b)) << "a selected bitmap is not deleted";
    EXPECT_EQ(GetObjectType(b), OBJ_BITMAP);
    EXPECT_EQ(SelectObject(dc, stock), b);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(GetObjectType(b), 0);
    EXPECT_FALSE(DeleteObject(b)) << "a second delete is refused";
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiBlit, CreateDIBSectionValidatesHeader) {
    struct Case {
        const char* name;
        int32_t w, h;
        uint16_t bpp;
        uint32_t compression;
        bool ok;
    } cases[] = {
        {"1x1 32bpp", 1, 1, 32, BI_RGB, true},
        {"top-down", 5, -3, 24, BI_RGB, true},
        {"16 bpp", 3, 3, 16, BI_RGB, true},
        {"zero width", 0, 4, 32, BI_RGB, false},
        {"negative width", -4, 4, 32, BI_RGB, false},
        {"zero height", 4, 0, 32, BI_RGB, false},
        {"width 65536", 65536, 1, 8, BI_RGB, false},
        {"height -65536", 1, -65536, 8, BI_RGB, false},
        {"INT_MIN height", 1, INT32_MIN, 8, BI_RGB, false},
        {"over 1 GiB", 65535, 65535, 32, BI_RGB, false},
        {"bpp 2", 4, 4, 2, BI_RGB, false},
        {"bpp 0", 4, 4, 0, BI_RGB, false},
        {"RLE8", 4, 4, 8, BI_RLE8, false},
    };
    for (const Case& c : cases) {
        BITMAPINFOHEADER h;
        h.biWidth = c.w;
        h.biHeight = c.h;
        h.biBitCount = c.bpp;
        h.biCompression = c.compression;
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP b = CreateDIBSection(nullptr, h, nullptr, &bits);
        EXPECT_EQ(b != nullptr, c.ok) << c.name;
        if (b) {
            EXPECT_EQ(bits, b->bits.data()) << c.name;
            EXPECT_EQ(b->stride, ((b->width * c.bpp + 31) / 32) * 4) << c.name;
            EXPECT_EQ(b->topDown, c.h < 0) << c.name;
            DeleteObject(b);
        } else {
            EXPECT_EQ(bits, nullptr) << c.name;
        }
    }
}

}  // namespace
