/*
 * Holds no state: the caller keeps the scroll value and the test position, and frames count from
 * 1.
 */
#include "editor/ani/film_strip.h"

#include <algorithm>

namespace pix::editor {

FilmScrollRange SetFilmScrollRange(int stripHeight, int windowHeight) {
    return pix::anim::FilmScrollRangeFor(stripHeight, windowHeight);
}

int NormaliseFilmValue(int value, int max) {
    // std::clamp needs an upper bound no lower than its lower one, so a negative max is raised to
    // 0 first.
    return pix::anim::SnapFilmScroll(std::clamp(value, 0, std::max(max, 0)));
}

int ScrollFilmToCurrent(int current, int v, int max, int windowHeight) {
    return NormaliseFilmValue(pix::anim::ScrollFilmToFrame(current, windowHeight, v, max), max);
}

int FilmCellAt(int x, int y, int clientWidth, int clientHeight, int frames) {
    if (frames < 1 || x <= 0 || x >= clientWidth || y <= 0 || y >= clientHeight) return 0;
    // Cells count from 1: y equal to kFilmCellHeight already falls in frame 2.
    const int n = y / kFilmCellHeight + 1;
    return n > frames ? 0 : n;
}

int PlaybackInterval(int jiffies) {
    const int t = jiffies * 10;
    return t > 0 ? t : 100;
}

int NextTestPosition(int position, int frames) {
    // With 3 frames, 3 wraps to 1.
    const int next = position + 1;
    return next > frames ? 1 : next;
}

}  // namespace pix::editor
