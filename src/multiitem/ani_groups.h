// The cursor-group choice of the multi-item manager, without the window:
// which groups of an animated cursor are offered, the text of their lines
// and the answer handed back. Each line carries its group index, so a group
// is never taken for another whatever the number of groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pix::multiitem {

struct AniGroupSize {
    int32_t width = 0, height = 0;  // of the group's image in the first frame
};

struct AniGroupLine {
    std::string text;
    int32_t group = 0;  // 0-based index of the cursor group
    int32_t width = 0, height = 0;
};

// Only groups of 32 x 32 or 48 x 48 can be opened on the animated-cursor screen.
bool AniGroupOffered(int32_t w, int32_t h);

// "Ref " + (group + 1) + two blanks + a tab + w " x " h.
std::string AniGroupLineText(int32_t group, int32_t w, int32_t h);

// The lines of the groups whose first-frame size is offered, in group order;
// sizes[g] is the size of group g.
std::vector<AniGroupLine> AniGroupLines(const std::vector<AniGroupSize>& sizes);

// The answer of a chosen line: group, width and height joined by "/".
std::string AniGroupAnswer(const AniGroupLine& line);

// The number of groups to look at: the count the caller passed as text,
// no more than the groups the file holds and never negative.
int32_t AniGroupsToList(const std::string& passedCount, int32_t groupsInFile);

}  // namespace pix::multiitem
