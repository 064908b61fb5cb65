#include "codecs/decoded_bitmap.h"

#include "bitmap/clsWyDIB.h"

namespace codec {

bool BitmapFromDecodedRows(clsWyDIB& dib, int32_t width, int32_t height, int32_t bpp,
                           const std::vector<uint8_t>& rows, const std::vector<uint8_t>& palette, bool topRowFirst) {
    // Above 8 bits the bitmap takes no colour table; it still wants one entry.
    static const std::vector<uint8_t> kNoTable(4, 0);
    // The bitmap's flag set asks for a top-down section: rows that start with
    // the top row take it, rows that start with the bottom one don't.
    return dib.CreateDIBFromArray(width, height, bpp, rows, bpp <= 8 ? palette : kNoTable, topRowFirst, false);
}

}  // namespace codec
