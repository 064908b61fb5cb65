/*
 * Draws the rings on a separate blank layer while DrawSmoothEllipse marks their pixels in isRing.
 * CircleBorder then copies the marked pixels into image, mask and alpha, and clears each row from
 * both ends inwards until it meets a ring. The result keeps isRing and cleared, from which
 * CircleBorderAlphaPicture makes the same change to the grey alpha picture. The chart functions
 * are independent of this and map positions to swatch colours.
 */
#include "editor/effects/circle_border.h"

#include "bitmap/basWyGDIProc.h"
#include "bitmap/clsWyDIB.h"
#include "editor/colour/alpha_blend.h"

namespace pix::effects {

const char* const kCircleAlphaDiscrepant = "Alpha bytes for this icon discrepant.  Operation aborted.";

CircleBorderResult CircleBorder(const ColourPlane& image, const ColourPlane& mask, const pix::ByteGrid* alpha,
                                int style, win::COLORREF colour) {
    const int32_t W = image.width(), H = image.height();
    CircleBorderResult r{ColourPlane(W, H, kBlack), pix::ByteGrid(W, H, 0), pix::ByteGrid(W, H, 0), image, mask,
                         pix::ByteGrid()};
    // Otherwise r.alpha stays unallocated, which the later writes test before they touch it.
    if (alpha && alpha->width() == W && alpha->height() == H) r.alpha = *alpha;
    if (W <= 0 || H <= 0 || mask.width() != W || mask.height() != H) return r;

    clsWyDIB layer;
    if (layer.CreateBlankDIB(W, H, 32, 0, false)) {
        struct Ring {
            int32_t x1, y1, x2, y2, pen;
            win::COLORREF c;
        };
        // The insets make the rings adjoin: the outer one lies at 0, the band with pen 2 starts at
        // 1, and the inner one follows at 3.
        const Ring band{1, 1, W - 2, H - 2, 2, kCircleBand}, outer{0, 0, W - 1, H - 1, 1, colour & 0xFFFFFF},
            inner{3, 3, W - 4, H - 4, 1, colour & 0xFFFFFF};
        std::vector<Ring> rings;
        // The band goes first, so that the coloured rings are drawn over its soft edges.
        if (style == kCircleDefault) rings = {band, outer, inner};
        else rings = {outer};
        for (Ring g : rings)
            basWyGDIProc::DrawSmoothEllipse(layer, g.x1, g.y1, g.x2, g.y2, g.c, g.pen, &r.isRing);
        // The pixels have to be read out before ClearUp empties the layer.
        r.rings = ReadPlane(*layer.DIBhDIB(), W, H);
    }
    layer.ClearUp();

    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            if (r.isRing(x, y)) {
                r.image(x, y) = r.rings(x, y);
                r.mask(x, y) = kBlack;
                if (r.alpha.allocated()) r.alpha(x, y) = 255;
            }
    // Each row from both ends up to its first ring pixel becomes transparent.
    auto clear = [&](int32_t x, int32_t y) {
        // Black under a white mask leaves the screen as it is; any other colour there would be
        // XORed with the screen and show as an inverted pixel.
        r.image(x, y) = kBlack;
        r.mask(x, y) = kWhite;
        r.cleared(x, y) = 1;
        if (r.alpha.allocated()) r.alpha(x, y) = 0;
    };
    for (int32_t y = 0; y < H; ++y) {
        // Both scans stop at the first ring pixel, so the inside is not reached. A row without a
        // ring pixel is cleared across its whole width.
        for (int32_t x = 0; x < W && !r.isRing(x, y); ++x) clear(x, y);
        for (int32_t x = W - 1; x >= 0 && !r.isRing(x, y); --x) clear(x, y);
    }
    return r;
}

ColourPlane CircleBorderAlphaPicture(const ColourPlane& alphaPicture, const CircleBorderResult& r) {
    ColourPlane out = alphaPicture;
    for (int32_t y = 0; y < out.height(); ++y)
        for (int32_t x = 0; x < out.width(); ++x) {
            // The picture may differ in size from the icon; pixels beyond the result's grids keep
            // their value.
            if (r.isRing.contains(x, y) && r.isRing(x, y)) out(x, y) = kWhite;
            else if (r.cleared.contains(x, y) && r.cleared(x, y)) out(x, y) = kBlack;
        }
    return out;
}

std::string RgbText(win::COLORREF c) {
    return "RGB(" + std::to_string(Red(c)) + ", " + std::to_string(Green(c)) + ", " + std::to_string(Blue(c)) + ")";
}

namespace {
constexpr win::COLORREF kChartTop[14] = {
    win::RGB(4, 4, 4),     win::RGB(96, 96, 96),   win::RGB(128, 128, 128), win::RGB(128, 0, 0),
    win::RGB(221, 0, 0),   win::RGB(176, 64, 0),   win::RGB(238, 143, 95),  win::RGB(238, 204, 17),
    win::RGB(187, 17, 187), win::RGB(0, 128, 0),   win::RGB(0, 128, 128),   win::RGB(0, 192, 192),
    win::RGB(0, 0, 170),   win::RGB(51, 51, 221)};
constexpr win::COLORREF kChartBottom[14] = {
    win::RGB(80, 80, 80),   win::RGB(112, 112, 112), win::RGB(144, 144, 144), win::RGB(170, 0, 0),
    win::RGB(255, 0, 0),    win::RGB(204, 109, 61),  win::RGB(221, 158, 94),  win::RGB(128, 0, 128),
    win::RGB(0, 94, 0),     win::RGB(0, 204, 0),     win::RGB(0, 160, 160),   win::RGB(0, 0, 128),
    win::RGB(0, 0, 221),    win::RGB(85, 85, 255)};
}  // namespace

int32_t CircleChartColour(int32_t x, int32_t y) {
    // No colour can be mistaken for -1, since a COLORREF made by RGB is at most 0xFFFFFF.
    if (x < 0 || y < 0 || x >= 139 || y >= 37) return -1;
    // Swatches are ten pixels wide except the last, which has nine: x = 129 gives 12, x = 130 to
    // 138 give 13.
    const int32_t col = x / 10 < 14 ? x / 10 : 13;
    // The top row takes 19 pixel rows (0 to 18) and the bottom row 18 (19 to 36).
    return static_cast<int32_t>(y <= 18 ? kChartTop[col] : kChartBottom[col]);
}

ColourPlane CircleChartPicture() {
    ColourPlane out(139, 37, kBlack);
    // The loops stay within the chart's bounds, so -1 is not cast to a colour here.
    for (int32_t y = 0; y < 37; ++y)
        for (int32_t x = 0; x < 139; ++x) out(x, y) = static_cast<win::COLORREF>(CircleChartColour(x, y));
    return out;
}

}  // namespace pix::effects
