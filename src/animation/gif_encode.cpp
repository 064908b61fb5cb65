// The LZW encoder of GIF image data, in sub-blocks.
#include "animation/gif_codec.h"

#include <algorithm>
#include <bit>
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
constexpr size_t kBufferBytes = kBlocksAtOnce * kSubBlockData;

// A string's slot holds its key ((pixel << 12) + prefix code) in the top 20
// bits and its own code in the low 12. Codes start at the clear code + 2, so
// at 4 or more: a slot of 0 is free, and the empty slot never looks like key 0.
// For the key moved up by 12 bits (K), a slot s holds that key exactly when
// s - K is a code (4 to 4095), and holds a key above 0 when s >= 4096.
struct Tables {
    uint32_t slot[kHashSize];
    // Eight bytes are stored at a time, so the buffer has room beyond its end.
    uint8_t buffer[kBufferBytes + 16];
};

inline bool Holds(uint32_t s, uint32_t k) { return s - k - 4 < 4092; }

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

// The codes are packed low bit first into a 64-bit word whose eight bytes are
// stored after every code; the store pointer moves on by the whole bytes
// packed, so no branch waits on the byte count. The state of the loop lives in
// locals, so that the table writes do not make the compiler reload it.
void Compress(const PixelPlane& plane, const std::vector<int32_t>& rows, int32_t w0, Tables& t, pix::Bytes& out) {
    uint32_t* const slot = t.slot;
    uint8_t* const buffer = t.buffer;
    uint8_t* at = buffer;
    uint64_t bits = 0;
    uint32_t count = 0;

    const uint32_t clearCode = 1u << (w0 - 1);
    const uint32_t endCode = clearCode + 1;
    uint32_t codeSize = static_cast<uint32_t>(w0);
    uint32_t maxCode = (1u << w0) - 1;
    uint32_t nextCode = clearCode + 2;
    // After a code is written, the next code is one bit wider once the
    // table holds more codes than the width can tell.
    auto grow = [&] {
        if (nextCode > maxCode) {
            ++codeSize;
            maxCode = codeSize == 12 ? 4096 : (1u << codeSize) - 1;
        }
    };
    // A string not found at nextCode >= eventAt grows the code size or, when
    // the table is full, clears it; other strings not found need neither test.
    auto eventAtFor = [](uint32_t maxCode) { return std::min<uint32_t>(maxCode + 1, 4096); };

    auto put = [&](uint32_t code, uint32_t size) {
        bits |= uint64_t{code} << count;
        count += size;
        const uint64_t le = std::endian::native == std::endian::little ? bits : __builtin_bswap64(bits);
        std::memcpy(at, &le, 8);
        at += count >> 3;
        bits >>= count & ~7u;
        count &= 7;
    };
    auto flushFull = [&] {
        if (at >= buffer + kBufferBytes) at = EmitSubBlocks(buffer, at, kBufferBytes, out);
    };
    auto clearTable = [&] { std::memset(slot, 0, sizeof t.slot); };

    clearTable();
    put(clearCode, codeSize);
    grow();
    uint32_t eventAt = eventAtFor(maxCode);
    uint32_t prefix = ~0u;
    for (const int32_t row : rows) {
        const uint8_t* p = plane.base + row * plane.stride;
        const uint8_t* const end = p + plane.width;
        if (prefix == ~0u) prefix = *p++;
        for (; p != end; ++p) {
            const uint32_t c = *p;
            const uint32_t k = (c << 24) | (prefix << 12);
            int32_t h = static_cast<int32_t>((c << 4) ^ prefix);
            uint32_t s = slot[h];
            // Probe on past a first slot that holds another key; a slot
            // holding key 0 then ends the probe as a free one does.
            if (!Holds(s, k) & (s != 0)) {
                const int32_t step = h == 0 ? 1 : kHashSize - h;
                do {
                    h -= step;
                    if (h < 0) h += kHashSize;
                    s = slot[h];
                } while (!Holds(s, k) & (s >= 4096));
            }
            if (Holds(s, k)) {
                prefix = s & 0xFFF;
                continue;
            }
            put(prefix, codeSize);
            if (nextCode >= eventAt) {
                grow();
                if (nextCode >= 4096) {
                    // The table is full: it starts again after a clear code.
                    put(clearCode, codeSize);
                    clearTable();
                    nextCode = clearCode + 2;
                    codeSize = static_cast<uint32_t>(w0);
                    maxCode = (1u << w0) - 1;
                    eventAt = eventAtFor(maxCode);
                    prefix = c;
                    flushFull();
                    continue;
                }
                eventAt = eventAtFor(maxCode);
            }
            slot[h] = k | nextCode;
            ++nextCode;
            prefix = c;
            flushFull();
        }
    }
    put(prefix, codeSize);
    grow();
    put(endCode, codeSize);
    // The last byte is filled up with zero bits.
    if (count > 0) *at++ = static_cast<uint8_t>(bits);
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
