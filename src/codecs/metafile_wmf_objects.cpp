// Windows metafile records that make, select and delete objects (pens,
// brushes, fonts, palettes, regions), and the bitmap records.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

namespace {

LOGFONT ReadWmfFont(Fields& f) {
    LOGFONT lf;
    lf.lfHeight = f.s16();
    lf.lfWidth = f.s16();
    lf.lfEscapement = f.s16();
    lf.lfOrientation = f.s16();
    lf.lfWeight = f.s16();
    // Eight single-byte fields follow.
    uint8_t b[8] = {};
    if (pix::InRange(f.size(), f.pos(), 8)) std::memcpy(b, f.data() + f.pos(), 8);
    f.skip(8);
    lf.lfItalic = b[0], lf.lfUnderline = b[1], lf.lfStrikeOut = b[2], lf.lfCharSet = b[3];
    lf.lfOutPrecision = b[4], lf.lfClipPrecision = b[5], lf.lfQuality = b[6], lf.lfPitchAndFamily = b[7];
    std::string face;
    for (size_t i = f.pos(); i < f.size() && face.size() < 32; ++i) {
        char c = static_cast<char>(f.data()[i]);
        if (!c) break;
        face += c;
    }
    lf.lfFaceName = pix::Cp1252ToUtf8(face);
    return lf;
}

// A brush whose pattern could not be read keeps its slot but paints nothing.
HGDIOBJ OrHollow(HGDIOBJ obj) { return obj ? obj : GetStockObject(NULL_BRUSH); }

// The device-dependent monochrome bitmap of an old-style pattern brush:
// a 10-byte header, 18 reserved bytes, then rows padded to 2 bytes.
Owned<Bitmap> MonoPattern(Fields& f) {
    f.s16();  // type
    int16_t w = f.s16(), h = f.s16(), rowBytes = f.s16();
    if (!f.ok() || f.remaining() < 2 + 18) return nullptr;
    uint8_t planes = f.data()[f.pos()], bpp = f.data()[f.pos() + 1];
    f.skip(2 + 18);
    if (planes != 1 || bpp != 1 || w <= 0 || h <= 0 || w > 64 || h > 64 || rowBytes != (w + 15) / 16 * 2) return nullptr;
    if (static_cast<size_t>(rowBytes) * h > f.remaining()) return nullptr;
    return Owned<Bitmap>(CreateBitmap(w, h, 1, 1, f.data() + f.pos()));
}

}  // namespace

bool PlayWmfObjectRecord(Player& pl, uint16_t func, Fields& f) {
    // Objects take the lowest free slot; a full table refuses them.
    auto put = [&](HGDIOBJ obj) {
        int64_t slot = pl.FreeSlot();
        if (slot >= 0)
            pl.Put(static_cast<uint32_t>(slot), obj);
        else if (obj)
            DeleteObject(obj);
    };
    switch (func) {
        case META_CREATEPENINDIRECT: {
            uint16_t style = f.u16();
            int16_t w = f.s16();
            f.s16();
            uint32_t c = f.u32();
            put(f.ok() ? pl.MakePen(style, w, c) : nullptr);
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            uint16_t style = f.u16();
            uint32_t c = f.u32();
            uint16_t hatch = f.u16();
            put(pl.MakeBrush(style, c, hatch));
            break;
        }
        case META_CREATEFONTINDIRECT: {
            LOGFONT lf = ReadWmfFont(f);
            put(pl.MakeFont(lf));
            break;
        }
        case META_DIBCREATEPATTERNBRUSH: {
            uint16_t style = f.u16();
            f.u16();  // colour usage
            HGDIOBJ obj = nullptr;
            if (f.ok() && (style == BS_PATTERN || style == BS_PATTERN + 2 /* BS_DIBPATTERN */)) {
                // The pattern keeps its own colours, one bit a pixel included.
                obj = pl.MakePatternBrush(pl.PackedBitmap(f.data() + f.pos(), f.size() - f.pos(), true));
            }
            put(OrHollow(obj));
            break;
        }
        case META_CREATEPATTERNBRUSH: {
            // A monochrome pattern takes the DC's text and background colours.
            put(OrHollow(pl.MakePatternBrush(MonoPattern(f))));
            break;
        }
        case META_CREATEPALETTE: {
            f.u16();
            uint16_t n = f.u16();
            std::vector<RGBQUAD> e;
            for (uint16_t i = 0; i < n && f.remaining() >= 4; ++i) e.push_back(ReadPaletteEntry(f));
            put(CreatePalette(e));
            break;
        }
        case META_CREATEREGION: {
            // Regions are kept by their bounding box.
            pix::ByteReader rr(f.data(), f.size());
            rr.skip(10);
            rr.s16();  // scan count
            rr.skip(2);
            int16_t l = rr.s16(), t = rr.s16(), rt = rr.s16(), b = rr.s16();
            Owned<Region> r = rr.ok() ? pl.LogicalRectRegion(l, t, rt, b) : Owned<Region>(CreateRectRgn(0, 0, 0, 0));
            put(r.release());
            break;
        }
        case META_SELECTOBJECT: pl.Select(f.u16()); break;
        case META_DELETEOBJECT: pl.Forget(f.u16()); break;
        default: return false;
    }
    return true;
}

bool PlayWmfBitmapRecord(Player& pl, uint16_t func, Fields& f) {
    if (func != META_DIBBITBLT && func != META_DIBSTRETCHBLT && func != META_STRETCHDIB) return false;
    size_t words = (f.size() + 6) / 2;
    bool hasBitmap = func == META_STRETCHDIB || words != static_cast<size_t>((func >> 8) + 3);
    uint32_t rop = f.u32();
    if (func == META_STRETCHDIB) f.u16();  // colour usage
    if (!hasBitmap) f.u16();               // reserved
    int16_t sh = 0, sw = 0;
    if (func != META_DIBBITBLT) sh = f.s16(), sw = f.s16();
    int16_t sy = f.s16(), sx = f.s16();
    int16_t dh = f.s16(), dw = f.s16(), dy = f.s16(), dx = f.s16();
    if (func == META_DIBBITBLT) sw = dw, sh = dh;
    if (!f.ok()) return true;
    // Mirrored destinations keep their direction.
    Pt a = pl.P(dx, dy), b = pl.P(dx + dw, dy + dh);
    RECT d{a.x, a.y, b.x, b.y};
    if (!hasBitmap) {
        pl.PatternBlit(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, rop);
        return true;
    }
    Owned<Bitmap> bmp = pl.PackedBitmap(f.data() + f.pos(), f.size() - f.pos());
    if (!bmp) return true;
    // Source rows count from the bottom of the DIB in stretched records.
    int srcTop = func == META_STRETCHDIB ? bmp->height - sy - sh : sy;
    pl.Blit(std::move(bmp), d, sx, srcTop, sw, sh, rop);
    return true;
}

}  // namespace metafile::detail
