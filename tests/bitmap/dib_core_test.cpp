// The bitmap object: creation, queries, colour tables, cloning and release.
#include <gtest/gtest.h>

#include <cstring>

#include "bitmap/clsWyDIB.h"
#include "platform/bytes.h"
#include "support/dibtools.h"

using namespace dibtools;

namespace {

// Pixel k of a 32-bit bitmap in memory order, as B, G, R, A.
std::vector<uint8_t> Bytes32(const clsWyDIB& d) {
    // Copies DIBSize() bytes, row padding included, so it serves 8-bit bitmaps as well: a 3 x 2
    // picture at 8 bits gives 8 bytes, two of them padding.
    return std::vector<uint8_t>(d.DIBBitsPtr(), d.DIBBitsPtr() + d.DIBSize());
}

// Returns the colour table of the section itself, not the copy the object stores for
// GetDIBPalette; the two can differ. The vector starts empty and stays so for a 24-bit bitmap,
// because GetPaletteFromDIB8BPP then writes nothing.
std::vector<uint8_t> Table(const clsWyDIB& d) {
    std::vector<uint8_t> t;
    const_cast<clsWyDIB&>(d).GetPaletteFromDIB8BPP(t);
    return t;
}

}  // namespace

TEST(DibCore, BlankLayout) {
    struct C {
        const char* name;
        int32_t w, h, bpp;
        int32_t scanline, size;
    };
    // Rows are rounded up to a multiple of 4 bytes. Three pixels at 24 bits are 9 bytes, stored as
    // 12; nine at 4 bits are 36 bits, which need 5 bytes and take 8; 33 at 1 bit also spill into a
    // fifth byte and take 8. The size is the row length times the height.
    const C cases[] = {
        {"24bpp_3x2", 3, 2, 24, 12, 24}, {"1bpp_1x1", 1, 1, 1, 4, 4},    {"32bpp_5x1", 5, 1, 32, 20, 20},
        {"4bpp_9x3", 9, 3, 4, 8, 24},    {"8bpp_5x2", 5, 2, 8, 8, 16},   {"1bpp_33x2", 33, 2, 1, 8, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(c.w, c.h, c.bpp, 0, false));
        EXPECT_EQ(d.BytesPerScanline(), c.scanline);
        EXPECT_EQ(d.DIBSize(), c.size);
        EXPECT_EQ(d.DIBbpp(), c.bpp);
        EXPECT_EQ(d.DIBWidth(), c.w);
        EXPECT_EQ(d.DIBHeight(), c.h);
        EXPECT_NE(d.DIBhDC(), nullptr);
        EXPECT_NE(d.DIBhDIB(), nullptr);
        // For an uncompressed DIB the format lets biSizeImage be 0; here it has to hold the real
        // byte count.
        EXPECT_EQ(d.Header().biSizeImage, static_cast<uint32_t>(c.size));
    }
}

TEST(DibCore, BlankRefusesOtherDepthsAndKeepsWhatItHeld) {
    for (int bpp : {16, 2, 0, 64}) {
        SCOPED_TRACE(bpp);
        clsWyDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(4, 4, 24, 0xFF, false));
        // The same handle after the refusal shows that the depth is checked before the old bitmap
        // is released, so a failed call costs the caller nothing.
        win::HBITMAP before = d.DIBhDIB();
        EXPECT_FALSE(d.CreateBlankDIB(2, 2, bpp, 0, false));
        EXPECT_EQ(d.DIBhDIB(), before);
        EXPECT_EQ(d.DIBWidth(), 4);
        EXPECT_EQ(d.DIBbpp(), 24);
    }
}

TEST(DibCore, BlankPalettedPutsBackgroundInEntryOne) {
    clsWyDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(16, 16, 4, 0xFF0000, false));
    std::vector<uint8_t> stored(64, 0xEE);
    d.GetDIBPalette(stored);
    std::vector<uint8_t> expected(64, 0);
    // A COLORREF keeps blue in its third byte, while a table entry is B, G, R, 0. So 0xFF0000
    // becomes 255 in the first byte of entry 1, at offset 4. The pixels stay at index 0 and show
    // black.
    expected[4] = 255;  // blue of &HFF0000
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(Table(d), expected);
    for (int32_t i = 0; i < d.DIBSize(); ++i) ASSERT_EQ(d.DIBBitsPtr()[i], 0) << i;
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 3, 3), win::RGB(0, 0, 0));
}

TEST(DibCore, Blank32IsFilledWithAlphaZero) {
    clsWyDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(3, 2, 32, win::RGB(10, 20, 30), true));
    EXPECT_FALSE(d.DIBhasAlpha());
    EXPECT_TRUE(d.BottomUp());
    // The last argument true gives a negative height, which in a DIB header means that the top row
    // comes first in memory. BottomUp() answers true for this layout.
    EXPECT_EQ(d.Header().biHeight, -2);
    EXPECT_EQ(d.DIBBackColor(), win::RGB(10, 20, 30));
    for (size_t k = 0; k < 6; ++k) {
        const uint8_t* p = d.DIBBitsPtr() + 4 * k;
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{30, 20, 10, 0})) << k;
    }
}

TEST(DibCore, FromArrayAlphaTable) {
    struct C {
        const char* name;
        int alphaAt;  // pixel given alpha 1, or -1
        bool store;
        int bpp;
        bool hasAlpha, alphaExists;
    };
    // An array whose fourth bytes are all 0 is recorded as 24 bits, though its memory keeps 4
    // bytes a pixel. A single alpha of 1 makes it 32, even in the last pixel, so a search may not
    // stop early. Storing the alpha plane is a separate choice: without it the bitmap has alpha
    // but no plane.
    const C cases[] = {
        {"no_alpha_records_24", -1, true, 24, false, false},
        {"alpha_stored", 5, true, 32, true, true},
        {"alpha_not_stored", 5, false, 32, true, false},
        {"alpha_in_last_pixel", 11, true, 32, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t w = 4, h = 3;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 4 == 3) ? 0 : static_cast<uint8_t>(i);
        if (c.alphaAt >= 0) px[4 * c.alphaAt + 3] = 1;
        clsWyDIB d;
        // The one-byte palette stands for "no table": an empty vector would be refused, even at
        // depths that have none.
        ASSERT_TRUE(d.CreateDIBFromArray(w, h, 32, px, {0}, false, c.store));
        EXPECT_EQ(d.DIBbpp(), c.bpp);
        EXPECT_EQ(d.BytesPerScanline(), 4 * w);
        EXPECT_EQ(d.Header().biBitCount, 32);
        EXPECT_EQ(d.DIBhasAlpha(), c.hasAlpha);
        EXPECT_EQ(d.ArrAlphaExist(), c.alphaExists);
        EXPECT_EQ(Bytes32(d), px);
        // A 1 x 1 plane holding 77 shows whether getAlphaByte writes to its argument: with a
        // stored plane it has to become w x h.
        pix::ByteGrid plane(1, 1, 77);
        d.getAlphaByte(plane);
        if (c.alphaExists) {
            ASSERT_EQ(plane.width(), w);
            ASSERT_EQ(plane.height(), h);
            // The plane follows memory order, so alphaAt 5 with w = 4 is found at x 1, y 1, and 11
            // at x 3, y 2.
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    EXPECT_EQ(plane(x, y), (y * w + x == c.alphaAt) ? 1 : 0) << x << "," << y;
        } else {
            EXPECT_EQ(plane, pix::ByteGrid(1, 1, 77));  // untouched
        }
    }
}

TEST(DibCore, FromArrayRefusals) {
    struct C {
        const char* name;
        int32_t w, h, bpp;
        size_t arr, pal;
        bool emptiesOld;  // the old bitmap is gone after the refusal
    };
    // Refusals come in two stages. Empty vectors are turned away before anything is released. A
    // wrong size is found after the old bitmap is gone: 3 x 2 at 24 bits needs exactly 2 rows of
    // 12 bytes, so 23 and 25 both fail, and an 8-bit table needs 1024 bytes, so 1020 is one entry
    // short.
    const C cases[] = {
        {"array_one_byte_short", 3, 2, 24, 23, 1, true},
        {"array_one_byte_long", 3, 2, 24, 25, 1, true},
        {"palette_short", 4, 1, 8, 4, 1020, true},
        {"empty_array", 3, 2, 24, 0, 1, false},
        {"empty_palette", 3, 2, 24, 24, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(2, 2, 32, 0, false));
        EXPECT_FALSE(d.CreateDIBFromArray(c.w, c.h, c.bpp, std::vector<uint8_t>(c.arr, 1),
                                          std::vector<uint8_t>(c.pal, 0), false, false));
        EXPECT_EQ(d.DIBhDIB() == nullptr, c.emptiesOld);
        if (!c.emptiesOld) {
            EXPECT_EQ(d.DIBWidth(), 2);
        }
    }
}

TEST(DibCore, FromArrayPaletted) {
    std::vector<uint8_t> pal16(64, 0);
    pal16[4] = 1, pal16[5] = 2, pal16[6] = 3;  // entry 1
    pal16[12] = 200;                           // entry 3, blue
    clsWyDIB d;
    // At 4 bits the high half of a byte is the left pixel, so 0x13 is index 1 and then index 3.
    // The other three bytes pad the row.
    ASSERT_TRUE(d.CreateDIBFromArray(2, 1, 4, {0x13, 0, 0, 0}, pal16, true, false));
    EXPECT_EQ(d.DIBbpp(), 4);
    EXPECT_EQ(Table(d), pal16);
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 0, 0), win::RGB(3, 2, 1));
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 1, 0), win::RGB(0, 0, 200));
}

TEST(DibCore, ClearUpIsHarmlessAndKeepsStoreOption) {
    clsWyDIB d;
    // ClearUp has to work on an object that never held a bitmap and again on one just cleared. The
    // store option is a setting, not part of the bitmap, and outlives the calls.
    d.ClearUp();
    d.setStoreDIBAlpha(true);
    ASSERT_TRUE(d.CreateBlankDIB(2, 2, 8, 0, false));
    d.ClearUp();
    d.ClearUp();
    EXPECT_EQ(d.DIBhDIB(), nullptr);
    EXPECT_EQ(d.DIBhDC(), nullptr);
    EXPECT_EQ(d.DIBWidth(), 0);
    EXPECT_EQ(d.DIBHeight(), 0);
    EXPECT_EQ(d.DIBbpp(), 0);
    EXPECT_EQ(d.BytesPerScanline(), 0);
    EXPECT_EQ(d.DIBBitsPtr(), nullptr);
    EXPECT_TRUE(d.StoreDIBAlpha());
}

TEST(DibCore, AlphaOver0Below255) {
    struct C {
        const char* name;
        std::vector<uint8_t> alphas;
        bool expected;
    };
    // The question is whether a pixel is partly transparent: 0 and 255 together do not count,
    // while one value of 1 or 254 does, wherever it stands. IsAlphaChannelUsed differs, since it
    // accepts 0 mixed with 255.
    const C cases[] = {
        {"all_0", {0, 0, 0, 0}, false},
        {"0_and_255", {0, 255, 255, 0}, false},
        {"one_128", {0, 255, 128, 0}, true},
        {"one_1", {1, 0, 0, 0}, true},
        {"one_254_last", {255, 255, 255, 254}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> px(16, 9);
        for (int k = 0; k < 4; ++k) px[4 * k + 3] = c.alphas[k];
        clsWyDIB d;
        ASSERT_TRUE(d.CreateDIBFromArray(2, 2, 32, px, {0}, false, false));
        EXPECT_EQ(d.DIB_Alpha_Over_0_Below_255(d), c.expected);
    }
    clsWyDIB empty;
    EXPECT_FALSE(empty.DIB_Alpha_Over_0_Below_255(empty));
}

TEST(DibCore, ColourTables) {
    clsWyDIB d4;
    ASSERT_TRUE(d4.CreateBlankDIB(2, 2, 4, 0, false));
    // 10 bytes: two whole entries.
    d4.SetPaletteToDIB8BPP({1, 2, 3, 0, 4, 5, 6, 0, 7, 8});
    std::vector<uint8_t> t;
    // The result is the number of entries, and t is resized to the whole table. The stray 7 and 8
    // do not fill a third entry, so entry 2 stays zero instead of being half written.
    EXPECT_EQ(d4.GetPaletteFromDIB8BPP(t), 16);
    ASSERT_EQ(t.size(), 64u);
    EXPECT_EQ(std::vector<uint8_t>(t.begin(), t.begin() + 12),
              (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0}));
    // The stored table is not the section's.
    std::vector<uint8_t> stored(8, 0xEE);
    d4.GetDIBPalette(stored);
    EXPECT_EQ(stored, (std::vector<uint8_t>(8, 0)));

    clsWyDIB d24;
    ASSERT_TRUE(d24.CreateBlankDIB(2, 2, 24, 0, false));
    std::vector<uint8_t> keep = {9, 9, 9};
    // Above 8 bits there is no table: the result is 0 and the vector keeps its old contents, so
    // callers must look at the result before they use the vector.
    EXPECT_EQ(d24.GetPaletteFromDIB8BPP(keep), 0);
    EXPECT_EQ(keep, (std::vector<uint8_t>{9, 9, 9}));

    clsWyDIB d8;
    ASSERT_TRUE(d8.CreateBlankDIB(2, 2, 8, win::RGB(1, 2, 3), false));
    std::vector<uint8_t> four(4, 0xEE);
    // GetDIBPalette fills as many bytes as the vector already has, so the caller must size it
    // first. The background in entry 1 appears once there is room for 8 bytes.
    d8.GetDIBPalette(four);  // entry 0 only
    EXPECT_EQ(four, (std::vector<uint8_t>{0, 0, 0, 0}));
    std::vector<uint8_t> eight(8, 0xEE);
    d8.GetDIBPalette(eight);
    EXPECT_EQ(eight, (std::vector<uint8_t>{0, 0, 0, 0, 3, 2, 1, 0}));
}

TEST(DibCore, PaletteIndexAt) {
    std::vector<uint8_t> pal(1024, 0);
    std::vector<uint8_t> px = {5, 6, 7, 0, 8, 9, 10, 0};  // 3 x 2, rows of 4 bytes
    clsWyDIB d;
    ASSERT_TRUE(d.CreateDIBFromArray(3, 2, 8, px, pal, false, false));
    struct C {
        int32_t x, y;
        uint8_t expected;
    };
    // The y counts memory rows: (0, 1) is byte 4, value 8. Positions outside the bitmap give 0,
    // and so does the padding column at (3, 1). As 0 is also a valid index, the result alone does
    // not reveal a bad position.
    const C cases[] = {{0, 0, 5}, {2, 0, 7}, {0, 1, 8}, {2, 1, 10}, {3, 1, 0}, {-1, 0, 0}, {0, 2, 0}, {4, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(d.PaletteIndex_In_DIB_XY(d, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(DibCore, CloneEightBit) {
    std::vector<uint8_t> pal(1024, 0);
    // Blue rises while red falls, so no two entries are alike and a shifted table or swapped
    // channels would show.
    for (int i = 0; i < 256; ++i) pal[4 * i] = static_cast<uint8_t>(i), pal[4 * i + 2] = static_cast<uint8_t>(255 - i);
    std::vector<uint8_t> px = {1, 2, 3, 0, 4, 5, 6, 0};
    clsWyDIB src, dst;
    ASSERT_TRUE(src.CreateDIBFromArray(3, 2, 8, px, pal, false, false));
    // The flag is set on an 8-bit source to show that the clone does not inherit it.
    src.setDIBhasAlpha(true);
    src.CloneDIB(src, dst, 0, false);
    EXPECT_EQ(dst.DIBbpp(), 8);
    EXPECT_EQ(Table(dst), pal);
    EXPECT_EQ(Bytes32(dst), px);
    EXPECT_FALSE(dst.DIBhasAlpha());
    std::vector<uint8_t> stored(1024);
    dst.GetDIBPalette(stored);
    EXPECT_EQ(stored, pal);
}

// A 32-bit section recorded as 24 bits clones at 32 bits: rows of 4 bytes a
// pixel, every byte kept (a 24-bit clone would have rows of another length
// and garbled pixels).
TEST(DibCore, CloneRecorded24KeepsThirtyTwoBitLayout) {
    const int32_t w = 3, h = 2;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 4 == 3) ? 0 : static_cast<uint8_t>(10 + i);
    clsWyDIB src, dst;
    ASSERT_TRUE(src.CreateDIBFromArray(w, h, 32, px, {0}, false, false));
    ASSERT_EQ(src.DIBbpp(), 24);
    src.CloneDIB(src, dst, 0xFFFFFF, false);
    EXPECT_EQ(dst.Header().biBitCount, 32);
    // Both depths are carried over although they differ: biBitCount describes the memory layout,
    // DIBbpp() the recorded depth. Code that steps through pixels has to use the first.
    EXPECT_EQ(dst.DIBbpp(), 24);
    EXPECT_EQ(dst.BytesPerScanline(), 4 * w);
    EXPECT_EQ(Bytes32(dst), px);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            EXPECT_EQ(win::GetPixel(dst.DIBhDC(), x, y), win::GetPixel(src.DIBhDC(), x, y));
}

TEST(DibCore, CloneOfEmptyLeavesTheDestination) {
    // Depth 0 is refused before anything is released.
    clsWyDIB src, dst;
    ASSERT_TRUE(dst.CreateBlankDIB(2, 2, 24, 0, false));
    win::HBITMAP before = dst.DIBhDIB();
    src.CloneDIB(src, dst, 0, false);
    EXPECT_EQ(dst.DIBhDIB(), before);
}

TEST(DibCore, PixelViews) {
    clsWyDIB d32, d8, empty;
    ASSERT_TRUE(d32.CreateBlankDIB(3, 2, 32, win::RGB(1, 2, 3), false));
    ASSERT_TRUE(d8.CreateBlankDIB(3, 2, 8, 0, false));
    auto v = clsWyDIB::MapDIBPixels(d32);
    ASSERT_TRUE(v);
    EXPECT_EQ(v.width, 3);
    v(2, 1).rgbRed = 99;
    // The view writes straight into the bitmap's memory. In a bitmap 3 wide, (2, 1) is pixel 5,
    // and its red byte lies at 5 * 4 + 2 = 22.
    EXPECT_EQ(d32.DIBBitsPtr()[4 * (1 * 3 + 2) + 2], 99);
    EXPECT_FALSE(clsWyDIB::MapDIBPixels(d8));  // the view would be larger than the memory
    EXPECT_FALSE(clsWyDIB::MapDIBPixels(empty));
    auto b = clsWyDIB::MapScanlineBytes(d8);
    ASSERT_TRUE(b);
    EXPECT_EQ(b.rowBytes, 4);
    EXPECT_EQ(b.height, 2);
}

// ------------------------------------------------------------ BMP files

// A missing file leaves the object as it was; a short file is judged by its
// contents (small valid files read, see the reader's tests): junk is refused
// and the object emptied.
TEST(DibFile, ShortOrMissingFile) {
    ScratchDir dir;
    WriteBytes(dir / "short.bmp", std::vector<uint8_t>(65, 'B'));
    struct Case {
        std::string path;
        bool keeps;
    } cases[] = {{dir / "missing.bmp", true}, {dir / "short.bmp", false}};
    for (const auto& c : cases) {
        clsWyDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(2, 2, 24, 0, false));
        EXPECT_FALSE(d.CreateDIBFromFile(c.path, false, false));
        EXPECT_EQ(d.DIBhDIB() != nullptr, c.keeps) << c.path;
    }
}

TEST(DibFile, RefusedFileLeavesTheObjectEmpty) {
    ScratchDir dir;
    std::vector<uint8_t> junk(200, 0);
    // The signature is right but the header behind it is all zero, so it is the header that gets
    // the file refused. By then the old 2 x 2 bitmap has been given up, unlike with a missing
    // file.
    junk[0] = 'B', junk[1] = 'M';
    WriteBytes(dir / "junk.bmp", junk);
    clsWyDIB d;
    ASSERT_TRUE(d.CreateBlankDIB(2, 2, 24, 0, false));
    EXPECT_FALSE(d.CreateDIBFromFile(dir / "junk.bmp", false, false));
    EXPECT_EQ(d.DIBhDIB(), nullptr);
}

namespace {

// Colour of image pixel (x, top row y) of a file as ImageMagick decodes it.
struct Rgba {
    std::vector<uint8_t> v;
    int w;
    win::COLORREF at(int x, int y) const {
        const uint8_t* p = &v[(static_cast<size_t>(y) * w + x) * 4];
        return win::RGB(p[0], p[1], p[2]);
    }
    uint8_t alpha(int x, int y) const { return v[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

}  // namespace

// Files of every depth made by ImageMagick: the object shows the same
// colours, has the file's depth, and keeps its colour table.
TEST(DibFile, DepthsFromMagick) {
    DIB_NEED_TOOL("convert");
    struct C {
        const char* name;
        const char* args;
        int bpp;
    };
    // A width of 21 needs padding at each of these depths: the rows take 3 bytes at 1 bit, 11 at
    // 4, 21 at 8 and 63 at 24, none a multiple of 4. A wrong row length would therefore garble the
    // colours.
    const C cases[] = {
        {"bilevel_1", "-type Bilevel BMP3:", 1},
        {"palette_4", "-colors 9 -type Palette -compress None BMP3:", 4},
        {"palette_8", "-colors 60 -type Palette -compress None BMP3:", 8},
        {"rle_8", "-colors 60 -type Palette -compress RLE BMP3:", 8},
        {"truecolor_24", "-type TrueColor BMP3:", 24},
        {"rgb565_16_read_as_24", "-type TrueColor -define bmp:subtype=RGB565 BMP:", 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const int w = 21, h = 7;
        ASSERT_TRUE(RunCmd("convert rose: -crop 21x7+20+20 +repage " +
                           std::string(c.args) + Quote(dir / "x.bmp")));
        Rgba ref{{}, w};
        ASSERT_TRUE(MagickRGBA(dir / "x.bmp", ref.v));
        clsWyDIB d;
        ASSERT_TRUE(d.CreateDIBFromFile(dir / "x.bmp", false, false));
        EXPECT_EQ(d.DIBbpp(), c.bpp);
        EXPECT_FALSE(d.BottomUp());
        EXPECT_GT(d.Header().biHeight, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(win::GetPixel(d.DIBhDC(), x, y), ref.at(x, y)) << x << "," << y;
        if (c.bpp <= 8) {
            // The table size in bytes is 4 << bpp: 8, 64 or 1024. After loading, the stored copy
            // and the section's table have to agree.
            std::vector<uint8_t> stored(4u << c.bpp);
            d.GetDIBPalette(stored);
            EXPECT_EQ(stored, Table(d));
        }
    }
}

TEST(DibFile, OpaqueFileAskedTopFirstHasTopRowInMemoryRowZero) {
    DIB_NEED_TOOL("convert");
    ScratchDir dir;
    const int w = 5, h = 4;
    ASSERT_TRUE(RunCmd("convert -size 5x4 gradient:white-black -type TrueColor BMP3:" + Quote(dir / "g.bmp")));
    Rgba ref{{}, w};
    ASSERT_TRUE(MagickRGBA(dir / "g.bmp", ref.v));
    for (bool top : {false, true}) {
        SCOPED_TRACE(top);
        clsWyDIB d;
        ASSERT_TRUE(d.CreateDIBFromFile(dir / "g.bmp", top, false));
        // The flag stays false in both orders, so it does not tell a caller that the rows were
        // turned. The gradient gives each row its own grey, which is why column 0 is enough to
        // identify it.
        EXPECT_FALSE(d.BottomUp());
        for (int row = 0; row < h; ++row) {
            const uint8_t* p = d.DIBBitsPtr() + static_cast<size_t>(row) * d.BytesPerScanline();
            const int imageRow = top ? row : h - 1 - row;
            EXPECT_EQ(win::RGB(p[2], p[1], p[0]), ref.at(0, imageRow)) << row;
        }
    }
}

TEST(DibFile, ThirtyTwoBitWithAlphaIsNeverTurned) {
    DIB_NEED_TOOL("convert");
    ScratchDir dir;
    const int w = 4, h = 3;
    ASSERT_TRUE(RunCmd("convert -size 4x3 gradient:'#ff000080'-'#0000ffff' -type TrueColorAlpha BMP:" +
                       Quote(dir / "a.bmp")));
    Rgba ref{{}, w};
    ASSERT_TRUE(MagickRGBA(dir / "a.bmp", ref.v));
    clsWyDIB d;
    // The top row is asked for first, but this file has alpha in use, so its rows stay in file
    // order. The alpha plane has to follow the same order as the pixels, or the two would no
    // longer match.
    ASSERT_TRUE(d.CreateDIBFromFile(dir / "a.bmp", true, true));
    EXPECT_EQ(d.DIBbpp(), 32);
    EXPECT_TRUE(d.DIBhasAlpha());
    ASSERT_TRUE(d.ArrAlphaExist());
    pix::ByteGrid plane;
    d.getAlphaByte(plane);
    for (int row = 0; row < h; ++row) {
        // Memory row 0 is still the bottom row.
        const uint8_t* p = d.DIBBitsPtr() + static_cast<size_t>(row) * d.BytesPerScanline();
        EXPECT_EQ(p[3], ref.alpha(0, h - 1 - row)) << row;
        EXPECT_EQ(plane(0, row), ref.alpha(0, h - 1 - row)) << row;
    }
}

TEST(DibFile, OpaqueThirtyTwoBitFileRecords24) {
    ScratchDir dir;
    // A V3 32-bit BI_RGB file whose fourth bytes are all 0.
    std::vector<uint8_t> f(54 + 8, 0);
    f[0] = 'B', f[1] = 'M';
    pix::WriteLE32(f.data() + 2, 62), pix::WriteLE32(f.data() + 10, 54), pix::WriteLE32(f.data() + 14, 40);
    pix::WriteLE32(f.data() + 18, 2), pix::WriteLE32(f.data() + 22, 1), pix::WriteLE16(f.data() + 26, 1);
    pix::WriteLE16(f.data() + 28, 32);
    f[54] = 1, f[55] = 2, f[56] = 3, f[58] = 4;
    f.resize(70, 0);  // room to pass the 66-byte test
    WriteBytes(dir / "o.bmp", f);
    clsWyDIB d;
    ASSERT_TRUE(d.CreateDIBFromFile(dir / "o.bmp", false, true));
    EXPECT_EQ(d.DIBbpp(), 24);
    EXPECT_EQ(d.Header().biBitCount, 32);
    // Two pixels fill 8 bytes at 32 bits and, once padded, at 24 bits too. It is biBitCount that
    // proves the 4-byte layout was kept.
    EXPECT_EQ(d.BytesPerScanline(), 8);
    EXPECT_FALSE(d.DIBhasAlpha());
    EXPECT_FALSE(d.ArrAlphaExist());
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 0, 0), win::RGB(3, 2, 1));
}
