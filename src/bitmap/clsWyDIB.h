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
#include "platform/result.h"

namespace pix {
class PictureBox;

// An in-out parameter: bound to the caller's variable when one is passed (the
// member's change is written to it), or holding a copy of a passed value.
template <typename T>
class InOut {
public:
    InOut(T& var) : ref_(&var) {}  // NOLINT: implicit on purpose
    InOut(const T& value) : own_(value) {}  // NOLINT
    T& get() { return ref_ ? *ref_ : own_; }
    T& operator*() { return get(); }

private:
    T* ref_ = nullptr;
    T own_{};
};
}  // namespace pix

class clsWyPal;
class clsWyPalDither;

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

    // The version code the object took when it was made (tests set others).
    void setWinVersionCode(int32_t inCode) { WinVerCode = inCode; }

    // ---- alpha plane and alpha display (32-bpp bitmaps). Alpha planes are
    // indexed (x, y), y = 0 the top image row. Colours above 0xFFFFFF count
    // as black unless said otherwise.
    void Fill_DIB_With_AlphaValues(clsWyDIB& inDIB, const pix::ByteGrid& inArrAlpha, bool inAdjustForBottomUp);
    // -1 no section, 0 mixed, 1 all black, 2 all white, 3 all one other
    // colour, 4 black then white (or white then black) met.
    int16_t GetDIBAlphaStatus(clsWyDIB& inDIB);
    void doPremultiply(clsWyDIB& inDIB, win::COLORREF inBgdColor, bool inClearAlphaBytes);
    void Display_DIB_With_Alpha(clsWyDIB& inDIB, win::HDC inDestHDC, win::COLORREF inBgdColor, bool inBottomUp,
                                bool inUseChessboard, pix::InOut<int32_t> inChessbrdSize,
                                win::COLORREF inChessboardColor, pix::InOut<win::COLORREF> inBaseColor,
                                pix::InOut<int32_t> inAlphaCutOff);
    void Display_DIB_With_Alpha_2(clsWyDIB& inDIB, win::HDC inDestHDC, const pix::ByteGrid& inArr,
                                  win::COLORREF inBgdColor, bool inBottomUp, bool inUseChessboard,
                                  pix::InOut<int32_t> inChessbrdSize, win::COLORREF inChessboardColor,
                                  pix::InOut<win::COLORREF> inBaseColor, pix::InOut<int32_t> inAlphaCutOff);
    void DrawChessBoard(clsWyDIB& inDIB, pix::InOut<int32_t> inChessbrdSize, win::COLORREF inChessboardColor,
                        pix::InOut<win::COLORREF> inBaseColor);
    void MergeDIBalpha(clsWyDIB& inDIB, clsWyDIB& inDIBImage, clsWyDIB& inDIBalpha, win::COLORREF inBgdColor);
    void AddChessboardBackground(clsWyDIB& inDIB, win::COLORREF inExclColor, pix::InOut<int32_t> inChessbrdSize,
                                 win::COLORREF inChessboardColor, pix::InOut<win::COLORREF> inBaseColor);

    // ---- BMP files. Each replaces the file atomically: a failed write keeps
    // what was there and answers false. The Status forms beside them write
    // the same file and say why it failed (the atomic writer's reason: a
    // missing folder, a read-only target, a full disk, ...).
    bool Save_DIB_To_File(const std::string& inFileSpec, clsWyDIB& inDIB);
    pix::Status SaveDIBToFile(const std::string& inFileSpec, clsWyDIB& inDIB);
    // inByte: inW x inH pixels of Blue, Green, Red, Alpha, bottom row first.
    bool Save_Bytes_To_32BPP_BMP(const std::string& inFileSpec, int32_t inW, int32_t inH,
                                 const std::vector<uint8_t>& inByte);
    pix::Status SaveBytesTo32BppBmp(const std::string& inFileSpec, int32_t inW, int32_t inH,
                                    const std::vector<uint8_t>& inByte);
    // inDIB already dithered at inBPP (1, 4 or 8) with inPalDither and inPal.
    bool Save_DIB_To_File_Paletted(const std::string& inFileSpec, clsWyDIB& inDIB, clsWyPal& inPal,
                                   clsWyPalDither& inPalDither, int16_t inBPP);
    pix::Status SaveDIBToFilePaletted(const std::string& inFileSpec, clsWyDIB& inDIB, clsWyPal& inPal,
                                      clsWyPalDither& inPalDither, int16_t inBPP);
    // inDIB8BPP becomes the 8-bpp reduction of inDIB (first memory row = top
    // image row); false when any step fails.
    bool ConvertDIB_To_DIB8BPP(clsWyDIB& inDIB, clsWyDIB& inDIB8BPP, clsWyPal& inPal, clsWyPalDither& inPalDither);

    // ---- analysis and edits
    // Bits per pixel of a bitmap handle, -1 when it is none.
    int16_t BPPperActualPic(win::HBITMAP inPic);
    // Smallest depth for inDIB's colours: 0 empty, 1, 4, 8, 24, or 32 with alpha.
    int16_t BPPperActualDIB(clsWyDIB& inDIB, bool inCheckHardColors16);
    int32_t CountColorsDIB(clsWyDIB& inDIB);
    bool IsMultiColorDIB(clsWyDIB& inDIB);
    void CopyToClipboard();
    bool PasteFromClipboard(clsWyDIB& inDIB);
    // inOldColor outside 0..0x0FFFFFFF (a negative value, say) means every pixel.
    void ReplaceColorDIB(clsWyDIB& inDIB, int32_t inNewColor, int32_t inOldColor);
    void GetBestFitPointAndSize(int32_t dstW, int32_t dstH, int32_t& inX, int32_t& inY, int32_t& inW, int32_t& inH,
                                bool FitInEvenIfSmaller);
    void GetBestFitPointAndSize2(int32_t, int32_t, int32_t&, int32_t&, int32_t&, int32_t&, bool) {}
    // 0 mirror left-right, 1 mirror top-bottom, 2 quarter turn counter-clockwise, 3 clockwise.
    void RotateDIB(clsWyDIB& inDIB, int16_t inIndex);
    void CreateMask_viaDC(clsWyDIB& inDIB);
    void CreateMask_FromImage(clsWyDIB& imageDIB, clsWyDIB& maskDIB, int32_t inMaskColor);
    // A negative inMaskColor takes the colour of the image's top-left pixel.
    void Create_ImageMask_Pair(clsWyDIB& imageDIB, clsWyDIB& maskDIB, int32_t inMaskColor);
    // inW / inH are right and bottom edges; <= 0 means the bitmap's. A system
    // colour (top bit set) is translated, and written back.
    void ColorBackGroundDIB(clsWyDIB& inDIB, pix::InOut<win::COLORREF> inBgdColor, int32_t inLeft, int32_t inTop,
                            int32_t inW, int32_t inH);
    void DIBNetPaintedArea(clsWyDIB& inDIB, int32_t& inX1, int32_t& inY1, int32_t& inX2, int32_t& inY2,
                           win::COLORREF inUnpaintedColor, bool inBottomUp);

private:
    static std::string GetTempFolder();
    // Selects a picture's bitmap into `dc` for reading. A bitmap that is
    // selected elsewhere (another object's section) is read through a copy,
    // returned in `copy` for the caller to delete after deselecting it.
    static win::HGDIOBJ SelectPicture(win::HDC dc, win::HBITMAP pic, win::HBITMAP& copy);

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
