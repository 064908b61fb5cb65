// The data of one 32-bpp bitmap item of an icon file, as a test or a
// benchmark builds a file of many: its header, its colour rows (opaque,
// coloured from `seed`) and its mask rows, all clear.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes.h"

namespace testtools {

inline pix::Bytes BitmapItem(int s, int seed) {
    const size_t colour = static_cast<size_t>(s) * s * 4, mask = static_cast<size_t>((s + 31) / 32 * 4) * s;
    pix::Bytes b(40 + colour + mask, 0);
    pix::WriteLE32(&b[0], 40);
    pix::WriteLE32(&b[4], static_cast<uint32_t>(s));
    pix::WriteLE32(&b[8], static_cast<uint32_t>(2 * s));
    pix::WriteLE16(&b[12], 1);
    pix::WriteLE16(&b[14], 32);
    for (size_t i = 40; i < 40 + colour; i += 4) {
        b[i] = static_cast<uint8_t>(seed * 3);
        b[i + 1] = static_cast<uint8_t>(seed * 5 + i);
        b[i + 2] = static_cast<uint8_t>(seed);
        b[i + 3] = 255;
    }
    return b;
}

}  // namespace testtools
