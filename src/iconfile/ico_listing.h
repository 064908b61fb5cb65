// What an icon or cursor file holds as a list of items, read where it lies:
// the header, the directory, then each item's bytes at its own offset, once.
// Nothing else of the file is read (a file may carry a great deal after its
// items, or between them). The listing's print covers the file's length,
// its header and directory and every item's bytes, so a command that
// rewrites the file from its items can tell whether the file still holds
// what was listed without reading anything the listing did not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "iconfile/ico_format.h"
#include "platform/bytes.h"
#include "platform/fingerprint.h"
#include "platform/result.h"

namespace ico {

struct ItemListing {
    uint64_t length = 0;  // the file's length
    ICONDIR dir;
    std::vector<ICONDIRENTRY> entries;
    std::vector<pix::Bytes> items;  // each entry's bytes, in directory order
    pix::FileFingerprint print;     // ListingPrint of the above
};

// The reason a listing gives when the load it ran in was stopped.
inline constexpr const char* kListingStopped = "the reading was stopped";

// Reads the listing of the icon or cursor file at `path` (a regular file of
// at most kMaxIconFileBytes, opened without blocking). Every entry is
// checked against the file's length before any item is read: its bytes lie
// inside the file, behind the directory, and no two items share a byte (so
// the items together never hold more than the file). Items are read in the
// order they lie in the file; between two of them the reader reports its
// progress to the load it runs in and gives up once that load is stopped
// (kListingStopped). Refused: a file that cannot be read, a header that is
// no icon's or cursor's (out.dir is still set), a directory or an item
// outside the file, an empty item, items that overlap.
pix::Status ReadItemListing(const std::string& path, ItemListing& out);

// The print of a listing: the file's length, and the SHA-256 of the digests
// of the header and directory (`head`) and of each item in directory order.
pix::FileFingerprint ListingPrint(uint64_t length, const uint8_t* head, size_t headSize,
                                  const std::vector<pix::Bytes>& items);

// Whether the file at `path` still holds the listing printed as `listed`
// (its header, directory and items read again where they lie): fails with
// pix::kChangedSinceListed when it holds others, is gone or cannot be read
// (a file whose look cannot tell whether it is there fails with that reason
// instead).
pix::Status CheckListingUnchanged(const std::string& path, const pix::FileFingerprint& listed);

}  // namespace ico
