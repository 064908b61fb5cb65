// The container rules and the reader's refusals of broken and hostile files.
#include <gtest/gtest.h>

#include <array>

#include "iconfile/ico_build.h"
#include "iconfile/ico_reader.h"

using namespace icobuild;

namespace {

uint32_t Checker(int x, int y) { return static_cast<uint32_t>((x + y) & 1); }
uint32_t Index200(int x, int) { return static_cast<uint32_t>(200 + x % 40); }
bool LeftHalf(int x, int) { return x < 8; }

BitmapSpec Spec(int w, int h, int bpp) {
    BitmapSpec s;
    s.width = w, s.height = h, s.bpp = bpp;
    s.pixel = Checker;
    s.palette = {0x000000, 0xFFFFFF};
    return s;
}

pix::Bytes Cut(pix::Bytes b, size_t n) {
    b.resize(n);
    return b;
}

// A decoder stub that records whether it was asked at all.
struct CountingDecoder {
    int calls = 0;
    ico::PngDecodeFn fn() {
        return [this](const uint8_t*, size_t, int32_t& w, int32_t& h, std::vector<uint8_t>& px) {
            ++calls;
            w = h = 16;
            px.assign(16 * 16 * 4, 255);
            return true;
        };
    }
};

TEST(IcoFormat, EntryColorCountRule) {
    struct Case {
        uint8_t bColorCount;
        int bits;
        int32_t want;
    } cases[] = {
        {0, 4, 16}, {0, 8, 256}, {0, 0, 256}, {0, 32, -1}, {0, 24, -1}, {0, 1, 2},   {0, 2, 4},
        {8, 8, 16}, {1, 8, 2},   {2, 32, 2},  {16, 1, 16}, {255, 8, 16}, {3, 1, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ico::EntryColorCount(c.bColorCount, c.bits), c.want) << int(c.bColorCount) << "/" << c.bits;
}

TEST(IcoFormat, ImageByteSizes) {
    EXPECT_EQ(ico::DataBytesByColors(256, 8, 0, 0), 74792);
    EXPECT_EQ(ico::DataBytesByColors(-1, 32, 48, 48), 9640);
    EXPECT_EQ(ico::DataBytesByColors(16, 4, 32, 32), 744);
    EXPECT_EQ(ico::DataBytesByColors(2, 1, 32, 32), 304);
    EXPECT_EQ(ico::DataBytesByBitCount(4, 32, 32), 744);
    EXPECT_EQ(ico::DataBytesByBitCount(1, 65, 65), 1608);
    EXPECT_EQ(ico::DataBytesByBitCount(1, 16, 16), 176);
    EXPECT_EQ(ico::DataBytesByBitCount(8, 32, 32), 2216);
    EXPECT_EQ(ico::AndStride(65), 12);
    EXPECT_EQ(ico::XorStride(33, 1), 8);
    EXPECT_EQ(ico::XorStride(9, 4), 8);
    EXPECT_EQ(ico::XorStride(10, 24), 32);
}

// Files the reader must refuse without crashing or allocating for them.
TEST(IcoFormat, RefusesBrokenAndHostileFiles) {
    const pix::Bytes good = File({BitmapEntry(Spec(16, 16, 1))});
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        pix::Bytes b = good;
        size_t i = at;
        for (uint8_t v : bytes) b[i++] = v;
        return b;
    };
    auto header = [&](size_t field, uint32_t v, int width) {  // a field of the bitmap header (offset 22)
        pix::Bytes b = good;
        for (int i = 0; i < width; ++i) b[22 + field + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    pix::Bytes truncatedXor = File({BitmapEntry(Spec(32, 32, 24))});
    truncatedXor.resize(22 + 40 + 100);
    pix::Bytes truncatedTable = File({BitmapEntry(Spec(16, 16, 8))});
    truncatedTable.resize(22 + 40 + 500);

    struct Case {
        const char* name;
        pix::Bytes file;
    } cases[] = {
        {"empty", {}},
        {"five bytes", {0, 0, 1, 0, 1}},
        {"idType 0", patched(2, {0, 0})},
        {"idType 3", patched(2, {3, 0})},
        {"idCount 0", patched(4, {0, 0})},
        {"idCount negative", patched(4, {0xFF, 0xFF})},
        {"idCount beyond the directory", patched(4, {0xE8, 0x03})},
        {"offset past the end", patched(18, {0x00, 0x00, 0x01, 0x00})},
        {"offset negative", patched(18, {0x00, 0x00, 0x00, 0x80})},
        {"offset 0 (own header)", patched(18, {0, 0, 0, 0})},
        {"no bytes in resource", patched(14, {0, 0, 0, 0})},
        {"negative bytes in resource", patched(14, {0, 0, 0, 0x80})},
        {"huge width", header(4, 100000, 4)},
        {"huge height", header(8, 0x7FFFFFFE, 4)},
        {"negative height", header(8, static_cast<uint32_t>(-32), 4)},
        {"zero width", header(4, 0, 4)},
        {"bit count 2", header(14, 2, 2)},
        {"bit count 16", header(14, 16, 2)},
        {"bit count 0", header(14, 0, 2)},
        // (A compression field is not read: IcoObject.TheCompressionFieldIsNotRead.)
        {"XOR rows cut short", truncatedXor},
        {"colour table cut short", truncatedTable},
        {"PNG bytes with a wrong second word", File({RawEntry({0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 13, 'I', 'H', 'D', 'R'})})},
        {"value above 100", File({RawEntry({101, 0, 0, 0, 0, 0, 0, 0})})},
    };
    for (const auto& c : cases) {
        const ico::OpenResult r = ico::OpenIconImage(c.file, ico::OpenOptions{});
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.why.empty()) << c.name;
    }
    EXPECT_TRUE(ico::OpenIconImage(good, ico::OpenOptions{}).ok);
}

// The reason a refused file is given, read from its header alone.
TEST(IcoFormat, RefusalReasonsFromTheHeader) {
    struct Case {
        const char* what;
        int16_t reserved, type, count;
        const char* reason;
    } cases[] = {
        {"too short for a header (read as zeros)", 0, 0, 0, "does not begin as an icon or cursor file does"},
        {"reserved field set", 1, 1, 1, "does not begin as an icon or cursor file does"},
        {"type 3", 0, 3, 1, "does not begin as an icon or cursor file does"},
        {"no entries", 0, 2, 0, "lists no items"},
        {"40,000 cursor entries", 0, 2, static_cast<int16_t>(40000),
         "The file is over this program's limit: it lists 40000 items, and at most 32767"},
        {"a sound header", 0, 1, 3, ""},
    };
    for (const Case& c : cases) {
        ICONDIR d;
        d.idReserved = c.reserved;
        d.idType = c.type;
        d.idCount = c.count;
        const std::string why = ico::DirectoryRefusal(d);
        if (*c.reason) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        } else {
            EXPECT_EQ(why, "") << c.what;
        }
    }
}

// PNG entries are checked through their header before the decoder sees them.
TEST(IcoFormat, PngEntriesCheckedBeforeDecoding) {
    struct Case {
        const char* name;
        pix::Bytes block;
        bool decoded;  // the decoder is reached
    } cases[] = {
        {"good header", PngHead(16, 16), true},
        {"bad header checksum", PngHead(16, 16, 8, 6, true), false},
        {"300 pixels wide", PngHead(300, 16), false},
        // (A small one, 4 or 1 pixels a side, is read: IcoObject.OpenWithAndWithoutPng.)
        {"no pixels high", PngHead(16, 0), false},
        {"a billion pixels", PngHead(40000, 40000), false},
        {"depth 3", PngHead(16, 16, 3, 6), false},
        {"colour type 5", PngHead(16, 16, 8, 5), false},
        {"header cut short", Cut(PngHead(16, 16), 20), false},
    };
    for (const auto& c : cases) {
        CountingDecoder dec;
        ico::OpenOptions opt;
        opt.pngDecode = dec.fn();
        const ico::OpenResult r = ico::OpenIconImage(File({RawEntry(c.block)}), opt);
        EXPECT_EQ(dec.calls, c.decoded ? 1 : 0) << c.name;
        EXPECT_EQ(r.ok, c.decoded) << c.name;
    }
    // A block that says it is longer than the file is refused too.
    CountingDecoder dec;
    ico::OpenOptions opt;
    opt.pngDecode = dec.fn();
    EXPECT_FALSE(ico::OpenIconImage(File({RawEntry(PngHead(16, 16))}, 1,
                                         [](std::vector<ICONDIRENTRY>& e) { e[0].dwBytesInRes += 1; }),
                                    opt)
                     .ok);
    EXPECT_EQ(dec.calls, 0);
}

// The pixels a file may decode follow the pictures it holds, each byte
// counted once and for what it can hold: PNG items hold far more pixels than
// bytes (a flat 256 x 256 picture packs into some 600), so forty of them
// open, while the same picture listed by many entries (whatever their size
// fields claim after it), or more pixels than any file opens, is refused
// from the headers before anything is decoded.
TEST(IcoFormat, TheBudgetFollowsTheBytesOfPictureData) {
    auto png = [](size_t bytes) { return PngStream(256, 256, bytes); };
    // Each entry's size field claiming `pad` bytes more than its picture.
    auto claiming = [](size_t pad) {
        return [pad](std::vector<ICONDIRENTRY>& e) {
            for (auto& x : e) x.dwBytesInRes += static_cast<int32_t>(pad);
        };
    };
    auto distinct = [&](int n, size_t bytes, size_t pad = 0) {
        std::vector<Block> blocks;
        for (int i = 0; i < n; ++i) {
            blocks.push_back(RawEntry(png(bytes), 0, 0));
            blocks.push_back(RawEntry(pix::Bytes(pad, 0), 0, 0));
        }
        pix::Bytes f = File(blocks, 1, claiming(pad));
        // The padding blocks are no items: the directory lists the pictures.
        pix::Bytes out;
        pix::ByteWriter w(out);
        ico::PutIconDir(w, ICONDIR{0, 1, static_cast<int16_t>(n)});
        for (int i = 0; i < n; ++i) {
            ICONDIRENTRY e = ico::ReadDirEntry(f.data() + 6 + 16 * (2 * i));
            e.dwImageOffset -= 16 * n;
            ico::PutDirEntry(w, e);
        }
        w.bytes(f.data() + 6 + 32 * n, f.size() - 6 - 32 * static_cast<size_t>(n));
        return out;
    };
    auto shared = [&](int n, size_t bytes, size_t pad = 0) {
        std::vector<Block> blocks(static_cast<size_t>(n), RawEntry(png(bytes), 0, 0));
        pix::Bytes f = File(blocks, 1, [&](std::vector<ICONDIRENTRY>& e) {
            for (auto& x : e) x.dwImageOffset = e[0].dwImageOffset;
            claiming(pad)(e);
        });
        f.resize(f.size() + pad, 0);
        return f;
    };
    // Entries naming one picture, each size field claiming 64 bytes more
    // than the one before it.
    auto steps = [&](int n, size_t bytes) {
        pix::Bytes f = shared(n, bytes, 64 * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            pix::WriteLE32(f.data() + 6 + 16 * i + 8, static_cast<uint32_t>(bytes + 64 * static_cast<size_t>(i)));
        return f;
    };
    const struct {
        const char* what;
        pix::Bytes file;
        bool opens;
        const char* why;
    } cases[] = {
        {"40 flat 256 x 256 items of 600 bytes", distinct(40, 600), true, ""},
        {"200 items of 100 bytes", distinct(200, 100), true, ""},
        {"40 items, each size field claiming 64 KB after its picture", distinct(40, 600, 64 << 10), true, ""},
        {"64 entries sharing one item", shared(64, 600), false,
         "the entries describe more pixels than the file could hold"},
        {"1,000 entries sharing one item, their size fields claiming 64 KB after it", shared(1000, 600, 64 << 10),
         false, "the entries describe more pixels than the file could hold"},
        {"1,000 entries sharing one item, their size fields claiming steps of 64 bytes", steps(1000, 600), false,
         "the entries describe more pixels than the file could hold"},
        {"1,100 items of 70 bytes: more than any file opens", distinct(1100, 70), false,
         "the file is over this program's limit: its items hold more than 67,108,864 pixels together, the most one "
         "file may open (1,024 items of 256 x 256)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        ico::OpenOptions opt;
        opt.pngDecode = [&](const uint8_t*, size_t, int32_t& w, int32_t& h, std::vector<uint8_t>& px) {
            ++calls;
            w = h = 256;
            px.assign(256 * 256 * 4, 255);
            return true;
        };
        const ico::OpenResult r = ico::OpenIconImage(c.file, opt);
        EXPECT_EQ(r.ok, c.opens) << r.why;
        EXPECT_EQ(ico::CheckDescribedPixels(c.file).ok(), c.opens);
        if (c.opens) {
            EXPECT_EQ(static_cast<size_t>(calls), r.entries.size());
        } else {
            EXPECT_EQ(r.why, c.why);
            EXPECT_EQ(calls, 0) << "refused before any item is decoded";
        }
    }
}

// Many directory entries pointing at one block cannot make the reader
// allocate far more than the file holds.
TEST(IcoFormat, SharedBlocksCannotAmplify) {
    std::vector<Block> blocks{BitmapEntry(Spec(256, 256, 1))};
    const int n = 2000;
    pix::Bytes f = File(blocks, 1);
    // Rewrite the file with n entries, all pointing at the one block.
    pix::Bytes many;
    pix::ByteWriter w(many);
    ico::PutIconDir(w, ICONDIR{0, 1, static_cast<int16_t>(n)});
    ICONDIRENTRY e = ico::ReadDirEntry(f.data() + 6);
    e.dwImageOffset = 6 + 16 * n;
    for (int i = 0; i < n; ++i) ico::PutDirEntry(w, e);
    w.bytes(f.data() + 22, f.size() - 22);
    const auto r = ico::OpenIconImage(many, ico::OpenOptions{});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.why.find("more pixels"), std::string::npos) << r.why;
    // A handful of shared entries is still read.
    pix::Bytes few;
    pix::ByteWriter w2(few);
    ico::PutIconDir(w2, ICONDIR{0, 1, 3});
    e.dwImageOffset = 6 + 16 * 3;
    for (int i = 0; i < 3; ++i) ico::PutDirEntry(w2, e);
    w2.bytes(f.data() + 22, f.size() - 22);
    EXPECT_TRUE(ico::OpenIconImage(few, ico::OpenOptions{}).ok);
}

TEST(IcoFormat, UndecodedPngEntryWhenPngNotAccepted) {
    CountingDecoder dec;
    ico::OpenOptions opt;
    opt.acceptPNG = false;
    opt.pngDecode = dec.fn();
    const auto r = ico::OpenIconImage(File({BitmapEntry(Spec(16, 16, 4)), RawEntry(PngHead(256, 256), 0, 0)}), opt);
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_TRUE(r.pngFound);
    ASSERT_EQ(r.images.size(), 2u);
    EXPECT_TRUE(r.images[1].IsIconPNG);
    EXPECT_FALSE(r.images[1].ProcessedPNG);
    EXPECT_EQ(r.images[1].width, 0);
    EXPECT_EQ(dec.calls, 0);
}

// Rows are decoded by the header's bit count: an 8-bpp entry whose
// directory says 16 colours keeps its 8-bit pixels; the colour counts of
// both views are still reported.
TEST(IcoFormat, RowsFollowHeaderBitCountNotDirectoryColours) {
    BitmapSpec s = Spec(40, 8, 8);
    s.pixel = Index200;
    s.bColorCount = 16;
    s.palette.assign(256, 0);
    for (int i = 0; i < 256; ++i) s.palette[i] = static_cast<uint32_t>(i * 0x010101);
    const auto r = ico::OpenIconImage(File({BitmapEntry(s)}), ico::OpenOptions{});
    ASSERT_TRUE(r.ok) << r.why;
    const auto& rec = r.images[0];
    EXPECT_EQ(rec.IconBPP, 8);
    EXPECT_EQ(rec.IconColorDepth, 16);  // the directory's colour rule, as reported
    EXPECT_EQ(rec.IDEBPP, 8);
    EXPECT_EQ(rec.IDEColorDepth, 16);
    for (int x = 0; x < 40; ++x) {
        const uint8_t* p = rec.image.data() + x * 4;  // bottom row
        EXPECT_EQ(p[0], 200 + x % 40) << x;
        EXPECT_EQ(p[2], 200 + x % 40) << x;
    }
}

TEST(IcoFormat, SizesComeFromTheBitmapHeader) {
    // Header height 65: 32 rows.
    BitmapSpec odd = Spec(16, 32, 4);
    odd.biHeightOverride = 65;
    auto r = ico::OpenIconImage(File({BitmapEntry(odd)}), ico::OpenOptions{});
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_EQ(r.images[0].height, 32);
    // A 0 x 0 directory entry whose header is not 256 x 512 is skipped; the open succeeds.
    r = ico::OpenIconImage(File({BitmapEntry(Spec(128, 128, 1))}, 1,
                                [](std::vector<ICONDIRENTRY>& e) { e[0].bWidth = e[0].bHeight = 0; }),
                           ico::OpenOptions{});
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_TRUE(r.images[0].Skipped);
    EXPECT_TRUE(r.images[0].image.empty());
    // ... and one of 256 x 512 is decoded at 256 x 256.
    r = ico::OpenIconImage(File({BitmapEntry(Spec(256, 256, 1))}), ico::OpenOptions{});
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_FALSE(r.images[0].Skipped);
    EXPECT_EQ(r.images[0].width, 256);
}

TEST(IcoFormat, MaskCutShortReadsOpaque) {
    pix::Bytes f = File({BitmapEntry(Spec(16, 16, 24))});
    f.resize(f.size() - 30);
    const auto r = ico::OpenIconImage(f, ico::OpenOptions{});
    ASSERT_TRUE(r.ok) << r.why;
}

// The clean-up of images against their masks.
uint32_t Red(int, int) { return 0xFF0000; }
uint32_t ThreeColours(int x, int) { return x % 3 == 0 ? 0x0000FF : x % 3 == 1 ? 0x00FF00 : 0xFF0000; }
uint8_t AlphaZeroLeft(int x, int) { return x < 8 ? 0 : 200; }
bool All(int, int) { return true; }

TEST(IcoFormat, ImageAndMaskCleanUp) {
    // 32 bpp, alpha 0, mask transparent, red image: black image; alpha 255 when asked.
    BitmapSpec s = Spec(16, 16, 32);
    s.pixel = Red;
    s.alpha = AlphaZeroLeft;
    s.transparent = LeftHalf;
    for (bool to255 : {false, true}) {
        ico::OpenOptions opt;
        opt.alphaInTranspAreaFrom0To255 = to255;
        const auto r = ico::OpenIconImage(File({BitmapEntry(s)}), opt);
        ASSERT_TRUE(r.ok);
        const auto& rec = r.images[0];
        EXPECT_EQ(rec.image[2], 0);                  // (0, bottom) was red, now black
        EXPECT_EQ(rec.image[8 * 4 + 2], 255);        // (8, bottom) stays red
        EXPECT_EQ(rec.alpha(0, 0), to255 ? 255 : 0);
        EXPECT_EQ(rec.alpha(8, 0), 200);
        EXPECT_TRUE(rec.hasAlpha);
    }
    // Alpha 0, opaque mask, black image: the mask becomes transparent.
    BitmapSpec b = Spec(16, 16, 32);
    b.pixel = [](int, int) -> uint32_t { return 0; };
    b.alpha = AlphaZeroLeft;
    auto r = ico::OpenIconImage(File({BitmapEntry(b)}), ico::OpenOptions{});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.images[0].mask[0], 255);
    EXPECT_EQ(r.images[0].mask[8 * 4], 0);
    // With speed asked for: no alpha grid, no alpha flag.
    ico::OpenOptions fast;
    fast.speedRequired = true;
    r = ico::OpenIconImage(File({BitmapEntry(s)}), fast);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.images[0].alpha.width(), 1);
    EXPECT_FALSE(r.images[0].hasAlpha);

    // 1 bpp over an all-transparent mask: white pixels become opaque black,
    // black ones stay transparent.
    BitmapSpec m = Spec(16, 16, 1);
    m.transparent = All;
    r = ico::OpenIconImage(File({BitmapEntry(m)}), ico::OpenOptions{});
    ASSERT_TRUE(r.ok);
    for (int x = 0; x < 2; ++x) {  // bottom row y = 15: (0,15) index 1 white, (1,15) index 0 black
        const bool wasWhite = Checker(x, 15) == 1;
        EXPECT_EQ(r.images[0].image[x * 4], 0) << x;
        EXPECT_EQ(r.images[0].mask[x * 4], wasWhite ? 0 : 255) << x;
    }
    // 24 bpp of three colours: transparent pixels become black.
    BitmapSpec t = Spec(16, 16, 24);
    t.pixel = ThreeColours;
    t.transparent = LeftHalf;
    r = ico::OpenIconImage(File({BitmapEntry(t)}), ico::OpenOptions{});
    ASSERT_TRUE(r.ok);
    for (int x = 0; x < 16; ++x) {
        const uint8_t* p = r.images[0].image.data() + x * 4;
        EXPECT_EQ(p[0] | p[1] | p[2], x < 8 ? 0 : 255) << x;
    }
    // One colour over a uniform mask: unchanged.
    BitmapSpec one = Spec(16, 16, 24);
    one.pixel = Red;
    one.transparent = All;
    r = ico::OpenIconImage(File({BitmapEntry(one)}), ico::OpenOptions{});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.images[0].image[2], 255);
}

}  // namespace

// A PNG entry's pixels: over the background colour (each channel
// (c * a + bg * (255 - a) + 127) / 255), or as they are for partial alpha
// when asked; bottom row first; the mask white where alpha is 0; the alpha
// grid top row first. Every alpha value meets colours from 0 to 255.
TEST(IcoFormat, PngEntryPixelsOverTheBackground) {
    struct Case {
        const char* name;
        int32_t w, h;
        uint32_t background;  // 0x00BBGGRR
        bool plain;           // noAlphaEffectsForPNG
        bool opaque;          // every alpha 255
    } cases[] = {
        {"white background, 16 x 17 (odd rows)", 16, 17, 0xFFFFFF, false, false},
        {"coloured background, 32 x 8", 32, 8, 0x2080F0, false, false},
        {"black background, 9 x 12", 9, 12, 0x000000, false, false},
        {"plain colours kept", 16, 16, 0x2080F0, true, false},
        {"opaque picture", 12, 10, 0x2080F0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Image pixel (x, y) as B, G, R, A.
        auto source = [&](int32_t x, int32_t y) {
            const int i = y * c.w + x;
            return std::array<uint8_t, 4>{static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11),
                                          static_cast<uint8_t>(i * 5 + x), c.opaque ? uint8_t{255}
                                                                                    : static_cast<uint8_t>(i * 7 + y)};
        };
        ico::OpenOptions opt;
        opt.pngBgdColor = c.background;
        opt.noAlphaEffectsForPNG = c.plain;
        opt.pngDecode = [&](const uint8_t*, size_t, int32_t& w, int32_t& h, std::vector<uint8_t>& px) {
            w = c.w, h = c.h;
            px.clear();
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const auto p = source(x, y);
                    px.insert(px.end(), p.begin(), p.end());
                }
            return true;
        };
        const auto r = ico::OpenIconImage(File({RawEntry(PngHead(c.w, c.h))}), opt);
        ASSERT_TRUE(r.ok) << r.why;
        const ico::ImageRecord& rec = r.images[0];
        ASSERT_EQ(rec.image.size(), static_cast<size_t>(c.w) * c.h * 4);
        ASSERT_EQ(rec.mask.size(), rec.image.size());
        EXPECT_EQ(rec.hasAlpha, !c.opaque);
        const uint8_t bg[3] = {static_cast<uint8_t>(c.background >> 16), static_cast<uint8_t>(c.background >> 8),
                               static_cast<uint8_t>(c.background)};
        int wrong = 0;
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x) {
                const auto s = source(x, y);
                const size_t at = (static_cast<size_t>(c.h - 1 - y) * c.w + x) * 4;
                for (int k = 0; k < 3; ++k) {
                    const int want = c.plain ? s[k] : (s[k] * s[3] + bg[k] * (255 - s[3]) + 127) / 255;
                    wrong += rec.image[at + k] != want;
                    wrong += rec.mask[at + k] != (s[3] == 0 ? 255 : 0);
                }
                wrong += rec.image[at + 3] != s[3];
                wrong += rec.mask[at + 3] != 0;
                if (!c.opaque) wrong += rec.alpha(x, y) != s[3];
            }
        EXPECT_EQ(wrong, 0);
        if (c.opaque) {
            EXPECT_EQ(rec.alpha.width(), 1);
        }
    }
}
