// The animated cursor properties, without the window: the texts the
// properties dialog shows and the lines its opener puts in the frame list.
#pragma once

#include <cstdint>
#include <string>

namespace pix::anim {

// A line of the frame list: the 1-based frame number (a leading "0" below
// 10 when there are more than 9 frames), its jiffies and its hot spot.
std::string AniInfoFrameLine(int32_t frameNumber, int32_t frameCount, int32_t jiffies, int32_t hotX, int32_t hotY);
// The line as the list shows it: the spaces before "Hot spot:" become one
// tab, so that the column stands at the list's tab stop whatever the width
// of the jiffies in a proportional font.
std::string AniInfoListLine(const std::string& frameLine);
// The remark at the bottom: the number of cursor groups of the saved file,
// or "(ANI creation in process)" while the animation has no file.
std::string AniInfoGroupRemark(bool fileExists, int32_t groupCount);
// The frame size from the opener's text (frames are square).
int32_t AniInfoFrameSize(const std::string& dialogText);
// "48 x 48".
std::string AniInfoSizeText(int32_t w, int32_t h);
std::string AniInfoBppText(int32_t bpp);
std::string AniInfoColourText(int32_t colours);

}  // namespace pix::anim
