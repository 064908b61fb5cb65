#include "editor/effects/rotate_engine.h"

#include <cmath>

namespace pix::editor {

namespace {

// A whole number from a fractional one, halves to the even neighbour.
int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

struct Rgb {
    int r, g, b;
};
Rgb Split(win::COLORREF c) { return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}; }

}  // namespace

int32_t RotationWorkSide(int32_t w, int32_t h) {
    return Nearest(std::sqrt(double(w) * w + double(h) * h) + 2);
}

EffectPair RotateImageByAngle(const EffectPicture& image, const EffectPicture& mask, const RotateOptions& o) {
    const int32_t sw = image.width, sh = image.height;
    const int32_t s = RotationWorkSide(sw, sh);
    const win::COLORREF fill = o.isAlpha ? kEffectWhite : 0;
    EffectPair work{EffectPicture(s, s, fill), EffectPicture(s, s, kEffectWhite)};
    const int32_t cx = sw / 2, cy = sh / 2, c = s / 2;
    const double theta = 3.14159265359 / 180 * o.angle;
    const float cosA = static_cast<float>(std::cos(theta)), sinA = static_cast<float>(std::sin(theta));
    auto opaque = [&](int32_t x, int32_t y) { return x < sw && y < sh && mask.at(x, y) == 0; };
    int32_t minX = s - 1, minY = s - 1, maxX = 0, maxY = 0;
    bool painted = false;
    for (int32_t y = 0; y < s; ++y)
        for (int32_t x = 0; x < s; ++x) {
            const int32_t dx = x - c, dy = y - c;
            const float sx = static_cast<float>(double(cosA) * dx - double(sinA) * dy + cx);
            const float sy = static_cast<float>(double(sinA) * dx + double(cosA) * dy + cy);
            const float fix = std::floor(sx), fiy = std::floor(sy);
            if (fix < 0 || fiy < 0 || fix > float(sw - 1) || fiy > float(sh - 1)) continue;
            const int32_t ix = int32_t(fix), iy = int32_t(fiy);
            const win::COLORREF c0 = image.at(ix, iy), m0 = mask.at(ix, iy);
            if (m0 == kEffectWhite && (o.isAlpha || c0 == 0)) continue;
            Rgb out = Split(c0);
            if (o.antialias) {
                const float fx = sx - float(ix), fy = sy - float(iy);
                const Rgb centre = out;
                auto neighbour = [&](int32_t nx, int32_t ny) {
                    return opaque(nx, ny) ? Split(image.at(nx, ny)) : centre;
                };
                const Rgb right = neighbour(ix + 1, iy), below = neighbour(ix, iy + 1),
                          diag = neighbour(ix + 1, iy + 1);
                auto blend = [&](int Rgb::*ch) {
                    const int32_t l = Nearest(double(1 - fy) * (centre.*ch) + double(fy) * (below.*ch));
                    const int32_t r = Nearest(double(1 - fy) * (right.*ch) + double(fy) * (diag.*ch));
                    return int(Nearest(double(1 - fx) * l + double(fx) * r));
                };
                out = {blend(&Rgb::r), blend(&Rgb::g), blend(&Rgb::b)};
            }
            work.image.at(x, y) = win::RGB(uint8_t(out.r), uint8_t(out.g), uint8_t(out.b));
            work.mask.at(x, y) = 0;
            painted = true;
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }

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
            if (o.keepSize && outW < sw) offX = Nearest((sw - outW) / 2.0), outW = sw;
            if (o.keepSize && outH < sh) offY = Nearest((sh - outH) / 2.0), outH = sh;
        }
    }
    EffectPair out{EffectPicture(outW, outH, 0), EffectPicture(outW, outH, kEffectWhite)};
    if (!copy) return out;
    // The outW x outH block at (fromX, fromY) laid at the offsets, as far as
    // both pictures reach.
    for (int32_t y = 0; y < outH; ++y)
        for (int32_t x = 0; x < outW; ++x) {
            const int32_t tx = offX + x, ty = offY + y, wx = fromX + x, wy = fromY + y;
            if (!out.image.contains(tx, ty) || !work.image.contains(wx, wy)) continue;
            out.image.at(tx, ty) = work.image.at(wx, wy);
            out.mask.at(tx, ty) = work.mask.at(wx, wy);
        }
    return out;
}

EffectPair MiddleOf(const EffectPair& turned, int32_t w, int32_t h) {
    const int32_t dx = Nearest((turned.image.width - w) / 2.0), dy = Nearest((turned.image.height - h) / 2.0);
    return {Window(turned.image, dx, dy, w, h, 0), Window(turned.mask, dx, dy, w, h, kEffectWhite)};
}

RotatedIcon RotateIcon(const EffectPicture& image, const EffectPicture& mask, const EffectPicture* grey, int angle,
                       bool antialias, bool center, bool applyCutoff, int cutoff) {
    const int32_t w = image.width, h = image.height;
    RotatedIcon out;
    out.icon = MiddleOf(RotateImageByAngle(image, mask, {angle, antialias, false, center, true}), w, h);
    if (!grey) return out;
    // The alpha turns with the unturned mask; where the new mask is
    // transparent it is white, and any coloured pixel is made grey.
    const EffectPair turned = RotateImageByAngle(*grey, mask, {angle, antialias, true, center, true});
    const int32_t dx = Nearest((turned.image.width - w) / 2.0), dy = Nearest((turned.image.height - h) / 2.0);
    EffectPicture g = Window(turned.image, dx, dy, w, h, 0);
    SettleGreyAlpha(g, out.icon.mask);
    out.alpha = pix::ByteGrid(w, h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int a = int(g.at(x, y) & 0xFF);
            if (applyCutoff && a <= cutoff) {
                out.alpha(x, y) = 255;
                out.icon.mask.at(x, y) = kEffectWhite;
                out.icon.image.at(x, y) = 0;
            } else {
                out.alpha(x, y) = uint8_t(a);
            }
        }
    out.grey = std::move(g);
    return out;
}

}  // namespace pix::editor
