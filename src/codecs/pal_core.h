// Pixel work of the palette and dithering objects on plain 32-bit buffers
// (blue, green, red, alpha cells, addressed by column and memory row), so
// that the classes only adapt bitmaps to it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bitmap/clsWyDIB.h"  // DIBPixelView (header-only view type)
#include "platform/gdi.h"
#include "platform/grid.h"

namespace pal {

using Entry = win::RGBQUAD;

// Event hooks of an operation that reports per-row progress.
struct Events {
    const std::function<void(int32_t)>* progress = nullptr;
    const std::function<void()>* progressEnd = nullptr;
    void Progress(int32_t percent) const {
        if (progress && *progress) (*progress)(percent);
    }
    void End() const {
        if (progressEnd && *progressEnd) (*progressEnd)();
    }
    // row / (height - 1) * 100 rounded halves to even, raised only for images of 2 rows or more.
    void RowDone(int32_t row, int32_t height) const;
};

// The nearest entry of a table: smallest squared distance in red, green and
// blue, the lowest index on ties. One rule everywhere the program looks up a
// palette colour, so the same colour always gives the same index.
int32_t NearestIndex(const Entry* entries, int32_t count, uint8_t r, uint8_t g, uint8_t b);

// NearestIndex over one table behind a colour map that is filled as colours
// are asked for; the answers are exactly those of NearestIndex. For a table
// of up to 256 entries the map holds the answer of every colour, filled a
// block of 4 x 4 x 4 colours (one cache line) at a time, so colours near
// each other share their block; for larger tables it is a direct-mapped
// table of the last answer for each slot.
class NearestLookup {
public:
    explicit NearestLookup(std::vector<Entry> entries);
    int32_t Find(uint8_t r, uint8_t g, uint8_t b) {
        if (map_) {
            const uint32_t block = (uint32_t(r >> 2) << 12) | (uint32_t(g >> 2) << 6) | uint32_t(b >> 2);
            if (!blockReady_[block]) FillBlock(block);
            return map_[(size_t{block} << 6) | ((r & 3u) << 4) | ((g & 3u) << 2) | (b & 3u)];
        }
        const uint32_t colour = uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
        const uint32_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
        if (keys_[slot] == colour + 1) return values_[slot];
        const int32_t idx = Search(r, g, b);
        keys_[slot] = colour + 1;
        values_[slot] = static_cast<int16_t>(idx);
        return idx;
    }
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

private:
    int32_t Search(uint8_t r, uint8_t g, uint8_t b);
    void FillBlock(uint32_t block);

    struct Candidate {
        int32_t dmin;   // smallest squared distance from the entry to the cube
        int16_t index;
    };
    std::vector<Entry> entries_;
    // For each cube of 8 x 8 x 8 colours, made on first use: the entries that
    // can be nearest to some colour in it, nearest to the cube first.
    std::vector<std::vector<Candidate>> cells_;
    std::vector<uint8_t> cellReady_;
    // The colour map: 2^18 slots of colour + 1 (0 = empty) and its answer,
    // small enough to stay in the caches.
    static constexpr int kSlotBits = 18;
    std::vector<uint32_t> keys_;
    std::vector<int16_t> values_;
    // The full map (2^24 answers, blocks of 64 in block order, each block
    // written when it is first asked for) and which blocks are written.
    std::unique_ptr<uint8_t[]> map_;
    std::vector<uint8_t> blockReady_;
};

// Bytes of one row of packed indices, padded to 4 bytes.
inline int32_t IndexStride(int32_t width, int32_t bpp) { return ((width * bpp + 31) / 32) * 4; }

// ------------------------------------------------------------------ octree

// The octree of the optimal palette: a leaf keeps only the first colour that
// reaches it, channel ranges split at their rounded midpoints, and reduction
// merges the most recently listed node of the deepest level that has one.
class Octree {
public:
    struct Node {
        bool IsLeaf = false;
        bool IsListed = false;
        int64_t SumRed = 0, SumGreen = 0, SumBlue = 0;
        int64_t Count = 0;
        std::array<int32_t, 8> Child{};
        int32_t NextNode = 0;
    };

    void Reset(int32_t levels);
    void AddColor(uint8_t r, uint8_t g, uint8_t b);
    bool ReduceOctree();
    int32_t LeafCount() const { return LeafCount_; }
    // The colours of the leaves in node order, each the rounded mean of its sums.
    std::vector<Entry> LeafColors() const;

private:
    void FreeOctreeNode(int32_t node);
    int32_t AllocOctreeNode();

    std::vector<Node> NodePool;  // numbered from 1; element 0 unused
    std::array<int32_t, 9> ReducibleHead{};
    int32_t Levels = 8;
    int32_t FreeHead = 0;
    int32_t NodesInUse = 1;
    int32_t LeafCount_ = 0;
};

// The octree palette of an image scanned in memory-row order. maxColors is
// the final limit (2..256, already lowered for a preserved colour); preserve
// is a colour 0x00BBGGRR or -1. Returns the entries to use (at most
// maxColors, plus the preserved colour when it occurs).
std::vector<Entry> OptimalPalette(const DIBPixelView& px, Octree& tree, int32_t maxColors, int32_t levels,
                                  int64_t preserve, const Events& ev);

// The first distinct colours of an image (at most 256), rows in memory order.
std::vector<Entry> FirstColors(const DIBPixelView& px, const Events& ev);

// ----------------------------------------------------------- dithering

enum class BWKernel { Stucki, FloydSteinberg, Burke };

// Black and white by error diffusion against the image's mean grey. The
// pixels become black or white; for Stucki the bits (1 = white) go to
// index (stride x height, 1 bit per pixel), which must be sized already.
void DitherBW(const DIBPixelView& px, BWKernel kernel, int32_t palWeight, pix::ByteGrid& index, const Events& ev);
// Black and white by the 4 x 4 ordered matrix.
void DitherBWOrdered(const DIBPixelView& px, const Events& ev);

// 1 bit per pixel: black pixels against all others, no dithering.
void MapToBits(const DIBPixelView& px, bool entry0Black, pix::ByteGrid& index, const Events& ev);

// Nearest palette colour with optional error diffusion (7, 5, 1, 3 sixteenths),
// writing the chosen colours into the pixels and the indices (4 or 8 bits a
// pixel) into index. entries: the palette copy (MaxCount entries); lookup:
// the palette handle's table. False when an index falls outside the entries
// or the depth.
bool MapToPalette(const DIBPixelView& px, const std::vector<Entry>& entries, NearestLookup& lookup, int32_t bpp,
                  bool diffuse, pix::ByteGrid& index, const Events& ev);

}  // namespace pal
