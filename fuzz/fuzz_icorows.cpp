// Fuzz target for the icon row decoder: the first six bytes choose a layout
// (width, height, depth, colour table, row length, whether the AND rows may
// end early), the rest is the data behind the header. The decoded buffers
// must have the layout's sizes. Run with: ./fuzz.sh 30 fuzz_icorows
//
// Seeds in fuzz/corpus/fuzz_icorows/ were written by
// fuzz/icorows_seeds.py (a 1-bpp, a 4-bpp and a 32-bpp entry).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "iconfile/ico_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    static constexpr int32_t kDepths[] = {1, 4, 8, 24, 32, 16, 0, 2};
    ico::RowLayout layout;
    layout.width = 1 + data[0] % 80;
    layout.height = 1 + data[1] % 80;
    layout.bitCount = kDepths[data[2] & 7];
    layout.tableEntries = layout.bitCount <= 8 ? 1 << (layout.bitCount & 15) : 0;
    if (data[2] & 8) layout.tableEntries = data[3];
    layout.rowBytes = data[4] & 0x80 ? (data[4] & 0x7F) : 0;
    layout.maskMayEndEarly = data[5] & 1;
    auto rows = ico::DecodeEntryRows(std::span<const uint8_t>(data + 6, size - 6), layout);
    if (!rows) return 0;
    const size_t pixels = static_cast<size_t>(layout.width) * layout.height;
    if (rows->bgra.size() != pixels * 4 || rows->mask.size() != pixels) std::abort();
    if (layout.bitCount <= 8 && rows->index.size() != pixels) std::abort();
    if (rows->table.size() != static_cast<size_t>(layout.tableEntries) * 4) std::abort();
    for (uint8_t m : rows->mask)
        if (m > 1) std::abort();
    return 0;
}
