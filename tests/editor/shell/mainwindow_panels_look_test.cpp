// The look of the main window's side panels and of the screen-capture
// overlay it opens: with a 32 x 32 icon with alpha open, every side panel
// (shown by its own command where the window has one, else by the panel
// switch) fits its texts in the font in force; the overlay shows the
// window's still with the capture frame and no text. With
// PIX_SCREENSHOT_DIR set the panels a command shows are kept as
// frmPixolune_panel<N>_<name>.png, the overlay as frmWyCapture.png.
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

#include "app/basWyGlobals.h"
#include "editor/files/frmWyCapture.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/forms/commondlg.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"

using namespace fixtures20;
using pix::test::FormDriver;

namespace {

class MainWindowPanelsLook : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir("panelslook");
        ico_ = dir_ / "a32.ico";
        ASSERT_TRUE(MakePng(dir_ / "a32.png", 32, 32, "alpha"));
        ASSERT_TRUE(IcoCreate(ico_, "-b 32 " + Q(dir_ / "a32.png")));
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // The window with the icon open in container 1.
    void Open(frmPixolune& w) {
        pix::MsgBoxScript none;
        ASSERT_TRUE(w.LoadIconFile(ico_.string(), false, false, 1, false));
        ASSERT_TRUE(w.Workspace().CurrentRecord().InEditingArea);
        ASSERT_TRUE(w.Workspace().CurrentRecord().HasAlpha);
    }
    fs::path dir_, ico_;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowPanelsLook, EverySidePanelFitsItsTexts) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    Open(w);
    // A few strokes of the pencil: the undo viewer has levels to show.
    auto strokes = [&] {
        const int z = gZoomFactor;
        d.Click("imgTool(0)");
        for (int i = 0; i < 3; ++i) d.Stroke("picDisp", {{(4 + i) * z + z / 2, 20 * z + z / 2}});
        ASSERT_GE(w.Workspace().Undo().UndoCount(), 2);
    };
    struct Case {
        int panel;
        const char* name;
        std::function<void()> show;  // null: the panel switch
    } cases[] = {
        {1, "iconslist", nullptr},
        {2, "saveascursor",
         [&] {
             d.Menu("mnuFile").Click();
             d.Menu("mnuFileSub", 13).Click();
         }},
        {3, "print",
         [&] {
             std::vector<std::string> printers{"Office laser"};
             pix::SetInstalledPrintersOverride(&printers);
             d.Menu("mnuFile").Click();
             d.Menu("mnuFileSubPrintSub", 0).PerformClick();
             pix::SetInstalledPrintersOverride(nullptr);
         }},
        {4, "rotate",
         [&] {
             d.Menu("mnuRotate").Click();
             d.Menu("mnuRotateSub", 5).PerformClick();
         }},
        {5, "undos",
         [&] {
             strokes();
             w.ShowAvailableUndos();
         }},
        {6, "preview",
         [&] {
             d.Menu("mnuInquiry").Click();
             d.Menu("mnuInquirySub", 9).PerformClick();
         }},
        {6, "alphaeffects",
         [&] {
             d.Menu("mnuInquiry").Click();
             d.Menu("mnuInquirySub", 10).PerformClick();
         }},
        {8, "circleborder",
         [&] {
             gGdipAvailable = true;
             d.Menu("mnuEffectsSub", 0).PerformClick();
         }},
        {9, "sphere", [&] { d.Menu("mnuEffectsSub", 1).PerformClick(); }},
        {10, "buttonize", [&] { d.Menu("mnuEffectsSub", 3).PerformClick(); }},
        {11, "gradient", [&] { d.Menu("mnuEffectsSub", 4).PerformClick(); }},
        {12, "brightness", [&] { d.Menu("mnuEffectsSub", 6).PerformClick(); }},
        {13, "sharpensoften", [&] { d.Menu("mnuEffectsSub", 7).PerformClick(); }},
        {14, "shades_cast", [&] { d.Menu("mnuEffectsSub", 14).PerformClick(); }},
        {14, "shades_shadowed",
         [&] {
             pix::MsgBoxScript yes({{"Proceed anyway?", vbYes}});
             d.Menu("mnuEffectsSub", 12).PerformClick();
         }},
        {15, "disabledbutton", [&] { d.Menu("mnuEffectsSub", 18).PerformClick(); }},
        {16, "shiftimage", [&] { d.Menu("mnuEffectsSub", 22).PerformClick(); }},
        {17, "reducecolors",
         [&] {
             // The reduction refuses an icon with alpha: shown for the icon's colours alone.
             ContainerRecord& r = w.Workspace().CurrentRecord();
             r.HasAlpha = false;
             d.Menu("mnuEffectsSub3", 1).PerformClick();
             r.HasAlpha = true;
         }},
        {18, "resize", [&] { d.Menu("mnuEffectsSub", 24).PerformClick(); }},
    };
    for (const Case& c : cases) {
        const std::string shot = "frmPixolune_panel" + std::to_string(c.panel) + "_" + c.name;
        SCOPED_TRACE(shot);
        w.ShowPanel(0);
        if (c.show)
            c.show();
        else
            w.ShowPanel(c.panel);
        FormDriver::ProcessEvents();
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", c.panel).Visible());
        const std::vector<std::string> clipped = pix::test::ClippedTexts(w.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        // A panel no command shows yet is not one to look at.
        if (c.show) d.SaveShot(shot);
    }
    w.ShowPanel(0);
    for (ContainerRecord& r : w.Workspace().Records()) r.Changed = false;
    w.Unload();
}

// The overlay of mode 2 (the program's own window) needs no screen grab.
TEST_F(MainWindowPanelsLook, CaptureOverlayShowsTheStillAndTheFrame) {
    pix::ScreenOverride small({800, 600, 32, 96, 96});
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver dw(w);
    Open(w);
    // The still of the window the capture would take (offscreen there is
    // no screen to grab: the window's own picture).
    pix::PictureBox picTemp, picAuto;
    const QImage still = dw.Grab().convertToFormat(QImage::Format_RGB32);
    win::HBITMAP bmp = win::CreateBitmap(still.width(), still.height(), 1, 32, still.constBits());
    ASSERT_NE(bmp, nullptr);
    picAuto.SetInnerSize(still.width(), still.height());
    picAuto.SetPicture(bmp);
    win::DeleteObject(bmp);
    const int16_t savedMode = gDialogMode;
    gDialogMode = 2;
    gDialogText = "48  x  48";
    {
        frmWyCapture overlay(picTemp, picAuto);
        FormDriver d(overlay);
        ASSERT_FALSE(overlay.LoadFailed);
        EXPECT_EQ(overlay.ScaleWidth(), 800);
        overlay.picScreen_MouseMove(0, 0, 300, 200);
        FormDriver::ProcessEvents();
        const std::vector<std::string> clipped = pix::test::ClippedTexts(overlay.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        d.SaveShot("frmWyCapture");
        overlay.Unload();
    }
    gDialogMode = savedMode;
    gDialogText = "";
    for (ContainerRecord& r : w.Workspace().Records()) r.Changed = false;
    w.Unload();
}

}  // namespace
