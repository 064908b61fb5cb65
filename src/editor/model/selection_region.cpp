#include "editor/model/selection_region.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/invert_pen.h"

namespace pix::editor {

namespace {

using win::kWhite;

int32_t Round(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

// P.X1, P.Y1 and the size w x h of a pixel rectangle.
struct PixelBox {
    int32_t x, y, w, h;
};
PixelBox BoxOf(const RectF& p) {
    return {Round(p.X1), Round(p.Y1), Round(p.X2 - p.X1 + 1), Round(p.Y2 - p.Y1 + 1)};
}

}  // namespace

uint32_t PixelAt(const win::Bitmap& b, int32_t x, int32_t y) {
    const uint8_t* q = b.row(y) + 4 * x;
    return q[0] | (q[1] << 8) | (q[2] << 16);
}

void PutPixel(win::Bitmap& b, int32_t x, int32_t y, uint32_t rgb) {
    uint8_t* q = b.row(y) + 4 * x;
    q[0] = rgb & 255, q[1] = (rgb >> 8) & 255, q[2] = (rgb >> 16) & 255, q[3] = 0;
}

std::unique_ptr<win::Bitmap> NewBitmap32(int32_t w, int32_t h) {
    auto b = std::make_unique<win::Bitmap>();
    b->width = std::max(w, 0);
    b->height = std::max(h, 0);
    b->bpp = 32;
    b->stride = 4 * b->width;
    b->topDown = true;
    b->bits.assign(static_cast<size_t>(b->stride) * b->height, 0);
    return b;
}

PixelGrid GridFromBitmap(const win::Bitmap& b) {
    PixelGrid g(b.width, b.height, 0);
    if (b.bpp != 32) return g;
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) g(x, y) = PixelAt(b, x, y);
    return g;
}

void GridToBitmap(const PixelGrid& g, win::Bitmap& b) {
    if (b.bpp != 32) return;
    const int32_t w = std::min(g.width(), b.width), h = std::min(g.height(), b.height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) PutPixel(b, x, y, g(x, y));
}

std::vector<uint8_t> RegionCopyPicture(const PixelGrid& image, const PixelGrid& mask) {
    const int32_t w = std::min(image.width(), mask.width()), h = std::min(image.height(), mask.height());
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(w) * h * 4);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t m = mask(x, y);
            const uint32_t c = m == kWhite ? 0xC0C0C0u : ((kWhite & m) ^ image(x, y));
            out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
        }
    return out;
}

std::vector<uint8_t> AlphaBlendedPicture(const win::Bitmap& image, const win::Bitmap& mask, const pix::ByteGrid& alpha,
                                         uint32_t background) {
    std::vector<uint8_t> out;
    if (image.bpp != 32 || alpha.width() != image.width || alpha.height() != image.height) return out;
    if (mask.width != image.width || mask.height != image.height) return out;
    out.reserve(static_cast<size_t>(image.width) * image.height * 4);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t c = PixelAt(image, x, y), a = PixelAt(mask, x, y) == 0 ? alpha(x, y) : 0;
            for (int shift : {0, 8, 16}) {
                const uint32_t fg = (c >> shift) & 255, bg = (background >> shift) & 255;
                out.push_back(static_cast<uint8_t>((fg * a + bg * (255 - a) + 127) / 255));
            }
            out.push_back(0);
        }
    return out;
}

void InvertDottedLine(win::HDC dc, int x1, int y1, int x2, int y2) {
    WithInvertPen(dc, win::PS_DOT, [&] {
        win::MoveToEx(dc, x1, y1, nullptr);
        win::LineTo(dc, x2, y2);
    });
}

void InvertDottedBox(win::HDC dc, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    WithInvertPen(dc, win::PS_DOT, [&] { win::Rectangle(dc, x1, y1, x2 + 1, y2 + 1); });
}

win::RECT CircleBox(float cx, float cy, float radius, float aspect) {
    float rx = radius, ry = radius;
    if (aspect < 1) ry = radius * aspect;
    else if (aspect > 0) rx = radius / aspect;
    return {Round(cx - rx), Round(cy - ry), Round(cx + rx) + 1, Round(cy + ry) + 1};
}

void InvertDottedEllipse(win::HDC dc, float cx, float cy, float radius, float aspect) {
    const win::RECT r = CircleBox(cx, cy, radius, aspect);
    WithInvertPen(dc, win::PS_DOT, [&] { win::Ellipse(dc, r.left, r.top, r.right, r.bottom); });
}

// ------------------------------------------------------------ geometry

void SelectionRegion::SetView(int32_t zoom, int32_t iconW, int32_t iconH) {
    z_ = zoom > 0 ? zoom : 1;
    iconW_ = std::max(iconW, 0);
    iconH_ = std::max(iconH, 0);
}

void SelectionRegion::RegionToPixels() {
    RegionPixelRect = pix::editor::RegionToPixels(RegionCanvasRect, z_, iconW_, iconH_, CanvasWidth(), CanvasHeight());
}

bool SelectionRegion::NormalizeRegion() {
    if (!NormalizeCorners(RegionCanvasRect)) return false;
    RegionToPixels();
    return true;
}

void SelectionRegion::ShowRegionStatus() {
    Label = RegionStatusText(RegionPixelRect, iconW_, iconH_, RegionEdgeGrabbed);
}

void SelectionRegion::SetDragAnchor(float x, float y) {
    DragAnchor = {x, y};
    DragOffset = {0, 0};
}

void SelectionRegion::ComputeRegionDragLimits() {
    RegionDragLimits = pix::editor::ComputeRegionDragLimits(ImageRegion.width(), ImageRegion.height(), iconW_, iconH_, z_);
}

void SelectionRegion::RegionFromPicture(int32_t w, int32_t h, int32_t x, int32_t y) {
    RegionPixelRect.X1 = static_cast<float>(x);
    RegionPixelRect.Y1 = static_cast<float>(y);
    RegionCanvasRect = pix::editor::RegionFromPicture(w, h, x, y, z_);
}

// ------------------------------------------------------------ pixels

void SelectionRegion::CaptureRegion(RegionPlanes& planes) {
    RegionChanged = false;
    RegionToPixels();
    const PixelBox p = BoxOf(RegionPixelRect);
    const int32_t w = std::max(p.w, 0), h = std::max(p.h, 0);
    win::Bitmap& image = *planes.image;
    win::Bitmap& mask = *planes.mask;
    auto inIcon = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < image.width && y < image.height; };

    if (planes.alpha && !RegionFloating) {
        AlphaRegion.resize(w, h, 255);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (planes.alpha->contains(p.x + x, p.y + y)) {
                    AlphaRegion(x, y) = (*planes.alpha)(p.x + x, p.y + y);
                    (*planes.alpha)(p.x + x, p.y + y) = 255;
                }
    }
    ImageSnap = GridFromBitmap(image);
    MaskSnap = GridFromBitmap(mask);
    // Only opaque pixels are lifted; the rest of the region stays transparent.
    ImageRegion.resize(w, h, 0);
    MaskRegion.resize(w, h, kWhite);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t ix = p.x + x, iy = p.y + y;
            if (!inIcon(ix, iy)) continue;
            if (PixelAt(mask, ix, iy) == 0) {
                ImageRegion(x, y) = PixelAt(image, ix, iy);
                MaskRegion(x, y) = 0;
            }
            if (ImageSnap.contains(ix, iy)) ImageSnap(ix, iy) = 0, MaskSnap(ix, iy) = kWhite;
        }
    ComputeRegionDragLimits();
    SetDragAnchor(RegionCanvasRect.X1, RegionCanvasRect.Y1);
    TimerEnabled = true;
}

void SelectionRegion::PlaceRegionPixels(RegionPlanes& planes) {
    RegionToPixels();
    win::Bitmap& image = *planes.image;
    win::Bitmap& mask = *planes.mask;
    GridToBitmap(ImageSnap, image);
    GridToBitmap(MaskSnap, mask);
    const PixelBox p = BoxOf(RegionPixelRect);
    const int32_t w = std::min(p.w, ImageRegion.width()), h = std::min(p.h, ImageRegion.height());
    // Only the part of the region over the icon is drawn.
    const int32_t x0 = std::max(0, -p.x), y0 = std::max(0, -p.y);
    const int32_t x1 = std::min(w, image.width - p.x), y1 = std::min(h, image.height - p.y);
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t ix = p.x + x, iy = p.y + y;
            const uint32_t ri = ImageRegion(x, y), rm = MaskRegion(x, y);
            if (RegionTransparent) {
                PutPixel(image, ix, iy, (PixelAt(image, ix, iy) & rm) ^ ri);
                PutPixel(mask, ix, iy, PixelAt(mask, ix, iy) & rm);
            } else {
                PutPixel(image, ix, iy, ri);
                PutPixel(mask, ix, iy, rm);
            }
        }
    RegionChanged = true;
}

void SelectionRegion::PlaceFloating(RegionPlanes& planes, PixelGrid image, PixelGrid mask, int32_t x, int32_t y,
                                    bool transparent) {
    ImageRegion = std::move(image);
    MaskRegion = std::move(mask);
    RegionFromPicture(ImageRegion.width(), ImageRegion.height(), x, y);
    ComputeRegionDragLimits();
    SetDragAnchor(RegionCanvasRect.X1, RegionCanvasRect.Y1);
    RegionExists = true;
    RegionFloating = true;
    RegionTransparent = transparent;
    ImageSnap = GridFromBitmap(*planes.image);
    MaskSnap = GridFromBitmap(*planes.mask);
    PlaceRegionPixels(planes);
    TimerEnabled = true;
}

void SelectionRegion::WriteBackAlpha(RegionPlanes& planes) {
    if (!planes.alpha || RegionFloating || AlphaRegion.width() != ImageRegion.width() ||
        AlphaRegion.height() != ImageRegion.height())
        return;
    const PixelBox p = BoxOf(RegionPixelRect);
    for (int32_t y = 0; y < std::min(p.h, AlphaRegion.height()); ++y)
        for (int32_t x = 0; x < std::min(p.w, AlphaRegion.width()); ++x)
            if (planes.alpha->contains(p.x + x, p.y + y)) (*planes.alpha)(p.x + x, p.y + y) = AlphaRegion(x, y);
}

bool SelectionRegion::CommitRegion(RegionPlanes& planes) {
    if (!RegionExists) return false;
    RegionToPixels();
    WriteBackAlpha(planes);
    return RegionChanged;
}

void SelectionRegion::Reset() {
    RegionExists = RegionChanged = RegionFloating = RegionTransformed = TextRegionPending = false;
    RegionEdgeGrabbed = false;
    RegionCanvasRect = {};
    RegionPixelRect = {};
    AlphaRegion.clear();
    Label.clear();
}

bool SelectionRegion::Timer1Tick() {
    if (!RegionExists) {
        TimerEnabled = false;
        return false;
    }
    RectF r = RegionCanvasRect;
    NormalizeCorners(r);
    // The outline of a region 11 canvas pixels or less across does not blink.
    if ((r.X2 - 1) - r.X1 <= 10 || (r.Y2 - 1) - r.Y1 <= 10) return true;
    MarchingAntsPhase = 1 - MarchingAntsPhase;
    // Every second tick inverts the ring: 600 ms inverted, 600 ms as it was.
    if (MarchingAntsPhase == 1) AntsInverted = !AntsInverted;
    return true;
}

void SelectionRegion::PaintOverlay(win::HDC dc, bool drawing) const {
    if (!RegionExists && !drawing) return;
    RectF r{std::nearbyint(RegionCanvasRect.X1), std::nearbyint(RegionCanvasRect.X2),
            std::nearbyint(RegionCanvasRect.Y1), std::nearbyint(RegionCanvasRect.Y2)};
    NormalizeCorners(r);
    const int a = static_cast<int>(r.X1), b = static_cast<int>(r.X2), c = static_cast<int>(r.Y1),
              d = static_cast<int>(r.Y2);
    // The frame's left and top sides lie one canvas pixel inside the region,
    // its right and bottom sides on the region's last column and row.
    InvertDottedBox(dc, a + 1, c + 1, b - 1, d - 1);
    if (!RegionExists || !AntsInverted || (b - 1) - a <= 10 || (d - 1) - c <= 10) return;
    // The outermost ring of the region's canvas pixels.
    WithInvertPen(dc, win::PS_SOLID, [&] { win::Rectangle(dc, a, c, b, d); });
}

}  // namespace pix::editor
