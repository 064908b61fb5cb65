#include "codecs/metafile_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "platform/bytes.h"
#include "platform/paths.h"

namespace metafile {

namespace {

using namespace win;

// Coordinates beyond this are clamped before they reach the device, so a
// hostile file cannot make a shape cost more than the bitmap it lands on.
constexpr double kCoordLimit = 1 << 24;
// Largest bitmap a record may carry, in pixels.
constexpr int64_t kMaxRecordBitmapPixels = 1ll << 26;
constexpr int kBezierSteps = 16;

constexpr int MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
              MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy
struct Xform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    void apply(double& x, double& y) const {
        double nx = m11 * x + m21 * y + dx;
        double ny = m12 * x + m22 * y + dy;
        x = nx, y = ny;
    }
    // this then other
    Xform then(const Xform& o) const {
        Xform r;
        r.m11 = m11 * o.m11 + m12 * o.m21;
        r.m12 = m11 * o.m12 + m12 * o.m22;
        r.m21 = m21 * o.m11 + m22 * o.m21;
        r.m22 = m21 * o.m12 + m22 * o.m22;
        r.dx = dx * o.m11 + dy * o.m21 + o.dx;
        r.dy = dx * o.m12 + dy * o.m22 + o.dy;
        return r;
    }
};

int32_t Clamp(double v) {
    if (!(v == v)) return 0;  // NaN
    v = std::clamp(v, -kCoordLimit, kCoordLimit);
    return static_cast<int32_t>(std::nearbyint(v));
}

// The mapping from logical coordinates to output pixels.
struct Mapping {
    int mapMode = MM_TEXT;
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    Xform world;
    // Reference-device pixels per millimetre (EMF header; 96 dpi otherwise).
    double pxPerMmX = 96 / 25.4, pxPerMmY = 96 / 25.4;
    Xform output;  // reference device -> output pixels

    void scaleFor(double& sx, double& sy) const {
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
    Xform full() const {
        double sx, sy;
        scaleFor(sx, sy);
        Xform page;
        page.m11 = sx, page.m22 = sy;
        page.dx = vpOrgX - winOrgX * sx;
        page.dy = vpOrgY - winOrgY * sy;
        return world.then(page).then(output);
    }
};

struct Pt {
    int32_t x, y;
};

// Reads a record's fields with bounds checks: any read past the record's
// end makes ok() false and the record is dropped.
class Fields {
public:
    Fields(const uint8_t* p, size_t n) : r_(p, n) {}
    bool ok() const { return r_.ok(); }
    int16_t s16() { return r_.s16(); }
    uint16_t u16() { return r_.u16(); }
    int32_t s32() { return r_.s32(); }
    uint32_t u32() { return r_.u32(); }
    float f32() {
        uint32_t v = r_.u32();
        float f;
        std::memcpy(&f, &v, 4);
        return std::isfinite(f) ? f : 0.0f;
    }
    void skip(size_t n) { r_.skip(n); }
    bool seek(size_t n) { return r_.seek(n); }
    size_t pos() const { return r_.pos(); }
    size_t size() const { return r_.size(); }
    size_t remaining() const { return r_.remaining(); }
    const uint8_t* data() const { return r_.data(); }

private:
    pix::ByteReader r_;
};

// Reads the BITMAPINFO at info[0..infoLen) and the bits at bits[0..bitsLen)
// into a 32-bpp or paletted section. Null when malformed.
HBITMAP DibFromRecord(const uint8_t* info, size_t infoLen, const uint8_t* bits, size_t bitsLen) {
    if (infoLen < 12) return nullptr;
    pix::ByteReader r(info, infoLen);
    uint32_t hsize = r.u32();
    int32_t w, h;
    uint16_t bpp;
    uint32_t comp = BI_RGB, clrUsed = 0;
    bool core = hsize == 12;
    if (core) {
        w = r.u16();
        h = r.s16();
        r.u16();
        bpp = r.u16();
    } else {
        if (hsize < 40 || hsize > infoLen) return nullptr;
        w = r.s32();
        h = r.s32();
        r.u16();
        bpp = r.u16();
        comp = r.u32();
        r.skip(12);
        clrUsed = r.u32();
    }
    if (!r.ok() || w <= 0 || h == 0 || h == INT32_MIN) return nullptr;
    bool topDown = h < 0;
    int32_t ah = topDown ? -h : h;
    if (static_cast<int64_t>(w) * ah > kMaxRecordBitmapPixels) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    if (comp != BI_RGB && !(comp == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return nullptr;
    size_t tableAt = hsize;
    uint32_t masks[3] = {0, 0, 0};
    if (comp == BI_BITFIELDS) {
        if (hsize >= 52) {
            pix::ByteReader m(info + 40, infoLen - 40);
            for (auto& v : masks) v = m.u32();
        } else {
            if (!pix::InRange(infoLen, tableAt, 12)) return nullptr;
            for (int i = 0; i < 3; ++i) masks[i] = pix::ReadLE32(info + tableAt + 4 * i);
            tableAt += 12;
        }
    }
    std::vector<RGBQUAD> table;
    if (bpp <= 8) {
        uint32_t n = clrUsed && clrUsed < (1u << bpp) ? clrUsed : (1u << bpp);
        size_t entry = core ? 3 : 4;
        // Tolerate a short table: missing entries stay black.
        table.assign(size_t(1) << bpp, RGBQUAD{});
        for (uint32_t i = 0; i < n && pix::InRange(infoLen, tableAt + i * entry, 3); ++i) {
            const uint8_t* e = info + tableAt + i * entry;
            table[i] = RGBQUAD{e[0], e[1], e[2], 0};
        }
    }
    int64_t stride = ((static_cast<int64_t>(w) * bpp + 31) / 32) * 4;
    if (static_cast<uint64_t>(stride) * ah > bitsLen) return nullptr;

    BITMAPINFOHEADER hdr;
    hdr.biWidth = w;
    hdr.biHeight = ah;  // bottom-up section
    hdr.biBitCount = static_cast<uint16_t>(bpp <= 8 ? bpp : 32);
    void* out = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, hdr, bpp <= 8 ? table.data() : nullptr, &out);
    if (!bmp || !out) {
        if (bmp) DeleteObject(bmp);
        return nullptr;
    }
    auto* dst = static_cast<uint8_t*>(out);
    int64_t dstride = ((static_cast<int64_t>(w) * hdr.biBitCount + 31) / 32) * 4;
    auto shiftOf = [](uint32_t m) {
        int s = 0;
        if (!m) return 0;
        while (!(m & 1)) m >>= 1, ++s;
        return s;
    };
    auto widthOf = [](uint32_t m) {
        int n = 0;
        while (m) n += m & 1, m >>= 1;
        return n;
    };
    if (bpp == 16 && comp == BI_RGB) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (bpp == 32 && comp == BI_RGB) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    for (int32_t row = 0; row < ah; ++row) {
        // Source memory row `row` is image row (topDown ? row : ah-1-row); our section is bottom-up.
        int32_t imageRow = topDown ? row : ah - 1 - row;
        const uint8_t* s = bits + row * stride;
        uint8_t* d = dst + static_cast<int64_t>(ah - 1 - imageRow) * dstride;
        if (bpp <= 8) {
            std::memcpy(d, s, static_cast<size_t>(stride));
        } else if (bpp == 24) {
            for (int32_t x = 0; x < w; ++x) d[4 * x] = s[3 * x], d[4 * x + 1] = s[3 * x + 1], d[4 * x + 2] = s[3 * x + 2], d[4 * x + 3] = 0;
        } else {
            for (int32_t x = 0; x < w; ++x) {
                uint32_t v = bpp == 16 ? pix::ReadLE16(s + 2 * x) : pix::ReadLE32(s + 4 * x);
                uint8_t c[3];
                for (int i = 0; i < 3; ++i) {
                    uint32_t m = masks[i];
                    int wbits = widthOf(m);
                    uint32_t part = m ? (v & m) >> shiftOf(m) : 0;
                    c[i] = wbits == 0 ? 0 : wbits >= 8 ? static_cast<uint8_t>(part >> (wbits - 8))
                                                       : static_cast<uint8_t>(part * 255 / ((1u << wbits) - 1));
                }
                d[4 * x] = c[2], d[4 * x + 1] = c[1], d[4 * x + 2] = c[0], d[4 * x + 3] = 0;
            }
        }
    }
    return bmp;
}

// The shared player: device state, object table, mapping and drawing.
class Player {
public:
    Player(HDC dc) : dc_(dc) {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, RGB(255, 255, 255));
        SetTextColor(dc_, 0);
        SetROP2(dc_, R2_COPYPEN);
        SetPolyFillMode(dc_, ALTERNATE);
        SetTextAlign(dc_, TA_LEFT | TA_TOP);
        origPen_ = SelectObject(dc_, GetStockObject(BLACK_PEN));
        origBrush_ = SelectObject(dc_, GetStockObject(WHITE_BRUSH));
        origFont_ = nullptr;
    }
    ~Player() {
        SelectObject(dc_, origPen_);
        SelectObject(dc_, origBrush_);
        if (origFont_) SelectObject(dc_, origFont_);
        SelectClipRgn(dc_, nullptr);
        for (auto& [k, o] : objects_) DeleteObject(o);
        if (clip_) DeleteObject(clip_);
    }

    Mapping map;

    // ---- coordinates
    Pt P(double x, double y) const {
        Xform f = map.full();
        f.apply(x, y);
        return {Clamp(x), Clamp(y)};
    }
    double lengthScaleX() const {
        Xform f = map.full();
        return std::hypot(f.m11, f.m12);
    }
    double lengthScaleY() const {
        Xform f = map.full();
        return std::hypot(f.m21, f.m22);
    }
    RECT Box(double l, double t, double r, double b) const {
        Pt a = P(l, t), c = P(r, b);
        RECT rc{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
        return rc;
    }

    // ---- objects
    void Put(uint32_t index, HGDIOBJ obj) {
        if (!obj) return;
        auto it = objects_.find(index);
        if (it != objects_.end()) Forget(index);
        objects_[index] = obj;
    }
    // The lowest free slot (WMF object table).
    uint32_t FreeSlot() const {
        uint32_t i = 0;
        while (objects_.count(i)) ++i;
        return i;
    }
    void Select(uint32_t index) {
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
        HGDIOBJ old = SelectObject(dc_, obj);
        if (obj->type == ObjType::Font && !origFont_) origFont_ = old;
    }
    void Forget(uint32_t index) {
        auto it = objects_.find(index);
        if (it == objects_.end()) return;
        HGDIOBJ obj = it->second;
        // Never delete what the device still holds: put a stock object back first.
        if (obj == GetCurrentObject(dc_, OBJ_PEN)) SelectObject(dc_, GetStockObject(BLACK_PEN));
        if (obj == GetCurrentObject(dc_, OBJ_BRUSH)) SelectObject(dc_, GetStockObject(WHITE_BRUSH));
        if (obj == GetCurrentObject(dc_, OBJ_FONT) && origFont_) SelectObject(dc_, origFont_);
        DeleteObject(obj);
        objects_.erase(it);
    }

    HPEN MakePen(int style, double width, COLORREF color) {
        double scale = lengthScaleX();
        int w = width <= 0 ? 1 : std::max(1, Clamp(width * scale));
        return CreatePen(style & 0x0F, std::min(w, 4096), color & 0xFFFFFF);
    }
    HBRUSH MakeBrush(uint32_t style, COLORREF color, uint32_t hatch) {
        switch (style) {
            case BS_SOLID: return CreateSolidBrush(color & 0xFFFFFF);
            case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
            case BS_HATCHED: return CreateHatchBrush(static_cast<int>(hatch % 6), color & 0xFFFFFF);
            default: return CreateSolidBrush(color & 0xFFFFFF);
        }
    }
    HFONT MakeFont(LOGFONT lf) {
        double scale = lengthScaleY();
        double h = lf.lfHeight * scale;
        lf.lfHeight = std::clamp(Clamp(h), -2048, 2048);
        if (lf.lfHeight == 0 && h != 0) lf.lfHeight = h < 0 ? -1 : 1;
        lf.lfWidth = std::clamp(Clamp(lf.lfWidth * lengthScaleX()), 0, 2048);
        if (lf.lfFaceName.empty()) lf.lfFaceName = "DejaVu Sans";
        return CreateFontIndirect(lf);
    }

    // ---- clipping, kept here so the player can combine with it
    void SetClip(HRGN rgn) {
        if (clip_) DeleteObject(clip_);
        clip_ = nullptr;
        if (rgn) {
            clip_ = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(clip_, rgn, nullptr, RGN_COPY);
        }
        SelectClipRgn(dc_, clip_);
    }
    void IntersectClip(const RECT& rc) {
        HRGN r = CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
        if (clip_) {
            CombineRgn(clip_, clip_, r, RGN_AND);
            DeleteObject(r);
        } else {
            clip_ = r;
        }
        SelectClipRgn(dc_, clip_);
    }
    void ExcludeClip(const RECT& rc) {
        HRGN r = CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
        if (!clip_) {
            Bitmap* b = static_cast<Bitmap*>(GetCurrentObject(dc_, OBJ_BITMAP));
            clip_ = CreateRectRgn(0, 0, b ? b->width : 0, b ? b->height : 0);
        }
        CombineRgn(clip_, clip_, r, RGN_DIFF);
        DeleteObject(r);
        SelectClipRgn(dc_, clip_);
    }

    // ---- state stack
    void Save() {
        SaveDC(dc_);
        Saved s{map, nullptr};
        if (clip_) {
            s.clip = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(s.clip, clip_, nullptr, RGN_COPY);
        }
        stack_.push_back(s);
    }
    void Restore(int which) {
        int n = static_cast<int>(stack_.size());
        int target = which < 0 ? n + which : which - 1;  // -1: the last save
        if (target < 0 || target >= n) return;
        RestoreDC(dc_, which < 0 ? which : -(n - target));
        map = stack_[target].map;
        SetClip(stack_[target].clip);
        for (int i = target; i < n; ++i)
            if (stack_[i].clip) DeleteObject(stack_[i].clip);
        stack_.resize(target);
    }

    // ---- drawing helpers
    void MoveTo(double x, double y) {
        Pt p = P(x, y);
        MoveToEx(dc_, p.x, p.y, nullptr);
        figureStart_ = p;
    }
    void LineToL(double x, double y) {
        Pt p = P(x, y);
        LineTo(dc_, p.x, p.y);
    }
    void CloseFigure() { LineTo(dc_, figureStart_.x, figureStart_.y); }
    void PolyDraw(const std::vector<POINT>& pts, bool closed) {
        if (pts.size() < 2) return;
        if (closed)
            Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
        else
            Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
    }
    void PolyPoly(const std::vector<POINT>& pts, const std::vector<int>& counts) {
        if (counts.empty()) return;
        PolyPolygon(dc_, pts.data(), counts.data(), static_cast<int>(counts.size()));
    }
    static void FlattenBezier(std::vector<POINT>& out, POINT p0, POINT p1, POINT p2, POINT p3) {
        for (int i = 1; i <= kBezierSteps; ++i) {
            double t = static_cast<double>(i) / kBezierSteps, u = 1 - t;
            double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
            double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
            out.push_back({Clamp(x), Clamp(y)});
        }
    }

    void Blit(HBITMAP src, const RECT& dst, int sx, int sy, int sw, int sh, DWORD rop) {
        if (!src) return;
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, src);
        int w = dst.right - dst.left, h = dst.bottom - dst.top;
        if (w == sw && h == sh)
            BitBlt(dc_, dst.left, dst.top, w, h, mem, sx, sy, rop);
        else
            StretchBlt(dc_, dst.left, dst.top, w, h, mem, sx, sy, sw, sh, rop);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(src);
    }

    void Text(double x, double y, const std::string& utf8, bool opaqueRect, const RECT* rect, bool clipRect) {
        Pt p = P(x, y);
        if (opaqueRect && rect) {
            HBRUSH b = CreateSolidBrush(GetBkColorOf());
            FillRect(dc_, *rect, b);
            DeleteObject(b);
        }
        if (clipRect && rect) {
            SaveDC(dc_);
            IntersectClipRect(dc_, rect->left, rect->top, rect->right, rect->bottom);
            TextOut(dc_, p.x, p.y, utf8);
            RestoreDC(dc_, -1);
        } else {
            TextOut(dc_, p.x, p.y, utf8);
        }
    }
    COLORREF GetBkColorOf() const { return dc_->bkColor; }

    HDC dc() const { return dc_; }
    bool drewSomething = false;

private:
    struct Saved {
        Mapping map;
        HRGN clip;
    };
    HDC dc_;
    HGDIOBJ origPen_, origBrush_, origFont_;
    std::map<uint32_t, HGDIOBJ> objects_;
    HRGN clip_ = nullptr;
    std::vector<Saved> stack_;
    Pt figureStart_{0, 0};
};

// A PALETTEENTRY (red, green, blue, flags) as a colour-table entry.
RGBQUAD ReadPaletteEntry(Fields& f) {
    uint32_t v = f.u32();
    return RGBQUAD{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
                   static_cast<uint8_t>(v >> 24)};
}

std::string Utf16ToUtf8(const uint8_t* p, size_t chars) {
    std::string out;
    for (size_t i = 0; i < chars; ++i) {
        uint32_t c = pix::ReadLE16(p + 2 * i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars) {
            uint32_t lo = pix::ReadLE16(p + 2 * (i + 1));
            if (lo >= 0xDC00 && lo < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        if (c == 0) break;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 63));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 63));
            out += static_cast<char>(0x80 | (c & 63));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 63));
            out += static_cast<char>(0x80 | ((c >> 6) & 63));
            out += static_cast<char>(0x80 | (c & 63));
        }
    }
    return out;
}

// ===================================================================== WMF

enum WmfFunc : uint16_t {
    META_EOF = 0x0000,
    META_REALIZEPALETTE = 0x0035,
    META_SETPALENTRIES = 0x0037,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETRELABS = 0x0105,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_SETTEXTCHAREXTRA = 0x0108,
    META_RESTOREDC = 0x0127,
    META_INVERTREGION = 0x012A,
    META_PAINTREGION = 0x012B,
    META_SELECTCLIPREGION = 0x012C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_RESIZEPALETTE = 0x0139,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_SETLAYOUT = 0x0149,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETTEXTJUSTIFICATION = 0x020A,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETVIEWPORTORG = 0x0211,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_OFFSETCLIPRGN = 0x0220,
    META_FILLREGION = 0x0228,
    META_SETMAPPERFLAGS = 0x0231,
    META_SELECTPALETTE = 0x0234,
    META_CREATEPALETTE = 0x00F7,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_SCALEVIEWPORTEXT = 0x0412,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_FLOODFILL = 0x0419,
    META_FRAMEREGION = 0x0429,
    META_ANIMATEPALETTE = 0x0436,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_EXTFLOODFILL = 0x0548,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_ESCAPE = 0x0626,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_BITBLT = 0x0922,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_STRETCHBLT = 0x0B23,
    META_DIBSTRETCHBLT = 0x0B41,
    META_SETDIBTODEV = 0x0D33,
    META_STRETCHDIB = 0x0F43,
    META_SAVEDC = 0x001E,
};

bool ValidMetaHeader(const uint8_t* p, size_t n) {
    if (n < 18) return false;
    uint16_t type = pix::ReadLE16(p), hsize = pix::ReadLE16(p + 2), version = pix::ReadLE16(p + 4);
    return (type == 1 || type == 2) && hsize == 9 && (version == 0x0100 || version == 0x0300);
}

// Calls fn(function, fields over the parameters) for each record until EOF.
template <typename Fn>
void ForEachWmfRecord(const Bytes& wmf, Fn&& fn) {
    if (!ValidMetaHeader(wmf.data(), wmf.size())) return;
    size_t pos = 18;
    while (pix::InRange(wmf.size(), pos, 6)) {
        uint64_t words = pix::ReadLE32(wmf.data() + pos);
        uint16_t func = pix::ReadLE16(wmf.data() + pos + 4);
        uint64_t bytes = words * 2;
        if (bytes < 6 || !pix::InRange(wmf.size(), pos, bytes)) break;
        if (func == META_EOF) break;
        Fields f(wmf.data() + pos + 6, static_cast<size_t>(bytes - 6));
        if (!fn(func, f)) break;
        pos += static_cast<size_t>(bytes);
    }
}

LOGFONT ReadWmfFont(Fields& f) {
    LOGFONT lf;
    lf.lfHeight = f.s16();
    lf.lfWidth = f.s16();
    lf.lfEscapement = f.s16();
    lf.lfOrientation = f.s16();
    lf.lfWeight = f.s16();
    // Eight single-byte fields follow.
    uint8_t b[8] = {};
    if (pix::InRange(f.size(), f.pos(), 8)) std::memcpy(b, f.data() + f.pos(), 8);
    f.skip(8);
    lf.lfItalic = b[0], lf.lfUnderline = b[1], lf.lfStrikeOut = b[2], lf.lfCharSet = b[3];
    lf.lfOutPrecision = b[4], lf.lfClipPrecision = b[5], lf.lfQuality = b[6], lf.lfPitchAndFamily = b[7];
    std::string face;
    for (size_t i = f.pos(); i < f.size() && face.size() < 32; ++i) {
        char c = static_cast<char>(f.data()[i]);
        if (!c) break;
        face += c;
    }
    lf.lfFaceName = pix::Cp1252ToUtf8(face);
    return lf;
}

std::string WmfString(const uint8_t* p, size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    auto z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
    return pix::Cp1252ToUtf8(s);
}

std::vector<POINT> ReadPoints16(Fields& f, size_t count, const Player& pl) {
    std::vector<POINT> pts;
    if (count * 4 > f.remaining()) return pts;
    pts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        int16_t x = f.s16(), y = f.s16();
        Pt p = pl.P(x, y);
        pts.push_back({p.x, p.y});
    }
    return pts;
}

// Plays one WMF record. Returns false to stop the loop.
bool PlayWmfRecord(Player& pl, uint16_t func, Fields& f) {
    HDC dc = pl.dc();
    auto rect4 = [&](RECT* out) {  // bottom, right, top, left
        int16_t b = f.s16(), r = f.s16(), t = f.s16(), l = f.s16();
        *out = pl.Box(l, t, r, b);
        return f.ok();
    };
    switch (func) {
        case META_SETBKCOLOR: SetBkColor(dc, f.u32() & 0xFFFFFF); break;
        case META_SETBKMODE: SetBkMode(dc, f.u16() == TRANSPARENT ? TRANSPARENT : OPAQUE); break;
        case META_SETTEXTCOLOR: SetTextColor(dc, f.u32() & 0xFFFFFF); break;
        case META_SETROP2: {
            int r = f.u16();
            if (r >= 1 && r <= 16) SetROP2(dc, r);
            break;
        }
        case META_SETPOLYFILLMODE: SetPolyFillMode(dc, f.u16() == WINDING ? WINDING : ALTERNATE); break;
        case META_SETSTRETCHBLTMODE: {
            int m = f.u16();
            if (m >= 1 && m <= 4) SetStretchBltMode(dc, m);
            break;
        }
        case META_SETTEXTALIGN: SetTextAlign(dc, f.u16()); break;
        case META_SETMAPMODE: pl.map.mapMode = f.u16(); break;
        case META_SETWINDOWORG: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) pl.map.winOrgX = x, pl.map.winOrgY = y;
            break;
        }
        case META_SETWINDOWEXT: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok() && x && y) pl.map.winExtX = x, pl.map.winExtY = y;
            break;
        }
        case META_OFFSETWINDOWORG: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) pl.map.winOrgX += x, pl.map.winOrgY += y;
            break;
        }
        case META_SCALEWINDOWEXT: {
            int16_t yd = f.s16(), yn = f.s16(), xd = f.s16(), xn = f.s16();
            if (f.ok() && xd && yd && xn && yn) pl.map.winExtX = pl.map.winExtX * xn / xd, pl.map.winExtY = pl.map.winExtY * yn / yd;
            break;
        }
        case META_SETVIEWPORTORG:
        case META_SETVIEWPORTEXT:
        case META_OFFSETVIEWPORTORG:
        case META_SCALEVIEWPORTEXT:
            // The viewport is the output rectangle the picture is played into.
            break;
        case META_SAVEDC: pl.Save(); break;
        case META_RESTOREDC: pl.Restore(f.s16()); break;
        case META_MOVETO: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) pl.MoveTo(x, y);
            break;
        }
        case META_LINETO: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) pl.LineToL(x, y), pl.drewSomething = true;
            break;
        }
        case META_RECTANGLE: {
            RECT r;
            if (rect4(&r)) Rectangle(dc, r.left, r.top, r.right, r.bottom), pl.drewSomething = true;
            break;
        }
        case META_ELLIPSE: {
            RECT r;
            if (rect4(&r)) Ellipse(dc, r.left, r.top, r.right, r.bottom), pl.drewSomething = true;
            break;
        }
        case META_ROUNDRECT: {
            int16_t h = f.s16(), w = f.s16();
            RECT r;
            if (rect4(&r)) {
                int ew = std::abs(Clamp(w * pl.lengthScaleX())), eh = std::abs(Clamp(h * pl.lengthScaleY()));
                RoundRect(dc, r.left, r.top, r.right, r.bottom, ew, eh);
                pl.drewSomething = true;
            }
            break;
        }
        case META_ARC:
        case META_PIE:
        case META_CHORD: {
            int16_t ye = f.s16(), xe = f.s16(), ys = f.s16(), xs = f.s16();
            RECT r;
            if (!rect4(&r)) break;
            Pt s = pl.P(xs, ys), e = pl.P(xe, ye);
            if (func == META_ARC) Arc(dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
            if (func == META_PIE) Pie(dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
            if (func == META_CHORD) Chord(dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
            pl.drewSomething = true;
            break;
        }
        case META_POLYGON:
        case META_POLYLINE: {
            int16_t n = f.s16();
            if (n <= 0) break;
            auto pts = ReadPoints16(f, static_cast<size_t>(n), pl);
            pl.PolyDraw(pts, func == META_POLYGON);
            pl.drewSomething = !pts.empty() || pl.drewSomething;
            break;
        }
        case META_POLYPOLYGON: {
            uint16_t polys = f.u16();
            if (static_cast<size_t>(polys) * 2 > f.remaining()) break;
            std::vector<int> counts;
            size_t total = 0;
            for (uint16_t i = 0; i < polys; ++i) {
                uint16_t c = f.u16();
                counts.push_back(c);
                total += c;
            }
            auto pts = ReadPoints16(f, total, pl);
            if (pts.size() != total) break;
            pl.PolyPoly(pts, counts);
            pl.drewSomething = true;
            break;
        }
        case META_SETPIXEL: {
            uint32_t c = f.u32();
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) {
                Pt p = pl.P(x, y);
                SetPixelV(dc, p.x, p.y, c & 0xFFFFFF);
                pl.drewSomething = true;
            }
            break;
        }
        case META_PATBLT: {
            uint32_t rop = f.u32();
            int16_t h = f.s16(), w = f.s16(), y = f.s16(), x = f.s16();
            if (!f.ok()) break;
            RECT r = pl.Box(x, y, x + w, y + h);
            PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, rop);
            pl.drewSomething = true;
            break;
        }
        case META_FLOODFILL:
        case META_EXTFLOODFILL: {
            uint16_t mode = func == META_EXTFLOODFILL ? f.u16() : FLOODFILLBORDER;
            uint32_t c = f.u32();
            int16_t y = f.s16(), x = f.s16();
            if (!f.ok()) break;
            Pt p = pl.P(x, y);
            ExtFloodFill(dc, p.x, p.y, c & 0xFFFFFF, mode ? FLOODFILLSURFACE : FLOODFILLBORDER);
            break;
        }
        case META_TEXTOUT: {
            int16_t n = f.s16();
            if (n <= 0 || static_cast<size_t>(n) > f.remaining()) break;
            std::string s = WmfString(f.data() + f.pos(), static_cast<size_t>(n));
            f.skip(static_cast<size_t>((n + 1) & ~1));
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) pl.Text(x, y, s, false, nullptr, false), pl.drewSomething = true;
            break;
        }
        case META_EXTTEXTOUT: {
            int16_t y = f.s16(), x = f.s16(), n = f.s16();
            uint16_t opts = f.u16();
            RECT r{};
            bool hasRect = (opts & 0x0006) != 0;
            if (hasRect) {
                int16_t l = f.s16(), t = f.s16(), rr = f.s16(), b = f.s16();
                r = pl.Box(l, t, rr, b);
            }
            if (!f.ok() || n < 0 || static_cast<size_t>(n) > f.remaining()) break;
            std::string s = WmfString(f.data() + f.pos(), static_cast<size_t>(n));
            pl.Text(x, y, s, (opts & 0x0002) != 0, hasRect ? &r : nullptr, (opts & 0x0004) != 0);
            pl.drewSomething = true;
            break;
        }
        case META_CREATEPENINDIRECT: {
            uint16_t style = f.u16();
            int16_t w = f.s16();
            f.s16();
            uint32_t c = f.u32();
            if (f.ok()) pl.Put(pl.FreeSlot(), pl.MakePen(style, w, c));
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            uint16_t style = f.u16();
            uint32_t c = f.u32();
            uint16_t hatch = f.u16();
            pl.Put(pl.FreeSlot(), pl.MakeBrush(style, c, hatch));
            break;
        }
        case META_CREATEFONTINDIRECT: {
            LOGFONT lf = ReadWmfFont(f);
            pl.Put(pl.FreeSlot(), pl.MakeFont(lf));
            break;
        }
        case META_DIBCREATEPATTERNBRUSH: {
            uint16_t style = f.u16();
            f.u16();
            HGDIOBJ obj = nullptr;
            if (f.ok() && style == BS_PATTERN + 2 /* BS_DIBPATTERN */) {
                size_t at = f.pos();
                const uint8_t* info = f.data() + at;
                size_t len = f.size() - at;
                uint32_t hsize = len >= 4 ? pix::ReadLE32(info) : 0;
                size_t table = 0;
                if (hsize >= 40 && len >= 40) {
                    uint16_t bpp = pix::ReadLE16(info + 14);
                    uint32_t used = pix::ReadLE32(info + 32);
                    if (bpp <= 8) table = 4 * static_cast<size_t>(used && used < (1u << bpp) ? used : (1u << bpp));
                }
                if (hsize >= 40 && hsize + table <= len) {
                    HBITMAP b = DibFromRecord(info, hsize + table, info + hsize + table, len - hsize - table);
                    if (b) {
                        obj = CreatePatternBrush(b);
                        DeleteObject(b);
                    }
                }
            }
            if (!obj) obj = CreateSolidBrush(0);
            pl.Put(pl.FreeSlot(), obj);
            break;
        }
        case META_CREATEPATTERNBRUSH:
            pl.Put(pl.FreeSlot(), CreateSolidBrush(0));
            break;
        case META_CREATEPALETTE: {
            f.u16();
            uint16_t n = f.u16();
            std::vector<RGBQUAD> e;
            for (uint16_t i = 0; i < n && f.remaining() >= 4; ++i) e.push_back(ReadPaletteEntry(f));
            pl.Put(pl.FreeSlot(), CreatePalette(e));
            break;
        }
        case META_CREATEREGION: {
            // Regions are kept for their slot; their scan data is rarely used.
            HRGN r = CreateRectRgn(0, 0, 0, 0);
            pix::ByteReader rr(f.data(), f.size());
            rr.skip(10);
            int16_t count = rr.s16();
            rr.skip(2);
            int16_t l = rr.s16(), t = rr.s16(), rt = rr.s16(), b = rr.s16();
            (void)count;
            if (rr.ok()) {
                RECT box = pl.Box(l, t, rt, b);
                DeleteObject(r);
                r = CreateRectRgn(box.left, box.top, box.right, box.bottom);
            }
            pl.Put(pl.FreeSlot(), r);
            break;
        }
        case META_SELECTOBJECT: pl.Select(f.u16()); break;
        case META_DELETEOBJECT: pl.Forget(f.u16()); break;
        case META_SELECTCLIPREGION: {
            uint16_t i = f.u16();
            (void)i;
            pl.SetClip(nullptr);
            break;
        }
        case META_INTERSECTCLIPRECT: {
            RECT r;
            if (rect4(&r)) pl.IntersectClip(r);
            break;
        }
        case META_EXCLUDECLIPRECT: {
            RECT r;
            if (rect4(&r)) pl.ExcludeClip(r);
            break;
        }
        case META_DIBBITBLT:
        case META_DIBSTRETCHBLT:
        case META_STRETCHDIB: {
            size_t words = (f.size() + 6) / 2;
            bool hasBitmap = func == META_STRETCHDIB || words != static_cast<size_t>((func >> 8) + 3);
            uint32_t rop = f.u32();
            if (func == META_STRETCHDIB) f.u16();  // colour usage
            if (!hasBitmap) f.u16();               // reserved
            int16_t sh = 0, sw = 0;
            if (func != META_DIBBITBLT) sh = f.s16(), sw = f.s16();
            int16_t sy = f.s16(), sx = f.s16();
            int16_t dh = f.s16(), dw = f.s16(), dy = f.s16(), dx = f.s16();
            if (func == META_DIBBITBLT) sw = dw, sh = dh;
            if (!f.ok()) break;
            // Mirrored destinations keep their direction.
            Pt a = pl.P(dx, dy), b = pl.P(dx + dw, dy + dh);
            RECT d{a.x, a.y, b.x, b.y};
            if (!hasBitmap) {
                PatBlt(dc, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), rop);
                pl.drewSomething = true;
                break;
            }
            size_t at = f.pos();
            const uint8_t* info = f.data() + at;
            size_t len = f.size() - at;
            if (len < 40) break;
            uint32_t hsize = pix::ReadLE32(info);
            size_t table = 0;
            if (hsize >= 40) {
                uint16_t bpp = pix::ReadLE16(info + 14);
                uint32_t comp = pix::ReadLE32(info + 16);
                uint32_t used = pix::ReadLE32(info + 32);
                if (bpp <= 8) table = 4 * static_cast<size_t>(used && used < (1u << bpp) ? used : (1u << (bpp & 15)));
                if (comp == BI_BITFIELDS && hsize == 40) table = 12;
            } else if (hsize == 12) {
                uint16_t bpp = pix::ReadLE16(info + 10);
                if (bpp <= 8) table = 3 * (size_t(1) << (bpp & 15));
            } else {
                break;
            }
            if (hsize + table > len) break;
            HBITMAP bmp = DibFromRecord(info, hsize + table, info + hsize + table, len - hsize - table);
            if (!bmp) break;
            // Source rows count from the bottom of the DIB in these records.
            int bh = bmp->height;
            int srcTop = bh - sy - sh;
            if (func == META_DIBBITBLT || func == META_DIBSTRETCHBLT) srcTop = sy;
            pl.Blit(bmp, d, sx, srcTop, sw, sh, rop);
            pl.drewSomething = true;
            break;
        }
        default: break;  // unknown or not drawn: skipped
    }
    return true;
}

// ===================================================================== EMF

enum EmrType : uint32_t {
    EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5, EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_SETBRUSHORGEX = 13, EMR_EOF = 14, EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SCALEVIEWPORTEXTEX = 31, EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47,
    EMR_SELECTPALETTE = 48, EMR_CREATEPALETTE = 49, EMR_EXTFLOODFILL = 53, EMR_LINETO = 54, EMR_ARCTO = 55,
    EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64, EMR_ABORTPATH = 68, EMR_GDICOMMENT = 70, EMR_FILLRGN = 71, EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91, EMR_CREATEMONOBRUSH = 93, EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
};

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

RECT ReadRectL(Fields& f) {
    RECT r;
    r.left = f.s32(), r.top = f.s32(), r.right = f.s32(), r.bottom = f.s32();
    return r;
}

// Reads count points (16- or 32-bit) into logical doubles.
bool ReadLogicalPoints(Fields& f, size_t count, bool small, std::vector<std::pair<double, double>>& out) {
    size_t each = small ? 4 : 8;
    if (count > f.remaining() / each) return false;
    out.clear();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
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
        Pt p = pl.P(x, y);
        out.push_back({p.x, p.y});
    }
    return out;
}

// The BITMAPINFO and bits of an EMF blit record, given by offsets from the record's start.
HBITMAP RecordDib(const uint8_t* rec, size_t recLen, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                  uint32_t cbBits) {
    if (!cbBmi || !pix::InRange(recLen, offBmi, cbBmi) || !pix::InRange(recLen, offBits, cbBits)) return nullptr;
    return DibFromRecord(rec + offBmi, cbBmi, rec + offBits, cbBits);
}

bool PlayEmfRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len) {
    HDC dc = pl.dc();
    Fields f(rec, len);
    f.skip(8);
    auto& m = pl.map;
    auto drew = [&] { pl.drewSomething = true; };
    switch (type) {
        case EMR_SETMAPMODE: {
            uint32_t mm = f.u32();
            if (mm >= 1 && mm <= 8) m.mapMode = static_cast<int>(mm);
            break;
        }
        case EMR_SETWINDOWEXTEX: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok() && x && y) m.winExtX = x, m.winExtY = y;
            break;
        }
        case EMR_SETWINDOWORGEX: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok()) m.winOrgX = x, m.winOrgY = y;
            break;
        }
        case EMR_SETVIEWPORTEXTEX: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok() && x && y) m.vpExtX = x, m.vpExtY = y;
            break;
        }
        case EMR_SETVIEWPORTORGEX: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok()) m.vpOrgX = x, m.vpOrgY = y;
            break;
        }
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX: {
            int32_t xn = f.s32(), xd = f.s32(), yn = f.s32(), yd = f.s32();
            if (!f.ok() || !xn || !xd || !yn || !yd) break;
            if (type == EMR_SCALEVIEWPORTEXTEX)
                m.vpExtX = m.vpExtX * xn / xd, m.vpExtY = m.vpExtY * yn / yd;
            else
                m.winExtX = m.winExtX * xn / xd, m.winExtY = m.winExtY * yn / yd;
            break;
        }
        case EMR_SETWORLDTRANSFORM: {
            Xform x;
            x.m11 = f.f32(), x.m12 = f.f32(), x.m21 = f.f32(), x.m22 = f.f32(), x.dx = f.f32(), x.dy = f.f32();
            if (f.ok()) m.world = x;
            break;
        }
        case EMR_MODIFYWORLDTRANSFORM: {
            Xform x;
            x.m11 = f.f32(), x.m12 = f.f32(), x.m21 = f.f32(), x.m22 = f.f32(), x.dx = f.f32(), x.dy = f.f32();
            uint32_t mode = f.u32();
            if (!f.ok()) break;
            if (mode == 1) m.world = Xform{};
            else if (mode == 2) m.world = x.then(m.world);
            else if (mode == 3) m.world = m.world.then(x);
            else if (mode == 4) m.world = x;
            break;
        }
        case EMR_SETBKMODE: SetBkMode(dc, f.u32() == TRANSPARENT ? TRANSPARENT : OPAQUE); break;
        case EMR_SETPOLYFILLMODE: SetPolyFillMode(dc, f.u32() == WINDING ? WINDING : ALTERNATE); break;
        case EMR_SETROP2: {
            uint32_t r = f.u32();
            if (r >= 1 && r <= 16) SetROP2(dc, static_cast<int>(r));
            break;
        }
        case EMR_SETSTRETCHBLTMODE: {
            uint32_t s = f.u32();
            if (s >= 1 && s <= 4) SetStretchBltMode(dc, static_cast<int>(s));
            break;
        }
        case EMR_SETTEXTALIGN: SetTextAlign(dc, f.u32()); break;
        case EMR_SETTEXTCOLOR: SetTextColor(dc, f.u32() & 0xFFFFFF); break;
        case EMR_SETBKCOLOR: SetBkColor(dc, f.u32() & 0xFFFFFF); break;
        case EMR_MOVETOEX: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok()) pl.MoveTo(x, y);
            break;
        }
        case EMR_LINETO: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok()) pl.LineToL(x, y), drew();
            break;
        }
        case EMR_SAVEDC: pl.Save(); break;
        case EMR_RESTOREDC: pl.Restore(f.s32()); break;
        case EMR_SETPIXELV: {
            int32_t x = f.s32(), y = f.s32();
            uint32_t c = f.u32();
            if (!f.ok()) break;
            Pt p = pl.P(x, y);
            SetPixelV(dc, p.x, p.y, c & 0xFFFFFF);
            drew();
            break;
        }
        case EMR_RECTANGLE:
        case EMR_ELLIPSE: {
            RECT b = ReadRectL(f);
            if (!f.ok()) break;
            RECT r = pl.Box(b.left, b.top, b.right, b.bottom);
            if (type == EMR_RECTANGLE) Rectangle(dc, r.left, r.top, r.right, r.bottom);
            else Ellipse(dc, r.left, r.top, r.right, r.bottom);
            drew();
            break;
        }
        case EMR_ROUNDRECT: {
            RECT b = ReadRectL(f);
            int32_t w = f.s32(), h = f.s32();
            if (!f.ok()) break;
            RECT r = pl.Box(b.left, b.top, b.right, b.bottom);
            RoundRect(dc, r.left, r.top, r.right, r.bottom, std::abs(Clamp(w * pl.lengthScaleX())),
                      std::abs(Clamp(h * pl.lengthScaleY())));
            drew();
            break;
        }
        case EMR_ARC:
        case EMR_ARCTO:
        case EMR_CHORD:
        case EMR_PIE: {
            RECT b = ReadRectL(f);
            int32_t xs = f.s32(), ys = f.s32(), xe = f.s32(), ye = f.s32();
            if (!f.ok()) break;
            RECT r = pl.Box(b.left, b.top, b.right, b.bottom);
            Pt s = pl.P(xs, ys), e = pl.P(xe, ye);
            if (type == EMR_CHORD) Chord(dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
            else if (type == EMR_PIE) Pie(dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
            else Arc(dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
            drew();
            break;
        }
        case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIER: case EMR_POLYLINETO: case EMR_POLYBEZIERTO:
        case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIER16: case EMR_POLYLINETO16:
        case EMR_POLYBEZIERTO16: {
            bool small = type >= EMR_POLYBEZIER16;
            f.skip(16);  // bounds
            uint32_t n = f.u32();
            std::vector<std::pair<double, double>> lp;
            if (!ReadLogicalPoints(f, n, small, lp) || lp.empty()) break;
            auto pts = ToDevice(pl, lp);
            bool isTo = type == EMR_POLYLINETO || type == EMR_POLYLINETO16 || type == EMR_POLYBEZIERTO ||
                        type == EMR_POLYBEZIERTO16;
            bool bez = type == EMR_POLYBEZIER || type == EMR_POLYBEZIER16 || type == EMR_POLYBEZIERTO ||
                       type == EMR_POLYBEZIERTO16;
            std::vector<POINT> path;
            if (isTo) path.push_back(dc->pos);
            if (bez) {
                size_t i = 0;
                if (!isTo) path.push_back(pts[0]), i = 1;
                for (; i + 2 < pts.size(); i += 3)
                    Player::FlattenBezier(path, path.back(), pts[i], pts[i + 1], pts[i + 2]);
            } else {
                path.insert(path.end(), pts.begin(), pts.end());
            }
            if (isTo) {
                for (size_t i = 1; i < path.size(); ++i) LineTo(dc, path[i].x, path[i].y);
            } else if (type == EMR_POLYGON || type == EMR_POLYGON16) {
                pl.PolyDraw(path, true);
            } else {
                pl.PolyDraw(path, false);
            }
            drew();
            break;
        }
        case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
            bool small = type >= EMR_POLYPOLYLINE16;
            f.skip(16);
            uint32_t polys = f.u32(), total = f.u32();
            if (!f.ok() || polys > f.remaining() / 4) break;
            std::vector<int> counts;
            uint64_t sum = 0;
            for (uint32_t i = 0; i < polys; ++i) {
                uint32_t c = f.u32();
                counts.push_back(static_cast<int>(std::min<uint32_t>(c, INT32_MAX)));
                sum += c;
            }
            if (sum != total) break;
            std::vector<std::pair<double, double>> lp;
            if (!ReadLogicalPoints(f, total, small, lp)) break;
            auto pts = ToDevice(pl, lp);
            if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16) {
                pl.PolyPoly(pts, counts);
            } else {
                size_t at = 0;
                for (int c : counts) {
                    if (c >= 2) Polyline(dc, pts.data() + at, c);
                    at += static_cast<size_t>(c);
                }
            }
            drew();
            break;
        }
        case EMR_EXTFLOODFILL: {
            int32_t x = f.s32(), y = f.s32();
            uint32_t c = f.u32(), mode = f.u32();
            if (!f.ok()) break;
            Pt p = pl.P(x, y);
            ExtFloodFill(dc, p.x, p.y, c & 0xFFFFFF, mode ? FLOODFILLSURFACE : FLOODFILLBORDER);
            break;
        }
        case EMR_BEGINPATH: BeginPath(dc); break;
        case EMR_ENDPATH: EndPath(dc); break;
        case EMR_ABORTPATH: AbortPath(dc); break;
        case EMR_CLOSEFIGURE: pl.CloseFigure(); break;
        case EMR_FILLPATH: FillPath(dc), drew(); break;
        case EMR_STROKEPATH: StrokePath(dc), drew(); break;
        case EMR_STROKEANDFILLPATH: StrokeAndFillPath(dc), drew(); break;
        case EMR_SELECTOBJECT: pl.Select(f.u32()); break;
        case EMR_DELETEOBJECT: pl.Forget(f.u32()); break;
        case EMR_CREATEPEN: {
            uint32_t ih = f.u32(), style = f.u32();
            int32_t w = f.s32();
            f.s32();
            uint32_t c = f.u32();
            if (f.ok()) pl.Put(ih, pl.MakePen(static_cast<int>(style), w, c));
            break;
        }
        case EMR_EXTCREATEPEN: {
            uint32_t ih = f.u32();
            f.skip(16);  // offBmi, cbBmi, offBits, cbBits
            uint32_t style = f.u32(), w = f.u32(), bstyle = f.u32(), c = f.u32();
            if (!f.ok()) break;
            int s = static_cast<int>(style & 0x0F);
            if (bstyle == BS_NULL) s = PS_NULL;
            // Cosmetic pens (type bits clear) are one pixel whatever the mapping.
            double width = (style & 0x00010000) ? static_cast<double>(w) : 0;
            pl.Put(ih, pl.MakePen(s, width, c));
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            uint32_t ih = f.u32(), style = f.u32(), c = f.u32(), hatch = f.u32();
            if (f.ok()) pl.Put(ih, pl.MakeBrush(style, c, hatch));
            break;
        }
        case EMR_CREATEDIBPATTERNBRUSHPT:
        case EMR_CREATEMONOBRUSH: {
            uint32_t ih = f.u32();
            f.u32();
            uint32_t offBmi = f.u32(), cbBmi = f.u32(), offBits = f.u32(), cbBits = f.u32();
            if (!f.ok()) break;
            HBITMAP b = RecordDib(rec, len, offBmi, cbBmi, offBits, cbBits);
            HGDIOBJ obj = b ? static_cast<HGDIOBJ>(CreatePatternBrush(b)) : CreateSolidBrush(0);
            if (b) DeleteObject(b);
            pl.Put(ih, obj);
            break;
        }
        case EMR_EXTCREATEFONTINDIRECTW: {
            uint32_t ih = f.u32();
            LOGFONT lf;
            lf.lfHeight = f.s32(), lf.lfWidth = f.s32(), lf.lfEscapement = f.s32(), lf.lfOrientation = f.s32();
            lf.lfWeight = f.s32();
            size_t at = f.pos();
            if (!f.ok() || !pix::InRange(len, at, 8 + 64)) break;
            const uint8_t* b = rec + at;
            lf.lfItalic = b[0], lf.lfUnderline = b[1], lf.lfStrikeOut = b[2], lf.lfCharSet = b[3];
            lf.lfOutPrecision = b[4], lf.lfClipPrecision = b[5], lf.lfQuality = b[6], lf.lfPitchAndFamily = b[7];
            lf.lfFaceName = Utf16ToUtf8(b + 8, 32);
            pl.Put(ih, pl.MakeFont(lf));
            break;
        }
        case EMR_CREATEPALETTE: {
            uint32_t ih = f.u32();
            f.u16();
            uint16_t n = f.u16();
            std::vector<RGBQUAD> e;
            for (uint16_t i = 0; i < n && f.remaining() >= 4; ++i) e.push_back(ReadPaletteEntry(f));
            pl.Put(ih, CreatePalette(e));
            break;
        }
        case EMR_INTERSECTCLIPRECT:
        case EMR_EXCLUDECLIPRECT: {
            RECT b = ReadRectL(f);
            if (!f.ok()) break;
            RECT r = pl.Box(b.left, b.top, b.right, b.bottom);
            if (type == EMR_INTERSECTCLIPRECT) pl.IntersectClip(r);
            else pl.ExcludeClip(r);
            break;
        }
        case EMR_EXTSELECTCLIPRGN: {
            uint32_t cb = f.u32(), mode = f.u32();
            if (!f.ok()) break;
            if (cb == 0 || mode == RGN_COPY) {
                if (cb == 0) {
                    pl.SetClip(nullptr);
                    break;
                }
            }
            // RGNDATA: header of 32 bytes, then rectangles in reference-device pixels.
            size_t at = f.pos();
            if (!pix::InRange(len, at, cb) || cb < 32) break;
            uint32_t nRects = pix::ReadLE32(rec + at + 8);
            if (nRects > (cb - 32) / 16) break;
            HRGN r = CreateRectRgn(0, 0, 0, 0);
            for (uint32_t i = 0; i < nRects; ++i) {
                const uint8_t* q = rec + at + 32 + 16 * i;
                double l = pix::ReadLE32s(q), t = pix::ReadLE32s(q + 4), rr = pix::ReadLE32s(q + 8),
                       b = pix::ReadLE32s(q + 12);
                m.output.apply(l, t);
                m.output.apply(rr, b);
                HRGN one = CreateRectRgn(Clamp(std::min(l, rr)), Clamp(std::min(t, b)), Clamp(std::max(l, rr)),
                                         Clamp(std::max(t, b)));
                CombineRgn(r, r, one, RGN_OR);
                DeleteObject(one);
            }
            if (mode == RGN_COPY) {
                pl.SetClip(r);
            } else {
                // Other combinations narrow or widen the present clip.
                HDC d = dc;
                HRGN cur = d->clip ? CreateRectRgn(0, 0, 0, 0) : nullptr;
                if (cur) {
                    CombineRgn(cur, d->clip, nullptr, RGN_COPY);
                    CombineRgn(cur, cur, r, static_cast<int>(mode));
                    pl.SetClip(cur);
                    DeleteObject(cur);
                } else if (mode == RGN_AND || mode == RGN_OR) {
                    pl.SetClip(r);
                }
            }
            DeleteObject(r);
            break;
        }
        case EMR_BITBLT:
        case EMR_STRETCHBLT: {
            f.skip(16);
            int32_t xd = f.s32(), yd = f.s32(), cxd = f.s32(), cyd = f.s32();
            uint32_t rop = f.u32();
            int32_t xs = f.s32(), ys = f.s32();
            f.skip(24);  // source transform
            f.u32();     // background colour
            f.u32();     // usage
            uint32_t offBmi = f.u32(), cbBmi = f.u32(), offBits = f.u32(), cbBits = f.u32();
            int32_t cxs = cxd, cys = cyd;
            if (type == EMR_STRETCHBLT) cxs = f.s32(), cys = f.s32();
            if (!f.ok()) break;
            Pt a = pl.P(xd, yd), b = pl.P(static_cast<double>(xd) + cxd, static_cast<double>(yd) + cyd);
            if (cbBmi == 0) {
                PatBlt(dc, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), rop);
                drew();
                break;
            }
            HBITMAP bmp = RecordDib(rec, len, offBmi, cbBmi, offBits, cbBits);
            if (!bmp) break;
            pl.Blit(bmp, RECT{a.x, a.y, b.x, b.y}, xs, ys, cxs, cys, rop);
            drew();
            break;
        }
        case EMR_STRETCHDIBITS: {
            f.skip(16);
            int32_t xd = f.s32(), yd = f.s32(), xs = f.s32(), ys = f.s32(), cxs = f.s32(), cys = f.s32();
            uint32_t offBmi = f.u32(), cbBmi = f.u32(), offBits = f.u32(), cbBits = f.u32();
            f.u32();
            uint32_t rop = f.u32();
            int32_t cxd = f.s32(), cyd = f.s32();
            if (!f.ok()) break;
            HBITMAP bmp = RecordDib(rec, len, offBmi, cbBmi, offBits, cbBits);
            if (!bmp) break;
            Pt a = pl.P(xd, yd), b = pl.P(static_cast<double>(xd) + cxd, static_cast<double>(yd) + cyd);
            // The source rectangle counts rows from the bottom of the DIB.
            int srcTop = Clamp(static_cast<double>(bmp->height) - ys - cys);
            pl.Blit(bmp, RECT{a.x, a.y, b.x, b.y}, xs, srcTop, cxs, cys, rop);
            drew();
            break;
        }
        case EMR_SETDIBITSTODEVICE: {
            f.skip(16);
            int32_t xd = f.s32(), yd = f.s32(), xs = f.s32(), ys = f.s32(), cxs = f.s32(), cys = f.s32();
            uint32_t offBmi = f.u32(), cbBmi = f.u32(), offBits = f.u32(), cbBits = f.u32();
            if (!f.ok()) break;
            HBITMAP bmp = RecordDib(rec, len, offBmi, cbBmi, offBits, cbBits);
            if (!bmp) break;
            Pt a = pl.P(xd, yd);
            Pt b = pl.P(static_cast<double>(xd) + cxs, static_cast<double>(yd) + cys);
            int srcTop = Clamp(static_cast<double>(bmp->height) - ys - cys);
            pl.Blit(bmp, RECT{a.x, a.y, b.x, b.y}, xs, srcTop, cxs, cys, SRCCOPY);
            drew();
            break;
        }
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW: {
            f.skip(16);
            f.u32();  // graphics mode
            f.skip(8);
            int32_t x = f.s32(), y = f.s32();
            uint32_t n = f.u32(), off = f.u32(), opts = f.u32();
            RECT b = ReadRectL(f);
            if (!f.ok()) break;
            size_t bytes = type == EMR_EXTTEXTOUTW ? static_cast<size_t>(n) * 2 : n;
            if (n > len || !pix::InRange(len, off, bytes)) break;
            std::string s = type == EMR_EXTTEXTOUTW
                                ? Utf16ToUtf8(rec + off, n)
                                : pix::Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(rec + off), n));
            bool hasRect = (opts & 0x0006) != 0 && b.right > b.left && b.bottom > b.top;
            RECT r = hasRect ? pl.Box(b.left, b.top, b.right, b.bottom) : RECT{};
            if (!(dc->textAlign & TA_UPDATECP)) {
                pl.Text(x, y, s, (opts & 0x0002) != 0, hasRect ? &r : nullptr, (opts & 0x0004) != 0);
            } else {
                TextOut(dc, dc->pos.x, dc->pos.y, s);
            }
            drew();
            break;
        }
        case EMR_FILLRGN: {
            f.skip(16);
            uint32_t cb = f.u32(), ih = f.u32();
            (void)cb, (void)ih;
            break;
        }
        default: break;  // unknown records, comments (EMF+ included), palettes: skipped
    }
    return true;
}

}  // namespace

// =================================================================== public

bool ReadEmfHeader(const Bytes& data, EmfHeader* out) {
    if (data.size() < 88) return false;
    const uint8_t* p = data.data();
    if (pix::ReadLE32(p) != EMR_HEADER) return false;
    uint32_t size = pix::ReadLE32(p + 4);
    if (size < 88 || size > data.size() || pix::ReadLE32(p + 40) != kEmfSignature) return false;
    EmfHeader h;
    Fields f(p, size);
    f.skip(8);
    h.bounds = ReadRectL(f);
    h.frame = ReadRectL(f);
    f.skip(8);
    h.bytes = f.u32();
    h.records = f.u32();
    f.skip(4 + 4 + 4 + 4);  // handles, reserved, description length and offset, palette entries
    f.seek(72);
    h.device.cx = f.s32(), h.device.cy = f.s32();
    h.millimeters.cx = f.s32(), h.millimeters.cy = f.s32();
    if (!f.ok()) return false;
    if (out) *out = h;
    return true;
}

bool ReadWmf(const Bytes& file, bool* isPlaceable, PlaceableHeader* placeable, Bytes* metafileBits) {
    size_t start = 0;
    bool pl = file.size() >= 22 && pix::ReadLE32(file.data()) == kPlaceableKey;
    if (pl) {
        start = 22;
        if (placeable) {
            placeable->left = pix::ReadLE16s(file.data() + 6);
            placeable->top = pix::ReadLE16s(file.data() + 8);
            placeable->right = pix::ReadLE16s(file.data() + 10);
            placeable->bottom = pix::ReadLE16s(file.data() + 12);
            placeable->unitsPerInch = pix::ReadLE16(file.data() + 14);
        }
    }
    if (!pix::InRange(file.size(), start, 18) || !ValidMetaHeader(file.data() + start, file.size() - start))
        return false;
    uint64_t n = static_cast<uint64_t>(pix::ReadLE32(file.data() + start + 6)) * 2;
    if (n < 18) return false;
    n = std::min<uint64_t>(n, file.size() - start);
    if (isPlaceable) *isPlaceable = pl;
    if (metafileBits) metafileBits->assign(file.begin() + static_cast<std::ptrdiff_t>(start),
                                           file.begin() + static_cast<std::ptrdiff_t>(start + n));
    return true;
}

bool WmfNaturalWindow(const Bytes& wmf, RECT* window) {
    bool haveOrg = false, haveExt = false;
    double ox = 0, oy = 0, ex = 0, ey = 0;
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    auto take = [&](double x, double y) {
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    };
    ForEachWmfRecord(wmf, [&](uint16_t func, Fields& f) {
        switch (func) {
            case META_SETWINDOWORG:
                if (!haveOrg) { oy = f.s16(); ox = f.s16(); haveOrg = f.ok(); }
                break;
            case META_SETWINDOWEXT:
                if (!haveExt) { ey = f.s16(); ex = f.s16(); haveExt = f.ok() && ex != 0 && ey != 0; }
                break;
            case META_MOVETO: case META_LINETO: {
                int16_t y = f.s16(), x = f.s16();
                if (f.ok()) take(x, y);
                break;
            }
            case META_RECTANGLE: case META_ELLIPSE: case META_ROUNDRECT: case META_ARC: case META_PIE:
            case META_CHORD: {
                if (func == META_ROUNDRECT) f.skip(4);
                if (func == META_ARC || func == META_PIE || func == META_CHORD) f.skip(8);
                int16_t b = f.s16(), r = f.s16(), t = f.s16(), l = f.s16();
                if (f.ok()) take(l, t), take(r, b);
                break;
            }
            case META_POLYGON: case META_POLYLINE: {
                int16_t n = f.s16();
                for (int i = 0; i < n && f.remaining() >= 4; ++i) {
                    int16_t x = f.s16(), y = f.s16();
                    take(x, y);
                }
                break;
            }
            default: break;
        }
        return true;
    });
    if (haveExt) {
        *window = RECT{Clamp(ox), Clamp(oy), Clamp(ox + ex), Clamp(oy + ey)};
        return true;
    }
    if (maxX < minX || maxY < minY) return false;
    *window = RECT{Clamp(minX), Clamp(minY), Clamp(maxX), Clamp(maxY)};
    if (window->right == window->left) window->right++;
    if (window->bottom == window->top) window->bottom++;
    return true;
}

bool PlayEnhMetaFile(HDC dc, const Bytes& emf, const RECT& rc) {
    EmfHeader h;
    if (!dc || !ReadEmfHeader(emf, &h)) return false;
    Player pl(dc);
    // The frame (0.01 mm) in reference-device pixels, mapped onto rc.
    double pmx = h.millimeters.cx > 0 && h.device.cx > 0 ? static_cast<double>(h.device.cx) / h.millimeters.cx : 96 / 25.4;
    double pmy = h.millimeters.cy > 0 && h.device.cy > 0 ? static_cast<double>(h.device.cy) / h.millimeters.cy : 96 / 25.4;
    pl.map.pxPerMmX = pmx, pl.map.pxPerMmY = pmy;
    double fl = h.frame.left * pmx / 100, ft = h.frame.top * pmy / 100;
    double fw = (static_cast<double>(h.frame.right) - h.frame.left) * pmx / 100;
    double fh = (static_cast<double>(h.frame.bottom) - h.frame.top) * pmy / 100;
    if (!(fw > 0) || !(fh > 0)) {
        fl = h.bounds.left, ft = h.bounds.top;
        fw = static_cast<double>(h.bounds.right) - h.bounds.left + 1.0;
        fh = static_cast<double>(h.bounds.bottom) - h.bounds.top + 1.0;
    }
    if (!(fw > 0) || !(fh > 0)) return false;
    Xform out;
    out.m11 = (rc.right - rc.left) / fw;
    out.m22 = (rc.bottom - rc.top) / fh;
    out.dx = rc.left - fl * out.m11;
    out.dy = rc.top - ft * out.m22;
    pl.map.output = out;

    size_t pos = 0;
    const size_t n = emf.size();
    bool sawEof = false;
    while (pix::InRange(n, pos, 8)) {
        uint32_t type = pix::ReadLE32(emf.data() + pos);
        uint32_t size = pix::ReadLE32(emf.data() + pos + 4);
        if (size < 8 || (size & 3) || !pix::InRange(n, pos, size)) break;
        if (type == EMR_EOF) {
            sawEof = true;
            break;
        }
        if (type != EMR_HEADER) PlayEmfRecord(pl, type, emf.data() + pos, size);
        pos += size;
    }
    (void)sawEof;
    return true;
}

bool PlayWinMetaFile(HDC dc, const Bytes& wmf, const RECT& window, const RECT& rc) {
    if (!dc || !ValidMetaHeader(wmf.data(), wmf.size())) return false;
    Player pl(dc);
    pl.map.mapMode = MM_ANISOTROPIC;
    pl.map.winOrgX = window.left, pl.map.winOrgY = window.top;
    pl.map.winExtX = window.right - window.left ? window.right - window.left : 1;
    pl.map.winExtY = window.bottom - window.top ? window.bottom - window.top : 1;
    pl.map.vpOrgX = rc.left, pl.map.vpOrgY = rc.top;
    pl.map.vpExtX = rc.right - rc.left, pl.map.vpExtY = rc.bottom - rc.top;
    ForEachWmfRecord(wmf, [&](uint16_t func, Fields& f) {
        if (func == META_SETMAPMODE) {
            // The picture is fitted to its window whatever mode it asks for.
            return true;
        }
        return PlayWmfRecord(pl, func, f);
    });
    return true;
}

Bytes WriteBitmapEmf(int width, int height, const std::vector<uint8_t>& bgra, const RECT& frame, const RECT& dest) {
    Bytes out;
    if (width <= 0 || height <= 0 || bgra.size() != static_cast<size_t>(width) * height * 4) return out;
    pix::ByteWriter w(out);
    const uint32_t headerSize = 108;
    // Header
    w.u32(EMR_HEADER);
    w.u32(headerSize);
    for (int32_t v : {dest.left, dest.top, dest.right - 1, dest.bottom - 1}) w.u32(static_cast<uint32_t>(v));
    for (int32_t v : {frame.left, frame.top, frame.right, frame.bottom}) w.u32(static_cast<uint32_t>(v));
    w.u32(kEmfSignature);
    w.u32(0x00010000);
    size_t bytesAt = w.size();
    w.u32(0);  // nBytes
    w.u32(3);  // nRecords
    w.u16(1);  // nHandles
    w.u16(0);
    w.u32(0);  // description
    w.u32(0);
    w.u32(0);  // palette entries
    // 96 dpi reference device: 1 mm = 96 / 25.4 px.
    w.u32(1920), w.u32(1080);
    w.u32(508), w.u32(286);
    w.u32(0), w.u32(0), w.u32(0);  // pixel format, OpenGL
    w.u32(508000), w.u32(285750);  // micrometres
    // STRETCHDIBITS with a bottom-up 32-bpp DIB
    const uint32_t bmiSize = 40;
    const uint32_t bitsSize = static_cast<uint32_t>(bgra.size());
    const uint32_t recSize = 80 + bmiSize + bitsSize;
    w.u32(EMR_STRETCHDIBITS);
    w.u32(recSize);
    for (int32_t v : {dest.left, dest.top, dest.right - 1, dest.bottom - 1}) w.u32(static_cast<uint32_t>(v));
    w.u32(static_cast<uint32_t>(dest.left)), w.u32(static_cast<uint32_t>(dest.top));
    w.u32(0), w.u32(0), w.u32(static_cast<uint32_t>(width)), w.u32(static_cast<uint32_t>(height));
    w.u32(80), w.u32(bmiSize), w.u32(80 + bmiSize), w.u32(bitsSize);
    w.u32(0);  // DIB_RGB_COLORS
    w.u32(SRCCOPY);
    w.u32(static_cast<uint32_t>(dest.right - dest.left)), w.u32(static_cast<uint32_t>(dest.bottom - dest.top));
    w.u32(40), w.u32(static_cast<uint32_t>(width)), w.u32(static_cast<uint32_t>(height));
    w.u16(1), w.u16(32);
    w.u32(BI_RGB), w.u32(bitsSize), w.u32(0), w.u32(0), w.u32(0), w.u32(0);
    for (int y = height - 1; y >= 0; --y) w.bytes(bgra.data() + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    // EOF
    w.u32(EMR_EOF), w.u32(20), w.u32(0), w.u32(16), w.u32(20);
    w.patch32(bytesAt, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace metafile
