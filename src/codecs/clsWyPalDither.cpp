/*
 * Sizes the index buffer for the wanted depth and hands the pixels to the pal routines that dither
 * or map them. The mapping methods check the palette before they touch the buffer, so a refused
 * palette leaves the indices of the previous run in place.
 */
#include "codecs/clsWyPalDither.h"

#include <stdexcept>

#include "codecs/clsWyPal.h"

void clsWyPalDither::AllocIndexBuffer(int32_t width, int32_t height, int32_t bpp) {
    IndexData.resize(pal::IndexStride(width, bpp), height, 0);
}

void clsWyPalDither::DitherPixelsBW(const DIBPixelView& px, pal::BWKernel kernel, int32_t inPALweight) {
    AllocIndexBuffer(px.width, px.height, 1);
    pal::DitherBW(px, kernel, inPALweight, IndexData, Ev());
}

void clsWyPalDither::DitherPixelsOrdered(const DIBPixelView& px) {
    AllocIndexBuffer(px.width, px.height, 1);
    pal::DitherBWOrdered(px, Ev());
}

bool clsWyPalDither::MapPixels01(const DIBPixelView& px, const clsWyPal& inPal) {
    bool entry0Black = false;
    try {
        // Only entry 0 is looked at: whether it is black is all that MapToBits learns about the
        // palette.
        entry0Black = inPal.rgbR(0) == 0 && inPal.rgbG(0) == 0 && inPal.rgbB(0) == 0;
    } catch (const std::out_of_range&) {
        return false;  // a palette without entries
    }
    AllocIndexBuffer(px.width, px.height, 1);
    pal::MapToBits(px, entry0Black, IndexData, Ev());
    return true;
}

bool clsWyPalDither::MapPixels(const DIBPixelView& px, const clsWyPal& inPal, int32_t bpp, bool inDiffuseError) {
    return MapRows(px, false, true, inPal, bpp, inDiffuseError);
}

bool clsWyPalDither::MapRows(const DIBPixelView& px, bool flipRows, bool writePixels, const clsWyPal& inPal,
                             int32_t bpp, bool inDiffuseError) {
    // A palette without handle or without entries in use cannot be mapped to.
    if (!inPal.PALhPal() || inPal.MaxCount() <= 0) return false;
    const auto& all = inPal.Entries();
    // The count can be set freely from outside; without this test the copy below could run past
    // the last entry.
    if (static_cast<size_t>(inPal.MaxCount()) > all.size()) return false;
    std::vector<pal::Entry> entries(all.begin(), all.begin() + inPal.MaxCount());
    // The search uses the colours held when the handle was built, while entries holds the current
    // ones. The two agree only if the palette was not edited after its last rebuild.
    pal::NearestLookup lookup(inPal.HandleEntries());
    AllocIndexBuffer(px.width, px.height, bpp);
    return pal::MapToPalette(px, flipRows, writePixels, entries, lookup, bpp, inDiffuseError, IndexData, Ev());
}
