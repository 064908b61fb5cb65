/*
 * Draws a shaded ball as concentric rings of a colour ramp around a light point. One grey value
 * serves as the marker for "not on the ball": outlines and shadings are filled with it first, and
 * later steps test for it instead of keeping a separate mask. SphereOutline fixes the ball's
 * shape, SpherePreview shades it for a light position, and MakeSphere turns a preview into an
 * image and mask or redraws the ball smaller. A preview must therefore keep that grey outside the
 * ball when it is handed to MakeSphere.
 */
#include "editor/effects/sphere.h"

#include <cmath>

#include "editor/effects/gradient.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace pix::effects {

namespace {
// Rings 0 .. rings - 1 around (cx, cy) in the ramp's colours over grey.
ColourPlane RingsOnGrey(int32_t w, int32_t h, double cx, double cy, const std::vector<win::COLORREF>& ramp) {
    // Pixels beyond the last ramp entry keep this grey and so count as off the ball.
    ColourPlane out(w, h, kSphereGrey);
    const int32_t n = static_cast<int32_t>(ramp.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t r = CircleRing(x, y, cx, cy);
            if (r < n) {
                const win::COLORREF c = ramp[static_cast<size_t>(r)];
                // Without the nudge, a ramp step equal to the marker would leave transparent holes
                // in the finished ball.
                out(x, y) = c == kSphereGrey ? kSphereNudgedGrey : c;
            }
        }
    return out;
}

// A disc of one colour: rings 0 .. rings - 1 (no nudge: a grey ball is no ball).
ColourPlane Disc(int32_t w, int32_t h, double cx, double cy, int32_t rings, win::COLORREF colour) {
    ColourPlane out(w, h, kSphereGrey);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (CircleRing(x, y, cx, cy) < rings) out(x, y) = colour & 0xFFFFFF;
    return out;
}

// Trims the shading in place to the outline's shape. The bounds test comes first so that the
// outline is not read outside its own size.
void GreyOutside(ColourPlane& shading, const ColourPlane& outline) {
    for (int32_t y = 0; y < shading.height(); ++y)
        for (int32_t x = 0; x < shading.width(); ++x)
            if (!outline.contains(x, y) || outline(x, y) == kSphereGrey) shading(x, y) = kSphereGrey;
}
}  // namespace

// The radius follows the width alone; the height just moves the centre. For w = 32 it is 15, so
// rings 0 to 14 around x = 16 are filled.
ColourPlane SphereOutline(int32_t w, int32_t h, win::COLORREF colour) {
    const float radius = (w - 2) / 2.0f;  // ShapeRadius
    const auto n = static_cast<int32_t>(vb::CLng(radius));
    return Disc(w, h, w / 2.0, h / 2.0, n, colour);
}

// The point is rounded to the nearest pixel before the lookup, and the bounds test guards the read
// that follows it.
bool OnSphere(const ColourPlane& outline, float x, float y) {
    const auto px = static_cast<int32_t>(vb::CLng(x)), py = static_cast<int32_t>(vb::CLng(y));
    return outline.contains(px, py) && outline(px, py) != kSphereGrey;
}

// With the light on the ball, its far side is about one diameter (w - 2) away at most, so a ramp
// of w steps reaches across it.
ColourPlane SpherePreview(const ColourPlane& outline, float x, float y, win::COLORREF colour) {
    const int32_t w = outline.width(), h = outline.height();
    ColourPlane out = RingsOnGrey(w, h, x, y, BuildColorRamp(kWhite, colour, w));
    GreyOutside(out, outline);
    return out;
}

// A 32-wide icon gives 24 for kSphereSmaller and 16 for every other size.
int32_t SphereWorkSize(int32_t w, int size) {
    return static_cast<int32_t>(vb::CLng(size == kSphereSmaller ? w / 4.0 * 3 : w / 2.0));
}

SphereIcon MakeSphere(const ColourPlane& preview, int size, float lightX, float lightY, win::COLORREF colour) {
    const int32_t W = preview.width(), H = preview.height();
    SphereIcon out{ColourPlane(W, H, kBlack), ColourPlane(W, H, kWhite), lightX, lightY};
    // The preview already has the final size and shading, so its pixels are copied and the grey
    // ones are left transparent.
    if (size == kSphereNormal) {
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                if (preview(x, y) != kSphereGrey) out.image(x, y) = preview(x, y), out.mask(x, y) = kBlack;
        return out;
    }
    const int32_t side = SphereWorkSize(W, size);
    // Same margin as the full-size ball: for W = 32 at half size, side is 16, r is 7 and the
    // centre is 8.
    const double r = side / 2.0 - 1, centre = side / 2.0;
    // The light shrinks by the same factor as the work area and is measured from that area's
    // corner, not the icon's: 16 in a 32-wide icon becomes 12 in the 24-wide area, again its
    // middle.
    if (size == kSphereSmaller)
        out.lightX = lightX / 4 * 3, out.lightY = lightY / 4 * 3;
    else
        out.lightX = lightX / 2, out.lightY = lightY / 2;
    const ColourPlane outline = Disc(side, side, centre, centre, static_cast<int32_t>(vb::CLng(r)), colour);
    // The ramp is as long as the small ball's diameter, 14 steps for r = 7, so the run from white
    // to the colour is compressed along with the ball.
    ColourPlane shading = RingsOnGrey(side, side, out.lightX, out.lightY,
                                      BuildColorRamp(kWhite, colour, static_cast<int32_t>(vb::CLng(2 * r))));
    GreyOutside(shading, outline);
    // Centres the work area: W = 32 with side 24 leaves a margin of 4 on the left.
    const int32_t dx = static_cast<int32_t>(vb::Int(std::abs(W - side) / 2.0));
    const int32_t dy = static_cast<int32_t>(vb::Int(std::abs(H - side) / 2.0));
    for (int32_t x = 0; x < side; ++x)
        for (int32_t y = 0; y < side; ++y) {
            const win::COLORREF c = shading(x, y);
            // The area is a square sized from the width, so in a lower icon some rows can fall
            // outside and are dropped here.
            if (c == kSphereGrey || !out.image.contains(x + dx, y + dy)) continue;
            out.image(x + dx, y + dy) = c;
            out.mask(x + dx, y + dy) = kBlack;
        }
    return out;
}

std::string SphereQuestion() {
    const std::string q = "\"";
    return std::string("Sphere creation will replace the current icon image, if any.  ") +
           " If you wish to superimpose a sphere on to an icon image, draw a region " + "enclosing the sphere and " +
           q + "Copy" + q + " the region to clipboard.  " + "Then load the icon and " + q + "Paste Transparent" + q +
           " on to the icon " + "image (and drag to a desired position)." + vbCrLf + vbCrLf + vbCrLf + "Proceed?" +
           vbCrLf;
}

}  // namespace pix::effects
