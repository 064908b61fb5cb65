// StretchBlt: nearest-neighbour, area-average and AND/OR-combining stretches.
//
// Sampling rules, per axis, for destination pixel i of n (0-based, counted
// from the origin in the direction of the extent's sign) and a source extent
// of m pixels:
//  - nearest (COLORONCOLOR, and every enlarging axis of BLACKONWHITE and
//    WHITEONBLACK): source pixel j = floor((i + 0.5) * m / n);
//  - BLACKONWHITE / WHITEONBLACK on a shrinking axis (m > n): the pixels
//    floor(i * m / n) .. floor((i + 1) * m / n) - 1 are combined, raw values
//    ANDed (BLACKONWHITE) or ORed (WHITEONBLACK);
//  - HALFTONE: the destination pixel covers the source interval
//    [i * m / n, (i + 1) * m / n); every source pixel it overlaps counts with
//    the length of the overlap, the four channels are averaged with these
//    weights (rounded to nearest) after turning the pixels into colours.
// A negative extent runs from its origin towards smaller coordinates: pixel i
// lies at origin - i, so (W - 1, -W) covers 0 .. W - 1 mirrored. Source
// pixels outside the source bitmap do not count; a destination pixel with
// nothing to take is left as it is. The raster operation is applied after
// the stretch.
#include <memory>

#include "platform/gdi_internal.h"

namespace win {
namespace gdi {

namespace {

struct Axis {
    std::vector<int> first;  // per destination pixel: index into src/wt; first[n] = end
    std::vector<int> src;
    std::vector<uint32_t> wt;
    std::vector<uint64_t> total;
};

enum class Kind { Nearest, Combine, Area };

// Taps of destination pixels iBegin .. iEnd - 1 (stored from index 0); only
// source pixels inside 0 .. srcSize - 1 are kept.
Axis BuildAxis(int64_t n, int64_t m, int64_t s0, int sgn, int srcSize, Kind kind, int64_t iBegin, int64_t iEnd) {
    Axis a;
    a.first.reserve(static_cast<size_t>(iEnd - iBegin + 1));
    a.total.reserve(static_cast<size_t>(iEnd - iBegin));
    // Source steps j that land inside the source bitmap.
    const int64_t jMin = std::max<int64_t>(0, sgn > 0 ? -s0 : s0 - srcSize + 1);
    const int64_t jEnd = std::min<int64_t>(m, sgn > 0 ? srcSize - s0 : s0 + 1);
    auto add = [&](int64_t j, uint32_t w) {
        if (j < jMin || j >= jEnd) return;
        a.src.push_back(static_cast<int>(s0 + j * sgn));
        a.wt.push_back(w);
        a.total.back() += w;
    };
    for (int64_t i = iBegin; i < iEnd; ++i) {
        a.first.push_back(static_cast<int>(a.src.size()));
        a.total.push_back(0);
        if (kind == Kind::Area) {
            const int64_t lo = i * m, hi = (i + 1) * m;  // in units of n per source pixel
            for (int64_t j = std::max(lo / n, jMin); j * n < hi && j < jEnd; ++j) {
                int64_t w = std::min((j + 1) * n, hi) - std::max(j * n, lo);
                if (w > 0) add(j, static_cast<uint32_t>(std::min<int64_t>(w, UINT32_MAX)));
            }
        } else if (kind == Kind::Combine && m > n) {
            const int64_t j0 = std::max(i * m / n, jMin), j1 = std::min((i + 1) * m / n, jEnd);
            for (int64_t j = j0; j < j1; ++j) add(j, 1);
        } else {
            add(((2 * i + 1) * m) / (2 * n), 1);
        }
    }
    a.first.push_back(static_cast<int>(a.src.size()));
    CountWork(static_cast<int64_t>(a.first.size() + a.src.size()) * work::kPixel);
    return a;
}

}  // namespace

bool StretchCore(DeviceContext* dst, int x, int y, int w, int h, const Bitmap& src, COLORREF srcBk, int sx, int sy,
                 int sw, int sh, DWORD rop) {
    unsigned r = (rop >> 16) & 0xFF;
    if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;
    Bitmap& db = *dst->bitmap;
    const int64_t n = std::abs(int64_t(w)), nh = std::abs(int64_t(h));
    const int64_t m = std::abs(int64_t(sw)), mh = std::abs(int64_t(sh));
    const int sgnW = w < 0 ? -1 : 1, sgnH = h < 0 ? -1 : 1;
    // Destination indices i whose pixel x + i * sgn lies on the bitmap.
    auto onBitmap = [](int64_t origin, int sgn, int64_t count, int size, int64_t& i0, int64_t& i1) {
        if (sgn > 0) {
            i0 = std::max<int64_t>(0, -origin);
            i1 = std::min<int64_t>(count, size - origin);
        } else {
            i0 = std::max<int64_t>(0, origin - (size - 1));
            i1 = std::min<int64_t>(count, origin + 1);
        }
    };
    int64_t ix0, ix1, iy0, iy1;
    onBitmap(x, sgnW, n, db.width, ix0, ix1);
    onBitmap(y, sgnH, nh, db.height, iy0, iy1);
    if (ix0 >= ix1 || iy0 >= iy1) return true;
    int mode = dst->stretchMode;
    bool useSrc = RopUsesSource(r);
    CountWork(work::kCall);
    Kind kind = mode == HALFTONE ? Kind::Area : (mode == COLORONCOLOR ? Kind::Nearest : Kind::Combine);
    // Axis entries are stored from the first destination index on the bitmap.
    Axis ax = BuildAxis(n, m, sx, sw < 0 ? -1 : 1, src.width, kind, ix0, ix1);
    Axis ay = BuildAxis(nh, mh, sy, sh < 0 ? -1 : 1, src.height, kind, iy0, iy1);

    RawConverter conv(src, srcBk, db, dst->textColor, dst->bkColor);
    RawMapper map(db);
    bool toMonoFromColour = db.bpp == 1 && src.bpp != 1;
    uint32_t bkBgra = BgraFromColorref(srcBk) & 0xFFFFFF;
    std::unique_ptr<BrushSource> pat;
    if (RopUsesPattern(r)) pat = std::make_unique<BrushSource>(dst, dst->brush, true);
    uint32_t mask = RawMask(db.bpp);
    bool andCombine = mode == BLACKONWHITE;

    const int cols = static_cast<int>(ix1 - ix0);
    std::vector<uint32_t> out(cols);   // destination raw values, by index ix - ix0
    std::vector<uint8_t> touched(cols);
    std::vector<uint32_t> rowBuf(src.width);
    std::vector<uint64_t> acc(4 * static_cast<size_t>(cols));
    // Source rows in use, as raw values (or colours for HALFTONE).
    std::vector<std::pair<int, std::vector<uint32_t>>> cache, next;
    auto sourceRow = [&](int sy_) -> const std::vector<uint32_t>& {
        for (auto& e : next)
            if (e.first == sy_) return e.second;
        for (auto& e : cache)
            if (e.first == sy_) {
                next.emplace_back(sy_, std::move(e.second));
                e.first = -1;
                return next.back().second;
            }
        std::vector<uint32_t> v(src.width);
        CountWork((int64_t{src.width} + 3) / 4 * work::kPixel);
        ReadRawRow(src, sy_, 0, src.width, v.data());
        if (kind == Kind::Area)
            for (auto& p : v) p = conv.sourceColor(p);
        next.emplace_back(sy_, std::move(v));
        return next.back().second;
    };

    std::vector<uint32_t> lineOut(db.width), pb, dbuf;
    std::vector<const uint32_t*> rows;
    Rop3Fn ropFn(r);
    bool singleTaps = true;
    for (int i = 0; i < cols && singleTaps; ++i) singleTaps = ax.first[i + 1] - ax.first[i] <= 1;
    std::vector<uint8_t> lineTouched(db.width);
    for (int64_t iy = iy0; iy < iy1; ++iy) {
        const int dy = static_cast<int>(y + iy * sgnH);
        const int ry = static_cast<int>(iy - iy0);
        if (dy < 0 || dy >= db.height) continue;
        if (WorkSpent()) return true;
        int t0 = ay.first[ry], t1 = ay.first[ry + 1];
        if (t0 == t1 && useSrc) continue;
        CountWork(work::kSpan + int64_t{cols} * work::kStretchPixel);
        // Source pixels combined or averaged into the row.
        if (useSrc && (kind == Kind::Area || !singleTaps || t1 - t0 > 1))
            CountWork(int64_t{t1 - t0} * static_cast<int64_t>(ax.src.size()) * (kind == Kind::Area ? 3 : 1));
        std::fill(touched.begin(), touched.end(), uint8_t(0));
        if (useSrc) {
            next.clear();
            next.reserve(t1 - t0);
            rows.clear();
            for (int t = t0; t < t1; ++t) sourceRow(ay.src[t]);
            for (int t = t0; t < t1; ++t) rows.push_back(sourceRow(ay.src[t]).data());
            if (kind == Kind::Area) {
                std::fill(acc.begin(), acc.end(), 0);
                for (int t = t0; t < t1; ++t) {
                    const uint32_t* sr = rows[t - t0];
                    uint64_t wy = ay.wt[t];
                    for (int c = 0; c < cols; ++c) {
                        int ix = c;
                        uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
                        for (int k = ax.first[ix]; k < ax.first[ix + 1]; ++k) {
                            uint32_t v = sr[ax.src[k]];
                            uint64_t wx = ax.wt[k];
                            s0 += wx * (v & 255);
                            s1 += wx * ((v >> 8) & 255);
                            s2 += wx * ((v >> 16) & 255);
                            s3 += wx * (v >> 24);
                        }
                        acc[4 * c] += s0 * wy;
                        acc[4 * c + 1] += s1 * wy;
                        acc[4 * c + 2] += s2 * wy;
                        acc[4 * c + 3] += s3 * wy;
                    }
                }
                for (int c = 0; c < cols; ++c) {
                    int ix = c;
                    uint64_t tot = ax.total[ix] * ay.total[ry];
                    if (!tot) continue;
                    uint32_t v = 0;
                    for (int ch = 0; ch < 4; ++ch)
                        v |= static_cast<uint32_t>((acc[4 * c + ch] + tot / 2) / tot) << (8 * ch);
                    if (toMonoFromColour)
                        out[c] = (v & 0xFFFFFF) == bkBgra ? 1u : 0u;
                    else
                        out[c] = map(v);
                    touched[c] = 1;
                }
            } else if (t1 - t0 == 1 && singleTaps) {
                // One source pixel per destination pixel.
                const uint32_t* sr = rows[0];
                for (int c = 0; c < cols; ++c) {
                    int ix = c;
                    if (ax.first[ix] == ax.first[ix + 1]) continue;
                    out[c] = sr[ax.src[ax.first[ix]]];
                    touched[c] = 1;
                }
                conv.convert(out.data(), out.data(), cols);
            } else {
                for (int c = 0; c < cols; ++c) {
                    int ix = c;
                    int k0 = ax.first[ix], k1 = ax.first[ix + 1];
                    if (k0 == k1) continue;
                    uint32_t v = rows[0][ax.src[k0]];
                    for (int t = 0; t < t1 - t0; ++t) {
                        const uint32_t* sr = rows[t];
                        for (int k = k0; k < k1; ++k) v = andCombine ? (v & sr[ax.src[k]]) : (v | sr[ax.src[k]]);
                    }
                    out[c] = v;
                    touched[c] = 1;
                }
                conv.convert(out.data(), out.data(), cols);
            }
            std::swap(cache, next);
        } else {
            std::fill(touched.begin(), touched.end(), uint8_t(1));
        }
        // Lay the row out by device x, then apply the raster operation per clip span.
        const int dxMin = static_cast<int>(sgnW > 0 ? x + ix0 : x - (ix1 - 1));
        const int dxMax = static_cast<int>(sgnW > 0 ? x + ix1 : x - ix0 + 1);  // exclusive
        for (int c = 0; c < cols; ++c) {
            int dx = static_cast<int>(x + (ix0 + c) * sgnW);
            lineOut[dx] = out[c];
            lineTouched[dx] = touched[c];
        }
        ForClipSpans(dst, dy, dxMin, dxMax, [&](int a, int b) {
            int cnt = b - a;
            pb.resize(cnt);
            dbuf.resize(cnt);
            if (pat) {
                if (pat->isNull())
                    std::fill(pb.begin(), pb.end(), 0u);
                else
                    pat->row(dy, a, cnt, pb.data(), nullptr);
            }
            ReadRawRow(db, dy, a, cnt, dbuf.data());
            bool all = std::all_of(lineTouched.begin() + a, lineTouched.begin() + b, [](uint8_t t) { return t != 0; });
            if (all) {
                RopRow(r, pb.data(), lineOut.data() + a, dbuf.data(), cnt, mask);
            } else {
                for (int i = 0; i < cnt; ++i)
                    if (lineTouched[a + i]) dbuf[i] = ropFn(pat ? pb[i] : 0, lineOut[a + i], dbuf[i]) & mask;
            }
            WriteRawRow(db, dy, a, cnt, dbuf.data());
        });
    }
    return true;
}

}  // namespace gdi

using namespace gdi;

bool StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
    if (!IsLiveDC(dst)) return false;
    unsigned r = (rop >> 16) & 0xFF;
    if (!RopUsesSource(r)) {
        // No source: a pattern/destination operation over the destination rectangle.
        if (w < 0) x += w + 1, w = -w;
        if (h < 0) y += h + 1, h = -h;
        return BitBlt(dst, x, y, w, h, nullptr, 0, 0, rop);
    }
    if (!IsLiveDC(src)) return false;
    POINT d = ToDevice(dst, x, y);
    POINT s = ToDevice(src, sx, sy);
    if (src->bitmap == dst->bitmap) {
        // In place: stretch from a copy of the source.
        Bitmap copy;
        static_cast<BitmapPixels&>(copy) = *src->bitmap;
        return StretchCore(dst, d.x, d.y, w, h, copy, src->bkColor, s.x, s.y, sw, sh, rop);
    }
    return StretchCore(dst, d.x, d.y, w, h, *src->bitmap, src->bkColor, s.x, s.y, sw, sh, rop);
}

}  // namespace win
