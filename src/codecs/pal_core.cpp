#include "codecs/pal_core.h"

#include "codecs/pal_nearest_keys.h"

#include <algorithm>

#include "platform/vb.h"

namespace pal {

using namespace nearest_keys;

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
    // Each entry's distances are worked out once; the nearest distances wait
    // in `near` (on the stack for tables of up to 256) for the bound.
    int32_t local[256];
    std::vector<int32_t> more;
    int32_t* near = n <= 256 ? local : (more.resize(n), more.data());
    int32_t bound = INT32_MAX;
    for (size_t i = 0; i < n; ++i) {
        int32_t dmax;
        dists(from[i], near[i], dmax);
        bound = std::min(bound, dmax);
    }
    for (size_t i = 0; i < n; ++i)
        if (near[i] <= bound) out.push_back(from[i]);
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

}  // namespace pal
