// Enhanced metafile records that copy bitmaps or draw text.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

namespace {

constexpr uint32_t ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004, ETO_NO_RECT = 0x0100, ETO_SMALL_CHARS = 0x0200;

// The text an EXTTEXTOUT or a POLYTEXTOUT places: its reference point, its
// characters (by their count and offset from the record's start), options
// and rectangle, which the options may leave out.
struct EmrText {
    int32_t x = 0, y = 0;
    uint32_t chars = 0, offString = 0, options = 0;
    bool hasRect = false;
    RECT rect{};
};

bool ReadEmrText(Fields& f, EmrText* t) {
    t->x = f.s32(), t->y = f.s32();
    t->chars = f.u32(), t->offString = f.u32(), t->options = f.u32();
    t->hasRect = (t->options & ETO_NO_RECT) == 0;
    if (t->hasRect) t->rect = ReadRectL(f);
    f.u32();  // the offset of the spacing, which the layout does not follow
    return f.ok();
}

void PlayEmrText(Player& pl, const EmrText& t, const uint8_t* rec, size_t len, bool wide) {
    const size_t bytes = wide ? static_cast<size_t>(t.chars) * 2 : t.chars;
    if (t.chars > len || !pix::InRange(len, t.offString, bytes)) return;
    const std::string s =
        wide ? Utf16ToUtf8(rec + t.offString, t.chars)
             : pix::Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(rec + t.offString), t.chars));
    pl.Text(t.x, t.y, s, t.hasRect ? &t.rect : nullptr, (t.options & ETO_OPAQUE) != 0,
            (t.options & ETO_CLIPPED) != 0);
}

}  // namespace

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
            f.skip(16 + 4 + 8);  // bounds, graphics mode, scales
            EmrText t;
            if (ReadEmrText(f, &t)) PlayEmrText(pl, t, rec, len, type == EMR_EXTTEXTOUTW);
            break;
        }
        case EMR_POLYTEXTOUTA:
        case EMR_POLYTEXTOUTW: {
            // Strings each placed, clipped and filled as an EXTTEXTOUT's.
            f.skip(16 + 4 + 8);
            const uint32_t count = f.u32();
            EmrText t;
            for (uint32_t i = 0; i < count && f.ok() && pl.Work(work::kCall); ++i)
                if (ReadEmrText(f, &t)) PlayEmrText(pl, t, rec, len, type == EMR_POLYTEXTOUTW);
            break;
        }
        case EMR_SMALLTEXTOUT: {
            // The text follows the fields (and the rectangle, when there is
            // one), in bytes that are the low halves of UTF-16 characters
            // or in UTF-16.
            const int32_t x = f.s32(), y = f.s32();
            const uint32_t n = f.u32(), opts = f.u32();
            f.skip(4 + 8);  // graphics mode, scales
            RECT b{};
            const bool rect = (opts & ETO_NO_RECT) == 0;
            if (rect) b = ReadRectL(f);
            const bool narrow = (opts & ETO_SMALL_CHARS) != 0;
            if (!f.ok() || n > f.remaining() / (narrow ? 1 : 2)) break;
            std::string s;
            if (narrow) {
                Bytes wide(static_cast<size_t>(n) * 2, 0);
                for (uint32_t i = 0; i < n; ++i) wide[2 * i] = f.data()[f.pos() + i];
                s = Utf16ToUtf8(wide.data(), n);
            } else {
                s = Utf16ToUtf8(f.data() + f.pos(), n);
            }
            pl.Text(x, y, s, rect ? &b : nullptr, (opts & ETO_OPAQUE) != 0, (opts & ETO_CLIPPED) != 0);
            break;
        }
        default: return false;
    }
    return true;
}

}  // namespace metafile::detail
