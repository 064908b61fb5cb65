/*
 * Wraps the raw bytes of one icon or cursor resource in a 22-byte header, making a complete ICO or
 * CUR file, and works out its sides and depth. FormIconInIndividual fetches the resource by
 * catalogue position and hands it to BuildOneImageFile, which checks the lengths, fills the header
 * and copies the image unchanged. PNG images take their depth from GetPngBitDepth and their sides
 * through SwapLongBytes. The string sort at the end stands apart from this.
 */
#include "extract/one_image.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "extract/icon_groups.h"
#include "iconfile/ico_format.h"

namespace pix::extract {

void SwapLongBytes(int32_t inValue, int32_t& outValue) {
    const uint32_t v = static_cast<uint32_t>(inValue);
    outValue = static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
}

int16_t GetPngBitDepth(const uint8_t* p, size_t n) {
    if (n < 33 || !ico::IsPngSignature(p, n) || ReadBE32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return 0;
    const uint8_t depth = p[24], type = p[25];
    // A palette's transparency chunk with a value other than 0 and 255 means
    // partly transparent pixels; look for it before the image data.
    bool partial = false;
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, tag 4, data 13, checksum 4), so
    // the next chunk starts at 33.
    size_t at = 33;
    for (int chunks = 0; chunks < 1000 && InRange(n, at, 8); ++chunks) {
        const uint32_t len = ReadBE32(p + at);
        const uint8_t* tag = p + at + 4;
        // Data and checksum must both fit before any of the data is read. The sum is made in 64
        // bits, so a length near 4 GB cannot wrap round.
        if (!InRange(n, at + 8, uint64_t(len) + 4)) break;
        if (std::memcmp(tag, "IDAT", 4) == 0 || std::memcmp(tag, "IEND", 4) == 0) break;
        if (std::memcmp(tag, "tRNS", 4) == 0 && type == 3)
            for (uint32_t k = 0; k < len; ++k) partial = partial || (p[at + 8 + k] != 0 && p[at + 8 + k] != 255);
        at += 12 + size_t(len);
    }
    switch (type) {
        case 4:
        case 6: return 32;
        case 2: return depth == 8 || depth == 16 ? 24 : 0;
        case 0:
        case 3:
            // Has to come before the depth tests: an 8-bit palette with an alpha of 128 counts as
            // 32, not 8.
            if (partial) return 32;
            if (depth == 1) return 32;
            if (depth == 2 || depth == 4) return 4;
            if (depth == 8) return 8;
            if (depth == 16 && type == 0) return 24;
            return 0;
        default: return 0;
    }
}

Result<IndividualItem> BuildOneImageFile(const uint8_t* res, size_t n, bool cursor) {
    IndividualItem it;
    it.cursor = cursor;
    // A 44-byte cursor resource holds 4 bytes of hot spot and 40 of image, giving a 62-byte file.
    const size_t skip = cursor ? 4 : 0;
    if (n <= skip) return Fail("resource too short");
    // A cursor's image (bitmap or PNG) follows its hot spot.
    const uint8_t* img = res + skip;
    const size_t imageBytes = n - skip;
    it.isPng = IsPngItem(img, imageBytes);
    if (it.isPng) {
        if (imageBytes < 24) return Fail("PNG resource too short for its header");
    } else if (imageBytes < 16) {
        return Fail("resource too short for its bitmap header");
    }
    // Keeps the whole file's size within a signed 32-bit number.
    if (imageBytes > 0x7FFFFFFFu - 22) return Fail("resource too large");
    Bytes& f = it.fileImage;
    f.assign(22 + imageBytes, 0);
    WriteLE16(&f[2], cursor ? 2 : 1);
    WriteLE16(&f[4], 1);
    if (it.isPng) {
        it.bpp = GetPngBitDepth(img, imageBytes);
        if (cursor) {
            std::memcpy(&f[10], res, 4);
        } else {
            WriteLE16(&f[10], 1);
            WriteLE16(&f[12], static_cast<uint16_t>(it.bpp));
        }
        // PNG stores its sides high byte first: 256 is 00 00 01 00, read here as 0x00010000 and
        // swapped back to 0x100.
        int32_t w = 0, h = 0;
        SwapLongBytes(ReadLE32s(img + 16), w);
        SwapLongBytes(ReadLE32s(img + 20), h);
        it.width = w == 0 ? 256 : w;
        it.height = h == 0 ? 256 : h;
    } else {
        std::memcpy(&f[10], cursor ? res : img + 12, 4);  // hot spot, or planes and bit count
        it.bpp = ReadLE16s(img + 14);
        it.colorDepth = static_cast<int16_t>(ico::ColorsFromBitCount(it.bpp));
        // The colour count is one byte, so the 256 colours of an 8-bit image are written as 0, as
        // are greater depths.
        f[8] = it.bpp == 1 ? 2 : it.bpp == 4 ? 16 : 0;
        // The header's height covers the colour rows and the mask rows together, so 64 means a
        // 32-pixel icon.
        const int32_t w = ReadLE32s(img + 4), h = ReadLE32s(img + 8) / 2;
        f[6] = SideByte(w);
        f[7] = SideByte(h);
        it.width = w == 0 ? 256 : w;
        it.height = h == 0 ? 256 : h;
    }
    WriteLE32(&f[14], static_cast<uint32_t>(imageBytes));
    WriteLE32(&f[18], 22);
    std::memcpy(&f[22], img, imageBytes);
    return it;
}

Result<IndividualItem> FormIconInIndividual(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                            int32_t inRTpos) {
    if (!cat.Has(inRTpos)) return Fail("no item " + std::to_string(inRTpos));
    // Has() must come first: position 0 would wrap round to a huge index here.
    const size_t k = static_cast<size_t>(inRTpos - 1);
    auto bytes = basWyDLLlib::ReadResource(lib, cat.typeKeys[k], cat.nameKeys[k], static_cast<uint16_t>(cat.languages[k]));
    if (!bytes) return bytes.error();
    const bool cursor = !cat.typeKeys[k].isString && cat.typeKeys[k].id == basWyDLLlib::RT_CURSOR;
    return BuildOneImageFile(bytes->data(), bytes->size(), cursor);
}

// Sorts in place and returns the same vector. Characters are compared, not numbers, so "100" comes
// before "16"; a text that begins another one comes before it.
std::vector<std::string>& sortStrArrayOne(std::vector<std::string>& inArr) {
    auto less = [](const std::string& a, const std::string& b) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF, which bytes above 127 can become.
            const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    };
    // A stable sort: of equal texts the earliest stays first.
    std::stable_sort(inArr.begin(), inArr.end(), less);
    return inArr;
}

}  // namespace pix::extract
