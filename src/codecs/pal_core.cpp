#include "codecs/pal_core.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/vb.h"

namespace pal {

void Events::RowDone(int32_t row, int32_t height) const {
    if (height >= 2) Progress(vb::CInt32(static_cast<double>(row) / (height - 1) * 100.0));
}

int32_t NearestIndex(const Entry* entries, int32_t count, uint8_t r, uint8_t g, uint8_t b) {
    int32_t best = 0;
    int32_t bestDist = INT32_MAX;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t dr = int32_t(entries[i].rgbRed) - r, dg = int32_t(entries[i].rgbGreen) - g,
                      db = int32_t(entries[i].rgbBlue) - b;
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

NearestLookup::NearestLookup(std::vector<Entry> entries) : entries_(std::move(entries)) {
    all_.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        all_.push_back(Candidate{entries_[i].rgbRed, entries_[i].rgbGreen, entries_[i].rgbBlue, uint32_t(i)});
    coarse_.resize(512);
    kind_.assign(32768, kNotMade);
    if (entries_.size() <= 256) slots_.reset(new Slot[32768]);  // a slot is written when its cell is made
    else cells_.resize(32768);
}

int32_t NearestLookup::FindPackedPlain(const uint32_t* c, uint32_t n, uint8_t r, uint8_t g, uint8_t b) {
    uint32_t best = UINT32_MAX;
    for (uint32_t k = 0; k < n; k += 8) {
        uint32_t key[8];
        for (uint32_t j = 0; j < 8; ++j) {
            const uint32_t q = c[k + j];
            const int32_t dr = int32_t(q & 255) - r, dg = int32_t((q >> 8) & 255) - g, db = int32_t((q >> 16) & 255) - b;
            key[j] = (uint32_t(dr * dr + dg * dg + db * db) << 8) | (q >> 24);
        }
        for (uint32_t j = 0; j < 8; ++j) best = key[j] < best ? key[j] : best;
    }
    return static_cast<int32_t>(best & 255);
}

#if defined(__SSE2__)
namespace {

// The keys (distance x 256 + index) of 4 packed candidates. Keys stay below
// 2^26, so signed comparisons order them.
inline __m128i Keys4(__m128i c, __m128i pix) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i lo = _mm_and_si128(_mm_sub_epi16(_mm_unpacklo_epi8(c, zero), pix), rgb);
    const __m128i hi = _mm_and_si128(_mm_sub_epi16(_mm_unpackhi_epi8(c, zero), pix), rgb);
    const __m128 sqLo = _mm_castsi128_ps(_mm_madd_epi16(lo, lo));  // red^2 + green^2, blue^2 of 2 candidates
    const __m128 sqHi = _mm_castsi128_ps(_mm_madd_epi16(hi, hi));
    const __m128i d = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(sqLo, sqHi, _MM_SHUFFLE(2, 0, 2, 0))),
                                    _mm_castps_si128(_mm_shuffle_ps(sqLo, sqHi, _MM_SHUFFLE(3, 1, 3, 1))));
    return _mm_or_si128(_mm_slli_epi32(d, 8), _mm_srli_epi32(c, 24));
}

inline __m128i Min4(__m128i a, __m128i b) {
    const __m128i lt = _mm_cmplt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(lt, a), _mm_andnot_si128(lt, b));
}

// The colour as the lanes Keys4 subtracts from.
inline __m128i PixelLanes(uint8_t r, uint8_t g, uint8_t b) { return _mm_set_epi16(0, b, g, r, 0, b, g, r); }

// The smallest keys of 8 packed candidates, lane by lane.
inline __m128i Keys8(const uint32_t* c, __m128i pix) {
    return Min4(Keys4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), pix),
                Keys4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 4)), pix));
}

// The index held by the smallest of 4 keys.
inline int32_t LowestIndex(__m128i best) {
    best = Min4(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = Min4(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(best) & 255;
}

inline int32_t FindPacked8(const uint32_t* c, uint8_t r, uint8_t g, uint8_t b) {
    return LowestIndex(Keys8(c, PixelLanes(r, g, b)));
}

}  // namespace

int32_t NearestLookup::FindPacked(const uint32_t* c, uint32_t n, uint8_t r, uint8_t g, uint8_t b) {
    const __m128i pix = PixelLanes(r, g, b);
    __m128i best = _mm_set1_epi32(INT32_MAX);
    for (uint32_t k = 0; k < n; k += 8) best = Min4(best, Keys8(c + k, pix));
    return LowestIndex(best);
}
#else
int32_t NearestLookup::FindPacked(const uint32_t* c, uint32_t n, uint8_t r, uint8_t g, uint8_t b) {
    return FindPackedPlain(c, n, r, g, b);
}

namespace {
inline int32_t FindPacked8(const uint32_t* c, uint8_t r, uint8_t g, uint8_t b) {
    return NearestLookup::FindPackedPlain(c, NearestLookup::kSlot, r, g, b);
}
}  // namespace
#endif

int32_t NearestLookup::FindOther(uint32_t cell, uint8_t r, uint8_t g, uint8_t b) {
    if (entries_.empty()) return 0;
    if (kind_[cell] == kNotMade) {
        MakeCell(cell);
        if (kind_[cell] == kInline) return FindPacked(slots_[cell].c, kSlot, r, g, b);
    }
    const Cell& at = cells_[cell];
    if (kind_[cell] == kOverflow) return FindPacked(&packed_[at.first], at.count, r, g, b);
    // The smallest of distance x 2^32 + index: the nearest, then the lowest index.
    uint64_t best = UINT64_MAX;
    for (uint32_t k = 0; k < at.count; ++k) {
        const Candidate& c = cand_[at.first + k];
        const int32_t dr = int32_t(c.r) - r, dg = int32_t(c.g) - g, db = int32_t(c.b) - b;
        const uint64_t key = (uint64_t(uint32_t(dr * dr + dg * dg + db * db)) << 32) | c.index;
        best = key < best ? key : best;
    }
    return static_cast<int32_t>(best & 0xFFFFFFFFu);
}

// An entry can be the nearest to some colour of a cube only if its nearest
// point of the cube is no farther than the farthest point of every other
// entry: dmin(e) <= min over f of dmax(f). Such an entry is then also a
// candidate of every larger cube holding this one, so a cell's list is
// chosen from its coarse cell's list. Entries at equal distances pass
// together, so the lowest index among them is always there.
void NearestLookup::Select(const Candidate* from, size_t n, int32_t r0, int32_t g0, int32_t b0, int32_t size,
                           std::vector<Candidate>& out) {
    const int32_t lo[3] = {r0, g0, b0};
    auto dists = [&](const Candidate& e, int32_t& dmin, int32_t& dmax) {
        const int32_t v[3] = {e.r, e.g, e.b};
        dmin = dmax = 0;
        for (int c = 0; c < 3; ++c) {
            const int32_t l = lo[c], h = lo[c] + size - 1;
            const int32_t near = v[c] < l ? l - v[c] : v[c] > h ? v[c] - h : 0;
            const int32_t far = std::max(v[c] - l, h - v[c]);
            dmin += near * near;
            dmax += far * far;
        }
    };
    int32_t bound = INT32_MAX;
    for (size_t i = 0; i < n; ++i) {
        int32_t dmin, dmax;
        dists(from[i], dmin, dmax);
        bound = std::min(bound, dmax);
    }
    for (size_t i = 0; i < n; ++i) {
        int32_t dmin, dmax;
        dists(from[i], dmin, dmax);
        if (dmin <= bound) out.push_back(from[i]);
    }
}

void NearestLookup::MakeCoarse(uint32_t coarse) {
    const int32_t r0 = int32_t(coarse >> 6) << 5, g0 = int32_t((coarse >> 3) & 7) << 5, b0 = int32_t(coarse & 7) << 5;
    const size_t first = coarseCand_.size();
    Select(all_.data(), all_.size(), r0, g0, b0, 32, coarseCand_);
    coarse_[coarse] = Cell{uint32_t(first), uint32_t(coarseCand_.size() - first)};
}

void NearestLookup::MakeCell(uint32_t cell) {
    const uint32_t cr = cell >> 10, cg = (cell >> 5) & 31, cb = cell & 31;
    const uint32_t coarse = ((cr >> 2) << 6) | ((cg >> 2) << 3) | (cb >> 2);
    if (coarse_[coarse].count == 0) MakeCoarse(coarse);
    scratch_.clear();
    Select(&coarseCand_[coarse_[coarse].first], coarse_[coarse].count, int32_t(cr) << 3, int32_t(cg) << 3,
           int32_t(cb) << 3, 8, scratch_);
    if (!slots_) {
        if (cells_.empty()) cells_.resize(32768);
        cells_[cell] = Cell{uint32_t(cand_.size()), uint32_t(scratch_.size())};
        cand_.insert(cand_.end(), scratch_.begin(), scratch_.end());
        kind_[cell] = kWide;
        return;
    }
    auto pack = [](const Candidate& c) {
        return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (c.index << 24);
    };
    const size_t n = scratch_.size();  // at least 1: the nearest entry of any colour passes
    if (n <= kSlot) {
        for (uint32_t k = 0; k < kSlot; ++k) slots_[cell].c[k] = pack(scratch_[k < n ? k : 0]);
        kind_[cell] = kInline;
        return;
    }
    if (cells_.empty()) cells_.resize(32768);
    const size_t first = packed_.size();
    for (size_t k = 0; k < n; ++k) packed_.push_back(pack(scratch_[k]));
    while ((packed_.size() - first) % kSlot) packed_.push_back(packed_[first]);
    cells_[cell] = Cell{uint32_t(first), uint32_t(packed_.size() - first)};
    kind_[cell] = kOverflow;
}

// ------------------------------------------------------------------ octree

void Octree::ResizePool(size_t n) {
    NodePool.resize(n);
    ChildPool.resize(n);
    FlagPool.resize(n);
}

void Octree::Reset(int32_t levels) {
    NodePool.assign(51, Node{});
    ChildPool.assign(51, {});
    FlagPool.assign(51, 0);
    ReducibleHead.fill(0);
    Levels = levels;
    FreeHead = 0;
    LeafCount_ = 0;
    NodesInUse = 1;
}

int32_t Octree::AllocOctreeNode() {
    ++NodesInUse;
    if (FreeHead != 0) {
        const int32_t n = FreeHead;
        FreeHead = NodePool[n].NextNode;
        ChildPool[n].fill(0);
        return n;
    }
    const int32_t last = static_cast<int32_t>(NodePool.size()) - 1;
    if (last < NodesInUse) ResizePool(static_cast<size_t>(vb::CLng(NodesInUse * 1.1)) + 1);
    return NodesInUse;
}

void Octree::FreeOctreeNode(int32_t node) {
    NodePool[node].NextNode = FreeHead;
    FreeHead = node;
    FlagPool[node] = 0;  // neither leaf nor listed
    --NodesInUse;
}

namespace {

// The path of a channel value down the tree: bit k says whether the value
// lies above the midpoint of its range at level k + 1. Each level splits its
// range at the rounded midpoint (halves to even), so the path depends on the
// value alone. The tables hold the paths of red, green and blue with their
// bits spread 3 apart (red at 3k, green at 3k + 1, blue at 3k + 2), so that
// the child index of level k + 1 is bits 3k..3k+2 of the three or-ed.
struct PathTables {
    std::array<uint32_t, 256> channel[3];
};

const PathTables& ChannelPaths() {
    static const PathTables tables = [] {
        PathTables t{};
        for (int32_t v = 0; v < 256; ++v) {
            int32_t lo = 0, hi = 255;
            uint32_t spread = 0;
            for (int k = 0; k < 8; ++k) {
                const int32_t s = lo + hi, half = s >> 1;
                const int32_t mid = half + ((s & 1) & (half & 1));  // (lo + hi) / 2 rounded, halves to even
                if (v > mid) {
                    spread |= 1u << (3 * k);
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            for (int c = 0; c < 3; ++c) t.channel[c][static_cast<size_t>(v)] = spread << c;
        }
        return t;
    }();
    return tables;
}

}  // namespace

void Octree::AddColor(uint8_t r, uint8_t g, uint8_t b) {
    const PathTables& paths = ChannelPaths();
    uint32_t code = paths.channel[0][r] | paths.channel[1][g] | paths.channel[2][b];
    int32_t node = 1;
    for (int32_t level = 1;; ++level, code >>= 3) {
        const uint32_t c = code & 7;
        int32_t child = ChildPool[static_cast<size_t>(node)][c];
        if (child == 0) {
            const int32_t fresh = AllocOctreeNode();  // may grow the pools
            ChildPool[static_cast<size_t>(node)][c] = fresh;
            NodePool[static_cast<size_t>(node)].Count += 1;
            Node& nn = NodePool[static_cast<size_t>(fresh)];
            if (level >= Levels) FlagPool[static_cast<size_t>(fresh)] |= kIsLeaf;
            else FlagPool[static_cast<size_t>(fresh)] &= uint8_t(~kIsLeaf);
            nn.NextNode = 0;
            nn.Count = 0;
            nn.SumRed = nn.SumGreen = nn.SumBlue = 0;
            child = fresh;
        }
        uint8_t& flags = FlagPool[static_cast<size_t>(child)];
        if (flags & kIsLeaf) {
            Node& ch = NodePool[static_cast<size_t>(child)];
            if (ch.Count == 0) {
                ++LeafCount_;
                ch.Count = 1;
                ch.SumRed = r;
                ch.SumGreen = g;
                ch.SumBlue = b;
            }
            return;
        }
        if (!(flags & kIsListed)) {
            NodePool[static_cast<size_t>(child)].NextNode = ReducibleHead[level];
            ReducibleHead[level] = child;
            flags |= kIsListed;
        }
        node = child;
    }
}

bool Octree::ReduceOctree() {
    int32_t k = Levels;
    while (k >= 1 && ReducibleHead[k] == 0) --k;
    if (k < 1) return false;
    const int32_t node = ReducibleHead[k];
    ReducibleHead[k] = NodePool[node].NextNode;
    int64_t sr = 0, sg = 0, sb = 0, cnt = 0;
    for (int c = 0; c < 8; ++c) {
        const int32_t ch = ChildPool[node][c];
        if (ch == 0) continue;
        sr += NodePool[ch].SumRed;
        sg += NodePool[ch].SumGreen;
        sb += NodePool[ch].SumBlue;
        cnt += NodePool[ch].Count;
        FreeOctreeNode(ch);
        --LeafCount_;
        ChildPool[node][c] = 0;
    }
    Node& n = NodePool[node];
    n.Count = cnt;
    n.SumRed = sr;
    n.SumGreen = sg;
    n.SumBlue = sb;
    FlagPool[node] |= kIsLeaf;
    ++LeafCount_;
    return true;
}

std::vector<Entry> Octree::LeafColors() const {
    std::vector<Entry> out;
    for (size_t i = 1; i < NodePool.size(); ++i) {
        const Node& n = NodePool[i];
        if (!(FlagPool[i] & kIsLeaf)) continue;
        // A leaf that never took a colour (possible only for a fresh leaf whose
        // insertion was the one that made it) has count 0; it has no mean.
        if (n.Count == 0) continue;
        const double c = static_cast<double>(n.Count);
        Entry e;
        e.rgbRed = static_cast<uint8_t>(std::clamp<int64_t>(vb::CLng(n.SumRed / c), 0, 255));
        e.rgbGreen = static_cast<uint8_t>(std::clamp<int64_t>(vb::CLng(n.SumGreen / c), 0, 255));
        e.rgbBlue = static_cast<uint8_t>(std::clamp<int64_t>(vb::CLng(n.SumBlue / c), 0, 255));
        out.push_back(e);
    }
    return out;
}

std::vector<Entry> OptimalPalette(const DIBPixelView& px, bool flipRows, Octree& tree, int32_t maxColors,
                                  int32_t levels, int64_t preserve, const Events& ev) {
    const bool hasPreserve = preserve >= 0 && preserve <= 0xFFFFFF;
    const uint8_t pr = uint8_t(preserve & 255), pg = uint8_t((preserve >> 8) & 255),
                  pb = uint8_t((preserve >> 16) & 255);
    bool preserveOccurs = false;
    tree.Reset(levels);
    // Adding the colour just added changes nothing (its path ends in a leaf
    // that holds a colour, before and after any reduction), so runs of one
    // colour are added once.
    uint32_t last = UINT32_MAX;
    for (int32_t y = 0; y < px.height; ++y) {
        const win::RGBQUAD* row = &px(0, flipRows ? px.height - 1 - y : y);
        for (int32_t x = 0; x < px.width; ++x) {
            const win::RGBQUAD& p = row[x];
            if (hasPreserve && p.rgbRed == pr && p.rgbGreen == pg && p.rgbBlue == pb) {
                preserveOccurs = true;
                continue;
            }
            const uint32_t key = uint32_t(p.rgbRed) | (uint32_t(p.rgbGreen) << 8) | (uint32_t(p.rgbBlue) << 16);
            if (key == last) continue;
            last = key;
            tree.AddColor(p.rgbRed, p.rgbGreen, p.rgbBlue);
            while (tree.LeafCount() > maxColors)
                if (!tree.ReduceOctree()) break;
        }
        ev.RowDone(y, px.height);
    }
    std::vector<Entry> out = tree.LeafColors();
    if (static_cast<int32_t>(out.size()) > maxColors) out.resize(maxColors);
    if (hasPreserve && preserveOccurs) {
        Entry e;
        e.rgbRed = pr;
        e.rgbGreen = pg;
        e.rgbBlue = pb;
        out.push_back(e);
    }
    return out;
}

std::vector<Entry> FirstColors(const DIBPixelView& px, const Events& ev) {
    std::vector<Entry> list;
    std::vector<uint32_t> keys;  // sorted, for the membership test only
    for (int32_t y = 0; y < px.height && list.size() < 256; ++y) {
        for (int32_t x = 0; x < px.width; ++x) {
            const win::RGBQUAD& p = px(x, y);
            const uint32_t key = uint32_t(p.rgbRed) | (uint32_t(p.rgbGreen) << 8) | (uint32_t(p.rgbBlue) << 16);
            auto it = std::lower_bound(keys.begin(), keys.end(), key);
            if (it != keys.end() && *it == key) continue;
            keys.insert(it, key);
            Entry e;
            e.rgbRed = p.rgbRed;
            e.rgbGreen = p.rgbGreen;
            e.rgbBlue = p.rgbBlue;
            list.push_back(e);
            if (list.size() >= 256) break;
        }
        if (list.size() < 256) ev.RowDone(y, px.height);
    }
    return list;
}

// ------------------------------------------------------------- dithering

namespace {

struct Tap {
    int dx, dy, w;
};

}  // namespace

void DitherBW(const DIBPixelView& px, BWKernel kernel, int32_t palWeight, pix::ByteGrid& index, const Events& ev) {
    const int32_t w = px.width, h = px.height;
    if (palWeight < 1) palWeight = 1;  // a weight must be positive

    std::vector<Tap> taps;
    int divisor = 16, rows = 2;
    switch (kernel) {
    case BWKernel::Stucki:
        taps = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
                {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}};
        divisor = 42;
        rows = 3;
        break;
    case BWKernel::FloydSteinberg:
        taps = {{1, 0, 6}, {-1, 1, 2}, {0, 1, 4}};
        divisor = 16;
        rows = 2;
        break;
    case BWKernel::Burke:
        taps = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
        divisor = 32;
        rows = 2;
        break;
    }

    // Greys over the sums 0..765 and each tap's share of every error -255..255.
    std::array<int32_t, 766> grey{};
    for (int s = 0; s < 766; ++s) grey[s] = s / 3;
    std::vector<std::array<int32_t, 511>> share(taps.size());
    for (size_t t = 0; t < taps.size(); ++t)
        for (int e = -255; e <= 255; ++e) share[t][e + 255] = (taps[t].w * e) / divisor;

    // First pass: the mean grey.
    int64_t sum = 0, count = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const win::RGBQUAD& p = px(x, y);
            sum += grey[p.rgbRed + p.rgbGreen + p.rgbBlue];
            ++count;
        }
        ev.RowDone(y, h);
    }
    if (count == 0) {
        ev.End();
        return;
    }
    const int32_t mean = static_cast<int32_t>(sum / count);
    if (kernel != BWKernel::Stucki) ev.End();

    // Second pass with a rolling buffer of the error rows the kernel reaches.
    std::vector<std::vector<int32_t>> err(rows, std::vector<int32_t>(static_cast<size_t>(w), 0));
    const bool writeBits = kernel == BWKernel::Stucki;
    for (int32_t y = 0; y < h; ++y) {
        std::vector<int32_t>& cur = err[0];
        for (int32_t x = 0; x < w; ++x) {
            win::RGBQUAD& p = px(x, y);
            int32_t v = grey[p.rgbRed + p.rgbGreen + p.rgbBlue] + (cur[x] * 10) / palWeight;
            v = std::clamp(v, 0, 255);
            const int32_t out = v < mean ? 0 : 255;
            p.rgbBlue = p.rgbGreen = p.rgbRed = static_cast<uint8_t>(out);
            if (writeBits) {
                uint8_t& byte = index(x / 8, y);
                const uint8_t mask = static_cast<uint8_t>(1u << (7 - (x % 8)));
                if (out) byte |= mask;
                else byte &= static_cast<uint8_t>(~mask);
            }
            const int32_t e = v - out;
            for (size_t t = 0; t < taps.size(); ++t) {
                const int32_t nx = x + taps[t].dx, ny = y + taps[t].dy;
                if (nx < 0 || nx > w - 1 || ny > h - 1) continue;
                err[taps[t].dy][nx] += share[t][e + 255];
            }
        }
        std::rotate(err.begin(), err.begin() + 1, err.end());
        std::fill(err.back().begin(), err.back().end(), 0);
        ev.RowDone(y, h);
    }
    ev.End();
}

void DitherBWOrdered(const DIBPixelView& px, const Events& ev) {
    static constexpr int M[4][4] = {{1, 13, 4, 16}, {9, 5, 12, 8}, {3, 15, 2, 14}, {11, 7, 10, 6}};
    for (int32_t y = 0; y < px.height; ++y) {
        for (int32_t x = 0; x < px.width; ++x) {
            win::RGBQUAD& p = px(x, y);
            const int level = (p.rgbRed + p.rgbGreen + p.rgbBlue) / 48 + 1;
            const uint8_t out = level < M[y % 4][x % 4] ? 0 : 255;
            p.rgbBlue = p.rgbGreen = p.rgbRed = out;
        }
        ev.RowDone(y, px.height);
    }
    ev.End();
}

void MapToBits(const DIBPixelView& px, bool entry0Black, pix::ByteGrid& index, const Events& ev) {
    const int32_t h = px.height;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < px.width; ++x) {
            const win::RGBQUAD& p = px(x, y);
            const bool black = p.rgbBlue == 0 && p.rgbGreen == 0 && p.rgbRed == 0;
            if (black != entry0Black) index(x / 8, y) |= static_cast<uint8_t>(1u << (7 - (x % 8)));
        }
        if (h > 0) ev.Progress(vb::CInt32(static_cast<double>(y) / h * 100.0));
    }
    ev.End();
}

bool MapToPalette(const DIBPixelView& px, const std::vector<Entry>& entries, NearestLookup& lookup, int32_t bpp,
                  bool diffuse, pix::ByteGrid& index, const Events& ev) {
    return MapToPalette(px, false, true, entries, lookup, bpp, diffuse, index, ev);
}

namespace {

// The row buffers of the diffusion: blue, green, red and a spare lane of
// each pixel as 16-bit values (each always 0..255), with one spare pixel
// before and after the row, so that the shares for the pixels beyond the
// edges land there instead of being tested for. Three buffers turn round:
// the row being mapped, the row below it, and the row below that when two
// rows are mapped side by side.
struct DiffusionRows {
    explicit DiffusionRows(int32_t w) {
        for (auto& b : buf) b.assign(size_t(w + 2) * 4, 0);
    }
    int16_t* At(int k) { return buf[static_cast<size_t>((first + k) % 3)].data() + 4; }
    void Advance(int rows) { first = (first + rows) % 3; }
    std::array<std::vector<int16_t>, 3> buf;
    int first = 0;
};

void LoadRow(const win::RGBQUAD* src, int32_t w, int16_t* out) {
    for (int32_t x = 0; x < w; ++x) {
        out[4 * x] = src[x].rgbBlue;
        out[4 * x + 1] = src[x].rgbGreen;
        out[4 * x + 2] = src[x].rgbRed;
        out[4 * x + 3] = 0;
    }
}

// channel + (d x weight) \ 16 (truncated toward zero), clamped to 0..255.
inline int16_t Spread(int32_t channel, int32_t d, int32_t weight) {
    const int32_t v = channel + (d * weight) / 16;
    return static_cast<int16_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Adds the shares of the error (dB, dG, dR) below left (3/16), below (5/16)
// and below right (1/16): `below` is the pixel under the one mapped.
inline void SpreadBelowPlain(int16_t* below, int32_t dB, int32_t dG, int32_t dR) {
    const int32_t d[3] = {dB, dG, dR};
    for (int c = 0; c < 3; ++c) {
        below[c] = Spread(below[c], d[c], 5);
        below[4 + c] = Spread(below[4 + c], d[c], 1);
        below[c - 4] = Spread(below[c - 4], d[c], 3);
    }
}

// Index i of pixel x in a row of 4 bits (high nibble first) or 8 bits a pixel.
inline void PutIndex(uint8_t* out, int32_t x, int32_t bpp, int32_t i) {
    if (bpp == 4) {
        uint8_t& byte = out[x / 2];
        if (x % 2 == 0) byte = static_cast<uint8_t>((byte & 0x0F) | (i << 4));
        else byte = static_cast<uint8_t>((byte & 0xF0) | i);
    } else {
        out[x] = static_cast<uint8_t>(i);
    }
}

#if defined(__SSE2__)
// SpreadBelowPlain on 16-bit lanes: (d x w) fits 16 bits, the shift of a negative
// product is made to truncate toward zero by adding 15 first, and the sums
// are clamped with the lane minimum and maximum.
inline void SpreadBelowVector(int16_t* below, uint64_t error) {
    const __m128i e = _mm_set1_epi64x(static_cast<long long>(error));
    auto share = [](__m128i product) {
        return _mm_srai_epi16(_mm_add_epi16(product, _mm_and_si128(_mm_srai_epi16(product, 15), _mm_set1_epi16(15))),
                              4);
    };
    const __m128i s51 = share(_mm_mullo_epi16(e, _mm_set_epi16(0, 1, 1, 1, 0, 5, 5, 5)));
    const __m128i s3 = share(_mm_mullo_epi16(e, _mm_set_epi16(0, 0, 0, 0, 0, 3, 3, 3)));
    const __m128i lo = _mm_setzero_si128(), hi = _mm_set1_epi16(255);
    __m128i* here = reinterpret_cast<__m128i*>(below);
    _mm_storeu_si128(here, _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(_mm_loadu_si128(here), s51), lo), hi));
    __m128i* left = reinterpret_cast<__m128i*>(below - 4);
    _mm_storel_epi64(left, _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(_mm_loadl_epi64(left), s3), lo), hi));
}
#endif

// One row being mapped with diffusion: where it reads and writes, and the
// pixel being mapped, with every share it has received so far.
struct RowWalk {
    int16_t* cur = nullptr;   // this row, with the shares from the row above
    int16_t* next = nullptr;  // the row below, receiving this row's shares
    win::RGBQUAD* src = nullptr;
    uint8_t* out = nullptr;
    int32_t pB = 0, pG = 0, pR = 0;
    uint64_t lastColour = UINT64_MAX;
    int32_t lastIndex = 0;

    void Start(int16_t* c, int16_t* n, win::RGBQUAD* s, uint8_t* o) { cur = c, next = n, src = s, out = o; }
    // Takes the first pixel once every share from the row above is in.
    void TakeFirst(int32_t w) { pB = w > 0 ? cur[0] : 0, pG = w > 0 ? cur[1] : 0, pR = w > 0 ? cur[2] : 0; }

    // Maps pixel x and spreads its error; false (nothing changed) when the
    // nearest entry lies outside the first `limit`. Vector spreads the shares
    // below with integer vectors where the processor has them.
    template <bool Vector>
    inline bool Step(int32_t x, NearestLookup& lookup, const std::vector<Entry>& entries, int32_t limit, int32_t bpp,
                     bool writePixels) {
        const uint64_t colour = uint64_t(pB) | (uint64_t(pG) << 16) | (uint64_t(pR) << 32);
        if (colour != lastColour)
            lastIndex = lookup.FindWith(FindPacked8, static_cast<uint8_t>(pR), static_cast<uint8_t>(pG),
                                        static_cast<uint8_t>(pB));
        lastColour = colour;
        if (lastIndex < 0 || lastIndex >= limit) return false;
        PutIndex(out, x, bpp, lastIndex);
        const Entry& e = entries[static_cast<size_t>(lastIndex)];
        if (writePixels) src[x] = win::RGBQUAD{e.rgbBlue, e.rgbGreen, e.rgbRed, 0};
        const int32_t dB = pB - e.rgbBlue, dG = pG - e.rgbGreen, dR = pR - e.rgbRed;
        const int16_t* const right = cur + 4 * (x + 1);  // the spare pixel after the row for the last
        if (std::abs(dR) + std::abs(dG) + std::abs(dB) >= 4) {
            pB = Spread(right[0], dB, 7);
            pG = Spread(right[1], dG, 7);
            pR = Spread(right[2], dR, 7);
#if defined(__SSE2__)
            if constexpr (Vector) {
                SpreadBelowVector(next + 4 * x, uint64_t(uint16_t(dB)) | (uint64_t(uint16_t(dG)) << 16) |
                                                    (uint64_t(uint16_t(dR)) << 32));
                return true;
            }
#endif
            SpreadBelowPlain(next + 4 * x, dB, dG, dR);
        } else {
            pB = right[0];
            pG = right[1];
            pR = right[2];
        }
        return true;
    }
};

// Two rows mapped side by side, the lower one `kLag` pixels behind: each
// pixel of the lower row is mapped only after every pixel of the upper row
// that sends it a share, and its shares arrive in the same order as when
// the rows are mapped one after the other, so the result is the same; the
// two rows' work overlaps in the processor. Only for a table whose every
// entry is allowed, where no pixel can fail.
template <bool Vector>
void MapRowPair(RowWalk& upper, RowWalk& lower, int32_t w, NearestLookup& lookup, const std::vector<Entry>& entries,
                int32_t limit, int32_t bpp, bool writePixels) {
    constexpr int32_t kLag = 3;
    int32_t x = 0;
    upper.TakeFirst(w);
    for (; x < w && x < kLag; ++x) upper.Step<Vector>(x, lookup, entries, limit, bpp, writePixels);
    lower.TakeFirst(w);
    for (; x < w; ++x) {
        upper.Step<Vector>(x, lookup, entries, limit, bpp, writePixels);
        lower.Step<Vector>(x - kLag, lookup, entries, limit, bpp, writePixels);
    }
    for (int32_t lx = std::max(0, w - kLag); lx < w; ++lx)
        lower.Step<Vector>(lx, lookup, entries, limit, bpp, writePixels);
}

}  // namespace

// With diffusion the row being mapped and the row below it are worked on in
// two row buffers (the row below starts as the picture's row): each pixel
// takes the nearest entry, and its error reaches the pixel to its right
// (7/16), below (5/16), below right (1/16) and below left (3/16), each share
// added and clamped as it arrives; errors whose channels' magnitudes add up
// to less than 4 are not spread.
bool MapToPalette(const DIBPixelView& px, bool flipRows, bool writePixels, const std::vector<Entry>& entries,
                  NearestLookup& lookup, int32_t bpp, bool diffuse, pix::ByteGrid& index, const Events& ev,
                  bool plain) {
    const int32_t w = px.width, h = px.height;
    const int32_t limit = static_cast<int32_t>(std::min<size_t>(entries.size(), bpp == 4 ? 16 : 256));
    auto row = [&](int32_t y) { return &px(0, flipRows ? h - 1 - y : y); };
    if (!diffuse) {
        int64_t lastColour = -1;
        int32_t lastIndex = 0;
        for (int32_t y = 0; y < h; ++y) {
            win::RGBQUAD* const src = row(y);
            uint8_t* const out = w > 0 ? &index(0, y) : nullptr;
            for (int32_t x = 0; x < w; ++x) {
                const win::RGBQUAD p = src[x];
                const int64_t colour = int64_t(p.rgbRed) | (int64_t(p.rgbGreen) << 8) | (int64_t(p.rgbBlue) << 16);
                if (colour != lastColour) lastIndex = lookup.FindWith(FindPacked8, p.rgbRed, p.rgbGreen, p.rgbBlue);
                if (lastIndex < 0 || lastIndex >= limit) return false;
                PutIndex(out, x, bpp, lastIndex);
                if (writePixels) {
                    const Entry& e = entries[static_cast<size_t>(lastIndex)];
                    src[x].rgbBlue = e.rgbBlue;
                    src[x].rgbGreen = e.rgbGreen;
                    src[x].rgbRed = e.rgbRed;
                }
                lastColour = colour;
            }
            ev.RowDone(y, h);
        }
        ev.End();
        return true;
    }

    DiffusionRows rows(w);
    if (w > 0 && h > 0) LoadRow(row(0), w, rows.At(0));
    auto outRow = [&](int32_t y) { return w > 0 ? &index(0, y) : nullptr; };
    int32_t y = 0;
    // A table without entries beyond the allowed ones never fails a pixel:
    // rows are then mapped two at a time.
    if (lookup.Count() > 0 && lookup.Count() <= limit) {
        RowWalk upper, lower;
        for (; y + 1 < h; y += 2) {
            LoadRow(row(y + 1), w, rows.At(1));
            if (y + 2 < h) LoadRow(row(y + 2), w, rows.At(2));
            upper.Start(rows.At(0), rows.At(1), row(y), outRow(y));
            lower.Start(rows.At(1), rows.At(2), row(y + 1), outRow(y + 1));
            if (!plain) MapRowPair<true>(upper, lower, w, lookup, entries, limit, bpp, writePixels);
            else MapRowPair<false>(upper, lower, w, lookup, entries, limit, bpp, writePixels);
            rows.Advance(2);
            ev.RowDone(y, h);
            ev.RowDone(y + 1, h);
        }
    }
    RowWalk walk;
    for (; y < h; ++y) {
        win::RGBQUAD* const src = row(y);
        const bool below = y + 1 < h;
        int16_t* const cur = rows.At(0);
        int16_t* const next = rows.At(1);
        if (below) LoadRow(row(y + 1), w, next);
        walk.Start(cur, next, src, outRow(y));
        walk.TakeFirst(w);
        for (int32_t x = 0; x < w; ++x) {
            const bool ok = plain ? walk.Step<false>(x, lookup, entries, limit, bpp, writePixels)
                                  : walk.Step<true>(x, lookup, entries, limit, bpp, writePixels);
            if (ok) continue;
            if (writePixels) {
                // The pixels as mapping them in place would have left them.
                for (int32_t k = x; k < w; ++k) {
                    const int16_t* q = k == x ? nullptr : cur + 4 * k;
                    src[k].rgbBlue = static_cast<uint8_t>(q ? q[0] : walk.pB);
                    src[k].rgbGreen = static_cast<uint8_t>(q ? q[1] : walk.pG);
                    src[k].rgbRed = static_cast<uint8_t>(q ? q[2] : walk.pR);
                }
                if (below) {
                    win::RGBQUAD* const under = row(y + 1);
                    for (int32_t k = 0; k < w; ++k) {
                        under[k].rgbBlue = static_cast<uint8_t>(next[4 * k]);
                        under[k].rgbGreen = static_cast<uint8_t>(next[4 * k + 1]);
                        under[k].rgbRed = static_cast<uint8_t>(next[4 * k + 2]);
                    }
                }
            }
            return false;
        }
        rows.Advance(1);
        ev.RowDone(y, h);
    }
    ev.End();
    return true;
}

}  // namespace pal
