// The size choice for a new icon, without the window: the lines of the
// lists by mode (0 new icon, 1 enlarge, 2 reduce the current icon) and the
// answer texts, "width/height".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pix::multiitem {

// A line of the square list: n " x " n padded with blanks on both sides to
// nine characters (8 -> "  8 x 8  ", 32 -> " 32 x 32 ", 128 -> "128 x 128").
std::string SquareSizeLine(int32_t n);

struct SizeLists {
    std::vector<int32_t> square, width, height;  // the values, in list order
};
// Mode 0: 8..128 in each list. Mode 1: from the larger of w+1 and h+1 (width
// list w+1, height list h+1) up to 128. Mode 2: from the smaller of w and h
// (width list w, height list h) down to 8.
SizeLists SizeListsFor(int32_t mode, int32_t currentWidth, int32_t currentHeight);

// The answer of the square list's line: its first three characters without
// blanks, "/", its last three without leading blanks ("32/32 " for " 32 x 32 ").
std::string SquareAnswer(const std::string& line);

// The caller's reading of an answer: width and height (false for "").
bool ReadSizeAnswer(const std::string& answer, int32_t& width, int32_t& height);

}  // namespace pix::multiitem
