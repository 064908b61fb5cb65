/*
 * Turns one picture and its mask into the bytes of an icon or cursor file. ColorClassOf tells a
 * caller the smallest class that holds the picture's colours; BuildSingleImageFile takes a class
 * in its WriteSpec, derives the depth from it, and writes directory, entry and bitmap header, then
 * the matching colour table and colour rows, and last the mask. The row writers go from the bottom
 * row up and fill rows to a multiple of four bytes. Indices are found by comparing colours with
 * the table that was written, so table and rows must come from the same class.
 */
#include "iconfile/ico_writer.h"

#include <algorithm>
#include <array>

namespace ico {

// The same sixteen colours as kPalette16, in another order and with blue in the high byte. A
// picture that passes IsStandard16Picture therefore finds all its colours in Index16.
const uint32_t kStandardColors16[16] = {0xFFFFFF, 0x808080, 0xFF00FF, 0x0000FF, 0x00FFFF, 0x00FF00,
                                        0xFFFF00, 0xFF0000, 0xC0C0C0, 0x000000, 0x800080, 0x000080,
                                        0x008080, 0x008000, 0x808000, 0x800000};

// Blue, green, red, 0.
const win::RGBQUAD kPalette16[16] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},     {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0},   {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},     {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0},   {255, 255, 0, 0}, {255, 255, 255, 0},
};
// Entry 1 has to be white, because WriteMonoRows sets a bit for a white pixel.
const win::RGBQUAD kPalette2[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

namespace {

inline uint8_t R(uint32_t c) { return static_cast<uint8_t>(c); }
inline uint8_t G(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
inline uint8_t B(uint32_t c) { return static_cast<uint8_t>(c >> 16); }
inline bool Matches(const win::RGBQUAD& q, uint32_t c) {
    return q.rgbBlue == B(c) && q.rgbGreen == G(c) && q.rgbRed == R(c);
}

// Takes the bytes already written for the row: 5 gives three zeros, 8 gives none.
void PadRow(pix::ByteWriter& w, size_t rowBytes) {
    while (rowBytes % 4) w.u8(0), ++rowBytes;
}

// 1 bit a pixel, 1 where the pixel is exactly white; bits after the row's
// last pixel are 1.
void WriteMonoRows(pix::ByteWriter& w, const PixelPicture& pic, int32_t width, int32_t height) {
    // A width of 33 needs 5 bytes, which PadRow brings to 8.
    const size_t n = static_cast<size_t>(width + 7) / 8;
    for (int32_t y = height - 1; y >= 0; --y) {
        for (size_t k = 0; k < n; ++k) {
            uint8_t byte = 0;
            for (int b = 0; b < 8; ++b) {
                const int32_t x = static_cast<int32_t>(k * 8) + b;
                // Where the mask is smaller than the image, at() gives 0xFFFFFFFF. That is not
                // white, so the bit stays 0 and the pixel is opaque.
                const bool bit = x < width ? pic.at(x, y) == 0xFFFFFF : true;
                if (bit) byte |= static_cast<uint8_t>(0x80 >> b);
            }
            w.u8(byte);
        }
        PadRow(w, n);
    }
}

// A colour missing from the table becomes index 0, black.
uint8_t Index16(uint32_t c) {
    for (uint8_t i = 0; i < 16; ++i)
        if (Matches(kPalette16[i], c)) return i;
    return 0;
}

void Write4BitRows(pix::ByteWriter& w, const PixelPicture& pic) {
    const size_t n = static_cast<size_t>(pic.width + 1) / 2;
    for (int32_t y = pic.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < pic.width; x += 2) {
            const uint8_t hi = Index16(pic.at(x, y));
            // The left pixel takes the high half of the byte: indices 9 and 15 give 9 * 16 + 15 =
            // 159. With an odd width the last low half is 0.
            const uint8_t lo = x + 1 < pic.width ? Index16(pic.at(x + 1, y)) : 0;
            w.u8(static_cast<uint8_t>(hi * 16 + lo));
        }
        PadRow(w, n);
    }
}

// The first matching entry wins, so black takes the lowest black entry even when unused black ones
// follow. A colour not in the table is written as index 0.
void Write8BitRows(pix::ByteWriter& w, const PixelPicture& pic, const win::RGBQUAD (&pal)[256]) {
    for (int32_t y = pic.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < pic.width; ++x) {
            const uint32_t c = pic.at(x, y);
            uint8_t idx = 0;
            for (int i = 0; i < 256; ++i)
                if (Matches(pal[i], c)) {
                    idx = static_cast<uint8_t>(i);
                    break;
                }
            w.u8(idx);
        }
        PadRow(w, static_cast<size_t>(pic.width));
    }
}

void WriteTrueColorRows(pix::ByteWriter& w, const PixelPicture& image, const PixelPicture& mask, bool withAlpha,
                        const pix::ByteGrid* alpha) {
    for (int32_t y = image.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t c = image.at(x, y);
            w.u8(B(c)), w.u8(G(c)), w.u8(R(c));
            if (withAlpha) w.u8(mask.at(x, y) == 0 ? (*alpha)(x, y) : 0);
        }
        // A row has 3 * width bytes, so width % 4 is just what is missing: 5 pixels make 15 bytes
        // and need 1, 6 make 18 and need 2. Rows with alpha are aligned already.
        if (!withAlpha)
            for (int32_t i = 0; i < image.width % 4; ++i) w.u8(0);
    }
}

}  // namespace

bool IsBlackAndWhite(const PixelPicture& pic) {
    for (int32_t x = 0; x < pic.width; ++x)
        for (int32_t y = 0; y < pic.height; ++y) {
            const uint32_t c = pic.at(x, y);
            if (c != 0 && c != 0xFFFFFF) return false;
        }
    return true;
}

bool IsStandard16Picture(const PixelPicture& pic) {
    for (int32_t x = 0; x < pic.width; ++x)
        for (int32_t y = 0; y < pic.height; ++y) {
            const uint32_t c = pic.at(x, y);
            if (std::find(std::begin(kStandardColors16), std::end(kStandardColors16), c) == std::end(kStandardColors16))
                return false;
        }
    return true;
}

bool Is256Color(const PixelPicture& pic) {
    // The distinct colours met so far, in a table of 1024 slots (open
    // addressing, at most a quarter full): a picture of up to 256
    // colours is read once, without a search of the colours for each pixel.
    constexpr uint32_t kSlots = 1024;
    std::array<uint32_t, kSlots> colour{};
    // Black has the value 0, like an empty slot in `colour`, so occupancy needs its own flags.
    std::array<bool, kSlots> used{};
    int32_t distinct = 0;
    for (int32_t x = 0; x < pic.width; ++x)
        for (int32_t y = 0; y < pic.height; ++y) {
            const uint32_t c = pic.at(x, y);
            // The top 10 bits of the 32-bit product give a slot from 0 to 1023; colour 1, for
            // example, starts at slot 632.
            uint32_t k = (c * 0x9E3779B1u) >> 22;  // 10 bits
            while (used[k] && colour[k] != c) k = (k + 1) & (kSlots - 1);
            if (used[k]) continue;
            used[k] = true;
            colour[k] = c;
            if (++distinct > 256) return false;
        }
    return true;
}

// Goes from the smallest class up, since a black and white picture passes all three tests.
int32_t ColorClassOf(const PixelPicture& pic) {
    if (IsBlackAndWhite(pic)) return 2;
    if (IsStandard16Picture(pic)) return 16;
    if (Is256Color(pic)) return 256;
    return -1;
}

// Stops at 256 entries; Write8BitRows gives index 0 to colours that found no place.
void BuildPalette256(const PixelPicture& pic, win::RGBQUAD (&pal)[256]) {
    for (auto& q : pal) q = win::RGBQUAD{};
    int used = 0;
    for (int32_t y = 0; y < pic.height && used < 256; ++y)
        for (int32_t x = 0; x < pic.width && used < 256; ++x) {
            const uint32_t c = pic.at(x, y);
            bool found = false;
            for (int i = 0; i < used && !found; ++i) found = Matches(pal[i], c);
            if (!found) pal[used++] = win::RGBQUAD{B(c), G(c), R(c), 0};
        }
}

pix::Status BuildSingleImageFile(const PixelPicture& image, const PixelPicture& mask, const WriteSpec& spec,
                                 pix::Bytes& out, ICONDIRENTRY* entryOut, win::BITMAPINFOHEADER* headerOut) {
    const int32_t W = image.width, H = image.height;
    const int32_t maxSide = spec.sideOf256IsZero ? 256 : 255;
    if (W < 1 || H < 1 || W > maxSide || H > maxSide) return pix::Fail("image size cannot be stored in an icon file");
    int32_t cls = spec.colorClass;
    // An unknown class is saved as true colour, and alpha counts in that class alone.
    if (cls != 2 && cls != 16 && cls != 256) cls = -1;
    const bool withAlpha = cls == -1 && spec.withAlpha;
    if (withAlpha && (!spec.alpha || spec.alpha->width() != W || spec.alpha->height() != H))
        return pix::Fail("alpha grid does not have the image's size");
    const int32_t bpp = cls == 2 ? 1 : cls == 16 ? 4 : cls == 256 ? 8 : withAlpha ? 32 : 24;

    ICONDIRENTRY e;
    e.bWidth = static_cast<uint8_t>(W < 256 ? W : 0);
    e.bHeight = static_cast<uint8_t>(H < 256 ? H : 0);
    e.bColorCount = static_cast<uint8_t>(cls == 2 ? 2 : cls == 16 ? 16 : 0);
    // A cursor's entry keeps its hot spot in the two fields where an icon has planes and bit
    // count.
    e.wPlanes = spec.idType == 2 ? spec.hotX : 1;
    e.wBitCount = spec.idType == 2 ? spec.hotY : static_cast<int16_t>(bpp);
    e.dwBytesInRes = static_cast<int32_t>(DataBytesByColors(cls, bpp, e.bWidth, e.bHeight));
    // 6 bytes of directory and 16 of the single entry.
    e.dwImageOffset = 22;
    win::BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = W;
    // The height counts colour and mask rows together: 64 for a 32-pixel image.
    h.biHeight = 2 * H;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(bpp);

    out.clear();
    out.reserve(22 + static_cast<size_t>(e.dwBytesInRes));
    pix::ByteWriter w(out);
    PutIconDir(w, ICONDIR{0, spec.idType, 1});
    PutDirEntry(w, e);
    PutInfoHeader(w, h);
    switch (cls) {
        case 2:
            w.bytes(kPalette2, sizeof kPalette2);
            WriteMonoRows(w, image, W, H);
            break;
        case 16:
            w.bytes(kPalette16, sizeof kPalette16);
            Write4BitRows(w, image);
            break;
        case 256: {
            win::RGBQUAD pal[256];
            BuildPalette256(image, pal);
            w.bytes(pal, sizeof pal);
            Write8BitRows(w, image, pal);
            break;
        }
        default: WriteTrueColorRows(w, image, mask, withAlpha, spec.alpha); break;
    }
    WriteMonoRows(w, mask, W, H);
    // The entry, with its byte count, was written ahead of the rows, so the two are compared here.
    // On a mismatch `out` keeps the bytes, but entryOut and headerOut stay untouched.
    if (out.size() != 22 + static_cast<size_t>(e.dwBytesInRes)) return pix::Fail("internal size mismatch");
    if (entryOut) *entryOut = e;
    if (headerOut) *headerOut = h;
    return {};
}

}  // namespace ico
