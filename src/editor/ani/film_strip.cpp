#include "editor/ani/film_strip.h"

#include <algorithm>

namespace pix::editor {

int FilmStripHeight(int frames) { return kFilmCellHeight * frames + 2; }

FilmScrollRange SetFilmScrollRange(int stripHeight, int windowHeight) {
    FilmScrollRange r;
    r.max = stripHeight - windowHeight + 2;
    if (r.max > 0) {
        r.smallChange = kFilmCellHeight;
        r.largeChange = windowHeight;
        r.stepsSet = true;
    } else {
        r.max = 0;
    }
    return r;
}

int NormaliseFilmValue(int value, int max) {
    value = std::clamp(value, 0, std::max(max, 0));
    return value / kFilmCellHeight * kFilmCellHeight;
}

int ScrollFilmToCurrent(int current, int v, int max, int a) {
    const int b = kFilmCellHeight * current;
    int value = v;
    if (b <= a) {
        value = 0;
    } else {
        const int c = b - a + 2;
        if (c < v) {
            if (b < v + kFilmCellHeight) value = std::max(v - a + kFilmCellHeight, 0);
        } else if (b > v + a) {
            value = std::min(c, max);
        }
    }
    return NormaliseFilmValue(value, max);
}

int FilmCellAt(int x, int y, int clientWidth, int clientHeight, int frames) {
    if (frames < 1 || x <= 0 || x >= clientWidth || y <= 0 || y >= clientHeight) return 0;
    const int n = y / kFilmCellHeight + 1;
    return n > frames ? 0 : n;
}

int PlaybackInterval(int jiffies) {
    const int t = jiffies * 10;
    return t > 0 ? t : 100;
}

int NextTestPosition(int position, int frames) {
    const int next = position + 1;
    return next > frames ? 1 : next;
}

}  // namespace pix::editor
