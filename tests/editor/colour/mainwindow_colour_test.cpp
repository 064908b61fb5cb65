// The main window's colours panel, Inquiry and Alpha menus and the preview
// on other screen colours, driven through their controls offscreen: the four
// pages grabbed and read at chosen points, the mixer's sliders and steps,
// the charts, the custom palette's files, direct entry, the hold view and
// the preview of an icon with inverting pixels on three screen colours.
#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/colour/inquiry_report.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "iconfile/basICOaaa.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/pil_raster.h"
#include "support/svc_scratch.h"
#include "support/text_fit.h"
#include "support/window_check.h"

namespace {

namespace fs = std::filesystem;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

// The grabbed colour at a point of a control (0xRRGGBB).
uint32_t GrabbedAt(const FormDriver& d, const QImage& img, const std::string& control, int x, int y) {
    // The point counts from the control's outer corner, so callers must include the border. A grab
    // holds red in the high byte, while Point, BackColor and CurrentColor give a COLORREF with red
    // in the low byte: pure red is 0xFF0000 here and 0x0000FF there. The mask drops the alpha byte
    // that QImage::pixel puts on top.
    const QRect r = d.GeometryInWindow(control);
    return img.pixel(r.left() + x, r.top() + y) & 0xFFFFFF;
}

// The middle of a cell of a box drawn in units (inner pixels, border included).
QPoint Cell(pix::forms::PictureBoxControl& box, double unitsX, double unitsY, double cx, double cy) {
    // Adding 0.5 aims at the middle of the cell, away from its edges. With a ScaleWidth of 160 and
    // 8 units, cell 7 gives 7.5 * 160 / 8 = 150, plus the border. The result suits GrabbedAt and
    // ClickAt; a handler called directly, or Point, wants the border taken off again.
    const int b = box.Surface().BorderWidth();
    return {b + static_cast<int>((cx + 0.5) * box.ScaleWidth() / unitsX),
            b + static_cast<int>((cy + 0.5) * box.ScaleHeight() / unitsY)};
}

// The screen override is a member of the fixture, so it is in place before a test body builds its
// PixoluneProgram and goes away after the window is destroyed. Layout and grabs therefore do not
// depend on the machine's real screen.
class ColourWindow : public ::testing::Test {
protected:
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(ColourWindow, TheFourPagesLookAsDrawn) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // Page 0 at the start: the 16-colour chart.
    QImage g = d.Grab();
    // The image in g is a snapshot and does not follow the window, so g must be grabbed again
    // after each change of page before its points are read.
    d.SaveShot("colour_page0");
    // The chart is read as 8 columns by 2 rows, so column 7 of row 0 is the last cell of the top
    // row. Page 0 owns picColorChart(1) and page 1 owns picColorChart(0): the indexes run opposite
    // to the page numbers.
    QPoint c = Cell(d.Control<pix::forms::PictureBoxControl>("picColorChart", 1), 8, 2, 7, 0);
    EXPECT_EQ(GrabbedAt(d, g, "picColorChart(1)", c.x(), c.y()), 0x0000FFu);  // blue
    c = Cell(d.Control<pix::forms::PictureBoxControl>("picColorChart", 1), 8, 2, 3, 0);
    EXPECT_EQ(GrabbedAt(d, g, "picColorChart(1)", c.x(), c.y()), 0xFF0000u);  // red
    c = Cell(d.Control<pix::forms::PictureBoxControl>("picColorChart", 1), 8, 2, 1, 1);
    EXPECT_EQ(GrabbedAt(d, g, "picColorChart(1)", c.x(), c.y()), 0x000000u);  // black
    EXPECT_TRUE(pix::test::ClippedTexts(w.widget()).empty()) << pix::test::JoinLines(pix::test::ClippedTexts(w.widget()));

    // Page 1: the main chart and the mixer at its start state.
    d.Click("imgGetColorChart(1)");
    // This is an ASSERT because the reads below would hit whatever page is showing if the switch
    // failed. The page, its frame and the check mark in the Palette menu must move together.
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraOfColorPanel", 1).Visible());
    EXPECT_FALSE(d.Control<pix::forms::Frame>("fraOfColorPanel", 0).Visible());
    EXPECT_TRUE(d.Menu("mnuPaletteSub", 1).Checked());
    g = d.Grab();
    d.SaveShot("colour_page1");
    // The main chart is measured as 16 columns by 3 rows, and both points lie in its bottom row.
    c = Cell(d.Control<pix::forms::PictureBoxControl>("picColorChart", 0), 16, 3, 2, 2);
    EXPECT_EQ(GrabbedAt(d, g, "picColorChart(0)", c.x(), c.y()), 0xFF0000u);
    c = Cell(d.Control<pix::forms::PictureBoxControl>("picColorChart", 0), 16, 3, 15, 2);
    EXPECT_EQ(GrabbedAt(d, g, "picColorChart(0)", c.x(), c.y()), 0x000080u);  // navy
    const int gb = d.Control<pix::forms::PictureBoxControl>("picMixGradient").Surface().BorderWidth();
    EXPECT_EQ(GrabbedAt(d, g, "picMixGradient", gb + 10, gb), 0xFF0000u);  // band 1 (255, 0, 0)
    // ScaleHeight counts the pixels inside the border, so the last inner row is gb + ScaleHeight -
    // 1; one more would read the border. The first band was read at gb, the first inner row.
    EXPECT_EQ(GrabbedAt(d, g, "picMixGradient", gb + 10, gb + d.Control<pix::forms::PictureBoxControl>("picMixGradient").ScaleHeight() - 1),
              0x000AFFu);  // band 100 (0, 10, 255)
    // The mixer's own colour and the current colour are separate: the mix starts white while the
    // current colour starts red. The mix becomes current when its swatch is clicked or a step
    // button is used.
    EXPECT_EQ(GrabbedAt(d, g, "PicRGBMix", 10, 10), 0xFFFFFFu);
    EXPECT_EQ(GrabbedAt(d, g, "picColorToUse", 10, 10), 0xFF0000u);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblRGB", 0).Caption(), "255 / FF");
    // Button 0 steps the three parts up and button 1 steps them down. From white no part can rise,
    // so the first is off and the second is on.
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdAdjMix", 0).Enabled());
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdAdjMix", 1).Enabled());
    EXPECT_TRUE(pix::test::ClippedTexts(w.widget()).empty()) << pix::test::JoinLines(pix::test::ClippedTexts(w.widget()));

    // Page 2 by its button the first time: 256 greys.
    d.Click("imgGetColorChart(2)");
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraOfColorPanel", 2).Visible());
    g = d.Grab();
    d.SaveShot("colour_page2");
    // The palette box holds 256 entries in 32 rows of 8, numbered along the rows. Entry n of the
    // greys is 255 - n in each part: entry 0 is white, entry 255 in the last cell is black, and
    // row 16, column 1 is 16 * 8 + 1 = 129, which gives 126 or 0x7E.
    c = Cell(d.Control<pix::forms::PictureBoxControl>("picCustomPalette"), 8, 32, 0, 0);
    EXPECT_EQ(GrabbedAt(d, g, "picCustomPalette", c.x(), c.y()), 0xFFFFFFu);
    c = Cell(d.Control<pix::forms::PictureBoxControl>("picCustomPalette"), 8, 32, 7, 31);
    EXPECT_EQ(GrabbedAt(d, g, "picCustomPalette", c.x(), c.y()), 0x000000u);
    c = Cell(d.Control<pix::forms::PictureBoxControl>("picCustomPalette"), 8, 32, 1, 16);  // entry 129: grey 126
    EXPECT_EQ(GrabbedAt(d, g, "picCustomPalette", c.x(), c.y()), 0x7E7E7Eu);
    EXPECT_TRUE(pix::test::ClippedTexts(w.widget()).empty()) << pix::test::JoinLines(pix::test::ClippedTexts(w.widget()));

    // Page 3: direct entry, emptied when shown through the Palette menu.
    d.Click("imgGetColorChart(4)");
    // Button 4 leads from page 2 back to page 1, so the next step enters page 3 from a different
    // page.
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraOfColorPanel", 1).Visible());
    d.Menu("mnuPaletteSub", 3).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraOfColorPanel", 3).Visible());
    EXPECT_EQ(d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").Text(), "");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblGeneral", 0).Caption(), "0 to FFFFFF");
    // The typed value is read as a COLORREF, whose low byte is red. So "ff" is 0x0000FF and the
    // label shows red FF with green and blue 00.
    d.Type("txbDirectEntryColorValue", "ff");
    g = d.Grab();
    d.SaveShot("colour_page3");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblRGBDirectEntry").Caption(), "RGB  FF, 00, 00");
    EXPECT_TRUE(pix::test::ClippedTexts(w.widget()).empty()) << pix::test::JoinLines(pix::test::ClippedTexts(w.widget()));
}

// Each page's title keeps four pixels or more from the panel's border.
TEST_F(ColourWindow, ThePageTitlesHaveRoomFromThePanelBorder) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        // Page 0 is already checked when the window opens, so its item is not chosen again; pages
        // 1 to 3 are reached by their items.
        if (!d.Menu("mnuPaletteSub", page).Checked()) d.Menu("mnuPaletteSub", page).PerformClick();
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraOfColorPanel", page).Visible());
        // Pending Qt events must run first, so that the distances are taken from the page as laid
        // out after the switch.
        FormDriver::ProcessEvents();
        // The check covers the whole window, but here a line counts as a failure just when it
        // begins with the caption of a colour page's frame. rfind with position 0 returns 0 for
        // such a prefix and npos for any other text.
        for (const std::string& near : pix::test::CaptionsNearLines(w, 4))
            EXPECT_NE(near.rfind("caption of fraOfColorPanel(", 0), 0u) << near;
    }
}

TEST_F(ColourWindow, SlidersStepsAndSwatches) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuPaletteSub", 1).Click();
    // A drag: the swatches and labels follow at once, the gradient waits.
    auto* red = qobject_cast<QScrollBar*>(d.Find("HsrRGB(0)"));
    // The raw Qt scroll bar is used because a drag needs the slider held down, a state that
    // setting the form control's value does not give. The cast yields null if the name does not
    // lead to a QScrollBar.
    ASSERT_NE(red, nullptr);
    // The slider must be marked as down before the value changes; otherwise the move would count
    // as a finished change and the gradient would follow at once.
    red->setSliderDown(true);
    red->setValue(10);  // the thumb dragged: Scroll, no Change
    // The label shows the part in decimal and then in hex without a leading zero: 10 is A.
    EXPECT_EQ(d.Control<pix::forms::Label>("lblRGB", 0).Caption(), "10 / A");
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("PicRGB", 0).Surface().BackColor, 0x00000Au);
    // The top band takes its red from the red slider. It still shows 255 during the drag, and 10
    // (0x00000A) once the slider is let go.
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picMixGradient").Surface().Point(5, 0), 0x0000FFu);
    EXPECT_TRUE(d.Control<pix::forms::ScrollBar>("HsrRGB", 0).Enabled());
    // The end of the drag (the thumb let go): the gradient follows.
    red->setSliderDown(false);
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picMixGradient").Surface().Point(5, 0), 0x00000Au);
    EXPECT_TRUE(d.Control<pix::forms::ScrollBar>("HsrRGB", 0).Enabled());
    EXPECT_EQ(w.Workspace().CurrentColor(), 0x0000FFu);  // moving a slider leaves the current colour
    d.Click("PicRGBMix");
    // The sliders stand at (10, 255, 255), which as a COLORREF is 0xFFFF0A: blue FF, green FF, red
    // 0A.
    EXPECT_EQ(w.Workspace().CurrentColor(), 0xFFFF0Au);
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picColorToUse").Surface().BackColor, 0xFFFF0Au);

    // Steps of 17 from (250, 10, 255).
    d.Control<pix::forms::ScrollBar>("HsrRGB", 0).SetValue(250);
    d.Control<pix::forms::ScrollBar>("HsrRGB", 1).SetValue(10);
    d.Control<pix::forms::ScrollBar>("HsrRGB", 2).SetValue(255);
    // The step up adds 17 to each part and stops at 255: 250 + 17 = 267 becomes 255, 10 becomes
    // 27, and 255 stays. Unlike moving a slider, a step also makes the mix the current colour.
    d.Click("cmdAdjMix(0)");
    EXPECT_EQ(d.Control<pix::forms::ScrollBar>("HsrRGB", 0).Value(), 255);
    EXPECT_EQ(d.Control<pix::forms::ScrollBar>("HsrRGB", 1).Value(), 27);
    EXPECT_EQ(d.Control<pix::forms::ScrollBar>("HsrRGB", 2).Value(), 255);
    EXPECT_EQ(w.Workspace().CurrentColor(), win::RGB(255, 27, 255));
    // The step up left the sliders at (255, 27, 255), so green and red are put back and blue needs
    // no change. The step down then gives 250 - 17 = 233, 10 - 17 = -7 held at 0, and 255 - 17 =
    // 238.
    d.Control<pix::forms::ScrollBar>("HsrRGB", 1).SetValue(10);
    d.Control<pix::forms::ScrollBar>("HsrRGB", 0).SetValue(250);
    d.Click("cmdAdjMix(1)");
    EXPECT_EQ(w.Workspace().CurrentColor(), win::RGB(233, 0, 238));
    // Loading the sliders from the current colour keeps it.
    w.SetCurrentColor(win::RGB(12, 34, 56));
    // Button 2 copies the current colour into the sliders. The three parts differ, so a swap of
    // red and blue would show in the labels: 12 is C, 34 is 22 and 56 is 38 in hex.
    d.Click("cmdAdjMix(2)");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblRGB", 0).Caption(), "12 / C");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblRGB", 1).Caption(), "34 / 22");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblRGB", 2).Caption(), "56 / 38");
    EXPECT_EQ(w.Workspace().CurrentColor(), win::RGB(12, 34, 56));
    // With (12, 34, 56) there is room to move both ways, so neither step button is off.
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdAdjMix", 0).Enabled() && d.Control<pix::forms::CommandButton>("cmdAdjMix", 1).Enabled());

    // The gradient picks on the press; a release outside keeps it.
    const int gy = d.Control<pix::forms::PictureBoxControl>("picMixGradient").ScaleHeight() / 2;
    // The handlers are called directly and take coordinates inside the border, so no border width
    // is added here. Point uses the same coordinates, which lets the picked colour be compared
    // with the pixel at the same place.
    d.Control<pix::forms::PictureBoxControl>("picMixGradient").MouseDown(1, 0, 5, static_cast<float>(gy));
    const win::COLORREF picked = w.Workspace().CurrentColor();
    EXPECT_EQ(picked, d.Control<pix::forms::PictureBoxControl>("picMixGradient").Surface().Point(5, gy));
    d.Control<pix::forms::PictureBoxControl>("picMixGradient").MouseMove(1, 0, 5, static_cast<float>(gy));
    EXPECT_EQ(d.Control<pix::forms::Label>("lblMix").Caption().rfind("RGB: ", 0), 0u);
    // The release lies 5 pixels below the last inner position. The colour was taken on the press,
    // so where the button comes up must not matter.
    d.Control<pix::forms::PictureBoxControl>("picMixGradient").MouseUp(1, 0, 5, static_cast<float>(d.Control<pix::forms::PictureBoxControl>("picMixGradient").ScaleHeight() + 5));
    EXPECT_EQ(w.Workspace().CurrentColor(), picked);

    // The colour report of the swatch.
    pix::MsgBoxScript boxes({{"Currently selected color:", vbOK}});
    // The script has to exist before the click, since the click raises the message and the script
    // answers it. It also records what was shown, which the checks below read.
    d.Click("picColorToUse");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].prompt.find("HTML #"), std::string::npos);
    EXPECT_EQ(boxes.shown()[0].title, "Pixolune");
}

TEST_F(ColourWindow, ChartsDialogAndTips) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // 16-colour chart: tip and pick of column 7, row 0.
    const QPoint blue = Cell(d.Control<pix::forms::PictureBoxControl>("picColorChart", 1), 8, 2, 7, 0);
    const int b1 = d.Control<pix::forms::PictureBoxControl>("picColorChart", 1).Surface().BorderWidth();
    // Cell includes the border but MouseMove counts from inside it, so the border is taken off.
    // ClickAt below takes the same point with the border left in.
    d.Control<pix::forms::PictureBoxControl>("picColorChart", 1).MouseMove(0, 0, static_cast<float>(blue.x() - b1), static_cast<float>(blue.y() - b1));
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picColorChart", 1).ToolTipText(), "Blue / RGB(0, 0, 255)");
    d.ClickAt("picColorChart(1)", blue.x(), blue.y());
    // Blue as a COLORREF is 0xFF0000, the reverse of the 0x0000FF a grab gives. In the same way
    // navy on the main chart comes back as 0x800000.
    EXPECT_EQ(w.Workspace().CurrentColor(), 0xFF0000u);

    d.Menu("mnuPaletteSub", 1).Click();
    const QPoint navy = Cell(d.Control<pix::forms::PictureBoxControl>("picColorChart", 0), 16, 3, 15, 2);
    d.ClickAt("picColorChart(0)", navy.x(), navy.y());
    EXPECT_EQ(w.Workspace().CurrentColor(), 0x800000u);
    // Tips on the main chart only with the option.
    const QPoint red = Cell(d.Control<pix::forms::PictureBoxControl>("picColorChart", 0), 16, 3, 2, 2);
    const int b0 = d.Control<pix::forms::PictureBoxControl>("picColorChart", 0).Surface().BorderWidth();
    d.Control<pix::forms::PictureBoxControl>("picColorChart", 0).MouseMove(0, 0, static_cast<float>(red.x() - b0), static_cast<float>(red.y() - b0));
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picColorChart", 0).ToolTipText(), "");
    // The options are read, one flag is changed and the set is handed back through SetOptions, so
    // the other options keep their values. The same mouse move is then repeated, which leaves the
    // flag as the one difference.
    pix::editor::OptionChecks tips = w.Workspace().Options();
    tips.tooltip256ColorChart = true;
    w.Workspace().SetOptions(tips);
    d.Control<pix::forms::PictureBoxControl>("picColorChart", 0).MouseMove(0, 0, static_cast<float>(red.x() - b0), static_cast<float>(red.y() - b0));
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picColorChart", 0).ToolTipText(), "hFF  RGB(255, 0, 0) ** ");
    // A release on the bottom edge picks nothing.
    d.Control<pix::forms::PictureBoxControl>("picColorChart", 0).MouseUp(1, 0, 5, static_cast<float>(d.Control<pix::forms::PictureBoxControl>("picColorChart", 0).ScaleHeight()));
    EXPECT_EQ(w.Workspace().CurrentColor(), 0x800000u);

    // The colour dialog starts black and fully open; a cancel changes nothing.
    {
        // The script's answers are used up in order: the first click meets the cancel, the second
        // gets the colour. The requests are recorded as well, so the test can see how the dialog
        // was set up.
        DialogScript dialogs({DialogAnswer::Cancel(DialogAnswer::Color), DialogAnswer::ColorChosen(0x00123456)});
        d.Click("imgPopColorChart");
        EXPECT_EQ(w.Workspace().CurrentColor(), 0x800000u);
        d.Click("imgPopColorChart");
        EXPECT_EQ(w.Workspace().CurrentColor(), 0x123456u);
        ASSERT_EQ(dialogs.colorRequests.size(), 2u);
        EXPECT_EQ(dialogs.colorRequests[0].color, 0u);
        EXPECT_TRUE(dialogs.colorRequests[0].fullOpen);
        EXPECT_TRUE(dialogs.done());
    }
    // The page already shown, or any page while another side panel shows, changes nothing.
    d.Menu("mnuPaletteSub", 1).Click();
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraOfColorPanel", 1).Visible());
    // The page switch depends on which side panel is showing. With panel 3 set, choosing page 2
    // leaves its frame hidden, and opening the Palette menu then turns its page items off.
    w.Workspace().SetShownPanel(3);  // the Print panel
    d.Menu("mnuPaletteSub", 2).Click();
    EXPECT_FALSE(d.Control<pix::forms::Frame>("fraOfColorPanel", 2).Visible());
    d.Menu("mnuPalette").Click();
    EXPECT_FALSE(d.Menu("mnuPaletteSub", 0).Enabled());
}

TEST_F(ColourWindow, CustomPaletteFilesAndCells) {
    svc::Scratch s;
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuPaletteSub", 2).Click();  // through the menu: still all black
    const QPoint cell5 = Cell(d.Control<pix::forms::PictureBoxControl>("picCustomPalette"), 8, 32, 5, 0);
    // Cell (5, 0) is entry 5 of the palette. It is used throughout this test to tell whether a
    // load, an edit or a refusal changed the palette.
    d.ClickAt("picCustomPalette", cell5.x(), cell5.y());
    EXPECT_EQ(w.Workspace().CurrentColor(), 0u);

    {
        // Right click: the dialog's colour goes into the cell and becomes current; cancel changes nothing.
        DialogScript dialogs({DialogAnswer::Cancel(DialogAnswer::Color), DialogAnswer::ColorChosen(0x0080FF)});
        // Green differs from both the cell's black and the colour the dialog will return, so a
        // cancel that changed the current colour would be noticed.
        w.SetCurrentColor(0x00FF00);
        d.ClickAt("picCustomPalette", cell5.x(), cell5.y(), 2);
        EXPECT_EQ(w.Workspace().CurrentColor(), 0x00FF00u);
        d.ClickAt("picCustomPalette", cell5.x(), cell5.y(), 2);
        EXPECT_EQ(w.Workspace().CurrentColor(), 0x0080FFu);
        // The chosen colour must reach the palette data as well as the current colour, because
        // saving writes the palette. 0x0080FF is red 255, green 128, blue 0.
        EXPECT_EQ(w.GetCustomPalette().Colour(5), 0x0080FFu);
        EXPECT_TRUE(dialogs.done());
    }
    const std::string saved = s.path("my_palette_with_a_long_name.pal");
    {
        DialogScript dialogs({DialogAnswer::FileChosen(saved)});
        d.Click("imgPalette_PAL(1)");
        EXPECT_TRUE(dialogs.done());
    }
    const std::string text = svc::ReadText(saved);
    // The three header lines take 10 + 6 + 5 = 21 characters with their CR LF ends.
    EXPECT_EQ(text.substr(0, 21), "JASC-PAL\r\n0100\r\n256\r\n");
    // Colours are written red first, each part as three digits, so 0x0080FF becomes "255 128 000".
    EXPECT_NE(text.find("\r\n255 128 000\r\n"), std::string::npos);

    // Filling with greys overwrites entry 5 with 255 - 5 = 250 (0xFA), so the load below must
    // bring the saved colour back from the file.
    d.Click("imgPalette_PAL(2)");  // greys
    EXPECT_EQ(w.GetCustomPalette().Colour(5), 0xFAFAFAu);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(saved)});
        d.Click("imgPalette_PAL(0)");
        EXPECT_TRUE(dialogs.done());
    }
    EXPECT_EQ(w.GetCustomPalette().Colour(5), 0x0080FFu);
    // The label keeps the first 12 characters of a long name and adds three dots.
    EXPECT_EQ(d.Control<pix::forms::Label>("lblCustomPaletteFileName").Caption(), "my_palette_w...");
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picCustomPalette").Surface().Point(cell5.x() - 2, cell5.y() - 2), 0x0080FFu);

    // A file that is not a palette: the message, and nothing changes.
    const std::string bad = s.path("bad.pal");
    svc::WriteText(bad, "jasc-pal\n0100\n1\n1 2 3\n");
    {
        DialogScript dialogs({DialogAnswer::FileChosen(bad)});
        pix::MsgBoxScript boxes({{"File format not recognized", vbOK}});
        d.Click("imgPalette_PAL(0)");
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w.GetCustomPalette().Colour(5), 0x0080FFu);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblCustomPaletteFileName").Caption(), "my_palette_w...");

    // A palette that lost colours is said, file and line, and not loaded.
    const std::string cut = s.path("cut.pal");
    std::string text125 = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 125; ++i) text125 += "1 2 3\r\n";
    svc::WriteText(cut, text125);
    {
        DialogScript dialogs({DialogAnswer::FileChosen(cut)});
        pix::MsgBoxScript boxes({{"cut.pal", vbOK}});
        d.Click("imgPalette_PAL(0)");
        ASSERT_TRUE(boxes.done());
        EXPECT_EQ(boxes.shown()[0].prompt, pix::ShownPath(cut) +
                                               "\r\n\r\nThe palette was not loaded.\r\nThe third line declares 256 colors, "
                                               "but the file holds 125 (lines 4 to 128).");
    }
    EXPECT_EQ(w.GetCustomPalette().Colour(5), 0x0080FFu);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblCustomPaletteFileName").Caption(), "my_palette_w...");

    // Lines read otherwise than they say are said once, the file first, and
    // the palette is loaded as read: parts outside 0 to 255 count as 0 or
    // 255, a count below the colours held reads them all.
    struct NoteCase {
        const char* name;
        std::string text;
        std::string note;          // the box after the file and its headline; "" none
        // The expected entries are COLORREFs, so the file line "1 2 3" reads as 0x030201.
        win::COLORREF colour0, colour3;
    };
    // The two long files put their counter in different parts, so entry 3 shows the order of the
    // parts as well as the position: red 3 is 0x000003 here and blue 3 is 0x030000 in the other.
    // In the second file the counter wraps at 256, and its extra line comes last.
    std::string decl255 = "JASC-PAL\r\n0100\r\n255\r\n";
    for (int i = 0; i < 256; ++i) decl255 += std::to_string(i) + " 0 0\r\n";
    std::string over256 = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 257; ++i) over256 += "0 0 " + std::to_string(i % 256) + "\r\n";
    const NoteCase notes[] = {
        {"a negative part", "JASC-PAL\r\n0100\r\n4\r\n-1 0 0\r\n1 2 3\r\n1 2 3\r\n1 2 3\r\n",
         "Line 4 holds a number outside 0 to 255: a number below 0 is read as 0, one above 255 as 255.", 0x000000,
         0x030201},
        {"a part above 255", "JASC-PAL\r\n0100\r\n4\r\n300 0 0\r\n1 2 3\r\n1 2 3\r\n1 2 999\r\n",
         "Lines 4 and 7 hold a number outside 0 to 255: a number below 0 is read as 0, one above 255 as 255.",
         0x0000FF, 0xFF0201},
        {"255 declared, 256 held", decl255,
         "The third line declares 255 colors, but the file holds 256: all 256 were read.", 0x000000, 0x000003},
        {"1 declared, 4 held", "JASC-PAL\r\n0100\r\n1\r\n10 20 30\r\n40 50 60\r\n70 80 90\r\n1 2 3\r\n",
         "The third line declares 1 color, but the file holds 4: all 4 were read.", 0x1E140A, 0x030201},
        {"257 held", over256, "The file holds more than 256 colors: the first 256 (lines 4 to 259) were read.",
         0x000000, 0x030000},
        {"as written", "JASC-PAL\r\n0100\r\n4\r\n1 2 3\r\n1 2 3\r\n1 2 3\r\n4 5 6\r\n", "", 0x030201, 0x060504},
    };
    int n = 0;
    for (const NoteCase& c : notes) {
        SCOPED_TRACE(c.name);
        // The counter gives each case its own file, so a case cannot read the palette of the one
        // before.
        const std::string pal = s.path("note" + std::to_string(n++) + ".pal");
        svc::WriteText(pal, c.text);
        DialogScript dialogs({DialogAnswer::FileChosen(pal)});
        pix::MsgBoxScript boxes;
        // An expectation is added just for cases with a note; for the plain case the script stays
        // empty, meaning no message is awaited.
        if (!c.note.empty()) boxes.expect({"The palette was loaded", vbOK});
        d.Click("imgPalette_PAL(0)");
        EXPECT_TRUE(boxes.done());
        if (!c.note.empty()) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].prompt,
                      pix::ShownPath(pal) + "\r\n\r\nThe palette was loaded, read as follows:\r\n" + c.note);
        }
        // Entries 0 and 3 are the two places where the short cases put their odd values, and both
        // exist even in the files with four colours.
        EXPECT_EQ(w.GetCustomPalette().Colour(0), c.colour0);
        EXPECT_EQ(w.GetCustomPalette().Colour(3), c.colour3);
    }

    // Back to greys: the label names no file any more.
    d.Click("imgPalette_PAL(2)");
    EXPECT_EQ(w.GetCustomPalette().Colour(5), 0xFAFAFAu);
    EXPECT_EQ(d.Control<pix::forms::Label>("lblCustomPaletteFileName").Caption(), "");
}

TEST_F(ColourWindow, DirectEntry) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuPaletteSub", 3).Click();
    // Hex letters are turned to capitals and the G, which is no hex digit, is dropped as it is
    // typed.
    d.Type("txbDirectEntryColorValue", "aG0");
    EXPECT_EQ(d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").Text(), "A0");
    // SetText replaces the whole value and the label still follows. FF0000 has its high byte set,
    // which in a COLORREF is blue.
    d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").SetText("FF0000");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblRGBDirectEntry").Caption(), "RGB  00, 00, FF");
    d.Click("cmdDirectEntryColorValue");
    EXPECT_EQ(w.Workspace().CurrentColor(), 0xFF0000u);
    // To decimal and back; the conversion runs no change handler of its own.
    d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").SetText("FFFFFF");
    // Switching the check box converts the number in place: 0xFFFFFF is 16777215. The range
    // caption and the parts in the RGB label change to decimal with it.
    d.Click("ckbAsHexColorValue");
    EXPECT_EQ(d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").Text(), "16777215");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblGeneral", 0).Caption(), "0 to 16777215");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblRGBDirectEntry").Caption(), "RGB  255, 255, 255");
    d.Click("ckbAsHexColorValue");
    EXPECT_EQ(d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").Text(), "FFFFFF");
    d.Click("ckbAsHexColorValue");
    d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").SetText("");
    // The box is in decimal mode here and was emptied first. The typed number is above the largest
    // colour, so it is held at 16777215, which is white.
    d.Type("txbDirectEntryColorValue", "99999999");
    EXPECT_EQ(d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").Text(), "16777215");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblRGBDirectEntry").Caption(), "RGB  255, 255, 255");
    d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").SetText("");
    const win::COLORREF before = w.Workspace().CurrentColor();
    // An empty box holds no colour to take, so the button must leave the current one as it was
    // instead of setting black.
    d.Click("cmdDirectEntryColorValue");
    EXPECT_EQ(w.Workspace().CurrentColor(), before);
}

// A 16 x 16 24-bpp icon written byte by byte: left half opaque red, the top
// right quarter inverting (white mask, white colour), the bottom right
// quarter transparent (white mask, black colour).
std::string InvertingIcon(const svc::Scratch& s) {
    const std::string path = s.path("invert.ico");
    // Icon rows are stored from the bottom up, hence the reversed loop, and pixels are blue,
    // green, red, so (0, 0, 255) is red. The mask's leftmost pixel is its highest bit: x = 8 sets
    // bit 7. Its two bytes a row are padded to four; a colour row of 48 bytes needs no padding.
    // The header gives twice the height because colours and mask are counted together, and the
    // image starts at 6 + 16 = 22.
    const std::string script =
        "import struct, sys\n"
        "n=16\n"
        "rows=[]\n"
        "mask=[]\n"
        "for y in range(n-1,-1,-1):\n"
        "  r=b''; m=0\n"
        "  for x in range(n):\n"
        "    if x<8: r+=bytes((0,0,255))\n"
        "    elif y<8: r+=bytes((255,255,255)); m|=1<<(15-x)\n"
        "    else: r+=bytes((0,0,0)); m|=1<<(15-x)\n"
        "  rows.append(r); mask.append(struct.pack('>H',m)+b'\\0\\0')\n"
        "img=struct.pack('<IiiHHIIiiII',40,n,2*n,1,24,0,0,0,0,0,0)+b''.join(rows)+b''.join(mask)\n"
        "d=struct.pack('<HHH',0,1,1)+struct.pack('<BBBBHHII',n,n,0,0,1,24,len(img),22)+img\n"
        "open(sys.argv[1],'wb').write(d)\n";
    // An empty path tells the caller that the script failed; the test asserts on it before opening
    // anything.
    if (!piltools::Run(script, {path})) return "";
    return path;
}

TEST_F(ColourWindow, PreviewOnThreeScreenColours) {
    if (!piltools::Have()) GTEST_SKIP() << "needs Python";
    svc::Scratch s;
    const std::string ico = InvertingIcon(s);
    ASSERT_FALSE(ico.empty());
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    {
        // The empty script states that this icon opens without a question, unlike one with an
        // alpha channel.
        pix::MsgBoxScript none;
        w.OpenFileByPath(ico);
    }
    ASSERT_TRUE(w.Workspace().CurrentRecord().InEditingArea);
    // The loader keeps no colour under a transparent mask; the pencil may put
    // one there: white over the white mask of the top right quarter inverts.
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) {
            // The mask must already be white at these 64 pixels, since white colour inverts the
            // screen just where the mask is white; over a black mask it would be plain opaque
            // white.
            ASSERT_EQ(d.Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(x, y), 0xFFFFFFu);
            w.Workspace().Edit().picImage.PSet(x, y, 0xFFFFFF);
        }
    w.Workspace().Edit().picImage.PersistDrawing();
    // Preview item 9: silver until a colour is chosen.
    d.Menu("mnuInquirySub", 9).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 6).Visible());
    auto& box = d.Control<pix::forms::PictureBoxControl>("picPreviewDiffScreenColors");
    EXPECT_EQ(box.ScaleWidth(), 16);
    // The three regions are probed at fixed points in this test: (2, 2) is opaque red, (12, 12)
    // transparent and (12, 3) inverting.
    EXPECT_EQ(box.Surface().Point(2, 2), 0x0000FFu);
    EXPECT_EQ(box.Surface().Point(12, 12), 0xC0C0C0u);
    // The screen colour goes to the dialog as a COLORREF and the other two are compared with a
    // grab, so their byte orders differ: teal is 0x808000 in one and 0x008080 in the other. The
    // inverted colour is the screen colour XOR white, as 0x008080 gives 0xFF7F7F.
    const struct {
        const char* name;
        win::COLORREF screen;  // COLORREF
        uint32_t transparent, inverted;  // 0xRRGGBB in the grab
    } cases[] = {
        {"black", 0x000000, 0x000000, 0xFFFFFF},
        {"yellow", 0x00FFFF, 0xFFFF00, 0x0000FF},
        {"teal", 0x808000, 0x008080, 0xFF7F7F},
    };
    for (const auto& c : cases) {
        DialogScript dialogs({DialogAnswer::ColorChosen(c.screen)});
        d.Click("cmdPreviewDiffScreenColors");
        EXPECT_TRUE(dialogs.done()) << c.name;
        // The dialog starts from black on each round, not from the colour chosen in the round
        // before.
        EXPECT_EQ(dialogs.colorRequests.at(0).color, 0u) << c.name;
        FormDriver::ProcessEvents();
        const QImage g = d.Grab();
        d.SaveShot(std::string("preview_") + c.name);
        const int b = box.Surface().BorderWidth();
        // Opaque pixels must stay red whatever the screen colour is; the other two points change
        // with it.
        EXPECT_EQ(GrabbedAt(d, g, "picPreviewDiffScreenColors", b + 2, b + 2), 0xFF0000u) << c.name;
        EXPECT_EQ(GrabbedAt(d, g, "picPreviewDiffScreenColors", b + 12, b + 12), c.transparent) << c.name;
        EXPECT_EQ(GrabbedAt(d, g, "picPreviewDiffScreenColors", b + 12, b + 3), c.inverted) << c.name;
        EXPECT_TRUE(pix::test::ClippedTexts(w.widget()).empty()) << c.name;
    }
    // Cancelling keeps the preview; the colour stays for the next visit.
    {
        DialogScript dialogs({DialogAnswer::Cancel(DialogAnswer::Color)});
        d.Click("cmdPreviewDiffScreenColors");
    }
    // Teal was the last colour chosen in the loop. It must survive the cancel and also a second
    // visit through the menu, which the first time started from silver.
    EXPECT_EQ(box.Surface().Point(12, 12), 0x808000u);
    d.Menu("mnuInquirySub", 9).Click();
    EXPECT_EQ(box.Surface().Point(12, 12), 0x808000u);

    // The hold view refuses an icon without alpha.
    pix::MsgBoxScript boxes({{"Current icon is without alpha channel.", vbOK}});
    // Press and release are sent separately because the button acts while it is held. The refusal
    // needs its script in place before the press.
    d.MouseAt("cmdAlphaHoldView", QEvent::MouseButtonPress, 2, 2, Qt::LeftButton, Qt::LeftButton);
    d.MouseAt("cmdAlphaHoldView", QEvent::MouseButtonRelease, 2, 2, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(boxes.done());
}

TEST_F(ColourWindow, AlphaIconHoldViewPlotAndReport) {
    if (!piltools::Have() || !testtools::HaveTool("icotool")) GTEST_SKIP() << "needs Pillow and icotool";
    svc::Scratch s;
    const std::string png = s.path("a.png"), ico = s.path("alpha.ico");
    // The picture has the three cases the alpha code must tell apart: opaque blue on the left,
    // black at alpha 128 at the top right, and fully transparent at the bottom right.
    ASSERT_TRUE(piltools::Run("im = Image.new('RGBA', (16, 16), (0, 0, 0, 0))\n"
                              "for y in range(16):\n"
                              "  for x in range(16):\n"
                              "    if x < 8: im.putpixel((x, y), (0, 0, 255, 255))\n"
                              "    elif y < 8: im.putpixel((x, y), (0, 0, 0, 128))\n"
                              "im.save(sys.argv[1])\n",
                              {png}));
    ASSERT_TRUE(testtools::RunCmd("icotool -c -b 32 -o " + testtools::Quote(ico) + " " + testtools::Quote(png)));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    {
        pix::MsgBoxScript boxes({{"Incoming icon is with Alpha Channel", vbOK}});
        w.OpenFileByPath(ico);
    }
    // The reference stays bound to the workspace's live record, so the checks after the conversion
    // at the end read its new state without fetching it again.
    const ContainerRecord& rec = w.Workspace().CurrentRecord();
    ASSERT_TRUE(rec.HasAlpha);
    ASSERT_TRUE(rec.InEditingArea);

    // Hold: the blend over silver; release: the exact colours again.
    const auto before = w.Workspace().Edit().picImage.Image()->bits;
    d.MouseAt("cmdAlphaHoldView", QEvent::MouseButtonPress, 2, 2, Qt::LeftButton, Qt::LeftButton);
    // Black at alpha 128 leaves 127 / 255 of the silver: 192 * 127 / 255 is about 96, or 0x60. The
    // transparent point shows the full silver and the opaque one keeps its blue.
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("PicIcon").Surface().Point(12, 3), 0x606060u);  // black at half over silver
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("PicIcon").Surface().Point(12, 12), 0xC0C0C0u);
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("PicIcon").Surface().Point(3, 3), 0xFF0000u);
    d.MouseAt("cmdAlphaHoldView", QEvent::MouseButtonRelease, 2, 2, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.Workspace().Edit().picImage.Image()->bits, before);

    // Item 10: over silver with the alpha plot.
    d.Menu("mnuInquiry").Click();
    // The menu is opened first so that its items match the current icon: item 10 is offered for
    // this alpha icon while item 11 is not.
    EXPECT_TRUE(d.Menu("mnuInquirySub", 10).Enabled());
    EXPECT_FALSE(d.Menu("mnuInquirySub", 11).Enabled());
    d.Menu("mnuInquirySub", 10).PerformClick();
    // The panel is the one used for the preview on a chosen screen colour. Here its caption
    // changes and the button that picks a colour is hidden, as the blend is over silver.
    EXPECT_EQ(d.Control<pix::forms::Frame>("fraPanel", 6).Caption(), "Current icon with alpha effects");
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdPreviewDiffScreenColors").Visible());
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picPreviewDiffScreenColors").Surface().Point(12, 3), 0x606060u);
    auto& plot = d.Control<pix::forms::PictureBoxControl>("picAlphaRepresentation").Surface();
    // The plot draws the alpha value as a grey: 255 is white and 128 is 0x808080, whatever the
    // pixel's own colour.
    EXPECT_EQ(plot.Point(3, 3), 0xFFFFFFu);
    EXPECT_EQ(plot.Point(12, 3), 0x808080u);
    d.SaveShot("alpha_effects");

    // The properties report as the Inquiry menu shows it.
    pix::MsgBoxScript boxes({{"PROPERTIES OF CURRENT ICON", vbOK}, {"bytes when saved", vbOK}});
    d.Menu("mnuInquirySub", 0).PerformClick();
    d.Menu("mnuInquirySub", 3).PerformClick();
    ASSERT_EQ(boxes.shown().size(), 2u);
    // The expected text is built by the same report function, so this proves that the menu passes
    // the current record, the picture's colour class and the file. The search below then pins a
    // piece of the wording itself.
    EXPECT_EQ(boxes.shown()[0].prompt,
              pix::colour::PropertiesReport(rec, basICOaaa::GetPictureColorClass(w.Workspace().Edit().picImage),
                                            pix::colour::ReportFileOf(ico)));
    EXPECT_NE(boxes.shown()[0].prompt.find("Current color-depth:   With Alpha  32 BPP"), std::string::npos);
    // The unchanged icon must be reported at the size of the file it was opened from, which ties
    // the computed size to a real file.
    EXPECT_EQ(boxes.shown()[1].prompt, std::to_string(fs::file_size(ico)) + " bytes when saved to a single-icon file.");
    EXPECT_EQ(boxes.shown()[0].title, "Pixolune");

    // The Alpha menu: the editor's item is offered; converting (through the
    // editor, which asks at once) keeps the look.
    d.Menu("mnuAlpha").Click();
    EXPECT_TRUE(d.Menu("mnuAlphaSub", 0).Visible());
    EXPECT_TRUE(d.Menu("mnuAlphaSub", 1).Enabled());
    {
        pix::MsgBoxScript convert({{"Change the current icon to 24 BPP", vbYes}});
        d.Menu("mnuAlphaSub", 1).PerformClick();
        ASSERT_TRUE(convert.done());
        // The window that converts shows no cutoff: the question says where it is.
        EXPECT_EQ(convert.shown()[0].prompt,
                  "Change the current icon to 24 BPP?\r\n\r\n(To clear faint alpha values first, it is advisable to "
                  "run a cutoff of say 128: answer No, choose Alpha > View/Edit/Create Alpha Channel and click Apply "
                  "Cutoff there.)\r\n\r\n");
    }
    // The conversion must drop the alpha flag and mark the icon as changed. The depth is then set
    // from the colours that remain, so the record ends at 8 bits although the question speaks of
    // 24.
    EXPECT_FALSE(rec.HasAlpha);
    EXPECT_TRUE(rec.Changed);
    EXPECT_EQ(rec.ColorCount, 256);  // red, grey and black: a 256-colour picture now
    EXPECT_EQ(rec.BitCount, 8);
    // The pixel was black with alpha 128; the blend over silver has now become its stored colour
    // and the mask is 0 there, which means opaque.
    EXPECT_EQ(w.Workspace().Edit().picImage.Point(12, 3), 0x606060u);  // its look over silver, opaque
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(12, 3), 0u);
    // Fully transparent pixels are not blended into silver: they stay transparent through a white
    // mask, with colour 0 beneath it. A colour other than black there would invert the screen.
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(12, 12), 0xFFFFFFu);
    EXPECT_EQ(w.Workspace().Edit().picImage.Point(12, 12), 0u);
}

}  // namespace
