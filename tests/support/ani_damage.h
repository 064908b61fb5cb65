// Animated cursors damaged on purpose, for the tests of how the program
// refuses them: a chunk taken out, or the file cut short at a chosen place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/anitools.h"

namespace anitest {

// The damage DamagedAni does to an animated cursor.
enum class AniDamage {
    NoHeader,     // the "anih" chunk taken out (the RIFF size mended)
    CutInHeader,  // the file ends halfway through the "anih" chunk's data
    CutInFrame1,  // ... halfway through frame 1's icon data
    CutInFrame2,  // ... halfway through frame 2's icon data (frame 1 whole)
};

// A damaged copy of an animated cursor; empty when the file has no "anih"
// chunk or fewer than two frames. The chunks are found by a walk of the
// RIFF structure of its own (sizes, pad bytes, the "fram" list).
inline std::vector<uint8_t> DamagedAni(const std::vector<uint8_t>& in, AniDamage how) {
    size_t anih = 0, anihSize = 0;
    std::vector<size_t> icons;  // offsets of the frames' icon data, with their sizes
    std::vector<size_t> iconSizes;
    for (size_t p = 12; p + 8 <= in.size();) {
        const size_t size = Get32(in, p + 4);
        if (Tag(in, p) == "anih") anih = p, anihSize = size;
        if (Tag(in, p) == "LIST" && p + 12 <= in.size() && Tag(in, p + 8) == "fram")
            for (size_t q = p + 12; q + 8 <= std::min(in.size(), p + 8 + size);) {
                const size_t s = Get32(in, q + 4);
                if (Tag(in, q) == "icon") icons.push_back(q + 8), iconSizes.push_back(s);
                q += 8 + s + (s & 1);
            }
        p += 8 + size + (size & 1);
    }
    if (anih == 0 || icons.size() < 2) return {};
    std::vector<uint8_t> out;
    switch (how) {
        case AniDamage::NoHeader: {
            out.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(anih));
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(anih + 8 + anihSize + (anihSize & 1)), in.end());
            const auto riff = static_cast<uint32_t>(out.size() - 8);
            for (int i = 0; i < 4; ++i) out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
            return out;
        }
        case AniDamage::CutInHeader: return {in.begin(), in.begin() + static_cast<std::ptrdiff_t>(anih + 8 + anihSize / 2)};
        case AniDamage::CutInFrame1: return {in.begin(), in.begin() + static_cast<std::ptrdiff_t>(icons[0] + iconSizes[0] / 2)};
        case AniDamage::CutInFrame2: return {in.begin(), in.begin() + static_cast<std::ptrdiff_t>(icons[1] + iconSizes[1] / 2)};
    }
    return {};
}

// The size field of the frame list ("LIST" .. "fram"); 0 when there is none.
inline uint32_t FrameListSize(const std::vector<uint8_t>& in) {
    for (size_t p = 12; p + 12 <= in.size();) {
        const size_t size = Get32(in, p + 4);
        if (Tag(in, p) == "LIST" && Tag(in, p + 8) == "fram") return static_cast<uint32_t>(size);
        p += 8 + size + (size & 1);
    }
    return 0;
}

}  // namespace anitest
