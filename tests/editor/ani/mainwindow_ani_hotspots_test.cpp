// The hot spots of an animation's frames through a save on the
// animated-cursor screen, in the window built as the program builds it: an
// animation whose frames (cursors made by icotool) have hot spots of their
// own keeps each kept frame's hot spot when frames are added or removed,
// read back from the saved bytes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "animation/ani_format.h"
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

    // Opens `ani`, its boxes answered: the frames then on the screen.
    int Open(const std::string& ani) {
        MsgBoxScript quiet;
        W().OpenFileByPath(ani);
        return W().GetAniFrames().FrameCount();
    }
    // Saves the animation as `ani` through the screen's Save, its two boxes answered.
    void SaveAs(const std::string& ani) {
        MsgBoxScript boxes({{"Ready to save ANI file?", vbYes}, {"Saved successfully to ", vbOK}});
        DialogScript files({DialogAnswer::FileChosen(ani)});
        Cmd(6).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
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
        ASSERT_EQ(Open(source), 3);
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
        SaveAs(saved);
        EXPECT_EQ(SavedHotSpots(saved), c.saved);
        anitest::CloseScreen(D(), W().GetAniModified());
    }
}

// The rate and hot-spot lists show the selected frame's own rate and hot
// spot; a Set that
// gives one hot spot (or one rate) to frames that have their own says which
// frames have which and defaults to No; No keeps each frame's, Yes gives
// every frame the one chosen. Read back from the saved bytes.
TEST_F(MainWindowAniHotSpots, SetOverFramesOfTheirOwnSaysSoAndDefaultsToNo) {
    if (IsSkipped()) return;
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const std::string source = (dir_ / "own spots.ani").string();
    ASSERT_TRUE(MakeAnimation(source));
    auto& xs = D().Control<pix::forms::ComboBox>("cboANI", 1);
    auto& ys = D().Control<pix::forms::ComboBox>("cboANI", 2);
    auto& rates = D().Control<pix::forms::ComboBox>("cboANI", 0);
    const auto rateOf = [](const std::string& ani) {
        ani::AniLayout layout;
        EXPECT_TRUE(ani::ParseAni(anitest::ReadAll(ani), layout));
        return layout.rates;
    };
    struct Case {
        const char* name;
        int command;  // 9 the hot spot, 8 the rate of every frame
        int answer;
        std::vector<std::string> says;  // "" none: the plain question, Yes its default
        HotSpots spots;                 // saved
        std::vector<uint32_t> rates;    // saved
    };
    const std::vector<uint32_t> ownRates = {6, 20, 6};
    const Case cases[] = {
        {"the hot spot, No", 9, vbNo,
         {"Reset hotspot [x, y] position for frames?", "frame 1 at [5, 6]", "frame 2 at [3, 4]", "frame 3 at [10, 11]",
          "Yes gives all 3 frames [7, 4], in place of their own."},
         kMade, ownRates},
        {"the hot spot, Yes", 9, vbYes, {"frame 2 at [3, 4]"}, {{7, 4}, {7, 4}, {7, 4}}, ownRates},
        {"the rate, No", 8, vbNo,
         {"Reset speed interval(s) for frame(s)?", "frames 1 and 3 at 6 jiffies", "frame 2 at 20 jiffies",
          "Yes gives all 3 frames 9 jiffies, in place of their own."},
         kMade, ownRates},
        {"the rate, Yes", 8, vbYes, {"frame 2 at 20 jiffies"}, kMade, {9, 9, 9}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Open(source), 3);
        anitest::SetFrameJiffies(D(), 2, 20);
        // Each frame chosen on the film shows its own rate and hot spot in the lists.
        for (int f : {3, 1, 2, 1}) {
            D().ClickAt("picFilm", 30, 50 * (f - 1) + 25);
            EXPECT_EQ(rates.Text(), std::to_string(ownRates[f - 1])) << "frame " << f;
            EXPECT_EQ(xs.Text(), std::to_string(kMade[f - 1].first)) << "frame " << f;
            EXPECT_EQ(ys.Text(), std::to_string(kMade[f - 1].second)) << "frame " << f;
        }
        // Frame 2: x 7 (its y 4 stays), a rate of 9 for every frame.
        D().ClickAt("picFilm", 30, 50 + 25);
        xs.SetListIndex(7);
        D().Control<pix::forms::CheckBox>("ckbJIFSinglely").SetValue(0);
        rates.SetListIndex(8);
        {
            MsgBoxScript boxes({{c.command == 9 ? "Reset hotspot" : "Reset speed", c.answer}});
            if (c.answer == vbYes) boxes.expect({c.command == 9 ? "Hotspot set for all frames" : "Jiffies set for all frames", vbOK});
            Cmd(c.command).PerformClick();
            EXPECT_TRUE(boxes.done());
            ASSERT_FALSE(boxes.shown().empty());
            const pix::ShownBox& q = boxes.shown()[0];
            for (const std::string& part : c.says) EXPECT_NE(q.prompt.find(part), std::string::npos) << q.prompt;
            EXPECT_EQ(q.buttons & vbDefaultButton2, vbDefaultButton2) << "No is the default";
        }
        // No: the lists show frame 2's own hot spot again.
        if (c.command == 9 && c.answer == vbNo) {
            EXPECT_EQ(xs.Text(), "3");
            EXPECT_EQ(ys.Text(), "4");
        }
        const std::string saved = (dir_ / ("set" + std::to_string(++n) + ".ani")).string();
        SaveAs(saved);
        EXPECT_EQ(SavedHotSpots(saved), c.spots);
        EXPECT_EQ(rateOf(saved), c.rates);
        anitest::CloseScreen(D(), W().GetAniModified());
    }
    // Frames of one hot spot: the plain question, Yes its default.
    Open((dir_ / "set2.ani").string());
    xs.SetListIndex(1);
    {
        MsgBoxScript boxes({{"Reset hotspot [x, y] position for frames?", vbYes}, {"Hotspot set for all frames", vbOK}});
        Cmd(9).PerformClick();
        EXPECT_TRUE(boxes.done());
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown()[0].prompt, "Reset hotspot [x, y] position for frames?");
        EXPECT_EQ(boxes.shown()[0].buttons & vbDefaultButton2, 0);
    }
    EXPECT_EQ(W().GetAniFrames().AniFrameRecords[2].HotSpotX, 1);
    anitest::CloseScreen(D(), W().GetAniModified());
}

}  // namespace anihotspots
