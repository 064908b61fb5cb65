// The icon module: probes that tell what an icon or cursor file holds and
// which entry to edit, loaders that decode one entry straight into an image
// picture, a mask picture and gAlphaValues, the pixel and colour helpers
// they share, and a single-image icon writer that works from pictures.
//
// The probes answer with "/"-separated texts:
//   IconProbeResult (10 fields): kind / candidates / chosen index / width /
//     height / colours by directory / wBitCount / colours by header /
//     biBitCount / PNG seen
//   CursorProbeResult (8 fields): idCount / colours / biBitCount / width /
//     height / hot spot x / hot spot y / usable entries
// A probe leaves the chosen entry's bitmap header in EntryHeader; the
// cursor loader decodes with it, so a cursor is probed right before it is
// loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/gdi.h"
#include "platform/grid.h"
#include "platform/result.h"

namespace pix {
class PictureBox;
}

namespace basICOaaa {

// ---- module state shared by the probes, the loaders and the writer
extern win::BITMAPINFOHEADER EntryHeader;
extern std::vector<win::COLORREF> DecodePalette;
extern pix::ByteGrid DecodeIndexGrid;
extern pix::ByteGrid DecodeMaskGrid;
extern pix::Grid<int32_t> DecodeRGBGrid;

// ---- pixel and colour helpers
// One or two hexadecimal digits ("F" 15, "FF" 255); throws std::invalid_argument otherwise.
int16_t HexToInt(const std::string& text);
// 1 when bit (7 - n) of value is set: n = 0 tests 128, n = 7 tests 1 (ico::BitFromLeft).
uint8_t GetBit(uint8_t value, int16_t n);
void PaintIndexedPixels(const pix::ByteGrid& indices, const std::vector<win::COLORREF>& palette, int16_t W, int16_t H,
                        pix::PictureBox& pic);
// Negative values leave their pixel alone.
void PaintRGBPixels(const pix::Grid<int32_t>& colours, int32_t W, int32_t H, pix::PictureBox& pic);
// Non-zero (transparent) white, zero black.
void PaintMaskPixels(const pix::ByteGrid& mask, int16_t W, int16_t H, pix::PictureBox& pic);
// The entry colour count of entries[index] with the given bit count (throws
// std::out_of_range for an index outside the entries).
int32_t GetEntryColorCount(const std::vector<ICONDIRENTRY>& entries, int32_t index, int16_t bitCount);
// 2 -> 1, 16 -> 4, 256 -> 8, anything else 24.
int16_t BitCountFromColors(int32_t colours);
// Distinct colours of the picture's inner area (throws std::overflow_error above 32767).
int16_t CountPictureColors(pix::PictureBox& pic);
// ico::ReconcileImageAndMask on the two pictures' colour values, the mask
// read at the image's size.
void ReconcileImageAndMask(pix::PictureBox& image, pix::PictureBox& mask, bool isMonochrome);
// The image over backColour with the alpha of gAlphaValues where the mask is
// black; alpha values outside the mask or image pictures are passed over.
void DrawAlphaPreview(pix::PictureBox& mask, pix::PictureBox& image, pix::PictureBox& target, win::COLORREF backColour);
int32_t GetPictureColorClass(pix::PictureBox& pic);
bool IsBlackAndWhite(pix::PictureBox& pic);
bool IsStandard16Picture(pix::PictureBox& pic);
bool Is256Color(pix::PictureBox& pic);
// 1 -> 2, 4 -> 16, 8 -> 256, anything else -1.
int16_t ColorsFromBitCount(int16_t bitCount);

// ---- writer
// Writes a single-image icon from the image picture and the mask picture
// (read at the image's inner size), 32 bpp with gAlphaValues when saveAs32
// and the grid has the image's size. When it does not, the file is written
// at 24 bpp and saveAs32 comes back false. Sides of 256 and more are
// refused. The file is replaced atomically.
bool SaveIconFromPictures(pix::PictureBox& image, pix::PictureBox& mask, const std::string& path,
                          pix::InOut<bool> saveAs32);
int32_t CalcImageBytesByColors(int32_t colourClass, int16_t bitCount, int32_t width, int32_t height);
int32_t CalcImageBytesByBitCount(int16_t bitCount, int32_t width, int32_t height);

// ---- probes
void ClearDecodeArrays();
std::string ProbeIconFile(const std::string& path, ICONDIR& header, std::vector<ICONDIRENTRY>& entries,
                          bool squareOnly, bool stopAtHighColor32);
// The same probe on the parts of a file already read (ico::ReadIconFileParts;
// a loader that decodes from the same bytes reads the file once).
std::string ProbeIconFile(const ico::IconFileParts& file, ICONDIR& header, std::vector<ICONDIRENTRY>& entries,
                          bool squareOnly, bool stopAtHighColor32);
// The same again, leaving the headers it looks at in `entryHeader` instead
// of the module's EntryHeader: for a probe on a thread of its own.
std::string ProbeIconFile(const ico::IconFileParts& file, ICONDIR& header, std::vector<ICONDIRENTRY>& entries,
                          bool squareOnly, bool stopAtHighColor32, win::BITMAPINFOHEADER& entryHeader);
std::string ProbeCursorFile(const std::string& path, ICONDIR& header, std::vector<ICONDIRENTRY>& entries);
// The same probe on a cursor file's bytes (read whole, or its parts).
std::string ProbeCursorFile(const pix::Bytes& file, ICONDIR& header, std::vector<ICONDIRENTRY>& entries);

// ---- loaders
// Loads entry `index` (0-based) into the pictures; the reason, in the
// sentence a box shows, when it cannot ("Item 2 (32 x 32, 16 BPP) has a
// depth that cannot be drawn."). The second form reads the bytes of a file
// read already. LoadIconEntry is the first with a Boolean.
pix::Status ReadIconEntry(const std::string& path, pix::PictureBox& imageBox, pix::PictureBox& maskBox,
                          ICONDIR& header, std::vector<ICONDIRENTRY>& entries, int32_t index, bool useBoxSize,
                          bool squareOnly, int32_t colourBasis, int16_t alphaInTransparentTo255,
                          int16_t colourBasisSwitch, int32_t alphaCutOff, int16_t skipAlphaCleanup);
pix::Status ReadIconEntry(const pix::Bytes& file, pix::PictureBox& imageBox, pix::PictureBox& maskBox,
                          ICONDIR& header, std::vector<ICONDIRENTRY>& entries, int32_t index, bool useBoxSize,
                          bool squareOnly, int32_t colourBasis, int16_t alphaInTransparentTo255,
                          int16_t colourBasisSwitch, int32_t alphaCutOff, int16_t skipAlphaCleanup);
bool LoadIconEntry(const std::string& path, pix::PictureBox& imageBox, pix::PictureBox& maskBox, ICONDIR& header,
                   std::vector<ICONDIRENTRY>& entries, int32_t index, bool useBoxSize, bool squareOnly,
                   int32_t colourBasis, int16_t alphaInTransparentTo255, int16_t colourBasisSwitch,
                   int32_t alphaCutOff, int16_t skipAlphaCleanup);
bool LoadCursorEntry(const std::string& path, pix::PictureBox& imageBox, pix::PictureBox& maskBox, ICONDIR& header,
                     std::vector<ICONDIRENTRY>& entries, int32_t index, int16_t alphaInTransparentTo255,
                     int32_t alphaCutOff, int16_t skipAlphaCleanup);
// The same on a cursor file's bytes, with the reason in the sentence a box
// shows when the entry cannot be drawn ("Item 1 (32 x 32, 32 BPP) is cut
// short: the file holds less data than its rows need.").
pix::Status ReadCursorEntry(const pix::Bytes& file, pix::PictureBox& imageBox, pix::PictureBox& maskBox,
                            ICONDIR& header, std::vector<ICONDIRENTRY>& entries, int32_t index,
                            int16_t alphaInTransparentTo255, int32_t alphaCutOff, int16_t skipAlphaCleanup);

}  // namespace basICOaaa
