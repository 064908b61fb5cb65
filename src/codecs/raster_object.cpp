/*
 * Moves bytes and pixels between files, device contexts and bitmaps, so that the codecs can work
 * on plain buffers. Nothing is kept between calls: each function works on the bitmap, palette or
 * buffer it is handed. Failures come back as a status or as false.
 */
#include "codecs/raster_object.h"

#include <algorithm>

#include "platform/fileio.h"

namespace codec {

pix::Status ReadRasterFile(const std::string& path, std::vector<uint8_t>& file) {
    // The readers never need more than the largest image they accept could take.
    if (!pix::ReadWholeFile(path, file, uint64_t(1) << 30)) return pix::Fail("cannot read the file");
    return {};
}

void DrawWhole(clsWyDIB& image, win::HDC dc) {
    if (!image.DIBhDIB() || !dc) return;
    win::BitBlt(dc, 0, 0, image.DIBWidth(), image.DIBHeight(), image.DIBhDC(), 0, 0, win::SRCCOPY);
}

bool CopyAreaInto(clsWyDIB& work, win::HDC dc, int32_t w, int32_t h) {
    // The upper bound is the largest side a signed 16-bit size field, such as those of the TGA
    // header, can hold.
    if (!dc || w < 1 || h < 1 || w > 32767 || h > 32767) return false;
    if (!work.CreateBlankDIB(w, h, 32, 0xFFFFFF, false)) return false;
    win::BitBlt(work.DIBhDC(), 0, 0, w, h, dc, 0, 0, win::SRCCOPY);
    return true;
}

std::vector<uint8_t> PaletteBytes(const clsWyPal& pal, size_t size, ColourOrder order) {
    std::vector<uint8_t> out(size, 0);
    // Counts whole colours only: size 48 allows 16 and size 768 allows 256, so i still fits a
    // byte.
    const int32_t n = std::min<int32_t>(pal.MaxCount(), static_cast<int32_t>(size / 3));
    for (int32_t i = 0; i < n; ++i) {
        const auto k = static_cast<uint8_t>(i);
        const uint8_t first = order == ColourOrder::RGB ? pal.rgbR(k) : pal.rgbB(k);
        const uint8_t last = order == ColourOrder::RGB ? pal.rgbB(k) : pal.rgbR(k);
        out[3 * i] = first;
        out[3 * i + 1] = pal.rgbG(k);
        out[3 * i + 2] = last;
    }
    return out;
}

pix::Status WriteEncodedFile(const std::string& path, const std::vector<uint8_t>& file, const char* refusal) {
    if (file.empty()) return pix::Fail(refusal);
    // The file is replaced as a whole, or left as it was.
    return pix::WriteFileAtomic(path, file);
}

}  // namespace codec
