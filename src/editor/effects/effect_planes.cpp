/*
 * Carries pixels between bitmaps or picture boxes and colour planes, and holds two plane
 * operations that effects share. A box is read through its image by the bitmap reader; on the way
 * back PutPlane resizes the box first and leaves it to DrawPlane to write and persist the pixels.
 * Where sizes disagree the work is clipped to the overlap.
 */
#include "editor/effects/effect_planes.h"

#include <algorithm>

#include "bitmap/basWyMain_picbox.h"
#include "editor/colour/alpha_blend.h"

namespace pix::effects {

win::COLORREF ClampedRGB(int r, int g, int b) {
    return win::RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

ColourPlane ReadPlane(const win::Bitmap& bitmap, int32_t w, int32_t h) {
    ColourPlane out(w, h, kBlack);
    // Another colour depth yields a black plane of the full requested size, so callers can still
    // index it.
    if (bitmap.bpp != 32) return out;
    const int32_t rw = std::min(w, bitmap.width), rh = std::min(h, bitmap.height);
    for (int32_t y = 0; y < rh; ++y)
        for (int32_t x = 0; x < rw; ++x) out(x, y) = pix::colour::PixelAt(bitmap, x, y);
    return out;
}

ColourPlane ReadPlane(pix::PictureBox& box) {
    const win::HBITMAP image = box.Image();
    if (!image) return ColourPlane(box.ScaleWidth(), box.ScaleHeight(), kBlack);
    return ReadPlane(*image, box.ScaleWidth(), box.ScaleHeight());
}

void DrawPlane(const ColourPlane& plane, pix::PictureBox& box) {
    box.hDC();  // makes sure the drawing surface exists
    if (const win::HBITMAP image = box.Image(); image && image->bpp == 32) {
        const int32_t w = std::min(plane.width(), image->width), h = std::min(plane.height(), image->height);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) pix::colour::SetPixelAt(*image, x, y, plane(x, y));
    }
    box.PersistDrawing();
}

void PutPlane(const ColourPlane& plane, pix::PictureBox& box) {
    basWyMain::ResetPicBox(box, plane.width(), plane.height());
    DrawPlane(plane, box);
}

ColourPlane WindowOf(const ColourPlane& p, int32_t left, int32_t top, int32_t w, int32_t h, win::COLORREF fill) {
    // Starting from the fill settles the pixels beyond p: with left = -1, column 0 keeps the fill
    // and column 1 takes column 0 of p.
    ColourPlane out(w, h, fill);
    for (int32_t y = 0; y < out.height(); ++y)
        for (int32_t x = 0; x < out.width(); ++x)
            if (p.contains(left + x, top + y)) out(x, y) = p(left + x, top + y);
    return out;
}

void SettleGreyAlpha(ColourPlane& grey, const ColourPlane& mask) {
    const size_t n = std::min(size_t(grey.width()) * size_t(grey.height()), size_t(mask.width()) * size_t(mask.height()));
    win::COLORREF* g = grey.data();
    const win::COLORREF* m = mask.data();
    for (size_t k = 0; k < n; ++k) {
        win::COLORREF& p = g[k];
        // Whitening comes first; white has equal channels, so the grey step leaves it alone. A
        // pixel of 10, 20, 40 sums to 70 and becomes grey 23.
        if (m[k] == kWhite) p = kWhite;
        const int r = Red(p), gr = Green(p), b = Blue(p);
        if (r != gr || gr != b) {
            const int v = (r + gr + b) / 3;
            p = win::RGB(uint8_t(v), uint8_t(v), uint8_t(v));
        }
    }
}

}  // namespace pix::effects
