// The alpha editor opened from the main window's Alpha menu: a 32 x 32
// alpha icon made by ImageMagick and icotool, edited in the grey view and
// saved, reads back through icotool with the painted values; default
// values created for an opaque 16 x 16 icon reach the file as the edge,
// ramp and corner values; Abort changes nothing.
#include <QImage>
#include <gtest/gtest.h>

#include <string>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/menu_keys.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"
#include "tools/frmWyAlpha.h"

using namespace testtools;

namespace {

std::string MakeIcon(const ScratchDir& dir, int size, bool alpha) {
    const std::string png = dir / "in.png", ico = dir / "in.ico";
    const std::string colour = alpha ? "'rgba(0,0,255,0.7843)'" : "'rgb(0,0,255)'";
    if (!RunCmd("convert -size " + std::to_string(size) + "x" + std::to_string(size) + " xc:" + colour +
                " -alpha set PNG32:" + Quote(png)))
        return "";
    if (!RunCmd("icotool -c " + std::string(alpha ? "-b 32 " : "-b 24 ") + "-o " + Quote(ico) + " " + Quote(png)))
        return "";
    return ico;
}

// The saved icon's first image as icotool extracts it.
QImage ReadBack(frmPixolune& w, const ScratchDir& dir) {
    const std::string out = dir / "out.ico";
    EXPECT_TRUE(w.SaveIconFile(out));
    EXPECT_TRUE(RunCmd("icotool -x -o " + Quote(dir / "x.png") + " " + Quote(out)));
    return QImage(QString::fromStdString(dir / "x.png")).convertToFormat(QImage::Format_ARGB32);
}

class MainWindowAlphaEditor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("icotool") || !HaveTool("convert")) GTEST_SKIP() << "icotool missing";
    }
    // A 32-pixel icon with an alpha channel opened in the window, its
    // question answered; false (the test failed) where it could not be made.
    bool OpenAlphaIcon(frmPixolune& w) {
        const std::string ico = MakeIcon(dir, 32, true);
        if (ico.empty()) {
            ADD_FAILURE() << "ImageMagick or icotool could not make the icon";
            return false;
        }
        pix::MsgBoxScript boxes({{"Incoming icon is with Alpha Channel", vbOK}});
        w.OpenFileByPath(ico);
        return true;
    }
    ScratchDir dir;
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowAlphaEditor, GreyViewEditsSavedReadBackByIcotool) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_TRUE(OpenAlphaIcon(w));
    ASSERT_TRUE(w.Workspace().CurrentRecord().HasAlpha);
    d.Menu("mnuAlpha").Click();
    ASSERT_TRUE(d.Menu("mnuAlphaSub", 0).Visible());
    ASSERT_TRUE(d.Menu("mnuAlphaSub", 0).Enabled());

    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        auto& a = static_cast<frmWyAlpha&>(form);
        shown = true;
        pix::test::FormDriver ad(a, false);
        EXPECT_EQ(a.Zoom, 12);
        EXPECT_EQ(gAlphaValues(0, 0), 200);
        a.optEditMode[1].SetValue(true);
        a.cboAlphaValue.SetListIndex(77);
        ad.Stroke("picDisp", {{2, 2}, {14, 2}});          // cells (0, 0) and (1, 0)
        a.cboAlphaValue.SetListIndex(0);
        ad.ClickAt("picDisp", 5 * 12 + 3, 7 * 12 + 3);   // (5, 7) to 0: transparent on save
        pix::MsgBoxScript boxes({{"Update alpha values of current icon in main screen?", vbYes}});
        ad.Click("cmdAlpha(2)");
        EXPECT_TRUE(boxes.done());
    });
    d.Menu("mnuAlphaSub", 0).PerformClick();
    ASSERT_TRUE(shown);
    EXPECT_EQ(pix::editor::PixelAt(*d.Control<pix::forms::PictureBoxControl>("picMask").Surface().Image(), 5, 7), 0xFFFFFFu);

    const QImage back = ReadBack(w, dir);
    ASSERT_EQ(back.width(), 32);
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 77);
    EXPECT_EQ(qAlpha(back.pixel(1, 0)), 77);
    EXPECT_EQ(qAlpha(back.pixel(2, 0)), 200);
    EXPECT_EQ(qAlpha(back.pixel(5, 7)), 0);
    EXPECT_EQ(qBlue(back.pixel(9, 9)), 255);
}

TEST_F(MainWindowAlphaEditor, DefaultValuesOfAnOpaqueIconReachTheFile) {
    const std::string ico = MakeIcon(dir, 16, false);
    ASSERT_FALSE(ico.empty());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(ico);
    ASSERT_FALSE(w.Workspace().CurrentRecord().HasAlpha);

    // Abort first: nothing changes.
    pix::forms::OnNextModalShow([](pix::forms::Form& form) {
        auto& a = static_cast<frmWyAlpha&>(form);
        EXPECT_TRUE(a.fraCreateAlpha.Visible());
        EXPECT_FALSE(a.cmdAlpha[0].Enabled());
        EXPECT_FALSE(a.cmdAlpha[2].Enabled());
        EXPECT_FALSE(a.optEditMode[0].Enabled());
        a.cmdAlpha[3].PerformClick();
    });
    {
        pix::MsgBoxScript boxes({{"Proceed anyway?", vbYes}});
        d.Menu("mnuAlphaSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(w.Workspace().CurrentRecord().HasAlpha);

    pix::forms::OnNextModalShow([](pix::forms::Form& form) {
        auto& a = static_cast<frmWyAlpha&>(form);
        a.cmdAlpha[1].PerformClick();
        EXPECT_TRUE(a.AlphaReady);
        EXPECT_EQ(gAlphaValues(8, 0), 168);
        pix::MsgBoxScript boxes({{"Save newly created alpha values to current icon in main screen?", vbYes}});
        a.cmdAlpha[2].PerformClick();
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(gDialogText, "3");
    });
    {
        pix::MsgBoxScript boxes({{"Proceed anyway?", vbYes}});
        d.Menu("mnuAlphaSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_TRUE(w.Workspace().CurrentRecord().HasAlpha);
    const QImage back = ReadBack(w, dir);
    ASSERT_EQ(back.width(), 16);
    struct Case {
        int x, y, alpha;
    } cases[] = {{8, 0, 168}, {0, 8, 168}, {8, 1, 240}, {8, 8, 255}, {0, 0, 132}, {15, 15, 132}, {15, 0, 96}, {0, 15, 96}};
    for (const Case& c : cases) EXPECT_EQ(qAlpha(back.pixel(c.x, c.y)), c.alpha) << c.x << "," << c.y;
}

// The canvas, the actual-size picture and the mask picture show the pixels
// the editor made transparent as soon as it closes, without a reload.
TEST_F(MainWindowAlphaEditor, SaveAndExitRedrawsTheEditingArea) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_TRUE(OpenAlphaIcon(w));
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        auto& a = static_cast<frmWyAlpha&>(form);
        pix::test::FormDriver ad(a, false);
        a.optEditMode[1].SetValue(true);
        a.cboAlphaValue.SetListIndex(0);
        ad.ClickAt("picDisp", 5 * 12 + 3, 7 * 12 + 3);  // (5, 7) to 0
        pix::MsgBoxScript boxes({{"Update alpha values of current icon in main screen?", vbYes}});
        ad.Click("cmdAlpha(2)");
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(gDialogText, "2");
    });
    pix::test::ChooseByKeys(w, d.Menu("mnuAlpha"), d.Menu("mnuAlphaSub", 0));
    ASSERT_EQ(gDialogText, "2") << "the editor ran from Alt+L and its item";
    auto image = [&](const std::string& name) {
        return d.Control<pix::forms::PictureBoxControl>(name).Surface().Image();
    };
    using pix::editor::PixelAt;
    EXPECT_EQ(PixelAt(*image("picMask"), 5, 7), 0xFFFFFFu) << "the mask picture";
    EXPECT_EQ(PixelAt(*image("picMask"), 9, 9), 0u);
    EXPECT_NE(PixelAt(*image("PicIcon"), 5, 7), PixelAt(*image("PicIcon"), 9, 9)) << "the actual-size picture";
    const int z = gZoomFactor;
    const auto cell = [&](int x, int y) { return PixelAt(*image("picDisp"), x * z + z / 2, y * z + z / 2); };
    EXPECT_NE(cell(5, 7), cell(9, 9)) << "the canvas";
    EXPECT_EQ(cell(5, 7), PixelAt(*image("PicIcon"), 5, 7));
}

// After the Alpha command the colours panel shows the page for the icon as
// it now is, whatever page the user had chosen: the icon turned to 24 bits
// per pixel (blended over silver, more than 16 colours) is drawn from the
// main page.
TEST_F(MainWindowAlphaEditor, ColourPageFollowsTheConvertedIcon) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_TRUE(OpenAlphaIcon(w));
    pix::test::ChooseByKeys(w, d.Menu("mnuPalette"), d.Menu("mnuPaletteSub", 0));
    ASSERT_TRUE(d.Menu("mnuPaletteSub", 0).Checked());
    {
        pix::MsgBoxScript boxes({{"24 BPP", vbYes}});
        pix::test::ChooseByKeys(w, d.Menu("mnuAlpha"), d.Menu("mnuAlphaSub", 1));
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(w.Workspace().CurrentRecord().HasAlpha);
    EXPECT_TRUE(d.Menu("mnuPaletteSub", 1).Checked());
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraOfColorPanel", 1).Visible());
}

}  // namespace
