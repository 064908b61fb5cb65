// The animated-cursor screen's film strip: its cells, height and scroll
// arithmetic are those of the extraction dialog's strip (animation/
// ani_extract.h); here are the values the scroll bar settles on, the cell a
// release picks, and the test playback's interval and position.
#pragma once

#include "animation/ani_extract.h"

namespace pix::editor {

using pix::anim::FilmScrollRange;
using pix::anim::FilmStripHeight;
using pix::anim::kFilmCellHeight;
using pix::anim::kFilmWindowHeight;
using pix::anim::kThumbLeft;
using pix::anim::kThumbTop;

// The scroll range for the strip's client height.
FilmScrollRange SetFilmScrollRange(int stripHeight, int windowHeight = kFilmWindowHeight);

// A value the scroll bar takes: clamped to 0..max, then down to a cell boundary.
int NormaliseFilmValue(int value, int max);

// The value the scroll bar settles on to show the current frame's cell,
// from the present value v.
int ScrollFilmToCurrent(int current, int v, int max, int windowHeight = kFilmWindowHeight);

// The frame (1-based) a release at (x, y) of the strip picks, 0 for none:
// every cell can be picked, the fiftieth too.
int FilmCellAt(int x, int y, int clientWidth, int clientHeight, int frames);

// The playback timer's interval in ms after showing a frame of `jiffies`.
int PlaybackInterval(int jiffies);

// The next frame shown by the test, wrapping from the last to the first.
int NextTestPosition(int position, int frames);

}  // namespace pix::editor
