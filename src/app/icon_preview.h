// The open dialog's preview of icon and cursor files (window frmWyDialogEx):
// its own reading of the header and directory, its choice of one entry
// (reported as a ten-field probe text), and the thumbnail bitmap of that
// entry. Bitmap entries are decoded by the program's icon decoder from a
// single-entry file made in memory; PNG entries by the image codec engine.
//
// Headless: the window's work pictures are plain bitmaps here, and what the
// window's options say (thumbnail area, "Show transparency  if any", the
// chessboard colour) is given in IconPreviewOptions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "platform/grid.h"

namespace preview {

struct IconPreviewOptions {
    int32_t thumbW = 174;             // picPreview's inner size
    int32_t thumbH = 156;
    bool useChessboard = false;       // "Show transparency  if any" ticked
    win::COLORREF chessColor = 0xD1D1FF;
    win::COLORREF previewBackColor = 0xFFFFFF;  // picPreview's back colour
};

// One bitmap entry drawn as its two pictures: image colours and AND mask
// (black opaque, white transparent), top row first, 4 bytes a pixel
// (B, G, R, 0); alpha (x, y) of 32-bpp entries.
struct EntryPictures {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> image;
    std::vector<uint8_t> mask;
    pix::ByteGrid alpha;  // allocated only for 32-bpp entries
    int16_t bitCount = 0;
};

// Colours of a bit count: 1 -> 2, 4 -> 16, 8 -> 256, anything else -1.
int16_t ColorsFromBitCount(int16_t bitCount);

// The chessboard cell size, in image pixels, so that cells measure about
// `baseCell` pixels once the image is fitted into the box. `baseCell` is
// clamped to 6..10 (written back); 8 and 0 for an image of no size.
int32_t GetChessboardCellSize(int32_t a, int32_t b, int32_t c, int32_t d, int32_t& baseCell, bool fit);

// The probe text (ten "/"-separated fields) of a file, or of its bytes.
std::string ReadIconDirInfo(const std::string& path, bool stopAtSecond32);
std::string ReadIconDirInfoBytes(const std::vector<uint8_t>& file, bool stopAtSecond32);

// Decodes bitmap entry `index` (0-based) of the file into its pictures; the
// second form from the bytes of a file read already (its parts, see
// ico::ReadIconFileParts). The path forms read the file where its readers
// look, and of its items only the first bytes (the probe's) and the one
// decoded, never what lies between or after them.
bool DecodeEntryToPictures(const std::string& path, int32_t index, EntryPictures& out);
bool DecodeEntryToPicturesBytes(const std::vector<uint8_t>& file, int32_t index, EntryPictures& out);

// Both pictures of `pics` cleared (image black, mask white) and sized to
// width x height (negative sizes read as 0); the alpha plane dropped.
void ResetImageAndMask(EntryPictures& pics, int32_t width, int32_t height);

// Colour count of directory entry `index` of an icon file's bytes from its
// colour-count byte n and a bit count: n = 0 and bits > 8: -1; n of 2 or 16:
// n; another n: 16 when above 2, else 2; n = 0 and bits <= 8: 2 ^ bits (256
// for 0 bits). Above 256: -1. An entry beyond the bytes reads n = 0.
int32_t EntryColorCount(const std::vector<uint8_t>& file, int32_t index, int16_t bits);

// 1 when bit `position` of the byte, counted from the left (0 = 0x80), is
// set, else 0 (also for a position outside 0..7).
uint8_t IsBitSet(int32_t value, int32_t position);

// The planes an entry can be plotted from: palette indices, 32-bit colours
// (negative: leave the pixel) and mask bits (non-zero: transparent), (x, y).
struct EntryPlanes {
    std::vector<win::COLORREF> palette;
    pix::ByteGrid indices;
    pix::Grid<int32_t> colors;
    pix::ByteGrid maskBits;
};

// Plotters into a picture of 4 bytes a pixel (B, G, R, 0), top row first,
// `width` x `height` of it (clipped to the picture and to the planes; an
// index beyond the palette plots nothing).
void PlotIndexedPixels(const EntryPlanes& planes, int32_t width, int32_t height, EntryPictures& target);
void PlotColorPixels(const EntryPlanes& planes, int32_t width, int32_t height, EntryPictures& target);
void PlotMaskPixels(const EntryPlanes& planes, int32_t width, int32_t height, EntryPictures& target);

// Makes image and mask agree by ico::ReconcileImageAndMask on their B, G, R
// bytes: black under transparent pixels, except over a uniform mask, where
// an image of at most two colours (one colour too, unlike the file reader's
// clean-up; or a scan stopped at the second colour) turns its white pixels
// opaque black when the mask is all white.
void ReconcileImageWithMask(EntryPictures& pics, bool stopAtSecondColor);

// Per-pixel blend of the image over `backColor` by the alpha plane, into
// `target` (same layout as the image): pixels whose mask is not black are
// left as they are; opacity in whole per cent. Runs over the alpha plane's
// bounds, clipped to the pictures.
void DrawAlphaBlendPreview(const EntryPictures& pics, win::COLORREF backColor, std::vector<uint8_t>& target);

// What the window keeps of the last icon preview.
struct IconPreviewState {
    int16_t bitDepth = 0;     // PreviewBitDepth
    bool isMultiItem = false; // PreviewIsMultiItem
    bool isPngItem = false;   // PreviewIsPngItem
};

// The thumbnail of an icon (kind 1) or cursor (kind 2) file into `previewDIB`
// (32 bpp, the chosen entry's size, or fitted for a PNG entry over the
// chessboard); width and height get the entry's size. False when the file
// cannot be previewed. Of the file's items only the first bytes and the
// entry chosen are read: its memory is that entry's, however many items
// the file holds.
bool PreviewIconFile(const std::string& path, int32_t& width, int32_t& height, int kind,
                     const IconPreviewOptions& options, clsWyDIB& previewDIB, IconPreviewState& state);

}  // namespace preview
