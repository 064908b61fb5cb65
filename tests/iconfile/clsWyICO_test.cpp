// The icon file object: open, queries, validation, raw copy, drawing, writer.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <fstream>
#include <sys/stat.h>

#include "iconfile/clsWyICO.h"
#include "iconfile/ico_build.h"
#include "platform/fileio.h"
#include "platform/picturebox.h"
#include "support/icotools.h"
#include "support/pixels.h"

using namespace icobuild;
using icotest::fs::path;

namespace {

// A PNG stream made by Qt's encoder: w x h, colour by position, alpha by `alpha`.
pix::Bytes QtPng(int w, int h, int (*alpha)(int x, int y)) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgba(x & 255, y & 255, 90, alpha(x, y)));
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return pix::Bytes(ba.begin(), ba.end());
}
int Opaque(int, int) { return 255; }
int Holes(int x, int y) { return (x < 4 && y < 4) ? 0 : 255; }
int Soft(int x, int) { return x % 256; }

class IcoObject : public ::testing::Test {
protected:
    void SetUp() override { dir_ = icotest::ScratchDir("obj"); }
    void TearDown() override {
        std::error_code ec;
        icotest::fs::permissions(dir_, icotest::fs::perms::owner_all, ec);
        icotest::fs::remove_all(dir_);
    }
    std::string Put(const std::string& name, const pix::Bytes& data) {
        const std::string p = (dir_ / name).string();
        EXPECT_TRUE(pix::WriteFileAtomic(p, data));
        return p;
    }
    static pix::Bytes Load(const std::string& p) {
        pix::Bytes b;
        pix::ReadWholeFile(p, b);
        return b;
    }
    path dir_;
};

TEST_F(IcoObject, OpenWithAndWithoutPng) {
    const std::string f = Put("two.ico", File({BitmapEntry(DiagonalSpec(16, 16, 4)), RawEntry(QtPng(256, 256, Soft), 0, 0)}));
    clsWyICO ico;
    ASSERT_TRUE(ico.OpenICO(f, 1, false));
    EXPECT_EQ(ico.IconCount(), 2);
    EXPECT_EQ(ico.HasPNG(), -1);
    EXPECT_TRUE(ico.IsIconPNG(1));
    EXPECT_FALSE(ico.ProcessedPNG(1));
    EXPECT_EQ(ico.DIBXOR(1).DIBhDIB(), nullptr);
    EXPECT_EQ(ico.IconWidth(1), 0);
    EXPECT_EQ(ico.IconBPP(0), 4);
    EXPECT_EQ(ico.IconColorDepth(0), 16);

    ASSERT_TRUE(ico.OpenICO(f, 1, true)) << ico.LastOpenError();
    EXPECT_TRUE(ico.ProcessedPNG(1));
    EXPECT_EQ(ico.IconWidth(1), 256);
    EXPECT_EQ(ico.IconHeight(1), 256);
    EXPECT_EQ(ico.IconBPP(1), 32);
    EXPECT_EQ(ico.IDEBPP(1), 32);
    EXPECT_TRUE(ico.DIBXOR(1).DIBhasAlpha());
    pix::ByteGrid a(256, 256);
    ASSERT_TRUE(ico.GetAlphaBytes(1, a));
    EXPECT_EQ(a(0, 0), 0);
    EXPECT_EQ(a(200, 10), 200);
    pix::ByteGrid wrong(16, 16, 7);
    EXPECT_FALSE(ico.GetAlphaBytes(1, wrong));
    EXPECT_EQ(wrong(0, 0), 7);

    // A PNG entry larger than 256 pixels is skipped; the bitmap entry opens.
    // One smaller than the editing area takes (4 x 4, 1 x 1) is read.
    struct Side {
        int side;
        bool skipped;
    };
    for (const Side c : {Side{300, true}, Side{4, false}, Side{1, false}}) {
        const std::string g =
            Put("bad.ico", File({BitmapEntry(DiagonalSpec(16, 16, 4)), RawEntry(QtPng(c.side, c.side, Opaque))}));
        EXPECT_TRUE(ico.OpenICO(g, 1, true)) << c.side;
        EXPECT_EQ(ico.EntrySkipped(1), c.skipped) << c.side;
        EXPECT_FALSE(ico.EntrySkipped(0)) << c.side;
        if (!c.skipped) EXPECT_EQ(ico.IconWidth(1), c.side);
    }
    // An icon file opened as a cursor is read as an icon.
    ASSERT_TRUE(ico.OpenICO(f, 2, false));
    EXPECT_EQ(ico.FileType(), 1);
    EXPECT_EQ(ico.HotSpotX(0), 0);
    EXPECT_FALSE(ico.OpenICO(f, 3, false));
    EXPECT_FALSE(ico.OpenICO((dir_ / "missing.ico").string(), 1, false));
}

// One entry the editor cannot use is skipped and reported; the other
// entries open. A file with nothing usable is still refused.
TEST_F(IcoObject, UnusableEntriesAreSkipped) {
    auto header = [](Block b, size_t field, uint32_t v, int width) {
        for (int i = 0; i < width; ++i) b.data[field + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    pix::Bytes undecodable = PngHead(32, 32);
    undecodable.resize(200, 0x55);
    struct Case {
        const char* name;
        Block entry;
        const char* reason;  // part of the reason given
    } cases[] = {
        {"PNG 194 x 313", RawEntry(QtPng(194, 313, Soft), 194, 0),
         "its PNG picture is 194 x 313 pixels; items of 1 to 256 pixels a side are read"},
        {"PNG 300 x 300", RawEntry(QtPng(300, 300, Opaque), 0, 0),
         "its PNG picture is 300 x 300 pixels; items of 1 to 256 pixels a side are read"},
        {"PNG header checksum", RawEntry(PngHead(32, 32, 8, 6, true)), "checksum"},
        {"PNG that does not decode", RawEntry(undecodable), "cannot be decoded"},
        {"bitmap 2000 wide", header(BitmapEntry(DiagonalSpec(16, 16, 4)), 4, 2000, 4),
         "its bitmap is 2000 x 16 pixels; items of 1 to 1024 pixels a side are read"},
        {"bitmap of 16 bpp", header(BitmapEntry(DiagonalSpec(16, 16, 4)), 14, 16, 2),
         "its bitmap has 16 bits per pixel; bitmaps of 1, 4, 8, 24 or 32 are read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f =
            Put("skip.ico", File({BitmapEntry(DiagonalSpec(16, 16, 4)), c.entry, BitmapEntry(DiagonalSpec(32, 32, 24))}));
        clsWyICO ico;
        ASSERT_TRUE(ico.OpenICO(f, 1, true)) << ico.LastOpenError();
        EXPECT_EQ(ico.IconCount(), 3);
        EXPECT_TRUE(ico.EntrySkipped(1));
        EXPECT_NE(ico.EntrySkipReason(1).find(c.reason), std::string::npos) << ico.EntrySkipReason(1);
        EXPECT_FALSE(ico.EntrySkipped(0));
        EXPECT_FALSE(ico.EntrySkipped(2));
        EXPECT_EQ(ico.IconWidth(0), 16);
        EXPECT_EQ(ico.IconWidth(2), 32);
        EXPECT_EQ(ico.SeekIcon(32, 32, 24), 2);
        clsWyDIB target;
        ASSERT_TRUE(ico.DrawIcon_To_DIB(target, 1, 0, 0, false) == false);
        // Alone in its file: nothing can be used, the open fails.
        EXPECT_FALSE(ico.OpenICO(Put("alone.ico", File({c.entry})), 1, true));
    }
    // Bitmap data cut short in the last entry: that entry alone is skipped.
    pix::Bytes cut = File({BitmapEntry(DiagonalSpec(16, 16, 4)), BitmapEntry(DiagonalSpec(32, 32, 24))});
    cut.resize(cut.size() - 2000);
    clsWyICO ico;
    ASSERT_TRUE(ico.OpenICO(Put("cut.ico", cut), 1, true)) << ico.LastOpenError();
    EXPECT_TRUE(ico.EntrySkipped(1));
    EXPECT_EQ(ico.IconWidth(0), 16);
}

// A PNG entry whose alpha is only 0 and 255 keeps its transparency.
// The compression field of a bitmap item is not read, by the file object
// as by the loaders of File > Open: an item whose field says 1 or 3 over
// rows stored plain opens and draws as the plain item does, alone in its
// file and among others.
TEST_F(IcoObject, TheCompressionFieldIsNotRead) {
    const Block plain = BitmapEntry(DiagonalSpec(16, 16, 8));
    clsWyICO ico;
    ASSERT_TRUE(ico.OpenICO(Put("plain.ico", File({plain})), 1, false));
    clsWyDIB want;
    ASSERT_TRUE(want.CreateBlankDIB(16, 16, 32, 0xFFFFFF, false));
    ASSERT_TRUE(ico.DrawIcon_To_DIB(want, 0, 0, 0, false));
    for (const uint32_t field : {1u, 3u}) {
        Block marked = plain;
        for (int i = 0; i < 4; ++i) marked.data[16 + i] = static_cast<uint8_t>(field >> (8 * i));
        for (const bool alone : {true, false}) {
            SCOPED_TRACE(std::to_string(field) + (alone ? ", alone" : ", second of three"));
            const std::string f = Put("marked.ico", alone ? File({marked}) : File({plain, marked, plain}));
            const int item = alone ? 0 : 1;
            ASSERT_TRUE(ico.OpenICO(f, 1, false)) << ico.LastOpenError();
            ASSERT_FALSE(ico.EntrySkipped(item)) << ico.EntrySkipReason(item);
            clsWyDIB got;
            ASSERT_TRUE(got.CreateBlankDIB(16, 16, 32, 0xFFFFFF, false));
            ASSERT_TRUE(ico.DrawIcon_To_DIB(got, item, 0, 0, false));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(win::GetPixel(got.DIBhDC(), x, y), win::GetPixel(want.DIBhDC(), x, y)) << x << "," << y;
        }
    }
}

TEST_F(IcoObject, PngWithBinaryAlphaKeepsTransparency) {
    const std::string f = Put("bin.ico", File({RawEntry(QtPng(32, 32, Holes))}));
    clsWyICO ico;
    ASSERT_TRUE(ico.OpenICO(f, 1, true, false, false, false, 0xC0C0C0)) << ico.LastOpenError();
    EXPECT_TRUE(ico.DIBXOR(0).DIBhasAlpha());
    pix::ByteGrid a(32, 32);
    ASSERT_TRUE(ico.GetAlphaBytes(0, a));
    EXPECT_EQ(a(0, 0), 0);
    EXPECT_EQ(a(10, 10), 255);
    const DIBPixelView m = clsWyDIB::MapDIBPixels(ico.DIBAND(0));
    EXPECT_EQ(m(0, 31).rgbRed, 255);  // top-left (memory row 31) transparent
    EXPECT_EQ(m(10, 10).rgbRed, 0);
    // The colours were painted over the background colour where transparent.
    const DIBPixelView px = clsWyDIB::MapDIBPixels(ico.DIBXOR(0));
    EXPECT_EQ(px(0, 31).rgbRed, 0xC0);
    // A fully opaque PNG has no alpha grid.
    const std::string g = Put("opaque.ico", File({RawEntry(QtPng(32, 32, Opaque))}));
    ASSERT_TRUE(ico.OpenICO(g, 1, true));
    EXPECT_FALSE(ico.DIBXOR(0).DIBhasAlpha());
    pix::ByteGrid one(1, 1);
    EXPECT_TRUE(ico.GetAlphaBytes(0, one));
}

TEST_F(IcoObject, Validation) {
    clsWyICO ico;
    const auto b16 = BitmapEntry(DiagonalSpec(16, 16, 8)), b32a = BitmapEntry(DiagonalSpec(32, 32, 4)),
               b32b = BitmapEntry(DiagonalSpec(32, 32, 8)), b48 = BitmapEntry(DiagonalSpec(48, 48, 32));
    const std::string three = Put("three.ico", File({b16, b32a, b32b}));
    const std::string withPng = Put("png.ico", File({b16, RawEntry(QtPng(16, 16, Opaque)), b32a}));
    const std::string bad = Put("bad.ico", File({b16, RawEntry({200, 0, 0, 0, 1, 2, 3, 4})}));
    const std::string cur = Put("c.cur", File({b32b}, 2));
    const std::string cur256 =
        Put("c256.cur", File({b32b}, 2, [](std::vector<ICONDIRENTRY>& e) { e[0].bWidth = 0; }));
    EXPECT_EQ(ico.ValidIcons(three), 3);
    EXPECT_EQ(ico.ValidIcons(withPng), 999);
    EXPECT_EQ(ico.ValidIcons(bad), 0);
    EXPECT_EQ(ico.ValidIcons(cur), 0);
    EXPECT_EQ(ico.ValidCursor(three), 0);
    EXPECT_EQ(ico.ValidCursor(cur), 1);
    EXPECT_EQ(ico.ValidCursor(cur256), 0);
    EXPECT_EQ(ico.ValidIcons((dir_ / "none.ico").string()), 0);

    int32_t first = -5, total = -5;
    ico.ValidRealIcons(Put("four.ico", File({b16, b32a, b32b, b48})), first, total);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(total, 4);
    ico.ValidRealIcons(Put("one64.ico", File({BitmapEntry(DiagonalSpec(64, 64, 4))})), first, total);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(total, 1);
    first = total = -5;
    ico.ValidRealIcons(Put("pngonly.ico", File({RawEntry(QtPng(16, 16, Opaque))})), first, total);
    EXPECT_EQ(first, -5);
    EXPECT_EQ(total, -5);
    int32_t pngs = -5;
    ico.ValidItemsPNG(withPng, pngs);
    EXPECT_EQ(pngs, 1);
}

TEST_F(IcoObject, RawCopyOfOneEntry) {
    clsWyICO ico;
    const pix::Bytes png = QtPng(16, 16, Opaque);
    const std::string src = Put("src.ico", File({BitmapEntry(DiagonalSpec(16, 16, 4)), RawEntry(png)}));
    // A longer file of the same name is replaced, not overwritten in part.
    const std::string out = Put("out.bin", pix::Bytes(10000, 0xAB));
    ASSERT_TRUE(ico.SaveIcon_Per_OrigBytes(out, src, 1));
    EXPECT_EQ(Load(out), png);
    ASSERT_TRUE(ico.SaveIcon_Per_OrigBytes(out, src, 1, true));
    pix::Bytes got = Load(out);
    ASSERT_EQ(got.size(), 22 + png.size());
    EXPECT_EQ(pix::ReadLE32(got.data() + 18), 22u);
    EXPECT_EQ(pix::ReadLE16(got.data() + 4), 1u);
    EXPECT_TRUE(std::equal(png.begin(), png.end(), got.begin() + 22));
    // A bitmap entry always gets its header back, and opens.
    ASSERT_TRUE(ico.SaveIcon_Per_OrigBytes(out, src, 0));
    EXPECT_TRUE(ico.OpenICO(out, 1, false));
    EXPECT_EQ(ico.IconBPP(0), 4);
    // Refusals leave the destination as it was: a cursor file, an index out
    // of range, an entry whose bytes run past the end of the file.
    const pix::Bytes before = Load(out);
    EXPECT_FALSE(ico.SaveIcon_Per_OrigBytes(out, Put("c.cur", File({BitmapEntry(DiagonalSpec(32, 32, 4))}, 2)), 0));
    EXPECT_FALSE(ico.SaveIcon_Per_OrigBytes(out, src, 2));
    const std::string longer = Put("long.ico", File({BitmapEntry(DiagonalSpec(16, 16, 4))}, 1, [](std::vector<ICONDIRENTRY>& e) {
                                       e[0].dwBytesInRes = 0x7FFFFFF0;
                                   }));
    EXPECT_FALSE(ico.SaveIcon_Per_OrigBytes(out, longer, 0));
    EXPECT_EQ(Load(out), before);
    // A read-only destination is refused, not overwritten.
    ::chmod(out.c_str(), 0444);
    EXPECT_FALSE(ico.SaveIcon_Per_OrigBytes(out, src, 1));
    EXPECT_EQ(Load(out), before);
}

TEST_F(IcoObject, DrawingAndSearch) {
    const std::string f = Put("d.ico", File({BitmapEntry(DiagonalSpec(32, 32, 4)), BitmapEntry(DiagonalSpec(32, 32, 8)),
                                              RawEntry(QtPng(24, 24, Opaque))}));
    clsWyICO ico;
    ASSERT_TRUE(ico.OpenICO(f, 1, true)) << ico.LastOpenError();
    EXPECT_EQ(ico.SeekIcon_Size(32, 32), 1);
    EXPECT_EQ(ico.SeekIcon_Size(20, 20), 0);
    EXPECT_EQ(ico.SeekIcon(32, 32, 8), 1);
    EXPECT_EQ(ico.SeekIcon(32, 32, 24), -1);
    EXPECT_EQ(ico.SeekIcon(24, 24, 32), -1);  // PNG entries are not searched

    // A decoded PNG entry replaces the target bitmap with one of its own size.
    clsWyDIB target;
    ASSERT_TRUE(target.CreateBlankDIB(16, 16, 32, 0, false));
    ASSERT_TRUE(ico.DrawIcon_To_DIB(target, 2, 5, 5, false));
    EXPECT_EQ(target.DIBWidth(), 24);
    // ... and DrawImage puts it at (0, 0) whatever is asked.
    clsWyDIB canvas;
    ASSERT_TRUE(canvas.CreateBlankDIB(40, 40, 32, 0xFFFFFF, false));
    ASSERT_TRUE(ico.DrawImage(canvas.DIBhDC(), 2, 10, 10));
    EXPECT_EQ(win::GetPixel(canvas.DIBhDC(), 0, 0), win::RGB(0, 0, 90));
    EXPECT_EQ(win::GetPixel(canvas.DIBhDC(), 30, 30), win::RGB(255, 255, 255));
    // A bitmap entry is composed through its mask at the position asked.
    clsWyDIB over;
    ASSERT_TRUE(over.CreateBlankDIB(40, 40, 32, 0xFFFFFF, false));
    ASSERT_TRUE(ico.DrawIcon_To_DIB(over, 1, 4, 4, false));
    EXPECT_EQ(win::GetPixel(over.DIBhDC(), 4 + 3, 4 + 0), win::RGB(45, 45, 45));  // index 3
    EXPECT_EQ(win::GetPixel(over.DIBhDC(), 0, 0), win::RGB(255, 255, 255));
    EXPECT_FALSE(ico.DrawIcon_To_DIB(over, 3, 0, 0, false));

    // A 32-bpp entry with alpha effects: whole-per-cent blending over the
    // target's background colour; transparent pixels show the background.
    BitmapSpec s = DiagonalSpec(16, 16, 32);
    s.pixel = [](int, int) -> uint32_t { return 0xFF0000; };
    s.alpha = [](int x, int) -> uint8_t { return x < 8 ? 0 : 128; };
    s.transparent = [](int x, int) { return x < 8; };
    const std::string g = Put("a.ico", File({BitmapEntry(s)}));
    ASSERT_TRUE(ico.OpenICO(g, 1, false));
    clsWyDIB shown;
    ASSERT_TRUE(shown.CreateBlankDIB(16, 16, 32, 0xFFFFFF, false));
    ASSERT_TRUE(ico.DrawIcon_To_DIB(shown, 0, 0, 0, true));
    EXPECT_EQ(win::GetPixel(shown.DIBhDC(), 10, 3), win::RGB(255, 127, 127));
    EXPECT_EQ(win::GetPixel(shown.DIBhDC(), 2, 3), win::RGB(255, 255, 255));
    EXPECT_FALSE(ico.DrawImage(canvas.DIBhDC(), -1));
    EXPECT_THROW(ico.IconWidth(7), std::out_of_range);
}

// A 32-bpp entry drawn with alpha effects stands upright in a target of
// either row order: the top rows of the icon on top.
TEST_F(IcoObject, AlphaEntryIsDrawnUprightInTargetsOfBothRowOrders) {
    BitmapSpec s = DiagonalSpec(16, 16, 32);
    s.pixel = [](int, int y) -> uint32_t { return y < 4 ? 0xFF0000 : 0x0000FF; };  // red top rows, blue below
    s.alpha = [](int x, int y) -> uint8_t { return x < 4 && y < 4 ? 0 : 255; };   // top left corner clear
    s.transparent = [](int x, int y) { return x < 4 && y < 4; };
    const std::string g = Put("upright.ico", File({BitmapEntry(s)}));
    clsWyICO ico;
    ASSERT_TRUE(ico.OpenICO(g, 1, false)) << ico.LastOpenError();
    for (const bool memoryTopFirst : {false, true}) {
        SCOPED_TRACE(memoryTopFirst ? "top row first in memory" : "bottom row first in memory");
        clsWyDIB shown;
        ASSERT_TRUE(shown.CreateBlankDIB(16, 16, 32, 0xC0C0C0, memoryTopFirst));
        ASSERT_TRUE(ico.DrawIcon_To_DIB(shown, 0, 0, 0, true));
        EXPECT_EQ(win::GetPixel(shown.DIBhDC(), 1, 1), win::RGB(192, 192, 192));  // the clear corner
        EXPECT_EQ(win::GetPixel(shown.DIBhDC(), 10, 1), win::RGB(255, 0, 0));
        EXPECT_EQ(win::GetPixel(shown.DIBhDC(), 1, 14), win::RGB(0, 0, 255));
    }
}

// Pictures for the writer.
using pixtest::Paint;
uint32_t BlackWhiteChecker(int x, int y) { return ((x + y) & 1) ? 0xFFFFFF : 0; }
uint32_t Black(int, int) { return 0; }
uint32_t ManyOverRed40(int x, int y) { return static_cast<uint32_t>((x * 8) | ((y * 5) << 8) | 0x400000); }
uint32_t CornerClear(int x, int y) { return x < 3 && y < 3 ? 0xFFFFFF : 0; }

TEST_F(IcoObject, SaveIconAndCursor) {
    clsWyICO ico;
    pix::PictureBox image, mask;
    const std::string f = (dir_ / "w.ico").string();
    // Too small: nothing is written.
    Paint(image, 7, 32, BlackWhiteChecker);
    Paint(mask, 7, 32, Black);
    EXPECT_FALSE(ico.SaveIcon(image, mask, f));
    EXPECT_FALSE(icotest::fs::exists(f));
    // Too large to store: refused.
    Paint(image, 257, 16, BlackWhiteChecker);
    EXPECT_FALSE(ico.SaveIcon(image, mask, f));
    // Black and white, and a mask of another size made to fit.
    Paint(image, 32, 32, BlackWhiteChecker);
    Paint(mask, 20, 20, Black);
    ASSERT_TRUE(ico.SaveIcon(image, mask, f));
    EXPECT_EQ(mask.ScaleWidth(), 32);
    pix::Bytes got = Load(f);
    EXPECT_EQ(got.size(), 326u);
    EXPECT_EQ(got[8], 2);  // bColorCount
    ASSERT_TRUE(ico.OpenICO(f, 1, false));
    EXPECT_EQ(ico.IconBPP(0), 1);

    // 32 bpp with a grid of another size: written at 24 bpp, reported.
    Paint(image, 32, 32, ManyOverRed40);
    Paint(mask, 32, 32, CornerClear);
    ASSERT_TRUE(ico.SetAlphaBytes(pix::ByteGrid(16, 16, 128)));
    bool as32 = true;
    ASSERT_TRUE(ico.SaveIcon(image, mask, f, as32));
    EXPECT_FALSE(as32);
    ASSERT_TRUE(ico.OpenICO(f, 1, false));
    EXPECT_EQ(ico.IconBPP(0), 24);
    // ... and with a fitting grid at 32 bpp, transparent pixels alpha 0.
    ASSERT_TRUE(ico.SetAlphaBytes(pix::ByteGrid(32, 32, 128)));
    as32 = true;
    ASSERT_TRUE(ico.SaveIcon(image, mask, f, as32));
    EXPECT_TRUE(as32);
    ASSERT_TRUE(ico.OpenICO(f, 1, false));
    EXPECT_EQ(ico.IconBPP(0), 32);
    pix::ByteGrid a(32, 32);
    ASSERT_TRUE(ico.GetAlphaBytes(0, a));
    EXPECT_EQ(a(0, 0), 0);
    EXPECT_EQ(a(5, 5), 128);

    // A read-only file is kept as it was.
    const pix::Bytes before = Load(f);
    ::chmod(f.c_str(), 0444);
    EXPECT_FALSE(ico.SaveIcon(image, mask, f));
    EXPECT_EQ(Load(f), before);

    // Cursors: 32 x 32 or 48 x 48 only; the hot spot in the entry.
    const std::string c = (dir_ / "w.cur").string();
    Paint(image, 32, 48, BlackWhiteChecker);
    EXPECT_FALSE(ico.SaveCursor(image, mask, c, 1, 1));
    Paint(image, 48, 48, BlackWhiteChecker);
    Paint(mask, 48, 48, Black);
    ASSERT_TRUE(ico.SaveCursor(image, mask, c, 5, 7));
    ASSERT_TRUE(ico.OpenICO(c, 2, false));
    EXPECT_EQ(ico.FileType(), 2);
    EXPECT_EQ(ico.HotSpotX(0), 5);
    EXPECT_EQ(ico.HotSpotY(0), 7);
    EXPECT_EQ(ico.IconBPP(0), 1);
}

TEST_F(IcoObject, SizesAndColourClasses) {
    clsWyICO ico;
    EXPECT_EQ(ico.CalculateDataBytes(256, 8, 0, 0), 74792);
    EXPECT_EQ(ico.CalculateDataBytes(-1, 32, 48, 48), 9640);
    EXPECT_EQ(ico.CalculateDataBytes2(4, 32, 32), 744);
    EXPECT_EQ(ico.CalculateDataBytes2(1, 65, 65), 1608);
    EXPECT_THROW(ico.CalculateDataBytes2(32, 100000, 100000), std::overflow_error);
    pix::PictureBox p;
    Paint(p, 16, 16, BlackWhiteChecker);
    EXPECT_EQ(ico.GetColorBitCount_Image(p), 2);
    Paint(p, 16, 16, [](int x, int y) { return static_cast<uint32_t>(x == 15 && y == 15 ? 0 : y * 16 + x); });
    EXPECT_EQ(ico.GetColorBitCount_Image(p), 256);
    EXPECT_TRUE(ico.Is256Color(p));
    // All 256 colours still fit an 8-bpp table; one more does not.
    Paint(p, 16, 16, [](int x, int y) { return static_cast<uint32_t>(y * 16 + x); });
    EXPECT_EQ(ico.GetColorBitCount_Image(p), 256);
    EXPECT_TRUE(ico.Is256Color(p));
    Paint(p, 17, 16, [](int x, int y) { return static_cast<uint32_t>(y * 17 + x < 257 ? y * 17 + x : 0); });
    EXPECT_EQ(ico.GetColorBitCount_Image(p), -1);
    EXPECT_FALSE(ico.Is256Color(p));
}

}  // namespace
