/*
 * Reads and writes the little-endian records of icon and cursor files, judges whether a directory
 * or a picture can be used, and works out how many bytes an item takes. A file is normally taken
 * from ReadDirectory to KindOf, which tells bitmap items from PNG ones, and then to DecodeBitmap
 * or ReadPngHeader. The raw readers get a bare pointer and no length, so the range must be checked
 * before they are called. Refusals travel as text: inside a failed Result, or as a returned string
 * where "" means no objection. The checksum table is the only state kept between calls.
 */
#include "iconfile/ico_format.h"

#include "iconfile/ico_rows.h"
#include "platform/reason_text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ico {

namespace {

constexpr uint8_t kPngSig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The reflected CRC-32 that PNG chunks carry. The table is built on the first call and kept; each
// entry is the effect of one byte shifted through eight polynomial steps, so the loop below
// handles a byte per lookup.
uint32_t Crc32(const uint8_t* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace

// Needs 6 readable bytes at p. The fields are read one by one rather than copied as a struct, so
// neither padding nor the machine's byte order matters.
ICONDIR ReadIconDir(const uint8_t* p) {
    ICONDIR d;
    d.idReserved = pix::ReadLE16s(p);
    d.idType = pix::ReadLE16s(p + 2);
    d.idCount = pix::ReadLE16s(p + 4);
    return d;
}

// Needs 16 readable bytes at p. Size and offset are read as signed, so a stored value of 2^31 or
// more comes out negative; later checks have to allow for that.
ICONDIRENTRY ReadDirEntry(const uint8_t* p) {
    ICONDIRENTRY e;
    e.bWidth = p[0];
    e.bHeight = p[1];
    e.bColorCount = p[2];
    e.bReserved = p[3];
    e.wPlanes = pix::ReadLE16s(p + 4);
    e.wBitCount = pix::ReadLE16s(p + 6);
    e.dwBytesInRes = pix::ReadLE32s(p + 8);
    e.dwImageOffset = pix::ReadLE32s(p + 12);
    return e;
}

win::BITMAPINFOHEADER ReadInfoHeader(const uint8_t* p) {
    win::BITMAPINFOHEADER h;
    h.biSize = pix::ReadLE32(p);
    h.biWidth = pix::ReadLE32s(p + 4);
    h.biHeight = pix::ReadLE32s(p + 8);
    h.biPlanes = pix::ReadLE16(p + 12);
    h.biBitCount = pix::ReadLE16(p + 14);
    h.biCompression = pix::ReadLE32(p + 16);
    h.biSizeImage = pix::ReadLE32(p + 20);
    h.biXPelsPerMeter = pix::ReadLE32s(p + 24);
    h.biYPelsPerMeter = pix::ReadLE32s(p + 28);
    h.biClrUsed = pix::ReadLE32(p + 32);
    h.biClrImportant = pix::ReadLE32(p + 36);
    return h;
}

// Mirrors ReadIconDir field for field; the casts keep the bit pattern, so a count that reads as
// negative is written back unchanged.
void PutIconDir(pix::ByteWriter& w, const ICONDIR& d) {
    w.u16(static_cast<uint16_t>(d.idReserved));
    w.u16(static_cast<uint16_t>(d.idType));
    w.u16(static_cast<uint16_t>(d.idCount));
}

void PutDirEntry(pix::ByteWriter& w, const ICONDIRENTRY& e) {
    w.u8(e.bWidth);
    w.u8(e.bHeight);
    w.u8(e.bColorCount);
    w.u8(e.bReserved);
    w.u16(static_cast<uint16_t>(e.wPlanes));
    w.u16(static_cast<uint16_t>(e.wBitCount));
    w.u32(static_cast<uint32_t>(e.dwBytesInRes));
    w.u32(static_cast<uint32_t>(e.dwImageOffset));
}

void PutInfoHeader(pix::ByteWriter& w, const win::BITMAPINFOHEADER& h) {
    w.u32(h.biSize);
    w.u32(static_cast<uint32_t>(h.biWidth));
    w.u32(static_cast<uint32_t>(h.biHeight));
    w.u16(h.biPlanes);
    w.u16(h.biBitCount);
    w.u32(h.biCompression);
    w.u32(h.biSizeImage);
    w.u32(static_cast<uint32_t>(h.biXPelsPerMeter));
    w.u32(static_cast<uint32_t>(h.biYPelsPerMeter));
    w.u32(h.biClrUsed);
    w.u32(h.biClrImportant);
}

namespace {

constexpr const char* kNotIconOrCursor = "The file does not begin as an icon or cursor file does.";
constexpr const char* kNoItems = "The file lists no items.";

}  // namespace

// Gives 1 or 2 for a usable header and 0 for anything else, so the result also serves as a yes or
// no.
int16_t FileTypeOfHeader(const ICONDIR& d) {
    return d.idReserved == 0 && (d.idType == 1 || d.idType == 2) ? d.idType : 0;
}

std::string EntryCountRefusal(const ICONDIR& d) {
    // A signed 16-bit count turns negative above 32767: a stored 40000 reads as -25536. The cast
    // brings 40000 back for both the comparison and the message.
    const uint16_t stored = static_cast<uint16_t>(d.idCount);
    if ((d.idType == 1 || d.idType == 2) && stored > kMaxDirectoryEntries)
        return pix::ReasonSentence(std::string(kOverLimitReason) + ": it lists " + std::to_string(stored) +
                                   " items, and at most " + std::to_string(kMaxDirectoryEntries) +
                                   " items of a file are read");
    return "";
}

std::string DirectoryRefusal(const ICONDIR& d) {
    // The count limit is tested before the "no items" test, because an oversized count may read as
    // negative and would otherwise be reported as an empty list.
    if (std::string count = EntryCountRefusal(d); !count.empty()) return count;
    if (d.idReserved != 0 || (d.idType != 1 && d.idType != 2)) return kNotIconOrCursor;
    if (d.idCount < 1) return kNoItems;
    return "";
}

pix::Result<Directory> ReadDirectory(const pix::Bytes& file) {
    Directory out;
    if (file.empty()) return pix::Fail(pix::kEmptyFileReason);
    if (file.size() < kDirSize) return pix::Fail("the file is shorter than an icon or cursor file's header");
    out.dir = ReadIconDir(file.data());
    if (out.dir.idType != 1 && out.dir.idType != 2) return pix::Fail(kNotIconOrCursor);
    if (std::string refused = EntryCountRefusal(out.dir); !refused.empty()) return pix::Fail(refused);
    if (out.dir.idCount < 1) return pix::Fail(kNoItems);
    const uint64_t n = static_cast<uint64_t>(out.dir.idCount);
    // The whole list must lie in the file before space is made for it and ReadDirEntry is let
    // loose on it: three items need 6 + 3 * 16 = 54 bytes.
    if (!pix::InRange(file.size(), kDirSize, n * kEntrySize))
        return pix::Fail("the list of items runs past the end of the file");
    out.entries.resize(n);
    for (uint64_t i = 0; i < n; ++i) out.entries[i] = ReadDirEntry(file.data() + kDirSize + i * kEntrySize);
    return out;
}

// Leaves v untouched when the four bytes are not all inside the file, or when the offset is
// negative.
bool PeekS32(const pix::Bytes& file, int64_t offset, int32_t& v) {
    if (offset < 0 || !pix::InRange(file.size(), static_cast<uint64_t>(offset), 4)) return false;
    v = pix::ReadLE32s(file.data() + offset);
    return true;
}

// Judges an item by its own first bytes, not by what the directory says. A bitmap begins with its
// header size, normally 40, so any first value up to 100 counts as a bitmap, zero and negative
// ones included. A PNG must show its full signature and an IHDR chunk name; its checksum and sizes
// are left to ReadPngHeader.
EntryKind KindOf(const pix::Bytes& file, const ICONDIRENTRY& e) {
    int32_t v = 0;
    if (!PeekS32(file, e.dwImageOffset, v)) return EntryKind::Invalid;
    if (v <= 100) return EntryKind::Bitmap;
    if (static_cast<uint32_t>(v) != 0x474E5089u) return EntryKind::Invalid;
    const uint64_t off = static_cast<uint64_t>(e.dwImageOffset);
    // Sixteen bytes cover the 8-byte signature, the 4-byte chunk length and the 4-byte chunk name
    // compared below.
    if (!pix::InRange(file.size(), off, 16)) return EntryKind::Invalid;
    const uint8_t* p = file.data() + off;
    if (pix::ReadLE32(p + 4) != 0x0A1A0A0Du) return EntryKind::Invalid;
    if (std::memcmp(p + 12, "IHDR", 4) != 0) return EntryKind::Invalid;
    return EntryKind::Png;
}

std::string FullDirectoryReason(int64_t items) {
    if (items < kMaxDirectoryEntries) return "";
    return "the file already holds " + std::to_string(items) + " items, the most an icon or cursor file can hold";
}

// The text has no subject, so the caller puts the item's name before it. `need` raises the size
// when the directory states less than the item takes. With a file of 1000 bytes, an offset of 900
// and a size of 200, it says the file holds 100 of its 200 bytes.
std::string OutsideFileReason(const ICONDIRENTRY& e, uint64_t length, uint64_t need) {
    const uint64_t at = static_cast<uint32_t>(e.dwImageOffset);
    const uint64_t size = std::max<uint64_t>(static_cast<uint32_t>(e.dwBytesInRes), need);
    if (e.dwImageOffset < 0 || at >= length) return "lies beyond the end of the file";
    // The offset is already known to be below length, so the subtraction cannot wrap.
    if (size > length - at)
        return "is cut short: the file holds " + std::to_string(length - at) + " of its " + std::to_string(size) +
               " bytes";
    return "";
}

// A nonzero bColorCount outweighs the bit count and is brought to 2 or 16: 1 gives 2, while 8
// gives 16. With zero, the bit count decides: 4 gives 16, and 24 gives -1 for true colour.
int32_t EntryColorCount(uint8_t bColorCount, int32_t bitCount) {
    if (bColorCount == 0) {
        if (bitCount > 8) return -1;
        if (bitCount <= 0) return 256;  // 0; a negative count (a cursor's hot spot) reads the same way
        return 1 << bitCount;
    }
    if (bColorCount == 2 || bColorCount == 16) return bColorCount;
    return bColorCount > 2 ? 16 : 2;
}

// A zero side in the directory means 256. The bitmap's height covers the picture and its mask, so
// a 32 x 32 item has biHeight 64 and is halved before comparing. Zero planes or colours in the
// directory claim nothing and are not held against the bitmap. Differing bit counts are not looked
// at here.
bool EntryDisagreesWithBitmap(const ICONDIRENTRY& e, const win::BITMAPINFOHEADER& h) {
    const int64_t w = e.bWidth ? e.bWidth : 256, ht = e.bHeight ? e.bHeight : 256;
    const uint64_t colours = h.biClrUsed ? h.biClrUsed : h.biBitCount >= 1 && h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
    return w != h.biWidth || ht != int64_t{h.biHeight} / 2 || (e.wPlanes != 0 && e.wPlanes != h.biPlanes) ||
           (e.bColorCount != 0 && e.bColorCount != colours);
}

// Unlike EntryColorCount, a bit count of 0 gives -1 here, not 256.
int32_t ColorsFromBitCount(int32_t bitCount) {
    switch (bitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return -1;
    }
}

bool IsPngSignature(const uint8_t* p, size_t n) { return n >= 8 && std::memcmp(p, kPngSig, 8) == 0; }

// Only the first letter is compared without regard to case, so the reason is recognised both as a
// fragment and as a capitalised sentence. This relies on kOverLimitReason starting with a
// lower-case letter.
bool IsOverLimitReason(const std::string& reason) {
    const std::string start = kOverLimitReason;
    return reason.size() >= start.size() && (reason[0] | 0x20) == start[0] &&
           reason.compare(1, start.size() - 1, start, 1) == 0;
}

std::string SideRefusal(const char* picture, int64_t w, int64_t h, int64_t minSide, int64_t maxSide) {
    return std::string("its ") + picture + " is " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels; items of " + std::to_string(minSide) + " to " + std::to_string(maxSide) + " pixels a side are read";
}

std::string BitCountRefusal(int64_t bits) {
    return "its bitmap has " + std::to_string(bits) + " bits per pixel; bitmaps of 1, 4, 8, 24 or 32 are read";
}

pix::Result<PngHeader> ReadPngHeader(const uint8_t* p, size_t n, uint32_t maxSide) {
    PngHeader out;
    if (!IsPngSignature(p, n)) return pix::Fail("no PNG signature");
    // 33 bytes are the signature (8), chunk length (4), name (4), IHDR data (13) and checksum (4).
    // Every fixed index below stays within them.
    if (n < 33) return pix::Fail("PNG stream shorter than its header");
    if (pix::ReadBE32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return pix::Fail("PNG stream does not start with a 13-byte IHDR chunk");
    // The checksum covers the chunk's name and data, 4 + 13 bytes from offset 12, but not its
    // length field.
    if (Crc32(p + 12, 17) != pix::ReadBE32(p + 29)) return pix::Fail("PNG header checksum is wrong");
    out.width = pix::ReadBE32(p + 16);
    out.height = pix::ReadBE32(p + 20);
    out.bitDepth = p[24];
    out.colorType = p[25];
    out.interlace = p[28];
    if (out.width < 1 || out.height < 1 || out.width > maxSide || out.height > maxSide)
        return pix::Fail(SideRefusal("PNG picture", out.width, out.height, 1, maxSide));
    const uint8_t d = out.bitDepth;
    bool depthOk = false;
    switch (out.colorType) {
        case 0: depthOk = d == 1 || d == 2 || d == 4 || d == 8 || d == 16; break;
        case 3: depthOk = d == 1 || d == 2 || d == 4 || d == 8; break;
        case 2:
        case 4:
        case 6: depthOk = d == 8 || d == 16; break;
        default: break;
    }
    if (!depthOk) return pix::Fail("PNG depth and color type do not go together");
    if (p[26] != 0 || p[27] != 0 || out.interlace > 1) return pix::Fail("unknown PNG compression, filter or interlace");
    return out;
}

pix::Result<BitmapImage> DecodeBitmap(const pix::Bytes& file, int64_t offset, int32_t maxSide, uint64_t end) {
    BitmapImage out;
    if (offset < 0 || !pix::InRange(file.size(), static_cast<uint64_t>(offset), kInfoHeaderSize))
        return pix::Fail("bitmap header outside the file");
    pix::ByteReader r(file);
    r.seek(static_cast<size_t>(offset));
    const win::BITMAPINFOHEADER h = ReadInfoHeader(r.take(kInfoHeaderSize));
    out.header = h;
    const int32_t bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return pix::Fail(BitCountRefusal(bpp));
    // The compression field is not read, by this decoder as by every other
    // decoder of icon items (the loaders of File > Open included): the rows
    // follow the header and its table whatever it says.
    const int32_t w = h.biWidth;
    // The stored height counts picture and mask rows together. A negative height, or a height of
    // 1, halves to less than 1 and is refused below.
    const int32_t ht = h.biHeight / 2;
    if (w < 1 || ht < 1 || w > maxSide || ht > maxSide) return pix::Fail(SideRefusal("bitmap", w, ht, 1, maxSide));

    // Rows are packed by biBitCount behind a table of 2^bpp colours.
    RowLayout layout;
    layout.width = w, layout.height = ht, layout.bitCount = bpp;
    layout.tableEntries = bpp <= 8 ? 1 << bpp : 0;
    // A file that ends inside the AND rows leaves the missing pixels opaque.
    layout.maskMayEndEarly = true;
    // The colour table is taken to start straight after the 40-byte header. The data stops at
    // `end` if that comes before the end of the file; an `end` inside the header leaves nothing to
    // decode.
    std::span<const uint8_t> data = std::span<const uint8_t>(file).subspan(r.pos());
    if (end < file.size()) data = data.first(end > r.pos() ? static_cast<size_t>(end - r.pos()) : 0);
    auto rows = DecodeEntryRows(data, layout);
    if (!rows) return rows.error();
    out.width = w;
    out.height = ht;
    out.bpp = bpp;
    out.bgra = std::move(rows->bgra);
    out.mask = std::move(rows->mask);
    out.maskShort = rows->maskShort;
    return out;
}

// The header figures include the colour table at 4 bytes a colour: 40 + 16 * 4 = 104. A 32 x 32
// item of 16 colours takes 104 + 16 * 32 for the picture + 4 * 32 for the mask = 744 bytes.
int64_t DataBytesByColors(int32_t colorClass, int32_t bpp, int64_t w, int64_t h) {
    if (w == 0) w = 256;
    if (h == 0) h = 256;
    int64_t header, row;
    switch (colorClass) {
        case 2: header = 48, row = (w + 7) / 8; break;
        case 16: header = 104, row = (w + 1) / 2; break;
        case 256: header = 1064, row = w; break;
        // True colour by its own depth: a 16-bpp row is two bytes a pixel.
        default: header = 40, row = bpp == 32 ? w * 4 : bpp == 16 ? w * 2 : w * 3; break;
    }
    // Rows are padded to a multiple of 4 bytes: 17 pixels at 24 bits take 51 bytes, stored as 52.
    row = (row + 3) / 4 * 4;
    return header + row * h + AndStride(w) * h;
}

// The same sum chosen by bit depth instead of colour class. Here a side of 0 is not read as 256,
// so the caller passes real sizes.
int64_t DataBytesByBitCount(int32_t bpp, int64_t w, int64_t h) {
    int64_t header, row;
    switch (bpp) {
        case 1: header = 48, row = (w + 7) / 8; break;
        case 4: header = 104, row = (w + 1) / 2; break;
        case 8: header = 1064, row = w; break;
        default: header = 40, row = bpp == 32 ? w * 4 : bpp == 16 ? w * 2 : w * 3; break;
    }
    row = (row + 3) / 4 * 4;
    return header + row * h + AndStride(w) * h;
}

uint64_t BitmapItemBytes(const win::BITMAPINFOHEADER& h) {
    const int64_t bits = h.biBitCount, w = h.biWidth, ht = h.biHeight / 2;
    // An implausible header counts as the header alone. The test also keeps the shift and the
    // products below within range.
    if (bits < 1 || bits > 32 || w < 1 || ht < 1 || w > kMaxBitmapSide || ht > kMaxBitmapSide) return kInfoHeaderSize;
    const int64_t table = bits <= 8 ? int64_t{4} << bits : 0;
    return static_cast<uint64_t>(kInfoHeaderSize + table + (XorStride(w, bits) + AndStride(w)) * ht);
}

// Measures the stream by walking its chunks, up to and including IEND, so bytes after it are not
// counted. A chunk that is malformed or cut short ends the walk, and the length up to that chunk
// is returned; 0 means no PNG signature. Checksums are not tested.
uint64_t PngStreamBytes(const uint8_t* p, size_t n) {
    if (!IsPngSignature(p, n)) return 0;
    auto letter = [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    size_t at = sizeof kPngSig;
    // A chunk takes 12 bytes besides its data: length, name and checksum. Having them here keeps
    // `n - at - 12` from wrapping, and the length test keeps `at` from passing n.
    while (n - at >= 12) {
        const uint64_t length = pix::ReadBE32(p + at);
        const uint8_t* type = p + at + 4;
        if (length > 0x7FFFFFFFu || !letter(type[0]) || !letter(type[1]) || !letter(type[2]) || !letter(type[3]) ||
            length > n - at - 12)
            break;
        at += static_cast<size_t>(length) + 12;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    return at;
}

}  // namespace ico
