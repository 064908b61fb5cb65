// The rules of the group-items-by-size dialog without the window: which
// item lines show a size, the group and item a line refers to, and the
// picture of an item read from the open library (cursor items without
// their hot spot, PNG items through the image codec).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extract/basWyDLLlib.h"
#include "extract/icon_decoder.h"
#include "platform/result.h"

namespace pix::extract {

// The lines of `lines` (indices, in order) whose size field, the trimmed
// last nine characters, equals `sizeText` ("016 x 016") numerically.
std::vector<int32_t> LinesOfSize(const std::vector<std::string>& lines, const std::string& sizeText);

// Group number and 1-based item number from a line's reference "Ref ggg-ii".
struct ItemRef {
    int32_t group = 0;
    int32_t item = 0;
};
ItemRef ParseItemRef(const std::string& line);
// The dialog's answer for a line: "12/3".
std::string ItemRefAnswer(const std::string& line);

// Item `item` (1-based) of the group at catalogue position `group`, decoded
// into `dec` (width and height answered); a reason when the group or the
// item cannot be read or decoded.
Status DecodeGroupItem(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat, int32_t group,
                       int32_t item, IconDecoder& dec, int16_t& width, int16_t& height, int16_t& bitCount);

}  // namespace pix::extract
