// The embedded-icon decoder: a found raw icon image (header, colour table,
// colour rows, mask rows, bottom row first) decoded into index, colour,
// alpha and mask grids and painted into an image and a mask picture held
// as plain grids of colour values; the clean-up of that pair for display
// by AND and XOR, and the composite of a 32-bpp image over a colour.
#pragma once

#include <cstdint>
#include <vector>

#include "extract/icon_scanner.h"
#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix::extract {

using ColourGrid = Grid<uint32_t>;  // colour values 0x00BBGGRR, (x, y) with y = 0 the top row

using win::kWhite;
using win::kBlack;

// The decoder's work arrays and its two pictures. One object is reused
// decode after decode: the alpha grid keeps the last 24- or 32-bpp image's
// values while indexed images are decoded.
struct IconDecoder {
    std::vector<uint32_t> DecodePalette;
    ByteGrid DecodeIndexGrid;
    Grid<uint32_t> DecodeRGBGrid;
    ByteGrid DecodeAlphaGrid;
    ByteGrid DecodeMaskGrid;
    ColourGrid picImageTemp;
    ColourGrid picMaskTemp;

    // Decodes element `index` of `found` out of `fileBytes`. False for an
    // index outside the list, a header out of range, or image data past the
    // end of the bytes; the out-values are then not set. A PNG image is
    // decoded by the image codec into a 32-bit picture (bit count 32, the
    // mask transparent where its alpha is 0); without the codec, or beyond
    // 256 x 256 pixels, it fails.
    bool DecodeIconItem(std::span<const uint8_t> fileBytes, const std::vector<FoundIconImage>& found, int32_t index, int16_t& width,
                        int16_t& height, int16_t& colorCount, int16_t& bitCount);

private:
    bool DecodePngItem(std::span<const uint8_t> fileBytes, const FoundIconImage& item, int16_t& width,
                       int16_t& height, int16_t& colorCount, int16_t& bitCount);
};

constexpr int64_t kMaxPngPixels = 256 * 256;

// 1 when bit 7 - n of the byte is set (ico::BitFromLeft).
uint8_t TestBit(uint8_t value, int16_t n);

// Black under transparent pixels, except that an all-transparent image of
// at most two colours turns its white pixels into opaque black
// (ico::ReconcileImageAndMask on whole colour values); nothing changes when
// the mask is smaller than the image.
void FixMaskColors(ColourGrid& image, ColourGrid& mask, bool oneBpp);

// The image over `background` by its alpha where the mask is black; the
// target is a square of the mask's width filled with the background.
ColourGrid BlendAlphaOverColor(const ColourGrid& mask, const ColourGrid& image, const ByteGrid& alpha,
                               uint32_t background);

}  // namespace pix::extract
