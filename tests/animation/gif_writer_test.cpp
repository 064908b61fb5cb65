// The single-frame and the animated GIF writers of clsWyGIF, checked against
// the format's known bytes and read back by giflib, Qt and our own reader.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <random>

#include "animation/clsWyGIF.h"
#include "codecs/clsWyPal.h"
#include "gif_testutil.h"
#include "platform/fileio.h"
#include "support/giftools.h"

using giftest::Bytes;
using giftools::Tool;

namespace {

// An 8-bpp bitmap of the given indices, rows top row first.
void MakeIndexed(clsWyDIB& dib, int w, int h, const std::vector<uint8_t>& px) {
    // A fatal gtest assertion needs a function that returns void, hence the bitmap passed in by
    // reference. px must hold at least w * h indices in row order.
    ASSERT_TRUE(dib.CreateBlankDIB(w, h, 8, 0xFFFFFF, true));
    DIBByteView v = clsWyDIB::MapScanlineBytes(dib);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v(x, y) = px[static_cast<size_t>(y) * w + x];
}

// Fills all 256 entries whatever count is, so a test can tell entries beyond MaxCount that the
// writer zeroes from ones it copies. mt19937 yields the same numbers for a seed on every platform,
// so the palette is repeatable.
GifPaletteColours Colours(int count, unsigned seed = 3) {
    GifPaletteColours c;
    c.MaxCount = count;
    std::mt19937 rng(seed);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) c.rgb[i][k] = static_cast<uint8_t>(rng());
    return c;
}

// The modulo keeps each index in 0 to colours - 1, so a picture made with 16 fits a 16-entry
// table. colours must not be 0.
std::vector<uint8_t> RandomPixels(size_t n, int colours, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng() % static_cast<unsigned>(colours));
    return v;
}

Bytes ReadAll(const std::string& p) {
    Bytes b;
    pix::ReadWholeFile(p, b);
    return b;
}

// Flattens the bitmap in the order MakeIndexed takes, top row first, so the result compares
// directly with the source pixels and with giflib's indices. It steps by picture width, which
// keeps row padding out of the result.
std::vector<uint8_t> Indices(clsWyDIB& dib) {
    std::vector<uint8_t> out;
    DIBByteView v = clsWyDIB::MapScanlineBytes(dib);
    for (int y = 0; y < dib.DIBHeight(); ++y)
        for (int x = 0; x < dib.DIBWidth(); ++x) out.push_back(v(x, y));
    return out;
}

class GifWriter : public ::testing::Test {
protected:
    // The folder carries the running test's name, so tests that use the same file names, such as
    // in.gif or old.gif, do not share files.
    void SetUp() override {
        dir = giftools::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
    }
    std::string P(const std::string& n) const { return dir + "/" + n; }
    std::string dir;
};

}  // namespace

TEST_F(GifWriter, OnePixelFileHasTheKnownBytes) {
    clsWyDIB dib;
    MakeIndexed(dib, 1, 1, {3});
    GifPaletteColours pal;
    pal.MaxCount = 4;
    pal.rgb[0] = {0, 0, 0};
    pal.rgb[1] = {255, 0, 0};
    pal.rgb[2] = {0, 255, 0};
    pal.rgb[3] = {0, 0, 255};
    clsWyGIF g;
    ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(P("one.gif"), dib, pal, false, -1, false, "", false));
    // Packed byte 0xF3 sets the global table flag, and its low three bits, 3, give 2^(3+1) = 16
    // entries. The four colours take 12 bytes after the 13-byte header; the resize below pads the
    // table with black to 48 bytes.
    Bytes expected = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0xF3, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    expected.resize(13 + 48, 0);
    // Control block (8 bytes), image descriptor (10), minimum code size 4, one data block of 2
    // bytes, terminator and trailer: 24 bytes after the first 61. The data holds three 5-bit
    // codes, lowest bits first: clear 16, pixel 3, end 17. 16 + (3 << 5) + (17 << 10) = 0x4470,
    // stored as 0x70 0x44.
    for (uint8_t b : {0x21, 0xF9, 0x04, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 3, 4, 2, 0x70, 0x44, 0, 0x3B})
        expected.push_back(b);
    EXPECT_EQ(expected.size(), 85u);
    EXPECT_EQ(ReadAll(P("one.gif")), expected);

    // Our own reader takes the 85-byte file.
    EXPECT_EQ(g.LoadFromGIFFile(P("one.gif")), 0);
    EXPECT_EQ(Indices(g.FrameDIBXOR(1)), std::vector<uint8_t>{3});
}

TEST_F(GifWriter, HeaderTableAndControlBlock) {
    clsWyDIB dib;
    MakeIndexed(dib, 2, 1, {0, 1});
    GifPaletteColours pal = Colours(16);
    // Two white entries show that the search for the transparent colour stops at the first, 5. The
    // loop below recolours any other entry that came out white by chance, which could otherwise be
    // found before it.
    pal.rgb[5] = pal.rgb[9] = {255, 255, 255};
    for (int i = 0; i < 256; ++i)
        if (i != 5 && i != 9 && pal.rgb[i] == std::array<uint8_t, 3>{255, 255, 255}) pal.rgb[i] = {1, 2, 3};
    struct Case {
        const char* name;
        int count;
        bool transparent, force;
        // The colour to make transparent, or -1 for none given. White reads the same in either
        // channel order, so these cases do not depend on how the value is packed.
        int64_t colour;
        std::string comment;
        const char* version;
        // Expected in the file: the base-2 logarithm of the table's entries, then the packed byte
        // and the transparent index of the control block. A palette without the requested colour
        // still gives version 89a, though its packed byte stays 0.
        int tableBits, gcePacked, gceIndex;
    } cases[] = {
        {"plain: 87a, control block still written", 16, false, false, -1, "", "87a", 4, 0, 0},
        {"two colours still get 16 entries", 2, false, false, -1, "", "87a", 4, 0, 0},
        {"17 colours: 32 entries", 17, false, false, -1, "", "87a", 5, 0, 0},
        {"no count: 256 entries", 0, false, false, -1, "", "87a", 8, 0, 0},
        {"too many: 256 entries", 300, false, false, -1, "", "87a", 8, 0, 0},
        {"forced 256", 16, false, true, -1, "", "87a", 8, 0, 0},
        {"transparent white: the first white entry", 16, true, false, 0xFFFFFF, "", "89a", 4, 1, 5},
        {"transparent without a colour: index 0", 16, true, false, -1, "", "89a", 4, 1, 0},
        {"a colour the palette lacks: no transparency", 16, true, false, 0x123456, "", "89a", 4, 0, 0},
        {"comment: 89a", 16, false, false, -1, "hello", "89a", 4, 0, 0},
    };
    for (const auto& c : cases) {
        pal.MaxCount = c.count;
        clsWyGIF g;
        ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(P("h.gif"), dib, pal, c.transparent, c.colour, false, c.comment, c.force))
            << c.name;
        Bytes b = ReadAll(P("h.gif"));
        ASSERT_GT(b.size(), 40u);
        EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 6), c.version) << c.name;
        // The low three bits hold the table's bits minus one: 4 bits give 0xF3, 5 give 0xF4, 8
        // give 0xF7.
        EXPECT_EQ(b[10], 0xF0 | (c.tableBits - 1)) << c.name;
        // First byte after the global table: 13 + 48 = 61 for 16 entries, 13 + 768 = 781 for 256.
        size_t at = 13 + 3 * (size_t{1} << c.tableBits);
        // Counts below 1 or above 256 and the forced case use the whole palette; otherwise the
        // count stands and the rest of the table must be zero. With 17 colours the table has 32
        // entries, so the last 15 are black.
        int entries = std::min(c.count < 1 || c.count > 256 || c.force ? 256 : c.count, 1 << c.tableBits);
        for (int i = 0; i < (1 << c.tableBits); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(b[13 + 3 * i + k], i < entries ? pal.rgb[i][k] : 0) << c.name << " entry " << i;
        if (!c.comment.empty()) {
            ASSERT_EQ(b[at], 0x21);
            ASSERT_EQ(b[at + 1], 0xFE);
            EXPECT_EQ(b[at + 2], c.comment.size());
            // Skips the comment block: introducer, label and length byte, the text, and a
            // terminating zero. For "hello" that is 3 + 5 + 1 = 9 bytes.
            at += 3 + c.comment.size() + 1;
        }
        ASSERT_EQ(b[at], 0x21) << c.name;
        ASSERT_EQ(b[at + 1], 0xF9) << c.name;
        EXPECT_EQ(b[at + 3], c.gcePacked) << c.name;
        EXPECT_EQ(b[at + 6], c.gceIndex) << c.name;
        // The control block takes 8 bytes and the image descriptor 10, with no local table
        // between, so the minimum code size lies 18 bytes on.
        EXPECT_EQ(b[at + 18], c.tableBits) << c.name << ": minimum code size";
        EXPECT_EQ(g.LoadFromGIFFile(P("h.gif")), 0) << c.name;
        EXPECT_EQ(g.FrameUseTransparentColor(1), c.gcePacked == 1) << c.name;
    }
}

TEST_F(GifWriter, LongCommentIsCut) {
    clsWyDIB dib;
    MakeIndexed(dib, 1, 1, {0});
    clsWyGIF g;
    // A GIF data block has a one-byte length, so one block holds 255 characters at most. The save
    // still succeeds with 300; the text is shortened, not refused.
    ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(P("c.gif"), dib, Colours(2), false, -1, false, std::string(300, 'x'), false));
    ASSERT_EQ(g.LoadFromGIFFile(P("c.gif")), 0);
    EXPECT_EQ(g.CommentText(), std::string(255, 'x'));
}

TEST_F(GifWriter, RefusesBeforeTouchingTheFile) {
    // empty is never given a bitmap, which is what the "no bitmap" case relies on.
    clsWyDIB deep, empty, beyond, fine;
    ASSERT_TRUE(deep.CreateBlankDIB(2, 2, 32, 0, true));
    MakeIndexed(beyond, 2, 1, {1, 16});  // 2 colours give a 16-entry table
    MakeIndexed(fine, 2, 1, {1, 15});
    struct Case {
        const char* name;
        clsWyDIB* dib;
        std::string comment;
        bool ok;
    } cases[] = {
        {"32 bits per pixel", &deep, "", false},
        {"no bitmap", &empty, "", false},
        {"an index beyond the table", &beyond, "", false},
        {"a comment character without a single-byte code", &fine, "\xE2\x98\x83", false},
        {"the same bitmap within the table", &fine, "caf\xC3\xA9 \xE2\x82\xAC", true},
    };
    for (const auto& c : cases) {
        // Known contents are put back before each case, so a refused save that had already opened
        // or truncated the file would show.
        ASSERT_TRUE(pix::WriteFileAtomic(P("old.gif"), Bytes{'o', 'l', 'd'}));
        clsWyGIF g;
        EXPECT_EQ(g.SaveGIFFrom_BPP8_DIB(P("old.gif"), *c.dib, Colours(2), false, -1, false, c.comment, false), c.ok)
            << c.name;
        if (!c.ok) {
            EXPECT_EQ(ReadAll(P("old.gif")), (Bytes{'o', 'l', 'd'})) << c.name;
        }
        // The double negation means that the result must equal c.ok. This second save goes to a
        // path of its own, so a refusal is also tried where no file exists yet; the refused cases
        // share new-0.gif.
        EXPECT_FALSE(g.SaveGIFFrom_BPP8_DIB(P("new-" + std::to_string(c.ok) + ".gif"), *c.dib, Colours(2), false, -1,
                                            false, c.comment, false) != c.ok)
            << c.name;
        if (!c.ok) {
            EXPECT_LT(pix::FileSizeOf(P("new-0.gif")), 0) << c.name << ": no file is created";
        }
    }
    // The comment goes out in Windows-1252: e-acute 0xE9, euro 0x80.
    Bytes b = ReadAll(P("old.gif"));
    std::string text(b.begin(), b.end());
    EXPECT_NE(text.find(std::string("caf\xE9 \x80")), std::string::npos);
}

// The random picture written by us and read back by giflib, Qt and our reader.
TEST_F(GifWriter, RandomPictureRoundTrips) {
    // 300 does not fit in one byte, so the high bytes of width and height are tested too. 90,000
    // random pixels in 256 colours compress hardly at all and need far more codes than the 4096 an
    // LZW table can hold, so the encoder must cope with a full table.
    const int w = 300, h = 300;
    auto px = RandomPixels(static_cast<size_t>(w) * h, 256, 99);
    clsWyDIB dib;
    MakeIndexed(dib, w, h, px);
    GifPaletteColours pal = Colours(256, 17);
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        std::string path = P(interlaced ? "il.gif" : "plain.gif");
        clsWyGIF g;
        ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(path, dib, pal, false, -1, interlaced, "", false));
        ASSERT_EQ(g.LoadFromGIFFile(path), 0);
        EXPECT_EQ(Indices(g.FrameDIBXOR(1)), px);
        EXPECT_EQ(g.FrameInterlaced(1), interlaced);

        std::vector<uint8_t> expectRgb;
        for (uint8_t i : px) expectRgb.insert(expectRgb.end(), pal.rgb[i].begin(), pal.rgb[i].end());
        if (!Tool("gif2rgb").empty()) {
            // Compared inside EXPECT_TRUE so that a mismatch does not print two vectors of 270,000
            // bytes.
            EXPECT_TRUE(giftools::Gif2Rgb(path, P("out.rgb")) == expectRgb) << "gif2rgb reads other pixels";
        }
        QImageReader reader(QString::fromStdString(path));
        QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
        ASSERT_EQ(img.width(), w);
        ASSERT_EQ(img.height(), h);
        // Wrong pixels are counted and reported once, instead of one failure for each of up to
        // 90,000. Alpha must be 255 because no transparency was asked for.
        size_t bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QRgb c = img.pixel(x, y);
                const auto& e = pal.rgb[px[static_cast<size_t>(y) * w + x]];
                bad += qRed(c) != e[0] || qGreen(c) != e[1] || qBlue(c) != e[2] || qAlpha(c) != 255;
            }
        EXPECT_EQ(bad, 0u) << "Qt reads other pixels";
    }
}

TEST_F(GifWriter, ShortInterlacedPicturesInTheStandardOrder) {
    if (Tool("gifbuild").empty()) GTEST_SKIP() << "giflib-tools missing";
    // Interlacing sends rows 0, 8, ... first, then 4, 12, ..., then 2, 6, ..., then the odd rows.
    // Below height 5 the second pass has no row, below 3 the third has none, and at height 1 the
    // fourth is empty as well. Height 6 is stored as 0, 4, 2, 1, 3, 5.
    for (int h : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("height " + std::to_string(h));
        auto px = RandomPixels(static_cast<size_t>(7) * h, 16, static_cast<unsigned>(h));
        clsWyDIB dib;
        MakeIndexed(dib, 7, h, px);
        clsWyGIF g;
        ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(P("s.gif"), dib, Colours(16), false, -1, true, "", false));
        auto lib = giftools::GiflibRead(P("s.gif"));
        ASSERT_EQ(lib.images.size(), 1u);
        EXPECT_TRUE(lib.images[0].interlaced);
        EXPECT_EQ(lib.images[0].indices, px);
        ASSERT_EQ(g.LoadFromGIFFile(P("s.gif")), 0);
        EXPECT_EQ(Indices(g.FrameDIBXOR(1)), px);
    }
}

// ------------------------------------------------------------------ the animated writer

namespace {

// Three frames: a 256-entry global table, one frame with its own table,
// transparency, disposal, delays and positions.
Bytes Animation() {
    Bytes b = giftest::Header(20, 10, 8);
    giftest::Control(b, 1, false, 0, 5);
    giftest::Image(b, 0, 0, 20, 10, RandomPixels(200, 256, 1), 8);
    giftest::Control(b, 2, true, 7, 9);
    // This frame is put together by hand because it carries its own colour table: separator, then
    // left 3, top 4, width 5 and height 3.
    b.push_back(0x2C);
    giftest::Le16(b, 3), giftest::Le16(b, 4), giftest::Le16(b, 5), giftest::Le16(b, 3);
    // 0x80 marks a local table and the low bits, 3, give 2^(3+1) = 16 entries.
    b.push_back(0x83);  // local table of 16 entries
    for (int i = 0; i < 16; ++i) b.insert(b.end(), {static_cast<uint8_t>(200 + i), 0, static_cast<uint8_t>(i)});
    // The minimum code size matches the 16-entry table. LZW codes start one bit wider, to make
    // room for the clear and end codes, hence the 5 passed to the encoder below.
    b.push_back(4);
    auto px = RandomPixels(15, 16, 2);
    gif::PixelPlane p{px.data(), 5, 5, 3};
    gif::EncodeLZW(p, 5, false, b);
    b.push_back(0);
    giftest::Control(b, 3, false, 0, 11);
    giftest::Image(b, 10, 5, 6, 5, RandomPixels(30, 256, 3), 8, true);
    giftest::Trailer(b);
    return b;
}

}  // namespace

TEST_F(GifWriter, SaveWritesTheWholeModel) {
    ASSERT_TRUE(pix::WriteFileAtomic(P("in.gif"), Animation()));
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(P("in.gif")), 0);
    ASSERT_EQ(g.FramesCount(), 3);
    // The input has no loop block, so the count of 2 read back later can come only from the model.
    g.setNetscapeLoops(2);
    ASSERT_TRUE(g.Save(P("out.gif")));

    clsWyGIF back;
    ASSERT_EQ(back.LoadFromGIFFile(P("out.gif")), 0);
    EXPECT_EQ(back.GIFVersion(), "89a");
    EXPECT_EQ(back.NetscapeLoops(), 2);
    ASSERT_EQ(back.FramesCount(), 3);
    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(Indices(back.FrameDIBXOR(f)), Indices(g.FrameDIBXOR(f)));
        EXPECT_EQ(back.FrameLeft(f), g.FrameLeft(f));
        EXPECT_EQ(back.FrameTop(f), g.FrameTop(f));
        EXPECT_EQ(back.FrameDelay(f), g.FrameDelay(f));
        EXPECT_EQ(back.FrameDisposalMethod(f), g.FrameDisposalMethod(f));
        EXPECT_EQ(back.FrameUseTransparentColor(f), g.FrameUseTransparentColor(f));
        EXPECT_EQ(back.FrameInterlaced(f), g.FrameInterlaced(f));
        EXPECT_EQ(back.LocalPaletteUsed(f), g.LocalPaletteUsed(f));
        // Runs over all 256 slots, also for frames without a table of their own, so leftovers
        // beyond a short table would show too. ASSERT stops at the first difference.
        for (int k = 0; k < 256; ++k) ASSERT_EQ(back.LocalPaletteColor(f, k), g.LocalPaletteColor(f, k)) << k;
    }
    EXPECT_EQ(back.FrameTransparentColorIndex(2), 7);

    // giflib reads the same frames.
    if (!Tool("gifbuild").empty()) {
        auto lib = giftools::GiflibRead(P("out.gif"));
        ASSERT_EQ(lib.images.size(), 3u);
        EXPECT_EQ(lib.loops, 2);
        for (int f = 1; f <= 3; ++f) {
            // Our frames count from 1, giflib's list from 0.
            const auto& im = lib.images[static_cast<size_t>(f - 1)];
            EXPECT_EQ(im.indices, Indices(g.FrameDIBXOR(f)));
            EXPECT_EQ(im.left, g.FrameLeft(f));
            EXPECT_EQ(im.top, g.FrameTop(f));
            EXPECT_EQ(im.disposal, g.FrameDisposalMethod(f));
            EXPECT_EQ(im.transparent, g.FrameUseTransparentColor(f) ? g.FrameTransparentColorIndex(f) : -1);
            EXPECT_EQ(im.delay, g.FrameDelay(f));
        }
        // The local table keeps its 16 entries and is not widened to 256.
        EXPECT_EQ(lib.images[1].localMap.size(), 16u);
    }
    // Qt finds the three frames.
    QImageReader reader(QString::fromStdString(P("out.gif")));
    EXPECT_EQ(reader.imageCount(), 3);
    EXPECT_EQ(reader.loopCount(), 2);
}

TEST_F(GifWriter, SaveOneFrameAndTheSmallTables) {
    ASSERT_TRUE(pix::WriteFileAtomic(P("in.gif"), Animation()));
    clsWyGIF g;
    ASSERT_EQ(g.LoadFromGIFFile(P("in.gif")), 0);
    // The second argument picks one frame, counted from 1. It becomes frame 1 of the new file but
    // keeps its place on the full-size screen, hence left 3 and width 20 below.
    ASSERT_TRUE(g.Save(P("two.gif"), 2));
    clsWyGIF back;
    ASSERT_EQ(back.LoadFromGIFFile(P("two.gif")), 0);
    EXPECT_EQ(back.FramesCount(), 1);
    EXPECT_EQ(back.FrameLeft(1), 3);
    EXPECT_EQ(back.BgdWidth(), 20);
    Bytes b = ReadAll(P("two.gif"));
    // Header 13, global table 768, loop block 19 and control block 8 put the descriptor at byte
    // 808. The loop block is there although no loop count was set.
    size_t desc = 13 + 768 + 19 + 8;
    ASSERT_EQ(b[desc], 0x2C);
    EXPECT_EQ(b[desc + 9], 0x83);
    EXPECT_EQ(b[desc + 10 + 48], 4);  // minimum code size after the 16-entry table

    // A frame beyond the model: no image at all, still written.
    ASSERT_TRUE(g.Save(P("none.gif"), 9));
    b = ReadAll(P("none.gif"));
    // Header, global table, loop block and trailer: 801 bytes, with no control block or image.
    EXPECT_EQ(b.size(), 13u + 768 + 19 + 1);

    // A 2-entry global table: packed 0x80, minimum code size raised to 2;
    // a background index beyond the table becomes 0.
    Bytes small = giftest::Header(3, 1, 1);
    giftest::Image(small, 0, 0, 3, 1, {0, 1, 1}, 2);
    giftest::Trailer(small);
    // Byte 11 of the header is the background index. Starting from 1 makes sure that the 0
    // expected after the save is not merely the loaded value.
    small[11] = 1;
    ASSERT_TRUE(pix::WriteFileAtomic(P("small.gif"), small));
    ASSERT_EQ(g.LoadFromGIFFile(P("small.gif")), 0);
    g.setBgdColorIndex(200);
    ASSERT_TRUE(g.Save(P("small-out.gif")));
    b = ReadAll(P("small-out.gif"));
    EXPECT_EQ(b[10], 0x80);
    EXPECT_EQ(b[11], 0);
    // After the save the model itself reads 0 as well, not just the file.
    EXPECT_EQ(g.BgdColorIndex(), 0);
    // Byte 56: header 13, table 6, loop block 19, control block 8, descriptor 10. One bit per
    // pixel would do for two colours, but GIF allows no minimum code size below 2.
    EXPECT_EQ(b[13 + 6 + 19 + 8 + 10], 2);
    ASSERT_EQ(back.LoadFromGIFFile(P("small-out.gif")), 0);
    EXPECT_EQ(Indices(back.FrameDIBXOR(1)), (std::vector<uint8_t>{0, 1, 1}));
}

TEST_F(GifWriter, SaveRefusesWhatItCannotWrite) {
    ASSERT_TRUE(pix::WriteFileAtomic(P("in.gif"), Animation()));
    struct Case {
        const char* name;
        // Damages a freshly loaded model in one way. Index 16 is one past frame 2's table of 16.
        // Dropping the global table leaves frames 1 and 3 without colours, while frame 2 still has
        // its own.
        void (*spoil)(clsWyGIF&);
    } cases[] = {
        {"frames without bitmaps", [](clsWyGIF& g) { g.ClearUp(); g.setFramesCount(1); }},
        {"an index beyond the frame's own table",
         [](clsWyGIF& g) { clsWyDIB::MapScanlineBytes(g.FrameDIBXOR(2))(0, 0) = 16; }},
        {"no table at all", [](clsWyGIF& g) { g.setGlobalPaletteExists(false); }},
        {"a bitmap that is not 8 bits per pixel", [](clsWyGIF& g) { g.FrameChangeSize(3, 4, 4); }},
    };
    for (const auto& c : cases) {
        clsWyGIF g;
        ASSERT_EQ(g.LoadFromGIFFile(P("in.gif")), 0);
        c.spoil(g);
        ASSERT_TRUE(pix::WriteFileAtomic(P("old.gif"), Bytes{'o', 'l', 'd'}));
        EXPECT_FALSE(g.Save(P("old.gif"))) << c.name;
        EXPECT_EQ(ReadAll(P("old.gif")), (Bytes{'o', 'l', 'd'})) << c.name;
    }
    // Structure-only loads have no pixels to write.
    clsWyGIF g;
    // The load reports success, so the refusal comes from Save, and it must not leave a new file
    // behind.
    ASSERT_EQ(g.LoadFromGIFFile2(P("in.gif")), 0);
    EXPECT_FALSE(g.Save(P("nothing.gif")));
    EXPECT_LT(pix::FileSizeOf(P("nothing.gif")), 0);
}

TEST_F(GifWriter, WritesWithThePaletteObject) {
    clsWyPal pal;
    pal.CreatePalette16();
    clsWyDIB dib;
    MakeIndexed(dib, 4, 4, RandomPixels(16, 16, 5));
    clsWyGIF g;
    // Uses the overload that takes a clsWyPal instead of GifPaletteColours. The transparent colour
    // is found by value, here in the last entry, so the search has to reach the end of the table.
    ASSERT_TRUE(g.SaveGIFFrom_BPP8_DIB(P("pal.gif"), dib, pal, true, 0xFFFFFF, false, "", false));
    ASSERT_EQ(g.LoadFromGIFFile(P("pal.gif")), 0);
    EXPECT_EQ(g.GlobalPaletteEntries(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g.GlobalPaletteColor(i), win::RGB(pal.rgbR(static_cast<uint8_t>(i)), pal.rgbG(static_cast<uint8_t>(i)),
                                                    pal.rgbB(static_cast<uint8_t>(i))));
    EXPECT_TRUE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 15);  // white is the last of the 16 standard colours
}
