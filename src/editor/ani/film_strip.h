// The film strip's arithmetic: cells of 50 pixels, the scroll bar's range
// and steps, scrolling to the current frame, which cell a click picks, and
// the test playback's interval and position.
#pragma once

namespace pix::editor {

constexpr int kFilmCellHeight = 50;
constexpr int kFilmWindowHeight = 352;  // client height of the strip's window

// The strip's client height for n frames.
int FilmStripHeight(int frames);

struct FilmScrollRange {
    int max = 0;
    int smallChange = 1;   // left as they were when max is 0
    int largeChange = 1;
    bool stepsSet = false;  // smallChange/largeChange were set
};
FilmScrollRange SetFilmScrollRange(int stripHeight, int windowHeight = kFilmWindowHeight);

// A value the scroll bar takes: clamped to 0..max, then down to a cell boundary.
int NormaliseFilmValue(int value, int max);

// The scroll value that shows the current frame's cell, from the present
// value v (already normalised by NormaliseFilmValue).
int ScrollFilmToCurrent(int current, int v, int max, int windowHeight = kFilmWindowHeight);

// The frame a release at (x, y) of the strip picks, 0 for none.
int FilmCellAt(int x, int y, int clientWidth, int clientHeight, int frames);

// The playback timer's interval in ms after showing a frame of `jiffies`.
int PlaybackInterval(int jiffies);

// The next frame shown by the test, wrapping from the last to the first.
int NextTestPosition(int position, int frames);

}  // namespace pix::editor
