// The metafile player: mapping, object table, clipping, the saved-state
// stack, budgets and the drawing helpers shared by the record families.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

// ------------------------------------------------------------- mapping

void Mapping::scaleFor(double& sx, double& sy) const {
    switch (mapMode) {
        case MM_TEXT: sx = 1, sy = 1; return;
        case MM_LOMETRIC: sx = pxPerMmX / 10, sy = -pxPerMmY / 10; return;
        case MM_HIMETRIC: sx = pxPerMmX / 100, sy = -pxPerMmY / 100; return;
        case MM_LOENGLISH: sx = pxPerMmX * 0.254, sy = -pxPerMmY * 0.254; return;
        case MM_HIENGLISH: sx = pxPerMmX * 0.0254, sy = -pxPerMmY * 0.0254; return;
        case MM_TWIPS: sx = pxPerMmX * 25.4 / 1440, sy = -pxPerMmY * 25.4 / 1440; return;
        default: break;
    }
    double wx = winExtX == 0 ? 1 : winExtX, wy = winExtY == 0 ? 1 : winExtY;
    sx = vpExtX / wx, sy = vpExtY / wy;
    if (mapMode == MM_ISOTROPIC) {
        double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx), sy = std::copysign(m, sy);
    }
}

Xform Mapping::full() const {
    double sx, sy;
    scaleFor(sx, sy);
    Xform page;
    page.m11 = sx, page.m22 = sy;
    page.dx = vpOrgX - winOrgX * sx;
    page.dy = vpOrgY - winOrgY * sy;
    return world.then(page).then(output);
}

// ------------------------------------------------------------- life

namespace {

// What an object holds in memory, for the playback's budget.
int64_t ObjectBytes(const GdiObject* o) {
    constexpr int64_t kBase = 128;
    switch (o->type) {
        case ObjType::Brush: {
            auto* b = static_cast<const Brush*>(o);
            return kBase + (b->pattern ? static_cast<int64_t>(b->pattern->bits.size()) : 0);
        }
        case ObjType::Region:
            return kBase + static_cast<int64_t>(static_cast<const Region*>(o)->spans.size() * sizeof(Region::Span));
        case ObjType::Palette:
            return kBase + static_cast<int64_t>(static_cast<const Palette*>(o)->entries.size() * sizeof(RGBQUAD));
        default: return kBase;
    }
}

constexpr int64_t kSavedStateBytes = 512;
// A region operation walks every row of the target, merging the spans of
// both regions there: a row costs as much as filling several pixels.
constexpr int64_t kRegionRowWork = 8;
// The device tests the angle of every pixel in the box of an arc, a chord
// or a pie: a pixel costs as much as filling several.
constexpr int64_t kAngleTestWork = 4;

}  // namespace

Player::Player(HDC dc, uint32_t maxObjects, PlaybackReport* report)
    : dc_(dc), maxObjects_(maxObjects ? maxObjects : 65536), report_(report ? report : &own_) {
    *report_ = PlaybackReport{};
    // Everything the metafile changes in the DC is undone from this save.
    base_ = SaveDC(dc_);
    if (!base_) return;
    RECT t = Target();
    workLeft_ += kWorkPerTargetPixel * static_cast<int64_t>(t.right) * t.bottom;
    SetBkMode(dc_, OPAQUE);
    SetBkColor(dc_, RGB(255, 255, 255));
    SetTextColor(dc_, 0);
    SetROP2(dc_, R2_COPYPEN);
    SetPolyFillMode(dc_, ALTERNATE);
    SetTextAlign(dc_, TA_LEFT | TA_TOP);
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
}

Player::~Player() {
    // Unwind the metafile's saves and selections, then its objects are free.
    if (base_) RestoreDC(dc_, base_);
    for (auto& [index, obj] : objects_) DeleteObject(obj);
    for (HGDIOBJ obj : retired_) DeleteObject(obj);
}

void Player::Stop() {
    stopped_ = true;
    report_->budgetSpent = true;
}

bool Player::Work(int64_t units) {
    workLeft_ -= std::max<int64_t>(units, 1);
    if (workLeft_ < 0) Stop();
    return !stopped_;
}

bool Player::Hold(int64_t bytes) {
    memoryLeft_ -= std::max<int64_t>(bytes, 0);
    if (memoryLeft_ < 0) Stop();
    report_->peakBytes = std::max(report_->peakBytes, kMemoryBudget - std::max<int64_t>(memoryLeft_, 0));
    return !stopped_;
}

bool Player::WorkForBox(const RECT& r, size_t points) {
    RECT t = Target();
    int pen = dc_->pen && dc_->pen->style != PS_NULL ? dc_->pen->width : 0;
    int64_t l = std::max<int64_t>(std::min(r.left, r.right) - pen, t.left);
    int64_t rr = std::min<int64_t>(std::max(r.left, r.right) + pen, t.right);
    int64_t top = std::max<int64_t>(std::min(r.top, r.bottom) - pen, t.top);
    int64_t b = std::min<int64_t>(std::max(r.top, r.bottom) + pen, t.bottom);
    int64_t w = std::max<int64_t>(rr - l, 0), h = std::max<int64_t>(b - top, 0);
    // Filling costs the area; outlines and edges cost a row scan each, and
    // a wide pen's segments a few tests a row each.
    const int64_t perEdge = pen > 1 ? 8 : 1;
    return Work(w * h + h * (pen + perEdge * static_cast<int64_t>(points)) + static_cast<int64_t>(points) + 16);
}

bool Player::WorkForOutline(const RECT& box) {
    // The device peels a closed shape's outline off its footprint one pen
    // pixel at a time, over the rows it keeps around the target.
    int pen = dc_->pen && dc_->pen->style != PS_NULL ? dc_->pen->width : 0;
    if (pen <= 1) return true;
    RECT t = Target();
    const int64_t margin = std::min(pen, 1024) + 2;
    int64_t rows = std::min<int64_t>(std::abs(int64_t(box.bottom) - box.top) + 2 * int64_t(pen), t.bottom + 2 * margin);
    int64_t cols = std::min<int64_t>(std::abs(int64_t(box.right) - box.left) + 2 * int64_t(pen), t.right + 2 * margin);
    int64_t passes = std::min<int64_t>(pen, std::min(rows, cols) / 2 + 1);
    return Work(rows * passes * 16);
}

// ------------------------------------------------------------- coordinates

Pt Player::P(double x, double y) const {
    Xform f = map.full();
    f.apply(x, y);
    return {Clamp(x), Clamp(y)};
}

double Player::lengthScaleX() const {
    Xform f = map.full();
    return std::hypot(f.m11, f.m12);
}

double Player::lengthScaleY() const {
    Xform f = map.full();
    return std::hypot(f.m21, f.m22);
}

RECT Player::Box(double l, double t, double r, double b) const {
    Pt a = P(l, t), c = P(r, b);
    return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

RECT Player::Target() const {
    const Bitmap* b = dc_->bitmap;
    return RECT{0, 0, b ? b->width : 0, b ? b->height : 0};
}

// ------------------------------------------------------------- objects

void Player::Put(uint32_t index, HGDIOBJ obj) {
    if (!obj) return;
    if (index >= maxObjects_ || !Hold(ObjectBytes(obj))) {
        DeleteObject(obj);
        return;
    }
    if (objects_.count(index)) Forget(index);
    objects_[index] = obj;
}

int64_t Player::FreeSlot() {
    uint32_t i = freeHint_;
    int64_t scanned = 0;
    while (i < maxObjects_ && objects_.count(i)) ++i, ++scanned;
    Work(scanned);
    if (i >= maxObjects_) return -1;
    freeHint_ = i;
    return i;
}

void Player::Select(uint32_t index) {
    HGDIOBJ obj = nullptr;
    if (index & 0x80000000u) {
        obj = GetStockObject(static_cast<int>(index & 0x7FFFFFFF));
    } else {
        auto it = objects_.find(index);
        if (it != objects_.end()) obj = it->second;
    }
    if (!obj) return;
    if (obj->type == ObjType::Region) {
        SetClip(static_cast<HRGN>(obj));
        return;
    }
    if (obj->type == ObjType::Palette) return;
    SelectObject(dc_, obj);
}

void Player::Forget(uint32_t index) {
    auto it = objects_.find(index);
    if (it == objects_.end()) return;
    HGDIOBJ obj = it->second;
    objects_.erase(it);
    freeHint_ = std::min(freeHint_, index);
    // An object still selected (now or in a saved state) stays in use until
    // the playback ends, as the device keeps drawing with it.
    int64_t bytes = ObjectBytes(obj);
    if (DeleteObject(obj))
        memoryLeft_ += bytes;
    else
        retired_.push_back(obj);
}

HPEN Player::MakePen(int style, double width, COLORREF color) {
    double scale = lengthScaleX();
    int w = width <= 0 ? 1 : std::max(1, Clamp(width * scale));
    return CreatePen(style & 0x0F, std::min(w, 4096), color & 0xFFFFFF);
}

HBRUSH Player::MakeBrush(uint32_t style, COLORREF color, uint32_t hatch) {
    switch (style) {
        case BS_SOLID: return CreateSolidBrush(color & 0xFFFFFF);
        case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        case BS_HATCHED: return CreateHatchBrush(static_cast<int>(hatch % 6), color & 0xFFFFFF);
        default: return CreateSolidBrush(color & 0xFFFFFF);
    }
}

HBRUSH Player::MakePatternBrush(Owned<Bitmap> pattern) {
    if (!pattern || !Hold(static_cast<int64_t>(pattern->bits.size()))) return nullptr;
    return CreatePatternBrush(pattern.get());
}

HFONT Player::MakeFont(LOGFONT lf) {
    double scale = lengthScaleY();
    double h = lf.lfHeight * scale;
    lf.lfHeight = std::clamp(Clamp(h), -2048, 2048);
    if (lf.lfHeight == 0 && h != 0) lf.lfHeight = h < 0 ? -1 : 1;
    lf.lfWidth = std::clamp(Clamp(lf.lfWidth * lengthScaleX()), 0, 2048);
    if (lf.lfFaceName.empty()) lf.lfFaceName = "DejaVu Sans";
    return CreateFontIndirect(lf);
}

// ------------------------------------------------------------- clipping

void Player::SetClip(HRGN rgn) {
    if (!rgn) {
        SelectClipRgn(dc_, nullptr);
        return;
    }
    RECT t = Target();
    Owned<Region> cut(CreateRectRgn(t.left, t.top, t.right, t.bottom));
    if (!cut || !Work(kRegionRowWork * static_cast<int64_t>(t.bottom))) return;
    CombineRgn(cut.get(), cut.get(), rgn, RGN_AND);
    SelectClipRgn(dc_, cut.get());
}

void Player::CombineClip(HRGN rgn, int mode) {
    RECT t = Target();
    Owned<Region> cur(CreateRectRgn(t.left, t.top, t.right, t.bottom));
    if (!cur || !rgn || !Work(2 * kRegionRowWork * static_cast<int64_t>(t.bottom))) return;
    if (dc_->clip) CombineRgn(cur.get(), dc_->clip, nullptr, RGN_COPY);
    CombineRgn(cur.get(), cur.get(), rgn, mode);
    SetClip(cur.get());
}

Owned<Region> Player::LogicalRectRegion(double l, double t, double r, double b) const {
    if (!rotated()) {
        RECT box = Box(l, t, r, b), tg = Target();
        return Owned<Region>(CreateRectRgn(std::clamp(box.left, -1, tg.right + 1), std::clamp(box.top, -1, tg.bottom + 1),
                                           std::clamp(box.right, -1, tg.right + 1),
                                           std::clamp(box.bottom, -1, tg.bottom + 1)));
    }
    POINT pts[4];
    const double xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    for (int i = 0; i < 4; ++i) {
        Pt p = P(xs[i], ys[i]);
        pts[i] = POINT{p.x, p.y};
    }
    return Owned<Region>(CreatePolygonRgn(pts, 4, ALTERNATE));
}

// ------------------------------------------------------------- saved states

void Player::Save() {
    if (static_cast<int>(stack_.size()) >= kMaxSaveDepth) {
        ++ignoredSaves_;
        return;
    }
    // A clip not changed since the last save is shared, not copied.
    int64_t bytes = kSavedStateBytes;
    if (dc_->clip && !dc_->clipSnapshotValid)
        bytes += static_cast<int64_t>(dc_->clip->spans.size() * sizeof(Region::Span));
    if (!Hold(bytes) || !SaveDC(dc_)) return;
    stack_.push_back(SavedMapping{map, bytes});
    report_->maxDepth = std::max(report_->maxDepth, static_cast<int>(stack_.size()));
}

void Player::Restore(int which) {
    if (which < 0 && ignoredSaves_ > 0) {
        // Saves beyond the depth limit were never made; their restores undo nothing.
        int64_t skip = std::min<int64_t>(ignoredSaves_, -static_cast<int64_t>(which));
        ignoredSaves_ -= skip;
        which += static_cast<int>(skip);
        if (which == 0) return;
    }
    int n = static_cast<int>(stack_.size());
    int64_t target = which < 0 ? static_cast<int64_t>(n) + which : static_cast<int64_t>(which) - 1;
    if (target < 0 || target >= n) return;
    RestoreDC(dc_, -(n - static_cast<int>(target)));
    map = stack_[static_cast<size_t>(target)].map;
    for (size_t i = static_cast<size_t>(target); i < stack_.size(); ++i) memoryLeft_ += stack_[i].bytes;
    stack_.resize(static_cast<size_t>(target));
}

// ------------------------------------------------------------- drawing

void Player::MoveTo(double x, double y) {
    Pt p = P(x, y);
    MoveToEx(dc_, p.x, p.y, nullptr);
    figureStart_ = p;
}

void Player::LineToL(double x, double y) {
    Pt p = P(x, y);
    POINT from = dc_->pos;
    if (!WorkForBox(RECT{from.x, from.y, p.x, p.y}, 1)) return;
    LineTo(dc_, p.x, p.y);
}

void Player::CloseFigure() { LineTo(dc_, figureStart_.x, figureStart_.y); }

namespace {

RECT BoundsOf(const POINT* pts, size_t n) {
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < n; ++i) {
        r.left = std::min(r.left, pts[i].x), r.right = std::max(r.right, pts[i].x);
        r.top = std::min(r.top, pts[i].y), r.bottom = std::max(r.bottom, pts[i].y);
    }
    return n ? r : RECT{};
}

}  // namespace

void Player::PolyDraw(const std::vector<POINT>& pts, bool closed) {
    if (pts.size() < 2 || !WorkForBox(BoundsOf(pts.data(), pts.size()), pts.size())) return;
    if (closed)
        Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
    else
        Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
}

void Player::PolyPoly(const std::vector<POINT>& pts, const std::vector<int>& counts) {
    if (counts.empty() || !WorkForBox(BoundsOf(pts.data(), pts.size()), pts.size())) return;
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
    auto ellipseAt = [&](double ang) { lp.emplace_back(cx + rx * std::cos(ang), cy - ry * std::sin(ang)); };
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
            // Counter-clockwise from the start radial to the end radial.
            double s = std::atan2(-(a2 - cy), a1 - cx), e = std::atan2(-(a4 - cy), a3 - cx);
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
    if (!WorkForBox(box) || !WorkForOutline(box)) return;
    if (kind == Shape::Arc || kind == Shape::Chord || kind == Shape::Pie) {
        const RECT tg = Target();
        const int64_t w = std::clamp<int64_t>(int64_t(box.right) - box.left, 0, tg.right);
        const int64_t h = std::clamp<int64_t>(int64_t(box.bottom) - box.top, 0, tg.bottom);
        if (!Work(kAngleTestWork * w * h)) return;
    }
    switch (kind) {
        case Shape::Rectangle: Rectangle(dc_, box.left, box.top, box.right, box.bottom); break;
        case Shape::Ellipse: Ellipse(dc_, box.left, box.top, box.right, box.bottom); break;
        case Shape::RoundRect:
            RoundRect(dc_, box.left, box.top, box.right, box.bottom, std::abs(Clamp(a1 * lengthScaleX())),
                      std::abs(Clamp(a2 * lengthScaleY())));
            break;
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

void Player::Blit(Owned<Bitmap> src, const RECT& dst, int sx, int sy, int sw, int sh, DWORD rop) {
    if (!src) return;
    if (!WorkForBox(dst) || !Work(static_cast<int64_t>(src->width) * src->height)) return;
    struct DcDeleter {
        void operator()(DeviceContext* d) const { DeleteDC(d); }
    };
    std::unique_ptr<DeviceContext, DcDeleter> mem(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(mem.get(), src.get());
    int w = dst.right - dst.left, h = dst.bottom - dst.top;
    if (w == sw && h == sh)
        BitBlt(dc_, dst.left, dst.top, w, h, mem.get(), sx, sy, rop);
    else
        StretchBlt(dc_, dst.left, dst.top, w, h, mem.get(), sx, sy, sw, sh, rop);
    SelectObject(mem.get(), old);
    drewSomething = true;
}

void Player::Text(double x, double y, const std::string& utf8, bool opaqueRect, const RECT* rect, bool clipRect) {
    Pt p = P(x, y);
    int64_t h = dc_->font ? std::abs(static_cast<int64_t>(dc_->font->lf.lfHeight)) + 1 : 16;
    RECT t = Target();
    if (!Work(std::min<int64_t>(static_cast<int64_t>(utf8.size()) * h * h,
                                static_cast<int64_t>(t.right) * t.bottom) +
              static_cast<int64_t>(utf8.size())))
        return;
    if (opaqueRect && rect) {
        Owned<Brush> b(CreateSolidBrush(dc_->bkColor));
        FillRect(dc_, *rect, b.get());
    }
    // A turning mapping turns the baseline: the font's escapement follows it.
    Owned<Font> turned;
    HGDIOBJ oldFont = nullptr;
    if (rotated() && dc_->font) {
        Xform f = map.full();
        LOGFONT lf = dc_->font->lf;
        double deg = std::atan2(-f.m12, f.m11) * 180 / M_PI;
        lf.lfEscapement = static_cast<int32_t>(std::lround(std::fmod(lf.lfEscapement + deg * 10, 3600.0)));
        lf.lfOrientation = lf.lfEscapement;
        turned.reset(CreateFontIndirect(lf));
        oldFont = SelectObject(dc_, turned.get());
    }
    if (clipRect && rect) {
        SaveDC(dc_);
        IntersectClipRect(dc_, rect->left, rect->top, rect->right, rect->bottom);
        TextOut(dc_, p.x, p.y, utf8);
        RestoreDC(dc_, -1);
    } else {
        TextOut(dc_, p.x, p.y, utf8);
    }
    if (oldFont) SelectObject(dc_, oldFont);
    drewSomething = true;
}

}  // namespace metafile::detail
