// The multi-item file manager's in-memory image of an ICO or CUR file: its
// header, its directory in file order and the bytes of every item,
// untouched, each read where it lies (nothing else of the file is read).
// The reader checks every offset and size against the file before it reads
// any item; the writers build the new file from the image and replace the
// target atomically, so a failed write leaves both the file on disk and the
// image as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "iconfile/ico_format.h"
#include "iconfile/ico_listing.h"
#include "platform/bytes.h"
#include "platform/fingerprint.h"
#include "platform/result.h"

class MultiItemFile {
public:
    ICONDIR IconDir;
    std::vector<ICONDIRENTRY> Entries;
    std::vector<pix::Bytes> ItemData;

    // What a read of the file found, before the image takes it: the
    // listing (the header, the directory and each item's bytes, read where
    // they lie; nothing else of the file), and the first bitmap item whose
    // size field differs from what its header and entry give.
    struct Discrepancy {
        int32_t index = 0;  // 0-based
        int64_t expected = 0;
        int32_t coded = 0;
    };
    enum class Fault { Reading, Header, Items };
    struct Listing {
        bool ok = false;
        Fault fault = Fault::Reading;
        std::string error;
        ico::ItemListing read;  // its dir is set for a refused header too
        std::optional<Discrepancy> discrepancy;
    };
    // Reads the file for the image (ico::ReadItemListing, then each item's
    // kind; each entry's size field made its item's size, the question's
    // discrepancy kept aside); asks nothing, so it may run on a worker thread, where it reports
    // its progress and stops with its load. Items are found by their own
    // offsets (any order, gaps allowed) and nothing is read before every
    // entry has been checked. Refused: a file that cannot be read, idCount
    // below 1 or idType not 1 or 2, a directory or an item that does not lie
    // inside the file, an item that starts inside the directory, items that
    // share bytes, an empty item, an item that is neither a bitmap nor a PNG
    // stream.
    static Listing ReadListing(const std::string& inFileSpec);
    // Takes a listing into the image (the window's thread): a bitmap of
    // unexpected size is accepted only when the user says so (asked once,
    // for the first such item). A file that could not be read leaves the
    // image unchanged; a refused header changes only IconDir; any other
    // refusal empties the image.
    bool TakeListing(Listing&& listing, const std::string& inFileSpec);
    // Both at once, on the caller's thread.
    bool ReadMultiItemFile(const std::string& inFileSpec);
    // A file image that holds item `index` alone, from which the window
    // decodes it: a one-item file, or with `underItsNumber` the item where a
    // reader of the whole file finds it, under its own number (the entries
    // before it empty). Empty for no such item.
    pix::Bytes ItemImage(int32_t index, bool underItsNumber = false) const;
    // Writes the image over the file. Refused (false, nothing written) when
    // the image is empty, an item's byte count differs from its entry's or
    // the offsets do not follow the layout (see SetCanonicalOffsets).
    bool WriteMultiItemFile(const std::string& inFileSpec) const;
    // Writes item `index` as a one-item file (type 1 when fileKind is 0, else 2).
    bool WriteItemAsSingleFile(int32_t index, const std::string& fileSpec, int32_t fileKind) const;

    // Writes a rearranged copy of the image over the file without touching
    // the image: item order[k] in place k, and where order[k] is -1 the item
    // `extraData` with the entry `extraEntry` (its byte count taken from the
    // data). Items are streamed from the image into the atomic writer, so a
    // rewrite copies no item in memory. Refused (false, nothing written)
    // when an index is out of range or used twice, or the layout does not
    // fit; and, with `unchangedFrom` (a listing's print), when the file no
    // longer holds the listing (ChangedOnDisk() then answers true).
    bool WriteArranged(const std::string& inFileSpec, const std::vector<int32_t>& order,
                       const ICONDIRENTRY* extraEntry = nullptr, const pix::Bytes* extraData = nullptr,
                       const pix::FileFingerprint* unchangedFrom = nullptr) const;
    // The file as the last successful read found it, its listing's print
    // (nullptr when none was read since the last Clear): what a rewrite of
    // it checks against.
    const pix::FileFingerprint* Listed() const { return mListed ? &*mListed : nullptr; }
    // Whether the last write was refused because the file had changed.
    bool ChangedOnDisk() const { return mChangedOnDisk; }
    // Orders for WriteArranged: every item but `index`; every item with the
    // extra one (-1) at place `index`.
    static std::vector<int32_t> OrderWithout(size_t count, int32_t index);
    static std::vector<int32_t> OrderInserting(size_t count, int32_t index);

    // The file image WriteMultiItemFile writes (empty when refused).
    pix::Bytes Serialize() const;
    // Sets every entry's offset for items stored one after another in entry
    // order right behind the directory, and idCount to the item count.
    void SetCanonicalOffsets();
    // The image with no file held.
    void Clear();

    // In-memory edits that keep every other item's bytes; each resets the offsets.
    bool RemoveItem(int32_t index);
    bool InsertItem(int32_t index, const ICONDIRENTRY& entry, const pix::Bytes& data);
    bool MoveItem(int32_t from, int32_t to);
    // Puts the items in the order given (order[k]: the item that goes to
    // place k); refused unless every item appears exactly once.
    bool Reorder(const std::vector<int32_t>& order);

    // Why the last read or write failed.
    const std::string& LastError() const { return mLastError; }

private:
    // Whether a write succeeded; its reason goes to LastError() when not.
    bool Written(const pix::Status& written) const;

    mutable std::string mLastError;
    mutable bool mChangedOnDisk = false;
    std::optional<pix::FileFingerprint> mListed;
};
