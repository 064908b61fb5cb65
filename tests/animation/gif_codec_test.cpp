// The GIF block parser and the LZW coder on plain buffers.
#include <gtest/gtest.h>

#include <array>

#include <random>

#include "animation/gif_codec.h"
#include "gif_testutil.h"

using giftest::Bytes;
using giftest::TwoFrames;

namespace {

// The buffer starts as zeros, so a pixel the decoder does not reach reads as 0, and the cases with
// broken data list it that way. data must be the bare code stream: Join has to take out the
// sub-block length bytes first.
std::vector<uint8_t> Decode(const Bytes& data, int minCode, int w, int h, bool interlaced, int64_t* written = nullptr) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h, 0);
    gif::PixelPlane p{px.data(), w, w, h};
    int64_t n = gif::DecodeLZW(data.data(), data.size(), minCode, interlaced, p);
    if (written) *written = n;
    return px;
}

// EncodeLZW takes the width of the first codes, one bit more than the minimum code size that
// DecodeLZW takes: minCode 8 starts at 9 bits. px must stay unchanged despite the cast, as callers
// compare it with the decoded pixels.
Bytes Encode(const std::vector<uint8_t>& px, int w, int h, int minCode, bool interlaced) {
    Bytes out;
    gif::PixelPlane p{const_cast<uint8_t*>(px.data()), w, w, h};
    gif::EncodeLZW(p, minCode + 1, interlaced, out);
    return out;
}

// A file and the code the parser answers for it.
struct CodeCase {
    const char* name;
    Bytes bytes;
    int32_t code;
};

void ExpectCodes(const std::vector<CodeCase>& cases) {
    for (const CodeCase& c : cases) {
        gif::StreamInfo info;
        EXPECT_EQ(gif::ParseStream(c.bytes, {}, info), c.code) << c.name << " (" << c.bytes.size() << " bytes)";
    }
}

// Joins data sub-blocks (as EncodeLZW writes them) into the code stream.
Bytes Join(const Bytes& blocks) {
    Bytes out;
    // i stands on a length byte at the start of each round and moves past it and its data: {2,
    // 0x70, 0x44} gives {0x70, 0x44} and i goes from 0 to 3. A length must not reach beyond the
    // input.
    for (size_t i = 0; i < blocks.size();) {
        size_t n = blocks[i];
        out.insert(out.end(), blocks.begin() + static_cast<ptrdiff_t>(i + 1),
                   blocks.begin() + static_cast<ptrdiff_t>(i + 1 + n));
        i += 1 + n;
    }
    return out;
}

// The C++ standard fixes the output of mt19937, and a plain remainder avoids the library
// distributions, whose results may differ between implementations. A seed therefore gives the same
// pixels everywhere.
std::vector<uint8_t> RandomPixels(size_t n, int colours, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng() % static_cast<unsigned>(colours));
    return v;
}

}  // namespace

TEST(GifLzw, OnePixelGivesTheKnownCodes) {
    // Codes 16 (clear), 3, 17 (end), 5 bits each, least significant bit first.
    Bytes out = Encode({3}, 1, 1, 4, false);
    // Packed from the low end the codes are 16 + 3 * 32 + 17 * 1024 = 0x4470, so 0x70 comes before
    // 0x44. The 15 bits fill two bytes, which is the length in front.
    EXPECT_EQ(out, (Bytes{0x02, 0x70, 0x44}));
}

// The exact bytes of longer streams, pinned: the string table's probing
// (a slot holding key 0 ends a probe), clears of the full table, code sizes
// growing to 12 bits, interlaced rows and the sub-block cuts all show in them.
TEST(GifLzw, LongStreamsKeepTheirExactBytes) {
    struct Case {
        int w, h, colours, minCode;
        bool interlaced;
        unsigned seed;
        size_t size;
        uint64_t digest;
    };
    const Case cases[] = {
        {300, 200, 256, 8, false, 1u, 54169, 0x55e3e20a5eb68c3dull},
        {300, 200, 256, 8, true, 2u, 51605, 0x0b11dd49db9976a4ull},
        {257, 131, 2, 2, false, 3u, 4070, 0x80a2f927af64bc11ull},
        {64, 64, 16, 4, true, 4u, 1886, 0x6df04ddff18db41dull},
        {1000, 40, 3, 2, false, 5u, 7100, 0xb2daadf36a762943ull},
    };
    for (const Case& c : cases) {
        // Runs of a colour broken by noise.
        std::mt19937 rng(c.seed);
        std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h);
        // Without noise, pixels 0 to 6 get colour 0, pixels 7 to 13 colour 1 and so on. The second
        // draw is made just when the first one hits, so changing the number or order of draws
        // shifts the later pixels and breaks the pinned values.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<uint8_t>((rng() % 4 == 0 ? rng() : i / 7) % static_cast<unsigned>(c.colours));
        const Bytes out = Encode(px, c.w, c.h, c.minCode, c.interlaced);
        uint64_t digest = 1469598103934665603ull;  // FNV-1a
        for (uint8_t b : out) digest = (digest ^ b) * 1099511628211ull;
        EXPECT_EQ(out.size(), c.size) << c.w << " x " << c.h;
        EXPECT_EQ(digest, c.digest) << c.w << " x " << c.h;
        // The round trip tells two failures apart: if the digest differs but this holds, the
        // encoder writes another valid stream; if this fails too, the pixels themselves are
        // damaged.
        EXPECT_EQ(Decode(Join(out), c.minCode, c.w, c.h, c.interlaced), px) << c.w << " x " << c.h;
    }
}

TEST(GifLzw, InterlacedRowOrderForEveryHeight) {
    // The four passes of the format: every 8th row from 0, from 4, every 4th from 2, every 2nd from 1.
    struct Case {
        int height;
        std::vector<int32_t> rows;
    } cases[] = {
        {1, {0}},
        {2, {0, 1}},
        {3, {0, 2, 1}},
        {4, {0, 2, 1, 3}},
        {5, {0, 4, 2, 1, 3}},
        {8, {0, 4, 2, 6, 1, 3, 5, 7}},
        {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
    };
    // For height 10 the passes give 0 and 8, then 4, then 2 and 6, then the odd rows. A pass that
    // starts below the picture adds nothing: at height 3 row 2 follows row 0 directly.
    for (const auto& c : cases) EXPECT_EQ(gif::RowOrder(c.height, true), c.rows) << "height " << c.height;
    EXPECT_EQ(gif::RowOrder(3, false), (std::vector<int32_t>{0, 1, 2}));
}

TEST(GifLzw, RoundTripsExactly) {
    struct Case {
        const char* name;
        int w, h, colours, minCode;
        bool interlaced;
        int run = 0;  // pixels repeat in runs of this length (0: random pixels)
    } cases[] = {
        {"random 300x300, 256 colours (table fills, clear codes)", 300, 300, 256, 8, false},
        {"random 300x300 interlaced", 300, 300, 256, 8, true},
        {"two colours at minimum code size 2", 37, 11, 2, 2, false},
        {"16 colours", 64, 64, 16, 4, false},
        {"interlaced 3 rows", 9, 3, 4, 2, true},
        {"interlaced 4 rows", 9, 4, 4, 2, true},
        {"interlaced 5 rows", 9, 5, 4, 2, true},
        {"one row", 500, 1, 256, 8, true},
        {"one column", 1, 300, 256, 8, false},
        {"long strings running across rows", 97, 61, 3, 2, false, 41},
        {"long strings across interlaced rows", 53, 40, 5, 3, true, 29},
        {"one colour: strings longer than a row", 13, 400, 1, 2, false, 1 << 30},
        {"runs in a wide picture at code size 8", 700, 90, 256, 8, false, 350},
        {"minimum code size 10", 64, 64, 256, 10, false, 6},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        auto px = RandomPixels(static_cast<size_t>(c.w) * c.h, c.colours, seed++);
        // With run 41 and 3 colours, pixels 0 to 40 are 0 and pixels 41 to 81 are 7 % 3 = 1; the i
        // / 5000 term shifts the pattern now and then. A run of 1 << 30 is longer than the
        // picture, so i / run stays 0.
        if (c.run > 0)
            for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i / c.run * 7 + i / 5000) % c.colours);
        Bytes blocks = Encode(px, c.w, c.h, c.minCode, c.interlaced);
        int64_t written = 0;
        EXPECT_EQ(Decode(Join(blocks), c.minCode, c.w, c.h, c.interlaced, &written), px) << c.name;
        // Comparing pixels is not enough: in the one-colour case they are all 0, which Decode's
        // buffer holds before decoding starts. The count shows that the decoder wrote them.
        EXPECT_EQ(written, int64_t{c.w} * c.h) << c.name;
    }
}

TEST(GifLzw, SubBlocksCarry254Bytes) {
    auto px = RandomPixels(200 * 200, 256, 7);
    Bytes blocks = Encode(px, 200, 200, 8, false);
    size_t i = 0, count = 0;
    // i is advanced before the check, so i < blocks.size() means that another block follows and
    // this one has to be full. The last may be shorter but not empty: EncodeLZW leaves the closing
    // zero byte to its caller.
    while (i < blocks.size()) {
        size_t n = blocks[i];
        i += 1 + n;
        ++count;
        if (i < blocks.size()) EXPECT_EQ(n, 254u);
        else EXPECT_TRUE(n >= 1 && n <= 254);
    }
    EXPECT_GT(count, 1u);
    std::vector<uint8_t> flat(100 * 100, 9);
    // Each string is one pixel longer than the one before, so about 141 codes cover the 10,000
    // equal pixels (141 * 142 / 2 = 10,011). At 9 bits that is about 160 bytes, which fit in one
    // block.
    EXPECT_EQ(Encode(flat, 100, 100, 8, false)[0], Encode(flat, 100, 100, 8, false).size() - 1);
}

// Codes 0 to 3 are pixels and 6 is the first free entry. After a clear and a 1, code 6 is the
// entry about to be made: the previous string plus its own first pixel, giving 1 1 1 in all. Code
// 7 in the same place points past that entry, so decoding stops and the 2 behind it is not used.
TEST(GifLzw, DecoderCases) {
    // Minimum code size 2: clear 4, end 5, 3-bit codes at first.
    struct Case {
        const char* name;
        Bytes data;
        int w, h;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"a first code that is not a clear code is a pixel", giftest::PackCodes({{1, 3}, {3, 3}, {5, 3}}), 2, 1,
         {1, 3}},
        {"the first code after a clear is processed normally",
         giftest::PackCodes({{4, 3}, {2, 3}, {4, 3}, {1, 3}, {5, 3}}), 2, 1, {2, 1}},
        {"a second clear right after a clear", giftest::PackCodes({{4, 3}, {4, 3}, {3, 3}, {0, 3}, {5, 3}}), 2, 1,
         {3, 0}},
        {"data that stop before the end code leave the rest", giftest::PackCodes({{4, 3}, {2, 3}, {2, 3}}), 4, 1,
         {2, 2, 0, 0}},
        {"a code beyond the table ends the frame", giftest::PackCodes({{4, 3}, {1, 3}, {7, 3}, {2, 3}}), 3, 1,
         {1, 0, 0}},
        {"the string of the next code (KwKwK)", giftest::PackCodes({{4, 3}, {1, 3}, {6, 3}, {5, 3}}), 3, 1,
         {1, 1, 1}},
        {"more pixels than the image are dropped", giftest::PackCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 3}}), 2,
         1, {1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.data, 2, c.w, c.h, false), c.expected) << c.name;
}

TEST(GifLzw, CompressedDataLongerThanTheBitmapDecodeFully) {
    // Four very different indices at 9-bit codes take 7 bytes for a 4-byte bitmap.
    std::vector<uint8_t> px = {10, 200, 30, 250};
    // Clear, four pixels and end are six codes of 9 bits, 54 bits in all, hence the 7 bytes. A
    // decoder that bounded its input by the bitmap's 4 bytes would stop in the middle of the third
    // pixel.
    Bytes data = Join(Encode(px, 4, 1, 8, false));
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(Decode(data, 8, 4, 1, false), px);
}

TEST(GifLzw, FullTableWithoutClearCodeGoesOn) {
    auto px = RandomPixels(300 * 300, 256, 42);
    // At minimum code size 8 the first free entry is 258, so 3,838 new strings fill the table of
    // 4,096. The 90,000 random pixels go far beyond that, and the decoder has to read on against
    // the full table.
    Bytes data = giftest::EncodeWithoutClears(px, 8);
    int64_t written = 0;
    EXPECT_EQ(Decode(data, 8, 300, 300, false, &written), px);
    EXPECT_EQ(written, 300 * 300);
}

// ------------------------------------------------------------------ parser

TEST(GifParser, ControlBlockBelongsToTheNextImageOnly) {
    struct Case {
        const char* name;
        bool first, second;
    } cases[] = {{"only before the second image", false, true},
                 {"only before the first image", true, false},
                 {"before both", true, true},
                 {"none", false, false}};
    for (const auto& c : cases) {
        gif::StreamInfo info;
        ASSERT_EQ(gif::ParseStream(TwoFrames(c.first, c.second), {}, info), gif::kOk) << c.name;
        ASSERT_EQ(info.images.size(), 2u) << c.name;
        EXPECT_EQ(info.images[0].control.present, c.first) << c.name;
        EXPECT_EQ(info.images[0].control.useTransparency, c.first) << c.name;
        // The case with a block before the first image alone would expose a control block being
        // carried over: the second image must then report neither a block nor transparency.
        EXPECT_EQ(info.images[1].control.present, c.second) << c.name;
        EXPECT_EQ(info.images[1].control.useTransparency, c.second) << c.name;
        if (c.second) {
            EXPECT_EQ(info.images[1].control.transparentIndex, 3);
            EXPECT_EQ(info.images[1].control.disposal, 2);
            EXPECT_EQ(info.images[1].control.delay, 9);
        }
        EXPECT_EQ(info.images[1].left, 1);
        EXPECT_EQ(info.images[1].top, 2);
    }
}

TEST(GifParser, SmallFilesAreReadByTheirBlocks) {
    Bytes b = giftest::Header(1, 1, 1);
    giftest::Image(b, 0, 0, 1, 1, {1}, 2);
    giftest::Trailer(b);
    ASSERT_LT(b.size(), 40u);
    gif::StreamInfo info;
    EXPECT_EQ(gif::ParseStream(b, {}, info), gif::kOk);
    EXPECT_EQ(info.images.size(), 1u);
}

TEST(GifParser, EveryCutOfAFileFailsCleanly) {
    Bytes full = TwoFrames(true, true);
    gif::StreamInfo info;
    ASSERT_EQ(gif::ParseStream(full, {}, info), gif::kOk);
    // n runs from the empty input to the file without its trailer. Which code a cut gives depends
    // on where it falls, so the test asks just for something other than kOk.
    for (size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_NE(gif::ParseStream(cut, {}, info), gif::kOk) << "cut at " << n;
    }
}

TEST(GifParser, Codes) {
    auto withScreen = [](int w, int h) {
        Bytes b = giftest::Header(w, h, 1);
        giftest::Image(b, 0, 0, 1, 1, {0}, 2);
        giftest::Trailer(b);
        return b;
    };
    auto withFirst = [](int w, int h) {
        Bytes b = giftest::Header(10, 10, 1);
        giftest::RawImage(b, w, h, 2, Bytes(200, 0x55));
        giftest::Trailer(b);
        return b;
    };
    // The pixels are really encoded, because a frame with too little data for its size is refused
    // with kBadSize as well, and the accepted 2000 x 1500 would then fail for that reason.
    auto withSecond = [](int w, int h) {
        Bytes b = giftest::Header(10, 10, 1);
        giftest::Image(b, 0, 0, 1, 1, {0}, 2);
        giftest::Image(b, 0, 0, w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1), 2);
        giftest::Trailer(b);
        return b;
    };
    Bytes badSig = withScreen(2, 2);
    badSig[0] = 'g';
    Bytes badVer = withScreen(2, 2);
    badVer[5] = 'A';
    Bytes noTrailer = withScreen(2, 2);
    noTrailer.pop_back();
    Bytes emptyFirst = giftest::Header(2, 2, 1);
    giftest::RawImage(emptyFirst, 1, 1, 2, {});
    giftest::Trailer(emptyFirst);
    Bytes emptySecond = withScreen(2, 2);
    // The trailer is taken off and not put back. Reading still succeeds, unlike noTrailer, because
    // an image without data ends the file once an earlier image was read; as the first image it
    // gives kNoFrame.
    emptySecond.pop_back();
    giftest::RawImage(emptySecond, 1, 1, 2, {});
    Bytes stray = giftest::Header(2, 2, 1);
    stray.push_back(0);
    giftest::Image(stray, 0, 0, 1, 1, {0}, 2);
    stray.push_back(0);
    giftest::Trailer(stray);
    Bytes shortLoop = giftest::Header(2, 2, 1);
    shortLoop.insert(shortLoop.end(), {0x21, 0xFF, 0x0B});
    for (char ch : std::string("NETSCAPE2.0")) shortLoop.push_back(static_cast<uint8_t>(ch));
    // The sub-block holds two bytes and is properly closed by 0, but the loop block needs three: a
    // 1 and the count in two bytes. The answer is kCorrupt and not kOutOfBounds, as the file does
    // not end too soon.
    shortLoop.insert(shortLoop.end(), {0x02, 0x01, 0x05, 0x00});
    giftest::Image(shortLoop, 0, 0, 1, 1, {0}, 2);
    giftest::Trailer(shortLoop);

    // Later images have tighter limits than the first: 2000 x 2000 passes as a first image in a
    // test below, while 1800 x 1800, with 3,240,000 pixels, is refused here as a second. 2001 x 10
    // fails on its side alone.
    ExpectCodes({
        {"screen of 5000 x 5000", withScreen(5000, 5000), gif::kOk},
        {"first image of 5001 x 5000", withFirst(5001, 5000), gif::kBadSize},
        {"first image 32761 wide", withFirst(32761, 1), gif::kBadSize},
        {"second image 2000 x 1500", withSecond(2000, 1500), gif::kOk},
        {"second image 2001 x 10", withSecond(2001, 10), gif::kBadSize},
        {"second image 1800 x 1800", withSecond(1800, 1800), gif::kBadSize},
        {"lower-case signature", badSig, gif::kNoSignature},
        {"upper-case version letter", badVer, gif::kBadVersion},
        {"no trailer", noTrailer, gif::kOutOfBounds},
        {"first image without data", emptyFirst, gif::kNoFrame},
        {"last image without data ends the file", emptySecond, gif::kOk},
        {"stray bytes between blocks", stray, gif::kOk},
        {"loop block with too few data bytes", shortLoop, gif::kCorrupt},
    });
}

// A stream that ends where a block needs more bytes says it was cut short,
// and keeps the images it read whole; a damaged block inside the stream, or
// a whole stream, does not.
TEST(GifParser, AStreamCutShortSaysSo) {
    Bytes whole = giftest::Header(4, 4, 8);  // a table of 256 colours: 768 bytes
    giftest::Image(whole, 0, 0, 4, 4, std::vector<uint8_t>(16, 3), 8);
    giftest::Image(whole, 0, 0, 4, 4, std::vector<uint8_t>(16, 5), 8);
    giftest::Trailer(whole);
    // The sum is 792, the offset of the first sub-block's length byte. The cut at firstEnd + 2
    // keeps that byte and one byte of data, so it falls inside the sub-block.
    const size_t firstEnd = 13 + 768 + 10 + 1;  // header, table, descriptor, code size
    Bytes damaged = giftest::Header(2, 2, 1);
    damaged.insert(damaged.end(), {0x21, 0xFF, 0x0B});
    for (char ch : std::string("NETSCAPE2.0")) damaged.push_back(static_cast<uint8_t>(ch));
    damaged.insert(damaged.end(), {0x02, 0x01, 0x05, 0x00});
    giftest::Image(damaged, 0, 0, 1, 1, {0}, 2);
    giftest::Trailer(damaged);
    struct Case {
        const char* name;
        Bytes bytes;
        bool cut;
        size_t images;  // read whole before the end
    } cases[] = {
        {"whole", whole, false, 2},
        {"inside the header", Bytes(whole.begin(), whole.begin() + 9), true, 0},
        {"inside the color table", Bytes(whole.begin(), whole.begin() + 300), true, 0},
        {"inside the first image's data", Bytes(whole.begin(), whole.begin() + firstEnd + 2), true, 0},
        {"before the trailer", Bytes(whole.begin(), whole.end() - 1), true, 2},
        {"a damaged loop block", damaged, false, 0},
    };
    for (const Case& c : cases) {
        gif::StreamInfo info;
        const int32_t code = gif::ParseStream(c.bytes, gif::ParseOptions{}, info);
        EXPECT_EQ(info.cutShort, c.cut) << c.name;
        // The right side is true for the whole file alone. The damaged file is not cut but has no
        // images, so it has to fail while cutShort stays false.
        EXPECT_EQ(code == gif::kOk, !c.cut && c.images > 0) << c.name;
        EXPECT_EQ(info.images.size(), c.images) << c.name;
    }
}

// The declared logical screen is not what is bounded: a screen of 65535
// pixels, of 0, or of more pixels than the limit, with small frames, loads;
// a side out of range becomes the frames' extent (never more than declared),
// and both sides do when the area is above the limit.
TEST(GifParser, ScreenBeyondTheLimitsTakesTheFramesExtent) {
    auto file = [](int sw, int sh, std::vector<std::array<int, 4>> frames) {
        Bytes b = giftest::Header(sw, sh, 1);
        for (const auto& f : frames)
            giftest::Image(b, f[0], f[1], f[2], f[3], std::vector<uint8_t>(static_cast<size_t>(f[2]) * f[3], 1), 2);
        giftest::Trailer(b);
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t code;
        // The screen expected after parsing. With two frames the height becomes max(0 + 2, 7 + 4)
        // = 11, while the width of 40 is in range and stays. At 5001 x 5000 the area is too large,
        // so both sides shrink to 1.
        int screenW, screenH;
    } cases[] = {
        {"screen within the limits is kept", file(300, 200, {{0, 0, 2, 2}}), gif::kOk, 300, 200},
        {"65535 wide", file(65535, 10, {{0, 0, 3, 2}}), gif::kOk, 3, 10},
        {"65535 high, two frames", file(40, 65535, {{0, 0, 3, 2}, {5, 7, 4, 4}}), gif::kOk, 40, 11},
        {"65535 x 65535", file(65535, 65535, {{1, 2, 3, 4}}), gif::kOk, 4, 6},
        {"5001 x 5000, small frame", file(5001, 5000, {{0, 0, 1, 1}}), gif::kOk, 1, 1},
        {"width 0", file(0, 10, {{0, 0, 2, 2}}), gif::kOk, 2, 10},
        {"extent never beyond the declared side", file(65535, 33000, {{0, 0, 2, 2}, {0, 32000, 2, 2}}), gif::kOk, 2,
         32002},
        {"frames' extent itself beyond the limits", file(65535, 10, {{0, 0, 2, 2}, {32000, 0, 1000, 2}}),
         gif::kBadSize, 0, 0},
    };
    for (const auto& c : cases) {
        gif::StreamInfo info;
        ASSERT_EQ(gif::ParseStream(c.bytes, {}, info), c.code) << c.name;
        if (c.code != gif::kOk) continue;
        EXPECT_EQ(info.screenWidth, c.screenW) << c.name;
        EXPECT_EQ(info.screenHeight, c.screenH) << c.name;
        // The raw descriptor bytes have to change together with screenWidth and screenHeight, or
        // the two would disagree. Width is at offset 0 and height at 2, low byte first.
        EXPECT_EQ(pix::ReadLE16(&info.screen[0]), c.screenW) << c.name << ": the descriptor the model keeps";
        EXPECT_EQ(pix::ReadLE16(&info.screen[2]), c.screenH) << c.name;
    }
}

// A code of 12 bits stands for at most 4,096 pixels: the frames of a file,
// summed, are refused before any is made when its bytes could not describe
// them, however small the file.
TEST(GifParser, FramesLargerThanTheFileCouldDescribeAreRefused) {
    auto rawFrames = [](int count, int w, int h, int screenW, int screenH) {
        Bytes b = giftest::Header(screenW, screenH, 1);
        for (int i = 0; i < count; ++i) giftest::RawImage(b, w, h, 2, {0x04});
        giftest::Trailer(b);
        return b;
    };
    Bytes whole = giftest::Header(2000, 2000, 1);
    giftest::Image(whole, 0, 0, 2000, 2000, std::vector<uint8_t>(size_t{2000} * 2000, 1), 2);
    giftest::Trailer(whole);
    // For the 8 frames, 140 bytes hold at most 93 codes of 12 bits, or 380,928 pixels, against
    // 23,998,592 declared. The one-colour frame passes because its strings grow by a pixel per
    // code, so about 2,828 codes describe its 4,000,000 pixels.
    ExpectCodes({
        {"120 frames of 2000 x 1500, one data byte each", rawFrames(120, 2000, 1500, 2000, 1500), gif::kBadSize},
        {"8 frames of 1732 x 1732 in 140 bytes", rawFrames(8, 1732, 1732, 2000, 2000), gif::kBadSize},
        {"one frame of 5000 x 5000 in 35 bytes", rawFrames(1, 5000, 5000, 5000, 5000), gif::kBadSize},
        {"a frame of 2000 x 2000 of one colour, coded whole", whole, gif::kOk},
    });
}

TEST(GifParser, FrameLimitAndLoopsAndComments) {
    Bytes b = giftest::Header(2, 2, 1);
    b.insert(b.end(), {0x21, 0xFE, 3, 1, 2, 3, 0});  // only bytes below 32: no text
    b.insert(b.end(), {0x21, 0xFE, 2, 'h', 'i', 0});
    b.insert(b.end(), {0x21, 0xFE, 2, 'n', 'o', 0});
    b.insert(b.end(), {0x21, 0xFF, 0x0B});
    for (char ch : std::string("NETSCAPE2.0")) b.push_back(static_cast<uint8_t>(ch));
    b.insert(b.end(), {0x03, 0x01, 0x05, 0x00, 0x00});
    for (int i = 0; i < 121; ++i) giftest::Image(b, 0, 0, 1, 1, {0}, 2);
    giftest::Trailer(b);
    gif::StreamInfo info;
    gif::ParseOptions opt;
    // The default limit refuses 121 images and a limit of 200 accepts them. info is used again
    // after the refusal, so the exact count below also shows that no images of the first parse are
    // left in it.
    EXPECT_EQ(gif::ParseStream(b, opt, info), gif::kTooManyFrames);
    opt.maxFrames = 200;
    ASSERT_EQ(gif::ParseStream(b, opt, info), gif::kOk);
    EXPECT_EQ(info.images.size(), 121u);
    EXPECT_EQ(info.loops, 5);
    EXPECT_EQ(info.comment, "hi");
}
