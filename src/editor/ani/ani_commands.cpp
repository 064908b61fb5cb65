/*
 * Decides which of the panel's commands are enabled and drives the two-state Test button, all in a
 * plain state that the caller passes in and reads back. The button's caption doubles as the
 * playing flag: ToggleANITest branches on it, and each path that stops playback goes through
 * StopPlayback, which puts the caption back to "Test".
 */
#include "editor/ani/ani_commands.h"

namespace pix::editor {

AniCommandState::AniCommandState() {
    for (int i : {0, 1, 2, 3, 4, 5, 7, 21}) enabled[i] = true;
}

namespace {
void StopPlayback(AniCommandState& s) {
    s.testCaption = "Test";
    s.timerOn = false;
    s.testPlaying = false;
    s.clearTestPicture = true;
}
}  // namespace

void EnableANIFileCommands(AniCommandState& s, bool enabled) {
    for (int i : {6, 8, 9, 23}) s.enabled[i] = enabled;
    if (!enabled) StopPlayback(s);
}

void StopANITest(AniCommandState& s) {
    StopPlayback(s);
    s.enabled[22] = false;
}

void UpdateANICommands(AniCommandState& s, int sessionKind, int frames, int current) {
    if ((sessionKind != 1 && sessionKind != 2) || frames == 0) {
        StopANITest(s);
        for (int i = 9; i <= 20; ++i) s.enabled[i] = false;
        return;
    }
    s.enabled[21] = true;
    s.enabled[23] = true;
    s.enabled[22] = frames > 1;
    s.enabled[10] = false;
    for (int i = 11; i <= 16; ++i) s.enabled[i] = true;
    // On frame 1 of 3, 17 and 19 are off while 18 and 20 are on; on frame 3 it is the reverse.
    const bool up = frames >= 2 && current != 1;
    s.enabled[17] = s.enabled[19] = up;
    const bool down = current != frames && frames > 1;
    s.enabled[18] = s.enabled[20] = down;
}

std::string ToggleANITest(AniCommandState& s, int frames) {
    if (s.testCaption != "Stop") {
        if (frames < 2) return "As there is only a single frame, animation not feasible.";
        s.testCaption = "Stop";
        s.timerOn = true;
        s.testPlaying = true;
        return "";
    }
    StopPlayback(s);
    return "";
}

}  // namespace pix::editor
