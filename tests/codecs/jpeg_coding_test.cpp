// The JPEG encoder's entropy coding, read back by a small decoder: partial
// blocks, the transform, the tokens, and the vector path against the plain one.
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

TEST(JpegCoding, PartialBlocksRepeatTheLastColumnAndRow) {
    for (bool grey : {false, true}) {
        Picture p = Synthetic(7, 9, grey, 11);
        Picture padded;
        padded.width = 8;
        padded.height = 16;
        padded.bgr.resize(8 * 16 * 3);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                for (int c = 0; c < 3; ++c)
                    padded.bgr[(static_cast<size_t>(y) * 8 + x) * 3 + c] = p.px(std::min(x, 6), std::min(y, 8))[c];
        clsJPG a, b;
        a.setGrayscale(grey);
        b.setGrayscale(grey);
        ASSERT_TRUE(a.SampleBits(p.bgr.data(), 7, 9, 21, 3, true));
        ASSERT_TRUE(b.SampleBits(padded.bgr.data(), 8, 16, 24, 3, true));
        for (int c = 0; c < (grey ? 1 : 3); ++c)
            EXPECT_EQ(JpegTestAccess::Coefficients(a, c), JpegTestAccess::Coefficients(b, c)) << c;
        // The frame header keeps the true size.
        Bytes f;
        ASSERT_TRUE(a.EncodeToBytes(f));
        std::vector<Segment> segs;
        ASSERT_TRUE(ParseSegments(f, segs));
        for (const auto& s : segs)
            if (s.marker == 0xC0) {
                EXPECT_EQ(Bytes(s.body.begin() + 1, s.body.begin() + 5), (Bytes{0, 9, 0, 7}));
            }
    }
}

// The quantised coefficients against the textbook DCT of T.81 in double
// precision: equal within one step.
TEST(JpegCoding, CoefficientsMatchTheTextbookTransform) {
    for (int quality : {100, 90, 50}) {
        Picture p = Noise(8, 8, 99);
        clsJPG j;
        j.setGrayscale(true);
        j.setQuality(quality);
        ASSERT_TRUE(j.SampleBits(p.bgr.data(), 8, 8, 24, 3, true));
        const auto& coeff = JpegTestAccess::Coefficients(j, 0);
        double s[8][8];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint8_t* px = p.px(x, y);
                s[y][x] = 0.299 * px[2] + 0.587 * px[1] + 0.114 * px[0] - 128.0;
            }
        const double pi = std::acos(-1.0);
        for (int v = 0; v < 8; ++v) {
            for (int u = 0; u < 8; ++u) {
                double sum = 0;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        sum += s[y][x] * std::cos((2 * x + 1) * u * pi / 16) * std::cos((2 * y + 1) * v * pi / 16);
                double cu = u ? 1.0 : 1.0 / std::sqrt(2.0), cv = v ? 1.0 : 1.0 / std::sqrt(2.0);
                double f = 0.25 * cu * cv * sum;
                int zz = JpegTestAccess::ZigZag(j, u, v);
                double q = j.QuantTableAt(0).Values[static_cast<size_t>(zz)];
                EXPECT_NEAR(coeff[static_cast<size_t>(zz)], f / q, 1.0) << "q" << quality << " u" << u << " v" << v;
            }
        }
    }
}

TEST(JpegCoding, TokensOfTheExamples) {
    // Blocks of one grey component given directly as coefficients (zig-zag order).
    auto block = [](int dc, std::vector<std::pair<int, int>> ac) {
        std::vector<int16_t> b(64, 0);
        b[0] = static_cast<int16_t>(dc);
        for (auto [k, v] : ac) b[static_cast<size_t>(k)] = static_cast<int16_t>(v);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<int16_t>> blocks;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"DC differences +1, -1, -3", {block(1, {}), block(0, {}), block(-3, {})},
         {"DC1:1 EOB", "DC1:-1 EOB", "DC2:-3 EOB"}},
        {"seventeen zeros then a value: ZRL and run 1", {block(0, {{18, 5}})}, {"DC0:0 ZRL 1/3:5 EOB"}},
        {"zeros up to position 63 give only an EOB", {block(0, {{1, 1}})}, {"DC0:0 0/1:1 EOB"}},
        {"a block ending in a value has no EOB", {block(2, {{63, -2}})}, {"DC2:2 ZRL ZRL ZRL 14/2:-2"}},
        {"thirty-two zeros then a value", {block(0, {{33, 1}, {40, -1}})}, {"DC0:0 ZRL ZRL 0/1:1 6/1:-1 EOB"}},
    };
    for (const Case& c : cases) {
        clsJPG j;
        j.setGrayscale(true);
        std::vector<int16_t> all;
        for (const auto& b : c.blocks) all.insert(all.end(), b.begin(), b.end());
        JpegTestAccess::SetCoefficients(j, static_cast<int32_t>(8 * c.blocks.size()), 8, {all});
        Bytes f;
        ASSERT_TRUE(j.EncodeToBytes(f)) << c.name;
        DecodedScan d = DecodeFile(f);
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.tokens, c.tokens) << c.name;
        EXPECT_TRUE(d.paddedWithOnes) << c.name;
    }
    // -1 is written as size 1 with the extra bit 0, +1 with the bit 1, -3 as size 2 with the bits 00:
    // with codes DC size 1 = "0", size 2 = "10" and EOB = "0" the stream is
    // 0 1 0 | 0 0 0 | 10 00 0 -> 0100 0010 0001 1111 (padding).
    clsJPG j;
    j.setGrayscale(true);
    std::vector<int16_t> all;
    for (int dc : {1, 0, -3}) {
        std::vector<int16_t> b(64, 0);
        b[0] = static_cast<int16_t>(dc);
        all.insert(all.end(), b.begin(), b.end());
    }
    JpegTestAccess::SetCoefficients(j, 24, 8, {all});
    Bytes f;
    ASSERT_TRUE(j.EncodeToBytes(f));
    ASSERT_EQ(CodeOf(j.DcTableAt(0), 1), "0");
    ASSERT_EQ(CodeOf(j.DcTableAt(0), 2), "10");
    ASSERT_EQ(CodeOf(j.AcTableAt(0), 0), "0");
    ASSERT_GE(f.size(), 4u);
    EXPECT_EQ(Bytes(f.end() - 4, f.end()), (Bytes{0x42, 0x1F, 0xFF, 0xD9}));
}

// The eight-lane transform and the plain one give the same files, byte for
// byte, whatever the size, content, quality or colour mode.
TEST(JpegCoding, VectorAndPlainPathsGiveTheSameBytes) {
    AllowVector allow;
    JpegTestAccess::AllowVectorPath(true);
    if (!JpegTestAccess::VectorPathInUse()) GTEST_SKIP() << "no eight-lane path on this processor";
    struct Case {
        int32_t w, h;
        bool grey;
        int quality;
        int kind;  // 0 noise, 1 synthetic, 2 flat grey with a hard edge
    };
    const Case cases[] = {{1, 1, false, 75, 0},  {7, 9, false, 95, 0},    {8, 8, true, 75, 2},
                          {64, 48, false, 100, 0}, {333, 77, false, 90, 1}, {129, 65, true, 50, 1},
                          {40, 200, false, 1, 0},  {96, 96, false, 90, 2},  {250, 130, false, 30, 0}};
    for (const Case& c : cases) {
        Picture p;
        if (c.kind == 0) {
            p = Noise(c.w, c.h, static_cast<uint32_t>(c.w * 7 + c.h));
        } else if (c.kind == 1) {
            p = Synthetic(c.w, c.h, c.grey, static_cast<uint32_t>(c.w));
        } else {
            p.width = c.w;
            p.height = c.h;
            p.bgr.assign(static_cast<size_t>(c.w) * c.h * 3, 200);
            for (int y = 0; y < c.h; ++y)
                for (int x = c.w / 3; x < c.w; ++x) p.bgr[(static_cast<size_t>(y) * c.w + x) * 3 + 1] = 10;
        }
        Bytes files[2];
        for (int vector : {0, 1}) {
            JpegTestAccess::AllowVectorPath(vector == 1);
            clsJPG j;
            j.setGrayscale(c.grey);
            j.setQuality(c.quality);
            ASSERT_TRUE(j.SampleBits(p.bgr.data(), c.w, c.h, c.w * 3, 3, true));
            ASSERT_TRUE(j.EncodeToBytes(files[vector]));
        }
        const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + " q" + std::to_string(c.quality) +
                                 (c.grey ? " grey" : " colour");
        EXPECT_GT(files[0].size(), 100u) << name;
        EXPECT_TRUE(files[0] == files[1]) << name;
    }
}

// Random pictures through the coder and back through the decoder above:
// the same coefficients, 0xFF always stuffed, the last byte filled with 1s.
TEST(JpegCoding, ScanDataDecodesToTheStoredCoefficients) {
    struct Case {
        int32_t w, h;
        bool grey;
        int quality;
        bool noise;
    };
    const Case cases[] = {{1, 1, false, 75, true},  {7, 9, false, 95, true},  {17, 3, true, 50, true},
                          {64, 48, false, 100, true}, {33, 17, false, 60, false}, {40, 40, true, 90, false}};
    for (const Case& c : cases) {
        Picture p = c.noise ? Noise(c.w, c.h, static_cast<uint32_t>(c.w * 31 + c.h)) : Synthetic(c.w, c.h, c.grey);
        clsJPG j;
        j.setGrayscale(c.grey);
        j.setQuality(c.quality);
        ASSERT_TRUE(j.SampleBits(p.bgr.data(), c.w, c.h, c.w * 3, 3, true));
        Bytes f;
        ASSERT_TRUE(j.EncodeToBytes(f));
        DecodedScan d = DecodeFile(f);
        std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + " q" + std::to_string(c.quality);
        ASSERT_TRUE(d.ok) << name;
        ASSERT_EQ(d.coeffs.size(), c.grey ? 1u : 3u);
        for (size_t ci = 0; ci < d.coeffs.size(); ++ci)
            EXPECT_EQ(d.coeffs[ci], JpegTestAccess::Coefficients(j, static_cast<int>(ci))) << name << " comp " << ci;
        EXPECT_TRUE(d.paddedWithOnes) << name;
        std::vector<Segment> segs;
        ASSERT_TRUE(ParseSegments(f, segs));
        for (const auto& s : segs) {
            if (s.marker != 0xDA) continue;
            for (size_t i = 0; i < s.scanData.size(); ++i) {
                if (s.scanData[i] != 0xFF) continue;
                ASSERT_LT(i + 1, s.scanData.size());
                EXPECT_EQ(s.scanData[i + 1], 0x00) << name;
            }
        }
    }
}

// ----------------------------------------------- independent decoders

// Lower bounds of the PSNR (dB) of a decoded file against its source, by
// quality: the made-up picture and ImageMagick's "rose:" photo, colour and
// grey (about half a decibel below what the encoder reaches; cjpeg at the
// same quality with full-resolution chrominance reaches the same values
// within 0.2 dB on the rose).

}  // namespace
