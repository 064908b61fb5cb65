// Block transfers: BitBlt, PatBlt, the brush source they share with the
// shape fills, and row access in the style of GetDIBits / SetDIBits.
#include <memory>

#include "platform/gdi_internal.h"

namespace win {
namespace gdi {

namespace {
// 8 x 8 hatch patterns, one byte per row, bit 7 = leftmost pixel.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

inline int Mod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}
}  // namespace

BrushSource::BrushSource(const DeviceContext* dc, const Brush* brush, bool forBlt) : org_(dc->brushOrg) {
    const Bitmap& dst = *dc->bitmap;
    RawMapper map(dst);
    if (!brush || brush->style == BS_NULL) {
        null_ = true;
        return;
    }
    if (brush->style == BS_SOLID || (brush->style == BS_PATTERN && !brush->pattern)) {
        solidRaw_ = map.fromColorref(brush->color);
        return;
    }
    solid_ = false;
    if (brush->style == BS_HATCHED) {
        pw_ = ph_ = 8;
        tile_.resize(64);
        tileOpaque_.resize(64);
        uint32_t fg = map.fromColorref(brush->color), bg = map.fromColorref(dc->bkColor);
        bool bgOpaque = forBlt || dc->bkMode == OPAQUE;
        const uint8_t* h = kHatch[std::clamp(brush->hatch, 0, 5)];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = (h[y] >> (7 - x)) & 1;
                tile_[y * 8 + x] = on ? fg : bg;
                tileOpaque_[y * 8 + x] = on || bgOpaque;
            }
        return;
    }
    // Pattern bitmap: a mono pattern takes the DC's text (0) and background (1) colours.
    const Bitmap& pat = *brush->pattern;
    pw_ = pat.width;
    ph_ = pat.height;
    tile_.resize(static_cast<size_t>(pw_) * ph_);
    tileOpaque_.assign(tile_.size(), 1);
    RawConverter conv(pat, dc->bkColor, dst, dc->textColor, dc->bkColor);
    CountWork((static_cast<int64_t>(pw_) * ph_ + 3) / 4 * work::kPatternPixels);
    std::vector<uint32_t> raw(pw_);
    for (int y = 0; y < ph_; ++y) {
        ReadRawRow(pat, y, 0, pw_, raw.data());
        conv.convert(raw.data(), &tile_[static_cast<size_t>(y) * pw_], pw_);
    }
}

void BrushSource::row(int y, int x0, int n, uint32_t* out, uint8_t* opaque) {
    if (solid_) {
        std::fill(out, out + n, solidRaw_);
        if (opaque) std::fill(opaque, opaque + n, uint8_t(!null_));
        return;
    }
    int ty = Mod(y - org_.y, ph_);
    int tx = Mod(x0 - org_.x, pw_);
    const uint32_t* t = &tile_[static_cast<size_t>(ty) * pw_];
    const uint8_t* o = &tileOpaque_[static_cast<size_t>(ty) * pw_];
    for (int i = 0; i < n; ++i) {
        out[i] = t[tx];
        if (opaque) opaque[i] = o[tx];
        if (++tx == pw_) tx = 0;
    }
}

namespace {
// Pixels x0 to x1 of row y: d = rop(p, 0, d), in place. Kept apart from
// the loop of long runs, and given its own copy of the operation, so that
// the loop of long runs keeps the operation's terms in registers.
[[gnu::noinline]] void ShortRun(Bitmap& b, int y, int x0, int x1, Rop3Fn f, uint32_t p, uint32_t mask) {
    if (b.bpp == 32) {
        uint8_t* px = b.row(y) + 4 * static_cast<size_t>(x0);
        for (int x = x0; x < x1; ++x, px += 4) {
            uint32_t v;
            std::memcpy(&v, px, 4);
            v = f(p, 0, v);
            std::memcpy(px, &v, 4);
        }
        return;
    }
    for (int x = x0; x < x1; ++x) SetRaw(b, x, y, f(p, 0, GetRaw(b, x, y)) & mask);
}
}  // namespace

void FillSpans(DeviceContext* dc, const Spans& s, const Brush* brush, unsigned rop) {
    bool usePat = RopUsesPattern(rop);
    CountWork(work::kCall);
    BrushSource src(dc, usePat ? brush : nullptr, false);
    if (usePat && src.isNull()) return;
    Bitmap& b = *dc->bitmap;
    uint32_t mask = RawMask(b.bpp);
    Rop3Fn f(rop);
    // A brush of one value gives each pixel of a short run (an outline's
    // pixel or two on a row) its value in place: laying out the row's
    // buffers would cost several times its pixels. Longer runs go through
    // the buffers, whose copies run a row at a time.
    constexpr int kShortRun = 16;
    const bool uniform = src.isSolid();
    const uint32_t solid = src.solidRaw();
    std::vector<uint32_t> p, d;
    std::vector<uint8_t> op;
    for (const Span& sp : s) {
        if (WorkSpent()) return;
        CountWork(work::kSpan);
        if (uniform && sp.x1 - sp.x0 <= kShortRun) {
            ForClipSpans(dc, sp.y, sp.x0, sp.x1, [&](int a, int c) {
                CountWork((c - a) * work::kPixel);
                ShortRun(b, sp.y, a, c, f, solid, mask);
            });
            continue;
        }
        ForClipSpans(dc, sp.y, sp.x0, sp.x1, [&](int a, int c) {
            int n = c - a;
            CountWork(n * work::kPixel);
            p.resize(n);
            d.resize(n);
            op.resize(n);
            if (usePat)
                src.row(sp.y, a, n, p.data(), op.data());
            else
                std::fill(op.begin(), op.end(), uint8_t(1));
            ReadRawRow(b, sp.y, a, n, d.data());
            for (int i = 0; i < n; ++i)
                if (op[i]) d[i] = f(p[i], 0, d[i]) & mask;
            WriteRawRow(b, sp.y, a, n, d.data());
        });
    }
}

void PenSpans(DeviceContext* dc, const Spans& s, COLORREF color) {
    Brush br;
    br.color = color;
    FillSpans(dc, s, &br, DrawModeRop(dc));
}

// Copies the source rectangle when it shares its bitmap with the destination,
// so that overlapping transfers read every source pixel before it changes.
namespace {
std::unique_ptr<Bitmap> CopyRect(const Bitmap& src, int x, int y, int w, int h) {
    auto b = std::make_unique<Bitmap>();
    b->width = w;
    b->height = h;
    b->bpp = src.bpp;
    b->topDown = true;
    b->stride = ((w * src.bpp + 31) / 32) * 4;
    b->colorTable = src.colorTable;
    b->bits.assign(static_cast<size_t>(b->stride) * h, 0);
    CountWork(int64_t{w} * h * work::kStretchPixel);
    std::vector<uint32_t> row(w);
    for (int j = 0; j < h; ++j) {
        ReadRawRow(src, y + j, x, w, row.data());
        WriteRawRow(*b, j, 0, w, row.data());
    }
    return b;
}
}  // namespace

}  // namespace gdi

using namespace gdi;

bool BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
    if (!IsLiveDC(dst)) return false;
    unsigned r = (rop >> 16) & 0xFF;
    bool useSrc = RopUsesSource(r);
    if (useSrc && !IsLiveDC(src)) return false;
    if (w <= 0 || h <= 0) return w == 0 || h == 0 ? true : false;
    Bitmap& db = *dst->bitmap;
    const Bitmap* sbp = nullptr;
    std::unique_ptr<Bitmap> copy;
    // The destination rectangle, cut to the destination bitmap and (through
    // the offset between the two) to the source bitmap; 64-bit so that no
    // origin or extent can overflow.
    const int64_t dx = int64_t(x) + dst->viewportOrg.x, dy = int64_t(y) + dst->viewportOrg.y;
    int64_t X0 = std::max<int64_t>(dx, 0), Y0 = std::max<int64_t>(dy, 0);
    int64_t X1 = std::min<int64_t>(dx + w, db.width), Y1 = std::min<int64_t>(dy + h, db.height);
    int64_t offX64 = 0, offY64 = 0;  // source pixel = destination pixel + off
    if (useSrc) {
        sbp = src->bitmap;
        offX64 = int64_t(sx) + src->viewportOrg.x - dx;
        offY64 = int64_t(sy) + src->viewportOrg.y - dy;
        X0 = std::max<int64_t>(X0, -offX64);
        Y0 = std::max<int64_t>(Y0, -offY64);
        X1 = std::min<int64_t>(X1, sbp->width - offX64);
        Y1 = std::min<int64_t>(Y1, sbp->height - offY64);
    }
    if (X0 >= X1 || Y0 >= Y1) return true;
    // Both rectangles are now on their bitmaps: everything fits in 32 bits.
    POINT d{static_cast<int32_t>(X0), static_cast<int32_t>(Y0)};
    int offX = static_cast<int>(offX64), offY = static_cast<int>(offY64);
    w = static_cast<int>(X1 - X0);
    h = static_cast<int>(Y1 - Y0);
    if (useSrc && sbp == &db) {
        copy = CopyRect(*sbp, d.x + offX, d.y + offY, w, h);
        sbp = copy.get();
        offX = -d.x;
        offY = -d.y;
    }
    CountWork(work::kCall);
    std::unique_ptr<RawConverter> conv;
    if (useSrc) conv = std::make_unique<RawConverter>(*sbp, src->bkColor, db, dst->textColor, dst->bkColor);
    if (r == 0xCC && conv->identity() && db.bpp == 32 && sbp->bpp == 32 && !dst->clip) {
        // A plain copy between 32-bpp bitmaps: the rows' bytes as they are.
        CountWork(int64_t{h} * (work::kSpan + int64_t{w} * work::kPixel));
        for (int row = d.y; row < d.y + h; ++row)
            std::memcpy(db.row(row) + 4 * static_cast<size_t>(d.x),
                        sbp->row(row + offY) + 4 * static_cast<size_t>(d.x + offX), 4 * static_cast<size_t>(w));
        return true;
    }
    std::unique_ptr<BrushSource> pat;
    if (RopUsesPattern(r)) pat = std::make_unique<BrushSource>(dst, dst->brush, true);
    uint32_t mask = RawMask(db.bpp);
    std::vector<uint32_t> sb, pb, dbuf;
    bool readDst = RopUsesDest(r);
    for (int row = d.y; row < d.y + h; ++row) {
        if (WorkSpent()) return true;
        CountWork(work::kSpan);
        ForClipSpans(dst, row, d.x, d.x + w, [&](int a, int c) {
            int n = c - a;
            CountWork(n * work::kPixel);
            sb.resize(n);
            pb.resize(n);
            dbuf.resize(n);
            if (useSrc) {
                ReadRawRow(*sbp, row + offY, a + offX, n, sb.data());
                conv->convert(sb.data(), sb.data(), n);
            }
            if (pat) {
                if (pat->isNull())
                    std::fill(pb.begin(), pb.end(), 0u);
                else
                    pat->row(row, a, n, pb.data(), nullptr);
            }
            if (readDst) ReadRawRow(db, row, a, n, dbuf.data());
            RopRow(r, pb.data(), sb.data(), dbuf.data(), n, mask);
            WriteRawRow(db, row, a, n, dbuf.data());
        });
    }
    return true;
}

bool PatBlt(HDC dst, int x, int y, int w, int h, DWORD rop) {
    if (!IsLiveDC(dst)) return false;
    unsigned r = (rop >> 16) & 0xFF;
    if (RopUsesSource(r)) return false;
    // Negative extents count from the other edge.
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    return BitBlt(dst, x, y, w, h, nullptr, 0, 0, rop);
}

// ------------------------------------------------------------ DIB rows

namespace {

// The colour table a header of bpp <= 8 describes when the bitmap's own
// table does not fit: black and white, the 16 VGA colours, or a 6x6x6 cube
// followed by greys.
std::vector<RGBQUAD> DefaultTable(int bpp) {
    std::vector<RGBQUAD> t(size_t(1) << bpp);
    auto set = [&](size_t i, int r, int g, int b) {
        t[i].rgbRed = static_cast<uint8_t>(r);
        t[i].rgbGreen = static_cast<uint8_t>(g);
        t[i].rgbBlue = static_cast<uint8_t>(b);
    };
    if (bpp == 1) {
        set(1, 255, 255, 255);
    } else if (bpp == 4) {
        static const int vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                       {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                       {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (int i = 0; i < 16; ++i) set(i, vga[i][0], vga[i][1], vga[i][2]);
    } else {
        size_t i = 0;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) set(i++, r * 51, g * 51, b * 51);
        for (int k = 0; i < 256; ++k) {
            int v = 8 + k * 10;
            set(i++, v, v, v);
        }
    }
    return t;
}

// Row data moves by colour: the source's colour (its table for paletted
// rows), then the destination's nearest raw value; equal formats copy.
void ConvertByColour(const Bitmap& src, const Bitmap& dst, uint32_t* row, int n) {
    if (src.bpp == dst.bpp &&
        (src.bpp > 8 || (src.colorTable.size() == dst.colorTable.size() &&
                         std::memcmp(src.colorTable.data(), dst.colorTable.data(), 4 * src.colorTable.size()) == 0)))
        return;
    RawMapper map(dst);
    for (int i = 0; i < n; ++i) row[i] = map(RawToBgra(src, row[i]));
}

// A bitmap view (not registered) describing caller memory in a header's layout.
bool DescribeHeader(const BITMAPINFOHEADER& h, Bitmap& b) {
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biWidth > 65535 || h.biHeight == 0) return false;
    int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    if (height > 65535) return false;
    b.width = h.biWidth;
    b.height = static_cast<int>(height);
    b.bpp = bpp;
    b.topDown = h.biHeight < 0;
    b.stride = ((b.width * bpp + 31) / 32) * 4;
    return true;
}

}  // namespace

int GetDIBits(HDC dc, HBITMAP bmp, unsigned startScan, unsigned lines, void* bits, BITMAPINFOHEADER* header,
              RGBQUAD* colors) {
    if (!header || !IsLiveObject(bmp) || bmp->type != ObjType::Bitmap) return 0;
    if (header->biBitCount == 0) {
        // Describe the bitmap.
        header->biSize = 40;
        header->biWidth = bmp->width;
        header->biHeight = bmp->topDown ? -bmp->height : bmp->height;
        header->biPlanes = 1;
        header->biBitCount = static_cast<uint16_t>(bmp->bpp);
        header->biCompression = BI_RGB;
        header->biSizeImage = static_cast<uint32_t>(bmp->stride) * bmp->height;
        header->biClrUsed = 0;
        return bmp->height;
    }
    Bitmap view;
    BITMAPINFOHEADER h = *header;
    if (h.biWidth != bmp->width) h.biWidth = bmp->width;
    if (h.biHeight != bmp->height && h.biHeight != -bmp->height) h.biHeight = h.biHeight < 0 ? -bmp->height : bmp->height;
    if (!DescribeHeader(h, view)) return 0;
    if (view.bpp <= 8) {
        view.colorTable = (bmp->bpp == view.bpp) ? bmp->colorTable : DefaultTable(view.bpp);
        if (colors) std::copy(view.colorTable.begin(), view.colorTable.end(), colors);
    }
    header->biSizeImage = static_cast<uint32_t>(view.stride) * view.height;
    if (!bits) return view.height;
    if (startScan >= static_cast<unsigned>(view.height)) return 0;
    lines = std::min<unsigned>(lines, view.height - startScan);
    // Scan 0 is the first row of the caller's memory: the bottom row for a
    // bottom-up header, the top row for a top-down one.
    (void)dc;
    std::vector<uint32_t> row(bmp->width);
    auto* out = static_cast<uint8_t*>(bits);
    for (unsigned i = 0; i < lines; ++i) {
        unsigned scan = startScan + i;
        int imageRow = view.topDown ? static_cast<int>(scan) : view.height - 1 - static_cast<int>(scan);
        ReadRawRow(*bmp, imageRow, 0, bmp->width, row.data());
        ConvertByColour(*bmp, view, row.data(), bmp->width);
        // Write into a one-row view over the caller's memory.
        Bitmap line;
        line.width = view.width;
        line.height = 1;
        line.bpp = view.bpp;
        line.stride = view.stride;
        line.topDown = true;
        line.bits.assign(static_cast<size_t>(view.stride), 0);
        WriteRawRow(line, 0, 0, view.width, row.data());
        std::memcpy(out + static_cast<size_t>(i) * view.stride, line.bits.data(), view.stride);
    }
    return static_cast<int>(lines);
}

int SetDIBits(HDC dc, HBITMAP bmp, unsigned startScan, unsigned lines, const void* bits,
              const BITMAPINFOHEADER& header, const RGBQUAD* colors) {
    if (!bits || !IsLiveObject(bmp) || bmp->type != ObjType::Bitmap) return 0;
    Bitmap view;
    if (!DescribeHeader(header, view)) return 0;
    if (view.bpp <= 8) {
        view.colorTable.resize(size_t(1) << view.bpp);
        if (colors) {
            size_t n = view.colorTable.size();
            if (header.biClrUsed > 0 && header.biClrUsed < n) n = header.biClrUsed;
            std::copy(colors, colors + n, view.colorTable.begin());
        }
    }
    // Scans count from the bottom of the bitmap for bottom-up rows, from its
    // top for top-down rows; `bits` holds the rows of the scans given.
    if (startScan >= static_cast<unsigned>(bmp->height)) return 0;
    lines = std::min<unsigned>(lines, bmp->height - startScan);
    (void)dc;
    int w = std::min(view.width, bmp->width);
    std::vector<uint32_t> row(view.width);
    const auto* in = static_cast<const uint8_t*>(bits);
    int done = 0;
    for (unsigned i = 0; i < lines; ++i) {
        unsigned scan = startScan + i;
        int dstRow = view.topDown ? static_cast<int>(scan) : bmp->height - 1 - static_cast<int>(scan);
        Bitmap line;
        line.width = view.width;
        line.height = 1;
        line.bpp = view.bpp;
        line.stride = view.stride;
        line.topDown = true;
        line.colorTable = view.colorTable;
        line.bits.assign(in + static_cast<size_t>(i) * view.stride, in + static_cast<size_t>(i + 1) * view.stride);
        ReadRawRow(line, 0, 0, w, row.data());
        ConvertByColour(view, *bmp, row.data(), w);
        WriteRawRow(*bmp, dstRow, 0, w, row.data());
        ++done;
    }
    return done;
}

int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFOHEADER& header, const RGBQUAD* colors, DWORD rop) {
    if (!IsLiveDC(dc) || !bits) return 0;
    Bitmap view;
    if (!DescribeHeader(header, view)) return 0;
    if (view.bpp <= 8) {
        view.colorTable.resize(size_t(1) << view.bpp);
        if (colors) {
            size_t n = view.colorTable.size();
            if (header.biClrUsed > 0 && header.biClrUsed < n) n = header.biClrUsed;
            std::copy(colors, colors + n, view.colorTable.begin());
        }
    }
    const auto* p = static_cast<const uint8_t*>(bits);
    view.bits.assign(p, p + static_cast<size_t>(view.stride) * view.height);
    CountWork(int64_t{view.width} * view.height * work::kStretchPixel);
    if (view.bpp == 1 && dc->bitmap->bpp != 1) {
        // Rows handed in with a colour table show that table's colours.
        Bitmap wide;
        wide.width = view.width;
        wide.height = view.height;
        wide.bpp = 32;
        wide.topDown = view.topDown;
        wide.stride = view.width * 4;
        wide.bits.assign(static_cast<size_t>(wide.stride) * wide.height, 0);
        std::vector<uint32_t> row(view.width);
        for (int r = 0; r < view.height; ++r) {
            ReadRawRow(view, r, 0, view.width, row.data());
            for (auto& v : row) v = RawToBgra(view, v);
            WriteRawRow(wide, r, 0, view.width, row.data());
        }
        view.bits = std::move(wide.bits);
        view.bpp = 32;
        view.stride = wide.stride;
        view.colorTable.clear();
    }
    // The source rectangle counts rows from the bottom of a bottom-up image,
    // as the device does; turn it into image rows.
    if (!view.topDown) sy = view.height - sy - sh;
    POINT d = ToDevice(dc, x, y);
    if (!StretchCore(dc, d.x, d.y, w, h, view, dc->bkColor, sx, sy, sw, sh, rop)) return 0;
    return std::abs(sh);
}

}  // namespace win
