// The JPEG encoder: its tables, its Huffman codes and the file layout it
// writes.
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

// Checks the encoder from the inside out: zig-zag order and quantisation tables, the Huffman codes
// that are built and expanded, then finished files byte by byte or segment by segment. File tests
// take a Picture through SampleBits and then EncodeToBytes or SaveJPG, or through the Encode
// helper, and ParseSegments cuts the bytes at their markers. The order is set up, sample, write:
// without a sampled picture writing is refused, and switching to grey after sampling drops the
// picture. The table tests need no picture, since setting the quality is enough to fill the
// tables.
TEST(JpegTables, ZigZagFirstRowAndColumn) {
    clsJPG j;
    // The scan steps right first and then down, so position 1 lies in the first row and position 2
    // in the first column. The two lists differ, which catches swapped arguments.
    const int row[8] = {0, 1, 5, 6, 14, 15, 27, 28};
    const int col[8] = {0, 2, 3, 9, 10, 20, 21, 35};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(JpegTestAccess::ZigZag(j, i, 0), row[i]) << i;
        EXPECT_EQ(JpegTestAccess::ZigZag(j, 0, i), col[i]) << i;
    }
    EXPECT_EQ(JpegTestAccess::ZigZag(j, 7, 7), 63);
}

TEST(JpegTables, QuantisationByQuality) {
    struct Case {
        const char* name;
        int quality, slot;
        std::vector<int> prefix;  // first values in zig-zag order
        int all;                  // when > 0: every value
    };
    // The values fit (base * scale + 50) / 100, rounded half to even and held to 1..255. Quality
    // 75 has scale 50: base 16 gives 850 / 100 = 8.5 -> 8, base 14 gives 7.5 -> 8. Quality 100 has
    // scale 0, which leaves 0.5 -> 0, raised to 1; quality 1 has scale 5000, which takes base 16
    // to 800, cut to 255.
    const Case cases[] = {
        {"q75 luminance", 75, 0, {8, 6, 6, 8, 6, 6, 8, 8, 7, 8, 10, 9}, 0},
        {"q75 chrominance", 75, 1, {9, 10, 10, 12, 11, 12, 24, 14, 14, 24, 50, 34}, 0},
        {"q50 luminance (odd entries round half to even)", 50, 0, {16, 12, 12, 14, 12, 10, 16, 14, 14, 14, 18, 18}, 0},
        {"q100 luminance all 1", 100, 0, {}, 1},
        {"q100 chrominance all 1", 100, 1, {}, 1},
        {"q1 luminance all 255", 1, 0, {}, 255},
        {"q1 chrominance all 255", 1, 1, {}, 255},
        // Quality 30: scale 167; 16 * 167 + 50 = 2722 -> 27, 11 * 167 + 50 = 1887 -> 19.
        {"q30 uses scale 167", 30, 0, {27, 19}, 0},
    };
    for (const Case& c : cases) {
        clsJPG j;
        j.setQuality(c.quality);
        const JpegQuantTable& t = j.QuantTableAt(c.slot);
        for (size_t k = 0; k < c.prefix.size(); ++k) EXPECT_EQ(t.Values[k], c.prefix[k]) << c.name << " at " << k;
        // 0 means that only the prefix is compared.
        if (c.all) {
            for (size_t k = 0; k < 64; ++k) EXPECT_EQ(t.Values[k], c.all) << c.name << " at " << k;
        }
    }
}

TEST(JpegTables, QualityOutsideRangeChangesNothing) {
    for (int bad : {0, 101, -5}) {
        clsJPG j;
        j.setQuality(90);
        auto before = j.QuantTableAt(0).Values;
        // A value outside 1..100 is dropped without an error and isn't moved to the nearest limit,
        // so the earlier 90 and its table must survive.
        j.setQuality(bad);
        EXPECT_EQ(j.Quality(), 90) << bad;
        EXPECT_EQ(j.QuantTableAt(0).Values, before) << bad;
    }
}

TEST(JpegHuffman, OptimalCodesOfTheExamples) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> counts;      // symbol, count
        std::vector<std::pair<int, std::string>> codes;  // symbol, code
    };
    // The code made only of ones is kept free, which is why two symbols get 0 and 10 instead of 0
    // and 1. In the last case the unused place is 11111: it pairs with symbol 1, which so gets a
    // longer code than symbol 0 in spite of the equal count. Codes of one length go out in rising
    // symbol order here.
    const Case cases[] = {
        {"one symbol gets the one-bit code 0", {{7, 5}}, {{7, "0"}}},
        {"two equal symbols: 0 and 10", {{3, 4}, {9, 4}}, {{3, "0"}, {9, "10"}}},
        {"three equal symbols: 00, 01, 10", {{1, 2}, {2, 2}, {5, 2}}, {{1, "00"}, {2, "01"}, {5, "10"}}},
        {"counts 1, 1, 2, 4, 8",
         {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {4, 8}},
         {{0, "1110"}, {1, "11110"}, {2, "110"}, {3, "10"}, {4, "0"}}},
    };
    for (const Case& c : cases) {
        jpeg::SymbolCounts counts{};
        for (auto [s, n] : c.counts) counts[static_cast<size_t>(s)] = n;
        JpegHuffmanTable t;
        jpeg::BuildOptimalHuffman(t, counts);
        // Expansion turns the code lengths and symbols of the table into the codes that CodeOf
        // reads, so it has to come in between. Its second argument is the largest symbol allowed.
        ASSERT_TRUE(jpeg::ExpandHuffmanTable(t, 255)) << c.name;
        for (auto [s, code] : c.codes) EXPECT_EQ(CodeOf(t, s), code) << c.name << " symbol " << s;
        EXPECT_EQ(t.SymbolCount(), static_cast<int>(c.counts.size())) << c.name;
        // Building uses up the counts, so a caller that still needs them must keep a copy.
        for (int64_t n : counts) EXPECT_EQ(n, 0) << c.name << ": counts are left at 0";
    }
}

TEST(JpegHuffman, LongCodesAreLimitedTo16Bits) {
    // Fibonacci counts give a chain of ever longer codes (up to 30 bits before the limit).
    jpeg::SymbolCounts counts{};
    // Each count is the sum of the two before it (1, 1, 2, 3, 5 and so on), so merging the two
    // smallest keeps extending one branch instead of balancing the tree.
    int64_t a = 1, b = 1;
    for (int s = 0; s < 30; ++s) {
        counts[static_cast<size_t>(s)] = a;
        int64_t c = a + b;
        a = b;
        b = c;
    }
    JpegHuffmanTable t;
    jpeg::BuildOptimalHuffman(t, counts);
    ASSERT_TRUE(jpeg::ExpandHuffmanTable(t, 255));
    EXPECT_EQ(t.SymbolCount(), 30);
    // A code of n bits takes up 2^-n of the code space, so 0 and 10 together take 1/2 + 1/4. A
    // total of 1 would leave no room; with the all-ones code kept free, the sum must stay below it
    // even after long codes are shortened.
    double kraft = 0;
    for (int s = 0; s < 30; ++s) {
        int len = t.CodeLength(s);
        ASSERT_GE(len, 1);
        ASSERT_LE(len, 16);
        kraft += std::ldexp(1.0, -len);
        EXPECT_NE(CodeOf(t, s), std::string(static_cast<size_t>(len), '1')) << "all-ones code for " << s;
    }
    EXPECT_LT(kraft, 1.0);
}

TEST(JpegHuffman, BadTablesAreRejected) {
    struct Case {
        const char* name;
        std::vector<int> bits;  // counts of lengths 1..
        std::vector<int> vals;
        int largest;
    };
    // Each table breaks one rule. Two codes of one bit are 0 and 1, and the second is all ones;
    // five codes of two bits don't fit, as there are only four patterns. The repeated symbol 4 has
    // the valid codes 00 and 01, so only the repetition can be the cause. Symbol 12 would pass
    // with a limit of 255.
    const Case cases[] = {
        {"no symbol", {}, {}, 255},
        {"symbol above the largest allowed", {1}, {12}, 11},
        {"symbol twice", {0, 2}, {4, 4}, 255},
        {"all-ones code", {2}, {1, 2}, 255},
        {"more codes than lengths allow", {0, 5}, {1, 2, 3, 4, 5}, 255},
    };
    for (const Case& c : cases) {
        JpegHuffmanTable t;
        // Index 0 holds the number of one-bit codes, so {0, 2} means two codes of two bits.
        for (size_t i = 0; i < c.bits.size(); ++i) t.Bits[i] = static_cast<uint8_t>(c.bits[i]);
        for (size_t i = 0; i < c.vals.size(); ++i) t.HuffVal[i] = static_cast<uint8_t>(c.vals[i]);
        EXPECT_FALSE(jpeg::ExpandHuffmanTable(t, c.largest)) << c.name;
    }
}

TEST(JpegFile, WhiteGreyBlockIsByteExact) {
    Picture white;
    white.width = white.height = 8;
    // White becomes 255 - 128 = 127 in each sample. The transform of a flat block has just its
    // first coefficient, 8 * 127 = 1016, which divided by the step 8 gives 127, a value of seven
    // bits.
    white.bgr.assign(8 * 8 * 3, 255);
    Bytes f = Encode(white, 75, true);

    Bytes expected = {0xFF, 0xD8,                                                        // SOI
                      0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00,  // APP0
                      0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
                      0xFF, 0xDB, 0x00, 0x43, 0x00};  // DQT slot 0, then the q75 luminance values
    // A fresh object that was never given a quality supplies the table here, so the comparison
    // also fixes 75 as the default.
    clsJPG q;
    for (int16_t v : q.QuantTableAt(0).Values) expected.push_back(static_cast<uint8_t>(v));
    // The two scan bytes follow from the one-bit codes: 0 for size 7 and then 1111111 for the
    // value 127 make 0x7F; 0 for the end of the block and seven filling ones make 0x7F again.
    const Bytes rest = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00,  // SOF0
                        // DHT DC 0: one code of length 1, symbol 7
                        0xFF, 0xC4, 0x00, 0x14, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07,
                        // DHT AC 0: one code of length 1, symbol EOB
                        0xFF, 0xC4, 0x00, 0x14, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00,
                        0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00,  // SOS
                        0x7F, 0x7F,                                                  // DC 127, EOB, padding
                        0xFF, 0xD9};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(f, expected);
    // Index 25 comes after 2 bytes of SOI, 18 of APP0 and 5 of DQT marker, length and slot.
    EXPECT_EQ(expected[25], 8);  // the first q75 luminance value, as a sanity check of the table above
}

TEST(JpegFile, SegmentLayout) {
    struct Case {
        const char* name;
        bool grey;
        std::vector<uint8_t> markers;
        std::vector<Bytes> dhtClassSlot;  // first body byte of each DHT
        Bytes sos;
    };
    // Colour adds a second quantisation table and a second pair of Huffman tables, shared by Cb
    // and Cr. In the first DHT byte the high half is the class (0 DC, 1 AC) and the low half the
    // slot, so 0x11 is the AC table of slot 1.
    const Case cases[] = {
        {"grey", true, {0xD8, 0xE0, 0xDB, 0xC0, 0xC4, 0xC4, 0xDA, 0xD9}, {{0x00}, {0x10}},
         {0x01, 0x01, 0x00, 0x00, 0x3F, 0x00}},
        {"colour", false, {0xD8, 0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA, 0xD9},
         {{0x00}, {0x10}, {0x01}, {0x11}}, {0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00}},
    };
    for (const Case& c : cases) {
        Bytes f = Encode(Synthetic(40, 24, c.grey), 80, c.grey);
        std::vector<Segment> segs;
        ASSERT_TRUE(ParseSegments(f, segs)) << c.name;
        EXPECT_EQ(Markers(segs), c.markers) << c.name;
        size_t dht = 0;
        for (const auto& s : segs) {
            if (s.marker == 0xDB) {
                EXPECT_EQ(s.body.size() + 4, 69u) << c.name;  // 69 bytes a table segment
            }
            if (s.marker == 0xC0) {
                EXPECT_EQ(s.body.size() + 2, c.grey ? 11u : 17u) << c.name;
                if (!c.grey) {
                    // Three bytes a component: its number, its sampling factors and its
                    // quantisation slot. 0x11 is one by one, so the chrominance has full
                    // resolution.
                    EXPECT_EQ(Bytes(s.body.begin() + 6, s.body.end()),
                              (Bytes{0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}));
                }
            }
            if (s.marker == 0xC4) {
                // A fatal check, since a DHT too many would read past the end of the expected
                // list.
                ASSERT_LT(dht, c.dhtClassSlot.size());
                EXPECT_EQ(s.body[0], c.dhtClassSlot[dht++][0]) << c.name;
                // Length 19 + number of codes.
                int codes = 0;
                // The 16 bytes after the class and slot hold the number of codes of each length,
                // and their sum is the number of symbols that follow.
                for (int i = 1; i <= 16; ++i) codes += s.body[static_cast<size_t>(i)];
                EXPECT_EQ(s.body.size() + 2, static_cast<size_t>(19 + codes)) << c.name;
            }
            if (s.marker == 0xDA) {
                EXPECT_EQ(s.body, c.sos) << c.name;
            }
        }
    }
}

TEST(JpegFile, CommentSegment) {
    struct Case {
        const char* name;
        std::string comment;
        bool present;
        Bytes expectedBody;  // checked when not empty
    };
    // The accented letter takes two bytes in UTF-8 and the euro sign three; in the file each must
    // be a single byte, 0xE9 and 0x80.
    const Case cases[] = {
        {"empty comment writes none", "", false, {}},
        {"plain text", "Hi", true, {'H', 'i'}},
        {"UTF-8 written in Windows-1252", "caf\xC3\xA9 \xE2\x82\xAC", true, {'c', 'a', 'f', 0xE9, ' ', 0x80}},
    };
    Picture p = Synthetic(9, 9, false);
    for (const Case& c : cases) {
        Bytes f = Encode(p, 75, false, c.comment);
        std::vector<Segment> segs;
        ASSERT_TRUE(ParseSegments(f, segs));
        const Segment* com = nullptr;
        for (const auto& s : segs)
            if (s.marker == 0xFE) com = &s;
        EXPECT_EQ(com != nullptr, c.present) << c.name;
        if (com) {
            EXPECT_EQ(com->body, c.expectedBody) << c.name;
            // Index 0 is SOI and index 1 APP0.
            EXPECT_EQ(segs[2].marker, 0xFE) << c.name << ": right after APP0";
        }
    }
}

TEST(JpegFile, CommentLengthLimit) {
    clsJPG j;
    // The longest comment that fits: the 16-bit length field counts its own two bytes, so 65533 +
    // 2 = 65535, which is the FF FF checked below.
    j.setComment(std::string(65533, 'x'));
    Picture p = Synthetic(8, 8, false);
    ASSERT_TRUE(j.SampleBits(p.bgr.data(), 8, 8, 24, 3, true));
    Bytes f;
    ASSERT_TRUE(j.EncodeToBytes(f));
    ASSERT_GT(f.size(), 26u);
    // The comment's marker starts at byte 20, after 2 bytes of SOI and 18 of APP0.
    EXPECT_EQ(f[20], 0xFF);
    EXPECT_EQ(f[21], 0xFE);
    EXPECT_EQ(f[22], 0xFF);
    EXPECT_EQ(f[23], 0xFF);

    try {
        j.setComment(std::string(65534, 'y'));
        // Reached only when setComment doesn't throw.
        ADD_FAILURE() << "no error for 65534 characters";
    } catch (const JpegError& e) {
        EXPECT_EQ(e.Number, 1);
        EXPECT_STREQ(e.what(), "Illegal Comment Length");
    }
    // The refused call must leave the earlier comment in place, neither cleared nor cut short.
    EXPECT_EQ(j.Comment().size(), 65533u);
    EXPECT_EQ(j.Comment()[0], 'x');
}

TEST(JpegFile, RefusalsAndState) {
    Picture p = Synthetic(8, 8, false);
    TempDir tmp;
    {
        clsJPG j;
        EXPECT_FALSE(j.SaveJPG(tmp / "a.jpg")) << "before any sampling";
        // A refusal must not leave an empty file behind either.
        EXPECT_FALSE(fs::exists(tmp / "a.jpg"));
    }
    {
        clsJPG j;
        ASSERT_TRUE(j.SampleBits(p.bgr.data(), 8, 8, 24, 3, true));
        j.setGrayscale(true);
        EXPECT_FALSE(j.SaveJPG(tmp / "b.jpg")) << "the set-up drops the sampled picture";
    }
    {
        Bytes wide(65536 * 3, 128);
        clsJPG j;
        // Sampling accepts this width; the limit comes from the 16-bit size fields of the frame
        // header and is met only on saving.
        ASSERT_TRUE(j.SampleBits(wide.data(), 65536, 1, 65536 * 3, 3, true));
        EXPECT_FALSE(j.SaveJPG(tmp / "c.jpg")) << "65536 pixels do not fit the frame header";
        // The stride still belongs to the wider row, which is allowed: it may be longer than the
        // pixels need, only not shorter.
        ASSERT_TRUE(j.SampleBits(wide.data(), 65535, 1, 65536 * 3, 3, true));
        EXPECT_TRUE(j.SaveJPG(tmp / "c.jpg"));
    }
    {
        clsJPG j;
        EXPECT_FALSE(j.SampleBits(p.bgr.data(), 0, 8, 24, 3, true));
        // Eight pixels of three bytes need 24 bytes a row, one more than given.
        EXPECT_FALSE(j.SampleBits(p.bgr.data(), 8, 8, 23, 3, true)) << "stride shorter than a row";
        EXPECT_FALSE(j.SampleBits(nullptr, 8, 8, 24, 3, true));
        EXPECT_FALSE(j.SampleBits(p.bgr.data(), 8, 8, 24, 2, true));
    }
    {
        clsJPG j;
        ASSERT_TRUE(j.SampleBits(p.bgr.data(), 8, 8, 24, 3, true));
        EXPECT_FALSE(j.SaveJPG((tmp / "missing-folder") + "/d.jpg")) << "folder does not exist";
        // The failed write must not cost the sampled picture, so the same object can save
        // elsewhere without sampling again.
        EXPECT_TRUE(j.SaveJPG(tmp / "d.jpg")) << "the object stays usable";
    }
}

TEST(JpegFile, SavingTwiceGivesTheSameBytesAndReplacesLongerFiles) {
    TempDir tmp;
    Picture p = Synthetic(37, 21, false, 7);
    std::string path = tmp / "out.jpg";
    // The old file is far longer than the new one. If saving wrote over it without shortening it,
    // bytes of 0x55 would follow the end marker, which the checks on size and last two bytes would
    // show.
    ASSERT_TRUE(pix::WriteFileAtomic(path, Bytes(200000, 0x55)));
    clsJPG j;
    j.setQuality(85);
    j.setComment("twice");
    ASSERT_TRUE(j.SampleBits(p.bgr.data(), p.width, p.height, p.width * 3, 3, true));
    ASSERT_TRUE(j.SaveJPG(path));
    Bytes first, second, third;
    ASSERT_TRUE(pix::ReadWholeFile(path, first));
    ASSERT_LT(first.size(), 200000u);
    EXPECT_EQ(first[first.size() - 2], 0xFF);
    EXPECT_EQ(first.back(), 0xD9);
    // Saved again without new sampling, so the first save must not use up or change the stored
    // coefficients.
    ASSERT_TRUE(j.SaveJPG(tmp / "again.jpg"));
    ASSERT_TRUE(pix::ReadWholeFile(tmp / "again.jpg", second));
    EXPECT_EQ(first, second);
    // A second object given the same picture writes the same bytes too.
    third = Encode(p, 85, false, "twice");
    EXPECT_EQ(first, third);
}

TEST(JpegFile, RowOrderStrideChannelOrderAndAlphaDoNotChangeTheResult) {
    Picture p = Synthetic(13, 11, false, 3);
    const int32_t stride4 = 13 * 4 + 8;
    // The fill values stand in the row padding (60 bytes for 52 of pixels, 40 for 39). They differ
    // between the buffers, so padding read as pixels would show up as a changed file.
    Bytes topDown4(static_cast<size_t>(stride4) * 11, 0xEE), bottomUp3(static_cast<size_t>(40) * 11, 0x11);
    Bytes rgb3(static_cast<size_t>(39) * 11), rgba4(static_cast<size_t>(stride4) * 11, 0x5A);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 13; ++x) {
            for (int c = 0; c < 3; ++c) {
                topDown4[static_cast<size_t>(y) * stride4 + x * 4 + c] = p.px(x, y)[c];
                bottomUp3[static_cast<size_t>(10 - y) * 40 + x * 3 + c] = p.px(x, y)[c];
                // Index 2 - c turns B, G, R into R, G, B: blue, c = 0, goes to the third byte.
                rgb3[static_cast<size_t>(y) * 39 + x * 3 + 2 - c] = p.px(x, y)[c];
                // Combines both changes: row 0 of the picture goes to memory row 10, and red comes
                // first.
                rgba4[static_cast<size_t>(10 - y) * stride4 + x * 4 + 2 - c] = p.px(x, y)[c];
            }
            // Alpha varies from pixel to pixel, so any influence on the colours would change the
            // file.
            topDown4[static_cast<size_t>(y) * stride4 + x * 4 + 3] = static_cast<uint8_t>(x * 19);
            rgba4[static_cast<size_t>(10 - y) * stride4 + x * 4 + 3] = static_cast<uint8_t>(y * 23);
        }
    }
    struct Case {
        const char* name;
        const Bytes* buf;
        int32_t stride, bpp;
        bool topDown, redFirst;
    };
    const Case cases[] = {{"32-bit top-down, padded rows, alpha ignored", &topDown4, stride4, 4, true, false},
                          {"24-bit bottom-up, padded rows", &bottomUp3, 40, 3, false, false},
                          {"24-bit R, G, B rows", &rgb3, 39, 3, true, true},
                          {"32-bit R, G, B, A bottom-up, padded rows", &rgba4, stride4, 4, false, true}};
    // Full-resolution colour, and 2 x 2 chrominance (whose means are taken
    // from the rows before the conversion).
    for (int sampling : {1, 2}) {
        auto encode = [&](const uint8_t* bits, int32_t stride, int32_t bpp, bool topDown, bool redFirst) {
            clsJPG j;
            JpegTestAccess::SetSampling(j, sampling, sampling);
            j.setQuality(75);
            EXPECT_TRUE(j.SampleBits(bits, 13, 11, stride, bpp, topDown, redFirst));
            Bytes f;
            EXPECT_TRUE(j.EncodeToBytes(f));
            return f;
        };
        // Made anew for each sampling, because the factors themselves change the file; only the
        // layout of the input may not.
        const Bytes reference = encode(p.bgr.data(), 13 * 3, 3, true, false);
        for (const Case& c : cases)
            EXPECT_EQ(encode(c.buf->data(), c.stride, c.bpp, c.topDown, c.redFirst), reference)
                << c.name << ", sampling " << sampling;
    }
}

}  // namespace
