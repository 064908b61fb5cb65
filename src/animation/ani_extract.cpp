/*
 * Works out the numbers and texts behind a film strip of cursor frames. A frame count gives the
 * strip's height, the height gives the scroll range, and scroll values and clicks are turned back
 * into cells with the same 50 pixel cell height. The naming functions build on ExtractAllName,
 * except the one for groups. Nothing is kept between calls; only OfferedGroups reads through the
 * reader it is given.
 */
#include "animation/ani_extract.h"

#include <cmath>

#include "animation/clsWyCurANI.h"
#include "bitmap/basWyMain.h"
#include "platform/paths.h"

namespace pix::anim {

int32_t FilmStripHeight(int32_t frames) { return frames > 0 ? kFilmCellHeight * frames + 2 : kFilmCellHeight; }

FilmScrollRange FilmScrollRangeFor(int32_t stripHeight, int32_t windowHeight) {
    FilmScrollRange r;
    // Eight frames in a 352 pixel window give 402 - 352 + 2 = 52, which SnapFilmScroll brings to
    // 50, one whole cell.
    r.max = stripHeight - windowHeight + 2;
    if (r.max > 0) {
        r.smallChange = kFilmCellHeight;
        r.largeChange = windowHeight;
    } else {
        r.max = 0;
    }
    return r;
}

int32_t SnapFilmScroll(int32_t value) { return value - value % kFilmCellHeight; }

int32_t ScrollFilmToFrame(int32_t selectedCell, int32_t windowHeight, int32_t v, int32_t max) {
    const int32_t V = windowHeight;
    const int32_t b = kFilmCellHeight * selectedCell;  // the bottom of the selected cell
    // Cells 1 to 7 end at 350 or above, so a 352 pixel window shows them unscrolled.
    if (b <= V) return 0;
    // The least scroll that shows the cell's bottom with its 2 pixel margin: cell 8 ends at 400,
    // so 400 - 352 + 2 = 50.
    const int32_t c = b - V + 2;
    if (c < v) {
        if (b - kFilmCellHeight >= v) return v;  // its top is in view
        const int32_t up = v - V + kFilmCellHeight;
        return up < 0 ? 0 : up;
    }
    if (b <= v + V) return v;
    return c > max ? max : c;
}

int32_t FilmFrameAt(float x, float y, int32_t stripWidth, int32_t stripHeight, int32_t frames) {
    if (x <= 0 || x >= stripWidth || y <= 0 || y >= stripHeight || frames <= 0) return -1;
    const int32_t per = stripHeight / frames;
    if (per <= 0) return -1;
    // The strip's 2 extra pixels can fall past the last cell: with 3 frames the height is 152 and
    // `per` is 50, so y = 150.5 gives k = 3, which the range test below turns into -1.
    const int32_t k = static_cast<int32_t>(std::floor(y)) / per;
    return k >= 0 && k < frames ? k : -1;
}

std::string FilmCellNumber(int32_t k) { return (k < 10 ? " " : "") + std::to_string(k); }

std::vector<int32_t> OfferedGroups(clsWyCurANI& reader, const std::string& path) {
    std::vector<int32_t> out;
    const int32_t G = reader.GetGroupCount(path, 0, false);
    for (int32_t g = 0; g < G; ++g) {
        // Reset for each group, so a size left unset counts as 0 x 0 and the group is not offered.
        int32_t w = 0, h = 0;
        reader.GetFrameWidthAndHeight(path, w, h, g);
        if ((w == 32 && h == 32) || (w == 48 && h == 48)) out.push_back(g);
    }
    return out;
}

std::string ExtractAllName(const std::string& folder, const std::string& base, int32_t frameIndex) {
    const int32_t k = frameIndex + 1;
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    // The root folder is emptied first, so that its name does not begin with two slashes.
    return (f == "/" ? "" : f) + "/" + pix::FitName(base, "_" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".cur");
}

std::string ExtractGroupName(const std::string& openFile, int32_t group) {
    std::string folder = basWyMain::ParsePath(openFile, 3);
    if (folder.empty() || folder.back() != '/') folder += "/";
    return folder + pix::FitName(basWyMain::ParsePath(openFile, 5), "_" + std::to_string(group + 1) + ".ani");
}

std::string ExtractFrameName(const std::string& openFile, int32_t frameIndex) {
    return ExtractAllName(basWyMain::ParsePath(openFile, 3), basWyMain::ParsePath(openFile, 5), frameIndex);
}

std::string ExtractFrameCountText(int32_t frames, int32_t steps) {
    if (frames < 0 || frames == steps) return "Total frames:  " + std::to_string(steps);
    return "Total frames:  " + std::to_string(frames) + "   Steps:  " + std::to_string(steps);
}

std::string ExtractHotspotText(int32_t x, int32_t y) {
    return "Hotspot:  [" + std::to_string(x) + ", " + std::to_string(y) + "]";
}

std::string ExtractSizeText(int32_t w, int32_t h) {
    return std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

std::string ExtractBppText(int32_t bpp) { return "BPP " + std::to_string(bpp); }

}  // namespace pix::anim
