// The embedded-icon scanner, decoder and single-icon writer: the record
// rules on small buffers, and real icons (made by icotool) hidden at known
// places among random bytes and a real DLL, decoded against ImageMagick.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <random>

#include "extract/extract_output.h"
#include "extract/icon_decoder.h"
#include "platform/imagecodec.h"
#include "extract/icon_scanner.h"
#include "platform/file_request.h"
#include "extract_fixture.h"
#include "iconfile/ico_format.h"

using namespace pix::extract;
using testtools::Quote;

namespace {

// A raw icon image: 40-byte header, colour table, colour rows, mask rows,
// filled with a repeatable pattern that holds no byte 40.
pix::Bytes RawImage(int32_t w, int32_t bits, uint32_t seed = 1, int32_t h2 = -1) {
    const int64_t size = ico::DataBytesByBitCount(bits, w, w);
    pix::Bytes b(static_cast<size_t>(size), 0);
    pix::WriteLE32(&b[0], 40);
    pix::WriteLE32(&b[4], static_cast<uint32_t>(w));
    pix::WriteLE32(&b[8], static_cast<uint32_t>(h2 < 0 ? 2 * w : h2));
    pix::WriteLE16(&b[12], 1);
    pix::WriteLE16(&b[14], static_cast<uint16_t>(bits));
    std::mt19937 rng(seed);
    for (size_t i = 40; i < b.size(); ++i) {
        uint8_t v = static_cast<uint8_t>(rng());
        b[i] = v == 40 || v == 0x89 ? 41 : v;
    }
    return b;
}

pix::Bytes Zeros(size_t n) { return pix::Bytes(n, 0); }
void Append(pix::Bytes& to, const pix::Bytes& b) { to.insert(to.end(), b.begin(), b.end()); }

using Span = std::pair<int32_t, int32_t>;
std::vector<Span> Spans(const std::vector<FoundIconImage>& f) {
    std::vector<Span> s;
    for (const auto& x : f) s.emplace_back(x.StartPos, x.EndPos);
    return s;
}

}  // namespace

TEST(IconScanner, RecordRules) {
    const pix::Bytes i32x4 = RawImage(32, 4);  // 744 bytes
    ASSERT_EQ(i32x4.size(), 744u);
    auto at100 = [](const pix::Bytes& img, size_t tail = 64) {
        pix::Bytes b = Zeros(100);
        Append(b, img);
        Append(b, Zeros(tail));
        return b;
    };
    auto span100 = [](size_t s) { return std::vector<Span>{{101, static_cast<int32_t>(100 + s)}}; };
    pix::Bytes twice = Zeros(100);
    Append(twice, i32x4);
    Append(twice, RawImage(16, 8, 2));
    Append(twice, Zeros(50));
    pix::Bytes bm = at100(i32x4);
    bm[86] = 'B', bm[87] = 'M';
    pix::Bytes odd = at100(i32x4);
    odd[108] = 65;
    pix::Bytes flat = at100(RawImage(32, 4, 1, 32));
    pix::Bytes planes = at100(i32x4);
    planes[112] = 2;
    pix::Bytes bits16 = at100(RawImage(32, 16));
    pix::Bytes lowBytes = at100(RawImage(32, 32));
    lowBytes[115] = 1;                        // bit count 0x0120
    pix::WriteLE32(&lowBytes[100], 0x12345628);  // size field whose low byte is 40
    pix::Bytes early = Zeros(10);
    Append(early, i32x4);
    Append(early, Zeros(64));
    // An image whose colour rows hold another record: the outer one is
    // refused, the inner one found where it stands.
    pix::Bytes nested = RawImage(48, 32, 3);
    const pix::Bytes inner = RawImage(16, 4, 4);
    std::copy(inner.begin(), inner.end(), nested.begin() + 200);
    pix::Bytes nestedBm = nested;
    nestedBm[200 - 14] = 'B', nestedBm[200 - 13] = 'M';

    struct Case {
        const char* what;
        pix::Bytes bytes;
        int16_t filter;
        std::vector<Span> expect;
    };
    const Case cases[] = {
        {"one image", at100(i32x4), 0, span100(744)},
        {"one byte short", [&] { pix::Bytes b = at100(i32x4, 0); b.pop_back(); return b; }(), 0, {}},
        {"preceded by BM", bm, 0, {}},
        {"odd height", odd, 0, {}},
        {"height equal to width", flat, 0, {}},
        {"two planes", planes, 0, {}},
        {"16 bits per pixel", bits16, 2, {}},
        {"only low bytes tested", lowBytes, 0, span100(40 + 32 * 128 + 32 * 4)},
        {"before offset 22", early, 2, {}},
        {"64 with filter 0", at100(RawImage(64, 8)), 0, {}},
        {"64 with filter 1", at100(RawImage(64, 8)), 1, span100(1064 + 64 * 64 + 64 * 8)},
        {"40 with filter 1", at100(RawImage(40, 8)), 1, {}},
        {"40 with filter 2", at100(RawImage(40, 8)), 2, span100(1064 + 40 * 40 + 40 * 8)},
        {"256 never", at100(RawImage(256, 1)), 2, {}},
        {"65 x 65 at 1 bit", at100(RawImage(65, 1)), 2, span100(1608)},
        {"back to back", twice, 0, {{101, 844}, {845, 844 + 1384}}},
        {"nested record", [&] { pix::Bytes b = Zeros(100); Append(b, nested); Append(b, Zeros(64)); return b; }(), 0,
         {{301, 300 + 296}}},
        {"nested record behind BM", [&] { pix::Bytes b = Zeros(100); Append(b, nestedBm); Append(b, Zeros(64)); return b; }(),
         0, span100(40 + 48 * 192 + 48 * 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Spans(ScanBytesForIcons(c.bytes.data(), c.bytes.size(), c.filter)), c.expect);
    }
}

TEST(IconScanner, ImageEndingAtTheLastByteIsFound) {
    pix::Bytes b = Zeros(100);
    Append(b, RawImage(32, 4));
    const auto f = ScanBytesForIcons(b.data(), b.size(), 0);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].EndPos, static_cast<int32_t>(b.size()));
    EXPECT_EQ(f[0].Width, 32);
    EXPECT_EQ(f[0].Height, 32);
    EXPECT_EQ(f[0].BitCount, 4);
    EXPECT_EQ(f[0].Valid, -1);
}

TEST(IconScanner, ShortAndMissingFiles) {
    testtools::ScratchDir dir;
    EmbeddedScan scan;
    testtools::WriteBytes(dir / "short", pix::Bytes(123, 40));
    EXPECT_FALSE(ScanFileForIcons(dir / "short", 2, scan));
    EXPECT_FALSE(ScanFileForIcons(dir / "missing", 2, scan));
    EXPECT_FALSE(ScanFileForIcons(dir.str(), 2, scan));
    pix::Bytes one = Zeros(22);
    Append(one, RawImage(16, 1));
    Append(one, Zeros(41));
    testtools::WriteBytes(dir / "one", one);
    ASSERT_TRUE(ScanFileForIcons(dir / "one", 0, scan));
    EXPECT_EQ(scan.FoundCount, 1);
    EXPECT_EQ(scan.FoundIcons[0].StartPos, 23);
    EXPECT_TRUE(std::ranges::equal(scan.FileBytes.view(), one));
    testtools::WriteBytes(dir / "none", Zeros(500));
    EXPECT_FALSE(ScanFileForIcons(dir / "none", 0, scan));
    EXPECT_TRUE(scan.FileBytes.empty());
}

// Icons made by icotool, their images placed at known offsets among random
// bytes and a whole DLL, are found exactly (with the DLL's own icon and
// cursor images), and decode to the pixels ImageMagick reads from the icons.
TEST(IconScanner, FindsAndDecodesRealIconsAmongRandomAndProgramBytes) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    struct Src {
        const char* make;
        int bits;
    };
    const Src srcs[] = {
        {"convert -size 16x16 xc:yellow -fill navy -draw 'rectangle 2,3 9,12' P", 1},
        {"convert -size 24x24 plasma:fractal -alpha off +dither -colors 15 -alpha set -region 5x5+0+0 -alpha "
         "transparent +region P", 4},
        {"convert -size 32x32 plasma:fractal -alpha off +dither -colors 200 -alpha set -region 6x6+3+3 -alpha "
         "transparent +region P", 8},
        {"convert -size 48x48 plasma:fractal -alpha off P", 24},
        {"convert -size 48x48 plasma:fractal -alpha set -channel A -fx 'i/w' +channel P", 32},
    };
    std::mt19937 rng(7);
    pix::Bytes file;
    auto noise = [&](size_t n) {
        for (size_t i = 0; i < n; ++i) file.push_back(static_cast<uint8_t>(rng()));
    };
    noise(3000);
    // The DLL, whole: its icon and cursor images are found too.
    const size_t dllAt = file.size();
    const pix::Bytes dll = testtools::ReadBytes(fx.dll64);
    Append(file, dll);
    std::vector<Span> expect;
    const auto place = extract_fixture::Rsrc(fx.dll64);
    ASSERT_TRUE(place.ok);
    for (const auto& l : extract_fixture::WrestoolList(fx.dll64)) {
        if (l.type != "1" && l.type != "3") continue;
        const uint64_t skip = l.type == "1" ? 4 : 0;
        const uint64_t at = dllAt + l.offset - place.rva + place.fileOffset;
        expect.emplace_back(static_cast<int32_t>(at + skip + 1), static_cast<int32_t>(at + l.size));
    }
    struct Placed {
        std::string ico;
        int bits;
        size_t at, size;
    };
    std::vector<Placed> placed;
    int k = 0;
    for (const Src& s : srcs) {
        const std::string png = dir / ("s" + std::to_string(k) + ".png");
        const std::string ico = dir / ("s" + std::to_string(k) + ".ico");
        std::string make = s.make;
        make.replace(make.size() - 1, 1, Quote(png));
        ASSERT_TRUE(testtools::RunCmd(make));
        ASSERT_TRUE(testtools::RunCmd("icotool -c -b " + std::to_string(s.bits) + " -o " + Quote(ico) + " " + Quote(png)));
        const pix::Bytes icoBytes = testtools::ReadBytes(ico);
        const uint32_t size = pix::ReadLE32(&icoBytes[14]), off = pix::ReadLE32(&icoBytes[18]);
        ASSERT_EQ(icoBytes[12], s.bits);
        noise(500 + 97 * k);
        placed.push_back({ico, s.bits, file.size(), size});
        file.insert(file.end(), icoBytes.begin() + off, icoBytes.begin() + off + size);
        expect.emplace_back(static_cast<int32_t>(placed.back().at + 1), static_cast<int32_t>(placed.back().at + size));
        ++k;
    }
    noise(2000);
    std::sort(expect.begin(), expect.end());

    const auto found = ScanBytesForIcons(file.data(), file.size(), 2);
    EXPECT_EQ(Spans(found), expect);

    IconDecoder dec;
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.ico);
        int32_t idx = -1;
        for (size_t i = 0; i < found.size(); ++i)
            if (found[i].StartPos == static_cast<int32_t>(p.at + 1)) idx = static_cast<int32_t>(i);
        ASSERT_GE(idx, 0);
        int16_t w, h, colours, bits;
        ASSERT_TRUE(dec.DecodeIconItem(file, found, idx, w, h, colours, bits));
        EXPECT_EQ(bits, p.bits);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(testtools::MagickRGBA(p.ico, rgba));
        ASSERT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* q = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                const uint32_t colour = q[0] | (q[1] << 8) | (q[2] << 16);
                const uint32_t ours = bits <= 8 ? dec.DecodePalette[dec.DecodeIndexGrid(x, y)] : dec.DecodeRGBGrid(x, y);
                if (bits == 32) {
                    if (q[3] > 0) {
                        ASSERT_EQ(dec.DecodeAlphaGrid(x, y), q[3]) << x << "," << y;
                        ASSERT_EQ(ours, colour) << x << "," << y;
                    }
                } else {
                    ASSERT_EQ(dec.DecodeMaskGrid(x, y), q[3] == 0 ? 1 : 0) << x << "," << y;
                    if (q[3] != 0) {
                        ASSERT_EQ(ours, colour) << x << "," << y;
                        ASSERT_EQ(dec.picImageTemp(x, y), colour);
                    } else {
                        ASSERT_EQ(dec.picImageTemp(x, y), kBlack);  // more than two colours: black under transparency
                    }
                }
            }

        // Written out alone, the image is the icon icotool made, byte for byte
        // from the entry on.
        const std::string out = dir / "out.ico";
        ASSERT_TRUE(WriteSingleIcon(out, file, found, idx));
        const pix::Bytes written = testtools::ReadBytes(out);
        const pix::Bytes source = testtools::ReadBytes(p.ico);
        EXPECT_EQ(written, source);
        // And scanned again it is found at position 23, ending at the last byte.
        EmbeddedScan again;
        ASSERT_TRUE(ScanFileForIcons(out, 2, again));
        ASSERT_EQ(again.FoundCount, 1);
        EXPECT_EQ(again.FoundIcons[0].StartPos, 23);
        EXPECT_EQ(again.FoundIcons[0].EndPos, static_cast<int32_t>(written.size()));
    }
}

TEST(IconScanner, FindsPngIconStreams) {
    EXTRACT_NEED_FIXTURE();
    const pix::Bytes png = testtools::ReadBytes(fx.dir + "/p256.png");
    pix::Bytes file = Zeros(300);
    Append(file, png);
    Append(file, Zeros(100));
    const auto found = ScanBytesForIcons(file.data(), file.size(), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].IsPng);
    EXPECT_EQ(found[0].StartPos, 301);
    EXPECT_EQ(found[0].EndPos, static_cast<int32_t>(300 + png.size()));
    EXPECT_EQ(found[0].Width, 256);
    EXPECT_EQ(found[0].BitCount, 32);
    // A stream cut before IEND is not an image.
    pix::Bytes cut(file.begin(), file.begin() + 300 + static_cast<long>(png.size()) - 5);
    EXPECT_TRUE(ScanBytesForIcons(cut.data(), cut.size(), 0).empty());
    // Its file holds the stream behind one entry of 256 x 256 (0, 0).
    auto ico = SingleIconFile(file, found, 0);
    ASSERT_TRUE(ico.ok());
    EXPECT_EQ((*ico)[6], 0);
    EXPECT_EQ((*ico)[7], 0);
    EXPECT_EQ(pix::ReadLE32(&(*ico)[14]), png.size());
    EXPECT_TRUE(std::equal(png.begin(), png.end(), ico->begin() + 22));
}

// PNG streams found among other bytes decode through the image codec to the
// pixels ImageMagick reads from the same streams, within the size limit.
TEST(IconScanner, DecodesFoundPngStreams) {
    EXTRACT_NEED_FIXTURE();
    testtools::ScratchDir dir;
    // 8 bits a channel (a 16-bit stream would be rounded differently by
    // the two readers), one with a palette and a transparent index.
    const std::string names[] = {dir / "a16.png", dir / "i32.png", dir / "a48.png", dir / "a256.png"};
    ASSERT_TRUE(testtools::RunCmd("convert " + Quote(fx.dir + "/p16.png") + " -depth 8 PNG32:" + Quote(names[0])));
    ASSERT_TRUE(testtools::RunCmd("convert " + Quote(fx.dir + "/p32.png") + " -depth 8 PNG8:" + Quote(names[1])));
    ASSERT_TRUE(testtools::RunCmd("convert " + Quote(fx.dir + "/p48.png") + " -depth 8 PNG32:" + Quote(names[2])));
    ASSERT_TRUE(testtools::RunCmd("convert " + Quote(fx.dir + "/p256.png") + " -depth 8 PNG32:" + Quote(names[3])));
    pix::Bytes file = Zeros(300);
    for (const std::string& n : names) {
        Append(file, testtools::ReadBytes(n));
        Append(file, Zeros(77));
    }
    // Above the limit of 256 x 256: found by no filter, refused if named.
    const std::string big = dir / "big.png";
    ASSERT_TRUE(testtools::RunCmd("convert -size 300x300 xc:red " + Quote(big)));
    const size_t bigAt = file.size();
    Append(file, testtools::ReadBytes(big));
    const auto found = ScanBytesForIcons(file.data(), file.size(), 1);
    ASSERT_EQ(found.size(), 4u);
    IconDecoder dec;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        int16_t w, h, colours, bits;
        ASSERT_TRUE(dec.DecodeIconItem(file, found, static_cast<int32_t>(i), w, h, colours, bits));
        EXPECT_EQ(bits, 32);
        EXPECT_EQ(colours, -1);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(testtools::MagickRGBA(names[i], rgba));
        ASSERT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4);
        ASSERT_EQ(w, found[i].Width);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* q = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                ASSERT_EQ(dec.DecodeMaskGrid(x, y), q[3] == 0 ? 1 : 0) << x << "," << y;
                if (q[3] == 0) continue;
                ASSERT_EQ(dec.DecodeAlphaGrid(x, y), q[3]) << x << "," << y;
                ASSERT_EQ(dec.DecodeRGBGrid(x, y), q[0] | (q[1] << 8) | (q[2] << 16)) << x << "," << y;
            }
    }
    std::vector<FoundIconImage> forged = found;
    forged[0].StartPos = static_cast<int32_t>(bigAt + 1);
    forged[0].EndPos = static_cast<int32_t>(file.size());
    int16_t w, h, colours, bits;
    EXPECT_FALSE(dec.DecodeIconItem(file, forged, 0, w, h, colours, bits));
    // Without the codec a PNG image cannot be decoded.
    pix::codec::SetImageCodecForcedMissing(true);
    EXPECT_FALSE(dec.DecodeIconItem(file, found, 0, w, h, colours, bits));
    pix::codec::SetImageCodecForcedMissing(false);
}

TEST(IconScanner, SingleIconFileHeader) {
    pix::Bytes file = Zeros(22);
    Append(file, RawImage(32, 4));
    Append(file, RawImage(48, 32, 5));
    Append(file, Zeros(41));
    const auto found = ScanBytesForIcons(file.data(), file.size(), 0);
    ASSERT_EQ(found.size(), 2u);
    struct Case {
        int k;
        uint8_t w, colours;
        uint16_t bits;
        uint32_t size;
    };
    for (const Case& c : {Case{0, 32, 16, 4, 744}, Case{1, 48, 0, 32, 40 + 48 * 192 + 48 * 8}}) {
        auto f = SingleIconFile(file, found, c.k);
        ASSERT_TRUE(f.ok());
        ASSERT_EQ(f->size(), 22u + c.size);
        const uint8_t head[6] = {0, 0, 1, 0, 1, 0};
        EXPECT_TRUE(std::equal(head, head + 6, f->begin()));
        EXPECT_EQ((*f)[6], c.w);
        EXPECT_EQ((*f)[7], c.w);
        EXPECT_EQ((*f)[8], c.colours);
        EXPECT_EQ(pix::ReadLE16(&(*f)[10]), 1);
        EXPECT_EQ(pix::ReadLE16(&(*f)[12]), c.bits);
        EXPECT_EQ(pix::ReadLE32(&(*f)[14]), c.size);
        EXPECT_EQ(pix::ReadLE32(&(*f)[18]), 22u);
    }
    EXPECT_FALSE(SingleIconFile(file, found, 2).ok());
    testtools::ScratchDir dir;
    EXPECT_FALSE(WriteSingleIcon(dir.str(), file, found, 0));  // a folder is no file
    // A read-only file is left as it is; a writable one is replaced.
    const std::string locked = dir / "locked.ico", open = dir / "open.ico";
    testtools::WriteBytes(locked, {1, 2, 3});
    testtools::WriteBytes(open, {1, 2, 3});
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_FALSE(WriteSingleIcon(locked, file, found, 0));
    EXPECT_EQ(testtools::ReadBytes(locked), (pix::Bytes{1, 2, 3}));
    EXPECT_TRUE(WriteSingleIcon(open, file, found, 0));
    EXPECT_EQ(testtools::ReadBytes(open), *SingleIconFile(file, found, 0));
}

// Files built to make a scanner go back over the same bytes again and again:
// PNG streams that never end, each inside the previous one, and headers that
// each hold the next one. Both answer at once with what is there.
TEST(IconScanner, HostileFilesStayLinear) {
    pix::Bytes pngs = Zeros(64);
    const uint8_t block[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                             0, 0, 0, 16, 0, 0, 0, 16, 8, 6, 0, 0, 0, 1, 2, 3, 4,
                             0, 0, 0, 0, 't', 'E', 'X', 't', 9, 9, 9, 9};
    while (pngs.size() < (4u << 20)) pngs.insert(pngs.end(), block, block + sizeof block);
    EXPECT_TRUE(ScanBytesForIcons(pngs.data(), pngs.size(), 2).empty());

    pix::Bytes nested = Zeros(100);
    while (nested.size() < (4u << 20)) {
        pix::Bytes h = Zeros(60);
        h[0] = 40, h[4] = 128, h[9] = 1, h[12] = 1, h[14] = 32;
        Append(nested, h);
    }
    EXPECT_TRUE(ScanBytesForIcons(nested.data(), nested.size(), 1).empty());
    // The same rule through the candidate check: the first header holds the
    // second, so it is refused; behind "BM" the inner one would not count.
    const size_t s = static_cast<size_t>(ico::DataBytesByBitCount(32, 128, 128));
    EXPECT_FALSE(CheckIconCandidate(&nested[100 - 13], s + 13, 1));
    nested[160 - 14] = 'B', nested[160 - 13] = 'M';
    for (size_t at = 220; at < 100 + s; at += 60) nested[at] = 0;  // only one inner record left
    EXPECT_TRUE(CheckIconCandidate(&nested[100 - 13], s + 13, 1));
    const auto found = ScanBytesForIcons(nested.data(), nested.size(), 1);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].StartPos, 101);
}

// A scan whose question was left (the user cancelled its wait) stops at its
// next look, a megabyte on: of a file of images it finds those of its first
// megabyte at most; one not left finds them all.
TEST(IconScanner, AScanThatWasLeftStops) {
    const pix::Bytes one = RawImage(16, 1);
    pix::Bytes file(200, 0x11);
    const int count = 40000;
    for (int i = 0; i < count; ++i) file.insert(file.end(), one.begin(), one.end());
    ASSERT_GT(file.size(), size_t{4} << 20);
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "waited for");
        pix::answers::QuestionClock clock;
        clock.left.store(left);
        pix::answers::AnsweringQuestion answering(&clock);
        const auto found = ScanBytesForIcons(file.data(), file.size(), 0);
        if (left)
            EXPECT_LE(found.size() * one.size(), size_t{2} << 20) << found.size();
        else
            EXPECT_EQ(found.size(), static_cast<size_t>(count));
    }
}
