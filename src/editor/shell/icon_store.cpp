/*
 * Stateless helpers on bitmaps and sizes: the composite is computed pixel by pixel, an oversized
 * thumbnail is fitted by FitSize, and pictures are compared row by row.
 */
#include "editor/shell/icon_store.h"

#include <algorithm>
#include <cstring>

#include "bitmap/basWyPublic.h"

namespace pix::editor {

void ComposeOverScreen(const win::Bitmap& image, const win::Bitmap& mask, int32_t width, int32_t height,
                       win::Bitmap& out, win::COLORREF screen) {
    if (image.bpp != 32 || mask.bpp != 32 || out.bpp != 32) return;
    // Clamping to the smallest of the sizes keeps all three row accesses in bounds; pixels of the
    // output beyond that are left untouched.
    const int32_t w = std::min({width, image.width, mask.width, out.width});
    const int32_t h = std::min({height, image.height, mask.height, out.height});
    // The screen colour as a cleared 32-bpp picture holds it: B, G, R, alpha 0.
    const uint32_t back = ((screen >> 16) & 0xFF) | (screen & 0xFF00) | ((screen & 0xFF) << 16);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* ir = image.row(y);
        const uint8_t* mr = mask.row(y);
        uint8_t* orow = out.row(y);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t i, m;
            std::memcpy(&i, ir + 4 * x, 4);
            std::memcpy(&m, mr + 4 * x, 4);
            // With screen C0C0C0 and a white mask, a black image pixel gives C0C0C0 and a white
            // one gives 3F3F3F.
            const uint32_t v = (back & m) ^ i;
            std::memcpy(orow + 4 * x, &v, 4);
        }
    }
}

Size ThumbnailSize(int32_t width, int32_t height) {
    Size s{width, height};
    if (width <= kThumbnailBox && height <= kThumbnailBox) return s;
    basWyPublic::FitSize(width, height, kThumbnailBox, kThumbnailBox, s.width, s.height, false);
    return s;
}

bool SamePicture(const win::Bitmap* a, const win::Bitmap* b) {
    if (!a || !b) return a == b;
    if (a->width != b->width || a->height != b->height || a->bpp != b->bpp) return false;
    // Only the bytes that hold pixels count, not row padding: 10 pixels at 1 bpp make 2 bytes.
    const size_t bytes = (static_cast<size_t>(a->width) * a->bpp + 7) / 8;
    for (int32_t y = 0; y < a->height; ++y)
        if (std::memcmp(a->row(y), b->row(y), bytes) != 0) return false;
    return true;
}

std::string SizeCaption(int32_t width, int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace pix::editor
