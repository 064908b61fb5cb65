#include "editor/effects/disabled_button.h"

namespace pix::editor {

using effects::kWhite;

ImageAndMask DisabledButtonImage(const ColourPlane& image, const ColourPlane& mask, int cutoff) {
    const int32_t w = image.width(), h = image.height();
    ImageAndMask out{ColourPlane(w, h, 0), ColourPlane(w, h, kWhite)};
    ColourPlane marked(w, h, 0);  // 1 where a pixel qualifies
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const win::COLORREF c = image(x, y);
            if (!mask.contains(x, y) || mask(x, y) != 0 || c == kWhite) continue;
            const double lum = 0.299 * (c & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * ((c >> 16) & 0xFF);
            if (lum < cutoff) marked(x, y) = 1;
        }
    // The white copies first, then the grey over them: a qualifying pixel
    // stays grey where it is another one's lower-right neighbour.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (marked(x, y)) {
                out.mask(x, y) = 0;
                if (x + 1 < w && y + 1 < h) {
                    out.image(x + 1, y + 1) = kWhite;
                    out.mask(x + 1, y + 1) = 0;
                }
            }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (marked(x, y)) out.image(x, y) = kDisabledGrey;
    return out;
}

}  // namespace pix::editor
