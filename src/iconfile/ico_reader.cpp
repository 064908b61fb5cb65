#include "iconfile/ico_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
// An eight-pixel path for processors with AVX2, chosen at run time.
#define PIX_ICO_AVX2 1
#include <immintrin.h>
#endif

#include "iconfile/ico_mask.h"
#include "platform/imagecodec.h"

namespace ico {

bool DefaultPngDecode(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                      std::vector<uint8_t>& bgraTopDown) {
    pix::codec::Picture pic;
    std::vector<uint8_t> bytes(data, data + size);
    if (!pix::codec::DecodeBytes(bytes, 0, pic, int64_t{kMaxPngSide} * kMaxPngSide)) return false;
    if (pic.empty() || pic.premultiplied) return false;
    width = pic.width;
    height = pic.height;
    bgraTopDown = std::move(pic.bgra);
    return bgraTopDown.size() == static_cast<size_t>(width) * height * 4;
}

namespace {

// The pixels a file makes the reader allocate are paid from one budget: a
// floor, and what the file's pictures could hold (see CheckDescribedPixels).
// A byte of a PNG stream unpacks to about a thousand pixels at most
// (deflate's best is about 1,032 bytes out of one, a pixel of one bit takes
// an eighth of a byte, and a PNG has some 60 bytes of chunks around its
// data); a byte of a bitmap holds at most 8 (a pixel of one bit). So no
// file whose entries hold their own data can spend it; entries that name
// one picture many times, or claim bytes that hold no picture, can.
constexpr uint64_t kPixelBudgetFloor = 2ull << 20;
constexpr uint64_t kPixelsPerPngByte = 1024;
constexpr uint64_t kPixelsPerBitmapByte = 8;
// An entry that is decoded costs at least what 16 x 16 pixels do: its
// records and bitmaps cost more than the pixels of a smaller picture.
constexpr uint64_t kLeastEntryPixels = 256;
// However the data is held, one file opens no more pixels than this (1,024
// items of 256 x 256, some 600 MB once decoded).
constexpr uint64_t kMostFilePixels = 64ull << 20;

constexpr char kTooManyPixelsText[] = "the entries describe more pixels than the file could hold";
const std::string kOverMostPixelsText = std::string(kOverLimitReason) +
                                       ": its items hold more than 67,108,864 pixels together, the most one file may "
                                       "open (1,024 items of 256 x 256)";

// Why a 0 x 0 directory entry is left out; the only skip that is no fault.
constexpr char kZeroSizeSkip[] = "a 0 x 0 directory entry whose bitmap is not 256 x 256";

// What the file's entries may still decode: the pixels its data could
// hold, and the most any file opens. Each decoded entry pays its pixels
// (at least kLeastEntryPixels) before anything is allocated for it.
struct PixelBudget {
    uint64_t held;  // what the data could hold
    uint64_t most = kMostFilePixels;
    pix::Status take(uint64_t w, uint64_t h) {
        const uint64_t cost = std::max(w * h, kLeastEntryPixels);
        if (cost > most) return pix::Fail(kOverMostPixelsText);
        if (cost > held) return pix::Fail(kTooManyPixelsText);
        most -= cost;
        held -= cost;
        return {};
    }
};

inline bool IsWhite(const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }
inline bool IsBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
inline void SetRGB(uint8_t* p, uint8_t v) { p[0] = p[1] = p[2] = v; }

// A straight B, G, R, A pixel (in memory order, read as one little-endian
// word) over an opaque background (B, G, R in the same order): each colour
// (c * a + bg * (255 - a) + 127) / 255, the alpha kept. Two channels are
// worked at once in 16-bit lanes; the division by 255 is exact for every
// value these sums take (at most 255 * 255 + 127), so alpha 255 keeps the
// colour and alpha 0 gives the background without a test.
inline uint32_t CompositeOver(uint32_t pixel, uint32_t background) {
    const uint32_t a = pixel >> 24;
    const uint32_t na = 255 - a;
    auto lanes = [&](uint32_t c, uint32_t bg) {
        uint32_t v = c * a + bg * na + 0x007F007Fu;
        v += 0x00010001u + ((v >> 8) & 0x00FF00FFu);
        return (v >> 8) & 0x00FF00FFu;
    };
    const uint32_t blueRed = lanes(pixel & 0x00FF00FFu, background & 0x00FF00FFu);
    const uint32_t green = lanes((pixel >> 8) & 0xFFu, (background >> 8) & 0xFFu);
    return blueRed | green << 8 | a << 24;
}

// Which alpha values n straight B, G, R, A pixels hold: some below 255
// (transparent), some strictly between 0 and 255 (partial).
struct AlphaKinds {
    bool transparent = false;
    bool partial = false;
};

void AddAlphaKinds(const uint8_t* px, size_t n, AlphaKinds& kinds) {
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i ones = _mm_cmpeq_epi32(zero, zero);
    __m128i below = zero, between = zero;
    for (; x + 4 <= n; x += 4) {
        const __m128i a = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 4 * x)), 24);
        const __m128i isOpaque = _mm_cmpeq_epi32(a, opaque);
        below = _mm_or_si128(below, _mm_andnot_si128(isOpaque, ones));
        between = _mm_or_si128(between, _mm_andnot_si128(_mm_or_si128(isOpaque, _mm_cmpeq_epi32(a, zero)), ones));
    }
    kinds.transparent = kinds.transparent || _mm_movemask_epi8(below) != 0;
    kinds.partial = kinds.partial || _mm_movemask_epi8(between) != 0;
#endif
    for (; x < n; ++x) {
        const uint8_t a = px[4 * x + 3];
        kinds.transparent = kinds.transparent || a != 255;
        kinds.partial = kinds.partial || (a != 0 && a != 255);
    }
}

#if defined(PIX_ICO_AVX2)
bool HasAvx2() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
}

// Four pixels over the background (both one channel a 16-bit lane).
__attribute__((target("avx2"))) inline __m256i OverAvx2(__m256i c, __m256i bg) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF);
    __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(c, a), _mm256_mullo_epi16(bg, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
    v = _mm256_add_epi16(v, _mm256_set1_epi16(127));
    v = _mm256_add_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(1)), _mm256_srli_epi16(v, 8));
    return _mm256_srli_epi16(v, 8);
}

// CompositeRow's work on the first pixels of a row, eight at a time, in the
// same 16-bit sums; the count of pixels done (a multiple of 8).
__attribute__((target("avx2"))) size_t CompositeRowAvx2(const uint8_t* src, uint8_t* out, uint8_t* mask,
                                                        uint8_t* alpha, size_t n, uint32_t background, bool plain) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i colourBits = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i bgWords = _mm256_set1_epi32(static_cast<int>(background & 0x00FFFFFFu));
    const __m256i bg = _mm256_unpacklo_epi8(bgWords, zero);
    size_t x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x));
        const __m256i a = _mm256_and_si256(p, alphaBits);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero);
        __m256i colour = p;
        if (!plain && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaBits)) != -1) {
            if (_mm256_movemask_epi8(clear) == -1) {
                colour = bgWords;
            } else {
                // Unpacking and packing work within each half alike, so
                // the pixels come back in their order.
                const __m256i mixed = _mm256_packus_epi16(OverAvx2(_mm256_unpacklo_epi8(p, zero), bg),
                                                          OverAvx2(_mm256_unpackhi_epi8(p, zero), bg));
                colour = _mm256_or_si256(_mm256_and_si256(mixed, colourBits), a);
            }
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), colour);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mask + 4 * x), _mm256_and_si256(clear, colourBits));
        if (alpha) {
            __m256i bytes = _mm256_srli_epi32(p, 24);
            bytes = _mm256_packs_epi32(bytes, bytes);
            bytes = _mm256_packus_epi16(bytes, bytes);  // each half: its four alphas, repeated
            const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes)));
            const uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
            std::memcpy(alpha + x, &low, 4);
            std::memcpy(alpha + x + 4, &high, 4);
        }
    }
    return x;
}
#endif

// One row of n straight B, G, R, A pixels: each pixel over the background
// (or as it is when plain) into `out`, its mask word (B, G, R 255 where the
// alpha is 0, else 0) into `mask`, its alpha into `alpha` unless null.
// `src` and `out` are the same row or do not overlap.
void CompositeRow(const uint8_t* src, uint8_t* out, uint8_t* mask, uint8_t* alpha, size_t n, uint32_t background,
                  bool plain) {
    size_t x = 0;
#if defined(PIX_ICO_AVX2)
    if (HasAvx2()) x = CompositeRowAvx2(src, out, mask, alpha, n, background, plain);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, each channel a 16-bit lane: the same sums as
    // CompositeOver, none of which exceeds 16 bits. Four opaque pixels keep
    // their colours and four clear ones take the background, as the sums
    // give, without working them.
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
    const __m128i bgWords = _mm_set1_epi32(static_cast<int>(background & 0x00FFFFFFu));
    const __m128i bg = _mm_unpacklo_epi8(bgWords, zero);
    const __m128i k255 = _mm_set1_epi16(255), k127 = _mm_set1_epi16(127), k1 = _mm_set1_epi16(1);
    auto over = [&](__m128i c) {  // two pixels, one channel a lane
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
        __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(bg, _mm_sub_epi16(k255, a))), k127);
        v = _mm_add_epi16(_mm_add_epi16(v, k1), _mm_srli_epi16(v, 8));
        return _mm_srli_epi16(v, 8);
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        const __m128i a = _mm_and_si128(p, alphaBits);
        const __m128i clear = _mm_cmpeq_epi32(a, zero);
        __m128i colour = p;
        if (!plain && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaBits)) != 0xFFFF) {
            if (_mm_movemask_epi8(clear) == 0xFFFF) {
                colour = bgWords;
            } else {
                const __m128i mixed = _mm_packus_epi16(over(_mm_unpacklo_epi8(p, zero)), over(_mm_unpackhi_epi8(p, zero)));
                colour = _mm_or_si128(_mm_and_si128(mixed, colourBits), a);
            }
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + 4 * x), _mm_and_si128(clear, colourBits));
        if (alpha) {
            __m128i bytes = _mm_srli_epi32(p, 24);
            bytes = _mm_packs_epi32(bytes, bytes);
            bytes = _mm_packus_epi16(bytes, bytes);
            const uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
            std::memcpy(alpha + x, &four, 4);
        }
    }
#endif
    for (; x < n; ++x) {
        uint32_t s;
        std::memcpy(&s, src + 4 * x, 4);
        const uint32_t a = s >> 24;
        const uint32_t colour = plain ? s : CompositeOver(s, background);
        const uint32_t m = a == 0 ? 0x00FFFFFFu : 0u;
        std::memcpy(out + 4 * x, &colour, 4);
        std::memcpy(mask + 4 * x, &m, 4);
        if (alpha) alpha[x] = static_cast<uint8_t>(a);
    }
}

// A PNG entry the editor cannot use looks like one that was not decoded
// (empty bitmaps, no depth) and is marked skipped.
pix::Status SkipPngEntry(ImageRecord& rec, std::string reason) {
    rec = ImageRecord{};
    rec.IsIconPNG = true;
    rec.Skipped = true;
    rec.skipReason = std::move(reason);
    rec.alpha.resize(1, 1);
    return {};
}

// What an entry gives once decoded, from its directory entry and header
// alone: its size and depth, or why it is left out.
struct EntryCheck {
    bool skip = false;
    std::string reason;
    int32_t width = 0, height = 0;
    int16_t bpp = 0;
};

EntryCheck Skip(std::string reason) {
    EntryCheck c;
    c.skip = true;
    c.reason = std::move(reason);
    return c;
}

EntryCheck CheckPngEntry(const pix::Bytes& file, const ICONDIRENTRY& e) {
    EntryCheck c;
    const uint64_t off = static_cast<uint64_t>(e.dwImageOffset);
    if (e.dwImageOffset < 0 || e.dwBytesInRes < 1 || !pix::InRange(file.size(), off, static_cast<uint64_t>(e.dwBytesInRes)))
        return Skip(e.dwBytesInRes < 1 ? std::string("its PNG picture has no bytes")
                                       : "its PNG picture " + OutsideFileReason(e, file.size()));
    const auto header = ReadPngHeader(file.data() + off, static_cast<size_t>(e.dwBytesInRes), 0x7FFFFFFF);
    if (!header) return Skip(header.reason());
    const PngHeader& ihdr = *header;
    const auto side = [](uint32_t v) { return v >= static_cast<uint32_t>(kMinPngSide) && v <= static_cast<uint32_t>(kMaxPngSide); };
    if (!side(ihdr.width) || !side(ihdr.height))
        return Skip(SideRefusal("PNG picture", ihdr.width, ihdr.height, kMinPngSide, kMaxPngSide));
    c.width = static_cast<int32_t>(ihdr.width);
    c.height = static_cast<int32_t>(ihdr.height);
    c.bpp = e.wBitCount;
    return c;
}

EntryCheck CheckBitmapEntry(const pix::Bytes& file, const ICONDIRENTRY& e) {
    EntryCheck c;
    const uint64_t off = static_cast<uint64_t>(e.dwImageOffset);
    if (!pix::InRange(file.size(), off, kInfoHeaderSize)) return Skip("bitmap header outside the file");
    const win::BITMAPINFOHEADER hdr = ReadInfoHeader(file.data() + off);
    if (e.bWidth == 0 && e.bHeight == 0 && !(hdr.biWidth == 256 && hdr.biHeight == 512)) return Skip(kZeroSizeSkip);
    const int32_t bits = hdr.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return Skip(BitCountRefusal(bits));
    // The compression field is not read (as by the loaders of File > Open):
    // an item opens alone and among others alike.
    const int32_t w = hdr.biWidth, h = hdr.biHeight / 2;
    if (w < 1 || h < 1 || w > kMaxBitmapSide || h > kMaxBitmapSide)
        return Skip(SideRefusal("bitmap", w, h, 1, kMaxBitmapSide));
    const uint64_t table = bits <= 8 ? 4ull << bits : 0;
    const uint64_t xorBytes = static_cast<uint64_t>(XorStride(w, bits)) * static_cast<uint64_t>(h);
    if (!pix::InRange(file.size(), off + kInfoHeaderSize, table + xorBytes))
        return Skip("bitmap data runs past the end of the file");
    c.width = w;
    c.height = h;
    c.bpp = static_cast<int16_t>(bits);
    return c;
}

// A failure only when the whole file is to be refused (the pixel budget); a
// skipped entry is a success.
pix::Status DecodePngEntry(const pix::Bytes& file, const ICONDIRENTRY& e, const OpenOptions& opt, ImageRecord& rec,
                           PixelBudget& budget) {
    rec.IsIconPNG = true;
    rec.ProcessedPNG = true;
    rec.IconBPP = rec.IDEBPP = e.wBitCount;
    const EntryCheck check = CheckPngEntry(file, e);
    if (check.skip) return SkipPngEntry(rec, check.reason);
    if (auto paid = budget.take(static_cast<uint64_t>(check.width), static_cast<uint64_t>(check.height)); !paid)
        return paid;
    const uint8_t* data = file.data() + e.dwImageOffset;
    const size_t size = static_cast<size_t>(e.dwBytesInRes);
    int32_t w = 0, h = 0;
    // The decoded pixels become the record's image: composited and turned
    // bottom row first in place, so no second picture is allocated or filled.
    std::vector<uint8_t>& px = rec.image;
    const PngDecodeFn& decode = opt.pngDecode ? opt.pngDecode : PngDecodeFn(DefaultPngDecode);
    if (!decode(data, size, w, h, px) || w != check.width || h != check.height ||
        px.size() != static_cast<size_t>(w) * h * 4)
        return SkipPngEntry(rec, "PNG entry cannot be decoded");

    // What the alpha holds, row by row until some alpha lies between 0 and
    // 255 (past which nothing more is learnt).
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    AlphaKinds kinds;
    for (int32_t y = 0; y < h && !kinds.partial; ++y) AddAlphaKinds(px.data() + static_cast<size_t>(y) * rowBytes, static_cast<size_t>(w), kinds);
    const bool transparent = kinds.transparent;
    // The picture's colours: over the background colour, or plain when asked
    // for an image with partial alpha.
    const bool plain = kinds.partial && opt.noAlphaEffectsForPNG;
    rec.width = w;
    rec.height = h;
    // Every mask and alpha byte is written below.
    rec.mask.resize(px.size());
    if (transparent) rec.alpha.resize(w, h);
    else rec.alpha.resize(1, 1);
    const uint32_t background = (opt.pngBgdColor >> 16 & 0xFFu) | (opt.pngBgdColor & 0xFF00u) |
                                (opt.pngBgdColor & 0xFFu) << 16;  // B, G, R in memory order
    // Image row y goes to memory row h - 1 - y (colour and mask), its alpha
    // to grid row y. Rows are exchanged in pairs, the top one put aside
    // before the bottom one is written over it.
    auto composite = [&](const uint8_t* source, int32_t y) {
        const size_t memRow = static_cast<size_t>(h - 1 - y) * rowBytes;
        CompositeRow(source, px.data() + memRow, rec.mask.data() + memRow, transparent ? &rec.alpha(0, y) : nullptr,
                     static_cast<size_t>(w), background, plain);
    };
    std::vector<uint8_t> topRow(rowBytes);
    for (int32_t top = 0, bottom = h - 1; top <= bottom; ++top, --bottom) {
        const uint8_t* t = px.data() + static_cast<size_t>(top) * rowBytes;
        if (top == bottom) {
            composite(t, top);
            break;
        }
        std::memcpy(topRow.data(), t, rowBytes);
        composite(px.data() + static_cast<size_t>(bottom) * rowBytes, bottom);
        composite(topRow.data(), top);
    }
    rec.hasAlpha = transparent;
    return {};
}

pix::Status DecodeBitmapEntry(const pix::Bytes& file, const ICONDIRENTRY& e, const OpenOptions& opt, ImageRecord& rec,
                              PixelBudget& budget) {
    rec.IsIconPNG = false;
    rec.IDEBPP = e.wBitCount;
    rec.IDEColorDepth = static_cast<int16_t>(EntryColorCount(e.bColorCount, e.wBitCount));
    auto skip = [&rec](std::string reason) -> pix::Status {
        rec.Skipped = true;
        rec.skipReason = std::move(reason);
        return {};
    };
    // Entries outside what the decoder takes are left out before anything
    // is counted or allocated for them.
    const EntryCheck check = CheckBitmapEntry(file, e);
    if (check.skip) return skip(check.reason);
    if (auto paid = budget.take(static_cast<uint64_t>(check.width), static_cast<uint64_t>(check.height)); !paid)
        return paid;
    // Drawn from its extent, and from nothing past it.
    const uint64_t from = static_cast<uint32_t>(e.dwImageOffset);
    auto decoded = DecodeBitmap(file, e.dwImageOffset, kMaxBitmapSide,
                                ItemDataEnd(e, file.data() + from, file.size() - from, file.size()));
    if (!decoded) return skip(decoded.reason());
    BitmapImage& bmp = *decoded;
    const int32_t w = bmp.width, h = bmp.height, bpp = bmp.bpp;
    rec.IconBPP = static_cast<int16_t>(bpp);
    rec.IconColorDepth = static_cast<int16_t>(EntryColorCount(e.bColorCount, bpp));
    rec.width = w;
    rec.height = h;
    rec.image = std::move(bmp.bgra);
    rec.mask.assign(rec.image.size(), 0);
    // In a 32-bpp image the alpha decides what is seen: a pixel with alpha
    // above 0 is opaque whatever its mask bit says (many files set the bit
    // under anti-aliased edges or under the whole picture). Only pixels with
    // alpha 0 follow the mask; without a whole mask they are transparent.
    const bool maskFromAlpha = bpp == 32 && bmp.maskShort;
    for (size_t i = 0; i < bmp.mask.size(); ++i)
        if ((bmp.mask[i] || maskFromAlpha) && !(bpp == 32 && rec.image[i * 4 + 3] != 0))
            SetRGB(rec.mask.data() + i * 4, 255);
    ReconcileImageAndMask({rec.image.data(), 4 * static_cast<ptrdiff_t>(w)}, {rec.mask.data(), 4 * static_cast<ptrdiff_t>(w)}, w,
                          h, {.fourthByteIsAlpha = true, .oneBpp = bpp == 1});

    if (bpp != 32 || opt.speedRequired) {
        rec.alpha.resize(1, 1);
        return {};
    }
    rec.hasAlpha = true;
    rec.alpha.resize(w, h);
    // The alpha grid from the alpha bytes (memory row r is image row
    // h - 1 - r). Fully transparent pixels: black in the image where the
    // mask is transparent; transparent in the mask where the image is black.
    for (int32_t r = 0; r < h; ++r) {
        uint8_t* alphaRow = &rec.alpha(0, h - 1 - r);
        uint8_t* img = rec.image.data() + static_cast<size_t>(r) * w * 4;
        uint8_t* msk = rec.mask.data() + static_cast<size_t>(r) * w * 4;
        for (int32_t x = 0; x < w; ++x, img += 4, msk += 4) {
            alphaRow[x] = img[3];
            if (img[3] != 0) continue;
            if (!IsBlack(msk)) SetRGB(img, 0);
            else if (IsBlack(img)) SetRGB(msk, 255);
        }
    }
    if (opt.alphaInTranspAreaFrom0To255) {
        for (int32_t r = 0; r < h; ++r)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t y = h - 1 - r;
                if (rec.alpha(x, y) == 0 && IsWhite(rec.mask.data() + (static_cast<size_t>(r) * w + x) * 4))
                    rec.alpha(x, y) = 255;
            }
    }
    return {};
}

}  // namespace

std::string InvalidEntryReason(const pix::Bytes& file, const ICONDIRENTRY& e, size_t index) {
    const uint64_t at = static_cast<uint32_t>(e.dwImageOffset);
    // An item that starts inside the file is not beyond its end, however
    // few bytes it holds.
    return "item " + std::to_string(index + 1) +
           (e.dwImageOffset >= 0 && at < file.size() ? " is neither a bitmap nor a PNG image"
                                                     : " lies beyond the end of the file");
}

namespace {

// The header, the directory and each entry's kind; false (with the reason
// in res.why) when the file is refused whole.
bool ReadEntries(const pix::Bytes& file, OpenResult& res, std::vector<EntryKind>& kinds) {
    auto directory = ReadDirectory(file);
    if (!directory) {
        res.why = directory.reason();
        if (file.size() >= kDirSize) res.dir = ReadIconDir(file.data());
        return false;
    }
    Directory& d = *directory;
    res.directoryRead = true;
    res.dir = d.dir;
    res.entries = std::move(d.entries);
    const size_t n = res.entries.size();
    kinds.assign(n, EntryKind::Invalid);
    for (size_t i = 0; i < n; ++i) {
        const ICONDIRENTRY& e = res.entries[i];
        kinds[i] = KindOf(file, e);
        if (kinds[i] == EntryKind::Invalid) {
            res.why = InvalidEntryReason(file, e, i);
            return false;
        }
        if (kinds[i] == EntryKind::Bitmap && (e.dwBytesInRes <= 0 || e.dwImageOffset <= 0)) {
            res.why = "item " + std::to_string(i + 1) + " has no data";
            return false;
        }
        if (kinds[i] == EntryKind::Png) res.pngFound = true;
    }
    return true;
}

// The budget of the entries that would be decoded: the floor, and for each
// picture (the bytes at one offset, whichever entries name it) the pixels
// it describes (what an entry of it costs), as far as its own bytes could
// hold them. A picture's bytes are a bitmap's header, table and rows as
// its header lays them out, or a PNG stream up to its end; bytes that an
// earlier picture covers are credited there.
PixelBudget FileBudget(const pix::Bytes& file, const OpenResult& res, const std::vector<EntryKind>& kinds,
                       const std::vector<EntryCheck>& checks) {
    struct Picture {
        uint64_t from = 0, to = 0, perByte = 0, cost = 0;
    };
    std::vector<Picture> pictures;
    for (size_t i = 0; i < res.entries.size(); ++i) {
        if (checks[i].skip) continue;
        const ICONDIRENTRY& e = res.entries[i];
        Picture p;
        p.from = static_cast<uint32_t>(e.dwImageOffset);
        p.cost = std::max(static_cast<uint64_t>(checks[i].width) * static_cast<uint64_t>(checks[i].height),
                          kLeastEntryPixels);
        if (kinds[i] == EntryKind::Png) {
            // A PNG entry that passed its checks lies within the file.
            p.perByte = kPixelsPerPngByte;
            p.to = p.from + PngStreamBytes(file.data() + p.from, static_cast<uint32_t>(e.dwBytesInRes));
        } else {
            p.perByte = kPixelsPerBitmapByte;
            p.to = ItemDataEnd(e, file.data() + p.from, file.size() - p.from, file.size());
        }
        pictures.push_back(p);
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const Picture& a, const Picture& b) { return a.from != b.from ? a.from < b.from : a.to > b.to; });
    PixelBudget budget{kPixelBudgetFloor};
    uint64_t reached = 0;
    for (size_t k = 0; k < pictures.size(); ++k) {
        const Picture& p = pictures[k];
        if (k > 0 && p.from == pictures[k - 1].from) continue;  // the same picture, named again
        const uint64_t start = std::max(p.from, reached);
        if (p.to > start) budget.held += std::min(p.cost, (p.to - start) * p.perByte);
        reached = std::max(reached, p.to);
    }
    return budget;
}

// What OpenIconImage makes of each entry before decoding it (a PNG entry is
// skipped when PNG is not accepted).
std::vector<EntryCheck> CheckEntries(const pix::Bytes& file, const OpenResult& res,
                                     const std::vector<EntryKind>& kinds, bool acceptPNG) {
    std::vector<EntryCheck> checks;
    checks.reserve(res.entries.size());
    for (size_t i = 0; i < res.entries.size(); ++i) {
        const bool png = kinds[i] == EntryKind::Png;
        if (png && !acceptPNG) checks.push_back(Skip("PNG not accepted"));
        else checks.push_back(png ? CheckPngEntry(file, res.entries[i]) : CheckBitmapEntry(file, res.entries[i]));
    }
    return checks;
}

// The budget the decoding pays from, once the pixels the entries describe,
// read from their headers alone (each entry that would be decoded, a
// picture several entries name counted for each, as each becomes a picture
// of its own), are found to fit it: a file no decoding could finish is
// refused before any entry is decoded, with the reason the decoding would
// give.
pix::Result<PixelBudget> DecodingBudget(const pix::Bytes& file, const OpenResult& res,
                                        const std::vector<EntryKind>& kinds, bool acceptPNG) {
    const std::vector<EntryCheck> checks = CheckEntries(file, res, kinds, acceptPNG);
    const PixelBudget budget = FileBudget(file, res, kinds, checks);
    PixelBudget spent = budget;
    for (const EntryCheck& c : checks) {
        if (c.skip) continue;
        if (auto paid = spent.take(static_cast<uint64_t>(c.width), static_cast<uint64_t>(c.height)); !paid)
            return paid.error();
    }
    return budget;
}

}  // namespace

OpenResult OpenIconImage(const pix::Bytes& file, const OpenOptions& opt) {
    OpenResult res;
    std::vector<EntryKind> kinds;
    if (!ReadEntries(file, res, kinds)) return res;
    auto budgeted = DecodingBudget(file, res, kinds, opt.acceptPNG);
    if (!budgeted) {
        res.why = budgeted.reason();
        return res;
    }
    PixelBudget& budget = *budgeted;
    const size_t n = res.entries.size();
    res.images.resize(n);
    for (size_t i = 0; i < n; ++i) {
        ImageRecord& rec = res.images[i];
        pix::Status decoded;
        if (kinds[i] == EntryKind::Png) {
            if (!opt.acceptPNG) {
                rec.IsIconPNG = true;
                rec.alpha.resize(1, 1);
                continue;
            }
            decoded = DecodePngEntry(file, res.entries[i], opt, rec, budget);
        } else {
            decoded = DecodeBitmapEntry(file, res.entries[i], opt, rec, budget);
        }
        if (!decoded) {
            res.why = "item " + std::to_string(i + 1) + ": " + decoded.reason();
            res.images.resize(i);  // the records decoded so far
            return res;
        }
    }
    // Nothing usable: every entry skipped, at least one of them for a fault.
    bool usable = false, faulty = false;
    for (const ImageRecord& rec : res.images) {
        usable = usable || !rec.Skipped;
        faulty = faulty || (rec.Skipped && rec.skipReason != kZeroSizeSkip);
    }
    if (!usable && faulty) {
        res.why = "no entry can be used: " + res.images.front().skipReason;
        return res;
    }
    res.ok = true;
    return res;
}

pix::Status CheckDescribedPixels(const pix::Bytes& file, bool acceptPNG) {
    OpenResult res;
    std::vector<EntryKind> kinds;
    if (!ReadEntries(file, res, kinds)) return {};
    if (auto budgeted = DecodingBudget(file, res, kinds, acceptPNG); !budgeted) return pix::Fail(budgeted.reason());
    return {};
}

pix::Status InspectIconImage(const pix::Bytes& file, bool acceptPNG, std::vector<EntryInfo>& out, uint64_t& pixels) {
    out.clear();
    pixels = 0;
    OpenResult res;
    std::vector<EntryKind> kinds;
    auto fail = [&](const std::string& reason) {
        out.clear();
        return pix::Fail(reason);
    };
    if (!ReadEntries(file, res, kinds)) return fail(res.why);
    bool usable = false, faulty = false;
    for (size_t i = 0; i < res.entries.size(); ++i) {
        EntryInfo info;
        info.png = kinds[i] == EntryKind::Png;
        if (info.png && !acceptPNG) {
            info.skipped = true;  // kept, but nothing to draw
            out.push_back(info);
            usable = true;
            continue;
        }
        const EntryCheck c = info.png ? CheckPngEntry(file, res.entries[i]) : CheckBitmapEntry(file, res.entries[i]);
        info.skipped = c.skip;
        info.width = c.width;
        info.height = c.height;
        info.bpp = c.bpp;
        usable = usable || !c.skip;
        faulty = faulty || (c.skip && c.reason != kZeroSizeSkip);
        pixels += static_cast<uint64_t>(c.width) * static_cast<uint64_t>(c.height);
        out.push_back(info);
    }
    if (auto budgeted = DecodingBudget(file, res, kinds, acceptPNG); !budgeted) return fail(budgeted.reason());
    if (!usable && faulty) return fail("no entry can be used");
    return {};
}

pix::Status DecodeIconEntry(const pix::Bytes& file, size_t index, const OpenOptions& opt, ImageRecord& out) {
    out = ImageRecord{};
    OpenResult res;
    std::vector<EntryKind> kinds;
    if (!ReadEntries(file, res, kinds)) return pix::Fail(res.why);
    if (index >= res.entries.size()) return pix::Fail("no such entry");
    // The file's verdict is the same whichever entry is asked for.
    auto budgeted = DecodingBudget(file, res, kinds, opt.acceptPNG);
    if (!budgeted) return pix::Fail(budgeted.reason());
    PixelBudget& budget = *budgeted;
    if (kinds[index] == EntryKind::Png && !opt.acceptPNG) {
        out.IsIconPNG = true;
        out.alpha.resize(1, 1);
        return {};
    }
    return kinds[index] == EntryKind::Png ? DecodePngEntry(file, res.entries[index], opt, out, budget)
                                          : DecodeBitmapEntry(file, res.entries[index], opt, out, budget);
}

}  // namespace ico
