// The hot spots of an animation's frames through a save on the
// animated-cursor screen, in the window built as the program builds it: an
// animation whose frames (cursors made by icotool) have hot spots of their
// own keeps each kept frame's hot spot when frames are added or removed,
// read back from the saved bytes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/ani_screen_tools.h"
#include "support/anitools.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace anihotspots {

using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
namespace fs = std::filesystem;
using HotSpots = std::vector<std::pair<int, int>>;

// Frame f's hot spot in the file made below.
const HotSpots kMade = {{5, 6}, {3, 4}, {10, 11}};

class MainWindowAniHotSpots : public roadtest::ProgramWithIcons {
protected:
    MainWindowAniHotSpots() : ProgramWithIcons("ani-hotspots") {}

    // Three 32 x 32 cursor frames with the hot spots of kMade.
    bool MakeAnimation(const std::string& ani) {
        std::vector<anitest::Bytes> icons;
        for (size_t f = 0; f < kMade.size(); ++f) {
            const fs::path png = dir_ / ("hot" + std::to_string(f) + ".png");
            const fs::path cur = dir_ / ("hot" + std::to_string(f) + ".cur");
            if (!anitest::MakePicture(png, 32, static_cast<int>(f))) return false;
            if (!anitest::IcoTool(cur, "--cursor --hotspot-x=" + std::to_string(kMade[f].first) +
                                           " --hotspot-y=" + std::to_string(kMade[f].second) + " -b 32 " +
                                           icotest::Q(png)))
                return false;
            icons.push_back(anitest::Chunk("icon", anitest::ReadAll(cur)));
        }
        anitest::WriteAll(ani, anitest::Riff({anitest::Anih(3, 3, 6, 1), anitest::List("fram", icons)}));
        return true;
    }

    HotSpots SavedHotSpots(const std::string& ani) {
        HotSpots out;
        for (const anitest::Bytes& frame : anitest::FrameFiles(anitest::ReadAll(ani))) {
            const std::vector<anitest::FileImage> images = anitest::ImagesOf(frame);
            if (images.size() != 1 || frame[2] != 2) return {};
            out.emplace_back(images[0].hotX(), images[0].hotY());
        }
        return out;
    }

    pix::forms::CommandButton& Cmd(int i) { return D().Control<pix::forms::CommandButton>("cmdANI", i); }
};

TEST_F(MainWindowAniHotSpots, KeptFramesKeepTheirOwnHotSpotsWhenFramesAreAddedOrRemoved) {
    if (IsSkipped()) return;
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const std::string source = (dir_ / "hot spots.ani").string();
    ASSERT_TRUE(MakeAnimation(source));
    struct Case {
        const char* name;
        int frame;    // the frame clicked on the film strip
        int command;  // then this command (13 a blank frame after it, 15 Delete); 0 the rate of frame 2
        HotSpots saved;
    } cases[] = {
        {"frame 2 removed", 2, 15, {{5, 6}, {10, 11}}},
        {"frame 1 removed", 1, 15, {{3, 4}, {10, 11}}},
        // The new frame takes the hot spot of the frame before it.
        {"a frame added after frame 2", 2, 13, {{5, 6}, {3, 4}, {3, 4}, {10, 11}}},
        {"a frame added after frame 3", 3, 13, {{5, 6}, {3, 4}, {10, 11}, {10, 11}}},
        {"a rate changed", 2, 0, kMade},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            MsgBoxScript quiet;
            W().OpenFileByPath(source);
        }
        ASSERT_EQ(W().GetAniFrames().FrameCount(), 3);
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(W().GetAniFrames().AniFrameRecords[f].HotSpotX, kMade[f].first) << "read, frame " << f + 1;
            EXPECT_EQ(W().GetAniFrames().AniFrameRecords[f].HotSpotY, kMade[f].second) << "read, frame " << f + 1;
        }
        if (c.command) {
            D().ClickAt("picFilm", 30, 50 * (c.frame - 1) + 25);
            Cmd(c.command).PerformClick();
        } else {
            anitest::SetFrameJiffies(D(), c.frame, 20);
        }
        const std::string saved = (dir_ / ("saved" + std::to_string(++n) + ".ani")).string();
        {
            MsgBoxScript boxes({{"Ready to save ANI file?", vbYes}, {"Saved successfully to ", vbOK}});
            DialogScript files({DialogAnswer::FileChosen(saved)});
            Cmd(6).PerformClick();
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(SavedHotSpots(saved), c.saved);
        anitest::CloseScreen(D(), W().GetAniModified());
    }
}

}  // namespace anihotspots
