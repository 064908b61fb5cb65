// The two headers of an uncompressed BMP file (file header and 40-byte info
// header, rows bottom first), shared by the BMP writers.
#pragma once

#include <cstdint>

#include "platform/bytes.h"

namespace bmpfile {

constexpr uint32_t kHeadersSize = 14 + 40;

// Bytes of one row of `width` pixels at `bpp`, padded to 4 bytes.
uint32_t RowLength(int32_t width, int32_t bpp);
// Writes both headers; a colour table (when any) follows at the caller.
void WriteHeaders(pix::ByteWriter& w, int32_t width, int32_t height, int32_t bpp, uint32_t offBits,
                  uint32_t fileSize);

}  // namespace bmpfile
