/*
 * Turns quantised 8x8 blocks held per component into a baseline JPEG stream with Huffman tables
 * fitted to the picture. The constructor prepares the zigzag order and base tables, from which
 * setQuality derives the quantisation tables. AppendBlock stores each block as a DC value, a mask
 * and packed AC values, counting AC symbols on the way. SaveJPG calls EncodeToBytes, which runs
 * WriteStream: it first builds the Huffman tables from the counts, then writes headers and scans
 * into OutBuffer at OutPos. The counting pass and the coding pass must visit the same blocks in
 * the same order, or a symbol could lack a code.
 */
#include "codecs/clsJPG.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "codecs/jpeg_internal.h"
#include "platform/fileio.h"
#include "platform/paths.h"

using namespace jpeg_detail;

namespace {

// T.81 Table K.1 and K.2, rows from the top, columns from the left.
constexpr int16_t kLuminance[8][8] = {
    {16, 11, 10, 16, 24, 40, 51, 61},     {12, 12, 14, 19, 26, 58, 60, 55},
    {14, 13, 16, 24, 40, 57, 69, 56},     {14, 17, 22, 29, 51, 87, 80, 62},
    {18, 22, 37, 56, 68, 109, 103, 77},   {24, 35, 55, 64, 81, 104, 113, 92},
    {49, 64, 78, 87, 103, 121, 120, 101}, {72, 92, 95, 98, 112, 100, 103, 99}};
constexpr int16_t kChrominance[8][8] = {
    {17, 18, 24, 47, 99, 99, 99, 99}, {18, 21, 26, 66, 99, 99, 99, 99}, {24, 26, 56, 99, 99, 99, 99, 99},
    {47, 66, 99, 99, 99, 99, 99, 99}, {99, 99, 99, 99, 99, 99, 99, 99}, {99, 99, 99, 99, 99, 99, 99, 99},
    {99, 99, 99, 99, 99, 99, 99, 99}, {99, 99, 99, 99, 99, 99, 99, 99}};

}  // namespace

// ------------------------------------------------------------------ set-up

clsJPG::clsJPG() {
    // InitTables has to come first, because setQuality scales the base tables and reads the zigzag
    // order and AAN factors it fills.
    InitTables();
    setGrayscale(false);
    setQuality(75);
}

clsJPG::~clsJPG() { ClearUp(); }

// shrink_to_fit asks for the memory to be given back as well, since clear alone keeps the capacity
// of what may be a large picture. The stored component blocks are not touched.
void clsJPG::ClearUp() {
    OutBuffer.clear();
    OutBuffer.shrink_to_fit();
    OutPos = 0;
}

void clsJPG::InitTables() {
    // Walk the anti-diagonals from (0, 0): up-right on even ones, down-left on odd ones.
    int32_t pos = 0;
    // s is x + y, so s runs over the 15 anti-diagonals, and lo and hi clip y to the block: for s =
    // 9, y stays within 2 to 7. The array is indexed [x][y], column first, so ZigZag[1][0] is 1
    // and ZigZag[0][1] is 2.
    for (int s = 0; s <= 14; ++s) {
        int lo = std::max(0, s - 7), hi = std::min(s, 7);
        if (s % 2 == 0) {
            for (int y = hi; y >= lo; --y) ZigZag[s - y][y] = pos++;
        } else {
            for (int y = lo; y <= hi; ++y) ZigZag[s - y][y] = pos++;
        }
    }
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The source tables are indexed row first and ZigZag column first, hence the swapped
            // subscripts. The 11 in row 0, column 1 lands at position 1 and the 12 in row 1,
            // column 0 at position 2. Everything derived from these arrays stays in zigzag order,
            // which is also the order in the file.
            BaseLuminance[static_cast<size_t>(ZigZag[x][y])] = kLuminance[y][x];
            BaseChrominance[static_cast<size_t>(ZigZag[x][y])] = kChrominance[y][x];
        }
    }
    // Per-frequency factors of the AAN fast DCT, kept as reciprocals so that CheckQuantTable can
    // fold them into the divisors. For k = 0 the factor is 1 / (2 x sqrt 2), about 0.354, so two
    // of them multiply to 0.125.
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 8; ++k) {
        double a = k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * pi / 16.0);
        AanScale[static_cast<size_t>(k)] = 1.0 / (2.0 * std::sqrt(2.0) * a);
    }
}

// Values outside 1 to 100 are ignored and the earlier quality stays. Quality 50 gives scale 100
// and leaves the base tables as they are; lower values coarsen them and higher ones refine them.
void clsJPG::setQuality(int32_t vData) {
    if (vData < 1 || vData > 100) return;
    QualityValue = vData;
    double scale = vData < 50 ? std::nearbyint(5000.0 / vData) : 200.0 - 2.0 * vData;
    for (size_t k = 0; k < 64; ++k) {
        // At quality 75 the scale is 50, so a base value of 16 becomes 850 / 100 = 8.5, which
        // nearbyint takes to 8 in the default half-to-even mode. At quality 100 the result rounds
        // to 0, and the clamp lifts it to 1 to avoid a division by zero. The upper bound of 255
        // keeps each entry in one byte.
        double lum = std::nearbyint((BaseLuminance[k] * scale + 50.0) / 100.0);
        double chr = std::nearbyint((BaseChrominance[k] * scale + 50.0) / 100.0);
        QuantTables[0].Values[k] = static_cast<int16_t>(std::clamp(lum, 1.0, 255.0));
        QuantTables[1].Values[k] = static_cast<int16_t>(std::clamp(chr, 1.0, 255.0));
    }
    CheckQuantTable(0);
    CheckQuantTable(1);
}

// Refreshes the divisors from Values, so it must run after each change to a table. It throws on an
// entry outside 1 to 255; the clamp in setQuality keeps its own tables within that range.
void clsJPG::CheckQuantTable(int slot) {
    JpegQuantTable& t = QuantTables[static_cast<size_t>(slot)];
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            size_t k = static_cast<size_t>(ZigZag[x][y]);
            int v = t.Values[k];
            if (v < 1 || v > 255) throw JpegError(1, "Bad Quantization Table");
            // Despite the name this is a reciprocal, to be multiplied by. With a DC entry of 8 it
            // is 0.125 / 8 = 0.015625.
            t.Divisors[k] = static_cast<float>(AanScale[static_cast<size_t>(x)] * AanScale[static_cast<size_t>(y)] / v);
        }
    }
}

void clsJPG::setComment(const std::string& value) {
    // The segment's 16-bit length also counts its own two bytes, so 65535 - 2 = 65533 bytes of
    // text is the most that fits. The limit applies to the converted text, whose byte count can
    // differ from that of the UTF-8 input.
    if (pix::Utf8ToCp1252(value).size() > 65533) throw JpegError(1, "Illegal Comment Length");
    CommentText = value;
}

// The flag must be set before SetSampling, which reads it to choose between one and three
// components. Colour sampling falls back to 1 x 1, and blocks already stored are dropped.
void clsJPG::setGrayscale(bool inVal) {
    GrayscaleFlag = inVal;
    SetSampling(1, 1);
}

// Factors outside 1 to 4 leave everything unchanged. Otherwise the components are rebuilt empty
// and Sampled is cleared, so EncodeToBytes refuses to run until a picture has been sampled again.
// In grayscale h and v are checked but not used.
void clsJPG::SetSampling(int32_t h, int32_t v) {
    if (h < 1 || h > 4 || v < 1 || v > 4) return;
    Components.clear();
    Sampled = false;
    if (GrayscaleFlag) {
        ComponentCount = 1;
        Components.resize(1);
        Components[0].HSampling = 1;
        Components[0].VSampling = 1;
        Components[0].QuantTable = 0;
    } else {
        ComponentCount = 3;
        Components.resize(3);
        Components[0].HSampling = h;
        Components[0].VSampling = v;
        Components[0].QuantTable = 0;
        for (size_t c = 1; c < 3; ++c) {
            Components[c].HSampling = 1;
            Components[c].VSampling = 1;
            Components[c].QuantTable = 1;
        }
    }
    // HMax and VMax set the MCU size: with 2 x 2 on the first component an MCU covers 16 x 16
    // pixels.
    HMax = VMax = 1;
    for (const JpegComponent& c : Components) {
        HMax = std::max(HMax, c.HSampling);
        VMax = std::max(VMax, c.VSampling);
    }
}

// ------------------------------------------------------------ block store

void JpegComponent::ClearBlocks() {
    // The symbol counts must be reset together with the blocks, because AppendBlock only adds to
    // them and the Huffman tables are built from them.
    Dc.clear();
    AcMask.clear();
    AcValues.clear();
    AcCounts.fill(0);
}

// Bit k of the mask marks a nonzero coefficient at zigzag position k, and values holds just those
// coefficients in rising position. Bit 0 is dropped because the DC value is stored apart. The
// caller must supply one value for each remaining bit; with an empty mask the pointer is not read.
void JpegComponent::AppendBlock(int16_t dc, uint64_t mask, const int16_t* values) {
    mask &= ~uint64_t{1};
    Dc.push_back(dc);
    AcMask.push_back(mask);
    const size_t n = static_cast<size_t>(std::popcount(mask));
    const size_t at = AcValues.size();
    AcValues.resize(at + n);
    if (n) std::memcpy(AcValues.data() + at, values, n * sizeof(int16_t));
    // AC symbols: sixteen zeros as ZRL, then run x 16 + size; EOB unless position 63 is nonzero.
    int last = 0;
    // m &= m - 1 clears the lowest set bit, so the loop visits only nonzero positions. A value at
    // position 40 after one at 4 has a run of 35: two ZRL symbols are counted, then a run of 3.
    // EncodeBlock must emit exactly these symbols.
    for (uint64_t m = mask; m; m &= m - 1) {
        const int k = std::countr_zero(m);
        int run = k - last - 1;
        last = k;
        AcCounts[0xF0] += run >> 4;
        run &= 15;
        ++AcCounts[static_cast<size_t>(run * 16 + SizeOf(*values++))];
    }
    if (last != 63) ++AcCounts[0];
}

// Packs a full block of 64 zigzag coefficients into the mask form; position 0 is passed on as the
// DC value.
void JpegComponent::AppendBlock(const int16_t* zigzag) {
    uint64_t mask = 0;
    int16_t values[64];
    int n = 0;
    for (int k = 1; k < 64; ++k)
        if (zigzag[k]) mask |= uint64_t{1} << k, values[n++] = zigzag[k];
    AppendBlock(zigzag[0], mask, values);
}

std::vector<int16_t> JpegComponent::Expanded() const {
    // Reverses the packing into 64 zigzag entries per block. The output starts as zeros, so only
    // nonzero positions are written, and v runs on across blocks because their values lie back to
    // back.
    std::vector<int16_t> out(BlockCount() * 64, 0);
    const int16_t* v = AcValues.data();
    for (size_t b = 0; b < BlockCount(); ++b) {
        int16_t* block = out.data() + b * 64;
        block[0] = Dc[b];
        for (uint64_t m = AcMask[b]; m; m &= m - 1) block[std::countr_zero(m)] = *v++;
    }
    return out;
}

// ------------------------------------------------------------------ coding

std::vector<std::vector<int>> clsJPG::GroupScans() const {
    // Groups neighbouring components into scans of at most three components and ten blocks per
    // MCU, the limit JPEG sets for interleaving. Factors 4 x 2, 1 x 1 and 1 x 1 total 10 and share
    // a scan. With 3 x 3 the first two reach 10 and the third gets its own. A component above 10,
    // such as 4 x 4, is coded alone, where the limit does not apply.
    std::vector<std::vector<int>> scans;
    int n = static_cast<int>(Components.size());
    int i = 0;
    while (i < n) {
        std::vector<int> scan{i};
        int sum = Components[static_cast<size_t>(i)].HSampling * Components[static_cast<size_t>(i)].VSampling;
        ++i;
        while (i < n && scan.size() < 3) {
            int add = Components[static_cast<size_t>(i)].HSampling * Components[static_cast<size_t>(i)].VSampling;
            if (sum + add > 10) break;
            sum += add;
            scan.push_back(i++);
        }
        scans.push_back(std::move(scan));
    }
    return scans;
}

// Calls visit(component, block index, its first AC value) in the MCU order
// of an interleaved scan; a dummy block has the index -1 and no values.
template <typename Visit>
void clsJPG::VisitInterleaved(const std::vector<int>& scanComps, Visit&& visit) const {
    // Rounded up so that a partial MCU at the right or bottom edge is still coded. A width of 17
    // with HMax = 2 gives (17 + 15) / 16 = 2 MCUs across.
    const int32_t mcusAcross = (ImageWidth + 8 * HMax - 1) / (8 * HMax);
    const int32_t mcusDown = (ImageHeight + 8 * VMax - 1) / (8 * VMax);
    struct Geometry {
        int32_t blocksAcross, blocksDown;
        std::vector<size_t> firstValue;  // per block, its first entry in AcValues
    };
    std::vector<Geometry> geo;
    for (int c : scanComps) {
        const JpegComponent& comp = Components[static_cast<size_t>(c)];
        // The component's own size, rounded up, can need fewer blocks than the MCUs hold. At width
        // 17 with horizontal factor 2 the first component has 17 samples, so 3 blocks, while two
        // MCUs have 4 columns; the fourth is a dummy. The product is taken in 64 bits to avoid
        // overflow.
        int32_t wc = static_cast<int32_t>((static_cast<int64_t>(ImageWidth) * comp.HSampling + HMax - 1) / HMax);
        int32_t hc = static_cast<int32_t>((static_cast<int64_t>(ImageHeight) * comp.VSampling + VMax - 1) / VMax);
        Geometry g{RoundUp8(wc) / 8, RoundUp8(hc) / 8, {}};
        // Values are packed with no fixed stride and MCU order jumps between block rows, so a
        // running sum of the mask bit counts is needed to find where each block's values begin.
        g.firstValue.resize(comp.BlockCount());
        size_t at = 0;
        for (size_t b = 0; b < comp.BlockCount(); ++b) {
            g.firstValue[b] = at;
            at += static_cast<size_t>(std::popcount(comp.AcMask[b]));
        }
        geo.push_back(std::move(g));
    }
    for (int32_t my = 0; my < mcusDown; ++my) {
        for (int32_t mx = 0; mx < mcusAcross; ++mx) {
            for (size_t i = 0; i < scanComps.size(); ++i) {
                const JpegComponent& comp = Components[static_cast<size_t>(scanComps[i])];
                for (int32_t v = 0; v < comp.VSampling; ++v) {
                    for (int32_t h = 0; h < comp.HSampling; ++h) {
                        int32_t col = mx * comp.HSampling + h;
                        int32_t row = my * comp.VSampling + v;
                        // Blocks are stored row by row with blocksAcross per row. The column must
                        // be tested as well as the index, or a dummy past the right edge would
                        // pick up the first block of the next row.
                        const size_t index = static_cast<size_t>(row) * static_cast<size_t>(geo[i].blocksAcross) +
                                             static_cast<size_t>(col);
                        if (col < geo[i].blocksAcross && row < geo[i].blocksDown && index < comp.BlockCount())
                            visit(static_cast<int>(i), static_cast<ptrdiff_t>(index),
                                  comp.AcValues.data() + geo[i].firstValue[index]);
                        else
                            visit(static_cast<int>(i), ptrdiff_t{-1}, static_cast<const int16_t*>(nullptr));
                    }
                }
            }
        }
    }
}

int64_t clsJPG::OptimizeHuffmanTables(const std::vector<int>& order, const std::vector<int>& dcSlot,
                                      const std::vector<int>& acSlot, int first, int last) {
    // Builds the optimal tables for the slots used by entries first to last and returns the
    // estimated size of the coded data in bytes, or -1 if a table cannot be expanded. dcSlot and
    // acSlot are indexed by position in order, not by component number.
    std::array<jpeg::SymbolCounts, 4> dcCounts{}, acCounts{};
    std::array<bool, 4> dcUsed{}, acUsed{};
    for (int i = first; i <= last; ++i) {
        dcUsed[static_cast<size_t>(dcSlot[static_cast<size_t>(i)])] = true;
        acUsed[static_cast<size_t>(acSlot[static_cast<size_t>(i)])] = true;
    }

    // The AC symbols were counted as the blocks were stored; the DC symbols
    // depend on the order the scans code the blocks in.
    for (const std::vector<int>& scan : GroupScans()) {
        std::vector<int> comps;
        for (int si : scan) {
            const int c = order[static_cast<size_t>(si)];
            comps.push_back(c);
            const JpegComponent& comp = Components[static_cast<size_t>(c)];
            jpeg::SymbolCounts& ac = acCounts[static_cast<size_t>(acSlot[static_cast<size_t>(si)])];
            for (size_t s = 0; s < 256; ++s) ac[s] += comp.AcCounts[s];
        }
        // In both cases coding follows storage order and has no dummy blocks, so the stored DC
        // values can be walked directly. The predictor starts at 0 for each component in each
        // scan, as it does in the coding pass.
        if (scan.size() == 1 || (HMax == 1 && VMax == 1)) {
            // Each component's blocks in storage order.
            for (size_t i = 0; i < scan.size(); ++i) {
                const JpegComponent& comp = Components[static_cast<size_t>(comps[i])];
                jpeg::SymbolCounts& dc = dcCounts[static_cast<size_t>(dcSlot[static_cast<size_t>(scan[i])])];
                int32_t pred = 0;
                for (int16_t v : comp.Dc) {
                    ++dc[static_cast<size_t>(SizeOf(v - pred))];
                    pred = v;
                }
            }
        } else {
            // Subsampled scans change the block order and with it the DC differences, so this goes
            // through the same visitor as EncodeScanInterleaved. A dummy block leaves the
            // predictor alone.
            std::vector<int32_t> pred(comps.size(), 0);
            VisitInterleaved(comps, [&](int i, ptrdiff_t block, const int16_t*) {
                size_t si = static_cast<size_t>(scan[static_cast<size_t>(i)]);
                jpeg::SymbolCounts& dc = dcCounts[static_cast<size_t>(dcSlot[si])];
                if (block >= 0) {
                    const int16_t v = Components[static_cast<size_t>(comps[static_cast<size_t>(i)])].Dc[static_cast<size_t>(block)];
                    ++dc[static_cast<size_t>(SizeOf(v - pred[static_cast<size_t>(i)]))];
                    pred[static_cast<size_t>(i)] = v;
                } else {
                    // A dummy block: DC difference 0, then an end of block.
                    ++dc[0];
                    ++acCounts[static_cast<size_t>(acSlot[si])][0];
                }
            });
        }
    }

    int64_t totalBits = 0;
    for (size_t slot = 0; slot < 4; ++slot) {
        if (dcUsed[slot]) {
            // The size sum below reads this copy, so it does not depend on what the builder does
            // with the array it is given.
            jpeg::SymbolCounts copy = dcCounts[slot];
            jpeg::BuildOptimalHuffman(DcTables[slot], dcCounts[slot]);
            if (!jpeg::ExpandHuffmanTable(DcTables[slot], 11)) return -1;
            for (int s = 0; s <= 11; ++s)
                if (copy[static_cast<size_t>(s)])
                    totalBits += copy[static_cast<size_t>(s)] * (DcTables[slot].CodeLength(s) + s);
        }
        if (acUsed[slot]) {
            jpeg::SymbolCounts copy = acCounts[slot];
            jpeg::BuildOptimalHuffman(AcTables[slot], acCounts[slot]);
            if (!jpeg::ExpandHuffmanTable(AcTables[slot], 255)) return -1;
            for (int s = 0; s <= 255; ++s)
                if (copy[static_cast<size_t>(s)])
                    totalBits += copy[static_cast<size_t>(s)] * (AcTables[slot].CodeLength(s) + s % 16);
        }
    }
    // Packed codes for the coding pass.
    for (size_t slot = 0; slot < 2; ++slot) {
        // Each entry holds the code above bit 8 and its length in the low byte, so code 110 of
        // length 3 becomes 0x603. A symbol without a code gets 0, which would write no code bits.
        // Only slots 0 and 1 are packed, the two the scans use.
        for (int s = 0; s < 256; ++s) {
            const JpegHuffmanTable& d = DcTables[slot];
            const JpegHuffmanTable& a = AcTables[slot];
            DcCodes[slot][static_cast<size_t>(s)] =
                d.Code[static_cast<size_t>(s)] >= 0
                    ? (static_cast<uint32_t>(d.Code[static_cast<size_t>(s)]) << 8) | static_cast<uint32_t>(d.CodeLength(s))
                    : 0;
            AcCodes[slot][static_cast<size_t>(s)] =
                a.Code[static_cast<size_t>(s)] >= 0
                    ? (static_cast<uint32_t>(a.Code[static_cast<size_t>(s)]) << 8) | static_cast<uint32_t>(a.CodeLength(s))
                    : 0;
        }
    }
    return (totalBits + 7) / 8;
}

// ------------------------------------------------------------- bit writer

inline void clsJPG::PutBits(uint32_t bits, int count) {
    // Appends count bits, which must have nothing set above them. Up to 31 bits can be waiting, so
    // a code of 27 bits brings the total to 58. Bits already written may linger higher up, and the
    // cast to 32 bits drops them. There is no bounds check: the caller must have reserved room, up
    // to 8 bytes for a word that is all 0xFF.
    BitBuffer = (BitBuffer << count) | bits;
    BitCount += count;
    if (BitCount >= 32) {
        BitCount -= 32;
        const uint32_t word = static_cast<uint32_t>(BitBuffer >> BitCount);
        uint8_t* out = OutBuffer.data() + OutPos;
        // No byte of the word is 0xFF (no zero byte in its complement): four bytes at once.
        if ((((~word) - 0x01010101u) & word & 0x80808080u) == 0) {
            out[0] = static_cast<uint8_t>(word >> 24);
            out[1] = static_cast<uint8_t>(word >> 16);
            out[2] = static_cast<uint8_t>(word >> 8);
            out[3] = static_cast<uint8_t>(word);
            OutPos += 4;
            return;
        }
        // A 0xFF in coded data is followed by a zero byte so that a decoder does not take it for a
        // marker: 12 FF 34 56 is written as 12 FF 00 34 56.
        for (int shift = 24; shift >= 0; shift -= 8) {
            uint8_t b = static_cast<uint8_t>(word >> shift);
            OutBuffer[OutPos++] = b;
            if (b == 0xFF) OutBuffer[OutPos++] = 0;
        }
    }
}

// Must end each scan before the next marker, as bits still waiting would otherwise be lost. With
// 13 bits waiting, 3 ones are added and two bytes go out; the outer % 8 makes the padding 0 when
// the count is already whole.
void clsJPG::FlushBitBuffer() {
    // Fill the last byte with 1-bits, then write out every whole byte.
    int pad = (8 - BitCount % 8) % 8;
    BitBuffer = (BitBuffer << pad) | ((1u << pad) - 1);
    BitCount += pad;
    while (BitCount >= 8) {
        BitCount -= 8;
        uint8_t b = static_cast<uint8_t>(BitBuffer >> BitCount);
        OutBuffer[OutPos++] = b;
        if (b == 0xFF) OutBuffer[OutPos++] = 0;
    }
    BitBuffer = 0;
}

inline void clsJPG::EncodeBlock(int32_t dc, uint64_t mask, const int16_t* values, int32_t& predictor,
                                const uint32_t* dcCodes, const uint32_t* acCodes) {
    // DC: the size of the difference, then its low bits (of difference - 1 when negative).
    int32_t diff = dc - predictor;
    predictor = dc;
    {
        int s = SizeOf(diff);
        // Subtracting 1 from a negative difference gives the JPEG form: -3 has size 2 and (-4 & 3)
        // = 00, while 3 is sent as 11. A difference of 0 has size 0 and adds no bits.
        uint32_t extra = static_cast<uint32_t>(diff < 0 ? diff - 1 : diff) & ((1u << s) - 1);
        uint32_t e = dcCodes[s];
        PutBits(((e >> 8) << s) | extra, static_cast<int>(e & 0xFF) + s);
    }
    // AC: runs of zeros and values; sixteen zeros as ZRL; EOB when the block ends in zeros.
    int last = 0;
    for (uint64_t m = mask; m; m &= m - 1) {
        const int k = std::countr_zero(m);
        int run = k - last - 1;
        last = k;
        // ZRL is sent only when a nonzero value follows. Zeros at the end of the block never reach
        // this loop and are covered by the single EOB.
        while (run > 15) {
            uint32_t z = acCodes[0xF0];
            PutBits(z >> 8, static_cast<int>(z & 0xFF));
            run -= 16;
        }
        const int32_t v = *values++;
        int s = SizeOf(v);
        uint32_t extra = static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << s) - 1);
        uint32_t e = acCodes[run * 16 + s];
        PutBits(((e >> 8) << s) | extra, static_cast<int>(e & 0xFF) + s);
    }
    if (last != 63) {
        uint32_t e = acCodes[0];
        PutBits(e >> 8, static_cast<int>(e & 0xFF));
    }
}

// ----------------------------------------------------------------- segments

void clsJPG::EnsureRoom(size_t n) {
    // Keeps n bytes free beyond OutPos, at least doubling when it grows so that repeated calls
    // stay cheap. Growth can move the storage, so no pointer into OutBuffer may be held across a
    // call.
    if (OutBuffer.size() - OutPos < n) OutBuffer.resize(std::max(OutBuffer.size() * 2, OutPos + n));
}

// Goes straight to the buffer, not through the bit writer, so the 0xFF is not stuffed. Any scan in
// progress must have been flushed first.
void clsJPG::WriteMarker(uint8_t code) {
    EnsureRoom(2);
    PutByte(0xFF);
    PutByte(code);
}

void clsJPG::WriteJFIFHeader() {
    static constexpr uint8_t kApp0[18] = {0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                                          0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    EnsureRoom(sizeof kApp0);
    for (uint8_t b : kApp0) PutByte(b);
}

// Expects text already converted to one byte per character. The length field counts itself but not
// the marker, so 5 characters give 7.
void clsJPG::WriteComment(const std::string& cp1252) {
    EnsureRoom(cp1252.size() + 4);
    WriteMarker(0xFE);
    PutWord(static_cast<uint32_t>(cp1252.size() + 2));
    for (char ch : cp1252) PutByte(static_cast<uint8_t>(ch));
}

void clsJPG::WriteQuantTable(int slot) {
    const JpegQuantTable& t = QuantTables[static_cast<size_t>(slot)];
    for (int16_t v : t.Values)
        if (v > 255) throw JpegError(1, "Illegal precision in Quantization Table");
    // 69 bytes are the marker (2), the length (2), the slot byte (1) and 64 entries. Values is
    // already in zigzag order, as the file requires.
    EnsureRoom(69);
    WriteMarker(0xDB);
    size_t lengthAt = OutPos;
    PutWord(0);
    PutByte(static_cast<uint8_t>(slot));
    for (int16_t v : t.Values) PutByte(static_cast<uint8_t>(v));
    // The length is filled in once the segment is complete; it leaves out the marker and comes to
    // 67 here.
    uint32_t len = static_cast<uint32_t>(OutPos - lengthAt);
    OutBuffer[lengthAt] = static_cast<uint8_t>(len >> 8);
    OutBuffer[lengthAt + 1] = static_cast<uint8_t>(len);
}

void clsJPG::WriteFrameHeader(uint8_t code) {
    // Ten fixed bytes plus three per component; the length field omits the two marker bytes,
    // giving 17 for three components. Height is written before width.
    EnsureRoom(10 + 3 * Components.size());
    WriteMarker(code);
    PutWord(static_cast<uint32_t>(8 + 3 * ComponentCount));
    PutByte(static_cast<uint8_t>(Precision));
    PutWord(static_cast<uint32_t>(ImageHeight));
    PutWord(static_cast<uint32_t>(ImageWidth));
    PutByte(static_cast<uint8_t>(ComponentCount));
    for (const JpegComponent& c : Components) {
        PutByte(static_cast<uint8_t>(c.Id));
        PutByte(static_cast<uint8_t>(c.HSampling * 16 + c.VSampling));
        PutByte(static_cast<uint8_t>(c.QuantTable));
    }
}

void clsJPG::WriteHuffmanTable(int slot, bool ac) {
    const JpegHuffmanTable& t = ac ? AcTables[static_cast<size_t>(slot)] : DcTables[static_cast<size_t>(slot)];
    int32_t n = t.SymbolCount();
    // 21 bytes are the marker, the length, the table byte and the 16 counts of codes per length;
    // the n symbols follow. The high half of the table byte is 1 for an AC table.
    EnsureRoom(static_cast<size_t>(21 + n));
    WriteMarker(0xC4);
    size_t lengthAt = OutPos;
    PutWord(0);
    PutByte(static_cast<uint8_t>((ac ? 0x10 : 0x00) | slot));
    for (uint8_t b : t.Bits) PutByte(b);
    for (int32_t i = 0; i < n; ++i) PutByte(t.HuffVal[static_cast<size_t>(i)]);
    uint32_t len = static_cast<uint32_t>(OutPos - lengthAt);
    OutBuffer[lengthAt] = static_cast<uint8_t>(len >> 8);
    OutBuffer[lengthAt + 1] = static_cast<uint8_t>(len);
}

void clsJPG::WriteScanHeader(const std::vector<int>& comps) {
    EnsureRoom(8 + 2 * comps.size());
    WriteMarker(0xDA);
    PutWord(static_cast<uint32_t>(6 + 2 * comps.size()));
    PutByte(static_cast<uint8_t>(comps.size()));
    for (int c : comps) {
        // Component 0 uses Huffman slot 0 and the others slot 1. The same choice is made in
        // WriteStream, WriteScan and EncodeScanInterleaved, and all must agree or the decoder
        // reads with the wrong tables.
        int slot = c == 0 ? 0 : 1;
        PutByte(static_cast<uint8_t>(Components[static_cast<size_t>(c)].Id));
        PutByte(static_cast<uint8_t>(slot * 16 + slot));
    }
    // These three bytes select coefficients 0 to 63 with no successive approximation, the values a
    // baseline scan must have.
    PutByte(0x00);
    PutByte(0x3F);
    PutByte(0x00);
}

// Room for one block at the worst: 64 codes of up to 27 bits, every byte stuffed.
constexpr size_t kBlockRoom = 512;

// Codes one component in storage order, without dummy blocks even when it is subsampled. The
// Huffman codes must have been packed by OptimizeHuffmanTables beforehand.
void clsJPG::EncodeScanSingle(int comp, int dcSlot, int acSlot) {
    WriteScanHeader({comp});
    ResetBitBuffer();
    int32_t predictor = 0;
    const JpegComponent& c = Components[static_cast<size_t>(comp)];
    const uint32_t* dc = DcCodes[static_cast<size_t>(dcSlot)].data();
    const uint32_t* ac = AcCodes[static_cast<size_t>(acSlot)].data();
    const int16_t* values = c.AcValues.data();
    for (size_t b = 0; b < c.BlockCount(); ++b) {
        // Reserved before each block because PutBits does not check. 64 codes of 27 bits make 216
        // bytes, or 432 when all are stuffed, which leaves space for bits still waiting from the
        // block before.
        EnsureRoom(kBlockRoom);
        EncodeBlock(c.Dc[b], c.AcMask[b], values, predictor, dc, ac);
        values += std::popcount(c.AcMask[b]);
    }
    // At most 31 bits are left, so four bytes after padding and eight with stuffing.
    EnsureRoom(16);
    FlushBitBuffer();
}

void clsJPG::EncodeScanInterleaved(const std::vector<int>& comps) {
    WriteScanHeader(comps);
    std::vector<int32_t> predictor(comps.size(), 0);
    ResetBitBuffer();
    // Without subsampling an MCU is one block per component, so the blocks can be read straight
    // through, with no position lookup and no dummies.
    const bool allSingle = HMax == 1 && VMax == 1;
    if (allSingle) {
        // One block of each component at the same position per MCU.
        const size_t n = comps.size();
        std::vector<const JpegComponent*> cs(n);
        std::vector<const int16_t*> values(n);
        size_t total = SIZE_MAX;
        for (size_t i = 0; i < n; ++i) {
            cs[i] = &Components[static_cast<size_t>(comps[i])];
            values[i] = cs[i]->AcValues.data();
            // The smallest block count bounds the loop, so no component is read past its end.
            total = std::min(total, cs[i]->BlockCount());
        }
        for (size_t b = 0; b < total; ++b) {
            EnsureRoom(kBlockRoom * n);
            for (size_t i = 0; i < n; ++i) {
                const size_t slot = comps[i] == 0 ? 0 : 1;
                const uint64_t mask = cs[i]->AcMask[b];
                EncodeBlock(cs[i]->Dc[b], mask, values[i], predictor[i], DcCodes[slot].data(), AcCodes[slot].data());
                values[i] += std::popcount(mask);
            }
        }
    } else {
        VisitInterleaved(comps, [&](int i, ptrdiff_t block, const int16_t* values) {
            EnsureRoom(kBlockRoom);
            const size_t ci = static_cast<size_t>(i);
            size_t slot = comps[ci] == 0 ? 0 : 1;
            if (block >= 0) {
                const JpegComponent& c = Components[static_cast<size_t>(comps[ci])];
                EncodeBlock(c.Dc[static_cast<size_t>(block)], c.AcMask[static_cast<size_t>(block)], values,
                            predictor[ci], DcCodes[slot].data(), AcCodes[slot].data());
            } else {
                // Coded as a block whose DC equals the predictor and whose AC are all 0.
                EncodeBlock(predictor[ci], 0, nullptr, predictor[ci], DcCodes[slot].data(), AcCodes[slot].data());
            }
        });
    }
    EnsureRoom(16);
    FlushBitBuffer();
}

void clsJPG::WriteScan() {
    for (const std::vector<int>& scan : GroupScans()) {
        if (scan.size() == 1) {
            int slot = scan[0] == 0 ? 0 : 1;
            EncodeScanSingle(scan[0], slot, slot);
        } else {
            EncodeScanInterleaved(scan);
        }
    }
}

// Returns false before writing anything if the Huffman tables cannot be built. The tables come
// first because their symbols go into the headers, and all tables precede the scans because a
// decoder needs them there.
bool clsJPG::WriteStream() {
    std::vector<int> order, dcSlot, acSlot;
    for (int i = 0; i < ComponentCount; ++i) {
        order.push_back(i);
        dcSlot.push_back(i == 0 ? 0 : 1);
        acSlot.push_back(i == 0 ? 0 : 1);
    }
    int64_t estimate = OptimizeHuffmanTables(order, dcSlot, acSlot, 0, ComponentCount - 1);
    if (estimate < 0) return false;  // Bad Huffman Table

    const std::string comment = pix::Utf8ToCp1252(CommentText);
    // Sized once from the estimate; stuffing beyond it grows the buffer.
    double n = std::nearbyint(1.3 * static_cast<double>(estimate) + 1000.0 + static_cast<double>(comment.size()));
    OutBuffer.assign(static_cast<size_t>(n) + 1, 0);
    OutPos = 0;

    WriteMarker(0xD8);
    WriteJFIFHeader();
    if (!comment.empty()) WriteComment(comment);
    WriteQuantTable(0);
    if (ComponentCount > 1) WriteQuantTable(1);
    WriteFrameHeader(0xC0);
    WriteHuffmanTable(0, false);
    WriteHuffmanTable(0, true);
    if (ComponentCount > 1) {
        WriteHuffmanTable(1, false);
        WriteHuffmanTable(1, true);
    }
    WriteScan();
    WriteMarker(0xD9);
    // Cuts off the unused tail, so the vector's size is the exact length of the stream.
    OutBuffer.resize(OutPos);
    return true;
}

// Requires a sampled picture with sides of 1 to 65535, since the frame header stores them in 16
// bits. On failure out keeps its old contents; JpegError and lack of memory are reported as false,
// while other exceptions pass through. The blocks remain stored, so the same picture can be
// encoded again.
bool clsJPG::EncodeToBytes(std::vector<uint8_t>& out) {
    if (!Sampled || ImageWidth <= 0 || ImageHeight <= 0 || ImageWidth >= 65536 || ImageHeight >= 65536) return false;
    bool ok = false;
    try {
        ok = WriteStream();
    } catch (const JpegError&) {
        ok = false;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (ok) out = std::move(OutBuffer);
    // Runs after success and failure alike, so OutPos returns to 0 and no partial stream stays
    // behind.
    ClearUp();
    return ok;
}

// On failure SaveWhy holds the reason, either the fixed text or the one given by the file writer;
// on success it is emptied. No file is touched unless encoding succeeded.
bool clsJPG::SaveJPG(const std::string& FileName) {
    std::vector<uint8_t> bytes;
    if (!EncodeToBytes(bytes)) {
        SaveWhy = "nothing to encode, or the picture is too large for a JPEG file";
        return false;
    }
    if (auto written = pix::WriteFileAtomic(FileName, bytes); !written) {
        SaveWhy = written.reason();
        return false;
    }
    SaveWhy.clear();
    return true;
}

