// The PNG inspection results, application globals written only by the PNG
// chunk inspector and read by the image loaders.
#pragma once

#include <cstdint>
#include <vector>

inline int32_t gPngWidth = 0;
inline int32_t gPngHeight = 0;
inline int32_t gPngBitDepth = 0;
inline int32_t gPngColorType = 0;
inline int32_t gPngBitsPerPixel = 0;
inline int32_t gPngTransColor = -1;
inline int32_t gPngBkgdColor = -1;
inline bool gPngPaletteTransFlag = false;
inline std::vector<uint8_t> gPngPalette;
