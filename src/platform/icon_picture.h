// An icon's picture as the desktop's icon theme gives it: rows top-down,
// B, G, R, A per pixel, alpha straight (not premultiplied).
#pragma once

#include <cstdint>
#include <vector>

namespace pix {

struct IconPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
};

}  // namespace pix
