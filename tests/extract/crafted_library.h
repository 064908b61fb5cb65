// Hostile libraries made at run time: a PE32 file with one section whose
// resource directory holds the resources asked for, each type with its
// names and each name with one language. Resources may share one piece of
// data (one data entry each, all pointing at the same bytes), and the data
// entries may be pointed past the end of the file. Nothing here is read
// back by our reader's own code: the layout follows the PE format.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace crafted {

struct Key {
    bool isString = false;
    uint16_t id = 0;
    std::string name;  // ASCII
    static Key Id(uint16_t v) { return Key{false, v, {}}; }
    static Key Name(std::string s) { return Key{true, 0, std::move(s)}; }
};

struct Name {
    Key key;
    uint16_t language = 1033;
    uint32_t blob = 0;  // index into the blobs
};

struct Type {
    Key key;
    std::vector<Name> names;
};

struct Options {
    bool dataPastTheEnd = false;  // every data entry points beyond the section
};

inline pix::Bytes Build(const std::vector<Type>& types, const std::vector<pix::Bytes>& blobs, Options options = {}) {
    constexpr uint32_t kSectionRva = 0x1000, kRawAt = 0x400;
    // The resource section: directories first, then the data entries, the
    // string names and the blobs.
    pix::Bytes res;
    auto grow = [&res](size_t n) {
        const size_t at = res.size();
        res.resize(at + n, 0);
        return static_cast<uint32_t>(at);
    };
    auto dirHeader = [&res](uint32_t at, uint32_t named, uint32_t ids) {
        pix::WriteLE16(&res[at + 12], static_cast<uint16_t>(named));
        pix::WriteLE16(&res[at + 14], static_cast<uint16_t>(ids));
    };
    auto counts = [](const auto& keys, auto keyOf) {
        uint32_t named = 0;
        for (const auto& k : keys) named += keyOf(k).isString ? 1 : 0;
        return std::pair<uint32_t, uint32_t>(named, static_cast<uint32_t>(keys.size()) - named);
    };
    struct Pending {
        uint32_t entry;  // offset of a directory entry whose name is a string
        std::string name;
    };
    std::vector<Pending> names;
    struct DataEntry {
        uint32_t at;
        uint32_t blob;
    };
    std::vector<DataEntry> data;

    const uint32_t root = grow(16 + 8 * types.size());
    const auto [rootNamed, rootIds] = counts(types, [](const Type& t) -> const Key& { return t.key; });
    dirHeader(root, rootNamed, rootIds);
    for (size_t t = 0; t < types.size(); ++t) {
        const uint32_t typeDir = grow(16 + 8 * types[t].names.size());
        const uint32_t te = root + 16 + 8 * static_cast<uint32_t>(t);
        if (types[t].key.isString) names.push_back({te, types[t].key.name});
        else pix::WriteLE32(&res[te], types[t].key.id);
        pix::WriteLE32(&res[te + 4], 0x80000000u | typeDir);
        const auto [named, ids] = counts(types[t].names, [](const Name& n) -> const Key& { return n.key; });
        dirHeader(typeDir, named, ids);
        for (size_t n = 0; n < types[t].names.size(); ++n) {
            const Name& nm = types[t].names[n];
            const uint32_t langDir = grow(16 + 8);
            const uint32_t ne = typeDir + 16 + 8 * static_cast<uint32_t>(n);
            if (nm.key.isString) names.push_back({ne, nm.key.name});
            else pix::WriteLE32(&res[ne], nm.key.id);
            pix::WriteLE32(&res[ne + 4], 0x80000000u | langDir);
            dirHeader(langDir, 0, 1);
            data.push_back({langDir + 16, nm.blob});
            pix::WriteLE32(&res[langDir + 16], nm.language);
        }
    }
    for (DataEntry& d : data) {
        const uint32_t entry = grow(16);
        pix::WriteLE32(&res[d.at + 4], entry);
        d.at = entry;
    }
    for (const Pending& p : names) {
        const uint32_t at = grow(2 + 2 * p.name.size());
        pix::WriteLE16(&res[at], static_cast<uint16_t>(p.name.size()));
        for (size_t i = 0; i < p.name.size(); ++i) res[at + 2 + 2 * i] = static_cast<uint8_t>(p.name[i]);
        pix::WriteLE32(&res[p.entry], 0x80000000u | at);
    }
    std::vector<uint32_t> blobAt;
    for (const pix::Bytes& b : blobs) {
        grow((4 - res.size() % 4) % 4);
        const uint32_t at = grow(b.size());
        std::copy(b.begin(), b.end(), res.begin() + at);
        blobAt.push_back(at);
    }
    grow((0x200 - res.size() % 0x200) % 0x200);
    for (size_t k = 0; k < data.size(); ++k) {
        const DataEntry& d = data[k];
        const uint32_t rva = options.dataPastTheEnd ? kSectionRva + static_cast<uint32_t>(res.size()) + 0x10000
                                                    : kSectionRva + blobAt[d.blob];
        pix::WriteLE32(&res[d.at], rva);
        pix::WriteLE32(&res[d.at + 4], static_cast<uint32_t>(blobs[d.blob].size()));
    }

    // Headers: DOS stub, PE signature, file header, PE32 optional header
    // with 16 data directories, one section.
    pix::Bytes file(kRawAt, 0);
    file[0] = 'M', file[1] = 'Z';
    pix::WriteLE32(&file[0x3C], 0x40);
    const uint32_t pe = 0x40;
    file[pe] = 'P', file[pe + 1] = 'E';
    pix::WriteLE16(&file[pe + 4], 0x14C);   // i386
    pix::WriteLE16(&file[pe + 6], 1);       // sections
    pix::WriteLE16(&file[pe + 20], 224);    // optional header size
    pix::WriteLE16(&file[pe + 22], 0x2102); // a DLL
    const uint32_t opt = pe + 24;
    pix::WriteLE16(&file[opt], 0x10B);
    pix::WriteLE32(&file[opt + 32], 0x1000);  // section alignment
    pix::WriteLE32(&file[opt + 36], 0x200);   // file alignment
    pix::WriteLE32(&file[opt + 56], kSectionRva + static_cast<uint32_t>(res.size()));  // image size
    pix::WriteLE32(&file[opt + 60], kRawAt);  // headers size
    pix::WriteLE32(&file[opt + 92], 16);
    pix::WriteLE32(&file[opt + 96 + 8 * 2], kSectionRva);
    pix::WriteLE32(&file[opt + 96 + 8 * 2 + 4], static_cast<uint32_t>(res.size()));
    const uint32_t sec = opt + 224;
    for (int i = 0; i < 5; ++i) file[sec + i] = static_cast<uint8_t>(".rsrc"[i]);
    pix::WriteLE32(&file[sec + 8], static_cast<uint32_t>(res.size()));
    pix::WriteLE32(&file[sec + 12], kSectionRva);
    pix::WriteLE32(&file[sec + 16], static_cast<uint32_t>(res.size()));
    pix::WriteLE32(&file[sec + 20], kRawAt);
    pix::WriteLE32(&file[sec + 36], 0x40000040u);  // initialised data, readable
    file.insert(file.end(), res.begin(), res.end());
    return file;
}

// An icon group resource (GRPICONDIR and 14-byte entries) whose entries
// name the items `ids`, each entry's fields taken from one image of an
// icon file (its 16-byte directory entry without the offset).
inline pix::Bytes IconGroup(const std::vector<uint16_t>& ids, const pix::Bytes& iconFile, size_t image) {
    pix::Bytes g(6 + 14 * ids.size(), 0);
    pix::WriteLE16(&g[2], 1);
    pix::WriteLE16(&g[4], static_cast<uint16_t>(ids.size()));
    const uint8_t* e = iconFile.data() + 6 + 16 * image;
    for (size_t i = 0; i < ids.size(); ++i) {
        uint8_t* o = &g[6 + 14 * i];
        std::copy(e, e + 12, o);
        pix::WriteLE16(o + 12, ids[i]);
    }
    return g;
}

// The bytes of image `image` of an icon file (an item resource).
inline pix::Bytes IconImage(const pix::Bytes& iconFile, size_t image) {
    const uint8_t* e = iconFile.data() + 6 + 16 * image;
    const uint32_t size = pix::ReadLE32(e + 8), at = pix::ReadLE32(e + 12);
    return pix::Bytes(iconFile.begin() + at, iconFile.begin() + at + size);
}

}  // namespace crafted
