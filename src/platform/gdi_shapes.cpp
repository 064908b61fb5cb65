// Lines, rectangles, ellipses, arcs, polygons, rectangle fills and flood fill.
//
// Lines: from (x0, y0) to (x1, y1) with n = max(|dx|, |dy|) steps along the
// major axis; step i (0 <= i < n) sets the pixel whose minor coordinate is
// the start's plus round_half_up(i * |d_minor| / n) in the minor direction.
// The end point (i = n) is not drawn. A pen wider than 1 covers every pixel
// whose centre lies within width / 2 of the segment between the centres of
// the end pixels (round caps). Dashed styles apply to 1-pixel pens: the
// pattern counts drawn pixels from the start of each call; gaps take the
// background colour in OPAQUE mode. A geometric pen wider than 1 keeps its
// dashes too: dash, dot and gap are 3, 1 and 1 pen widths, measured along
// the line from the start of each call, and each dash has the pen's ends
// (flat ends stop at the dash, square ones half a width beyond it, round
// ones are half discs); the gaps stay untouched. A rectangle (not rounded)
// outlined so runs the dashes along the middle of its outline's ring.
//
// Closed shapes (Rectangle, Ellipse, RoundRect, Chord, Pie) cover the pixels
// of their box with the right and bottom edges excluded (see the rules in
// gdi_regions.cpp). The pen outline lies inside the shape: the pixels that
// are removed by eroding the shape `pen width` times (4-neighbour erosion);
// the brush fills what remains. Without a pen (PS_NULL) the shape is one
// pixel smaller on the right and bottom and filled with the brush.
#include <cmath>

#include "platform/gdi_internal.h"

namespace win {
namespace gdi {

namespace {

const int kDash[] = {18, 6};
const int kDot[] = {3, 3};
const int kDashDot[] = {9, 6, 3, 6};
const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
// The dashes of geometric pens, in pen widths.
const int kWideDash[] = {3, 1};
const int kWideDot[] = {1, 1};
const int kWideDashDot[] = {3, 1, 1, 1};
const int kWideDashDotDot[] = {3, 1, 1, 1, 1, 1};

bool PenIsNull(const DeviceContext* dc) { return !dc->pen || dc->pen->style == PS_NULL; }
bool BrushIsNull(const DeviceContext* dc) { return !dc->brush || dc->brush->style == BS_NULL; }

// A geometric pen with a dashed style: wider than a pixel, it keeps its dashes.
bool DashedGeometric(const Pen& pen) { return pen.geometric && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT; }

// Pixels of the thin line from a to b (b excluded), in order, keeping only
// the steps that fall inside `lim` (the pattern index of each step is its
// position `i` from the start). `index` receives the step numbers.
void ThinLine(POINT a, POINT b, std::vector<POINT>& out, const Limits& lim, std::vector<int64_t>* index = nullptr) {
    int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int64_t n = std::max(adx, ady);
    if (n == 0) return;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    bool xMajor = adx >= ady;
    int64_t dm = xMajor ? ady : adx;
    auto minorOff = [&](int64_t i) { return (2 * i * dm + n) / (2 * n); };
    auto pointAt = [&](int64_t i) {
        return xMajor ? POINT{static_cast<int32_t>(a.x + sx * i), static_cast<int32_t>(a.y + sy * minorOff(i))}
                      : POINT{static_cast<int32_t>(a.x + sx * minorOff(i)), static_cast<int32_t>(a.y + sy * i)};
    };
    auto inside = [&](const POINT& p) { return p.x >= lim.x0 && p.x < lim.x1 && p.y >= lim.y0 && p.y < lim.y1; };
    // Both coordinates move monotonically with i, so the steps inside the
    // limits form one run: find it by bisection on each coordinate.
    auto firstAtLeast = [&](auto pred) {  // smallest i in [0, n] with pred(i), pred monotone false->true
        int64_t lo = 0, hi = n;
        while (lo < hi) {
            int64_t mid = lo + (hi - lo) / 2;
            if (pred(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    auto coordRange = [&](auto coord, int dir, int32_t lo, int32_t hi, int64_t& i0, int64_t& i1) {
        // Steps with lo <= coord(i) < hi, coord monotone in direction dir.
        if (dir > 0) {
            i0 = std::max(i0, firstAtLeast([&](int64_t i) { return coord(i) >= lo; }));
            i1 = std::min(i1, firstAtLeast([&](int64_t i) { return coord(i) >= hi; }));
        } else {
            i0 = std::max(i0, firstAtLeast([&](int64_t i) { return coord(i) < hi; }));
            i1 = std::min(i1, firstAtLeast([&](int64_t i) { return coord(i) < lo; }));
        }
    };
    int64_t i0 = 0, i1 = n;
    coordRange([&](int64_t i) { return int64_t(pointAt(i).x); }, sx, lim.x0, lim.x1, i0, i1);
    coordRange([&](int64_t i) { return int64_t(pointAt(i).y); }, sy, lim.y0, lim.y1, i0, i1);
    if (i0 >= i1) return;
    CountWork((i1 - i0) * work::kLinePixel);
    out.reserve(out.size() + static_cast<size_t>(i1 - i0));
    for (int64_t i = i0; i < i1; ++i) {
        POINT p = pointAt(i);
        if (!inside(p)) continue;
        out.push_back(p);
        if (index) index->push_back(i);
    }
}

// Pixels whose centre is within w / 2 of the segment a-b (centres), inside `lim`;
// with flat ends (`round` false), only those whose centre lies between the
// ends, across the segment. The set is convex, so each row holds one run:
// its ends come from the outline (the two end discs and the band between
// them) and are settled with the exact distance test. Only the rows of the
// band inside `lim` are visited, at a few tests each.
Spans ThickLine(POINT a, POINT b, int w, const Limits& lim, bool round = true) {
    Spans s;
    const double r = w / 2.0, r2 = r * r + 1e-9;
    int64_t pad = (int64_t(w) + 1) / 2 + 1;
    const int64_t lx0 = std::max<int64_t>(std::min(a.x, b.x) - pad, lim.x0);
    const int64_t lx1 = std::min<int64_t>(std::max(a.x, b.x) + pad, lim.x1 - 1);
    int y0 = Saturate(std::max<int64_t>(std::min(a.y, b.y) - pad, lim.y0));
    int y1 = Saturate(std::min<int64_t>(std::max(a.y, b.y) + pad, lim.y1 - 1));
    // A band wholly beside the limits (left, right, above or below) has no
    // row to visit.
    if (lx0 > lx1 || y0 > y1) return s;
    const double vx = double(b.x) - a.x, vy = double(b.y) - a.y, len2 = vx * vx + vy * vy, len = std::sqrt(len2);
    if (!round && len2 == 0) return s;
    auto inside = [&](int64_t x, int y) {
        double px = double(x) - a.x, py = double(y) - a.y;
        double t = len2 > 0 ? (px * vx + py * vy) / len2 : 0.0;
        if (!round && (t < 0 || t > 1)) return false;
        t = std::clamp(t, 0.0, 1.0);
        double ex = px - t * vx, ey = py - t * vy;
        return ex * ex + ey * ey <= r2;
    };
    // The run of row y in real numbers: the union of three overlapping intervals.
    auto outline = [&](int y, double& lo, double& hi) {
        lo = 1e300, hi = -1e300;
        auto add = [&](double l, double h) {
            if (l <= h) lo = std::min(lo, l), hi = std::max(hi, h);
        };
        for (const POINT& c : {a, b}) {
            if (!round) break;
            double dy = double(y) - c.y;
            if (dy * dy <= r * r) {
                double h = std::sqrt(r * r - dy * dy);
                add(c.x - h, c.x + h);
            }
        }
        if (len2 == 0) return;
        double dy = double(y) - a.y;
        double bl = -1e300, bh = 1e300;  // within r of the line
        if (vy != 0) {
            double xc = a.x + vx * dy / vy, half = r * len / std::fabs(vy);
            bl = xc - half, bh = xc + half;
        } else if (std::fabs(dy) > r) {
            return;
        }
        if (vx != 0) {  // projection on the segment
            double p0 = a.x - dy * vy / vx, p1 = a.x + (len2 - dy * vy) / vx;
            bl = std::max(bl, std::min(p0, p1)), bh = std::min(bh, std::max(p0, p1));
        } else if (dy * vy < 0 || dy * vy > len2) {
            return;
        }
        add(bl, bh);
    };
    int64_t tests = 0;
    auto in = [&](int64_t x, int y) {
        ++tests;
        return inside(x, y);
    };
    for (int y = y0; y <= y1; ++y) {
        if (WorkSpent()) break;
        double lo, hi;
        outline(y, lo, hi);
        if (lo > hi) continue;
        int64_t x0 = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(std::max(lo, -1e15) - 1e-6)), lx0, lx1);
        int64_t x1 = std::clamp<int64_t>(static_cast<int64_t>(std::floor(std::min(hi, 1e15) + 1e-6)), lx0, lx1);
        while (x0 <= x1 && !in(x0, y)) ++x0;
        if (x0 > x1) continue;
        while (x0 > lx0 && in(x0 - 1, y)) --x0;
        while (x1 > x0 && !in(x1, y)) --x1;
        while (x1 < lx1 && in(x1 + 1, y)) ++x1;
        s.push_back(Span{y, static_cast<int32_t>(x0), static_cast<int32_t>(x1 + 1)});
    }
    CountWork((int64_t{y1} - y0 + 1) * work::kCurveRow + tests * work::kWideLineRow / 8);
    return s;
}

// Draws a chain of device points with the DC's pen (each segment's end
// point excluded unless `closed` brings the chain back to its start).
void StrokeChain(DeviceContext* dc, const std::vector<POINT>& pts, bool closed) {
    if (PenIsNull(dc) || pts.empty()) return;
    CountWork(work::kCall);
    const Pen& pen = *dc->pen;
    size_t segs = closed ? pts.size() : pts.size() - 1;
    const Limits lim = DrawLimits(dc, pen.width);
    if (pen.width > 1) {
        // Wide pens are cut to the bitmap before they are rasterised.
        const Limits cut = DrawLimits(dc, 0);
        // Runs are merged as they pile up, so a long chain costs no more
        // memory than the rows it covers.
        Spans all;
        size_t merged = 0;
        const size_t rows = static_cast<size_t>(std::max(1, cut.y1 - cut.y0));
        auto add = [&](const Spans& t) {
            all.insert(all.end(), t.begin(), t.end());
            if (all.size() > 2 * merged + 4 * rows) {
                Normalize(all);
                merged = all.size();
            }
        };
        const int* dashes = nullptr;
        int dashCount = 0;
        if (DashedGeometric(pen)) switch (pen.style) {
            case PS_DASH: dashes = kWideDash, dashCount = 2; break;
            case PS_DOT: dashes = kWideDot, dashCount = 2; break;
            case PS_DASHDOT: dashes = kWideDashDot, dashCount = 4; break;
            case PS_DASHDOTDOT: dashes = kWideDashDotDot, dashCount = 6; break;
            default: break;
        }
        if (!dashes) {
            for (size_t i = 0; i < segs && !WorkSpent(); ++i) add(ThickLine(pts[i], pts[(i + 1) % pts.size()], pen.width, cut));
        } else {
            const double w = pen.width;
            double period = 0;
            for (int k = 0; k < dashCount; ++k) period += dashes[k] * w;
            const bool round = pen.endCap == PS_ENDCAP_ROUND;
            const double cap = pen.endCap == PS_ENDCAP_SQUARE ? w / 2 : 0;
            double along = 0;  // length of the chain before this segment
            for (size_t i = 0; i < segs && !WorkSpent(); ++i) {
                const POINT a = pts[i], b = pts[(i + 1) % pts.size()];
                const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::hypot(dx, dy);
                if (len == 0) continue;
                // Only the part of the segment within a pen's width of the
                // bitmap is walked: t0..t1 of its length.
                double t0 = 0, t1 = 1;
                auto within = [&](double p, double q) {  // keeps p + t q >= 0
                    if (q == 0) return p >= 0;
                    const double t = -p / q;
                    if (q > 0) t0 = std::max(t0, t);
                    else t1 = std::min(t1, t);
                    return true;
                };
                const double m = w + cap + 2;
                const bool near = within(a.x - (cut.x0 - m), dx) && within((cut.x1 + m) - a.x, -dx) &&
                                  within(a.y - (cut.y0 - m), dy) && within((cut.y1 + m) - a.y, -dy);
                if (near && t0 < t1) {
                    double at = t0 * len, pos = std::fmod(along + at, period);
                    int k = 0;
                    while (k < dashCount - 1 && pos >= dashes[k] * w) pos -= dashes[k++] * w;
                    double left = dashes[k] * w - pos;  // of the dash or gap under way
                    while (at < t1 * len && !WorkSpent()) {
                        const double to = std::min(at + left, t1 * len);
                        if (k % 2 == 0) {
                            const double s0 = (at - cap) / len, s1 = (to + cap) / len;
                            auto point = [&](double t) {
                                return POINT{Saturate(std::llround(a.x + t * dx)), Saturate(std::llround(a.y + t * dy))};
                            };
                            add(ThickLine(point(s0), point(s1), pen.width, cut, round));
                        }
                        CountWork(work::kSpanBuilt);
                        at = to;
                        k = (k + 1) % dashCount;
                        left = dashes[k] * w;
                    }
                }
                along += len;
            }
        }
        Normalize(all);
        if (!all.empty()) PenSpans(dc, all, pen.color);
        return;
    }
    const int* pat = nullptr;
    int patLen = 0;
    switch (pen.style) {
    case PS_DASH: pat = kDash, patLen = 2; break;
    case PS_DOT: pat = kDot, patLen = 2; break;
    case PS_DASHDOT: pat = kDashDot, patLen = 4; break;
    case PS_DASHDOTDOT: pat = kDashDotDot, patLen = 6; break;
    default: break;
    }
    int period = 0;
    for (int k = 0; k < patLen; ++k) period += pat[k];
    // Each segment's pixels become spans on their own (in the order the
    // line makes them), and the spans of all segments are merged at the
    // end: one sort of every pixel of a long chain would cost far more.
    Spans on, off;
    std::vector<POINT> line, onPts, offPts;
    std::vector<int64_t> steps;  // pattern position of each pixel
    int64_t done = 0;
    for (size_t i = 0; i < segs && !WorkSpent(); ++i) {
        line.clear(), steps.clear();
        POINT a = pts[i], b = pts[(i + 1) % pts.size()];
        if (a.x != b.x || a.y != b.y) CountWork(work::kSegment);
        ThinLine(a, b, line, lim, pat ? &steps : nullptr);
        if (!pat) {
            AppendPointSpans(line, on);
        } else {
            onPts.clear(), offPts.clear();
            for (size_t k = 0; k < line.size(); ++k) {
                int pos = static_cast<int>((steps[k] + done) % period), j = 0;
                while (pos >= pat[j]) pos -= pat[j++];
                (j % 2 == 0 ? onPts : offPts).push_back(line[k]);
            }
            AppendPointSpans(onPts, on);
            AppendPointSpans(offPts, off);
        }
        done += std::max(std::abs(int64_t(b.x) - a.x), std::abs(int64_t(b.y) - a.y));
    }
    // A chain that sets no pixel of the bitmap (it lies beyond it) paints nothing.
    Normalize(on);
    if (!on.empty()) PenSpans(dc, on, pen.color);
    if (pat && dc->bkMode == OPAQUE && !off.empty()) {
        Normalize(off);
        PenSpans(dc, off, dc->bkColor);
    }
}

// The inside of a shape in the brush and the mix mode; a hollow brush leaves
// it untouched whatever the mix mode (an inverting pen inverts the outline only).
void FillInside(DeviceContext* dc, const Spans& s) {
    if (BrushIsNull(dc)) return;
    FillSpans(dc, s, dc->brush, DrawModeRop(dc));
}

// Fill and outline of a closed shape given by its full footprint.
void PaintShape(DeviceContext* dc, const Spans& shape) {
    int w = dc->pen ? std::max(1, dc->pen->width) : 1;
    Spans inner = Erode(shape, w);
    FillInside(dc, inner);
    PenSpans(dc, CombineSpans(shape, inner, RGN_DIFF), dc->pen->color);
}

void AddFigure(DeviceContext::PathState* path, std::vector<POINT> pts, bool closed) {
    if (pts.empty()) return;
    path->add(std::move(pts), closed);
}

// Points on the ellipse of a box (device), for paths.
std::vector<POINT> EllipsePoints(int l, int t, int r, int b) {
    std::vector<POINT> pts;
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, a = (r - l) / 2.0, bb = (b - t) / 2.0;
    int n = std::clamp(static_cast<int>((std::abs(a) + std::abs(bb)) * 2), 8, 720);
    for (int i = 0; i < n; ++i) {
        double th = 2 * M_PI * i / n;
        pts.push_back(POINT{static_cast<int32_t>(std::lround(cx + a * std::cos(th))),
                            static_cast<int32_t>(std::lround(cy - bb * std::sin(th)))});
    }
    return pts;
}

// Angle of a point about the centre, counter-clockwise on screen, in [0, 2pi).
double AngleOf(double x, double y, double cx, double cy) {
    double a = std::atan2(-(y - cy), x - cx);
    return a < 0 ? a + 2 * M_PI : a;
}

enum class ArcKind { Arc, Chord, Pie };

void ArcShape(DeviceContext* dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
    POINT p0 = ToDevice(dc, l, t), p1 = ToDevice(dc, r, b), s = ToDevice(dc, xs, ys), e = ToDevice(dc, xe, ye);
    if (p0.x > p1.x) std::swap(p0.x, p1.x);
    if (p0.y > p1.y) std::swap(p0.y, p1.y);
    if (PenIsNull(dc) && kind != ArcKind::Arc && !RecordingPath(dc)) {
        // Like the other filled shapes: without a pen, one pixel smaller right and bottom.
        p1.x -= 1;
        p1.y -= 1;
    }
    double cx = (p0.x + p1.x) / 2.0, cy = (p0.y + p1.y) / 2.0;
    double a0 = AngleOf(s.x, s.y, cx, cy), a1 = AngleOf(e.x, e.y, cx, cy);
    double sweep = a1 - a0;
    if (sweep <= 0) sweep += 2 * M_PI;
    // Arc end points on the ellipse.
    double ra = (p1.x - p0.x) / 2.0, rb = (p1.y - p0.y) / 2.0;
    auto onEllipse = [&](double ang) {
        double c = std::cos(ang), sn = std::sin(ang);
        double k = (ra > 0 && rb > 0) ? 1.0 / std::sqrt((c * c) / (ra * ra) + (sn * sn) / (rb * rb)) : 0.0;
        return POINT{static_cast<int32_t>(std::lround(cx + k * c - 0.5)),
                     static_cast<int32_t>(std::lround(cy - k * sn - 0.5))};
    };
    POINT ps = onEllipse(a0), pe = onEllipse(a1);
    if (auto* path = RecordingPath(dc)) {
        std::vector<POINT> pts;
        int n = std::clamp(static_cast<int>((ra + rb) * sweep), 4, 720);
        for (int i = 0; i <= n; ++i) {
            double ang = a0 + sweep * i / n;
            pts.push_back(onEllipse(ang));
        }
        if (kind == ArcKind::Pie) pts.push_back(POINT{static_cast<int32_t>(cx), static_cast<int32_t>(cy)});
        AddFigure(path, std::move(pts), kind != ArcKind::Arc);
        return;
    }
    const Limits lim = DrawLimits(dc, PenIsNull(dc) ? 1 : dc->pen->width);
    Spans shape = RoundBoxSpans(p0.x, p0.y, p1.x, p1.y, p1.x - p0.x, p1.y - p0.y, lim);
    auto atAngle = [&](int x, int y) {
        double d = AngleOf(x + 0.5, y + 0.5, cx, cy) - a0;
        if (d < 0) d += 2 * M_PI;
        return d <= sweep;
    };
    // A pixel whose centre lies clearly to one side of both rays that bound
    // the sector is settled by two cross products; one within a hair of a
    // ray (or of the centre), where only the angle itself tells, by its
    // angle. The hair is far wider than the rounding of either test, so both
    // give every pixel the same answer; the angle of every pixel of a large
    // pie would cost many times its drawing.
    const double u0x = std::cos(a0), u0y = std::sin(a0), u1x = std::cos(a0 + sweep), u1y = std::sin(a0 + sweep);
    const bool wide = sweep > M_PI;
    auto inSector = [&](int x, int y) {
        const double vx = x + 0.5 - cx, vy = cy - (y + 0.5);
        const double hair = 1e-9 * (std::fabs(vx) + std::fabs(vy));
        const double from = u0x * vy - u0y * vx, to = vx * u1y - vy * u1x;  // left of the start ray, right of the end one
        if (std::fabs(from) <= hair || std::fabs(to) <= hair) return atAngle(x, y);
        // Within half a turn the sector is where both hold; wider, it is
        // everything but where neither does.
        return wide ? from > 0 || to > 0 : from > 0 && to > 0;
    };
    // Right of the directed chord ps -> pe in y-up terms.
    double ux = pe.x - ps.x, uy = -(pe.y - ps.y);
    auto inChord = [&](int x, int y) {
        double vx = x - ps.x, vy = -(y - ps.y);
        return ux * vy - uy * vx <= 0;
    };
    // The pixels of `in` on the bitmap that pass `pred`, as spans: the parts
    // beyond the bitmap are never drawn, so they are not tested.
    const Bitmap& bmp = *dc->bitmap;
    auto filter = [&](const Spans& in, auto pred) {
        Spans out;
        for (const Span& sp : in) {
            if (sp.y < 0 || sp.y >= bmp.height || WorkSpent()) continue;
            const int x0 = std::max(sp.x0, 0), x1 = std::min(sp.x1, bmp.width);
            CountWork(work::kSpan + std::max(x1 - x0, 0) * work::kAnglePixel);
            for (int x = x0; x < x1; ++x) {
                if (!pred(x, sp.y)) continue;
                if (!out.empty() && out.back().y == sp.y && out.back().x1 == x)
                    ++out.back().x1;
                else
                    out.push_back(Span{sp.y, x, x + 1});
            }
        }
        return out;
    };
    bool full = std::abs(sweep - 2 * M_PI) < 1e-12;
    int w = PenIsNull(dc) ? 0 : std::max(1, dc->pen->width);
    Spans inner = Erode(shape, std::max(w, 1));
    Spans ring = CombineSpans(shape, inner, RGN_DIFF);
    if (kind == ArcKind::Arc) {
        if (!w) return;
        Spans arc = full ? ring : filter(ring, inSector);
        PenSpans(dc, arc, dc->pen->color);
        return;
    }
    const auto inRegion = [&](int x, int y) { return kind == ArcKind::Pie ? inSector(x, y) : inChord(x, y); };
    Spans outline;
    if (BrushIsNull(dc)) {
        // Nothing inside is painted: only the ring's pixels are tested.
        if (!w) return;
        outline = full ? ring : filter(ring, inRegion);
    } else {
        Spans region = full ? shape : filter(shape, inRegion);
        Spans fill = w ? CombineSpans(region, ring, RGN_DIFF) : region;
        FillInside(dc, fill);
        if (!w) return;
        outline = CombineSpans(region, ring, RGN_AND);
    }
    if (!full) {
        std::vector<POINT> chain;
        if (kind == ArcKind::Pie) {
            POINT c{static_cast<int32_t>(std::floor(cx)), static_cast<int32_t>(std::floor(cy))};
            chain = {ps, c, pe};
        } else {
            chain = {ps, pe};
        }
        std::vector<POINT> line;
        for (size_t i = 0; i + 1 < chain.size(); ++i) ThinLine(chain[i], chain[i + 1], line, lim);
        line.push_back(chain.back());
        Spans ls = w > 1 ? Spans{} : PointSpans(line);
        if (w > 1)
            for (size_t i = 0; i + 1 < chain.size(); ++i) {
                Spans t = ThickLine(chain[i], chain[i + 1], w, lim);
                ls.insert(ls.end(), t.begin(), t.end());
            }
        Normalize(ls);
        outline = CombineSpans(outline, ls, RGN_OR);
    }
    PenSpans(dc, outline, dc->pen->color);
}

void BoxShape(DeviceContext* dc, int l, int t, int r, int b, int ew, int eh) {
    POINT p0 = ToDevice(dc, l, t), p1 = ToDevice(dc, r, b);
    if (p0.x > p1.x) std::swap(p0.x, p1.x);
    if (p0.y > p1.y) std::swap(p0.y, p1.y);
    if (auto* path = RecordingPath(dc)) {
        if (ew == 0 && eh == 0)
            AddFigure(path, {p0, POINT{p1.x, p0.y}, p1, POINT{p0.x, p1.y}}, true);
        else
            AddFigure(path, EllipsePoints(p0.x, p0.y, p1.x, p1.y), true);
        return;
    }
    auto clampE = [](int e, int size) { return std::min(std::abs(e), size); };
    if (PenIsNull(dc)) {
        int W = p1.x - 1 - p0.x, H = p1.y - 1 - p0.y;
        Spans s = RoundBoxSpans(p0.x, p0.y, p1.x - 1, p1.y - 1, ew < 0 ? W : clampE(ew, W), eh < 0 ? H : clampE(eh, H),
                                DrawLimits(dc, 1));
        FillInside(dc, s);
        return;
    }
    int W = p1.x - p0.x, H = p1.y - p0.y;
    const Pen& pen = *dc->pen;
    if (ew == 0 && eh == 0 && pen.width <= 1 && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT) {
        // A dashed frame: the brush inside, the pattern running clockwise from the top-left corner.
        FillInside(dc, RectSpans(p0.x + 1, p0.y + 1, p1.x - 1, p1.y - 1, DrawLimits(dc, 1)));
        if (W <= 0 || H <= 0) return;
        if (W == 1 || H == 1) {
            StrokeChain(dc, {p0, W == 1 ? POINT{p0.x, p1.y} : POINT{p1.x, p0.y}}, false);
            return;
        }
        StrokeChain(dc, {p0, POINT{p1.x - 1, p0.y}, POINT{p1.x - 1, p1.y - 1}, POINT{p0.x, p1.y - 1}}, true);
        return;
    }
    if (ew == 0 && eh == 0 && pen.width > 1 && DashedGeometric(pen)) {
        // A wide dashed frame: the brush inside the ring the pen would
        // take, the dashes along the middle of that ring, clockwise from
        // the top-left corner.
        const int w = pen.width, in = (w - 1) / 2;
        FillInside(dc, RectSpans(p0.x + w, p0.y + w, p1.x - w, p1.y - w, DrawLimits(dc, 1)));
        if (W <= 0 || H <= 0) return;
        const POINT a{Saturate(int64_t{p0.x} + in), Saturate(int64_t{p0.y} + in)};
        const POINT c{Saturate(std::max<int64_t>(int64_t{p1.x} - 1 - in, a.x)),
                      Saturate(std::max<int64_t>(int64_t{p1.y} - 1 - in, a.y))};
        StrokeChain(dc, {a, POINT{c.x, a.y}, c, POINT{a.x, c.y}}, true);
        return;
    }
    PaintShape(dc, RoundBoxSpans(p0.x, p0.y, p1.x, p1.y, ew < 0 ? W : clampE(ew, W), eh < 0 ? H : clampE(eh, H),
                                 DrawLimits(dc, dc->pen->width)));
}

}  // namespace
}  // namespace gdi

using namespace gdi;

bool MoveToEx(HDC dc, int x, int y, POINT* old) {
    if (!IsLiveDC(dc)) return false;
    if (old) *old = dc->pos;
    dc->pos = POINT{x, y};
    if (auto* path = RecordingPath(dc)) AddFigure(path, {ToDevice(dc, x, y)}, false);
    return true;
}

bool LineTo(HDC dc, int x, int y) {
    if (!IsLiveDC(dc)) return false;
    POINT a = ToDevice(dc, dc->pos.x, dc->pos.y), b = ToDevice(dc, x, y);
    dc->pos = POINT{x, y};
    if (auto* path = RecordingPath(dc)) {
        if (path->figures.empty() || path->figures.back().closed) AddFigure(path, {a}, false);
        path->figures.back().pts.push_back(b);
        ++path->points;
        return true;
    }
    StrokeChain(dc, {a, b}, false);
    return true;
}

bool Polyline(HDC dc, const POINT* pts, int count) {
    if (!IsLiveDC(dc) || !pts || count < 2) return false;
    std::vector<POINT> d;
    for (int i = 0; i < count; ++i) d.push_back(ToDevice(dc, pts[i].x, pts[i].y));
    if (auto* path = RecordingPath(dc)) {
        AddFigure(path, std::move(d), false);
        return true;
    }
    StrokeChain(dc, d, false);
    return true;
}

bool PolyPolygon(HDC dc, const POINT* pts, const int* counts, int polygons) {
    if (!IsLiveDC(dc) || !pts || !counts || polygons <= 0) return false;
    std::vector<std::vector<POINT>> polys;
    const POINT* p = pts;
    for (int k = 0; k < polygons; ++k) {
        if (counts[k] < 2) return false;
        // Each figure is copied into a block of its own, a run of them
        // counted at a time, so that a stopped drawing ends on the way.
        if (k % 4096 == 0) {
            CountWork(int64_t{std::min(4096, polygons - k)} * work::kFigureCopied);
            if (WorkSpent()) return false;
        }
        std::vector<POINT> d;
        for (int i = 0; i < counts[k]; ++i) d.push_back(ToDevice(dc, p[i].x, p[i].y));
        p += counts[k];
        polys.push_back(std::move(d));
    }
    if (auto* path = RecordingPath(dc)) {
        for (auto& poly : polys) AddFigure(path, std::move(poly), true);
        return true;
    }
    // A hollow brush fills nothing: the inside is not even scanned.
    if (!BrushIsNull(dc)) FillInside(dc, PolygonSpans(polys, dc->polyFillMode, DrawLimits(dc, 1)));
    if (PenIsNull(dc)) return true;
    // The outline: every edge, the closing one included, each pixel set once.
    for (const auto& poly : polys) StrokeChain(dc, poly, true);
    return true;
}

bool Polygon(HDC dc, const POINT* pts, int count) {
    int counts[1] = {count};
    return PolyPolygon(dc, pts, counts, 1);
}

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!IsLiveDC(dc)) return false;
    BoxShape(dc, left, top, right, bottom, 0, 0);
    return true;
}

bool RoundRect(HDC dc, int left, int top, int right, int bottom, int ew, int eh) {
    if (!IsLiveDC(dc)) return false;
    if (ew <= 0 || eh <= 0) return Rectangle(dc, left, top, right, bottom);
    BoxShape(dc, left, top, right, bottom, ew, eh);
    return true;
}

bool Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!IsLiveDC(dc)) return false;
    BoxShape(dc, left, top, right, bottom, -1, -1);
    return true;
}

bool Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    if (!IsLiveDC(dc)) return false;
    ArcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
    return true;
}

bool Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    if (!IsLiveDC(dc)) return false;
    ArcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
    return true;
}

bool Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    if (!IsLiveDC(dc)) return false;
    ArcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
    return true;
}

int FillRect(HDC dc, const RECT& rc, HBRUSH brush) {
    if (!IsLiveDC(dc) || !IsLiveObject(brush) || brush->type != ObjType::Brush) return 0;
    if (rc.right <= rc.left || rc.bottom <= rc.top) return 1;
    POINT a = ToDevice(dc, rc.left, rc.top), b = ToDevice(dc, rc.right, rc.bottom);
    FillSpans(dc, RectSpans(a.x, a.y, b.x, b.y, DrawLimits(dc, 1)), brush, kPatCopy);
    return 1;
}

int FrameRect(HDC dc, const RECT& rc, HBRUSH brush) {
    if (!IsLiveDC(dc) || !IsLiveObject(brush) || brush->type != ObjType::Brush) return 0;
    if (rc.right <= rc.left || rc.bottom <= rc.top) return 1;
    POINT a = ToDevice(dc, rc.left, rc.top), b = ToDevice(dc, rc.right, rc.bottom);
    Spans s = RectSpans(a.x, a.y, b.x, b.y, DrawLimits(dc, 1));
    FillSpans(dc, BoundarySpans(s), brush, kPatCopy);
    return 1;
}

bool InvertRect(HDC dc, const RECT& rc) {
    if (!IsLiveDC(dc)) return false;
    if (rc.right <= rc.left || rc.bottom <= rc.top) return true;
    POINT a = ToDevice(dc, rc.left, rc.top), b = ToDevice(dc, rc.right, rc.bottom);
    FillSpans(dc, RectSpans(a.x, a.y, b.x, b.y, DrawLimits(dc, 1)), nullptr, kDstInvert);
    return true;
}

// ------------------------------------------------------------ flood fill

bool ExtFloodFill(HDC dc, int x, int y, COLORREF color, unsigned type) {
    if (!IsLiveDC(dc) || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE)) return false;
    POINT p = ToDevice(dc, x, y);
    Bitmap& b = *dc->bitmap;
    if (!PointVisible(dc, p.x, p.y)) return false;
    RawMapper map(b);
    const uint32_t target = RawToBgra(b, map.fromColorref(color)) & 0xFFFFFF;
    const bool surface = type == FLOODFILLSURFACE;
    const int W = b.width, H = b.height;
    // Which pixels of each row may be filled (colour rule and clipping).
    CountWork(int64_t{W} * H * work::kFloodPixel);
    if (WorkSpent()) return false;
    std::vector<uint8_t> ok(static_cast<size_t>(W) * H, 0);
    std::vector<uint32_t> row(W);
    for (int yy = 0; yy < H; ++yy) {
        ReadRawRow(b, yy, 0, W, row.data());
        uint8_t* o = &ok[static_cast<size_t>(yy) * W];
        ForClipSpans(dc, yy, 0, W, [&](int a, int c) {
            for (int xx = a; xx < c; ++xx) {
                bool same = (RawToBgra(b, row[xx]) & 0xFFFFFF) == target;
                o[xx] = surface ? same : !same;
            }
        });
    }
    auto at = [&](int xx, int yy) -> uint8_t& { return ok[static_cast<size_t>(yy) * W + xx]; };
    if (!at(p.x, p.y)) return false;
    // Scanline fill: 1 = fillable, 2 = filled.
    Spans filled;
    std::vector<POINT> stack{p};
    while (!stack.empty()) {
        POINT s = stack.back();
        stack.pop_back();
        if (at(s.x, s.y) != 1) continue;
        int x0 = s.x, x1 = s.x;
        while (x0 > 0 && at(x0 - 1, s.y) == 1) --x0;
        while (x1 + 1 < W && at(x1 + 1, s.y) == 1) ++x1;
        for (int xx = x0; xx <= x1; ++xx) at(xx, s.y) = 2;
        CountWork(work::kSpan);
        filled.push_back(Span{s.y, x0, x1 + 1});
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= H) continue;
            bool inRun = false;
            for (int xx = x0; xx <= x1; ++xx) {
                bool f = at(xx, ny) == 1;
                if (f && !inRun) stack.push_back(POINT{xx, ny});
                inRun = f;
            }
        }
    }
    Normalize(filled);
    FillSpans(dc, filled, dc->brush, kPatCopy);
    return true;
}

bool FloodFill(HDC dc, int x, int y, COLORREF border) { return ExtFloodFill(dc, x, y, border, FLOODFILLBORDER); }

// ------------------------------------------------------------ paths

namespace {
std::vector<std::vector<POINT>> PathPolygons(const DeviceContext::PathState& p) {
    std::vector<std::vector<POINT>> polys;
    for (const auto& f : p.figures)
        if (f.pts.size() >= 2) polys.push_back(f.pts);  // filling closes every figure
    return polys;
}
bool ClosedPath(HDC dc) { return IsLiveDC(dc) && dc->path && !dc->path->recording; }
}  // namespace

bool BeginPath(HDC dc) {
    if (!IsLiveDC(dc)) return false;
    dc->path = std::make_unique<DeviceContext::PathState>();
    dc->path->recording = true;
    return true;
}

bool EndPath(HDC dc) {
    if (!IsLiveDC(dc) || !RecordingPath(dc)) return false;
    dc->path->recording = false;
    return true;
}

bool AbortPath(HDC dc) {
    if (!IsLiveDC(dc)) return false;
    dc->path.reset();
    return true;
}

bool FillPath(HDC dc) {
    if (!ClosedPath(dc)) return false;
    FillSpans(dc, PolygonSpans(PathPolygons(*dc->path), dc->polyFillMode, DrawLimits(dc, 1)), dc->brush,
              DrawModeRop(dc));
    dc->path.reset();
    return true;
}

bool StrokePath(HDC dc) {
    if (!ClosedPath(dc)) return false;
    for (const auto& f : dc->path->figures)
        if (f.pts.size() >= 2) StrokeChain(dc, f.pts, f.closed);
    dc->path.reset();
    return true;
}

bool StrokeAndFillPath(HDC dc) {
    if (!ClosedPath(dc)) return false;
    FillSpans(dc, PolygonSpans(PathPolygons(*dc->path), dc->polyFillMode, DrawLimits(dc, 1)), dc->brush,
              DrawModeRop(dc));
    for (const auto& f : dc->path->figures)
        if (f.pts.size() >= 2) StrokeChain(dc, f.pts, true);
    dc->path.reset();
    return true;
}

std::vector<PathFigure> GetPathFigures(HDC dc) {
    std::vector<PathFigure> out;
    if (!IsLiveDC(dc) || !dc->path) return out;
    CountWork(static_cast<int64_t>(GetPathPointCount(dc)) * work::kSpanBuilt);
    for (const auto& f : dc->path->figures) out.push_back(PathFigure{f.pts, f.closed});
    return out;
}

size_t GetPathPointCount(HDC dc) {
    return IsLiveDC(dc) && dc->path ? dc->path->points : 0;
}

HRGN PathToRegion(HDC dc) {
    if (!ClosedPath(dc)) return nullptr;
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    r->spans = PolygonSpans(PathPolygons(*dc->path), dc->polyFillMode);
    dc->path.reset();
    return r;
}

}  // namespace win
