// A two-dimensional array indexed (x, y) with both lower bounds 0, the
// shape of the alpha planes and index arrays handed between parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pix {

template <typename T>
class Grid {
public:
    Grid() = default;
    Grid(int32_t w, int32_t h, T fill = T()) { resize(w, h, fill); }
    void resize(int32_t w, int32_t h, T fill = T()) {
        w_ = w > 0 ? w : 0;
        h_ = h > 0 ? h : 0;
        data_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill);
    }
    void clear() { w_ = h_ = 0, data_.clear(); }
    bool allocated() const { return !data_.empty(); }
    int32_t width() const { return w_; }
    int32_t height() const { return h_; }
    int32_t ubound1() const { return w_ - 1; }
    int32_t ubound2() const { return h_ - 1; }
    bool contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    T& operator()(int32_t x, int32_t y) { return data_[static_cast<size_t>(y) * w_ + x]; }
    const T& operator()(int32_t x, int32_t y) const { return data_[static_cast<size_t>(y) * w_ + x]; }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }
    bool operator==(const Grid& o) const { return w_ == o.w_ && h_ == o.h_ && data_ == o.data_; }

private:
    int32_t w_ = 0, h_ = 0;
    std::vector<T> data_;  // row-major: y * width + x
};

using ByteGrid = Grid<uint8_t>;

}  // namespace pix
