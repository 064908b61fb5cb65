// Windows metafile records that set the DC's state: colours and modes, the
// window, saved states and clipping.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

// Accepts a header by its first three little-endian words. The size field counts 16-bit words, so
// 9 stands for the 18 bytes required before anything is read.
bool ValidMetaHeader(const uint8_t* p, size_t n) {
    if (n < 18) return false;
    uint16_t type = pix::ReadLE16(p), hsize = pix::ReadLE16(p + 2), version = pix::ReadLE16(p + 4);
    return (type == 1 || type == 2) && hsize == 9 && (version == 0x0100 || version == 0x0300);
}

// Returns true for every record type listed here, even when its fields run short and nothing is
// changed; false means only that the type belongs to another handler.
bool PlayWmfStateRecord(Player& pl, uint16_t func, Fields& f) {
    HDC dc = pl.dc();
    auto& m = pl.map;
    // Rectangles are stored bottom, right, top, left.
    auto rect4 = [&](double* l, double* t, double* r, double* b) {
        *b = f.s16(), *r = f.s16(), *t = f.s16(), *l = f.s16();
        // One test after the four reads covers a record that ends early, and the caller uses the
        // rectangle only on true.
        return f.ok();
    };
    switch (func) {
        case META_SETBKCOLOR: SetDcSetting(dc, DcSetting::BkColor, f.u32()); break;
        case META_SETBKMODE: SetDcSetting(dc, DcSetting::BkMode, f.u16()); break;
        case META_SETTEXTCOLOR: SetDcSetting(dc, DcSetting::TextColor, f.u32()); break;
        case META_SETROP2: SetDcSetting(dc, DcSetting::Rop2, f.u16()); break;
        case META_SETPOLYFILLMODE: SetDcSetting(dc, DcSetting::PolyFillMode, f.u16()); break;
        case META_SETSTRETCHBLTMODE: SetDcSetting(dc, DcSetting::StretchMode, f.u16()); break;
        case META_SETTEXTALIGN: SetDcSetting(dc, DcSetting::TextAlign, f.u16()); break;
        case META_SETMAPMODE: m.mapMode = f.u16(); break;
        case META_SETWINDOWORG: {
            // Coordinates are stored y first, and the declarators read in written order, so
            // swapping them would swap the axes.
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) m.winOrgX = x, m.winOrgY = y;
            break;
        }
        case META_SETWINDOWEXT: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) SetExtent(m.winExtX, m.winExtY, x, y);
            break;
        }
        case META_OFFSETWINDOWORG: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) m.winOrgX += x, m.winOrgY += y;
            break;
        }
        case META_SCALEWINDOWEXT: {
            // Divisors precede multipliers, y before x: stored values 2, 1, 4, 3 give y the ratio
            // 1/2 and x 3/4.
            int16_t yd = f.s16(), yn = f.s16(), xd = f.s16(), xn = f.s16();
            if (f.ok()) ScaleExtent(m.winExtX, m.winExtY, xn, xd, yn, yd);
            break;
        }
        // Listed so that they count as handled instead of reaching the default.
        case META_SETVIEWPORTORG:
        case META_SETVIEWPORTEXT:
        case META_OFFSETVIEWPORTORG:
        case META_SCALEVIEWPORTEXT:
            // The viewport is the output rectangle the picture is played into.
            break;
        case META_SAVEDC: pl.Save(); break;
        // Read as signed because a negative number names a state relative to the current one.
        case META_RESTOREDC: pl.Restore(f.s16()); break;
        // The region named in the record is not read; SetClip gets null whatever it is.
        case META_SELECTCLIPREGION: pl.SetClip(nullptr); break;
        case META_INTERSECTCLIPRECT:
        case META_EXCLUDECLIPRECT: {
            double l, t, r, b;
            // Both records share one layout; the last argument is true to intersect, false to
            // exclude.
            if (rect4(&l, &t, &r, &b)) ClipToLogicalRect(pl, l, t, r, b, func == META_INTERSECTCLIPRECT);
            break;
        }
        default: return false;
    }
    return true;
}

}  // namespace metafile::detail
