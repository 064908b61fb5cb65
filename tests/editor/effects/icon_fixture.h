// Small icons for the effects' tests, drawn from rows of letters: '.'
// transparent (black image, white mask), 'i' inverted (white image, white
// mask), other letters opaque pixels of the colour the table gives.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "editor/effects/effect_planes.h"

namespace fx_test {

using pix::effects::ColourPlane;

inline const std::map<char, win::COLORREF>& Letters() {
    static const std::map<char, win::COLORREF> m{
        {'R', win::RGB(255, 0, 0)},     {'G', win::RGB(0, 255, 0)},    {'B', win::RGB(0, 0, 255)},
        {'W', win::RGB(255, 255, 255)}, {'K', win::RGB(0, 0, 0)},      {'s', win::RGB(192, 192, 192)},
        {'m', win::RGB(100, 150, 200)}, {'y', win::RGB(255, 255, 0)},  {'o', win::RGB(10, 20, 30)},
        {'b', win::RGB(0, 0, 250)}};
    return m;
}

struct Icon {
    ColourPlane image, mask;
};

inline Icon DrawIcon(const std::vector<std::string>& rows) {
    const int32_t w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
    Icon ic{ColourPlane(w, h, 0), ColourPlane(w, h, 0xFFFFFF)};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (c == '.') continue;
            if (c == 'i') {
                ic.image(x, y) = 0xFFFFFF;
                continue;
            }
            ic.image(x, y) = Letters().at(c);
            ic.mask(x, y) = 0;
        }
    return ic;
}

// A w x h icon, transparent but for the opaque pixels given.
inline Icon Sparse(int32_t w, int32_t h, const std::vector<std::pair<std::pair<int, int>, win::COLORREF>>& px) {
    Icon ic{ColourPlane(w, h, 0), ColourPlane(w, h, 0xFFFFFF)};
    for (const auto& [p, c] : px) ic.image(p.first, p.second) = c, ic.mask(p.first, p.second) = 0;
    return ic;
}

// The rows of an image and mask written back as letters ('?' for a colour
// without one), so that a failure shows the picture.
inline std::vector<std::string> AsRows(const ColourPlane& image, const ColourPlane& mask) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < image.height(); ++y) {
        std::string r;
        for (int32_t x = 0; x < image.width(); ++x) {
            if (mask(x, y) != 0) {
                r += image(x, y) == 0 ? '.' : 'i';
                continue;
            }
            char l = '?';
            for (const auto& [k, v] : Letters())
                if (v == image(x, y)) l = k;
            r += l;
        }
        rows.push_back(r);
    }
    return rows;
}

}  // namespace fx_test
