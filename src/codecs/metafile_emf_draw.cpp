// Enhanced metafile records that draw: lines, shapes, polylines and
// polygons (Bézier curves flattened), flood fills and paths.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

namespace {

// Points are read and mapped in runs of this many, each run counted as the
// load's work before it is done, so that a stopped load is seen between runs.
constexpr size_t kPointRun = size_t{1} << 14;

// Counts the run of points (or of their counts) from `i` of `count` as the
// load's work, `units` each; false once the load is stopped.
bool PointRun(size_t i, size_t count, int64_t units = work::kPointRead) {
    return pix::CountLoadWork(pix::LoadPhase::Points, static_cast<int64_t>(std::min(kPointRun, count - i)) * units);
}

// Reads count points (16- or 32-bit) and maps them to the device; false when
// the record is short or the load stops on the way.
bool ReadDevicePoints(const Player& pl, Fields& f, size_t count, bool small, std::vector<POINT>& out) {
    size_t each = small ? 4 : 8;
    if (count > f.remaining() / each) return false;
    out.clear();
    out.reserve(count);
    const Xform map = pl.map.full();
    for (size_t i = 0; i < count; ++i) {
        if (i % kPointRun == 0 && !PointRun(i, count)) return false;
        double x, y;
        if (small)
            x = f.s16(), y = f.s16();
        else
            x = f.s32(), y = f.s32();
        const Pt p = Player::MapPoint(map, x, y);
        out.push_back({p.x, p.y});
    }
    return f.ok();
}

// What a record of `count` points holds while it is read and drawn: the
// device points and the copy the device is given.
int64_t PointBytes(size_t count) { return static_cast<int64_t>(count) * static_cast<int64_t>(2 * sizeof(POINT)); }

void PolyRecord(Player& pl, uint32_t type, Fields& f) {
    bool small = type >= EMR_POLYBEZIER16;
    f.skip(16);  // bounds
    uint32_t n = f.u32();
    // A record that holds fewer points than it counts draws nothing.
    if (n > f.remaining() / (small ? 4 : 8)) return;
    // The points' memory is the load's before any of it is taken; curves
    // are flattened into kBezierSteps points for every three.
    const bool curve = type == EMR_POLYBEZIER || type == EMR_POLYBEZIER16 || type == EMR_POLYBEZIERTO ||
                       type == EMR_POLYBEZIERTO16;
    pix::LoadCharge memory(pix::LoadPhase::Points, PointBytes(n) +
                           (curve ? static_cast<int64_t>(n / 3 + 1) * kBezierSteps * 2 * sizeof(POINT) : 0));
    if (!memory.ok()) return;
    bool isTo = type == EMR_POLYLINETO || type == EMR_POLYLINETO16 || type == EMR_POLYBEZIERTO ||
                type == EMR_POLYBEZIERTO16;
    // What the points will cost at least is charged before they are read:
    // the flattening of curves, and the outline's segments as drawn (every
    // curve flattened into kBezierSteps of them, the lines of a record that
    // goes on from the current position starting there).
    if (curve && !pl.Work(static_cast<int64_t>(n) * kBezierSteps * work::kSpanBuilt)) return;
    const bool closed = type == EMR_POLYGON || type == EMR_POLYGON16;
    const int64_t segments = curve  ? (isTo ? int64_t{n} / 3 : (int64_t{n} - 1) / 3) * kBezierSteps
                             : isTo ? int64_t{n}
                                    : (closed ? int64_t{n} : int64_t{n} - 1);
    if (n >= 2 && !pl.PrepayOutline(segments)) return;
    std::vector<POINT> pts;
    if (!ReadDevicePoints(pl, f, n, small, pts) || pts.empty()) return;
    std::vector<POINT> path;
    if (isTo) path.push_back(pl.dc()->pos);
    if (curve) {
        size_t i = 0;
        if (!isTo) path.push_back(pts[0]), i = 1;
        for (; i + 2 < pts.size(); i += 3) Player::FlattenBezier(path, path.back(), pts[i], pts[i + 1], pts[i + 2]);
    } else if (isTo) {
        path.insert(path.end(), pts.begin(), pts.end());
    } else {
        path = std::move(pts);
    }
    if (isTo) {
        // Lines on from the current position, which ends at the last point.
        for (size_t i = 1; i < path.size() && !pl.stopped(); ++i) pl.LineToDevice(path[i]);
    } else {
        pl.PolyDraw(path, closed);
    }
    pl.drewSomething = true;
}

void PolyPolyRecord(Player& pl, uint32_t type, Fields& f) {
    bool small = type >= EMR_POLYPOLYLINE16;
    f.skip(16);
    uint32_t polys = f.u32(), total = f.u32();
    if (!f.ok() || polys > f.remaining() / 4) return;
    const size_t most = std::min<size_t>(total, f.remaining() / (small ? 4 : 8));
    pix::LoadCharge memory(pix::LoadPhase::Points, static_cast<int64_t>(polys) * static_cast<int64_t>(sizeof(int)));
    if (!memory.ok()) return;
    // The counts are read, and charged, before the points.
    if (!pl.Work(static_cast<int64_t>(polys) * work::kCountRead)) return;
    std::vector<int> counts;
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        if (i % kPointRun == 0 && !PointRun(i, polys, work::kCountRead)) return;
        uint32_t c = f.u32();
        counts.push_back(static_cast<int>(std::min<uint32_t>(c, INT32_MAX)));
        sum += c;
    }
    if (sum != total) return;
    // Polygons of which one has fewer than two points draw nothing: the
    // device refuses them whole.
    const bool polygons = type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16;
    if (polygons && std::any_of(counts.begin(), counts.end(), [](int c) { return c < 2; })) return;
    // Every figure's outline is charged at least its segments (a polygon
    // closes each figure; a polyline draws those of two points or more).
    int64_t segments = 0;
    for (int c : counts) segments += polygons ? c : std::max(c - 1, 0);
    if (!memory.add(PointBytes(most)) || (total <= most && !pl.PrepayOutline(segments))) return;
    std::vector<POINT> pts;
    if (!ReadDevicePoints(pl, f, total, small, pts)) return;
    if (polygons) {
        pl.PolyPoly(pts, counts);
    } else {
        size_t at = 0;
        for (int c : counts) {
            if (pl.stopped()) break;
            if (c >= 2) pl.PolyDraw(std::vector<POINT>(pts.begin() + at, pts.begin() + at + c), false);
            at += static_cast<size_t>(c);
        }
    }
    pl.drewSomething = true;
}

// EMR_ANGLEARC: a line from the current position to the start of the arc
// of the circle about (x, y) that starts at `start` degrees from the x axis
// and sweeps `sweep` degrees, counter-clockwise when positive whatever the
// arc direction; the position ends at the arc's end. A sweep of a whole
// turn or more draws the whole circle.
void AngleArc(Player& pl, double x, double y, double radius, double start, double sweep) {
    const double a = start * M_PI / 180, z = (start + sweep) * M_PI / 180;
    const double sx = x + radius * std::cos(a), sy = y - radius * std::sin(a);
    if (sweep == 0 || radius == 0) {
        pl.LineToL(sx, sy);
        pl.drewSomething = true;
        return;
    }
    // The ends are given to the arc as points on their radials far from
    // the centre, so that a short sweep on a small circle keeps its two
    // ends apart on the device (ends on one point draw the whole circle).
    // They stay well within the device's coordinates on the longer axis.
    const double scaleX = pl.lengthScaleX(), scaleY = pl.lengthScaleY();
    const double shortest = std::max(std::min(scaleX, scaleY), 1e-9), longest = std::max(std::max(scaleX, scaleY), 1e-9);
    const double far = std::max(radius, std::min(65536 / shortest, kCoordLimit / 4 / longest));
    const bool whole = std::fabs(sweep) >= 360;
    const double end = whole ? a : z;
    pl.ArcTo(x - radius, y - radius, x + radius, y + radius, x + far * std::cos(a), y - far * std::sin(a),
             x + far * std::cos(end), y - far * std::sin(end), sweep < 0);
    if (pl.stopped()) return;
    // The position ends where the sweep does.
    const Pt p = pl.P(x + radius * std::cos(z), y - radius * std::sin(z));
    pl.dc()->pos = POINT{p.x, p.y};
    pl.drewSomething = true;
}

// How EMR_POLYDRAW uses each point.
constexpr uint8_t PT_CLOSEFIGURE = 0x01, PT_LINETO = 0x02, PT_BEZIERTO = 0x04, PT_MOVETO = 0x06;

// EMR_POLYDRAW and EMR_POLYDRAW16: lines and Bézier curves from the current
// position, each point used as its type says (moved to, lined to, a third
// of a curve, and the figure closed after it), the position ending at the
// last point. A record whose types do not make such a sequence (a curve of
// fewer than three points, an unknown type) draws nothing.
void PolyDrawRecord(Player& pl, uint32_t type, Fields& f, const uint8_t* rec, size_t len) {
    const bool small = type == EMR_POLYDRAW16;
    const size_t each = small ? 4 : 8;
    f.skip(16);  // bounds
    const uint32_t n = f.u32();
    if (!f.ok() || n == 0 || n > f.remaining() / (each + 1)) return;
    const size_t typesAt = f.pos() + static_cast<size_t>(n) * each;
    if (!pix::InRange(len, typesAt, n)) return;
    const uint8_t* types = rec + typesAt;
    // The types first: whether they make a sequence, and how many lines
    // and curves they draw.
    int64_t lines = 0, curves = 0, closes = 0;
    for (uint32_t i = 0, run = 0; i < n; ++i) {
        // A curve steps over its points: the runs are counted as they are
        // reached, not on their first index.
        if (i >= run) {
            if (!PointRun(i, n)) return;
            run = i + static_cast<uint32_t>(std::min<size_t>(kPointRun, n - i));
        }
        const uint8_t t = types[i];
        if (t == PT_MOVETO) continue;
        if ((t & ~PT_CLOSEFIGURE) == PT_LINETO) {
            ++lines;
        } else if ((t & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i + 2 < n && types[i + 1] == PT_BEZIERTO &&
                   (types[i + 2] & ~PT_CLOSEFIGURE) == PT_BEZIERTO) {
            ++curves;
            i += 2;
        } else {
            return;
        }
        closes += types[i] & PT_CLOSEFIGURE;
    }
    lines += closes;
    // The points, the curves flattened and the figures as drawn (a closing
    // line adds a point) are the load's before they are taken; flattening
    // is charged, and the least the outline costs, before the points are read.
    pix::LoadCharge memory(pix::LoadPhase::Points,
                           PointBytes(n) + closes * static_cast<int64_t>(sizeof(POINT)) +
                               curves * kBezierSteps * 2 * static_cast<int64_t>(sizeof(POINT)));
    if (!memory.ok() || !pl.Work(curves * kBezierSteps * work::kSpanBuilt) ||
        !pl.PrepayOutline(lines + curves * kBezierSteps))
        return;
    std::vector<POINT> pts;
    if (!ReadDevicePoints(pl, f, n, small, pts)) return;
    // Runs of joined lines are drawn as one polyline; in a path every line
    // goes on from the position, so that the figure stays whole.
    POINT cur = pl.dc()->pos;
    std::vector<POINT> run{cur};
    const auto flush = [&] {
        if (!pl.recordingPath && run.size() >= 2) pl.PolyDraw(run, false);
        run.assign(1, cur);
    };
    const auto lineTo = [&](POINT p) {
        if (pl.recordingPath) pl.LineToDevice(p);
        run.push_back(p);
        cur = p;
    };
    for (uint32_t i = 0; i < n && !pl.stopped(); ++i) {
        const uint8_t t = types[i];
        if (t == PT_MOVETO) {
            flush();
            pl.MoveToDevice(pts[i]);
            cur = pts[i];
            run.assign(1, cur);
            continue;
        }
        if ((t & ~PT_CLOSEFIGURE) == PT_LINETO) {
            lineTo(pts[i]);
        } else {
            std::vector<POINT> curve;
            Player::FlattenBezier(curve, cur, pts[i], pts[i + 1], pts[i + 2]);
            i += 2;
            for (POINT p : curve) lineTo(p);
        }
        if (types[i] & PT_CLOSEFIGURE) lineTo(pl.FigureStart());
    }
    flush();
    pl.dc()->pos = cur;
    pl.drewSomething = true;
}

}  // namespace

bool PlayEmfDrawRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len) {
    HDC dc = pl.dc();
    Fields f(rec, len);
    f.skip(8);
    using Shape = Player::Shape;
    switch (type) {
        case EMR_MOVETOEX: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok()) pl.MoveTo(x, y);
            break;
        }
        case EMR_LINETO: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok()) LineToStep(pl, x, y);
            break;
        }
        case EMR_SETPIXELV: {
            int32_t x = f.s32(), y = f.s32();
            uint32_t c = f.u32();
            if (f.ok()) SetPixelStep(pl, x, y, c);
            break;
        }
        case EMR_RECTANGLE:
        case EMR_ELLIPSE: {
            RECT b = ReadRectL(f);
            if (f.ok())
                pl.DrawShape(type == EMR_RECTANGLE ? Shape::Rectangle : Shape::Ellipse, b.left, b.top, b.right, b.bottom);
            break;
        }
        case EMR_ROUNDRECT: {
            RECT b = ReadRectL(f);
            int32_t w = f.s32(), h = f.s32();
            if (f.ok()) pl.DrawShape(Shape::RoundRect, b.left, b.top, b.right, b.bottom, w, h);
            break;
        }
        case EMR_ARCTO: {
            RECT b = ReadRectL(f);
            int32_t xs = f.s32(), ys = f.s32(), xe = f.s32(), ye = f.s32();
            if (f.ok()) pl.ArcTo(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye, pl.arcClockwise);
            break;
        }
        case EMR_ANGLEARC: {
            int32_t x = f.s32(), y = f.s32();
            uint32_t radius = f.u32();
            float start = f.f32(), sweep = f.f32();
            if (f.ok()) AngleArc(pl, x, y, radius, start, sweep);
            break;
        }
        case EMR_POLYDRAW:
        case EMR_POLYDRAW16:
            PolyDrawRecord(pl, type, f, rec, len);
            break;
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE: {
            RECT b = ReadRectL(f);
            int32_t xs = f.s32(), ys = f.s32(), xe = f.s32(), ye = f.s32();
            if (!f.ok()) break;
            Shape kind = type == EMR_CHORD ? Shape::Chord : type == EMR_PIE ? Shape::Pie : Shape::Arc;
            // Clockwise from the start to the end is the same figure as
            // counter-clockwise from the end to the start.
            if (pl.arcClockwise) std::swap(xs, xe), std::swap(ys, ye);
            pl.DrawShape(kind, b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
            break;
        }
        case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIER: case EMR_POLYLINETO: case EMR_POLYBEZIERTO:
        case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIER16: case EMR_POLYLINETO16:
        case EMR_POLYBEZIERTO16:
            PolyRecord(pl, type, f);
            break;
        case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16:
            PolyPolyRecord(pl, type, f);
            break;
        case EMR_EXTFLOODFILL: {
            int32_t x = f.s32(), y = f.s32();
            uint32_t c = f.u32(), mode = f.u32();
            if (f.ok()) FloodFillStep(pl, x, y, c, mode);
            break;
        }
        case EMR_BEGINPATH: pl.recordingPath = BeginPath(dc); break;
        case EMR_ENDPATH: EndPath(dc), pl.recordingPath = false; break;
        case EMR_ABORTPATH: AbortPath(dc), pl.recordingPath = false; break;
        case EMR_CLOSEFIGURE: pl.CloseFigure(); break;
        case EMR_FILLPATH: pl.PaintPath(true, false); break;
        case EMR_STROKEPATH: pl.PaintPath(false, true); break;
        case EMR_STROKEANDFILLPATH: pl.PaintPath(true, true); break;
        case EMR_FILLRGN: break;  // regions by handle are not kept
        default: return false;
    }
    return true;
}

}  // namespace metafile::detail
