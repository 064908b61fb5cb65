// Opening an ANI file into a fresh frame store: the frames of one cursor
// group, each in the step that shows it, their bit depths and display
// rates, each frame's own hot spot, and the file's title
// and artist. A file whose steps show a frame twice, or leave one out, is
// refused with the reason: the store holds each frame once. The store keeps
// the file as read (its frames whole, its fingerprint) for the save. The screen takes the result
// only when the whole file was read, so a failed open leaves the animation
// on the screen as it was.
#pragma once

#include <functional>
#include <string>

#include "editor/ani/ani_frame_store.h"

namespace pix::editor {

struct AniOpenResult {
    bool ok = false;
    std::string message;  // the message to show on failure ("" for none), its reason on a second line
    std::string notice;   // a box shown before `message`: what of the file could not be read ("" for none)
    bool resetScreen = false;  // the failure is one after which the screen is emptied
    AniFrameStore store;
    std::string name, artist;
    int groupCount = 0;
};

// The number of 32 x 32 and 48 x 48 cursor groups of the file (0 when none).
int AniGroupCount(const std::string& path);

// Told after frame `index` (0-based) of `count` was read into `partial`
// (frames 1 .. index + 1 so far), so that a window can show it.
using AniFrameRead = std::function<void(int index, int count, const AniFrameStore& partial)>;

// Opens group `group` of `path` (0 for a file of one group). The frames are
// cut out of the file in memory: no temporary file is written.
AniOpenResult OpenAniFrames(const std::string& path, int group, const AniFrameRead& onFrame = {});

}  // namespace pix::editor
