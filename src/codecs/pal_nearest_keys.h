// The search of the nearest palette entry among 8 packed candidates, shared
// by the lookup and the error diffusion's inner loop (only for the pal_*.cpp
// files). A candidate is packed as 0xIIBBGGRR (II its index).
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codecs/pal_core.h"

namespace pal::nearest_keys {

#if defined(__SSE2__)

// The keys (distance x 256 + index) of 4 packed candidates. Keys stay below
// 2^26, so signed comparisons order them.
inline __m128i Keys4(__m128i c, __m128i pix) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i lo = _mm_and_si128(_mm_sub_epi16(_mm_unpacklo_epi8(c, zero), pix), rgb);
    const __m128i hi = _mm_and_si128(_mm_sub_epi16(_mm_unpackhi_epi8(c, zero), pix), rgb);
    const __m128 sqLo = _mm_castsi128_ps(_mm_madd_epi16(lo, lo));  // red^2 + green^2, blue^2 of 2 candidates
    const __m128 sqHi = _mm_castsi128_ps(_mm_madd_epi16(hi, hi));
    const __m128i d = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(sqLo, sqHi, _MM_SHUFFLE(2, 0, 2, 0))),
                                    _mm_castps_si128(_mm_shuffle_ps(sqLo, sqHi, _MM_SHUFFLE(3, 1, 3, 1))));
    return _mm_or_si128(_mm_slli_epi32(d, 8), _mm_srli_epi32(c, 24));
}

inline __m128i Min4(__m128i a, __m128i b) {
    const __m128i lt = _mm_cmplt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(lt, a), _mm_andnot_si128(lt, b));
}

// The colour as the lanes Keys4 subtracts from.
inline __m128i PixelLanes(uint8_t r, uint8_t g, uint8_t b) { return _mm_set_epi16(0, b, g, r, 0, b, g, r); }

// The smallest keys of 8 packed candidates, lane by lane.
inline __m128i Keys8(const uint32_t* c, __m128i pix) {
    return Min4(Keys4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), pix),
                Keys4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 4)), pix));
}

// The index held by the smallest of 4 keys.
inline int32_t LowestIndex(__m128i best) {
    best = Min4(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = Min4(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(best) & 255;
}

inline int32_t FindPacked8(const uint32_t* c, uint8_t r, uint8_t g, uint8_t b) {
    return LowestIndex(Keys8(c, PixelLanes(r, g, b)));
}

#else
inline int32_t FindPacked8(const uint32_t* c, uint8_t r, uint8_t g, uint8_t b) {
    return NearestLookup::FindPackedPlain(c, NearestLookup::kSlot, r, g, b);
}
#endif

}  // namespace pal::nearest_keys
