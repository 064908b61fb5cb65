// Pixel sets as spans, and the region calls built on them.
//
// Shape rules (device pixels):
//  - polygons: a pixel belongs to a polygon when its centre (x + 0.5,
//    y + 0.5) is inside, by the even-odd (ALTERNATE) or non-zero (WINDING) rule;
//  - ellipses: a pixel belongs to the ellipse of the box (l, t, r, b) when its
//    centre lies inside or on the ellipse inscribed in the continuous box
//    [l, r) x [t, b); rounded boxes use corner ellipses of ew x eh the same way.
#include <algorithm>
#include <cmath>

#include "platform/gdi_internal.h"

namespace win {
namespace gdi {

namespace {

// Sorts many spans whose rows and starts lie close together by their row,
// then their start, in time linear in their number: a counting sort by the
// start, then a stable one by the row (a comparison sort of a million spans
// in no order costs some twenty times as much a span, mostly in branches it
// cannot predict). False, with `s` as it was, when the spans are few or
// spread too wide for that; `s` is left empty when the drawing stopped.
bool SortCloseSpans(Spans& s) {
    constexpr size_t kFew = 4096;
    const size_t n = s.size();
    if (n < kFew) return false;
    int64_t y0 = INT64_MAX, y1 = INT64_MIN, x0 = INT64_MAX, x1 = INT64_MIN;
    for (const Span& sp : s) {
        y0 = std::min<int64_t>(y0, sp.y), y1 = std::max<int64_t>(y1, sp.y);
        x0 = std::min<int64_t>(x0, sp.x0), x1 = std::max<int64_t>(x1, sp.x0);
    }
    // The counters take no more memory than the spans do.
    const int64_t most = static_cast<int64_t>(2 * n);
    if (y1 - y0 >= most || x1 - x0 >= most) return false;
    Spans other(n);
    std::vector<uint32_t> at;
    // One stable pass by `key` from `from` into `to`, looking at the stop
    // every so many spans.
    const auto pass = [&](const Spans& from, Spans& to, int64_t lo, int64_t hi, auto key) {
        at.assign(static_cast<size_t>(hi - lo + 2), 0);
        for (const Span& sp : from) ++at[static_cast<size_t>(key(sp) - lo + 1)];
        for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
        for (size_t i = 0; i < n; ++i) {
            if (i % (size_t{1} << 16) == 0 && WorkSpent()) return false;
            to[at[static_cast<size_t>(key(from[i]) - lo)]++] = from[i];
        }
        return true;
    };
    if (!pass(s, other, x0, x1, [](const Span& sp) { return int64_t{sp.x0}; }) ||
        !pass(other, s, y0, y1, [](const Span& sp) { return int64_t{sp.y}; })) {
        s.clear();
        return true;
    }
    return true;
}

}  // namespace

void Normalize(Spans& s) {
    CountWork(static_cast<int64_t>(s.size()) * work::kSpanMerge);
    s.erase(std::remove_if(s.begin(), s.end(), [](const Span& a) { return a.x0 >= a.x1; }), s.end());
    const auto before = [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
    if (!SortCloseSpans(s)) {
        // Many spans are sorted in runs, then the runs merged pair by pair,
        // with a look at the stop between two, so that a stopped drawing
        // ends within a few milliseconds however many spans it made (what
        // is left is then no region, and is dropped).
        constexpr size_t kRun = size_t{1} << 17;
        const auto at = [&s](size_t i) { return s.begin() + static_cast<std::ptrdiff_t>(std::min(i, s.size())); };
        for (size_t run = 0; run < s.size(); run += kRun) {
            if (WorkSpent()) return s.clear();
            std::sort(at(run), at(run + kRun), before);
        }
        for (size_t width = kRun; width < s.size(); width *= 2)
            for (size_t lo = 0; lo + width < s.size(); lo += 2 * width) {
                if (WorkSpent()) return s.clear();
                std::inplace_merge(at(lo), at(lo + width), at(lo + 2 * width), before);
            }
    }
    size_t out = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (out > 0 && s[out - 1].y == s[i].y && s[i].x0 <= s[out - 1].x1) {
            s[out - 1].x1 = std::max(s[out - 1].x1, s[i].x1);
        } else {
            s[out++] = s[i];
        }
    }
    s.resize(out);
}

Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
    if (mode == RGN_COPY) {
        CountWork(static_cast<int64_t>(a.size()) * work::kSpanBuilt);
        return a;
    }
    CountWork(static_cast<int64_t>(a.size() + b.size()) * work::kSpanMerge);
    Spans out;
    size_t i = 0, j = 0;
    std::vector<int> xs;
    auto op = [mode](bool ia, bool ib) {
        switch (mode) {
        case RGN_AND: return ia && ib;
        case RGN_OR: return ia || ib;
        case RGN_XOR: return ia != ib;
        default: return ia && !ib;  // RGN_DIFF
        }
    };
    while (i < a.size() || j < b.size()) {
        if (WorkSpent()) break;
        int y;
        if (j >= b.size() || (i < a.size() && a[i].y < b[j].y))
            y = a[i].y;
        else
            y = b[j].y;
        size_t i1 = i, j1 = j;
        while (i1 < a.size() && a[i1].y == y) ++i1;
        while (j1 < b.size() && b[j1].y == y) ++j1;
        // Sweep the breakpoints of both rows.
        xs.clear();
        for (size_t k = i; k < i1; ++k) xs.push_back(a[k].x0), xs.push_back(a[k].x1);
        for (size_t k = j; k < j1; ++k) xs.push_back(b[k].x0), xs.push_back(b[k].x1);
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        size_t ka = i, kb = j;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            int x = xs[k];
            while (ka < i1 && a[ka].x1 <= x) ++ka;
            while (kb < j1 && b[kb].x1 <= x) ++kb;
            bool ia = ka < i1 && a[ka].x0 <= x;
            bool ib = kb < j1 && b[kb].x0 <= x;
            if (op(ia, ib)) {
                if (!out.empty() && out.back().y == y && out.back().x1 == x)
                    out.back().x1 = xs[k + 1];
                else
                    out.push_back(Span{y, x, xs[k + 1]});
            }
        }
        i = i1;
        j = j1;
    }
    return out;
}

namespace {

// The rectangle with its corners in order, cut to `lim` (empty when nothing is left).
RECT CutToLimits(int l, int t, int r, int b, const Limits& lim) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return RECT{std::max(l, lim.x0), std::max(t, lim.y0), std::min(r, lim.x1), std::min(b, lim.y1)};
}

}  // namespace

Spans RectSpans(int l, int t, int r, int b, const Limits& lim) {
    const RECT cut = CutToLimits(l, t, r, b, lim);
    l = cut.left, t = cut.top, r = cut.right, b = cut.bottom;
    Spans s;
    if (l >= r || t >= b) return s;
    CountWork((int64_t{b} - t) * work::kSpanBuilt);
    s.reserve(static_cast<size_t>(b - t));
    for (int y = t; y < b; ++y) s.push_back(Span{y, l, r});
    return s;
}

void OffsetSpans(Spans& s, int dx, int dy) {
    for (auto& sp : s) {
        sp.y = Saturate(int64_t(sp.y) + dy);
        sp.x0 = Saturate(int64_t(sp.x0) + dx);
        sp.x1 = Saturate(int64_t(sp.x1) + dx);
    }
}

void AppendPointSpans(const std::vector<POINT>& pts, Spans& s) {
    const auto add = [&s](const POINT& p) {
        if (!s.empty() && s.back().y == p.y && p.x >= s.back().x0 && p.x <= s.back().x1) {
            s.back().x1 = std::max(s.back().x1, p.x + 1);
        } else {
            s.push_back(Span{p.y, p.x, p.x + 1});
        }
    };
    // The pixels of a line come in order along it: each coordinate moves
    // one way only. Taken from the end where the rows begin, a row's pixels
    // are then side by side, in the order of their columns or the other
    // way, and need no sort.
    int ySign = 0, xSign = 0;
    bool monotone = true;
    for (size_t i = 1; i < pts.size() && monotone; ++i) {
        const int dy = (pts[i].y > pts[i - 1].y) - (pts[i].y < pts[i - 1].y);
        const int dx = (pts[i].x > pts[i - 1].x) - (pts[i].x < pts[i - 1].x);
        if ((dy && ySign && dy != ySign) || (dx && xSign && dx != xSign)) monotone = false;
        if (dy) ySign = dy;
        if (dx) xSign = dx;
    }
    if (!monotone) {
        CountWork(static_cast<int64_t>(pts.size()) * work::kSpanMerge);
        std::vector<POINT> sorted = pts;
        std::sort(sorted.begin(), sorted.end(),
                  [](const POINT& a, const POINT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        for (const POINT& p : sorted) add(p);
        return;
    }
    CountWork(static_cast<int64_t>(pts.size()) * work::kPointSpanned);
    // Rows from the top, and each row's pixels from the left: backwards
    // where the line climbs, and within a row where it runs the other way.
    const bool up = ySign < 0, leftward = up ? xSign > 0 : xSign < 0;
    const size_t n = pts.size();
    const auto at = [&](size_t i) -> const POINT& { return up ? pts[n - 1 - i] : pts[i]; };
    for (size_t i = 0; i < n;) {
        size_t end = i;
        while (end < n && at(end).y == at(i).y) ++end;
        if (leftward)
            for (size_t k = end; k > i; --k) add(at(k - 1));
        else
            for (size_t k = i; k < end; ++k) add(at(k));
        i = end;
    }
}

Spans PointSpans(const std::vector<POINT>& pts) {
    Spans s;
    AppendPointSpans(pts, s);
    return s;
}

namespace {
// One step of 4-neighbour erosion: pixels whose four neighbours are in `s`.
Spans InteriorOf(const Spans& s) {
    Spans h;
    h.reserve(s.size());
    for (const Span& sp : s)
        if (sp.x1 - sp.x0 > 2) h.push_back(Span{sp.y, sp.x0 + 1, sp.x1 - 1});
    CountWork(static_cast<int64_t>(s.size()) * 3 * work::kSpanBuilt);
    Spans up = s, down = s;
    OffsetSpans(up, 0, 1);
    OffsetSpans(down, 0, -1);
    return CombineSpans(CombineSpans(h, up, RGN_AND), down, RGN_AND);
}
}  // namespace

Spans BoundarySpans(const Spans& s) { return CombineSpans(s, InteriorOf(s), RGN_DIFF); }

Spans Erode(const Spans& s, int times) {
    // A rectangle (one span a row, the same on every row, rows in a run)
    // loses `times` pixels on each side at once: a wide pen on a filled
    // rectangle would otherwise take one pass over every row per pixel of
    // its width.
    bool rectangle = !s.empty();
    CountWork(static_cast<int64_t>(s.size()) * work::kSpanBuilt);
    for (size_t i = 0; rectangle && i < s.size(); ++i)
        rectangle = s[i].x0 == s[0].x0 && s[i].x1 == s[0].x1 && s[i].y == int64_t{s[0].y} + static_cast<int64_t>(i);
    if (rectangle && times > 0) {
        const int64_t w = int64_t{s[0].x1} - s[0].x0 - 2 * int64_t{times};
        const int64_t h = static_cast<int64_t>(s.size()) - 2 * int64_t{times};
        Spans r;
        if (w < 1 || h < 1) return r;
        CountWork(h * work::kSpanBuilt);
        r.reserve(static_cast<size_t>(h));
        for (int64_t k = 0; k < h; ++k)
            r.push_back(Span{static_cast<int32_t>(s[0].y + times + k), s[0].x0 + times, s[0].x1 - times});
        return r;
    }
    Spans r = s;
    for (int i = 0; i < times && !r.empty() && !WorkSpent(); ++i) r = InteriorOf(r);
    return r;
}

Spans PolygonSpans(const std::vector<std::vector<POINT>>& polys, int fillMode, const Limits& lim) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    int ymin = INT32_MAX, ymax = INT32_MIN;
    for (const auto& poly : polys) {
        size_t n = poly.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            POINT a = poly[i], b = poly[(i + 1) % n];
            if (a.y == b.y) continue;
            int dir = b.y > a.y ? 1 : -1;
            if (a.y > b.y) std::swap(a, b);
            edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), dir});
            ymin = std::min(ymin, a.y);
            ymax = std::max(ymax, b.y);
        }
    }
    Spans out;
    if (edges.empty()) return out;
    ymin = std::max(ymin, lim.y0);
    ymax = std::min(ymax, lim.y1);
    CountWork(static_cast<int64_t>(edges.size()) * work::kSpanMerge);
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // A crossing of a row: the first pixel whose centre lies right of it
    // (held to the limits), where it lies, and the way its edge runs.
    struct Crossing {
        int col;
        double x;
        int dir;
    };
    std::vector<Crossing> xs, sorted;
    std::vector<uint32_t> at;
    std::vector<const Edge*> active;
    size_t next = 0;
    const int64_t columns = int64_t{lim.x1} - lim.x0 + 1;
    for (int y = ymin; y < ymax; ++y) {
        if (WorkSpent()) break;
        double yc = y + 0.5;
        while (next < edges.size() && edges[next].y0 < yc) active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return e->y1 < yc; }),
                     active.end());
        CountWork(work::kSpanBuilt + static_cast<int64_t>(active.size()) * work::kEdgeRow);
        xs.clear();
        for (const Edge* e : active) {
            if (!(e->y0 < yc && yc < e->y1)) continue;
            double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            const int col = static_cast<int>(std::clamp(std::ceil(x - 0.5), double(lim.x0), double(lim.x1)));
            xs.push_back(Crossing{col, x, e->dir});
        }
        // The crossings in the order of their columns. Within a column
        // their order makes no span (each is empty there) and leaves the
        // winding after the column the same, so a row of many crossings
        // over a narrow picture is sorted by counting its columns; a few,
        // or a row as wide as a region may be, by where they lie.
        if (xs.size() >= 64 && columns <= 8 * static_cast<int64_t>(xs.size())) {
            at.assign(static_cast<size_t>(columns) + 1, 0);
            for (const Crossing& c : xs) ++at[static_cast<size_t>(c.col - lim.x0) + 1];
            for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
            sorted.resize(xs.size());
            for (const Crossing& c : xs) sorted[at[static_cast<size_t>(c.col - lim.x0)]++] = c;
            xs.swap(sorted);
        } else {
            std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) {
                return a.x != b.x ? a.x < b.x : a.dir < b.dir;
            });
        }
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            if (fillMode == WINDING)
                wind += xs[k].dir;
            else
                wind ^= 1;
            if (wind == 0) continue;
            // Pixels whose centre lies in [xa, xb).
            const int a = xs[k].col, b = xs[k + 1].col;
            if (a < b) out.push_back(Span{y, a, b});
        }
    }
    Normalize(out);
    return out;
}

Spans RoundBoxSpans(int l, int t, int r, int b, int ew, int eh, const Limits& lim) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const int64_t W = int64_t(r) - l, H = int64_t(b) - t;
    if (W <= 0 || H <= 0) return {};
    ew = static_cast<int>(std::min<int64_t>(ew, W));
    eh = static_cast<int>(std::min<int64_t>(eh, H));
    if (ew <= 0 || eh <= 0) return RectSpans(l, t, r, b, lim);
    // Doubled coordinates: pixel centre X = 2x + 1; the straight part of the
    // box runs from lo to hi; a corner ellipse has radii ew and eh (doubled halves).
    const int64_t loX = 2 * int64_t(l) + ew, hiX = 2 * int64_t(r) - ew;
    const int64_t loY = 2 * int64_t(t) + eh, hiY = 2 * int64_t(b) - eh;
    const __int128 A = __int128(ew) * ew, B = __int128(eh) * eh;
    Spans s;
    for (int y = std::max(t, lim.y0); y < std::min(b, lim.y1); ++y) {
        if (WorkSpent()) break;
        CountWork(work::kCurveRow);
        int64_t Y = 2 * int64_t(y) + 1;
        int64_t dy = Y - std::clamp(Y, loY, hiY);
        __int128 rhs = A * (B - __int128(dy) * dy);  // need dx^2 * B <= rhs
        if (rhs < 0) continue;
        // Largest D with D^2 * B <= rhs.
        int64_t D = static_cast<int64_t>(std::sqrt(static_cast<long double>(rhs) / static_cast<long double>(B)));
        while (D > 0 && __int128(D) * D * B > rhs) --D;
        while (__int128(D + 1) * (D + 1) * B <= rhs) ++D;
        // Centres X with loX - D <= X <= hiX + D, X = 2x + 1.
        int64_t xa = loX - D - 1, xb = hiX + D - 1;  // 2x within [xa, xb]
        int64_t x0 = xa >= 0 ? (xa + 1) / 2 : -((-xa) / 2);  // ceil(xa / 2)
        int64_t x1 = xb >= 0 ? xb / 2 : -((-xb + 1) / 2);     // floor(xb / 2)
        x0 = std::max<int64_t>(x0, std::max(l, lim.x0));
        x1 = std::min<int64_t>(x1, std::min(r, lim.x1) - 1);
        if (x0 <= x1) s.push_back(Span{y, static_cast<int32_t>(x0), static_cast<int32_t>(x1 + 1)});
    }
    return s;
}

namespace {
int RegionKind(const Spans& s) {
    if (s.empty()) return NULLREGION;
    // One rectangle: consecutive rows holding the same single span.
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i].y != s[i - 1].y + 1 || s[i].x0 != s[0].x0 || s[i].x1 != s[0].x1) return COMPLEXREGION;
    return SIMPLEREGION;
}
bool IsRegion(const void* p) { return IsLiveObject(p) && static_cast<const GdiObject*>(p)->type == ObjType::Region; }
HRGN NewRegion(Spans s) {
    CountWork(work::kCall);
    auto* r = new Region;
    r->spans = std::move(s);
    RegisterObject(r);
    return r;
}
Spans LogicalToDevice(const DeviceContext* dc, const Spans& s) {
    Spans d = s;
    OffsetSpans(d, dc->viewportOrg.x, dc->viewportOrg.y);
    return d;
}
}  // namespace


}  // namespace gdi

using namespace gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) { return NewRegion(RectSpans(left, top, right, bottom)); }

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    // Corner ellipses as large as the box: a full ellipse.
    return NewRegion(RoundBoxSpans(left, top, right, bottom, INT32_MAX, INT32_MAX));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
    return CreatePolygonRgn(pts, count, fillMode,
                            RECT{kRegionLimits.x0, kRegionLimits.y0, kRegionLimits.x1, kRegionLimits.y1});
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode, const RECT& within) {
    if (!pts || count < 0) return nullptr;
    std::vector<std::vector<POINT>> polys(1, std::vector<POINT>(pts, pts + count));
    const Limits lim{std::max(within.left, kRegionLimits.x0), std::max(within.top, kRegionLimits.y0),
                     std::min(within.right, kRegionLimits.x1), std::min(within.bottom, kRegionLimits.y1)};
    return NewRegion(PolygonSpans(polys, fillMode, lim));
}

HRGN ExtCreateRegion(const std::vector<RECT>& rects) {
    // A sweep down the rectangles' top and bottom edges: between two edges
    // every row has the same spans, so each band is merged once and its row
    // repeated, instead of sorting a span for each row of each rectangle.
    std::vector<RECT> boxes;
    std::vector<int> edges;
    for (const RECT& r : rects) {
        const RECT cut = CutToLimits(r.left, r.top, r.right, r.bottom, kRegionLimits);
        if (cut.left >= cut.right || cut.top >= cut.bottom) continue;
        boxes.push_back(cut);
        edges.push_back(cut.top), edges.push_back(cut.bottom);
    }
    CountWork(static_cast<int64_t>(boxes.size()) * work::kSpanMerge);
    std::sort(boxes.begin(), boxes.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Spans s, row;
    std::vector<RECT> active;
    size_t next = 0;
    for (size_t k = 0; k + 1 < edges.size() && !WorkSpent(); ++k) {
        const int y0 = edges[k], y1 = edges[k + 1];
        while (next < boxes.size() && boxes[next].top <= y0) active.push_back(boxes[next++]);
        std::erase_if(active, [y0](const RECT& a) { return a.bottom <= y0; });
        if (active.empty()) continue;
        row.clear();
        for (const RECT& a : active) row.push_back(Span{y0, a.left, a.right});
        Normalize(row);
        CountWork((int64_t{y1} - y0) * static_cast<int64_t>(row.size()) * work::kSpanBuilt);
        for (int y = y0; y < y1; ++y)
            for (const Span& sp : row) s.push_back(Span{y, sp.x0, sp.x1});
    }
    return NewRegion(std::move(s));
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    if (!IsRegion(dst) || !IsRegion(a) || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    if (mode != RGN_COPY && !IsRegion(b)) return RGN_ERROR;
    Spans r = CombineSpans(a->spans, mode == RGN_COPY ? a->spans : b->spans, mode);
    dst->spans = std::move(r);
    return RegionKind(dst->spans);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    if (!IsRegion(rgn)) return RGN_ERROR;
    OffsetSpans(rgn->spans, dx, dy);
    return RegionKind(rgn->spans);
}

bool PtInRegion(HRGN rgn, int x, int y) {
    if (!IsRegion(rgn)) return false;
    const auto& sp = rgn->spans;
    auto it = std::lower_bound(sp.begin(), sp.end(), y, [](const Span& s, int yy) { return s.y < yy; });
    for (; it != sp.end() && it->y == y; ++it)
        if (x >= it->x0 && x < it->x1) return true;
    return false;
}

int GetRgnBox(HRGN rgn, RECT* out) {
    if (!IsRegion(rgn) || !out) return RGN_ERROR;
    *out = RECT{};
    if (rgn->spans.empty()) return NULLREGION;
    RECT r{INT32_MAX, rgn->spans.front().y, INT32_MIN, rgn->spans.back().y + 1};
    for (const auto& s : rgn->spans) {
        r.left = std::min(r.left, s.x0);
        r.right = std::max(r.right, s.x1);
    }
    *out = r;
    return RegionKind(rgn->spans);
}

bool EqualRgn(HRGN a, HRGN b) {
    if (!IsRegion(a) || !IsRegion(b)) return false;
    if (a->spans.size() != b->spans.size()) return false;
    for (size_t i = 0; i < a->spans.size(); ++i)
        if (a->spans[i].y != b->spans[i].y || a->spans[i].x0 != b->spans[i].x0 || a->spans[i].x1 != b->spans[i].x1)
            return false;
    return true;
}

bool FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
    if (!IsLiveDC(dc) || !IsRegion(rgn) || !IsLiveObject(brush)) return false;
    FillSpans(dc, LogicalToDevice(dc, rgn->spans), brush, kPatCopy);
    return true;
}

bool PaintRgn(HDC dc, HRGN rgn) {
    if (!IsLiveDC(dc) || !IsRegion(rgn)) return false;
    FillSpans(dc, LogicalToDevice(dc, rgn->spans), dc->brush, DrawModeRop(dc));
    return true;
}

bool FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h) {
    if (!IsLiveDC(dc) || !IsRegion(rgn) || !IsLiveObject(brush) || w <= 0 || h <= 0) return false;
    // Interior: pixels with the whole w x h neighbourhood inside.
    const Spans& s = rgn->spans;
    Spans in = s;
    for (int k = 1; k <= w; ++k) {
        Spans l = s, r = s;
        OffsetSpans(l, -k, 0);
        OffsetSpans(r, k, 0);
        in = CombineSpans(CombineSpans(in, l, RGN_AND), r, RGN_AND);
    }
    for (int k = 1; k <= h; ++k) {
        Spans u = s, d = s;
        OffsetSpans(u, 0, -k);
        OffsetSpans(d, 0, k);
        in = CombineSpans(CombineSpans(in, u, RGN_AND), d, RGN_AND);
    }
    FillSpans(dc, LogicalToDevice(dc, CombineSpans(s, in, RGN_DIFF)), brush, kPatCopy);
    return true;
}

bool InvertRgn(HDC dc, HRGN rgn) {
    if (!IsLiveDC(dc) || !IsRegion(rgn)) return false;
    FillSpans(dc, LogicalToDevice(dc, rgn->spans), nullptr, kDstInvert);
    return true;
}

int SelectClipRgn(HDC dc, HRGN rgn) {
    if (!IsLiveDC(dc)) return RGN_ERROR;
    if (!rgn) {
        dc->clipSnapshotValid = false;
        delete dc->clip;
        dc->clip = nullptr;
        return SIMPLEREGION;
    }
    if (!IsRegion(rgn)) return RGN_ERROR;
    dc->clipSnapshotValid = false;
    if (!dc->clip) dc->clip = new Region;
    CountWork(static_cast<int64_t>(rgn->spans.size()) * work::kSpanBuilt);
    dc->clip->spans = rgn->spans;
    return RegionKind(dc->clip->spans);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!IsLiveDC(dc)) return RGN_ERROR;
    POINT a = ToDevice(dc, left, top), b = ToDevice(dc, right, bottom);
    Spans r = (a.x < b.x && a.y < b.y) ? RectSpans(a.x, a.y, b.x, b.y) : Spans{};
    dc->clipSnapshotValid = false;
    if (!dc->clip) {
        dc->clip = new Region;
        dc->clip->spans = std::move(r);
    } else {
        dc->clip->spans = CombineSpans(dc->clip->spans, r, RGN_AND);
    }
    return RegionKind(dc->clip->spans);
}

}  // namespace win
