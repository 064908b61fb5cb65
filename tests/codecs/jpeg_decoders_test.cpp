// Real decoders (djpeg, Qt) on the files the JPEG encoder writes: quality
// bounds, odd sizes, stuffed bytes, subsampling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/fileio.h"

#include "jpeg_test_support.h"

namespace fs = std::filesystem;
using namespace jpegtest;

namespace {

// Encodes pictures with clsJPG and lets outside decoders read the result: djpeg through a command
// line and a PNM file, Qt through QImage. The decoded picture is compared with its source by size
// and by PSNR, against the fixed bounds below, a plain floor, or a cjpeg file made from the same
// source. The tests ask HaveTool for the programs they run, skip when one is missing, and work in
// a TempDir of their own. Grey mode, quality and sampling factors are set before SampleBits, and
// the file is saved after it.
struct QualityBound {
    int quality;
    double syntheticColour, syntheticGrey, roseColour, roseGrey;
};
constexpr QualityBound kBounds[] = {{50, 31.3, 36.8, 27.8, 31.3}, {60, 31.8, 37.3, 28.5, 32.0},
                                    {75, 32.8, 38.4, 30.2, 33.9}, {85, 34.6, 39.9, 32.4, 36.3},
                                    {90, 36.3, 41.1, 34.2, 38.3}, {95, 39.9, 43.9, 38.0, 42.5}};

// Succeeds only when djpeg exits with 0 and its output can be read; the && keeps a leftover output
// file from being loaded after a failed run. Message text lands in err, which callers also compare
// with the empty string. The single quotes keep a path with spaces one argument.
bool DjpegDecode(const std::string& jpg, const std::string& out, Picture& pic, std::string& err) {
    int rc = RunTool("djpeg -pnm -outfile '" + out + "' '" + jpg + "'", &err);
    return rc == 0 && ReadPnm(out, pic);
}

TEST(JpegDecoders, DjpegDecodesCleanlyWithinThePsnrBounds) {
    if (!HaveTool("djpeg") || !HaveTool("convert")) GTEST_SKIP() << "djpeg or ImageMagick missing";
    TempDir tmp;
    Picture rose;
    // "rose:" is a picture built into ImageMagick, so the test needs no image file of its own.
    ASSERT_EQ(RunTool("convert rose: '" + (tmp / "rose.ppm") + "'", nullptr), 0);
    ASSERT_TRUE(ReadPnm(tmp / "rose.ppm", rose));
    // The rose bounds were measured on this one picture, so its size is pinned before they are
    // applied.
    ASSERT_EQ(rose.width, 70);
    ASSERT_EQ(rose.height, 46);
    Picture greyRose = rose;
    for (size_t i = 0; i < greyRose.bgr.size(); i += 3) {
        uint8_t* q = &greyRose.bgr[i];
        // Pixels are stored B, G, R, so q[2] takes the red weight. The sum is complete before the
        // first store, so the three reads still see the old bytes: B 10, G 20, R 30 give 1.14 +
        // 11.74 + 8.97 = 21.85, stored as 22 three times.
        q[0] = q[1] = q[2] = static_cast<uint8_t>(std::lround(0.299 * q[2] + 0.587 * q[1] + 0.114 * q[0]));
    }

    struct Source {
        const char* name;
        Picture pic;
        bool grey;
        bool isRose;
    };
    // Neither 61 x 45 nor 70 x 46 is a multiple of 8 in either direction, so these sources also
    // exercise partial blocks at the right and bottom edges.
    const Source sources[] = {{"synthetic colour 61x45", Synthetic(61, 45, false), false, false},
                              {"synthetic grey 61x45", Synthetic(61, 45, true), true, false},
                              {"rose colour", rose, false, true},
                              {"rose grey", greyRose, true, true}};
    for (const Source& s : sources) {
        for (const QualityBound& b : kBounds) {
            std::string name = std::string(s.name) + " q" + std::to_string(b.quality);
            clsJPG j;
            j.setGrayscale(s.grey);
            j.setQuality(b.quality);
            ASSERT_TRUE(j.SampleBits(s.pic.bgr.data(), s.pic.width, s.pic.height, s.pic.width * 3, 3, true));
            // The same two file names serve every round. The ASSERTs on saving and decoding end
            // the test before a file left by an earlier round could be measured.
            std::string jpg = tmp / "t.jpg";
            ASSERT_TRUE(j.SaveJPG(jpg)) << name;
            Picture back;
            std::string err;
            ASSERT_TRUE(DjpegDecode(jpg, tmp / "t.pnm", back, err)) << name << ": " << err;
            // djpeg can warn about damaged data and still produce a picture, so its silence is
            // checked besides its success.
            EXPECT_EQ(err, "") << name;
            // A fatal check, because comparing pixels below makes sense only for equal sizes.
            ASSERT_EQ(back.width, s.pic.width) << name;
            ASSERT_EQ(back.height, s.pic.height) << name;
            // Picks one of the four columns: at quality 90 the grey rose needs 38.3 dB, the
            // synthetic colour picture 36.3 dB.
            const double bound = s.isRose ? (s.grey ? b.roseGrey : b.roseColour)
                                          : (s.grey ? b.syntheticGrey : b.syntheticColour);
            EXPECT_GE(Psnr(s.pic, back, s.grey), bound) << name;

            // Qt's reader takes the same file and gives nearly the same picture.
            Bytes bytes;
            ASSERT_TRUE(pix::ReadWholeFile(jpg, bytes));
            QImage img;
            ASSERT_TRUE(img.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "JPEG")) << name;
            ASSERT_EQ(img.width(), s.pic.width);
            ASSERT_EQ(img.height(), s.pic.height);
            // Qt may load the file in another pixel format, such as 8-bit grey or 32-bit. RGB888
            // gives the loop below three bytes a pixel in the order R, G, B.
            img = img.convertToFormat(QImage::Format_RGB888);
            Picture qt;
            qt.width = img.width();
            qt.height = img.height();
            qt.bgr.resize(static_cast<size_t>(qt.width) * qt.height * 3);
            for (int y = 0; y < qt.height; ++y)
                for (int x = 0; x < qt.width; ++x) {
                    // QImage pads its rows to four bytes (61 pixels are 183 bytes in a row of
                    // 184), while qt.bgr has no padding. Each row is therefore looked up by itself
                    // instead of walking one pointer through the image.
                    const uchar* q = img.constScanLine(y) + x * 3;
                    uint8_t* d = &qt.bgr[(static_cast<size_t>(y) * qt.width + x) * 3];
                    d[0] = q[2], d[1] = q[1], d[2] = q[0];
                }
            // Decoders may round the inverse transform and the colour conversion differently,
            // hence half a decibel of slack: the bound 30.2 becomes 29.7 here.
            EXPECT_GE(Psnr(s.pic, qt, s.grey), bound - 0.5) << name << " (Qt)";
        }
    }
}

// Our PSNR at a quality is close to what cjpeg reaches at the same quality
// with full-resolution chrominance.
TEST(JpegDecoders, QualityComparableToCjpeg) {
    if (!HaveTool("djpeg") || !HaveTool("cjpeg") || !HaveTool("convert")) GTEST_SKIP() << "tools missing";
    TempDir tmp;
    Picture rose;
    ASSERT_EQ(RunTool("convert rose: '" + (tmp / "rose.ppm") + "'", nullptr), 0);
    ASSERT_TRUE(ReadPnm(tmp / "rose.ppm", rose));
    for (int q : {50, 75, 90, 95}) {
        clsJPG j;
        j.setQuality(q);
        ASSERT_TRUE(j.SampleBits(rose.bgr.data(), rose.width, rose.height, rose.width * 3, 3, true));
        ASSERT_TRUE(j.SaveJPG(tmp / "ours.jpg"));
        // "-sample 1x1" turns off cjpeg's usual chrominance subsampling, and "-optimize" makes it
        // compute Huffman tables for the picture, as our encoder does. Without them neither the
        // PSNR nor the file size would compare like with like.
        ASSERT_EQ(RunTool("cjpeg -quality " + std::to_string(q) + " -sample 1x1 -optimize -outfile '" + (tmp / "ref.jpg") +
                          "' '" + (tmp / "rose.ppm") + "'",
                      nullptr),
                  0);
        Picture a, b;
        std::string err;
        ASSERT_TRUE(DjpegDecode(tmp / "ours.jpg", tmp / "a.ppm", a, err)) << err;
        ASSERT_TRUE(DjpegDecode(tmp / "ref.jpg", tmp / "b.ppm", b, err)) << err;
        double ours = Psnr(rose, a, false), ref = Psnr(rose, b, false);
        // One-sided on purpose: doing better than cjpeg is no failure.
        EXPECT_GE(ours, ref - 0.5) << "q" << q;
        // The size limit stops a good PSNR from being bought with a much larger file. The division
        // is in whole bytes: a reference of 2001 bytes allows 2301.
        EXPECT_LE(fs::file_size(tmp / "ours.jpg"), fs::file_size(tmp / "ref.jpg") * 115 / 100) << "q" << q;
    }
}

TEST(JpegDecoders, OddSizesDecode) {
    if (!HaveTool("djpeg")) GTEST_SKIP() << "djpeg missing";
    TempDir tmp;
    struct Case {
        int32_t w, h;
        bool grey;
    };
    // From a single pixel, through an exact block (8 x 8), to sizes one pixel past a block edge (9
    // and 17), where the last block holds a single real column or row.
    const Case cases[] = {{1, 1, false}, {1, 1, true}, {7, 9, false}, {17, 3, true}, {17, 3, false},
                          {8, 8, false}, {9, 1, false}, {1, 17, true}, {100, 37, false}};
    for (const Case& c : cases) {
        std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.grey ? " grey" : " colour");
        Picture p = Synthetic(c.w, c.h, c.grey, static_cast<uint32_t>(c.w + c.h));
        clsJPG j;
        j.setGrayscale(c.grey);
        j.setQuality(90);
        ASSERT_TRUE(j.SampleBits(p.bgr.data(), c.w, c.h, c.w * 3, 3, true)) << name;
        ASSERT_TRUE(j.SaveJPG(tmp / "o.jpg")) << name;
        Picture back;
        std::string err;
        ASSERT_TRUE(DjpegDecode(tmp / "o.jpg", tmp / "o.pnm", back, err)) << name << ": " << err;
        EXPECT_EQ(err, "") << name;
        EXPECT_EQ(back.width, c.w) << name;
        EXPECT_EQ(back.height, c.h) << name;
        // A plain floor for all these sizes, since the figures in kBounds belong to other
        // pictures.
        EXPECT_GE(Psnr(p, back, c.grey), 30.0) << name;
        // QImage reports a file it can't decode by being null, not by an error.
        QImage img(QString::fromStdString(tmp / "o.jpg"), "JPEG");
        EXPECT_FALSE(img.isNull()) << name;
        EXPECT_EQ(img.width(), c.w) << name;
    }
}

TEST(JpegDecoders, NoiseWithManyStuffedBytesDecodes) {
    if (!HaveTool("djpeg")) GTEST_SKIP() << "djpeg missing";
    TempDir tmp;
    for (int q : {50, 100}) {
        // Noise leaves many nonzero coefficients and so a long scan in which 0xFF bytes turn up by
        // chance. Each needs a 0x00 after it, or a decoder takes it for the start of a marker.
        Picture p = Noise(64, 64, static_cast<uint32_t>(q));
        Bytes f = Encode(p, q, false);
        ASSERT_TRUE(pix::WriteFileAtomic(tmp / "n.jpg", f));
        Picture back;
        std::string err;
        ASSERT_TRUE(DjpegDecode(tmp / "n.jpg", tmp / "n.ppm", back, err)) << err;
        EXPECT_EQ(err, "") << "q" << q;
        // At quality 100 the quantisation steps are all 1, so little beyond rounding is lost and
        // even noise must come back closely. Quality 50 discards much of the noise, so there only
        // decoding without messages is asked for.
        if (q == 100) {
            EXPECT_GE(Psnr(p, back, false), 40.0);
        }
    }
}

// Other sampling factors of the first component: interleaved MCUs with
// dummy blocks at the right and bottom edges, or a scan of its own when an
// MCU would hold more than ten blocks. Pieces of the rose photo decode
// cleanly and come within half a decibel of cjpeg with the same sampling.
TEST(JpegDecoders, SubsampledPicturesDecode) {
    if (!HaveTool("djpeg") || !HaveTool("cjpeg") || !HaveTool("convert")) GTEST_SKIP() << "tools missing";
    TempDir tmp;
    struct Case {
        int32_t h, v, w, ht;
    };
    // With 2 x 2 sampling an MCU covers 16 x 16 pixels, so 37 x 21 takes 3 x 2 MCUs, or 48 x 32
    // pixels, the rest being filled up. The 4 x 4 case would need 16 + 2 = 18 blocks an MCU and so
    // takes the path with separate scans.
    const Case cases[] = {{2, 2, 24, 16}, {2, 2, 37, 21}, {2, 1, 9, 9},  {1, 2, 17, 3},
                          {4, 4, 40, 40}, {3, 1, 50, 7},  {2, 2, 70, 46}};
    for (const Case& c : cases) {
        std::string name = std::to_string(c.h) + "x" + std::to_string(c.v) + " on " + std::to_string(c.w) + "x" +
                           std::to_string(c.ht);
        std::string ppm = tmp / "crop.ppm";
        // A crop keeps the canvas size and offset of the whole picture; "+repage" drops them.
        ASSERT_EQ(RunTool("convert rose: -crop " + std::to_string(c.w) + "x" + std::to_string(c.ht) +
                              "+0+0 +repage '" + ppm + "'",
                          nullptr),
                  0);
        Picture p;
        ASSERT_TRUE(ReadPnm(ppm, p));
        clsJPG j;
        JpegTestAccess::SetSampling(j, c.h, c.v);
        j.setQuality(90);
        ASSERT_TRUE(j.SampleBits(p.bgr.data(), c.w, c.ht, c.w * 3, 3, true)) << name;
        ASSERT_TRUE(j.SaveJPG(tmp / "s.jpg")) << name;
        Picture back, ref;
        std::string err;
        ASSERT_TRUE(DjpegDecode(tmp / "s.jpg", tmp / "s.ppm", back, err)) << name << ": " << err;
        EXPECT_EQ(err, "") << name;
        EXPECT_EQ(back.width, c.w) << name;
        // cjpeg codes every picture in one interleaved scan, so it refuses more than ten blocks an MCU.
        if (c.h * c.v + 2 > 10) continue;
        // No "-optimize" here: Huffman tables change the size, not the pixels, and only the PSNR
        // is compared.
        ASSERT_EQ(RunTool("cjpeg -quality 90 -sample " + std::to_string(c.h) + "x" + std::to_string(c.v) +
                              " -outfile '" + (tmp / "c.jpg") + "' '" + ppm + "'",
                          nullptr),
                  0);
        ASSERT_TRUE(DjpegDecode(tmp / "c.jpg", tmp / "c.ppm", ref, err)) << name << ": " << err;
        EXPECT_GE(Psnr(p, back, false), Psnr(p, ref, false) - 0.5) << name;
    }
}

// Dummy blocks end with an end-of-block code, so the AC table must hold one
// even when every real block ends in a nonzero coefficient.
TEST(JpegDecoders, DummyBlocksHaveAnEndOfBlockCode) {
    if (!HaveTool("djpeg")) GTEST_SKIP() << "djpeg missing";
    TempDir tmp;
    clsJPG j;
    JpegTestAccess::SetSampling(j, 2, 2);
    // 24 x 16 pixels: Y has 3 x 2 real blocks in MCUs of 2 x 2, so the second
    // MCU holds two dummy Y blocks; Cb and Cr have 2 x 1 blocks.
    auto blocks = [](int n) {
        std::vector<int16_t> c(static_cast<size_t>(n) * 64, 0);
        // Index 63 is the last zig-zag position, so a block with a value there is coded to its end
        // and needs no end-of-block code. All 6 + 2 + 2 real blocks are like this, which leaves
        // the dummy blocks as the only users of that symbol.
        for (int b = 0; b < n; ++b) c[static_cast<size_t>(b) * 64 + 63] = 1;
        return c;
    };
    JpegTestAccess::SetCoefficients(j, 24, 16, {blocks(6), blocks(2), blocks(2)});
    ASSERT_TRUE(j.SaveJPG(tmp / "d.jpg"));
    // Symbol 0 is the end-of-block code. If the dummy blocks were left out when symbols are
    // counted, it would get no code and they couldn't be written.
    EXPECT_GE(j.AcTableAt(0).CodeLength(0), 1) << "EOB has a code";
    Picture back;
    std::string err;
    ASSERT_TRUE(DjpegDecode(tmp / "d.jpg", tmp / "d.ppm", back, err)) << err;
    EXPECT_EQ(err, "");
}

}  // namespace
