#include "codecs/clsWyPalDither.h"

#include <stdexcept>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"

void clsWyPalDither::AllocIndexBuffer(int32_t width, int32_t height, int32_t bpp) {
    IndexData.resize(pal::IndexStride(width, bpp), height, 0);
}

namespace {
// The 32-bit view of a bitmap, or an empty view when it holds none of that depth.
DIBPixelView View(const clsWyDIB& d) {
    if (!d.DIBhDIB() || d.DIBbpp() != 32) return {};
    return clsWyDIB::MapDIBPixels(d);
}
}  // namespace

void clsWyPalDither::DitherPixelsBW(const DIBPixelView& px, pal::BWKernel kernel, int32_t inPALweight) {
    AllocIndexBuffer(px.width, px.height, 1);
    pal::DitherBW(px, kernel, inPALweight, IndexData, Ev());
}

void clsWyPalDither::DitherPixelsOrdered(const DIBPixelView& px) {
    AllocIndexBuffer(px.width, px.height, 1);
    pal::DitherBWOrdered(px, Ev());
}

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

bool clsWyPalDither::MapPixels01(const DIBPixelView& px, const clsWyPal& inPal) {
    bool entry0Black = false;
    try {
        entry0Black = inPal.rgbR(0) == 0 && inPal.rgbG(0) == 0 && inPal.rgbB(0) == 0;
    } catch (const std::out_of_range&) {
        return false;  // a palette without entries
    }
    AllocIndexBuffer(px.width, px.height, 1);
    pal::MapToBits(px, entry0Black, IndexData, Ev());
    return true;
}

bool clsWyPalDither::MapPixels(const DIBPixelView& px, const clsWyPal& inPal, int32_t bpp, bool inDiffuseError) {
    // A palette without handle or without entries in use cannot be mapped to.
    if (!inPal.PALhPal() || inPal.MaxCount() <= 0) return false;
    const auto& all = inPal.Entries();
    if (static_cast<size_t>(inPal.MaxCount()) > all.size()) return false;
    std::vector<pal::Entry> entries(all.begin(), all.begin() + inPal.MaxCount());
    pal::NearestLookup lookup(inPal.HandleEntries());
    AllocIndexBuffer(px.width, px.height, bpp);
    return pal::MapToPalette(px, entries, lookup, bpp, inDiffuseError, IndexData, Ev());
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
    clsWyDIB copy;  // the caller's bitmap stays as it is
    if (!copy.CreateBlankDIB(w, h, 32, 0xFFFFFF, true)) return false;
    win::BitBlt(copy.DIBhDC(), 0, 0, w, h, inDIB.DIBhDC(), 0, 0, win::SRCCOPY);
    const bool ok = MapPixels(clsWyDIB::MapDIBPixels(copy), inPal, 8, inDiffuseError);
    copy.ClearUp();
    return ok;
}
