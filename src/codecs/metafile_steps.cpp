// The steps the Windows and enhanced metafile players share: DC settings,
// extents, clip rectangles, lines to a point, pixels and flood fills.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

// Rop2 and StretchMode values out of range leave the current mode in place, while an unknown
// BkMode or PolyFillMode falls back to OPAQUE or ALTERNATE. Colours lose their top byte, which GDI
// would read as a palette form: 0x02112233 is set as 0x112233.
void SetDcSetting(HDC dc, DcSetting which, uint32_t value) {
    switch (which) {
        case DcSetting::BkColor: SetBkColor(dc, value & 0xFFFFFF); break;
        case DcSetting::BkMode: SetBkMode(dc, value == TRANSPARENT ? TRANSPARENT : OPAQUE); break;
        case DcSetting::TextColor: SetTextColor(dc, value & 0xFFFFFF); break;
        case DcSetting::Rop2:
            if (value >= 1 && value <= 16) SetROP2(dc, static_cast<int>(value));
            break;
        case DcSetting::PolyFillMode: SetPolyFillMode(dc, value == WINDING ? WINDING : ALTERNATE); break;
        case DcSetting::StretchMode:
            if (value >= 1 && value <= 4) SetStretchBltMode(dc, static_cast<int>(value));
            break;
        case DcSetting::TextAlign: SetTextAlign(dc, value); break;
    }
}

void SetExtent(double& extX, double& extY, double x, double y) {
    // Both extents change or neither does, so a zero on one axis cannot leave a half-updated or
    // zero extent.
    if (x && y) extX = x, extY = y;
}

void ScaleExtent(double& extX, double& extY, int32_t xn, int32_t xd, int32_t yn, int32_t yd) {
    // The product is taken in double, so 100 scaled by 1/3 gives about 33.33 and nothing is
    // truncated; a zero in any term drops both axes.
    if (xn && xd && yn && yd) extX = extX * xn / xd, extY = extY * yn / yd;
}

void ClipToLogicalRect(Player& pl, double l, double t, double r, double b, bool intersect) {
    // The region stays owned here and is released on return; CombineClip only gets the raw handle.
    Owned<Region> rgn = pl.LogicalRectRegion(l, t, r, b);
    pl.CombineClip(rgn.get(), intersect ? RGN_AND : RGN_DIFF);
}

void LineToStep(Player& pl, double x, double y) {
    pl.LineToL(x, y);
    pl.drewSomething = true;
}

void SetPixelStep(Player& pl, double x, double y, uint32_t colour) {
    // When the work is refused, no pixel is set and drewSomething keeps its value.
    if (!pl.Work(work::kCall)) return;
    Pt p = pl.P(x, y);
    SetPixelV(pl.dc(), p.x, p.y, colour & 0xFFFFFF);
    pl.drewSomething = true;
}

void FloodFillStep(Player& pl, double x, double y, uint32_t colour, uint32_t mode) {
    pl.FloodFill(x, y, colour & 0xFFFFFF, mode ? FLOODFILLSURFACE : FLOODFILLBORDER);
}

}  // namespace metafile::detail
