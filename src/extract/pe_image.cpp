#include "extract/pe_image.h"

#include <algorithm>
#include <cstring>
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
// piece by piece (its sections cached once read). One budget bounds what is
// read of a file.
struct PeImage::Source {
    Bytes whole;
    int fd = -1;
    uint64_t budget = 0;
    std::vector<std::unique_ptr<Bytes>> cache;  // per section

    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() {
        if (fd >= 0) ::close(fd);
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
            const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;  // the file shrank meanwhile
            done += static_cast<size_t>(n);
        }
        return true;
    }
};

Result<PeImage> PeImage::Load(const std::string& path, const PeLimits& limits) {
    auto src = std::make_shared<Source>();
    src->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (src->fd < 0) return Fail("cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(src->fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(path + " is not a regular file");
    src->budget = limits.maxFileBytes;
    return Open(std::move(src), static_cast<uint64_t>(st.st_size), limits);
}

Result<PeImage> PeImage::Parse(Bytes file, const PeLimits& limits) {
    if (file.size() > limits.maxFileBytes) return Fail("file too large");
    auto src = std::make_shared<Source>();
    const uint64_t size = file.size();
    src->whole = std::move(file);
    return Open(std::move(src), size, limits);
}

Result<PeImage> PeImage::Open(std::shared_ptr<Source> source, uint64_t size, const PeLimits& limits) {
    PeImage img;
    img.source_ = std::move(source);
    img.fileSize_ = size;
    uint32_t resRva = 0, resSize = 0;
    PIX_TRY(img.parseHeaders(limits, resRva, resSize));
    img.source_->cache.resize(img.sections_.size());
    if (resRva != 0 && resSize != 0) PIX_TRY(img.walkResources(resRva, limits));
    return img;
}

Status PeImage::parseHeaders(const PeLimits& limits, uint32_t& resRva, uint32_t& resSize) {
    Source& src = *source_;
    const uint64_t size = fileSize_;
    Bytes dos, head, opt, table;
    if (size < 64 || !src.read(0, 64, dos) || dos[0] != 'M' || dos[1] != 'Z')
        return Fail("not a program file (no MZ header)");
    const uint32_t pe = ReadLE32(&dos[0x3C]);
    if (!InRange(size, pe, 24) || !src.read(pe, 24, head) || std::memcmp(head.data(), "PE\0\0", 4) != 0)
        return Fail("not a program file (no PE header)");
    const uint16_t sectionCount = ReadLE16(&head[6]);
    const uint16_t optSize = ReadLE16(&head[20]);
    const uint64_t optAt = uint64_t(pe) + 24;
    if (sectionCount > limits.maxSections) return Fail("too many sections");
    if (optSize < 2 || !InRange(size, optAt, optSize) || !src.read(optAt, optSize, opt))
        return Fail("optional header outside the file");
    const uint16_t magic = ReadLE16(&opt[0]);
    uint64_t countAt, dirsAt;
    if (magic == 0x10B) {
        pe32Plus_ = false, countAt = 92, dirsAt = 96;
    } else if (magic == 0x20B) {
        pe32Plus_ = true, countAt = 108, dirsAt = 112;
    } else {
        return Fail("unknown optional header kind");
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
        return Fail("section table outside the file");
    sections_.clear();
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint8_t* s = &table[40ull * i];
        const uint32_t vsize = ReadLE32(s + 8), va = ReadLE32(s + 12);
        const uint32_t rawSize = ReadLE32(s + 16), rawPtr = ReadLE32(s + 20);
        uint32_t span = vsize != 0 ? std::min(vsize, rawSize) : rawSize;
        // Raw data the file does not hold is not there to read.
        if (rawPtr >= size) span = 0;
        else span = static_cast<uint32_t>(std::min<uint64_t>(span, size - rawPtr));
        sections_.push_back({va, span, rawPtr});
    }
    return {};
}

const uint8_t* PeImage::sectionBytes(size_t k) const {
    const Section& s = sections_[k];
    Source& src = *source_;
    if (src.fd < 0) return src.whole.data() + s.rawOffset;
    if (!src.cache[k]) {
        auto bytes = std::make_unique<Bytes>();
        if (!src.read(s.rawOffset, s.span, *bytes)) return nullptr;
        src.cache[k] = std::move(bytes);
    }
    return src.cache[k]->data();
}

int64_t PeImage::rvaToOffset(uint32_t rva, uint32_t length) const {
    for (const Section& s : sections_) {
        if (rva >= s.va && InRange(s.span, uint64_t(rva) - s.va, length)) return int64_t(s.rawOffset) + (rva - s.va);
    }
    return -1;
}

Status PeImage::walkResources(uint32_t resRva, const PeLimits& limits) {
    // The resource area runs from the root directory to the end of its
    // section's raw data; every directory offset is relative to the root.
    size_t home = sections_.size();
    for (size_t k = 0; k < sections_.size(); ++k)
        if (resRva >= sections_[k].va && resRva - sections_[k].va < sections_[k].span) home = k;
    if (home == sections_.size()) return Fail("resource directory outside the file");
    const uint8_t* section = sectionBytes(home);
    if (!section) return Fail("cannot read the resource directory");
    const uint64_t area = uint64_t(sections_[home].span) - (resRva - sections_[home].va);
    const uint8_t* base = section + (resRva - sections_[home].va);

    std::unordered_set<uint32_t> seen;
    uint64_t budget = limits.maxDirectoryEntries;
    uint64_t nameBytes = 0;

    // A string name lying outside the area makes its entry damaged.
    auto readKey = [&](uint32_t field, ResKey& key) -> bool {
        if (!(field & kHighBit)) {
            key = ResKey::Id(static_cast<uint16_t>(field));
            return true;
        }
        const uint32_t at = field & ~kHighBit;
        if (!InRange(area, at, 2)) return false;
        const uint16_t units = ReadLE16(base + at);
        if (!InRange(area, uint64_t(at) + 2, 2ull * units)) return false;
        key = ResKey::Name(Utf16ToUtf8(base + at + 2, units));
        return true;
    };

    // Entries of the directory at `dir`: false for a damaged directory (one
    // outside the area, or one met before: a loop or a shared subtree),
    // which is passed over; a failure only when the budget is spent.
    auto openDir = [&](uint32_t dir, uint32_t& count) -> Result<bool> {
        if (!InRange(area, dir, 16) || !seen.insert(dir).second) return false;
        count = uint32_t(ReadLE16(base + dir + 12)) + ReadLE16(base + dir + 14);
        if (count > budget) return Fail("too many resource entries");
        budget -= count;
        // Entries past the end of the area are damaged; those before stay.
        const uint64_t room = (area - dir - 16) / 8;
        if (count > room) {
            damaged_ += count - static_cast<uint32_t>(room);
            count = static_cast<uint32_t>(room);
        }
        return true;
    };

    uint32_t typeCount = 0;
    auto rootOk = openDir(0, typeCount);
    if (!rootOk) return rootOk.error();
    if (!*rootOk) return Fail("resource directory outside the file");
    for (uint32_t t = 0; t < typeCount; ++t) {
        const uint8_t* te = base + 16 + 8 * t;
        const uint32_t typeTarget = ReadLE32(te + 4);
        if (!(typeTarget & kHighBit)) continue;  // a type must hold names
        ResKey type;
        const uint32_t nameDir = typeTarget & ~kHighBit;
        uint32_t nameCount = 0;
        if (!readKey(ReadLE32(te), type)) {
            ++damaged_;
            continue;
        }
        auto typeOk = openDir(nameDir, nameCount);
        if (!typeOk) return typeOk.error();
        if (!*typeOk) {
            ++damaged_;
            continue;
        }
        for (uint32_t n = 0; n < nameCount; ++n) {
            const uint8_t* ne = base + nameDir + 16 + 8 * n;
            const uint32_t nameTarget = ReadLE32(ne + 4);
            if (!(nameTarget & kHighBit)) continue;  // a name must hold languages
            ResKey name;
            const uint32_t langDir = nameTarget & ~kHighBit;
            uint32_t langCount = 0;
            if (!readKey(ReadLE32(ne), name)) {
                ++damaged_;
                continue;
            }
            auto nameOk = openDir(langDir, langCount);
            if (!nameOk) return nameOk.error();
            if (!*nameOk) {
                ++damaged_;
                continue;
            }
            for (uint32_t l = 0; l < langCount; ++l) {
                const uint8_t* le = base + langDir + 16 + 8 * l;
                const uint32_t langId = ReadLE32(le);
                const uint32_t dataEntry = ReadLE32(le + 4);
                if ((dataEntry & kHighBit) || (langId & kHighBit)) continue;  // languages are ids over data
                if (!InRange(area, dataEntry, 16)) {
                    ++damaged_;
                    continue;
                }
                nameBytes += type.name.size() + name.name.size();
                if (nameBytes > limits.maxNameBytes) return Fail("resource names too long");
                ResourceLeaf leaf;
                leaf.type = type;
                leaf.name = name;
                leaf.language = static_cast<uint16_t>(langId);
                leaf.dataRva = ReadLE32(base + dataEntry);
                leaf.size = ReadLE32(base + dataEntry + 4);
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
    for (size_t k = 0; k < sections_.size(); ++k) {
        const Section& s = sections_[k];
        if (leaf.dataRva < s.va || !InRange(s.span, uint64_t(leaf.dataRva) - s.va, leaf.size)) continue;
        const uint8_t* bytes = sectionBytes(k);
        if (!bytes) return Fail("cannot read the resource data");
        return std::pair<const uint8_t*, size_t>(bytes + (leaf.dataRva - s.va), leaf.size);
    }
    return Fail("resource data outside the file");
}

}  // namespace pix::extract
