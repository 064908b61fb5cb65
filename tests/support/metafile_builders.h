// Builders of Windows metafiles and enhanced metafiles, record by record,
// for the metafile tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "codecs/metafile_player.h"
#include "platform/bytes.h"

namespace metafile_builders {

using metafile::Bytes;

// Bytes as little-endian 32- or 16-bit words (a last partial word left out).
inline std::vector<uint32_t> Words32(const Bytes& b) {
    std::vector<uint32_t> v;
    v.reserve(b.size() / 4);
    for (size_t i = 0; i + 3 < b.size(); i += 4) v.push_back(pix::ReadLE32(b.data() + i));
    return v;
}
inline std::vector<uint16_t> Words16(const Bytes& b) {
    std::vector<uint16_t> v;
    v.reserve(b.size() / 2);
    for (size_t i = 0; i + 1 < b.size(); i += 2) v.push_back(pix::ReadLE16(b.data() + i));
    return v;
}

// A packed DIB of w x h at 32 bits (bottom-up), every pixel `bgra`.
inline Bytes PackedDib32(int w, int h, uint32_t bgra) {
    Bytes out;
    pix::ByteWriter bw(out);
    bw.u32(40), bw.u32(static_cast<uint32_t>(w)), bw.u32(static_cast<uint32_t>(h)), bw.u16(1), bw.u16(32);
    bw.u32(0), bw.u32(static_cast<uint32_t>(w * h * 4)), bw.u32(0), bw.u32(0), bw.u32(0), bw.u32(0);
    out.resize(out.size() + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t at = 40; at < out.size(); at += 4) pix::WriteLE32(out.data() + at, bgra);
    return out;
}

// A zigzag of n points across a w x h box, as the values of an EMR_POLY*
// record (bounds, count, points).
inline std::vector<uint32_t> Zigzag(int n, int w, int h) {
    std::vector<uint32_t> v{0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(n)};
    for (int i = 0; i < n; ++i)
        v.push_back(static_cast<uint32_t>(i % 2 ? w : 0)), v.push_back(static_cast<uint32_t>(int64_t{i} * h / n));
    return v;
}

// Builds Windows metafiles record by record; parameters are 16-bit words
// in the order they lie in the record.
class WmfBuilder {
public:
    void Rec(uint16_t func, std::initializer_list<int> words) {
        std::vector<uint16_t> w;
        for (int v : words) w.push_back(static_cast<uint16_t>(v));
        Raw(func, w);
    }
    // The record of `words`, then the bytes of `tail` (padded to a whole word).
    void Raw(uint16_t func, const std::vector<uint16_t>& words, const Bytes& tail = {}) {
        const uint32_t size = 3 + static_cast<uint32_t>(words.size() + (tail.size() + 1) / 2);
        size_t at = recs_.size();
        recs_.resize(at + size_t{size} * 2);
        pix::WriteLE32(recs_.data() + at, size);
        pix::WriteLE16(recs_.data() + at + 4, func);
        for (at += 6; uint16_t v : words) pix::WriteLE16(recs_.data() + at, v), at += 2;
        std::copy(tail.begin(), tail.end(), recs_.begin() + static_cast<std::ptrdiff_t>(at));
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
    // The records' bytes so far.
    size_t Size() const { return recs_.size(); }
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
    // The record of `values`, then the bytes of `tail` (padded to a whole value).
    void Raw(uint32_t type, const std::vector<uint32_t>& values, const Bytes& tail = {}) {
        const size_t bytes = 8 + 4 * values.size() + (tail.size() + 3) / 4 * 4;
        size_t at = recs_.size();
        recs_.resize(at + bytes);
        pix::WriteLE32(recs_.data() + at, type);
        pix::WriteLE32(recs_.data() + at + 4, static_cast<uint32_t>(bytes));
        for (at += 8; uint32_t x : values) pix::WriteLE32(recs_.data() + at, x), at += 4;
        std::copy(tail.begin(), tail.end(), recs_.begin() + static_cast<std::ptrdiff_t>(at));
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
    // EMR_EXTCREATEFONTINDIRECTW: a font of `height` (pixels when negative),
    // turned by `escapement` tenths of a degree, of the face `name` (ASCII,
    // at most 31 characters), of the given quality (4: antialiased),
    // underlined and struck out when asked.
    void Font(uint32_t ih, int32_t height, int32_t escapement = 0, const std::string& name = "DejaVu Sans",
              uint8_t quality = 0, bool underline = false, bool strikeOut = false) {
        const uint32_t style = uint32_t{underline} << 8 | uint32_t{strikeOut} << 16;
        std::vector<uint32_t> v{ih, static_cast<uint32_t>(height), 0, static_cast<uint32_t>(escapement),
                                static_cast<uint32_t>(escapement), 400, style, uint32_t{quality} << 16};
        Bytes face(64, 0);
        for (size_t i = 0; i < name.size() && i < 31; ++i) face[2 * i] = static_cast<uint8_t>(name[i]);
        for (uint32_t x : Words32(face)) v.push_back(x);
        Raw(82, v);
    }
    // EMR_EXTTEXTOUTW of `text` (ASCII) at (x, y) with ETO_ options and their rectangle.
    void Text(int x, int y, const std::string& text, uint32_t options = 0, std::initializer_list<int32_t> rect = {0, 0, 0, 0}) {
        std::vector<uint32_t> v{0, 0, 0, 0, 1, 0, 0, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                static_cast<uint32_t>(text.size()), 76, options};
        for (int32_t r : rect) v.push_back(static_cast<uint32_t>(r));
        v.push_back(0);  // no spacing
        Bytes s;
        for (char c : text) s.push_back(static_cast<uint8_t>(c)), s.push_back(0);
        while (s.size() % 4) s.push_back(0);
        for (uint32_t w : Words32(s)) v.push_back(w);
        Raw(84, v);
    }
    // EMR_STRETCHDIBITS of a packed DIB (header of 40 bytes, no table) onto
    // the logical rectangle at (x, y) of w x h.
    void StretchDib(int x, int y, int w, int h, const Bytes& dib, uint32_t rop = 0x00CC0020) {
        const uint32_t dibW = pix::ReadLE32(dib.data() + 4), dibH = pix::ReadLE32(dib.data() + 8);
        std::vector<uint32_t> v{0, 0, 0, 0, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0, 0, dibW, dibH,
                                80, 40, 120, static_cast<uint32_t>(dib.size() - 40), 0, rop,
                                static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
        Raw(81, v, dib);
    }
    // EMR_CREATEDIBPATTERNBRUSHPT of a packed DIB whose header and colour
    // table take `infoBytes`, into slot `ih`.
    void PatternBrush(uint32_t ih, const Bytes& dib, uint32_t infoBytes = 40) {
        std::vector<uint32_t> v{ih, 0, 32, infoBytes, 32 + infoBytes, static_cast<uint32_t>(dib.size() - infoBytes)};
        for (uint32_t w : Words32(dib)) v.push_back(w);
        Raw(94, v);
    }
    // EMR_EXTSELECTCLIPRGN: the union of rectangles (l, t, r, b each) combined by `mode`.
    void ClipRects(const std::vector<std::array<int32_t, 4>>& rects, uint32_t mode = 5) {
        const uint32_t bytes = 32 + 16 * static_cast<uint32_t>(rects.size());
        std::vector<uint32_t> v{bytes, mode, 32, 1, static_cast<uint32_t>(rects.size()), bytes - 32, 0, 0, 0, 0};
        for (const auto& r : rects)
            for (int32_t c : r) v.push_back(static_cast<uint32_t>(c));
        Raw(75, v);
    }
    // The records' bytes so far.
    size_t Size() const { return recs_.size(); }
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
