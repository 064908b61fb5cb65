// The bitmap object: creation from a BMP file.
#include <algorithm>
#include <cstring>

#include "bitmap/bmp_reader.h"
#include "bitmap/clsWyDIB.h"
#include "platform/fileio.h"

namespace pix::bmp {

win::HBITMAP CreateSectionFor(const Image& shape, uint8_t** bits) {
    *bits = nullptr;
    if (shape.width <= 0 || shape.height <= 0) return nullptr;
    win::BITMAPINFOHEADER h;
    h.biWidth = shape.width;
    h.biHeight = shape.height;  // bottom-up
    h.biBitCount = static_cast<uint16_t>(shape.bpp);
    h.biSizeImage = static_cast<uint32_t>(static_cast<uint64_t>(shape.stride) * static_cast<uint64_t>(shape.height));
    void* mem = nullptr;
    win::HBITMAP section =
        win::CreateDIBSectionForOverwrite(nullptr, h, shape.colorTable.empty() ? nullptr : shape.colorTable.data(), &mem);
    if (section == nullptr || mem == nullptr) {
        if (section) win::DeleteObject(section);
        return nullptr;
    }
    *bits = static_cast<uint8_t*>(mem);
    return section;
}

}  // namespace pix::bmp

bool clsWyDIB::CreateDIBFromFile(const std::string& inFileSpec, bool inBottomUp, bool inStoreAlpha) {
    // A missing file leaves the object as it was; any file that exists is
    // judged by its headers and data, however short.
    if (pix::FileSizeOf(inFileSpec) < 0) return false;
    ClearUp();

    MemDC = win::CreateCompatibleDC(nullptr);
    if (MemDC == nullptr) return false;
    // The pixels are decoded straight into the section, made once the
    // file's headers passed their checks.
    auto read = pix::bmp::ReadBmpFileInto(inFileSpec, [&](const pix::bmp::Image& shape) -> uint8_t* {
        uint8_t* bits = nullptr;
        SectionHandle = pix::bmp::CreateSectionFor(shape, &bits);
        return bits;
    });
    if (!read.ok() || SectionHandle == nullptr) {
        if (SectionHandle != nullptr) win::DeleteObject(SectionHandle);  // never selected
        SectionHandle = nullptr;
        ClearUp();
        return false;
    }
    const pix::bmp::Image& img = read.value();
    OldBitmap = win::SelectObject(MemDC, SectionHandle);
    win::BITMAP bm;
    win::GetObject(SectionHandle, &bm);
    BitsAddress = static_cast<uint8_t*>(bm.bmBits);
    BitsPerPixel = img.bpp;
    PixelWidth = img.width;
    PixelHeight = img.height;
    ScanlineBytes = ((PixelWidth * BitsPerPixel + 31) / 32) * 4;
    InfoHeader = win::BITMAPINFOHEADER{};
    InfoHeader.biWidth = PixelWidth;
    InfoHeader.biHeight = PixelHeight;
    InfoHeader.biBitCount = static_cast<uint16_t>(BitsPerPixel);
    InfoHeader.biSizeImage = static_cast<uint32_t>(ScanlineBytes) * static_cast<uint32_t>(PixelHeight);

    HasAlphaFlag = false;
    AlphaStored = false;
    AlphaPlane.resize(1, 1);
    if (BitsPerPixel == 32) {
        const size_t count = static_cast<size_t>(PixelWidth) * static_cast<size_t>(PixelHeight);
        for (size_t k = 0; k < count && !HasAlphaFlag; ++k) HasAlphaFlag = BitsAddress[4 * k + 3] != 0;
        if (!HasAlphaFlag) {
            BitsPerPixel = 24;
        } else if (inStoreAlpha) {
            AlphaStored = true;
            AlphaPlane.resize(PixelWidth, PixelHeight);
            for (int32_t y = 0; y < PixelHeight; ++y)
                for (int32_t x = 0; x < PixelWidth; ++x)
                    AlphaPlane(x, y) = BitsAddress[4 * (static_cast<size_t>(y) * PixelWidth + x) + 3];
        }
    }

    // Asked for the top row first, an opaque image has its rows turned over
    // in memory (the section keeps its bottom-up header and BottomUp stays
    // false); images with alpha are never turned.
    if (!HasAlphaFlag && inBottomUp) {
        std::vector<uint8_t> tmp(static_cast<size_t>(ScanlineBytes));
        for (int32_t top = 0, bottom = PixelHeight - 1; top < bottom; ++top, --bottom) {
            uint8_t* a = BitsAddress + static_cast<size_t>(top) * ScanlineBytes;
            uint8_t* b = BitsAddress + static_cast<size_t>(bottom) * ScanlineBytes;
            std::memcpy(tmp.data(), a, tmp.size());
            std::memcpy(a, b, tmp.size());
            std::memcpy(b, tmp.data(), tmp.size());
        }
    }

    if (img.bpp <= 8) {
        const unsigned entries = 1u << img.bpp;
        ColorTable.assign(4 * static_cast<size_t>(entries), 0);
        win::GetDIBColorTable(MemDC, 0, entries, reinterpret_cast<win::RGBQUAD*>(ColorTable.data()));
    }
    return true;
}
