// A PNG stream whose image data goes on past its picture: the rows of a
// w x h picture (8-bit RGBA, every row unfiltered), then `extra` bytes of
// zeros more in the same deflate stream, a thousand of them to a byte. A
// stream of 2 MB that inflates to 2 GB is made in milliseconds: the deflate
// stream is flushed after the rows and after one block of a MiB of zeros,
// and that block (which refers to nothing before it) is repeated; the
// stream's check sum is combined, not computed over the zeros.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace inflating {

// Raw deflate of `in`, ended by a full flush (the next block refers to
// nothing before it) or, when `last`, by the stream's end.
inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in, bool last) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())) + 64);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(z.total_out), out.end());
    deflateEnd(&z);
    return out;
}

inline void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

inline void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBE32(out, static_cast<uint32_t>(data.size()));
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE32(out, static_cast<uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}

// The picture's pixel (x, y): a pattern of colours, alpha 255 in the top
// half and 128 below.
inline void Pixel(int x, int y, int h, uint8_t rgba[4]) {
    rgba[0] = static_cast<uint8_t>(x * 7 + y);
    rgba[1] = static_cast<uint8_t>(y * 5);
    rgba[2] = static_cast<uint8_t>(x ^ y);
    rgba[3] = y < h / 2 ? 255 : 128;
}

inline std::vector<uint8_t> Png(int w, int h, uint64_t extra) {
    std::vector<uint8_t> rows;
    for (int y = 0; y < h; ++y) {
        rows.push_back(0);
        for (int x = 0; x < w; ++x) {
            uint8_t p[4];
            Pixel(x, y, h, p);
            rows.insert(rows.end(), p, p + 4);
        }
    }
    constexpr size_t kBlock = size_t{1} << 20;
    const std::vector<uint8_t> zeros(kBlock, 0);
    const std::vector<uint8_t> block = Deflate(zeros, false);
    const uLong zerosSum = adler32(adler32(0, nullptr, 0), zeros.data(), static_cast<uInt>(kBlock));

    std::vector<uint8_t> data = {0x78, 0xDA};
    const std::vector<uint8_t> head = Deflate(rows, false);
    data.insert(data.end(), head.begin(), head.end());
    uLong sum = adler32(adler32(0, nullptr, 0), rows.data(), static_cast<uInt>(rows.size()));
    uint64_t left = extra;
    for (; left >= kBlock; left -= kBlock) {
        data.insert(data.end(), block.begin(), block.end());
        sum = adler32_combine(sum, zerosSum, static_cast<z_off_t>(kBlock));
    }
    const std::vector<uint8_t> rest(static_cast<size_t>(left), 0);
    const std::vector<uint8_t> tail = Deflate(rest, true);
    data.insert(data.end(), tail.begin(), tail.end());
    if (!rest.empty()) sum = adler32(sum, rest.data(), static_cast<uInt>(rest.size()));
    PutBE32(data, static_cast<uint32_t>(sum));

    std::vector<uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> ihdr;
    PutBE32(ihdr, static_cast<uint32_t>(w));
    PutBE32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", data);
    Chunk(png, "IEND", {});
    return png;
}

// An icon file of `count` items, each the same inflating PNG stream of a
// w x h picture (w, h at most 256).
inline std::vector<uint8_t> IconOf(const std::vector<uint8_t>& png, int w, int h, int count = 1) {
    std::vector<uint8_t> out = {0, 0, 1, 0, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    auto le16 = [&out](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), {static_cast<uint8_t>(w & 255), static_cast<uint8_t>(h & 255), 0, 0});
        le16(1);
        le16(32);
        le16(static_cast<uint32_t>(png.size()));
        le16(static_cast<uint32_t>(png.size()) >> 16);
        const uint32_t at = static_cast<uint32_t>(6 + 16 * count + png.size() * i);
        le16(at);
        le16(at >> 16);
    }
    for (int i = 0; i < count; ++i) out.insert(out.end(), png.begin(), png.end());
    return out;
}

}  // namespace inflating
