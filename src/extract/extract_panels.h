// The rules of the embedded-icon extractor window without the window: the
// thumbnail grid (cells, the hit test, panels of 80 and pages of 20), the
// pictures shown for a decoded image, and the window's message texts.
#pragma once

#include <cstdint>
#include <string>

#include "extract/icon_decoder.h"
#include "platform/picturebox.h"

namespace pix::extract {

constexpr int32_t kPanelItems = 80;  // 5 columns by 16 rows
constexpr int32_t kPageItems = 20;   // 4 rows shown at a time
constexpr int32_t kThumbColumns = 5;
constexpr int32_t kThumbRows = 16;
constexpr int32_t kThumbSize = 48;

// Panels for `found` images, and pages for the images of one panel: one for
// each started group.
int32_t PanelCount(int32_t found);
int32_t PageCount(int32_t panelItems);
// The images on panel p (1-based) of `found` images.
int32_t PanelItemsOf(int32_t found, int32_t panel);

// The gaps between the 48-pixel cells, from the width of the thumbnail
// picture and the height of its viewport.
struct ThumbGrid {
    float CellGapX = 0;
    float CellGapY = 0;
    // Height of the thumbnail picture: room for 16 rows of cells (taken
    // before the gaps lose their last pixel).
    int32_t ListHeight = 0;
};
ThumbGrid MakeThumbGrid(int32_t listWidth, int32_t viewportHeight);

// The points of cell (column, row), both 1-based: its origin, where its
// number is printed (x0 + 1, y0 + 1), and the top-left of its 48 x 48 square.
struct ThumbCell {
    int32_t cx = 0, cy = 0, x0 = 0, y0 = 0, tx = 0, ty = 0;
};
ThumbCell CellOf(const ThumbGrid& g, int32_t column, int32_t row, int32_t textHeight);

// A click at (x, y) of the thumbnail picture (drawing size w x h) on the
// panel whose first image has index `first` and which holds `panelItems`:
// the cell hit (row 17 below the sixteenth) and the 1-based number of the
// image hit, 0 for none.
struct ThumbHit {
    int32_t Column = 0, Row = 0, SelectedItem = 0;
};
ThumbHit HitTestThumbnail(float x, float y, int32_t w, int32_t h, int32_t first, int32_t panelItems);

// The selection frame of a cell: left, top, right, bottom (right and
// bottom limited to the picture when `limitW`/`limitH` are above 0).
struct FrameRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
FrameRect SelectionFrame(const ThumbGrid& g, int32_t column, int32_t row, int32_t limitW, int32_t limitH);

// The caption under a thumbnail: "32x32 (8)".
std::string ThumbCaption(int32_t w, int32_t h, int32_t bitCount);

// The decoded image as it is shown: a 32-bit image composed over
// `background` by its alpha, any other through its mask (AND) and colours
// (XOR) over `background`.
ColourGrid ShownIcon(const IconDecoder& d, int16_t bitCount, uint32_t background);

// Paints a shown picture into a surface with its top-left at (x, y).
void PaintShown(PictureBox& box, const ColourGrid& g, int32_t x, int32_t y);

// The size a w x h image is previewed at in a base of bw x bh: its own when
// it fits with its frame (2 pixels a side), else scaled down to fit,
// keeping its aspect ratio.
void PreviewFit(int32_t bw, int32_t bh, int32_t w, int32_t h, int32_t& pw, int32_t& ph);

// Where the full-size preview of a w x h image stands in a base of bw x bh.
void PreviewOrigin(int32_t bw, int32_t bh, int32_t w, int32_t h, int32_t& x, int32_t& y);

// "File size too big; 123,456,789 exceeded 100,000,000 bytes limit."
std::string FileTooBigMessage(uint64_t length);
// A number with at least six digits, grouped by three with commas.
std::string GroupedSixDigits(uint64_t n);
// What a scan that found nothing says, by size filter.
std::string NothingFoundMessage(int16_t sizeFilter);
// The name proposed for image k (0-based) of the scanned file: its base
// name, "_" and k + 1.
std::string OutputName(const std::string& scannedPath, int32_t k);
// The file that image k is saved as, by Save (proposed) and by save all:
// the name above with ".ico", fitted to the system's names.
std::string OutputFileName(const std::string& scannedPath, int32_t k);

}  // namespace pix::extract
