/*
 * Builds a one-image icon file from an image located in a scanned file, and saves it on request.
 * The directory entry is filled from the image's own header, by one of two routes for PNG and
 * bitmap data, and the image bytes then follow unchanged. WriteSingleIcon writes nothing when the
 * build fails.
 */
#include "extract/extract_output.h"

#include "iconfile/ico_format.h"
#include "extract/user_file.h"

namespace pix::extract {

Result<Bytes> SingleIconFile(std::span<const uint8_t> fileBytes, const std::vector<FoundIconImage>& found, int32_t k) {
    if (k < 0 || static_cast<size_t>(k) >= found.size()) return Fail("no such image");
    const FoundIconImage& img = found[static_cast<size_t>(k)];
    if (img.StartPos < 1 || img.EndPos < img.StartPos) return Fail("image outside the file");
    // Positions are 1-based and inclusive: StartPos 101 and EndPos 200 give start 100 and size
    // 100.
    const uint64_t start = static_cast<uint64_t>(img.StartPos) - 1;
    const uint64_t size = static_cast<uint64_t>(img.EndPos) - start;
    // Sixteen bytes cover the bitmap header fields read below, up to the bit count at 14; the PNG
    // route reads to byte 23 and so checks for 24.
    if (!InRange(fileBytes.size(), start, size) || size < 16) return Fail("image outside the file");
    const uint8_t* p = fileBytes.data() + start;
    ICONDIRENTRY e;
    if (img.IsPng) {
        if (size < 24) return Fail("image outside the file");
        const uint32_t w = ReadBE32(p + 16), h = ReadBE32(p + 20);
        // The cast turns 256 into 0, which is how an icon entry writes 256.
        e.bWidth = static_cast<uint8_t>(w);
        e.bHeight = static_cast<uint8_t>(h);
        e.wBitCount = img.BitCount;
    } else {
        const int32_t bits = p[14];
        e.bWidth = static_cast<uint8_t>(ReadLE32s(p + 4));
        // A bitmap in an icon stores double its height, for colours and mask, so 64 is entered as
        // 32.
        e.bHeight = static_cast<uint8_t>(ReadLE32s(p + 8) / 2);
        e.bColorCount = bits == 1 ? 2 : bits == 4 ? 16 : 0;
        e.wBitCount = static_cast<int16_t>(bits);
    }
    e.wPlanes = 1;
    e.dwBytesInRes = static_cast<int32_t>(size);
    // The image starts right after the 6-byte directory and its one 16-byte entry.
    e.dwImageOffset = 22;
    Bytes out;
    out.reserve(22 + size);
    ByteWriter w(out);
    ico::PutIconDir(w, ICONDIR{0, 1, 1});
    ico::PutDirEntry(w, e);
    w.bytes(p, size);
    return out;
}

Status WriteSingleIcon(const std::string& path, std::span<const uint8_t> fileBytes,
                       const std::vector<FoundIconImage>& found, int32_t k) {
    auto bytes = SingleIconFile(fileBytes, found, k);
    if (!bytes) return bytes.error();
    return WriteUserFile(path, *bytes);
}

}  // namespace pix::extract
