/*
 * Finds a file's kind by running an ordered list of tests on its first and last bytes and taking
 * the first that passes. SniffFile and SniffBytes gather a head and a tail and hand them to Sniff,
 * which wraps them in a Probe for the tests to read. Distinct signatures stand before tests that
 * merely find header fields plausible, because the loose ones can also accept files of other
 * kinds. The Probe's number readers do not check bounds, so a test has to confirm the length
 * before it reads.
 */
#include "bitmap/format_sniff.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_calls.h"
#include "platform/bytes.h"

namespace pix::sniff {

namespace {

// The bytes at hand: the start of the file and its end.
struct Probe {
    // Both pointers are borrowed from the caller and have to outlive the Probe.
    const uint8_t* head;
    size_t headSize;
    const uint8_t* tail;
    size_t tailSize;
    uint64_t fileSize;

    // Written as a subtraction so that a large offset read from the file cannot wrap: with 100
    // bytes at hand, offset 98 and n 4 compare 4 with 2 and fail.
    bool has(size_t offset, size_t n) const { return offset <= headSize && n <= headSize - offset; }
    bool magicAt(size_t offset, std::string_view magic) const {
        return has(offset, magic.size()) && std::memcmp(head + offset, magic.data(), magic.size()) == 0;
    }
    // The caller must have checked the range with has() first; the same goes for u32.
    uint16_t u16(size_t offset) const { return ReadLE16(head + offset); }
    uint32_t u32(size_t offset) const { return ReadLE32(head + offset); }
};

constexpr std::string_view kPngMagic("\x89PNG\r\n\x1A\n", 8);
// The explicit length of 18 takes in the closing zero byte, at which a view made from the bare
// literal would stop.
constexpr std::string_view kTgaFooter("TRUEVISION-XFILE.\0", 18);

// Two letters are weak evidence, so the info header's size, right after the 14-byte file header,
// must be a known one too.
bool IsBmp(const Probe& p) {
    if (!p.magicAt(0, "BM") || !p.has(14, 4)) return false;
    switch (p.u32(14)) {
        case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124:
            return true;
        default:
            return false;
    }
}

bool IsEmf(const Probe& p) { return p.has(0, 44) && p.u32(0) == 1 && p.magicAt(40, " EMF"); }

bool HasTgaFooter(const Probe& p) {
    // The file must have room for an 18-byte TGA header as well as the footer, so at least 36
    // bytes.
    if (p.fileSize < 18 + kTgaFooter.size() || p.tailSize < kTgaFooter.size()) return false;
    return std::memcmp(p.tail + p.tailSize - kTgaFooter.size(), kTgaFooter.data(), kTgaFooter.size()) == 0;
}

// An icon or cursor directory whose entries agree with the file.
FileKind IconDirectory(const Probe& p) {
    if (!p.has(0, 6) || p.u16(0) != 0) return FileKind::Unknown;
    const uint16_t type = p.u16(2), count = p.u16(4);
    if ((type != 1 && type != 2) || count == 0) return FileKind::Unknown;
    // The directory is 6 bytes plus 16 an entry, so two entries end at byte 38. It must lie wholly
    // within the head: with 64 KB at hand, 4095 entries (65526 bytes) fit and 4096 (65542 bytes)
    // give Unknown.
    const uint64_t dirEnd = 6 + 16ull * count;
    if (dirEnd > p.fileSize || !p.has(6, 16ull * count)) return FileKind::Unknown;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t e = 6 + 16 * static_cast<size_t>(i);
        const uint32_t bytes = p.u32(e + 8), offset = p.u32(e + 12);
        // The offset is compared with the file size before the subtraction, which could otherwise
        // wrap below zero.
        if (bytes == 0 || offset < dirEnd || offset >= p.fileSize || bytes > p.fileSize - offset)
            return FileKind::Unknown;
        // The image starts with a bitmap info header or a PNG signature.
        if (p.has(offset, 8)) {
            const uint32_t headerSize = p.u32(offset);
            if (headerSize != 40 && headerSize != 108 && headerSize != 124 && !p.magicAt(offset, kPngMagic))
                return FileKind::Unknown;
        }
    }
    return type == 1 ? FileKind::Ico : FileKind::Cur;
}

bool IsPlainWmf(const Probe& p) {
    if (!p.has(0, 18)) return false;
    const uint16_t type = p.u16(0), headerWords = p.u16(2), version = p.u16(4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

bool IsPcx(const Probe& p) {
    if (!p.has(0, 128) || p.head[0] != 0x0A) return false;
    const uint8_t version = p.head[1], encoding = p.head[2], bits = p.head[3];
    if (version > 5 || version == 1 || encoding > 1) return false;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return false;
    const uint16_t xmin = p.u16(4), ymin = p.u16(6), xmax = p.u16(8), ymax = p.u16(10);
    const uint8_t planes = p.head[65];
    // The window's corners are inclusive, so equal values mean a picture one pixel wide or high.
    return xmax >= xmin && ymax >= ymin && planes >= 1 && planes <= 4;
}

bool IsTgaHeader(const Probe& p) {
    if (!p.has(0, 18)) return false;
    const uint8_t idLength = p.head[0], mapType = p.head[1], imageType = p.head[2];
    const uint16_t mapLength = p.u16(5);
    const uint8_t mapEntryBits = p.head[7];
    const uint16_t width = p.u16(12), height = p.u16(14);
    const uint8_t depth = p.head[16];
    const bool mapped = imageType == 1 || imageType == 9;
    const bool known = mapped || imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
    // The last condition demands a colour map for types 1 and 9 and forbids it for the others.
    if (!known || mapType > 1 || (mapped != (mapType == 1))) return false;
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
    if (width == 0 || height == 0) return false;
    uint64_t mapBytes = 0;
    if (mapType == 1) {
        if (mapLength == 0) return false;
        if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32) return false;
        // Entry bits are rounded up to whole bytes, so 15 bits take 2; a map of 256 entries at 24
        // bits takes 768.
        mapBytes = uint64_t{mapLength} * ((mapEntryBits + 7) / 8);
    }
    // The strict comparison asks for at least one byte of pixel data: with no ID and a 768-byte
    // map, the file must be longer than 786 bytes.
    return 18 + uint64_t{idLength} + mapBytes < p.fileSize;
}

// The table: one test a kind, in the order they are tried.
struct Signature {
    FileKind kind;
    bool (*test)(const Probe&);
};

// Order matters here. WMF and TGA stand twice: their distinct marks are tried early, while the
// loose header tests wait until the stronger signatures have had their say.
const Signature kTable[] = {
    {FileKind::Png, [](const Probe& p) { return p.magicAt(0, kPngMagic); }},
    {FileKind::Gif, [](const Probe& p) { return p.magicAt(0, "GIF87a") || p.magicAt(0, "GIF89a"); }},
    {FileKind::Jpeg, [](const Probe& p) { return p.magicAt(0, "\xFF\xD8\xFF"); }},
    {FileKind::Tiff, [](const Probe& p) { return p.magicAt(0, std::string_view("II*\0", 4)) ||
                                                 p.magicAt(0, std::string_view("MM\0*", 4)); }},
    {FileKind::Ani, [](const Probe& p) { return p.magicAt(0, "RIFF") && p.magicAt(8, "ACON"); }},
    {FileKind::Wmf, [](const Probe& p) { return p.magicAt(0, "\xD7\xCD\xC6\x9A"); }},
    {FileKind::Emf, IsEmf},
    {FileKind::Bmp, IsBmp},
    {FileKind::Tga, HasTgaFooter},
    {FileKind::Ico, [](const Probe& p) { return IconDirectory(p) == FileKind::Ico; }},
    {FileKind::Cur, [](const Probe& p) { return IconDirectory(p) == FileKind::Cur; }},
    {FileKind::Wmf, IsPlainWmf},
    {FileKind::Pcx, IsPcx},
    {FileKind::Tga, IsTgaHeader},
};

}  // namespace

const char* KindName(FileKind kind) {
    // Without a default case, a compiler can warn when a new kind has no name here.
    switch (kind) {
        case FileKind::Ico: return "ico";
        case FileKind::Cur: return "cur";
        case FileKind::Ani: return "ani";
        case FileKind::Bmp: return "bmp";
        case FileKind::Png: return "png";
        case FileKind::Gif: return "gif";
        case FileKind::Jpeg: return "jpeg";
        case FileKind::Tiff: return "tiff";
        case FileKind::Pcx: return "pcx";
        case FileKind::Tga: return "tga";
        case FileKind::Wmf: return "wmf";
        case FileKind::Emf: return "emf";
        case FileKind::Unknown: break;
    }
    return "";
}

FileKind Sniff(const uint8_t* head, size_t headSize, const uint8_t* tail, size_t tailSize, uint64_t fileSize) {
    // The head is cut to the stated file size, so no test reads past the end the caller declared.
    const Probe p{head, std::min<uint64_t>(headSize, fileSize), tail, tailSize, fileSize};
    for (const Signature& s : kTable)
        if (s.test(p)) return s.kind;
    return FileKind::Unknown;
}

FileKind SniffBytes(const std::vector<uint8_t>& file) {
    // A file shorter than kTailBytes is its own tail. An empty one gives two empty ranges, which
    // every test turns down.
    const size_t tail = std::min(file.size(), kTailBytes);
    return Sniff(file.data(), std::min(file.size(), kHeadBytes), file.data() + file.size() - tail, tail, file.size());
}

FileKind SniffFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; the S_ISREG
    // test then turns it away.
    const int fd = pix::sys::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileKind::Unknown;
    FileKind kind = FileKind::Unknown;
    struct stat st {};
    if (pix::sys::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(size, kHeadBytes)));
        std::vector<uint8_t> tail(static_cast<size_t>(std::min<uint64_t>(size, kTailBytes)));
        // Both reads use absolute offsets, so head and tail may overlap in a short file. A short
        // read, as when the file shrinks after fstat, counts as failure and leaves Unknown.
        const bool ok = pix::sys::pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                        pix::sys::pread(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())) ==
                            static_cast<ssize_t>(tail.size());
        if (ok) kind = Sniff(head.data(), head.size(), tail.data(), tail.size(), size);
    }
    pix::sys::close(fd);
    return kind;
}

}  // namespace pix::sniff
