// The JPEG encoder sampling from the graphics device and from bitmap
// objects: the same picture sampled from a device context, a bitmap object
// or plain rows gives the same file.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"
#include "platform/gdi.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture as top-down B, G, R, A rows without padding.
struct Bgra {
    int32_t w, h;
    Bytes px;
};

// Builds gradients with a little noise from a fixed seed, so each run sees the same picture.
// Values wrap at 256: at x = 39 the blue byte starts from 273 and is stored as 17 plus noise.
// Alpha is random, so a sampler that let the fourth byte into the colours would give a different
// file.
Bgra MakePicture(int32_t w, int32_t h, uint32_t seed) {
    Bgra p{w, h, Bytes(static_cast<size_t>(w) * h * 4)};
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p.px[(static_cast<size_t>(y) * w + x) * 4];
            q[0] = static_cast<uint8_t>(x * 7 + rng() % 16);
            q[1] = static_cast<uint8_t>(y * 5 + rng() % 16);
            q[2] = static_cast<uint8_t>((x ^ y) * 3);
            q[3] = static_cast<uint8_t>(rng());
        }
    return p;
}

// The file of a rectangle of the picture, sampled from plain rows.
Bytes Reference(const Bgra& p, int32_t left, int32_t top, int32_t w, int32_t h, bool grey) {
    clsJPG j;
    j.setGrayscale(grey);
    // Offset of the rectangle's first pixel: left 3, top 5 in a picture 40 wide is (5 * 40 + 3) *
    // 4 = 812 bytes.
    const uint8_t* start = p.px.data() + (static_cast<size_t>(top) * p.w + left) * 4;
    // The stride stays that of the whole picture, which skips the pixels outside the rectangle.
    // EXPECT is used since ASSERT can't return from a function with a result.
    EXPECT_TRUE(j.SampleBits(start, w, h, p.w * 4, 4, true));
    Bytes f;
    EXPECT_TRUE(j.EncodeToBytes(f));
    return f;
}

// A device context holding a 32-bit section with the picture.
struct SectionDC {
    win::HDC dc = nullptr;
    win::HBITMAP bmp = nullptr;
    win::HGDIOBJ old = nullptr;
    // If the section can't be made, bmp stays null for the test to check, and old stays null so
    // the destructor has nothing to put back.
    SectionDC(const Bgra& p, bool topDown) {
        dc = win::CreateCompatibleDC(nullptr);
        win::BITMAPINFOHEADER hdr;
        hdr.biWidth = p.w;
        // A negative height asks for a section whose first row in memory is the top one.
        hdr.biHeight = topDown ? -p.h : p.h;
        hdr.biBitCount = 32;
        void* bits = nullptr;
        bmp = win::CreateDIBSection(dc, hdr, nullptr, &bits);
        if (!bmp) return;
        auto* b = static_cast<uint8_t*>(bits);
        for (int y = 0; y < p.h; ++y) {
            // In a bottom-up section of 30 rows, picture row 0 goes to memory row 29. Rows of
            // 32-bit pixels end on a four-byte boundary by themselves, so p.w * 4 is the full
            // stride.
            int memRow = topDown ? y : p.h - 1 - y;
            std::copy_n(&p.px[static_cast<size_t>(y) * p.w * 4], p.w * 4, b + static_cast<size_t>(memRow) * p.w * 4);
        }
        old = win::SelectObject(dc, bmp);
    }
    ~SectionDC() {
        // The order matters: a bitmap can't be deleted while it is selected into a device context,
        // so the former one goes back first, and the context goes last.
        if (old) win::SelectObject(dc, old);
        if (bmp) win::DeleteObject(bmp);
        if (dc) win::DeleteDC(dc);
    }
};

TEST(JpegDevice, SampleHDCMatchesPlainRows) {
    struct Case {
        const char* name;
        int32_t left, top, w, h;
        bool topDown, grey;
    };
    // The one-pixel case takes the last pixel of the 40 x 30 picture, where an offset wrong by one
    // would leave the bitmap.
    const Case cases[] = {
        {"whole picture, bottom-up section", 0, 0, 40, 30, false, false},
        {"whole picture, top-down section, grey", 0, 0, 40, 30, true, true},
        {"odd rectangle inside", 3, 5, 17, 9, false, false},
        {"one pixel", 39, 29, 1, 1, true, false},
    };
    Bgra p = MakePicture(40, 30, 5);
    for (const Case& c : cases) {
        SectionDC src(p, c.topDown);
        ASSERT_TRUE(src.bmp) << c.name;
        clsJPG j;
        j.setGrayscale(c.grey);
        // Size comes before position in this call, unlike in Reference.
        ASSERT_TRUE(j.SampleHDC(src.dc, c.w, c.h, c.left, c.top)) << c.name;
        Bytes f;
        ASSERT_TRUE(j.EncodeToBytes(f)) << c.name;
        EXPECT_EQ(f, Reference(p, c.left, c.top, c.w, c.h, c.grey)) << c.name;
    }
}

TEST(JpegDevice, SampleHDCRefusals) {
    clsJPG j;
    EXPECT_FALSE(j.SampleHDC(nullptr, 8, 8, 0, 0));
    Bgra p = MakePicture(8, 8, 1);
    SectionDC src(p, false);
    EXPECT_FALSE(j.SampleHDC(src.dc, 0, 8, 0, 0));
    EXPECT_FALSE(j.SampleHDC(src.dc, 8, -1, 0, 0));
    Bytes f;
    // The refused calls must leave the object without a picture, so encoding is refused as well.
    EXPECT_FALSE(j.EncodeToBytes(f)) << "nothing sampled";
}

TEST(JpegDevice, SampleDIBMatchesPlainRows) {
    Bgra p = MakePicture(23, 14, 9);
    // One reference serves four layouts, because neither the depth nor the row order may change
    // the file.
    const Bytes reference = Reference(p, 0, 0, 23, 14, false);
    struct Case {
        const char* name;
        int bpp;
        bool firstRowIsTop;
    };
    const Case cases[] = {{"32-bit, first row the top", 32, true},
                          {"32-bit, first row the bottom", 32, false},
                          {"24-bit, first row the top", 24, true},
                          {"24-bit, first row the bottom", 24, false}};
    for (const Case& c : cases) {
        // Rows are rounded up to four bytes: at 24 bits, 23 pixels are 69 bytes and (552 + 31) /
        // 32 * 4 gives 72; at 32 bits the result is 92, with no padding.
        const int32_t stride = ((23 * c.bpp + 31) / 32) * 4;
        Bytes rows(static_cast<size_t>(stride) * 14, 0);
        for (int y = 0; y < 14; ++y) {
            int r = c.firstRowIsTop ? y : 13 - y;
            for (int x = 0; x < 23; ++x)
                for (int ch = 0; ch < c.bpp / 8; ++ch)
                    rows[static_cast<size_t>(r) * stride + x * (c.bpp / 8) + ch] =
                        p.px[(static_cast<size_t>(y) * 23 + x) * 4 + ch];
        }
        clsWyDIB dib;
        // The colour table must be an array even when the depth needs none.
        ASSERT_TRUE(dib.CreateDIBFromArray(23, 14, c.bpp, rows, Bytes{0}, c.firstRowIsTop, false)) << c.name;
        clsJPG j;
        ASSERT_TRUE(j.SampleDIB(dib)) << c.name;
        Bytes f;
        ASSERT_TRUE(j.EncodeToBytes(f)) << c.name;
        EXPECT_EQ(f, reference) << c.name;
    }
}

TEST(JpegDevice, SampleDIBOfAPalettedBitmapUsesItsColours) {
    // An 8-bit bitmap: index i has the colour (blue i, green 255 - i, red 2i).
    const int32_t w = 12, h = 10, stride = 12;
    Bytes rows(static_cast<size_t>(stride) * h), pal(256 * 4, 0);
    for (int i = 0; i < 256; ++i) {
        pal[static_cast<size_t>(i) * 4] = static_cast<uint8_t>(i);
        pal[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(255 - i);
        // The cast keeps the low eight bits, so index 200 has the red value 400 - 256 = 144.
        pal[static_cast<size_t>(i) * 4 + 2] = static_cast<uint8_t>(2 * i);
    }
    // The same picture with its colours looked up. Alpha stays 0 and has no effect on the file.
    Bgra expanded{w, h, Bytes(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The largest index is 11 * 20 + 9 * 3 = 247, so nothing wraps and the indices spread
            // over most of the palette.
            uint8_t idx = static_cast<uint8_t>(x * 20 + y * 3);
            rows[static_cast<size_t>(y) * stride + x] = idx;
            for (int ch = 0; ch < 3; ++ch)
                expanded.px[(static_cast<size_t>(y) * w + x) * 4 + ch] = pal[static_cast<size_t>(idx) * 4 + ch];
        }
    clsWyDIB dib;
    ASSERT_TRUE(dib.CreateDIBFromArray(w, h, 8, rows, pal, true, false));
    clsJPG j;
    ASSERT_TRUE(j.SampleDIB(dib));
    Bytes f;
    ASSERT_TRUE(j.EncodeToBytes(f));
    EXPECT_EQ(f, Reference(expanded, 0, 0, w, h, false));
}

}  // namespace
