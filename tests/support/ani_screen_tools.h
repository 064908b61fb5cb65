// Helpers for the tests of the main window's animated-cursor screen: an
// animation file of plain frames, and a frame's rate set through the
// screen's own controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/ani/ani_frame_store.h"
#include "editor/ani/ani_save.h"
#include "platform/forms/forms.h"
#include "platform/msgbox.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"

namespace anitest {

// Writes `frames` 32 x 32 frames of colours of their own, each shown for
// `jiffies`, with the program's writer.
inline bool WriteAniOfColours(const std::string& path, int frames, int16_t jiffies) {
    pix::editor::AniFrameStore s;
    s.FrameWidth = s.FrameHeight = 32;
    s.AniFrameRecords.clear();
    for (int k = 1; k <= frames; ++k) {
        const auto level = static_cast<uint8_t>(40 * k);
        s.AniFrameImages.push_back(pix::editor::MakeFilledAniPicture(32, 32, level, 0, 255 - level));
        s.AniFrameMasks.push_back(pix::editor::MakeFilledAniPicture(32, 32, 0, 0, 0));
        s.AniFrameAlphas.push_back(pix::editor::MakeFilledAniPicture(32, 32, 255, 255, 255));
        s.AniFrameRecords.push_back(pix::editor::AniFrameRecord{24, jiffies, 0, 0, 0});
    }
    return pix::editor::SaveAniFrames(s, path, "", "").ok();
}

// Frame `frame` (1-based) chosen on the film strip and given `jiffies`
// (1 .. 90) alone, as the user does it: the frame's cell clicked, "set
// singly" checked, the rate chosen and the Set button answered Yes.
inline void SetFrameJiffies(pix::test::FormDriver& d, int frame, int jiffies) {
    d.ClickAt("picFilm", 30, 50 * (frame - 1) + 25);
    d.Control<pix::forms::CheckBox>("ckbJIFSinglely").SetValue(1);
    d.Control<pix::forms::ComboBox>("cboANI", 0).SetListIndex(jiffies - 1);
    pix::MsgBoxScript boxes(
        {{"Reset speed interval(s) for frame(s)?", vbYes}, {"Jiffies set frame " + std::to_string(frame), vbOK}});
    d.Control<pix::forms::CommandButton>("cmdANI", 8).PerformClick();
    EXPECT_TRUE(boxes.done()) << "frame " << frame;
}

// The animation closed as the user closes it, with the screen's Close
// button; `unsaved` (the animation holds unsaved work) answers Yes to the
// frames question, which is asked then only.
inline void CloseScreen(pix::test::FormDriver& d, bool unsaved) {
    pix::MsgBoxScript boxes;
    if (unsaved) boxes.expect({"Close the animation without saving its frames to a file?", vbYes});
    d.Control<pix::forms::CommandButton>("cmdANI", 7).PerformClick();
    EXPECT_TRUE(boxes.done());
}

}  // namespace anitest
