// The bitmap object: colour counts, depth analysis, clipboard, recolouring,
// turns, masks, fills and the painted area.
#include <gtest/gtest.h>

#include <functional>

#include "bitmap/clsWyDIB.h"
#include "platform/clipboard.h"
#include "support/pixels.h"

namespace {

using pixtest::Make32;
using pixtest::Q;

// A bitmap of n pixels in one row, pixel i of colour list[i].
void Row(clsWyDIB& d, const std::vector<win::RGBQUAD>& list) {
    // The width comes from the list's length. With a single row, memory order and picture order
    // are the same, so tests built on this need not turn rows round.
    Make32(d, static_cast<int32_t>(list.size()), 1, [&](int32_t x, int32_t) { return list[x]; });
}

// Blue repeats after 256 entries, but green has then moved on by 36 or 37, so the colours stay
// distinct: entry 0 is (0, 0, 200) and entry 256 is (0, 36, 200) in Q's order. Both bytes wrap
// together at 1792, which is the largest n without a repeat.
std::vector<win::RGBQUAD> Distinct(int n) {
    std::vector<win::RGBQUAD> v;
    for (int i = 0; i < n; ++i) v.push_back(Q(static_cast<uint8_t>(i), static_cast<uint8_t>(i / 7), 200));
    return v;
}

using pixtest::Same;

}  // namespace

TEST(DibAnalysis, SmallestDepth) {
    const win::RGBQUAD K = Q(0, 0, 0), W = Q(255, 255, 255), R = Q(0, 0, 255), N = Q(1, 1, 1);
    std::vector<win::RGBQUAD> vga;
    const uint8_t kVga[16][3] = {{0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                 {0, 0, 128},   {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},     {255, 255, 0},
                                 {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    // Q wants blue first, so the three bytes of each table row are passed in reverse.
    for (const auto& c : kVga) vga.push_back(Q(c[2], c[1], c[0]));
    std::vector<win::RGBQUAD> vgaPlusOne = vga;
    // One colour outside the standard sixteen brings the count to 17, one more than 4 bits can
    // index.
    vgaPlusOne.push_back(N);
    struct C {
        const char* name;
        std::vector<win::RGBQUAD> px;
        // When set, a small set of colours must also belong to the standard ones to get a low
        // depth. Black with (1, 1, 1) is 4 without the check and 8 with it.
        bool check16;
        int16_t expected;
    };
    const C cases[] = {
        {"all_white", {W, W, W}, false, 1},
        {"all_black", {K, K}, true, 1},
        {"black_and_white_checked", {K, W, K, W}, true, 1},
        {"red_only", {R, R}, false, 4},
        {"red_only_checked", {R, R}, true, 4},
        {"black_and_1_1_1", {K, N, K}, false, 4},
        {"black_and_1_1_1_checked", {K, N, K}, true, 8},
        {"sixteen_standard_checked", vga, true, 4},
        {"seventeen_colours", vgaPlusOne, false, 8},
        {"sixteen_other_colours", Distinct(16), false, 4},
        {"256_colours", Distinct(256), false, 8},
        {"257_colours", Distinct(257), false, 24},
        {"257_colours_repeating", [] {
             // Ten repeats make 266 pixels of 256 colours, so the result of 8 shows that colours
             // are counted, not pixels.
             auto v = Distinct(256);
             v.insert(v.end(), v.begin(), v.begin() + 10);
             return v;
         }(), false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        Row(d, c.px);
        EXPECT_EQ(d.BPPperActualDIB(d, c.check16), c.expected);
    }
    clsWyDIB empty, alpha;
    EXPECT_EQ(empty.BPPperActualDIB(empty, false), 0);
    Row(alpha, {K, K});
    // Both pixels are black, which would otherwise give 1; the alpha flag alone raises the answer
    // to 32.
    alpha.setDIBhasAlpha(true);
    EXPECT_EQ(alpha.BPPperActualDIB(alpha, false), 32);
    // Other depths are read through their colours.
    clsWyDIB d8;
    std::vector<uint8_t> pal(1024, 0);
    // A palette entry takes four bytes, so bytes 4 to 6 make entry 1 white while the other entries
    // stay black.
    pal[4] = pal[5] = pal[6] = 255;
    // The three index bytes are padded to a row of four. The pixels are black, white, black, which
    // fits in 1 bit although the bitmap has 8.
    ASSERT_TRUE(d8.CreateDIBFromArray(3, 1, 8, {0, 1, 0, 0}, pal, false, false));
    EXPECT_EQ(d8.BPPperActualDIB(d8, true), 1);
}

TEST(DibAnalysis, CountColours) {
    clsWyDIB d;
    Row(d, {Q(1, 2, 3, 0), Q(1, 2, 3, 255), Q(1, 2, 3, 7)});
    EXPECT_EQ(d.CountColorsDIB(d), 1);  // alpha does not count
    Row(d, Distinct(300));
    EXPECT_EQ(d.CountColorsDIB(d), 300);

    // An 8-bit bitmap using 3 entries of different colours (of 256 all black but these).
    std::vector<uint8_t> pal(1024, 0);
    // Within an entry the bytes run blue, green, red. Entry 5 thus gets some blue, entry 9 some
    // green and entry 200 some red.
    pal[4 * 5] = 10, pal[4 * 9 + 1] = 20, pal[4 * 200 + 2] = 30;
    clsWyDIB d8;
    // Each row holds five indexes and three padding bytes. The padding is 0, and entry 0 is black,
    // so counting it by mistake would give 4 colours instead of 3.
    ASSERT_TRUE(d8.CreateDIBFromArray(5, 2, 8, {5, 9, 200, 5, 9, 0, 0, 0, 200, 200, 200, 200, 9, 0, 0, 0}, pal, false,
                                      false));
    EXPECT_EQ(d8.CountColorsDIB(d8), 3);

    clsWyDIB d24;
    // All 16 pixels share the fill colour, so the 24-bit count must be 1.
    ASSERT_TRUE(d24.CreateBlankDIB(4, 4, 24, win::RGB(9, 8, 7), false));
    EXPECT_EQ(d24.CountColorsDIB(d24), 1);
    clsWyDIB empty;
    EXPECT_EQ(empty.CountColorsDIB(empty), 0);
}

TEST(DibAnalysis, MultiColour) {
    struct C {
        const char* name;
        int32_t w, h;
        std::function<win::RGBQUAD(int32_t, int32_t)> px;
        bool expected;
    };
    // The odd pixel sits once at the very start and once at the end of the last memory row, so a
    // comparison that skips either end fails. A difference in alpha alone does not make a second
    // colour.
    const C cases[] = {
        {"one_colour", 5, 4, [](int32_t, int32_t) { return Q(3, 3, 3); }, false},
        {"differs_in_alpha_only", 5, 4, [](int32_t x, int32_t) { return Q(3, 3, 3, static_cast<uint8_t>(x)); }, false},
        {"last_memory_row_differs", 5, 4,
         [](int32_t x, int32_t y) { return (x == 4 && y == 3) ? Q(3, 3, 4) : Q(3, 3, 3); }, true},
        {"first_pixel_differs", 5, 4, [](int32_t x, int32_t y) { return (x + y == 0) ? Q(0, 0, 0) : Q(3, 3, 3); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        Make32(d, c.w, c.h, c.px);
        EXPECT_EQ(d.IsMultiColorDIB(d), c.expected);
    }
    clsWyDIB empty, d8;
    EXPECT_FALSE(empty.IsMultiColorDIB(empty));
    ASSERT_TRUE(d8.CreateBlankDIB(3, 3, 8, 0, false));
    EXPECT_FALSE(d8.IsMultiColorDIB(d8));
}

TEST(DibAnalysis, BitsPerPixelOfAPicture) {
    for (int bpp : {1, 4, 8, 24, 32}) {
        clsWyDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(2, 2, bpp, 0, false));
        EXPECT_EQ(d.BPPperActualPic(d.DIBhDIB()), bpp);
    }
    clsWyDIB d;
    EXPECT_EQ(d.BPPperActualPic(nullptr), -1);
    win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, 0);
    // A pen is a valid GDI handle but not a bitmap, so this case goes beyond the null test: the
    // kind of object has to be checked as well.
    EXPECT_EQ(d.BPPperActualPic(reinterpret_cast<win::HBITMAP>(static_cast<win::HGDIOBJ>(pen))), -1);
    // The test created the pen and must delete it itself.
    win::DeleteObject(pen);
}

TEST(DibAnalysis, ClipboardRoundTrip) {
    clsWyDIB src, dst;
    // Memory rows of a top-down bitmap: the picture's top row first.
    Make32(src, 3, 2, [](int32_t x, int32_t y) { return Q(static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 90), 7, 200); },
           true);
    src.CopyToClipboard();
    ASSERT_TRUE(pix::clipboard::HasImage());
    ASSERT_TRUE(dst.PasteFromClipboard(dst));
    EXPECT_EQ(dst.DIBWidth(), 3);
    EXPECT_EQ(dst.DIBHeight(), 2);
    EXPECT_EQ(dst.DIBbpp(), 32);
    // The source was top-down, but the pasted bitmap is bottom-up in memory, so the setting is not
    // carried through the clipboard.
    EXPECT_FALSE(dst.BottomUp());
    // The comparison goes through the device contexts because the two bitmaps store their rows in
    // opposite order. Comparing memory rows would fail although the pictures are equal.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(win::GetPixel(dst.DIBhDC(), x, y), win::GetPixel(src.DIBhDC(), x, y)) << x << "," << y;

    // Text on the clipboard: nothing to paste, the bitmap stays.
    pix::clipboard::SetText("not a picture");
    clsWyDIB keep;
    ASSERT_TRUE(keep.CreateBlankDIB(1, 1, 24, win::RGB(1, 2, 3), false));
    // A failed paste returns false and must leave the existing bitmap whole, so both its depth and
    // its pixel are looked at afterwards.
    EXPECT_FALSE(keep.PasteFromClipboard(keep));
    EXPECT_EQ(keep.DIBbpp(), 24);
    EXPECT_EQ(win::GetPixel(keep.DIBhDC(), 0, 0), win::RGB(1, 2, 3));

    // An empty object puts nothing on the clipboard.
    clsWyDIB empty;
    empty.CopyToClipboard();
    // The text set earlier is still there, so copying an empty object does not clear the clipboard
    // either.
    EXPECT_EQ(pix::clipboard::GetText(), "not a picture");
}

TEST(DibAnalysis, ReplaceColour) {
    struct C {
        const char* name;
        int32_t oldColour;
        bool black, red;  // which pixels change
    };
    // The old colour is sorted by size before it is compared. 0x01000000 is cut to its low three
    // bytes, which are 0, and so matches black; 0x10000000 is too large for that and paints
    // everything, just as -1 does.
    const C cases[] = {
        {"minus_one_paints_every_pixel", -1, true, true},
        {"seven_digit_value_means_its_low_bytes", 0x01000000, true, false},
        {"red", 0x0000FF, false, true},
        {"above_seven_digits_paints_every_pixel", 0x10000000, true, true},
        {"absent_colour", 0x00FF00, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        Row(d, {Q(0, 0, 0, 11), Q(0, 0, 255, 22)});
        // A COLORREF holds red in its lowest byte, so 0x00FF8040 is blue 0xFF, green 0x80 and red
        // 0x40.
        d.ReplaceColorDIB(d, 0x00FF8040, c.oldColour);
        auto v = clsWyDIB::MapDIBPixels(d);
        // The alpha bytes 11 and 22 must survive the replacement.
        EXPECT_TRUE(Same(v(0, 0), c.black ? Q(0xFF, 0x80, 0x40, 11) : Q(0, 0, 0, 11)));
        EXPECT_TRUE(Same(v(1, 0), c.red ? Q(0xFF, 0x80, 0x40, 22) : Q(0, 0, 255, 22)));
    }
}

TEST(DibAnalysis, BestFit) {
    struct C {
        const char* name;
        int32_t w, h, dstW, dstH;
        bool force;
        int32_t x, y, fw, fh;
    };
    // The picture is scaled by the smaller of the two ratios and then centred, with halves rounded
    // down. 10 x 40 into 100 x 20 has ratio 0.5, giving 5 x 20 at x = 95 / 2 = 47. A smaller
    // picture keeps its size, at (31 - 10) / 2 = 10, unless it is forced to fill.
    const C cases[] = {
        {"wide_into_square", 32, 16, 16, 16, false, 0, 4, 16, 8},
        {"small_stays_centred", 10, 10, 31, 31, false, 10, 10, 10, 10},
        {"small_forced_to_fill", 10, 10, 31, 31, true, 0, 0, 31, 31},
        {"tall_into_wide", 10, 40, 100, 20, false, 47, 0, 5, 20},
        {"exact_fit", 16, 16, 16, 16, false, 0, 0, 16, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        ASSERT_TRUE(d.CreateBlankDIB(c.w, c.h, 24, 0, false));
        // The value -9 occurs in no expected result, so an output that was not written is noticed.
        int32_t x = -9, y = -9, w = -9, h = -9;
        d.GetBestFitPointAndSize(c.dstW, c.dstH, x, y, w, h, c.force);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.fw);
        EXPECT_EQ(h, c.fh);
    }
    clsWyDIB empty;
    int32_t x = 1, y = 2, w = 3, h = 4;
    empty.GetBestFitPointAndSize(16, 16, x, y, w, h, true);
    // The four values are packed into the digits of one number: 1 + 20 + 300 + 4000 = 4321 means
    // that an empty object changes none of them.
    EXPECT_EQ(x + y * 10 + w * 100 + h * 1000, 4321);
}

TEST(DibAnalysis, Rotate) {
    const win::RGBQUAD A = Q(1, 1, 1, 10), B = Q(2, 2, 2, 20);
    struct C {
        const char* name;
        int16_t index;
        int32_t w, h;
        std::vector<win::RGBQUAD> top, bottom;  // image rows after the turn (bottom empty for one row)
    };
    // Indexes outside 0 to 3 do nothing. The quarter turns swap width and height: turning
    // counter-clockwise brings the right end B to the top, and clockwise brings the left end A
    // there.
    const C cases[] = {
        {"index_4_nothing", 4, 2, 1, {A, B}, {}},
        {"index_minus_1_nothing", -1, 2, 1, {A, B}, {}},
        {"mirror_left_right", 0, 2, 1, {B, A}, {}},
        {"mirror_top_bottom_of_one_row", 1, 2, 1, {A, B}, {}},
        {"quarter_counter_clockwise", 2, 1, 2, {B}, {A}},
        {"quarter_clockwise", 3, 1, 2, {A}, {B}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        Row(d, {A, B});  // A left, B right
        d.RotateDIB(d, c.index);
        // The size is asserted before the pixels are read, because a wrong size would send the
        // loop below outside the bitmap.
        ASSERT_EQ(d.DIBWidth(), c.w);
        ASSERT_EQ(d.DIBHeight(), c.h);
        auto v = clsWyDIB::MapDIBPixels(d);
        // Bottom-up: image row 0 is memory row h - 1.
        for (int32_t x = 0; x < c.w; ++x) {
            // For h = 2 the top image row is memory row 1; for a single row it is memory row 0.
            EXPECT_TRUE(Same(v(x, c.h - 1), c.top[x])) << x;
            if (c.h == 2) {
                EXPECT_TRUE(Same(v(x, 0), c.bottom[x])) << x;
            }
        }
    }
    // Mirroring twice gives the bitmap back; top-bottom on 3 rows; any depth.
    clsWyDIB d;
    Make32(d, 3, 3, [](int32_t x, int32_t y) { return Q(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9); });
    // The bytes are copied out because the bitmap is about to be changed, and the pointer would
    // not preserve the old contents.
    std::vector<uint8_t> before(d.DIBBitsPtr(), d.DIBBitsPtr() + d.DIBSize());
    d.RotateDIB(d, 0);
    d.RotateDIB(d, 0);
    EXPECT_EQ(std::vector<uint8_t>(d.DIBBitsPtr(), d.DIBBitsPtr() + d.DIBSize()), before);
    d.RotateDIB(d, 1);
    // Green holds the original memory row, so a 2 in row 0 shows that the outer rows have changed
    // places.
    EXPECT_EQ(clsWyDIB::MapDIBPixels(d)(2, 0).rgbGreen, 2);
    clsWyDIB d8;
    std::vector<uint8_t> pal(1024, 0);
    ASSERT_TRUE(d8.CreateDIBFromArray(3, 1, 8, {7, 8, 9, 0}, pal, false, false));
    d8.RotateDIB(d8, 0);
    // The palette is black throughout, so colours could not show the mirroring; the stored indexes
    // 7, 8, 9 have to be read instead.
    EXPECT_EQ(d8.PaletteIndex_In_DIB_XY(d8, 0, 0), 9);
    EXPECT_EQ(d8.PaletteIndex_In_DIB_XY(d8, 2, 0), 7);
}

TEST(DibAnalysis, MaskThroughDeviceContext) {
    clsWyDIB d;
    // The second pixel misses white by one in blue and must still turn black: exact white stays
    // white and everything else goes to black.
    Row(d, {Q(255, 255, 255, 5), Q(254, 255, 255, 5), Q(0, 0, 0, 5), Q(10, 200, 30, 5)});
    d.CreateMask_viaDC(d);
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 0, 0), win::RGB(255, 255, 255));
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 1, 0), win::RGB(0, 0, 0));
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 2, 0), win::RGB(0, 0, 0));
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 3, 0), win::RGB(0, 0, 0));
    clsWyDIB empty;
    empty.CreateMask_viaDC(empty);
    EXPECT_EQ(empty.DIBhDIB(), nullptr);
}

TEST(DibAnalysis, MaskFromImage) {
    // The two colours differ by one in blue, so a match that allows any tolerance would be
    // noticed.
    const win::RGBQUAD M = Q(255, 0, 255, 1), O = Q(254, 0, 255, 2);
    clsWyDIB img, mask;
    Row(img, {M, O, M});
    ASSERT_TRUE(mask.CreateBlankDIB(1, 1, 32, 0, false));  // wrong size: remade
    img.CreateMask_FromImage(img, mask, static_cast<int32_t>(0xFF00FF));
    ASSERT_EQ(mask.DIBWidth(), 3);
    auto m = clsWyDIB::MapDIBPixels(mask);
    // The mask is white where the image has the given colour and black elsewhere.
    EXPECT_EQ(m(0, 0).rgbRed, 255);
    EXPECT_EQ(m(1, 0).rgbRed, 0);
    EXPECT_EQ(m(2, 0).rgbBlue, 255);
    EXPECT_TRUE(Same(clsWyDIB::MapDIBPixels(img)(0, 0), M));  // image unchanged
    // A negative colour is read by its low bytes as well.
    img.CreateMask_FromImage(img, mask, static_cast<int32_t>(0xFFFF00FF));
    // As a signed number 0xFFFF00FF is negative, but its low three bytes are still FF00FF, so the
    // same pixels match.
    EXPECT_EQ(clsWyDIB::MapDIBPixels(mask)(2, 0).rgbGreen, 255);
}

TEST(DibAnalysis, ImageAndMaskPair) {
    const win::RGBQUAD T = Q(0, 255, 0, 9), P = Q(10, 20, 30, 9);
    struct C {
        const char* name;
        bool topDown;
        // With -1 the transparent colour is taken from the top left pixel of the picture, wherever
        // that row lies in memory.
        int32_t maskColour;
    };
    const C cases[] = {{"given_colour", false, 0x00FF00}, {"top_left_pixel", false, -1}, {"top_left_of_top_down", true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB img, mask;
        // Image rows: top T P, bottom P T.
        Make32(img, 2, 2,
               [&](int32_t x, int32_t y) {
                   // Memory row 0 is the bottom image row unless the bitmap is top-down. The T
                   // pixels lie on the picture's diagonal, so both layouts describe the same
                   // picture and have T at the top left.
                   const int32_t imageRow = c.topDown ? y : 1 - y;
                   return (x == imageRow) ? T : P;
               },
               c.topDown);
        img.Create_ImageMask_Pair(img, mask, c.maskColour);
        auto iv = clsWyDIB::MapDIBPixels(img);
        auto mv = clsWyDIB::MapDIBPixels(mask);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x) {
                const int32_t imageRow = c.topDown ? y : 1 - y;
                const bool t = x == imageRow;
                EXPECT_EQ(mv(x, y).rgbRed, t ? 255 : 0) << x << "," << y;
                // Where the mask is white the image is blackened but keeps its alpha of 9; the
                // other pixels stay as they were.
                EXPECT_TRUE(Same(iv(x, y), t ? Q(0, 0, 0, 9) : P)) << x << "," << y;
            }
    }
    // One row, negative colour: no row to miss.
    clsWyDIB img, mask;
    Row(img, {T, P});
    img.Create_ImageMask_Pair(img, mask, -1);
    EXPECT_EQ(clsWyDIB::MapDIBPixels(mask)(0, 0).rgbRed, 255);
}

TEST(DibAnalysis, ColourBackground) {
    clsWyDIB d, caller;
    Make32(d, 8, 2, [](int32_t, int32_t) { return Q(1, 1, 1, 3); });
    // The third number is a right edge that is not painted itself, not a width: 2 and 5 cover
    // columns 2 to 4. A -1 stands for the bitmap's own edge.
    caller.ColorBackGroundDIB(d, win::RGB(9, 8, 7), 2, 0, 5, -1);
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(win::GetPixel(d.DIBhDC(), x, 1), (x >= 2 && x <= 4) ? win::RGB(9, 8, 7) : win::RGB(1, 1, 1)) << x;
    // The colour is recorded on the object the member is called on.
    EXPECT_EQ(caller.DIBBackColor(), win::RGB(9, 8, 7));
    EXPECT_EQ(d.DIBBackColor(), 0u);
    d.ColorBackGroundDIB(d, win::RGB(5, 6, 7), 0, 0, -1, -1);
    EXPECT_EQ(d.DIBBackColor(), win::RGB(5, 6, 7));
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 7, 0), win::RGB(5, 6, 7));
    // A system colour is translated and written back.
    win::COLORREF face = 0x8000000F;
    d.ColorBackGroundDIB(d, face, 0, 0, -1, -1);
    // The caller's variable is changed from the system colour to the real one, so passing it again
    // would pass a plain RGB value.
    EXPECT_EQ(face, win::RGB(240, 240, 240));
    EXPECT_EQ(win::GetPixel(d.DIBhDC(), 0, 0), win::RGB(240, 240, 240));
    // Any depth.
    clsWyDIB d4;
    ASSERT_TRUE(d4.CreateBlankDIB(4, 4, 4, win::RGB(255, 0, 0), false));
    d4.ColorBackGroundDIB(d4, win::RGB(255, 0, 0), 0, 0, -1, -1);
    EXPECT_EQ(win::GetPixel(d4.DIBhDC(), 3, 3), win::RGB(255, 0, 0));
}

TEST(DibAnalysis, PaintedArea) {
    const win::COLORREF white = win::RGB(255, 255, 255);
    struct C {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> painted;  // (column, memory row)
        bool bottomUp;
        int32_t x1, y1, x2, y2;
    };
    // With nothing painted, the results are 7, 7 and 0, 0. Counting from the other end turns a row
    // y into 7 - y, so row 5 becomes 2, and the rows of the empty result become 0 and 7; columns
    // are not affected.
    const C cases[] = {
        {"one_pixel", {{3, 5}}, false, 3, 5, 3, 5},
        {"one_pixel_counted_from_the_other_end", {{3, 5}}, true, 3, 2, 3, 2},
        {"none", {}, false, 7, 7, 0, 0},
        {"none_from_the_other_end", {}, true, 7, 0, 0, 7},
        {"two_pixels", {{1, 2}, {6, 4}}, false, 6, 4, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsWyDIB d;
        Make32(d, 8, 8, [&](int32_t x, int32_t y) {
            for (auto [px, py] : c.painted)
                if (px == x && py == y) return Q(0, 0, 0, 255);
            // The unpainted pixels have the background colour with alpha 0, the painted ones black
            // with alpha 255.
            return Q(255, 255, 255, 0);
        });
        int32_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
        d.DIBNetPaintedArea(d, x1, y1, x2, y2, white, c.bottomUp);
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(y1, c.y1);
        EXPECT_EQ(x2, c.x2);
        EXPECT_EQ(y2, c.y2);
    }
    clsWyDIB empty;
    int32_t a = 1, b = 2, e = 3, f = 4;
    empty.DIBNetPaintedArea(empty, a, b, e, f, white, false);
    // The digits are packed as in BestFit: 4321 means that all four variables kept their values.
    EXPECT_EQ(a + b * 10 + e * 100 + f * 1000, 4321);
}
