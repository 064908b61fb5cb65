// The PCX codec object: reads PCX files (1 bit, 16 colours in planes or
// packed, 256 colours, 24-bit planes; raw or run-length encoded) into a
// bitmap of its own and writes 24-, 8-, 4- and 1-bit PCX files from the
// picture in a device context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/pcx_codec.h"
#include "platform/gdi.h"

class clsWyPCX {
public:
    clsWyPCX() = default;
    ~clsWyPCX();
    clsWyPCX(const clsWyPCX&) = delete;
    clsWyPCX& operator=(const clsWyPCX&) = delete;

    bool LoadPCX(const std::string& inFileSpec);
    bool IsCompressed() const { return Compressed; }
    int32_t BPP() const { return BPP_; }
    int32_t PCXWidth() const { return Width; }
    int32_t PCXHeight() const { return Height; }
    int32_t PCXBitsPP() const { return BitsPP; }
    int32_t PCXPlanes() const { return Planes; }
    bool PCXcompressed() const { return Compressed; }
    bool IsPCX() const { return IsPCX_; }
    // Copies the decoded image to inHDC at (0, 0); nothing when none is held.
    void DrawPCX(win::HDC inHDC);

    // Save the area (0, 0)-(inW, inH) of inHDC; true when the file was written.
    bool SavePCX24(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH);
    bool SavePCX08(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH);
    bool SavePCX04(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH);
    bool SavePCX01(const std::string& inFileSpec, win::HDC inHDC, int32_t inW, int32_t inH);
    bool ToCompress() const { return ToCompress_; }
    void setToCompress(bool inVal) { ToCompress_ = inVal; }

    void ClearUp();

    // Why the last load or save failed (empty after a success).
    const std::string& LastError() const { return Why; }

private:
    bool WritePCXFile(const std::string& path, const std::vector<uint8_t>& data, int32_t bytesPerLine, int32_t w,
                      int32_t h, int32_t bpp);
    bool CopyArea(win::HDC inHDC, int32_t w, int32_t h);
    bool SavePaletted(const std::string& inFileSpec, win::HDC inHDC, int32_t w, int32_t h, int32_t bpp);

    pcx::Header PcxHdr;
    clsWyDIB PcxImage;
    clsWyDIB PcxWork;
    clsWyPal PcxPal;
    clsWyPalDither PcxDither;
    std::vector<uint8_t> PcxData{0};
    std::vector<uint8_t> PcxPalBytes{0};
    int32_t Width = 0, Height = 0, BitsPP = 0, Planes = 0, BPP_ = 0;
    bool Compressed = false;
    bool IsPCX_ = false;
    bool ToCompress_ = true;
    std::string Why;
};
