/*
 * Selects listed items by pixel size, words the answer for a chosen one and decodes its picture.
 * Line indices from the first step are 0-based, while the answer and the decoder take the item
 * number counted from 1, so "12/3" leads to entry 2 of its group.
 */
#include "extract/group_items_by_size.h"

#include "extract/icon_groups.h"

namespace pix::extract {

std::vector<int32_t> LinesOfSize(const GroupListing& listing, int32_t w, int32_t h) {
    std::vector<int32_t> out;
    for (size_t k = 0; k < listing.items.size(); ++k)
        if (listing.items[k].width == w && listing.items[k].height == h) out.push_back(static_cast<int32_t>(k));
    return out;
}

std::string ItemRefAnswer(const ListedItem& item) {
    return std::to_string(item.group) + "/" + std::to_string(item.item);
}

Status DecodeGroupItem(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat, int32_t group,
                       int32_t item, IconDecoder& dec, int16_t& width, int16_t& height, int16_t& bitCount) {
    auto g = ReadGroupAt(lib, cat, group);
    if (!g) return Fail(g.reason());
    if (item < 1 || static_cast<size_t>(item) > g->entries.size()) return Fail("no such item");
    auto loaded = ReadGroupItem(lib, cat, group, *g, static_cast<size_t>(item - 1));
    if (!loaded) return Fail(loaded.reason());
    // A cursor item's image follows its hot spot.
    const Bytes& res = *loaded->resource;
    // For a cursor the image starts after the hot spot, so a resource no longer than that has no
    // picture to decode.
    const size_t start = ImageStart(*g);
    if (res.size() <= start) return Fail("item without an image");
    FoundIconImage img;
    // Positions count from 1 and the end is inclusive: a 1000-byte resource whose image starts at
    // offset 0 gives 1 to 1000.
    img.StartPos = static_cast<int32_t>(start + 1);
    img.EndPos = static_cast<int32_t>(res.size());
    img.IsPng = IsPngItem(res.data() + start, res.size() - start);
    img.Valid = -1;
    int16_t colours = 0;
    if (!dec.DecodeIconItem(res, {img}, 0, width, height, colours, bitCount)) return Fail("cannot decode the item");
    return {};
}

}  // namespace pix::extract
