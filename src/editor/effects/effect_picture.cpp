/*
 * Moves pictures between 32-bpp bitmaps or picture boxes and EffectPicture, an array of COLORREF
 * pixels, and adds two helpers that work on such arrays. ReadPicture and PutPicture deal with the
 * bitmap's byte order, so the helpers see only colours.
 */
#include "editor/effects/effect_picture.h"

#include "bitmap/basWyMain_picbox.h"

namespace pix::editor {

EffectPicture ReadPicture(const win::Bitmap& b, int32_t w, int32_t h) {
    EffectPicture p(w, h);
    // Another depth gives the picture as constructed, with no pixel copied.
    if (b.bpp != 32) return p;
    // Only the area common to both is copied; pixels of p beyond it keep their initial value.
    const int32_t cw = w < b.width ? w : b.width, ch = h < b.height ? h : b.height;
    for (int32_t y = 0; y < ch; ++y) {
        const uint8_t* row = b.row(y);
        for (int32_t x = 0; x < cw; ++x) {
            const uint8_t* q = row + 4 * x;
            // Bitmap bytes run blue, green, red, while a COLORREF has red lowest.
            p.at(x, y) = win::RGB(q[2], q[1], q[0]);
        }
    }
    return p;
}

EffectPicture ReadPicture(pix::PictureBox& box) {
    const win::Bitmap* b = box.Image();
    if (!b) return EffectPicture(box.ScaleWidth(), box.ScaleHeight());
    return ReadPicture(*b, box.ScaleWidth(), box.ScaleHeight());
}

void PutPicture(const EffectPicture& p, pix::PictureBox& box) {
    basWyMain::ResetPicBox(box, p.width, p.height);
    // Fetched after the reset, so that the bitmap belongs to the box at its new size.
    win::Bitmap* b = box.Image();
    if (!b || b->bpp != 32 || b->width < p.width || b->height < p.height) return;
    for (int32_t y = 0; y < p.height; ++y) {
        uint8_t* row = b->row(y);
        for (int32_t x = 0; x < p.width; ++x) {
            const win::COLORREF c = p.at(x, y);
            uint8_t* q = row + 4 * x;
            q[0] = uint8_t(c >> 16);
            q[1] = uint8_t(c >> 8);
            q[2] = uint8_t(c);
            q[3] = 0;
        }
    }
    box.PersistDrawing();
}

EffectPicture Window(const EffectPicture& p, int32_t left, int32_t top, int32_t w, int32_t h, win::COLORREF fill) {
    EffectPicture out(w, h, fill);
    // The window may reach past the picture on any side: with left = -2, source column 0 lands in
    // column 2 and the first two columns keep the fill.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (p.contains(left + x, top + y)) out.at(x, y) = p.at(left + x, top + y);
    return out;
}

void SettleGreyAlpha(EffectPicture& grey, const EffectPicture& mask) {
    // Pixels are paired by index, so both pictures need the same width for a pair to be the same
    // position.
    for (size_t k = 0; k < grey.px.size() && k < mask.px.size(); ++k) {
        win::COLORREF& p = grey.px[k];
        if (mask.px[k] == kEffectWhite) p = kEffectWhite;
        const int r = int(p & 0xFF), g = int((p >> 8) & 0xFF), b = int((p >> 16) & 0xFF);
        if (r != g || g != b) {
            // The whole-number mean of the channels: (10, 20, 31) gives 61 / 3 = 20.
            const int v = (r + g + b) / 3;
            p = win::RGB(uint8_t(v), uint8_t(v), uint8_t(v));
        }
    }
}

}  // namespace pix::editor
