// The JPEG encoder's front: sampling a picture into blocks, colour
// conversion, the scaled float DCT and quantisation, on a plain path and an
// eight-lane one that gives the same bytes.
#include "codecs/clsJPG.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "codecs/jpeg_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// An eight-lane path for processors with AVX2, chosen at run time. It must
// not fuse multiplications and additions: the plain path does not.
#define PIX_JPEG_X86 1
#include <immintrin.h>
#endif

using namespace jpeg_detail;

namespace {

// Colour conversion weights of red, green, blue and the offset, by component
// (Y or grey, Cb, Cr), in single precision.
constexpr float kWeights[3][4] = {{0.299f, 0.587f, 0.114f, -128.0f},
                                  {-0.16874f, -0.33126f, 0.5f, 0.0f},
                                  {0.5f, -0.41869f, -0.08131f, 0.0f}};

constexpr double kC707 = 0.707106781186548;
constexpr double kC382 = 0.382683432365091;
constexpr double kC541 = 0.541196100146196;
constexpr double kC1306 = 1.30656296487638;

// One pass of the scaled floating-point DCT over eight lanes at once: lane i
// transforms b[0][i] .. b[7][i] in place. Sums and differences are single
// precision; each product with a constant is formed in double and rounded to
// single when stored.
inline void AanPass(float (&b)[8][8]) {
    for (int i = 0; i < 8; ++i) {
        const float d0 = b[0][i], d1 = b[1][i], d2 = b[2][i], d3 = b[3][i];
        const float d4 = b[4][i], d5 = b[5][i], d6 = b[6][i], d7 = b[7][i];
        float s0 = d7 + d0, s1 = d0 - d7, s2 = d6 + d1, s3 = d1 - d6;
        float s4 = d5 + d2, s5 = d2 - d5, s6 = d4 + d3, s7 = d3 - d4;
        s7 = s5 + s7;
        const float s8 = s0 - s6;
        s6 = s0 + s6;
        s0 = s4 + s2;
        s2 = static_cast<float>(static_cast<double>(s2 - s4 + s8) * kC707);
        s4 = s3 + s1;
        s3 = static_cast<float>(static_cast<double>(s5 + s3) * kC707);
        s5 = static_cast<float>(static_cast<double>(s4 - s7) * kC382);
        s7 = static_cast<float>(static_cast<double>(s7) * kC541 - static_cast<double>(s5));
        s4 = static_cast<float>(static_cast<double>(s4) * kC1306 - static_cast<double>(s5));
        s5 = s3 + s1;
        s1 = s1 - s3;
        b[0][i] = s6 + s0;
        b[4][i] = s6 - s0;
        b[1][i] = s5 + s4;
        b[7][i] = s5 - s4;
        b[2][i] = s8 + s2;
        b[6][i] = s8 - s2;
        b[5][i] = s7 + s1;
        b[3][i] = s1 - s7;
    }
}

}  // namespace

// ---------------------------------------------------------------- sampling

bool clsJPG::SampleBits(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, int32_t bytesPerPixel,
                        bool topDown, bool redFirst) {
    Sampled = false;
    if (!bits || width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4) ||
        static_cast<int64_t>(stride) < static_cast<int64_t>(width) * bytesPerPixel)
        return false;
    Precision = 8;
    ImageHeight = height;
    ImageWidth = width;

    PixelSource full;
    full.width = width;
    full.height = height;
    full.bytesPerPixel = bytesPerPixel;
    full.redFirst = redFirst;
    if (topDown) {
        full.base = bits;
        full.rowStep = stride;
    } else {
        full.base = bits + static_cast<ptrdiff_t>(height - 1) * stride;
        full.rowStep = -static_cast<intptr_t>(stride);
    }

    // Components with the same sample grid are converted in one pass.
    std::vector<bool> done(Components.size(), false);
    for (size_t c = 0; c < Components.size(); ++c) {
        JpegComponent& comp = Components[c];
        comp.Id = static_cast<int32_t>(c) + 1;
        int64_t wc = (static_cast<int64_t>(width) * comp.HSampling + HMax - 1) / HMax;
        int64_t hc = (static_cast<int64_t>(height) * comp.VSampling + VMax - 1) / VMax;
        const size_t blocks = static_cast<size_t>(RoundUp8(static_cast<int32_t>(wc)) / 8) *
                              static_cast<size_t>(RoundUp8(static_cast<int32_t>(hc)) / 8);
        comp.ClearBlocks();
        comp.Dc.reserve(blocks);
        comp.AcMask.reserve(blocks);
        comp.AcValues.reserve(blocks * 8);
    }
    for (size_t c = 0; c < Components.size(); ++c) {
        if (done[c]) continue;
        const JpegComponent& comp = Components[c];
        int32_t wc = static_cast<int32_t>((static_cast<int64_t>(width) * comp.HSampling + HMax - 1) / HMax);
        int32_t hc = static_cast<int32_t>((static_cast<int64_t>(height) * comp.VSampling + VMax - 1) / VMax);
        std::vector<int> group;
        for (size_t d = c; d < Components.size(); ++d) {
            const JpegComponent& o = Components[d];
            if (o.HSampling == comp.HSampling && o.VSampling == comp.VSampling) {
                group.push_back(static_cast<int>(d));
                done[d] = true;
            }
        }
        if (wc == width && hc == height) {
            SampleGrid(full, group);
        } else {
            // A smaller grid: each sample is the mean of the factor x factor
            // pixels it stands for (edge pixels repeated past the picture), so
            // that a decoder's upsampling puts it back in place.
            const int32_t fx = HMax / comp.HSampling, fy = VMax / comp.VSampling;
            std::vector<uint8_t> grid(static_cast<size_t>(wc) * hc * 3);
            for (int32_t gy = 0; gy < hc; ++gy) {
                for (int32_t gx = 0; gx < wc; ++gx) {
                    int64_t sum[3] = {0, 0, 0};
                    for (int32_t dy = 0; dy < fy; ++dy) {
                        const uint8_t* row = full.base + full.rowStep * std::min(gy * fy + dy, height - 1);
                        for (int32_t dx = 0; dx < fx; ++dx) {
                            const uint8_t* px = row + static_cast<ptrdiff_t>(std::min(gx * fx + dx, width - 1)) * bytesPerPixel;
                            for (int ch = 0; ch < 3; ++ch) sum[ch] += px[ch];
                        }
                    }
                    const int64_t n = static_cast<int64_t>(fx) * fy;
                    for (int ch = 0; ch < 3; ++ch)
                        grid[(static_cast<size_t>(gy) * wc + gx) * 3 + ch] = static_cast<uint8_t>((sum[ch] + n / 2) / n);
                }
            }
            PixelSource small{grid.data(), wc, hc, static_cast<intptr_t>(wc) * 3, 3, redFirst};
            SampleGrid(small, group);
        }
    }
    Sampled = true;
    return true;
}

namespace {

// One block of pixels, gathered: bytes of blue, green and red, 64 each, row by row.
struct PixelBlock {
    alignas(32) uint8_t ch[3][64];
};

// What one component needs to code a block: its conversion weights (as
// products with every byte value, for the plain path), and its quantisation
// multipliers in transposed order (u * 8 + v).
struct BlockCoder {
    double weight[4];
    double r[256], g[256], b[256];
    alignas(32) float divisors[64];
};

// Quantises the transformed block t (row u holds horizontal frequency u,
// element v the vertical one) into q[u * 8 + v]; returns the mask of nonzero
// entries of q.
inline uint64_t QuantizePlain(const float* tf, const float* div, int16_t* q) {
#if defined(__SSE2__)
    for (int k = 0; k < 64; k += 8) {
        __m128i a = _mm_cvtps_epi32(_mm_mul_ps(_mm_load_ps(tf + k), _mm_load_ps(div + k)));
        __m128i b = _mm_cvtps_epi32(_mm_mul_ps(_mm_load_ps(tf + k + 4), _mm_load_ps(div + k + 4)));
        _mm_store_si128(reinterpret_cast<__m128i*>(q + k), _mm_packs_epi32(a, b));
    }
#else
    for (int k = 0; k < 64; ++k)
        q[k] = static_cast<int16_t>(std::clamp(std::nearbyint(tf[k] * div[k]), -32768.0f, 32767.0f));
#endif
    uint64_t mask = 0;
    for (int k = 0; k < 64; ++k) mask |= static_cast<uint64_t>(q[k] != 0) << k;
    return mask;
}

// Converts, transforms and quantises one block with one sample at a time.
uint64_t CodeBlockPlain(const PixelBlock& px, const BlockCoder& bc, int16_t* q) {
    alignas(16) float work[8][8];
    alignas(16) float t[8][8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int i = y * 8 + x;
            work[y][x] = static_cast<float>(bc.r[px.ch[2][i]] + bc.g[px.ch[1][i]] + bc.b[px.ch[0][i]] + bc.weight[3]);
        }
    // Columns first, then rows (on the transposed block).
    AanPass(work);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) t[u][v] = work[v][u];
    AanPass(t);
    return QuantizePlain(&t[0][0], bc.divisors, q);
}

#if defined(PIX_JPEG_X86)
#define PIX_AVX2 __attribute__((target("avx2,bmi2")))

// float(double(x) * c), lane by lane.
PIX_AVX2 inline __m256 MulInDouble(__m256 x, __m256d c) {
    __m256d lo = _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(x)), c);
    __m256d hi = _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)), c);
    return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo));
}

// float(double(x) * c - double(y)), lane by lane.
PIX_AVX2 inline __m256 MulSubInDouble(__m256 x, __m256d c, __m256 y) {
    __m256d lo = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(x)), c),
                               _mm256_cvtps_pd(_mm256_castps256_ps128(y)));
    __m256d hi = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)), c),
                               _mm256_cvtps_pd(_mm256_extractf128_ps(y, 1)));
    return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo));
}

// The same steps as AanPass, on eight lanes at once.
PIX_AVX2 inline void AanPass8(__m256 (&b)[8]) {
    const __m256d c707 = _mm256_set1_pd(kC707), c382 = _mm256_set1_pd(kC382);
    const __m256d c541 = _mm256_set1_pd(kC541), c1306 = _mm256_set1_pd(kC1306);
    __m256 s0 = _mm256_add_ps(b[7], b[0]), s1 = _mm256_sub_ps(b[0], b[7]);
    __m256 s2 = _mm256_add_ps(b[6], b[1]), s3 = _mm256_sub_ps(b[1], b[6]);
    __m256 s4 = _mm256_add_ps(b[5], b[2]), s5 = _mm256_sub_ps(b[2], b[5]);
    __m256 s6 = _mm256_add_ps(b[4], b[3]), s7 = _mm256_sub_ps(b[3], b[4]);
    s7 = _mm256_add_ps(s5, s7);
    const __m256 s8 = _mm256_sub_ps(s0, s6);
    s6 = _mm256_add_ps(s0, s6);
    s0 = _mm256_add_ps(s4, s2);
    s2 = MulInDouble(_mm256_add_ps(_mm256_sub_ps(s2, s4), s8), c707);
    s4 = _mm256_add_ps(s3, s1);
    s3 = MulInDouble(_mm256_add_ps(s5, s3), c707);
    s5 = MulInDouble(_mm256_sub_ps(s4, s7), c382);
    s7 = MulSubInDouble(s7, c541, s5);
    s4 = MulSubInDouble(s4, c1306, s5);
    s5 = _mm256_add_ps(s3, s1);
    s1 = _mm256_sub_ps(s1, s3);
    b[0] = _mm256_add_ps(s6, s0);
    b[4] = _mm256_sub_ps(s6, s0);
    b[1] = _mm256_add_ps(s5, s4);
    b[7] = _mm256_sub_ps(s5, s4);
    b[2] = _mm256_add_ps(s8, s2);
    b[6] = _mm256_sub_ps(s8, s2);
    b[5] = _mm256_add_ps(s7, s1);
    b[3] = _mm256_sub_ps(s1, s7);
}

PIX_AVX2 inline void Transpose8(__m256 (&r)[8]) {
    __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
    __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
    __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    r[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    r[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    r[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    r[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    r[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    r[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    r[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    r[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// Four bytes as four doubles.
PIX_AVX2 inline __m256d BytesToDouble(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(v)));
}

// CodeBlockPlain on eight lanes: the same arithmetic, so the same result.
PIX_AVX2 uint64_t CodeBlockVector(const PixelBlock& px, const BlockCoder& bc, int16_t* q) {
    const __m256d wr = _mm256_set1_pd(bc.weight[0]), wg = _mm256_set1_pd(bc.weight[1]);
    const __m256d wb = _mm256_set1_pd(bc.weight[2]), off = _mm256_set1_pd(bc.weight[3]);
    __m256 row[8];
    for (int y = 0; y < 8; ++y) {
        __m128 half[2];
        for (int h = 0; h < 2; ++h) {
            const int i = y * 8 + h * 4;
            __m256d s = _mm256_mul_pd(BytesToDouble(&px.ch[2][i]), wr);
            s = _mm256_add_pd(s, _mm256_mul_pd(BytesToDouble(&px.ch[1][i]), wg));
            s = _mm256_add_pd(s, _mm256_mul_pd(BytesToDouble(&px.ch[0][i]), wb));
            half[h] = _mm256_cvtpd_ps(_mm256_add_pd(s, off));
        }
        row[y] = _mm256_set_m128(half[1], half[0]);
    }
    AanPass8(row);
    Transpose8(row);
    AanPass8(row);
    uint64_t mask = 0;
    const __m256i zero = _mm256_setzero_si256();
    for (int u = 0; u < 8; u += 2) {
        __m256i a = _mm256_cvtps_epi32(_mm256_mul_ps(row[u], _mm256_load_ps(bc.divisors + u * 8)));
        __m256i b = _mm256_cvtps_epi32(_mm256_mul_ps(row[u + 1], _mm256_load_ps(bc.divisors + u * 8 + 8)));
        __m256i p = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
        _mm256_store_si256(reinterpret_cast<__m256i*>(q + u * 8), p);
        // Two mask bits a coefficient; keep every other one.
        const uint32_t nz = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(p, zero)));
        mask |= static_cast<uint64_t>(_pext_u32(nz, 0x55555555u)) << (u * 8);
    }
    return mask;
}
#endif

bool gVectorAllowed = true;

}  // namespace

bool clsJPG::UseVectorPath() {
#if defined(PIX_JPEG_X86)
    static const bool present = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
    return gVectorAllowed && present;
#else
    return false;
#endif
}

void clsJPG::SetVectorPathAllowed(bool allowed) { gVectorAllowed = allowed; }

void clsJPG::SampleGrid(const PixelSource& src, const std::vector<int>& comps) {
    const int32_t blocksAcross = RoundUp8(src.width) / 8;
    const int32_t blocksDown = RoundUp8(src.height) / 8;
    const int nComps = static_cast<int>(comps.size());
    const bool useVector = UseVectorPath();

    // Products of the single-precision weights with every byte value. Each
    // product and each sum of three is exact in double, so the sample is
    // the one rounding to single of the exact weighted sum.
    std::vector<BlockCoder> coders(static_cast<size_t>(nComps));
    std::vector<JpegComponent*> targets(static_cast<size_t>(nComps));
    uint8_t zigzagOf[64], naturalOf[64];  // transposed position u * 8 + v <-> zig-zag position
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            zigzagOf[u * 8 + v] = static_cast<uint8_t>(ZigZag[u][v]);
            naturalOf[ZigZag[u][v]] = static_cast<uint8_t>(u * 8 + v);
        }
    for (int i = 0; i < nComps; ++i) {
        const int c = comps[static_cast<size_t>(i)];
        // A grey picture uses the luminance weights.
        const float* w = kWeights[c < 3 ? c : 0];
        BlockCoder& bc = coders[static_cast<size_t>(i)];
        for (int k = 0; k < 4; ++k) bc.weight[k] = static_cast<double>(w[k]);
        for (int v = 0; v < 256; ++v) {
            bc.r[v] = bc.weight[0] * v;
            bc.g[v] = bc.weight[1] * v;
            bc.b[v] = bc.weight[2] * v;
        }
        JpegComponent& comp = Components[static_cast<size_t>(c)];
        const JpegQuantTable& qt = QuantTables[comp.QuantTable == 0 ? 0u : 1u];
        for (int k = 0; k < 64; ++k) bc.divisors[k] = qt.Divisors[zigzagOf[k]];
        targets[static_cast<size_t>(i)] = &comp;
    }

    const int bpp = src.bytesPerPixel;
    const int blue = src.redFirst ? 2 : 0, red = 2 - blue;
    PixelBlock px;
    alignas(32) int16_t q[64];
    int16_t values[64];
    const uint8_t* rows[8];
    int32_t cols[8];
    for (int32_t by = 0; by < blocksDown; ++by) {
        for (int y = 0; y < 8; ++y) {
            int32_t yy = std::min(by * 8 + y, src.height - 1);
            rows[y] = src.base + src.rowStep * yy;
        }
        for (int32_t bx = 0; bx < blocksAcross; ++bx) {
            for (int x = 0; x < 8; ++x) cols[x] = std::min(bx * 8 + x, src.width - 1) * bpp;
            for (int y = 0; y < 8; ++y) {
                const uint8_t* row = rows[y];
                for (int x = 0; x < 8; ++x) {
                    const uint8_t* p = row + cols[x];
                    px.ch[0][y * 8 + x] = p[blue];
                    px.ch[1][y * 8 + x] = p[1];
                    px.ch[2][y * 8 + x] = p[red];
                }
            }
            for (int i = 0; i < nComps; ++i) {
                const BlockCoder& bc = coders[static_cast<size_t>(i)];
#if defined(PIX_JPEG_X86)
                uint64_t nonzero = useVector ? CodeBlockVector(px, bc, q) : CodeBlockPlain(px, bc, q);
#else
                (void)useVector;
                uint64_t nonzero = CodeBlockPlain(px, bc, q);
#endif
                // Put the nonzero AC values in zig-zag order.
                uint64_t mask = 0;
                for (uint64_t m = nonzero & ~uint64_t{1}; m; m &= m - 1)
                    mask |= uint64_t{1} << zigzagOf[std::countr_zero(m)];
                int n = 0;
                for (uint64_t m = mask; m; m &= m - 1) values[n++] = q[naturalOf[std::countr_zero(m)]];
                targets[static_cast<size_t>(i)]->AppendBlock(q[0], mask, values);
            }
        }
    }
}

