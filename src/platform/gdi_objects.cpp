// Objects and device contexts of the software graphics device: the registry
// of live objects and DCs with their selection counts, stock objects, DCs,
// creation, selection and deletion, colour tables.
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/gdi_internal.h"
#include "platform/screen.h"

namespace win {

namespace gdi {

namespace {
// The registries are shared by every thread that draws (the windows' and a
// load's worker): one lock guards them.
std::recursive_mutex& RegistryLock() {
    // The lock is recursive because it is taken again while held: DeleteDC calls IsLiveDC under
    // it, and DeleteObject calls SelectionCount. With a plain mutex both would hang on themselves.
    static std::recursive_mutex m;
    return m;
}
using Locked = std::lock_guard<std::recursive_mutex>;

// Addresses are kept as plain pointers, so a handle can be looked up without being dereferenced,
// even one whose object has been deleted.
std::unordered_set<const void*>& Objects() {
    static std::unordered_set<const void*> s;
    return s;
}
std::unordered_set<const void*>& DCs() {
    static std::unordered_set<const void*> s;
    return s;
}
// Counts for every object type but bitmaps, which carry theirs in selectedIn. An object has an
// entry here just while its count is above zero.
std::unordered_map<const GdiObject*, int>& Selections() {
    static std::unordered_map<const GdiObject*, int> m;
    return m;
}
}  // namespace

void RegisterObject(GdiObject* obj) {
    Locked lock(RegistryLock());
    Objects().insert(obj);
}
// Callers ask this before they read a handle's type or fields. Null gives false.
bool IsLiveObject(const void* p) {
    Locked lock(RegistryLock());
    return p && Objects().count(p) != 0;
}
void RegisterDC(DeviceContext* dc) {
    Locked lock(RegistryLock());
    DCs().insert(dc);
}
bool IsLiveDC(const void* p) {
    Locked lock(RegistryLock());
    return p && DCs().count(p) != 0;
}
void UnregisterDC(DeviceContext* dc) {
    Locked lock(RegistryLock());
    DCs().erase(dc);
}

// Adds `delta` to the number of DC slots and saved states holding the object. Null is ignored, so
// an empty slot, such as a DC without a palette, can be passed as it is.
void AddSelection(GdiObject* obj, int delta) {
    if (!obj) return;
    Locked lock(RegistryLock());
    if (obj->type == ObjType::Bitmap) {
        static_cast<Bitmap*>(obj)->selectedIn += delta;
        return;
    }
    auto& m = Selections();
    // A first selection creates the entry at 0 and raises it to 1. A pen held by two DCs stands at
    // 2, and the entry goes when the second lets go of it.
    int v = (m[obj] += delta);
    if (v <= 0) m.erase(obj);
}
// Reads the object's type without checking the handle, so the object must still be live.
int SelectionCount(const GdiObject* obj) {
    Locked lock(RegistryLock());
    if (obj->type == ObjType::Bitmap) return static_cast<const Bitmap*>(obj)->selectedIn;
    auto it = Selections().find(obj);
    return it == Selections().end() ? 0 : it->second;
}

}  // namespace gdi

using namespace gdi;

namespace {

std::vector<RGBQUAD> MonoTable() {
    std::vector<RGBQUAD> t(2);
    t[1].rgbRed = t[1].rgbGreen = t[1].rgbBlue = 255;
    return t;
}

// The DCs that CreateCompatibleDC allocated. It is kept apart from DCs(), which the constructor
// fills for any DeviceContext, so that DeleteDC can tell what it may free. Callers take the
// registry lock themselves.
std::unordered_set<const void*>& MadeDCs() {
    static std::unordered_set<const void*> s;
    return s;
}

// The one-pixel bitmap every new DC starts with, so that dc->bitmap has a bitmap to point at from
// the beginning. Being stock, it may sit in many DCs at once.
Bitmap* StockBitmap() {
    static Bitmap* b = [] {
        auto* bmp = new Bitmap;
        bmp->stock = true;
        bmp->width = bmp->height = 1;
        bmp->bpp = 1;
        // A row is padded to whole 32-bit words, so even one pixel of one bit takes 4 bytes.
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
    // The stock flag makes DeleteObject report success without freeing, and keeps the object out
    // of LiveObjectCount.
    obj->stock = true;
    RegisterObject(obj);
    return obj;
}

// The pen comes back unregistered. The caller sets what fields remain and then registers it,
// directly or through MakeStock; until then IsLiveObject refuses it. NewBrush works the same way.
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
    // Made once, by whichever thread asks first.
    static std::once_flag made;
    std::call_once(made, [] {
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
    });
    // Slots in range that were not filled above hold null, so an unknown index gives null either
    // way.
    if (index < 0 || index >= 20) return nullptr;
    return table[index];
}

// Returns the one surface shared by all screen DCs, first fitting it to the current screen size.
Bitmap* ScreenBitmap() {
    static Bitmap* b = [] {
        auto* bmp = new Bitmap;
        bmp->stock = true;
        bmp->bpp = 32;
        RegisterObject(bmp);
        return bmp;
    }();
    pix::ScreenInfo info = pix::GetScreenInfo();
    // At the upper limit of 16384 x 16384 the stride is 65536 bytes and the whole surface 2^30
    // bytes.
    int w = std::clamp(info.width, 1, 16384), h = std::clamp(info.height, 1, 16384);
    // A change of size clears the picture and may move the pixel memory, so pointers into the old
    // bits must not be kept. With the size unchanged, earlier drawing stays.
    if (b->width != w || b->height != h) {
        b->width = w;
        b->height = h;
        b->stride = w * 4;
        b->bits.assign(static_cast<size_t>(b->stride) * h, 0);
    }
    return b;
}

// Limits each side to 65535 and the pixel memory to 2^30 bytes. At 65535 pixels of 32 bits the
// stride is 262140, so at most 4096 rows pass. NewBitmap relies on this check for its int
// arithmetic.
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
    // Rows are rounded up to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 4 words, or 16
    // bytes.
    b->stride = ((w * bpp + 31) / 32) * 4;
    CountWork(int64_t{b->stride} * h / 4 * work::kPixel);
    if (zeroed)
        b->bits.assign(static_cast<size_t>(b->stride) * h, 0);
    else
        b->bits.resize(static_cast<size_t>(b->stride) * h);
    // Gives 2, 16 or 256 entries for 1, 4 or 8 bits. Deeper bitmaps keep an empty table.
    if (bpp <= 8) b->colorTable.resize(size_t(1) << bpp);
    RegisterObject(b);
    return b;
}

void Deselect(HGDIOBJ obj) {
    if (obj) AddSelection(obj, -1);
}

}  // namespace

// ------------------------------------------------------------ DCs

DeviceContext::DeviceContext() {
    bitmap = StockBitmap();
    pen = static_cast<HPEN>(Stock(BLACK_PEN));
    brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
    font = static_cast<HFONT>(Stock(SYSTEM_FONT));
    // The starting objects are counted like any selected later, so that the decrements in
    // SelectObject and the destructor balance.
    AddSelection(bitmap, 1);
    AddSelection(pen, 1);
    AddSelection(brush, 1);
    AddSelection(font, 1);
    RegisterDC(this);
}

DeviceContext::~DeviceContext() {
    // Taken off the registry first, so that the handle is refused before its objects are let go.
    UnregisterDC(this);
    Deselect(bitmap);
    Deselect(pen);
    Deselect(brush);
    Deselect(font);
    Deselect(palette);
    // Saved states hold counts of their own. Without releasing them, DeleteObject would go on
    // refusing those objects after the DC is gone.
    for (auto& s : saved)
        for (GdiObject* o : s->objects()) Deselect(o);
    // The clip belongs to the DC: SelectClipRgn copies spans into it, and it is neither registered
    // nor counted.
    delete clip;
}

// The DC argument is ignored. The new DC holds the one-pixel stock bitmap until another is
// selected, and is freed through DeleteDC.
HDC CreateCompatibleDC(HDC) {
    auto* dc = new DeviceContext;
    Locked lock(RegistryLock());
    MadeDCs().insert(dc);
    return dc;
}

bool DeleteDC(HDC dc) {
    // Only DCs made here are freed; one that lives elsewhere ends with its owner.
    {
        Locked lock(RegistryLock());
        if (!IsLiveDC(dc) || !MadeDCs().count(dc)) return false;
        // Removed under the same hold of the lock as the check, so a second call for this handle
        // returns false instead of freeing it twice.
        MadeDCs().erase(dc);
    }
    delete dc;
    return true;
}

HDC GetDC(void*) {
    HDC dc = CreateCompatibleDC(nullptr);
    Bitmap* screen = ScreenBitmap();
    // The screen surface is stock, so the rule of one DC per bitmap does not apply and several
    // screen DCs can be open together.
    SelectObject(dc, screen);
    return dc;
}

int ReleaseDC(void*, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

// ------------------------------------------------------------ creation

namespace {

HBITMAP NewSection(const BITMAPINFOHEADER& h, const RGBQUAD* colors, void** bits, bool zeroed) {
    // Cleared before any check, so that a caller sees null bits on every failure.
    if (bits) *bits = nullptr;
    if (h.biSize < 40 || h.biPlanes != 1 || h.biCompression != BI_RGB) return nullptr;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    // Widened before the sign is turned: -2147483648 has no positive int, but as 64 bits it can be
    // negated and is then refused by ValidSize.
    int64_t height = h.biHeight;
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (!ValidSize(h.biWidth, height, bpp)) return nullptr;
    Bitmap* b = NewBitmap(h.biWidth, static_cast<int>(height), bpp, topDown, zeroed);
    if (bpp <= 8 && colors) {
        size_t n = b->colorTable.size();
        // A biClrUsed of 0 means the full table. An 8-bit header with 16 used colours copies 16
        // entries and leaves the other 240 as they were; a count above the table size is cut to
        // it.
        if (h.biClrUsed > 0 && h.biClrUsed < n) n = h.biClrUsed;
        std::copy(colors, colors + n, b->colorTable.begin());
    }
    // The pointer leads into the bitmap's own storage, so it must not be used once the bitmap is
    // deleted.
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

// Always 32 bits a pixel with bottom-up rows, whatever the DC holds.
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
        // Only the bytes that carry pixels are copied, since the strides differ: 3 pixels of 24
        // bits take 9 bytes, in a source row of 10 and a bitmap row of 12.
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

HPEN ExtCreatePen(DWORD style, DWORD width, COLORREF color) {
    int line = static_cast<int>(style & PS_STYLE_MASK);
    if (line > PS_INSIDEFRAME) line = PS_SOLID;
    const bool geometric = (style & PS_GEOMETRIC) != 0;
    // Only a geometric pen keeps its width, held to 1 to 2^24 so that the DWORD fits an int. Other
    // pens are one pixel wide.
    Pen* p = NewPen(line, geometric ? static_cast<int>(std::clamp<DWORD>(width, 1, 1 << 24)) : 1, color);
    p->geometric = geometric;
    p->endCap = style & PS_ENDCAP_MASK;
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

// The brush takes its own copy of the pixels, so the caller may change or delete the bitmap
// afterwards.
HBRUSH CreatePatternBrush(HBITMAP pattern) {
    if (!IsLiveObject(pattern) || pattern->type != ObjType::Bitmap) return nullptr;
    Brush* b = NewBrush(BS_PATTERN, 0);
    auto copy = std::make_shared<Bitmap>();
    CountWork(static_cast<int64_t>(pattern->bits.size()) / 4 * work::kPixel);
    // Assigns just the BitmapPixels part, so the source's selection count does not come along. The
    // copy is not registered either: it lives through the brush's shared pointer.
    static_cast<BitmapPixels&>(*copy) = *pattern;
    b->pattern = std::move(copy);
    RegisterObject(b);
    return b;
}

HFONT CreateFontIndirect(const LOGFONT& lf) {
    auto* f = new Font;
    f->lf = lf;
    // A font holds its angles as their remainder of a whole turn and its
    // sizes within kFontSizeLimit, so that the device and the renderers may
    // negate, turn and scale them whatever a file asked for.
    f->lf.lfEscapement = lf.lfEscapement % 3600;
    f->lf.lfOrientation = lf.lfOrientation % 3600;
    f->lf.lfHeight = std::clamp(lf.lfHeight, -kFontSizeLimit, kFontSizeLimit);
    f->lf.lfWidth = std::clamp(lf.lfWidth, -kFontSizeLimit, kFontSizeLimit);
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
    // Both handles are checked before obj->type is read.
    if (!IsLiveDC(dc) || !IsLiveObject(obj)) return nullptr;
    HGDIOBJ old = nullptr;
    switch (obj->type) {
    case ObjType::Bitmap: {
        auto* b = static_cast<Bitmap*>(obj);
        // Reselecting the current bitmap changes no count, and must return before the test below,
        // which would find this DC's own hold and refuse.
        if (b == dc->bitmap) return b;
        // A bitmap (other than the stock and screen surfaces) is held by one DC
        // at a time; this DC's saved states may hold it too.
        if (!b->stock) {
            int here = 0;
            // Counts the holds that are this DC's own. If one saved state has the bitmap, `here`
            // is 1: a selectedIn of 1 is allowed, while 2 means another DC has it too and the call
            // fails.
            for (const auto& sv : dc->saved) here += sv->settings.bitmap == b;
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
    // A region is copied into the clip, not held, so no count changes and the caller may delete it
    // at once. The result is the region passed in, not the previous clip.
    case ObjType::Region: {
        SelectClipRgn(dc, static_cast<HRGN>(obj));
        return obj;
    }
    default: return nullptr;
    }
    // The new object is counted before the old is released, so reselecting the same pen goes from
    // 1 to 2 and back without dropping its entry.
    AddSelection(obj, 1);
    AddSelection(old, -1);
    return old;
}

bool DeleteObject(HGDIOBJ obj) {
    if (!IsLiveObject(obj)) return false;
    if (obj->stock) return true;
    {
        Locked lock(RegistryLock());
        // An object still in a DC or a saved state is kept and the call returns false, as deleting
        // it would leave the DC a dangling pointer.
        if (SelectionCount(obj) > 0) return false;
        // Removed from the registry before it is freed, so that the old handle is refused from
        // here on.
        Objects().erase(obj);
    }
    delete obj;
    return true;
}

// The lock is held for the whole walk, since each object is read for its stock flag and must not
// be deleted meanwhile.
size_t LiveObjectCount() {
    size_t n = 0;
    Locked lock(RegistryLock());
    for (const void* p : Objects()) n += !static_cast<const GdiObject*>(p)->stock;
    return n;
}

int GetObjectType(const void* handle) {
    // DCs are in a registry of their own, so they are tried first. A screen DC from GetDC also
    // reports as a memory DC.
    if (IsLiveDC(handle)) return OBJ_MEMDC;
    if (!IsLiveObject(handle)) return 0;
    // The enum value is returned unmapped, so changing ObjType's numbers changes what callers get.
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
    // Points at the live pixels, not a copy, and holds only as long as the bitmap does.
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
    // Checking `start` first keeps the subtraction below from wrapping. With 256 entries, a start
    // of 250 and a count of 10 gives 6.
    if (dc->bitmap->bpp > 8 || start >= t.size()) return 0;
    unsigned n = std::min<unsigned>(count, static_cast<unsigned>(t.size()) - start);
    std::copy(t.begin() + start, t.begin() + start + n, out);
    return n;
}

unsigned SetDIBColorTable(HDC dc, unsigned start, unsigned count, const RGBQUAD* in) {
    if (!IsLiveDC(dc) || !in) return 0;
    auto& t = dc->bitmap->colorTable;
    // Stock bitmaps are refused because they are shared: new colours in the one-pixel bitmap would
    // show in every DC that holds it.
    if (dc->bitmap->bpp > 8 || dc->bitmap->stock || start >= t.size()) return 0;
    unsigned n = std::min<unsigned>(count, static_cast<unsigned>(t.size()) - start);
    std::copy(in, in + n, t.begin() + start);
    return n;
}

}  // namespace win
