// The JPEG encoder on plain pixel rows: tables, Huffman codes, the file
// layout, the entropy coding (read back by a small decoder here), and real
// decoders (djpeg, Qt) on the files it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "codecs/clsJPG.h"
#include "platform/fileio.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Reaches into the encoder to set or read coefficients directly.
struct JpegTestAccess {
    static void SetCoefficients(clsJPG& j, int32_t width, int32_t height, const std::vector<std::vector<int16_t>>& c) {
        j.ImageWidth = width;
        j.ImageHeight = height;
        for (size_t i = 0; i < c.size(); ++i) {
            j.Components[i].Id = static_cast<int32_t>(i) + 1;
            j.Components[i].ClearBlocks();
            for (size_t p = 0; p + 64 <= c[i].size(); p += 64) j.Components[i].AppendBlock(c[i].data() + p);
        }
        j.Sampled = true;
    }
    // Every block's 64 coefficients in zig-zag order, blocks in raster order.
    static std::vector<int16_t> Coefficients(const clsJPG& j, int c) {
        return j.Components[static_cast<size_t>(c)].Expanded();
    }
    // Whether the eight-lane transform may be used (when the processor has it).
    static void AllowVectorPath(bool allowed) { clsJPG::SetVectorPathAllowed(allowed); }
    static bool VectorPathInUse() { return clsJPG::UseVectorPath(); }
    static int32_t ZigZag(const clsJPG& j, int x, int y) { return j.ZigZag[x][y]; }
    // The first component's sampling factors (every caller of the program uses 1 x 1).
    static void SetSampling(clsJPG& j, int32_t h, int32_t v) { j.SetSampling(h, v); }
};

namespace {

// ------------------------------------------------------------ helpers

// A scratch folder named after the running test.
using TempDir = testtools::ScratchDir;
using testtools::HaveTool;
using svc::ReadText;

// Runs a command with stderr captured; returns the exit status.
int RunTool(const std::string& cmd, std::string* err) {
    std::string errFile = fs::temp_directory_path() / ("pix-jpeg-err-" + std::to_string(::getpid()));
    int rc = std::system((cmd + " 2>" + errFile).c_str());
    if (err) *err = ReadText(errFile);
    fs::remove(errFile);
    return rc;
}

// A picture as B, G, R rows, top row first, no padding.
struct Picture {
    int32_t width = 0, height = 0;
    Bytes bgr;
    const uint8_t* px(int x, int y) const { return &bgr[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Binary netpbm (P5 grey or P6 colour, maxval 255) into a picture.
bool ReadPnm(const std::string& path, Picture& pic) {
    std::string s = ReadText(path);
    if (s.size() < 3 || s[0] != 'P' || (s[1] != '5' && s[1] != '6')) return false;
    bool colour = s[1] == '6';
    size_t pos = 2;
    int vals[3];
    for (int& v : vals) {
        while (pos < s.size() && (isspace(static_cast<unsigned char>(s[pos])) || s[pos] == '#')) {
            if (s[pos] == '#')
                while (pos < s.size() && s[pos] != '\n') ++pos;
            else
                ++pos;
        }
        v = 0;
        while (pos < s.size() && isdigit(static_cast<unsigned char>(s[pos]))) v = v * 10 + (s[pos++] - '0');
    }
    ++pos;
    if (vals[2] != 255) return false;
    pic.width = vals[0];
    pic.height = vals[1];
    size_t n = static_cast<size_t>(pic.width) * pic.height;
    if (s.size() < pos + n * (colour ? 3 : 1)) return false;
    pic.bgr.resize(n * 3);
    for (size_t i = 0; i < n; ++i) {
        if (colour) {
            pic.bgr[i * 3 + 2] = static_cast<uint8_t>(s[pos + i * 3]);
            pic.bgr[i * 3 + 1] = static_cast<uint8_t>(s[pos + i * 3 + 1]);
            pic.bgr[i * 3 + 0] = static_cast<uint8_t>(s[pos + i * 3 + 2]);
        } else {
            pic.bgr[i * 3] = pic.bgr[i * 3 + 1] = pic.bgr[i * 3 + 2] = static_cast<uint8_t>(s[pos + i]);
        }
    }
    return true;
}

// A made-up picture with smooth areas, edges and some noise.
Picture Synthetic(int32_t w, int32_t h, bool grey, uint32_t seed = 1) {
    Picture p;
    p.width = w;
    p.height = h;
    p.bgr.resize(static_cast<size_t>(w) * h * 3);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int n = static_cast<int>(rng() % 5) - 2;
            int r = (x * 255) / std::max(1, w - 1);
            int g = (y * 255) / std::max(1, h - 1);
            int b = ((x + y) * 255) / std::max(1, w + h - 2);
            if ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (w * h) / 10) r = 255 - r, b = 128;
            int v[3] = {std::clamp(b + n, 0, 255), std::clamp(g + n, 0, 255), std::clamp(r + n, 0, 255)};
            if (grey) v[0] = v[1] = v[2] = (v[0] + 2 * v[1] + v[2]) / 4;
            for (int c = 0; c < 3; ++c) p.bgr[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<uint8_t>(v[c]);
        }
    }
    return p;
}

Picture Noise(int32_t w, int32_t h, uint32_t seed) {
    Picture p;
    p.width = w;
    p.height = h;
    p.bgr.resize(static_cast<size_t>(w) * h * 3);
    std::mt19937 rng(seed);
    for (auto& b : p.bgr) b = static_cast<uint8_t>(rng());
    return p;
}

Bytes Encode(const Picture& p, int quality, bool grey, const std::string& comment = "") {
    clsJPG j;
    j.setGrayscale(grey);
    j.setQuality(quality);
    j.setComment(comment);
    EXPECT_TRUE(j.SampleBits(p.bgr.data(), p.width, p.height, p.width * 3, 3, true));
    Bytes out;
    EXPECT_TRUE(j.EncodeToBytes(out));
    return out;
}

double Psnr(const Picture& a, const Picture& b, bool grey) {
    double se = 0;
    size_t n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (grey && c != 0) continue;
                double d = double(a.px(x, y)[c]) - double(b.px(x, y)[c]);
                se += d * d;
                ++n;
            }
        }
    }
    if (se == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (se / double(n)));
}

// ------------------------------------------------------ segment parser

struct Segment {
    uint8_t marker = 0;
    Bytes body;  // after the length field; for SOS also followed by `scanData`
    Bytes scanData;
};

// Splits a file into its segments; false when the layout is broken.
bool ParseSegments(const Bytes& f, std::vector<Segment>& segs) {
    segs.clear();
    size_t p = 0;
    if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) return false;
    segs.push_back({0xD8, {}, {}});
    p = 2;
    while (p + 2 <= f.size()) {
        if (f[p] != 0xFF) return false;
        uint8_t m = f[p + 1];
        p += 2;
        if (m == 0xD9) {
            segs.push_back({0xD9, {}, {}});
            return p == f.size();
        }
        if (p + 2 > f.size()) return false;
        size_t len = (f[p] << 8) | f[p + 1];
        if (len < 2 || p + len > f.size()) return false;
        Segment s;
        s.marker = m;
        s.body.assign(f.begin() + static_cast<ptrdiff_t>(p + 2), f.begin() + static_cast<ptrdiff_t>(p + len));
        p += len;
        if (m == 0xDA) {
            size_t q = p;
            while (q + 1 < f.size() && !(f[q] == 0xFF && f[q + 1] != 0x00)) q += f[q] == 0xFF ? 2 : 1;
            s.scanData.assign(f.begin() + static_cast<ptrdiff_t>(p), f.begin() + static_cast<ptrdiff_t>(q));
            p = q;
        }
        segs.push_back(std::move(s));
    }
    return false;
}

std::vector<uint8_t> Markers(const std::vector<Segment>& segs) {
    std::vector<uint8_t> m;
    for (const auto& s : segs) m.push_back(s.marker);
    return m;
}

// --------------------------------------------------- a small scan decoder

struct DecTable {
    std::map<std::pair<int, int>, int> codes;  // (length, code) -> symbol
};

DecTable FromDht(const Bytes& body, size_t& p) {
    DecTable t;
    int counts[16];
    for (int i = 0; i < 16; ++i) counts[i] = body[p + i];
    p += 16;
    int code = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < counts[len - 1]; ++i) t.codes[{len, code++}] = body[p++];
        code <<= 1;
    }
    return t;
}

struct BitIn {
    Bytes data;  // unstuffed
    size_t bit = 0;
    explicit BitIn(const Bytes& stuffed) {
        for (size_t i = 0; i < stuffed.size(); ++i) {
            data.push_back(stuffed[i]);
            if (stuffed[i] == 0xFF) ++i;  // the stuffed zero
        }
    }
    int get() {
        if (bit >= data.size() * 8) return -1;
        int b = (data[bit / 8] >> (7 - bit % 8)) & 1;
        ++bit;
        return b;
    }
    int symbol(const DecTable& t) {
        int code = 0;
        for (int len = 1; len <= 16; ++len) {
            int b = get();
            if (b < 0) return -1;
            code = code * 2 + b;
            auto it = t.codes.find({len, code});
            if (it != t.codes.end()) return it->second;
        }
        return -1;
    }
    int extra(int s) {
        if (s == 0) return 0;
        int v = 0;
        for (int i = 0; i < s; ++i) v = v * 2 + get();
        return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
    }
    bool restAllOnes() {
        while (bit < data.size() * 8)
            if (get() != 1) return false;
        return true;
    }
};

// Tokens of one block: DC size, then (symbol) per AC code, as text.
struct DecodedScan {
    std::vector<std::vector<int16_t>> coeffs;  // per component, zig-zag blocks
    std::vector<std::string> tokens;           // per block, e.g. "DC1:-1 EOB"
    bool ok = false;
    bool paddedWithOnes = false;
};

// Decodes a file with every sampling factor 1 (one block per component per MCU).
DecodedScan DecodeFile(const Bytes& file) {
    DecodedScan out;
    std::vector<Segment> segs;
    if (!ParseSegments(file, segs)) return out;
    DecTable dc[2], ac[2];
    int w = 0, h = 0, n = 0;
    const Segment* sos = nullptr;
    for (const auto& s : segs) {
        if (s.marker == 0xC4) {
            size_t p = 0;
            int cls = s.body[p] >> 4, slot = s.body[p] & 15;
            ++p;
            (cls ? ac[slot] : dc[slot]) = FromDht(s.body, p);
        } else if (s.marker == 0xC0) {
            h = (s.body[1] << 8) | s.body[2];
            w = (s.body[3] << 8) | s.body[4];
            n = s.body[5];
        } else if (s.marker == 0xDA) {
            sos = &s;
        }
    }
    if (!sos || n == 0) return out;
    int blocks = ((w + 7) / 8) * ((h + 7) / 8);
    BitIn in(sos->scanData);
    out.coeffs.assign(static_cast<size_t>(n), {});
    std::vector<int> pred(static_cast<size_t>(n), 0);
    for (int b = 0; b < blocks; ++b) {
        for (int c = 0; c < n; ++c) {
            int slot = c == 0 ? 0 : 1;
            std::string tok;
            int16_t blk[64] = {};
            int s = in.symbol(dc[slot]);
            if (s < 0) return out;
            int diff = in.extra(s);
            pred[static_cast<size_t>(c)] += diff;
            blk[0] = static_cast<int16_t>(pred[static_cast<size_t>(c)]);
            tok = "DC" + std::to_string(s) + ":" + std::to_string(diff);
            int k = 1;
            while (k < 64) {
                int sym = in.symbol(ac[slot]);
                if (sym < 0) return out;
                if (sym == 0) {
                    tok += " EOB";
                    break;
                }
                if (sym == 0xF0) {
                    tok += " ZRL";
                    k += 16;
                    continue;
                }
                int run = sym >> 4, size = sym & 15;
                k += run;
                if (k > 63) return out;
                blk[k] = static_cast<int16_t>(in.extra(size));
                tok += " " + std::to_string(run) + "/" + std::to_string(size) + ":" + std::to_string(blk[k]);
                ++k;
            }
            out.coeffs[static_cast<size_t>(c)].insert(out.coeffs[static_cast<size_t>(c)].end(), blk, blk + 64);
            out.tokens.push_back(tok);
        }
    }
    out.paddedWithOnes = in.bit + 8 > in.data.size() * 8 && in.restAllOnes();
    out.ok = true;
    return out;
}

std::string CodeOf(const JpegHuffmanTable& t, int symbol) {
    int len = t.CodeLength(symbol);
    std::string s;
    for (int i = len - 1; i >= 0; --i) s += ((t.Code[static_cast<size_t>(symbol)] >> i) & 1) ? '1' : '0';
    return s;
}

// ------------------------------------------------------------------ tests

// Puts the choice of the eight-lane transform back when a test ends.
struct AllowVector {
    ~AllowVector() { JpegTestAccess::AllowVectorPath(true); }
};

TEST(JpegTables, ZigZagFirstRowAndColumn) {
    clsJPG j;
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
        ASSERT_TRUE(jpeg::ExpandHuffmanTable(t, 255)) << c.name;
        for (auto [s, code] : c.codes) EXPECT_EQ(CodeOf(t, s), code) << c.name << " symbol " << s;
        EXPECT_EQ(t.SymbolCount(), static_cast<int>(c.counts.size())) << c.name;
        for (int64_t n : counts) EXPECT_EQ(n, 0) << c.name << ": counts are left at 0";
    }
}

TEST(JpegHuffman, LongCodesAreLimitedTo16Bits) {
    // Fibonacci counts give a chain of ever longer codes (up to 30 bits before the limit).
    jpeg::SymbolCounts counts{};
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
    const Case cases[] = {
        {"no symbol", {}, {}, 255},
        {"symbol above the largest allowed", {1}, {12}, 11},
        {"symbol twice", {0, 2}, {4, 4}, 255},
        {"all-ones code", {2}, {1, 2}, 255},
        {"more codes than lengths allow", {0, 5}, {1, 2, 3, 4, 5}, 255},
    };
    for (const Case& c : cases) {
        JpegHuffmanTable t;
        for (size_t i = 0; i < c.bits.size(); ++i) t.Bits[i] = static_cast<uint8_t>(c.bits[i]);
        for (size_t i = 0; i < c.vals.size(); ++i) t.HuffVal[i] = static_cast<uint8_t>(c.vals[i]);
        EXPECT_FALSE(jpeg::ExpandHuffmanTable(t, c.largest)) << c.name;
    }
}

TEST(JpegFile, WhiteGreyBlockIsByteExact) {
    Picture white;
    white.width = white.height = 8;
    white.bgr.assign(8 * 8 * 3, 255);
    Bytes f = Encode(white, 75, true);

    Bytes expected = {0xFF, 0xD8,                                                        // SOI
                      0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00,  // APP0
                      0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
                      0xFF, 0xDB, 0x00, 0x43, 0x00};  // DQT slot 0, then the q75 luminance values
    clsJPG q;
    for (int16_t v : q.QuantTableAt(0).Values) expected.push_back(static_cast<uint8_t>(v));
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
                    EXPECT_EQ(Bytes(s.body.begin() + 6, s.body.end()),
                              (Bytes{0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}));
                }
            }
            if (s.marker == 0xC4) {
                ASSERT_LT(dht, c.dhtClassSlot.size());
                EXPECT_EQ(s.body[0], c.dhtClassSlot[dht++][0]) << c.name;
                // Length 19 + number of codes.
                int codes = 0;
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
            EXPECT_EQ(segs[2].marker, 0xFE) << c.name << ": right after APP0";
        }
    }
}

TEST(JpegFile, CommentLengthLimit) {
    clsJPG j;
    j.setComment(std::string(65533, 'x'));
    Picture p = Synthetic(8, 8, false);
    ASSERT_TRUE(j.SampleBits(p.bgr.data(), 8, 8, 24, 3, true));
    Bytes f;
    ASSERT_TRUE(j.EncodeToBytes(f));
    ASSERT_GT(f.size(), 26u);
    EXPECT_EQ(f[20], 0xFF);
    EXPECT_EQ(f[21], 0xFE);
    EXPECT_EQ(f[22], 0xFF);
    EXPECT_EQ(f[23], 0xFF);

    try {
        j.setComment(std::string(65534, 'y'));
        ADD_FAILURE() << "no error for 65534 characters";
    } catch (const JpegError& e) {
        EXPECT_EQ(e.Number, 1);
        EXPECT_STREQ(e.what(), "Illegal Comment Length");
    }
    EXPECT_EQ(j.Comment().size(), 65533u);
    EXPECT_EQ(j.Comment()[0], 'x');
}

TEST(JpegFile, RefusalsAndState) {
    Picture p = Synthetic(8, 8, false);
    TempDir tmp;
    {
        clsJPG j;
        EXPECT_FALSE(j.SaveJPG(tmp / "a.jpg")) << "before any sampling";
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
        ASSERT_TRUE(j.SampleBits(wide.data(), 65536, 1, 65536 * 3, 3, true));
        EXPECT_FALSE(j.SaveJPG(tmp / "c.jpg")) << "65536 pixels do not fit the frame header";
        ASSERT_TRUE(j.SampleBits(wide.data(), 65535, 1, 65536 * 3, 3, true));
        EXPECT_TRUE(j.SaveJPG(tmp / "c.jpg"));
    }
    {
        clsJPG j;
        EXPECT_FALSE(j.SampleBits(p.bgr.data(), 0, 8, 24, 3, true));
        EXPECT_FALSE(j.SampleBits(p.bgr.data(), 8, 8, 23, 3, true)) << "stride shorter than a row";
        EXPECT_FALSE(j.SampleBits(nullptr, 8, 8, 24, 3, true));
        EXPECT_FALSE(j.SampleBits(p.bgr.data(), 8, 8, 24, 2, true));
    }
    {
        clsJPG j;
        ASSERT_TRUE(j.SampleBits(p.bgr.data(), 8, 8, 24, 3, true));
        EXPECT_FALSE(j.SaveJPG((tmp / "missing-folder") + "/d.jpg")) << "folder does not exist";
        EXPECT_TRUE(j.SaveJPG(tmp / "d.jpg")) << "the object stays usable";
    }
}

TEST(JpegFile, SavingTwiceGivesTheSameBytesAndReplacesLongerFiles) {
    TempDir tmp;
    Picture p = Synthetic(37, 21, false, 7);
    std::string path = tmp / "out.jpg";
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
    Bytes topDown4(static_cast<size_t>(stride4) * 11, 0xEE), bottomUp3(static_cast<size_t>(40) * 11, 0x11);
    Bytes rgb3(static_cast<size_t>(39) * 11), rgba4(static_cast<size_t>(stride4) * 11, 0x5A);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 13; ++x) {
            for (int c = 0; c < 3; ++c) {
                topDown4[static_cast<size_t>(y) * stride4 + x * 4 + c] = p.px(x, y)[c];
                bottomUp3[static_cast<size_t>(10 - y) * 40 + x * 3 + c] = p.px(x, y)[c];
                rgb3[static_cast<size_t>(y) * 39 + x * 3 + 2 - c] = p.px(x, y)[c];
                rgba4[static_cast<size_t>(10 - y) * stride4 + x * 4 + 2 - c] = p.px(x, y)[c];
            }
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
        const Bytes reference = encode(p.bgr.data(), 13 * 3, 3, true, false);
        for (const Case& c : cases)
            EXPECT_EQ(encode(c.buf->data(), c.stride, c.bpp, c.topDown, c.redFirst), reference)
                << c.name << ", sampling " << sampling;
    }
}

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
struct QualityBound {
    int quality;
    double syntheticColour, syntheticGrey, roseColour, roseGrey;
};
constexpr QualityBound kBounds[] = {{50, 31.3, 36.8, 27.8, 31.3}, {60, 31.8, 37.3, 28.5, 32.0},
                                    {75, 32.8, 38.4, 30.2, 33.9}, {85, 34.6, 39.9, 32.4, 36.3},
                                    {90, 36.3, 41.1, 34.2, 38.3}, {95, 39.9, 43.9, 38.0, 42.5}};

bool DjpegDecode(const std::string& jpg, const std::string& out, Picture& pic, std::string& err) {
    int rc = RunTool("djpeg -pnm -outfile '" + out + "' '" + jpg + "'", &err);
    return rc == 0 && ReadPnm(out, pic);
}

TEST(JpegDecoders, DjpegDecodesCleanlyWithinThePsnrBounds) {
    if (!HaveTool("djpeg") || !HaveTool("convert")) GTEST_SKIP() << "djpeg or ImageMagick missing";
    TempDir tmp;
    Picture rose;
    ASSERT_EQ(RunTool("convert rose: '" + (tmp / "rose.ppm") + "'", nullptr), 0);
    ASSERT_TRUE(ReadPnm(tmp / "rose.ppm", rose));
    ASSERT_EQ(rose.width, 70);
    ASSERT_EQ(rose.height, 46);
    Picture greyRose = rose;
    for (size_t i = 0; i < greyRose.bgr.size(); i += 3) {
        uint8_t* q = &greyRose.bgr[i];
        q[0] = q[1] = q[2] = static_cast<uint8_t>(std::lround(0.299 * q[2] + 0.587 * q[1] + 0.114 * q[0]));
    }

    struct Source {
        const char* name;
        Picture pic;
        bool grey;
        bool isRose;
    };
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
            std::string jpg = tmp / "t.jpg";
            ASSERT_TRUE(j.SaveJPG(jpg)) << name;
            Picture back;
            std::string err;
            ASSERT_TRUE(DjpegDecode(jpg, tmp / "t.pnm", back, err)) << name << ": " << err;
            EXPECT_EQ(err, "") << name;
            ASSERT_EQ(back.width, s.pic.width) << name;
            ASSERT_EQ(back.height, s.pic.height) << name;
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
            img = img.convertToFormat(QImage::Format_RGB888);
            Picture qt;
            qt.width = img.width();
            qt.height = img.height();
            qt.bgr.resize(static_cast<size_t>(qt.width) * qt.height * 3);
            for (int y = 0; y < qt.height; ++y)
                for (int x = 0; x < qt.width; ++x) {
                    const uchar* q = img.constScanLine(y) + x * 3;
                    uint8_t* d = &qt.bgr[(static_cast<size_t>(y) * qt.width + x) * 3];
                    d[0] = q[2], d[1] = q[1], d[2] = q[0];
                }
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
        ASSERT_EQ(RunTool("cjpeg -quality " + std::to_string(q) + " -sample 1x1 -optimize -outfile '" + (tmp / "ref.jpg") +
                          "' '" + (tmp / "rose.ppm") + "'",
                      nullptr),
                  0);
        Picture a, b;
        std::string err;
        ASSERT_TRUE(DjpegDecode(tmp / "ours.jpg", tmp / "a.ppm", a, err)) << err;
        ASSERT_TRUE(DjpegDecode(tmp / "ref.jpg", tmp / "b.ppm", b, err)) << err;
        double ours = Psnr(rose, a, false), ref = Psnr(rose, b, false);
        EXPECT_GE(ours, ref - 0.5) << "q" << q;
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
        EXPECT_GE(Psnr(p, back, c.grey), 30.0) << name;
        QImage img(QString::fromStdString(tmp / "o.jpg"), "JPEG");
        EXPECT_FALSE(img.isNull()) << name;
        EXPECT_EQ(img.width(), c.w) << name;
    }
}

TEST(JpegDecoders, NoiseWithManyStuffedBytesDecodes) {
    if (!HaveTool("djpeg")) GTEST_SKIP() << "djpeg missing";
    TempDir tmp;
    for (int q : {50, 100}) {
        Picture p = Noise(64, 64, static_cast<uint32_t>(q));
        Bytes f = Encode(p, q, false);
        ASSERT_TRUE(pix::WriteFileAtomic(tmp / "n.jpg", f));
        Picture back;
        std::string err;
        ASSERT_TRUE(DjpegDecode(tmp / "n.jpg", tmp / "n.ppm", back, err)) << err;
        EXPECT_EQ(err, "") << "q" << q;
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
    const Case cases[] = {{2, 2, 24, 16}, {2, 2, 37, 21}, {2, 1, 9, 9},  {1, 2, 17, 3},
                          {4, 4, 40, 40}, {3, 1, 50, 7},  {2, 2, 70, 46}};
    for (const Case& c : cases) {
        std::string name = std::to_string(c.h) + "x" + std::to_string(c.v) + " on " + std::to_string(c.w) + "x" +
                           std::to_string(c.ht);
        std::string ppm = tmp / "crop.ppm";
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
        for (int b = 0; b < n; ++b) c[static_cast<size_t>(b) * 64 + 63] = 1;
        return c;
    };
    JpegTestAccess::SetCoefficients(j, 24, 16, {blocks(6), blocks(2), blocks(2)});
    ASSERT_TRUE(j.SaveJPG(tmp / "d.jpg"));
    EXPECT_GE(j.AcTableAt(0).CodeLength(0), 1) << "EOB has a code";
    Picture back;
    std::string err;
    ASSERT_TRUE(DjpegDecode(tmp / "d.jpg", tmp / "d.ppm", back, err)) << err;
    EXPECT_EQ(err, "");
}

}  // namespace
