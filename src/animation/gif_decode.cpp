// The LZW decoder of GIF image data.
#include "animation/gif_codec.h"

#include <vector>

namespace gif {

int64_t DecodeLZW(const uint8_t* data, size_t size, int32_t minCodeSize, bool interlaced, const PixelPlane& plane) {
    if (plane.base == nullptr || plane.width < 1 || plane.height < 1) return 0;
    if (minCodeSize < 0 || minCodeSize > 11) return 0;
    const std::vector<int32_t> rows = RowOrder(plane.height, interlaced);

    constexpr int32_t kTableSize = 4096;
    static thread_local uint16_t prefix[kTableSize];
    static thread_local uint8_t suffix[kTableSize];
    static thread_local uint8_t stack[kTableSize + 1];

    const int32_t clear = 1 << minCodeSize;
    const int32_t endCode = clear + 1;
    const int32_t initSize = minCodeSize + 1;
    int32_t codeSize = initSize;
    int32_t maxCode = (1 << codeSize) - 1;
    int32_t next = clear + 2;
    int32_t old = -1;
    uint8_t firstByte = 0;

    uint64_t bitBuffer = 0;
    int32_t bufferedBits = 0;
    size_t index = 0;

    int32_t column = 0;
    size_t rowIdx = 0;
    uint8_t* rowPtr = plane.base + rows[0] * plane.stride;
    int64_t written = 0;
    const int64_t total = int64_t{plane.width} * plane.height;

    // Writes a string; false once the plane is full.
    auto put = [&](uint8_t v) {
        rowPtr[column] = v;
        ++written;
        if (++column == plane.width) {
            column = 0;
            if (++rowIdx == rows.size()) return false;
            rowPtr = plane.base + rows[rowIdx] * plane.stride;
        }
        return true;
    };

    for (;;) {
        while (bufferedBits < codeSize) {
            if (index >= size) return written;  // end of the data
            bitBuffer |= static_cast<uint64_t>(data[index++]) << bufferedBits;
            bufferedBits += 8;
        }
        int32_t code = static_cast<int32_t>(bitBuffer & ((1u << codeSize) - 1));
        bitBuffer >>= codeSize;
        bufferedBits -= codeSize;

        if (code == clear) {
            codeSize = initSize;
            maxCode = (1 << codeSize) - 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (code == endCode) return written;

        if (old < 0) {
            // The first code of the data, or the first after a clear.
            if (code > clear || code > 255) return written;
            firstByte = static_cast<uint8_t>(code);
            old = code;
            if (!put(firstByte)) return written;
            continue;
        }

        int32_t sp = 0;
        int32_t c;
        if (code < next && code != clear) {
            c = code;
        } else if (code == next && next < kTableSize) {
            stack[sp++] = firstByte;  // the string of old, then its own first byte
            c = old;
        } else {
            return written;  // a code the table does not hold: the data are corrupt
        }
        while (c > clear) {
            stack[sp++] = suffix[c];
            c = prefix[c];
        }
        if (c > 255) return written;
        stack[sp++] = static_cast<uint8_t>(c);
        firstByte = static_cast<uint8_t>(c);

        bool more = true;
        while (sp > 0 && more) more = put(stack[--sp]);
        if (!more) return written;

        // A full table stays full until a clear code; decoding goes on.
        if (next < kTableSize) {
            prefix[next] = static_cast<uint16_t>(old);
            suffix[next] = firstByte;
            ++next;
            if (next > maxCode && codeSize < 12) {
                ++codeSize;
                maxCode = (1 << codeSize) - 1;
            }
        }
        old = code;
        if (written >= total) return written;
    }
}

}  // namespace gif
