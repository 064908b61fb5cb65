// The rows of one bitmap entry: the colour table, the colour (XOR) rows and
// the AND mask rows that follow a BITMAPINFOHEADER, unpacked into plain
// buffers. Every reader of icon and cursor bitmaps goes through here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

namespace ico {

// How an entry's rows are packed. The readers that follow the design's own
// rules (a colour count taken from the directory, a cursor's row length)
// state those rules here instead of reading the rows themselves.
struct RowLayout {
    int32_t width = 0, height = 0;  // 1..kMaxBitmapSide (ico_format.h)
    int32_t bitCount = 0;           // 1, 4, 8 (indices into the table), 24 or 32 (B, G, R[, A])
    int32_t tableEntries = 0;       // colour table entries (4 bytes each) in front of the rows, 0..256
    int64_t rowBytes = 0;           // bytes from one colour row to the next; 0: the 4-byte aligned stride
    bool maskMayEndEarly = false;   // AND rows missing at the end of the data read as opaque
};

// 1 when bit `n` of the byte, counted from the left (0 tests 0x80, 7 tests
// 1), is set; 0 for n outside 0..7. The bit order of 1-bpp rows and masks.
constexpr uint8_t BitFromLeft(uint32_t byte, int32_t n) { return n < 0 || n > 7 ? 0 : (byte >> (7 - n)) & 1; }

// The unpacked rows, in file order (row 0 is the image's bottom row).
struct EntryRows {
    int32_t width = 0, height = 0, bitCount = 0;
    std::vector<uint8_t> table;  // tableEntries * 4 bytes: B, G, R, reserved, as stored
    std::vector<uint8_t> index;  // width * height colour indices (paletted depths only)
    std::vector<uint8_t> bgra;   // width * height * 4: B, G, R, A (A the stored alpha at 32 bpp, else 0);
                                 // an index past the table gives black
    std::vector<uint8_t> mask;   // width * height: 1 transparent, 0 opaque
    bool maskShort = false;      // the data ended inside the AND rows
};

// Unpacks the rows of `layout` from `data`, which starts at the colour table
// (right behind the 40-byte header). Fails, before allocating anything, on a
// layout it cannot read or data too short for the table and colour rows
// (and for the AND rows unless they may end early).
pix::Result<EntryRows> DecodeEntryRows(std::span<const uint8_t> data, const RowLayout& layout);

}  // namespace ico
