// Shared internals of the software graphics device: pixel formats, raster
// operations, clipping and the brush and pen painters. Only the gdi*.cpp
// files include this.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_work.h"

namespace win {

// The state SaveDC keeps and RestoreDC brings back. The clipping region is
// held as an immutable snapshot, shared by every saved state (and by the DC's
// snapshot cache) that saw the same clip, so a run of saves without clip
// changes costs no copies.
struct DeviceContext::Saved {
    DcSettings settings;
    std::shared_ptr<const std::vector<Region::Span>> clip;  // null: no clipping

    // The objects whose selection counts this state holds.
    std::array<GdiObject*, 5> objects() const {
        return {settings.bitmap, settings.pen, settings.brush, settings.font, settings.palette};
    }
};

// A path: figures of device points; closed figures are filled and stroked
// as polygons, open ones are only stroked.
struct DeviceContext::PathState {
    struct Figure {
        std::vector<POINT> pts;
        bool closed = false;
    };
    std::vector<Figure> figures;
    size_t points = 0;  // in all the figures
    bool recording = false;
    void add(std::vector<POINT> pts, bool closed) {
        points += pts.size();
        figures.push_back({std::move(pts), closed});
    }
};

namespace gdi {

using Span = Region::Span;
using Spans = std::vector<Span>;

// ------------------------------------------------------------ registry

void RegisterObject(GdiObject* obj);
bool IsLiveObject(const void* p);
void RegisterDC(DeviceContext* dc);
bool IsLiveDC(const void* p);
void UnregisterDC(DeviceContext* dc);
// Selection counts of pens, brushes, fonts and palettes (bitmaps keep their own).
void AddSelection(GdiObject* obj, int delta);
int SelectionCount(const GdiObject* obj);

// ------------------------------------------------------------ colours

// A colour as a 32-bit value laid out like a 32-bpp pixel: 0xAARRGGBB.
inline uint32_t BgraFromColorref(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorrefFromBgra(uint32_t v) {
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}
inline uint32_t RawMask(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u); }

// The nearest entry of a colour table: smallest squared RGB distance,
// lowest index on ties.
unsigned NearestIndex(const RGBQUAD* table, unsigned count, uint32_t bgra);

// Raw pixel values of a bitmap: the index for 1/4/8 bpp, 0x0RRRRRGGGGGBBBBB
// for 16 bpp, 0x00RRGGBB for 24 bpp and 0xAARRGGBB for 32 bpp.
inline uint32_t GetRaw(const Bitmap& b, int x, int y) {
    const uint8_t* r = b.row(y);
    switch (b.bpp) {
    case 32: {
        uint32_t v;
        std::memcpy(&v, r + 4 * x, 4);
        return v;
    }
    case 24: return r[3 * x] | (r[3 * x + 1] << 8) | (r[3 * x + 2] << 16);
    case 16: return r[2 * x] | (r[2 * x + 1] << 8);
    case 8: return r[x];
    case 4: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    default: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    }
}
inline void SetRaw(Bitmap& b, int x, int y, uint32_t v) {
    uint8_t* r = b.row(y);
    switch (b.bpp) {
    case 32: std::memcpy(r + 4 * x, &v, 4); break;
    case 24:
        r[3 * x] = static_cast<uint8_t>(v);
        r[3 * x + 1] = static_cast<uint8_t>(v >> 8);
        r[3 * x + 2] = static_cast<uint8_t>(v >> 16);
        break;
    case 16:
        r[2 * x] = static_cast<uint8_t>(v);
        r[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        break;
    case 8: r[x] = static_cast<uint8_t>(v); break;
    case 4:
        if (x & 1)
            r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0xF0) | (v & 0x0F));
        else
            r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    default: {
        uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
        if (v & 1)
            r[x >> 3] |= m;
        else
            r[x >> 3] &= static_cast<uint8_t>(~m);
    }
    }
}
void ReadRawRow(const Bitmap& b, int y, int x0, int n, uint32_t* out);
void WriteRawRow(Bitmap& b, int y, int x0, int n, const uint32_t* in);

// The colour (0xAARRGGBB) of a raw value; paletted and 16/24-bpp colours have alpha 0.
inline uint32_t RawToBgra(const Bitmap& b, uint32_t raw) {
    switch (b.bpp) {
    case 32: return raw;
    case 24: return raw & 0xFFFFFF;
    case 16: {
        uint32_t r5 = (raw >> 10) & 31, g5 = (raw >> 5) & 31, b5 = raw & 31;
        return (((r5 << 3) | (r5 >> 2)) << 16) | (((g5 << 3) | (g5 >> 2)) << 8) | ((b5 << 3) | (b5 >> 2));
    }
    default: {
        if (raw >= b.colorTable.size()) return 0;
        const RGBQUAD& q = b.colorTable[raw];
        return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    }
    }
}

// Colour (0xAARRGGBB) to the raw value of a destination bitmap; remembers
// the answers for paletted bitmaps.
class RawMapper {
public:
    explicit RawMapper(const Bitmap& b) : b_(b) {}
    uint32_t operator()(uint32_t bgra) {
        switch (b_.bpp) {
        case 32: return bgra;
        case 24: return bgra & 0xFFFFFF;
        case 16:
            return (((bgra >> 19) & 31) << 10) | (((bgra >> 11) & 31) << 5) | ((bgra >> 3) & 31);
        default: {
            uint32_t key = bgra & 0xFFFFFF;
            auto it = cache_.find(key);
            if (it != cache_.end()) return it->second;
            uint32_t v = NearestIndex(b_.colorTable.data(), static_cast<unsigned>(b_.colorTable.size()), key);
            cache_.emplace(key, v);
            return v;
        }
        }
    }
    uint32_t fromColorref(COLORREF c) { return (*this)(BgraFromColorref(c)); }

private:
    const Bitmap& b_;
    std::unordered_map<uint32_t, uint32_t> cache_;
};

// Converts raw values of `src` to raw values of `dst` by the device rules:
// mono -> colour uses the destination's text (0) and background (1)
// colours, colour -> mono gives 1 where the colour equals `srcBk`.
class RawConverter {
public:
    RawConverter(const Bitmap& src, COLORREF srcBk, const Bitmap& dst, COLORREF dstText, COLORREF dstBk);
    void convert(const uint32_t* in, uint32_t* out, int n);
    // The colour a source raw value stands for (mono sources use the
    // destination's text and background colours).
    uint32_t sourceColor(uint32_t raw) const {
        if (src_.bpp == 1) return raw & 1 ? monoOne_ : monoZero_;
        return RawToBgra(src_, raw);
    }
    bool identity() const { return mode_ == Mode::Identity; }

private:
    enum class Mode { Identity, Mask, MonoToColor, ColorToMono, General };
    const Bitmap& src_;
    Mode mode_;
    uint32_t mask_ = 0xFFFFFFFFu;
    uint32_t srcBkBgra_ = 0;
    uint32_t monoZero_ = 0, monoOne_ = 0;        // colours
    uint32_t monoZeroRaw_ = 0, monoOneRaw_ = 0;  // destination raw values
    RawMapper map_;
    std::vector<uint32_t> lut_;  // paletted source -> destination raw
};

// ------------------------------------------------------------ raster ops

// Ternary raster operation `rop` (the index byte) on raw values: each set
// bit i of `rop` (i = P * 4 + S * 2 + D) adds its minterm.
class Rop3Fn {
public:
    explicit Rop3Fn(unsigned rop) {
        for (unsigned i = 0; i < 8; ++i) m_[i] = ((rop >> i) & 1) ? 0xFFFFFFFFu : 0u;
    }
    uint32_t operator()(uint32_t p, uint32_t s, uint32_t d) const {
        const uint32_t np = ~p, ns = ~s, nd = ~d;
        return (np & ns & ((nd & m_[0]) | (d & m_[1]))) | (np & s & ((nd & m_[2]) | (d & m_[3]))) |
               (p & ns & ((nd & m_[4]) | (d & m_[5]))) | (p & s & ((nd & m_[6]) | (d & m_[7])));
    }

private:
    uint32_t m_[8];
};
inline uint32_t Rop3(unsigned rop, uint32_t p, uint32_t s, uint32_t d) { return Rop3Fn(rop)(p, s, d); }
// The ternary code of a binary draw mode (R2_*): pattern = pen.
inline unsigned Rop2ToRop3(int rop2) {
    unsigned t = static_cast<unsigned>(rop2 - 1) & 15;  // bit (P * 2 + D)
    unsigned r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        unsigned p = (i >> 2) & 1, d = i & 1;
        if ((t >> (p * 2 + d)) & 1) r |= 1u << i;
    }
    return r;
}
// Applies `rop` over a row: d[i] = rop(p[i], s[i], d[i]) masked to `mask`.
void RopRow(unsigned rop, const uint32_t* p, const uint32_t* s, uint32_t* d, int n, uint32_t mask);

// ------------------------------------------------------------ clipping

// Device coordinates are kept within +-2^29 so that sums and differences of
// them cannot overflow.
constexpr int32_t kCoordLimit = 1 << 29;
inline int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}
inline POINT ToDevice(const DeviceContext* dc, int x, int y) {
    return POINT{Saturate(int64_t(x) + dc->viewportOrg.x), Saturate(int64_t(y) + dc->viewportOrg.y)};
}
// Calls f(x0, x1) for each visible part of device row y between x0 and x1
// (x1 exclusive), in increasing order: inside the bitmap and the clip region.
template <class F>
void ForClipSpans(const DeviceContext* dc, int y, int x0, int x1, F&& f) {
    const Bitmap* b = dc->bitmap;
    if (y < 0 || y >= b->height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, b->width);
    if (x0 >= x1) return;
    if (!dc->clip) {
        f(x0, x1);
        return;
    }
    const auto& sp = dc->clip->spans;
    auto it = std::lower_bound(sp.begin(), sp.end(), y, [](const Span& s, int yy) { return s.y < yy; });
    int64_t visited = 1;
    for (; it != sp.end() && it->y == y; ++it, ++visited) {
        int a = std::max(x0, it->x0), c = std::min(x1, it->x1);
        if (a < c) f(a, c);
        if (it->x0 >= x1) break;
    }
    CountWork(visited * work::kClipSpan);
}
bool PointVisible(const DeviceContext* dc, int x, int y);

// ------------------------------------------------------------ spans

// The area a span set is built in: shapes are cut to it, so that a shape
// with huge coordinates costs no more than the part that can be seen.
// Regions keep +-2^18; drawing keeps the bitmap plus a margin wider than
// the pen (up to 1024), so that the outlines along the cut edges of a shape
// stay outside the bitmap.
struct Limits {
    int32_t x0, y0, x1, y1;
};
constexpr Limits kRegionLimits{-(1 << 18), -(1 << 18), 1 << 18, 1 << 18};
inline Limits DrawLimits(const DeviceContext* dc, int margin) {
    margin = std::clamp(margin, 0, 1024) + 2;
    return Limits{-margin, -margin, dc->bitmap->width + margin, dc->bitmap->height + margin};
}

// Sorts and merges spans into the canonical form of a region.
void Normalize(Spans& s);
Spans CombineSpans(const Spans& a, const Spans& b, int mode);
Spans RectSpans(int l, int t, int r, int b, const Limits& lim = kRegionLimits);
void OffsetSpans(Spans& s, int dx, int dy);
// Spans of a set of pixels.
Spans PointSpans(const std::vector<POINT>& pts);
// The same added to the end of `s`, the first joined to its last where they
// touch: for spans that are normalised once they are all there.
void AppendPointSpans(const std::vector<POINT>& pts, Spans& s);
// Pixels of `s` that have a 4-neighbour outside `s`.
Spans BoundarySpans(const Spans& s);
// `s` minus its boundary, applied `times` times.
Spans Erode(const Spans& s, int times);
// Pixel centres inside polygons (device points), by fill mode.
Spans PolygonSpans(const std::vector<std::vector<POINT>>& polys, int fillMode, const Limits& lim = kRegionLimits);
// Pixel centres inside the ellipse inscribed in [l, r) x [t, b) with corner
// ellipses of ew x eh (ew >= r - l and eh >= b - t gives a full ellipse,
// ew or eh <= 0 a rectangle).
Spans RoundBoxSpans(int l, int t, int r, int b, int ew, int eh, const Limits& lim = kRegionLimits);

// ------------------------------------------------------------ painting

// The brush in raw values of the DC's bitmap, tiled from the brush origin.
class BrushSource {
public:
    // forBlt: the hatch background always takes the background colour; otherwise
    // it is left out (transparent) when the DC's background mode is TRANSPARENT.
    BrushSource(const DeviceContext* dc, const Brush* brush, bool forBlt);
    bool isNull() const { return null_; }
    // One raw value for every pixel: a solid brush (or none), whose value
    // solidRaw() is (0 for none).
    bool isSolid() const { return solid_; }
    uint32_t solidRaw() const { return solidRaw_; }
    // Raw values of device row y from x0 for n pixels; opaque[i] == 0 marks
    // pixels the brush leaves untouched (may be null when not needed).
    void row(int y, int x0, int n, uint32_t* out, uint8_t* opaque);

private:
    bool null_ = false;
    bool solid_ = true;
    uint32_t solidRaw_ = 0;
    int pw_ = 8, ph_ = 8;
    std::vector<uint32_t> tile_;
    std::vector<uint8_t> tileOpaque_;
    POINT org_;
};

// Applies a pattern raster operation (rop3 index byte; the brush is the
// pattern) over spans in device coordinates, clipped. A null brush draws nothing
// when the operation needs the pattern.
void FillSpans(DeviceContext* dc, const Spans& s, const Brush* brush, unsigned rop3);
inline unsigned DrawModeRop(const DeviceContext* dc) { return Rop2ToRop3(dc->rop2); }
constexpr unsigned kPatCopy = 0xF0, kDstInvert = 0x55;
// Sets pixels to a colour with the DC's draw mode (pens).
void PenSpans(DeviceContext* dc, const Spans& s, COLORREF color);

// Stretch core: from a source bitmap into the DC's bitmap (device rects
// already include the viewport origin).
bool StretchCore(DeviceContext* dst, int x, int y, int w, int h, const Bitmap& src, COLORREF srcBk, int sx, int sy,
                 int sw, int sh, DWORD rop);

// The path being recorded, or null.
DeviceContext::PathState* RecordingPath(DeviceContext* dc);

}  // namespace gdi
}  // namespace win
