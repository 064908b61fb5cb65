// A container's file kept as the container read or wrote it (KeptFile of
// ContainerRecord.h), and the file on disk compared with it. "Saved" means
// the file still holds the container's item, in its place, byte for byte:
// whoever wrote the file since, that is decided from the file itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "editor/model/ContainerRecord.h"
#include "iconfile/ico_format.h"
#include "platform/bytes.h"
#include "platform/fingerprint.h"

namespace pix::editor {

// The fingerprint of one item: the file's type, the item's directory entry
// but its offset (which moves when other items change) and its bytes.
pix::FileFingerprint ItemPrint(int16_t idType, const ICONDIRENTRY& entry, const uint8_t* block, size_t size);

// Item `item` of the icon or cursor file held in `file`, kept; nothing when
// `file` is none or has no such item within its bytes.
std::optional<KeptFile> KeepFile(const pix::Bytes& file, int32_t item);
// The same for the file at `path` (a regular file of at most
// ico::kMaxIconFileBytes, opened without blocking).
std::optional<KeptFile> KeepFileAt(const std::string& path, int32_t item);

// An item handed back through a one-item file (the multi-item manager
// writes the item as it listed it): `handed`, kept from that one-item file,
// made item `item` of the file at `path`. When that file no longer holds
// the item in its place, what is kept is still the item handed back, which
// HoldsKeptItem then finds missing.
std::optional<KeptFile> KeepItemHandedBack(const std::optional<KeptFile>& handed, const std::string& path,
                                           int32_t item);

// Whether the file at `path` holds the kept item in its place now. Only
// the header, the directory and that item's bytes are read, of a regular
// file, within the file's length.
bool HoldsKeptItem(const std::string& path, const KeptFile& kept);

// Whether the file, as `now` finds it, is no longer the file `r` last read
// or wrote (something else wrote it since; its bytes differ or are gone).
// False for a container that keeps no file.
bool WrittenSinceKept(const ContainerRecord& r, const pix::FileState& now);

// After this container wrote `written` into its own file without writing
// its own item (another item replaced, one added): the file is kept as
// written when it still holds the item, in its place or, the first time
// it occurs, in another one (an item added before it moves it; an item of
// a multi-item file then follows: ItemIndex). Otherwise nothing changes,
// and the file no longer holds what the container keeps.
void KeepAfterOwnWrite(ContainerRecord& r, const pix::Bytes& written);

}  // namespace pix::editor
