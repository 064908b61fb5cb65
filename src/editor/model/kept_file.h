// A container's file kept as the container read or wrote it (KeptFile of
// ContainerRecord.h), and the file on disk compared with it. "Saved" means
// the file still holds the container's item, in its place, byte for byte:
// whoever wrote the file since, that is decided from the file itself, from
// its header, its directory and that item's bytes (never the whole file:
// an icon file may carry a great deal after its items).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/ContainerRecord.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/answer_within.h"
#include "platform/bytes.h"
#include "platform/fingerprint.h"

namespace pix::editor {

// The fingerprint of one item: the file's type, the item's directory entry
// but its offset and size field (which move and change when other items
// do) and its bytes.
pix::FileFingerprint ItemPrint(int16_t idType, const ICONDIRENTRY& entry, const uint8_t* block, size_t size);
// The same from the SHA-256 of the item's `size` bytes (pix::Sha256): an
// extent that many entries name is hashed once, and each entry's print made
// from that digest.
pix::FileFingerprint ItemPrintOfDigest(int16_t idType, const ICONDIRENTRY& entry,
                                       const std::array<uint8_t, 32>& bytesDigest, size_t size);
// The fingerprint of an item held apart from its file (`block`: its bytes
// from its offset on, as a rewrite holds them): ItemPrint of the bytes it
// is drawn from (ico::ItemDataEnd), as KeepFile prints it in a file.
pix::FileFingerprint BlockPrint(int16_t idType, const ICONDIRENTRY& entry, const pix::Bytes& block);
// The fingerprint of a file as a whole, as far as "saved" looks at it: its
// length and its header and directory (`head`, the first bytes of the file).
pix::FileFingerprint DirectoryPrint(const uint8_t* head, size_t headSize, uint64_t fileSize);

// Item `item` of the icon or cursor file held in `file`, kept; nothing when
// `file` is none or has no such item within its bytes. Only the header, the
// directory and the item are fingerprinted: the item's bytes are all those
// it is drawn from (ico::ItemDataEnd), whatever its size field says.
std::optional<KeptFile> KeepFile(const pix::Bytes& file, int32_t item);
// The same from a file's parts (ico::ReadIconFileParts, as its probe read
// them).
std::optional<KeptFile> KeepFile(const ico::IconFileParts& parts, int32_t item);
// The same for the file at `path` (a regular file of at most
// ico::kMaxIconFileBytes, opened without blocking): only its header, its
// directory and the item are read.
std::optional<KeptFile> KeepFileAt(const std::string& path, int32_t item);

// An item handed back through a one-item file (the multi-item manager
// writes the item as it listed it): `handed`, kept from that one-item file,
// made item `item` of the file at `path`. When that file no longer holds
// the item in its place, what is kept is still the item handed back, which
// CheckKeptFile then finds missing. The file is read within
// pix::kFileAnswerLimit; one that does not answer keeps the item handed back.
std::optional<KeptFile> KeepItemHandedBack(const std::optional<KeptFile>& handed, const std::string& path,
                                           int32_t item);

// What the file at a container's path holds now, against what it kept.
enum class KeptFileNow : int16_t {
    Same,        // header, directory and item as kept
    ItemThere,   // the item in its place, other parts of the file changed
    Rewritten,   // the item is no longer there in its place (or the file is no icon file now)
    Missing,     // no file at the path
    CannotRead,  // there, but it cannot be read (why: the system's reason)
    NoAnswer,    // the file system did not answer in time
};
struct KeptFileCheck {
    KeptFileNow now = KeptFileNow::NoAnswer;
    std::string why;  // for CannotRead: "Input/output error", "it is a folder"
    // The file's device and inode, when its attributes could be read.
    bool identified = false;
    uint64_t device = 0, inode = 0;
    bool Holds() const { return now == KeptFileNow::Same || now == KeptFileNow::ItemThere; }
};

// The file at `path` read now, on the caller's thread (it may block on a
// file system that does not answer): its attributes, then the header, the
// directory and the kept item's bytes of a regular file, within its length.
KeptFileCheck ReadKeptFile(const std::string& path, const KeptFile& kept);

// The same for several files at once, each read on a thread of its own; the
// caller waits no longer than `limit` in all, and a file that has not
// answered by then is NoAnswer. This is how the window asks.
std::vector<KeptFileCheck> CheckKeptFiles(const std::vector<std::pair<std::string, KeptFile>>& files,
                                          std::chrono::milliseconds limit = pix::kFileAnswerLimit);
// One file, as CheckKeptFiles asks.
KeptFileCheck CheckKeptFile(const std::string& path, const KeptFile& kept,
                            std::chrono::milliseconds limit = pix::kFileAnswerLimit);

// After this container wrote `written` into its own file without writing
// its own item (another item replaced, one added): the file is kept as
// written when it still holds the item, in its place or, the first time
// it occurs, in another one (an item added before it moves it; an item of
// a multi-item file then follows: ItemIndex). Otherwise nothing changes,
// and the file no longer holds what the container keeps.
void KeepAfterOwnWrite(ContainerRecord& r, const pix::Bytes& written);

}  // namespace pix::editor
