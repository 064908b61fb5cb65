// The alpha editor window on its own, with the main window's pictures
// stood in by plain picture boxes: the layout at 16, 32 and 64 pixels
// (zoom, view size, scroll bars, corner buttons; every text fits; with
// PIX_SCREENSHOT_DIR set kept as frmWyAlpha_<size>.png), painting by mouse,
// the right-button pick, the scaler, the cutoff and Undo all, and the exit
// question.
#include <QAbstractButton>
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"
#include "tools/frmWyAlpha.h"

using pix::test::FormDriver;
namespace tt = pix::tools;

namespace {

// An icon of n x n: blue, the top-left pixel transparent; alpha rising
// along x (x * 255 / (n - 1)) unless `noAlpha`.
struct Icon {
    explicit Icon(int n, bool noAlpha = false) {
        for (auto* b : {&icon, &image, &mask}) basWyMain::ResetPicBox(*b, n, n);
        tt::ColourGrid im(n, n, win::RGB(0, 0, 255)), m(n, n, 0);
        m(0, 0) = 0xFFFFFF;
        im(0, 0) = 0;
        tt::WriteColours(im, *image.Image());
        tt::WriteColours(m, *mask.Image());
        tt::WriteColours(im, *icon.Image());
        for (auto* b : {&icon, &image, &mask}) b->PersistDrawing();
        gImageWidth = gImageHeight = n;
        gDialogMode = 0;
        if (noAlpha) {
            basWyMain::ResetAlphaValues();
            return;
        }
        gAlphaValues.resize(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) gAlphaValues(x, y) = static_cast<uint8_t>(x * 255 / (n - 1));
    }
    pix::PictureBox icon, image, mask;
};

TEST(AlphaWindowLook, SixteenThirtyTwoAndSixtyFour) {
    struct Case {
        int size, zoom, view;
        bool scrollBars, cornerButtons;
    } cases[] = {{16, 12, 192, false, false}, {32, 12, 384, false, false}, {64, 8, 512, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Icon icon(c.size);
        frmWyAlpha f(icon.icon, icon.image, icon.mask);
        FormDriver d(f);
        EXPECT_EQ(f.Caption(), "View/Edit/Create Alpha Channel");
        auto* effectsScreen = qobject_cast<QAbstractButton*>(f.optEditMode[0].widget());
        ASSERT_NE(effectsScreen, nullptr);
        EXPECT_EQ(effectsScreen->text().toStdString(), "Icon with alpha effects screen");
        EXPECT_EQ(f.Zoom, c.zoom);
        EXPECT_EQ(f.picDisp.ScaleWidth(), c.view);
        EXPECT_EQ(f.vsrDisp.Visible(), c.scrollBars);
        EXPECT_EQ(f.cmdMoveTo[0].Enabled(), c.cornerButtons);
        EXPECT_TRUE(f.AlphaReady && f.AlphaAtOpen);
        EXPECT_TRUE(f.fraAlphaValuePanel.Visible());
        EXPECT_FALSE(f.fraCreateAlpha.Visible());
        EXPECT_FALSE(f.cmdAlpha[1].Enabled());
        EXPECT_EQ(f.cboAlphaValue.Text(), "255");
        EXPECT_EQ(f.cboCutOff.Text(), "128");
        EXPECT_EQ(f.cboWeight.Text(), "100");
        // The transparent top-left cell is hatched from (1, 1).
        EXPECT_EQ(f.picDisp.Surface().Point(3, 1), tt::kAlphaHatchLine);
        EXPECT_EQ(f.picMaskAlpha.Surface().Point(c.size - 1, 0), 0xFFFFFFu);
        if (c.size == 16) {
            EXPECT_EQ(f.picDisp.Left(), tt::ViewPlacement(192, f.picDispContainer.ScaleWidth()));
        }
        if (c.scrollBars) {
            f.vsrDisp.SetValue(f.vsrDisp.Max());
            EXPECT_EQ(f.picDisp.Top(), -(512 - f.picDispContainer.ScaleHeight() + 6));
            d.Click("cmdMoveTo(0)");
            EXPECT_EQ(f.picDisp.Top(), 0);
        }
        const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        d.SaveShot("frmWyAlpha_" + std::to_string(c.size));
        f.cmdAlpha[3].PerformClick();
        EXPECT_FALSE(f.IsLoaded());
        EXPECT_EQ(gDialogText, "");
    }
}

TEST(AlphaWindow, PaintPickScalerCutOffUndoAllAndExitQuestion) {
    Icon icon(16);
    const pix::ByteGrid handed = gAlphaValues;
    frmWyAlpha f(icon.icon, icon.image, icon.mask);
    FormDriver d(f);
    const int z = f.Zoom;
    // A click on the scaler's column 77 chooses 77; the step buttons move by 17.
    const int border = f.picGradient.Surface().BorderWidth();
    EXPECT_EQ(f.picGradient.ScaleWidth(), 256);
    d.ClickAt("picGradient", 77 + border, 8);
    EXPECT_EQ(f.cboAlphaValue.Text(), "77");
    EXPECT_EQ(f.hsrAlphaValue.Value(), 77);
    f.imgIncDecAlpha_Click(0);
    EXPECT_EQ(f.cboAlphaValue.Text(), "94");
    f.cboAlphaValue.SetListIndex(77);

    // A stroke paints each cell it enters once; the readout follows.
    d.Stroke("picDisp", {{3 * z + 2, 2 * z + 2}, {3 * z + 5, 2 * z + 5}, {5 * z + 2, 2 * z + 2}});
    EXPECT_EQ(gAlphaValues(3, 2), 77);
    EXPECT_EQ(gAlphaValues(5, 2), 77);
    EXPECT_EQ(gAlphaValues(4, 2), handed(4, 2)) << "a fast drag skips the cells no move reached";
    EXPECT_TRUE(f.AlphaChanged);
    EXPECT_TRUE(f.cmdUndoAll.Enabled());

    // A right-button pick: value, scroll bar and swatch all show the pixel's alpha.
    d.ClickAt("picDisp", 15 * z + 2, 9 * z + 2, 2);
    EXPECT_EQ(f.cboAlphaValue.Text(), "255");
    EXPECT_EQ(f.hsrAlphaValue.Value(), 255);
    EXPECT_EQ(f.picAlphaValue.Surface().BackColor, 0xFFFFFFu);
    EXPECT_EQ(f.picGradient.Surface().Point(0, 3), 0xC0C0C0u) << "the scaler blends over the screen colour";
    {
        pix::MsgBoxScript boxes({{"Cannot select a color from transparent area", vbOK}});
        d.ClickAt("picDisp", 2, 2, 2);
        EXPECT_TRUE(boxes.done());
    }

    // Cutoff 128 and Undo all.
    {
        pix::MsgBoxScript boxes({{"Apply cutoff alpha values", vbYes}});
        d.Click("cmdApplyCutOff");
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(gAlphaValues(7, 0), 0);    // 119
    EXPECT_EQ(gAlphaValues(8, 0), 136);  // above the cutoff: kept
    EXPECT_EQ(gAlphaValues(3, 2), 0);    // painted 77
    {
        pix::MsgBoxScript boxes({{"Restore to original alpha values?", vbYes}});
        d.Click("cmdUndoAll");
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(gAlphaValues, handed);
    EXPECT_FALSE(f.AlphaChanged);

    // Changed again: abort asks, No keeps the window, Yes closes with no answer.
    d.ClickAt("picDisp", 2 * z + 2, 2 * z + 2);
    {
        pix::MsgBoxScript boxes({{"Exit without saving?", vbNo}});
        d.Click("cmdAlpha(3)");
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(f.IsLoaded());
    }
    pix::MsgBoxScript boxes({{"Exit without saving?", vbYes}});
    d.Click("cmdAlpha(3)");
    EXPECT_TRUE(boxes.done());
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(gDialogText, "");
}

TEST(AlphaWindow, FlattenAfterGreyViewEditsUsesTheCurrentValues) {
    Icon icon(16);
    gDialogMode = 0;
    frmWyAlpha f(icon.icon, icon.image, icon.mask);
    FormDriver d(f);
    f.optEditMode[1].SetValue(true);
    EXPECT_FALSE(f.cmdAlphaHoldView2.Enabled());
    const int z = f.Zoom;
    f.cboAlphaValue.SetListIndex(10);
    d.ClickAt("picDisp", 15 * z + 2, 3 * z + 2);  // alpha 255 -> 10 in the grey view
    pix::MsgBoxScript boxes({{"Change the current icon to 24 BPP.", vbYes}});
    d.Click("cmdAlpha(0)");
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(gDialogText, "1");
    // The pixel painted to 10 is cut (black, transparent); its neighbour keeps blue.
    EXPECT_EQ(icon.mask.Point(15, 3), 0xFFFFFFu);
    EXPECT_EQ(icon.image.Point(15, 3), 0u);
    EXPECT_EQ(icon.image.Point(15, 4), win::RGB(0, 0, 255));
    EXPECT_EQ(icon.mask.Point(15, 4), 0u);
}

}  // namespace
