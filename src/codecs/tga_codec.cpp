/*
 * Turns TGA file bytes into four-byte cells, and pixel rows back into a TGA file. Decode checks
 * the header, loads any colour map and bounds the image by the bytes at hand before it allocates;
 * DecodeRows then walks the pixels, with PixelForm turning each value into a cell and RowSink
 * choosing where it lands. EncodeFile writes header, colour map, rows packed by CompressRLE where
 * that saves space, and footer. Both directions take the bottom row as the first in memory.
 */
#include "codecs/tga_codec.h"

#include <algorithm>
#include <cstring>

#include "codecs/raster_limits.h"
#include "platform/bytes.h"

namespace tga {

Header ParseHeader(const uint8_t* p) {
    Header h;
    h.IdLength = p[0];
    h.ColorMapType = p[1];
    h.ImageType = p[2];
    h.ColorMapFirst = pix::ReadLE16s(p + 3);
    h.ColorMapLength = pix::ReadLE16s(p + 5);
    h.ColorMapEntrySize = p[7];
    h.XOrigin = pix::ReadLE16s(p + 8);
    h.YOrigin = pix::ReadLE16s(p + 10);
    // The 16-bit fields are read signed, so a stored width of 40,000 comes out as -25,536 and
    // Decode refuses it as an empty image.
    h.Width = pix::ReadLE16s(p + 12);
    h.Height = pix::ReadLE16s(p + 14);
    h.PixelDepth = p[16];
    h.Descriptor = p[17];
    return h;
}

void WriteHeader(const Header& h, uint8_t* p) {
    p[0] = h.IdLength;
    p[1] = h.ColorMapType;
    p[2] = h.ImageType;
    pix::WriteLE16(p + 3, static_cast<uint16_t>(h.ColorMapFirst));
    pix::WriteLE16(p + 5, static_cast<uint16_t>(h.ColorMapLength));
    p[7] = h.ColorMapEntrySize;
    pix::WriteLE16(p + 8, static_cast<uint16_t>(h.XOrigin));
    pix::WriteLE16(p + 10, static_cast<uint16_t>(h.YOrigin));
    pix::WriteLE16(p + 12, static_cast<uint16_t>(h.Width));
    pix::WriteLE16(p + 14, static_cast<uint16_t>(h.Height));
    p[16] = h.PixelDepth;
    p[17] = h.Descriptor;
}

int DecoderFor(const Header& h, bool& compressed) {
    compressed = false;
    const uint8_t es = h.ColorMapEntrySize;
    const bool entryOk = es == 8 || es == 15 || es == 16 || es == 24 || es == 32;
    switch (h.ImageType) {
    case 1:
        return (h.ColorMapType == 1 && h.ColorMapLength > 0 && entryOk) ? 1 : 0;
    case 9:
        if (h.ColorMapType != 1 || !entryOk) return 0;
        compressed = true;
        return 1;
    case 2:
    case 3:
        // These types are taken only without a colour map, which lets Decode expect their pixels
        // straight after the ID field.
        return h.ColorMapType == 0 ? 2 : 0;
    case 10:
    case 11:
        if (h.ColorMapType != 0) return 0;
        compressed = true;
        return 2;
    default:
        return 0;
    }
}

namespace {

int BytesFor(int bits) {
    switch (bits) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

// One pixel or colour-map value of n bytes as a cell.
void ToCell(const uint8_t* v, int n, bool keepAlpha, uint8_t* cell) {
    switch (n) {
    case 1:
        cell[0] = cell[1] = cell[2] = v[0];
        cell[3] = 0;
        break;
    case 2: {
        // Five bits each of blue, green and red from the low end up; bit 15 is dropped. For
        // example, 0x7C00 gives red 31, which FiveBit widens to 31 * 8 + 7 = 255, with blue and
        // green 0.
        const uint32_t x = pix::ReadLE16(v);
        cell[0] = FiveBit(x & 31);
        cell[1] = FiveBit((x >> 5) & 31);
        cell[2] = FiveBit((x >> 10) & 31);
        cell[3] = 0;
        break;
    }
    case 3:
        cell[0] = v[0];
        cell[1] = v[1];
        cell[2] = v[2];
        cell[3] = 0;
        break;
    default:
        cell[0] = v[0];
        cell[1] = v[1];
        cell[2] = v[2];
        cell[3] = keepAlpha ? v[3] : 0;
        break;
    }
}

struct RowSink {
    Image& img;
    bool topFirst, rightToLeft;
    // The cell of the file's pixel x in the file's row r.
    uint8_t* Cell(int32_t r, int32_t x) const {
        // Memory row 0 is the bottom row, so a file stored top row first is flipped: with height
        // 4, its row 0 goes to memory row 3.
        const int32_t mem = topFirst ? img.height - 1 - r : r;
        const int32_t col = rightToLeft ? img.width - 1 - x : x;
        return img.cells.data() + (static_cast<size_t>(mem) * img.width + col) * 4;
    }
};

// A pixel value turned into a cell: directly, or through the colour map.
struct PixelForm {
    int bytes = 0;
    // Decode sets this together with palette, which points at its own local vector and so is valid
    // only while Decode runs.
    bool mapped = false;
    bool greyAlpha = false;  // 2 bytes: grey, then alpha
    const std::vector<uint8_t>* palette = nullptr;  // 256 cells of 4 bytes
    bool Cell(const uint8_t* v, uint8_t* cell) const {
        // Tested first, because ToCell would read the same two bytes as 15-bit colour.
        if (greyAlpha) {
            cell[0] = cell[1] = cell[2] = v[0];
            cell[3] = v[1];
            return true;
        }
        if (!mapped) {
            ToCell(v, bytes, true, cell);
            return true;
        }
        const uint32_t index = bytes == 1 ? v[0] : pix::ReadLE16(v);
        if (index > 255) return false;  // a 16-bit index beyond the map's 256 cells
        std::memcpy(cell, palette->data() + 4 * index, 4);
        return true;
    }
};

// The caller must have sized img.cells and set up form. On failure the pixels done so far stay in
// img, and Decode clears them.
Result DecodeRows(const Bytes& file, size_t pos, const Header& hdr, bool rle, const PixelForm& form, Image& img) {
    const int32_t w = img.width, h = img.height;
    const size_t n = static_cast<size_t>(form.bytes);
    RowSink sink{img, (hdr.Descriptor & 0x20) != 0, (hdr.Descriptor & 0x10) != 0};
    uint8_t cell[4];
    if (!rle) {
        if (!pix::InRange(file.size(), pos, static_cast<uint64_t>(w) * h * n)) return pix::Fail("image data too short");
        const uint8_t* p = file.data() + pos;
        for (int32_t r = 0; r < h; ++r)
            for (int32_t x = 0; x < w; ++x, p += n) {
                if (!form.Cell(p, cell)) return pix::Fail("color index beyond the map");
                std::memcpy(sink.Cell(r, x), cell, 4);
            }
        return pix::Status{};
    }
    for (int32_t r = 0; r < h; ++r) {
        int32_t x = 0;
        while (x < w) {
            if (pos >= file.size()) return pix::Fail("run-length data end early");
            const uint8_t head = file[pos++];
            // The low seven bits hold the count less one and the top bit marks a run: 0x82 repeats
            // one value 3 times, 0x02 is followed by 3 separate values.
            const int32_t count = (head & 127) + 1;
            // A packet may not cross rows: at x = 8 of 10 a count of 3 is refused, which also
            // keeps the writes below inside the row.
            if (count > w - x) return pix::Fail("packet runs past the row");
            if (head & 128) {
                if (!pix::InRange(file.size(), pos, n)) return pix::Fail("run-length data end early");
                if (!form.Cell(file.data() + pos, cell)) return pix::Fail("color index beyond the map");
                pos += n;
                for (int32_t k = 0; k < count; ++k) std::memcpy(sink.Cell(r, x++), cell, 4);
            } else {
                if (!pix::InRange(file.size(), pos, n * static_cast<size_t>(count)))
                    return pix::Fail("run-length data end early");
                for (int32_t k = 0; k < count; ++k, pos += n) {
                    if (!form.Cell(file.data() + pos, cell)) return pix::Fail("color index beyond the map");
                    std::memcpy(sink.Cell(r, x++), cell, 4);
                }
            }
        }
    }
    return pix::Status{};
}

}  // namespace

Result Decode(const Bytes& file, Image& out) {
    // out is emptied here and again if the rows fail, so it holds an image only when the result is
    // ok.
    out = Image{};
    const auto header = codec::FileHeader(file, kHeaderSize, ParseHeader);
    if (!header) return header.error();
    const Header& hdr = *header;
    bool rle = false;
    const int kind = DecoderFor(hdr, rle);
    if (kind == 0) return pix::Fail("unsupported image type");
    if (auto r = codec::CheckRasterSize(hdr.Width, hdr.Height); !r.ok()) return r;
    const int64_t pixels = int64_t(hdr.Width) * hdr.Height;

    PixelForm form;
    form.bytes = BytesFor(hdr.PixelDepth);
    if (form.bytes == 0) return pix::Fail("unsupported pixel depth");
    form.greyAlpha = (hdr.ImageType == 3 || hdr.ImageType == 11) && hdr.PixelDepth == 16;
    size_t pos = kHeaderSize + hdr.IdLength;
    std::vector<uint8_t> palette(256 * 4, 0);
    if (kind == 1) {
        if (form.bytes > 2) return pix::Fail("color indices of 3 or 4 bytes");
        if (hdr.ColorMapFirst < 0 || hdr.ColorMapLength < 0) return pix::Fail("negative color map");
        // Entries land from ColorMapFirst onward in a table of 256 cells: first 16 with length 240
        // just fits, while length 241 would write past its end.
        if (int32_t(hdr.ColorMapFirst) + hdr.ColorMapLength > 256) return pix::Fail("color map beyond 256 entries");
        const int eb = BytesFor(hdr.ColorMapEntrySize);
        const size_t mapBytes = static_cast<size_t>(hdr.ColorMapLength) * eb;
        if (!pix::InRange(file.size(), pos, mapBytes)) return pix::Fail("color map beyond the file");
        for (int k = 0; k < hdr.ColorMapLength; ++k)
            ToCell(file.data() + pos + static_cast<size_t>(k) * eb, eb, false,
                   palette.data() + 4 * (hdr.ColorMapFirst + k));
        pos += mapBytes;
        form.mapped = true;
        form.palette = &palette;
    }
    // Must come before the subtraction, which is unsigned and would wrap to a huge byte count if
    // the ID field ran past the end of the file.
    if (pos > file.size()) return pix::Fail("image data beyond the file");
    // Before allocating: raw data must be all there; each run-length packet
    // of 1 + n bytes gives at most 128 pixels.
    const uint64_t avail = file.size() - pos;
    if (!rle && static_cast<uint64_t>(pixels) * form.bytes > avail) return pix::Fail("image data too short");
    // With 24-bit pixels and 400 bytes left, a packet takes 4 bytes, so at most (400 / 4 + 1) *
    // 128 = 12,928 pixels are accepted.
    if (rle && static_cast<uint64_t>(pixels) > codec::MostFromRuns(avail, 1 + form.bytes, 128))
        return pix::Fail("image larger than its data");

    out.width = hdr.Width;
    out.height = hdr.Height;
    out.cells.resize(static_cast<size_t>(pixels) * 4);
    for (size_t i = 0; i < out.cells.size(); i += 4) {
        out.cells[i] = out.cells[i + 1] = out.cells[i + 2] = 255;
        out.cells[i + 3] = 0;
    }
    Result r = DecodeRows(file, pos, hdr, rle, form, out);
    if (!r.ok()) out = Image{};
    return r;
}

bool AnyAlpha(const Image& img) {
    for (size_t i = 3; i < img.cells.size(); i += 4)
        if (img.cells[i]) return true;
    return false;
}

// ---------------------------------------------------------------- writer

bool CompressRLE(Bytes& data, int32_t w, int32_t h, int32_t bpp) {
    if (bpp != 8 && bpp != 24 && bpp != 32) return false;
    if (data.size() <= 100) return false;
    const size_t b = static_cast<size_t>(bpp / 8);
    if (w < 1 || h < 1 || data.size() < b * w * h) return false;
    Bytes enc;
    enc.reserve(data.size());
    // Each row is packed on its own, as DecodeRows refuses packets that cross rows. s is the first
    // pixel not yet written, prev the latest one that began a new value, and limit the index at
    // which the pending packet holds 128 pixels. One-byte pixels A A A B C C become 130 A, 0 B,
    // 129 C.
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = data.data() + static_cast<size_t>(y) * w * b;
        auto px = [&](int32_t i) { return row + static_cast<size_t>(i) * b; };
        auto same = [&](int32_t i, int32_t j) { return std::memcmp(px(i), px(j), b) == 0; };
        auto runPacket = [&](int32_t s, int32_t count) {
            enc.push_back(static_cast<uint8_t>(128 + count - 1));
            enc.insert(enc.end(), px(s), px(s) + b);
        };
        auto rawPacket = [&](int32_t s, int32_t count) {
            enc.push_back(static_cast<uint8_t>(count - 1));
            enc.insert(enc.end(), px(s), px(s) + b * count);
        };
        enum Mode { None, Run, Raw } mode = None;
        int32_t s = 0, prev = 0, limit = 128;
        for (int32_t i = 1; i < w; ++i) {
            bool eventR = false, eventU = false;
            if (same(i, prev)) {
                if (mode == Raw) eventR = true;
                else if (mode == None) mode = Run;
            } else {
                if (mode == Run) eventU = true;
                else if (mode == None) mode = Raw;
                prev = i;
            }
            if (eventR) {
                // Pixel i - 1 already belongs to the new run, so it is held back from the raw
                // packet; when it is also the first one pending, there is nothing to write.
                if (i - 1 > s) rawPacket(s, i - 1 - s);
                s = i - 1;
                mode = Run;
                limit = s + 128;
            } else if (eventU) {
                runPacket(s, i - s);
                s = i;
                mode = Raw;
                limit = s + 128;
            } else if (i == limit) {
                if (mode == Run) runPacket(s, 128);
                else rawPacket(s, 128);
                s = i;
                // If i is the row's last pixel, the loop gets no further turn to set a mode; Raw
                // makes the flush below write it, where None would drop it.
                mode = (i == w - 1) ? Raw : None;
                limit = s + 128;
            }
        }
        if (mode == Run) runPacket(s, w - s);
        else if (mode == Raw) rawPacket(s, w - s);
    }
    const size_t c = enc.size(), L = data.size();
    // The stream must save at least two bytes: from 200 bytes, 198 is taken and 199 refused. Rows
    // one pixel wide never enter the loop and give an empty stream, which the second test turns
    // into raw storage.
    if (c + 1 >= L || c <= 1) return false;
    data = std::move(enc);
    return true;
}

Bytes EncodeFile(const Bytes& data, int32_t w, int32_t h, int32_t bpp, const Bytes& mapBytes, bool& toCompress) {
    if (bpp != 8 && bpp != 24 && bpp != 32) return {};
    if (w < 1 || h < 1 || w > 32767 || h > 32767) return {};
    const size_t raw = static_cast<size_t>(w) * h * (bpp / 8);
    if (data.size() < raw) return {};

    Header hdr;
    hdr.ColorMapType = bpp == 8 ? 1 : 0;
    hdr.ImageType = bpp == 8 ? (toCompress ? 9 : 1) : (toCompress ? 10 : 2);
    hdr.ColorMapLength = bpp == 8 ? 256 : 0;
    hdr.ColorMapEntrySize = bpp == 8 ? 24 : 0;
    hdr.Width = static_cast<int16_t>(w);
    hdr.Height = static_cast<int16_t>(h);
    hdr.PixelDepth = static_cast<uint8_t>(bpp);
    // The low four bits count the alpha bits of a pixel; the origin bits 0x10 and 0x20 stay clear,
    // as rows are stored bottom first and left to right.
    hdr.Descriptor = bpp == 32 ? 8 : 0;

    Bytes body(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(raw));
    if (toCompress && !CompressRLE(body, w, h, bpp)) toCompress = false;
    if (!toCompress) hdr.ImageType = bpp == 8 ? 1 : 2;

    Bytes file(kHeaderSize, 0);
    WriteHeader(hdr, file.data());
    if (bpp == 8) {
        Bytes map(768, 0);
        std::memcpy(map.data(), mapBytes.data(), std::min<size_t>(768, mapBytes.size()));
        file.insert(file.end(), map.begin(), map.end());
    }
    file.insert(file.end(), body.begin(), body.end());
    static constexpr char kSignature[] = "TRUEVISION-XFILE.";
    // The 26-byte footer: two zero four-byte offsets, meaning no extension area and no developer
    // directory, then the 17-character signature and a closing zero byte.
    file.insert(file.end(), 8, 0);
    file.insert(file.end(), kSignature, kSignature + 17);
    file.push_back(0);
    return file;
}

}  // namespace tga
