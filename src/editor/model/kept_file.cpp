#include "editor/model/kept_file.h"

#include <vector>

#include "platform/fileio.h"

namespace pix::editor {

namespace {

// Whether the entry's block lies within a file of `fileSize` bytes.
bool BlockFits(const ICONDIRENTRY& e, uint64_t fileSize) {
    return e.dwImageOffset >= 0 && e.dwBytesInRes >= 0 &&
           static_cast<uint64_t>(e.dwImageOffset) <= fileSize &&
           static_cast<uint64_t>(e.dwBytesInRes) <= fileSize - static_cast<uint64_t>(e.dwImageOffset);
}

}  // namespace

pix::FileFingerprint ItemPrint(int16_t idType, const ICONDIRENTRY& entry, const uint8_t* block, size_t size) {
    pix::Bytes bytes;
    bytes.reserve(10 + size);
    pix::ByteWriter w(bytes);
    w.u16(static_cast<uint16_t>(idType));
    w.u8(entry.bWidth);
    w.u8(entry.bHeight);
    w.u8(entry.bColorCount);
    w.u8(entry.bReserved);
    w.u16(static_cast<uint16_t>(entry.wPlanes));
    w.u16(static_cast<uint16_t>(entry.wBitCount));
    w.bytes(block, size);
    return pix::FingerprintOf(bytes);
}

std::optional<KeptFile> KeepFile(const pix::Bytes& file, int32_t item) {
    auto d = ico::ReadDirectory(file);
    if (!d || item < 0 || static_cast<size_t>(item) >= d->entries.size()) return std::nullopt;
    const ICONDIRENTRY& e = d->entries[static_cast<size_t>(item)];
    if (!BlockFits(e, file.size())) return std::nullopt;
    KeptFile k;
    k.file = pix::FingerprintOf(file);
    k.item = item;
    k.itemPrint = ItemPrint(d->dir.idType, e, file.data() + e.dwImageOffset, static_cast<size_t>(e.dwBytesInRes));
    return k;
}

std::optional<KeptFile> KeepFileAt(const std::string& path, int32_t item) {
    pix::Bytes file;
    if (!pix::ReadWholeFile(path, file, ico::kMaxIconFileBytes)) return std::nullopt;
    return KeepFile(file, item);
}

std::optional<KeptFile> KeepItemHandedBack(const std::optional<KeptFile>& handed, const std::string& path,
                                           int32_t item) {
    if (!handed) return std::nullopt;
    std::optional<KeptFile> onDisk = KeepFileAt(path, item);
    if (onDisk && onDisk->itemPrint == handed->itemPrint) return onDisk;
    KeptFile k = *handed;
    k.item = item;
    k.file = onDisk ? onDisk->file : pix::FileFingerprint{};
    return k;
}

bool HoldsKeptItem(const std::string& path, const KeptFile& kept) {
    pix::InputFile in;
    if (kept.item < 0 || !in.Open(path) || in.Size() > ico::kMaxIconFileBytes) return false;
    // The header, the directory it announces, then the kept item's bytes.
    pix::Bytes head(ico::kDirSize);
    if (!in.ReadAt(0, head.data(), head.size())) return false;
    const ICONDIR dir = ico::ReadIconDir(head.data());
    if (dir.idCount <= kept.item) return false;
    const size_t headSize = ico::kDirSize + ico::kEntrySize * static_cast<size_t>(dir.idCount);
    if (headSize > in.Size()) return false;
    head.resize(headSize);
    if (!in.ReadAt(0, head.data(), head.size())) return false;
    const auto d = ico::ReadDirectory(head);
    if (!d || d->entries.size() <= static_cast<size_t>(kept.item)) return false;
    const ICONDIRENTRY& e = d->entries[static_cast<size_t>(kept.item)];
    if (!BlockFits(e, in.Size()) || static_cast<uint64_t>(e.dwBytesInRes) + 10 != kept.itemPrint.size) return false;
    pix::Bytes block(static_cast<size_t>(e.dwBytesInRes));
    if (!in.ReadAt(static_cast<uint64_t>(e.dwImageOffset), block.data(), block.size())) return false;
    return ItemPrint(d->dir.idType, e, block.data(), block.size()) == kept.itemPrint;
}

bool WrittenSinceKept(const ContainerRecord& r, const pix::FileState& now) {
    if (!r.Kept) return false;
    return !now.print || *now.print != r.Kept->file;
}

void KeepAfterOwnWrite(ContainerRecord& r, const pix::Bytes& written) {
    if (!r.Kept) return;
    const auto d = ico::ReadDirectory(written);
    if (!d) return;
    const int32_t was = r.Kept->item;
    std::vector<int32_t> places{was};
    for (int32_t i = 0; i < static_cast<int32_t>(d->entries.size()); ++i)
        if (i != was) places.push_back(i);
    for (int32_t i : places) {
        if (i < 0 || static_cast<size_t>(i) >= d->entries.size()) continue;
        const ICONDIRENTRY& e = d->entries[static_cast<size_t>(i)];
        if (!BlockFits(e, written.size()) ||
            ItemPrint(d->dir.idType, e, written.data() + e.dwImageOffset, static_cast<size_t>(e.dwBytesInRes)) !=
                r.Kept->itemPrint)
            continue;
        if (r.IsMultiItem && r.ItemIndex == was) r.ItemIndex = static_cast<int16_t>(i);
        r.Kept->item = i;
        r.Kept->file = pix::FingerprintOf(written);
        return;
    }
}

}  // namespace pix::editor
