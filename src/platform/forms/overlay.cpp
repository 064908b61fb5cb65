// Overlay drawing through the software device.
#include "platform/forms/overlay.h"

#include <algorithm>
#include <vector>

#include "platform/invert_pen.h"

namespace pix::overlay {

namespace {
// The outline pixels of a rectangle, clockwise from the top left corner.
std::vector<win::POINT> Outline(const win::RECT& r) {
    std::vector<win::POINT> pts;
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    if (rr < l || b < t) return pts;
    for (int x = l; x <= rr; ++x) pts.push_back({x, t});
    for (int y = t + 1; y <= b; ++y) pts.push_back({rr, y});
    if (b > t)
        for (int x = rr - 1; x >= l; --x) pts.push_back({x, b});
    if (rr > l)
        for (int y = b - 1; y > t; --y) pts.push_back({l, y});
    return pts;
}

}  // namespace

void InvertBox(win::HDC dc, const win::RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    win::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, win::DSTINVERT);
}

void InvertFrame(win::HDC dc, const win::RECT& r, int width) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0 || width <= 0) return;
    const int t = std::min({width, (w + 1) / 2, (h + 1) / 2});
    if (2 * t >= h || 2 * t >= w) {
        InvertBox(dc, r);  // nothing inside the frame
        return;
    }
    // Four strips that do not overlap, so no pixel is inverted twice.
    InvertBox(dc, {r.left, r.top, r.right, r.top + t});
    InvertBox(dc, {r.left, r.bottom - t, r.right, r.bottom});
    InvertBox(dc, {r.left, r.top + t, r.left + t, r.bottom - t});
    InvertBox(dc, {r.right - t, r.top + t, r.right, r.bottom - t});
}

void InvertLine(win::HDC dc, int x1, int y1, int x2, int y2) {
    WithInvertPen(dc, win::PS_SOLID, [&] {
        win::MoveToEx(dc, x1, y1, nullptr);
        win::LineTo(dc, x2, y2);
    });
}

void InvertEllipse(win::HDC dc, const win::RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // An arc all the way round: the outline alone, whatever the brush.
    const int midY = (r.top + r.bottom) / 2;
    WithInvertPen(dc, win::PS_SOLID, [&] { win::Arc(dc, r.left, r.top, r.right, r.bottom, r.right, midY, r.right, midY); });
}

void MarchingAnts(win::HDC dc, const win::RECT& r, int phase, int dash) {
    if (dash <= 0) dash = 1;
    const std::vector<win::POINT> pts = Outline(r);
    const int period = 2 * dash;
    const int shift = ((phase % period) + period) % period;
    for (size_t i = 0; i < pts.size(); ++i) {
        const bool black = ((static_cast<int>(i % period) + period - shift) % period) < dash;
        win::SetPixelV(dc, pts[i].x, pts[i].y, black ? win::RGB(0, 0, 0) : win::RGB(255, 255, 255));
    }
}

}  // namespace pix::overlay
