// The embedded-icon scanner: finds icon images stored as raw bitmaps (a
// 40-byte header whose height counts colour and mask rows, colour table,
// colour rows, mask rows) or as PNG streams anywhere in a file's bytes,
// without parsing the file's own format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extract/file_image.h"
#include "platform/bytes.h"
#include "platform/result.h"

namespace pix::extract {

// One image found. Positions are 1-based: position p is file offset p - 1.
struct FoundIconImage {
    int32_t StartPos = 0;   // first byte of the header (the byte 40), or of the PNG signature
    int32_t EndPos = 0;     // last byte of the image
    int32_t Width = 0;
    int32_t Height = 0;     // without the mask rows
    int16_t BitCount = 0;   // 1, 4, 8, 24 or 32
    int16_t Valid = 0;      // -1 for every stored image
    bool IsPng = false;     // a PNG stream (signature, IHDR ... IEND)
};

// Widths the size filter lets through: 0 16/24/32/48; 1 also 64/96/128;
// any other value every width from 8 to 128.
bool WidthAllowed(int64_t w, int16_t sizeFilter);
// PNG images are taken at the filter's widths and at 256.
bool PngWidthAllowed(int64_t w, int16_t sizeFilter);

// The header tests at `p` (at least 15 bytes readable): size byte 40, width
// allowed and half the (even) height, plane byte 1, bit count 1/4/8/24/32.
bool HeaderPasses(const uint8_t* p, int16_t sizeFilter, int32_t& w, int32_t& h2, int16_t& bitCount);

// The second check over a candidate: `cand` holds the 13 bytes before the
// header and the image's S bytes (the header is element 14, 1-based). False
// when a further record passing the header tests lies inside it and the last
// such record is not preceded by "BM".
bool CheckIconCandidate(const uint8_t* cand, size_t size, int16_t sizeFilter);

// Scans `len` bytes. Images never overlap: the scan goes on after the end
// of each one it stores. Positions fit 32 bits: longer buffers are refused
// (an empty answer).
std::vector<FoundIconImage> ScanBytesForIcons(const uint8_t* data, size_t len, int16_t sizeFilter);

// The window's scan state.
struct EmbeddedScan {
    FileImage FileBytes;                     // the whole file (offset p - 1 holds position p)
    std::vector<FoundIconImage> FoundIcons;  // in the order found
    int32_t FoundCount = 0;
    Bytes Head;                              // the first bytes of the file last scanned
    void Reset() { FileBytes.clear(), FoundIcons.clear(), FoundCount = 0, Head.clear(); }
};
// Files of this many bytes or more are not scanned.
constexpr uint64_t kMaxScanFileBytes = 100000000;
constexpr size_t kMinScanFileBytes = 124;
// Reads and scans a file; True when at least one image was stored. A file
// shorter than 124 bytes, unreadable or too large gives False; FileBytes is
// emptied when nothing was found.
bool ScanFileForIcons(const std::string& path, int16_t sizeFilter, EmbeddedScan& scan);
// The two halves of it: the read (which a window asks on a thread of its
// own, within the time limit), then the scan of the bytes read.
Result<FileImage> ReadFileToScan(const std::string& path);
bool ScanReadFile(Result<FileImage> bytes, int16_t sizeFilter, EmbeddedScan& scan);

// Why a scan of a file of `fileSize` bytes, beginning with `head`, found
// nothing: a file too short to be scanned, a file that is itself a picture
// (its start lies before the first position examined), or no image of the
// filter's sizes in it.
std::string NothingFoundReason(const Bytes& head, uint64_t fileSize);

}  // namespace pix::extract
