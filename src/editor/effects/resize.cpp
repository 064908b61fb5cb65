/*
 * Resizes an icon's image, mask and optional grey alpha picture to a square of n pixels, and
 * rewrites its record to match. ResizeIcon drives the work: it sends the planes either through
 * ResizeNearest, which passes them through a 32-bpp bitmap, or through StretchMask and
 * ResizeImageBilinear. The new mask has to be finished first, because it decides which image
 * pixels are blackened and how the grey picture is settled. WriteResizedRecord is separate and
 * touches only the record.
 */
#include "editor/effects/resize.h"

#include <cmath>

#include "bitmap/basWyGDIProc.h"
#include "bitmap/clsWyDIB.h"
#include "editor/model/source_name.h"
#include "platform/vb.h"

namespace pix::editor {

using effects::kWhite;

const std::array<const char*, 7> kResizeSizeItems = {" 16 x 16", " 24 x 24", " 32 x 32", " 48 x 48",
                                                     " 64 x 64", " 96 x 96", " 128 x 128"};

namespace {

constexpr std::array<int32_t, 7> kEdges = {16, 24, 32, 48, 64, 96, 128};

int Channel(win::COLORREF c, int k) { return int((c >> (8 * k)) & 0xFF); }


// The picture drawn into a 32-bpp bitmap through a picture box's device.
bool ToDIB(const ColourPlane& p, win::COLORREF back, clsWyDIB& dib) {
    if (!dib.CreateBlankDIB(p.width(), p.height(), 32, back, false)) return false;
    pix::PictureBox box;
    effects::PutPlane(p, box);
    return win::BitBlt(dib.DIBhDC(), 0, 0, p.width(), p.height(), box.hDC(), 0, 0, win::SRCCOPY);
}

}  // namespace

int32_t ResizeTargetEdge(int listIndex) {
    return listIndex >= 0 && listIndex < 6 ? kEdges[size_t(listIndex)] : 128;
}

// The search starts at index 2, so widths 16 and 24 give -1 although they are valid targets; 32
// gives 2 and 128 gives 6.
int ResizeListIndexOf(int32_t width) {
    for (int i = 2; i < 7; ++i)
        if (kEdges[size_t(i)] == width) return i;
    return -1;
}

ColourPlane ResizeImageBilinear(const ColourPlane& src, const ColourPlane& mask, int32_t w2, int32_t h2,
                                  win::COLORREF screen) {
    ColourPlane out(w2, h2);
    const int32_t w = src.width(), h = src.height();
    if (w < 1 || h < 1 || mask.width() != w || mask.height() != h) return out;
    // Dividing by w2 rather than w2 - 1 keeps the base sample short of the last column when w > 1.
    // From 32 to 16 the ratio is 1.9375, so the last target column reads 29.0625: columns 29 and
    // 30, weighted 0.9375 and 0.0625.
    const float rx = static_cast<float>(double(w - 1) / w2), ry = static_cast<float>(double(h - 1) / h2);
    auto transparent = [&](int32_t x, int32_t y) { return mask(x, y) == kWhite; };
    for (int32_t i = 0; i < h2; ++i) {
        const float fy = ry * float(i);
        const int32_t y = int32_t(std::floor(fy));
        const float dy = fy - float(y);
        for (int32_t j = 0; j < w2; ++j) {
            const float fx = rx * float(j);
            const int32_t x = int32_t(std::floor(fx));
            const float dx = fx - float(x);
            // The base colour is settled before its neighbours because they fall back to it. With
            // all three neighbours transparent the result is therefore exactly p1, and no hidden
            // colour leaks in.
            const win::COLORREF p1 = transparent(x, y) ? screen : src(x, y);
            auto sample = [&](int32_t sx, int32_t sy) {
                // Inside by the ratios: x + 1 <= w - 1; a 1-pixel side repeats itself.
                sx = sx < w ? sx : w - 1;
                sy = sy < h ? sy : h - 1;
                return transparent(sx, sy) ? p1 : src(sx, sy);
            };
            const win::COLORREF p2 = sample(x + 1, y), p3 = sample(x, y + 1), p4 = sample(x + 1, y + 1);
            int c[3];
            for (int k = 0; k < 3; ++k) {
                // Blends down the two columns first, then across, rounding at each stage; blending
                // in one go could round differently. With dy = 0.5, p1 = 100 and p3 = 200 give a =
                // 150; p2 = p4 = 50 give b = 50; dx = 0.25 then yields 125.
                const int32_t a = vb::CInt32(double(1 - dy) * Channel(p1, k) + double(dy) * Channel(p3, k));
                const int32_t b = vb::CInt32(double(1 - dy) * Channel(p2, k) + double(dy) * Channel(p4, k));
                const int32_t v = vb::CInt32(double(1 - dx) * a + double(dx) * b);
                c[k] = v < 0 ? 0 : v > 255 ? 255 : v;
            }
            out(j, i) = win::RGB(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]));
        }
    }
    return out;
}

// The result comes back through a picture box so that it can be read as a plane. A failure at any
// step, or a bitmap of another size than asked for, gives nullopt.
std::optional<ColourPlane> ResizeNearest(const ColourPlane& src, int32_t w2, int32_t h2, win::COLORREF back) {
    clsWyDIB dib;
    if (!ToDIB(src, back, dib)) return std::nullopt;
    if (!basWyGDIProc::ResizeDIBGdiPlus(dib, w2, h2, false, back, false, false)) return std::nullopt;
    if (dib.DIBWidth() != w2 || dib.DIBHeight() != h2) return std::nullopt;
    pix::PictureBox box;
    box.SetInnerSize(w2, h2);
    if (!win::BitBlt(box.hDC(), 0, 0, w2, h2, dib.DIBhDC(), 0, 0, win::SRCCOPY)) return std::nullopt;
    return effects::ReadPlane(box);
}

// Since black marks opaque pixels, shrinking favours them: from 32 to 16, one opaque pixel in a 2
// x 2 block makes the target opaque, so thin lines survive.
ColourPlane StretchMask(const ColourPlane& mask, int32_t w2, int32_t h2) {
    pix::PictureBox from, to;
    effects::PutPlane(mask, from);
    to.SetInnerSize(w2, h2);
    win::SetStretchBltMode(to.hDC(), win::BLACKONWHITE);
    win::StretchBlt(to.hDC(), 0, 0, w2, h2, from.hDC(), 0, 0, mask.width(), mask.height(), win::SRCCOPY);
    return effects::ReadPlane(to);
}

std::optional<ResizedIcon> ResizeIcon(const ColourPlane& image, const ColourPlane& mask,
                                      const ColourPlane* grey, int32_t n, bool useNearest) {
    if (image.width() < 1 || image.height() < 1 || mask.width() != image.width() || mask.height() != image.height() || n < 1)
        return std::nullopt;
    ResizedIcon out;
    // Image and mask both take the nearest-neighbour path, with no blending of mask values. On the
    // other path the mask is stretched on its own, so a target can be opaque although its base
    // sample was transparent; the white passed as `screen` then enters its colour.
    if (useNearest) {
        auto m = ResizeNearest(mask, n, n, kWhite);
        auto i = ResizeNearest(image, n, n, 0);
        if (!m || !i) return std::nullopt;
        out.icon = {std::move(*i), std::move(*m)};
    } else {
        out.icon.mask = StretchMask(mask, n, n);
        out.icon.image = ResizeImageBilinear(image, mask, n, n, kWhite);
    }
    if (out.icon.image.width() != n || out.icon.image.height() != n || out.icon.mask.width() != n || out.icon.mask.height() != n) return std::nullopt;
    // Transparent pixels of the result are black in the image.
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
            if (out.icon.mask(x, y) == kWhite) out.icon.image(x, y) = 0;
    // The bilinear path reads the source mask, which matches the unscaled grey picture, while
    // SettleGreyAlpha takes the new mask, which matches the resized one. A failure here also
    // discards the finished image and mask, so the caller gets all or nothing.
    if (grey) {
        // A transparent base sample counts as alpha 0.
        std::optional<ColourPlane> g =
            useNearest ? ResizeNearest(*grey, n, n, 0) : std::optional(ResizeImageBilinear(*grey, mask, n, n, 0));
        if (!g || g->width() != n || g->height() != n) return std::nullopt;
        effects::SettleGreyAlpha(*g, out.icon.mask);
        out.grey = std::move(g);
    }
    return out;
}

// The old size comes in as parameters because the record's own Width and Height are overwritten
// first: going from 48 to 32 leaves Width at 32 and Source at "Modified size 48x48".
void WriteResizedRecord(ContainerRecord& r, int32_t oldWidth, int32_t oldHeight, int32_t n, int32_t colours,
                        int16_t bits) {
    r.Width = r.Height = static_cast<int16_t>(n);
    r.ColorCount = r.DataColorCount = colours;
    r.BitCount = r.DataBitCount = bits;
    r.EntryDisagrees = false;
    r.Source = "Modified size " + std::to_string(oldWidth) + "x" + std::to_string(oldHeight);
    KeepSourceName(r);  // its files are still proposed under the original's name
    r.FileSpec = "(Orig size modified)";
    r.IsMultiItem = false;
    r.ItemIndex = 0;
    r.IsCursor = false;
    r.HotspotX = r.HotspotY = 0;
    r.NotFromIconFile = false;
    r.Changed = true;
    r.HasAlpha = bits == 32;
}

}  // namespace pix::editor
