#include "editor/effects/effect_planes.h"

#include <algorithm>

#include "editor/colour/alpha_blend.h"

namespace pix::effects {

win::COLORREF ClampedRGB(int r, int g, int b) {
    return win::RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

ColourPlane ReadPlane(const win::Bitmap& bitmap, int32_t w, int32_t h) {
    ColourPlane out(w, h, kBlack);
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

}  // namespace pix::effects
