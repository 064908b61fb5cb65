// The state of a device context (colours, modes, origins, SaveDC and
// RestoreDC), single pixels and palettes.
#include "platform/gdi_internal.h"

namespace win {

using namespace gdi;

// ------------------------------------------------------------ DC state

COLORREF SetTextColor(HDC dc, COLORREF c) {
    if (!IsLiveDC(dc)) return CLR_INVALID;
    COLORREF old = dc->textColor;
    // Only the low 24 bits are kept, so 0x02FF8040 is stored as 0x00FF8040, and an old colour set
    // here can't be mistaken for CLR_INVALID.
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
    // Zero is neither of the two modes, so it can stand for failure; a rejected mode leaves the
    // state as it was.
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
    // Zero is a valid alignment, so failure is all ones here; the flags themselves are stored
    // unchecked.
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
    s.settings = dc;
    // A null snapshot is a valid result meaning no clip, hence the separate flag. Code that
    // changes the clip must clear the flag, or the next SaveDC stores the old spans.
    if (!dc.clipSnapshotValid) {
        if (dc.clip) CountWork(static_cast<int64_t>(dc.clip->spans.size()) * work::kSpanBuilt);
        dc.clipSnapshot = dc.clip ? std::make_shared<const Spans>(dc.clip->spans) : nullptr;
        dc.clipSnapshotValid = true;
    }
    s.clip = dc.clipSnapshot;
    return s;
}

// Makes `s` the DC's state; the selection counts move with the objects.
void ApplyState(DeviceContext& dc, const DeviceContext::Saved& s) {
    // Notes the outgoing objects before the settings are overwritten, as they can't be found
    // afterwards.
    DeviceContext::Saved current;
    current.settings = dc;
    // Counts go up before they go down, so an object in both states never passes through zero.
    for (GdiObject* o : s.objects()) AddSelection(o, 1);
    for (GdiObject* o : current.objects()) AddSelection(o, -1);
    static_cast<DcSettings&>(dc) = s.settings;
    delete dc.clip;
    dc.clip = nullptr;
    if (s.clip) {
        CountWork(static_cast<int64_t>(s.clip->size()) * work::kSpanBuilt);
        // The DC gets its own copy of the spans, because the snapshot is const and may be shared
        // by several saved states.
        dc.clip = new Region;
        dc.clip->spans = *s.clip;
    }
    // The clip now equals this snapshot, so a following SaveDC can share it without copying.
    dc.clipSnapshot = s.clip;
    dc.clipSnapshotValid = true;
}

}  // namespace
}  // namespace gdi

int SaveDC(HDC dc) {
    if (!IsLiveDC(dc) || static_cast<int>(dc->saved.size()) >= kMaxSavedStates) return 0;
    auto s = std::make_unique<DeviceContext::Saved>(CaptureState(*dc));
    // The saved state holds its own count on each object, besides the DC's, so an object stays
    // counted after the DC selects another.
    for (GdiObject* o : s->objects()) AddSelection(o, 1);
    dc->saved.push_back(std::move(s));
    dc->savedDepth = static_cast<int>(dc->saved.size());
    return dc->savedDepth;
}

bool RestoreDC(HDC dc, int which) {
    if (!IsLiveDC(dc)) return false;
    int depth = static_cast<int>(dc->saved.size());
    // A negative number counts back from the newest state: at depth 3, -1 gives 3 and -3 gives 1.
    // Zero stays zero and is refused below.
    int target = which < 0 ? depth + which + 1 : which;
    if (target < 1 || target > depth) return false;
    // Drop the states above the target, then take the target's values.
    while (static_cast<int>(dc->saved.size()) >= target) {
        std::unique_ptr<DeviceContext::Saved> s = std::move(dc->saved.back());
        dc->saved.pop_back();
        // The size plus one is the level just popped. From depth 3 with target 2, level 3 is only
        // released, then level 2 is applied and the loop ends at size 1; the target is used up
        // too.
        if (static_cast<int>(dc->saved.size()) + 1 == target) ApplyState(*dc, *s);
        // Released after ApplyState, which has by then taken the DC's own counts on the same
        // objects.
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
    // Answers the colour the stored raw value stands for, which can differ from the one asked for
    // when the bitmap can't hold it exactly.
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
    // Without a buffer the call answers the palette's size, ignoring start and count.
    if (!out) return static_cast<unsigned>(pal->entries.size());
    if (start >= pal->entries.size()) return 0;
    // The check above keeps this subtraction from wrapping. With 16 entries, start 10 and count 20
    // copy 6.
    unsigned n = std::min<unsigned>(count, static_cast<unsigned>(pal->entries.size()) - start);
    std::copy(pal->entries.begin() + start, pal->entries.begin() + start + n, out);
    return n;
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, bool) {
    if (!IsLiveDC(dc) || !IsLiveObject(pal) || pal->type != ObjType::Palette) return nullptr;
    HPALETTE old = dc->palette;
    dc->palette = pal;
    // Counted before the old one is released, so selecting the same palette again doesn't drop its
    // count in between.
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
