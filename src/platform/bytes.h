// Little-endian byte access over file images, with bounds checked against
// the buffer. Readers of outside files use these instead of casting pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pix {

using Bytes = std::vector<uint8_t>;

// True when [offset, offset + length) lies inside a buffer of `size` bytes,
// without overflowing.
constexpr bool InRange(uint64_t size, uint64_t offset, uint64_t length) {
    return offset <= size && length <= size - offset;
}

inline uint16_t ReadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int16_t ReadLE16s(const uint8_t* p) { return static_cast<int16_t>(ReadLE16(p)); }
inline int32_t ReadLE32s(const uint8_t* p) { return static_cast<int32_t>(ReadLE32(p)); }
inline uint16_t ReadBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t ReadBE32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline void WriteLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A cursor over a byte buffer that refuses to read past its end: a failed
// read returns 0 and sets ok() to false for good.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const Bytes& b) : data_(b.data()), size_(b.size()) {}

    size_t size() const { return size_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return pos_ <= size_ ? size_ - pos_ : 0; }
    bool ok() const { return ok_; }
    bool seek(size_t pos) {
        if (pos > size_) return ok_ = false;
        pos_ = pos;
        return true;
    }
    bool skip(size_t n) { return need(n) ? (pos_ += n, true) : false; }
    const uint8_t* data() const { return data_; }

    uint8_t u8() { return need(1) ? data_[pos_++] : 0; }
    uint16_t u16() { return need(2) ? (pos_ += 2, ReadLE16(data_ + pos_ - 2)) : 0; }
    uint32_t u32() { return need(4) ? (pos_ += 4, ReadLE32(data_ + pos_ - 4)) : 0; }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    uint16_t be16() { return need(2) ? (pos_ += 2, ReadBE16(data_ + pos_ - 2)) : 0; }
    uint32_t be32() { return need(4) ? (pos_ += 4, ReadBE32(data_ + pos_ - 4)) : 0; }
    bool bytes(void* out, size_t n) {
        if (!need(n)) return false;
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    // A pointer to the next n bytes (and skip them), or null.
    const uint8_t* take(size_t n) {
        if (!need(n)) return nullptr;
        pos_ += n;
        return data_ + pos_ - n;
    }

private:
    bool need(size_t n) {
        if (!ok_ || !InRange(size_, pos_, n)) return ok_ = false;
        return true;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Appends little-endian values to a byte vector.
class ByteWriter {
public:
    Bytes& out;
    explicit ByteWriter(Bytes& o) : out(o) {}
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) { out.push_back(static_cast<uint8_t>(v)), out.push_back(static_cast<uint8_t>(v >> 8)); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void be16(uint16_t v) { out.push_back(static_cast<uint8_t>(v >> 8)), out.push_back(static_cast<uint8_t>(v)); }
    void be32(uint32_t v) {
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    void str(const std::string& s) { bytes(s.data(), s.size()); }
    void patch32(size_t at, uint32_t v) { WriteLE32(out.data() + at, v); }
    void patch16(size_t at, uint16_t v) { WriteLE16(out.data() + at, v); }
    size_t size() const { return out.size(); }
};

}  // namespace pix
