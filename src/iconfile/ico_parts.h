// An icon or cursor file read where its readers look (ico_reader.h decodes
// what is read here, as do the probe, the cursor loader and the file kept
// of an item): the header and the directory, then each item's bytes where
// they lie, never the bytes between or after the items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "iconfile/ico_format.h"
#include "platform/bytes.h"

namespace ico {

// The end (an offset in a file of `length` bytes) of the bytes item `e` is
// drawn from, its extent: `at` holds the item's first `n` bytes (a bitmap's
// header is read from its first 40). Every reader of an item's pixels goes
// by it, and so do what is kept of an item ("saved"), what a rewrite keeps
// and what it says is lost. A bitmap is drawn from its header and from what
// the decoders read after it, whatever its size field says (a size field
// may say less than its bitmap holds, or more): the table, colour rows and
// mask rows its header lays out (BitmapItemBytes), and for a 32 x 32 or
// 48 x 48 entry those its directory entry lays out at the header's bits
// too (the cursor loader reads a cursor at its entry's size). A PNG stream
// is its size field's bytes, what its decoder is handed; so is an item
// whose header is not in `at`. As far as the file goes; the item's offset
// when it lies outside the file.
uint64_t ItemDataEnd(const ICONDIRENTRY& e, const uint8_t* at, size_t n, uint64_t length);

// An icon or cursor file read where its readers look: its header and
// directory, then each item's bytes where they lie (an item's data as its
// size field gives it, and for a bitmap what its header lays out at its
// own depth, by its own size and by the directory's), each byte once.
// Bytes that no item covers (a file may carry a great deal after or
// between its items) are not read: the items follow one another in
// `bytes` as they follow one another in the file, and the directory in
// `bytes` gives their offsets there (the file's own header and directory
// are `head`; a file whose item starts inside its directory keeps every
// offset, the bytes between its items read too). Within `bytes` every
// reader of the program answers as on the whole file: the probe, the
// decode of one item, the cursor loader, the pixel budget, the inspection,
// and the file kept of an item. A directory that changed while the items
// were read is read again. A file of more than kMaxIconFileBytes, or one
// that cannot be read, gives no bytes.
struct IconFileParts {
    pix::Bytes bytes;
    uint64_t length = 0;  // the file's length
    pix::Bytes head;      // the file's header and directory (as far as the file holds them)
};
IconFileParts ReadIconFileParts(const std::string& path);
// Where ReadIconFileParts reads: a file's length now, and its bytes.
class IconFileSource {
public:
    virtual ~IconFileSource() = default;
    virtual uint64_t Length() = 0;
    // Exactly n bytes at `at`: false with errno set on a read error, with
    // errno 0 when the file ends first.
    virtual bool ReadAt(uint64_t at, void* into, size_t n) = 0;
};
IconFileParts ReadIconFileParts(IconFileSource& source);

// The items a reader of one or two items reads whole, chosen once the
// header, the directory and each item's first bytes are read (`heads`: the
// parts of those alone, laid out as ReadIconFileParts lays out its bytes;
// an item's first kInfoHeaderSize bytes tell its kind and hold a bitmap's
// header): their indexes in the directory.
using ItemsToRead = std::function<std::vector<int32_t>(const IconFileParts& heads)>;
// As ReadIconFileParts, but only the items `choose` names are read whole
// (as ReadIconFileParts reads an item: what every reader of it looks at);
// of the others only their first bytes, and nothing between the parts: a
// file of many large items costs the memory of the items chosen. A file
// read whole (no item lies behind its directory, or it kept changing) is
// not chosen from.
IconFileParts ReadIconFilePartsOf(const std::string& path, const ItemsToRead& choose);
IconFileParts ReadIconFilePartsOf(IconFileSource& source, const ItemsToRead& choose);

}  // namespace ico
