// Windows metafile records that set the DC's state: colours and modes, the
// window, saved states and clipping.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

bool ValidMetaHeader(const uint8_t* p, size_t n) {
    if (n < 18) return false;
    uint16_t type = pix::ReadLE16(p), hsize = pix::ReadLE16(p + 2), version = pix::ReadLE16(p + 4);
    return (type == 1 || type == 2) && hsize == 9 && (version == 0x0100 || version == 0x0300);
}

bool PlayWmfStateRecord(Player& pl, uint16_t func, Fields& f) {
    HDC dc = pl.dc();
    auto& m = pl.map;
    // Rectangles are stored bottom, right, top, left.
    auto rect4 = [&](double* l, double* t, double* r, double* b) {
        *b = f.s16(), *r = f.s16(), *t = f.s16(), *l = f.s16();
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
            int s = f.u16();
            if (s >= 1 && s <= 4) SetStretchBltMode(dc, s);
            break;
        }
        case META_SETTEXTALIGN: SetTextAlign(dc, f.u16()); break;
        case META_SETMAPMODE: m.mapMode = f.u16(); break;
        case META_SETWINDOWORG: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) m.winOrgX = x, m.winOrgY = y;
            break;
        }
        case META_SETWINDOWEXT: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok() && x && y) m.winExtX = x, m.winExtY = y;
            break;
        }
        case META_OFFSETWINDOWORG: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) m.winOrgX += x, m.winOrgY += y;
            break;
        }
        case META_SCALEWINDOWEXT: {
            int16_t yd = f.s16(), yn = f.s16(), xd = f.s16(), xn = f.s16();
            if (f.ok() && xd && yd && xn && yn) m.winExtX = m.winExtX * xn / xd, m.winExtY = m.winExtY * yn / yd;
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
        case META_SELECTCLIPREGION: pl.SetClip(nullptr); break;
        case META_INTERSECTCLIPRECT:
        case META_EXCLUDECLIPRECT: {
            double l, t, r, b;
            if (!rect4(&l, &t, &r, &b)) break;
            Owned<Region> rgn = pl.LogicalRectRegion(l, t, r, b);
            pl.CombineClip(rgn.get(), func == META_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
            break;
        }
        default: return false;
    }
    return true;
}

}  // namespace metafile::detail
