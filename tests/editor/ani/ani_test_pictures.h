// Frame pictures for the animated-cursor screen's tests.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/ani/ani_frame_store.h"

namespace anitest {

// Plain fills for Pic.
inline uint32_t Black(int, int) { return 0x000000; }
inline uint32_t White(int, int) { return 0xFFFFFF; }
inline uint32_t Red(int, int) { return 0xFF0000; }

// A w x h opaque picture whose pixels `fill` gives as 0xRRGGBB.
inline pix::editor::AniPicture Pic(int w, int h, uint32_t (*fill)(int x, int y)) {
    auto p = std::make_shared<pix::codec::Picture>();
    p->width = w;
    p->height = h;
    p->bgra.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = fill(x, y);
            uint8_t* px = p->pixel(x, y);
            px[0] = c & 0xFF, px[1] = (c >> 8) & 0xFF, px[2] = (c >> 16) & 0xFF, px[3] = 255;
        }
    return p;
}

}  // namespace anitest
