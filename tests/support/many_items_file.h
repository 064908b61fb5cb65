// A file of many distinct small items, as the windows that list what an
// icon or cursor file holds meet one: `count` 16 x 16 bitmap items of 1 bit
// a pixel, back to back behind the directory, each of its own pattern. An
// icon file (type 1) or a cursor file (type 2, its hot spots at 1, 1).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes.h"

namespace testtools {

inline pix::Bytes ManyItemFile(int type, int count) {
    constexpr uint32_t kItem = 40 + 8 + 64 + 64;  // header, palette, colour rows, mask rows
    const uint32_t first = 6 + 16 * static_cast<uint32_t>(count);
    pix::Bytes out(first + kItem * static_cast<size_t>(count), 0);
    pix::WriteLE16(&out[2], static_cast<uint16_t>(type));
    pix::WriteLE16(&out[4], static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        uint8_t* e = &out[6 + 16 * static_cast<size_t>(i)];
        e[0] = e[1] = 16;
        e[2] = 2;
        pix::WriteLE16(e + 4, 1);
        pix::WriteLE16(e + 6, 1);
        const uint32_t at = first + kItem * static_cast<uint32_t>(i);
        pix::WriteLE32(e + 8, kItem);
        pix::WriteLE32(e + 12, at);
        uint8_t* b = &out[at];
        pix::WriteLE32(b, 40);
        pix::WriteLE32(b + 4, 16);
        pix::WriteLE32(b + 8, 32);
        pix::WriteLE16(b + 12, 1);
        pix::WriteLE16(b + 14, 1);
        pix::WriteLE32(b + 20, 128);
        pix::WriteLE32(b + 32, 2);
        pix::WriteLE32(b + 44, static_cast<uint32_t>(i * 97) & 0xFFFFFF);
        for (int r = 0; r < 16; ++r) pix::WriteLE32(b + 48 + 4 * r, static_cast<uint32_t>(i * 31 + r));
    }
    return out;
}

}  // namespace testtools
