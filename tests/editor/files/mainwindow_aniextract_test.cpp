// Extract > Extract Cursors From ANI opens the frame extractor; the frame
// chosen there with Select lands in the current container as a cursor and
// the temporary file goes. The animated cursor is wx3.2-examples'
// hourglass.ani; the frame is compared with icotool's reading of it.
#include <gtest/gtest.h>

#include <filesystem>

#include "animation/frmWyAniExtract.h"
#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"

namespace {

namespace fs = std::filesystem;

TEST(MainWindowAniExtract, SelectedFrameLoadsIntoTheCurrentContainer) {
    const std::string ani = "/usr/share/doc/wx3.2-examples/examples/samples/animate/hourglass.ani";
    if (!fs::exists(ani)) GTEST_SKIP() << "wx3.2-examples not installed";
    if (!icotest::HaveTool("icotool")) GTEST_SKIP() << "icotool missing";
    const fs::path dir = icotest::ScratchDir("mainwindow-aniextract");
    const std::string savedTemp = gTempFolder;
    gTempFolder = dir.string() + "/";
    {
        pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        pix::test::FormDriver d(w);
        ASSERT_TRUE(d.Menu("mnuExtractSub", 3).Visible());
        d.Control<pix::forms::PictureBoxControl>("picPanelShow", 2).Click();
        std::string handedBack;
        pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
            auto& x = dynamic_cast<frmWyAniExtract&>(form);
            pix::test::FormDriver dx(x, false);
            pix::test::DialogScript open({pix::test::DialogAnswer::FileChosen(ani)});
            dx.Click("cmdOpenANI");
            x.cboFrame.SetListIndex(6);
            // The frame as Extract writes it, for icotool to read.
            {
                pix::test::DialogScript save({pix::test::DialogAnswer::FileChosen((dir / "frame7.cur").string())});
                pix::MsgBoxScript boxes({{"saved", vbOK}});
                dx.Click("cmdExtractSingle");
            }
            dx.Click("cmdSelect");
            handedBack = gDialogText;
            EXPECT_FALSE(x.IsLoaded()) << "closed once the frame is loaded";
        });
        d.Menu("mnuExtractSub", 3).PerformClick();
        // A name of its own in the temporary folder, gone once loaded.
        EXPECT_EQ(handedBack.rfind(dir.string() + "/tmpExtractAni-", 0), 0u) << handedBack;
        EXPECT_EQ(handedBack.substr(handedBack.size() - 4), ".cur");
        EXPECT_FALSE(fs::exists(handedBack));
        std::string listing;
        ASSERT_EQ(icotest::Shell("icotool -l " + icotest::Q(dir / "frame7.cur"), &listing), 0);
        const ContainerRecord& r = w.Workspace().Record(2);
        EXPECT_TRUE(r.HasIcon);
        EXPECT_TRUE(r.IsCursor);
        EXPECT_EQ(r.Source, "ANI frame");
        EXPECT_EQ(r.FileSpec, "(Extracted from ANI)");
        EXPECT_NE(listing.find("--hotspot-x=" + std::to_string(r.HotspotX) + " "), std::string::npos) << listing;
        EXPECT_NE(listing.find("--hotspot-y=" + std::to_string(r.HotspotY)), std::string::npos) << listing;
        EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), "FromAni");
    }
    gTempFolder = savedTemp;
    fs::remove_all(dir);
}

}  // namespace
