// The members of the palette and dithering objects that take bitmaps: they
// view or copy the bitmap's pixels and hand them to the plain-buffer work.
#include <algorithm>
#include <cstring>
#include <memory>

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

namespace {

// The pixels of a 32-bit bitmap top row first, as a top-down 32-bit copy
// made with BitBlt holds them, without that copy's blank fill: the bitmap's
// own memory when it is top-down (and may be used as is), else its rows
// copied in reverse into `store`. An empty view for other depths.
DIBPixelView TopDownPixels(const clsWyDIB& d, bool mayUseInPlace, std::unique_ptr<uint8_t[]>& store) {
    const DIBPixelView src = clsWyDIB::MapDIBPixels(d);
    if (!src || src.width != d.DIBWidth() || src.height != d.DIBHeight()) return {};
    if (!d.BottomUp() && mayUseInPlace) return src;
    const size_t row = static_cast<size_t>(src.width) * sizeof(win::RGBQUAD);
    store.reset(new uint8_t[row * static_cast<size_t>(src.height)]);  // every byte is written below
    auto* out = reinterpret_cast<win::RGBQUAD*>(store.get());
    for (int32_t y = 0; y < src.height; ++y) {
        const int32_t from = d.BottomUp() ? src.height - 1 - y : y;
        std::memcpy(out + static_cast<size_t>(y) * src.width, &src(0, from), row);
    }
    return DIBPixelView{out, src.width, src.height};
}

}  // namespace

bool clsWyPal::CreateOptimalImpl(clsWyDIB& inDIB, int32_t& maxColors, int32_t& levels, int32_t preserve) {
    if (!inDIB.DIBhDIB()) return false;
    const int32_t w = inDIB.DIBWidth(), h = inDIB.DIBHeight();
    // A 32-bit bitmap is read in place (or row-reversed) rather than copied
    // onto a blank one first; only the pixels are read.
    std::unique_ptr<uint8_t[]> store;
    if (const DIBPixelView px = TopDownPixels(inDIB, true, store)) {
        const bool preserving = preserve >= 0 && preserve <= 0xFFFFFF && std::clamp(maxColors, 2, 256) > 2;
        ClampOptimalArgs(maxColors, levels, preserve);
        CreateOptimalFromPixels(px, maxColors, levels, preserving ? preserve : -1);
        return true;
    }
    clsWyDIB work;
    if (!work.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return false;
    win::BitBlt(work.DIBhDC(), 0, 0, w, h, inDIB.DIBhDC(), 0, 0, win::SRCCOPY);
    const bool preserving = preserve >= 0 && preserve <= 0xFFFFFF && std::clamp(maxColors, 2, 256) > 2;
    ClampOptimalArgs(maxColors, levels, preserve);
    CreateOptimalFromPixels(clsWyDIB::MapDIBPixels(work), maxColors, levels, preserving ? preserve : -1);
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
    std::unique_ptr<uint8_t[]> store;  // the caller's bitmap stays as it is
    if (const DIBPixelView px = TopDownPixels(inDIB, false, store)) return MapPixels(px, inPal, 8, inDiffuseError);
    clsWyDIB copy;
    if (!copy.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return false;
    win::BitBlt(copy.DIBhDC(), 0, 0, w, h, inDIB.DIBhDC(), 0, 0, win::SRCCOPY);
    const bool ok = MapPixels(clsWyDIB::MapDIBPixels(copy), inPal, 8, inDiffuseError);
    copy.ClearUp();
    return ok;
}
