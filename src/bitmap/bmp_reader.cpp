#include "bitmap/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/bytes.h"
#include "platform/fileio.h"

namespace pix::bmp {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

ReadResult Refuse(std::string why) {
    ReadResult r;
    r.error = std::move(why);
    return r;
}

int32_t StrideOf(int32_t width, int bpp) {
    return static_cast<int32_t>(((static_cast<int64_t>(width) * bpp + 31) / 32) * 4);
}

// One channel of a bitfields pixel: where its bits lie and how to widen or
// narrow them to 8 bits (narrower fields repeat their bits, as 5-bit 31
// becomes 255).
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    bool present() const { return bits > 0; }
    uint8_t get(uint32_t pixel) const {
        if (bits == 0) return 0;
        uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
        uint32_t out = 0;
        int filled = 0;
        while (filled < 8) {
            out = (out << bits) | v;
            filled += bits;
        }
        return static_cast<uint8_t>(out >> (filled - 8));
    }
};

// False for a mask whose set bits are not one contiguous field.
bool MakeChannel(uint32_t mask, Channel& c) {
    c = Channel{};
    c.mask = mask;
    if (mask == 0) return true;
    c.shift = std::countr_zero(mask);
    uint32_t field = mask >> c.shift;
    if ((field & (field + 1)) != 0) return false;  // holes in the field
    c.bits = std::popcount(field);
    return true;
}

// Expands RLE8 or RLE4 data into bottom-up rows of `img` (already sized and
// zero-filled). Pixels the data skips keep index 0; data past the bitmap or
// a truncated stream end the expansion.
void ExpandRle(const uint8_t* p, size_t n, bool rle4, Image& img) {
    const int32_t w = img.width, h = img.height;
    int32_t x = 0, y = 0;
    size_t i = 0;
    auto put = [&](uint8_t index) {
        if (x < w && y < h) {
            uint8_t* row = img.bits.data() + static_cast<size_t>(y) * img.stride;
            if (rle4) {
                uint8_t& b = row[x >> 1];
                if (x & 1)
                    b = static_cast<uint8_t>((b & 0xF0) | (index & 0x0F));
                else
                    b = static_cast<uint8_t>((b & 0x0F) | (index << 4));
            } else {
                row[x] = index;
            }
        }
        ++x;
    };
    while (y < h && i + 1 < n) {
        const uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count && x < w; ++k) put(rle4 ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // delta
            if (i + 1 >= n) return;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            const size_t bytes = rle4 ? (value + 1u) / 2u : value;
            if (!InRange(n, i, bytes)) return;
            for (int k = 0; k < value; ++k) {
                if (rle4)
                    put((k & 1) ? (p[i + k / 2] & 0x0F) : (p[i + k / 2] >> 4));
                else
                    put(p[i + k]);
            }
            i += bytes + (bytes & 1);
        }
    }
}

}  // namespace

ReadResult ReadBmp(const uint8_t* data, size_t size) {
    if (data == nullptr || size < kFileHeaderSize + kCoreHeaderSize) return Refuse("file too short");
    if (data[0] != 'B' || data[1] != 'M') return Refuse("not a BMP file");
    const uint32_t offBits = ReadLE32(data + 10);
    const uint32_t biSize = ReadLE32(data + 14);
    const bool core = biSize == kCoreHeaderSize;
    if (!(core || biSize == 40 || biSize == 52 || biSize == 56 || biSize == 108 || biSize == 124))
        return Refuse("unsupported header size " + std::to_string(biSize));
    if (!InRange(size, kFileHeaderSize, biSize)) return Refuse("header past the end of the file");
    const uint8_t* h = data + kFileHeaderSize;

    int64_t width, height;
    int bpp;
    uint32_t compression = win::BI_RGB, clrUsed = 0;
    if (core) {
        width = ReadLE16(h + 4);
        height = ReadLE16(h + 6);
        bpp = ReadLE16(h + 10);
    } else {
        width = ReadLE32s(h + 4);
        height = ReadLE32s(h + 8);
        bpp = ReadLE16(h + 14);
        compression = ReadLE32(h + 16);
        clrUsed = ReadLE32(h + 32);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) return Refuse("empty or negative size");
    if (width > kMaxSide || height > kMaxSide || static_cast<uint64_t>(width) * height > kMaxPixels)
        return Refuse("bitmap too large");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Refuse("unsupported bit depth " + std::to_string(bpp));

    const bool bitfields = compression == win::BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
    if (compression == win::BI_RLE8 || compression == win::BI_RLE4) {
        if (bpp != (compression == win::BI_RLE8 ? 8 : 4)) return Refuse("RLE compression at the wrong depth");
        if (topDown) return Refuse("top-down RLE bitmap");
    } else if (bitfields) {
        if (bpp != 16 && bpp != 32) return Refuse("bitfields at the wrong depth");
    } else if (compression != win::BI_RGB) {
        return Refuse("unsupported compression " + std::to_string(compression));
    }

    // Masks: inside V4/V5 (and 52/56-byte) headers, after a 40-byte one.
    size_t pos = kFileHeaderSize + biSize;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    if (bitfields) {
        if (biSize >= 52) {
            for (int k = 0; k < 3; ++k) masks[k] = ReadLE32(h + 40 + 4 * k);
            if (biSize >= 56) masks[3] = ReadLE32(h + 52);
        } else {
            const size_t n = compression == BI_ALPHABITFIELDS ? 4 : 3;
            if (!InRange(size, pos, 4 * n)) return Refuse("colour masks past the end of the file");
            for (size_t k = 0; k < n; ++k) masks[k] = ReadLE32(data + pos + 4 * k);
            pos += 4 * n;
        }
    } else if (bpp == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF, masks[3] = 0xFF000000;
    }

    Image img;
    img.width = static_cast<int32_t>(width);
    img.height = static_cast<int32_t>(height);
    img.fileBpp = bpp;
    img.fileCompression = compression;
    img.headerSize = biSize;
    img.fileTopDown = topDown;

    // Colour table: biClrUsed entries when given, else 2^bpp; never more
    // than 2^bpp, and never running into the pixel data.
    if (bpp <= 8) {
        const size_t entrySize = core ? 3 : 4;
        const size_t full = size_t{1} << bpp;
        size_t count = (clrUsed > 0 && clrUsed < full) ? clrUsed : full;
        if (offBits >= pos && offBits < pos + count * entrySize) count = (offBits - pos) / entrySize;
        if (!InRange(size, pos, count * entrySize)) return Refuse("colour table past the end of the file");
        img.colorTable.assign(full, win::RGBQUAD{});
        for (size_t k = 0; k < count; ++k) {
            const uint8_t* e = data + pos + k * entrySize;
            img.colorTable[k] = win::RGBQUAD{e[0], e[1], e[2], 0};
        }
        pos += count * entrySize;
    }

    // Pixel data: at bfOffBits unless that points into the headers.
    size_t dataOff = (offBits >= pos) ? offBits : pos;
    if (dataOff > size) return Refuse("pixel data offset past the end of the file");
    const size_t avail = size - dataOff;
    const uint8_t* src = data + dataOff;

    const bool rle = compression == win::BI_RLE8 || compression == win::BI_RLE4;
    if (rle) {
        // Runs and skips let a few bytes stand for many pixels; beyond a
        // generous ratio the file is not taken at its word.
        const uint64_t pixels = static_cast<uint64_t>(width) * height;
        if (pixels > std::max<uint64_t>(uint64_t{1} << 22, uint64_t{1024} * avail))
            return Refuse("RLE bitmap larger than its data can describe");
    } else {
        const uint64_t srcStride = static_cast<uint64_t>(StrideOf(img.width, bpp));
        const uint64_t lastRow = (static_cast<uint64_t>(width) * bpp + 7) / 8;
        if (srcStride * (height - 1) + lastRow > avail) return Refuse("pixel data truncated");
    }

    Channel ch[4];
    for (int k = 0; k < 4; ++k)
        if (!MakeChannel(masks[k], ch[k])) return Refuse("colour mask with holes");
    if (bpp == 16)
        for (auto m : masks)
            if (m > 0xFFFF) return Refuse("colour mask wider than the pixel");

    // Output depth.
    int outBpp = bpp;
    bool copyRows = true;
    if (bpp == 16) {
        outBpp = ch[3].present() ? 32 : 24;
        copyRows = false;
    } else if (bpp == 32 && bitfields) {
        copyRows = masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF &&
                   masks[3] == 0xFF000000;
    }
    img.bpp = outBpp;
    img.stride = StrideOf(img.width, outBpp);
    img.bits.assign(static_cast<size_t>(img.stride) * img.height, 0);

    if (rle) {
        ExpandRle(src, avail, compression == win::BI_RLE4, img);
        return ReadResult{true, {}, std::move(img)};
    }

    const size_t srcStride = static_cast<size_t>(StrideOf(img.width, bpp));
    const size_t rowBytes = (static_cast<size_t>(width) * bpp + 7) / 8;
    for (int32_t r = 0; r < img.height; ++r) {
        // File row r is the r-th row stored; bottom-up files store the bottom row first.
        const uint8_t* in = src + static_cast<size_t>(r) * srcStride;
        const int32_t outRow = topDown ? img.height - 1 - r : r;
        uint8_t* out = img.bits.data() + static_cast<size_t>(outRow) * img.stride;
        if (copyRows) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        const int inBytes = bpp / 8;
        const int outBytes = outBpp / 8;
        for (int32_t x = 0; x < img.width; ++x) {
            const uint8_t* q = in + static_cast<size_t>(x) * inBytes;
            const uint32_t px = inBytes == 2 ? ReadLE16(q) : ReadLE32(q);
            uint8_t* o = out + static_cast<size_t>(x) * outBytes;
            o[0] = ch[2].get(px);
            o[1] = ch[1].get(px);
            o[2] = ch[0].get(px);
            if (outBytes == 4) o[3] = ch[3].get(px);
        }
    }
    return ReadResult{true, {}, std::move(img)};
}

ReadResult ReadBmpFile(const std::string& path) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file, uint64_t{1} << 30)) return Refuse("cannot read the file");
    return ReadBmp(file);
}

}  // namespace pix::bmp
