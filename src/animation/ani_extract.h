// Taking an animated cursor apart, without the window: the geometry of the
// extraction dialog's film strip (one 60 x 50 cell per frame, a window of
// seven cells, scrolled in whole cells), the cursor groups it offers, the
// names Extract All gives its files and the texts of its labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class clsWyCurANI;

namespace pix::anim {

constexpr int32_t kFilmCellWidth = 60;
constexpr int32_t kFilmCellHeight = 50;
constexpr int32_t kFilmWindowHeight = 352;  // seven cells and 2 pixels
constexpr int32_t kMaxListedFrames = 70;
// The thumbnail square inside a cell.
constexpr int32_t kThumbLeft = (kFilmCellWidth - 32) / 2 - 1;   // 13
constexpr int32_t kThumbTop = (kFilmCellHeight - 32) / 2 - 1;   // 8

// Client height of the strip for n listed frames (50 when there are none).
int32_t FilmStripHeight(int32_t frames);

struct FilmScrollRange {
    int32_t max = 0;
    int32_t smallChange = 1;
    int32_t largeChange = 1;
};
FilmScrollRange FilmScrollRangeFor(int32_t stripHeight, int32_t windowHeight);
// A scroll value kept to whole cells.
int32_t SnapFilmScroll(int32_t value);
// The scroll value that shows the selected cell (1-based), from the current
// value `v`, the window's height and the bar's maximum.
int32_t ScrollFilmToFrame(int32_t selectedCell, int32_t windowHeight, int32_t v, int32_t max);
// The 0-based frame under a click at (x, y) of the strip, -1 when the click
// is on its edge or outside it, or no frame is listed.
int32_t FilmFrameAt(float x, float y, int32_t stripWidth, int32_t stripHeight, int32_t frames);
// The cell's frame number beside the thumbnail: 1 to 9 with a leading blank.
std::string FilmCellNumber(int32_t k);

// The groups the group list offers (0-based group indices): groups whose
// images are 32 x 32 or 48 x 48 pixels. A frame with 16, 32 and 48 pixel
// images has two groups (the 32 and the 48 image); a frame of one 64 x 64
// image offers none.
std::vector<int32_t> OfferedGroups(clsWyCurANI& reader, const std::string& path);

// Extract All's file for frame i (0-based): folder "/" base "_" k ".cur",
// k = i + 1 with a leading "0" below 10.
std::string ExtractAllName(const std::string& folder, const std::string& base, int32_t frameIndex);
// The file name Extract Group proposes: the open file's folder, then its
// base name, "_", g + 1 and ".ani".
std::string ExtractGroupName(const std::string& openFile, int32_t group);
// The file name Extract (one frame) proposes for frame i (0-based): the
// open file's folder and the name Extract All gives the frame.
std::string ExtractFrameName(const std::string& openFile, int32_t frameIndex);

// The frame count's label: "Total frames:  3" when each frame plays in one
// step, else the frames the file holds and the steps the list shows:
// "Total frames:  3   Steps:  4". A frame count below 0 is unknown: the
// steps are shown as frames.
std::string ExtractFrameCountText(int32_t frames, int32_t steps);

// "Hotspot:  [3, 4]", "32 x 32 pixels", "BPP 32".
std::string ExtractHotspotText(int32_t x, int32_t y);
std::string ExtractSizeText(int32_t w, int32_t h);
std::string ExtractBppText(int32_t bpp);

}  // namespace pix::anim
