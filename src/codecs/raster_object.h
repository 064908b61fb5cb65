// The steps the PCX and TGA objects share: reading a file whole for its
// decoder, showing the decoded bitmap, copying a device context's area into
// a work bitmap, the palette bytes of a file's colour map, and writing an
// encoded file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/raster_limits.h"
#include "platform/gdi.h"
#include "platform/result.h"

namespace codec {

// The file's bytes (at most 1 GiB); fails "cannot read the file".
pix::Status ReadRasterFile(const std::string& path, std::vector<uint8_t>& file);

// The file's bytes and its header read by `parse`; fails "cannot read the
// file", or "shorter than a header" below `headerSize` bytes.
template <class Header>
pix::Result<Header> ReadRasterFile(const std::string& path, size_t headerSize, Header (*parse)(const uint8_t*),
                                   std::vector<uint8_t>& file) {
    if (auto read = ReadRasterFile(path, file); !read) return read.error();
    return FileHeader(file, headerSize, parse);
}

// Draws the whole of `image` at 0, 0 of the DC (nothing without either).
void DrawWhole(clsWyDIB& image, win::HDC dc);

// A bottom-up 32-bpp work bitmap of w x h (memory row 0 the area's bottom
// row) holding the DC's area from 0, 0. False without a DC or for sides
// outside 1..32767.
bool CopyAreaInto(clsWyDIB& work, win::HDC dc, int32_t w, int32_t h);

enum class ColourOrder { RGB, BGR };
// `size` bytes (3 a colour): the palette's first min(MaxCount, size / 3)
// colours in the order given, the rest 0.
std::vector<uint8_t> PaletteBytes(const clsWyPal& pal, size_t size, ColourOrder order);

// Replaces the file at `path` atomically with `file`; an empty `file` (the
// encoder refused the image) fails with `refusal`.
pix::Status WriteEncodedFile(const std::string& path, const std::vector<uint8_t>& file, const char* refusal);

}  // namespace codec
