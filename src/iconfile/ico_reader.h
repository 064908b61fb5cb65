// Reads a whole icon or cursor file image into plain records: per entry a
// 32-bpp image (B, G, R, A; memory rows bottom-up like a bottom-up bitmap),
// a 32-bpp mask (B, G, R 255 transparent, 0 opaque) and an alpha grid
// indexed (x, y) with y = 0 the top row. clsWyICO turns the records into
// bitmap objects; the fuzz target and the tests use this layer directly.
// The bytes it reads come whole, or as the parts of a file read where its
// items lie (ico_parts.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "iconfile/ico_format.h"
#include "iconfile/ico_parts.h"
#include "platform/grid.h"
#include "platform/result.h"

namespace ico {

// Why entry `index` (0-based) is of no kind: its data lies beyond the end of
// the file, or is neither a bitmap nor a PNG image. Items are numbered from 1.
std::string InvalidEntryReason(const pix::Bytes& file, const ICONDIRENTRY& e, size_t index);

// Decodes a PNG stream into straight (not premultiplied) B, G, R, A bytes,
// top row first. The stream's header has been checked to be at most
// kMaxPngSide a side before it is called.
using PngDecodeFn = std::function<bool(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                                       std::vector<uint8_t>& bgraTopDown)>;
// The image codec engine's PNG decoder.
bool DefaultPngDecode(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                      std::vector<uint8_t>& bgraTopDown);

// What the reader says of an entry besides its pixels (held whole by
// clsWyICO's records too).
struct EntryFacts {
    bool IsIconPNG = false;
    bool ProcessedPNG = false;
    // An entry left out: a 0 x 0 directory entry whose header is not 256 x 512,
    // or an entry the editor cannot use (a size outside the limits, an
    // unsupported depth or compression, data cut short, a PNG stream that
    // does not decode). skipReason says which; the other entries are read.
    bool Skipped = false;
    std::string skipReason;
    int16_t IconBPP = 0;         // bitmap: biBitCount; PNG: the directory's wBitCount
    int16_t IconColorDepth = 0;  // entry colour count with biBitCount
    int16_t IDEBPP = 0;          // the directory's wBitCount
    int16_t IDEColorDepth = 0;   // entry colour count with wBitCount
};

struct ImageRecord : EntryFacts {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> image;  // width * height * 4, memory row 0 = bottom image row
    std::vector<uint8_t> mask;   // same layout; B = G = R = 255 transparent, 0 opaque; A = 0
    pix::ByteGrid alpha;         // width x height, or the single element (0, 0)
    bool hasAlpha = false;       // the image's alpha bytes are meaningful
};

struct OpenOptions {
    bool acceptPNG = true;
    bool alphaInTranspAreaFrom0To255 = false;
    bool noAlphaEffectsForPNG = false;
    bool speedRequired = false;
    uint32_t pngBgdColor = 0xFFFFFF;  // 0x00BBGGRR
    PngDecodeFn pngDecode;            // empty: DefaultPngDecode
};

// The open succeeds when the directory is sound and every entry is either
// decoded or skipped, unless every entry was skipped and at least one of
// them for a fault (nothing in the file can be used). Entries whose data is
// neither a bitmap nor a PNG stream, bitmap entries without data and files
// whose entries describe more pixels than their data could hold (bytes that
// several entries share count once) or than any file may open are refused
// whole.
struct OpenResult {
    bool ok = false;
    std::string why;
    bool directoryRead = false;
    ICONDIR dir;
    std::vector<ICONDIRENTRY> entries;
    std::vector<ImageRecord> images;
    bool pngFound = false;
};

OpenResult OpenIconImage(const pix::Bytes& file, const OpenOptions& options);

// Fails, with the reason OpenIconImage gives, when the entries of the file
// describe more pixels (as their headers give them, a picture that several
// entries name counted for each) than the decoding may spend: what the
// file's pictures could hold, and the most any file opens. A picture (the
// bytes at one item's offset, however many entries name it) is credited
// with the pixels it describes, as far as its bytes could hold them: a byte
// of a bitmap's header, table and rows at most 8, a byte of a PNG stream
// about a thousand, bytes no picture is drawn from (padding a size field
// claims after a stream) none, and bytes that several pictures cover once.
// Read from the directory and the headers alone, before anything is
// decoded. A file whose directory or entries cannot be read passes: its
// reader says why.
pix::Status CheckDescribedPixels(const pix::Bytes& file, bool acceptPNG = true);

// What OpenIconImage would make of each entry, from the directory and the
// headers alone (no pixel is decoded): the size and depth of each entry, or
// that it is skipped (a PNG entry when acceptPNG is false counts as skipped
// here: it has nothing to draw). `pixels` is the sum over the entries. Fails
// (with a reason) where OpenIconImage refuses the file; a PNG stream that
// passes its header checks but does not decode is only found by decoding.
struct EntryInfo {
    bool png = false;
    bool skipped = false;
    int32_t width = 0, height = 0;
    int16_t bpp = 0;  // biBitCount, or the directory's wBitCount for a PNG entry
};
pix::Status InspectIconImage(const pix::Bytes& file, bool acceptPNG, std::vector<EntryInfo>& out, uint64_t& pixels);
// Decodes entry `index` alone, as OpenIconImage decodes it. Succeeds when
// the record was made (it may be marked skipped); fails when the file or the
// entry is refused.
pix::Status DecodeIconEntry(const pix::Bytes& file, size_t index, const OpenOptions& options, ImageRecord& out);

}  // namespace ico
