#include "bitmap/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/reason_text.h"

namespace pix::bmp {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

ReadResult Refuse(std::string why) { return pix::Fail(std::move(why)); }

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

// Expands RLE8 or RLE4 data into bottom-up rows at `bits` (`stride` bytes
// apart, zero-filled). Pixels the data skip keep index 0; data past the
// bitmap or a truncated stream end the expansion.
void ExpandRle(const uint8_t* p, size_t n, bool rle4, int32_t w, int32_t h, int32_t stride, uint8_t* bits) {
    int32_t x = 0, y = 0;
    size_t i = 0;
    auto put = [&](uint8_t index) {
        if (x < w && y < h) {
            uint8_t* row = bits + static_cast<size_t>(y) * stride;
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

// What the headers of a file say, checked against the file's length: the
// shape of the image handed back and how to turn the file's rows into it.
struct Layout {
    Image img;              // shape and colour table; bits stay empty
    uint64_t dataOff = 0;   // where the pixel data start
    uint64_t avail = 0;     // bytes from there to the end of the file
    bool rle = false, rle4 = false;
    bool copyRows = true;   // rows are taken as they are
    int inBytes = 0;        // bytes a pixel of a converted row (2 or 4)
    size_t srcStride = 0;   // bytes a file row (not RLE)
    size_t rowBytes = 0;    // bytes of pixels in a file row
    Channel ch[4];          // red, green, blue, alpha of converted rows
};

bool IsOs2v2(uint32_t biSize) { return biSize == 16 || biSize == 64; }

// Parses the headers, masks and colour table. `head` holds the first
// headLen bytes of a file of fileSize bytes (all of it, or at least the
// first kHeadBytes). An empty answer means success.
std::string ParseLayout(const uint8_t* data, size_t headLen, uint64_t fileSize, Layout& L) {
    if (fileSize == 0) return pix::kEmptyFileReason;
    if (data == nullptr || fileSize < kFileHeaderSize + kCoreHeaderSize || headLen < kFileHeaderSize + kCoreHeaderSize)
        return "the file is shorter than a BMP file's headers";
    if (data[0] != 'B' || data[1] != 'M') return "the file does not begin as a BMP file does";
    const uint32_t offBits = ReadLE32(data + 10);
    const uint32_t biSize = ReadLE32(data + 14);
    const bool core = biSize == kCoreHeaderSize;
    const bool os2 = IsOs2v2(biSize);
    if (!(core || os2 || biSize == 40 || biSize == 52 || biSize == 56 || biSize == 108 || biSize == 124))
        return "the file's bitmap header is of a kind this program does not read (it gives its length as " +
               std::to_string(biSize) + " bytes, where BMP files give 12, 16, 40, 52, 56, 64, 108 or 124)";
    if (!InRange(headLen, kFileHeaderSize, biSize)) return "header past the end of the file";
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
        if (biSize >= 40) {  // the 16-byte OS/2 header ends with the bit count
            compression = ReadLE32(h + 16);
            clrUsed = ReadLE32(h + 32);
        }
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) return "empty or negative size";
    if (width > kMaxSide || height > kMaxSide || static_cast<uint64_t>(width) * height > kMaxPixels)
        return "bitmap too large";
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return "unsupported bit depth " + std::to_string(bpp);

    // OS/2 2.x numbers its compressions 3 (Huffman) and 4 (24-bit RLE) where
    // Windows has bitfields and JPEG; neither is read.
    if (os2 && compression > win::BI_RLE4) return "unsupported OS/2 compression " + std::to_string(compression);
    const bool bitfields = compression == win::BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
    if (compression == win::BI_RLE8 || compression == win::BI_RLE4) {
        if (bpp != (compression == win::BI_RLE8 ? 8 : 4)) return "RLE compression at the wrong depth";
        if (topDown) return "top-down RLE bitmap";
    } else if (bitfields) {
        if (bpp != 16 && bpp != 32) return "bitfields at the wrong depth";
    } else if (compression != win::BI_RGB) {
        return "unsupported compression " + std::to_string(compression);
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
            if (!InRange(headLen, pos, 4 * n)) return "color masks past the end of the file";
            for (size_t k = 0; k < n; ++k) masks[k] = ReadLE32(data + pos + 4 * k);
            pos += 4 * n;
        }
    } else if (bpp == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF, masks[3] = 0xFF000000;
    }

    Image& img = L.img;
    img = Image{};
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
        if (!InRange(headLen, pos, count * entrySize)) return "color table past the end of the file";
        img.colorTable.assign(full, win::RGBQUAD{});
        for (size_t k = 0; k < count; ++k) {
            const uint8_t* e = data + pos + k * entrySize;
            img.colorTable[k] = win::RGBQUAD{e[0], e[1], e[2], 0};
        }
        pos += count * entrySize;
    }

    // Pixel data: at bfOffBits unless that points into the headers.
    const uint64_t dataOff = (offBits >= pos) ? offBits : pos;
    if (dataOff > fileSize) return "pixel data offset past the end of the file";
    L.dataOff = dataOff;
    L.avail = fileSize - dataOff;

    L.rle = compression == win::BI_RLE8 || compression == win::BI_RLE4;
    L.rle4 = compression == win::BI_RLE4;
    if (L.rle) {
        // Runs and skips let a few bytes stand for many pixels; beyond a
        // generous ratio the file is not taken at its word.
        const uint64_t pixels = static_cast<uint64_t>(width) * height;
        if (pixels > std::max<uint64_t>(uint64_t{1} << 22, uint64_t{1024} * L.avail))
            return "RLE bitmap larger than its data can describe";
    } else {
        const uint64_t srcStride = static_cast<uint64_t>(StrideOf(img.width, bpp));
        const uint64_t lastRow = (static_cast<uint64_t>(width) * bpp + 7) / 8;
        if (srcStride * (height - 1) + lastRow > L.avail) return "pixel data truncated";
        L.srcStride = static_cast<size_t>(srcStride);
        L.rowBytes = static_cast<size_t>(lastRow);
    }

    for (int k = 0; k < 4; ++k)
        if (!MakeChannel(masks[k], L.ch[k])) return "color mask with holes";
    if (bpp == 16)
        for (auto m : masks)
            if (m > 0xFFFF) return "color mask wider than the pixel";

    // Output depth.
    int outBpp = bpp;
    L.copyRows = true;
    if (bpp == 16) {
        outBpp = L.ch[3].present() ? 32 : 24;
        L.copyRows = false;
    } else if (bpp == 32 && bitfields) {
        L.copyRows = masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF &&
                     masks[3] == 0xFF000000;
    }
    L.inBytes = bpp / 8;
    img.bpp = outBpp;
    img.stride = StrideOf(img.width, outBpp);
    return {};
}

// One file row (rowBytes of pixels) into one output row.
void ConvertRow(const Layout& L, const uint8_t* in, uint8_t* out) {
    if (L.copyRows) {
        std::memcpy(out, in, L.rowBytes);
        return;
    }
    const int inBytes = L.inBytes;
    const int outBytes = L.img.bpp / 8;
    for (int32_t x = 0; x < L.img.width; ++x) {
        const uint8_t* q = in + static_cast<size_t>(x) * inBytes;
        const uint32_t px = inBytes == 2 ? ReadLE16(q) : ReadLE32(q);
        uint8_t* o = out + static_cast<size_t>(x) * outBytes;
        o[0] = L.ch[2].get(px);
        o[1] = L.ch[1].get(px);
        o[2] = L.ch[0].get(px);
        if (outBytes == 4) o[3] = L.ch[3].get(px);
    }
}

// Output row of the r-th row stored in the file: bottom-up files store the
// bottom row first.
int32_t OutRow(const Layout& L, int32_t r) { return L.img.fileTopDown ? L.img.height - 1 - r : r; }

// Decodes pixel data held in memory (avail bytes at src) into `bits`
// (zero-filled when the data are RLE).
void DecodeFromMemory(const Layout& L, const uint8_t* src, uint8_t* bits) {
    const Image& img = L.img;
    if (L.rle) {
        ExpandRle(src, static_cast<size_t>(L.avail), L.rle4, img.width, img.height, img.stride, bits);
        return;
    }
    for (int32_t r = 0; r < img.height; ++r)
        ConvertRow(L, src + static_cast<size_t>(r) * L.srcStride, bits + static_cast<size_t>(OutRow(L, r)) * img.stride);
}

// Enough of a file's start for every header, mask and colour table.
constexpr size_t kHeadBytes = 2048;

}  // namespace

ReadResult ReadBmp(const uint8_t* data, size_t size) {
    Layout L;
    if (std::string why = ParseLayout(data, size, size, L); !why.empty()) return Refuse(std::move(why));
    Image& img = L.img;
    img.bits.resize(static_cast<size_t>(img.stride) * img.height);
    if (L.rle) std::fill(img.bits.begin(), img.bits.end(), uint8_t{0});
    DecodeFromMemory(L, data + L.dataOff, img.bits.data());
    return img;
}

ReadResult ReadBmpFile(const std::string& path) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file, uint64_t{1} << 30)) return Refuse("cannot read the file");
    return ReadBmp(file);
}

std::string RefusalOfFile(const std::string& path) {
    // The headers' checks again, without the pixels.
        bool passed = false;
    const ReadResult headers = ReadBmpFileInto(path, [&](const Image&) -> uint8_t* {
        passed = true;
        return nullptr;
    });
    if (headers.ok() || passed) return "The bitmap's pixel data is damaged or cut short.";
    return pix::ReasonSentence(headers.reason());
}

ReadResult ReadBmpFileInto(const std::string& path, const TargetMaker& makeTarget) {
    InputFile in;
    if (auto opened = in.Open(path); !opened) return Refuse(opened.reason());
    std::string why;
    if (in.Size() > (uint64_t{1} << 30)) return Refuse("file too large");
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(in.Size(), kHeadBytes)));
    if (!in.ReadAt(0, head.data(), head.size())) return Refuse("cannot read the file");
    Layout L;
    if (why = ParseLayout(head.data(), head.size(), in.Size(), L); !why.empty()) return Refuse(std::move(why));
    head = {};
    const Image& img = L.img;
    uint8_t* bits = makeTarget(img);
    if (bits == nullptr) return Refuse("no memory for the bitmap");
    const size_t stride = static_cast<size_t>(img.stride);

    if (L.rle) {  // a compressed stream is read whole; it is far smaller than its bitmap
        std::vector<uint8_t> data(static_cast<size_t>(L.avail));
        if (!in.ReadAt(L.dataOff, data.data(), data.size())) return Refuse("cannot read the file");
        std::memset(bits, 0, stride * static_cast<size_t>(img.height));  // skipped pixels take index 0
        DecodeFromMemory(L, data.data(), bits);
        return img;
    }
    // Bytes of a bitmap row that the decoding writes; the rest, row padding,
    // is set to zero as the reader from memory leaves it.
    const size_t written = L.copyRows ? L.rowBytes : static_cast<size_t>(img.width) * (img.bpp / 8);
    const auto clearPadding = [&](int32_t outRow) {
        if (written < stride) std::memset(bits + static_cast<size_t>(outRow) * stride + written, 0, stride - written);
    };
    const uint64_t total = static_cast<uint64_t>(L.srcStride) * (img.height - 1) + L.rowBytes;
    if (L.copyRows && !img.fileTopDown && L.srcStride == stride) {
        // The file's rows are the bitmap's rows: read them in place.
        if (!in.ReadAt(L.dataOff, bits, static_cast<size_t>(total))) return Refuse("cannot read the file");
        for (int32_t r = 0; r < img.height; ++r) clearPadding(r);
        return img;
    }
    // Otherwise rows are read in blocks of about 1 MiB and converted.
    const int32_t perBlock = static_cast<int32_t>(std::max<size_t>(1, (size_t{1} << 20) / L.srcStride));
    std::vector<uint8_t> block(static_cast<size_t>(std::min(perBlock, img.height)) * L.srcStride);
    for (int32_t r0 = 0; r0 < img.height; r0 += perBlock) {
        const int32_t n = std::min(perBlock, img.height - r0);
        const uint64_t off = static_cast<uint64_t>(r0) * L.srcStride;
        const size_t len = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(n) * L.srcStride, total - off));
        if (!in.ReadAt(L.dataOff + off, block.data(), len)) return Refuse("cannot read the file");
        for (int32_t k = 0; k < n; ++k) {
            const int32_t outRow = OutRow(L, r0 + k);
            ConvertRow(L, block.data() + static_cast<size_t>(k) * L.srcStride, bits + static_cast<size_t>(outRow) * stride);
            clearPadding(outRow);
        }
    }
    return img;
}

}  // namespace pix::bmp
