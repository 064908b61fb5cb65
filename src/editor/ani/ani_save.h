// Saving the animated-cursor screen's frames to an ANI file: every frame
// becomes a one-image cursor (at 32 bpp with its alpha for a 32-bpp frame,
// else at the depth its colours need), all with the hot spot of frame 1, and
// the file replaces its target atomically.
#pragma once

#include <string>

#include "editor/ani/ani_frame_store.h"
#include "platform/result.h"

namespace pix::editor {

// A blank frame shows nothing: its mask is white everywhere and, for a
// 32-bpp frame, its alpha is 0 everywhere. An untouched New frame is blank;
// an opaque white frame is not.
bool IsBlankAniFrame(const AniFrameStore& store, int frame);

// Writes the store's frames with their jiffies and the two texts to `path`.
// Refuses, leaving the target untouched, with the warning to show as the
// failure's message: fewer than two frames ("No image
// count yet."), records that do not match the frames ("Image and record
// counts discrepant."), a blank first frame ("First frame cannot be
// blank."), a frame the cursor writer refuses ("Failed to save to a temp
// file for frame " + its 0-based number), an existing target marked
// read-only ("File " + path + " exists and which is read only."), and a
// target that cannot be written ("Failed to save this ANI
// file." and the reason on a line of its own).
pix::BoxStatus SaveAniFrames(const AniFrameStore& store, const std::string& path, const std::string& title,
                            const std::string& artist);

}  // namespace pix::editor
