#include "codecs/jpeg_huffman.h"

#include <vector>

namespace jpeg {

void BuildOptimalHuffman(JpegHuffmanTable& table, SymbolCounts& counts) {
    constexpr int kSymbols = 257;
    std::array<int32_t, kSymbols> codeSize{};
    std::array<int32_t, kSymbols> others;
    others.fill(-1);

    // The reserved symbol keeps a code of its own, so no real symbol gets
    // the code made of 1-bits only.
    counts[256] = 1;

    for (;;) {
        // V1: the smallest nonzero count, the larger symbol on ties.
        int32_t c1 = -1;
        int64_t v = INT64_MAX;
        for (int i = 0; i < kSymbols; ++i)
            if (counts[i] && counts[i] <= v) v = counts[i], c1 = i;
        // V2: the next smallest, the larger symbol on ties.
        int32_t c2 = -1;
        v = INT64_MAX;
        for (int i = 0; i < kSymbols; ++i)
            if (counts[i] && counts[i] <= v && i != c1) v = counts[i], c2 = i;
        if (c2 < 0) break;

        counts[c1] += counts[c2];
        counts[c2] = 0;
        ++codeSize[c1];
        while (others[c1] >= 0) {
            c1 = others[c1];
            ++codeSize[c1];
        }
        others[c1] = c2;
        ++codeSize[c2];
        while (others[c2] >= 0) {
            c2 = others[c2];
            ++codeSize[c2];
        }
    }

    // Codes per size; a chain of 257 symbols is at most 256 long.
    std::vector<int32_t> bits(kSymbols + 1, 0);
    int32_t maxSize = 0;
    for (int i = 0; i < kSymbols; ++i) {
        if (codeSize[i]) {
            ++bits[codeSize[i]];
            if (codeSize[i] > maxSize) maxSize = codeSize[i];
        }
    }

    // Bring every code down to 16 bits: two codes of size i leave it, their
    // prefix moves up to i - 1 and a shorter code splits to take the other.
    for (int32_t i = maxSize; i > 16; --i) {
        while (bits[i] > 0) {
            int32_t j = i - 2;
            while (j > 0 && bits[j] == 0) --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }
    // Drop the reserved symbol's code: one of the longest.
    int32_t i = maxSize < 16 ? maxSize : 16;
    while (i > 0 && bits[i] == 0) --i;
    if (i > 0) --bits[i];

    for (int32_t k = 0; k < 16; ++k) table.Bits[static_cast<size_t>(k)] = static_cast<uint8_t>(bits[k + 1]);

    // Symbols in order of their code size before the limit, then by value.
    size_t p = 0;
    table.HuffVal.fill(0);
    for (int32_t size = 1; size <= maxSize; ++size)
        for (int32_t s = 0; s < 256; ++s)
            if (codeSize[s] == size && p < table.HuffVal.size()) table.HuffVal[p++] = static_cast<uint8_t>(s);

    counts.fill(0);
}

bool ExpandHuffmanTable(JpegHuffmanTable& table, int32_t largestSymbol) {
    table.CodeTopBit.fill(0);
    table.Code.fill(-1);
    int32_t total = table.SymbolCount();
    if (total == 0 || total > 256) return false;

    int32_t code = 0;
    size_t k = 0;
    for (int32_t len = 1; len <= 16; ++len) {
        for (int32_t n = 0; n < table.Bits[static_cast<size_t>(len - 1)]; ++n) {
            int32_t sym = table.HuffVal[k++];
            if (sym > largestSymbol) return false;
            if (table.Code[static_cast<size_t>(sym)] != -1) return false;
            table.Code[static_cast<size_t>(sym)] = code;
            table.CodeTopBit[static_cast<size_t>(sym)] = 1 << (len - 1);
            ++code;
        }
        if (code >= (1 << len)) return false;
        code <<= 1;
    }
    return true;
}

}  // namespace jpeg
