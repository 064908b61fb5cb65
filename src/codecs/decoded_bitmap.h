// The last step of the PCX and TGA readers: decoded pixel rows become the
// reader's bitmap.
#pragma once

#include <cstdint>
#include <vector>

class clsWyDIB;

namespace codec {

// Makes `dib` a section of `bpp` bits (1, 4, 8, 24 or 32) holding `rows`:
// `height` rows padded to 4 bytes, the top row first when topRowFirst, else
// the bottom row first. `palette` (4 bytes an entry: blue, green, red, 0)
// gives the 2^bpp colours of 1, 4 and 8 bits; it is not used above 8.
bool BitmapFromDecodedRows(clsWyDIB& dib, int32_t width, int32_t height, int32_t bpp,
                           const std::vector<uint8_t>& rows, const std::vector<uint8_t>& palette, bool topRowFirst);

}  // namespace codec
