// The ICO/CUR container: a 6-byte header, a directory of 16-byte entries and
// one block of image data per entry (a BITMAPINFOHEADER with colour table,
// XOR rows and AND rows, or a whole PNG stream). Records, the entry kind
// test, the colour-count rule, the size rule and a bounds-checked decoder of
// bitmap entries into plain buffers. Nothing here allocates more than the
// file's own bytes could describe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi.h"
#include "platform/result.h"

// Both records have their natural layout, no padding (pinned below).
// File header: idReserved 0, idType 1 icon / 2 cursor, idCount entries.
struct ICONDIR {
    int16_t idReserved = 0;
    int16_t idType = 0;
    int16_t idCount = 0;
};
// Directory entry. In a cursor file wPlanes and wBitCount hold the hot spot.
struct ICONDIRENTRY {
    uint8_t bWidth = 0;
    uint8_t bHeight = 0;
    uint8_t bColorCount = 0;
    uint8_t bReserved = 0;
    int16_t wPlanes = 0;
    int16_t wBitCount = 0;
    int32_t dwBytesInRes = 0;
    int32_t dwImageOffset = 0;
};
static_assert(sizeof(ICONDIR) == 6);
static_assert(sizeof(ICONDIRENTRY) == 16);

namespace ico {

// The longest icon, cursor or multi-item file the program reads; such files
// are small, and a longer one is not read at all.
constexpr uint64_t kMaxIconFileBytes = uint64_t{256} << 20;

constexpr size_t kDirSize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;
// Largest side of a bitmap entry the decoders take (the directory itself
// cannot describe more than 256; larger headers are refused as absurd).
constexpr int32_t kMaxBitmapSide = 1024;
// PNG entries must decode to 1..256 pixels a side (the editing area's 8 to
// 128 is its own limit, not the reader's: a smaller item is drawn).
constexpr int32_t kMinPngSide = 1;
constexpr int32_t kMaxPngSide = 256;

ICONDIR ReadIconDir(const uint8_t* p);
// What a file is by its header's type field: 1 an icon file, 2 a cursor
// file, 0 neither. The bytes decide, never the file's name: a cursor
// copied under a name ending in ".ico" is a cursor.
int16_t FileTypeOfHeader(const ICONDIR& d);
ICONDIRENTRY ReadDirEntry(const uint8_t* p);
win::BITMAPINFOHEADER ReadInfoHeader(const uint8_t* p);
void PutIconDir(pix::ByteWriter& w, const ICONDIR& d);
void PutDirEntry(pix::ByteWriter& w, const ICONDIRENTRY& e);
void PutInfoHeader(pix::ByteWriter& w, const win::BITMAPINFOHEADER& h);

// The most entries a directory may list: idCount is a signed 16-bit value,
// so a count the file stores above this (up to 65,535) reads as negative.
constexpr int32_t kMaxDirectoryEntries = 32767;
// Why no item can be added to a file of `items` items: it lists as many as
// a directory may ("" when it can take one more).
std::string FullDirectoryReason(int64_t items);
// Why an icon or cursor header (idType 1 or 2) is refused for listing more
// entries than are read, with the count as the file stores it; "" for any
// other header.
std::string EntryCountRefusal(const ICONDIR& d);
// Why a file is refused as an icon or cursor file, read from its header (a
// file too short for one reads as all zeros): the entry count above (with
// the count and the limit), a start that is not an icon's or a cursor's,
// or an empty directory; "" when the header is sound (an entry failed).
std::string DirectoryRefusal(const ICONDIR& d);

// Header and directory of a file image. Fails when the file is shorter than
// its header and directory, idCount is below 1 or idType is not 1 or 2.
struct Directory {
    ICONDIR dir;
    std::vector<ICONDIRENTRY> entries;
};
pix::Result<Directory> ReadDirectory(const pix::Bytes& file);

// The entry kind test: the first four bytes of the entry's data as a signed
// value V; V <= 100 a bitmap image, the PNG signature with "IHDR" at byte 12
// a PNG image, anything else (or data outside the file) invalid.
enum class EntryKind { Invalid, Bitmap, Png };
EntryKind KindOf(const pix::Bytes& file, const ICONDIRENTRY& e);
// The 32-bit value at `offset`, or false when it lies outside the file.
bool PeekS32(const pix::Bytes& file, int64_t offset, int32_t& v);
// Why the bytes entry `e` names are not all in a file of `length` bytes, as
// the words that follow the item's name: "lies beyond the end of the file"
// when it starts at or past the end, "is cut short: the file holds 815 of
// its 855 bytes" when it starts inside and runs past the end; "" when they
// are all in the file. Every reader names a short item with these words.
// `need`: the bytes a reader needs from the item's start when its size
// field says less (a bitmap's 40-byte header).
std::string OutsideFileReason(const ICONDIRENTRY& e, uint64_t length, uint64_t need = 0);

// The colour count derived from an entry's bColorCount and a bit count:
// 2 or 16 as stored; other non-zero values 16 above 2, else 2; 0 with a bit
// count above 8 is -1 (true colour), with 0 is 256, else 2^bits.
int32_t EntryColorCount(uint8_t bColorCount, int32_t bitCount);
// 1 -> 2, 4 -> 16, 8 -> 256, anything else -1.
int32_t ColorsFromBitCount(int32_t bitCount);
// Whether a directory entry says something else of its bitmap than the
// bitmap's own header: the width (0 stands for 256), the height (the
// header's counts the mask too), a plane count or a colour count the entry
// states (0 states none; the header's colours are biClrUsed, else 2^bits up
// to 8 bits, else none). The bit count is compared apart, by the colour class.
bool EntryDisagreesWithBitmap(const ICONDIRENTRY& e, const win::BITMAPINFOHEADER& h);

// Row lengths of the format.
inline int64_t XorStride(int64_t w, int64_t bpp) { return ((w * bpp + 31) / 32) * 4; }
inline int64_t AndStride(int64_t w) { return ((w + 31) / 32) * 4; }

// The PNG image header (IHDR), checked: signature, chunk length 13, type,
// CRC, sides 1..maxSide, a valid depth/colour-type pair, compression and
// filter 0, interlace 0 or 1.
struct PngHeader {
    uint32_t width = 0, height = 0;
    uint8_t bitDepth = 0, colorType = 0, interlace = 0;
};
bool IsPngSignature(const uint8_t* p, size_t n);

// The start of the reason for a file over one of this program's limits (the
// items or pixels one file may open): such a file is not an invalid one.
inline constexpr const char* kOverLimitReason = "the file is over this program's limit";
// True when `reason` (a sentence or not) says the file is over a limit.
bool IsOverLimitReason(const std::string& reason);
pix::Result<PngHeader> ReadPngHeader(const uint8_t* p, size_t n, uint32_t maxSide);

// Why an item's picture is refused for its size or depth, said of the item
// ("its PNG picture is 300 x 300 pixels; items of 1 to 256 pixels a side
// are read").
std::string SideRefusal(const char* picture, int64_t w, int64_t h, int64_t minSide, int64_t maxSide);
std::string BitCountRefusal(int64_t bits);

// A bitmap entry decoded into plain buffers, rows in file order (row 0 is
// the image's bottom row, as in a bottom-up bitmap's memory).
struct BitmapImage {
    int32_t width = 0, height = 0;
    int32_t bpp = 0;                // biBitCount
    win::BITMAPINFOHEADER header;   // as read
    std::vector<uint8_t> bgra;      // width * height * 4: B, G, R, A (A = file alpha for 32 bpp, else 0)
    std::vector<uint8_t> mask;      // width * height: 1 transparent, 0 opaque
    bool maskShort = false;         // the file ended inside the AND rows (missing bits read as opaque)
};
// Decodes the bitmap entry whose header starts at `offset`. Refuses (with a
// reason) unsupported depths (other than 1, 4, 8, 24, 32), compressed
// bitmaps, sides outside 1..maxSide, and data that does not fit the file.
// Rows are decoded by biBitCount. The colour table has 2^bpp entries right
// behind the 40-byte header. No byte at or past `end` is read (the item's
// extent, ico::ItemDataEnd: bytes past it read as the file's end).
pix::Result<BitmapImage> DecodeBitmap(const pix::Bytes& file, int64_t offset, int32_t maxSide = kMaxBitmapSide,
                                      uint64_t end = UINT64_MAX);

// Image byte size of one entry by colour class (2, 16, 256, other) or by bit
// count (1, 4, 8, other); see the writer. 64-bit so that no size overflows.
int64_t DataBytesByColors(int32_t colorClass, int32_t bpp, int64_t w, int64_t h);
int64_t DataBytesByBitCount(int32_t bpp, int64_t w, int64_t h);

// The bytes of a bitmap item as its own header lays them out for the
// decoders: the 40-byte header, a colour table of 2^bits entries (up to 8
// bits; the count of colours used is not looked at), the colour rows at
// the header's bits and the mask rows, whatever its compression field says
// (the rows are read as they lie). A header of no bits or more than 32, or
// of a side outside 1..kMaxBitmapSide, lays out its 40 bytes alone.
uint64_t BitmapItemBytes(const win::BITMAPINFOHEADER& h);

// The bytes that hold the PNG stream at `p` (at most `n` of them): its
// signature and its chunks up to the end of IEND, or of the last whole
// chunk before the bytes stop being chunks. What follows holds no picture.
// 0 when `p` does not start with a PNG signature.
uint64_t PngStreamBytes(const uint8_t* p, size_t n);

}  // namespace ico
