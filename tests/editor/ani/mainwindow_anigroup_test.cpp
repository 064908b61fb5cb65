// An animated cursor with two cursor groups per frame (32 x 32 and 48 x 48,
// frames made by icotool) opened on the animated-cursor screen of the window
// as the program builds it: the cursor-group choice comes up, and the screen
// opens the group chosen there, or nothing when the choice is aborted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/screen.h"
#include "support/anitools.h"
#include "support/formdriver.h"
#include "support/icotools.h"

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

}  // namespace
