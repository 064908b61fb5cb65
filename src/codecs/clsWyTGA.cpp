/*
 * Loads a TGA file into a 32-bit bitmap held by the object, and saves a device context's area as
 * TGA. A load checks the path, header and image type before decoding, then makes the bitmap and
 * sets the alpha bytes aside if asked. A save copies the area into TgaWork, gathers unpadded rows
 * with the bottom row first and passes them to WriteTGAFile. The 8-bit save also leaves its colour
 * map in TgaMapBytes for that call to pick up.
 */
#include "codecs/clsWyTGA.h"

#include <algorithm>
#include <cstring>

#include "codecs/decoded_bitmap.h"
#include "codecs/raster_object.h"
#include "platform/fileio.h"
#include "platform/paths.h"

clsWyTGA::~clsWyTGA() { ClearUp(); }

void clsWyTGA::ClearUp() {
    // The 1 by 1 grid is a placeholder; AlphaStored tells whether real alpha is held.
    TgaAlpha.resize(1, 1);
    AlphaStored = false;
    TgaMapBytes.assign(1, 0);
    TgaImage.ClearUp();
    TgaWork.ClearUp();
}

bool clsWyTGA::ArrAlphaExistTGA() const {
    return AlphaStored && TgaAlpha.width() == Width && TgaAlpha.height() == Height;
}

void clsWyTGA::getAlphaByteTGA(pix::ByteGrid& inArr) const {
    // With no alpha stored, inArr keeps its former contents.
    if (!AlphaStored || !TgaAlpha.allocated()) return;
    inArr = TgaAlpha;
}

void clsWyTGA::DrawTGA(win::HDC inHDC) { codec::DrawWhole(TgaImage, inHDC); }

void clsWyTGA::CheckStoredAlpha(const tga::Image& img) {
    HasAlpha = tga::AnyAlpha(img);
    // HasAlpha is set even when the bytes are not to be kept, so a caller can learn of alpha
    // without storing it.
    if (!HasAlpha || !StoreAlpha) return;
    TgaAlpha.resize(img.width, img.height);
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            TgaAlpha(x, y) = img.cells[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
    AlphaStored = true;
}

bool clsWyTGA::LoadTGA(const std::string& inFileSpec, bool inStoreAlpha) {
    Why.clear();
    if (const pix::PathLook look = pix::LookAtPath(inFileSpec); !look.IsFile()) {
        Why = look.NotThere() ? "no such file" : look.CannotTell() ? pix::CannotTellReason(look) : "not a regular file";
        return false;
    }
    // Reached only once the path proved to be a file, so a mistyped name leaves the earlier
    // picture in place; any later failure has already dropped it.
    TgaImage.ClearUp();
    TgaAlpha.resize(1, 1);
    AlphaStored = false;
    HasAlpha = false;
    Compressed = false;
    StoreAlpha = inStoreAlpha;

    std::vector<uint8_t> file;
    const auto header = codec::ReadRasterFile(inFileSpec, tga::kHeaderSize, tga::ParseHeader, file);
    if (!header) {
        Why = header.reason();
        return false;
    }
    // Copied before the checks below, so the getters describe the file even when its image is
    // refused.
    TgaHdr = *header;
    ColorType = TgaHdr.ColorMapType;
    ImageType = TgaHdr.ImageType;
    Width = TgaHdr.Width;
    Height = TgaHdr.Height;
    BPP_ = TgaHdr.PixelDepth;
    if (Width <= 0 || Height <= 0) {
        Why = "empty image";
        return false;
    }
    // Types 10 and 11 are the run-length true-colour and grey images; type 9 is the colour-mapped
    // one and counts only if a map is declared.
    Compressed = ImageType == 10 || ImageType == 11 || (ImageType == 9 && ColorType == 1);
    bool rle = false;
    if (tga::DecoderFor(TgaHdr, rle) == 0) {
        Why = "unsupported image type";
        return false;
    }

    tga::Image img;
    if (auto r = tga::Decode(file, img); !r.ok()) {
        Why = r.reason();
        return false;
    }
    // Bottom-up, like the decoded cells: memory row 0 is the bottom row.
    if (!codec::BitmapFromDecodedRows(TgaImage, img.width, img.height, 32, img.cells, {}, false)) {
        TgaImage.ClearUp();
        Why = "the bitmap could not be made";
        return false;
    }
    // Runs after the bitmap is made, so a failed load never leaves alpha stored.
    CheckStoredAlpha(img);
    return isTGA();
}

bool clsWyTGA::WriteTGAFile(const std::string& path, const std::vector<uint8_t>& data, int32_t w, int32_t h,
                            int32_t bpp) {
    const std::vector<uint8_t> file = tga::EncodeFile(data, w, h, bpp, TgaMapBytes, ToCompress_);
    // The map serves one save only; it is reset whether or not the write succeeds, so the next
    // save doesn't inherit it.
    TgaMapBytes.assign(1, 0);
    if (auto written = codec::WriteEncodedFile(path, file, "this image cannot be written as TGA"); !written) {
        Why = written.reason();
        return false;
    }
    Why.clear();
    return true;
}

bool clsWyTGA::CopyArea(win::HDC inHDC, int32_t w, int32_t h) { return codec::CopyAreaInto(TgaWork, inHDC, w, h); }

bool clsWyTGA::SaveTGA(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH) {
    Why.clear();
    if (!CopyArea(inHDC, inW, inH)) return false;
    // TGA rows have no padding. The cast comes first so that the product is computed in size_t,
    // not in 32 bits.
    std::vector<uint8_t> rows(static_cast<size_t>(inW) * inH * 3);
    const DIBPixelView px = clsWyDIB::MapDIBPixels(TgaWork);
    uint8_t* d = rows.data();
    for (int32_t y = 0; y < inH; ++y)  // memory row 0 is the bottom row
        for (int32_t x = 0; x < inW; ++x, d += 3) {
            const win::RGBQUAD& p = px(x, y);
            d[0] = p.rgbBlue;
            d[1] = p.rgbGreen;
            d[2] = p.rgbRed;
        }
    // px looks into this bitmap's pixels, so it is released only after the loop.
    TgaWork.ClearUp();
    return WriteTGAFile(inFileSpec, rows, inW, inH, 24);
}

bool clsWyTGA::SaveTGA_32BPP(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH,
                             const pix::ByteGrid& inAlpha) {
    Why.clear();
    // The loop reads inAlpha at each pixel position, so its size must match the area exactly; this
    // is settled before anything is copied.
    if (!inAlpha.allocated() || inAlpha.width() != inW || inAlpha.height() != inH) {
        Why = "the alpha array does not fit the image";
        return false;
    }
    if (!CopyArea(inHDC, inW, inH)) return false;
    std::vector<uint8_t> rows(static_cast<size_t>(inW) * inH * 4);
    const DIBPixelView px = clsWyDIB::MapDIBPixels(TgaWork);
    uint8_t* d = rows.data();
    for (int32_t y = 0; y < inH; ++y)
        for (int32_t x = 0; x < inW; ++x, d += 4) {
            const win::RGBQUAD& p = px(x, y);
            d[0] = p.rgbBlue;
            d[1] = p.rgbGreen;
            d[2] = p.rgbRed;
            d[3] = inAlpha(x, y);
        }
    TgaWork.ClearUp();
    return WriteTGAFile(inFileSpec, rows, inW, inH, 32);
}

bool clsWyTGA::SaveTGA_8BPP(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH) {
    Why.clear();
    if (!CopyArea(inHDC, inW, inH)) return false;
    // The work bitmap holds the picture upside down, so the colours are
    // gathered and diffused from the picture's top row down.
    {
        const DIBPixelView px = clsWyDIB::MapDIBPixels(TgaWork);
        // Swaps rows in pairs from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places
        // and row 2 stays.
        for (int32_t y = 0; y < inH / 2; ++y)
            std::swap_ranges(&px(0, y), &px(0, y) + inW, &px(0, inH - 1 - y));
    }
    // The palette must exist before the dithering that maps to it. The -1 preserves no colour, so
    // all 256 places are free.
    TgaPal.CreateOptimal(TgaWork, 256, 8, -1);
    const bool ok = TgaDither.DitherToPalette256(TgaWork, TgaPal, true);
    TgaWork.ClearUp();
    if (!ok) {
        TgaPal.ClearUp();
        Why = "the colors could not be reduced";
        return false;
    }
    // Index rows run from the picture's top row (bottom-up copy of the
    // upside-down picture); the file wants the bottom row first.
    const pix::ByteGrid& idx = TgaDither.IndexRef();
    std::vector<uint8_t> rows(static_cast<size_t>(inW) * inH);
    // idx.width() is the padded row length, so only inW bytes are taken from each row: at a width
    // of 5 the rows lie 8 bytes apart. Output row 0 comes from index row inH - 1.
    for (int32_t r = 0; r < inH; ++r)
        std::memcpy(rows.data() + static_cast<size_t>(r) * inW,
                    idx.data() + static_cast<size_t>(inH - 1 - r) * idx.width(), static_cast<size_t>(inW));
    // 768 bytes are 256 entries of three; they must be taken before TgaPal is cleared.
    TgaMapBytes = codec::PaletteBytes(TgaPal, 768, codec::ColourOrder::BGR);
    TgaPal.ClearUp();
    return WriteTGAFile(inFileSpec, rows, inW, inH, 8);
}
