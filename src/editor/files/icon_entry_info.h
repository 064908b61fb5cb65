// One directory entry of an icon file as "width/height/colours/bpp" (the
// text the multi-item writers compare depths with), without decoding it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bytes.h"

namespace pix::editor {

// Entry `index` (0-based) of the icon file at `path`: a bitmap entry's size
// and depth from its BITMAPINFOHEADER (height halved, halves to even), a PNG
// entry's from its IHDR; colours 2, 16 or 256 for 1, 4 or 8 bits, else -1.
// "0/0/0/0" for a cursor file, an index outside the directory, or an entry
// whose data is missing, outside the file or neither a bitmap nor a PNG.
std::string IconEntryInfo(const std::string& path, int32_t index);
// The same of a file's bytes already read (or just written).
std::string IconEntryInfoOf(const pix::Bytes& file, int32_t index);

}  // namespace pix::editor
