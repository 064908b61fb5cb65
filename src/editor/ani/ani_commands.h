// The enabling rule of the animated-cursor panel's commands (the `cmdANI`
// buttons, index = command number) and the state of its Test button.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pix::editor {

constexpr int kAniCommandCount = 24;  // commands 0..23

struct AniCommandState {
    std::array<bool, kAniCommandCount> enabled{};
    std::string testCaption = "Test";  // "Test" or "Stop"
    bool timerOn = false;              // the playback timer
    bool testPlaying = false;
    bool clearTestPicture = false;     // the test picture must be cleared

    AniCommandState();  // the panel at load: 0..5, 7 and 21 enabled
};

// Switches the file commands (Save, the two Set buttons, properties); when
// disabling, also stops a running test.
void EnableANIFileCommands(AniCommandState& s, bool enabled);

// Stops test playback and disables the Test button.
void StopANITest(AniCommandState& s);

// Applies the rule for `frames` frames, the current frame `current` (1..N)
// and the session kind (0 none, 1 New, 2 opened).
void UpdateANICommands(AniCommandState& s, int sessionKind, int frames, int current);

// Test/Stop: the message to show instead ("" when none). With fewer than
// two frames playback does not start.
std::string ToggleANITest(AniCommandState& s, int frames);

}  // namespace pix::editor
