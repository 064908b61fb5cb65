// The metafile player: mapping, object table, clipping, the saved-state
// stack and budgets (its drawing helpers are in metafile_drawing.cpp, their
// prices in metafile_prices.cpp).
#include <cstdio>

#include "codecs/metafile_internal.h"

namespace metafile::detail {

// ------------------------------------------------------------- mapping

void Mapping::scaleFor(double& sx, double& sy) const {
    // The fixed modes ignore the extents and derive a unit from pixels per millimetre, with y
    // negated because their logical y runs upwards. At 4 pixels per mm a MM_LOENGLISH unit, 0.01
    // inch or 0.254 mm, gives sx = 1.016 and sy = -1.016.
    switch (mapMode) {
        case MM_TEXT: sx = 1, sy = 1; return;
        case MM_LOMETRIC: sx = pxPerMmX / 10, sy = -pxPerMmY / 10; return;
        case MM_HIMETRIC: sx = pxPerMmX / 100, sy = -pxPerMmY / 100; return;
        case MM_LOENGLISH: sx = pxPerMmX * 0.254, sy = -pxPerMmY * 0.254; return;
        case MM_HIENGLISH: sx = pxPerMmX * 0.0254, sy = -pxPerMmY * 0.0254; return;
        case MM_TWIPS: sx = pxPerMmX * 25.4 / 1440, sy = -pxPerMmY * 25.4 / 1440; return;
        default: break;
    }
    // A window extent of zero counts as 1, so the division below is always defined.
    double wx = winExtX == 0 ? 1 : winExtX, wy = winExtY == 0 ? 1 : winExtY;
    sx = vpExtX / wx, sy = vpExtY / wy;
    // Isotropic takes the smaller magnitude for both axes but leaves each its own sign: scales of
    // 2 and -3 become 2 and -2, so a flipped axis stays flipped.
    if (mapMode == MM_ISOTROPIC) {
        double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx), sy = std::copysign(m, sy);
    }
}

// The order matters: world first, then window to viewport, then the fit onto the output. The page
// offsets send the window origin to the viewport origin: with winOrgX 100, vpOrgX 10 and sx 2, dx
// is -190 and logical 100 lands on 10.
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
    // Put charges this size and Forget works it out again to give it back, so the result must not
    // change while the object is in the table.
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

// What a kind of record is called in a report.
std::string KindName(uint32_t kind) {
    char buf[32];
    if (kind & kWmfKind)
        std::snprintf(buf, sizeof buf, "WMF 0x%04X", kind & 0xFFFF);
    else
        std::snprintf(buf, sizeof buf, "EMF %u", kind);
    return buf;
}

}  // namespace

// meter_ is built from budget_, so budget_ has to stay declared before it in the class. A null
// report goes to own_, which lets the other methods write through report_ unchecked, and a DC
// without a bitmap gets a budget for an area of zero.
Player::Player(HDC dc, uint32_t maxObjects, size_t fileBytes, PlaybackReport* report, std::chrono::nanoseconds time)
    : dc_(dc),
      maxObjects_(maxObjects ? maxObjects : 65536),
      report_(report ? report : &own_),
      budget_(WorkBudget(fileBytes, dc && dc->bitmap ? int64_t{dc->bitmap->width} * dc->bitmap->height : 0)),
      meter_(2 * budget_, time) {
    *report_ = PlaybackReport{};
    report_->budget = budget_;
    // Everything the metafile changes in the DC is undone from this save.
    base_ = SaveDC(dc_);
    // If the save failed, the DC is left untouched here, and base_ being 0 keeps the destructor
    // from restoring anything.
    if (!base_) return;
    // These attributes start from fixed values rather than the caller's, so a metafile that never
    // sets them does not depend on what the DC held before.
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
    // Forget removes an entry from objects_ before it puts the object in retired_, so the two
    // loops do not cover the same entry twice.
    for (auto& [index, obj] : objects_) DeleteObject(obj);
    for (HGDIOBJ obj : retired_) DeleteObject(obj);
}

void Player::Stop(PlaybackReport::Stop why) {
    // The first reason is kept. When Work overruns the budget and the meter then reports its own
    // limit, the report still says Budget.
    if (!stopped_) report_->stop = why;
    stopped_ = true;
}

bool Player::Work(int64_t units) {
    // Each call costs at least one unit, so a zero or negative price cannot be free or lower the
    // total. The charge is added before the test: with a budget of 100 and 90 charged, Work(20)
    // records 110, stops the playback and returns false. Callers must do the work only on true.
    charged_ += std::max<int64_t>(units, 1);
    report_->charged = charged_;
    if (charged_ > budget_) Stop(PlaybackReport::Stop::Budget);
    StopWhenMeterSpent();
    return !stopped_;
}

// Runs from Work before the device is asked for anything and from Checked once a record's count is
// known, so an overrun is noticed on either side of the drawing.
void Player::StopWhenMeterSpent() {
    // A cap is where the budget ran out for work charged as it was done.
    if (meter_.over() == WorkMeter::Over::Cap) Stop(PlaybackReport::Stop::Budget);
    if (meter_.over() == WorkMeter::Over::Work) Stop(PlaybackReport::Stop::Work);
    if (meter_.over() == WorkMeter::Over::Time) Stop(PlaybackReport::Stop::Time);
    // The load the playback is part of ran out of time or memory, or was cancelled.
    if (pix::LoadStopped()) Stop(PlaybackReport::Stop::Time);
}

bool Player::Hold(int64_t bytes) {
    // The bytes are taken off even when they do not fit, and a negative size counts as zero.
    // Whoever releases memory adds to memoryLeft_ directly.
    memoryLeft_ -= std::max<int64_t>(bytes, 0);
    if (memoryLeft_ < 0) Stop(PlaybackReport::Stop::Memory);
    // The remainder is floored at zero, so the reported peak never exceeds kMemoryBudget even when
    // the request that failed was larger.
    report_->peakBytes = std::max(report_->peakBytes, kMemoryBudget - std::max<int64_t>(memoryLeft_, 0));
    return !stopped_;
}

void Player::Checked(uint32_t kind, int64_t counted, int64_t charged) {
    // A path being recorded holds its points until it is drawn.
    if (const int64_t bytes = static_cast<int64_t>(GetPathPointCount(dc_) * sizeof(POINT)); bytes != pathBytes_) {
        // The old path's bytes go back before the new total is held, so only the difference
        // counts: growing from 10 points to 15 costs five. Once the path is gone the count is zero
        // and everything is returned.
        memoryLeft_ += pathBytes_;
        pathBytes_ = bytes;
        Hold(bytes);
    }
    report_->counted = meter_.used();
    const auto describe = [&] {
        return KindName(kind) + ": " + std::to_string(counted) + " units of work for a price of " +
               std::to_string(charged);
    };
    // With a factor of 2, a price of 100 and a count of 250 is recorded at a ratio of 2.5, and
    // only if no earlier record was worse. The divisor is at least 1, so a price of zero cannot
    // divide by zero.
    if (counted > kPriceFactor * charged) {
        const double ratio = static_cast<double>(counted) / static_cast<double>(std::max<int64_t>(charged, 1));
        if (ratio > worstRatio_) worstRatio_ = ratio, report_->mispriced = describe();
    }
    // Reading the record is work the device does not see.
    const int64_t work = counted + kRecordPrice;
    // Skipped once stopped, because a record can then have been charged for work that was refused
    // and never done.
    if (charged > kChargeFactor * work && !stopped_) {
        const double ratio = static_cast<double>(charged) / static_cast<double>(work);
        if (ratio > worstChargeRatio_) worstChargeRatio_ = ratio, report_->overcharged = describe();
    }
    StopWhenMeterSpent();
}

// ------------------------------------------------------------- coordinates

double Player::lengthScaleX() const {
    // The length of the transformed x unit vector, so a turn does not change it and a mirror does
    // not make it negative: m11 = 0 with m12 = 2 still gives 2.
    Xform f = map.full();
    return std::hypot(f.m11, f.m12);
}

double Player::lengthScaleY() const {
    Xform f = map.full();
    return std::hypot(f.m21, f.m22);
}

RECT Player::Box(double l, double t, double r, double b) const {
    // Only two opposite corners are mapped, then sorted because the mapping may flip an axis. This
    // bounds the rectangle only while the mapping does not rotate; LogicalRectRegion maps all four
    // corners otherwise.
    Pt a = P(l, t), c = P(r, b);
    return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

RECT Player::Target() const {
    const Bitmap* b = dc_->bitmap;
    return RECT{0, 0, b ? b->width : 0, b ? b->height : 0};
}

RECT Player::NearTarget(const RECT& r) const {
    const RECT t = Target();
    // Edges are pulled in to one pixel beyond the target, which bounds the rows a region can have:
    // on a target 100 wide, -5000 to 9000 becomes -1 to 101.
    return RECT{std::clamp(r.left, -1, t.right + 1), std::clamp(r.top, -1, t.bottom + 1),
                std::clamp(r.right, -1, t.right + 1), std::clamp(r.bottom, -1, t.bottom + 1)};
}

// ------------------------------------------------------------- objects

void Player::Put(uint32_t index, HGDIOBJ obj) {
    if (!obj) return;
    // Put owns the object from here, so a refused one is deleted. The index is tested first so
    // that a bad one is not charged memory.
    if (index >= maxObjects_ || !Hold(ObjectBytes(obj))) {
        DeleteObject(obj);
        return;
    }
    // The old object has to be forgotten before its entry is overwritten, or its handle would be
    // lost and its bytes never returned.
    if (objects_.count(index)) Forget(index);
    objects_[index] = obj;
}

int64_t Player::FreeSlot() {
    // No index below freeHint_ is free: the hint moves up only past used slots, and Forget lowers
    // it. With slots 0 to 2 used and a hint of 0, the scan returns 3 and starts there next time. A
    // full table gives -1.
    uint32_t i = freeHint_;
    int64_t scanned = 0;
    while (i < maxObjects_ && objects_.count(i)) ++i, ++scanned;
    Work(scanned * work::kSpanMerge);
    if (i >= maxObjects_) return -1;
    freeHint_ = i;
    return i;
}

void Player::Select(uint32_t index) {
    HGDIOBJ obj = nullptr;
    // The high bit marks a stock object: 0x80000005 means stock object 5, not table entry 5.
    if (index & 0x80000000u) {
        obj = GetStockObject(static_cast<int>(index & 0x7FFFFFFF));
    } else {
        auto it = objects_.find(index);
        if (it != objects_.end()) obj = it->second;
    }
    if (!obj) return;
    // Selecting a region sets the clip, and SetClip hands the DC a cut copy, so the table keeps
    // its own region unchanged.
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
    // The size is taken before the delete, since a successful one frees the object. A retired
    // object keeps its bytes charged.
    if (DeleteObject(obj))
        memoryLeft_ += bytes;
    else
        retired_.push_back(obj);
}

HPEN Player::MakePen(int style, double width, COLORREF color, bool geometric, DWORD endCap) {
    double scale = lengthScaleX();
    // A pen is at least one device pixel wide, so a width of 3 at a scale of 0.1 still draws.
    // Widths are capped at 4096 when the pen is created.
    int w = width <= 0 ? 1 : std::max(1, Clamp(width * scale));
    if (geometric)
        return ExtCreatePen(static_cast<DWORD>(style & 0x0F) | PS_GEOMETRIC | (endCap & PS_ENDCAP_MASK),
                            static_cast<DWORD>(std::min(w, 4096)), color & 0xFFFFFF);
    return CreatePen(style & 0x0F, std::min(w, 4096), color & 0xFFFFFF);
}

HBRUSH Player::MakeBrush(uint32_t style, COLORREF color, uint32_t hatch) {
    switch (style) {
        case BS_SOLID: return CreateSolidBrush(color & 0xFFFFFF);
        case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        // The remainder keeps the hatch within the six styles: 7 becomes 1.
        case BS_HATCHED: return CreateHatchBrush(static_cast<int>(hatch % 6), color & 0xFFFFFF);
        default: return CreateSolidBrush(color & 0xFFFFFF);
    }
}

HBRUSH Player::MakePatternBrush(Owned<Bitmap> pattern) {
    if (!pattern || !Hold(static_cast<int64_t>(pattern->bits.size()))) return nullptr;
    if (!Work(static_cast<int64_t>(pattern->bits.size()) / 4 * work::kPixel)) return nullptr;
    return CreatePatternBrush(pattern.get());
}

namespace {

// The width and height a BITMAPINFO gives, before its bits are decoded.
bool DibSize(const uint8_t* info, size_t len, int64_t* w, int64_t* h) {
    // Each length test covers the reads that follow it: the 12-byte header keeps 16-bit sizes at
    // offsets 4 and 6, the longer ones 32-bit sizes at 4 and 8. Heights may be negative for
    // top-down rows, and are widened before abs so that the lowest 32-bit value does not overflow.
    if (len < 12) return false;
    const uint32_t size = pix::ReadLE32(info);
    if (size == 12) {
        *w = pix::ReadLE16(info + 4), *h = std::abs(int64_t{pix::ReadLE16s(info + 6)});
    } else {
        if (size < 40 || len < 16) return false;
        *w = pix::ReadLE32s(info + 4), *h = std::abs(int64_t{pix::ReadLE32s(info + 8)});
    }
    return *w > 0 && *h > 0 && *w * *h <= kMaxRecordBitmapPixels;
}

// Decoding a bitmap of w x h: the section made for it and every pixel read.
int64_t DecodePrice(int64_t w, int64_t h) { return work::kCall + w * h * (work::kDecodePixel + work::kPixel); }

}  // namespace

Owned<Bitmap> Player::RecordBitmap(const uint8_t* rec, size_t recLen, uint32_t offBmi, uint32_t cbBmi,
                                   uint32_t offBits, uint32_t cbBits, bool trueColor) {
    int64_t w = 0, h = 0;
    if (!cbBmi || !pix::InRange(recLen, offBmi, cbBmi) || !DibSize(rec + offBmi, cbBmi, &w, &h)) return nullptr;
    // Charged from the header's size alone, so a bitmap the budget cannot bear is turned down
    // before any pixel is decoded.
    if (!Work(DecodePrice(w, h))) return nullptr;
    return RecordDib(rec, recLen, offBmi, cbBmi, offBits, cbBits, trueColor);
}

Owned<Bitmap> Player::PackedBitmap(const uint8_t* p, size_t n, bool trueColor) {
    int64_t w = 0, h = 0;
    if (!DibSize(p, n, &w, &h) || !Work(DecodePrice(w, h))) return nullptr;
    return PackedDib(p, n, trueColor);
}

HFONT Player::MakeFont(LOGFONT lf) {
    double scale = lengthScaleY();
    double h = lf.lfHeight * scale;
    lf.lfHeight = std::clamp(Clamp(h), -2048, 2048);
    // A height that scales away to nothing becomes 1 with its sign kept, as zero would ask for the
    // default size: -12 at a scale of 0.01 gives -1. A height recorded as zero stays zero.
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
    // The region cut to the target, then copied into the DC.
    const RECT t = Target();
    const size_t spans = rgn->spans.size();
    // The price covers the target's region, the merge and the result. For 100 rows and a region of
    // 50 spans that is 100 spans built, then 150 merged and built.
    if (!Work(work::kCall + t.bottom * work::kSpanBuilt + (int64_t{t.bottom} + static_cast<int64_t>(spans)) *
                                                             (work::kSpanMerge + work::kSpanBuilt)))
        return;
    Owned<Region> cut(CreateRectRgn(t.left, t.top, t.right, t.bottom));
    if (!cut) return;
    CombineRgn(cut.get(), cut.get(), rgn, RGN_AND);
    SelectClipRgn(dc_, cut.get());
}

void Player::CombineClip(HRGN rgn, int mode) {
    if (!rgn) return;
    const RECT t = Target();
    const int64_t clip = dc_->clip ? static_cast<int64_t>(dc_->clip->spans.size()) : t.bottom;
    if (!Work(work::kCall + t.bottom * work::kSpanBuilt + clip * work::kSpanBuilt +
              (clip + static_cast<int64_t>(rgn->spans.size())) * work::kSpanMerge))
        return;
    // No clip means the whole target, so the combination starts from that and is replaced by the
    // DC's clip when there is one. Working on a copy leaves the DC's clip alone until SetClip
    // installs the result.
    Owned<Region> cur(CreateRectRgn(t.left, t.top, t.right, t.bottom));
    if (!cur) return;
    if (dc_->clip) CombineRgn(cur.get(), dc_->clip, nullptr, RGN_COPY);
    CombineRgn(cur.get(), cur.get(), rgn, mode);
    SetClip(cur.get());
}

Owned<Region> Player::LogicalRectRegion(double l, double t, double r, double b) {
    if (!rotated()) {
        const RECT box = NearTarget(Box(l, t, r, b));
        if (!Work(work::kCall + (int64_t{box.bottom} - box.top) * work::kSpanBuilt)) return nullptr;
        return Owned<Region>(CreateRectRgn(box.left, box.top, box.right, box.bottom));
    }
    std::vector<POINT> pts(4);
    // The corners go round the rectangle in order; any other order would make the polygon cross
    // itself.
    const double xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    for (int i = 0; i < 4; ++i) {
        Pt p = P(xs[i], ys[i]);
        pts[i] = POINT{p.x, p.y};
    }
    // Only the part on the target (and a pixel around it) is built: the clip
    // is cut to the target anyway.
    const RECT tg = Target(), within{-1, -1, tg.right + 1, tg.bottom + 1};
    if (!Work(RegionPolygonPrice(pts, within))) return nullptr;
    return Owned<Region>(CreatePolygonRgn(pts.data(), 4, ALTERNATE, within));
}

Owned<Region> Player::RectsRegion(const std::vector<RECT>& rects) {
    int64_t rows = 0;
    for (const RECT& r : rects) rows += std::max<int64_t>(int64_t{r.bottom} - r.top, 0);
    if (!Work(work::kCall + rows * (work::kSpanBuilt + work::kSpanMerge))) return nullptr;
    return Owned<Region>(ExtCreateRegion(rects));
}

// ------------------------------------------------------------- saved states

void Player::Save() {
    if (static_cast<int>(stack_.size()) >= kMaxSaveDepth) {
        ++ignoredSaves_;
        return;
    }
    // A clip not changed since the last save is shared, not copied.
    const size_t clipSpans = dc_->clip ? dc_->clip->spans.size() : 0;
    int64_t bytes = kSavedStateBytes;
    if (dc_->clip && !dc_->clipSnapshotValid) bytes += static_cast<int64_t>(clipSpans * sizeof(Region::Span));
    // The order is charge, hold, then save, and stack_ grows only when SaveDC succeeded. Restore
    // relies on stack_ and the DC's saves staying in step.
    if (!Work(work::kCall + static_cast<int64_t>(clipSpans) * work::kSpanBuilt) || !Hold(bytes) || !SaveDC(dc_))
        return;
    stack_.push_back(SavedMapping{map, arcClockwise, bytes, clipSpans});
    report_->maxDepth = std::max(report_->maxDepth, static_cast<int>(stack_.size()));
}

void Player::Restore(int which) {
    if (which < 0 && ignoredSaves_ > 0) {
        // Saves beyond the depth limit were never made; their restores undo nothing.
        int64_t skip = std::min<int64_t>(ignoredSaves_, -static_cast<int64_t>(which));
        // With 3 ignored saves, Restore(-5) uses up those 3 and goes on as -2, undoing two kept
        // saves.
        ignoredSaves_ -= skip;
        which += static_cast<int>(skip);
        if (which == 0) return;
    }
    int n = static_cast<int>(stack_.size());
    // Negative values count back from the newest save and positive ones up from the oldest: with 4
    // saves, -1 is index 3 and 2 is index 1. Zero gives -1 and is rejected below.
    int64_t target = which < 0 ? static_cast<int64_t>(n) + which : static_cast<int64_t>(which) - 1;
    if (target < 0 || target >= n) return;
    // The clip the state brings back is copied into the DC.
    if (!Work(work::kCall + static_cast<int64_t>(stack_[static_cast<size_t>(target)].clipSpans) * work::kSpanBuilt))
        return;
    // The DC is told how many saves to go back, not a number, because the constructor's own save
    // lies beneath these. With 4 saves and target 1 it goes back 3, and it can never reach base_.
    RestoreDC(dc_, -(n - static_cast<int>(target)));
    map = stack_[static_cast<size_t>(target)].map;
    arcClockwise = stack_[static_cast<size_t>(target)].arcClockwise;
    // Restoring a state also discards it and every later one, so all their bytes are returned
    // before the stack is cut.
    for (size_t i = static_cast<size_t>(target); i < stack_.size(); ++i) memoryLeft_ += stack_[i].bytes;
    stack_.resize(static_cast<size_t>(target));
}

}  // namespace metafile::detail
