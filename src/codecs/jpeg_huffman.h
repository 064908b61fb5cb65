// Huffman tables of the JPEG encoder: the optimal table built from a
// picture's own symbol counts (with the reserved all-ones code kept out) and
// the canonical codes derived from a table's BITS and HUFFVAL lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One DC or AC table. Bits and HuffVal are what a DHT segment carries; the
// code arrays are derived from them by jpeg::ExpandHuffmanTable.
struct JpegHuffmanTable {
    std::array<uint8_t, 16> Bits{};      // number of codes of length 1..16
    std::array<uint8_t, 256> HuffVal{};  // symbols by increasing code length
    std::array<int32_t, 256> CodeTopBit{};  // 2^(length - 1) of a symbol's code, 0 when it has none
    std::array<int32_t, 256> Code{};        // a symbol's code, -1 when it has none

    // Number of symbols in HuffVal (the sum of Bits).
    int32_t SymbolCount() const {
        int32_t n = 0;
        for (uint8_t b : Bits) n += b;
        return n;
    }
    // Code length of a symbol, 0 when it has none.
    int32_t CodeLength(int32_t symbol) const {
        int32_t top = CodeTopBit[static_cast<size_t>(symbol)];
        int32_t len = 0;
        while (top) ++len, top >>= 1;
        return len;
    }
};

namespace jpeg {

// Counts of the symbols 0..255 and of the reserved symbol 256.
using SymbolCounts = std::array<int64_t, 257>;

// Fills Bits and HuffVal with the optimal code lengths for the counts,
// limited to 16 bits, never giving a real symbol an all-ones code. Leaves
// every count at 0.
void BuildOptimalHuffman(JpegHuffmanTable& table, SymbolCounts& counts);

// Derives CodeTopBit and Code from Bits and HuffVal. False ("Bad Huffman
// Table") when the table lists more than 256 or no symbols, a symbol above
// largestSymbol or one twice, or lengths that do not form a prefix code
// without an all-ones code.
bool ExpandHuffmanTable(JpegHuffmanTable& table, int32_t largestSymbol);

}  // namespace jpeg
