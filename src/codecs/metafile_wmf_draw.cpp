// Windows metafile records that draw: lines, shapes, polygons, pixels,
// pattern fills, flood fills and text.
#include "codecs/metafile_internal.h"

namespace metafile::detail {

namespace {

// The count may cover bytes past the end of the text, so the string is cut at the first NUL before
// conversion: the four bytes 'A', 'B', 0, 'C' give "AB". The caller must have checked that n bytes
// are there.
std::string WmfString(const uint8_t* p, size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    auto z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
    return pix::Cp1252ToUtf8(s);
}

// Reads and maps count points; none when the record is short or the load
// stops on the way (the points are counted as the load's work a few
// thousand at a time, before they are read).
std::vector<POINT> ReadPoints16(Fields& f, size_t count, const Player& pl) {
    constexpr size_t kRun = 16384;
    std::vector<POINT> pts;
    // A point takes four bytes, two for each coordinate. Checking the whole count first means a
    // short record yields no points rather than some, and keeps reserve within what the data can
    // back.
    if (count * 4 > f.remaining()) return pts;
    pts.reserve(count);
    const Xform map = pl.map.full();
    for (size_t i = 0; i < count; ++i) {
        // Work is charged at the start of each run, for that run only: 40000 points are charged as
        // 16384, 16384 and 7232. A refusal part way drops the points already read, so callers see
        // all of them or none.
        if (i % kRun == 0 &&
            !pix::CountLoadWork(pix::LoadPhase::Points, static_cast<int64_t>(std::min(kRun, count - i)) * work::kPointRead))
            return {};
        int16_t x = f.s16(), y = f.s16();
        Pt p = Player::MapPoint(map, x, y);
        pts.push_back({p.x, p.y});
    }
    return pts;
}

}  // namespace

// Returns false only for a function number not handled here, with f still unread. A handled record
// returns true even when it is short or refused and nothing was drawn.
bool PlayWmfDrawRecord(Player& pl, uint16_t func, Fields& f) {
    using Shape = Player::Shape;
    // Rectangles are stored bottom, right, top, left.
    auto rect4 = [&](double* l, double* t, double* r, double* b) {
        *b = f.s16(), *r = f.s16(), *t = f.s16(), *l = f.s16();
        return f.ok();
    };
    switch (func) {
        case META_MOVETO: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) pl.MoveTo(x, y);
            break;
        }
        case META_LINETO: {
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) LineToStep(pl, x, y);
            break;
        }
        case META_RECTANGLE:
        case META_ELLIPSE: {
            double l, t, r, b;
            if (rect4(&l, &t, &r, &b)) pl.DrawShape(func == META_RECTANGLE ? Shape::Rectangle : Shape::Ellipse, l, t, r, b);
            break;
        }
        case META_ROUNDRECT: {
            // The corner size comes before the rectangle, height first, and is passed on as width,
            // height.
            int16_t h = f.s16(), w = f.s16();
            double l, t, r, b;
            if (rect4(&l, &t, &r, &b)) pl.DrawShape(Shape::RoundRect, l, t, r, b, w, h);
            break;
        }
        case META_ARC:
        case META_PIE:
        case META_CHORD: {
            // The end point is stored before the start point, each with y first; DrawShape gets
            // them as start then end, x first.
            int16_t ye = f.s16(), xe = f.s16(), ys = f.s16(), xs = f.s16();
            double l, t, r, b;
            if (!rect4(&l, &t, &r, &b)) break;
            Shape kind = func == META_ARC ? Shape::Arc : func == META_PIE ? Shape::Pie : Shape::Chord;
            pl.DrawShape(kind, l, t, r, b, xs, ys, xe, ye);
            break;
        }
        case META_POLYGON:
        case META_POLYLINE: {
            int16_t n = f.s16();
            if (n <= 0) break;
            // The charge is made before any point is allocated and lasts for the whole case block.
            // It counts two POINTs for each point, so 100 points are charged as 200.
            pix::LoadCharge memory(pix::LoadPhase::Points, int64_t{n} * 2 * static_cast<int64_t>(sizeof(POINT)));
            if (!memory.ok()) break;
            auto pts = ReadPoints16(f, static_cast<size_t>(n), pl);
            pl.PolyDraw(pts, func == META_POLYGON);
            // An empty result must not clear the flag an earlier record may have set.
            pl.drewSomething = !pts.empty() || pl.drewSomething;
            break;
        }
        case META_POLYPOLYGON: {
            uint16_t polys = f.u16();
            // Each count takes two bytes, so this makes sure the loop below cannot run past the
            // record.
            if (static_cast<size_t>(polys) * 2 > f.remaining()) break;
            std::vector<int> counts;
            size_t total = 0;
            for (uint16_t i = 0; i < polys; ++i) {
                uint16_t c = f.u16();
                counts.push_back(c);
                total += c;
            }
            // The total is capped at the points the remaining bytes can hold, so a record with
            // inflated counts is not charged for memory it will never use. Counts of 4, 5 and 3
            // total 12 points, which need 48 bytes.
            pix::LoadCharge memory(pix::LoadPhase::Points,
                                   static_cast<int64_t>(std::min(total, f.remaining() / 4) * 2 * sizeof(POINT)));
            if (!memory.ok()) break;
            // Each figure's outline is charged before its points are read.
            if (total * 4 <= f.remaining() && !pl.PrepayOutline(static_cast<int64_t>(total))) break;
            auto pts = ReadPoints16(f, total, pl);
            // The counts index into one flat list, so a partial list would not match them; a short
            // record or a stopped load ends here.
            if (pts.size() != total) break;
            pl.PolyPoly(pts, counts);
            pl.drewSomething = true;
            break;
        }
        case META_SETPIXEL: {
            uint32_t c = f.u32();
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) SetPixelStep(pl, x, y, c);
            break;
        }
        case META_PATBLT: {
            uint32_t rop = f.u32();
            int16_t h = f.s16(), w = f.s16(), y = f.s16(), x = f.s16();
            if (!f.ok()) break;
            // The sums are done in int, so x 30000 with w 10000 gives 40000 instead of wrapping at
            // 16 bits.
            pl.PatternBlit(pl.Box(x, y, x + w, y + h), rop);
            break;
        }
        case META_FLOODFILL:
        case META_EXTFLOODFILL: {
            // Only the extended record stores a mode, ahead of the colour; the plain one is always
            // a border fill.
            uint16_t mode = func == META_EXTFLOODFILL ? f.u16() : FLOODFILLBORDER;
            uint32_t c = f.u32();
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) FloodFillStep(pl, x, y, c, mode);
            break;
        }
        case META_TEXTOUT: {
            int16_t n = f.s16();
            if (n <= 0 || static_cast<size_t>(n) > f.remaining()) break;
            std::string s = WmfString(f.data() + f.pos(), static_cast<size_t>(n));
            // The text is padded to an even length and the position follows it: for n = 5, six
            // bytes are skipped to reach y.
            f.skip(static_cast<size_t>((n + 1) & ~1));
            int16_t y = f.s16(), x = f.s16();
            if (f.ok()) pl.Text(x, y, s, nullptr, false, false);
            break;
        }
        case META_EXTTEXTOUT: {
            int16_t y = f.s16(), x = f.s16(), n = f.s16();
            uint16_t opts = f.u16();
            // The rectangle is there only when an option asks for it.
            RECT r{};
            const bool hasRect = (opts & 0x0006) != 0;
            if (hasRect) r.left = f.s16(), r.top = f.s16(), r.right = f.s16(), r.bottom = f.s16();
            // Unlike in the plain text record, n may be zero here, so a rectangle without text
            // still reaches Text. The string comes last, so its padding needs no skip.
            if (!f.ok() || n < 0 || static_cast<size_t>(n) > f.remaining()) break;
            std::string s = WmfString(f.data() + f.pos(), static_cast<size_t>(n));
            // Bit 0x0002 asks for the rectangle to be filled and 0x0004 for text to be clipped to
            // it; either one makes hasRect true, so r is passed whenever a flag is set.
            pl.Text(x, y, s, hasRect ? &r : nullptr, (opts & 0x0002) != 0, (opts & 0x0004) != 0);
            break;
        }
        default: return false;
    }
    return true;
}

}  // namespace metafile::detail
