/*
 * Draws a raised frame into copies of the icon's pictures. Buttonize checks the pattern and the
 * sizes, then DrawFrame sends its strokes through Line and Box, which know only a Paint callback.
 * That callback writes image, mask and alpha together, so the pictures stay in step. The corners
 * are cleared last because the strokes run over them.
 */
#include "editor/effects/buttonize.h"

#include <functional>

namespace pix::effects {

namespace {
using Paint = std::function<void(int32_t x, int32_t y, win::COLORREF c)>;

// A line as the device draws it: its start included, its end left out
// (horizontal or vertical only).
void Line(const Paint& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, win::COLORREF c) {
    // Coordinates must ascend; a reversed range draws nothing, as when the inner ring of a
    // 4-pixel-wide icon asks for x from 2 to 1.
    if (y1 == y2)
        for (int32_t x = x1; x < x2; ++x) p(x, y1, c);
    else
        for (int32_t y = y1; y < y2; ++y) p(x1, y, c);
}
// A box outline with both corners included.
void Box(const Paint& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, win::COLORREF c) {
    for (int32_t x = x1; x <= x2; ++x) p(x, y1, c), p(x, y2, c);
    for (int32_t y = y1; y <= y2; ++y) p(x1, y, c), p(x2, y, c);
}

// The frame in its drawing order: where two strokes meet, the later wins.
void DrawFrame(const Paint& p, int pattern, int32_t X, int32_t Y) {
    switch (pattern) {
        case 0:
            Line(p, 0, 0, X, 0, kWhite);
            Line(p, X, 0, X, Y, kBlack);
            Line(p, 0, Y, X, Y, kBlack);
            Line(p, 0, 0, 0, Y, kWhite);
            // No stroke here reaches (X, Y), since each leaves its end out; the corner step in
            // Buttonize covers that pixel.
            break;
        case 1:
            Box(p, 0, 0, X, Y, kBlack);
            Box(p, 1, 1, X - 1, Y - 1, kWhite);
            Box(p, 2, 2, X - 2, Y - 2, kWhite);
            // Box left both inner rings white on all four sides; grey now replaces their right and
            // bottom sides, which gives the raised look.
            Line(p, X - 1, 1, X - 1, Y - 1, kButtonGrey);
            Line(p, X - 2, 2, X - 2, Y - 2, kButtonGrey);
            Line(p, 2, Y - 2, X - 2, Y - 2, kButtonGrey);
            Line(p, 1, Y - 1, X - 1, Y - 1, kButtonGrey);
            // The grey strokes stop short of the pixels where they meet, so these two would
            // otherwise stay white from Box.
            p(X - 2, Y - 2, kButtonGrey);
            p(X - 1, Y - 1, kButtonGrey);
            break;
        case 2:
            Line(p, 0, 0, X, 0, kWhite);
            Line(p, 0, 1, X, 1, kButtonLight);
            Line(p, X, 0, X, Y, kBlack);
            Line(p, X - 1, 1, X - 1, Y - 1, kButtonDark);
            Line(p, 0, Y, X, Y, kBlack);
            Line(p, 1, Y - 1, X - 1, Y - 1, kButtonDark);
            Line(p, 0, 0, 0, Y, kWhite);
            Line(p, 1, 1, 1, Y, kButtonLight);
            // Both dark strokes leave this pixel out, and without it the icon would show through
            // the frame.
            p(X - 1, Y - 1, kButtonDark);
            break;
        default: break;
    }
}
}  // namespace

ButtonizedIcon Buttonize(const ColourPlane& image, const ColourPlane& mask, const ColourPlane* alpha, int pattern) {
    ButtonizedIcon out{image, mask, ColourPlane()};
    // An alpha picture of another size is ignored, and the result's alpha stays empty.
    const bool withAlpha = alpha && alpha->width() == image.width() && alpha->height() == image.height();
    if (withAlpha) out.alpha = *alpha;
    if (pattern < 0 || pattern > 2 || mask.width() != image.width() || mask.height() != image.height()) return out;
    const int32_t X = image.width() - 1, Y = image.height() - 1;
    DrawFrame(
        [&](int32_t x, int32_t y, win::COLORREF c) {
            // Strokes can fall outside a tiny icon: at a width of 1, X - 1 is -1.
            if (!out.image.contains(x, y)) return;
            out.image(x, y) = c;
            out.mask(x, y) = kBlack;
            if (withAlpha) out.alpha(x, y) = kWhite;
        },
        pattern, X, Y);
    // Has to follow the frame, which made these pixels opaque. On an icon one pixel wide or high
    // some corners coincide and are simply written twice.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{0, Y}, std::pair{X, 0}, std::pair{X, Y}}) {
        if (!out.image.contains(x, y)) continue;
        out.image(x, y) = kBlack;
        out.mask(x, y) = kWhite;
        if (withAlpha) out.alpha(x, y) = kBlack;
    }
    return out;
}

}  // namespace pix::effects
