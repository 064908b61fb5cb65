/*
 * Draws two-colour gradients as linear, square or spherical samples of a given size, and lays such
 * a sample behind an icon. The three sample functions take their colours from one ramp and differ
 * in how a pixel finds its ramp entry: by row of a square that is then turned, by distance from
 * the nearest edge, or by distance from a chosen centre. ApplyGradient then fills the transparent
 * pixels from the sample, blends the partly transparent ones with it and returns an opaque icon.
 * The functions keep no state between calls, and the inputs are left unchanged.
 */
#include "editor/effects/gradient.h"

#include <algorithm>
#include <cmath>

#include "bitmap/basWyMain_picbox.h"
#include "platform/vb.h"

namespace pix::effects {

// Entry 0 is already one step away from the first colour and the last entry is the second colour:
// red from 0 to 200 in 4 steps gives 50, 100, 150, 200. A count of zero or less gives an empty
// ramp, which callers must not index.
std::vector<win::COLORREF> BuildColorRamp(win::COLORREF first, win::COLORREF second, int32_t steps) {
    std::vector<win::COLORREF> ramp;
    if (steps <= 0) return ramp;
    const int r1 = Red(first), g1 = Green(first), b1 = Blue(first);
    const float dR = static_cast<float>(Red(second) - r1) / steps;
    const float dG = static_cast<float>(Green(second) - g1) / steps;
    const float dB = static_cast<float>(Blue(second) - b1) / steps;
    ramp.reserve(static_cast<size_t>(steps));
    for (int32_t i = 1; i <= steps; ++i)
        ramp.push_back(ClampedRGB(static_cast<int>(vb::CLng(r1 + double(i) * dR)),
                                  static_cast<int>(vb::CLng(g1 + double(i) * dG)),
                                  static_cast<int>(vb::CLng(b1 + double(i) * dB))));
    return ramp;
}

int32_t CircleRing(int32_t x, int32_t y, double cx, double cy) {
    const double dx = x - cx, dy = y - cy;
    return static_cast<int32_t>(vb::CLng(std::sqrt(dx * dx + dy * dy)));
}

int32_t GradientSquareSide(int32_t w, int32_t h) {
    // The side is the diagonal plus a margin of 2, so the square still covers the w x h middle at
    // any angle: 32 x 32 gives 45.25 + 2, rounded to 47.
    return static_cast<int32_t>(vb::CLng(std::sqrt(double(w) * w + double(h) * h) + 2));
}

ColourPlane LinearSample(bool symmetric, int32_t w, int32_t h, int32_t angle, win::COLORREF first,
                         win::COLORREF second) {
    const int32_t s = GradientSquareSide(w, h);
    ColourPlane square(s, s, kBlack);
    if (!symmetric) {
        const auto ramp = BuildColorRamp(first, second, s);
        for (int32_t y = 0; y < s; ++y)
            for (int32_t x = 0; x < s; ++x) square(x, y) = ramp[static_cast<size_t>(y)];
    } else {
        const int32_t half = s / 2;
        // The ramp is longer than the half it serves, so the middle stops short of the second
        // colour: side 47 gives half 23 and 29 entries, and the middle row takes entry 23.
        const auto ramp = BuildColorRamp(first, second, static_cast<int32_t>(vb::Int(half * 1.3)));
        for (int32_t y = 0; y < s; ++y) {
            const int32_t k = y <= half ? y : 2 * half - y;
            // In very small squares the ramp can be too short: half 3 gives 3 entries while the
            // middle row asks for entry 3. Such a row keeps its black.
            if (k < 0 || k >= static_cast<int32_t>(ramp.size())) continue;
            for (int32_t x = 0; x < s; ++x) square(x, y) = ramp[static_cast<size_t>(k)];
        }
    }
    // The square turned about its centre, black where it does not reach,
    // trimmed to what it covers, and its middle w x h.
    pix::PictureBox src, turned, work;
    basWyMain::ResetPicBox(src, s, s);
    DrawPlane(square, src);
    basWyMain::RotatePicture(src, turned, work, angle, true, true, true, kBlack, true);
    const ColourPlane t = ReadPlane(turned);
    // The offsets centre the cut: a turned picture 66 wide and a target of 32 give ox = 17.
    const int32_t ox = static_cast<int32_t>(vb::CLng((t.width() - w) / 2.0));
    const int32_t oy = static_cast<int32_t>(vb::CLng((t.height() - h) / 2.0));
    ColourPlane out(w, h, kWhite);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (t.contains(x + ox, y + oy)) out(x, y) = t(x + ox, y + oy);
    return out;
}

ColourPlane SquareSample(int32_t w, int32_t h, win::COLORREF first, win::COLORREF second) {
    const int32_t m = (w - 1 > h - 1) ? h : w;
    const int32_t n = static_cast<int32_t>(vb::CLng(m / 2.0));
    const auto ramp = BuildColorRamp(first, second, n);
    ColourPlane out(w, h, kWhite);
    // A side of 1 pixel rounds to no outlines at all, and the sample stays white.
    if (ramp.empty()) return out;
    // Outline k (a box from (k, k) to (w - 1 - k, h - 1 - k), three pixels
    // wide) covers the pixels k - 1 .. k + 1 from the nearest edge; the
    // innermost outline that reaches a pixel is drawn last and wins.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t e = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            // In a 32 x 32 sample the edge pixels (e = 0) take entry 1, because outline 1 covers
            // outline 0 there, and the two innermost rings (e = 14 and 15) share the last entry,
            // 15.
            const int32_t k = std::min(e + 1, n - 1);
            if (k >= e - 1) out(x, y) = ramp[static_cast<size_t>(k)];
        }
    return out;
}

float FarthestCornerDistance(int32_t w, int32_t h, float x, float y) {
    auto dist = [](float dx, float dy) { return std::sqrt(dx * dx + dy * dy); };
    // The corners are taken one pixel outside the picture, at -1 and at w or h. For 32 x 32 with
    // the centre at (16, 16) the farthest is (-1, -1), at about 24.04.
    const float a = dist(x + 1, y + 1), b = dist(w - x, y + 1), c = dist(w - x, h - y), d = dist(x + 1, h - y);
    return std::max(std::max(a, b), std::max(c, d));
}

ColourPlane SphericalSample(int32_t w, int32_t h, float x, float y, win::COLORREF first, win::COLORREF second) {
    const int32_t n = static_cast<int32_t>(vb::CLng(FarthestCornerDistance(w, h, x, y)));
    const auto ramp = BuildColorRamp(first, second, n);
    ColourPlane out(w, h, kWhite);
    for (int32_t py = 0; py < h; ++py)
        for (int32_t px = 0; px < w; ++px) {
            const int32_t r = CircleRing(px, py, x, y);
            // With those numbers n is 24 and pixel (0, 0) lies on ring 23, the last entry. The
            // test keeps a ring rounded up to n from reading past the ramp.
            if (r < n) out(px, py) = ramp[static_cast<size_t>(r)];
        }
    return out;
}

GradientResult ApplyGradient(const ColourPlane& image, const ColourPlane& mask, const ColourPlane* alpha,
                             const ColourPlane& sample) {
    const int32_t W = image.width(), H = image.height();
    GradientResult out{image, ColourPlane(W, H, kBlack), ColourPlane()};
    // An alpha picture of another size is ignored like a missing one: the mask alone decides, and
    // the returned alpha stays empty.
    const bool alphaFits = alpha && alpha->width() == W && alpha->height() == H;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const win::COLORREF g = sample.contains(x, y) ? sample(x, y) : kWhite;
            if (mask.contains(x, y) && mask(x, y) == kWhite) {
                out.image(x, y) = g;
                continue;
            }
            if (!alphaFits) continue;
            const int a = Red((*alpha)(x, y));
            if (a >= 255) continue;
            // The pixel as it would look over the gradient, alpha 0 included.
            const float t = a / 255.0f, u = 1 - t;
            // With alpha 51, t is 0.2, so a gradient value of 100 and a pixel value of 200 give
            // 100 * 0.8 + 200 * 0.2 = 120.
            const win::COLORREF p = image(x, y);
            out.image(x, y) = ClampedRGB(static_cast<int>(vb::CLng(Red(g) * u + Red(p) * t)),
                                         static_cast<int>(vb::CLng(Green(g) * u + Green(p) * t)),
                                         static_cast<int>(vb::CLng(Blue(g) * u + Blue(p) * t)));
        }
    // The transparency is now part of the colours, so the alpha becomes fully opaque, matching the
    // all-black mask; keeping the old alpha would apply it twice.
    if (alphaFits) out.alpha = ColourPlane(W, H, kWhite);
    return out;
}

}  // namespace pix::effects
