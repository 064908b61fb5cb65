#include "extract/pe_image.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "extract/user_file.h"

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

}  // namespace

Result<PeImage> PeImage::Load(const std::string& path, const PeLimits& limits) {
    auto bytes = ReadUserFile(path, limits.maxFileBytes);
    if (!bytes) return bytes.error();
    return Parse(std::move(bytes.value()), limits);
}

Result<PeImage> PeImage::Parse(Bytes file, const PeLimits& limits) {
    if (file.size() > limits.maxFileBytes) return Fail("file too large");
    PeImage img;
    img.file_ = std::move(file);
    uint32_t resRva = 0, resSize = 0;
    PIX_TRY(img.parseHeaders(limits, resRva, resSize));
    if (resRva != 0 && resSize != 0) PIX_TRY(img.walkResources(resRva, limits));
    return img;
}

Status PeImage::parseHeaders(const PeLimits& limits, uint32_t& resRva, uint32_t& resSize) {
    const Bytes& f = file_;
    if (f.size() < 64 || f[0] != 'M' || f[1] != 'Z') return Fail("not a program file (no MZ header)");
    const uint32_t pe = ReadLE32(&f[0x3C]);
    if (!InRange(f.size(), pe, 24) || std::memcmp(&f[pe], "PE\0\0", 4) != 0)
        return Fail("not a program file (no PE header)");
    const uint32_t coff = pe + 4;
    const uint16_t sectionCount = ReadLE16(&f[coff + 2]);
    const uint16_t optSize = ReadLE16(&f[coff + 16]);
    const uint64_t opt = uint64_t(coff) + 20;
    if (sectionCount > limits.maxSections) return Fail("too many sections");
    if (!InRange(f.size(), opt, optSize) || optSize < 2) return Fail("optional header outside the file");
    const uint16_t magic = ReadLE16(&f[opt]);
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
        const uint32_t dirCount = ReadLE32(&f[opt + countAt]);
        const uint64_t at = dirsAt + 8ull * kResourceDirIndex;
        if (dirCount > kResourceDirIndex && optSize >= at + 8) {
            resRva = ReadLE32(&f[opt + at]);
            resSize = ReadLE32(&f[opt + at + 4]);
        }
    }
    const uint64_t table = opt + optSize;
    if (!InRange(f.size(), table, 40ull * sectionCount)) return Fail("section table outside the file");
    sections_.clear();
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint8_t* s = &f[table + 40ull * i];
        const uint32_t vsize = ReadLE32(s + 8), va = ReadLE32(s + 12);
        const uint32_t rawSize = ReadLE32(s + 16), rawPtr = ReadLE32(s + 20);
        uint32_t span = vsize != 0 ? std::min(vsize, rawSize) : rawSize;
        // Raw data the file does not hold is not there to read.
        if (rawPtr >= f.size()) span = 0;
        else span = static_cast<uint32_t>(std::min<uint64_t>(span, f.size() - rawPtr));
        sections_.push_back({va, span, rawPtr});
    }
    return {};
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
    const Section* home = nullptr;
    for (const Section& s : sections_)
        if (resRva >= s.va && resRva - s.va < s.span) home = &s;
    if (!home) return Fail("resource directory outside the file");
    const uint64_t root = uint64_t(home->rawOffset) + (resRva - home->va);
    const uint64_t area = uint64_t(home->span) - (resRva - home->va);
    const uint8_t* base = file_.data() + root;

    std::unordered_set<uint32_t> seen;
    uint64_t budget = limits.maxDirectoryEntries;
    uint64_t nameBytes = 0;

    auto readKey = [&](uint32_t field, ResKey& key) -> Status {
        if (!(field & kHighBit)) {
            key = ResKey::Id(static_cast<uint16_t>(field));
            return {};
        }
        const uint32_t at = field & ~kHighBit;
        if (!InRange(area, at, 2)) return Fail("resource name outside the file");
        const uint16_t units = ReadLE16(base + at);
        if (!InRange(area, uint64_t(at) + 2, 2ull * units)) return Fail("resource name outside the file");
        key = ResKey::Name(Utf16ToUtf8(base + at + 2, units));
        return {};
    };

    // Entries of the directory at `dir`, after checking it and its table.
    auto openDir = [&](uint32_t dir, uint32_t& count) -> Status {
        if (!seen.insert(dir).second) return Fail("resource directory refers back to itself");
        if (!InRange(area, dir, 16)) return Fail("resource directory outside the file");
        count = uint32_t(ReadLE16(base + dir + 12)) + ReadLE16(base + dir + 14);
        if (!InRange(area, uint64_t(dir) + 16, 8ull * count)) return Fail("resource directory outside the file");
        if (count > budget) return Fail("too many resource entries");
        budget -= count;
        return {};
    };

    uint32_t typeCount = 0;
    PIX_TRY(openDir(0, typeCount));
    for (uint32_t t = 0; t < typeCount; ++t) {
        const uint8_t* te = base + 16 + 8 * t;
        const uint32_t typeTarget = ReadLE32(te + 4);
        if (!(typeTarget & kHighBit)) continue;  // a type must hold names
        ResKey type;
        PIX_TRY(readKey(ReadLE32(te), type));
        const uint32_t nameDir = typeTarget & ~kHighBit;
        uint32_t nameCount = 0;
        PIX_TRY(openDir(nameDir, nameCount));
        for (uint32_t n = 0; n < nameCount; ++n) {
            const uint8_t* ne = base + nameDir + 16 + 8 * n;
            const uint32_t nameTarget = ReadLE32(ne + 4);
            if (!(nameTarget & kHighBit)) continue;  // a name must hold languages
            ResKey name;
            PIX_TRY(readKey(ReadLE32(ne), name));
            const uint32_t langDir = nameTarget & ~kHighBit;
            uint32_t langCount = 0;
            PIX_TRY(openDir(langDir, langCount));
            for (uint32_t l = 0; l < langCount; ++l) {
                const uint8_t* le = base + langDir + 16 + 8 * l;
                const uint32_t langId = ReadLE32(le);
                const uint32_t dataEntry = ReadLE32(le + 4);
                if ((dataEntry & kHighBit) || (langId & kHighBit)) continue;  // languages are ids over data
                if (!InRange(area, dataEntry, 16)) return Fail("resource data entry outside the file");
                nameBytes += type.name.size() + name.name.size();
                if (nameBytes > limits.maxNameBytes) return Fail("resource names too long");
                ResourceLeaf leaf;
                leaf.type = type;
                leaf.name = name;
                leaf.language = static_cast<uint16_t>(langId);
                leaf.dataRva = ReadLE32(base + dataEntry);
                leaf.size = ReadLE32(base + dataEntry + 4);
                if (!type.isString && !name.isString)
                    idIndex_.emplace(IdKey(type.id, name.id, leaf.language), static_cast<uint32_t>(leaves_.size()));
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
    for (const ResourceLeaf& l : leaves_)
        if (l.language == language && l.type == type && l.name == name) return &l;
    return nullptr;
}

Result<std::pair<const uint8_t*, size_t>> PeImage::data(const ResourceLeaf& leaf) const {
    const int64_t at = rvaToOffset(leaf.dataRva, leaf.size);
    if (at < 0) return Fail("resource data outside the file");
    return std::pair<const uint8_t*, size_t>(file_.data() + at, leaf.size);
}

}  // namespace pix::extract
