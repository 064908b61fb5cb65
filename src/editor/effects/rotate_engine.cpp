#include "editor/effects/rotate_engine.h"

#include <algorithm>
#include <cmath>

#include "platform/vb.h"

namespace pix::editor {

using effects::kWhite;

namespace {

// A whole number from a fractional one, halves to the even neighbour.

// The same for the blends (0 <= v < 2^31), without a library call per channel.
int32_t NearestOfBlend(double v) {
    int32_t i = static_cast<int32_t>(v);
    const double d = v - i;
    if (d > 0.5 || (d == 0.5 && (i & 1))) ++i;
    return i;
}

// floor of a single, without a library call.
int32_t Floor(float v) {
    const int32_t i = static_cast<int32_t>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

struct Rgb {
    int r, g, b;
};
Rgb Split(win::COLORREF c) { return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}; }

}  // namespace

int32_t RotationWorkSide(int32_t w, int32_t h) { return vb::CInt32(std::sqrt(double(w) * w + double(h) * h) + 2); }

namespace {

struct PaintedBox {
    int32_t minX, minY, maxX, maxY;
    bool painted = false;
};

// Paints the part of the work square (side s) whose top-left is (x0, y0)
// and whose size is that of `out` (filled before): each pixel mapped back
// into the source. Answers the bounding box of the painted pixels, in
// work-square coordinates.
PaintedBox PaintWork(const ColourPlane& image, const ColourPlane& mask, const RotateOptions& o, int32_t s,
                     int32_t x0, int32_t y0, ImageAndMask& out) {
    const int32_t sw = image.width(), sh = image.height();
    const int32_t cx = sw / 2, cy = sh / 2, c = s / 2;
    const double theta = 3.14159265359 / 180 * o.angle;
    const float cosA = static_cast<float>(std::cos(theta)), sinA = static_cast<float>(std::sin(theta));
    auto opaque = [&](int32_t x, int32_t y) { return x < sw && y < sh && mask(x, y) == 0; };
    PaintedBox box{s - 1, s - 1, 0, 0};
    // In tiles of 32 x 32, so that the source pixels a tile reads stay in
    // the cache whatever the angle; every pixel is computed on its own.
    constexpr int32_t kTile = 32;
    const int32_t ow = out.image.width(), oh = out.image.height();
    auto paint = [&](int32_t ox, int32_t oy) {
        const int32_t x = x0 + ox, y = y0 + oy;
        const int32_t dx = x - c, dy = y - c;
        const float sx = static_cast<float>(double(cosA) * dx - double(sinA) * dy + cx);
        const float sy = static_cast<float>(double(sinA) * dx + double(cosA) * dy + cy);
        // Far outside the source: nothing to paint (and no overflow below).
        if (!(sx > -2.0f && sy > -2.0f && sx < float(sw) + 1 && sy < float(sh) + 1)) return;
        const int32_t ix = Floor(sx), iy = Floor(sy);
        if (ix < 0 || iy < 0 || ix > sw - 1 || iy > sh - 1) return;
        const win::COLORREF c0 = image(ix, iy), m0 = mask(ix, iy);
        if (m0 == kWhite && (o.isAlpha || c0 == 0)) return;
        Rgb px = Split(c0);
        if (o.antialias) {
            const float fx = sx - float(ix), fy = sy - float(iy);
            const Rgb centre = px;
            auto neighbour = [&](int32_t nx, int32_t ny) {
                return opaque(nx, ny) ? Split(image(nx, ny)) : centre;
            };
            const Rgb right = neighbour(ix + 1, iy), below = neighbour(ix, iy + 1),
                      diag = neighbour(ix + 1, iy + 1);
            auto blend = [&](int Rgb::*ch) {
                const int32_t l = NearestOfBlend(double(1 - fy) * (centre.*ch) + double(fy) * (below.*ch));
                const int32_t r = NearestOfBlend(double(1 - fy) * (right.*ch) + double(fy) * (diag.*ch));
                return int(NearestOfBlend(double(1 - fx) * l + double(fx) * r));
            };
            px = {blend(&Rgb::r), blend(&Rgb::g), blend(&Rgb::b)};
        }
        out.image(ox, oy) = win::RGB(uint8_t(px.r), uint8_t(px.g), uint8_t(px.b));
        out.mask(ox, oy) = 0;
        box.painted = true;
        if (x < box.minX) box.minX = x;
        if (x > box.maxX) box.maxX = x;
        if (y < box.minY) box.minY = y;
        if (y > box.maxY) box.maxY = y;
    };
    for (int32_t ty = 0; ty < oh; ty += kTile)
        for (int32_t tx = 0; tx < ow; tx += kTile)
            for (int32_t oy = ty; oy < std::min(oh, ty + kTile); ++oy)
                for (int32_t ox = tx; ox < std::min(ow, tx + kTile); ++ox) paint(ox, oy);
    return box;
}

}  // namespace

ImageAndMask RotateImageByAngle(const ColourPlane& image, const ColourPlane& mask, const RotateOptions& o) {
    const int32_t sw = image.width(), sh = image.height();
    const int32_t s = RotationWorkSide(sw, sh);
    const win::COLORREF fill = o.isAlpha ? kWhite : 0;
    ImageAndMask work{ColourPlane(s, s, fill), ColourPlane(s, s, kWhite)};
    const PaintedBox pb = PaintWork(image, mask, o, s, 0, 0, work);
    const bool painted = pb.painted;
    const int32_t minX = pb.minX, minY = pb.minY, maxX = pb.maxX, maxY = pb.maxY;

    int32_t outW = s, outH = s, offX = 0, offY = 0, fromX = 0, fromY = 0;
    bool copy = true;
    if (o.center) {
        if (!painted) {
            copy = false;
        } else {
            outW = maxX - minX + 1;
            outH = maxY - minY + 1;
            fromX = minX;
            fromY = minY;
            if (o.keepSize && outW < sw) offX = vb::CInt32((sw - outW) / 2.0), outW = sw;
            if (o.keepSize && outH < sh) offY = vb::CInt32((sh - outH) / 2.0), outH = sh;
        }
    }
    ImageAndMask out{ColourPlane(outW, outH, 0), ColourPlane(outW, outH, kWhite)};
    if (!copy) return out;
    // The outW x outH block at (fromX, fromY) laid at the offsets, as far as
    // both pictures reach.
    for (int32_t y = 0; y < outH; ++y)
        for (int32_t x = 0; x < outW; ++x) {
            const int32_t tx = offX + x, ty = offY + y, wx = fromX + x, wy = fromY + y;
            if (!out.image.contains(tx, ty) || !work.image.contains(wx, wy)) continue;
            out.image(tx, ty) = work.image(wx, wy);
            out.mask(tx, ty) = work.mask(wx, wy);
        }
    return out;
}

ImageAndMask MiddleOf(const ImageAndMask& turned, int32_t w, int32_t h) {
    const int32_t dx = vb::CInt32((turned.image.width() - w) / 2.0), dy = vb::CInt32((turned.image.height() - h) / 2.0);
    return {effects::WindowOf(turned.image, dx, dy, w, h, 0), effects::WindowOf(turned.mask, dx, dy, w, h, kWhite)};
}

RotatedIcon RotateIcon(const ColourPlane& image, const ColourPlane& mask, const ColourPlane* grey, int angle,
                       bool antialias, bool center, bool applyCutoff, int cutoff) {
    const int32_t w = image.width(), h = image.height();
    RotatedIcon out;
    // In pivot mode the kept middle of the work square is all that is
    // painted; centred, the whole square is needed for its bounding box.
    const int32_t s = RotationWorkSide(w, h);
    const int32_t mx = vb::CInt32((s - w) / 2.0), my = vb::CInt32((s - h) / 2.0);
    auto turn = [&](const ColourPlane& src, bool isAlpha) {
        const RotateOptions o{angle, antialias, isAlpha, center, true};
        if (center) return MiddleOf(RotateImageByAngle(src, mask, o), w, h);
        ImageAndMask middle{ColourPlane(w, h, isAlpha ? kWhite : 0), ColourPlane(w, h, kWhite)};
        PaintWork(src, mask, o, s, mx, my, middle);
        return middle;
    };
    out.icon = turn(image, false);
    if (!grey) return out;
    // The alpha turns with the unturned mask; where the new mask is
    // transparent it is white, and any coloured pixel is made grey.
    ColourPlane g = turn(*grey, true).image;
    effects::SettleGreyAlpha(g, out.icon.mask);
    out.alpha = pix::ByteGrid(w, h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int a = int(g(x, y) & 0xFF);
            if (applyCutoff && a <= cutoff) {
                out.alpha(x, y) = 255;
                out.icon.mask(x, y) = kWhite;
                out.icon.image(x, y) = 0;
            } else {
                out.alpha(x, y) = uint8_t(a);
            }
        }
    out.grey = std::move(g);
    return out;
}

}  // namespace pix::editor
