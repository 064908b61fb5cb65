// Enhanced metafile records that copy bitmaps or draw text.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

bool PlayEmfBitmapRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len) {
    Fields f(rec, len);
    f.skip(8);
    switch (type) {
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
                pl.PatternBlit(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, rop);
                break;
            }
            pl.Blit(pl.RecordBitmap(rec, len, offBmi, cbBmi, offBits, cbBits), RECT{a.x, a.y, b.x, b.y}, xs, ys, cxs, cys,
                    rop);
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
            Owned<Bitmap> bmp = pl.RecordBitmap(rec, len, offBmi, cbBmi, offBits, cbBits);
            if (!bmp) break;
            Pt a = pl.P(xd, yd), b = pl.P(static_cast<double>(xd) + cxd, static_cast<double>(yd) + cyd);
            // The source rectangle counts rows from the bottom of the DIB.
            int srcTop = Clamp(static_cast<double>(bmp->height) - ys - cys);
            pl.Blit(std::move(bmp), RECT{a.x, a.y, b.x, b.y}, xs, srcTop, cxs, cys, rop);
            break;
        }
        case EMR_SETDIBITSTODEVICE: {
            f.skip(16);
            int32_t xd = f.s32(), yd = f.s32(), xs = f.s32(), ys = f.s32(), cxs = f.s32(), cys = f.s32();
            uint32_t offBmi = f.u32(), cbBmi = f.u32(), offBits = f.u32(), cbBits = f.u32();
            if (!f.ok()) break;
            Owned<Bitmap> bmp = pl.RecordBitmap(rec, len, offBmi, cbBmi, offBits, cbBits);
            if (!bmp) break;
            Pt a = pl.P(xd, yd);
            Pt b = pl.P(static_cast<double>(xd) + cxs, static_cast<double>(yd) + cys);
            int srcTop = Clamp(static_cast<double>(bmp->height) - ys - cys);
            pl.Blit(std::move(bmp), RECT{a.x, a.y, b.x, b.y}, xs, srcTop, cxs, cys, SRCCOPY);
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
            pl.Text(x, y, s, &b, (opts & 0x0002) != 0, (opts & 0x0004) != 0);
            break;
        }
        default: return false;
    }
    return true;
}

}  // namespace metafile::detail
