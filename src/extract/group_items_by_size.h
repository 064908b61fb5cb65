// The rules of the group-items-by-size dialog without the window: which
// listed items have a size, the answer for one, and the
// picture of an item read from the open library (cursor items without
// their hot spot, PNG items through the image codec).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extract/basWyDLLlib.h"
#include "extract/icon_decoder.h"
#include "extract/icon_groups.h"
#include "platform/result.h"

namespace pix::extract {

// The lines of the listing (indices, in order) whose item is w x h pixels.
std::vector<int32_t> LinesOfSize(const GroupListing& listing, int32_t w, int32_t h);

// The dialog's answer for a listed item: "12/3" (group, 1-based item).
std::string ItemRefAnswer(const ListedItem& item);

// Item `item` (1-based) of the group at catalogue position `group`, decoded
// into `dec` (width and height answered); a reason when the group or the
// item cannot be read or decoded.
Status DecodeGroupItem(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat, int32_t group,
                       int32_t item, IconDecoder& dec, int16_t& width, int16_t& height, int16_t& bitCount);

}  // namespace pix::extract
