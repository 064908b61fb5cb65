// Fuzz target for the group and item readers: the first byte chooses icons
// or cursors, the rest is a group resource followed by item resources; a
// tiny library is not needed, the readers work on the bytes directly, and
// the writers build the group file from what was read.
// Run with: ./fuzz.sh 300 fuzz_icogroup
//
// Seeds in fuzz/corpus/fuzz_icogroup/: group resources with their items cut
// out of the fuzz_pe seeds (the RT_GROUP_ICON / RT_GROUP_CURSOR bytes, then
// the RT_ICON / RT_CURSOR bytes), each behind a 0 (icons) or 1 (cursors).
//
// Each input's work is bounded: inputs above 64 KiB are passed over, and the
// texts of an item (its size check and its list line, several strings each)
// are made for the first 16 items only; the readers and writers take every item.
#include <cstddef>
#include <cstdint>

#include "extract/group_writer.h"
#include "extract/icon_groups.h"
#include "extract/one_image.h"

using namespace pix::extract;

constexpr size_t kMaxInput = 64 * 1024;
constexpr size_t kItemsWithTexts = 16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kMaxInput) return 0;
    const bool cursor = data[0] & 1;
    ++data, --size;
    auto g = ReadGroupResource(data, size, cursor);
    (void)BuildOneImageFile(data, size, cursor);
    (void)GetPngBitDepth(data, size);
    if (!g) return 0;
    // Items follow the group, each taking an equal share of the rest.
    const size_t head = kGroupDirSize + kGroupEntrySize * g->entries.size();
    const size_t rest = size - head;
    const size_t share = rest / g->entries.size();
    LoadedGroup lg;
    lg.group = g.value();
    lg.items.resize(g->entries.size());
    for (size_t i = 0; i < g->entries.size(); ++i) {
        const uint8_t* res = data + head + share * i;
        LoadedItem item;
        item.facts = ReadItemFacts(*g, i, res, share);
        if (i < kItemsWithTexts) {
            (void)SizeCheckMessage(*g, i, item.facts, share);
            (void)GroupItemLine(1, static_cast<int32_t>(i), g->entries[i], g->entryWidths[i], g->entryHeights[i],
                                item.facts);
        }
        item.resource = std::make_shared<const pix::Bytes>(res, res + share);
        lg.items[i] = std::move(item);
    }
    (void)BuildGroupFile(lg);
    for (size_t i = 0; i < lg.items.size(); ++i) (void)BuildGroupItemFile(lg, i);
    return 0;
}
