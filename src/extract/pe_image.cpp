#include "extract/pe_image.h"
#include "platform/file_calls.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pix::extract {

namespace {

constexpr uint32_t kResourceDirIndex = 2;
constexpr uint32_t kHighBit = 0x80000000u;

// UTF-16LE code units to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const uint8_t* p, size_t units) {
    std::string out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        uint32_t c = ReadLE16(p + 2 * i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            uint32_t d = ReadLE16(p + 2 * (i + 1));
            if (d >= 0xDC00 && d <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

uint64_t IdKey(uint16_t type, uint16_t name, uint16_t language) {
    return (uint64_t(type) << 32) | (uint64_t(name) << 16) | language;
}

// The key of a leaf with a string type or name: each part as a kind byte
// and its text (a name's length first, so that no two keys run together),
// then the language.
std::string LeafKey(const ResKey& type, const ResKey& name, uint16_t language) {
    std::string k;
    for (const ResKey* part : {&type, &name}) {
        if (part->isString) {
            k += 'S';
            k += std::to_string(part->name.size());
            k += ':';
            k += part->name;
        } else {
            k += 'I';
            k += std::to_string(part->id);
        }
        k += ';';
    }
    k += std::to_string(language);
    return k;
}

}  // namespace

// Where the bytes come from: the whole image held in memory, or a file read
// piece by piece. One budget bounds what is read of a file. While the
// directory is walked, its pieces come through a few aligned blocks (the
// directories, data entries and names each lie together); a resource's own
// bytes are read once, when first asked for, and kept with the image.
struct PeImage::Source {
    static constexpr uint64_t kBlock = 64u << 10;
    static constexpr size_t kBlocksKept = 16;

    Bytes whole;
    int fd = -1;
    uint64_t size = 0;
    uint64_t budget = 0;
    struct Block {
        uint64_t index = 0;
        Bytes bytes;
        uint64_t used = 0;  // when last asked for
    };
    std::vector<Block> blocks;
    uint64_t clock = 0;
    std::map<std::pair<uint64_t, uint64_t>, std::unique_ptr<Bytes>> pieces;  // (offset, length) -> bytes

    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() {
        if (fd >= 0) pix::sys::close(fd);
    }

    // `length` bytes at `offset`, which the caller has checked against the
    // file's size; false when they cannot be read (or the budget is spent).
    bool read(uint64_t offset, uint64_t length, Bytes& out) {
        if (fd < 0) {
            if (!InRange(whole.size(), offset, length)) return false;
            out.assign(whole.begin() + static_cast<ptrdiff_t>(offset),
                       whole.begin() + static_cast<ptrdiff_t>(offset + length));
            return true;
        }
        if (length > budget) return false;
        budget -= length;
        out.resize(static_cast<size_t>(length));
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = pix::sys::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;  // the file shrank meanwhile
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Copies `length` bytes at `offset` (checked against the file's size)
    // into `out`, through the blocks; false when they cannot be read.
    bool copy(uint64_t offset, uint64_t length, uint8_t* out) {
        if (fd < 0) {
            if (!InRange(whole.size(), offset, length)) return false;
            if (length) std::memcpy(out, whole.data() + offset, static_cast<size_t>(length));
            return true;
        }
        while (length > 0) {
            const Block* b = block(offset / kBlock);
            if (!b) return false;
            const uint64_t at = offset - b->index * kBlock;
            if (at >= b->bytes.size()) return false;
            const uint64_t n = std::min<uint64_t>(length, b->bytes.size() - at);
            std::memcpy(out, b->bytes.data() + at, static_cast<size_t>(n));
            out += n, offset += n, length -= n;
        }
        return true;
    }

    // Block `index` of the file, read when not held (the longest unused one
    // makes room); null when it cannot be read.
    const Block* block(uint64_t index) {
        ++clock;
        for (Block& b : blocks)
            if (b.index == index) {
                b.used = clock;
                return &b;
            }
        const uint64_t from = index * kBlock;
        if (from >= size) return nullptr;
        Block fresh;
        fresh.index = index;
        fresh.used = clock;
        if (!read(from, std::min(kBlock, size - from), fresh.bytes)) return nullptr;
        if (blocks.size() < kBlocksKept) {
            blocks.push_back(std::move(fresh));
            return &blocks.back();
        }
        auto oldest = std::min_element(blocks.begin(), blocks.end(),
                                       [](const Block& a, const Block& b) { return a.used < b.used; });
        *oldest = std::move(fresh);
        return &*oldest;
    }

    // The `length` bytes at `offset`, held as long as the source; null when
    // they cannot be read.
    const uint8_t* piece(uint64_t offset, uint64_t length) {
        if (fd < 0) return InRange(whole.size(), offset, length) ? whole.data() + offset : nullptr;
        auto& held = pieces[{offset, length}];
        if (!held) {
            auto bytes = std::make_unique<Bytes>();
            if (!read(offset, length, *bytes)) {
                pieces.erase({offset, length});
                return nullptr;
            }
            held = std::move(bytes);
        }
        static const uint8_t kNothing = 0;
        return held->empty() ? &kNothing : held->data();
    }
};

Result<PeImage> PeImage::Load(const std::string& path, const PeLimits& limits) {
    auto src = std::make_shared<Source>();
    src->fd = pix::sys::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (src->fd < 0) {
        const int e = errno;
        const std::string why = pix::WhyNotReadable(path);
        return Fail("the file cannot be read: " + (why.empty() ? std::string(std::strerror(e)) : why));
    }
    struct stat st {};
    if (pix::sys::fstat(src->fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail("the file cannot be read: it is not a regular file");
    src->budget = limits.maxFileBytes;
    src->size = static_cast<uint64_t>(st.st_size);
    return Open(std::move(src), src->size, limits);
}

Result<PeImage> PeImage::Parse(Bytes file, const PeLimits& limits) {
    if (file.size() > limits.maxFileBytes)
        return Fail("the file is larger than " + std::to_string(limits.maxFileBytes >> 20) + " MB");
    auto src = std::make_shared<Source>();
    const uint64_t size = file.size();
    src->whole = std::move(file);
    src->size = size;
    return Open(std::move(src), size, limits);
}

Result<PeImage> PeImage::Open(std::shared_ptr<Source> source, uint64_t size, const PeLimits& limits) {
    PeImage img;
    img.source_ = std::move(source);
    img.fileSize_ = size;
    uint32_t resRva = 0, resSize = 0;
    PIX_TRY(img.parseHeaders(limits, resRva, resSize));
    if (resRva != 0 && resSize != 0) PIX_TRY(img.walkResources(resRva, limits));
    img.source_->blocks = {};  // the walk's pieces are not needed again
    return img;
}

Status PeImage::parseHeaders(const PeLimits& limits, uint32_t& resRva, uint32_t& resSize) {
    Source& src = *source_;
    const uint64_t size = fileSize_;
    Bytes dos, head, opt, table;
    if (size == 0) return Fail(pix::kEmptyFileReason);
    if (size < 64 || !src.read(0, 64, dos) || dos[0] != 'M' || dos[1] != 'Z')
        return Fail("the file does not begin as a program or library file does (it has no MZ header)");
    const uint32_t pe = ReadLE32(&dos[0x3C]);
    if (!InRange(size, pe, 24) || !src.read(pe, 24, head) || std::memcmp(head.data(), "PE\0\0", 4) != 0)
        return Fail("the file is not a 32 or 64-bit program or library file (it has no PE header)");
    const uint16_t sectionCount = ReadLE16(&head[6]);
    const uint16_t optSize = ReadLE16(&head[20]);
    const uint64_t optAt = uint64_t(pe) + 24;
    if (sectionCount > limits.maxSections)
        return Fail("the file lists " + std::to_string(sectionCount) + " sections; at most " +
                    std::to_string(limits.maxSections) + " are read");
    if (optSize < 2 || !InRange(size, optAt, optSize) || !src.read(optAt, optSize, opt))
        return Fail("the file's optional header runs past its end");
    const uint16_t magic = ReadLE16(&opt[0]);
    uint64_t countAt, dirsAt;
    if (magic == 0x10B) {
        pe32Plus_ = false, countAt = 92, dirsAt = 96;
    } else if (magic == 0x20B) {
        pe32Plus_ = true, countAt = 108, dirsAt = 112;
    } else {
        return Fail("the file's optional header is of an unknown kind");
    }
    resRva = resSize = 0;
    if (optSize >= countAt + 4) {
        const uint32_t dirCount = ReadLE32(&opt[countAt]);
        const uint64_t at = dirsAt + 8ull * kResourceDirIndex;
        if (dirCount > kResourceDirIndex && optSize >= at + 8) {
            resRva = ReadLE32(&opt[at]);
            resSize = ReadLE32(&opt[at + 4]);
        }
    }
    const uint64_t tableAt = optAt + optSize;
    if (!InRange(size, tableAt, 40ull * sectionCount) || !src.read(tableAt, 40ull * sectionCount, table))
        return Fail("the file's section table runs past its end");
    sections_.clear();
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint8_t* s = &table[40ull * i];
        const uint32_t vsize = ReadLE32(s + 8), va = ReadLE32(s + 12);
        const uint32_t rawSize = ReadLE32(s + 16), rawPtr = ReadLE32(s + 20);
        // The loader gives a section its virtual size (the raw size when
        // that is 0); only the part its raw data fills is in the file.
        const uint32_t extent = vsize != 0 ? vsize : rawSize;
        uint32_t span = std::min(extent, rawSize);
        if (rawPtr >= size) span = 0;
        else span = static_cast<uint32_t>(std::min<uint64_t>(span, size - rawPtr));
        sections_.push_back({va, extent, span, rawPtr});
    }
    return {};
}

int PeImage::sectionOf(uint32_t rva) const {
    // Sections should not overlap; where they do, the first one listed
    // holds the address, whatever the later ones say.
    for (size_t k = 0; k < sections_.size(); ++k)
        if (rva >= sections_[k].va && rva - sections_[k].va < sections_[k].extent) return static_cast<int>(k);
    return -1;
}

int64_t PeImage::rvaToOffset(uint32_t rva, uint32_t length) const {
    const int k = sectionOf(rva);
    if (k < 0) return -1;
    const Section& s = sections_[static_cast<size_t>(k)];
    if (!InRange(s.span, uint64_t(rva) - s.va, length)) return -1;
    return int64_t(s.rawOffset) + (rva - s.va);
}

Status PeImage::walkResources(uint32_t resRva, const PeLimits& limits) {
    // The resource area runs from the root directory to the end of its
    // section's raw data; every directory offset is relative to the root.
    const int home = sectionOf(resRva);
    if (home < 0 || resRva - sections_[static_cast<size_t>(home)].va >= sections_[static_cast<size_t>(home)].span)
        return Fail("the file's resource directory lies outside its sections");
    const Section& sec = sections_[static_cast<size_t>(home)];
    const uint64_t area = uint64_t(sec.span) - (resRva - sec.va);
    const uint64_t areaAt = uint64_t(sec.rawOffset) + (resRva - sec.va);
    Source& src = *source_;
    bool unreadable = false;
    // `n` bytes at `at` of the area, which the caller has checked.
    auto take = [&](uint64_t at, uint64_t n, uint8_t* out) {
        if (src.copy(areaAt + at, n, out)) return true;
        unreadable = true;
        return false;
    };

    std::unordered_set<uint32_t> seen;
    // Directories never share bytes in a sound file, so the area holds at
    // most area / 8 entries in all; directories laid over one another can
    // make it read the same bytes many times over. The walk reads at most
    // four times what the area holds.
    uint64_t budget = std::min<uint64_t>(limits.maxDirectoryEntries, area / 2);
    uint64_t nameBytes = 0;
    Bytes units;

    // A string name lying outside the area makes its entry damaged.
    auto readKey = [&](uint32_t field, ResKey& key) -> bool {
        if (!(field & kHighBit)) {
            key = ResKey::Id(static_cast<uint16_t>(field));
            return true;
        }
        const uint32_t at = field & ~kHighBit;
        uint8_t count[2];
        if (!InRange(area, at, 2) || !take(at, 2, count)) return false;
        const uint16_t n = ReadLE16(count);
        if (!InRange(area, uint64_t(at) + 2, 2ull * n)) return false;
        units.resize(2ull * n);
        if (!take(uint64_t(at) + 2, 2ull * n, units.data())) return false;
        key = ResKey::Name(Utf16ToUtf8(units.data(), n));
        return true;
    };

    // The entries (8 bytes each) of the directory at `dir`: false for a
    // damaged directory (one outside the area, or one met before: a loop or
    // a shared subtree), which is passed over; a failure only when the
    // budget is spent.
    auto openDir = [&](uint32_t dir, Bytes& entries) -> Result<bool> {
        entries.clear();
        if (!InRange(area, dir, 16)) return false;
        if (!seen.insert(dir).second) {
            ++repeated_;
            return false;
        }
        uint8_t header[16];
        if (!take(dir, 16, header)) return false;
        uint32_t count = uint32_t(ReadLE16(header + 12)) + ReadLE16(header + 14);
        // Entries past the end of the area are damaged; those before stay.
        const uint64_t room = (area - dir - 16) / 8;
        if (count > room) {
            damaged_ += count - static_cast<uint32_t>(room);
            count = static_cast<uint32_t>(room);
        }
        if (count > budget)
            return Fail("the resource directories list more entries than their bytes can hold (they lie over one "
                        "another)");
        budget -= count;
        entries.resize(8ull * count);
        if (!take(uint64_t(dir) + 16, entries.size(), entries.data())) return false;
        return true;
    };
    // A directory passed over counts as one damaged resource; one met again
    // is counted as repeated as well (openDir did that).
    auto passOver = [&] { ++damaged_; };

    Bytes types, names, langs;
    auto rootOk = openDir(0, types);
    if (!rootOk) return rootOk.error();
    if (!*rootOk) return Fail(unreadable ? "the file's resource directory cannot be read"
                                : "the file's resource directory lies outside its sections");
    for (size_t t = 0; t < types.size(); t += 8) {
        const uint32_t typeTarget = ReadLE32(&types[t + 4]);
        if (!(typeTarget & kHighBit)) continue;  // a type must hold names
        ResKey type;
        const uint32_t nameDir = typeTarget & ~kHighBit;
        if (!readKey(ReadLE32(&types[t]), type)) {
            passOver();
            continue;
        }
        auto typeOk = openDir(nameDir, names);
        if (!typeOk) return typeOk.error();
        if (!*typeOk) {
            passOver();
            continue;
        }
        for (size_t n = 0; n < names.size(); n += 8) {
            const uint32_t nameTarget = ReadLE32(&names[n + 4]);
            if (!(nameTarget & kHighBit)) continue;  // a name must hold languages
            ResKey name;
            const uint32_t langDir = nameTarget & ~kHighBit;
            if (!readKey(ReadLE32(&names[n]), name)) {
                passOver();
                continue;
            }
            auto nameOk = openDir(langDir, langs);
            if (!nameOk) return nameOk.error();
            if (!*nameOk) {
                passOver();
                continue;
            }
            for (size_t l = 0; l < langs.size(); l += 8) {
                const uint32_t langId = ReadLE32(&langs[l]);
                const uint32_t dataEntry = ReadLE32(&langs[l + 4]);
                if (dataEntry & kHighBit) {
                    // A language holds data, not another directory: one that
                    // points back to a directory already read is a loop.
                    if (seen.count(dataEntry & ~kHighBit)) {
                        ++repeated_;
                        passOver();
                    }
                    continue;
                }
                if (langId & kHighBit) continue;  // languages are ids over data
                uint8_t entry[16];
                if (!InRange(area, dataEntry, 16) || !take(dataEntry, 16, entry)) {
                    passOver();
                    continue;
                }
                nameBytes += type.name.size() + name.name.size();
                if (nameBytes > limits.maxNameBytes)
                    return Fail("the resource names take more than " + std::to_string(limits.maxNameBytes >> 20) +
                                " MB in all");
                ResourceLeaf leaf;
                leaf.type = type;
                leaf.name = name;
                leaf.language = static_cast<uint16_t>(langId);
                leaf.dataRva = ReadLE32(entry);
                leaf.size = ReadLE32(entry + 4);
                const uint32_t index = static_cast<uint32_t>(leaves_.size());
                if (!type.isString && !name.isString)
                    idIndex_.emplace(IdKey(type.id, name.id, leaf.language), index);
                else
                    nameIndex_.emplace(LeafKey(type, name, leaf.language), index);
                leaves_.push_back(std::move(leaf));
            }
        }
    }
    return {};
}

const ResourceLeaf* PeImage::find(const ResKey& type, const ResKey& name, uint16_t language) const {
    if (!type.isString && !name.isString) {
        auto it = idIndex_.find(IdKey(type.id, name.id, language));
        return it == idIndex_.end() ? nullptr : &leaves_[it->second];
    }
    auto it = nameIndex_.find(LeafKey(type, name, language));
    return it == nameIndex_.end() ? nullptr : &leaves_[it->second];
}

Result<std::pair<const uint8_t*, size_t>> PeImage::data(const ResourceLeaf& leaf) const {
    const int64_t at = rvaToOffset(leaf.dataRva, leaf.size);
    if (at < 0) return Fail("its data lies beyond the end of the file");
    const uint8_t* bytes = source_->piece(static_cast<uint64_t>(at), leaf.size);
    if (!bytes) return Fail("its data cannot be read from the file");
    return std::pair<const uint8_t*, size_t>(bytes, leaf.size);
}

}  // namespace pix::extract
