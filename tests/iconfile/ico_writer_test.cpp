// The single-image writer: depth by colours, field values and row layout,
// and files that icotool and Qt's icon reader read back as written.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <fstream>

#include "iconfile/ico_reader.h"
#include "iconfile/ico_writer.h"
#include "platform/fileio.h"
#include "support/icotools.h"

using namespace icotest;
using ico::PixelPicture;

namespace {

// Takes a plain function pointer, so a lambda passed here cannot capture anything. Colours are
// 24-bit numbers with red in the lowest byte and blue in the highest.
PixelPicture Fill(int w, int h, uint32_t (*f)(int, int)) {
    PixelPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, f(x, y));
    return p;
}
// Runs of three pixels put the colour changes at differing places within the packed bytes; (0, 0)
// is black and (3, 0) white.
uint32_t BlackWhiteThreeWide(int x, int y) { return ((x / 3 + y) & 1) ? 0xFFFFFF : 0; }
uint32_t Standard(int x, int y) { return ico::kStandardColors16[(x + 2 * y) % 16]; }
// At most 40 colours: too many for a 16-colour table, few enough for 8 bits. The largest factor,
// 39, gives 195, 117 and 56 in blue, green and red, so no channel carries into the next.
uint32_t Few(int x, int y) { return static_cast<uint32_t>(((x * 7 + y * 3) % 40) * 0x050301 + 0x000011); }
// Up to x = 31 and y = 51 each coordinate stays in its own channel. In larger pictures the bits
// run into the next one, which does not matter, because the expected values are read from the
// finished picture.
uint32_t Many(int x, int y) { return static_cast<uint32_t>((x * 8) | ((y * 5) << 8) | (((x + y) * 3 & 255) << 16)); }
// Used as a mask, where white is transparent. It is five by four in one corner, so a flipped or
// transposed mask would show.
uint32_t Corner(int x, int y) { return x < 5 && y < 4 ? 0xFFFFFF : 0; }

// Class -1 stands for pixels without a colour table; type 1 is an icon and 2 a cursor.
ico::WriteSpec Spec(int32_t cls, int16_t type = 1) {
    ico::WriteSpec s;
    s.colorClass = cls;
    s.idType = type;
    return s;
}

TEST(IcoWriter, DepthAndFieldsByColours) {
    struct Case {
        const char* name;
        PixelPicture image;
        // The lambdas place the count at the border between classes: numbering 272 pixels and
        // zeroing those from 257 on leaves 0 to 256, which is 257 colours and one too many for a
        // table.
        int32_t wantClass;
        // The colour count field is one byte, so a table of 256 entries is written as 0, and so is
        // a picture with no table.
        int wantBpp, wantColorCount;
        // Header, table, colour rows and mask rows: at 32 x 32 in 4 bits that is 40 + 16 * 4 + 16
        // * 32 + 4 * 32 = 744. The 8-bit table has all 256 entries however few colours are used,
        // hence 1064 = 40 + 1024.
        int32_t wantBytes;
    } cases[] = {
        {"black and white", Fill(32, 32, BlackWhiteThreeWide), 2, 1, 2, 304},
        {"standard colours", Fill(32, 32, Standard), 16, 4, 16, 744},
        {"few colours", Fill(32, 32, Few), 256, 8, 0, 2216},
        {"255 colours", Fill(16, 16, [](int x, int y) { return static_cast<uint32_t>(x == 15 && y == 15 ? 0 : y * 16 + x); }),
         256, 8, 0, 1064 + 16 * 16 + 4 * 16},
        {"256 colours", Fill(16, 16, [](int x, int y) { return static_cast<uint32_t>(y * 16 + x); }), 256, 8, 0,
         1064 + 16 * 16 + 4 * 16},
        {"257 colours", Fill(17, 16, [](int x, int y) { return static_cast<uint32_t>(y * 17 + x < 257 ? y * 17 + x : 0); }),
         -1, 24, 0, 40 + 52 * 16 + 4 * 16},
        {"255 colours apart in the high bits",
         Fill(16, 16, [](int x, int y) { return static_cast<uint32_t>(x == 15 && y == 15 ? 0 : (y * 16 + x) << 16); }),
         256, 8, 0, 1064 + 16 * 16 + 4 * 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ico::ColorClassOf(c.image), c.wantClass) << c.name;
        pix::Bytes out;
        ICONDIRENTRY e;
        win::BITMAPINFOHEADER h;
        const PixelPicture mask(c.image.width, c.image.height, 0);
        ASSERT_TRUE(ico::BuildSingleImageFile(c.image, mask, Spec(c.wantClass), out, &e, &h)) << c.name;
        EXPECT_EQ(e.wBitCount, c.wantBpp) << c.name;
        EXPECT_EQ(+h.biBitCount, c.wantBpp) << c.name;
        EXPECT_EQ(e.bColorCount, c.wantColorCount) << c.name;
        EXPECT_EQ(e.dwBytesInRes, c.wantBytes) << c.name;
        // 22 bytes come before the bitmap: 6 for the directory header and 16 for its one entry.
        EXPECT_EQ(out.size(), 22u + c.wantBytes) << c.name;
        EXPECT_EQ(e.dwImageOffset, 22);
        // The height in the header counts the colour rows and the mask rows together.
        EXPECT_EQ(+h.biHeight, 2 * c.image.height);
    }
}

TEST(IcoWriter, ColourTablesAndRows) {
    pix::Bytes out;
    // 4 bpp: the VGA table whatever order the colours appear in.
    ASSERT_TRUE(ico::BuildSingleImageFile(Fill(32, 32, Standard), PixelPicture(32, 32, 0), Spec(16), out));
    // The table begins at 22 + 40 = 62. Its entries are stored blue first, so 0, 0, 128 is dark
    // red.
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 62, out.begin() + 70), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 128, 0}));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 62 + 60, out.begin() + 62 + 64),
              (std::vector<uint8_t>{255, 255, 255, 0}));
    // 8 bpp: colours in order of first appearance from the top-left; the rest black.
    PixelPicture few(8, 8, 0x0000FF);
    few.set(3, 0, 0x00FF00);
    // Blue sits at the bottom left, so a scan from the top meets it last, after red and green,
    // although its row is stored first.
    few.set(0, 7, 0xFF0000);
    ASSERT_TRUE(ico::BuildSingleImageFile(few, PixelPicture(8, 8, 0), Spec(256), out));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 62, out.begin() + 74),
              (std::vector<uint8_t>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
    EXPECT_EQ(out[62 + 12], 0);
    // Bottom row first: its first pixel is blue (index 2).
    EXPECT_EQ(out[62 + 1024], 2);
    // A 10-pixel mono row: 2 bytes, the last 6 bits set, 2 zero bytes.
    PixelPicture white(10, 8, 0xFFFFFF);
    ASSERT_TRUE(ico::BuildSingleImageFile(white, PixelPicture(10, 8, 0), Spec(2), out));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 70, out.begin() + 74), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0}));
    const size_t andAt = 70 + 8 * 4;
    // The ten pixels are opaque zeros; the six unused bits after them are set, which makes 0x3F.
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + andAt, out.begin() + andAt + 4), (std::vector<uint8_t>{0, 0x3F, 0, 0}));
    // 65 pixels wide: 12-byte mask rows.
    ASSERT_TRUE(ico::BuildSingleImageFile(PixelPicture(65, 8, 0), PixelPicture(65, 8, 0), Spec(2), out));
    // 65 bits need 9 bytes, padded to 12; the 48 is the header plus two table entries.
    EXPECT_EQ(out.size(), 22u + 48 + 12 * 8 + 12 * 8);
    // 30 pixels wide: 90 + 2 bytes at 24 bpp, 120 at 32 bpp.
    ASSERT_TRUE(ico::BuildSingleImageFile(Fill(30, 8, Many), PixelPicture(30, 8, 0), Spec(-1), out));
    EXPECT_EQ(out.size(), 22u + 40 + 92 * 8 + 4 * 8);
    EXPECT_EQ(out[62 + 90], 0);
    EXPECT_EQ(out[62 + 91], 0);
    pix::ByteGrid alpha(30, 8, 77);
    ico::WriteSpec s32 = Spec(-1);
    s32.withAlpha = true;
    // The spec holds a pointer, so the grid has to outlive the call that builds the file.
    s32.alpha = &alpha;
    PixelPicture mask(30, 8, 0);
    mask.set(0, 7, 0xFFFFFF);  // bottom-left transparent
    ASSERT_TRUE(ico::BuildSingleImageFile(Fill(30, 8, Many), mask, s32, out));
    EXPECT_EQ(out.size(), 22u + 40 + 120 * 8 + 4 * 8);
    EXPECT_EQ(out[62 + 3], 0);   // transparent: alpha 0 whatever the grid says
    EXPECT_EQ(out[62 + 7], 77);  // its neighbour keeps the grid's value
    // A grid of another size is refused rather than read out of bounds.
    pix::ByteGrid small(8, 8, 1);
    s32.alpha = &small;
    EXPECT_FALSE(ico::BuildSingleImageFile(Fill(30, 8, Many), mask, s32, out));
}

TEST(IcoWriter, SizeLimitsAndCursorFields) {
    pix::Bytes out;
    ICONDIRENTRY e;
    ASSERT_TRUE(ico::BuildSingleImageFile(PixelPicture(256, 256, 0), PixelPicture(256, 256, 0), Spec(2), out, &e));
    // 256 does not fit the one-byte width field and is written as 0.
    EXPECT_EQ(e.bWidth, 0);
    EXPECT_EQ(e.dwBytesInRes, 48 + 32 * 256 + 32 * 256);
    EXPECT_FALSE(ico::BuildSingleImageFile(PixelPicture(257, 16, 0), PixelPicture(257, 16, 0), Spec(2), out));
    ico::WriteSpec module = Spec(2);
    // Without that convention a side of 256 cannot be expressed, so the same picture is now
    // refused.
    module.sideOf256IsZero = false;
    EXPECT_FALSE(ico::BuildSingleImageFile(PixelPicture(256, 256, 0), PixelPicture(256, 256, 0), module, out));
    ico::WriteSpec cur = Spec(2, 2);
    cur.hotX = 5, cur.hotY = 7;
    win::BITMAPINFOHEADER h;
    ASSERT_TRUE(ico::BuildSingleImageFile(PixelPicture(48, 48, 0), PixelPicture(48, 48, 0), cur, out, &e, &h));
    EXPECT_EQ(out[2], 2);
    // A cursor's directory has the hot spot in these two fields, so the depth is checked in the
    // bitmap header instead.
    EXPECT_EQ(e.wPlanes, 5);
    EXPECT_EQ(e.wBitCount, 7);
    EXPECT_EQ(+h.biBitCount, 1);
}

// Files we write, listed and extracted by icotool, read by Qt's icon reader
// and by our own reader: everyone sees the pixels we meant.
TEST(IcoWriter, WrittenFilesReadBackEverywhere) {
    if (!HaveTool("icotool") || !HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const fs::path dir = ScratchDir("writer");
    struct Case {
        const char* name;
        PixelPicture image;
        int bpp;
        bool alpha;
        int16_t type;
    } cases[] = {
        {"mono", Fill(32, 32, BlackWhiteThreeWide), 1, false, 1},
        {"vga", Fill(33, 17, Standard), 4, false, 1},
        {"few", Fill(48, 48, Few), 8, false, 1},
        {"many", Fill(32, 24, Many), 24, false, 1},
        {"alpha", Fill(48, 48, Many), 32, true, 1},
        {"big", Fill(256, 256, Many), 32, true, 1},
        {"cursor", Fill(32, 32, Few), 8, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int W = c.image.width, H = c.image.height;
        PixelPicture mask = Fill(W, H, Corner);
        pix::ByteGrid alpha(W, H);
        // The ramp also passes through 0 outside the masked corner, as at (47, 21), where 256
        // wraps to 0, so alpha 0 is tested with and without the mask.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) alpha(x, y) = static_cast<uint8_t>((x * 5 + y) % 256);
        ico::WriteSpec spec = Spec(c.alpha ? -1 : ico::ColorClassOf(c.image), c.type);
        spec.withAlpha = c.alpha;
        spec.alpha = &alpha;
        spec.hotX = 3, spec.hotY = 4;
        pix::Bytes out;
        ASSERT_TRUE(ico::BuildSingleImageFile(c.image, mask, spec, out));
        const fs::path file = dir / (std::string(c.name) + (c.type == 2 ? ".cur" : ".ico"));
        ASSERT_TRUE(pix::WriteFileAtomic(file.string(), out));

        // What each pixel should look like: R, G, B, A.
        auto want = [&](int x, int y, uint8_t* px) {
            const uint32_t col = c.image.at(x, y);
            const bool clear = mask.at(x, y) == 0xFFFFFF;
            px[0] = col & 255, px[1] = (col >> 8) & 255, px[2] = (col >> 16) & 255;
            // The mask wins over the grid: a masked pixel is expected at alpha 0 whatever the ramp
            // holds.
            px[3] = clear ? 0 : c.alpha ? alpha(x, y) : 255;
        };

        std::string listing;
        ASSERT_EQ(Shell("icotool -l " + Q(file), &listing), 0);
        const std::string head = std::string(c.type == 2 ? "--cursor" : "--icon") + " --index=1 --width=" +
                                 std::to_string(W) + " --height=" + std::to_string(H) +
                                 " --bit-depth=" + std::to_string(c.bpp);
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a prefix test.
        EXPECT_EQ(listing.rfind(head, 0), 0u) << listing;
        if (c.type == 2) {
            EXPECT_NE(listing.find("--hotspot-x=3 --hotspot-y=4"), std::string::npos) << listing;
        }

        const fs::path xdir = dir / (std::string("x-") + c.name);
        fs::create_directories(xdir);
        ASSERT_EQ(Shell("icotool -x -o " + Q(xdir) + " " + Q(file)), 0);
        Rgba ref;
        ASSERT_TRUE(ReadRgba(fs::directory_iterator(xdir)->path(), ref));
        ASSERT_EQ(ref.width, W);
        ASSERT_EQ(ref.height, H);

        QImageReader qr(QString::fromStdString(file.string()), c.type == 2 ? "cur" : "ico");
        // Conversion keeps a null image null, so a failed read is still caught on the next line.
        const QImage qimg = qr.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(qimg.isNull()) << qr.errorString().toStdString();

        pix::Bytes back;
        ASSERT_TRUE(pix::ReadWholeFile(file.string(), back));
        const ico::OpenResult ours = ico::OpenIconImage(back, ico::OpenOptions{});
        ASSERT_TRUE(ours.ok) << ours.why;
        const ico::ImageRecord& rec = ours.images[0];
        EXPECT_EQ(rec.IconBPP, c.bpp);

        int badTool = 0, badQt = 0, badOurs = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t w[4];
                want(x, y, w);
                const uint8_t* t = ref.at(x, y);
                const QRgb q = qimg.pixel(x, y);
                const uint8_t* o = rec.image.data() + (static_cast<size_t>(H - 1 - y) * W + x) * 4;
                const bool oClear = rec.mask[(static_cast<size_t>(H - 1 - y) * W + x) * 4] == 255;
                const uint8_t oA = c.alpha ? rec.alpha(x, y) : (oClear ? 0 : 255);
                // Where the alpha is 0 the colour cannot be seen, so a reader may drop it and the
                // alpha alone is compared.
                if (t[3] != w[3] || (w[3] != 0 && (t[0] != w[0] || t[1] != w[1] || t[2] != w[2]))) ++badTool;
                // Qt keeps pixels premultiplied, and leaves out the AND mask of 24-bpp images.
                const int qa = c.bpp == 24 ? 255 : w[3];
                // Rounded: 200 at alpha 128 gives 25727 / 255 = 100. The tolerance of 1 below
                // covers a premultiplication that rounds differently.
                auto pm = [&](int v) { return (v * qa + 127) / 255; };
                if (qAlpha(q) != qa || std::abs(qRed(q) - pm(w[0])) > 1 ||
                    std::abs(qGreen(q) - pm(w[1])) > 1 || std::abs(qBlue(q) - pm(w[2])) > 1)
                    ++badQt;
                if (oA != w[3] || (w[3] != 0 && (o[2] != w[0] || o[1] != w[1] || o[0] != w[2]))) ++badOurs;
            }
        EXPECT_EQ(badTool, 0);
        EXPECT_EQ(badQt, 0);
        EXPECT_EQ(badOurs, 0);
    }
    fs::remove_all(dir);
}

}  // namespace
