#include "extract/icon_scanner.h"

#include "platform/file_request.h"

#include <algorithm>
#include <cstring>
#include <deque>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "extract/one_image.h"
#include "iconfile/ico_format.h"

namespace pix::extract {

namespace {

constexpr uint8_t kHeaderByte = 40;
constexpr uint8_t kPngByte = 0x89;
constexpr size_t kFirstOffset = 22;  // where the image of a one-image ICO file begins
constexpr uint32_t kMaxPngChunks = 1u << 16;

bool BmBefore(const uint8_t* p) { return p[-14] == 'B' && p[-13] == 'M'; }

// The end offset (exclusive) of a PNG icon image starting at `o`, or 0.
// Every chunk stepped over is paid from `budget`, shared by the whole scan.
size_t PngImageEnd(const uint8_t* data, size_t len, size_t o, int16_t filter, FoundIconImage& img, uint64_t& budget) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!InRange(len, o, 33) || std::memcmp(data + o, sig, 8) != 0) return 0;
    const uint8_t* p = data + o;
    if (ReadBE32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return 0;
    const uint32_t w = ReadBE32(p + 16), h = ReadBE32(p + 20);
    if (w != h || !PngWidthAllowed(w, filter)) return 0;
    size_t at = o + 33;
    for (uint32_t n = 0; n < kMaxPngChunks; ++n) {
        if (budget == 0 || !InRange(len, at, 12)) return 0;
        --budget;
        const uint32_t clen = ReadBE32(data + at);
        if (clen > 0x7FFFFFFFu || !InRange(len, at, uint64_t(clen) + 12)) return 0;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += size_t(clen) + 12;
        if (end) {
            const int16_t depth = GetPngBitDepth(p, at - o);
            if (depth == 0) return 0;
            img.Width = img.Height = static_cast<int32_t>(w);
            img.BitCount = depth;
            img.IsPng = true;
            return at;
        }
    }
    return 0;
}

}  // namespace

bool WidthAllowed(int64_t w, int16_t sizeFilter) {
    switch (sizeFilter) {
        case 0: return w == 16 || w == 24 || w == 32 || w == 48;
        case 1: return w == 16 || w == 24 || w == 32 || w == 48 || w == 64 || w == 96 || w == 128;
        default: return w >= 8 && w <= 128;
    }
}

bool PngWidthAllowed(int64_t w, int16_t sizeFilter) { return w == 256 || WidthAllowed(w, sizeFilter); }

bool HeaderPasses(const uint8_t* p, int16_t sizeFilter, int32_t& w, int32_t& h2, int16_t& bitCount) {
    if (p[0] != kHeaderByte || p[12] != 1) return false;
    w = ReadLE32s(p + 4);
    h2 = ReadLE32s(p + 8);
    const uint8_t b = p[14];
    if ((h2 & 1) != 0 || h2 / 2 != w || !WidthAllowed(w, sizeFilter)) return false;
    if (b != 1 && b != 4 && b != 8 && b != 24 && b != 32) return false;
    bitCount = b;
    return true;
}

bool CheckIconCandidate(const uint8_t* cand, size_t size, int16_t sizeFilter) {
    // 1-based element p is cand[p - 1]; p runs from 15 while p < U - 40.
    bool lastNotBm = false;
    if (size < 15 + 41) return true;
    const size_t stop = size - 41;  // 0-based: index < U - 41
    const uint8_t* p = cand + 14;
    const uint8_t* end = cand + stop;
    while (p < end) {
        p = static_cast<const uint8_t*>(std::memchr(p, kHeaderByte, static_cast<size_t>(end - p)));
        if (!p) break;
        int32_t w, h2;
        int16_t b;
        if (HeaderPasses(p, sizeFilter, w, h2, b)) lastNotBm = !BmBefore(p);
        ++p;
    }
    return !lastNotBm;
}

// How many bytes are looked through between two looks at whether the scan
// was left.
constexpr size_t kLookEvery = size_t{1} << 20;

std::vector<FoundIconImage> ScanBytesForIcons(const uint8_t* data, size_t len, int16_t sizeFilter) {
    std::vector<FoundIconImage> found;
    if (len < kMinScanFileBytes || len > 0x7FFFFFFEu) return found;
    // Header records are examined while their offset is below len - 41.
    const size_t headerStop = len - 41;
    size_t o = kFirstOffset;
    // PNG streams that never reach IEND could be walked again and again:
    // one budget of chunk steps for the whole scan.
    uint64_t pngBudget = len / 8 + (1u << 20);

    // The second check without rescanning: records passing the header tests,
    // found by one look-ahead that only moves forward, kept while they can
    // still lie inside a later candidate.
    std::deque<size_t> passing;
    size_t ahead = 0;
    auto lastPassingIn = [&](size_t lo, size_t hi) -> const size_t* {
        while (!passing.empty() && passing.front() < lo) passing.pop_front();
        ahead = std::max(ahead, lo);
        while (ahead <= hi) {
            const void* hit = std::memchr(data + ahead, kHeaderByte, hi - ahead + 1);
            if (!hit) {
                ahead = hi + 1;
                break;
            }
            const size_t q = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
            int32_t w, h2;
            int16_t b;
            if (HeaderPasses(data + q, sizeFilter, w, h2, b)) passing.push_back(q);
            ahead = q + 1;
        }
        auto it = std::upper_bound(passing.begin(), passing.end(), hi);
        return it == passing.begin() ? nullptr : &*(it - 1);
    };

    // Tries the record or PNG signature at offset o; on success stores the
    // image and answers the offset after it.
    auto tryAt = [&](size_t at) -> size_t {
        const uint8_t* p = data + at;
        if (*p == kHeaderByte) {
            if (at >= headerStop) return 0;
            int32_t w, h2;
            int16_t b;
            if (!HeaderPasses(p, sizeFilter, w, h2, b)) return 0;
            int64_t s = ico::DataBytesByBitCount(b, w, h2 / 2);
            const int64_t rest = static_cast<int64_t>(len - at);
            // Behind 32-bpp colours the AND rows may be cut off by the end
            // of the file (their alpha says what is seen), as every reader
            // of icon files takes them.
            if (b == 32 && rest < s && rest >= s - ico::AndStride(w) * (h2 / 2)) s = rest;
            if (rest < s) return 0;
            if (BmBefore(p)) return 0;
            // The records inside the candidate that the check looks at lie at
            // at + 1 .. at + s - 42; the last of them decides.
            if (s >= 43) {
                const size_t* inner = lastPassingIn(at + 1, at + static_cast<size_t>(s) - 42);
                if (inner && !BmBefore(data + *inner)) return 0;
            }
            FoundIconImage img;
            img.StartPos = static_cast<int32_t>(at + 1);
            img.EndPos = static_cast<int32_t>(at + s);
            img.Width = w;
            img.Height = h2 / 2;
            img.BitCount = b;
            img.Valid = -1;
            found.push_back(img);
            return at + static_cast<size_t>(s);
        }
        FoundIconImage img;
        const size_t end = PngImageEnd(data, len, at, sizeFilter, img, pngBudget);
        if (end == 0) return 0;
        img.StartPos = static_cast<int32_t>(at + 1);
        img.EndPos = static_cast<int32_t>(end);
        img.Valid = -1;
        found.push_back(img);
        return end;
    };

#if defined(__SSE2__)
    // Sixteen positions at a time: a header record needs 40 with the plane
    // byte 1 twelve bytes on, a PNG stream 0x89 with "P" after it; only such
    // positions are tried.
    const __m128i k40 = _mm_set1_epi8(static_cast<char>(kHeaderByte));
    const __m128i k1 = _mm_set1_epi8(1);
    const __m128i k89 = _mm_set1_epi8(static_cast<char>(kPngByte));
    const __m128i kP = _mm_set1_epi8('P');
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (size_t look = o + kLookEvery; o + 64 + 16 <= len;) {
        // A scan that was left (the user cancelled its wait) stops here.
        if (o >= look) {
            if (answers::QuestionLeft()) return found;
            look = o + kLookEvery;
        }
        const uint8_t* b = data + o;
        uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const uint8_t* q = b + 16 * k;
            const __m128i v = load(q);
            const __m128i header = _mm_and_si128(_mm_cmpeq_epi8(v, k40), _mm_cmpeq_epi8(load(q + 12), k1));
            const __m128i png = _mm_and_si128(_mm_cmpeq_epi8(v, k89), _mm_cmpeq_epi8(load(q + 1), kP));
            mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(header, png)))) << (16 * k);
        }
        size_t next = o + 64;
        while (mask) {
            const size_t at = o + static_cast<size_t>(__builtin_ctzll(mask));
            mask &= mask - 1;
            const size_t after = tryAt(at);
            if (after) {
                next = after;
                break;
            }
        }
        o = next;
    }
#endif
    for (; o < len; ++o) {
        if ((o & (kLookEvery - 1)) == 0 && answers::QuestionLeft()) return found;
        if (data[o] != kHeaderByte && data[o] != kPngByte) continue;
        const size_t after = tryAt(o);
        if (after) o = after - 1;
    }
    return found;
}

bool ScanFileForIcons(const std::string& path, int16_t sizeFilter, EmbeddedScan& scan) {
    return ScanReadFile(ReadFileToScan(path), sizeFilter, scan);
}

Result<FileImage> ReadFileToScan(const std::string& path) { return FileImage::Read(path, kMaxScanFileBytes - 1); }

bool ScanReadFile(Result<FileImage> bytes, int16_t sizeFilter, EmbeddedScan& scan) {
    scan.FoundIcons.clear();
    scan.FoundCount = 0;
    scan.FileBytes.clear();
    scan.Head.clear();
    if (!bytes) return false;
    scan.Head.assign(bytes->data(), bytes->data() + std::min<size_t>(bytes->size(), kFirstOffset + 2));
    if (bytes->size() < kMinScanFileBytes) return false;
    scan.FileBytes = std::move(bytes.value());
    scan.FoundIcons = ScanBytesForIcons(scan.FileBytes.data(), scan.FileBytes.size(), sizeFilter);
    scan.FoundCount = static_cast<int32_t>(scan.FoundIcons.size());
    if (scan.FoundCount == 0) {
        scan.FileBytes.clear();
        return false;
    }
    return true;
}

std::string NothingFoundReason(const Bytes& head, uint64_t fileSize) {
    if (fileSize < kMinScanFileBytes)
        return "the file holds " + std::to_string(fileSize) + (fileSize == 1 ? " byte" : " bytes") +
               "; files shorter than " + std::to_string(kMinScanFileBytes) + " bytes are not scanned";
    // The scan starts where the picture of a one-picture icon file starts:
    // a picture file's own header lies before it.
    const std::string from =
        ": the scan finds pictures stored inside a file, after its first " + std::to_string(kFirstOffset) + " bytes";
    if (head.size() >= 24 && ico::IsPngSignature(head.data(), head.size()) &&
        std::memcmp(head.data() + 12, "IHDR", 4) == 0)
        return "the file is itself a PNG picture of " + std::to_string(ReadBE32(head.data() + 16)) + " x " +
               std::to_string(ReadBE32(head.data() + 20)) + " pixels" + from;
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return "the file is itself a BMP picture" + from;
    return "no part of the file after its first " + std::to_string(kFirstOffset) +
           " bytes is an icon's bitmap with its mask or a square PNG picture of those sizes";
}

}  // namespace pix::extract
