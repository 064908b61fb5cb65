// What the device's work costs, priced by the metafile player before it asks
// for it: the rows, spans, pixels and clip visits the device will count (see
// platform/gdi_work.h), from the geometry cut to what the device keeps.
// Prices are upper bounds of the counts, not exact: a record costs at most
// its price, and the device's meter holds the players to that.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

namespace {

// The device keeps a shape's rows and columns within the target and a margin
// around it, wider than the pen (up to 1024) so that the outline along a cut
// edge stays off the target.
int64_t Margin(int64_t pen) { return std::clamp<int64_t>(pen, 0, 1024) + 2; }

// The part of lo..hi (either order) within [-margin, size + margin).
int64_t Kept(int64_t lo, int64_t hi, int64_t size, int64_t margin) {
    if (lo > hi) std::swap(lo, hi);
    return std::max<int64_t>(std::min(hi, size + margin) - std::max(lo, -margin), 0);
}

// Calls `f` with the ends of every segment of the figures, the closing one
// of each included when `closed`.
template <typename Figures, typename F>
void ForEachSegment(const Figures& figures, bool closed, F&& f) {
    for (const auto& fig : figures) {
        const size_t n = fig.size(), segs = closed ? n : (n ? n - 1 : 0);
        for (size_t i = 0; i < segs; ++i) f(fig[i], fig[(i + 1) % n]);
    }
}

// The part of the segment a-b within [-margin, W + margin] x [-margin,
// H + margin]: its extent across (dx) and down (dy); false when it misses.
bool NearTargetPart(POINT a, POINT b, int64_t W, int64_t H, int64_t margin, double& dx, double& dy) {
    const double x0 = a.x, y0 = a.y, ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    double t0 = 0, t1 = 1;
    // Cuts the segment's parameters to where p * t <= q.
    const auto cut = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    const double lo = -double(margin);
    if (!cut(-ex, x0 - lo) || !cut(ex, double(W + margin) - x0) || !cut(-ey, y0 - lo) ||
        !cut(ey, double(H + margin) - y0))
        return false;
    dx = std::fabs(ex) * (t1 - t0), dy = std::fabs(ey) * (t1 - t0);
    return true;
}

// The pen's width, 0 for no pen.
int64_t PenWidth(const DeviceContext* dc) {
    return dc->pen && dc->pen->style != PS_NULL ? std::max(1, dc->pen->width) : 0;
}

}  // namespace

int64_t RegionPolygonPrice(const std::vector<POINT>& pts, const RECT& within) {
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    for (const POINT& p : pts) top = std::min<int64_t>(top, p.y), bottom = std::max<int64_t>(bottom, p.y);
    if (pts.empty()) return work::kCall;
    const int64_t rows = std::max<int64_t>(std::min<int64_t>(bottom, within.bottom) - std::max<int64_t>(top, within.top), 0);
    const int64_t edges = static_cast<int64_t>(pts.size());
    return work::kCall + edges * work::kSpanMerge + rows * (work::kSpanBuilt + edges * work::kEdgeRow + work::kSpanMerge);
}

int64_t Player::ClipPrice(int64_t top, int64_t bottom, int64_t perRow) const {
    if (!dc_->clip) return 0;
    if (top > bottom) std::swap(top, bottom);
    top = std::max<int64_t>(top, 0), bottom = std::min<int64_t>(bottom, dc_->bitmap->height);
    if (top >= bottom) return 0;
    // Each span filled looks its row up and walks the clip's spans there.
    const auto& s = dc_->clip->spans;
    auto first = [&](int64_t y) {
        return std::lower_bound(s.begin(), s.end(), y, [](const Region::Span& a, int64_t yy) { return a.y < yy; });
    };
    const int64_t spans = first(bottom) - first(top);
    return perRow * (spans + (bottom - top)) * work::kClipSpan;
}

int64_t Player::ClipPerSpan() const {
    const int64_t h = dc_->bitmap->height;
    return dc_->clip && h > 0 ? ClipPrice(0, h, 1) / h + work::kClipSpan : 0;
}

int64_t Player::PatternPrice() const {
    // A pattern brush is laid out again for every fill.
    const Brush* b = dc_->brush;
    if (!b || b->style != BS_PATTERN || !b->pattern) return 0;
    return (int64_t{b->pattern->width} * b->pattern->height + 3) / 4 * work::kPatternPixels;
}

bool Player::BrushFills() const { return dc_->brush && dc_->brush->style != BS_NULL; }

int64_t Player::FillPrice(const RECT& box, int64_t perRow, bool brush, int64_t most) const {
    const RECT t = Target();
    const int64_t rows = Kept(box.top, box.bottom, t.bottom, Margin(1));
    const int64_t pixels =
        std::min(most, Kept(box.left, box.right, t.right, 0) * Kept(box.top, box.bottom, t.bottom, 0));
    return work::kCall + perRow * rows * (work::kSpan + work::kSpanBuilt) + pixels * work::kPixel +
           ClipPrice(box.top, box.bottom, perRow) + (brush ? PatternPrice() : 0);
}

int64_t Player::ShapePrice(Shape kind, const RECT& box) const {
    const RECT t = Target();
    const int64_t pen = PenWidth(dc_);
    const bool arc = kind == Shape::Arc || kind == Shape::Chord || kind == Shape::Pie;
    // A hollow brush paints no inside: the shape costs its outline alone.
    const bool fills = BrushFills();
    const int64_t margin = Margin(std::max<int64_t>(pen, 1));
    const int64_t rows = Kept(box.top, box.bottom, t.bottom, margin);
    const int64_t cols = Kept(box.left, box.right, t.right, margin);
    const int64_t onRows = Kept(box.top, box.bottom, t.bottom, 0), onCols = Kept(box.left, box.right, t.right, 0);
    const int64_t pixels = onCols * onRows;
    // The footprint, a rounded box row by row (a rectangle's rows are
    // copied).
    int64_t price = work::kCall + rows * (kind == Shape::Rectangle ? work::kSpanBuilt : work::kCurveRow);
    if (!pen && !arc) return price + (fills ? FillPrice(box) : 0);
    // The outline is peeled off the footprint a pen pixel at a time (a
    // rectangle at once) until nothing is left; the inside takes the brush,
    // the ring the pen.
    const int64_t width = std::max<int64_t>(pen, 1);
    const int64_t passes = kind == Shape::Rectangle ? 1 : std::min(width, std::min(rows, cols) / 2 + 1);
    price += rows * work::kSpanBuilt + passes * rows * (3 * work::kSpanBuilt + 4 * work::kSpanMerge);
    price += 2 * rows * work::kSpanMerge;
    // Without a pen and a brush, a chord or a pie is only its footprint and ring.
    if (!pen && !fills) return price;
    // A ring within a convex footprint covers no more than the footprint's
    // perimeter on the target times the pen's width (twice that, for
    // rounding).
    const int64_t ring = std::min(pixels, 4 * (onRows + onCols + 2) * width);
    if (kind == Shape::Arc) {
        // An arc is the ring alone: its pixels on the target are tested
        // against the angles of its ends and set.
        return price + onRows * 2 * work::kSpan + ring * (work::kAnglePixel + work::kPixel) +
               8 * rows * work::kSpanMerge + 2 * rows * (work::kSpan + work::kSpanBuilt) +
               ClipPrice(box.top, box.bottom, 2);
    }
    // The pixels of a chord or a pie lie in its ellipse: on each row no
    // more than the ellipse's width there and a pixel, and the widths of
    // the rows add up to at most its area and twice its width.
    const double w = std::fabs(double(box.right) - box.left), h = std::fabs(double(box.bottom) - box.top);
    const int64_t inside =
        arc ? std::min<int64_t>(pixels, static_cast<int64_t>(std::min(std::ceil(M_PI / 4 * w * h + 2 * (w + h) + 2), 9e18)))
            : pixels;
    price += (fills ? FillPrice(box, 1, true, inside) : 0) + FillPrice(box, 2, false, ring);
    if (pen == 1 && dc_->pen->style != PS_SOLID) {
        // A dashed frame, pixel by pixel.
        price += 2 * (rows + cols) * (work::kLinePixel + 2 * work::kSpanMerge + work::kSpan + work::kPixel);
    }
    const int style = dc_->pen ? dc_->pen->style : PS_SOLID;
    if (kind == Shape::Rectangle && pen > 1 && dc_->pen->geometric && style >= PS_DASH && style <= PS_DASHDOTDOT) {
        // A wide dashed frame: its dashes along the ring.
        const std::vector<POINT> frame{{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom},
                                       {box.left, box.bottom}};
        price += PolyPrice({frame}, false, true, true);
    }
    if (!arc) return price;
    // Chords and pies test every pixel of the footprint on the target
    // against the rays of their ends (or the chord), cut it with the ring
    // (spans, whose pixels the fill and the ring above paint), and add the
    // radial lines; under a hollow brush only the pixels of the ring are
    // tested.
    const int64_t tested = fills ? inside : ring;
    price += onRows * work::kSpan + tested * work::kAnglePixel + 8 * rows * work::kSpanMerge;
    price += FillPrice(box, 4, false, 0);
    if (width > 1)
        price += 2 * (rows + 2 * width) * (work::kCurveRow + work::kWideLineRow + 4 * work::kSpanMerge);
    else
        // Each radial line stays within the footprint and its margin.
        price += 2 * (std::max(rows, cols) + 2) * (work::kLinePixel + 2 * work::kSpanMerge);
    return price;
}

int64_t Player::PolyPrice(const Figures& figures, bool fill, bool outline,
                          bool closed) const {
    const RECT t = Target();
    const int64_t W = t.right, H = t.bottom;
    // The device copies each figure into a block of its own.
    int64_t price = work::kCall + static_cast<int64_t>(figures.size()) * work::kFigureCopied;
    int64_t top = INT64_MAX, bottom = INT64_MIN, left = INT64_MAX, right = INT64_MIN;
    for (const auto& f : figures)
        for (const POINT& p : f) {
            top = std::min<int64_t>(top, p.y), bottom = std::max<int64_t>(bottom, p.y);
            left = std::min<int64_t>(left, p.x), right = std::max<int64_t>(right, p.x);
        }
    if (top > bottom) return price;
    if (fill) {
        // The scan walks the rows, and on each the edges that cross it.
        const int64_t margin = Margin(1);
        int64_t edges = 0, edgeRows = 0;
        ForEachSegment(figures, true, [&](POINT a, POINT b) {
            if (a.y == b.y) return;
            ++edges;
            edgeRows += Kept(a.y, b.y, H, margin) + 1;
        });
        const int64_t rows = Kept(top, bottom, H, margin);
        const int64_t spans = edgeRows / 2 + rows;
        const int64_t pixels = Kept(left, right, W, 0) * Kept(top, bottom, H, 0);
        price += edges * work::kSpanMerge + rows * work::kSpanBuilt + edgeRows * work::kEdgeRow +
                 spans * (work::kSpanMerge + work::kSpan) + pixels * work::kPixel +
                 ClipPrice(top, bottom, std::max<int64_t>(1, spans / std::max<int64_t>(rows, 1))) + PatternPrice();
    }
    const int64_t pen = PenWidth(dc_);
    if (!outline || !pen) return price;
    // Each figure is a stroke of its own: its set-up, and the fills of its
    // pen (and of the gaps of a dashed one in opaque mode), wherever it lies.
    price += static_cast<int64_t>(figures.size()) * work::kCall;
    const int64_t clipPerSpan = ClipPerSpan();
    if (pen > 1) {
        // A wide pen: every segment row by row (its outline and a few
        // distance tests), then all the runs sorted and filled.
        const int64_t pad = (pen + 1) / 2 + 1, margin = Margin(0);
        // A dashed geometric pen walks the dashes and gaps along the part of
        // the segment near the target (each at least a pen's width long),
        // and draws each dash on its own: the rows of its ends again. Its
        // pattern holds `on` dashes in `period` widths.
        const int s = dc_->pen->style;
        const bool dashed = dc_->pen->geometric && s >= PS_DASH && s <= PS_DASHDOTDOT;
        const int64_t on = s == PS_DASHDOTDOT ? 3 : s == PS_DASHDOT ? 2 : 1;
        const int64_t period = s == PS_DASHDOTDOT ? 8 : s == PS_DASHDOT ? 6 : s == PS_DOT ? 2 : 4;
        // The widths of the dashes in a period: the part of a segment drawn.
        const int64_t inked = s == PS_DASHDOTDOT ? 5 : s == PS_DASHDOT ? 4 : s == PS_DOT ? 1 : 3;
        const int64_t reach = W + H + 4 * (pen + margin);
        int64_t rows = 0, pixels = 0, pieces = 0;
        ForEachSegment(figures, closed, [&](POINT a, POINT b) {
            // The rows of the segment's band, both ends included, and its
            // pixels: on each row at most the segment's width and the pen's,
            // and in all at most the band's area (its length and a pen's
            // width beyond each end, by the pen's width) and a pixel on each
            // side of a row.
            const int64_t r = Kept(std::min(a.y, b.y) - pad, std::max(a.y, b.y) + pad + 1, H, margin);
            const double along = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
            const double band = (along + 2.0 * pad) * (2.0 * pad) + 2.0 * double(r);
            const int64_t px = std::min<int64_t>(r * std::min<int64_t>(W, std::abs(int64_t{b.x} - a.x) + 2 * pad),
                                                 static_cast<int64_t>(std::min(band, 9e18)));
            if (!dashed) {
                rows += r, pixels += px;
                return;
            }
            // Dashed, the dashes take their part of the band, and each its
            // ends: the rows and pixels of a pen's width around them.
            const int64_t walked = std::min(static_cast<int64_t>(std::min(std::ceil(along), 9e18)), reach);
            const int64_t dashes = on * walked / (period * pen) + on, ends = std::min(2 * pad + 1, H + 2 * margin);
            pieces += walked / pen + 2;
            rows += r * inked / period + 1 + dashes * ends;
            pixels += px * inked / period + 1 + dashes * ends * std::min<int64_t>(W, 2 * pad);
        });
        price += pieces * work::kSpanBuilt;
        price += rows * (work::kCurveRow + work::kWideLineRow + 3 * work::kSpanMerge + work::kSpan + clipPerSpan) +
                 std::min(pixels, W * H) * work::kPixel;
        return price;
    }
    // A thin pen: every pixel of every segment that falls near the target
    // stepped, sorted and set (the device finds that part of the segment
    // first); the pixels of a segment's row make one span, merged with the
    // others and filled.
    const int64_t reach = std::max(W, H) + 2 * Margin(1);
    // A segment of no length sets no pixel.
    int64_t pixels = 0, rows = 0, segments = 0;
    const auto near = [&](POINT p) {
        return p.x >= -Margin(1) && p.x < W + Margin(1) && p.y >= -Margin(1) && p.y < H + Margin(1);
    };
    ForEachSegment(figures, closed, [&](POINT a, POINT b) {
        const int64_t dx = std::abs(int64_t{b.x} - a.x), dy = std::abs(int64_t{b.y} - a.y);
        if (dx == 0 && dy == 0) return;
        ++segments;
        if (near(a) && near(b)) {
            // Wholly near the target: a pixel for each step, and its rows
            // (one more than it climbs where it runs flatter than steep).
            const int64_t steps = std::max(dx, dy);
            pixels += steps;
            rows += std::min(dy + 1, steps);
            return;
        }
        // The device steps the pixels within the margin, each up to half a
        // pixel from the segment: the segment is followed a pixel further.
        double cx = 0, cy = 0;
        if (!NearTargetPart(a, b, W, H, Margin(1) + 1, cx, cy)) return;
        pixels += std::min(std::max(static_cast<int64_t>(std::ceil(cx)), static_cast<int64_t>(std::ceil(cy))), reach) + 1;
        rows += std::min(static_cast<int64_t>(std::ceil(cy)), reach) + 1;
    });
    price += segments * work::kSegment + pixels * (work::kLinePixel + work::kPointSpanned + work::kPixel) +
             rows * (work::kSpanMerge + work::kSpan + clipPerSpan);
    return price;
}

bool Player::PrepayOutline(int64_t segments) {
    if (recordingPath || PenWidth(dc_) != 1 || segments <= 0) return !stopped_;
    // PolyPrice's thin pen, at a pixel a segment and no clip.
    const int64_t floor =
        segments * (work::kLinePixel + work::kPointSpanned + work::kPixel + work::kSpanMerge + work::kSpan);
    if (!Work(floor)) return false;
    prepaid_ += floor;
    return true;
}

int64_t Player::AfterPrepaid(int64_t units) {
    const int64_t taken = std::min(prepaid_, std::max<int64_t>(units, 0));
    prepaid_ -= taken;
    return units - taken;
}

int64_t Player::BlitPrice(const RECT& dst, DWORD rop, bool stretch, int64_t srcW, int64_t srcH) const {
    const RECT t = Target();
    const int64_t rows = Kept(dst.top, dst.bottom, t.bottom, 0), cols = Kept(dst.left, dst.right, t.right, 0);
    int64_t price = work::kCall + rows * work::kSpan + rows * cols * work::kPixel + ClipPrice(dst.top, dst.bottom, 1);
    // The brush is laid out when the operation takes the pattern.
    if (RopUsesPattern((rop >> 16) & 0xFF)) price += PatternPrice();
    if (!stretch) return price;
    // A stretch: the taps of both axes, every row of the source it reads,
    // and each pixel sampled; shrinking (or averaging) combines every
    // source pixel that meets a destination pixel.
    const int64_t w = std::abs(int64_t{dst.right} - dst.left), h = std::abs(int64_t{dst.bottom} - dst.top);
    price += (cols + srcW + rows + srcH + 2) * work::kPixel + rows * cols * work::kStretchPixel +
             (srcH + rows) * ((srcW + 3) / 4) * work::kPixel;
    const int mode = dc_->stretchMode;
    if (mode == HALFTONE || (mode != COLORONCOLOR && (srcW > w || srcH > h)))
        price += (srcH + rows) * (srcW + cols) * (mode == HALFTONE ? 3 : 1);
    return price;
}

int64_t Player::FloodPrice() const {
    // Every pixel of the target is looked at; the fill may leave a run on
    // every other pixel, each sorted, clipped and filled.
    const RECT t = Target();
    // The spans filled are priced at one a row and one for every 16 pixels
    // looked at (a fill of many holes makes more: the device's meter holds
    // it to its count).
    const int64_t pixels = int64_t{t.right} * t.bottom;
    const int64_t spans = pixels / 16 + t.bottom;
    return work::kCall + pixels * (work::kFloodPixel + work::kPixel) + spans * (work::kSpan + work::kSpanMerge) +
           ClipPrice(0, t.bottom, t.right / 2 + 2) + PatternPrice();
}

int64_t Player::FontPrice() {
    if (!dc_->font) return 0;
    // Everything of the font but its turn: the renderer makes a font for
    // each face, size and style, and turns the text it draws.
    const LOGFONT& lf = dc_->font->lf;
    std::string key = lf.lfFaceName;
    for (int32_t v : {lf.lfHeight, lf.lfWidth, lf.lfWeight, int32_t{lf.lfItalic}, int32_t{lf.lfUnderline},
                      int32_t{lf.lfStrikeOut}, int32_t{lf.lfQuality}})
        key += '/' + std::to_string(v);
    if (fontsMade_.count(key) || !Hold(static_cast<int64_t>(key.size()) + 64)) return 0;
    fontsMade_.insert(std::move(key));
    // A cell height is fitted from a first font of that size, and a width
    // from the font fitted so: a font each.
    return work::kFontMade * (1 + (lf.lfHeight > 0) + (lf.lfWidth > 0));
}

int64_t Player::GlyphSize() const {
    // The em is at most the font's height (a cell height is fitted to a
    // smaller one), 13 when it gives none; a width widens the glyphs to
    // about twice it.
    if (!dc_->font) return 13;
    const LOGFONT& lf = dc_->font->lf;
    const int64_t em = lf.lfHeight ? std::abs(int64_t{lf.lfHeight}) : 13;
    return std::max(em, 2 * int64_t{std::max(lf.lfWidth, 0)});
}

int64_t Player::MeasurePrice(const std::string& utf8) const {
    // A character is at most a UTF-16 unit for each of its bytes; each has
    // its glyph looked up, or loaded again when the font caches keep no
    // glyph of its size.
    return work::kTextMeasure + static_cast<int64_t>(utf8.size()) * GlyphLayoutWork(GlyphSize());
}

Player::TextPlace Player::PlaceText(const SIZE& cell, int32_t escapement, POINT ref) const {
    // As the device places it: the cell's top-left corner back along the
    // text and up across it from the reference point as the alignment says,
    // turned with the text (the font's ascent read for a baseline).
    TextPlace place;
    TEXTMETRIC tm{};
    const unsigned h = dc_->textAlign & 6, v = dc_->textAlign & 24;
    if (v == TA_BASELINE || (dc_->font && std::abs(int64_t{dc_->font->lf.lfHeight}) > work::kCachedGlyphSize))
        GetTextMetrics(dc_, &tm);
    place.leading = std::max(tm.tmInternalLeading, 0);
    place.along = h == TA_CENTER ? -(cell.cx / 2) : h == TA_RIGHT ? -cell.cx : 0;
    place.across = v == TA_BASELINE ? -tm.tmAscent : v == TA_BOTTOM ? -cell.cy : 0;
    place.turn = double(escapement % 3600) / 10.0 * M_PI / 180;
    place.ref = ref;
    return place;
}

std::pair<double, double> Player::TextPlace::At(double u, double w) const {
    const double a = along + u, b = across + w;
    return {ref.x + a * std::cos(turn) + b * std::sin(turn), ref.y + b * std::cos(turn) - a * std::sin(turn)};
}

Player::TextPlace::Part Player::TextPlace::On(const RECT& target, double along0, double across0, double along1,
                                              double across1) const {
    // The part's corners, turned, as a polygon cut to the target edge by
    // edge; then its box and its area.
    std::vector<std::pair<double, double>> poly;
    for (const auto& [u, w] : {std::pair{along0, across0}, {along1, across0}, {along1, across1}, {along0, across1}})
        poly.push_back(At(u, w));
    const auto cut = [&poly](auto inside, auto cross) {
        std::vector<std::pair<double, double>> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& p = poly[i];
            const auto& q = poly[(i + 1) % poly.size()];
            if (inside(p)) out.push_back(p);
            if (inside(p) != inside(q)) out.push_back(cross(p, q));
        }
        poly = std::move(out);
    };
    const auto at = [](double v, double p0, double p1, double q0, double q1) {
        return p1 + (q1 - p1) * (v - p0) / (q0 - p0);
    };
    for (const double x : {double(target.left), double(target.right)}) {
        const bool low = x == target.left;
        cut([&](const auto& p) { return low ? p.first >= x : p.first <= x; },
            [&](const auto& p, const auto& q) { return std::pair{x, at(x, p.first, p.second, q.first, q.second)}; });
    }
    for (const double y : {double(target.top), double(target.bottom)}) {
        const bool low = y == target.top;
        cut([&](const auto& p) { return low ? p.second >= y : p.second <= y; },
            [&](const auto& p, const auto& q) { return std::pair{at(y, p.second, p.first, q.second, q.first), y}; });
    }
    Part part;
    if (poly.size() < 3) return part;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& [x, y] = poly[i];
        const auto& [nx, ny] = poly[(i + 1) % poly.size()];
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        twice += x * ny - nx * y;
    }
    part.box = RECT{Clamp(std::floor(x0)), Clamp(std::floor(y0)), Clamp(std::ceil(x1)), Clamp(std::ceil(y1))};
    // A pixel more on each side of every row the part's edges cross.
    part.area = static_cast<int64_t>(std::ceil(std::fabs(twice) / 2)) + 2 * (int64_t{part.box.bottom} - part.box.top);
    return part;
}

int64_t Player::TextPrice(const std::string& utf8, const SIZE& cell, int32_t escapement, POINT ref) const {
    // The points of a character's outline, about: 28 in a plain face at any
    // size, more in ornate ones.
    constexpr int64_t kOutlinePoints = 64;
    const RECT t = Target();
    const int64_t n = static_cast<int64_t>(utf8.size());
    // Measured again and its metrics read (twice: for the price too).
    int64_t price = work::kCall + MeasurePrice(utf8) + 2 * work::kTextMeasure;
    // Text drawn into a path becomes its outline, made a piece at a time:
    // priced here for the points of a plain face, and charged what its
    // outlines count beyond that as they are made (Player::Text).
    if (recordingPath)
        return price + (n / kTextPiece + 1) * work::kGlyphPath +
               n * (work::kGlyphOutline + kOutlinePoints * work::kOutlinePoint);
    // Rendered into a grid around its cell, turned with the text, where the
    // grid meets the target, each character laid out again for that (twice
    // in long text: once to find the pieces that meet the grid); text whose
    // grid misses the target is only measured.
    const TextPlace place = PlaceText(cell, escapement, ref);
    const TextGrid grid = TextGridBox(cell.cx, cell.cy, escapement);
    const auto [cx, cy] = place.At(0, 0);
    const int64_t gw = Kept(static_cast<int64_t>(std::floor(cx)) + grid.x0, static_cast<int64_t>(std::ceil(cx)) + grid.x1,
                            t.right, 0);
    const int64_t gh = Kept(static_cast<int64_t>(std::floor(cy)) + grid.y0, static_cast<int64_t>(std::ceil(cy)) + grid.y1,
                            t.bottom, 0);
    if (gw > 0 && gh > 0) price += work::kTextRender + 2 * n * GlyphLayoutWork(GlyphSize());
    price += gw * gh * work::kTextCell + gh * ClipPerSpan();
    price += GlyphsPrice(n, cell, place);
    // The cell's background in opaque mode, turned with the text.
    if (dc_->bkMode == OPAQUE) {
        const TextPlace::Part bk = place.On(t, 0, 0, cell.cx, cell.cy);
        price += FillPrice(bk.box, 1, false, bk.area);
    }
    return price;
}

int64_t Player::GlyphsPrice(int64_t n, const SIZE& cell, const TextPlace& place) const {
    if (!dc_->font || n <= 0) return 0;
    // The font's size in pixels: at most its height (a cell height is
    // fitted to a smaller one); 13 when it gives none.
    const int64_t size = dc_->font->lf.lfHeight ? std::abs(int64_t{dc_->font->lf.lfHeight}) : 13;
    if (size <= work::kCachedGlyphSize) return 0;
    const bool smooth = dc_->font->lf.lfQuality >= ANTIALIASED_QUALITY;
    const int64_t pieces = n > 2 * kTextPiece ? (n + kTextPiece - 1) / kTextPiece : 1;
    // The ink lies within the cell below its leading, and a quarter of the
    // size to either side of it; what of it meets the target is drawn.
    const double margin = static_cast<double>(size) / 4;
    const TextPlace::Part ink = place.On(Target(), -margin, place.leading, cell.cx + margin, cell.cy);
    const int64_t cols = int64_t{ink.box.right} - ink.box.left, shown = int64_t{ink.box.bottom} - ink.box.top;
    int64_t glyphs = n, rows = shown, cells = cols * shown;
    if (place.turn == 0) {
        glyphs = std::min(n, n * cols / std::max<int64_t>(static_cast<int64_t>(cell.cx + 2 * margin), 1) + 2);
    } else {
        // Turned, each glyph's ink box turned is at most twice its area,
        // over at most its box's width and height of rows.
        rows = std::min<int64_t>(shown, int64_t{cell.cx} / n + cell.cy + 1);
        cells = std::min(2 * ink.area, 2 * int64_t{cell.cx} * cell.cy + n);
    }
    if (rows <= 0 || cells <= 0) return 0;
    // Smooth glyphs each on their own; sharp ones a piece at a time; smooth
    // ones underlined or struck out a piece at a time too, each glyph once
    // more for every eight glyphs of the piece. A glyph's rows cost what the
    // renderer counts for them (OutlineGlyphWork), a smooth glyph's cells on
    // top.
    const LOGFONT& lf = dc_->font->lf;
    if (!smooth) return pieces * work::kGlyphPath + OutlineGlyphWork(size, glyphs * rows, 0, false);
    const int64_t apart = glyphs * OutlineGlyphWork(size, rows, 0, true) + cells * work::kSmoothGlyphCell;
    if (!lf.lfUnderline && !lf.lfStrikeOut) return apart;
    return pieces * work::kGlyphPath + apart * (1 + std::min(glyphs, pieces > 1 ? 2 * kTextPiece : n) / 8);
}

}  // namespace metafile::detail
