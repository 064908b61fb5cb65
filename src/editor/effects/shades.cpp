/*
 * Recolours an icon held as an image plane and a mask plane. Results go into a copy or a new pair,
 * so each formula reads source pixels that no earlier step has altered. Shade builds its own image
 * and mask from shifted silhouettes, while Cast, Grayscale and Invert copy the image and rewrite
 * its visible pixels. The slider functions at the end keep no state: each takes a CastSetting and
 * answers the next one, whose three values have the form Cast takes.
 */
#include "editor/effects/shades.h"

#include <algorithm>
#include <cstdlib>

#include "platform/vb.h"

namespace pix::effects {

std::string ShadesCaption(int mode) {
    switch (mode) {
        case kEmbossed: return "Embossed";
        case kEngraved: return "Engraved";
        case kRaised: return "Raised";
        case kShadowed: return "Shadowed";
        case kCast: return "Cast";
        case kGrayscale: return "Grayscale";
        case kInvert: return "Invert / Negative";
        default: return "";
    }
}

ImageAndMask Shade(const ColourPlane& image, const ColourPlane& mask, int mode, win::COLORREF shadow) {
    const int32_t W = image.width(), H = image.height();
    // Black under a white mask is the transparent state. paint blackens the mask wherever it
    // writes, so pixels no pass reaches stay transparent.
    ImageAndMask out{ColourPlane(W, H, kBlack), ColourPlane(W, H, kWhite)};
    // The loops index the mask with the image's coordinates, so the sizes must match before they
    // start.
    if (mode < kEmbossed || mode > kShadowed || mask.width() != W || mask.height() != H) return out;
    win::COLORREF lower = 0, upper = 0;
    switch (mode) {
        case kEmbossed: lower = 0x808080, upper = kWhite; break;
        case kEngraved: lower = kWhite, upper = 0x808080; break;
        case kRaised: lower = kBlack, upper = kWhite; break;
        // After the range check above this is kShadowed alone. The colour is cut to its 24 RGB
        // bits, and upper stays unused because the second pass is skipped.
        default: lower = shadow & 0xFFFFFF; break;
    }
    auto paint = [&](int32_t x, int32_t y, win::COLORREF c) {
        out.image(x, y) = c;
        out.mask(x, y) = kBlack;
    };
    // Lower-right shade, then upper-left shade, then the icon itself: a
    // later pass wins where two fall on one pixel.
    for (int32_t x = 0; x + 1 < W; ++x)
        for (int32_t y = 0; y + 1 < H; ++y)
            if (IsOpaque(mask, x, y)) paint(x + 1, y + 1, lower);
    if (mode != kShadowed)
        for (int32_t x = 1; x < W; ++x)
            for (int32_t y = 1; y < H; ++y)
                if (IsOpaque(mask, x, y)) paint(x - 1, y - 1, upper);
    // For a lone opaque pixel at (5, 5) the shades land on (6, 6) and (4, 4) and this pass puts
    // its own colour on (5, 5). Were (6, 6) opaque too, this pass would cover the shade there.
    for (int32_t x = 0; x < W; ++x)
        for (int32_t y = 0; y < H; ++y)
            if (IsOpaque(mask, x, y)) paint(x, y, image(x, y));
    return out;
}

ColourPlane Cast(const ColourPlane& image, const ColourPlane& mask, const std::array<int, 3>& cast) {
    ColourPlane out = image;
    const int32_t W = image.width(), H = image.height();
    for (int32_t x = 0; x < W; ++x)
        for (int32_t y = 0; y < H; ++y) {
            if (IsTransparent(image, mask, x, y)) continue;
            const win::COLORREF p = image(x, y);
            // The neighbour comes from image, not out, so the loop order has no effect on the
            // result. Its mask is not consulted: the colour stored in a transparent neighbour
            // counts as well.
            const win::COLORREF n = (x + 1 < W && y + 1 < H) ? image(x + 1, y + 1) : kBlack;
            // The absolute value is taken after the cast is added. With cast 127, red 100 beside
            // 180 gives |-80 + 127| = 47, and red 0 beside 255 gives |-128| = 128.
            out(x, y) = ClampedRGB(std::abs(Red(p) - Red(n) + cast[0]), std::abs(Green(p) - Green(n) + cast[1]),
                                   std::abs(Blue(p) - Blue(n) + cast[2]));
        }
    return out;
}

// RGB(200, 100, 50) gives 59.8 + 58.7 + 5.7 = 124.2, so 124. The weights add up to 1, so the cap
// matters only for a floating-point excess at white.
int GreyLevel(win::COLORREF c) {
    double y = (Red(c) * 0.299 + Green(c) * 0.587) + Blue(c) * 0.114;
    if (y > 255) y = 255;
    return static_cast<int>(vb::CLng(y));
}

namespace {
// Calls f for visible pixels only; the others keep their stored colour because out begins as a
// copy.
template <typename F>
ColourPlane MapVisible(const ColourPlane& image, const ColourPlane& mask, F f) {
    ColourPlane out = image;
    for (int32_t x = 0; x < image.width(); ++x)
        for (int32_t y = 0; y < image.height(); ++y)
            if (!IsTransparent(image, mask, x, y)) out(x, y) = f(image(x, y));
    return out;
}
}  // namespace

ColourPlane Grayscale(const ColourPlane& image, const ColourPlane& mask) {
    return MapVisible(image, mask, [](win::COLORREF c) {
        const int g = GreyLevel(c);
        return win::RGB(g, g, g);
    });
}

ColourPlane Invert(const ColourPlane& image, const ColourPlane& mask) {
    // The complement also sets the top byte, which the AND clears again: 0xFF8000 becomes
    // 0x007FFF.
    return MapVisible(image, mask, [](win::COLORREF c) { return (~c) & 0xFFFFFF; });
}

// Dividing by 3.0 keeps the fraction for the rounding. A sum of integers leaves thirds, so no tie
// can arise.
int CastMean(const std::array<int, 3>& v) {
    return static_cast<int>(vb::CLng((v[0] + v[1] + v[2]) / 3.0));
}

// Clamping can leave the slider short of the requested position. Values 250, 100, 100 with the
// slider at 150, moved to 170, become 255, 120, 120, and the slider settles on 165. The spread
// between the values shrinks then, and moving back does not restore it.
CastSetting MoveCastSlider(const CastSetting& s, int position) {
    CastSetting out = s;
    const int d = position - s.slider;
    for (int& v : out.values) v = std::clamp(v + d, 0, 255);
    out.slider = CastMean(out.values);
    return out;
}

// A channel outside 0..2 changes no value, but the slider is still recomputed from the three
// values.
CastSetting PickCastValue(const CastSetting& s, int channel, int value) {
    CastSetting out = s;
    if (channel >= 0 && channel < 3) out.values[static_cast<size_t>(channel)] = std::clamp(value, 0, 255);
    out.slider = CastMean(out.values);
    return out;
}

}  // namespace pix::effects
