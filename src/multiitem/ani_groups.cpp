/*
 * Lists the groups of an animated cursor that can be chosen and turns the chosen line into text.
 * Line numbers and group numbers can differ: sizes of 16, 32 and 48 pixels square give two lines,
 * for groups 1 and 2.
 */
#include "multiitem/ani_groups.h"

#include <algorithm>

#include "platform/vb.h"

namespace pix::multiitem {

bool AniGroupOffered(int32_t w, int32_t h) { return (w == 32 && h == 32) || (w == 48 && h == 48); }

std::string AniGroupLineText(int32_t group, int32_t w, int32_t h) {
    return "Ref " + std::to_string(group + 1) + "  \t" + std::to_string(w) + " x " + std::to_string(h);
}

std::vector<AniGroupLine> AniGroupLines(const std::vector<AniGroupSize>& sizes) {
    std::vector<AniGroupLine> lines;
    for (size_t g = 0; g < sizes.size(); ++g) {
        const AniGroupSize& s = sizes[g];
        if (!AniGroupOffered(s.width, s.height)) continue;
        const auto group = static_cast<int32_t>(g);
        lines.push_back({AniGroupLineText(group, s.width, s.height), group, s.width, s.height});
    }
    return lines;
}

std::string AniGroupAnswer(const AniGroupLine& line) {
    return std::to_string(line.group) + "/" + std::to_string(line.width) + "/" + std::to_string(line.height);
}

int32_t AniGroupsToList(const std::string& passedCount, int32_t groupsInFile) {
    const double passed = ::vb::Val(passedCount);
    // Put this way round, the test also turns away a NaN. Against 3 groups, 5 gives 3 and 2.7
    // gives 2.
    if (!(passed > 0)) return 0;
    return static_cast<int32_t>(std::min<double>(passed, std::max(groupsInFile, 0)));
}

}  // namespace pix::multiitem
