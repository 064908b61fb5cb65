// The octree colour reduction and the palettes made from a picture's colours.
#include "codecs/pal_core.h"

#include <algorithm>
#include <array>

#include "platform/vb.h"

namespace pal {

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

}  // namespace pal
