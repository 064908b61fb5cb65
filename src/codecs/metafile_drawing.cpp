// The drawing helpers the record families share: lines, polygons, shapes,
// block transfers, text, flood fills and paths, each charged its price first.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

namespace {

// The point at parameter `angle` of the ellipse about (cx, cy) with radii
// rx and ry, counter-clockwise with y down.
std::pair<double, double> EllipseAt(double cx, double cy, double rx, double ry, double angle) {
    return {cx + rx * std::cos(angle), cy - ry * std::sin(angle)};
}

// The parameter of the point where the radial from the centre through
// (x, y) meets that ellipse; a point on the centre stands for angle 0.
double RadialAngle(double cx, double cy, double rx, double ry, double x, double y) {
    return std::atan2(-(y - cy) * rx, (x - cx) * ry);
}

}  // namespace

void Player::MoveTo(double x, double y) {
    Pt p = P(x, y);
    MoveToDevice(POINT{p.x, p.y});
}

void Player::MoveToDevice(POINT p) {
    MoveToEx(dc_, p.x, p.y, nullptr);
    figureStart_ = Pt{p.x, p.y};
}

void Player::LineToDevice(POINT p) {
    const POINT from = dc_->pos;
    const POINT segment[2] = {from, p};
    if (!Work(AfterPrepaid(PolyPrice({segment}, false, !recordingPath, false)))) return;
    LineTo(dc_, p.x, p.y);
}

void Player::LineToL(double x, double y) {
    Pt p = P(x, y);
    LineToDevice(POINT{p.x, p.y});
}

void Player::CloseFigure() { LineToDevice(POINT{figureStart_.x, figureStart_.y}); }

void Player::PolyDraw(const std::vector<POINT>& pts, bool closed) {
    if (pts.size() < 2 ||
        !Work(AfterPrepaid(PolyPrice({pts}, closed && !recordingPath && BrushFills(), !recordingPath, closed))))
        return;
    if (closed)
        Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
    else
        Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
}

void Player::PolyPoly(const std::vector<POINT>& pts, const std::vector<int>& counts) {
    // Polygons of which one has fewer than two points draw nothing: the
    // device refuses them whole.
    if (counts.empty() || std::any_of(counts.begin(), counts.end(), [](int c) { return c < 2; })) return;
    // The figures are priced where they lie among the points: a view of
    // each, their memory the load's before it is taken.
    pix::LoadCharge memory(pix::LoadPhase::Copying,
                           static_cast<int64_t>(counts.size() * sizeof(std::span<const POINT>)));
    if (!memory.ok()) return;
    // Made a few thousand at a time, each run counted as the load's work.
    constexpr size_t kRun = 16384;
    Figures figures;
    figures.reserve(counts.size());
    size_t at = 0;
    for (int c : counts) {
        if (figures.size() % kRun == 0 &&
            !pix::CountLoadWork(pix::LoadPhase::Copying,
                                static_cast<int64_t>(std::min(kRun, counts.size() - figures.size())) * work::kFigureCopied))
            return;
        const size_t n = std::min(static_cast<size_t>(std::max(c, 0)), pts.size() - at);
        figures.emplace_back(pts.data() + at, n);
        at += n;
    }
    if (!Work(AfterPrepaid(PolyPrice(figures, !recordingPath && BrushFills(), !recordingPath, true)))) return;
    PolyPolygon(dc_, pts.data(), counts.data(), static_cast<int>(counts.size()));
}

void Player::FlattenBezier(std::vector<POINT>& out, POINT p0, POINT p1, POINT p2, POINT p3) {
    for (int i = 1; i <= kBezierSteps; ++i) {
        double t = static_cast<double>(i) / kBezierSteps, u = 1 - t;
        double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
        double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
        out.push_back({Clamp(x), Clamp(y)});
    }
}

std::vector<POINT> Player::ShapeOutline(Shape kind, double l, double t, double r, double b, double a1, double a2,
                                        double a3, double a4) const {
    // The outline in logical coordinates, then mapped point by point.
    std::vector<std::pair<double, double>> lp;
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    Xform f = map.full();
    double size = rx * std::hypot(f.m11, f.m12) + ry * std::hypot(f.m21, f.m22);
    const int steps = size * 2 < 720 ? std::max(16, static_cast<int>(size * 2)) : 720;  // NaN: 720
    auto ellipseAt = [&](double ang) { lp.push_back(EllipseAt(cx, cy, rx, ry, ang)); };
    switch (kind) {
        case Shape::Rectangle: lp = {{l, t}, {r, t}, {r, b}, {l, b}}; break;
        case Shape::Ellipse:
            for (int i = 0; i < steps; ++i) ellipseAt(2 * M_PI * i / steps);
            break;
        case Shape::RoundRect: {
            double ex = std::min(std::fabs(a1) / 2, rx), ey = std::min(std::fabs(a2) / 2, ry);
            double x0 = std::min(l, r), x1 = std::max(l, r), y0 = std::min(t, b), y1 = std::max(t, b);
            const double corners[4][3] = {{x1 - ex, y0 + ey, 0}, {x0 + ex, y0 + ey, M_PI / 2},
                                          {x0 + ex, y1 - ey, M_PI}, {x1 - ex, y1 - ey, 3 * M_PI / 2}};
            int q = std::max(4, steps / 4);
            for (const auto& c : corners)
                for (int i = 0; i <= q; ++i) {
                    double ang = c[2] + (M_PI / 2) * i / q;
                    lp.emplace_back(c[0] + ex * std::cos(ang), c[1] - ey * std::sin(ang));
                }
            break;
        }
        case Shape::Arc:
        case Shape::Chord:
        case Shape::Pie: {
            // Counter-clockwise from where the start radial meets the
            // ellipse to where the end radial does.
            double s = RadialAngle(cx, cy, rx, ry, a1, a2), e = RadialAngle(cx, cy, rx, ry, a3, a4);
            double sweep = e - s;
            if (sweep <= 0) sweep += 2 * M_PI;
            for (int i = 0; i <= steps; ++i) ellipseAt(s + sweep * i / steps);
            if (kind == Shape::Pie) lp.emplace_back(cx, cy);
            break;
        }
    }
    std::vector<POINT> out;
    out.reserve(lp.size());
    for (auto& [x, y] : lp) {
        Pt p = P(x, y);
        out.push_back({p.x, p.y});
    }
    return out;
}

void Player::DrawShape(Shape kind, double l, double t, double r, double b, double a1, double a2, double a3,
                       double a4) {
    if (rotated()) {
        // A turning mapping turns the box too: draw its outline as a polygon.
        auto pts = ShapeOutline(kind, l, t, r, b, a1, a2, a3, a4);
        PolyDraw(pts, kind != Shape::Arc);
        drewSomething = true;
        return;
    }
    RECT box = Box(l, t, r, b);
    // A rounded box whose corners round to nothing on the device is a
    // rectangle there, and is priced as one.
    const int cornerW = std::abs(Clamp(a1 * lengthScaleX())), cornerH = std::abs(Clamp(a2 * lengthScaleY()));
    if (kind == Shape::RoundRect && (cornerW == 0 || cornerH == 0)) kind = Shape::Rectangle;
    if (!Work(recordingPath ? work::kCall : ShapePrice(kind, box))) return;
    switch (kind) {
        case Shape::Rectangle: Rectangle(dc_, box.left, box.top, box.right, box.bottom); break;
        case Shape::Ellipse: Ellipse(dc_, box.left, box.top, box.right, box.bottom); break;
        case Shape::RoundRect: RoundRect(dc_, box.left, box.top, box.right, box.bottom, cornerW, cornerH); break;
        case Shape::Arc:
        case Shape::Chord:
        case Shape::Pie: {
            Pt s = P(a1, a2), e = P(a3, a4);
            if (kind == Shape::Arc) Arc(dc_, box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y);
            if (kind == Shape::Chord) Chord(dc_, box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y);
            if (kind == Shape::Pie) Pie(dc_, box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y);
            break;
        }
    }
    drewSomething = true;
}

void Player::ArcTo(double l, double t, double r, double b, double xs, double ys, double xe, double ye,
                   bool clockwise) {
    // The arc's ends lie where the radials meet the ellipse.
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    const auto onEllipse = [&](double x, double y) {
        return EllipseAt(cx, cy, rx, ry, RadialAngle(cx, cy, rx, ry, x, y));
    };
    const auto [sx, sy] = onEllipse(xs, ys);
    const auto [ex, ey] = onEllipse(xe, ye);
    LineToL(sx, sy);
    if (stopped_) return;
    // Clockwise from the start to the end is the same figure as
    // counter-clockwise from the end to the start.
    if (clockwise)
        DrawShape(Shape::Arc, l, t, r, b, xe, ye, xs, ys);
    else
        DrawShape(Shape::Arc, l, t, r, b, xs, ys, xe, ye);
    // The position goes to the end without a figure of its own, so that a
    // path goes on from the arc.
    const Pt end = P(ex, ey);
    dc_->pos = POINT{end.x, end.y};
}

void Player::PatternBlit(const RECT& box, DWORD rop) {
    if (!Work(BlitPrice(box, rop))) return;
    PatBlt(dc_, box.left, box.top, box.right - box.left, box.bottom - box.top, rop);
    drewSomething = true;
}

void Player::Blit(Owned<Bitmap> src, const RECT& dst, int sx, int sy, int sw, int sh, DWORD rop) {
    if (!src) return;
    int w = dst.right - dst.left, h = dst.bottom - dst.top;
    const bool same = w == sw && h == sh;
    if (!Work(BlitPrice(dst, rop, !same, src->width, src->height))) return;
    struct DcDeleter {
        void operator()(DeviceContext* d) const { DeleteDC(d); }
    };
    std::unique_ptr<DeviceContext, DcDeleter> mem(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(mem.get(), src.get());
    if (same)
        BitBlt(dc_, dst.left, dst.top, w, h, mem.get(), sx, sy, rop);
    else
        StretchBlt(dc_, dst.left, dst.top, w, h, mem.get(), sx, sy, sw, sh, rop);
    SelectObject(mem.get(), old);
    drewSomething = true;
}

void Player::Text(double x, double y, const std::string& utf8, const RECT* rect, bool opaque, bool clip) {
    // The record's rectangle stands in its own coordinates, whatever point
    // the text starts from (the current position too). A side of no length
    // leaves nothing to fill or clip to; a turning mapping turns it.
    const bool sized = rect && rect->left != rect->right && rect->top != rect->bottom;
    // Between a path's start and its end the text goes into the path as
    // its outlines, and nothing is drawn onto the picture: no background.
    opaque = opaque && sized && !recordingPath;
    clip = clip && sized;
    RECT box{};
    Owned<Region> turned;
    if (opaque || clip) {
        const double l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
        if (rotated()) {
            const Pt c[4] = {P(l, t), P(r, t), P(r, b), P(l, b)};
            box = RECT{c[0].x, c[0].y, c[0].x, c[0].y};
            for (const Pt& p : c)
                box = RECT{std::min<int32_t>(box.left, p.x), std::min<int32_t>(box.top, p.y),
                           std::max<int32_t>(box.right, p.x), std::max<int32_t>(box.bottom, p.y)};
            turned = LogicalRectRegion(l, t, r, b);
            if (!turned) return;
        } else {
            box = Box(l, t, r, b);
        }
    }
    const auto fillOpaque = [&] {
        Owned<Brush> bk(CreateSolidBrush(dc_->bkColor));
        if (turned)
            FillRgn(dc_, turned.get(), bk.get());
        else
            FillRect(dc_, box, bk.get());
    };
    if (utf8.empty()) {
        // No characters: only the opaque rectangle is drawn (some writers
        // fill small boxes so), and nothing is laid out.
        if (opaque && Work(work::kCall + FillPrice(box, 1, false))) {
            fillOpaque();
            drewSomething = true;
        }
        return;
    }
    Pt p = P(x, y);
    // A turning mapping turns the baseline: the font's escapement follows it.
    Owned<Font> turnedFont;
    HGDIOBJ oldFont = nullptr;
    if (rotated() && dc_->font) {
        Xform f = map.full();
        LOGFONT lf = dc_->font->lf;
        double deg = std::atan2(-f.m12, f.m11) * 180 / M_PI;
        lf.lfEscapement = static_cast<int32_t>(std::lround(std::fmod(lf.lfEscapement + deg * 10, 3600.0)));
        lf.lfOrientation = lf.lfEscapement;
        turnedFont.reset(CreateFontIndirect(lf));
        oldFont = SelectObject(dc_, turnedFont.get());
    }
    // The clip rectangle only matters where it meets the target.
    const RECT cut = clip ? NearTarget(box) : RECT{};
    const int64_t clipSpans = dc_->clip ? static_cast<int64_t>(dc_->clip->spans.size()) : 0;
    // The text is measured (without a renderer it stays empty and nothing
    // is drawn), then charged with its background and clip rectangles.
    SIZE cell{};
    const int64_t counted = meter_.used();
    const int64_t measuring = work::kCall + MeasurePrice(utf8) + FontPrice();
    int64_t price = 0;
    bool priced = Work(measuring);
    if (priced) {
        GetTextExtentPoint32(dc_, utf8, &cell);
        const POINT ref = (dc_->textAlign & TA_UPDATECP) ? dc_->pos : POINT{p.x, p.y};
        price = TextPrice(utf8, cell, dc_->font ? dc_->font->lf.lfEscapement : 0, ref);
        if (opaque) price += FillPrice(box, 1, false);
        if (clip)
            price += 2 * clipSpans * work::kSpanBuilt + (int64_t{cut.bottom} - cut.top + clipSpans) * work::kSpanMerge;
        priced = Work(price);
    }
    // Text drawn into a path becomes the outlines of its glyphs, whose
    // points follow the face and the size: what their making counts beyond
    // the price is charged as it is done, and it stops where the budget
    // runs out.
    const bool outlined = priced && recordingPath;
    if (outlined) meter_.Cap(SaturatingAdd(counted + measuring + price, budget_ - charged_));
    if (priced) {
        if (opaque) fillOpaque();
        if (clip) {
            SaveDC(dc_);
            if (turned)
                CombineClip(turned.get(), RGN_AND);
            else
                IntersectClipRect(dc_, cut.left, cut.top, cut.right, cut.bottom);
            TextOut(dc_, p.x, p.y, utf8);
            // The current position the text moved stays moved.
            const POINT moved = dc_->pos;
            RestoreDC(dc_, -1);
            dc_->pos = moved;
        } else {
            TextOut(dc_, p.x, p.y, utf8);
        }
        drewSomething = true;
    }
    if (outlined) {
        meter_.Uncap();
        if (const int64_t beyond = meter_.used() - counted - measuring - price; beyond > 0) Work(beyond);
    }
    if (oldFont) SelectObject(dc_, oldFont);
}

void Player::FloodFill(double x, double y, COLORREF colour, unsigned mode) {
    if (!Work(FloodPrice())) return;
    Pt p = P(x, y);
    ExtFloodFill(dc_, p.x, p.y, colour, mode);
}

void Player::PaintPath(bool fill, bool stroke) {
    if (!Work(static_cast<int64_t>(GetPathPointCount(dc_)) * work::kSpanBuilt)) return;
    const auto path = GetPathFigures(dc_);
    Figures figures;
    for (const auto& f : path) figures.emplace_back(f.points);
    if (!Work(PolyPrice(figures, fill, stroke, true))) return;
    if (fill && stroke)
        StrokeAndFillPath(dc_);
    else if (fill)
        FillPath(dc_);
    else
        StrokePath(dc_);
    drewSomething = true;
}

}  // namespace metafile::detail
