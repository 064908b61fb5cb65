// Block transfers of the graphics device: raster operations, colour and
// depth conversions, clipping, Get/SetPixel and DIB row access.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/gdi_testutil.h"
#include "platform/gdi.h"
#include "platform/screen.h"
#include "platform/gdi_internal.h"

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
    // One DC at a time holds a bitmap, but its own saved states do not count.
    HDC other = CreateCompatibleDC(nullptr);
    SelectObject(dc, b);
    EXPECT_EQ(SelectObject(other, b), nullptr) << "already held by another DC";
    SaveDC(dc);
    SelectObject(dc, stock);
    EXPECT_EQ(SelectObject(dc, b), stock) << "held only by this DC's saved state";
    EXPECT_TRUE(RestoreDC(dc, 1));
    SelectObject(dc, stock);
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_FALSE(DeleteDC(other)) << "a second DeleteDC is refused";
    {
        // A DC that lives on the stack works, but is not DeleteDC's to free.
        DeviceContext local;
        EXPECT_EQ(SelectObject(&local, b), stock);
        EXPECT_EQ(SelectObject(&local, stock), b);
        EXPECT_EQ(SetBkColor(&local, RGB(1, 2, 3)), RGB(255, 255, 255));
        EXPECT_FALSE(DeleteDC(&local));
    }
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(GetObjectType(b), 0);
    EXPECT_FALSE(DeleteObject(b)) << "a second delete is refused";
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

TEST(GdiBlit, PixelMemoryKeepsItsBytesAcrossTheLargeBlockSize) {
    // Small blocks come from the heap, large ones from 2 MiB-aligned blocks
    // of their own; growing from one to the other and back keeps the bytes,
    // and each block is given back the way it was taken (the sanitizer
    // build reports a mismatch).
    PixelBytes bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    for (size_t size : {size_t{3} << 20, size_t{9} << 20, size_t{64} << 20}) {
        bytes.resize(size);
        bytes.back() = 0xA5;
        if (size >= (size_t{4} << 20)) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.data()) % (uintptr_t{2} << 20), 0u) << size;
        }
        for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(bytes[i], static_cast<uint8_t>(i * 7)) << size;
    }
    bytes.resize(500);
    bytes.shrink_to_fit();
    for (size_t i = 0; i < 500; ++i) ASSERT_EQ(bytes[i], static_cast<uint8_t>(i * 7));
    PixelBytes copy(bytes);
    EXPECT_EQ(copy, bytes);
}

}  // namespace

namespace {

// Mono -> colour: 1 becomes the destination's background colour, 0 its text colour.
// Colour -> mono: a pixel equal (in RGB) to the source DC's background colour becomes 1.
TEST(GdiBlit, MonoColourConversions) {
    {
        Surface mono(3, 1, 1, true, gditest::Table({0x000000, 0xFFFFFF}));
        mono.row(0)[0] = 0xA0;  // 1 0 1
        Surface dst(3, 1, 32);
        SetTextColor(dst.dc, RGB(255, 0, 0));
        SetBkColor(dst.dc, RGB(0, 0, 255));
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 3, 1, mono.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(dst.px(0, 0), 0x000000FFu);
        EXPECT_EQ(dst.px(1, 0), 0x00FF0000u);
        EXPECT_EQ(dst.px(2, 0), 0x000000FFu);
    }
    {
        Surface src(4, 1, 32);
        src.setPx(0, 0, 0x00FFFFFF);
        src.setPx(1, 0, 0x00123456);
        src.setPx(2, 0, 0xFF123456);  // same colour, other alpha
        src.setPx(3, 0, 0x00123457);
        SetBkColor(src.dc, RGB(0x12, 0x34, 0x56));
        Surface mono(4, 1, 1, true, gditest::Table({0x000000, 0xFFFFFF}));
        SetBkColor(mono.dc, RGB(1, 2, 3));  // the destination's colour plays no part
        ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(mono.row(0)[0] & 0xF0, 0x60);  // 0 1 1 0
    }
}

TEST(GdiBlit, DepthConversions) {
    // 24 -> 32: alpha 0.
    {
        Surface s24(1, 1, 24), d32(1, 1, 32);
        uint8_t* p = s24.row(0);
        p[0] = 0x11, p[1] = 0x22, p[2] = 0x33;
        d32.fill(0xFFFFFFFF);
        BitBlt(d32.dc, 0, 0, 1, 1, s24.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(d32.px(0, 0), 0x00332211u);
    }
    // 32 -> 24 drops alpha.
    {
        Surface s32(1, 1, 32), d24(1, 1, 24);
        s32.setPx(0, 0, 0x80445566);
        BitBlt(d24.dc, 0, 0, 1, 1, s32.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(d24.row(0)[0], 0x66);
        EXPECT_EQ(d24.row(0)[1], 0x55);
        EXPECT_EQ(d24.row(0)[2], 0x44);
    }
    // 8 -> 32 through the colour table, alpha 0.
    {
        Surface s8(2, 1, 8, true, gditest::Table({0x000000, 0xAABBCC})), d32(2, 1, 32);
        s8.row(0)[0] = 1;
        s8.row(0)[1] = 0;
        d32.fill(0xFFFFFFFF);
        BitBlt(d32.dc, 0, 0, 2, 1, s8.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(d32.px(0, 0), 0x00AABBCCu);
        EXPECT_EQ(d32.px(1, 0), 0x00000000u);
    }
    // 32 -> 8: nearest entry, lowest index on ties.
    {
        Surface s32(4, 1, 32);
        s32.setPx(0, 0, 0x000A0A0A);  // exact match: entries 1 and 2 are equal -> 1
        s32.setPx(1, 0, 0x00050505);  // 75 from entry 0 and from entry 1 -> 0
        s32.setPx(2, 0, 0x00F0F0F0);  // nearest to white (3)
        s32.setPx(3, 0, 0x00060606);  // 108 from 0, 48 from 1 -> 1
        Surface d8(4, 1, 8, true, gditest::Table({0x000000, 0x0A0A0A, 0x0A0A0A, 0xFFFFFF}));
        std::memset(d8.row(0), 9, 4);
        BitBlt(d8.dc, 0, 0, 4, 1, s32.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(d8.row(0)[0], 1);
        EXPECT_EQ(d8.row(0)[1], 0);
        EXPECT_EQ(d8.row(0)[2], 3);
        EXPECT_EQ(d8.row(0)[3], 1);
    }
    // 32 -> 4: nearest entry, two pixels per byte, high nibble first.
    {
        Surface s32(2, 1, 32);
        s32.setPx(0, 0, 0x00FF0000);
        s32.setPx(1, 0, 0x000000FE);
        Surface d4(2, 1, 4, true, gditest::Table({0x000000, 0x0000FF, 0xFF0000}));
        BitBlt(d4.dc, 0, 0, 2, 1, s32.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(d4.row(0)[0], 0x21);
    }
}

// Get/SetPixel on every depth: SetPixel answers the colour actually stored.
TEST(GdiBlit, GetSetPixelAllDepths) {
    struct Case {
        int bpp;
        COLORREF set, expect;
    } cases[] = {
        {1, RGB(200, 200, 200), RGB(255, 255, 255)},
        {4, RGB(250, 10, 10), RGB(255, 0, 0)},
        {8, RGB(1, 1, 1), RGB(0, 0, 0)},
        {16, RGB(255, 128, 7), RGB(255, 132, 0)},  // 5 bits per channel, widened by repeating the top bits
        {24, RGB(1, 2, 3), RGB(1, 2, 3)},
        {32, RGB(4, 5, 6), RGB(4, 5, 6)},
    };
    for (const Case& c : cases) {
        for (bool topDown : {true, false}) {
            auto table = c.bpp == 1 ? gditest::Table({0x000000, 0xFFFFFF})
                                    : gditest::Table({0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF});
            Surface s(3, 2, c.bpp, topDown, table);
            EXPECT_EQ(SetPixel(s.dc, 2, 1, c.set), c.expect) << c.bpp;
            EXPECT_EQ(GetPixel(s.dc, 2, 1), c.expect) << c.bpp;
            EXPECT_EQ(GetPixel(s.dc, 3, 1), CLR_INVALID) << c.bpp;
            EXPECT_EQ(GetPixel(s.dc, 0, -1), CLR_INVALID) << c.bpp;
            EXPECT_EQ(SetPixel(s.dc, -1, 0, c.set), CLR_INVALID) << c.bpp;
        }
    }
    // Row order: image row 0 is the last memory row of a bottom-up bitmap.
    Surface up(1, 2, 32, false);
    SetPixel(up.dc, 0, 0, RGB(1, 2, 3));
    uint32_t last;
    std::memcpy(&last, up.bits + 4, 4);
    EXPECT_EQ(last, 0x00010203u);
}

TEST(GdiBlit, ClipsToDestinationSourceAndClipRegion) {
    struct Case {
        const char* name;
        int x, y, w, h, sx, sy;
        bool clipColumn1;
        const char* expect[2];
    } cases[] = {
        {"inside", 1, 0, 2, 2, 0, 0, false, {".##.", ".##."}},
        {"left of the bitmap", -1, 0, 2, 1, 0, 0, false, {"#...", "...."}},
        {"past the right edge", 3, 1, 5, 1, 0, 0, false, {"....", "...#"}},
        {"source bounds", 0, 0, 4, 2, 1, 1, false, {"#...", "...."}},
        {"negative source", 0, 0, 2, 2, -1, 0, false, {".#..", ".#.."}},
        {"clip region", 0, 0, 4, 2, 0, 0, true, {".#..", ".#.."}},
    };
    for (const Case& c : cases) {
        Surface src(2, 2, 32), dst(4, 2, 32);
        src.fill(0x11111111);
        if (c.clipColumn1) {
            HRGN r = CreateRectRgn(1, 0, 2, 2);
            SelectClipRgn(dst.dc, r);
            DeleteObject(r);
        }
        BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY);
        auto m = dst.mask(0x11111111);
        EXPECT_EQ(m[0], c.expect[0]) << c.name;
        EXPECT_EQ(m[1], c.expect[1]) << c.name;
    }
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmap) {
    Surface s(5, 1, 32);
    for (int x = 0; x < 5; ++x) s.setPx(x, 0, x + 1);
    BitBlt(s.dc, 1, 0, 4, 1, s.dc, 0, 0, SRCCOPY);
    uint32_t expectRight[] = {1, 1, 2, 3, 4};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(s.px(x, 0), expectRight[x]) << x;
    for (int x = 0; x < 5; ++x) s.setPx(x, 0, x + 1);
    BitBlt(s.dc, 0, 0, 4, 1, s.dc, 1, 0, SRCCOPY);
    uint32_t expectLeft[] = {2, 3, 4, 5, 5};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(s.px(x, 0), expectLeft[x]) << x;
}

// Hatch brushes tile an 8 x 8 pattern from the brush origin; the vertical
// hatch has its line in column 4, the background takes the DC's background colour.
TEST(GdiBlit, HatchPatternFollowsBrushOrigin) {
    Surface s(10, 1, 32);
    HBRUSH br = CreateHatchBrush(HS_VERTICAL, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(s.dc, br);
    SetBkColor(s.dc, RGB(0, 0, 255));
    PatBlt(s.dc, 0, 0, 10, 1, PATCOPY);
    EXPECT_EQ(s.mask(0x00FF0000)[0], "....#.....");
    EXPECT_EQ(s.mask(0x000000FF)[0], "####.#####");
    SetBrushOrgEx(s.dc, 1, 0, nullptr);
    PatBlt(s.dc, 0, 0, 10, 1, PATCOPY);
    EXPECT_EQ(s.mask(0x00FF0000)[0], ".....#....");
    SelectObject(s.dc, old);
    DeleteObject(br);
}

TEST(GdiBlit, ViewportOriginAndSavedStates) {
    Surface s(4, 4, 32);
    SetViewportOrgEx(s.dc, 2, 1, nullptr);
    SetPixel(s.dc, 0, 0, RGB(1, 1, 1));
    EXPECT_EQ(s.px(2, 1), 0x00010101u);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), RGB(1, 1, 1));
    int level = SaveDC(s.dc);
    EXPECT_EQ(level, 1);
    SetViewportOrgEx(s.dc, 0, 0, nullptr);
    SetTextColor(s.dc, RGB(9, 9, 9));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(5, 5, 5));
    SelectObject(s.dc, pen);
    IntersectClipRect(s.dc, 0, 0, 1, 1);
    EXPECT_FALSE(DeleteObject(pen)) << "selected pens stay alive";
    EXPECT_TRUE(RestoreDC(s.dc, -1));
    EXPECT_EQ(s.dc->textColor, 0u);
    EXPECT_EQ(s.dc->viewportOrg.x, 2);
    EXPECT_EQ(s.dc->clip, nullptr);
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(RestoreDC(s.dc, -1)) << "nothing left to restore";
}

TEST(GdiBlit, SavedStatesShareAnUnchangedClipAndStopAtTheDepthLimit) {
    Surface s(64, 64, 32);
    for (int y = 0; y < 64; y += 2) {
        HRGN hole = CreateRectRgn(y, y, y + 1, y + 1);
        HRGN clip = CreateRectRgn(0, 0, 64, 64);
        if (s.dc->clip) CombineRgn(clip, s.dc->clip, nullptr, RGN_COPY);
        CombineRgn(clip, clip, hole, RGN_DIFF);
        SelectClipRgn(s.dc, clip);
        DeleteObject(hole);
        DeleteObject(clip);
    }
    const auto spans = s.dc->clip->spans;
    // Saves without a clip change hold one copy of the clip between them.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(SaveDC(s.dc), i + 1);
    for (int i = 1; i < 100; ++i) EXPECT_EQ(s.dc->saved[i]->clip.get(), s.dc->saved[0]->clip.get()) << i;
    IntersectClipRect(s.dc, 0, 0, 10, 10);
    SaveDC(s.dc);
    EXPECT_NE(s.dc->saved.back()->clip.get(), s.dc->saved[0]->clip.get()) << "a changed clip is copied";
    EXPECT_TRUE(RestoreDC(s.dc, 1));
    EXPECT_EQ(s.dc->clip->spans.size(), spans.size()) << "restored to the clip of the first save";
    EXPECT_TRUE(s.dc->saved.empty());
    // The stack stops at its limit; restoring unwinds it all.
    int last = 0;
    for (int i = 0; i < kMaxSavedStates + 10; ++i) last = SaveDC(s.dc);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(static_cast<int>(s.dc->saved.size()), kMaxSavedStates);
    EXPECT_TRUE(RestoreDC(s.dc, 1));
    EXPECT_TRUE(s.dc->saved.empty());
}

TEST(GdiBlit, GetAndSetDIBitsFollowTheHeaderLayout) {
    Surface s(2, 2, 32, true);
    s.setPx(0, 0, 0x80010203);
    s.setPx(1, 0, 0x80040506);
    s.setPx(0, 1, 0x80070809);
    s.setPx(1, 1, 0x800A0B0C);
    BITMAPINFOHEADER h;
    h.biWidth = 2;
    h.biHeight = 2;  // bottom-up: scan 0 is the bottom row
    h.biBitCount = 24;
    std::vector<uint8_t> rows(16, 0xEE);
    EXPECT_EQ(GetDIBits(s.dc, s.bmp, 0, 2, rows.data(), &h, nullptr), 2);
    const uint8_t expect[16] = {9, 8, 7, 0xC, 0xB, 0xA, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0};
    for (int i = 0; i < 16; ++i) {
        if (i % 8 < 6) {
            EXPECT_EQ(rows[i], expect[i]) << i;
        }
    }
    EXPECT_EQ(h.biSizeImage, 16u);

    // SetDIBits from 8-bit top-down rows with their own table.
    BITMAPINFOHEADER h8;
    h8.biWidth = 2;
    h8.biHeight = -2;
    h8.biBitCount = 8;
    auto table = gditest::Table({0x000000, 0x112233, 0x445566});
    table.resize(256);
    const uint8_t idx[8] = {1, 2, 0, 0, 2, 1, 0, 0};
    EXPECT_EQ(SetDIBits(s.dc, s.bmp, 0, 2, idx, h8, table.data()), 2);
    EXPECT_EQ(s.px(0, 0), 0x00112233u);
    EXPECT_EQ(s.px(1, 0), 0x00445566u);
    EXPECT_EQ(s.px(0, 1), 0x00445566u);

    // One bottom-up scan: scan 1 of a 2-row bitmap is its top row.
    BITMAPINFOHEADER h32;
    h32.biWidth = 2;
    h32.biHeight = 2;
    h32.biBitCount = 32;
    const uint32_t one[2] = {0x01020304, 0x05060708};
    EXPECT_EQ(SetDIBits(s.dc, s.bmp, 1, 1, one, h32, nullptr), 1);
    EXPECT_EQ(s.px(0, 0), 0x01020304u);
    EXPECT_EQ(s.px(1, 0), 0x05060708u);
    EXPECT_EQ(s.px(0, 1), 0x00445566u) << "the bottom row is untouched";
    EXPECT_EQ(SetDIBits(s.dc, s.bmp, 2, 1, one, h32, nullptr), 0) << "no scan 2";

    // Describe the bitmap when biBitCount is 0.
    BITMAPINFOHEADER q;
    q.biBitCount = 0;
    EXPECT_NE(GetDIBits(s.dc, s.bmp, 0, 0, nullptr, &q, nullptr), 0);
    EXPECT_EQ(q.biWidth, 2);
    EXPECT_EQ(q.biHeight, -2);
    EXPECT_EQ(q.biBitCount, 32);
}

TEST(GdiBlit, ColourTableOfTheSelectedBitmap) {
    Surface s(2, 2, 4, true, gditest::Table({0x000000, 0x0000FF}));
    RGBQUAD got[16];
    EXPECT_EQ(GetDIBColorTable(s.dc, 0, 16, got), 16u);
    EXPECT_EQ(got[1].rgbBlue, 255);
    RGBQUAD red;
    red.rgbRed = 255;
    EXPECT_EQ(SetDIBColorTable(s.dc, 15, 4, &red), 1u);
    EXPECT_EQ(GetDIBColorTable(s.dc, 15, 1, got), 1u);
    EXPECT_EQ(got[0].rgbRed, 255);
    EXPECT_EQ(GetDIBColorTable(s.dc, 16, 1, got), 0u);
    Surface t(1, 1, 32);
    EXPECT_EQ(GetDIBColorTable(t.dc, 0, 1, got), 0u);
}

TEST(GdiBlit, ScreenDcFollowsScreenSize) {
    pix::ScreenInfo info;
    info.width = 64;
    info.height = 48;
    pix::ScreenOverride o(info);
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->bitmap->width, 64);
    EXPECT_EQ(dc->bitmap->height, 48);
    EXPECT_EQ(dc->bitmap->bpp, 32);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
}

}  // namespace

namespace {

// On paletted bitmaps the operations combine the pixel indices bit by bit
// (sources and brushes are first turned into indices of the destination).
TEST(GdiBlit, RopsOnPalettedBitmapsActOnIndices) {
    std::vector<RGBQUAD> grey(256);
    for (int i = 0; i < 256; ++i) grey[i].rgbRed = grey[i].rgbGreen = grey[i].rgbBlue = static_cast<uint8_t>(i);
    Surface src(1, 1, 8, true, grey), dst(1, 1, 8, true, grey);
    src.row(0)[0] = 0x0F;
    dst.row(0)[0] = 0x3C;
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dst.row(0)[0], 0x33);
    BitBlt(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, DSTINVERT);
    EXPECT_EQ(dst.row(0)[0], 0xCC);
    // A brush colour becomes the nearest index first: RGB(0x11, 0x11, 0x11) -> 0x11.
    HBRUSH br = CreateSolidBrush(RGB(0x11, 0x11, 0x11));
    HGDIOBJ old = SelectObject(dst.dc, br);
    BitBlt(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, PATINVERT);
    EXPECT_EQ(dst.row(0)[0], 0xDD);
    SelectObject(dst.dc, old);
    DeleteObject(br);

    // 1 bpp to 1 bpp copies the bits; SRCAND ands them.
    auto bw = gditest::Table({0x000000, 0xFFFFFF});
    Surface m1(8, 1, 1, true, bw), m2(8, 1, 1, true, bw);
    m1.row(0)[0] = 0xF0;
    m2.row(0)[0] = 0x3C;
    BitBlt(m2.dc, 0, 0, 8, 1, m1.dc, 0, 0, SRCAND);
    EXPECT_EQ(m2.row(0)[0], 0x30);
    BitBlt(m2.dc, 0, 0, 8, 1, m1.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(m2.row(0)[0], 0xF0);
}

// Spans filled with a brush of one value (or none) at every depth, short
// runs and long ones, with and without a clip: each visible pixel becomes
// rop(P, D) of its value before, every other pixel keeps its value. The
// expected values come from the raster operation on the pixels read before.
TEST(GdiBlit, SpansOfOneBrushValueFollowTheRasterOperationAtEveryDepth) {
    const std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {0x33, 0x22, 0x11, 0}, {0xFF, 0xFF, 0xFF, 0}, {0x10, 0x80, 0xF0, 0}};
    // Runs of 1, 2, 15, 16, 17 and 40 pixels, two cut by the bitmap's sides.
    const gdi::Spans spans = {{0, 0, 1},   {0, 3, 5},   {1, 2, 19},  {1, 20, 36}, {2, -3, 2},
                              {2, 5, 20},  {2, 45, 60}, {3, 5, 45},  {4, 47, 48}};
    const unsigned rops[] = {0xF0, 0x5A, 0x55, 0x0A, 0xA0, 0x50, 0x00, 0xFF};
    for (int bpp : {1, 4, 8, 16, 24, 32})
        for (unsigned rop : rops)
            for (int style : {BS_SOLID, BS_NULL})
                for (bool clipped : {false, true}) {
                    char what[64];
                    std::snprintf(what, sizeof what, "%d bpp, rop 0x%02X, %s%s", bpp, rop,
                                  style == BS_NULL ? "no brush" : "solid", clipped ? ", clipped" : "");
                    Surface sf(48, 5, bpp, true, bpp <= 8 ? table : std::vector<RGBQUAD>{});
                    Bitmap& b = *sf.bmp;
                    for (size_t i = 0; i < b.bits.size(); ++i) b.bits[i] = static_cast<uint8_t>(i * 167 + 13);
                    if (clipped) {
                        HRGN r = CreateRectRgn(1, 0, 10, 5), r2 = CreateRectRgn(14, 1, 30, 4);
                        CombineRgn(r, r, r2, RGN_OR);
                        SelectClipRgn(sf.dc, r);
                        DeleteObject(r);
                        DeleteObject(r2);
                    }
                    std::vector<uint32_t> before;
                    for (int y = 0; y < 5; ++y)
                        for (int x = 0; x < 48; ++x) before.push_back(gdi::GetRaw(b, x, y));
                    Brush br;
                    br.style = style;
                    br.color = RGB(0x11, 0x22, 0x33);
                    const bool usesBrush = RopUsesPattern(rop);
                    const uint32_t P = style == BS_NULL || !usesBrush ? 0 : gdi::RawMapper(b).fromColorref(br.color);
                    gdi::FillSpans(sf.dc, spans, &br, rop);
                    for (int y = 0; y < 5; ++y)
                        for (int x = 0; x < 48; ++x) {
                            bool in = false;
                            for (const auto& sp : spans) in |= sp.y == y && x >= sp.x0 && x < sp.x1;
                            if (clipped) in &= (x >= 1 && x < 10) || (x >= 14 && x < 30 && y >= 1 && y < 4);
                            const bool drawn = in && !(style == BS_NULL && usesBrush);
                            const uint32_t d = before[y * 48 + x];
                            const uint32_t expect = drawn ? gdi::Rop3(rop, P, 0, d) & gdi::RawMask(bpp) : d;
                            ASSERT_EQ(gdi::GetRaw(b, x, y), expect) << what << " at " << x << ", " << y;
                        }
                }
}

}  // namespace
