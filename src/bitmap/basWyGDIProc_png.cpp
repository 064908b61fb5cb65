// The PNG chunk inspector: what a PNG file declares (size, colour type, bit
// depth, transparent and background colours) read from its chunk headers,
// without decompressing any image data.
#include <cmath>
#include <cstring>

#include "bitmap/basWyGDIProc.h"
#include "bitmap/basWyMain.h"
#include "platform/bytes.h"
#include "platform/fileio.h"

using basWyMain::gPngBitDepth;
using basWyMain::gPngBitsPerPixel;
using basWyMain::gPngBkgdColor;
using basWyMain::gPngColorType;
using basWyMain::gPngHeight;
using basWyMain::gPngPalette;
using basWyMain::gPngPaletteTransFlag;
using basWyMain::gPngTransColor;
using basWyMain::gPngWidth;

namespace basWyGDIProc {

namespace {

// InspectPngFile compares these bytes with the head of the file before it reads any chunk, so a
// file of another kind is refused early.
constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint64_t kMinFileSize = 67;
// The format allows chunk lengths up to 2^31 - 1.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

// A sample of `bitDepth` bits scaled to 8 bits, rounded to the nearest (halves
// to even); -1 for a depth the format does not have.
int32_t ScaleSample(uint32_t sample, int32_t bitDepth) {
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16) return -1;
    // The depth test above keeps this shift in range and the divisor below above zero.
    const uint32_t maxValue = (1u << bitDepth) - 1;
    if (sample > maxValue) sample = maxValue;  // a sample beyond the depth counts as full
    // At depth 4 the maximum is 15, so sample 7 becomes 7 * 255 / 15 = 119. At depth 16, sample
    // 32768 gives about 127.502 and becomes 128.
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(sample) * 255.0 / maxValue));
}

int64_t Rgb(int32_t r, int32_t g, int32_t b) { return static_cast<int64_t>(win::RGB(r, g, b)); }

// Grey: one 2-byte sample; RGB: three.
int64_t GreyColour(const std::vector<uint8_t>& data, int32_t bitDepth) {
    // The sample takes two bytes whatever the bit depth, so any other size means the chunk does
    // not fit the colour type and yields no colour.
    if (data.size() != 2) return -1;
    const int32_t s = ScaleSample(pix::ReadBE16(data.data()), bitDepth);
    return s < 0 ? -1 : Rgb(s, s, s);
}
int64_t RgbColour(const std::vector<uint8_t>& data, int32_t bitDepth) {
    if (data.size() != 6) return -1;
    const int32_t r = ScaleSample(pix::ReadBE16(&data[0]), bitDepth);
    const int32_t g = ScaleSample(pix::ReadBE16(&data[2]), bitDepth);
    const int32_t b = ScaleSample(pix::ReadBE16(&data[4]), bitDepth);
    return (r < 0 || g < 0 || b < 0) ? -1 : Rgb(r, g, b);
}
int64_t PaletteColour(const std::vector<uint8_t>& palette, size_t index) {
    // An index past the palette gives no colour instead of a read beyond its end. Index 2 needs
    // bytes 6 to 8, so the palette must hold at least 9 bytes.
    if (!pix::InRange(palette.size(), index * 3, 3)) return -1;
    return Rgb(palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]);
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

uint32_t GetLowWord(int32_t value) { return static_cast<uint32_t>(value) & 0xFFFFu; }

void SwapBytes32(int32_t& value) {
    const uint32_t v = static_cast<uint32_t>(value);
    // The work is done on the unsigned copy so that the right shifts bring in zeros and not the
    // sign bit. 0x11223344 becomes 0x44332211.
    value = static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
}

void SwapBytes16(int16_t& value) {
    const uint16_t v = static_cast<uint16_t>(value);
    // The shifts are done in int, so the inner cast is needed to drop the bits above 16. For
    // 0x1234 the combined value is 0x123412, which is cut to 0x3412.
    value = static_cast<int16_t>(static_cast<uint16_t>((v >> 8) | (v << 8)));
}

// The palette must already be read when colorType is 3, because the chunk then holds one alpha per
// entry and the colour comes from the palette. Alphas 255, 128, 0 select entry 2. If that entry
// lies beyond the palette the answer is -1, and later zero alphas are not tried.
int64_t ReadPngTransparency(const std::vector<uint8_t>& chunkData, const std::vector<uint8_t>& palette,
                            int32_t colorType, int32_t bitDepth) {
    switch (colorType) {
        case 0:
            return GreyColour(chunkData, bitDepth);
        case 2:
            return RgbColour(chunkData, bitDepth & 0xFF);
        case 3:
            // The first fully transparent entry; partial alpha does not count.
            for (size_t i = 0; i < chunkData.size(); ++i)
                if (chunkData[i] == 0) return PaletteColour(palette, i);
            return -1;
        default:
            return -1;
    }
}

// The types with alpha share the sample layout of their plain forms, 4 with 0 and 6 with 2.
// InspectPngFile stops at the header for types 4 and 6, so those two cases serve direct callers
// only.
int64_t ReadPngBackground(const std::vector<uint8_t>& chunkData, const std::vector<uint8_t>& palette,
                          int32_t colorType, int32_t bitDepth) {
    switch (colorType) {
        case 0:
        case 4:
            return GreyColour(chunkData, bitDepth);
        case 2:
        case 6:
            return RgbColour(chunkData, bitDepth);
        case 3:
            if (chunkData.size() != 1) return -1;
            return PaletteColour(palette, chunkData[0]);
        default:
            return 0;
    }
}

// This uses the globals as they stand, so ReadPngChunkInfo must have run for the same image first.
// InspectPngFile calls the four-argument form because the globals are updated only after its walk.
int64_t ReadPngBackground(const std::vector<uint8_t>& chunkData) {
    return ReadPngBackground(chunkData, gPngPalette, gPngColorType, gPngBitDepth);
}

bool IsPngPaletteUniform(const std::vector<uint8_t>& palette) {
    if (palette.size() < 3) return true;
    // The bound skips an incomplete entry at the end: with 8 bytes only the entry at 3 is
    // compared, and bytes 6 and 7 are ignored.
    for (size_t i = 3; i + 3 <= palette.size(); i += 3)
        if (std::memcmp(&palette[i], &palette[0], 3) != 0) return false;
    return true;
}

bool IsPngPaletteUniform() { return IsPngPaletteUniform(gPngPalette); }

bool InspectPngFile(const std::string& fileName, PngChunkInfo& info) {
    const int64_t fileSize = pix::FileSizeOf(fileName);
    // The comparison is signed, so a negative size is refused too and never reaches the unsigned
    // conversion below. A file refused here leaves info untouched.
    if (fileSize < static_cast<int64_t>(kMinFileSize)) return false;
    // Only these three fields are cleared. Size, depth, colour type and palette keep the caller's
    // values until a chunk replaces them, even when the walk fails.
    info.TransColor = -1;
    info.BkgdColor = -1;
    info.PaletteTransFlag = false;

    pix::InputFile in(fileName);
    if (!in) return false;
    const uint64_t size = static_cast<uint64_t>(fileSize);
    uint8_t head[8];
    if (!in.Read(head, 8) || std::memcmp(head, kSignature, 8) != 0) return false;

    // pos mirrors the reader's place in the file: each read or skip must be matched by the same
    // step here, or the range checks would test the wrong bytes.
    uint64_t pos = 8;
    for (;;) {
        if (!pix::InRange(size, pos, 4)) return true;  // no room for another chunk: done
        uint8_t field[4];
        if (!in.Read(field, 4)) return false;
        const uint32_t length = pix::ReadBE32(field);
        pos += 4;
        if (!pix::InRange(size, pos, 4)) return false;
        char type[4];
        if (!in.Read(type, 4)) return false;
        pos += 4;
        for (char c : type)
            if (!IsLetter(static_cast<uint8_t>(c))) return false;
        // This check comes before the buffer is sized, so a false length cannot ask for more
        // memory than the file has bytes.
        if (length > kMaxChunkLength || !pix::InRange(size, pos, length)) return false;
        const std::string name(type, 4);
        const bool wanted = name == "IHDR" || name == "PLTE" || name == "tRNS" || name == "bKGD";
        std::vector<uint8_t> data;
        if (wanted) {
            data.resize(length);
            if (length > 0 && !in.Read(data.data(), length)) return false;
        } else if (!in.Skip(length)) {
            return false;
        }
        pos += length;
        // A chunk with data must be followed by its four CRC bytes; only an empty one may reach
        // the branch below that goes without.
        if (length > 0 && !pix::InRange(size, pos, 4)) return false;
        // The CRC is not checked; an empty last chunk may go without one.
        if (pix::InRange(size, pos, 4)) {
            if (!in.Skip(4)) return false;
            pos += 4;
        } else {
            // Moving to the end makes the next turn of the loop find no room for a chunk and
            // finish with true.
            pos = size;
        }

        if (name == "IHDR") {
            // The exact length guarantees that the fixed offsets read below lie inside data.
            if (length != 13) return false;
            // Sizes are unsigned 32-bit numbers; the format keeps them below 2^31.
            const uint32_t w = pix::ReadBE32(&data[0]);
            const uint32_t h = pix::ReadBE32(&data[4]);
            if (w > kMaxChunkLength || h > kMaxChunkLength) return false;
            info.Width = static_cast<int32_t>(w);
            info.Height = static_cast<int32_t>(h);
            info.BitDepth = data[8];
            info.ColorType = data[9];
            switch (info.ColorType) {
                case 0:
                    // Grey of 16 bits is reported as 24 bits per pixel, while depths up to 8 are
                    // reported as they are.
                    info.BitsPerPixel = info.BitDepth > 8 ? 24 : info.BitDepth;
                    break;
                case 2:
                    info.BitsPerPixel = 24;
                    break;
                case 3:
                    info.BitsPerPixel = info.BitDepth;
                    break;
                case 4:
                case 6:
                    info.BitsPerPixel = 32;
                    // Leaving here keeps both colours at the -1 set at the start.
                    return true;  // real alpha: nothing further is needed
                default:
                    return false;
            }
        } else if (name == "PLTE") {
            // Leftover bytes are cut so that the palette holds whole entries: 770 bytes become
            // 768, or 256 entries.
            data.resize(data.size() - data.size() % 3);
            info.Palette = std::move(data);
        } else if (name == "tRNS") {
            if (info.ColorType == 4 || info.ColorType == 6 || length == 0) {
                info.TransColor = -1;
            } else {
                // This relies on the colour type, depth and palette of earlier chunks, so IHDR and
                // PLTE must come before tRNS. The same holds for bKGD below.
                info.TransColor = ReadPngTransparency(data, info.Palette, info.ColorType, info.BitDepth);
                if (info.TransColor < 0) info.TransColor = -1;
                if (info.TransColor >= 0 && info.ColorType == 3)
                    info.PaletteTransFlag = IsPngPaletteUniform(info.Palette);
            }
        } else if (name == "bKGD") {
            info.BkgdColor = ReadPngBackground(data, info.Palette, info.ColorType, info.BitDepth);
        } else if (name == "IDAT" || name == "IEND") {
            // The chunk was range-checked and skipped before this point, so image data said to run
            // past the end of the file gives false, not true.
            return true;
        }
    }
}

// The globals are copied into info first because the walk may leave fields unset; those then
// return with their old values. The results are copied back even on failure, so callers must test
// the return value before relying on them.
bool ReadPngChunkInfo(const std::string& fileName) {
    PngChunkInfo info;
    info.Width = gPngWidth;
    info.Height = gPngHeight;
    info.BitDepth = gPngBitDepth;
    info.ColorType = gPngColorType;
    info.BitsPerPixel = gPngBitsPerPixel;
    info.TransColor = gPngTransColor;
    info.BkgdColor = gPngBkgdColor;
    info.PaletteTransFlag = gPngPaletteTransFlag;
    info.Palette = gPngPalette;
    const bool ok = InspectPngFile(fileName, info);
    gPngWidth = info.Width;
    gPngHeight = info.Height;
    gPngBitDepth = info.BitDepth;
    gPngColorType = info.ColorType;
    gPngBitsPerPixel = info.BitsPerPixel;
    // A colour is at most 0xFFFFFF, so it fits 32 bits, and -1 survives the narrowing.
    gPngTransColor = static_cast<int32_t>(info.TransColor);
    gPngBkgdColor = static_cast<int32_t>(info.BkgdColor);
    gPngPaletteTransFlag = info.PaletteTransFlag;
    gPngPalette = std::move(info.Palette);
    return ok;
}

}  // namespace basWyGDIProc
