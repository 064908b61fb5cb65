// Small helpers shared by the files of the JPEG encoder.
#pragma once

#include <bit>
#include <cstdint>

namespace jpeg_detail {

// Number of bits of |v|: the JPEG size category.
inline int SizeOf(int32_t v) {
    return static_cast<int>(std::bit_width(static_cast<uint32_t>(v < 0 ? -v : v)));
}

// A side rounded up to whole blocks.
inline int32_t RoundUp8(int32_t v) { return (v + 7) & ~7; }

}  // namespace jpeg_detail
