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

// NearestIndex over one table, answered from short lists of candidates: the
// colour cube is cut into cells of 8 x 8 x 8 colours, and each cell, made
// when a colour in it is first asked for, lists every entry that can be the
// nearest to some colour of the cell. The answers are exactly those of
// NearestIndex. Cells are made from the lists of cells of 32 x 32 x 32
// colours, which are made from the whole table in the same way.
class NearestLookup {
public:
    explicit NearestLookup(std::vector<Entry> entries);
    int32_t Find(uint8_t r, uint8_t g, uint8_t b) {
        return FindWith([](const uint32_t* c, uint8_t r, uint8_t g, uint8_t b) { return FindPacked(c, kSlot, r, g, b); },
                        r, g, b);
    }
    // Find with the search of a cell's kSlot packed candidates given, so that
    // a caller can have it inlined.
    template <typename Search>
    int32_t FindWith(Search search, uint8_t r, uint8_t g, uint8_t b) {
        const uint32_t cell = (uint32_t(r >> 3) << 10) | (uint32_t(g >> 3) << 5) | uint32_t(b >> 3);
        if (kind_[cell] == kInline) return search(slots_[cell].c, r, g, b);
        return FindOther(cell, r, g, b);
    }
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

    // A cell's candidates for a table of up to 256 entries, packed red |
    // green << 8 | blue << 16 | index << 24; a cell with fewer than 8 is
    // filled up with copies of its first.
    static constexpr uint32_t kSlot = 8;
    struct alignas(32) Slot {
        uint32_t c[kSlot];
    };
    // The nearest of n packed candidates (n a multiple of 8): the smallest
    // of distance x 256 + index, so the lowest index among equal distances.
    // FindPacked uses 4-lane integer vectors where the processor has them,
    // FindPackedPlain plain integers; the answers are the same.
    static int32_t FindPacked(const uint32_t* c, uint32_t n, uint8_t r, uint8_t g, uint8_t b);
    static int32_t FindPackedPlain(const uint32_t* c, uint32_t n, uint8_t r, uint8_t g, uint8_t b);

private:
    enum : uint8_t { kNotMade = 0, kInline = 1, kOverflow = 2, kWide = 3 };
    struct Candidate {
        uint8_t r, g, b;
        uint32_t index;
    };
    struct Cell {
        uint32_t first = 0, count = 0;
    };
    int32_t FindOther(uint32_t cell, uint8_t r, uint8_t g, uint8_t b);
    void MakeCell(uint32_t cell);
    void MakeCoarse(uint32_t coarse);
    // The candidates among `from` for the cube of `size` colours a side at (r0, g0, b0), appended to out.
    static void Select(const Candidate* from, size_t n, int32_t r0, int32_t g0, int32_t b0, int32_t size,
                       std::vector<Candidate>& out);

    std::vector<Entry> entries_;
    std::vector<Candidate> all_;          // the whole table
    std::vector<Cell> coarse_;            // 8 x 8 x 8 cells of 32 colours a side
    std::vector<Candidate> coarseCand_;
    std::vector<uint8_t> kind_;           // 32 x 32 x 32 cells of 8 colours a side
    std::unique_ptr<Slot[]> slots_;       // the cells with up to 8 candidates (tables of up to 256)
    std::vector<Cell> cells_;             // where the others are
    std::vector<Candidate> cand_;
    std::vector<uint32_t> packed_;        // candidates of cells with more than 8, in groups of 8
    std::vector<Candidate> scratch_;
};

// Bytes of one row of packed indices, padded to 4 bytes.
inline int32_t IndexStride(int32_t width, int32_t bpp) { return ((width * bpp + 31) / 32) * 4; }

// ------------------------------------------------------------------ octree

// The octree of the optimal palette: a leaf keeps only the first colour that
// reaches it, channel ranges split at their rounded midpoints, and reduction
// merges the most recently listed node of the deepest level that has one.
class Octree {
public:
    // A node's children and flags are held apart from the rest, so that a
    // walk down the tree reads one small record a level.
    struct Node {
        int32_t NextNode = 0;
        int64_t Count = 0;
        int64_t SumRed = 0, SumGreen = 0, SumBlue = 0;
    };
    enum : uint8_t { kIsLeaf = 1, kIsListed = 2 };

    void Reset(int32_t levels);
    void AddColor(uint8_t r, uint8_t g, uint8_t b);
    bool ReduceOctree();
    int32_t LeafCount() const { return LeafCount_; }
    // The colours of the leaves in node order, each the rounded mean of its sums.
    std::vector<Entry> LeafColors() const;

private:
    void FreeOctreeNode(int32_t node);
    int32_t AllocOctreeNode();

    void ResizePool(size_t n);

    std::vector<Node> NodePool;  // numbered from 1; element 0 unused
    std::vector<std::array<int32_t, 8>> ChildPool;  // each node's children (0: none)
    std::vector<uint8_t> FlagPool;                  // each node's kIsLeaf and kIsListed
    std::array<int32_t, 9> ReducibleHead{};
    int32_t Levels = 8;
    int32_t FreeHead = 0;
    int32_t NodesInUse = 1;
    int32_t LeafCount_ = 0;
};

// The octree palette of an image scanned in memory-row order, or bottom row
// first when flipRows. maxColors is the final limit (2..256, already lowered
// for a preserved colour); preserve is a colour 0x00BBGGRR or -1. Returns the
// entries to use (at most maxColors, plus the preserved colour when it occurs).
std::vector<Entry> OptimalPalette(const DIBPixelView& px, bool flipRows, Octree& tree, int32_t maxColors,
                                  int32_t levels, int64_t preserve, const Events& ev);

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
// The same with the rows taken bottom row first when flipRows (row y of the
// work, and of index, is memory row height - 1 - y), and the pixels left as
// they are unless writePixels. With `plain` the errors are spread with
// plain integers rather than integer vectors (the same results).
bool MapToPalette(const DIBPixelView& px, bool flipRows, bool writePixels, const std::vector<Entry>& entries,
                  NearestLookup& lookup, int32_t bpp, bool diffuse, pix::ByteGrid& index, const Events& ev,
                  bool plain = false);

}  // namespace pal
