#include "editor/model/kept_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "platform/file_calls.h"
#include "platform/fileio.h"

namespace pix::editor {

namespace {

// Whether the entry's item starts within a file of `fileSize` bytes (what
// it is drawn from then lies within the file as far as the file goes).
bool StartsInFile(const ICONDIRENTRY& e, uint64_t fileSize) {
    return e.dwImageOffset >= 0 && static_cast<uint64_t>(e.dwImageOffset) < fileSize;
}

// The header and directory of `file` (what the directory announces, within
// the bytes), its length in bytes; 0 when the bytes hold no whole directory.
size_t HeadSize(const pix::Bytes& file) {
    if (file.size() < ico::kDirSize) return 0;
    const ICONDIR dir = ico::ReadIconDir(file.data());
    if (dir.idCount < 0) return 0;
    const size_t size = ico::kDirSize + ico::kEntrySize * static_cast<size_t>(dir.idCount);
    return size <= file.size() ? size : 0;
}

// The system's reason at the end of a failure's text ("cannot open NAME:
// Permission denied" gives "Permission denied").
std::string SystemReason(const std::string& text) {
    const size_t at = text.rfind(": ");
    return at == std::string::npos ? text : text.substr(at + 2);
}

KeptFileCheck Found(KeptFileNow now, std::string why = {}) {
    KeptFileCheck c;
    c.now = now;
    c.why = std::move(why);
    return c;
}

}  // namespace

pix::FileFingerprint ItemPrintOfDigest(int16_t idType, const ICONDIRENTRY& entry,
                                       const std::array<uint8_t, 32>& bytesDigest, size_t size) {
    pix::Bytes bytes;
    bytes.reserve(10 + bytesDigest.size());
    pix::ByteWriter w(bytes);
    w.u16(static_cast<uint16_t>(idType));
    w.u8(entry.bWidth);
    w.u8(entry.bHeight);
    w.u8(entry.bColorCount);
    w.u8(entry.bReserved);
    w.u16(static_cast<uint16_t>(entry.wPlanes));
    w.u16(static_cast<uint16_t>(entry.wBitCount));
    w.bytes(bytesDigest.data(), bytesDigest.size());
    return {10 + static_cast<uint64_t>(size), pix::Sha256(bytes.data(), bytes.size())};
}

pix::FileFingerprint ItemPrint(int16_t idType, const ICONDIRENTRY& entry, const uint8_t* block, size_t size) {
    return ItemPrintOfDigest(idType, entry, pix::Sha256(block, size), size);
}

pix::FileFingerprint BlockPrint(int16_t idType, const ICONDIRENTRY& entry, const pix::Bytes& block) {
    ICONDIRENTRY at = entry;
    at.dwImageOffset = 0;
    const uint64_t end = ico::ItemDataEnd(at, block.data(), block.size(), block.size());
    return ItemPrint(idType, entry, block.data(), static_cast<size_t>(end));
}

pix::FileFingerprint DirectoryPrint(const uint8_t* head, size_t headSize, uint64_t fileSize) {
    return {fileSize, pix::Sha256(head, headSize)};
}

namespace {

// The print of entry `e`'s item within `file`, the bytes it is drawn from;
// nothing when its data does not lie within the bytes.
std::optional<pix::FileFingerprint> ItemPrintIn(const pix::Bytes& file, int16_t idType, const ICONDIRENTRY& e) {
    if (!StartsInFile(e, file.size())) return std::nullopt;
    const size_t from = static_cast<uint32_t>(e.dwImageOffset);
    const uint64_t end = ico::ItemDataEnd(e, file.data() + from, file.size() - from, file.size());
    return ItemPrint(idType, e, file.data() + from, static_cast<size_t>(end - from));
}

// Item `item` of `bytes` (a file's bytes, or its parts) kept, with the file's
// own header and directory (`head`, as many bytes as `bytes` has of its
// own) and length.
std::optional<KeptFile> KeepFrom(const pix::Bytes& bytes, const uint8_t* head, size_t headSize, uint64_t length,
                                 int32_t item) {
    auto d = ico::ReadDirectory(bytes);
    if (!d || item < 0 || static_cast<size_t>(item) >= d->entries.size() || headSize == 0 ||
        headSize != HeadSize(bytes))
        return std::nullopt;
    const std::optional<pix::FileFingerprint> print =
        ItemPrintIn(bytes, d->dir.idType, d->entries[static_cast<size_t>(item)]);
    if (!print) return std::nullopt;
    KeptFile k;
    k.file = DirectoryPrint(head, headSize, length);
    k.item = item;
    k.itemPrint = *print;
    return k;
}

}  // namespace

std::optional<KeptFile> KeepFile(const pix::Bytes& file, int32_t item) {
    return KeepFrom(file, file.data(), HeadSize(file), file.size(), item);
}

std::optional<KeptFile> KeepFile(const ico::IconFileParts& parts, int32_t item) {
    // The items as the parts hold them; the header and directory as the file does.
    return KeepFrom(parts.bytes, parts.head.data(), parts.head.size(), parts.length, item);
}

namespace {

// The header, the directory and item `item` of the open file `in`: the
// prints KeptFile holds, or why not (Rewritten for a file that holds no
// such item within its length; CannotRead with the reason of a read error).
struct PartsRead {
    std::optional<KeptFile> kept;
    KeptFileCheck failure;
};
PartsRead ReadParts(const pix::InputFile& in, int32_t item) {
    PartsRead out;
    out.failure = Found(KeptFileNow::Rewritten);
    const auto readAt = [&](uint64_t at, pix::Bytes& into) {
        errno = 0;
        if (in.ReadAt(at, into.data(), into.size())) return true;
        // A read error says so; a file that ended first is another file.
        if (errno != 0) out.failure = Found(KeptFileNow::CannotRead, std::strerror(errno));
        return false;
    };
    if (item < 0 || in.Size() > ico::kMaxIconFileBytes || in.Size() < ico::kDirSize) return out;
    pix::Bytes head(ico::kDirSize);
    if (!readAt(0, head)) return out;
    const ICONDIR dir = ico::ReadIconDir(head.data());
    if (dir.idCount <= item) return out;
    const size_t headSize = ico::kDirSize + ico::kEntrySize * static_cast<size_t>(dir.idCount);
    if (headSize > in.Size()) return out;
    head.resize(headSize);
    if (!readAt(0, head)) return out;
    const auto d = ico::ReadDirectory(head);
    if (!d || d->entries.size() <= static_cast<size_t>(item)) return out;
    const ICONDIRENTRY& e = d->entries[static_cast<size_t>(item)];
    if (!StartsInFile(e, in.Size())) return out;
    // The item's first bytes (a bitmap's header) say how far it reaches.
    const uint64_t from = static_cast<uint32_t>(e.dwImageOffset);
    pix::Bytes block(static_cast<size_t>(std::min<uint64_t>(ico::kInfoHeaderSize, in.Size() - from)));
    if (!readAt(from, block)) return out;
    const uint64_t end = ico::ItemDataEnd(e, block.data(), block.size(), in.Size());
    const size_t first = block.size();
    block.resize(static_cast<size_t>(end - from));
    if (block.size() > first) {
        pix::Bytes rest(block.size() - first);
        if (!readAt(from + first, rest)) return out;
        std::copy(rest.begin(), rest.end(), block.begin() + static_cast<ptrdiff_t>(first));
    }
    KeptFile k;
    k.file = DirectoryPrint(head.data(), head.size(), in.Size());
    k.item = item;
    k.itemPrint = ItemPrint(d->dir.idType, e, block.data(), block.size());
    out.kept = k;
    return out;
}

// The same of the file at `path`; nothing kept when it does not open.
PartsRead ReadPartsAt(const std::string& path, int32_t item) {
    pix::InputFile in;
    if (!in.Open(path)) return {};
    return ReadParts(in, item);
}

}  // namespace

std::optional<KeptFile> KeepFileAt(const std::string& path, int32_t item) { return ReadPartsAt(path, item).kept; }

std::optional<KeptFile> KeepItemHandedBack(const std::optional<KeptFile>& handed, const std::string& path,
                                           int32_t item) {
    if (!handed) return std::nullopt;
    // Read within the limit: a file that does not answer keeps the item
    // handed back, which later looks compare with the file. The item was
    // handed back as the manager listed it: all it is drawn from.
    PartsRead read;
    if (auto answer = pix::AnswerWithin(
            pix::FileQuestion<PartsRead>{path, [path, item] { return ReadPartsAt(path, item); }});
        answer.IsKnown())
        read = std::move(answer).Value();
    const std::optional<KeptFile>& onDisk = read.kept;
    if (onDisk && onDisk->itemPrint == handed->itemPrint) return onDisk;
    KeptFile k = *handed;
    k.item = item;
    k.file = onDisk ? onDisk->file : pix::FileFingerprint{};
    return k;
}

KeptFileCheck ReadKeptFile(const std::string& path, const KeptFile& kept) {
    struct stat st {};
    if (path.empty()) return Found(KeptFileNow::Missing);
    if (pix::sys::stat(path.c_str(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) return Found(KeptFileNow::Missing);
        return Found(KeptFileNow::CannotRead, std::strerror(e));
    }
    KeptFileCheck c;
    c.identified = true;
    c.device = static_cast<uint64_t>(st.st_dev);
    c.inode = static_cast<uint64_t>(st.st_ino);
    const auto with = [&](KeptFileCheck found) {
        found.identified = true;
        found.device = c.device;
        found.inode = c.inode;
        return found;
    };
    // Never opened unless it is a regular file: a pipe would not answer.
    if (S_ISDIR(st.st_mode)) return with(Found(KeptFileNow::CannotRead, "it is a folder"));
    if (!S_ISREG(st.st_mode)) return with(Found(KeptFileNow::CannotRead, "it is not a regular file"));
    pix::InputFile in;
    if (const pix::Status opened = in.Open(path); !opened)
        return with(Found(KeptFileNow::CannotRead, SystemReason(opened.reason())));
    const PartsRead read = ReadParts(in, kept.item);
    if (!read.kept) return with(read.failure);
    if (read.kept->itemPrint != kept.itemPrint) return with(Found(KeptFileNow::Rewritten));
    return with(Found(read.kept->file == kept.file ? KeptFileNow::Same : KeptFileNow::ItemThere));
}

std::vector<KeptFileCheck> CheckKeptFiles(const std::vector<std::pair<std::string, KeptFile>>& files,
                                          std::chrono::milliseconds limit) {
    std::vector<pix::FileQuestion<KeptFileCheck>> questions;
    for (const auto& [path, kept] : files)
        questions.push_back({path, [path = path, kept = kept] { return ReadKeptFile(path, kept); }});
    std::vector<KeptFileCheck> out;
    for (pix::Known<KeptFileCheck>& answer : pix::AnswersWithin(std::move(questions), limit))
        out.push_back(answer.IsKnown() ? std::move(answer).Value() : Found(KeptFileNow::NoAnswer));
    return out;
}

KeptFileCheck CheckKeptFile(const std::string& path, const KeptFile& kept, std::chrono::milliseconds limit) {
    return CheckKeptFiles({{path, kept}}, limit).front();
}

void KeepAfterOwnWrite(ContainerRecord& r, const pix::Bytes& written) {
    if (!r.Kept) return;
    const auto d = ico::ReadDirectory(written);
    const size_t head = HeadSize(written);
    if (!d || head == 0) return;
    const int32_t was = r.Kept->item;
    std::vector<int32_t> places{was};
    for (int32_t i = 0; i < static_cast<int32_t>(d->entries.size()); ++i)
        if (i != was) places.push_back(i);
    for (int32_t i : places) {
        if (i < 0 || static_cast<size_t>(i) >= d->entries.size()) continue;
        if (ItemPrintIn(written, d->dir.idType, d->entries[static_cast<size_t>(i)]) != r.Kept->itemPrint) continue;
        if (r.IsMultiItem && r.ItemIndex == was) r.ItemIndex = static_cast<int16_t>(i);
        r.Kept->item = i;
        r.Kept->file = DirectoryPrint(written.data(), head, written.size());
        return;
    }
}

}  // namespace pix::editor
