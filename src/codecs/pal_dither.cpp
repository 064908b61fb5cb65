// Mapping a picture to a palette: black-and-white dithering, ordered
// dithering, plain bit mapping and error diffusion onto a palette.
#include "codecs/pal_core.h"

#include "codecs/pal_nearest_keys.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/vb.h"

namespace pal {

using namespace nearest_keys;

// ------------------------------------------------------------- dithering

namespace {

struct Tap {
    int dx, dy, w;
};

}  // namespace

void DitherBW(const DIBPixelView& px, BWKernel kernel, int32_t palWeight, pix::ByteGrid& index, const Events& ev) {
    const int32_t w = px.width, h = px.height;
    if (palWeight < 1) palWeight = 1;  // a weight must be positive

    std::vector<Tap> taps;
    int divisor = 16, rows = 2;
    switch (kernel) {
    case BWKernel::Stucki:
        taps = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
                {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}};
        divisor = 42;
        rows = 3;
        break;
    case BWKernel::FloydSteinberg:
        taps = {{1, 0, 6}, {-1, 1, 2}, {0, 1, 4}};
        divisor = 16;
        rows = 2;
        break;
    case BWKernel::Burke:
        taps = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
        divisor = 32;
        rows = 2;
        break;
    }

    // Greys over the sums 0..765 and each tap's share of every error -255..255.
    std::array<int32_t, 766> grey{};
    for (int s = 0; s < 766; ++s) grey[s] = s / 3;
    std::vector<std::array<int32_t, 511>> share(taps.size());
    for (size_t t = 0; t < taps.size(); ++t)
        for (int e = -255; e <= 255; ++e) share[t][e + 255] = (taps[t].w * e) / divisor;

    // First pass: the mean grey.
    int64_t sum = 0, count = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const win::RGBQUAD& p = px(x, y);
            sum += grey[p.rgbRed + p.rgbGreen + p.rgbBlue];
            ++count;
        }
        ev.RowDone(y, h);
    }
    if (count == 0) {
        ev.End();
        return;
    }
    const int32_t mean = static_cast<int32_t>(sum / count);
    if (kernel != BWKernel::Stucki) ev.End();

    // Second pass with a rolling buffer of the error rows the kernel reaches.
    std::vector<std::vector<int32_t>> err(rows, std::vector<int32_t>(static_cast<size_t>(w), 0));
    const bool writeBits = kernel == BWKernel::Stucki;
    for (int32_t y = 0; y < h; ++y) {
        std::vector<int32_t>& cur = err[0];
        for (int32_t x = 0; x < w; ++x) {
            win::RGBQUAD& p = px(x, y);
            int32_t v = grey[p.rgbRed + p.rgbGreen + p.rgbBlue] + (cur[x] * 10) / palWeight;
            v = std::clamp(v, 0, 255);
            const int32_t out = v < mean ? 0 : 255;
            p.rgbBlue = p.rgbGreen = p.rgbRed = static_cast<uint8_t>(out);
            if (writeBits) {
                uint8_t& byte = index(x / 8, y);
                const uint8_t mask = static_cast<uint8_t>(1u << (7 - (x % 8)));
                if (out) byte |= mask;
                else byte &= static_cast<uint8_t>(~mask);
            }
            const int32_t e = v - out;
            for (size_t t = 0; t < taps.size(); ++t) {
                const int32_t nx = x + taps[t].dx, ny = y + taps[t].dy;
                if (nx < 0 || nx > w - 1 || ny > h - 1) continue;
                err[taps[t].dy][nx] += share[t][e + 255];
            }
        }
        std::rotate(err.begin(), err.begin() + 1, err.end());
        std::fill(err.back().begin(), err.back().end(), 0);
        ev.RowDone(y, h);
    }
    ev.End();
}

void DitherBWOrdered(const DIBPixelView& px, const Events& ev) {
    static constexpr int M[4][4] = {{1, 13, 4, 16}, {9, 5, 12, 8}, {3, 15, 2, 14}, {11, 7, 10, 6}};
    for (int32_t y = 0; y < px.height; ++y) {
        for (int32_t x = 0; x < px.width; ++x) {
            win::RGBQUAD& p = px(x, y);
            const int level = (p.rgbRed + p.rgbGreen + p.rgbBlue) / 48 + 1;
            const uint8_t out = level < M[y % 4][x % 4] ? 0 : 255;
            p.rgbBlue = p.rgbGreen = p.rgbRed = out;
        }
        ev.RowDone(y, px.height);
    }
    ev.End();
}

void MapToBits(const DIBPixelView& px, bool entry0Black, pix::ByteGrid& index, const Events& ev) {
    const int32_t h = px.height;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < px.width; ++x) {
            const win::RGBQUAD& p = px(x, y);
            const bool black = p.rgbBlue == 0 && p.rgbGreen == 0 && p.rgbRed == 0;
            if (black != entry0Black) index(x / 8, y) |= static_cast<uint8_t>(1u << (7 - (x % 8)));
        }
        if (h > 0) ev.Progress(vb::CInt32(static_cast<double>(y) / h * 100.0));
    }
    ev.End();
}

bool MapToPalette(const DIBPixelView& px, const std::vector<Entry>& entries, NearestLookup& lookup, int32_t bpp,
                  bool diffuse, pix::ByteGrid& index, const Events& ev) {
    return MapToPalette(px, false, true, entries, lookup, bpp, diffuse, index, ev);
}

namespace {

// The row buffers of the diffusion: blue, green, red and a spare lane of
// each pixel as 16-bit values (each always 0..255), with one spare pixel
// before and after the row, so that the shares for the pixels beyond the
// edges land there instead of being tested for. Three buffers turn round:
// the row being mapped, the row below it, and the row below that when two
// rows are mapped side by side.
struct DiffusionRows {
    explicit DiffusionRows(int32_t w) {
        for (auto& b : buf) b.assign(size_t(w + 2) * 4, 0);
    }
    int16_t* At(int k) { return buf[static_cast<size_t>((first + k) % 3)].data() + 4; }
    void Advance(int rows) { first = (first + rows) % 3; }
    std::array<std::vector<int16_t>, 3> buf;
    int first = 0;
};

void LoadRow(const win::RGBQUAD* src, int32_t w, int16_t* out) {
    for (int32_t x = 0; x < w; ++x) {
        out[4 * x] = src[x].rgbBlue;
        out[4 * x + 1] = src[x].rgbGreen;
        out[4 * x + 2] = src[x].rgbRed;
        out[4 * x + 3] = 0;
    }
}

// channel + (d x weight) \ 16 (truncated toward zero), clamped to 0..255.
inline int16_t Spread(int32_t channel, int32_t d, int32_t weight) {
    const int32_t v = channel + (d * weight) / 16;
    return static_cast<int16_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Adds the shares of the error (dB, dG, dR) below left (3/16), below (5/16)
// and below right (1/16): `below` is the pixel under the one mapped.
inline void SpreadBelowPlain(int16_t* below, int32_t dB, int32_t dG, int32_t dR) {
    const int32_t d[3] = {dB, dG, dR};
    for (int c = 0; c < 3; ++c) {
        below[c] = Spread(below[c], d[c], 5);
        below[4 + c] = Spread(below[4 + c], d[c], 1);
        below[c - 4] = Spread(below[c - 4], d[c], 3);
    }
}

// Index i of pixel x in a row of 4 bits (high nibble first) or 8 bits a pixel.
inline void PutIndex(uint8_t* out, int32_t x, int32_t bpp, int32_t i) {
    if (bpp == 4) {
        uint8_t& byte = out[x / 2];
        if (x % 2 == 0) byte = static_cast<uint8_t>((byte & 0x0F) | (i << 4));
        else byte = static_cast<uint8_t>((byte & 0xF0) | i);
    } else {
        out[x] = static_cast<uint8_t>(i);
    }
}

#if defined(__SSE2__)
// SpreadBelowPlain on 16-bit lanes: (d x w) fits 16 bits, the shift of a negative
// product is made to truncate toward zero by adding 15 first, and the sums
// are clamped with the lane minimum and maximum.
inline void SpreadBelowVector(int16_t* below, uint64_t error) {
    const __m128i e = _mm_set1_epi64x(static_cast<long long>(error));
    auto share = [](__m128i product) {
        return _mm_srai_epi16(_mm_add_epi16(product, _mm_and_si128(_mm_srai_epi16(product, 15), _mm_set1_epi16(15))),
                              4);
    };
    const __m128i s51 = share(_mm_mullo_epi16(e, _mm_set_epi16(0, 1, 1, 1, 0, 5, 5, 5)));
    const __m128i s3 = share(_mm_mullo_epi16(e, _mm_set_epi16(0, 0, 0, 0, 0, 3, 3, 3)));
    const __m128i lo = _mm_setzero_si128(), hi = _mm_set1_epi16(255);
    __m128i* here = reinterpret_cast<__m128i*>(below);
    _mm_storeu_si128(here, _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(_mm_loadu_si128(here), s51), lo), hi));
    __m128i* left = reinterpret_cast<__m128i*>(below - 4);
    _mm_storel_epi64(left, _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(_mm_loadl_epi64(left), s3), lo), hi));
}
#endif

// One row being mapped with diffusion: where it reads and writes, and the
// pixel being mapped, with every share it has received so far.
struct RowWalk {
    int16_t* cur = nullptr;   // this row, with the shares from the row above
    int16_t* next = nullptr;  // the row below, receiving this row's shares
    win::RGBQUAD* src = nullptr;
    uint8_t* out = nullptr;
    int32_t pB = 0, pG = 0, pR = 0;
    uint64_t lastColour = UINT64_MAX;
    int32_t lastIndex = 0;

    void Start(int16_t* c, int16_t* n, win::RGBQUAD* s, uint8_t* o) { cur = c, next = n, src = s, out = o; }
    // Takes the first pixel once every share from the row above is in.
    void TakeFirst(int32_t w) { pB = w > 0 ? cur[0] : 0, pG = w > 0 ? cur[1] : 0, pR = w > 0 ? cur[2] : 0; }

    // Maps pixel x and spreads its error; false (nothing changed) when the
    // nearest entry lies outside the first `limit`. Vector spreads the shares
    // below with integer vectors where the processor has them.
    template <bool Vector>
    inline bool Step(int32_t x, NearestLookup& lookup, const std::vector<Entry>& entries, int32_t limit, int32_t bpp,
                     bool writePixels) {
        const uint64_t colour = uint64_t(pB) | (uint64_t(pG) << 16) | (uint64_t(pR) << 32);
        if (colour != lastColour)
            lastIndex = lookup.FindWith(FindPacked8, static_cast<uint8_t>(pR), static_cast<uint8_t>(pG),
                                        static_cast<uint8_t>(pB));
        lastColour = colour;
        if (lastIndex < 0 || lastIndex >= limit) return false;
        PutIndex(out, x, bpp, lastIndex);
        const Entry& e = entries[static_cast<size_t>(lastIndex)];
        if (writePixels) src[x] = win::RGBQUAD{e.rgbBlue, e.rgbGreen, e.rgbRed, 0};
        const int32_t dB = pB - e.rgbBlue, dG = pG - e.rgbGreen, dR = pR - e.rgbRed;
        const int16_t* const right = cur + 4 * (x + 1);  // the spare pixel after the row for the last
        if (std::abs(dR) + std::abs(dG) + std::abs(dB) >= 4) {
            pB = Spread(right[0], dB, 7);
            pG = Spread(right[1], dG, 7);
            pR = Spread(right[2], dR, 7);
#if defined(__SSE2__)
            if constexpr (Vector) {
                SpreadBelowVector(next + 4 * x, uint64_t(uint16_t(dB)) | (uint64_t(uint16_t(dG)) << 16) |
                                                    (uint64_t(uint16_t(dR)) << 32));
                return true;
            }
#endif
            SpreadBelowPlain(next + 4 * x, dB, dG, dR);
        } else {
            pB = right[0];
            pG = right[1];
            pR = right[2];
        }
        return true;
    }
};

// Two rows mapped side by side, the lower one `kLag` pixels behind: each
// pixel of the lower row is mapped only after every pixel of the upper row
// that sends it a share, and its shares arrive in the same order as when
// the rows are mapped one after the other, so the result is the same; the
// two rows' work overlaps in the processor. Only for a table whose every
// entry is allowed, where no pixel can fail.
template <bool Vector>
void MapRowPair(RowWalk& upper, RowWalk& lower, int32_t w, NearestLookup& lookup, const std::vector<Entry>& entries,
                int32_t limit, int32_t bpp, bool writePixels) {
    constexpr int32_t kLag = 3;
    int32_t x = 0;
    upper.TakeFirst(w);
    for (; x < w && x < kLag; ++x) upper.Step<Vector>(x, lookup, entries, limit, bpp, writePixels);
    lower.TakeFirst(w);
    for (; x < w; ++x) {
        upper.Step<Vector>(x, lookup, entries, limit, bpp, writePixels);
        lower.Step<Vector>(x - kLag, lookup, entries, limit, bpp, writePixels);
    }
    for (int32_t lx = std::max(0, w - kLag); lx < w; ++lx)
        lower.Step<Vector>(lx, lookup, entries, limit, bpp, writePixels);
}

}  // namespace

// With diffusion the row being mapped and the row below it are worked on in
// two row buffers (the row below starts as the picture's row): each pixel
// takes the nearest entry, and its error reaches the pixel to its right
// (7/16), below (5/16), below right (1/16) and below left (3/16), each share
// added and clamped as it arrives; errors whose channels' magnitudes add up
// to less than 4 are not spread.
bool MapToPalette(const DIBPixelView& px, bool flipRows, bool writePixels, const std::vector<Entry>& entries,
                  NearestLookup& lookup, int32_t bpp, bool diffuse, pix::ByteGrid& index, const Events& ev,
                  bool plain) {
    const int32_t w = px.width, h = px.height;
    const int32_t limit = static_cast<int32_t>(std::min<size_t>(entries.size(), bpp == 4 ? 16 : 256));
    auto row = [&](int32_t y) { return &px(0, flipRows ? h - 1 - y : y); };
    if (!diffuse) {
        int64_t lastColour = -1;
        int32_t lastIndex = 0;
        for (int32_t y = 0; y < h; ++y) {
            win::RGBQUAD* const src = row(y);
            uint8_t* const out = w > 0 ? &index(0, y) : nullptr;
            for (int32_t x = 0; x < w; ++x) {
                const win::RGBQUAD p = src[x];
                const int64_t colour = int64_t(p.rgbRed) | (int64_t(p.rgbGreen) << 8) | (int64_t(p.rgbBlue) << 16);
                if (colour != lastColour) lastIndex = lookup.FindWith(FindPacked8, p.rgbRed, p.rgbGreen, p.rgbBlue);
                if (lastIndex < 0 || lastIndex >= limit) return false;
                PutIndex(out, x, bpp, lastIndex);
                if (writePixels) {
                    const Entry& e = entries[static_cast<size_t>(lastIndex)];
                    src[x].rgbBlue = e.rgbBlue;
                    src[x].rgbGreen = e.rgbGreen;
                    src[x].rgbRed = e.rgbRed;
                }
                lastColour = colour;
            }
            ev.RowDone(y, h);
        }
        ev.End();
        return true;
    }

    DiffusionRows rows(w);
    if (w > 0 && h > 0) LoadRow(row(0), w, rows.At(0));
    auto outRow = [&](int32_t y) { return w > 0 ? &index(0, y) : nullptr; };
    int32_t y = 0;
    // A table without entries beyond the allowed ones never fails a pixel:
    // rows are then mapped two at a time.
    if (lookup.Count() > 0 && lookup.Count() <= limit) {
        RowWalk upper, lower;
        for (; y + 1 < h; y += 2) {
            LoadRow(row(y + 1), w, rows.At(1));
            if (y + 2 < h) LoadRow(row(y + 2), w, rows.At(2));
            upper.Start(rows.At(0), rows.At(1), row(y), outRow(y));
            lower.Start(rows.At(1), rows.At(2), row(y + 1), outRow(y + 1));
            if (!plain) MapRowPair<true>(upper, lower, w, lookup, entries, limit, bpp, writePixels);
            else MapRowPair<false>(upper, lower, w, lookup, entries, limit, bpp, writePixels);
            rows.Advance(2);
            ev.RowDone(y, h);
            ev.RowDone(y + 1, h);
        }
    }
    RowWalk walk;
    for (; y < h; ++y) {
        win::RGBQUAD* const src = row(y);
        const bool below = y + 1 < h;
        int16_t* const cur = rows.At(0);
        int16_t* const next = rows.At(1);
        if (below) LoadRow(row(y + 1), w, next);
        walk.Start(cur, next, src, outRow(y));
        walk.TakeFirst(w);
        for (int32_t x = 0; x < w; ++x) {
            const bool ok = plain ? walk.Step<false>(x, lookup, entries, limit, bpp, writePixels)
                                  : walk.Step<true>(x, lookup, entries, limit, bpp, writePixels);
            if (ok) continue;
            if (writePixels) {
                // The pixels as mapping them in place would have left them.
                for (int32_t k = x; k < w; ++k) {
                    const int16_t* q = k == x ? nullptr : cur + 4 * k;
                    src[k].rgbBlue = static_cast<uint8_t>(q ? q[0] : walk.pB);
                    src[k].rgbGreen = static_cast<uint8_t>(q ? q[1] : walk.pG);
                    src[k].rgbRed = static_cast<uint8_t>(q ? q[2] : walk.pR);
                }
                if (below) {
                    win::RGBQUAD* const under = row(y + 1);
                    for (int32_t k = 0; k < w; ++k) {
                        under[k].rgbBlue = static_cast<uint8_t>(next[4 * k]);
                        under[k].rgbGreen = static_cast<uint8_t>(next[4 * k + 1]);
                        under[k].rgbRed = static_cast<uint8_t>(next[4 * k + 2]);
                    }
                }
            }
            return false;
        }
        rows.Advance(1);
        ev.RowDone(y, h);
    }
    ev.End();
    return true;
}

}  // namespace pal
