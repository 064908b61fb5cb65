/*
 * Fills a caller's 32-bpp bitmap with either the icon over a plain colour or its alpha values as
 * greys. DrawScreenPreview blends when it is given an alpha grid and composes image and mask
 * otherwise. Both drawing functions check the output's depth and size before they write, and
 * answer false when it does not fit.
 */
#include "editor/colour/screen_preview.h"

#include "editor/colour/alpha_blend.h"
#include "editor/shell/icon_store.h"

namespace pix::colour {

win::COLORREF PreviewScreenColour(int mode, win::COLORREF chosen) {
    return mode == 1 ? kAlphaBackColour : (chosen & 0xFFFFFF);
}

bool DrawScreenPreview(const win::Bitmap& image, const win::Bitmap& mask, int32_t w, int32_t h,
                       const pix::ByteGrid* alpha, win::COLORREF colour, win::Bitmap& out) {
    if (out.bpp != 32 || out.width < w || out.height < h) return false;
    // The image and mask checks below do not run on this path; BlendAlphaOnColor's own answer is
    // passed on.
    if (alpha) return BlendAlphaOnColor(*alpha, mask, image, w, h, colour, out);
    if (image.bpp != 32 || mask.bpp != 32 || image.width < w || image.height < h || mask.width < w ||
        mask.height < h)
        return false;
    pix::editor::ComposeOverScreen(image, mask, w, h, out, colour & 0xFFFFFF);
    return true;
}

bool DrawAlphaPlot(const pix::ByteGrid& alpha, win::Bitmap& out) {
    if (out.bpp != 32 || out.width < alpha.width() || out.height < alpha.height() || !alpha.allocated()) return false;
    for (int32_t y = 0; y < alpha.height(); ++y)
        for (int32_t x = 0; x < alpha.width(); ++x) {
            const uint32_t a = alpha(x, y);
            SetPixelAt(out, x, y, a | (a << 8) | (a << 16));
        }
    return true;
}

}  // namespace pix::colour
