// Sampling for the JPEG encoder from the graphics device and from bitmap
// objects (kept apart from the coding core, which works on plain rows).
#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"

bool clsJPG::SampleHDC(win::HDC lhDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft, int32_t lSrcTop) {
    Sampled = false;
    Precision = 8;
    ImageHeight = lHeight;
    ImageWidth = lWidth;
    if (!lhDC || lWidth <= 0 || lHeight <= 0) return false;

    win::HDC mem = win::CreateCompatibleDC(nullptr);
    if (!mem) return false;
    // A 24-bit bottom-up section padded to whole blocks.
    const int32_t a = (lWidth + 7) & ~7, b = (lHeight + 7) & ~7;
    win::BITMAPINFOHEADER hdr;
    hdr.biWidth = a;
    hdr.biHeight = b;
    hdr.biBitCount = 24;
    void* bits = nullptr;
    win::HBITMAP section = win::CreateDIBSection(mem, hdr, nullptr, &bits);
    if (!section || !bits) {
        if (section) win::DeleteObject(section);
        win::DeleteDC(mem);
        return false;
    }
    win::HGDIOBJ old = win::SelectObject(mem, section);
    if (!win::SetStretchBltMode(mem, win::HALFTONE)) win::SetStretchBltMode(mem, win::COLORONCOLOR);
    win::BitBlt(mem, 0, 0, lWidth, lHeight, lhDC, lSrcLeft, lSrcTop, win::SRCCOPY);

    // The picture fills the top lHeight rows, which in a bottom-up section
    // are the last memory rows; the coder repeats the last column and row.
    const int32_t stride = ((a * 24 + 31) / 32) * 4;
    const uint8_t* picBottom = static_cast<const uint8_t*>(bits) + static_cast<size_t>(b - lHeight) * stride;
    bool ok = SampleBits(picBottom, lWidth, lHeight, stride, 3, false);

    win::SelectObject(mem, old);
    win::DeleteObject(section);
    win::DeleteDC(mem);
    return ok;
}

bool clsJPG::SampleDIB(const clsWyDIB& inDIB) {
    const win::Bitmap* bmp = inDIB.DIBhDIB();
    if (!bmp || bmp->width <= 0 || bmp->height <= 0) {
        Sampled = false;
        return false;
    }
    if ((bmp->bpp == 24 || bmp->bpp == 32) && !bmp->bits.empty())
        return SampleBits(bmp->bits.data(), bmp->width, bmp->height, bmp->stride, bmp->bpp / 8, bmp->topDown);
    // Other depths go through the device, which converts them to colour.
    return SampleHDC(inDIB.DIBhDC(), bmp->width, bmp->height, 0, 0);
}
