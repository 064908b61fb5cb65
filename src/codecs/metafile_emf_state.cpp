// Enhanced metafile records that set the DC's state: the mapping and the
// world transform, colours and modes, saved states and clipping.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

namespace {

// EMR_EXTSELECTCLIPRGN: a region in reference-device pixels combined with the clip.
void ExtSelectClipRgn(Player& pl, Fields& f, const uint8_t* rec, size_t len) {
    // Both fields are read before either is used, and a record too short for them leaves the clip
    // as it was.
    uint32_t cb = f.u32(), mode = f.u32();
    if (!f.ok()) return;
    if (cb == 0) {
        // No region: only a copy means anything, and it removes the clip.
        if (mode == RGN_COPY) pl.SetClip(nullptr);
        return;
    }
    // RGNDATA: header of 32 bytes, then rectangles.
    size_t at = f.pos();
    // The test on cb must come before the count check, because cb - 32 is unsigned and would wrap
    // for a smaller value.
    if (!pix::InRange(len, at, cb) || cb < 32 || mode < RGN_AND || mode > RGN_COPY) return;
    uint32_t nRects = pix::ReadLE32(rec + at + 8);
    // Dividing the space avoids the overflow that nRects * 16 could meet, and bounds the reserve
    // below: a cb of 64 has room for (64 - 32) / 16 = 2 rectangles.
    if (nRects > (cb - 32) / 16) return;
    std::vector<RECT> rects;
    rects.reserve(nRects);
    for (uint32_t i = 0; i < nRects; ++i) {
        const uint8_t* q = rec + at + 32 + 16 * i;
        // Device pixels skip the window, viewport and world mapping, so the corners go through the
        // output transform alone.
        double l = pix::ReadLE32s(q), tp = pix::ReadLE32s(q + 4), rr = pix::ReadLE32s(q + 8), b = pix::ReadLE32s(q + 12);
        pl.map.output.apply(l, tp);
        pl.map.output.apply(rr, b);
        // The transform may mirror an axis, hence the min and max that put the edges back in
        // order.
        rects.push_back(pl.NearTarget(
            RECT{Clamp(std::min(l, rr)), Clamp(std::min(tp, b)), Clamp(std::max(l, rr)), Clamp(std::max(tp, b))}));
    }
    Owned<Region> r = pl.RectsRegion(rects);
    if (!r) return;
    // The region stays owned by `r` in both branches and is deleted on return.
    if (mode == RGN_COPY)
        pl.SetClip(r.get());
    else
        pl.CombineClip(r.get(), static_cast<int>(mode));
}

}  // namespace

// True means the type belongs to this family, even when a short record or an odd value made it
// change nothing.
bool PlayEmfStateRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len) {
    HDC dc = pl.dc();
    Fields f(rec, len);
    // Steps over the record's type and size, four bytes each.
    f.skip(8);
    auto& m = pl.map;
    switch (type) {
        case EMR_SETMAPMODE: {
            uint32_t mm = f.u32();
            if (mm >= 1 && mm <= 8) m.mapMode = static_cast<int>(mm);
            break;
        }
        case EMR_SETWINDOWEXTEX: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok()) SetExtent(m.winExtX, m.winExtY, x, y);
            break;
        }
        case EMR_SETWINDOWORGEX: {
            int32_t x = f.s32(), y = f.s32();
            // Testing ok() after both reads keeps a short record from moving only one axis.
            if (f.ok()) m.winOrgX = x, m.winOrgY = y;
            break;
        }
        case EMR_SETVIEWPORTEXTEX: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok()) SetExtent(m.vpExtX, m.vpExtY, x, y);
            break;
        }
        case EMR_SETVIEWPORTORGEX: {
            int32_t x = f.s32(), y = f.s32();
            if (f.ok()) m.vpOrgX = x, m.vpOrgY = y;
            break;
        }
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX: {
            // Each axis has its multiplier, then its divisor: 3, 2, 1, 1 turns an extent of 100 by
            // 100 into 150 by 100.
            int32_t xn = f.s32(), xd = f.s32(), yn = f.s32(), yd = f.s32();
            if (!f.ok()) break;
            if (type == EMR_SCALEVIEWPORTEXTEX)
                ScaleExtent(m.vpExtX, m.vpExtY, xn, xd, yn, yd);
            else
                ScaleExtent(m.winExtX, m.winExtY, xn, xd, yn, yd);
            break;
        }
        case EMR_SETWORLDTRANSFORM: {
            Xform x;
            // The comma operator keeps these reads in the record's order. A value that is not
            // finite arrives as 0.
            x.m11 = f.f32(), x.m12 = f.f32(), x.m21 = f.f32(), x.m22 = f.f32(), x.dx = f.f32(), x.dy = f.f32();
            if (f.ok()) m.world = x;
            break;
        }
        case EMR_MODIFYWORLDTRANSFORM: {
            Xform x;
            x.m11 = f.f32(), x.m12 = f.f32(), x.m21 = f.f32(), x.m22 = f.f32(), x.dx = f.f32(), x.dy = f.f32();
            uint32_t mode = f.u32();
            if (!f.ok()) break;
            // Modes 2 and 3 differ in which transform acts first. With a world that moves x by 10
            // and a record that doubles it, x = 5 becomes 5 * 2 + 10 = 20 in mode 2 and (5 + 10) *
            // 2 = 30 in mode 3.
            if (mode == 1) m.world = Xform{};
            else if (mode == 2) m.world = x.then(m.world);
            else if (mode == 3) m.world = m.world.then(x);
            else if (mode == 4) m.world = x;
            break;
        }
        case EMR_SETBKMODE: SetDcSetting(dc, DcSetting::BkMode, f.u32()); break;
        case EMR_SETPOLYFILLMODE: SetDcSetting(dc, DcSetting::PolyFillMode, f.u32()); break;
        case EMR_SETROP2: SetDcSetting(dc, DcSetting::Rop2, f.u32()); break;
        case EMR_SETSTRETCHBLTMODE: SetDcSetting(dc, DcSetting::StretchMode, f.u32()); break;
        case EMR_SETTEXTALIGN: SetDcSetting(dc, DcSetting::TextAlign, f.u32()); break;
        case EMR_SETTEXTCOLOR: SetDcSetting(dc, DcSetting::TextColor, f.u32()); break;
        case EMR_SETBKCOLOR: SetDcSetting(dc, DcSetting::BkColor, f.u32()); break;
        // The direction steers later arc, chord, pie and arc-to records; an angle arc goes by the
        // sign of its sweep instead.
        case EMR_SETARCDIRECTION: {
            // AD_COUNTERCLOCKWISE 1, AD_CLOCKWISE 2; other values change nothing.
            const uint32_t d = f.u32();
            if (f.ok() && (d == 1 || d == 2)) pl.arcClockwise = d == 2;
            break;
        }
        case EMR_SAVEDC: pl.Save(); break;
        // The level is signed: in GDI, -1 names the newest save and a positive number an absolute
        // level.
        case EMR_RESTOREDC: pl.Restore(f.s32()); break;
        case EMR_INTERSECTCLIPRECT:
        case EMR_EXCLUDECLIPRECT: {
            RECT b = ReadRectL(f);
            // Unlike the region record below, this rectangle is in logical coordinates, so the
            // mapping in force now decides where it lands.
            if (f.ok()) ClipToLogicalRect(pl, b.left, b.top, b.right, b.bottom, type == EMR_INTERSECTCLIPRECT);
            break;
        }
        case EMR_EXTSELECTCLIPRGN: ExtSelectClipRgn(pl, f, rec, len); break;
        default: return false;
    }
    return true;
}

}  // namespace metafile::detail
