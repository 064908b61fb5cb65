/*
 * Describes one icon entry from its headers alone: the directory supplies the entry, its kind
 * decides which header is read, and one formatter joins the numbers. A failed check at any stage
 * returns the same all-zero text.
 */
#include "editor/files/icon_entry_info.h"

#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/vb.h"

namespace pix::editor {

namespace {

constexpr const char* kNoInfo = "0/0/0/0";
std::string Join(int64_t w, int64_t h, int32_t bpp) {
    return std::to_string(w) + "/" + std::to_string(h) + "/" + std::to_string(ico::ColorsFromBitCount(bpp)) + "/" +
           std::to_string(bpp);
}

// Channels times bit depth: colour type 6 at 8 bits gives 4 * 8 = 32, while greyscale and palette
// images stay at one channel.
int32_t PngBitsPerPixel(const ico::PngHeader& h) {
    int32_t channels = 1;
    switch (h.colorType) {
        case 2: channels = 3; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: break;
    }
    return channels * h.bitDepth;
}

}  // namespace

std::string IconEntryInfoOf(const pix::Bytes& file, int32_t index) {
    if (index < 0) return kNoInfo;
    auto directory = ico::ReadDirectory(file);
    if (!directory || directory->dir.idType != 1) return kNoInfo;
    const ico::Directory& d = *directory;
    if (static_cast<size_t>(index) >= d.entries.size()) return kNoInfo;
    // The entry asked for is the one checked.
    const ICONDIRENTRY& e = d.entries[static_cast<size_t>(index)];
    // Stops a negative offset before the unsigned cast would turn it into a huge one.
    if (e.dwBytesInRes <= 0 || e.dwImageOffset <= 0) return kNoInfo;
    const uint64_t offset = static_cast<uint64_t>(e.dwImageOffset);
    switch (ico::KindOf(file, e)) {
        case ico::EntryKind::Png: {
            const auto h = ico::ReadPngHeader(file.data() + offset, file.size() - offset, ico::kMaxPngSide);
            if (!h) return kNoInfo;
            return Join(h->width, h->height, PngBitsPerPixel(*h));
        }
        case ico::EntryKind::Bitmap: {
            // The whole header must lie inside the file, since it is read through a raw pointer.
            if (!pix::InRange(file.size(), offset, ico::kInfoHeaderSize)) return kNoInfo;
            const win::BITMAPINFOHEADER h = ico::ReadInfoHeader(file.data() + offset);
            // The stored height counts image and mask rows together, so 64 means 32.
            return Join(h.biWidth, vb::CLng(h.biHeight / 2.0), h.biBitCount);
        }
        case ico::EntryKind::Invalid: break;
    }
    return kNoInfo;
}

}  // namespace pix::editor
