// The film strip's scroll arithmetic, the cell a click picks and the test
// playback's interval.
#include <gtest/gtest.h>

#include "editor/ani/film_strip.h"

using namespace pix::editor;

// In the rows with a range, the maximum grows by 50 a frame, the height of one cell: 50 * frames -
// 348, so 2 for seven frames, 52 for eight and 3152 for seventy. A request is first held to the
// maximum, then rounded down to a multiple of 50: 700 with a maximum of 352 becomes 350.
TEST(FilmStrip, TheScrollRangeAndItsValuesStopOnCellBoundaries) {
    struct Case {
        const char* name;
        int frames;
        int wantMax;
        int request;    // a value asked of the scroll bar
        int wantValue;  // where the strip stops
    } cases[] = {
        {"one frame", 1, 0, 30, 0},
        {"seven frames fill the window", 7, 2, 2, 0},
        {"eight frames: the lower value", 8, 52, 49, 0},
        {"eight frames: the upper value", 8, 52, 52, 50},
        {"fourteen frames: a page down from the top", 14, 352, 0 + kFilmWindowHeight, 350},
        {"a page beyond the end stops at the last boundary", 14, 352, 700, 350},
        {"seventy frames: a page down from 350", 70, 3152, 350 + kFilmWindowHeight, 700},
    };
    for (const Case& c : cases) {
        const FilmScrollRange r = SetFilmScrollRange(FilmStripHeight(c.frames));
        EXPECT_EQ(r.max, c.wantMax) << c.name;
        // With a maximum of 0 there is nothing to scroll, so the step sizes are left unchecked for
        // one frame.
        if (c.wantMax > 0) {
            EXPECT_EQ(r.smallChange, 50) << c.name;
            EXPECT_EQ(r.largeChange, 352) << c.name;
        }
        EXPECT_EQ(NormaliseFilmValue(c.request, r.max), c.wantValue) << c.name;
    }
}

// Cell n spans 50 * (n - 1) to 50 * n. A cell below the window pulls the strip down just until its
// bottom shows: frame 20 ends at 1000, which gives 650. One already in view leaves the value
// alone.
TEST(FilmStrip, SteppingScrollsOnlyAsFarAsTheCurrentCellNeeds) {
    struct Case {
        const char* name;
        int frames, current, value, want;
    } cases[] = {
        {"inside the first window", 20, 7, 0, 0},
        {"just below the window: one cell down", 20, 8, 0, 50},
        {"visible lower in a scrolled window", 20, 9, 100, 100},
        {"just above the window: v - 302, down to a boundary", 20, 7, 350, 0},
        {"just above a window further down", 20, 13, 650, 300},
        {"far below the window", 20, 20, 0, 650},
        {"back to the top", 20, 1, 650, 0},
        {"the last of seventy", 70, 70, 0, 3150},
    };
    for (const Case& c : cases) {
        // The maximum comes from the same call the scroll bar uses, so the expected values stay
        // within reach: 3150 for frame 70 lies under 3152.
        const int max = SetFilmScrollRange(FilmStripHeight(c.frames)).max;
        const int got = ScrollFilmToCurrent(c.current, c.value, max);
        EXPECT_EQ(got, c.want) << c.name;
        // The current cell lies wholly in the window after the scroll.
        EXPECT_GE(50 * (c.current - 1), got) << c.name;
        EXPECT_LE(50 * c.current, got + kFilmWindowHeight) << c.name;
    }
}

// Cells count from 1, so y 149 gives 149 / 50 + 1 = 3. The result 0 means no cell was hit.
TEST(FilmStrip, AReleasePicksTheCellUnderItAndNothingBelowTheLast) {
    struct Case {
        const char* name;
        int x, y, frames, want;
    } cases[] = {
        {"first cell", 30, 25, 3, 1},
        {"top row of the second cell", 30, 50, 3, 2},
        {"last row of the third cell", 30, 149, 3, 3},
        {"the two rows below the last cell", 30, 151, 3, 0},
        {"the left column", 0, 25, 3, 0},
        {"the top row", 30, 0, 3, 0},
        {"the right edge", 60, 25, 3, 0},
        {"no frame", 30, 25, 0, 0},
        {"frame 50 of 70 can be picked", 30, 2475, 70, 50},
        {"frame 51 of 70", 30, 2525, 70, 51},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilmCellAt(c.x, c.y, 60, FilmStripHeight(c.frames), c.frames), c.want) << c.name;
}

// A jiffy counts as 10 ms here, and a rate of zero or less falls back to 100 ms.
TEST(FilmStrip, PlaybackShowsEachFrameForItsJiffiesAndWraps) {
    struct Case {
        int jiffies, wantMs;
    } intervals[] = {{0, 100}, {-3, 100}, {1, 10}, {30, 300}, {90, 900}};
    for (const Case& c : intervals) EXPECT_EQ(PlaybackInterval(c.jiffies), c.wantMs) << c.jiffies;

    // Positions count from 1, with 0 standing before the first frame. A position past the end,
    // such as 5 of 3, also wraps to 1.
    struct Step {
        int position, frames, want;
    } steps[] = {{0, 3, 1}, {1, 3, 2}, {3, 3, 1}, {5, 3, 1}};
    for (const Step& s : steps) EXPECT_EQ(NextTestPosition(s.position, s.frames), s.want) << s.position;
}
