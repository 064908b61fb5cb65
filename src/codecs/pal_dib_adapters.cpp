// The members of the palette and dithering objects that take bitmaps: they
// view or copy the bitmap's pixels and hand them to the plain-buffer work.
#include <algorithm>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"

void clsWyPal::CreatePalette256(clsWyDIB& inDIB, int32_t /*inColors: the limit is always 256*/) {
    std::vector<pal::Entry> list;
    // The section's own depth counts: an opaque 32-bit bitmap records 24.
    if (const DIBPixelView px = clsWyDIB::MapDIBPixels(inDIB)) list = pal::FirstColors(px, Ev());
    Ev().End();
    CreateBlankPalette(256);
    for (size_t j = 0; j < list.size(); ++j) PalEntries[j] = list[j];
    // A bitmap without pixels collects no colour and leaves no entry in use.
    MaxCount_ = static_cast<int32_t>(list.size());
    Ev().End();
    RebuildPaletteHandle();
}

bool clsWyPal::CreateOptimalImpl(clsWyDIB& inDIB, int32_t& maxColors, int32_t& levels, int32_t preserve) {
    if (!inDIB.DIBhDIB()) return false;
    const int32_t w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    // A 32-bit bitmap is read in place, top row first, rather than copied
    // onto a blank one first; only the pixels are read.
    DIBPixelView px = clsWyDIB::MapDIBPixels(inDIB);
    const bool inPlace = px && px.width == w && px.height == h;
    clsWyDIB work;
    if (!inPlace) {
        if (!work.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return false;
        win::BitBlt(work.DIBhDC(), 0, 0, w, h, inDIB.DIBhDC(), 0, 0, win::SRCCOPY);
        px = clsWyDIB::MapDIBPixels(work);
    }
    const bool preserving = preserve >= 0 && preserve <= 0xFFFFFF && std::clamp(maxColors, 2, 256) > 2;
    ClampOptimalArgs(maxColors, levels, preserve);
    CreateOptimalFromRows(px, inPlace && inDIB.BottomUp(), maxColors, levels, preserving ? preserve : -1);
    work.ClearUp();
    return true;
}

namespace {
// The 32-bit view of a bitmap, or an empty view when its section is of
// another depth. An opaque 32-bit bitmap records a depth of 24 but is viewed.
DIBPixelView View(const clsWyDIB& d) { return clsWyDIB::MapDIBPixels(d); }
}  // namespace

void clsWyPalDither::DitherToBW_Stucki(clsWyDIB& inDIB, int32_t inPALweight) {
    if (auto px = View(inDIB)) DitherPixelsBW(px, pal::BWKernel::Stucki, inPALweight);
}
void clsWyPalDither::DitherToBW_FloydSteinberg(clsWyDIB& inDIB, int32_t inPALweight) {
    if (auto px = View(inDIB)) DitherPixelsBW(px, pal::BWKernel::FloydSteinberg, inPALweight);
}
void clsWyPalDither::DitherToBW_Burke(clsWyDIB& inDIB, int32_t inPALweight) {
    if (auto px = View(inDIB)) DitherPixelsBW(px, pal::BWKernel::Burke, inPALweight);
}
void clsWyPalDither::DitherToBW_Ordered(clsWyDIB& inDIB) {
    if (auto px = View(inDIB)) DitherPixelsOrdered(px);
}

bool clsWyPalDither::DitherToPalette01(clsWyDIB& inDIB, clsWyPal& inPal) {
    auto px = View(inDIB);
    if (!px) return false;
    return MapPixels01(px, inPal);
}

bool clsWyPalDither::DitherToPalette16(clsWyDIB& inDIB, clsWyPal& inPal, bool inDiffuseError) {
    auto px = View(inDIB);
    if (!px) return false;
    return MapPixels(px, inPal, 4, inDiffuseError);
}

bool clsWyPalDither::DitherToPalette256(clsWyDIB& inDIB, clsWyPal& inPal, bool inDiffuseError) {
    if (!inDIB.DIBhDIB()) return false;
    const int32_t w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    // The caller's bitmap stays as it is: its rows are read top row first and
    // the diffusion works on row buffers.
    const DIBPixelView src = clsWyDIB::MapDIBPixels(inDIB);
    if (src && src.width == w && src.height == h) return MapRows(src, inDIB.BottomUp(), false, inPal, 8, inDiffuseError);
    clsWyDIB copy;
    if (!copy.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return false;
    win::BitBlt(copy.DIBhDC(), 0, 0, w, h, inDIB.DIBhDC(), 0, 0, win::SRCCOPY);
    const bool ok = MapRows(clsWyDIB::MapDIBPixels(copy), false, false, inPal, 8, inDiffuseError);
    copy.ClearUp();
    return ok;
}

void clsWyPalDither::PaintIndices(clsWyDIB& inDIB, const clsWyPal& inPal) const {
    win::HBITMAP bmp = inDIB.DIBhDIB();
    if (!bmp || bmp->bpp != 32) return;
    win::Bitmap& bits = *bmp;
    const auto& entries = inPal.Entries();
    const int32_t count = std::min<int32_t>(inPal.MaxCount(), static_cast<int32_t>(entries.size()));
    if (IndexData.width() < bits.width || IndexData.height() != bits.height) return;
    for (int32_t m = 0; m < bits.height; ++m) {
        uint8_t* q = bits.bits.data() + static_cast<size_t>(m) * bits.stride;
        for (int32_t x = 0; x < bits.width; ++x, q += 4) {
            const int32_t i = IndexData(x, m);
            if (i >= count) continue;
            const win::RGBQUAD& e = entries[static_cast<size_t>(i)];
            q[0] = e.rgbBlue, q[1] = e.rgbGreen, q[2] = e.rgbRed, q[3] = 0;
        }
    }
}
