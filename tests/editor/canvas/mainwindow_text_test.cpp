// Text placement in the main window: a Text menu command runs the text
// dialog (driven offscreen) and floats its text at the icon's top left with
// the Region tool raised; the text moves with the mouse, a right press
// inside it edits it again in place, the next Text command asks whether to
// fix it; Undo takes it away in one step; the frame is painted over the
// canvas only; a dialog closed without Proceed places nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"
#include "tools/frmWyText.h"

namespace {

// A 32 x 32 opaque red icon made by ImageMagick and icotool.
std::string MakeRedIcon32(const testtools::ScratchDir& dir) {
    const std::string png = dir / "in.png", ico = dir / "in.ico";
    if (!testtools::RunCmd("convert -size 32x32 xc:'rgb(255,0,0)' -alpha set PNG32:" + testtools::Quote(png)))
        return "";
    if (!testtools::RunCmd("icotool -c -b 24 -o " + testtools::Quote(ico) + " " + testtools::Quote(png))) return "";
    return ico;
}

// What the dialog does once it shows: type `text` and Proceed, or with an
// empty text Cancel; `close` shuts it without either.
void DriveTextDialog(const std::string& text, bool close = false) {
    pix::forms::OnNextModalShow([text, close](pix::forms::Form& f) {
        auto& dialog = static_cast<frmWyText&>(f);
        if (close) {
            dialog.Unload();
            return;
        }
        if (text.empty()) {
            dialog.cmdCancel.PerformClick();
            return;
        }
        dialog.txbTextEntry.SetText(text);
        dialog.cboFontSize.SetListIndex(3);  // 10 points
        dialog.cmdProceed.PerformClick();
    });
}

uint32_t Px(const win::Bitmap& b, int x, int y) { return pix::editor::PixelAt(b, x, y); }

std::vector<uint32_t> BitmapPixels(const win::Bitmap& b) {
    std::vector<uint32_t> v;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) v.push_back(Px(b, x, y));
    return v;
}

class MainWindowText : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testtools::HaveTool("icotool") || !testtools::HaveTool("convert")) GTEST_SKIP() << "icotool missing";
        ico = MakeRedIcon32(dir);
        ASSERT_FALSE(ico.empty());
        basWyMain::SetRunTimeDefaults();
        gTextEntry.clear();
        gTextColor = 0;  // black text on the red icon
    }
    void TearDown() override { basWyMain::SetRunTimeDefaults(); }
    testtools::ScratchDir dir;
    std::string ico;
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
};

TEST_F(MainWindowText, PlacedMovedEditedAndUndone) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    d.Menu("mnuText").Click();
    EXPECT_FALSE(d.Menu("mnuTextSub", 0).Enabled()) << "no icon yet";
    w.OpenFileByPath(ico);
    ASSERT_TRUE(w.Workspace().CurrentRecord().InEditingArea);
    d.Menu("mnuText").Click();
    EXPECT_TRUE(d.Menu("mnuTextSub", 4).Enabled());
    EXPECT_EQ(d.Menu("mnuTextSub", 2).Caption(), "E&mbossed  (On Non-White) ....");
    const std::vector<uint32_t> original = BitmapPixels(*w.Workspace().Edit().picImage.Image());
    const int undoBefore = w.Workspace().Undo().UndoCount();

    // A new Shadowed text lands at the top left, floating, Region tool raised.
    DriveTextDialog("Tx");
    d.Menu("mnuTextSub", 4).PerformClick();
    EXPECT_EQ(gTextWriteStyle, 4);
    EXPECT_EQ(gImageWidth, 32);
    ASSERT_TRUE(w.Workspace().Region().RegionExists && w.Workspace().Region().RegionFloating && w.Workspace().Region().TextRegionPending);
    EXPECT_TRUE(w.GetToolState().Raised(pix::editor::kToolRegion));
    EXPECT_TRUE(d.Timer("Timer1").Enabled());
    const pix::editor::RectF placed = w.Workspace().Region().RegionPixelRect;
    EXPECT_EQ(placed.X1, 0);
    EXPECT_EQ(placed.Y1, 0);
    const int tw = w.Workspace().Edit().picImageRegion.ScaleWidth(), th = w.Workspace().Edit().picImageRegion.ScaleHeight();
    EXPECT_EQ(placed.X2 - placed.X1 + 1, tw);
    // Drawn transparently: the margin shows the red icon, the ink is black or grey.
    EXPECT_EQ(Px(*w.Workspace().Edit().picImage.Image(), 0, 0), 0xFF0000u);
    int ink = 0;
    for (int y = 0; y < th && y < 32; ++y)
        for (int x = 0; x < tw && x < 32; ++x) ink += Px(*w.Workspace().Edit().picImage.Image(), x, y) != 0xFF0000u;
    EXPECT_GT(ink, 10);
    d.SaveShot("frmPixolune_text");

    // The frame blinks over the canvas only: the canvas picture keeps the icon.
    d.Timer("Timer1").Fire();
    ASSERT_TRUE(w.Workspace().Region().AntsInverted);
    const std::vector<uint32_t> withText = BitmapPixels(*w.Workspace().Edit().picImage.Image());
    auto shown = d.Control<pix::forms::PictureBoxControl>("picDisp").RenderShown();
    EXPECT_NE(win::GetPixel(shown->hDC(), 0, 0), win::GetPixel(d.Control<pix::forms::PictureBoxControl>("picDisp").Surface().hDC(), 0, 0));
    EXPECT_EQ(BitmapPixels(*w.Workspace().Edit().picImage.Image()), withText);

    // Moved by the mouse to the right and down.
    const int z = gZoomFactor;
    d.Stroke("picDisp", {{z + 1, z + 1}, {5 * z + 1, 3 * z + 1}});
    const float movedX = w.Workspace().Region().RegionPixelRect.X1, movedY = w.Workspace().Region().RegionPixelRect.Y1;
    EXPECT_GE(movedX, 4);
    EXPECT_GE(movedY, 2);
    EXPECT_EQ(Px(*w.Workspace().Edit().picImage.Image(), 1, 1), 0xFF0000u) << "the old place shows the icon again";

    // A right press inside edits it: Cancel keeps it, Proceed replaces it in place.
    DriveTextDialog("");
    d.ClickAt("picDisp", 6 * z, 4 * z, 2);
    EXPECT_TRUE(w.Workspace().Region().TextRegionPending);
    EXPECT_EQ(w.Workspace().Region().RegionPixelRect.X1, movedX);
    DriveTextDialog("Wide text");
    d.ClickAt("picDisp", 6 * z, 4 * z, 2);
    ASSERT_TRUE(w.Workspace().Region().TextRegionPending);
    EXPECT_EQ(w.Workspace().Region().RegionPixelRect.X1, movedX);
    EXPECT_EQ(w.Workspace().Region().RegionPixelRect.Y1, movedY);
    EXPECT_GT(w.Workspace().Edit().picImageRegion.ScaleWidth(), tw);
    EXPECT_EQ(gTextEntry, "Wide text");

    // The next Text command asks: Cancel changes nothing and opens no dialog.
    {
        pix::MsgBoxScript boxes({{"Current text not fixed yet, commit it?", vbCancel}});
        d.Menu("mnuTextSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(w.Workspace().Region().TextRegionPending);
    }
    // No: back to the icon as it was, and the new dialog is cancelled.
    {
        pix::MsgBoxScript boxes({{"Current text not fixed yet, commit it?", vbNo}});
        DriveTextDialog("");
        d.Menu("mnuTextSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(w.Workspace().Region().RegionExists);
    EXPECT_EQ(BitmapPixels(*w.Workspace().Edit().picImage.Image()), original);

    // Yes fixes a text as one undo level; Undo takes it away again.
    DriveTextDialog("Tx");
    d.Menu("mnuTextSub", 0).PerformClick();
    ASSERT_TRUE(w.Workspace().Region().TextRegionPending);
    {
        pix::MsgBoxScript boxes({{"Current text not fixed yet, commit it?", vbYes}});
        DriveTextDialog("");
        d.Menu("mnuTextSub", 0).PerformClick();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(w.Workspace().Region().RegionExists);
    EXPECT_NE(BitmapPixels(*w.Workspace().Edit().picImage.Image()), original);
    w.EditUndo();
    EXPECT_EQ(BitmapPixels(*w.Workspace().Edit().picImage.Image()), original);
    EXPECT_GE(w.Workspace().Undo().UndoCount(), undoBefore);
}

TEST_F(MainWindowText, DialogClosedWithoutProceedPlacesNothing) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    w.OpenFileByPath(ico);
    // A text placed and fixed once leaves its pictures behind.
    DriveTextDialog("Tx");
    d.Menu("mnuTextSub", 0).PerformClick();
    ASSERT_NE(w.Workspace().Edit().picImageRegion.Picture(), nullptr);
    w.ClearTools();
    const std::vector<uint32_t> fixed = BitmapPixels(*w.Workspace().Edit().picImage.Image());
    // The next dialog is shut without Proceed: nothing floats, nothing changes.
    DriveTextDialog("", true);
    d.Menu("mnuTextSub", 0).PerformClick();
    EXPECT_FALSE(w.Workspace().Region().RegionExists);
    EXPECT_EQ(BitmapPixels(*w.Workspace().Edit().picImage.Image()), fixed);
}

}  // namespace
