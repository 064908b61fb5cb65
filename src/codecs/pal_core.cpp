#include "codecs/pal_core.h"

#include <algorithm>
#include <cmath>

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

NearestLookup::NearestLookup(std::vector<Entry> entries)
    : entries_(std::move(entries)), cells_(32768), cellReady_(32768, 0) {
    if (!entries_.empty() && entries_.size() <= 256) {
        // Left unset: only blocks marked ready are read.
        map_.reset(new uint8_t[size_t{1} << 24]);
        blockReady_.assign(size_t{1} << 18, 0);
    } else {
        keys_.assign(size_t{1} << kSlotBits, 0);
        values_.assign(size_t{1} << kSlotBits, 0);
    }
}

void NearestLookup::FillBlock(uint32_t block) {
    const uint8_t r0 = static_cast<uint8_t>((block >> 12) << 2), g0 = static_cast<uint8_t>(((block >> 6) & 63) << 2),
                  b0 = static_cast<uint8_t>((block & 63) << 2);
    uint8_t* out = &map_[size_t{block} << 6];
    for (uint8_t dr = 0; dr < 4; ++dr)
        for (uint8_t dg = 0; dg < 4; ++dg)
            for (uint8_t db = 0; db < 4; ++db)
                *out++ = static_cast<uint8_t>(Search(r0 + dr, g0 + dg, b0 + db));
    blockReady_[block] = 1;
}

// The same answer as NearestIndex. The candidates of the colour's cube hold
// every entry that could be at the smallest distance from some colour in the
// cube (an entry whose nearest point of the cube is no farther than the best
// entry's farthest point), ordered by that nearest distance. They are
// scanned until the next one cannot come as near as the best so far; among
// equal distances the lowest index wins, as in the plain rule.
int32_t NearestLookup::Search(uint8_t r, uint8_t g, uint8_t b) {
    const int32_t n = Count();
    if (n == 0) return 0;
    const uint32_t cell = (uint32_t(r >> 3) << 10) | (uint32_t(g >> 3) << 5) | uint32_t(b >> 3);
    std::vector<Candidate>& cand = cells_[cell];
    if (!cellReady_[cell]) {
        const int32_t lo[3] = {r & 0xF8, g & 0xF8, b & 0xF8};
        auto dists = [&](const Entry& e, int32_t& dmin, int32_t& dmax) {
            const int32_t v[3] = {e.rgbRed, e.rgbGreen, e.rgbBlue};
            dmin = dmax = 0;
            for (int c = 0; c < 3; ++c) {
                const int32_t l = lo[c], h = lo[c] + 7;
                const int32_t near = v[c] < l ? l - v[c] : v[c] > h ? v[c] - h : 0;
                const int32_t far = std::max(std::abs(v[c] - l), std::abs(v[c] - h));
                dmin += near * near;
                dmax += far * far;
            }
        };
        int32_t bound = INT32_MAX;
        std::vector<int32_t> dmins(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            int32_t dmax;
            dists(entries_[static_cast<size_t>(i)], dmins[static_cast<size_t>(i)], dmax);
            bound = std::min(bound, dmax);
        }
        for (int32_t i = 0; i < n; ++i)
            if (dmins[static_cast<size_t>(i)] <= bound)
                cand.push_back(Candidate{dmins[static_cast<size_t>(i)], static_cast<int16_t>(i)});
        std::stable_sort(cand.begin(), cand.end(), [](const Candidate& a, const Candidate& b) { return a.dmin < b.dmin; });
        cellReady_[cell] = 1;
    }
    int32_t best = 0, bestDist = INT32_MAX;
    for (const Candidate& c : cand) {
        if (c.dmin > bestDist) break;  // neither nearer nor as near as the best
        const Entry& e = entries_[static_cast<size_t>(c.index)];
        const int32_t dr = int32_t(e.rgbRed) - r, dg = int32_t(e.rgbGreen) - g, db = int32_t(e.rgbBlue) - b;
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d < bestDist || (d == bestDist && c.index < best)) {
            bestDist = d;
            best = c.index;
        }
    }
    return best;
}

// ------------------------------------------------------------------ octree

void Octree::Reset(int32_t levels) {
    NodePool.assign(51, Node{});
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
        NodePool[n].Child.fill(0);
        return n;
    }
    const int32_t last = static_cast<int32_t>(NodePool.size()) - 1;
    if (last < NodesInUse) NodePool.resize(static_cast<size_t>(vb::CLng(NodesInUse * 1.1)) + 1);
    return NodesInUse;
}

void Octree::FreeOctreeNode(int32_t node) {
    Node& n = NodePool[node];
    n.NextNode = FreeHead;
    FreeHead = node;
    n.IsLeaf = false;
    n.IsListed = false;
    --NodesInUse;
}

namespace {

// The path of a channel value down the tree: bit k says whether the value
// lies above the midpoint of its range at level k + 1. Each level splits its
// range at the rounded midpoint (halves to even), so the path depends on the
// value alone.
const std::array<uint8_t, 256>& ChannelPaths() {
    static const std::array<uint8_t, 256> paths = [] {
        std::array<uint8_t, 256> t{};
        for (int32_t v = 0; v < 256; ++v) {
            int32_t lo = 0, hi = 255;
            uint8_t code = 0;
            for (int k = 0; k < 8; ++k) {
                const int32_t s = lo + hi, half = s >> 1;
                const int32_t mid = half + ((s & 1) & (half & 1));  // (lo + hi) / 2 rounded, halves to even
                if (v > mid) {
                    code = static_cast<uint8_t>(code | (1u << k));
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            t[static_cast<size_t>(v)] = code;
        }
        return t;
    }();
    return paths;
}

}  // namespace

void Octree::AddColor(uint8_t r, uint8_t g, uint8_t b) {
    const auto& paths = ChannelPaths();
    const uint32_t pr = paths[r], pg = paths[g], pb = paths[b];
    int32_t node = 1;
    for (int32_t level = 1;; ++level) {
        const int32_t k = level - 1;
        const int32_t c = static_cast<int32_t>(((pr >> k) & 1) | (((pg >> k) & 1) << 1) | (((pb >> k) & 1) << 2));
        if (NodePool[node].Child[c] == 0) {
            const int32_t fresh = AllocOctreeNode();  // may grow the pool
            NodePool[node].Child[c] = fresh;
            NodePool[node].Count += 1;
            Node& nn = NodePool[fresh];
            nn.IsLeaf = (level >= Levels);
            nn.NextNode = 0;
            nn.Count = 0;
            nn.SumRed = nn.SumGreen = nn.SumBlue = 0;
        }
        const int32_t child = NodePool[node].Child[c];
        Node& ch = NodePool[child];
        if (ch.IsLeaf) {
            if (ch.Count == 0) {
                ++LeafCount_;
                ch.Count = 1;
                ch.SumRed = r;
                ch.SumGreen = g;
                ch.SumBlue = b;
            }
            return;
        }
        if (!ch.IsListed) {
            ch.NextNode = ReducibleHead[level];
            ReducibleHead[level] = child;
            ch.IsListed = true;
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
        const int32_t ch = NodePool[node].Child[c];
        if (ch == 0) continue;
        sr += NodePool[ch].SumRed;
        sg += NodePool[ch].SumGreen;
        sb += NodePool[ch].SumBlue;
        cnt += NodePool[ch].Count;
        FreeOctreeNode(ch);
        --LeafCount_;
        NodePool[node].Child[c] = 0;
    }
    Node& n = NodePool[node];
    n.Count = cnt;
    n.SumRed = sr;
    n.SumGreen = sg;
    n.SumBlue = sb;
    n.IsLeaf = true;
    ++LeafCount_;
    return true;
}

std::vector<Entry> Octree::LeafColors() const {
    std::vector<Entry> out;
    for (size_t i = 1; i < NodePool.size(); ++i) {
        const Node& n = NodePool[i];
        if (!n.IsLeaf) continue;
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

std::vector<Entry> OptimalPalette(const DIBPixelView& px, Octree& tree, int32_t maxColors, int32_t levels,
                                  int64_t preserve, const Events& ev) {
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
        const win::RGBQUAD* row = &px(0, y);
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
    const int32_t w = px.width, h = px.height;
    const int32_t maxIndex = bpp == 4 ? 15 : 255;
    int64_t lastColour = -1;
    int32_t lastIndex = 0;
    // Each neighbour's channel becomes channel + (d x weight) \ 16 (truncated
    // toward zero), clamped to 0..255: both steps read from tables.
    struct Tables {
        int16_t share[17][511];   // [weight][d + 255]
        uint8_t clamp[1024];      // [v + 384]
    };
    static const Tables& t = *[] {
        static Tables x;
        for (int w : {1, 3, 5, 7})
            for (int d = -255; d <= 255; ++d) x.share[w][d + 255] = static_cast<int16_t>((d * w) / 16);
        for (int v = -384; v < 640; ++v) x.clamp[v + 384] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        return &x;
    }();
    auto spread = [](win::RGBQUAD& q, int32_t dB, int32_t dG, int32_t dR, int32_t weight) {
        const int16_t* s = t.share[weight] + 255;
        q.rgbBlue = t.clamp[q.rgbBlue + s[dB] + 384];
        q.rgbGreen = t.clamp[q.rgbGreen + s[dG] + 384];
        q.rgbRed = t.clamp[q.rgbRed + s[dR] + 384];
    };
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            win::RGBQUAD& p = px(x, y);
            const int64_t colour = int64_t(p.rgbRed) | (int64_t(p.rgbGreen) << 8) | (int64_t(p.rgbBlue) << 16);
            if (colour != lastColour) lastIndex = lookup.Find(p.rgbRed, p.rgbGreen, p.rgbBlue);
            if (lastIndex < 0 || lastIndex >= static_cast<int32_t>(entries.size()) || lastIndex > maxIndex)
                return false;
            if (bpp == 4) {
                uint8_t& byte = index(x / 2, y);
                if (x % 2 == 0) byte = static_cast<uint8_t>((byte & 0x0F) | (lastIndex << 4));
                else byte = static_cast<uint8_t>((byte & 0xF0) | lastIndex);
            } else {
                index(x, y) = static_cast<uint8_t>(lastIndex);
            }
            const Entry& e = entries[static_cast<size_t>(lastIndex)];
            if (diffuse) {
                const int32_t dB = int32_t(p.rgbBlue) - e.rgbBlue, dG = int32_t(p.rgbGreen) - e.rgbGreen,
                              dR = int32_t(p.rgbRed) - e.rgbRed;
                p.rgbBlue = e.rgbBlue;
                p.rgbGreen = e.rgbGreen;
                p.rgbRed = e.rgbRed;
                p.rgbReserved = 0;
                if (std::abs(dR) + std::abs(dG) + std::abs(dB) >= 4) {
                    if (x + 1 < w) spread(px(x + 1, y), dB, dG, dR, 7);
                    if (y + 1 < h) {
                        spread(px(x, y + 1), dB, dG, dR, 5);
                        if (x + 1 < w) spread(px(x + 1, y + 1), dB, dG, dR, 1);
                        if (x > 0) spread(px(x - 1, y + 1), dB, dG, dR, 3);
                    }
                }
            } else {
                p.rgbBlue = e.rgbBlue;
                p.rgbGreen = e.rgbGreen;
                p.rgbRed = e.rgbRed;
            }
            lastColour = colour;
        }
        ev.RowDone(y, h);
    }
    ev.End();
    return true;
}

}  // namespace pal
