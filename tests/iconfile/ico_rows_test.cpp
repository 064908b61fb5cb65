// The one decoder of an entry's colour table, colour rows and AND rows:
// each depth's packing, the padding between rows, the loaders' own row
// length, a mask cut short, and the layouts it refuses.
#include <gtest/gtest.h>

#include "iconfile/ico_rows.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A row length of 0 leaves the decoder to pad rows to four bytes; shortMask lets the AND rows stop
// before the picture is complete.
ico::RowLayout Layout(int32_t w, int32_t h, int32_t bpp, int32_t table, int64_t rowBytes = 0, bool shortMask = false) {
    ico::RowLayout l;
    l.width = w, l.height = h, l.bitCount = bpp, l.tableEntries = table, l.rowBytes = rowBytes;
    l.maskMayEndEarly = shortMask;
    return l;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Two table entries of four bytes each: blue, green, red and an unused byte.
const Bytes kBlackWhite = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};

TEST(IcoRows, DepthsAndRows) {
    struct Case {
        const char* name;
        ico::RowLayout layout;
        // The colour table, the colour rows and the AND rows follow one another. In the first case
        // 12 pixels need two bytes, padded to four: 0xA5 0x50 reads as 1010 0101 0101.
        Bytes data;
        // Stays empty at 24 and 32 bits, which have no table to index.
        Bytes index;  // file order, bottom row first
        // Four bytes a pixel with the row padding gone. The table's fourth byte is not carried
        // over: entry {5, 4, 3, 2} comes out as 5, 4, 3, 0. Empty here means that the case does
        // not check it.
        Bytes bgra;
        // One byte a pixel, 1 for transparent. In the last case the second AND row has two of its
        // four bytes, and its set bit is ignored: a row cut short counts as missing.
        Bytes mask;
    } cases[] = {
        {"1 bpp, twelve pixels, bits from the high end",
         Layout(12, 1, 1, 2),
         Cat({kBlackWhite, {0xA5, 0x50, 0, 0}, {0x0F, 0x30, 0, 0}}),
         {1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1},
         {},
         {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1}},
        {"4 bpp, high nibble first",
         Layout(3, 1, 4, 4),
         Cat({Bytes(16, 0), {0x12, 0x30, 0, 0}, {0x20, 0, 0, 0}}),
         {1, 2, 3},
         {},
         {0, 0, 1}},
        {"8 bpp, an index past the table is black",
         Layout(2, 1, 8, 2),
         Cat({{9, 8, 7, 6, 5, 4, 3, 2}, {1, 5, 0, 0}, {0, 0, 0, 0}}),
         {1, 5},
         {5, 4, 3, 0, 0, 0, 0, 0},
         {0, 0}},
        {"24 bpp rows padded to four bytes, bottom row first",
         Layout(1, 2, 24, 0),
         Cat({{1, 2, 3, 0xEE}, {4, 5, 6, 0xEE}, {0x80, 0, 0, 0}, {0, 0, 0, 0}}),
         {},
         {1, 2, 3, 0, 4, 5, 6, 0},
         {1, 0}},
        {"32 bpp keeps the stored alpha",
         Layout(2, 1, 32, 0),
         Cat({{1, 2, 3, 0x80, 4, 5, 6, 0}, {0x40, 0, 0, 0}}),
         {},
         {1, 2, 3, 0x80, 4, 5, 6, 0},
         {0, 1}},
        {"a row length of the caller's own (4 * 3 + 3 bytes)",
         Layout(3, 2, 32, 0, 15),
         Cat({Bytes(12, 1), Bytes(3, 0xEE), Bytes(12, 2), Bytes(3, 0xEE), Bytes(8, 0)}),
         {},
         Cat({Bytes(12, 1), Bytes(12, 2)}),
         {0, 0, 0, 0, 0, 0}},
        {"AND rows missing at the end read as opaque when allowed",
         Layout(1, 2, 24, 0, 0, true),
         Cat({{1, 2, 3, 0}, {4, 5, 6, 0}, {0x80, 0, 0, 0}, {0x80, 0}}),
         {},
         {1, 2, 3, 0, 4, 5, 6, 0},
         {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = ico::DecodeEntryRows(c.data, c.layout);
        ASSERT_TRUE(rows.ok()) << rows.reason();
        EXPECT_EQ(rows->index, c.index);
        if (!c.bgra.empty()) {
            EXPECT_EQ(rows->bgra, c.bgra);
        }
        EXPECT_EQ(rows->mask, c.mask);
        EXPECT_EQ(rows->maskShort, c.layout.maskMayEndEarly);
        EXPECT_EQ(rows->table.size(), static_cast<size_t>(c.layout.tableEntries) * 4);
    }
}

TEST(IcoRows, Refusals) {
    // The content is all zeros, so the layout and the number of bytes shown decide each refusal.
    const Bytes plenty(4096, 0);
    struct Case {
        const char* name;
        ico::RowLayout layout;
        // A row of one 24-bit pixel takes 4 bytes, so two colour rows need 8 and 7 is one short.
        // With 12 there is room for one AND row of the two.
        size_t bytes;
        const char* reason;
    } cases[] = {
        {"16 bpp", Layout(4, 4, 16, 0), 4096, "unsupported bit count"},
        {"no width", Layout(0, 4, 8, 256), 4096, "bitmap size out of range"},
        {"too tall", Layout(4, 1025, 1, 2), 4096, "bitmap size out of range"},
        {"a table of 257 colours", Layout(4, 4, 8, 257), 4096, "color table size out of range"},
        {"rows shorter than their pixels", Layout(8, 1, 24, 0, 20), 4096, "row length out of range"},
        {"colour rows past the end", Layout(1, 2, 24, 0), 7, "bitmap data runs past the end of the file"},
        {"AND rows past the end when they must be whole", Layout(1, 2, 24, 0), 12,
         "bitmap data runs past the end of the file"},
    };
    for (const Case& c : cases) {
        auto rows = ico::DecodeEntryRows(std::span<const uint8_t>(plenty.data(), c.bytes), c.layout);
        ASSERT_FALSE(rows.ok()) << c.name;
        EXPECT_EQ(rows.reason(), c.reason) << c.name;
    }
}

}  // namespace
