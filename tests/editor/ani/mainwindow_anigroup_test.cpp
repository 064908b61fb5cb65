// An animated cursor with two cursor groups per frame (32 x 32 and 48 x 48,
// frames made by icotool) opened on the animated-cursor screen of the window
// as the program builds it: the cursor-group choice comes up, and the screen
// opens the group chosen there, or nothing when the choice is aborted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "animation/clsWyCurANI.h"
#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/screen.h"
#include "support/anitools.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"

namespace {

namespace fs = std::filesystem;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

class MainWindowAniGroup : public ::testing::Test {
protected:
    void SetUp() override {
        if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert"))
            GTEST_SKIP() << "icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir("anigroup-window");
        gTempFolder = dir_.string() + "/";
        ani_ = dir_ / "two groups.ani";
        // Frame f: a 32 x 32 picture of colour f, then a 48 x 48 one of colour f + 1.
        ASSERT_TRUE(anitest::MakeGroupedAni(dir_, ani_, 3, {32, 48}));
    }
    void TearDown() override {
        gTempFolder = savedTemp_;
        gDialogText = "";
        gDialogMode = 0;
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir_, ani_;
    std::string savedTemp_ = gTempFolder;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowAniGroup, TheScreenOpensTheGroupChosenInTheManager) {
    struct Case {
        const char* name;
        int line;  // the line chosen; -1: Abort
        int side;  // the frames opened; 0 none
        uint32_t firstFrameBgr;  // colour of frame 1 inside its block
    } cases[] = {
        {"the second group", 1, 48, 0xFF0000},  // blue
        {"the first group", 0, 32, 0x0000FF},   // red
        {"abort", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        d.Menu("mnuANIcursorSub", 0).PerformClick();
        std::vector<std::string> lines;
        bool shown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            shown = true;
            EXPECT_EQ(gDialogMode, 5);
            EXPECT_EQ(gFileSpec, ani_.string());
            EXPECT_TRUE(m.picContainer[5].Visible());
            for (int i = 0; i < m.lisANI.ListCount(); ++i) lines.push_back(m.lisANI.List(i));
            if (c.line < 0) {
                m.cmdClose[2].PerformClick();
            } else {
                m.lisANI.SetListIndex(c.line);
                m.cmdANIselect.PerformClick();
            }
        });
        DialogScript files({DialogAnswer::FileChosen(ani_.string())});
        d.Control<pix::forms::CommandButton>("cmdANI", 5).PerformClick();
        EXPECT_TRUE(files.done());
        EXPECT_TRUE(shown);
        EXPECT_EQ(lines, (std::vector<std::string>{"Ref 1  \t32 x 32", "Ref 2  \t48 x 48"}));
        if (c.side == 0) {
            EXPECT_EQ(w.GetAniFrames().FrameCount(), 0);
            EXPECT_EQ(w.GetAniFilePath(), "");
        } else {
            ASSERT_EQ(w.GetAniFrames().FrameCount(), 3);
            EXPECT_EQ(w.GetAniFilePath(), ani_.string());
            EXPECT_EQ(w.GetAniFrames().FrameWidth, c.side);
            EXPECT_EQ(w.GetAniFrames().FrameHeight, c.side);
            for (int f = 1; f <= 3; ++f) {
                EXPECT_EQ(w.GetAniFrames().AniFrameImages[f]->width, c.side) << f;
                EXPECT_EQ(w.GetAniFrames().AniFrameImages[f]->height, c.side) << f;
            }
            const uint8_t* p = w.GetAniFrames().AniFrameImages[1]->pixel(10, 10);
            EXPECT_EQ(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]), c.firstFrameBgr);
            EXPECT_EQ(d.Control<pix::forms::Label>("lblANIsize").Caption(),
                      "Actual: " + std::to_string(c.side) + " x " + std::to_string(c.side));
        }
        w.Unload();
    }
}

// Frames that list their sizes in different orders: frame 3 holds 16, 32
// and 48 px images, the others 32 and 48 px. Each group offered opens, every
// frame taken by the group's size, on the screen and in the group the
// extractor writes.
TEST_F(MainWindowAniGroup, AGroupIsTakenByItsSizeWhereverAFrameListsIt) {
    // The 32 px images red, the 48 px ones blue, the 16 px one lime.
    const fs::path mixed = dir_ / "mixed order.ani";
    {
        const auto picture = [&](int side, int k) {
            const fs::path png = dir_ / ("mixed" + std::to_string(side) + ".png");
            EXPECT_TRUE(anitest::MakePicture(png, side, k));
            return " -b 32 " + icotest::Q(png);
        };
        const std::string p16 = picture(16, 2), p32 = picture(32, 0), p48 = picture(48, 1);
        std::vector<anitest::Bytes> icons;
        for (int f = 0; f < 3; ++f) {
            const fs::path cur = dir_ / ("mixed" + std::to_string(f) + ".cur");
            ASSERT_TRUE(anitest::IcoTool(cur, "--cursor --hotspot-x=1 --hotspot-y=1" +
                                                  (f == 2 ? p16 + p32 + p48 : p32 + p48)));
            icons.push_back(anitest::Chunk("icon", anitest::ReadAll(cur)));
        }
        anitest::WriteAll(mixed, anitest::Riff({anitest::Anih(3, 3, 6, 1), anitest::List("fram", icons)}));
        // As icotool lists them: frame 3's 32 px image is its second.
        ASSERT_EQ(anitest::ImagesOf(anitest::FrameFiles(anitest::ReadAll(mixed))[2]).at(1).entry[0], 32);
    }
    struct Case {
        int line, side;
        uint32_t bgr;  // every frame's colour inside its block
    } cases[] = {{0, 32, 0x0000FF}, {1, 48, 0xFF0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("group of " + std::to_string(c.side) + " px");
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        d.Menu("mnuANIcursorSub", 0).PerformClick();
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            m.lisANI.SetListIndex(c.line);
            m.cmdANIselect.PerformClick();
        });
        {
            pix::MsgBoxScript none;
            DialogScript files({DialogAnswer::FileChosen(mixed.string())});
            d.Control<pix::forms::CommandButton>("cmdANI", 5).PerformClick();
            EXPECT_TRUE(files.done());
            EXPECT_TRUE(none.done()) << "nothing refused";
        }
        ASSERT_EQ(w.GetAniFrames().FrameCount(), 3);
        EXPECT_EQ(w.GetAniFrames().FrameWidth, c.side);
        for (int f = 1; f <= 3; ++f) {
            const auto& image = *w.GetAniFrames().AniFrameImages[f];
            ASSERT_EQ(image.width, c.side) << f;
            const uint8_t* p = image.pixel(6, 6);
            EXPECT_EQ(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]), c.bgr) << "frame " << f;
        }
        w.Unload();

        // The group cut out of the file: one image of the group's size a frame.
        const fs::path cut = dir_ / ("group" + std::to_string(c.side) + ".ani");
        clsWyCurANI reader;
        int32_t group = c.line;
        ASSERT_TRUE(reader.ExtractGroup(cut.string(), mixed.string(), group)) << reader.Reason();
        const std::vector<anitest::Bytes> frames = anitest::FrameFiles(anitest::ReadAll(cut));
        ASSERT_EQ(frames.size(), 3u);
        for (const anitest::Bytes& frame : frames) {
            const auto images = anitest::ImagesOf(frame);
            ASSERT_EQ(images.size(), 1u);
            EXPECT_EQ(images[0].entry[0], c.side);
        }
    }
}

}  // namespace
