// Objects and device contexts of the software graphics device: creation,
// selection, deletion, DC state, colour tables, single pixels and palettes.
#include <sys/mman.h>

#include <unordered_map>
#include <unordered_set>

#include "platform/gdi_internal.h"
#include "platform/screen.h"

namespace win {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
// From this size on, a block gets its own 2 MiB-aligned mapping.
constexpr size_t kLargePixelBlock = size_t{4} << 20;
}  // namespace

void* AllocatePixelMemory(size_t bytes) {
    if (bytes < kLargePixelBlock) return ::operator new(bytes);
    void* p = ::operator new(bytes, std::align_val_t{kHugePage});
    // Only a hint: without transparent huge pages the block stays in small pages.
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

void FreePixelMemory(void* p, size_t bytes) noexcept {
    if (bytes < kLargePixelBlock)
        ::operator delete(p);
    else
        ::operator delete(p, std::align_val_t{kHugePage});
}
namespace gdi {

namespace {
std::unordered_set<const void*>& Objects() {
    static std::unordered_set<const void*> s;
    return s;
}
std::unordered_set<const void*>& DCs() {
    static std::unordered_set<const void*> s;
    return s;
}
std::unordered_map<const GdiObject*, int>& Selections() {
    static std::unordered_map<const GdiObject*, int> m;
    return m;
}
}  // namespace

void RegisterObject(GdiObject* obj) { Objects().insert(obj); }
bool IsLiveObject(const void* p) { return p && Objects().count(p) != 0; }
void RegisterDC(DeviceContext* dc) { DCs().insert(dc); }
bool IsLiveDC(const void* p) { return p && DCs().count(p) != 0; }
void UnregisterDC(DeviceContext* dc) { DCs().erase(dc); }

void AddSelection(GdiObject* obj, int delta) {
    if (!obj) return;
    if (obj->type == ObjType::Bitmap) {
        static_cast<Bitmap*>(obj)->selectedIn += delta;
        return;
    }
    auto& m = Selections();
    int v = (m[obj] += delta);
    if (v <= 0) m.erase(obj);
}
int SelectionCount(const GdiObject* obj) {
    if (obj->type == ObjType::Bitmap) return static_cast<const Bitmap*>(obj)->selectedIn;
    auto it = Selections().find(obj);
    return it == Selections().end() ? 0 : it->second;
}

unsigned NearestIndex(const RGBQUAD* table, unsigned count, uint32_t bgra) {
    int r = (bgra >> 16) & 255, g = (bgra >> 8) & 255, b = bgra & 255;
    unsigned best = 0;
    int bestD = 1 << 30;
    for (unsigned i = 0; i < count; ++i) {
        int dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

void ReadRawRow(const Bitmap& b, int y, int x0, int n, uint32_t* out) {
    if (b.bpp == 32) {
        std::memcpy(out, b.row(y) + 4 * static_cast<size_t>(x0), 4 * static_cast<size_t>(n));
        return;
    }
    if (b.bpp == 24) {
        const uint8_t* r = b.row(y) + 3 * static_cast<size_t>(x0);
        for (int i = 0; i < n; ++i, r += 3) out[i] = r[0] | (r[1] << 8) | (r[2] << 16);
        return;
    }
    if (b.bpp == 1) {
        const uint8_t* r = b.row(y);
        for (int i = 0; i < n; ++i) {
            int x = x0 + i;
            out[i] = (r[x >> 3] >> (7 - (x & 7))) & 1;
        }
        return;
    }
    for (int i = 0; i < n; ++i) out[i] = GetRaw(b, x0 + i, y);
}
void WriteRawRow(Bitmap& b, int y, int x0, int n, const uint32_t* in) {
    if (b.bpp == 32) {
        std::memcpy(b.row(y) + 4 * static_cast<size_t>(x0), in, 4 * static_cast<size_t>(n));
        return;
    }
    if (b.bpp == 24) {
        uint8_t* r = b.row(y) + 3 * static_cast<size_t>(x0);
        for (int i = 0; i < n; ++i, r += 3) {
            r[0] = static_cast<uint8_t>(in[i]);
            r[1] = static_cast<uint8_t>(in[i] >> 8);
            r[2] = static_cast<uint8_t>(in[i] >> 16);
        }
        return;
    }
    for (int i = 0; i < n; ++i) SetRaw(b, x0 + i, y, in[i]);
}

RawConverter::RawConverter(const Bitmap& src, COLORREF srcBk, const Bitmap& dst, COLORREF dstText, COLORREF dstBk)
    : src_(src), map_(dst) {
    srcBkBgra_ = BgraFromColorref(srcBk) & 0xFFFFFF;
    monoZero_ = BgraFromColorref(dstText);
    monoOne_ = BgraFromColorref(dstBk);
    if (src.bpp == dst.bpp && (src.bpp > 8 || src.bpp == 1 || src.colorTable.size() == dst.colorTable.size())) {
        bool same = true;
        if (src.bpp <= 8 && src.bpp != 1)
            same = std::memcmp(src.colorTable.data(), dst.colorTable.data(), src.colorTable.size() * 4) == 0;
        if (same) {
            mode_ = Mode::Identity;
            return;
        }
    }
    if ((src.bpp == 24 || src.bpp == 32) && (dst.bpp == 24 || dst.bpp == 32)) {
        // 0x00RRGGBB and 0xAARRGGBB share their layout: only the alpha byte goes.
        mode_ = Mode::Mask;
        mask_ = dst.bpp == 24 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        return;
    }
    if (src.bpp == 1) {
        mode_ = Mode::MonoToColor;
        monoZeroRaw_ = map_(monoZero_);
        monoOneRaw_ = map_(monoOne_);
        return;
    }
    if (dst.bpp == 1) {
        mode_ = Mode::ColorToMono;
        return;
    }
    mode_ = Mode::General;
    if (src.bpp <= 8) {
        lut_.resize(size_t(1) << src.bpp);
        for (size_t i = 0; i < lut_.size(); ++i) lut_[i] = map_(RawToBgra(src, static_cast<uint32_t>(i)));
    }
}

void RawConverter::convert(const uint32_t* in, uint32_t* out, int n) {
    switch (mode_) {
    case Mode::Identity:
        if (in != out) std::memcpy(out, in, sizeof(uint32_t) * n);
        return;
    case Mode::Mask:
        for (int i = 0; i < n; ++i) out[i] = in[i] & mask_;
        return;
    case Mode::MonoToColor:
        for (int i = 0; i < n; ++i) out[i] = (in[i] & 1) ? monoOneRaw_ : monoZeroRaw_;
        return;
    case Mode::ColorToMono:
        for (int i = 0; i < n; ++i) out[i] = (RawToBgra(src_, in[i]) & 0xFFFFFF) == srcBkBgra_ ? 1u : 0u;
        return;
    case Mode::General:
        if (!lut_.empty()) {
            for (int i = 0; i < n; ++i) out[i] = lut_[in[i] & (lut_.size() - 1)];
        } else {
            for (int i = 0; i < n; ++i) out[i] = map_(RawToBgra(src_, in[i]));
        }
        return;
    }
}

void RopRow(unsigned rop, const uint32_t* p, const uint32_t* s, uint32_t* d, int n, uint32_t mask) {
    switch (rop & 0xFF) {
    case 0xCC: std::memcpy(d, s, sizeof(uint32_t) * n); return;
    case 0xF0: std::memcpy(d, p, sizeof(uint32_t) * n); return;
    case 0x88:
        for (int i = 0; i < n; ++i) d[i] &= s[i];
        return;
    case 0xEE:
        for (int i = 0; i < n; ++i) d[i] |= s[i];
        return;
    case 0x66:
        for (int i = 0; i < n; ++i) d[i] ^= s[i];
        return;
    case 0x00:
        for (int i = 0; i < n; ++i) d[i] = 0;
        return;
    case 0xFF:
        for (int i = 0; i < n; ++i) d[i] = mask;
        return;
    default: {
        Rop3Fn f(rop);
        if (p && s) {
            for (int i = 0; i < n; ++i) d[i] = f(p[i], s[i], d[i]) & mask;
        } else {
            for (int i = 0; i < n; ++i) d[i] = f(p ? p[i] : 0, s ? s[i] : 0, d[i]) & mask;
        }
    }
    }
}

bool PointVisible(const DeviceContext* dc, int x, int y) {
    bool vis = false;
    ForClipSpans(dc, y, x, x + 1, [&](int, int) { vis = true; });
    return vis;
}

DeviceContext::PathState* RecordingPath(DeviceContext* dc) {
    return dc->path && dc->path->recording ? dc->path.get() : nullptr;
}

}  // namespace gdi

using namespace gdi;

namespace {

std::vector<RGBQUAD> MonoTable() {
    std::vector<RGBQUAD> t(2);
    t[1].rgbRed = t[1].rgbGreen = t[1].rgbBlue = 255;
    return t;
}

std::unordered_set<const void*>& MadeDCs() {
    static std::unordered_set<const void*> s;
    return s;
}

Bitmap* StockBitmap() {
    static Bitmap* b = [] {
        auto* bmp = new Bitmap;
        bmp->stock = true;
        bmp->width = bmp->height = 1;
        bmp->bpp = 1;
        bmp->stride = 4;
        bmp->colorTable = MonoTable();
        bmp->bits.assign(4, 0);
        RegisterObject(bmp);
        return bmp;
    }();
    return b;
}

template <class T>
T* MakeStock(T* obj) {
    obj->stock = true;
    RegisterObject(obj);
    return obj;
}

Pen* NewPen(int style, int width, COLORREF color) {
    auto* p = new Pen;
    p->style = style;
    p->width = width;
    p->color = color;
    return p;
}
Brush* NewBrush(int style, COLORREF color) {
    auto* b = new Brush;
    b->style = style;
    b->color = color;
    return b;
}

HGDIOBJ Stock(int index) {
    static HGDIOBJ table[20] = {};
    static bool made = false;
    if (!made) {
        made = true;
        table[WHITE_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(255, 255, 255)));
        table[LTGRAY_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(192, 192, 192)));
        table[GRAY_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(128, 128, 128)));
        table[DKGRAY_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(64, 64, 64)));
        table[BLACK_BRUSH] = MakeStock(NewBrush(BS_SOLID, 0));
        table[NULL_BRUSH] = MakeStock(NewBrush(BS_NULL, 0));
        table[WHITE_PEN] = MakeStock(NewPen(PS_SOLID, 1, RGB(255, 255, 255)));
        table[BLACK_PEN] = MakeStock(NewPen(PS_SOLID, 1, 0));
        table[NULL_PEN] = MakeStock(NewPen(PS_NULL, 1, 0));
        auto* f = new Font;
        f->lf.lfHeight = -13;
        f->lf.lfFaceName = "DejaVu Sans";
        table[SYSTEM_FONT] = MakeStock(f);
        auto* g = new Font;
        g->lf.lfHeight = -11;
        g->lf.lfFaceName = "DejaVu Sans";
        table[DEFAULT_GUI_FONT] = MakeStock(g);
        table[DC_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(255, 255, 255)));
        table[DC_PEN] = MakeStock(NewPen(PS_SOLID, 1, 0));
    }
    if (index < 0 || index >= 20) return nullptr;
    return table[index];
}

Bitmap* ScreenBitmap() {
    static Bitmap* b = [] {
        auto* bmp = new Bitmap;
        bmp->stock = true;
        bmp->bpp = 32;
        RegisterObject(bmp);
        return bmp;
    }();
    pix::ScreenInfo info = pix::GetScreenInfo();
    int w = std::clamp(info.width, 1, 16384), h = std::clamp(info.height, 1, 16384);
    if (b->width != w || b->height != h) {
        b->width = w;
        b->height = h;
        b->stride = w * 4;
        b->bits.assign(static_cast<size_t>(b->stride) * h, 0);
    }
    return b;
}

bool ValidSize(int64_t w, int64_t h, int bpp) {
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return false;
    int64_t stride = ((w * bpp + 31) / 32) * 4;
    return stride * h <= (int64_t(1) << 30);
}

// zeroed false leaves the pixel memory unset, for callers that overwrite it all.
Bitmap* NewBitmap(int w, int h, int bpp, bool topDown, bool zeroed = true) {
    auto* b = new Bitmap;
    b->width = w;
    b->height = h;
    b->bpp = bpp;
    b->topDown = topDown;
    b->stride = ((w * bpp + 31) / 32) * 4;
    if (zeroed)
        b->bits.assign(static_cast<size_t>(b->stride) * h, 0);
    else
        b->bits.resize(static_cast<size_t>(b->stride) * h);
    if (bpp <= 8) b->colorTable.resize(size_t(1) << bpp);
    RegisterObject(b);
    return b;
}

void Deselect(HGDIOBJ obj) {
    if (obj) AddSelection(obj, -1);
}

}  // namespace

// ------------------------------------------------------------ DCs

DeviceContext::DeviceContext()
    : bitmap(StockBitmap()), pen(static_cast<HPEN>(Stock(BLACK_PEN))), brush(static_cast<HBRUSH>(Stock(WHITE_BRUSH))),
      font(static_cast<HFONT>(Stock(SYSTEM_FONT))) {
    AddSelection(bitmap, 1);
    AddSelection(pen, 1);
    AddSelection(brush, 1);
    AddSelection(font, 1);
    RegisterDC(this);
}

DeviceContext::~DeviceContext() {
    UnregisterDC(this);
    Deselect(bitmap);
    Deselect(pen);
    Deselect(brush);
    Deselect(font);
    Deselect(palette);
    for (auto& s : saved)
        for (GdiObject* o : s->objects()) Deselect(o);
    delete clip;
}

HDC CreateCompatibleDC(HDC) {
    auto* dc = new DeviceContext;
    MadeDCs().insert(dc);
    return dc;
}

bool DeleteDC(HDC dc) {
    // Only DCs made here are freed; one that lives elsewhere ends with its owner.
    if (!IsLiveDC(dc) || !MadeDCs().count(dc)) return false;
    MadeDCs().erase(dc);
    delete dc;
    return true;
}

HDC GetDC(void*) {
    HDC dc = CreateCompatibleDC(nullptr);
    Bitmap* screen = ScreenBitmap();
    SelectObject(dc, screen);
    return dc;
}

int ReleaseDC(void*, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

// ------------------------------------------------------------ creation

namespace {

HBITMAP NewSection(const BITMAPINFOHEADER& h, const RGBQUAD* colors, void** bits, bool zeroed) {
    if (bits) *bits = nullptr;
    if (h.biSize < 40 || h.biPlanes != 1 || h.biCompression != BI_RGB) return nullptr;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    int64_t height = h.biHeight;
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (!ValidSize(h.biWidth, height, bpp)) return nullptr;
    Bitmap* b = NewBitmap(h.biWidth, static_cast<int>(height), bpp, topDown, zeroed);
    if (bpp <= 8 && colors) {
        size_t n = b->colorTable.size();
        if (h.biClrUsed > 0 && h.biClrUsed < n) n = h.biClrUsed;
        std::copy(colors, colors + n, b->colorTable.begin());
    }
    if (bits) *bits = b->bits.data();
    return b;
}

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFOHEADER& h, const RGBQUAD* colors, void** bits) {
    return NewSection(h, colors, bits, true);
}

HBITMAP CreateDIBSectionForOverwrite(HDC, const BITMAPINFOHEADER& h, const RGBQUAD* colors, void** bits) {
    return NewSection(h, colors, bits, false);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (!ValidSize(width, height, 32)) return nullptr;
    return NewBitmap(width, height, 32, false);
}

HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bpp, const void* bits) {
    if (planes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)) return nullptr;
    if (!ValidSize(width, height, static_cast<int>(bpp))) return nullptr;
    Bitmap* b = NewBitmap(width, height, static_cast<int>(bpp), true);
    if (bpp == 1) b->colorTable = MonoTable();
    if (bits) {
        // Device-dependent rows: top row first, padded to 2 bytes.
        size_t srcStride = ((static_cast<size_t>(width) * bpp + 15) / 16) * 2;
        size_t rowBytes = (static_cast<size_t>(width) * bpp + 7) / 8;
        const auto* p = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y) std::memcpy(b->row(y), p + srcStride * y, rowBytes);
    }
    return b;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
    Pen* p = NewPen(style, width < 1 ? 1 : width, color);
    RegisterObject(p);
    return p;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    Brush* b = NewBrush(BS_SOLID, color);
    RegisterObject(b);
    return b;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    Brush* b = NewBrush(BS_HATCHED, color);
    b->hatch = hatch;
    RegisterObject(b);
    return b;
}

HBRUSH CreatePatternBrush(HBITMAP pattern) {
    if (!IsLiveObject(pattern) || pattern->type != ObjType::Bitmap) return nullptr;
    Brush* b = NewBrush(BS_PATTERN, 0);
    auto copy = std::make_shared<Bitmap>();
    copy->width = pattern->width;
    copy->height = pattern->height;
    copy->bpp = pattern->bpp;
    copy->stride = pattern->stride;
    copy->topDown = pattern->topDown;
    copy->colorTable = pattern->colorTable;
    copy->bits = pattern->bits;
    b->pattern = std::move(copy);
    RegisterObject(b);
    return b;
}

HFONT CreateFontIndirect(const LOGFONT& lf) {
    auto* f = new Font;
    f->lf = lf;
    RegisterObject(f);
    return f;
}

HPALETTE CreatePalette(const std::vector<RGBQUAD>& entries) {
    if (entries.empty() || entries.size() > 65536) return nullptr;
    auto* p = new Palette;
    p->entries = entries;
    RegisterObject(p);
    return p;
}

HGDIOBJ GetStockObject(int index) { return Stock(index); }

// ------------------------------------------------------------ selection

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    if (!IsLiveDC(dc) || !IsLiveObject(obj)) return nullptr;
    HGDIOBJ old = nullptr;
    switch (obj->type) {
    case ObjType::Bitmap: {
        auto* b = static_cast<Bitmap*>(obj);
        if (b == dc->bitmap) return b;
        // A bitmap (other than the stock and screen surfaces) is held by one DC
        // at a time; this DC's saved states may hold it too.
        if (!b->stock) {
            int here = 0;
            for (const auto& sv : dc->saved) here += sv->bitmap == b;
            if (b->selectedIn > here) return nullptr;
        }
        old = dc->bitmap;
        dc->bitmap = b;
        break;
    }
    case ObjType::Pen:
        old = dc->pen;
        dc->pen = static_cast<HPEN>(obj);
        break;
    case ObjType::Brush:
        old = dc->brush;
        dc->brush = static_cast<HBRUSH>(obj);
        break;
    case ObjType::Font:
        old = dc->font;
        dc->font = static_cast<HFONT>(obj);
        break;
    case ObjType::Region: {
        SelectClipRgn(dc, static_cast<HRGN>(obj));
        return obj;
    }
    default: return nullptr;
    }
    AddSelection(obj, 1);
    AddSelection(old, -1);
    return old;
}

bool DeleteObject(HGDIOBJ obj) {
    if (!IsLiveObject(obj)) return false;
    if (obj->stock) return true;
    if (SelectionCount(obj) > 0) return false;
    Objects().erase(obj);
    delete obj;
    return true;
}

size_t LiveObjectCount() {
    size_t n = 0;
    for (const void* p : Objects()) n += !static_cast<const GdiObject*>(p)->stock;
    return n;
}

int GetObjectType(const void* handle) {
    if (IsLiveDC(handle)) return OBJ_MEMDC;
    if (!IsLiveObject(handle)) return 0;
    return static_cast<int>(static_cast<const GdiObject*>(handle)->type);
}

bool GetObject(HBITMAP bmp, BITMAP* out) {
    if (!out || !IsLiveObject(bmp) || bmp->type != ObjType::Bitmap) return false;
    out->bmType = 0;
    out->bmWidth = bmp->width;
    out->bmHeight = bmp->height;
    out->bmWidthBytes = bmp->stride;
    out->bmPlanes = 1;
    out->bmBitsPixel = static_cast<uint16_t>(bmp->bpp);
    out->bmBits = bmp->bits.data();
    return true;
}

HGDIOBJ GetCurrentObject(HDC dc, int objType) {
    if (!IsLiveDC(dc)) return nullptr;
    switch (objType) {
    case OBJ_BITMAP: return dc->bitmap;
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_PAL: return dc->palette;
    default: return nullptr;
    }
}

unsigned GetDIBColorTable(HDC dc, unsigned start, unsigned count, RGBQUAD* out) {
    if (!IsLiveDC(dc) || !out) return 0;
    const auto& t = dc->bitmap->colorTable;
    if (dc->bitmap->bpp > 8 || start >= t.size()) return 0;
    unsigned n = std::min<unsigned>(count, static_cast<unsigned>(t.size()) - start);
    std::copy(t.begin() + start, t.begin() + start + n, out);
    return n;
}

unsigned SetDIBColorTable(HDC dc, unsigned start, unsigned count, const RGBQUAD* in) {
    if (!IsLiveDC(dc) || !in) return 0;
    auto& t = dc->bitmap->colorTable;
    if (dc->bitmap->bpp > 8 || dc->bitmap->stock || start >= t.size()) return 0;
    unsigned n = std::min<unsigned>(count, static_cast<unsigned>(t.size()) - start);
    std::copy(in, in + n, t.begin() + start);
    return n;
}

// ------------------------------------------------------------ DC state

COLORREF SetTextColor(HDC dc, COLORREF c) {
    if (!IsLiveDC(dc)) return CLR_INVALID;
    COLORREF old = dc->textColor;
    dc->textColor = c & 0xFFFFFF;
    return old;
}
COLORREF SetBkColor(HDC dc, COLORREF c) {
    if (!IsLiveDC(dc)) return CLR_INVALID;
    COLORREF old = dc->bkColor;
    dc->bkColor = c & 0xFFFFFF;
    return old;
}
int SetBkMode(HDC dc, int mode) {
    if (!IsLiveDC(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}
int SetROP2(HDC dc, int rop2) {
    if (!IsLiveDC(dc) || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    int old = dc->rop2;
    dc->rop2 = rop2;
    return old;
}
int GetROP2(HDC dc) { return IsLiveDC(dc) ? dc->rop2 : 0; }
int SetStretchBltMode(HDC dc, int mode) {
    if (!IsLiveDC(dc) || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int old = dc->stretchMode;
    dc->stretchMode = mode;
    return old;
}
int GetStretchBltMode(HDC dc) { return IsLiveDC(dc) ? dc->stretchMode : 0; }
int SetPolyFillMode(HDC dc, int mode) {
    if (!IsLiveDC(dc) || (mode != ALTERNATE && mode != WINDING)) return 0;
    int old = dc->polyFillMode;
    dc->polyFillMode = mode;
    return old;
}
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
    if (!IsLiveDC(dc)) return false;
    if (old) *old = dc->viewportOrg;
    dc->viewportOrg = POINT{x, y};
    return true;
}
bool SetBrushOrgEx(HDC dc, int x, int y, POINT* old) {
    if (!IsLiveDC(dc)) return false;
    if (old) *old = dc->brushOrg;
    dc->brushOrg = POINT{x, y};
    return true;
}
unsigned SetTextAlign(HDC dc, unsigned align) {
    if (!IsLiveDC(dc)) return 0xFFFFFFFF;
    unsigned old = dc->textAlign;
    dc->textAlign = align;
    return old;
}

namespace gdi {
namespace {

// The DC's state as SaveDC keeps it; the clip is shared with the last
// snapshot when it has not changed since.
DeviceContext::Saved CaptureState(DeviceContext& dc) {
    DeviceContext::Saved s;
    s.bitmap = dc.bitmap;
    s.pen = dc.pen;
    s.brush = dc.brush;
    s.font = dc.font;
    s.palette = dc.palette;
    if (!dc.clipSnapshotValid) {
        dc.clipSnapshot = dc.clip ? std::make_shared<const Spans>(dc.clip->spans) : nullptr;
        dc.clipSnapshotValid = true;
    }
    s.clip = dc.clipSnapshot;
    s.textColor = dc.textColor;
    s.bkColor = dc.bkColor;
    s.bkMode = dc.bkMode;
    s.rop2 = dc.rop2;
    s.stretchMode = dc.stretchMode;
    s.polyFillMode = dc.polyFillMode;
    s.pos = dc.pos;
    s.viewportOrg = dc.viewportOrg;
    s.brushOrg = dc.brushOrg;
    s.textAlign = dc.textAlign;
    return s;
}

// Makes `s` the DC's state; the selection counts move with the objects.
void ApplyState(DeviceContext& dc, const DeviceContext::Saved& s) {
    DeviceContext::Saved current;
    current.bitmap = dc.bitmap, current.pen = dc.pen, current.brush = dc.brush, current.font = dc.font;
    current.palette = dc.palette;
    for (GdiObject* o : s.objects()) AddSelection(o, 1);
    for (GdiObject* o : current.objects()) AddSelection(o, -1);
    dc.bitmap = s.bitmap;
    dc.pen = s.pen;
    dc.brush = s.brush;
    dc.font = s.font;
    dc.palette = s.palette;
    delete dc.clip;
    dc.clip = nullptr;
    if (s.clip) {
        dc.clip = new Region;
        dc.clip->spans = *s.clip;
    }
    dc.clipSnapshot = s.clip;
    dc.clipSnapshotValid = true;
    dc.textColor = s.textColor;
    dc.bkColor = s.bkColor;
    dc.bkMode = s.bkMode;
    dc.rop2 = s.rop2;
    dc.stretchMode = s.stretchMode;
    dc.polyFillMode = s.polyFillMode;
    dc.pos = s.pos;
    dc.viewportOrg = s.viewportOrg;
    dc.brushOrg = s.brushOrg;
    dc.textAlign = s.textAlign;
}

}  // namespace
}  // namespace gdi

int SaveDC(HDC dc) {
    if (!IsLiveDC(dc) || static_cast<int>(dc->saved.size()) >= kMaxSavedStates) return 0;
    auto s = std::make_unique<DeviceContext::Saved>(CaptureState(*dc));
    for (GdiObject* o : s->objects()) AddSelection(o, 1);
    dc->saved.push_back(std::move(s));
    dc->savedDepth = static_cast<int>(dc->saved.size());
    return dc->savedDepth;
}

bool RestoreDC(HDC dc, int which) {
    if (!IsLiveDC(dc)) return false;
    int depth = static_cast<int>(dc->saved.size());
    int target = which < 0 ? depth + which + 1 : which;
    if (target < 1 || target > depth) return false;
    // Drop the states above the target, then take the target's values.
    while (static_cast<int>(dc->saved.size()) >= target) {
        std::unique_ptr<DeviceContext::Saved> s = std::move(dc->saved.back());
        dc->saved.pop_back();
        if (static_cast<int>(dc->saved.size()) + 1 == target) ApplyState(*dc, *s);
        for (GdiObject* o : s->objects()) AddSelection(o, -1);
    }
    dc->savedDepth = static_cast<int>(dc->saved.size());
    return true;
}

// ------------------------------------------------------------ pixels

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!IsLiveDC(dc)) return CLR_INVALID;
    POINT p = ToDevice(dc, x, y);
    if (!PointVisible(dc, p.x, p.y)) return CLR_INVALID;
    return ColorrefFromBgra(RawToBgra(*dc->bitmap, GetRaw(*dc->bitmap, p.x, p.y)));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF c) {
    if (!IsLiveDC(dc)) return CLR_INVALID;
    POINT p = ToDevice(dc, x, y);
    if (!PointVisible(dc, p.x, p.y) || (dc->bitmap->stock && dc->bitmap->bpp == 1)) return CLR_INVALID;
    RawMapper map(*dc->bitmap);
    uint32_t raw = map.fromColorref(c);
    SetRaw(*dc->bitmap, p.x, p.y, raw);
    return ColorrefFromBgra(RawToBgra(*dc->bitmap, raw));
}

bool SetPixelV(HDC dc, int x, int y, COLORREF c) { return SetPixel(dc, x, y, c) != CLR_INVALID; }

// ------------------------------------------------------------ palettes

unsigned GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
    if (!IsLiveObject(pal) || pal->type != ObjType::Palette || pal->entries.empty()) return 0xFFFFFFFF;
    return NearestIndex(pal->entries.data(), static_cast<unsigned>(pal->entries.size()), BgraFromColorref(c));
}

unsigned GetPaletteEntries(HPALETTE pal, unsigned start, unsigned count, RGBQUAD* out) {
    if (!IsLiveObject(pal) || pal->type != ObjType::Palette) return 0;
    if (!out) return static_cast<unsigned>(pal->entries.size());
    if (start >= pal->entries.size()) return 0;
    unsigned n = std::min<unsigned>(count, static_cast<unsigned>(pal->entries.size()) - start);
    std::copy(pal->entries.begin() + start, pal->entries.begin() + start + n, out);
    return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, bool) {
    if (!IsLiveDC(dc) || !IsLiveObject(pal) || pal->type != ObjType::Palette) return nullptr;
    HPALETTE old = dc->palette;
    dc->palette = pal;
    AddSelection(pal, 1);
    AddSelection(old, -1);
    // A DC starts without a palette; answer the new one so callers that
    // restore the previous palette have something to select back.
    return old ? old : pal;
}

unsigned RealizePalette(HDC dc) {
    if (!IsLiveDC(dc) || !dc->palette) return 0;
    return static_cast<unsigned>(dc->palette->entries.size());
}

}  // namespace win
