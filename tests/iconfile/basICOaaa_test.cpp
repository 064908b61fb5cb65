// The icon module: probe texts, loaders into picture pairs, helpers, writer.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <map>

#include "app/basWyGlobals.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/ico_build.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "platform/picturebox.h"
#include "support/icotools.h"
#include "support/pixels.h"

using namespace icobuild;
namespace fs = std::filesystem;

namespace {

// Encodes one solid opaque picture into PNG bytes in memory. The probe cases vary size and
// directory fields, so the colour carries no meaning.
pix::Bytes QtPng(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 255));
    QByteArray ba;
    QBuffer buf(&ba);
    // The buffer writes into ba, so ba holds the finished stream once save returns. A QBuffer has
    // to be open for writing before an image can be saved to it.
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return pix::Bytes(ba.begin(), ba.end());
}

// Gives each test a scratch directory and removes it afterwards. The fixture does not reset the
// globals gAlphaValues and basICOaaa::EntryHeader, so a test that reads them must first load,
// probe, save or resize to put them in a known state.
class IcoModule : public ::testing::Test {
protected:
    void SetUp() override { dir_ = icotest::ScratchDir("mod"); }
    void TearDown() override { fs::remove_all(dir_); }
    // Returns the full path so that a call can stand directly as an argument. The check is EXPECT,
    // not ASSERT, because an ASSERT can only return from a void function.
    std::string Put(const std::string& name, const pix::Bytes& data) {
        const std::string p = (dir_ / name).string();
        EXPECT_TRUE(pix::WriteFileAtomic(p, data));
        return p;
    }
    fs::path dir_;
};

// Where a bitmap is chosen, the third field of the text is its index, followed by width, height
// and two pairs of colour count and bit count; the last field is 1 in the cases with a PNG. So
// "2/2/1/32/32/16/4/16/4/0" for 48 then 32 means entry 1, 32 x 32, 16 colours at 4 bpp. The table
// pins the preference: 32 x 32 beats 48 x 48 in either order, and between equal sizes the deeper
// entry wins.
TEST_F(IcoModule, IconProbeTexts) {
    auto bmp = [](int w, int h, int bpp) { return BitmapEntry(DiagonalSpec(w, h, bpp)); };
    // The two zeros are the directory's width and height, where 0 stands for 256. The bits
    // argument reaches the text: png(32) alone gives 256/256/32, and png(24) in second place gives
    // 24, though the PNG bytes are the same.
    auto png = [](int16_t bits) { return RawEntry(QtPng(256, 256), 0, 0, bits); };
    // Compression 1 is BI_RLE8, which is defined for 8 bits per pixel, so the depth is fixed here.
    auto rle = [](int w, int h) {
        BitmapSpec s = DiagonalSpec(w, h, 8);
        s.compression = 1;
        return BitmapEntry(s);
    };
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        // Passed straight to the probe. With stop32 set, the three 32 x 32 entries yield index 1
        // at 8 bpp instead of index 2 at 32 bpp.
        bool squareOnly, stop32;
        const char* want;
    } cases[] = {
        {"single 300 x 300", {bmp(300, 300, 4)}, false, false, "1/0/0/0/0/0/0/0/0/0"},
        {"single 20 x 20, square only", {bmp(20, 20, 4)}, true, false, "1/0/0/0/0/0/0/0/0/0"},
        {"single 20 x 20", {bmp(20, 20, 4)}, false, false, "1/1/0/20/20/16/4/16/4/0"},
        {"single 24 x 24, square only", {bmp(24, 24, 8)}, true, false, "1/1/0/24/24/256/8/256/8/0"},
        {"single PNG", {png(32)}, false, false, "0/0/0/256/256/32/0/0/0/1"},
        {"three 32s", {bmp(32, 32, 4), bmp(32, 32, 8), bmp(32, 32, 32)}, false, false, "2/3/2/32/32/-1/32/-1/32/0"},
        {"three 32s, stop at high colour", {bmp(32, 32, 4), bmp(32, 32, 8), bmp(32, 32, 32)}, false, true,
         "2/2/1/32/32/256/8/256/8/0"},
        {"48 then 32", {bmp(48, 48, 8), bmp(32, 32, 4)}, false, false, "2/2/1/32/32/16/4/16/4/0"},
        {"32 then 48", {bmp(32, 32, 4), bmp(48, 48, 8)}, false, false, "2/2/0/32/32/16/4/16/4/0"},
        {"16 then 24", {bmp(16, 16, 8), bmp(24, 24, 4)}, false, false, "2/2/1/24/24/16/4/16/4/0"},
        {"two 24s, second low colour", {bmp(24, 24, 4), bmp(24, 24, 4)}, false, false, "2/2/0/24/24/16/4/16/4/0"},
        {"two 24s, second high colour", {bmp(24, 24, 4), bmp(24, 24, 8)}, true, false, "2/2/1/24/24/256/8/256/8/0"},
        {"20 and 40", {bmp(20, 20, 4), bmp(40, 40, 8)}, false, false, "2/2/0/20/20/16/4/16/4/0"},
        {"20 and 40, square only", {bmp(20, 20, 4), bmp(40, 40, 8)}, true, false, "2/0/0/0/0/0/0/0/0/0"},
        {"20 and PNG, square only", {bmp(20, 20, 4), png(32)}, true, false, "2/0/0/0/0/0/0/0/0/1"},
        {"PNG then 32", {png(32), bmp(32, 32, 8)}, false, false, "2/1/1/32/32/256/8/256/8/1"},
        {"two PNGs", {png(32), png(24)}, false, false, "0/0/1/0/0/24/0/0/0/1"},
        {"a bad entry among good ones", {bmp(32, 32, 8), RawEntry({200, 1, 2, 3, 4, 5, 6, 7})}, false, false,
         "0/0/0/0/0/0/0/0/0/0"},
        // Entries the loaders cannot decode are passed over.
        {"16-bpp 20 x 20 then 40 x 40", {bmp(20, 20, 16), bmp(40, 40, 8)}, false, false, "2/2/1/40/40/256/8/256/8/0"},
        {"RLE 32 x 32 then 16 x 16", {rle(32, 32), bmp(16, 16, 4)}, false, false, "2/1/1/16/16/16/4/16/4/0"},
        {"300 x 300 then 20 x 20", {bmp(300, 300, 4), bmp(20, 20, 4)}, false, false, "2/2/1/20/20/16/4/16/4/0"},
    };
    for (const auto& c : cases) {
        // Each case replaces p.ico, which also drops the 6 MB the previous case appended.
        const std::string f = Put("p.ico", File(c.blocks));
        ICONDIR h;
        std::vector<ICONDIRENTRY> e;
        EXPECT_EQ(basICOaaa::ProbeIconFile(f, h, e, c.squareOnly, c.stop32), c.want) << c.name;

        // The same file with 6 MB after its items: the probe reads the
        // items, not what follows them, and answers as on the whole file
        // (whose length gives the pixel budget).
        fs::resize_file(f, fs::file_size(f) + (uint64_t{6} << 20));
        const ico::IconFileParts parts = ico::ReadIconFileParts(f);
        ico::IconFileParts whole;
        // Fatal on failure, because the comparisons below need the whole file as their reference.
        ASSERT_TRUE(pix::ReadWholeFile(f, whole.bytes, ico::kMaxIconFileBytes)) << c.name;
        whole.length = whole.bytes.size();
        EXPECT_EQ(parts.length, whole.length) << c.name;
        // Shows that the reader stopped before the appended bytes while still reporting the full
        // file length.
        EXPECT_LT(parts.bytes.size(), parts.length) << c.name;
        // The bytes read must be a prefix of the file, so that offsets in the directory stay
        // valid. This form of std::equal takes its count from the first range and relies on that
        // range being the shorter one.
        EXPECT_TRUE(std::equal(parts.bytes.begin(), parts.bytes.end(), whole.bytes.begin())) << c.name;
        ICONDIR h2;
        std::vector<ICONDIRENTRY> e2;
        const std::string onWhole = basICOaaa::ProbeIconFile(whole, h2, e2, c.squareOnly, c.stop32);
        // Compared with the answer on the whole file, not with c.want, because the added length
        // changes the pixel budget the probe works with.
        EXPECT_EQ(basICOaaa::ProbeIconFile(parts, h, e, c.squareOnly, c.stop32), onWhole) << c.name;
        EXPECT_EQ(h.idCount, h2.idCount) << c.name;
        EXPECT_EQ(e.size(), e2.size()) << c.name;
    }
    // A file that does not exist gives the same all-zero text as a file with a bad entry, and no
    // exception.
    ICONDIR h;
    std::vector<ICONDIRENTRY> e;
    EXPECT_EQ(basICOaaa::ProbeIconFile((dir_ / "none.ico").string(), h, e, false, false), "0/0/0/0/0/0/0/0/0/0");
    // The probe leaves the chosen entry's header behind.
    basICOaaa::ProbeIconFile(Put("q.ico", File({bmp(32, 32, 4), bmp(48, 48, 8)})), h, e, false, false);
    // EntryHeader is shared state and describes the chosen 32 x 32 entry, not the last one in the
    // file. The unary plus makes a plain integer value, so the macro binds to a temporary instead
    // of to the header's field.
    EXPECT_EQ(+basICOaaa::EntryHeader.biBitCount, 4);
    EXPECT_EQ(+basICOaaa::EntryHeader.biWidth, 32);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(h.idCount, 2);
}

// The cursor text holds the colour count and bit count in fields two and three, then width,
// height, hot spot x and y. A refused file gives eight zeros.
TEST_F(IcoModule, CursorProbeTexts) {
    auto cur = [](int w, int h, int bpp, int16_t hx, int16_t hy) {
        BitmapSpec s = DiagonalSpec(w, h, bpp);
        // In a cursor directory these two fields hold the hot spot instead of planes and bit
        // count.
        s.wPlanes = hx, s.wBitCount = hy;
        return BitmapEntry(s);
    };
    struct Case {
        const char* name;
        // Whole file bytes instead of blocks, because the last case needs directory type 1 where
        // the others use 2. The hot spot cases mark the limits: x = 47 is accepted in a 48-pixel
        // picture, while x = 32 in a 32-pixel one and x = -1 are refused.
        pix::Bytes file;
        const char* want;
    } cases[] = {
        {"32 and 16", File({cur(32, 32, 4, 5, 7), cur(16, 16, 4, 0, 0)}, 2), "2/16/4/32/32/5/7/1"},
        {"single 48 at 32 bpp", File({cur(48, 48, 32, 47, 0)}, 2), "1/-1/32/48/48/47/0/1"},
        {"hot spot x at the width", File({cur(32, 32, 4, 32, 0)}, 2), "0/0/0/0/0/0/0/0"},
        {"negative hot spot", File({cur(32, 32, 4, -1, 0)}, 2), "0/0/0/0/0/0/0/0"},
        {"32 x 48", File({cur(32, 48, 1, 0, 0)}, 2), "0/0/0/0/0/0/0/0"},
        {"an icon file", File({cur(32, 32, 4, 1, 4)}, 1), "0/0/0/0/0/0/0/0"},
    };
    for (const auto& c : cases) {
        ICONDIR h;
        std::vector<ICONDIRENTRY> e;
        EXPECT_EQ(basICOaaa::ProbeCursorFile(Put("c.cur", c.file), h, e), c.want) << c.name;
    }
}

// Pixel (x, y) of a box.
win::COLORREF At(pix::PictureBox& b, int x, int y) { return win::GetPixel(b.hDC(), x, y); }

// Alpha is 0 in columns 0 to 7 and then five times x, so column 10 has 50 and column 47 has 235.
// From x = 52 on the product would no longer fit a byte.
uint8_t AlphaRamp(int x, int) { return static_cast<uint8_t>(x < 8 ? 0 : x * 5); }
// Black in columns 0 to 3, red after that. Together with AlphaRamp this gives three zones: alpha 0
// over black (0 to 3), alpha 0 over red (4 to 7) and partial alpha over red (from 8). The value is
// 0xRRGGBB, whereas a COLORREF has red in the low byte.
uint32_t Red(int x, int) { return x < 4 ? 0 : 0xFF0000; }

TEST_F(IcoModule, LoadIconEntryAlphaCleanUp) {
    BitmapSpec s = DiagonalSpec(48, 48, 32);
    s.pixel = Red;
    s.alpha = AlphaRamp;
    const std::string f = Put("a.ico", File({BitmapEntry(s)}));
    pix::PictureBox image, mask;
    // The boxes are sized before the load because the load below takes the picture size from the
    // box.
    image.SetInnerSize(48, 48);
    mask.SetInnerSize(48, 48);
    ICONDIR h;
    std::vector<ICONDIRENTRY> e;
    ASSERT_TRUE(basICOaaa::LoadIconEntry(f, image, mask, h, e, 0, true, false, 2, 1, 1, 0, 0));
    // Alpha 0 and black: transparent, black, alpha 255.
    EXPECT_EQ(At(mask, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(At(image, 0, 0), 0u);
    EXPECT_EQ(gAlphaValues(0, 0), 255);
    // Alpha 0 and red with an opaque mask bit: kept, alpha 0.
    EXPECT_EQ(At(image, 5, 0), win::RGB(255, 0, 0));
    EXPECT_EQ(At(mask, 5, 0), 0u);
    EXPECT_EQ(gAlphaValues(5, 0), 0);
    // Partial alpha is kept.
    EXPECT_EQ(gAlphaValues(10, 3), 50);
    EXPECT_EQ(At(image, 10, 3), win::RGB(255, 0, 0));
    // Refusals: an index past the end, a square-only box of 20 pixels.
    EXPECT_FALSE(basICOaaa::LoadIconEntry(f, image, mask, h, e, 1, true, false, 2, 1, 1, 0, 0));
    image.SetInnerSize(20, 20);
    EXPECT_FALSE(basICOaaa::LoadIconEntry(f, image, mask, h, e, 0, true, true, 2, 1, 1, 0, 0));
    // A directory saying 0 x 32 fails unless the box gives the size.
    const std::string g = Put("z.ico", File({BitmapEntry(DiagonalSpec(32, 32, 4))}, 1,
                                           [](std::vector<ICONDIRENTRY>& en) { en[0].bWidth = 0; }));
    // The box is still 20 x 20 here, but the seventh argument is false, so the size comes from the
    // directory. Its width of 0 makes the load fail; it is not taken as 256.
    EXPECT_FALSE(basICOaaa::LoadIconEntry(g, image, mask, h, e, 0, false, false, 2, 1, 1, 0, 0));
    image.SetInnerSize(32, 32);
    EXPECT_TRUE(basICOaaa::LoadIconEntry(g, image, mask, h, e, 0, true, false, 2, 1, 1, 0, 0));
    // A box larger than the data: refused, not read past the end.
    image.SetInnerSize(200, 200);
    // At 4 bpp a 200-pixel row takes 100 bytes, so 200 rows would need 20000 bytes of colour data,
    // while the 32 x 32 item holds 16 * 32 = 512.
    EXPECT_FALSE(basICOaaa::LoadIconEntry(g, image, mask, h, e, 0, true, false, 2, 1, 1, 0, 0));
}

// The ninth argument selects which description of the item is believed: 0 takes colours and depth
// from the directory, 1 and 2 give the header's view here.
TEST_F(IcoModule, LoadByDirectoryOrHeaderView) {
    // A 4-bpp entry whose directory says 0 colours and 8 bits per pixel.
    BitmapSpec s = DiagonalSpec(16, 16, 4);
    s.bColorCount = 0;
    // The 4-bpp item takes 40 + 64 + 128 + 64 = 296 bytes (header, palette, colour rows, mask).
    // Believing the directory would call for 40 + 1024 + 256 + 64 = 1384.
    s.wBitCount = 8;
    const std::string f = Put("d.ico", File({BitmapEntry(s)}));
    pix::PictureBox image, mask;
    image.SetInnerSize(16, 16);
    mask.SetInnerSize(16, 16);
    ICONDIR h;
    std::vector<ICONDIRENTRY> e;
    // Header view: the 4-bit rows as they are.
    ASSERT_TRUE(basICOaaa::LoadIconEntry(f, image, mask, h, e, 0, true, false, 2, 1, 1, 0, 0));
    EXPECT_EQ(At(image, 3, 0), win::RGB(45, 45, 45));
    ASSERT_TRUE(basICOaaa::LoadIconEntry(f, image, mask, h, e, 0, true, false, 1, 1, 1, 0, 0));
    EXPECT_EQ(At(image, 3, 0), win::RGB(45, 45, 45));
    // Directory view: 256 colours and 8-bit rows would run past the end of
    // the file, so the load is refused instead of reading beyond it.
    EXPECT_FALSE(basICOaaa::LoadIconEntry(f, image, mask, h, e, 0, true, false, 0, 1, 1, 0, 0));
    // A directory view that fits: wBitCount 1, bColorCount 2 over a 1-bpp entry.
    BitmapSpec m = DiagonalSpec(16, 16, 1);
    m.palette = {0x000000, 0xFFFFFF};
    // For a palette depth the function returns a palette index, not a colour: odd columns get
    // entry 1, white, and even columns entry 0, black.
    m.pixel = [](int x, int) -> uint32_t { return static_cast<uint32_t>(x & 1); };
    const std::string g = Put("m.ico", File({BitmapEntry(m)}));
    ASSERT_TRUE(basICOaaa::LoadIconEntry(g, image, mask, h, e, 0, true, true, 0, 1, 1, 0, 0));
    EXPECT_EQ(At(image, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(At(image, 0, 0), 0u);
}

// Checks the loaders against files built by another program: ImageMagick draws the sources,
// icotool packs them, and icotool's own extraction serves as the reference picture.
TEST_F(IcoModule, LoadersAgreeWithIcotool) {
    using namespace icotest;
    if (!HaveTool("icotool") || !HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    // The order of this table is the order of the entries in the icon file, so index i below names
    // both a source and its entry.
    struct Src {
        const char* name;
        const char* args;
        int bpp;
    } srcs[] = {
        {"a1", "-size 32x32 xc:none -fill black -draw 'rectangle 1,1 20,8' -fill white -draw 'rectangle 9,12 30,30'", 1},
        {"a4", "-size 17x16 xc:none -fill red -draw 'rectangle 0,0 8,9' -fill blue -draw 'rectangle 9,2 16,12'", 4},
        {"a8", "-size 33x31 gradient:red-blue -colors 60 -alpha set -channel A -fx '(i<6 && j<6)?0:1' +channel", 8},
        {"a24", "-size 32x20 plasma:fractal -alpha set -channel A -fx '(i>25)?0:1' +channel", 24},
        {"a32", "-size 48x48 xc:none -fill 'rgba(0,0,255,0.5)' -draw 'circle 24,24 24,4' -fill lime -draw 'rectangle 0,0 9,9'", 32},
    };
    std::string args;
    for (const auto& s : srcs) {
        const fs::path png = dir_ / (std::string(s.name) + ".png");
        ASSERT_EQ(Shell(std::string("convert ") + s.args + " -depth 8 " + Q(png)), 0);
        // Each picture gets its own bit depth option in front of it, so one file ends up with five
        // different depths.
        args += " -b " + std::to_string(s.bpp) + " " + Q(png);
    }
    const fs::path ico = dir_ / "m.ico";
    ASSERT_EQ(Shell("icotool -c -o " + Q(ico) + args), 0);
    const fs::path cur = dir_ / "m.cur";
    ASSERT_EQ(Shell("icotool -c --cursor --hotspot-x=9 --hotspot-y=2 -o " + Q(cur) + " -b 32 " + Q(dir_ / "a32.png")), 0);
    const fs::path xd = dir_ / "x";
    fs::create_directories(xd);
    ASSERT_EQ(Shell("icotool -x -o " + Q(xd) + " " + Q(ico)), 0);
    std::map<int, fs::path> ext;
    for (const auto& f : fs::directory_iterator(xd)) {
        const std::string n = f.path().filename().string();
        // Extracted names carry a number from 1 after the first underscore, as in m_3_33x31x8.png:
        // stoi reads 3 and stops at the next underscore, giving entry 2. The map is needed because
        // a directory is listed in no fixed order.
        ext[std::stoi(n.substr(n.find('_') + 1)) - 1] = f.path();
    }
    ASSERT_EQ(ext.size(), 5u);

    ICONDIR h;
    std::vector<ICONDIRENTRY> e;
    // The 32 x 32 entry is preferred to the 48 x 48 one; the others are no candidates.
    EXPECT_EQ(basICOaaa::ProbeIconFile(ico.string(), h, e, false, false), "2/2/0/32/32/2/1/2/1/0");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(srcs[i].name);
        Rgba ref;
        ASSERT_TRUE(ReadRgba(ext.at(i), ref));
        pix::PictureBox image, mask;
        // The sources differ in size and some are not square, so the boxes take the size of the
        // reference picture.
        image.SetInnerSize(ref.width, ref.height);
        mask.SetInnerSize(ref.width, ref.height);
        // The tenth argument is 0 here and 1 in LoadIconEntryAlphaCleanUp, where alpha 0 over
        // black came back as 255. Here the alpha grid is expected to match the file exactly.
        ASSERT_TRUE(basICOaaa::LoadIconEntry(ico.string(), image, mask, h, e, i, true, false, 2, 0, 1, 0, 0));
        // Mismatches are counted, so a wrong picture gives one failure instead of one for each
        // pixel.
        int bad = 0;
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x) {
                const uint8_t* w = ref.at(x, y);
                const win::COLORREF c = At(image, x, y);
                const bool clear = At(mask, x, y) == 0xFFFFFF;
                // Only the 32-bpp entry carries alpha, so it must match exactly. For the other
                // depths the mask alone holds transparency, and it must be clear exactly where the
                // reference alpha is 0.
                if (srcs[i].bpp == 32 ? gAlphaValues(x, y) != w[3] : clear != (w[3] == 0)) ++bad;
                // Colours are compared only where the reference is fully opaque; pixels under
                // partial alpha are left out.
                if (w[3] == 255 && c != win::RGB(w[0], w[1], w[2])) ++bad;
                if (clear && c != 0) ++bad;
            }
        EXPECT_EQ(bad, 0);
    }
    // The cursor: probed, then loaded with the probe's header.
    EXPECT_EQ(basICOaaa::ProbeCursorFile(cur.string(), h, e), "1/-1/32/48/48/9/2/1");
    pix::PictureBox image, mask;
    image.SetInnerSize(48, 48);
    mask.SetInnerSize(48, 48);
    ASSERT_TRUE(basICOaaa::LoadCursorEntry(cur.string(), image, mask, h, e, 0, 0, 0, 0));
    Rgba ref;
    // Icon entry 4 and the cursor were made from the same a32.png, so the extracted icon picture
    // also serves as the cursor's reference.
    ASSERT_TRUE(ReadRgba(ext.at(4), ref));
    int bad = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            if (gAlphaValues(x, y) != ref.at(x, y)[3]) ++bad;
            if (ref.at(x, y)[3] == 255 && At(image, x, y) != win::RGB(ref.at(x, y)[0], ref.at(x, y)[1], ref.at(x, y)[2]))
                ++bad;
        }
    EXPECT_EQ(bad, 0);
}

using pixtest::Paint;

TEST_F(IcoModule, Helpers) {
    // Bit positions count from the most significant bit, as pixels run from left to right in a
    // 1-bpp row: 0x80 has bit 0 set and 0x01 has bit 7 set.
    EXPECT_EQ(basICOaaa::GetBit(0x80, 0), 1);
    EXPECT_EQ(basICOaaa::GetBit(0x80, 7), 0);
    EXPECT_EQ(basICOaaa::GetBit(0x01, 7), 1);
    EXPECT_EQ(basICOaaa::HexToInt("F"), 15);
    EXPECT_EQ(basICOaaa::HexToInt("0F"), 15);
    EXPECT_EQ(basICOaaa::HexToInt("FF"), 255);
    EXPECT_THROW(basICOaaa::HexToInt("G1"), std::invalid_argument);
    // The entries start out zeroed, so e[0] has a colour count of 0. In that case the count comes
    // from the bit depth argument: 4 gives 16, and 32 gives -1.
    std::vector<ICONDIRENTRY> e(3);
    e[1].bColorCount = 8;
    e[2].bColorCount = 1;
    EXPECT_EQ(basICOaaa::GetEntryColorCount(e, 0, 4), 16);
    EXPECT_EQ(basICOaaa::GetEntryColorCount(e, 0, 32), -1);
    // A nonzero directory count is raised to the next palette size, so 8 becomes 16 and, below, 1
    // becomes 2, whatever the depth argument says.
    EXPECT_EQ(basICOaaa::GetEntryColorCount(e, 1, 8), 16);
    EXPECT_EQ(basICOaaa::GetEntryColorCount(e, 2, 8), 2);
    EXPECT_THROW(basICOaaa::GetEntryColorCount(e, 3, 8), std::out_of_range);
    EXPECT_EQ(basICOaaa::BitCountFromColors(16), 4);
    // The value -1 stands for more colours than a palette holds. It maps back to 24, so a depth of
    // 32 does not survive the trip through colours and back.
    EXPECT_EQ(basICOaaa::BitCountFromColors(-1), 24);
    EXPECT_EQ(basICOaaa::ColorsFromBitCount(8), 256);
    EXPECT_EQ(basICOaaa::ColorsFromBitCount(32), -1);

    pix::PictureBox p;
    // The one differing pixel sits in the last corner, so a count that stops short of the end
    // would give 1.
    Paint(p, 16, 16, [](int x, int y) -> uint32_t { return x == 15 && y == 15 ? 0x0000FF : 0xFFFFFF; });
    EXPECT_EQ(basICOaaa::CountPictureColors(p), 2);
    pix::Grid<int32_t> rgb(8, 8, 0x00FF00);
    rgb(3, 4) = -1;
    basICOaaa::PaintRGBPixels(rgb, 8, 8, p);
    // A cell of -1 shows as white: its low 24 bits are 0xFFFFFF.
    EXPECT_EQ(At(p, 3, 4), 0xFFFFFFu);
    EXPECT_EQ(At(p, 3, 3), 0x00FF00u);
    // The last pixel repeats 0, which leaves 255 distinct colours. The class is still 256, because
    // it names a palette size and not the exact count.
    Paint(p, 16, 16, [](int x, int y) { return static_cast<uint32_t>(x == 15 && y == 15 ? 0 : y * 16 + x); });
    EXPECT_EQ(basICOaaa::GetPictureColorClass(p), 256);
    // All 256 colours still fit an 8-bpp table; one more does not.
    Paint(p, 16, 16, [](int x, int y) { return static_cast<uint32_t>(y * 16 + x); });
    EXPECT_EQ(basICOaaa::GetPictureColorClass(p), 256);
    // The picture has 272 pixels with the values 0 to 256, and the rest are 0. That makes 257
    // distinct colours, one more than a palette can hold.
    Paint(p, 17, 16, [](int x, int y) { return static_cast<uint32_t>(y * 17 + x < 257 ? y * 17 + x : 0); });
    EXPECT_EQ(basICOaaa::GetPictureColorClass(p), -1);
}

TEST_F(IcoModule, ReconcileImageAndMask) {
    pix::PictureBox image, mask;
    // Monochrome over an all-transparent mask: white turns opaque black.
    Paint(image, 8, 8, [](int x, int) -> uint32_t { return x < 4 ? 0xFFFFFF : 0; });
    Paint(mask, 8, 8, [](int, int) -> uint32_t { return 0xFFFFFF; });
    basICOaaa::ReconcileImageAndMask(image, mask, true);
    EXPECT_EQ(At(image, 0, 0), 0u);
    EXPECT_EQ(At(mask, 0, 0), 0u);
    // The black half, columns 4 to 7, stays transparent. Only the white half becomes opaque, so
    // the drawn shape can be told from its surroundings.
    EXPECT_EQ(At(mask, 5, 0), 0xFFFFFFu);
    // Many colours: transparent pixels end black, the others keep theirs.
    Paint(image, 8, 8, [](int x, int) -> uint32_t { return 0x102030u * static_cast<uint32_t>(x + 1); });
    // Only columns 0 and 1 are transparent, so the checks at x = 1 and x = 2 sit on either side of
    // the edge.
    Paint(mask, 8, 8, [](int x, int) -> uint32_t { return x < 2 ? 0xFFFFFF : 0; });
    basICOaaa::ReconcileImageAndMask(image, mask, false);
    EXPECT_EQ(At(image, 1, 5), 0u);
    EXPECT_EQ(At(image, 2, 5), 0x102030u * 3);
}

TEST_F(IcoModule, DrawAlphaPreview) {
    pix::PictureBox image, mask, target;
    Paint(image, 16, 32, [](int, int) -> uint32_t { return win::RGB(200, 100, 0); });
    Paint(mask, 16, 32, [](int x, int) -> uint32_t { return x == 3 ? 0xFFFFFF : 0; });
    target.SetInnerSize(16, 32);
    // Alpha is turned into a whole percentage, rounded down: 128 * 100 / 255 gives 50. This is the
    // value wherever the lines below do not set another.
    gAlphaValues.resize(16, 32, 128);
    gAlphaValues(0, 0) = 255;
    gAlphaValues(1, 0) = 0;
    gAlphaValues(2, 0) = 254;  // 99 per cent
    const win::COLORREF back = win::RGB(10, 20, 30);
    // The mask comes before the image here, unlike in the loaders and the writer.
    basICOaaa::DrawAlphaPreview(mask, image, target, back);
    EXPECT_EQ(At(target, 0, 0), win::RGB(200, 100, 0));
    EXPECT_EQ(At(target, 1, 0), back);
    EXPECT_EQ(At(target, 3, 0), back);  // transparent in the mask
    // At 50 per cent this gives red 105, green 60 and blue 15. The image has no blue, so that term
    // holds only the background's share.
    EXPECT_EQ(At(target, 5, 5), win::RGB((50 * 10 + 50 * 200) / 100, (50 * 20 + 50 * 100) / 100, (50 * 30) / 100));
    // Integer division cuts the fractions: red 19810 / 100 is 198, green 9920 / 100 is 99 and blue
    // 30 / 100 is 0.
    EXPECT_EQ(At(target, 2, 0), win::RGB((1 * 10 + 99 * 200) / 100, (1 * 20 + 99 * 100) / 100, (1 * 30) / 100));
    // The last pixel of a picture taller than wide, which would come out wrong if width and height
    // were swapped.
    EXPECT_EQ(At(target, 15, 31), win::RGB((50 * 10 + 50 * 200) / 100, (50 * 20 + 50 * 100) / 100, (50 * 30) / 100));
    gAlphaValues.clear();
    basICOaaa::DrawAlphaPreview(mask, image, target, back);  // an empty grid: only the back colour
    EXPECT_EQ(At(target, 5, 5), back);
}

TEST_F(IcoModule, SaveIconFromPictures) {
    pix::PictureBox image, mask;
    const std::string f = (dir_ / "m.ico").string();
    // No lower size limit.
    Paint(image, 4, 4, [](int x, int) -> uint32_t { return x % 2 ? 0xFFFFFF : 0; });
    Paint(mask, 4, 4, [](int, int) -> uint32_t { return 0; });
    ASSERT_TRUE(basICOaaa::SaveIconFromPictures(image, mask, f, false));
    EXPECT_EQ(+basICOaaa::EntryHeader.biBitCount, 1);
    // The header height counts the colour rows and the mask rows together, so a 4-pixel picture
    // stores 8.
    EXPECT_EQ(+basICOaaa::EntryHeader.biHeight, 8);
    // 256 pixels cannot be stored by this writer.
    Paint(image, 256, 256, [](int, int) -> uint32_t { return 0; });
    Paint(mask, 256, 256, [](int, int) -> uint32_t { return 0; });
    const std::string big = (dir_ / "big.ico").string();
    EXPECT_FALSE(basICOaaa::SaveIconFromPictures(image, mask, big, false));
    EXPECT_FALSE(fs::exists(big));
    // 32 bpp with a grid of another size: 24 bpp, and the caller is told.
    Paint(image, 30, 30, [](int x, int y) -> uint32_t { return static_cast<uint32_t>(x * 8 + y * 2048 + 0x300000); });
    Paint(mask, 30, 30, [](int x, int) -> uint32_t { return x < 2 ? 0xFFFFFF : 0; });
    gAlphaValues.resize(16, 16, 99);
    // The flag works both ways: it asks for 32 bpp going in and tells what was written coming out.
    // It therefore has to be set to true again before the next save.
    bool as32 = true;
    ASSERT_TRUE(basICOaaa::SaveIconFromPictures(image, mask, f, as32));
    EXPECT_FALSE(as32);
    EXPECT_EQ(+basICOaaa::EntryHeader.biBitCount, 24);
    // 22 bytes are the 6-byte file header and one 16-byte directory entry, and 40 the bitmap
    // header. A row of 30 pixels takes 90 bytes, padded to 92, and a mask row of 30 bits is padded
    // to 4. The total is 2942.
    EXPECT_EQ(pix::FileSizeOf(f), 22 + 40 + 92 * 30 + 4 * 30);
    // ... and with a fitting grid at 32 bpp: no padding, transparent alpha 0.
    gAlphaValues.resize(30, 30, 99);
    as32 = true;
    ASSERT_TRUE(basICOaaa::SaveIconFromPictures(image, mask, f, as32));
    EXPECT_TRUE(as32);
    EXPECT_EQ(pix::FileSizeOf(f), 22 + 40 + 120 * 30 + 4 * 30);
    pix::Bytes back;
    ASSERT_TRUE(pix::ReadWholeFile(f, back));
    const ico::OpenResult r = ico::OpenIconImage(back, ico::OpenOptions{});
    ASSERT_TRUE(r.ok);
    // The grid says 99 everywhere, but the mask clears columns 0 and 1, and there the writer
    // stores 0.
    EXPECT_EQ(r.images[0].alpha(0, 0), 0);
    EXPECT_EQ(r.images[0].alpha(5, 5), 99);
    if (icotest::HaveTool("icotool")) {
        std::string listing;
        ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(f), &listing), 0);
        // Searching backwards from position 0 tests whether the listing starts with this text.
        EXPECT_EQ(listing.rfind("--icon --index=1 --width=30 --height=30 --bit-depth=32", 0), 0u) << listing;
    }
    // With no grid at all a 32-bpp save fails.
    gAlphaValues.clear();
    // An empty grid is treated differently from one of the wrong size: the save fails instead of
    // falling back to 24 bpp.
    EXPECT_FALSE(basICOaaa::SaveIconFromPictures(image, mask, f, true));
    // Header 40, palette 16 * 4 = 64, colour rows 16 * 32 = 512 and mask rows 4 * 32 = 128 add up
    // to 744.
    EXPECT_EQ(basICOaaa::CalcImageBytesByBitCount(4, 32, 32), 744);
    // A row of 65 one-bit pixels is padded to 12 bytes, for the colours and for the mask alike: 40
    // + 8 + 2 * 12 * 65 = 1608.
    EXPECT_EQ(basICOaaa::CalcImageBytesByBitCount(1, 65, 65), 1608);
    // Width and height of 0 count as 256: 40 + 1024 + 256 * 256 + 32 * 256 = 74792.
    EXPECT_EQ(basICOaaa::CalcImageBytesByColors(256, 8, 0, 0), 74792);
}

}  // namespace
