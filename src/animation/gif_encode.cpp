// The LZW encoder of GIF image data, in sub-blocks.
#include "animation/gif_codec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace gif {

namespace {

constexpr int32_t kHashSize = 5003;
// The data bytes of one sub-block (its count byte comes first).
constexpr size_t kSubBlockData = 254;
// The coded bytes gather in a buffer that is handed on as this many whole
// sub-blocks at a time.
constexpr size_t kBlocksAtOnce = 32;

struct Tables {
    // Keys ((pixel << 12) + prefix code), -1 for a free slot, and the codes
    // of the strings they stand for.
    int32_t hash[kHashSize];
    int32_t code[kHashSize];
    uint8_t buffer[kBlocksAtOnce * kSubBlockData + 16];
};

// The first n bytes of the buffer appended as sub-blocks; the bytes after
// them move to the front. Answers where the moved bytes end.
uint8_t* EmitSubBlocks(uint8_t* buffer, uint8_t* end, size_t n, pix::Bytes& out) {
    const uint8_t* p = buffer;
    for (size_t left = n; left > 0;) {
        const size_t k = std::min(left, kSubBlockData);
        out.push_back(static_cast<uint8_t>(k));
        out.insert(out.end(), p, p + k);
        p += k, left -= k;
    }
    const size_t rest = static_cast<size_t>(end - p);
    std::memmove(buffer, p, rest);
    return buffer + rest;
}

// The codes are packed low bit first into a 64-bit word that is stored four
// bytes at a time. The state of the loop lives in locals, so that the table
// writes do not make the compiler reload it.
void Compress(const PixelPlane& plane, const std::vector<int32_t>& rows, int32_t w0, Tables& t, pix::Bytes& out) {
    int32_t* const hash = t.hash;
    int32_t* const codes = t.code;
    uint8_t* const buffer = t.buffer;
    uint8_t* at = buffer;
    uint64_t bits = 0;
    int32_t count = 0;

    const int32_t clearCode = 1 << (w0 - 1);
    const int32_t endCode = clearCode + 1;
    int32_t codeSize = w0;
    int32_t maxCode = (1 << w0) - 1;
    int32_t nextCode = clearCode + 2;
    bool clearFlag = false;

    // One code at the current size; the size then follows the table.
    auto output = [&](int32_t code) {
        bits |= uint64_t{static_cast<uint32_t>(code)} << count;
        count += codeSize;
        if (count >= 32) {
            const uint32_t word = static_cast<uint32_t>(bits);
            const uint8_t le[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                   static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
            std::memcpy(at, le, 4);
            at += 4;
            bits >>= 32;
            count -= 32;
            if (at >= buffer + kBlocksAtOnce * kSubBlockData)
                at = EmitSubBlocks(buffer, at, kBlocksAtOnce * kSubBlockData, out);
        }
        if (nextCode > maxCode || clearFlag) {
            if (clearFlag) {
                codeSize = w0;
                maxCode = (1 << w0) - 1;
                clearFlag = false;
            } else {
                ++codeSize;
                maxCode = codeSize == 12 ? 4096 : (1 << codeSize) - 1;
            }
        }
    };
    auto clearHash = [&] { std::fill(hash, hash + kHashSize, -1); };

    clearHash();
    output(clearCode);
    int32_t prefix = -1;
    for (const int32_t row : rows) {
        const uint8_t* p = plane.base + row * plane.stride;
        const uint8_t* const end = p + plane.width;
        if (prefix < 0) prefix = *p++;
        for (; p != end; ++p) {
            const int32_t c = *p;
            const int32_t key = (c << 12) + prefix;
            int32_t h = (c << 4) ^ prefix;
            if (hash[h] == key) {
                prefix = codes[h];
                continue;
            }
            // Probe on: a slot holding key 0 ends the probe as a free one does.
            bool found = false;
            if (hash[h] >= 0) {
                const int32_t step = h == 0 ? 1 : kHashSize - h;
                for (;;) {
                    h -= step;
                    if (h < 0) h += kHashSize;
                    if (hash[h] == key) {
                        found = true;
                        break;
                    }
                    if (hash[h] <= 0) break;
                }
            }
            if (found) {
                prefix = codes[h];
                continue;
            }
            output(prefix);
            prefix = c;
            if (nextCode < 4096) {
                codes[h] = nextCode++;
                hash[h] = key;
            } else {
                // The table is full: it starts again after a clear code.
                clearHash();
                nextCode = clearCode + 2;
                clearFlag = true;
                output(clearCode);
            }
        }
    }
    output(prefix);
    output(endCode);
    // The last byte is filled up with zero bits.
    for (; count > 0; count -= 8, bits >>= 8) *at++ = static_cast<uint8_t>(bits);
    EmitSubBlocks(buffer, at, static_cast<size_t>(at - buffer), out);
}

}  // namespace

void EncodeLZW(const PixelPlane& plane, int32_t initCodeSize, bool interlaced, pix::Bytes& out) {
    if (plane.base == nullptr || plane.width < 1 || plane.height < 1) return;
    if (initCodeSize < 2 || initCodeSize > 12) return;
    // The coded data rarely outgrow the pixels; room for that many bytes
    // (and their sub-block counts) saves the copies of a growing buffer.
    const uint64_t pixels = static_cast<uint64_t>(plane.width) * static_cast<uint64_t>(plane.height);
    out.reserve(out.size() + static_cast<size_t>(std::min<uint64_t>(pixels + pixels / 254 + 16, uint64_t{1} << 30)));
    auto tables = std::make_unique_for_overwrite<Tables>();
    Compress(plane, RowOrder(plane.height, interlaced), initCodeSize, *tables, out);
}

}  // namespace gif
