// The TGA codec object: reads TGA files (colour-mapped, true colour and
// grey; raw or run-length encoded; 8, 15, 16, 24 and 32 bits) into a 32-bit
// bitmap of its own, keeping the alpha bytes on request, and writes 24-bit,
// 32-bit and 8-bit colour-mapped TGA files from the picture in a device
// context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/tga_codec.h"
#include "platform/gdi.h"
#include "platform/grid.h"

class clsWyTGA {
public:
    clsWyTGA() = default;
    ~clsWyTGA();
    clsWyTGA(const clsWyTGA&) = delete;
    clsWyTGA& operator=(const clsWyTGA&) = delete;

    // Copies the decoded image (colour only) to inHDC at (0, 0); nothing when none is held.
    void DrawTGA(win::HDC inHDC);
    bool LoadTGA(const std::string& inFileSpec, bool inStoreAlpha);

    // Save the area (0, 0)-(inW, inH) of inHDC; true when the file was written.
    bool SaveTGA(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH);
    // inAlpha: (0..inW-1, 0..inH-1), element (x, y) the alpha of pixel x in the y-th row from the bottom.
    bool SaveTGA_32BPP(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH,
                       const pix::ByteGrid& inAlpha);
    bool SaveTGA_8BPP(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH);
    bool ToCompress() const { return ToCompress_; }
    void setToCompress(bool inVal) { ToCompress_ = inVal; }

    bool isTGA() const { return TgaImage.DIBhDIB() != nullptr; }
    bool TGAcompressed() const { return Compressed; }
    int32_t TGAWidth() const { return Width; }
    int32_t TGAHeight() const { return Height; }
    int32_t BPP() const { return BPP_; }
    int32_t TGAColorType() const { return ColorType; }
    int32_t TGAImageType() const { return ImageType; }
    bool HasAlphaTGA() const { return HasAlpha; }
    void setHasAlphaTGA(bool inVal) { HasAlpha = inVal; }
    bool StoreAlphaTGA() const { return StoreAlpha; }
    void setStoreAlphaTGA(bool inVal) { StoreAlpha = inVal; }
    bool ArrAlphaExistTGA() const;
    // inArr becomes (0..width-1, 0..height-1), element (x, y) with y = 0 the bottom row.
    void getAlphaByteTGA(pix::ByteGrid& inArr) const;

    void ClearUp();

    // Why the last load or save failed (empty after a success).
    const std::string& LastError() const { return Why; }

private:
    bool WriteTGAFile(const std::string& path, const std::vector<uint8_t>& data, int32_t w, int32_t h, int32_t bpp);
    bool CopyArea(win::HDC inHDC, int32_t w, int32_t h);
    void CheckStoredAlpha(const tga::Image& img);

    tga::Header TgaHdr;
    clsWyDIB TgaImage;
    clsWyDIB TgaWork;
    clsWyPal TgaPal;
    clsWyPalDither TgaDither;
    pix::ByteGrid TgaAlpha{1, 1};
    bool AlphaStored = false;
    std::vector<uint8_t> TgaMapBytes{0};
    int32_t Width = 0, Height = 0, BPP_ = 0, ColorType = 0, ImageType = 0;
    bool Compressed = false;
    bool HasAlpha = false;
    bool StoreAlpha = false;
    bool ToCompress_ = true;
    std::string Why;
};
