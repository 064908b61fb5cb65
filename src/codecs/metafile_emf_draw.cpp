// Enhanced metafile records that draw: lines, shapes, polylines and
// polygons (Bézier curves flattened), flood fills and paths.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

namespace {

// Points are read and mapped in runs of this many, the load's stop asked
// between runs.
constexpr size_t kPointRun = size_t{1} << 14;

// Reads count points (16- or 32-bit) into logical doubles.
bool ReadLogicalPoints(Fields& f, size_t count, bool small, std::vector<std::pair<double, double>>& out) {
    size_t each = small ? 4 : 8;
    if (count > f.remaining() / each) return false;
    out.clear();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (i % kPointRun == 0 && pix::LoadStopped()) return false;
        if (small) {
            int16_t x = f.s16(), y = f.s16();
            out.emplace_back(x, y);
        } else {
            int32_t x = f.s32(), y = f.s32();
            out.emplace_back(x, y);
        }
    }
    return f.ok();
}

std::vector<POINT> ToDevice(const Player& pl, const std::vector<std::pair<double, double>>& lp) {
    std::vector<POINT> out;
    out.reserve(lp.size());
    for (auto& [x, y] : lp) {
        if (out.size() % kPointRun == 0 && pix::LoadStopped()) return {};
        Pt p = pl.P(x, y);
        out.push_back({p.x, p.y});
    }
    return out;
}

// What a record of `count` points holds while it is read, mapped and drawn:
// the logical points, the device points and the copy the device is given.
int64_t PointBytes(size_t count) {
    return static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(std::pair<double, double>) + 2 * sizeof(POINT));
}

void PolyRecord(Player& pl, uint32_t type, Fields& f) {
    bool small = type >= EMR_POLYBEZIER16;
    f.skip(16);  // bounds
    uint32_t n = f.u32();
    // The points' memory is the load's before any of it is taken.
    const size_t count = std::min<size_t>(n, f.remaining() / (small ? 4 : 8));
    // Curves are flattened into kBezierSteps points for every three.
    const bool curve = type == EMR_POLYBEZIER || type == EMR_POLYBEZIER16 || type == EMR_POLYBEZIERTO ||
                       type == EMR_POLYBEZIERTO16;
    pix::LoadCharge memory(PointBytes(count) +
                           (curve ? static_cast<int64_t>(count / 3 + 1) * kBezierSteps * 2 * sizeof(POINT) : 0));
    if (!memory.ok()) return;
    std::vector<std::pair<double, double>> lp;
    if (!ReadLogicalPoints(f, n, small, lp) || lp.empty()) return;
    auto pts = ToDevice(pl, lp);
    if (pts.empty()) return;
    bool isTo = type == EMR_POLYLINETO || type == EMR_POLYLINETO16 || type == EMR_POLYBEZIERTO ||
                type == EMR_POLYBEZIERTO16;
    bool bez = type == EMR_POLYBEZIER || type == EMR_POLYBEZIER16 || type == EMR_POLYBEZIERTO ||
               type == EMR_POLYBEZIERTO16;
    std::vector<POINT> path;
    if (isTo) path.push_back(pl.dc()->pos);
    if (bez) {
        size_t i = 0;
        if (!isTo) path.push_back(pts[0]), i = 1;
        if (!pl.Work(static_cast<int64_t>(pts.size()) * kBezierSteps * work::kSpanBuilt)) return;
        for (; i + 2 < pts.size(); i += 3) Player::FlattenBezier(path, path.back(), pts[i], pts[i + 1], pts[i + 2]);
    } else {
        path.insert(path.end(), pts.begin(), pts.end());
    }
    if (isTo) {
        // Lines on from the current position, which ends at the last point.
        for (size_t i = 1; i < path.size() && !pl.stopped(); ++i) pl.LineToDevice(path[i]);
    } else {
        pl.PolyDraw(path, type == EMR_POLYGON || type == EMR_POLYGON16);
    }
    pl.drewSomething = true;
}

void PolyPolyRecord(Player& pl, uint32_t type, Fields& f) {
    bool small = type >= EMR_POLYPOLYLINE16;
    f.skip(16);
    uint32_t polys = f.u32(), total = f.u32();
    if (!f.ok() || polys > f.remaining() / 4) return;
    const size_t most = std::min<size_t>(total, f.remaining() / (small ? 4 : 8));
    pix::LoadCharge memory(PointBytes(most) + static_cast<int64_t>(polys) * static_cast<int64_t>(sizeof(int)));
    if (!memory.ok()) return;
    std::vector<int> counts;
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        if (i % kPointRun == 0 && pix::LoadStopped()) return;
        uint32_t c = f.u32();
        counts.push_back(static_cast<int>(std::min<uint32_t>(c, INT32_MAX)));
        sum += c;
    }
    if (sum != total) return;
    std::vector<std::pair<double, double>> lp;
    if (!ReadLogicalPoints(f, total, small, lp)) return;
    auto pts = ToDevice(pl, lp);
    if (pts.size() != lp.size()) return;
    if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16) {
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
        case EMR_ARC:
        case EMR_ARCTO:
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
