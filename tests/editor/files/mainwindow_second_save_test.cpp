// A second Save without an edit between writes what the first wrote: each
// command that changes the pixels or the alpha of a 32-bpp icon (effects,
// the Rotate menu, the text tool, the alpha editor, paste and the drawing
// tools) is followed by File > Save twice; both files, read back by
// icotool and ImageMagick, and the icon opened again from the second one
// carry the same colours and alpha as the first save.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "editor/canvas/tool_choice.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/clipboard.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "tools/frmWyAlpha.h"
#include "tools/frmWyText.h"

using namespace fixtures20;
using pix::test::FormDriver;

namespace {

using Command = std::function<void(frmPixolune&, FormDriver&)>;

// The name is the trace label and also the stem of the work file, so names have to differ and hold
// nothing a file name can't, such as a slash.
struct Case {
    const char* name;
    Command command;
};

// The mouse at pixel (x, y) of the canvas.
std::pair<int, int> At(int x, int y) { return {x * gZoomFactor + gZoomFactor / 2, y * gZoomFactor + gZoomFactor / 2}; }

// An ASSERT here leaves this helper and not the test; the caller runs on, and the test's check of
// Changed after the command catches a step that did nothing.
void RotateMenu(FormDriver& d, int item) {
    d.Menu("mnuRotate").Click();
    ASSERT_TRUE(d.Menu("mnuRotateSub", item).Enabled());
    d.Menu("mnuRotateSub", item).PerformClick();
}

// The panel number serves twice: it is the frame the menu item must bring up and the index of that
// frame's cmdProceed button. Panel 0 being visible again shows that the effect's panel was left.
// Circle border, for example, is item 0 and panel 8.
void Effect(FormDriver& d, int item, int panel) {
    d.Menu("mnuEffects").Click();
    ASSERT_TRUE(d.Menu("mnuEffectsSub", item).Enabled());
    d.Menu("mnuEffectsSub", item).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", panel).Visible());
    d.Click("cmdProceed(" + std::to_string(panel) + ")");
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
}

// Puts the angle on the scroll bar of panel 4 and proceeds. Negative angles are taken too, as the
// row for -100 degrees shows.
void RotateBy(FormDriver& d, int angle) {
    RotateMenu(d, 5);
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 4).Visible());
    d.Control<pix::forms::ScrollBar>("hsrRotateImageAngle").SetValue(angle);
    d.Click("cmdProceed(4)");
}

// Rows don't depend on their order, since the test gives each a new program and a new copy of the
// icon. A row must leave the current record Changed, or the test stops there.
const Case kCases[] = {
    {"rotation by 45 degrees",
     [](frmPixolune&, FormDriver& d) {
         RotateMenu(d, 5);
         d.Click("cmdRotateImage(0)");  // the 45-degree button
         d.Click("cmdProceed(4)");
     }},
    {"rotation by 30 degrees", [](frmPixolune&, FormDriver& d) { RotateBy(d, 30); }},
    {"rotation by -100 degrees", [](frmPixolune&, FormDriver& d) { RotateBy(d, -100); }},
    {"flip horizontal", [](frmPixolune&, FormDriver& d) { RotateMenu(d, 0); }},
    {"flip vertical", [](frmPixolune&, FormDriver& d) { RotateMenu(d, 1); }},
    {"left turn", [](frmPixolune&, FormDriver& d) { RotateMenu(d, 2); }},
    {"right turn", [](frmPixolune&, FormDriver& d) { RotateMenu(d, 3); }},
    {"circle border", [](frmPixolune&, FormDriver& d) { Effect(d, 0, 8); }},
    {"buttonize",
     [](frmPixolune&, FormDriver& d) {
         // Effect() can't serve here, because a button style has to be picked between opening the
         // panel and proceeding.
         d.Menu("mnuEffects").Click();
         d.Menu("mnuEffectsSub", 3).PerformClick();
         d.Click("picButtonize(1)");
         d.Click("cmdProceed(10)");
     }},
    {"text",
     [](frmPixolune& w, FormDriver& d) {
         // The dialog is modal and runs inside the menu click below, so what the user does in it
         // has to be set up before that click.
         pix::forms::OnNextModalShow([](pix::forms::Form& f) {
             auto& dialog = static_cast<frmWyText&>(f);
             dialog.txbTextEntry.SetText("Ab");
             dialog.cboFontSize.SetListIndex(3);
             dialog.cmdProceed.PerformClick();
         });
         d.Menu("mnuText").Click();
         d.Menu("mnuTextSub", 4).PerformClick();
         // The text is still a region when the command ends, so the first Save has to deal with
         // it.
         ASSERT_TRUE(w.Workspace().Region().RegionExists);
     }},
    {"alpha editor",
     [](frmPixolune&, FormDriver& d) {
         bool shown = false;
         pix::forms::OnNextModalShow([&shown](pix::forms::Form& form) {
             auto& a = static_cast<frmWyAlpha&>(form);
             shown = true;
             FormDriver ad(a, false);
             a.optEditMode[1].SetValue(true);
             a.cboAlphaValue.SetListIndex(90);
             // Both points are icon pixels scaled by the editor's own zoom, two screen pixels in
             // from the cell's edge: the stroke runs along row 10 from column 20 to column 28.
             ad.Stroke("picDisp", {{20 * a.Zoom + 2, 10 * a.Zoom + 2}, {28 * a.Zoom + 2, 10 * a.Zoom + 2}});
             pix::MsgBoxScript boxes({{"Update alpha values of current icon in main screen?", vbYes}});
             ad.Click("cmdAlpha(2)");
         });
         d.Menu("mnuAlpha").Click();
         d.Menu("mnuAlphaSub", 0).PerformClick();
         // Tells a dialog that did not open from one that opened and changed nothing; the stroke
         // and the box in the handler would otherwise be skipped unnoticed.
         ASSERT_TRUE(shown);
     }},
    {"paste",
     [](frmPixolune& w, FormDriver& d) {
         std::vector<uint8_t> bgra;
         // Thirty pixels of four bytes, blue first: green climbs from 0 to 200 in steps of 40
         // along a row, red is 255 and the alpha byte is 0 throughout.
         for (int i = 0; i < 6 * 5; ++i) bgra.insert(bgra.end(), {0, uint8_t(40 * (i % 6)), 255, 0});
         ASSERT_TRUE(pix::clipboard::SetImage32(6, 5, bgra));
         d.Menu("mnuEdit").PerformClick();
         d.Menu("mnuEditSub", 11).Click();
         ASSERT_TRUE(w.Workspace().Region().RegionFloating);
         // The pasted picture floats at first; this drag takes hold of it at pixel (1, 1) and
         // carries it to (10, 20).
         d.Stroke("picDisp", {At(1, 1), At(10, 20)});
     }},
    {"pencil",
     [](frmPixolune& w, FormDriver& d) {
         w.SelectCanvasTool(pix::editor::kToolPaint);
         d.Stroke("picDisp", {At(1, 1), At(20, 1), At(30, 25)});
     }},
    {"eraser",
     [](frmPixolune& w, FormDriver& d) {
         w.SelectCanvasTool(pix::editor::kToolErase);
         d.Stroke("picDisp", {At(20, 20), At(28, 28)});
     }},
    {"fill",
     [](frmPixolune& w, FormDriver& d) {
         w.SelectCanvasTool(pix::editor::kToolFill);
         d.ClickAt("picDisp", At(24, 24).first, At(24, 24).second);
     }},
};

class MainWindowSecondSave : public ::testing::Test {
protected:
    // A skip returns before the folder is made, yet TearDown still runs, which is why it tests
    // dir_ for being empty.
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir("secondsave");
        folders_ = std::make_unique<svc::ProgramFolders>(dir_.string() + "/");
        // The image codecs are there, as the program finds them at start.
        savedGdip_ = gGdipAvailable;
        gGdipAvailable = true;
        // 32 x 32 at 32 bits: colour ramps, a transparent corner, an opaque
        // left half and graded alpha on the right.
        ASSERT_TRUE(IcoCreate(dir_ / "alpha.ico", "-b 32 " + Q(PatternPng(dir_, 32, 32, "alpha"))));
    }
    void TearDown() override {
        gGdipAvailable = savedGdip_;
        // The program's folders lie in dir_, so their holder goes before the directory is removed.
        folders_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // File > Save over the file the icon came from.
    static void Save(FormDriver& d) {
        pix::MsgBoxScript boxes({{"Overwrite existing file?", vbYes}});
        d.Menu("mnuFileSub", 6).Click();
        EXPECT_TRUE(boxes.done());
    }
    fs::path dir_;
    bool savedGdip_ = false;
    std::unique_ptr<svc::ProgramFolders> folders_;
    // As a member it is in place before SetUp and before the test builds its windows, so canvas
    // and layout don't hang on the machine's own screen.
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowSecondSave, EachCommandThenTwoSavesWriteTheSameIcon) {
    const std::vector<uint8_t> original = testtools::ReadBytes((dir_ / "alpha.ico").string());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path work = dir_ / (std::string(c.name) + ".ico");
        testtools::WriteBytes(work.string(), original);
        // A new program for each row keeps tools, regions and undo state of one command out of the
        // next.
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        FormDriver d(w);
        {
            // Opening an icon with alpha brings up this reminder. The block ends the script before
            // the command and Save bring scripts of their own.
            pix::MsgBoxScript boxes({{pix::kAlphaReminder, vbOK}});
            w.OpenFileByPath(work.string());
        }
        ASSERT_TRUE(w.Workspace().CurrentRecord().HasAlpha);
        c.command(w, d);
        ASSERT_TRUE(w.Workspace().CurrentRecord().Changed);

        Save(d);
        // The first save must clear the flag, otherwise the second would not be a save without an
        // edit.
        ASSERT_FALSE(w.Workspace().CurrentRecord().Changed);
        const std::vector<uint8_t> first = testtools::ReadBytes(work.string());
        // Without this check a command that did nothing would pass, as two saves of an untouched
        // icon agree anyway.
        ASSERT_NE(first, original) << "the command changed nothing";
        // The picture is taken out now because the second save writes over the same file.
        const icotest::Rgba one = ExtractedRgba(work, 1, dir_ / "one.png");
        Save(d);
        const icotest::Rgba two = ExtractedRgba(work, 1, dir_ / "two.png");
        EXPECT_EQ(Differences(one, two), 0) << "pixels of the second save that differ from the first";
        EXPECT_TRUE(testtools::ReadBytes(work.string()) == first) << "the second file's bytes differ";

        // Opened again, the icon is the first save's.
        {
            pix::MsgBoxScript boxes({{pix::kAlphaReminder, vbOK}});
            w.OpenFileByPath(work.string());
        }
        const int current = w.Workspace().CurrentContainer();
        // Compares the editing picture, the mask and the working alpha of the reopened icon with
        // the first save, so a fault in reading back shows as well as one in writing.
        EXPECT_EQ(CountMismatches(one, w.Workspace().Edit().picImage,
                                  d.Control<pix::forms::PictureBoxControl>("picMask").Surface(),
                                  &w.Workspace().ContainerAlpha().Working(current)),
                  0);
        // A record still marked Changed would make Unload ask about unsaved icons, and no script
        // is there to answer.
        for (ContainerRecord& r : w.Workspace().Records()) r.Changed = false;
        w.Unload();
    }
}

}  // namespace
