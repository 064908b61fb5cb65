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

// The patterned style is drawn from the image and the mask; without them
// the plain composite is drawn instead.
bool PatternDrawable(const CanvasSources& src, int32_t gridStyle) {
    return IsPatternedGrid(gridStyle) && Usable(src.image, src.width, src.height) &&
           Usable(src.mask, src.width, src.height);
}

// The first grid line at or after v (none on the border at 0).
int32_t FirstLineFrom(int32_t v, int32_t zoom) { return std::max(zoom, (v + zoom - 1) / zoom * zoom); }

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

bool RenderCoversCanvas(const CanvasSources& src, int32_t zoom, int32_t gridStyle, const win::Bitmap& canvas) {
    if (canvas.bpp != 32 || zoom <= 0 || src.width <= 0 || src.height <= 0) return false;
    if (static_cast<int64_t>(src.width) * zoom != canvas.width || static_cast<int64_t>(src.height) * zoom != canvas.height)
        return false;
    return PatternDrawable(src, gridStyle) || Usable(src.icon, src.width, src.height);
}

void RenderCanvas(const CanvasSources& src, int32_t zoom, int32_t gridStyle, win::Bitmap& canvas,
                  win::RECT dirty) {
    if (canvas.bpp != 32 || zoom <= 0 || src.width <= 0 || src.height <= 0) return;
    const int32_t cw = canvas.width, ch = canvas.height;
    const int32_t x0 = std::max(0, dirty.left), y0 = std::max(0, dirty.top);
    const int32_t x1 = std::min(cw, dirty.right), y1 = std::min(ch, dirty.bottom);
    if (x0 >= x1 || y0 >= y1) return;

    const bool patterned = PatternDrawable(src, gridStyle);
    const bool plain = Usable(src.icon, src.width, src.height);
    const uint32_t ink = PixelOf(PatternColour(gridStyle));
    const uint32_t paper = PixelOf(win::RGB(192, 192, 192));

    // The columns that icon pixels cover.
    const int32_t xEnd = static_cast<int32_t>(std::min<int64_t>(x1, static_cast<int64_t>(src.width) * zoom));
    if (x0 < xEnd && (patterned || plain)) {
        const size_t rowBytes = static_cast<size_t>(xEnd - x0) * 4;
        int32_t plainRowY = -1;  // the last row drawn from the plain composite
        for (int32_t y = y0; y < y1; ++y) {
            const int32_t iy = y / zoom;
            if (iy >= src.height) break;
            uint32_t* out = reinterpret_cast<uint32_t*>(canvas.row(y)) + x0;
            if (!patterned) {
                // Rows of the same icon row are equal: copy the one drawn.
                if (plainRowY >= 0 && plainRowY / zoom == iy) {
                    std::memcpy(out, reinterpret_cast<const uint32_t*>(canvas.row(plainRowY)) + x0, rowBytes);
                    continue;
                }
                const uint8_t* iconRow = src.icon->row(iy);
                int32_t ix = x0 / zoom, x = x0;
                for (int32_t run = std::min(zoom - x0 % zoom, xEnd - x); x < xEnd;
                     ++ix, run = std::min(zoom, xEnd - x)) {
                    const uint32_t v = Load(iconRow + 4 * static_cast<size_t>(ix));
                    std::fill_n(out, run, v);
                    out += run;
                    x += run;
                }
                plainRowY = y;
                continue;
            }
            // The pattern (ink where (x + y) mod 5 = 2) ANDed with the mask
            // and XORed with the image, pixel by pixel.
            const uint8_t* imageRow = src.image->row(iy);
            const uint8_t* maskRow = src.mask->row(iy);
            int32_t phase = static_cast<int32_t>((static_cast<int64_t>(x0) + y) % 5);
            int32_t ix = x0 / zoom, x = x0;
            for (int32_t run = std::min(zoom - x0 % zoom, xEnd - x); x < xEnd; ++ix, run = std::min(zoom, xEnd - x)) {
                const uint32_t m = Load(maskRow + 4 * static_cast<size_t>(ix));
                const uint32_t i = Load(imageRow + 4 * static_cast<size_t>(ix));
                const uint32_t onInk = (ink & m) ^ i, onPaper = (paper & m) ^ i;
                for (int32_t k = 0; k < run; ++k) {
                    out[k] = phase == 2 ? onInk : onPaper;
                    phase = phase == 4 ? 0 : phase + 1;
                }
                out += run;
                x += run;
            }
        }
    }

    if (gridStyle == kGridNone) return;
    const uint32_t line = PixelOf(GridLineColour(gridStyle));
    const int32_t firstX = FirstLineFrom(x0, zoom);
    if (gridStyle == kGridDots) {
        // Dots at the inner crossings only.
        const uint32_t dot = PixelOf(kGridDots);
        for (int32_t y = FirstLineFrom(y0, zoom); y < y1; y += zoom) {
            uint32_t* out = reinterpret_cast<uint32_t*>(canvas.row(y));
            for (int32_t x = firstX; x < x1; x += zoom) out[x] = dot;
        }
        return;
    }
    // Vertical lines, then horizontal ones; none along the border.
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(canvas.row(y));
        for (int32_t x = firstX; x < x1; x += zoom) out[x] = line;
    }
    for (int32_t y = FirstLineFrom(y0, zoom); y < y1; y += zoom) {
        uint32_t* out = reinterpret_cast<uint32_t*>(canvas.row(y));
        std::fill(out + x0, out + x1, line);
    }
}

}  // namespace pix::editor
