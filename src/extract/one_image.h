// One-image ICO and CUR file images made from single RT_ICON and RT_CURSOR
// resources, the PNG depth of a PNG item, and the sort of the size lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extract/basWyDLLlib.h"
#include "platform/bytes.h"
#include "platform/result.h"

namespace pix::extract {

// The four bytes of inValue in reverse order.
void SwapLongBytes(int32_t inValue, int32_t& outValue);

// The depth a PNG stream stands for, from its IHDR (and a palette's
// transparency chunk): 32 with an alpha channel or partial transparency,
// 24 for true colour, 8 or 4 for 8-bit or 2- and 4-bit palettes and greys,
// 32 for 1-bit ones; 0 when the stream has no valid IHDR.
int16_t GetPngBitDepth(const uint8_t* p, size_t n);

// One individual item as a complete file image and what it reports.
struct IndividualItem {
    Bytes fileImage;          // gLibIconImage
    int32_t width = 0, height = 0;  // real sides (the entry holds 0 for 256 and more)
    int16_t colorDepth = -1;  // 2, 16, 256 or -1 (bitmap items)
    int16_t bpp = 0;
    bool isPng = false;
    bool cursor = false;
};
// Builds the one-image file image of a resource's bytes: 22 + n bytes for an
// icon, 18 + n for a cursor (the hot spot moves into the entry). Refuses a
// resource too short for the fields read from it.
Result<IndividualItem> BuildOneImageFile(const uint8_t* res, size_t n, bool cursor);
// The resource at catalogue position inRTpos (1-based) as above; a cursor
// when the catalogue's type is RT_CURSOR.
Result<IndividualItem> FormIconInIndividual(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                            int32_t inRTpos);

// Sorts ignoring letter case (n log n); of equal texts the earliest comes first.
std::vector<std::string>& sortStrArrayOne(std::vector<std::string>& inArr);

}  // namespace pix::extract
