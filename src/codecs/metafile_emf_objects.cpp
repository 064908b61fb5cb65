// Enhanced metafile records that make, select and delete objects: pens,
// brushes (pattern brushes included), fonts and palettes.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

bool PlayEmfObjectRecord(Player& pl, uint32_t type, const uint8_t* rec, size_t len) {
    Fields f(rec, len);
    f.skip(8);
    switch (type) {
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
            const bool geometric = (style & PS_GEOMETRIC) != 0;
            double width = geometric ? static_cast<double>(w) : 0;
            pl.Put(ih, pl.MakePen(s, width, c, geometric, style & PS_ENDCAP_MASK));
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
            f.u32();  // colour usage
            uint32_t offBmi = f.u32(), cbBmi = f.u32(), offBits = f.u32(), cbBits = f.u32();
            if (!f.ok()) break;
            // A DIB pattern keeps the colours of its table, one bit a pixel
            // included; a mono brush takes the DC's text and background colours.
            bool ownColours = type == EMR_CREATEDIBPATTERNBRUSHPT;
            HBRUSH b = pl.MakePatternBrush(pl.RecordBitmap(rec, len, offBmi, cbBmi, offBits, cbBits, ownColours));
            // A pattern that cannot be read keeps its slot but paints nothing.
            pl.Put(ih, b ? static_cast<HGDIOBJ>(b) : GetStockObject(NULL_BRUSH));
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
        default: return false;
    }
    return true;
}

}  // namespace metafile::detail
