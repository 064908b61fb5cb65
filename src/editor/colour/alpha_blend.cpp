/*
 * Paints an icon over one solid colour by its alpha. BlendAlphaOnColor fills the target first,
 * then goes back over the pixels with a black mask, mixing each channel through BlendChannel. The
 * fill is what remains at the other pixels, so it must come before the blend.
 */
#include "editor/colour/alpha_blend.h"

#include <algorithm>

#include "platform/vb.h"

namespace pix::colour {

// Alpha 128 gives 50 per cent, so 255 over 192 becomes (50 * 192 + 50 * 255) / 100 = 223. Alpha 2
// already rounds down to 0 and shows only the back colour.
int BlendChannel(int pixel, int back, uint8_t alpha) {
    const int p = static_cast<int>(vb::Int(alpha / 255.0 * 100));
    return ((100 - p) * back + p * pixel) / 100;
}

// Bytes lie blue, green, red in memory while the colour value has red lowest, hence the swap.
// Nothing checks x and y here, so callers must keep them inside the bitmap.
win::COLORREF PixelAt(const win::Bitmap& b, int32_t x, int32_t y) {
    const uint8_t* q = b.row(y) + 4 * x;
    return static_cast<win::COLORREF>(q[2] | (q[1] << 8) | (q[0] << 16));
}

void SetPixelAt(win::Bitmap& b, int32_t x, int32_t y, win::COLORREF c) {
    uint8_t* q = b.row(y) + 4 * x;
    q[0] = static_cast<uint8_t>((c >> 16) & 255), q[1] = static_cast<uint8_t>((c >> 8) & 255);
    q[2] = static_cast<uint8_t>(c & 255), q[3] = 0;
}

bool BlendAlphaOnColor(const pix::ByteGrid& alpha, const win::Bitmap& mask, const win::Bitmap& image, int32_t w,
                       int32_t h, win::COLORREF colour, win::Bitmap& target) {
    if (target.bpp != 32 || mask.bpp != 32 || image.bpp != 32) return false;
    const int32_t fw = std::min(w, target.width), fh = std::min(h, target.height);
    for (int32_t y = 0; y < fh; ++y)
        for (int32_t x = 0; x < fw; ++x) SetPixelAt(target, x, y, colour & 0xFFFFFF);
    // Both sides of the grid must match the icon: a grid of another shape
    // belongs to another picture.
    if (alpha.width() != w || alpha.height() != h) return false;
    // False from here on leaves the target filled with the colour; only the depth test at the top
    // leaves it untouched.
    if (w > target.width || h > target.height || w > mask.width || h > mask.height || w > image.width ||
        h > image.height)
        return false;
    const int rb = colour & 255, gb = (colour >> 8) & 255, bb = (colour >> 16) & 255;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (PixelAt(mask, x, y) != 0) continue;
            const win::COLORREF c = PixelAt(image, x, y);
            const uint8_t a = alpha(x, y);
            SetPixelAt(target, x, y,
                       static_cast<win::COLORREF>(BlendChannel(c & 255, rb, a) |
                                                  (BlendChannel((c >> 8) & 255, gb, a) << 8) |
                                                  (BlendChannel((c >> 16) & 255, bb, a) << 16)));
        }
    return true;
}

}  // namespace pix::colour
