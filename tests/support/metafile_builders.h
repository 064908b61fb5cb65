// Builders of Windows metafiles and enhanced metafiles, record by record,
// for the metafile tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "codecs/metafile_player.h"
#include "platform/bytes.h"

namespace metafile_builders {

using metafile::Bytes;

// Builds Windows metafiles record by record; parameters are 16-bit words
// in the order they lie in the record.
class WmfBuilder {
public:
    void Rec(uint16_t func, std::initializer_list<int> words) {
        std::vector<uint16_t> w;
        for (int v : words) w.push_back(static_cast<uint16_t>(v));
        Raw(func, w);
    }
    void Raw(uint16_t func, const std::vector<uint16_t>& words) {
        pix::ByteWriter bw(recs_);
        uint32_t size = 3 + static_cast<uint32_t>(words.size());
        bw.u32(size);
        bw.u16(func);
        for (uint16_t v : words) bw.u16(v);
        maxRec_ = std::max(maxRec_, size);
    }
    void Color(uint16_t func, uint32_t colorref, std::initializer_list<int> after = {}) {
        std::vector<uint16_t> w{static_cast<uint16_t>(colorref & 0xFFFF), static_cast<uint16_t>(colorref >> 16)};
        for (int v : after) w.push_back(static_cast<uint16_t>(v));
        Raw(func, w);
    }
    void Brush(uint32_t colorref) {
        Raw(0x02FC, {0, static_cast<uint16_t>(colorref & 0xFFFF), static_cast<uint16_t>(colorref >> 16), 0});
        ++objects_;
    }
    void Pen(int width, uint32_t colorref) {
        Raw(0x02FA, {0, static_cast<uint16_t>(width), 0, static_cast<uint16_t>(colorref & 0xFFFF),
                     static_cast<uint16_t>(colorref >> 16)});
        ++objects_;
    }
    // Objects made by raw records count in the header's table size too.
    void CountObjects(int n) { objects_ += n; }
    Bytes Build(bool placeable, int l, int t, int r, int b, int inch) const {
        Bytes out;
        pix::ByteWriter w(out);
        if (placeable) {
            w.u32(metafile::kPlaceableKey);
            w.u16(0);
            for (int v : {l, t, r, b}) w.u16(static_cast<uint16_t>(v));
            w.u16(static_cast<uint16_t>(inch));
            w.u32(0);
            uint16_t sum = 0;
            for (size_t i = 0; i < 20; i += 2) sum ^= pix::ReadLE16(out.data() + i);
            w.u16(sum);
        }
        uint32_t words = 9 + static_cast<uint32_t>(recs_.size() / 2) + 3;
        w.u16(1), w.u16(9), w.u16(0x0300), w.u32(words), w.u16(static_cast<uint16_t>(objects_)), w.u32(maxRec_),
            w.u16(0);
        w.bytes(recs_.data(), recs_.size());
        w.u32(3), w.u16(0);  // EOF
        return out;
    }

private:
    Bytes recs_;
    uint32_t maxRec_ = 3;
    int objects_ = 0;
};

// Builds enhanced metafiles: a header for a picture of w x h pixels on a
// 96-dpi reference device, then records of 32-bit values.
class EmfBuilder {
public:
    void Rec(uint32_t type, std::initializer_list<int64_t> values) {
        std::vector<uint32_t> v;
        for (int64_t x : values) v.push_back(static_cast<uint32_t>(x));
        Raw(type, v);
    }
    void Raw(uint32_t type, const std::vector<uint32_t>& values) {
        pix::ByteWriter w(recs_);
        w.u32(type);
        w.u32(static_cast<uint32_t>(8 + 4 * values.size()));
        for (uint32_t x : values) w.u32(x);
        ++count_;
    }
    static uint32_t F(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    }
    // EMR_SETWORLDTRANSFORM
    void World(float m11, float m12, float m21, float m22, float dx, float dy) {
        Raw(35, {F(m11), F(m12), F(m21), F(m22), F(dx), F(dy)});
    }
    Bytes Build(int w, int h, uint16_t handles = 16) const {
        Bytes out;
        pix::ByteWriter b(out);
        b.u32(1), b.u32(88);
        for (int v : {0, 0, w - 1, h - 1}) b.u32(static_cast<uint32_t>(v));
        // The frame in 0.01 mm at 96 dpi.
        for (int v : {0, 0, w * 2540 / 96, h * 2540 / 96}) b.u32(static_cast<uint32_t>(v));
        b.u32(0x464D4520), b.u32(0x10000);
        b.u32(static_cast<uint32_t>(88 + recs_.size() + 20)), b.u32(static_cast<uint32_t>(count_ + 2));
        b.u16(handles), b.u16(0);
        b.u32(0), b.u32(0), b.u32(0);
        b.u32(1920), b.u32(1080), b.u32(508), b.u32(286);
        b.bytes(recs_.data(), recs_.size());
        b.u32(14), b.u32(20), b.u32(0), b.u32(16), b.u32(20);  // EOF
        return out;
    }

private:
    Bytes recs_;
    size_t count_ = 0;
};

}  // namespace metafile_builders
