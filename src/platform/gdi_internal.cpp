// Shared internals of the software graphics device: pixel memory, the
// nearest colour of a table, raw pixel rows, raster operations, the clip
// test and the path being recorded.
#include <sys/mman.h>

#include "platform/gdi_internal.h"

namespace win {

namespace {
// Allocates pixel blocks, moves rows between a bitmap's packed storage and one uint32_t per pixel,
// and converts and combines such rows. A row read by ReadRawRow can go through
// RawConverter::convert and RopRow and back through WriteRawRow. The row functions do no clipping,
// so the range must already lie inside the bitmap; PointVisible leaves its clip test to
// ForClipSpans.
constexpr size_t kHugePage = size_t{2} << 20;
// From this size on, a block gets its own 2 MiB-aligned mapping.
constexpr size_t kLargePixelBlock = size_t{4} << 20;
}  // namespace

void* AllocatePixelMemory(size_t bytes) {
    if (bytes < kLargePixelBlock) return ::operator new(bytes);
    void* p = ::operator new(bytes, std::align_val_t{kHugePage});
    // Only a hint: without transparent huge pages the block stays in small pages.
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

// `bytes` must be the size passed to AllocatePixelMemory: it alone tells which form of operator
// new was used, and the matching delete is required. A block of exactly 4 MiB is already an
// aligned one.
void FreePixelMemory(void* p, size_t bytes) noexcept {
    if (bytes < kLargePixelBlock)
        ::operator delete(p);
    else
        ::operator delete(p, std::align_val_t{kHugePage});
}
namespace gdi {

unsigned NearestIndex(const RGBQUAD* table, unsigned count, uint32_t bgra) {
    int r = (bgra >> 16) & 255, g = (bgra >> 8) & 255, b = bgra & 255;
    unsigned best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry always
    // replaces it. An empty table yields index 0.
    int bestD = 1 << 30;
    for (unsigned i = 0; i < count; ++i) {
        int dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

void ReadRawRow(const Bitmap& b, int y, int x0, int n, uint32_t* out) {
    if (b.bpp == 32) {
        std::memcpy(out, b.row(y) + 4 * static_cast<size_t>(x0), 4 * static_cast<size_t>(n));
        return;
    }
    if (b.bpp == 24) {
        const uint8_t* r = b.row(y) + 3 * static_cast<size_t>(x0);
        for (int i = 0; i < n; ++i, r += 3) out[i] = r[0] | (r[1] << 8) | (r[2] << 16);
        return;
    }
    if (b.bpp == 1) {
        const uint8_t* r = b.row(y);
        for (int i = 0; i < n; ++i) {
            int x = x0 + i;
            // The leftmost pixel is the high bit: x = 10 reads byte 1 shifted right by 5.
            out[i] = (r[x >> 3] >> (7 - (x & 7))) & 1;
        }
        return;
    }
    for (int i = 0; i < n; ++i) out[i] = GetRaw(b, x0 + i, y);
}
void WriteRawRow(Bitmap& b, int y, int x0, int n, const uint32_t* in) {
    if (b.bpp == 32) {
        std::memcpy(b.row(y) + 4 * static_cast<size_t>(x0), in, 4 * static_cast<size_t>(n));
        return;
    }
    if (b.bpp == 24) {
        uint8_t* r = b.row(y) + 3 * static_cast<size_t>(x0);
        for (int i = 0; i < n; ++i, r += 3) {
            r[0] = static_cast<uint8_t>(in[i]);
            r[1] = static_cast<uint8_t>(in[i] >> 8);
            r[2] = static_cast<uint8_t>(in[i] >> 16);
        }
        return;
    }
    // 1 and 4 bpp must go through SetRaw, which keeps the neighbouring pixels in the same byte.
    for (int i = 0; i < n; ++i) SetRaw(b, x0 + i, y, in[i]);
}

// Chooses the mode once, so convert does not compare formats for each row. Both bitmaps are held
// by reference and must outlive the converter.
RawConverter::RawConverter(const Bitmap& src, COLORREF srcBk, const Bitmap& dst, COLORREF dstText, COLORREF dstBk)
    : src_(src), map_(dst) {
    srcBkBgra_ = BgraFromColorref(srcBk) & 0xFFFFFF;
    monoZero_ = BgraFromColorref(dstText);
    monoOne_ = BgraFromColorref(dstBk);
    // Mono to mono copies the bits whatever the colours are. For 4 and 8 bpp the equal sizes
    // checked here also keep the memcmp below inside both tables.
    if (src.bpp == dst.bpp && (src.bpp > 8 || src.bpp == 1 || src.colorTable.size() == dst.colorTable.size())) {
        bool same = true;
        if (src.bpp <= 8 && src.bpp != 1)
            same = std::memcmp(src.colorTable.data(), dst.colorTable.data(), src.colorTable.size() * 4) == 0;
        if (same) {
            mode_ = Mode::Identity;
            return;
        }
    }
    if ((src.bpp == 24 || src.bpp == 32) && (dst.bpp == 24 || dst.bpp == 32)) {
        // 0x00RRGGBB and 0xAARRGGBB share their layout: only the alpha byte goes.
        mode_ = Mode::Mask;
        mask_ = dst.bpp == 24 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        return;
    }
    if (src.bpp == 1) {
        mode_ = Mode::MonoToColor;
        monoZeroRaw_ = map_(monoZero_);
        monoOneRaw_ = map_(monoOne_);
        return;
    }
    if (dst.bpp == 1) {
        mode_ = Mode::ColorToMono;
        return;
    }
    mode_ = Mode::General;
    if (src.bpp <= 8) {
        // One entry for every possible index, even when the colour table is shorter; RawToBgra
        // gives 0 for the missing ones. Sources above 8 bpp leave the table empty, which convert
        // tests for.
        lut_.resize(size_t(1) << src.bpp);
        for (size_t i = 0; i < lut_.size(); ++i) lut_[i] = map_(RawToBgra(src, static_cast<uint32_t>(i)));
    }
}

void RawConverter::convert(const uint32_t* in, uint32_t* out, int n) {
    switch (mode_) {
    case Mode::Identity:
        // `in` may equal `out`, but memcpy must not be given overlapping rows.
        if (in != out) std::memcpy(out, in, sizeof(uint32_t) * n);
        return;
    case Mode::Mask:
        for (int i = 0; i < n; ++i) out[i] = in[i] & mask_;
        return;
    case Mode::MonoToColor:
        for (int i = 0; i < n; ++i) out[i] = (in[i] & 1) ? monoOneRaw_ : monoZeroRaw_;
        return;
    case Mode::ColorToMono:
        // A 16-bpp source is compared after expansion: 0x7FFF becomes 0xFFFFFF and matches a white
        // background.
        for (int i = 0; i < n; ++i) out[i] = (RawToBgra(src_, in[i]) & 0xFFFFFF) == srcBkBgra_ ? 1u : 0u;
        return;
    case Mode::General:
        if (!lut_.empty()) {
            for (int i = 0; i < n; ++i) out[i] = lut_[in[i] & (lut_.size() - 1)];
        } else {
            for (int i = 0; i < n; ++i) out[i] = map_(RawToBgra(src_, in[i]));
        }
        return;
    }
}

// Rows named by the operation must not be null in the shortcut cases; the default case takes a
// missing row as 0.
void RopRow(unsigned rop, const uint32_t* p, const uint32_t* s, uint32_t* d, int n, uint32_t mask) {
    switch (rop & 0xFF) {
    case 0xCC: std::memcpy(d, s, sizeof(uint32_t) * n); return;
    case 0xF0: std::memcpy(d, p, sizeof(uint32_t) * n); return;
    case 0x88:
        for (int i = 0; i < n; ++i) d[i] &= s[i];
        return;
    case 0xEE:
        for (int i = 0; i < n; ++i) d[i] |= s[i];
        return;
    case 0x66:
        for (int i = 0; i < n; ++i) d[i] ^= s[i];
        return;
    case 0x00:
        for (int i = 0; i < n; ++i) d[i] = 0;
        return;
    case 0xFF:
        for (int i = 0; i < n; ++i) d[i] = mask;
        return;
    default: {
        Rop3Fn f(rop);
        if (p && s) {
            // The operation can set bits above the pixel's width: inverting 5 at 4 bpp needs the
            // mask 15 to give 10.
            for (int i = 0; i < n; ++i) d[i] = f(p[i], s[i], d[i]) & mask;
        } else {
            for (int i = 0; i < n; ++i) d[i] = f(p ? p[i] : 0, s ? s[i] : 0, d[i]) & mask;
        }
    }
    }
}

bool PointVisible(const DeviceContext* dc, int x, int y) {
    bool vis = false;
    ForClipSpans(dc, y, x, x + 1, [&](int, int) { vis = true; });
    return vis;
}

// The DC keeps ownership of the result. A path that exists but is no longer recording also gives
// null.
DeviceContext::PathState* RecordingPath(DeviceContext* dc) {
    return dc->path && dc->path->recording ? dc->path.get() : nullptr;
}

}  // namespace gdi

}  // namespace win
