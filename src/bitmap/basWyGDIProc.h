// The image codec bridge: decoding PNG, TIFF, GIF, JPEG and BMP files and
// image bytes into 32-bpp bitmaps, encoding bitmaps to BMP, GIF, JPEG, PNG
// and TIFF, smooth resizing, anti-aliased ellipses, and the PNG chunk
// inspector. The codec work itself is done by the image codec engine
// (platform/imagecodec.h); this module composes its results into the
// program's bitmap objects. It keeps no state: callers test that the codecs
// are available before each call, and none of these procedures looks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "platform/gdi.h"
#include "platform/grid.h"
#include "platform/result.h"

namespace basWyGDIProc {

// ---------------------------------------------------------- presence and life

// True when the library exports the procedure. The codec library is the
// image plug-in set: "gdiplus.dll" with "GdiplusStartup" asks whether it is
// there; any other library or procedure answers false.
bool IsDllExportPresent(const std::string& libFileName, const std::string& procName);
// True when the codecs are ready; a fresh token is stored only then.
bool StartGdiPlus(uint32_t& token);
void StopGdiPlus(uint32_t token);

// The encoders by MIME type, compared ignoring case: 1-based position of the
// first encoder of that type, -1 when there is none. `clsid` receives the
// encoder's own MIME type text (the encoder's identity here).
int32_t GetEncoderClsid(const std::string& mimeType, std::string& clsid);

// ---------------------------------------------------------------- decoding

// The pixel view of a 32-bpp bitmap's own memory (x, memory row).
DIBPixelView MapDIBPixels(clsWyDIB& DIB);

bool LoadImageFileToDIBEx(const std::string& fileName, clsWyDIB& DIB, bool& alphaUsed, win::COLORREF bgdColor,
                          double alphaThreshold, int32_t opacity, bool recreate, int32_t dstX, int32_t dstY,
                          int32_t dstW, int32_t dstH, bool highQuality, int32_t frameIndex);
bool LoadImageFileToDIB(const std::string& fileName, clsWyDIB& DIB, win::COLORREF bgdColor, int32_t frameIndex);
// The same two, with the reason of a failure (the file is empty, no plug-in
// reads it, the plug-in's decoding error, no bitmap of the size).
pix::Status DecodeImageFileToDIBEx(const std::string& fileName, clsWyDIB& DIB, bool& alphaUsed,
                                   win::COLORREF bgdColor, double alphaThreshold, int32_t opacity, bool recreate,
                                   int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH, bool highQuality,
                                   int32_t frameIndex);
pix::Status DecodeImageFileToDIB(const std::string& fileName, clsWyDIB& DIB, win::COLORREF bgdColor,
                                 int32_t frameIndex);
bool LoadImageBytesToDIBEx(const std::vector<uint8_t>& bytes, clsWyDIB& DIB, bool& alphaUsed,
                           win::COLORREF bgdColor, double alphaThreshold, int32_t opacity, bool recreate,
                           int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH, bool highQuality,
                           int32_t frameIndex);
bool LoadImageBytesToDIB(const std::vector<uint8_t>& bytes, clsWyDIB& DIB, win::COLORREF bgdColor,
                         int32_t frameIndex);

// True when the 32-bpp bitmap's alpha carries information: some alpha
// strictly between 0 and 255, or both 0 and 255 present.
bool IsAlphaChannelUsed(clsWyDIB& DIB);
// Divides partially transparent colours by their alpha; transparent black
// takes bgdColor.
void UnpremultiplyDIB(clsWyDIB& DIB, win::COLORREF bgdColor);

// A preview of the file fitted into maxW x maxH (maxW at least 16 and a
// background outside 0..0xFFFFFF made white; both written back).
bool LoadImageThumbnail(const std::string& fileName, clsWyDIB& DIB, int32_t& maxW, int32_t maxH,
                        int64_t& bgdColor, bool drawFull, bool centreInDIB);

// ---------------------------------------------------------------- encoding

// Format codes: 0 BMP, 1 GIF, 2 JPEG, 3 PNG, 4 TIFF. The Encode... forms
// give the reason of a failure; the Save... forms answer whether it worked.
// EncodeDIB: with alpha when the bitmap's alpha carries information
// (never for GIF and JPEG). EncodeDIB24: JPEG, PNG or TIFF at 24 bits (the
// quality counts for JPEG only, 50..95). EncodeDIB8: an 8-bpp bitmap with
// its colour table as BMP, GIF, PNG or TIFF.
pix::Status EncodeDIB(clsWyDIB& DIB, const std::string& fileName, int32_t format);
pix::Status EncodeDIB24(clsWyDIB& DIB, const std::string& fileName, int32_t format, int32_t quality);
pix::Status EncodeDIB8(clsWyDIB& DIB, const std::string& fileName, int32_t format);
bool SaveDIBWithEncoder(clsWyDIB& DIB, const std::string& fileName, int32_t format);
bool SaveDIBAsJpeg(clsWyDIB& DIB, const std::string& fileName, int32_t format, int32_t quality);
bool SaveDIBAsPngOrTiff(clsWyDIB& DIB, const std::string& fileName, int32_t format);
bool SaveDIB8BPPWithEncoder(clsWyDIB& DIB, const std::string& fileName, int32_t format);

// The writer of format code 1 (GIF): an 8-bpp bitmap whose colour table
// (B, G, R, 0 each, at most 256 entries) is `palette`, written as a
// single-frame GIF. The image plug-ins write no GIF, so the program's own
// GIF writer (in the animation layer) is installed here at start
// (app/services.h); without one GIF output fails.
using GifWriter = std::function<bool(const std::string& fileName, clsWyDIB& dib8, const std::vector<uint8_t>& palette)>;
void SetGifWriter(GifWriter writer);

bool ResizeDIBGdiPlus(clsWyDIB& DIB, int32_t inWidth, int32_t inHeight, bool highQuality, win::COLORREF bgdColor,
                      bool unpremultiply, bool keepAlpha);
// With `touched` (a grid of the bitmap's size), every pixel the outline
// wrote is also marked 1 there, whatever colour it got.
void DrawSmoothEllipse(clsWyDIB& DIB, int32_t x1, int32_t y1, int32_t x2, int32_t y2, win::COLORREF color,
                       int32_t& penWidth, pix::ByteGrid* touched = nullptr);
uint32_t PackARGB(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

// ------------------------------------------------------- PNG chunk inspector

// What the inspector found; the application globals gPng* hold the same.
struct PngChunkInfo {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitDepth = 0;
    int32_t ColorType = 0;
    int32_t BitsPerPixel = 0;
    int64_t TransColor = -1;  // COLORREF, or -1 for none
    int64_t BkgdColor = -1;   // COLORREF, or -1 for none
    bool PaletteTransFlag = false;
    std::vector<uint8_t> Palette;  // R, G, B per entry
};

// Walks the chunks of a PNG file up to its first IDAT (or IEND, or IHDR of an
// image with alpha) and updates `info`: True when the file is a PNG whose
// chunks could be walked that far.
bool InspectPngFile(const std::string& fileName, PngChunkInfo& info);
// The same on the application globals (gPngWidth ... gPngPalette).
bool ReadPngChunkInfo(const std::string& fileName);
// A tRNS chunk's transparent colour as a COLORREF, -1 for none.
int64_t ReadPngTransparency(const std::vector<uint8_t>& chunkData, const std::vector<uint8_t>& palette,
                            int32_t colorType, int32_t bitDepth);
// A bKGD chunk's colour for an image of the given colour type and depth, -1 for none.
int64_t ReadPngBackground(const std::vector<uint8_t>& chunkData, const std::vector<uint8_t>& palette,
                          int32_t colorType, int32_t bitDepth);
// The same, reading the colour type, depth and palette from the application globals.
int64_t ReadPngBackground(const std::vector<uint8_t>& chunkData);
// True when every complete entry of the palette equals the first (or there is none).
bool IsPngPaletteUniform(const std::vector<uint8_t>& palette);
bool IsPngPaletteUniform();  // on gPngPalette

uint32_t GetLowWord(int32_t value);
void SwapBytes32(int32_t& value);
void SwapBytes16(int16_t& value);

}  // namespace basWyGDIProc
