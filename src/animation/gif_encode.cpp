// The LZW encoder of GIF image data, in sub-blocks.
#include "animation/gif_codec.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace gif {

namespace {

constexpr int32_t kHashSize = 5003;

class Encoder {
public:
    Encoder(const PixelPlane& plane, bool interlaced, pix::Bytes& out)
        : plane_(plane), rows_(RowOrder(plane.height, interlaced)), out_(out) {
        pixelsLeft_ = int64_t{plane.width} * plane.height;
        if (!rows_.empty()) rowPtr_ = plane.base + rows_[0] * plane.stride;
    }

    void Compress(int32_t w0) {
        bitBuffer_ = 0;
        bitCount_ = 0;
        clearFlag_ = false;
        initCodeSize_ = codeSize_ = w0;
        maxCode_ = (1 << w0) - 1;
        clearCode_ = 1 << (w0 - 1);
        endCode_ = clearCode_ + 1;
        nextCode_ = clearCode_ + 2;
        subLength_ = 0;
        ClearHash();
        OutputCode(clearCode_);

        int32_t prefix = NextPixel();
        if (prefix < 0) {
            OutputCode(endCode_);
            return;
        }
        int32_t c;
        while ((c = NextPixel()) >= 0) {
            int32_t key = (c << 12) + prefix;
            int32_t h = (c << 4) ^ prefix;
            if (hash_[h] == key) {
                prefix = code_[h];
                continue;
            }
            bool found = false;
            if (hash_[h] >= 0) {
                int32_t step = h == 0 ? 1 : kHashSize - h;
                for (;;) {
                    h -= step;
                    if (h < 0) h += kHashSize;
                    if (hash_[h] == key) {
                        found = true;
                        break;
                    }
                    if (hash_[h] <= 0) break;
                }
            }
            if (found) {
                prefix = code_[h];
                continue;
            }
            OutputCode(prefix);
            prefix = c;
            if (nextCode_ < 4096) {
                code_[h] = nextCode_++;
                hash_[h] = key;
            } else {
                ClearBlock();
            }
        }
        OutputCode(prefix);
        OutputCode(endCode_);
    }

private:
    int32_t NextPixel() {
        if (pixelsLeft_ == 0) return -1;
        int32_t v = rowPtr_[column_];
        if (++column_ == plane_.width) {
            column_ = 0;
            if (++rowIdx_ < rows_.size()) rowPtr_ = plane_.base + rows_[rowIdx_] * plane_.stride;
        }
        --pixelsLeft_;
        return v;
    }
    void ClearHash() {
        for (auto& v : hash_) v = -1;
    }
    void ClearBlock() {
        ClearHash();
        nextCode_ = clearCode_ + 2;
        clearFlag_ = true;
        OutputCode(clearCode_);
    }
    void OutputCode(int32_t code) {
        bitBuffer_ &= (1u << bitCount_) - 1;
        bitBuffer_ |= static_cast<uint32_t>(code) << bitCount_;
        bitCount_ += codeSize_;
        while (bitCount_ >= 8) {
            AddByte(static_cast<uint8_t>(bitBuffer_ & 0xFF));
            bitBuffer_ >>= 8;
            bitCount_ -= 8;
        }
        if (nextCode_ > maxCode_ || clearFlag_) {
            if (clearFlag_) {
                codeSize_ = initCodeSize_;
                maxCode_ = (1 << initCodeSize_) - 1;
                clearFlag_ = false;
            } else {
                ++codeSize_;
                maxCode_ = codeSize_ == 12 ? 4096 : (1 << codeSize_) - 1;
            }
        }
        if (code == endCode_) {
            while (bitCount_ > 0) {
                AddByte(static_cast<uint8_t>(bitBuffer_ & 0xFF));
                bitBuffer_ >>= 8;
                bitCount_ -= 8;
            }
            Flush();
        }
    }
    void AddByte(uint8_t b) {
        sub_[++subLength_] = b;
        if (subLength_ == 254) Flush();
    }
    void Flush() {
        if (subLength_ == 0) return;
        sub_[0] = static_cast<uint8_t>(subLength_);
        out_.insert(out_.end(), sub_, sub_ + subLength_ + 1);
        subLength_ = 0;
    }

    const PixelPlane& plane_;
    std::vector<int32_t> rows_;
    pix::Bytes& out_;
    int64_t pixelsLeft_ = 0;
    int32_t column_ = 0;
    size_t rowIdx_ = 0;
    const uint8_t* rowPtr_ = nullptr;

    int32_t hash_[kHashSize];
    int32_t code_[kHashSize];
    int32_t initCodeSize_ = 0, codeSize_ = 0, maxCode_ = 0, nextCode_ = 0, clearCode_ = 0, endCode_ = 0;
    bool clearFlag_ = false;
    uint32_t bitBuffer_ = 0;
    int32_t bitCount_ = 0;
    uint8_t sub_[256];
    int32_t subLength_ = 0;
};

}  // namespace

void EncodeLZW(const PixelPlane& plane, int32_t initCodeSize, bool interlaced, pix::Bytes& out) {
    if (plane.base == nullptr || plane.width < 1 || plane.height < 1) return;
    if (initCodeSize < 2 || initCodeSize > 12) return;
    // The coded data rarely outgrow the pixels; room for that many bytes
    // (and their sub-block counts) saves the copies of a growing buffer.
    const uint64_t pixels = static_cast<uint64_t>(plane.width) * static_cast<uint64_t>(plane.height);
    out.reserve(out.size() + static_cast<size_t>(std::min<uint64_t>(pixels + pixels / 254 + 16, uint64_t{1} << 30)));
    auto enc = std::make_unique<Encoder>(plane, interlaced, out);
    enc->Compress(initCodeSize);
}

}  // namespace gif
