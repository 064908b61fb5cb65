#include "editor/effects/disabled_button.h"

namespace pix::editor {

EffectPair DisabledButtonImage(const EffectPicture& image, const EffectPicture& mask, int cutoff) {
    const int32_t w = image.width, h = image.height;
    EffectPair out{EffectPicture(w, h, 0), EffectPicture(w, h, kEffectWhite)};
    EffectPicture marked(w, h, 0);  // 1 where a pixel qualifies
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const win::COLORREF c = image.at(x, y);
            if (!mask.contains(x, y) || mask.at(x, y) != 0 || c == kEffectWhite) continue;
            const double lum = 0.299 * (c & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * ((c >> 16) & 0xFF);
            if (lum < cutoff) marked.at(x, y) = 1;
        }
    // The white copies first, then the grey over them: a qualifying pixel
    // stays grey where it is another one's lower-right neighbour.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (marked.at(x, y)) {
                out.mask.at(x, y) = 0;
                if (x + 1 < w && y + 1 < h) {
                    out.image.at(x + 1, y + 1) = kEffectWhite;
                    out.mask.at(x + 1, y + 1) = 0;
                }
            }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (marked.at(x, y)) out.image.at(x, y) = kDisabledGrey;
    return out;
}

}  // namespace pix::editor
