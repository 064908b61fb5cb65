// The bitmap object: one bitmap section of 1, 4, 8, 24 or 32 bits per pixel
// (32-bit Blue, Green, Red, Alpha is the working format) selected into a
// memory device context of its own, so the same pixels can be drawn through
// the device context and read or written in memory.
//
// Most operations act on the bitmap passed as a parameter, not on the object
// on which they are called. Pixel and alpha indices count memory rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix {
class PictureBox;
}

// A non-owning (x, memory row) view over the pixels of a 32-bpp bitmap.
struct DIBPixelView {
    win::RGBQUAD* base = nullptr;
    int32_t width = 0, height = 0;
    win::RGBQUAD& operator()(int32_t x, int32_t y) const { return base[static_cast<size_t>(y) * width + x]; }
    explicit operator bool() const { return base != nullptr; }
};
// A non-owning (byte in row, memory row) view over the pixel memory of any depth.
struct DIBByteView {
    uint8_t* base = nullptr;
    int32_t rowBytes = 0, height = 0;
    uint8_t& operator()(int32_t i, int32_t y) const { return base[static_cast<size_t>(y) * rowBytes + i]; }
    explicit operator bool() const { return base != nullptr; }
};

class clsWyDIB {
public:
    clsWyDIB();
    ~clsWyDIB();
    clsWyDIB(const clsWyDIB&) = delete;
    clsWyDIB& operator=(const clsWyDIB&) = delete;

    // ---- creation
    bool CreateBlankDIB(int32_t inWidth, int32_t inHeight, int32_t inBPP, win::COLORREF inBgdColor, bool inBottomUp);
    bool CreateDIBFromArray(int32_t inWidth, int32_t inHeight, int32_t inBPP, const std::vector<uint8_t>& inArr,
                            const std::vector<uint8_t>& inPal, bool inBottomUp, bool inStoreAlpha);
    // inPic: a bitmap handle (a picture object's handle).
    bool CreateDIBFromPic(win::HBITMAP inPic, bool inFixed32BPP);
    bool CreateDIBFromFile(const std::string& inFileSpec, bool inBottomUp, bool inStoreAlpha);
    bool CreateDIBFromFile2(const std::string&, bool, bool) { return false; }
    bool MapDIB8BPP_From_DIB(clsWyDIB&, std::vector<uint8_t>&, std::vector<uint8_t>&) { return false; }
    bool MapDIB8BPP_From_DIB2(clsWyDIB&, clsWyDIB&, std::vector<uint8_t>&) { return false; }
    void CloneDIB(clsWyDIB& SrcDIB, clsWyDIB& DestDIB, win::COLORREF inBgdColor, bool inBottomUp);
    void ClearUp();

    // ---- blits and resampling
    void PaintFromDIBtoDIB(clsWyDIB& SrcDIB, clsWyDIB& dstDIB, int32_t dstLeft, int32_t dstTop, int32_t dstWidth,
                           int32_t dstHeight, int32_t srcLeft, int32_t srcTop);
    void StretchPaintFromDIBtoDIB(clsWyDIB& SrcDIB, clsWyDIB& dstDIB, bool isHalfTone, int32_t dstLeft,
                                  int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                  int32_t srcTop, int32_t srcWidth, int32_t srcHeight);
    bool FillDIBFromPic(win::HBITMAP inPic);
    void PaintFromPicToDIB(pix::PictureBox& inPic, clsWyDIB& inDIB, int32_t dstLeft, int32_t dstTop,
                           int32_t dstWidth, int32_t dstHeight, int32_t srcLeft, int32_t srcTop, win::DWORD eRop);
    void PaintFromDIBToPic(clsWyDIB& inDIB, pix::PictureBox& inPic, int32_t dstLeft, int32_t dstTop,
                           int32_t dstWidth, int32_t dstHeight, int32_t srcLeft, int32_t srcTop, win::DWORD eRop);
    void StretchPaintFromDIBToPic(clsWyDIB& inDIB, pix::PictureBox& inPic, bool isHalfTone, int32_t dstLeft,
                                  int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                  int32_t srcTop, int32_t srcWidth, int32_t srcHeight);
    // A window is drawn on like a picture box (its client surface).
    void StretchPaintFromDIBToForm(clsWyDIB& inDIB, pix::PictureBox& inForm, bool isHalfTone, int32_t dstLeft,
                                   int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                   int32_t srcTop, int32_t srcWidth, int32_t srcHeight);
    void StretchPaintFromPicToDIB(pix::PictureBox& inPic, clsWyDIB& inDIB, bool isHalfTone, int32_t dstLeft,
                                  int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                  int32_t srcTop, int32_t srcWidth, int32_t srcHeight);
    void StretchPaintFromDIBtoDIB_Antialias_Plain(clsWyDIB& inSrc, clsWyDIB& inDest);
    void BiLinearResizeDIB32(clsWyDIB& inSrc, clsWyDIB& inDest);

    // ---- properties
    int32_t BytesPerScanline() const { return ScanlineBytes; }
    int32_t DIBWidth() const { return PixelWidth; }
    int32_t DIBHeight() const { return PixelHeight; }
    win::HDC DIBhDC() const { return MemDC; }
    win::HBITMAP DIBhDIB() const { return SectionHandle; }
    uint8_t* DIBBitsPtr() const { return BitsAddress; }
    int32_t DIBbpp() const { return BitsPerPixel; }
    bool DIBhasAlpha() const { return HasAlphaFlag; }
    void setDIBhasAlpha(bool inVal) { HasAlphaFlag = inVal; }
    bool StoreDIBAlpha() const { return StoreAlphaOption; }
    void setStoreDIBAlpha(bool inVal) { StoreAlphaOption = inVal; }
    bool ArrAlphaExist() const;
    void getAlphaByte(pix::ByteGrid& inArr) const;
    int32_t DIBSize() const { return PixelHeight * ScanlineBytes; }
    win::COLORREF DIBBackColor() const { return BgdColor; }
    bool BottomUp() const { return BottomUpFlag; }
    int32_t WinVersionCode() const { return WinVerCode; }
    const win::BITMAPINFOHEADER& Header() const { return InfoHeader; }

    // ---- colour tables (4 bytes an entry: Blue, Green, Red, 0)
    void GetDIBPalette(std::vector<uint8_t>& inArr) const;
    void SetPaletteToDIB8BPP(const std::vector<uint8_t>& inPal);
    int32_t GetPaletteFromDIB8BPP(std::vector<uint8_t>& inArr) const;
    uint8_t PaletteIndex_In_DIB_XY(clsWyDIB& inDIB8BPP, int32_t x, int32_t y);
    bool DIB_Alpha_Over_0_Below_255(clsWyDIB& inDIB);

    // ---- pixel views (the public form of the class's private views)
    static DIBPixelView MapDIBPixels(const clsWyDIB& inDIB);
    static DIBByteView MapScanlineBytes(const clsWyDIB& inDIB);

    // Members of the alpha, BMP-file and analysis groups are declared below
    // this line by their own files' authors.
    // ---------------------------------------------------------------------

private:
    static std::string GetTempFolder();

    win::BITMAPINFOHEADER InfoHeader{};
    win::HDC MemDC = nullptr;
    win::HBITMAP SectionHandle = nullptr;
    int32_t BitsPerPixel = 0;
    int32_t PixelWidth = 0;
    int32_t PixelHeight = 0;
    int32_t ScanlineBytes = 0;
    uint8_t* BitsAddress = nullptr;
    bool HasAlphaFlag = false;
    bool AlphaStored = false;
    pix::ByteGrid AlphaPlane;
    bool StoreAlphaOption = false;
    win::COLORREF BgdColor = 0;
    win::HGDIOBJ OldBitmap = nullptr;
    std::vector<uint8_t> ColorTable;
    bool BottomUpFlag = false;
    int32_t WinVerCode = 0;
};
