// The LZW decoder of GIF image data.
#include "animation/gif_codec.h"

#include <cstring>
#include <vector>

namespace gif {

int64_t DecodeLZW(const uint8_t* data, size_t size, int32_t minCodeSize, bool interlaced, const PixelPlane& plane) {
    if (plane.base == nullptr || plane.width < 1 || plane.height < 1) return 0;
    if (minCodeSize < 0 || minCodeSize > 11) return 0;
    const std::vector<int32_t> rows = RowOrder(plane.height, interlaced);

    constexpr int32_t kTableSize = 4096;
    static thread_local uint16_t prefix[kTableSize];
    static thread_local uint8_t suffix[kTableSize];
    static thread_local uint16_t length[kTableSize];  // of each code's string
    static thread_local uint8_t stack[kTableSize + 1];

    const int32_t clear = 1 << minCodeSize;
    const int32_t endCode = clear + 1;
    const int32_t initSize = minCodeSize + 1;
    // With at most 256 single-pixel codes every string ends in a pixel value,
    // so a string that fits in the row is written straight into it.
    const bool direct = clear <= 256;
    for (int32_t c = 0; c < clear && c < kTableSize; ++c) length[c] = 1;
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

    // Moves to the next row once this one is full; false once the plane is.
    auto rowDone = [&] {
        column = 0;
        if (++rowIdx == rows.size()) return false;
        rowPtr = plane.base + rows[rowIdx] * plane.stride;
        return true;
    };
    // Writes one pixel; false once the plane is full.
    auto put = [&](uint8_t v) {
        rowPtr[column] = v;
        ++written;
        if (++column == plane.width) return rowDone();
        return true;
    };

    for (;;) {
        if (bufferedBits < codeSize) {
            if (size - index >= 8) {
                // Eight bytes at once; the bytes above the whole ones taken
                // are taken again, with the same bits, by the next refill.
                uint64_t word;
                std::memcpy(&word, data + index, 8);
                bitBuffer |= word << bufferedBits;
                const int32_t taken = (63 - bufferedBits) >> 3;
                index += static_cast<size_t>(taken);
                bufferedBits += 8 * taken;
            } else {
                while (bufferedBits < codeSize) {
                    if (index >= size) return written;  // end of the data
                    bitBuffer |= static_cast<uint64_t>(data[index++]) << bufferedBits;
                    bufferedBits += 8;
                }
            }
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

        int32_t c;
        int32_t len;
        const bool repeat = code == next;  // the string of old and its own first byte
        if (code < next && code != clear) {
            c = code;
            len = length[code];
        } else if (repeat && next < kTableSize) {
            c = old;
            len = length[old] + 1;
        } else {
            return written;  // a code the table does not hold: the data are corrupt
        }
        if (direct && len <= plane.width - column) {
            // Last pixel first, straight into the row.
            uint8_t* at = rowPtr + column + len - 1;
            if (repeat) *at-- = firstByte;
            while (c > clear) {
                *at-- = suffix[c];
                c = prefix[c];
            }
            *at = static_cast<uint8_t>(c);
            firstByte = static_cast<uint8_t>(c);
            written += len;
            column += len;
            if (column == plane.width && !rowDone()) return written;
        } else {
            int32_t sp = 0;
            if (repeat) stack[sp++] = firstByte;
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
        }

        // A full table stays full until a clear code; decoding goes on.
        if (next < kTableSize) {
            prefix[next] = static_cast<uint16_t>(old);
            suffix[next] = firstByte;
            length[next] = static_cast<uint16_t>(length[old] + 1);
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
