// One directory entry of an icon file as "width/height/colours/bpp" (the
// text the multi-item writers compare depths with), without decoding it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bytes.h"

namespace pix::editor {

// Entry `index` (0-based) of an icon file: a bitmap entry's size
// and depth from its BITMAPINFOHEADER (height halved, halves to even), a PNG
// entry's from its IHDR; colours 2, 16 or 256 for 1, 4 or 8 bits, else -1.
// "0/0/0/0" for a cursor file, an index outside the directory, or an entry
// whose data is missing, outside the file or neither a bitmap nor a PNG.
// `file` holds the file's bytes as read (its header, directory and items
// where they lie: ico::ReadIconFileParts) or as just written.
std::string IconEntryInfoOf(const pix::Bytes& file, int32_t index);

}  // namespace pix::editor
