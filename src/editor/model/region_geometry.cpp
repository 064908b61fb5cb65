#include "editor/model/region_geometry.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace pix::editor {

bool NormalizeCorners(RectF& r) {
    bool swapped = false;
    if (r.X1 > r.X2) std::swap(r.X1, r.X2), swapped = true;
    if (r.Y1 > r.Y2) std::swap(r.Y1, r.Y2), swapped = true;
    return swapped;
}

static float PixelEnd(float c1, float c2, int32_t z, int32_t iconSide, int32_t canvasSide, float p1) {
    const float zf = static_cast<float>(z);
    if (std::fabs(c2 - c1) > zf) {
        if (c2 == static_cast<float>(canvasSide - 1)) return static_cast<float>(iconSide - 1);
        return c2 / zf - 1;
    }
    return p1;
}

RectF RegionToPixels(const RectF& canvas, int32_t z, int32_t iconW, int32_t iconH, int32_t canvasW, int32_t canvasH) {
    if (z <= 0) z = 1;
    RectF p;
    p.X1 = canvas.X1 / static_cast<float>(z);
    p.Y1 = canvas.Y1 / static_cast<float>(z);
    p.X2 = PixelEnd(canvas.X1, canvas.X2, z, iconW, canvasW, p.X1);
    p.Y2 = PixelEnd(canvas.Y1, canvas.Y2, z, iconH, canvasH, p.Y1);
    return p;
}

std::string SingleText(float v) {
    if (std::nearbyint(v) == v && std::fabs(v) < 1e9f) return std::to_string(static_cast<int64_t>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

std::string RegionStatusText(const RectF& p, int32_t iconW, int32_t iconH, bool edgeGrabbed) {
    const float dx = std::fabs(p.X2 - p.X1), dy = std::fabs(p.Y2 - p.Y1);
    if ((dx < 1 && dy < 1) || edgeGrabbed) return "";
    auto side = [](float a, float b, float d) {
        return static_cast<int64_t>(std::nearbyint(b < a ? d - 1 : d + 1));
    };
    int64_t w = side(p.X1, p.X2, dx), h = side(p.Y1, p.Y2, dy);
    if (w > iconW) w = iconW;
    if (h > iconH) h = iconH;
    return "Region: Start [" + SingleText(p.X1) + ", " + SingleText(p.Y1) + "]" + "   W=" + std::to_string(w) +
           " H=" + std::to_string(h);
}

float SnapToPixel(float v, int mode, int32_t z) {
    if (z <= 0) return v;
    if (mode == 1) {
        const int64_t r = static_cast<int64_t>(std::nearbyint(v));
        // Whole-number division drops the remainder towards zero.
        return static_cast<float>(z * (r / z) + z / 2);
    }
    if (mode == 2) return std::nearbyint(v / static_cast<float>(z)) * static_cast<float>(z);
    return v;
}

static float Sgn(float v) { return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); }

void ConstrainSquare(RectF& r, float rightBound, float bottomBound) {
    float dx = std::fabs(r.X2 - r.X1), dy = std::fabs(r.Y2 - r.Y1);
    float m = dx > dy ? dx : dy;
    const float sx = Sgn(r.X2 - r.X1), sy = Sgn(r.Y2 - r.Y1);
    r.X2 = r.X1 + sx * m;
    r.Y2 = r.Y1 + sy * m;
    bool cut = false;
    if (r.X2 > rightBound) r.X2 = rightBound, cut = true;
    if (r.Y2 > bottomBound) r.Y2 = bottomBound, cut = true;
    if (!cut) return;
    dx = std::fabs(r.X2 - r.X1);
    dy = std::fabs(r.Y2 - r.Y1);
    m = dx < dy ? dx : dy;
    r.X2 = r.X1 + Sgn(r.X2 - r.X1) * m;
    r.Y2 = r.Y1 + Sgn(r.Y2 - r.Y1) * m;
}

float ComputeEllipse(float x1, float y1, float x2, float y2, Ellipse& out) {
    const float dx = std::fabs(x2 - x1);
    if (dx == 0) return 0;
    const float dy = std::fabs(y2 - y1);
    out.Aspect = std::fabs(dy / dx);
    out.Radius = (dx > dy ? dx : dy) / 2;
    out.CentreX = x1 + (x2 - x1) / 2;
    out.CentreY = y1 + (y2 - y1) / 2;
    return dx;
}

static int32_t NearEdge(int32_t side) {
    if (side > 8) return 8 - side;
    if (side > 4) return 4 - side;
    return 0;
}

DragLimits ComputeRegionDragLimits(int32_t w, int32_t h, int32_t wi, int32_t hi, int32_t z) {
    const int64_t left = NearEdge(w), top = NearEdge(h);
    const int64_t right = int64_t(wi) - w + (left < 0 ? -left : left);
    const int64_t bottom = int64_t(hi) - h + (top < 0 ? -top : top);
    auto scaled = [z](int64_t v) { return static_cast<int32_t>(v * z); };
    return {scaled(left), scaled(top), scaled(right), scaled(bottom)};
}

RectF RegionFromPicture(int32_t w, int32_t h, int32_t x, int32_t y, int32_t z) {
    const float zf = static_cast<float>(z);
    return {zf * x, zf * (x + w), zf * y, zf * (y + h)};
}

}  // namespace pix::editor
