#include "editor/canvas/canvas_render.h"

#include <algorithm>
#include <cstring>

namespace pix::editor {

namespace {

// A colour as the device writes it into a 32-bpp pixel: B, G, R, alpha 0.
uint32_t PixelOf(win::COLORREF c) {
    return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
}

uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

bool Usable(const win::Bitmap* b, int32_t w, int32_t h) {
    return b && b->bpp == 32 && b->width >= w && b->height >= h;
}

}  // namespace

bool IsPatternedGrid(int32_t style) {
    return style == kGridPatternGrey || style == kGridPatternBlue || style == kGridPatternTurquoise;
}

win::COLORREF PatternColour(int32_t style) {
    switch (style) {
        case kGridPatternBlue: return win::RGB(128, 128, 255);
        case kGridPatternTurquoise: return win::RGB(0, 128, 128);
        default: return win::RGB(128, 128, 128);
    }
}

win::COLORREF GridLineColour(int32_t style) {
    if (IsPatternedGrid(style)) return kGridLightLines;
    return static_cast<win::COLORREF>(style);
}

void FillGridPattern(win::Bitmap& out, int32_t style, int32_t originX, int32_t originY) {
    if (out.bpp != 32) return;
    const uint32_t ink = PixelOf(PatternColour(style));
    const uint32_t paper = PixelOf(win::RGB(192, 192, 192));
    for (int32_t y = 0; y < out.height; ++y) {
        uint8_t* row = out.row(y);
        // (x + y) mod 5 = 2, with the sum kept non-negative for the modulus.
        int32_t phase = ((originX + originY + y) % 5 + 5) % 5;
        for (int32_t x = 0; x < out.width; ++x) {
            Store(row + 4 * x, phase == 2 ? ink : paper);
            phase = phase == 4 ? 0 : phase + 1;
        }
    }
}

void RenderCanvas(const CanvasSources& src, int32_t zoom, int32_t gridStyle, win::Bitmap& canvas,
                  win::RECT dirty) {
    if (canvas.bpp != 32 || zoom <= 0 || src.width <= 0 || src.height <= 0) return;
    const int32_t cw = canvas.width, ch = canvas.height;
    const int32_t x0 = std::max(0, dirty.left), y0 = std::max(0, dirty.top);
    const int32_t x1 = std::min(cw, dirty.right), y1 = std::min(ch, dirty.bottom);
    if (x0 >= x1 || y0 >= y1) return;

    const bool patterned = IsPatternedGrid(gridStyle) && Usable(src.image, src.width, src.height) &&
                           Usable(src.mask, src.width, src.height);
    const bool plain = Usable(src.icon, src.width, src.height);
    const uint32_t ink = PixelOf(PatternColour(gridStyle));
    const uint32_t paper = PixelOf(win::RGB(192, 192, 192));

    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* out = canvas.row(y);
        const int32_t iy = y / zoom;
        if (iy >= src.height) continue;
        const uint8_t* iconRow = plain ? src.icon->row(iy) : nullptr;
        const uint8_t* imageRow = patterned ? src.image->row(iy) : nullptr;
        const uint8_t* maskRow = patterned ? src.mask->row(iy) : nullptr;
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t ix = x / zoom;
            if (ix >= src.width) break;
            uint32_t v;
            if (patterned) {
                const uint32_t pattern = ((x + y) % 5 == 2) ? ink : paper;
                v = (pattern & Load(maskRow + 4 * ix)) ^ Load(imageRow + 4 * ix);
            } else if (plain) {
                v = Load(iconRow + 4 * ix);
            } else {
                continue;
            }
            Store(out + 4 * x, v);
        }
    }

    if (gridStyle == kGridNone) return;
    const uint32_t line = PixelOf(GridLineColour(gridStyle));
    if (gridStyle == kGridDots) {
        // Dots at the inner crossings only.
        for (int32_t y = zoom; y < ch; y += zoom) {
            if (y < y0 || y >= y1) continue;
            uint8_t* out = canvas.row(y);
            for (int32_t x = zoom; x < cw; x += zoom)
                if (x >= x0 && x < x1) Store(out + 4 * x, PixelOf(kGridDots));
        }
        return;
    }
    // Vertical lines, then horizontal ones; none along the border.
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* out = canvas.row(y);
        for (int32_t x = zoom; x < cw; x += zoom)
            if (x >= x0 && x < x1) Store(out + 4 * x, line);
    }
    for (int32_t y = zoom; y < ch; y += zoom) {
        if (y < y0 || y >= y1) continue;
        uint8_t* out = canvas.row(y);
        for (int32_t x = x0; x < x1; ++x) Store(out + 4 * x, line);
    }
}

}  // namespace pix::editor
