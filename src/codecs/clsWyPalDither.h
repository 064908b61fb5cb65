// The dithering object: turns a 32-bit image into palette indices packed
// for a bitmap of 1, 4 or 8 bits per pixel (rows padded to 4 bytes, in the
// bitmap's memory row order, ready as BMP pixel data), by black-and-white
// dithering or by the nearest colours of a palette object.
#pragma once

#include <cstdint>
#include <functional>

#include "codecs/pal_core.h"
#include "platform/grid.h"

class clsWyDIB;
class clsWyPal;

class clsWyPalDither {
public:
    clsWyPalDither() = default;
    ~clsWyPalDither() = default;
    clsWyPalDither(const clsWyPalDither&) = delete;
    clsWyPalDither& operator=(const clsWyPalDither&) = delete;

    // Events: per-cent done after each image row, and the end of an operation.
    std::function<void(int32_t percent)> Progress;
    std::function<void()> ProgressEnd;

    void ClearUp() { IndexData.clear(); }
    // A copy of the indices of the last run: element (i, y) is byte i of memory row y.
    pix::ByteGrid DataPalettized() const { return IndexData; }
    const pix::ByteGrid& IndexRef() const { return IndexData; }

    // Black and white on inDIB's own pixels (32 bits per pixel). inPALweight
    // scales the error reaching a pixel; callers pass 15.
    void DitherToBW_Stucki(clsWyDIB& inDIB, int32_t inPALweight);
    void DitherToBW_FloydSteinberg(clsWyDIB& inDIB, int32_t inPALweight);
    void DitherToBW_Burke(clsWyDIB& inDIB, int32_t inPALweight);
    void DitherToBW_Ordered(clsWyDIB& inDIB);

    bool DitherToPalette01(clsWyDIB& inDIB, clsWyPal& inPal);
    bool DitherToPalette16(clsWyDIB& inDIB, clsWyPal& inPal, bool inDiffuseError);
    bool DitherToPalette256(clsWyDIB& inDIB, clsWyPal& inPal, bool inDiffuseError);
    // Paints into the 32-bpp inDIB the colours of inPal that the indices of
    // the last 8-bpp run name (alpha bytes 0); indices beyond the palette
    // leave their pixels as they are.
    void PaintIndices(clsWyDIB& inDIB, const clsWyPal& inPal) const;

    // The same work on a plain 32-bit pixel view (rows in memory order).
    void DitherPixelsBW(const DIBPixelView& px, pal::BWKernel kernel, int32_t inPALweight);
    void DitherPixelsOrdered(const DIBPixelView& px);
    bool MapPixels01(const DIBPixelView& px, const clsWyPal& inPal);
    bool MapPixels(const DIBPixelView& px, const clsWyPal& inPal, int32_t bpp, bool inDiffuseError);

private:
    void AllocIndexBuffer(int32_t width, int32_t height, int32_t bpp);
    // MapPixels with the rows taken bottom row first when flipRows, and the
    // pixels left as they are unless writePixels.
    bool MapRows(const DIBPixelView& px, bool flipRows, bool writePixels, const clsWyPal& inPal, int32_t bpp,
                 bool inDiffuseError);
    pal::Events Ev() const { return pal::Events{&Progress, &ProgressEnd}; }

    pix::ByteGrid IndexData;
};
