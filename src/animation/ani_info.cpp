/*
 * Builds the texts of the animated cursor properties from plain values and keeps no state; the
 * list's line is derived from the finished frame line.
 */
#include "animation/ani_info.h"

#include "platform/list_columns.h"
#include "platform/vb.h"

namespace pix::anim {

// At most one zero is added: of 12 frames, frame 3 reads "03", and of 100 it still does.
std::string AniInfoFrameLine(int32_t frameNumber, int32_t frameCount, int32_t jiffies, int32_t hotX, int32_t hotY) {
    const std::string n = (frameCount > 9 && frameNumber < 10 ? "0" : "") + std::to_string(frameNumber);
    return n + "       Jiffies:  " + std::to_string(jiffies) + "         Hotspot:   [" + std::to_string(hotX) +
           ", " + std::to_string(hotY) + "]";
}

// The label must match the one AniInfoFrameLine writes, as the column is found by it.
std::string AniInfoListLine(const std::string& frameLine) { return TabBeforeColumn(frameLine, "Hotspot:"); }

std::string AniInfoGroupRemark(bool fileExists, int32_t groupCount) {
    if (!fileExists) return "(ANI creation in process)";
    return "Remarks: No. of animated cursor groups:   " + std::to_string(groupCount);
}

// Val stops at the first character that cannot belong to a number, so "48 x 48" gives 48.
int32_t AniInfoFrameSize(const std::string& dialogText) { return static_cast<int32_t>(vb::Val(dialogText)); }

std::string AniInfoSizeText(int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

std::string AniInfoBppText(int32_t bpp) { return "BPP:  " + std::to_string(bpp); }

std::string AniInfoColourText(int32_t colours) { return "Color count:  " + std::to_string(colours); }

}  // namespace pix::anim
