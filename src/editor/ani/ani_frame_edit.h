// The frame commands of the animated-cursor screen on the frame store: a new
// animation, inserting, deleting, moving and stepping frames with their
// records, the depth a frame takes from the editing area, and the texts of
// the screen's labels. The window draws what these leave in the store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/ani/ani_frame_store.h"

namespace pix::editor {

// New: one blank frame of size x size with the given jiffies, depth 1, hot
// spot (0, 0), current frame 1, read from no file.
void NewAniFrames(AniFrameStore& s, int32_t size, int16_t jiffies);

// Inserts a blank frame after (where 1) or before (where 2) the current
// frame; the new frame becomes current and takes the record of the frame
// before it (the old first frame's when it becomes frame 1), spare 0, and
// of no frame of the file.
// False, nothing changed, for another `where`, without a current frame or
// at the most frames.
bool InsertBlankFrame(AniFrameStore& s, int where);

// Deletes the current frame and its record; the frame after it becomes
// current, or the new last one. Answers the frames left.
int DeleteCurrentFrame(AniFrameStore& s);

// Moves the current frame one place towards frame 1 (direction 1) or
// towards the last (2), its record with it; it stays current. False at the
// ends and for another direction.
bool MoveCurrentFrame(AniFrameStore& s, int direction);

// Selects the frame before (1) or after (2) the current one; false when
// the selection did not change.
bool StepCurrentFrame(AniFrameStore& s, int direction);

// Why an icon file (`cursor` false) or a cursor file offered for a frame of
// frameW x frameH pixels is refused: what the icon reader finds wrong with
// it, or that it is an icon where a cursor is asked for, that its first
// image has another size, or that its hot spot lies outside the image; ""
// when none of these holds.
std::string FrameFileRefusal(const std::vector<uint8_t>& file, bool cursor, int32_t frameW, int32_t frameH);

// The depth a frame takes from an editing-area icon of the given colour
// count (2, 16, 256, -1 true colour, 0 unknown) and bit count.
int16_t FrameDepthFromIcon(int32_t colorCount, int16_t bitCount);

// The "/"-separated fields of a text (a dialog's reply, a probe's answer).
std::vector<std::string> SlashFields(const std::string& text);

// The question before a Set gives one value to every frame: `plain` as it
// stands while the frames share one value; when they have values of their
// own, which frames have which ("frames 1 and 3 at [5, 6]") and that Yes
// gives every frame `value` in their place, with No as the default.
struct AniSetQuestion {
    std::string text;
    bool defaultNo = false;
};
// Set of the hot spot: every frame's [x, y].
AniSetQuestion AniHotSpotSetQuestion(const std::vector<AniFrameRecord>& records, int16_t x, int16_t y);
// Set of the rate: for one frame (the "Set singly" box ticked) the plain
// question as it stands; for every frame (unticked) AniJiffiesSetQuestion.
inline constexpr const char* kAniJiffiesQuestion = "Reset speed interval(s) for frame(s)?";
AniSetQuestion AniJiffiesSetQuestion(const std::vector<AniFrameRecord>& records, int16_t jiffies);

// "Frame:  3 / 5", "Jiffies:  30", "Actual: 32 x 32".
std::string AniFrameLabel(int current, int frames);
std::string AniJiffiesLabel(int jiffies);
std::string AniSizeLabel(int32_t width, int32_t height);

}  // namespace pix::editor
