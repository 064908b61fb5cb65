// Our own reader of Windows program and library files (PE32 and PE32+) as
// data: the section table and the resource directory (types, names and
// languages, with integer ids and string names). The file is never run and
// no system loader is involved. Every offset, size and count is checked
// against the file before it is used. A damaged part of the directory (a
// data entry, sub-directory or name outside the resource area, a directory
// met twice) is passed over and the rest is still listed; one work budget
// bounds the walk. A file on disk is read piece by piece: the headers first
// (a file that is no program is refused after its first bytes), then the
// directories, names and data entries the walk meets, then each resource's
// own bytes when it is asked for; a large sparse section is never read whole.
// An address that several sections claim belongs to the first of them, as
// the system's loader places it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/bytes.h"
#include "platform/result.h"

namespace pix::extract {

// A resource type or name: an integer id (0..65535) or a string. A string
// made of digits stays a string: "100" is not the id 100.
struct ResKey {
    bool isString = false;
    uint16_t id = 0;
    std::string name;  // UTF-8, when isString

    static ResKey Id(uint16_t v) { return ResKey{false, v, {}}; }
    static ResKey Name(std::string s) { return ResKey{true, 0, std::move(s)}; }
    bool operator==(const ResKey& o) const {
        return isString == o.isString && (isString ? name == o.name : id == o.id);
    }
    // Decimal digits of an id, or the name itself.
    std::string text() const { return isString ? name : std::to_string(id); }
};

// One (type, name, language) leaf of the resource directory.
struct ResourceLeaf {
    ResKey type;
    ResKey name;
    uint16_t language = 0;
    uint32_t dataRva = 0;
    uint32_t size = 0;
};

// Limits of one file's walk.
struct PeLimits {
    uint64_t maxFileBytes = 1ull << 30;  // bytes read (or held) of one file
    // Entries read over all directories; the walk also stops at four times
    // what the resource area can hold (8 bytes an entry).
    uint32_t maxDirectoryEntries = 1u << 20;
    uint32_t maxSections = 96;
    uint64_t maxNameBytes = 32u << 20;  // the names of all leaves together
};

class PeImage {
public:
    // Parses the headers and the whole resource directory of a file image.
    static Result<PeImage> Parse(Bytes file, const PeLimits& limits = {});
    // Opens a regular file (without blocking) and reads its headers and
    // resource directory; resource bytes are read when first asked for.
    static Result<PeImage> Load(const std::string& path, const PeLimits& limits = {});

    bool isPe32Plus() const { return pe32Plus_; }
    // Every resource in directory order: types, within a type the names,
    // within a name the languages.
    const std::vector<ResourceLeaf>& resources() const { return leaves_; }
    // The first leaf with this type, name and language, or null.
    const ResourceLeaf* find(const ResKey& type, const ResKey& name, uint16_t language) const;
    // The leaf's bytes, or a reason when its data lies outside the sections'
    // raw data or the file, or cannot be read. The bytes stay valid as long
    // as the image.
    Result<std::pair<const uint8_t*, size_t>> data(const ResourceLeaf& leaf) const;
    // File offset of `length` bytes at `rva`, when all of them lie in the raw
    // data of one section; -1 otherwise.
    int64_t rvaToOffset(uint32_t rva, uint32_t length) const;
    // Resources of the directory passed over as damaged: all of them, and
    // those of them met a second time (a directory that loops back to one
    // already read, or shares it).
    uint32_t damagedEntries() const { return damaged_; }
    uint32_t repeatedEntries() const { return repeated_; }
    // The length of the file (or image) read.
    uint64_t fileSize() const { return fileSize_; }

private:
    struct Section {
        uint32_t va = 0;
        uint32_t extent = 0;  // the addresses it claims from va on
        uint32_t span = 0;    // the bytes of them its raw data holds in the file
        uint32_t rawOffset = 0;
    };
    struct Source;  // the whole image in memory, or an open file
    std::shared_ptr<Source> source_;
    uint64_t fileSize_ = 0;
    bool pe32Plus_ = false;
    uint32_t damaged_ = 0;
    uint32_t repeated_ = 0;
    std::vector<Section> sections_;
    std::vector<ResourceLeaf> leaves_;
    std::unordered_map<uint64_t, uint32_t> idIndex_;  // integer type and name -> first leaf
    std::unordered_map<std::string, uint32_t> nameIndex_;  // the other leaves, by LeafKey

    static Result<PeImage> Open(std::shared_ptr<Source> source, uint64_t size, const PeLimits& limits);
    Status parseHeaders(const PeLimits& limits, uint32_t& resRva, uint32_t& resSize);
    Status walkResources(uint32_t resRva, const PeLimits& limits);
    // The first section whose addresses hold `rva`, or -1.
    int sectionOf(uint32_t rva) const;
};

}  // namespace pix::extract
