// The animated-cursor panel's enabling rule and its Test/Stop button.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/ani/ani_commands.h"

using namespace pix::editor;

namespace {
// Collects the enabled indexes of from..to, both ends included. Comparing the whole set with a
// row's `want` catches a command wrongly on as well as one wrongly off.
std::set<int> EnabledIn(const AniCommandState& s, int from, int to) {
    std::set<int> out;
    for (int i = from; i <= to; ++i)
        if (s.enabled[i]) out.insert(i);
    return out;
}
}  // namespace

TEST(AniCommands, MovingAndSteppingFollowThePlaceOfTheCurrentFrame) {
    struct Case {
        const char* name;
        int kind, frames, current;
        std::set<int> want;  // enabled among 9..23
    } cases[] = {
        {"frame 1 of 1", 1, 1, 1, {9, 11, 12, 13, 14, 15, 16, 21, 23}},
        {"frame 3 of 5", 2, 5, 3, {9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"frame 5 of 5", 2, 5, 5, {9, 11, 12, 13, 14, 15, 16, 17, 19, 21, 22, 23}},
        {"frame 1 of 5", 1, 5, 1, {9, 11, 12, 13, 14, 15, 16, 18, 20, 21, 22, 23}},
        {"no animation", 0, 0, 0, {21}},
        {"a session without frames", 2, 0, 0, {21, 23}},
    };
    for (const Case& c : cases) {
        AniCommandState s;
        // Kinds 1 and 2 count as an open session and kind 0 as none. The file commands are set
        // first, then the update narrows them by frame count and place: frame 5 of 5 loses 18 and
        // 20, frame 1 of 5 loses 17 and 19.
        const bool session = c.kind == 1 || c.kind == 2;
        EnableANIFileCommands(s, session);
        UpdateANICommands(s, c.kind, c.frames, c.current);
        EXPECT_EQ(EnabledIn(s, 9, 23), c.want) << c.name;
        EXPECT_EQ(EnabledIn(s, 0, 8).count(6), session ? 1u : 0u) << c.name << ": Save";
        for (int always : {0, 1, 2, 3, 4, 5, 7}) EXPECT_TRUE(s.enabled[always]) << c.name << " " << always;
        EXPECT_FALSE(s.enabled[10]) << c.name;
    }
}

TEST(AniCommands, TestStartsOnlyWithTwoFramesAndEveryStopClearsIt) {
    struct Case {
        const char* name;
        int frames;
        std::string message;
        bool playing;
    } cases[] = {
        {"one frame", 1, "As there is only a single frame, animation not feasible.", false},
        {"two frames", 2, "", true},
    };
    for (const Case& c : cases) {
        AniCommandState s;
        EnableANIFileCommands(s, true);
        UpdateANICommands(s, 1, c.frames, 1);
        EXPECT_EQ(s.enabled[22], c.frames > 1) << c.name;
        // The toggle is called even where command 22 is disabled, so the refusal for a single
        // frame has to come from ToggleANITest's own count and must leave the playing flag and
        // timer off.
        EXPECT_EQ(ToggleANITest(s, c.frames), c.message) << c.name;
        EXPECT_EQ(s.testPlaying, c.playing) << c.name;
        EXPECT_EQ(s.timerOn, c.playing) << c.name;
        EXPECT_EQ(s.testCaption, c.playing ? "Stop" : "Test") << c.name;
    }

    // The ways a running test stops.
    struct Stop {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*stop)(AniCommandState&);
        bool testEnabledAfter;
    } stops[] = {
        {"Test again", [](AniCommandState& s) { ToggleANITest(s, 2); }, true},
        {"StopANITest", [](AniCommandState& s) { StopANITest(s); }, false},
        {"file commands off", [](AniCommandState& s) { EnableANIFileCommands(s, false); }, true},
        {"no frame left", [](AniCommandState& s) { UpdateANICommands(s, 1, 0, 0); }, false},
    };
    for (const Stop& st : stops) {
        AniCommandState s;
        EnableANIFileCommands(s, true);
        UpdateANICommands(s, 1, 2, 1);
        // The test must really be running here; otherwise the checks that it stopped would hold
        // without any stop.
        ASSERT_EQ(ToggleANITest(s, 2), "");
        st.stop(s);
        EXPECT_FALSE(s.testPlaying) << st.name;
        EXPECT_FALSE(s.timerOn) << st.name;
        EXPECT_EQ(s.testCaption, "Test") << st.name;
        EXPECT_TRUE(s.clearTestPicture) << st.name;
        // Stopping and enabling are separate: toggling again leaves 22 enabled for another start,
        // while StopANITest and an update to zero frames leave it disabled.
        EXPECT_EQ(s.enabled[22], st.testEnabledAfter) << st.name;
    }
}
