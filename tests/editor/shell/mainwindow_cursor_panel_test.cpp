// The main window's Save-as-cursor panel: File > Save As Cursor fills the
// hot-spot lists from the icon, a release over the canvas chooses the hot
// spot whatever tool is raised, the Show-hotspot button and a choice in a
// list flash the pixel, and Proceed writes a cursor that icotool lists with
// that hot spot and extracts with the icon's pixels; a write that fails
// keeps the old file and the icon's change and says why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/basWyGlobals.h"
#include "editor/canvas/tool_choice.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"
#include "platform/paths.h"

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

class MainWindowCursorPanel : public ::testing::Test {
protected:
    void SetUp() override { dir_ = icotest::ScratchDir("cursorpanel20"); }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    static pix::forms::ComboBox& XList(frmPixolune& w) { return FormDriver::Over(w).Control<pix::forms::ComboBox>("cboCursorHotSpot", 0); }
    static pix::forms::ComboBox& YList(frmPixolune& w) { return FormDriver::Over(w).Control<pix::forms::ComboBox>("cboCursorHotSpot", 1); }
    // A release of the left button over the middle of icon pixel (x, y) of the canvas.
    static void ClickPixel(FormDriver& d, int x, int y) {
        const int z = gZoomFactor;
        d.ClickAt("picDisp", x * z + z / 2, y * z + z / 2);
    }
    fs::path dir_;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowCursorPanel, TheMenuItemFillsTheListsWithTheStoredHotSpot) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    struct Case {
        const char* name;
        int newItem, side;
        int16_t hotX, hotY;
        int wantX, wantY;
    } cases[] = {
        {"32 x 32, hot spot inside", 3, 32, 3, 5, 3, 5},
        {"48 x 48, y below the icon", 4, 48, 40, 50, 40, 0},
        {"32 x 32, x past the right side", 3, 32, 40, 31, 0, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.Menu("mnuFileNewSub", c.newItem).Click();
        w.Workspace().Record(0).HotspotX = c.hotX;
        w.Workspace().Record(0).HotspotY = c.hotY;
        d.Menu("mnuFile").Click();
        EXPECT_TRUE(d.Menu("mnuFileSub", 13).Visible());
        EXPECT_TRUE(d.Menu("mnuFileSub", 13).Enabled());
        // The opening flash runs with Proceed disabled.
        bool proceedDuringFlash = true;
        w.After(30, [&] { proceedDuringFlash = d.Control<pix::forms::CommandButton>("cmdProceed", 2).Enabled(); });
        d.Menu("mnuFileSub", 13).Click();
        EXPECT_FALSE(proceedDuringFlash);
        EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdProceed", 2).Enabled());
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 2).Visible());
        EXPECT_FALSE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
        ASSERT_EQ(XList(w).ListCount(), c.side);
        ASSERT_EQ(YList(w).ListCount(), c.side);
        EXPECT_EQ(XList(w).List(0), "0");
        EXPECT_EQ(YList(w).List(c.side - 1), std::to_string(c.side - 1));
        EXPECT_EQ(XList(w).ListIndex(), c.wantX);
        EXPECT_EQ(YList(w).ListIndex(), c.wantY);
        // Close goes back to the colours panel; the record is not touched.
        d.Click("cmdCancel(2)");
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
        EXPECT_FALSE(d.Control<pix::forms::Frame>("fraPanel", 2).Visible());
        EXPECT_EQ(w.Workspace().Record(0).HotspotX, c.hotX);
        EXPECT_FALSE(w.Workspace().Record(0).Changed);
    }
    // Any other size is refused with a box and the colours panel stays.
    d.Menu("mnuFileNewSub", 1).Click();  // 16 x 16
    {
        pix::MsgBoxScript boxes({{"For cursor of 32x32 or 48x48 only", vbOK}});
        d.Menu("mnuFileSub", 13).Click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    w.Unload();
}

TEST_F(MainWindowCursorPanel, AReleaseOverTheCanvasChoosesTheHotSpotWhateverToolIsRaised) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFileNewSub", 3).Click();  // 32 x 32, fully transparent
    d.Menu("mnuFileSub", 13).Click();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 2).Visible());
    struct Case {
        const char* name;
        int tool;  // -1 none
        int x, y;
    } cases[] = {{"no tool", -1, 5, 7}, {"Region raised", pix::editor::kToolRegion, 20, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tool >= 0) {
            // Opening a panel lets go of the tools, and a click on a tool
            // brings the colours panel back: the one tool raised over this
            // panel is the Region tool a paste raises.
            w.RaiseRegionTool();
            ASSERT_TRUE(w.GetToolState().Raised(c.tool));
        }
        ClickPixel(d, c.x, c.y);
        EXPECT_EQ(XList(w).ListIndex(), c.x);
        EXPECT_EQ(YList(w).ListIndex(), c.y);
        // No tool acted: the pixel is still transparent and nothing changed.
        EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(c.x, c.y) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_FALSE(w.Workspace().Record(0).Changed);
        EXPECT_EQ(w.Workspace().Undo().UndoCount(), 1);
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 2).Visible());
    }
    // A release while the flash runs is ignored.
    const int z = gZoomFactor;
    w.After(30, [&] { d.Control<pix::forms::PictureBoxControl>("picDisp").MouseUp(1, 0, 9.0f * z + 1, 9.0f * z + 1); });
    ClickPixel(d, 2, 4);
    EXPECT_EQ(XList(w).ListIndex(), 2);
    EXPECT_EQ(YList(w).ListIndex(), 4);
    // A release past the right side keeps the x list and takes y.
    d.Control<pix::forms::PictureBoxControl>("picDisp").MouseUp(1, 0, 40.0f * z, 6.0f * z + 1);
    EXPECT_EQ(XList(w).ListIndex(), 2);
    EXPECT_EQ(YList(w).ListIndex(), 6);
    w.Unload();
}

TEST_F(MainWindowCursorPanel, ShowHotspotAndAChoiceInAListFlashTheChosenPixel) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFileNewSub", 4).Click();  // 48 x 48
    d.Menu("mnuFileSub", 13).Click();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 2).Visible());
    struct Case {
        const char* name;
        std::function<void()> act;
        int x, y;
    } cases[] = {
        {"a choice in the x list", [&] { XList(w).SetListIndex(12); }, 12, 0},
        {"a choice in the y list", [&] { YList(w).SetListIndex(30); }, 12, 30},
        {"Show hotspot", [&] { d.Click("cmdShowHotspot"); }, 12, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int seenX = -1, seenY = -1;
        bool proceed = true;
        w.After(30, [&] {
            seenX = w.GetFlashX();
            seenY = w.GetFlashY();
            proceed = d.Control<pix::forms::CommandButton>("cmdProceed", 2).Enabled();
        });
        c.act();
        EXPECT_EQ(seenX, c.x);
        EXPECT_EQ(seenY, c.y);
        EXPECT_FALSE(proceed);
        EXPECT_EQ(w.GetFlashX(), -1);  // the flash is over
        EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdProceed", 2).Enabled());
    }
    EXPECT_FALSE(w.Workspace().Record(0).Changed);
    w.Unload();
}

TEST_F(MainWindowCursorPanel, ProceedWritesACursorThatIcotoolReadsWithTheHotSpot) {
    if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
    struct Case {
        const char* name;
        int side;
        const char* pattern;
        const char* depth;
        int hotX, hotY;
    } cases[] = {
        {"16 colours, 32 x 32", 32, "mask", "-b 4", 5, 7},
        {"alpha, 48 x 48", 48, "alpha", "-b 32", 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = std::string(c.pattern) + std::to_string(c.side);
        const fs::path png = dir_ / (stem + ".png"), ico = dir_ / (stem + ".ico"), cur = dir_ / (stem + ".cur");
        ASSERT_TRUE(MakePng(png, c.side, c.side, c.pattern));
        ASSERT_TRUE(IcoCreate(ico, std::string(c.depth) + " " + Q(png)));
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        FormDriver d(w);
        ASSERT_TRUE(w.LoadIconFile(ico.string(), false, false, 1, false));
        w.Workspace().Record(0).Changed = true;
        d.Menu("mnuFileSub", 13).Click();
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 2).Visible());
        ClickPixel(d, c.hotX, c.hotY);
        {
            DialogScript dialogs({DialogAnswer::FileChosen(cur.string())});
            pix::MsgBoxScript boxes;
            d.Click("cmdProceed(2)");
            EXPECT_TRUE(dialogs.done());
            ASSERT_EQ(dialogs.fileRequests.size(), 1u);
            EXPECT_TRUE(dialogs.fileRequests[0].save);
            EXPECT_EQ(dialogs.fileRequests[0].fileName, stem + ".cur");
            EXPECT_EQ(dialogs.fileRequests[0].defaultExt, "cur");
            EXPECT_TRUE(boxes.shown().empty());
        }
        const std::vector<std::string> listed = IcoList(cur);
        ASSERT_EQ(listed.size(), 1u);
        const std::string size = std::to_string(c.side);
        for (const std::string& want : {std::string("--cursor"), "--width=" + size + " --height=" + size,
                                        "--hotspot-x=" + std::to_string(c.hotX) +
                                            " --hotspot-y=" + std::to_string(c.hotY)})
            EXPECT_NE(listed[0].find(want), std::string::npos) << listed[0];
        // The cursor's pixels are the icon's, both as icotool extracts them.
        icotest::Rgba fromIco, fromCur;
        ASSERT_TRUE(IcoExtract(ico, 1, dir_ / (stem + "-ico.png")));
        ASSERT_TRUE(IcoExtract(cur, 1, dir_ / (stem + "-cur.png")));
        ASSERT_TRUE(icotest::ReadRgba(dir_ / (stem + "-ico.png"), fromIco));
        ASSERT_TRUE(icotest::ReadRgba(dir_ / (stem + "-cur.png"), fromCur));
        ASSERT_EQ(fromCur.width, fromIco.width);
        ASSERT_EQ(fromCur.height, fromIco.height);
        EXPECT_EQ(Differences(fromIco, fromCur), 0);
        // The record takes the hot spot; it still names the icon file, which
        // does not hold the edit: the icon stays unsaved.
        const ContainerRecord& r = w.Workspace().Record(0);
        EXPECT_EQ(r.HotspotX, c.hotX);
        EXPECT_EQ(r.HotspotY, c.hotY);
        EXPECT_TRUE(r.Changed);
        EXPECT_EQ(r.FileSpec, ico.string());
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
        w.Workspace().Record(0).Changed = false;
        w.Unload();
    }
}

TEST_F(MainWindowCursorPanel, AFailedCursorSaveKeepsTheFileAndTheChangeAndSaysWhy) {
    const fs::path ro = dir_ / "ro.cur";
    ASSERT_TRUE(testtools::WriteBytes(ro.string(), {1, 2, 3}));
    ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
    const fs::path nowhere = dir_ / "missing" / "x.cur";
    struct Case {
        const char* name;
        fs::path path;
        bool exists;          // the overwrite question comes first
        const char* message;  // the error box, after the file it names
        const char* reason;   // part of it
    } cases[] = {
        {"read-only file", ro, true, "File is read-only", "You may save it under a different file name"},
        {"missing folder", nowhere, false, "Failed to save cursor", "does not exist"},
    };
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuFileNewSub", 3).Click();  // 32 x 32, then edited
    w.Workspace().Record(0).Changed = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.Menu("mnuFileSub", 13).Click();
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 2).Visible());
        ClickPixel(d, 3, 4);
        {
            DialogScript dialogs({DialogAnswer::FileChosen(c.path.string())});
            pix::MsgBoxScript boxes;
            // Refused before the new contents are complete: no replace question.
            boxes.expect({c.message, vbOK});
            d.Click("cmdProceed(2)");
            EXPECT_TRUE(dialogs.done());
            EXPECT_TRUE(boxes.done());
            ASSERT_FALSE(boxes.shown().empty());
            const std::string& shown = boxes.shown().back().prompt;
            EXPECT_EQ(shown.rfind(pix::ShownPath(c.path.string()) + "\r\n\r\n" + c.message, 0), 0u) << shown;
            EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        }
        EXPECT_TRUE(w.GetSaveFailed());
        const ContainerRecord& r = w.Workspace().Record(0);
        EXPECT_TRUE(r.Changed);
        EXPECT_EQ(r.HotspotX, 0);
        EXPECT_EQ(r.HotspotY, 0);
        EXPECT_EQ(r.FileSpec, "Untitled");
    }
    EXPECT_EQ(testtools::ReadBytes(ro.string()), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
    w.Workspace().Record(0).Changed = false;
    w.Unload();
}

}  // namespace
