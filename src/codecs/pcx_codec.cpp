/*
 * Reads PCX files into an Image and writes them back from packed rows. Decode parses and checks
 * the header, derives the size from its window, and picks a decoder by bits and planes; the
 * decoders get their bytes through ImageData, which undoes the run-length coding when the header
 * asks for it. Images up to 8 bits keep palette indices, while three-plane images become 32-bit
 * bottom-up rows, and ToTopDownBGRA turns either into plain top-down pixels. EncodeFile works the
 * other way: it splits colour rows into planes, tries CompressRLE, and writes the header last,
 * once the encoding is settled.
 */
#include "codecs/pcx_codec.h"

#include <algorithm>
#include <cstring>

#include "codecs/raster_limits.h"
#include "platform/bytes.h"

namespace pcx {

// Reads up to byte 69 without a length check, so the caller must supply a whole header. The 16-bit
// fields are little-endian and signed: a stored 65535 arrives as -1.
Header ParseHeader(const uint8_t* p) {
    Header h;
    h.Manufacturer = p[0];
    h.Version = p[1];
    h.Encoding = p[2];
    h.BitsPerPixel = p[3];
    h.Xmin = pix::ReadLE16s(p + 4);
    h.Ymin = pix::ReadLE16s(p + 6);
    h.Xmax = pix::ReadLE16s(p + 8);
    h.Ymax = pix::ReadLE16s(p + 10);
    h.HDpi = pix::ReadLE16s(p + 12);
    h.VDpi = pix::ReadLE16s(p + 14);
    std::memcpy(h.ColorMap, p + 16, 48);
    h.Reserved = p[64];
    h.Planes = p[65];
    h.BytesPerLine = pix::ReadLE16s(p + 66);
    h.PaletteInfo = pix::ReadLE16s(p + 68);
    return h;
}

// Mirrors ParseHeader's offsets, so a change to one needs the same change in the other. p must
// have room for kHeaderSize bytes.
void WriteHeader(const Header& h, uint8_t* p) {
    // Clears the whole header first, so the bytes from 70 on, which no field covers, are written
    // as zeros.
    std::memset(p, 0, kHeaderSize);
    p[0] = h.Manufacturer;
    p[1] = h.Version;
    p[2] = h.Encoding;
    p[3] = h.BitsPerPixel;
    pix::WriteLE16(p + 4, static_cast<uint16_t>(h.Xmin));
    pix::WriteLE16(p + 6, static_cast<uint16_t>(h.Ymin));
    pix::WriteLE16(p + 8, static_cast<uint16_t>(h.Xmax));
    pix::WriteLE16(p + 10, static_cast<uint16_t>(h.Ymax));
    pix::WriteLE16(p + 12, static_cast<uint16_t>(h.HDpi));
    pix::WriteLE16(p + 14, static_cast<uint16_t>(h.VDpi));
    std::memcpy(p + 16, h.ColorMap, 48);
    p[64] = h.Reserved;
    p[65] = h.Planes;
    pix::WriteLE16(p + 66, static_cast<uint16_t>(h.BytesPerLine));
    pix::WriteLE16(p + 68, static_cast<uint16_t>(h.PaletteInfo));
}

// The encoding is tested first, so a file that fails several tests reports that one. Past this
// check Encoding is 0 or 1, which lets ImageData treat everything but 1 as raw.
Result CheckHeader(const Header& h) {
    if (h.Encoding >= 2) return pix::Fail("unknown encoding");
    if (h.Manufacturer != 10) return pix::Fail("not a PCX file");
    if (h.Version != 0 && h.Version != 2 && h.Version != 3 && h.Version != 5)
        return pix::Fail("unsupported version");
    return pix::Status{};
}

// The window's corners are inclusive, hence the + 1: Xmin 1 and Xmax 640 give 640. The sum is
// taken in 32 bits and false means it left the signed 16-bit range, as -32768 to 32767 does with
// 65536. Zero and negative sizes still return true, so the caller has to check for them
// separately.
bool ImageSize(const Header& h, int32_t& w, int32_t& hgt) {
    w = int32_t(h.Xmax) - h.Xmin + 1;
    hgt = int32_t(h.Ymax) - h.Ymin + 1;
    return w >= -32768 && w <= 32767 && hgt >= -32768 && hgt <= 32767;
}

// An empty string means the size is acceptable.
std::string SizeRefusal(int32_t w, int32_t h) {
    if (w >= 1 && w <= 32767 && h >= 1 && h <= 32767) return "";
    return "The PCX window gives a size of " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels (it is read as signed 16-bit values); each side must be 1 to 32767 pixels.";
}

// Bytes below 192 stand for themselves; others hold a count in their excess over 192 and are
// followed by the value. C3 07 05 thus gives 07 07 07 05. Stops at `needed` bytes or at the end of
// the input, so out may come back short and the caller must compare its size.
void ExpandRLE(const uint8_t* data, size_t n, size_t needed, Bytes& out) {
    out.clear();
    out.reserve(needed);
    size_t i = 0;
    while (i < n && out.size() < needed) {
        const uint8_t b = data[i];
        if (b < 192) {
            out.push_back(b);
            ++i;
            continue;
        }
        // A count byte in the last position takes a zero as its value.
        const uint8_t v = i + 1 < n ? data[i + 1] : 0;
        // Cuts the last run so that out never exceeds `needed`. A byte of exactly 192 has count 0:
        // it and its value byte are consumed and nothing is added.
        const size_t count = std::min<size_t>(b - 192u, needed - out.size());
        out.insert(out.end(), count, v);
        i += 2;
    }
}

namespace {

// Rounds a row up to a multiple of 4 bytes: 6 gives 8, and 8 stays 8.
int32_t Stride4(int64_t bytes) { return static_cast<int32_t>((bytes + 3) / 4 * 4); }

// The image data after the header: raw, or expanded up to `needed` bytes.
// Refuses an image the data could not describe before allocating for it.
Result ImageData(const Bytes& file, const Header& hdr, int64_t needed, Bytes& data) {
    // Relies on the file being at least a header long, since the unsigned subtraction would wrap
    // otherwise. Decode goes through codec::FileHeader first.
    const size_t n = file.size() - kHeaderSize;
    if (hdr.Encoding == 1) {
        // Each two bytes of a run give at most 63 bytes.
        if (static_cast<uint64_t>(needed) > codec::MostFromRuns(n, 2, 63)) return pix::Fail("image larger than its data");
        ExpandRLE(file.data() + kHeaderSize, n, static_cast<size_t>(needed), data);
        if (static_cast<int64_t>(data.size()) < needed) return pix::Fail("run-length data too short");
        return pix::Status{};
    }
    // Raw: the file's bytes and one zero byte after them.
    if (needed > static_cast<int64_t>(n) + 1) return pix::Fail("image data too short");
    // Raw data is not cut to `needed`, so its size can exceed the image, unlike expanded data,
    // which is exactly `needed` bytes on success. The zero appended next lets an image one byte
    // short still decode.
    data.assign(file.begin() + kHeaderSize, file.end());
    data.push_back(0);
    return pix::Status{};
}

// Bytes of one source row: the header's BytesPerLine when it covers the
// pixels (odd values included, as several writers store them), else the
// pixel bytes rounded up to an even number.
int64_t SourceRow(const Header& hdr, int64_t minBytes) {
    // A BytesPerLine that is too small, or negative as a signed value, takes the fallback: 5 pixel
    // bytes give (5 + 1) / 2 * 2 = 6.
    if (hdr.BytesPerLine >= minBytes) return hdr.BytesPerLine;
    return (minBytes + 1) / 2 * 2;
}

// The image data of h source rows of `sourceRow` bytes; the first `copy`
// bytes of each placed in a row of `stride` bytes, top row first.
Result PackedRows(const Bytes& file, const Header& hdr, int64_t sourceRow, int32_t h, int32_t stride, int64_t copy,
                  Image& out) {
    Bytes data;
    if (auto r = ImageData(file, hdr, sourceRow * h, data); !r.ok()) return r;
    // `copy` must exceed neither sourceRow nor stride, or the copies below would run into the next
    // row or past the end. Bytes beyond `copy` keep the zero set here.
    out.rows.assign(static_cast<size_t>(stride) * h, 0);
    for (int32_t r = 0; r < h; ++r)
        std::memcpy(out.rows.data() + static_cast<size_t>(r) * stride, data.data() + r * sourceRow,
                    static_cast<size_t>(copy));
    out.stride = stride;
    return pix::Status{};
}

// n colours of red, green, blue bytes as palette entries of blue, green, red, 0.
Bytes PaletteFromRGB(const uint8_t* rgb, int n) {
    // The zero fill supplies each entry's fourth byte. rgb must hold 3 * n bytes.
    Bytes pal(4 * static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        pal[4 * i] = rgb[3 * i + 2];
        pal[4 * i + 1] = rgb[3 * i + 1];
        pal[4 * i + 2] = rgb[3 * i];
    }
    return pal;
}

// Source rows and output rows are padded differently: at w = 33 the pixels take 5 bytes, the
// fallback source row is 6 and the output stride is 8. The copy takes the smaller of the two row
// sizes.
Result Decode1(const Bytes& file, const Header& hdr, int32_t w, int32_t h, Image& out) {
    const int64_t m = SourceRow(hdr, (int64_t(w) + 7) / 8);
    const int32_t s = ((w + 31) / 32) * 4;
    if (auto r = PackedRows(file, hdr, m, h, s, std::min<int64_t>(m, s), out); !r.ok()) return r;
    out.bpp = 1;
    // Fixed black and white; the header's colour map is not consulted.
    out.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    return pix::Status{};
}

// Turns one byte from each of four planes into 8 pixels of 4 bits, two to an output byte with the
// left one in the high half. The leftmost pixel is bit 7. With p0 = 80, p1 = 00, p2 = 80 and p3 =
// 40 (hex), pixel 0 is 1 + 4 = 5 and pixel 1 is 8, so out[0] is 58.
void CombinePlaneBits(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t out[4]) {
    auto pixel = [&](int n) {
        const int bit = 7 - n;
        return ((p0 >> bit) & 1) | (((p1 >> bit) & 1) << 1) | (((p2 >> bit) & 1) << 2) | (((p3 >> bit) & 1) << 3);
    };
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((pixel(2 * i) << 4) | pixel(2 * i + 1));
}

Result Decode4(const Bytes& file, const Header& hdr, int32_t w, int32_t h, Image& out) {
    Bytes pal = PaletteFromRGB(hdr.ColorMap, 16);
    // At w = 10 this is 2 * 3 = 6 bytes, and the stride g becomes 8.
    const int32_t E = 2 * ((w + 3) / 4);  // packed 4-bit row, even
    const int32_t g = Stride4(E);
    Bytes data;
    if (hdr.Planes == 4) {
        // Four plane rows a scan line: plane 0 is the index's lowest bit.
        const int64_t bpl = hdr.BytesPerLine;
        const int64_t planeBytes = (int64_t(w) + 7) / 8;
        // Unlike SourceRow there is no fallback here. The loop below reads planeBytes bytes from
        // each plane row, so a smaller bpl would mix neighbouring planes.
        if (bpl < planeBytes) return pix::Fail("bytes per line too small");
        if (auto r = ImageData(file, hdr, 4 * bpl * h, data); !r.ok()) return r;
        // The size includes the zero that ImageData appends to raw data, so a raw file of exactly
        // w * h bytes passes. Expanded data is 4 * bpl * h bytes: at 8 x 1 pixels a bpl of 2 gives
        // 8 and passes, a bpl of 4 gives 16 and is refused.
        if (hdr.BitsPerPixel == 4 && static_cast<int64_t>(data.size()) > int64_t(w) * h + 1)
            return pix::Fail("too much data for a 4 x 4 file");
        out.rows.assign(static_cast<size_t>(g) * h, 0);
        for (int32_t r = 0; r < h; ++r) {
            const uint8_t* line = data.data() + 4 * bpl * r;
            uint8_t* dst = out.rows.data() + static_cast<size_t>(r) * g;
            // Each step of k yields 4 output bytes, but the last may need only 2: with E = 6, k =
            // 0 fills bytes 0 to 3 and k = 1 fills 4 and 5. The padding up to g stays zero.
            for (int32_t k = 0, o = 0; o < E; ++k) {
                uint8_t four[4];
                CombinePlaneBits(line[k], line[bpl + k], line[2 * bpl + k], line[3 * bpl + k], four);
                for (int i = 0; i < 4 && o < E; ++i) dst[o++] = four[i];
            }
        }
    } else {
        const int64_t S = SourceRow(hdr, (int64_t(w) + 1) / 2);
        if (auto r = PackedRows(file, hdr, S, h, g, std::min<int64_t>(S, g), out); !r.ok()) return r;
    }
    out.bpp = 4;
    out.stride = g;
    out.palette = std::move(pal);
    return pix::Status{};
}

Result Decode8(const Bytes& file, const Header& hdr, int32_t w, int32_t h, Image& out) {
    if (file.size() < 769) return pix::Fail("no room for a palette");
    // The 256 colours behind a 12 at 769 bytes from the end; without it, greys.
    const size_t marker = file.size() - 769;
    Bytes pal(1024, 0);
    if (file[marker] == 12)
        pal = PaletteFromRGB(file.data() + marker + 1, 256);
    else
        for (int i = 0; i < 256; ++i) pal[4 * i] = pal[4 * i + 1] = pal[4 * i + 2] = static_cast<uint8_t>(i);
    if (auto r = PackedRows(file, hdr, SourceRow(hdr, w), h, Stride4(w), w, out); !r.ok()) return r;
    out.bpp = 8;
    out.palette = std::move(pal);
    return pix::Status{};
}

// Each scan line holds a red, a green and a blue row of bpl bytes, which are interleaved into
// blue, green, red, 0. BytesPerLine must cover the width, as it is also the distance between the
// planes.
Result Decode24(const Bytes& file, const Header& hdr, int32_t w, int32_t h, Image& out) {
    const int64_t bpl = hdr.BytesPerLine;
    if (bpl < w) return pix::Fail("bytes per line too small");
    Bytes data;
    if (auto r = ImageData(file, hdr, 3 * bpl * h, data); !r.ok()) return r;
    const int32_t s = w * 4;
    out.rows.assign(static_cast<size_t>(s) * h, 0);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* line = data.data() + 3 * bpl * r;
        uint8_t* dst = out.rows.data() + static_cast<size_t>(h - 1 - r) * s;  // bottom-up
        for (int32_t x = 0; x < w; ++x) {
            dst[4 * x] = line[2 * bpl + x];
            dst[4 * x + 1] = line[bpl + x];
            dst[4 * x + 2] = line[x];
            dst[4 * x + 3] = 0;
        }
    }
    out.bpp = 32;
    out.stride = s;
    out.bottomUp = true;
    // A one-byte placeholder; ToTopDownBGRA does not read the palette at 32 bits.
    out.palette = {0};
    return pix::Status{};
}

}  // namespace

// Clears out first, then fills it step by step. A failure in a later step can leave width and
// height set without usable rows, so out counts only when the result is ok.
Result Decode(const Bytes& file, Image& out) {
    out = Image{};
    const auto header = codec::FileHeader(file, kHeaderSize, ParseHeader);
    if (!header) return header.error();
    const Header& hdr = *header;
    if (auto r = CheckHeader(hdr); !r.ok()) return r;
    int32_t w = 0, h = 0;
    if (!ImageSize(hdr, w, h)) return pix::Fail("size overflow");
    // Must come before any decoder runs: they compute strides and allocate from w and h, and
    // ImageSize lets zero and negative values through.
    if (auto r = codec::CheckRasterSize(w, h); !r.ok()) return r;
    out.width = w;
    out.height = h;
    const int bits = hdr.BitsPerPixel, planes = hdr.Planes;
    if (bits == 1 && planes == 1) return Decode1(file, hdr, w, h, out);
    if ((bits == 1 && planes == 4) || (bits == 4 && planes == 1) || (bits == 4 && planes == 4))
        return Decode4(file, hdr, w, h, out);
    if (bits == 8 && planes == 1) return Decode8(file, hdr, w, h, out);
    if (bits == 8 && planes == 3) return Decode24(file, hdr, w, h, out);
    return pix::Fail("unsupported bits and planes");
}

// Depths other than 32, 8 and 4 are read as 1 bit. The palette must have 4 bytes for every index
// the rows can hold, as the index is not checked against its size.
Bytes ToTopDownBGRA(const Image& img) {
    Bytes px(static_cast<size_t>(img.width) * img.height * 4, 0);
    for (int32_t y = 0; y < img.height; ++y) {
        // Row y of the picture lies at height - 1 - y in a bottom-up image, which undoes the flip
        // made by Decode24.
        const int32_t mem = img.bottomUp ? img.height - 1 - y : y;
        const uint8_t* row = img.rows.data() + static_cast<size_t>(mem) * img.stride;
        for (int32_t x = 0; x < img.width; ++x) {
            uint8_t* d = px.data() + (static_cast<size_t>(y) * img.width + x) * 4;
            if (img.bpp == 32) {
                std::memcpy(d, row + 4 * x, 3);
            } else {
                int idx = 0;
                if (img.bpp == 8) idx = row[x];
                else if (img.bpp == 4) idx = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 15;
                else idx = (row[x / 8] >> (7 - x % 8)) & 1;
                std::memcpy(d, img.palette.data() + 4 * idx, 3);
            }
            d[3] = 255;
        }
    }
    return px;
}

// ---------------------------------------------------------------- writer

bool CompressRLE(Bytes& data, int32_t bytesPerLine) {
    // Every false return leaves data untouched, because the encoded bytes replace it only at the
    // end. The caller can then store the same buffer raw.
    if (bytesPerLine <= 0 || bytesPerLine % 2 != 0) return false;
    const size_t L = data.size();
    if (L == 0) return false;
    // Single bytes of 192 or more double in size, so the worst case is 2 * L. Encoding is given up
    // on reaching 2 * L - 1, which means an accepted result may still be longer than the input.
    const size_t limit = 2 * L - 1;
    Bytes enc;
    enc.reserve(L);
    const size_t bpl = static_cast<size_t>(bytesPerLine);
    for (size_t start = 0; start < L; start += bpl) {
        const size_t end = std::min(L, start + bpl);  // runs stay inside one plane row
        size_t i = start;
        while (i < end) {
            const uint8_t v = data[i];
            // 63 is the longest run a count byte can hold, as 192 + 63 = 255. A run of 100 equal
            // bytes becomes FF v, then E5 v for the other 37.
            size_t run = 1;
            while (i + run < end && run < 63 && data[i + run] == v) ++run;
            if (run > 1) {
                enc.push_back(static_cast<uint8_t>(192 + run));
                enc.push_back(v);
            } else if (v >= 192) {
                // A lone value of 192 or more would be read back as a count, so it goes out as a
                // run of one.
                enc.push_back(193);
                enc.push_back(v);
            } else {
                enc.push_back(v);
            }
            if (enc.size() >= limit) return false;
            i += run;
        }
    }
    if (enc.size() <= 2) return false;
    data = std::move(enc);
    return true;
}

// Returns an empty buffer for an unsupported depth, a bad size or too few rows. At 24 bits
// bytesPerLine is the length of one plane row, so a source line takes three times that. On return
// toCompress tells whether the data really was compressed.
Bytes EncodeFile(const Bytes& rows, int32_t bytesPerLine, int32_t w, int32_t h, int32_t bpp, const Bytes& palBytes,
                 bool& toCompress) {
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return {};
    if (w < 1 || h < 1 || w > 32767 || h > 32767) return {};
    if (static_cast<int64_t>(rows.size()) < int64_t(bytesPerLine) * (bpp == 24 ? 3 : 1) * h) return {};

    Header hdr;
    hdr.Manufacturer = 10;
    hdr.Version = 5;
    hdr.Encoding = toCompress ? 1 : 0;
    hdr.BitsPerPixel = static_cast<uint8_t>(bpp == 24 ? 8 : bpp);
    // The window runs from 1 to w and 1 to h, so ImageSize gets back w - 1 + 1 = w.
    hdr.Xmin = hdr.Ymin = 1;
    hdr.Xmax = static_cast<int16_t>(w);
    hdr.Ymax = static_cast<int16_t>(h);
    hdr.HDpi = hdr.VDpi = 96;
    if (bpp == 4) std::memcpy(hdr.ColorMap, palBytes.data(), std::min<size_t>(48, palBytes.size()));
    if (bpp == 1) hdr.ColorMap[3] = hdr.ColorMap[4] = hdr.ColorMap[5] = 255;
    hdr.Planes = bpp == 24 ? 3 : 1;
    hdr.BytesPerLine = static_cast<int16_t>(bytesPerLine);
    hdr.PaletteInfo = bpp == 24 ? 0 : 1;

    Bytes data;
    if (bpp == 24) {
        // Each scan line becomes a red, a green and a blue plane row.
        const size_t bpl = static_cast<size_t>(bytesPerLine);
        data.resize(3 * bpl * static_cast<size_t>(h));
        for (int32_t r = 0; r < h; ++r) {
            const uint8_t* src = rows.data() + 3 * bpl * r;
            uint8_t* dst = data.data() + 3 * bpl * r;
            // Source pixels are blue, green, red, hence the reversed offsets. The loop covers all
            // bpl positions, padding included.
            for (size_t x = 0; x < bpl; ++x) {
                dst[x] = src[3 * x + 2];
                dst[bpl + x] = src[3 * x + 1];
                dst[2 * bpl + x] = src[3 * x];
            }
        }
    } else {
        data.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(bytesPerLine) * h);
    }
    if (toCompress) {
        // Data of 100 bytes or less is stored raw without trying. The encoding must be reset here,
        // before WriteHeader, or a reader would expand raw bytes as runs.
        if (data.size() <= 100 || !CompressRLE(data, bytesPerLine)) {
            toCompress = false;
            hdr.Encoding = 0;
        }
    }

    Bytes file(kHeaderSize, 0);
    WriteHeader(hdr, file.data());
    file.insert(file.end(), data.begin(), data.end());
    if (bpp == 8) {
        // The 12 and the 768 colour bytes must end the file: Decode8 looks for the marker exactly
        // 769 bytes from the end. A shorter palette is filled up with zeros to keep that distance.
        file.push_back(12);
        Bytes pal(768, 0);
        std::memcpy(pal.data(), palBytes.data(), std::min<size_t>(768, palBytes.size()));
        file.insert(file.end(), pal.begin(), pal.end());
    }
    return file;
}

}  // namespace pcx
