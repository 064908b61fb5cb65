// What an icon or cursor file holds as a list of items, read where it lies:
// the header, the directory, then each item's bytes at its own offset, once.
// Nothing else of the file is read (a file may carry a great deal after its
// items, or between them). An item is all it is drawn from (its extent,
// ico::ItemDataEnd), whatever its size field says, and what its size field
// gives past that up to the next item: a rewrite from the items keeps every
// byte each is drawn from, and what it drops besides (bytes that no item
// holds, between the items or after them) is counted. The listing's print
// covers the file's length, its header and directory and every item's
// bytes, so a command that rewrites the file from its items can tell
// whether the file still holds what was listed without reading anything
// the listing did not.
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
    // Bytes of the file in no item (nor the directory): before the last
    // item (between the directory and the items, or between two items),
    // and after it. A rewrite from the items drops them.
    uint64_t bytesBetween = 0, bytesAfter = 0;
    // The system's error when a request of the file failed (its open, a
    // look at its attributes, a read): nothing is known then of what it
    // holds. 0 when it was read, or refused for what it holds.
    int readError = 0;
};

// The reason a listing gives when the load it ran in was stopped.
inline constexpr const char* kListingStopped = "the reading was stopped";

// Reads the listing of the icon or cursor file at `path` (a regular file of
// at most kMaxIconFileBytes, opened without blocking). Every entry is
// checked against the file's length, and each item's extent found from its
// first bytes, before any item is read: an item lies inside the file (by its
// extent or by its size field) and behind the directory, and no two items'
// extents share a byte (so the items together never hold more than the
// file; one whose size field reaches into the next item is read by its own
// extent). Items are read in the order they lie in the file; between two of
// them the reader reports its progress to the load it runs in and gives up
// once that load is stopped (kListingStopped). Refused: a file that cannot
// be read, a header that is no icon's or cursor's (out.dir is still set), a
// directory or an item outside the file, an empty item, items that overlap.
pix::Status ReadItemListing(const std::string& path, ItemListing& out);
// The same of a file held whole in `file`.
pix::Status ReadItemListing(const pix::Bytes& file, ItemListing& out);

// An item (its bytes from its offset on, as a listing holds them) made
// whole to be written where another item follows it: an item that the end
// of its file cut short (what it is drawn from runs past the end) would be
// drawn from the next item's bytes there. The bytes it lacks are added as
// its decoders read bytes that are not there: the mask of a 32-bit bitmap
// transparent where the alpha is 0 (0xFF), anything else zeros. Nothing
// changes for an item that is whole.
void MakeWhole(const ICONDIRENTRY& e, pix::Bytes& item);

// The print of a listing: the file's length, and the SHA-256 of the digests
// of the header and directory (`head`) and of each item in directory order.
pix::FileFingerprint ListingPrint(uint64_t length, const uint8_t* head, size_t headSize,
                                  const std::vector<pix::Bytes>& items);

// Whether the file at `path` still holds the listing printed as `listed`
// (its header, directory and items read again where they lie): fails with
// pix::kChangedSinceListed when it holds others or is gone (a file whose
// look cannot tell whether it is there, or that a request of failed to
// read, fails with that reason instead: "the file cannot be read
// (input/output error)").
pix::Status CheckListingUnchanged(const std::string& path, const pix::FileFingerprint& listed);
// "the file cannot be read (input/output error)", of a failed request.
std::string CannotReadReason(int error);

}  // namespace ico
