// The main window's own rewrites of a multi-item ICO or CUR file: one entry
// replaced by the icon being edited, the icon inserted as a new entry of an
// icon file, or appended as a new entry of a cursor file. The file is read
// whole (every offset and byte count checked against its length before
// anything is allocated), rebuilt in memory with every other block copied
// byte for byte (PNG blocks included) and the offsets recomputed, and
// replaced through the atomic writer: a protected target is refused and a
// failed write leaves the old file whole.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "editor/model/ContainerRecord.h"
#include "iconfile/ico_format.h"
#include <vector>

#include "platform/bytes.h"
#include "platform/fingerprint.h"
#include "platform/grid.h"
#include "platform/picturebox.h"
#include "platform/result.h"

namespace pix::editor {

// One ICO or CUR file in memory: the header, the entries in file order and
// the bytes of every entry's block.
struct IconFileImage {
    ICONDIR IconDir;
    std::vector<ICONDIRENTRY> Entries;
    std::vector<pix::Bytes> Blocks;
    // What it held as a list of items (ico::ListingPrint): what a listed
    // file, and the file at the rewrite, are compared with.
    pix::FileFingerprint Listing;
    // After a read that failed: the system's error of the request that
    // failed (ico::ItemListing::readError; 0: the file was refused for what
    // it holds, or was read).
    int ReadError = 0;

    void Clear();
    // The file: header, entries, then the blocks back to back in entry
    // order, every entry's byte count and offset set to match.
    pix::Bytes Serialize();
};

// Reads header, entries and blocks of an ICO or CUR file into `image`
// (`IconFileImage`), each where it lies (ico::ReadItemListing): idCount (at
// least 1) on success; on failure the image is emptied. No question is
// asked and PNG blocks are read like any other; entries may lie in any
// order, but no two may share a byte.
pix::Result<int32_t> ReadIconDirectory(const std::string& path, IconFileImage& image);

// The icon being edited as one entry: its directory entry (which describes
// the block exactly) and its image block, as a single-image icon file
// would hold them. 32 bpp with the alpha when `as32` and the grid has the
// image's size, else by the image's colours.
struct NewItem {
    ICONDIRENTRY entry;
    pix::Bytes block;
    bool as32 = false;  // what was written
};
pix::Result<NewItem> ItemFromPictures(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& alpha,
                                      bool as32);

// A failed rewrite: the box to show (the texts of the commands) and the
// reason behind it.
struct RewriteError : pix::BoxError {
    bool noSuchEntry = false;    // the entry to replace is not in the file
    bool changedOnDisk = false;  // the file no longer holds what was read or listed
    bool readOnly = false;       // the file may not be written (marked read-only, or not the user's to write)
};

// The file is read, and written, on threads of their own within the
// limit of platform/answer_within.h (only the writer's replace question is
// asked on the caller's thread): a file that does not answer in time is
// said to be so and nothing is written.
//
// Both rewrites take `listed`, the file as the user was shown it when the
// entry or position was chosen (the print of its listing, ico::ListingPrint:
// its length, header, directory and items): a file that holds others by now is
// refused with the path and kChangedSinceListed (nothing written). A file
// changed between the rewrite's own read and its replacement is refused
// the same way.
using RewriteResult = pix::Result<void, RewriteError>;

// Replaces entry `index` (0-based) of the file. In a cursor file the entry
// keeps its hot spot (wPlanes, wBitCount); bReserved and, in an icon file,
// wPlanes keep the values read. The file's new bytes go to `written` when
// given.
RewriteResult ReplaceEntryInFile(const std::string& path, int32_t index, const NewItem& item,
                                 const pix::FileFingerprint* listed = nullptr, pix::Bytes* written = nullptr);

// Inserts the item as entry `position` (0..idCount; idCount appends) of an
// icon file: wPlanes 1, bReserved 0. The file's new bytes go to `written`
// when given.
RewriteResult InsertEntryInFile(const std::string& path, int32_t position, const NewItem& item,
                                const pix::FileFingerprint* listed = nullptr, pix::Bytes* written = nullptr,
                                IconFileImage* grown = nullptr);
// The same insertion into the items of `path` (as `listed`), written as a
// new file `copy` (asked about like any file written over); `path` stays as
// it was. The file as written goes to `written` and `grown` when given.
RewriteResult InsertEntryIntoCopy(const std::string& path, const std::string& copy, int32_t position,
                                  const NewItem& item, const pix::FileFingerprint& listed, pix::Bytes* written = nullptr,
                                  IconFileImage* grown = nullptr);

// Appends the item as the last entry of a cursor file (idType 2 only) with
// the hot spot in wPlanes and wBitCount. Refused: a file that is not a
// cursor file, one without a usable bitmap entry, one with more than five
// entries.
RewriteResult AppendCursorEntry(const std::string& path, const NewItem& item, int16_t hotX, int16_t hotY);

// After an item was added to `path`: every container other than `current`
// that shows an item of that file (the same file, as pix::IsSameFile answers)
// is tied to the entry that holds the item it keeps (Kept), byte for byte,
// wherever the insertion moved it; failing that, to the first entry of the
// same size and depth in the file as it now is (IsMultiItem set, ItemIndex
// that entry); others keep their record. An entry whose colour-count byte
// does not give its depth is matched by the bits per pixel that `entryInfo`
// answers for it (the main window's "width/height/colours/bpp" text of
// entry i of the file).
void TieContainersToFile(std::span<ContainerRecord, 6> containers, int current, const std::string& path,
                         const IconFileImage& image, const std::function<std::string(int32_t index)>& entryInfo);

}  // namespace pix::editor
