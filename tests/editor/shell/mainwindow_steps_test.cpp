// Steps of the main window a user meets, driven through its controls on
// icons made by icotool and ImageMagick: an alpha icon's container shows its
// blend, the zoom option lets a region go, the undo viewer proceeds and
// closes, the main chart's tool tips follow the option, palette files with
// parts beyond the colour range, the tools let go before the alpha views,
// the screen-colour button's face, a manager closed without Load, the stored
// window size over several runs, a cursor named on the command line (as
// File > Open opens it), and the look of the window at first start and with
// an icon open.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <fstream>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "editor/shell/frmPixolune.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/forms/forms.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"
#include "support/text_fit.h"

namespace {

namespace fs = std::filesystem;
using icotest::Q;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

using pix::kAlphaReminder;

// Gives each test its own scratch folder, program folders and fixed screen, and the two helpers
// that make an icon and open it. Windows built within one test share those folders, which is how a
// later window finds the settings an earlier one wrote.
class MainWindowSteps : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests can rely on the
        // tools being there.
        if (!fixtures20::HaveTools()) GTEST_SKIP() << "icotool, ImageMagick or Pillow missing";
    }
    // An icon of `bpp` bits made by icotool from a fixture picture.
    std::string Icon(const std::string& pattern, int side, int bpp) {
        const fs::path png = fixtures20::PatternPng(scratch.dir(), side, side, pattern);
        // The name carries pattern, side and depth, for example alpha32_32.ico, so asking twice
        // for the same icon within a test reuses the file. A failed icotool run gives an empty
        // string, which callers check before opening.
        const fs::path ico = fs::path(scratch.dir()) / (pattern + std::to_string(side) + "_" + std::to_string(bpp) + ".ico");
        if (!fs::exists(ico) && !fixtures20::IcoCreate(ico, "-b " + std::to_string(bpp) + " " + Q(png))) return "";
        return ico.string();
    }
    // Opens an icon as the command line does, answering the alpha reminder
    // of an alpha icon.
    void Open(frmPixolune& w, const std::string& path, bool alpha = false) {
        pix::MsgBoxScript boxes;
        // An icon with alpha brings up the reminder while it opens, so the answer has to be queued
        // first. Callers pass alpha as true for such icons only. The script ends with this helper
        // and leaves later boxes to the test's own.
        if (alpha) boxes.expect({kAlphaReminder, vbOK});
        w.OpenFileByPath(path);
        ASSERT_TRUE(w.Workspace().CurrentRecord().InEditingArea) << path;
    }
    // The order of these members matters: folders is built from the path of scratch, so scratch
    // must be made before it and outlive it.
    svc::Scratch scratch;
    svc::ProgramFolders folders{scratch.dir() + "/"};
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};
};

// Cuts the value to its three colour bytes, red in the lowest, so that two pixels compare equal
// whatever the top byte holds.
uint32_t Pixel(pix::PictureBox& box, int x, int y) { return box.Point(x, y) & 0xFFFFFF; }

// The pattern "alpha" of the fixtures at (x, y) of a 32 x 32 picture: its
// colour (COLORREF) and alpha.
uint32_t AlphaPatternColour(int x, int y) {
    // Within 32 x 32 the remainders change nothing, since 31 * 8 and 62 * 4 are both 248. At (20,
    // 10) red is 160, green 80 and blue 120, which gives 0x7850A0.
    const uint32_t r = (x * 8) % 256, g = (y * 8) % 256, b = ((x + y) * 4) % 256;
    return r | (g << 8) | (b << 16);
}
// The left half is opaque. The right half runs from 120 at column 16 to 195 at column 31, so each
// of its pixels is truly partial; column 20 gives 40 + 100 = 140.
int AlphaPatternAlpha(int x) { return x < 16 ? 255 : 40 + (x * 5) % 200; }

// An opaque pixel of colour c and alpha a over grey as the container shows
// it: each channel mixed by the whole percentage Int(a / 255 * 100).
uint32_t OverGrey(uint32_t c, int a) {
    // Both divisions cut off the fraction, and the test compares for equality, so the steps must
    // stay in this order. For 0x7850A0 with alpha 140, p is 14000 / 255 = 54; red becomes (46 *
    // 192 + 54 * 160) / 100 = 174, green 131 and blue 153, together 0x9983AE. With alpha 255, p is
    // 100 and the colour comes back unchanged.
    const int p = a * 100 / 255;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const int ch = static_cast<int>((c >> shift) & 255);
        out |= static_cast<uint32_t>(((100 - p) * 192 + p * ch) / 100) << shift;
    }
    return out;
}

TEST_F(MainWindowSteps, AnAlphaIconsContainerShowsItsBlend) {
    struct Case {
        const char* pattern;
        int bpp;
        bool blended;
    };
    // The 8-bit icon is the counter-case: it has no blend, so its container must show the
    // picture's own colours.
    const Case cases[] = {{"alpha", 32, true}, {"pal", 8, false}};
    frmPixolune w;
    FormDriver d(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string ico = Icon(c.pattern, 32, c.bpp);
        ASSERT_FALSE(ico.empty());
        Open(w, ico, c.blended);
        const int k = w.Workspace().CurrentContainer();
        // The blend is looked for in two places, the picture kept for container k and the
        // thumbnail on the screen, so a thumbnail that was not refreshed is noticed as well.
        auto& composite = w.Workspace().Edit().picPanelIcon[k];
        auto& thumb = d.Control<pix::forms::PictureBoxControl>("picPanelShow", k).Surface();
        // A semi-transparent pixel of the right half, and an opaque one.
        for (auto [x, y] : {std::pair{20, 10}, std::pair{6, 12}}) {
            const uint32_t image = Pixel(w.Workspace().Edit().picImage, x, y);
            const uint32_t want = c.blended ? OverGrey(AlphaPatternColour(x, y), AlphaPatternAlpha(x)) : image;
            // The editing picture must still hold the plain pattern colour. That places the blend
            // in the container alone and rules out a wrong source picture as the cause of a
            // mismatch below.
            if (c.blended) {
                ASSERT_EQ(image, AlphaPatternColour(x, y)) << x << "," << y;
            }
            EXPECT_EQ(Pixel(composite, x, y), want) << x << "," << y;
            EXPECT_EQ(Pixel(thumb, x, y), want) << x << "," << y;
        }
        // The editing area's own preview keeps the plain composite.
        EXPECT_EQ(Pixel(d.Control<pix::forms::PictureBoxControl>("PicIcon").Surface(), 20, 10), Pixel(w.Workspace().Edit().picImage, 20, 10));
        // The record is marked unchanged before the next container is clicked, so the move does
        // not start from one with pending changes. The second icon is then opened with that
        // container selected.
        w.Workspace().Record(k).Changed = false;
        d.Control<pix::forms::PictureBoxControl>("picPanelShow", k + 1).Click();
    }
}

TEST_F(MainWindowSteps, TheZoomOptionLetsARegionGo) {
    const std::string ico = Icon("many", 64, 24);
    ASSERT_FALSE(ico.empty());
    frmPixolune w;
    FormDriver d(w);
    Open(w, ico);
    ASSERT_TRUE(d.Control<pix::forms::OptionButton>("optEnlarge", 1).Enabled()) << "a 64 x 64 icon can be enlarged";
    // The factor is read before the stroke because the stroke's points are in zoomed pixels: 4 * z
    // + 1 lies just inside image pixel 4. It is also the value the window must return to at the
    // end.
    const int z = gZoomFactor;
    w.SelectCanvasTool(10);
    // The drag goes out to pixel 12 and comes back to 9, so the region is made by a stroke that
    // shrinks before it ends.
    d.Stroke("picDisp", {{4 * z + 1, 4 * z + 1}, {12 * z + 1, 12 * z + 1}, {9 * z + 1, 9 * z + 1}});
    ASSERT_TRUE(w.Workspace().Region().RegionExists);
    ASSERT_TRUE(d.Control<pix::forms::CommandButton>("cmdTB", 9).Enabled()) << "copy offered for the region";

    // Everything that belongs to the region has to go together: both flags, the timer that blinks
    // its outline and the two toolbar buttons that act on it. cmdMoveTo(0) goes the other way and
    // is enabled only while the picture is enlarged.
    d.Click("optEnlarge(1)");
    EXPECT_EQ(gZoomFactor, 8);
    EXPECT_FALSE(w.Workspace().Region().RegionExists);
    EXPECT_FALSE(w.Workspace().Region().RegionChanged);
    EXPECT_FALSE(d.Timer("Timer1").Enabled()) << "no outline blinks";
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdTB", 8).Enabled());
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdTB", 9).Enabled());
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdMoveTo", 0).Enabled());

    d.Click("optEnlarge(0)");
    EXPECT_EQ(gZoomFactor, z);
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdMoveTo", 0).Enabled());
}

TEST_F(MainWindowSteps, TheUndoViewerProceedsAndCloses) {
    const std::string ico = Icon("flat", 16, 24);
    ASSERT_FALSE(ico.empty());
    struct Case {
        const char* name;
        int column;     // the thumbnail clicked: 1, 2, or 3 (an empty cell)
        int answer;     // 0: no question
        int wantCount;  // snapshots left of 3
        int wantRedo;
    };
    // Proceeding to level n keeps the first n of the three snapshots. Level 2 leaves two and one
    // redo, while level 1 leaves one and no redo. A No and a click on the empty third cell both
    // leave the three as they were.
    const Case cases[] = {
        {"level 2, Yes", 2, vbYes, 2, 1},
        {"level 1, Yes", 1, vbYes, 1, 0},
        {"level 2, No", 2, vbNo, 3, 0},
        {"an empty cell", 3, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, since the one before has already shortened its undo list.
        frmPixolune w;
        FormDriver d(w);
        Open(w, ico);
        const int z = gZoomFactor;
        w.SelectCanvasTool(0);
        w.Workspace().SetCurrentColor(0x0000FF);
        d.Stroke("picDisp", {{1 * z + 1, 1 * z + 1}, {3 * z + 1, 1 * z + 1}});
        d.Stroke("picDisp", {{1 * z + 1, 5 * z + 1}, {3 * z + 1, 5 * z + 1}});
        // The opened picture counts as the first snapshot and each stroke adds one, hence three
        // after two strokes.
        ASSERT_EQ(w.Workspace().Undo().UndoCount(), 3);

        d.Menu("mnuEditSub", 4).PerformClick();
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 5).Visible());
        EXPECT_EQ(static_cast<QAbstractButton*>(d.Control<pix::forms::CheckBox>("ckbAvailableUndo").widget())->text(),
                  "Images prior to alpha effect if any");
        EXPECT_TRUE(d.Control<pix::forms::CheckBox>("ckbAvailableUndo").Value() == 1);
        // The strip is three cells wide. Column 2 is clicked at one cell width plus 6, a little
        // inside the cell's left edge.
        const int cell = d.Control<pix::forms::PictureBoxControl>("picAvailableUndos", 1).ScaleWidth() / 3;
        d.ClickAt("picAvailableUndos(1)", (c.column - 1) * cell + 6, 8);
        pix::MsgBoxScript boxes;
        if (c.answer) boxes.expect({"Proceed to Undo to level " + std::to_string(c.column) + "?", c.answer});
        d.Click("cmdProceed(5)");
        EXPECT_TRUE(boxes.done());
        if (c.answer) {
            EXPECT_EQ(boxes.shown().at(0).buttons, vbYesNo | vbQuestion | vbDefaultButton2);
        }
        EXPECT_EQ(w.Workspace().Undo().UndoCount(), c.wantCount);
        EXPECT_EQ(w.Workspace().Undo().RedoCount(), c.wantRedo);
        // The viewer gives way to the colours panel in each case, even after a No or when nothing
        // was selected.
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
        EXPECT_FALSE(d.Control<pix::forms::Frame>("fraPanel", 5).Visible());
    }
    // Close goes back to the colours panel and changes nothing.
    frmPixolune w;
    FormDriver d(w);
    Open(w, ico);
    const int z = gZoomFactor;
    w.SelectCanvasTool(0);
    d.Stroke("picDisp", {{1 * z + 1, 1 * z + 1}, {3 * z + 1, 1 * z + 1}});
    d.Menu("mnuEditSub", 4).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 5).Visible());
    const std::vector<std::string> clipped = pix::test::ClippedTexts(d.Control<pix::forms::Frame>("fraPanel", 5).widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    pix::MsgBoxScript none;
    d.Click("cmdCancel(5)");
    EXPECT_TRUE(none.shown().empty());
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    // The opened picture and the single stroke are both still there, so closing took nothing back.
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), 2);
}

TEST_F(MainWindowSteps, TheMainChartsToolTipsFollowTheOption) {
    frmPixolune w;
    FormDriver d(w);
    d.Menu("mnuPaletteSub", 1).PerformClick();
    QWidget* chart = d.Find("picColorChart(0)");
    ASSERT_NE(chart, nullptr);
    // The middle of the cell in chart column `col`, row `row` (16 by 3 cells).
    auto hover = [&](int col, int row) {
        // A cell's middle lies at (col + 0.5) / 16 of the width and (row + 0.5) / 3 of the height.
        // Doubling top and bottom keeps this in whole numbers: column 2 is at 5/32 and row 2 at
        // 5/6.
        const QPoint p(chart->width() * (2 * col + 1) / 32, chart->height() * (2 * row + 1) / 6);
        d.MouseAt("picColorChart(0)", QEvent::MouseMove, p.x(), p.y(), Qt::NoButton, Qt::NoButton);
        return d.Control<pix::forms::PictureBoxControl>("picColorChart", 0).ToolTipText();
    };
    EXPECT_EQ(hover(2, 2), "") << "off on a fresh start";
    d.Menu("mnuOptionsSub", 6).PerformClick();
    struct Case {
        int col, row;
        const char* tip;
    };
    // The hex value has blue first and red last with leading zeros dropped, while the RGB part is
    // in reading order: in hC0C0F0 the last pair F0 is the red 240. The texts are compared
    // exactly, including the blank at the end.
    const Case cases[] = {
        {2, 2, "hFF  RGB(255, 0, 0) ** "},
        {2, 0, "hC0C0F0  RGB(240, 192, 192) "},
    };
    for (const Case& c : cases) EXPECT_EQ(hover(c.col, c.row), c.tip) << c.col << "," << c.row;
    d.Menu("mnuOptionsSub", 6).PerformClick();
    // The pointer was last over this same cell with its tip showing, so an empty text proves that
    // switching the option off clears the old tip.
    EXPECT_EQ(hover(2, 0), "");
}

TEST_F(MainWindowSteps, PaletteFilesWithPartsBeyondTheColourRange) {
    frmPixolune w;
    FormDriver d(w);
    d.Menu("mnuPaletteSub", 2).PerformClick();
    auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = scratch.path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // "" none
        bool read;
        uint32_t entry0;
    };
    const std::string header = "JASC-PAL\r\n0100\r\n2\r\n";
    // Parts out of range are brought to the nearest end: 300 -5 128 counts as 255 0 128, stored
    // with red lowest as 0x8000FF, and 1000 counts as 255. A part that is no number, or a wrong
    // second line, refuses the whole file.
    const Case cases[] = {
        // Loaded as read, and said once which line was read how.
        {"parts above 255 and below 0", header + "300 -5 128\r\n1 2 3\r\n",
         "The palette was loaded, read as follows:\r\nLine 4 holds a number outside 0 to 255", true, 0x8000FF},
        {"a part of four digits", header + "1000 0 0\r\n1 2 3\r\n",
         "The palette was loaded, read as follows:\r\nLine 4 holds a number outside 0 to 255", true, 0x0000FF},
        {"a part that is not a number", header + "1 x 3\r\n1 2 3\r\n",
         "Line 4 (\"1 x 3\") is not three numbers (red, green and blue).", false, 0},
        {"a header that fails", "JASC-PAL\r\n0200\r\n2\r\n9 9 9\r\n",
         "File format not recognized: the second line is not \"0100\".", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.Click("imgPalette_PAL(2)");  // the greys again
        // Taken after the greys are back, so a refused file is compared with a known palette and
        // not with what the case before had loaded.
        const uint32_t before = w.GetCustomPalette().Colour(0);
        DialogScript dialogs({DialogAnswer::FileChosen(write("p.pal", c.text))});
        pix::MsgBoxScript boxes;
        if (*c.message) boxes.expect({c.message, vbOK});
        d.Click("imgPalette_PAL(0)");
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(boxes.done());
        if (!*c.message) {
            EXPECT_TRUE(boxes.shown().empty());
        }
        EXPECT_EQ(w.GetCustomPalette().Colour(0), c.read ? c.entry0 : before);
    }
    // The refusal names the file as every box does: a blank ending its name shows.
    {
        DialogScript dialogs({DialogAnswer::FileChosen(write("bad.pal ", header + "1 x 3\r\n1 2 3\r\n"))});
        pix::MsgBoxScript boxes({{"is not three numbers", vbOK}});
        d.Click("imgPalette_PAL(0)");
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.shown().size(), 1u);
        // The three bytes after the name are the UTF-8 form of the open box sign, U+2423, which
        // stands for the blank at the end. The whole prompt is compared, so the order of file,
        // outcome and reason is fixed too.
        EXPECT_EQ(boxes.shown()[0].prompt, scratch.path("bad.pal") +
                                               "\xE2\x90\xA3\r\n\r\nThe palette was not loaded.\r\nLine 4 (\"1 x "
                                               "3\") is not three numbers (red, green and blue).");
    }
    // The cell shows the colour the entry counts as, and picking takes it.
    DialogScript dialogs({DialogAnswer::FileChosen(write("q.pal", header + "300 -5 128\r\n1 2 3\r\n"))});
    pix::MsgBoxScript said({{"The palette was loaded, read as follows:", vbOK}});
    d.Click("imgPalette_PAL(0)");
    // Both the picked colour and the painted cell must be 0x8000FF, so the correction is made in
    // the entry itself and not just in the way it is drawn.
    d.ClickAt("picCustomPalette", 3, 3);
    EXPECT_EQ(w.Workspace().CurrentColor(), 0x8000FFu);
    EXPECT_EQ(Pixel(d.Control<pix::forms::PictureBoxControl>("picCustomPalette").Surface(), 4, 4), 0x8000FFu);
}

TEST_F(MainWindowSteps, TheToolsLetGoBeforeTheAlphaViewsAndTheScreenColours) {
    const std::string ico = Icon("alpha", 32, 32);
    ASSERT_FALSE(ico.empty());
    frmPixolune w;
    FormDriver d(w);
    Open(w, ico, true);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // Starts as true so that the check at the end fails if the editor never opened and the hook
    // never ran.
    bool editorSawTools = true;
    const Case cases[] = {
        {"screen-colour button", [&] { d.Click("cmdScreenColor"); }},
        {"alpha view held",
         [&] {
             d.MouseAt("cmdAlphaHoldView", QEvent::MouseButtonPress, 4, 4, Qt::LeftButton, Qt::LeftButton);
             // Has to be read between press and release, as it is the held view that needs the
             // tools out of the way. An active tool of -1 means none.
             EXPECT_EQ(w.GetToolState().Active(), -1) << "while held";
             d.MouseAt("cmdAlphaHoldView", QEvent::MouseButtonRelease, 4, 4, Qt::LeftButton, Qt::NoButton);
         }},
        {"Alpha menu's editor",
         [&] {
             // The hook is set before the click because a modal form keeps the click from
             // returning. It notes the tool state while the editor is up and then unloads it,
             // which lets the test go on.
             pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                 editorSawTools = w.GetToolState().Active() != -1;
                 f.Unload();
             });
             d.Menu("mnuAlphaSub", 0).PerformClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The action of the case before leaves no tool active and may leave another panel in
        // front, so each round sets both again.
        w.ShowPanel(0);
        w.SelectCanvasTool(0);
        ASSERT_EQ(w.GetToolState().Active(), 0);
        pix::MsgBoxScript boxes;
        c.act();
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(w.GetToolState().Active(), -1);
        EXPECT_FALSE(d.Menu("mnuToolboxSub", 0).Checked());
    }
    EXPECT_FALSE(editorSawTools) << "the tools let go before the editor opened";
}

TEST_F(MainWindowSteps, TheScreenColourButtonShowsItsColour) {
    const std::string ico = Icon("mask", 16, 4);
    ASSERT_FALSE(ico.empty());
    frmPixolune w;
    FormDriver d(w);
    Open(w, ico);
    d.Click("cmdScreenColor");
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 6).Visible());
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdProceed", 6).Visible()) << "the preview only closes";
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdCancel", 6).Visible());
    auto face = [&] {
        // Grabs the window and reads the pixel in the middle of the button, so the test sees what
        // was painted and not a stored property. It is taken anew at each call.
        const QRect r = d.GeometryInWindow("cmdPreviewDiffScreenColors");
        return d.Grab().pixelColor(r.center());
    };
    EXPECT_EQ(face(), QColor(192, 192, 192));
    DialogScript dialogs({DialogAnswer::ColorChosen(0x0000FF)});
    d.Click("cmdPreviewDiffScreenColors");
    EXPECT_TRUE(dialogs.done());
    // The dialog's 0x0000FF has red in its lowest byte, while QColor takes red first, so the same
    // colour reads 255, 0, 0 here.
    EXPECT_EQ(face(), QColor(255, 0, 0));
    // Transparent pixels of the preview show the chosen colour.
    EXPECT_EQ(Pixel(d.Control<pix::forms::PictureBoxControl>("picPreviewDiffScreenColors").Surface(), 0, 0), 0x0000FFu);
    d.SaveShot("frmPixolune_panel6_screencolour");
    d.Click("cmdCancel(6)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
}

// Only a file an item was taken from goes on the recent list: one the
// manager showed and the user closed without a Load does not.
TEST_F(MainWindowSteps, AManagerClosedWithoutLoadLeavesTheFileOffTheRecentFiles) {
    const fs::path a = fixtures20::PatternPng(scratch.dir(), 16, 16, "pal");
    const fs::path b = fixtures20::PatternPng(scratch.dir(), 32, 32, "pal");
    const fs::path ico = fs::path(scratch.dir()) / "two items.ico";
    // Two pictures in one file make the program show the manager, where a choice is needed. The
    // blank in the file name is why the paths go through Q.
    ASSERT_TRUE(fixtures20::IcoCreate(ico, "-b 8 " + Q(a) + " " + Q(b)));
    frmPixolune w;
    FormDriver d(w);
    ASSERT_EQ(w.GetFileHistory(0), "");
    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        shown = true;
        // The cast relies on the manager being the next modal form to open. The flag set before it
        // proves the hook ran, as otherwise the empty list below would show nothing.
        static_cast<frmWyIconMulti&>(f).cmdClose[0].PerformClick();
    });
    DialogScript dialogs({DialogAnswer::FileChosen(ico.string())});
    pix::MsgBoxScript boxes;
    d.Menu("mnuFileSub", 1).PerformClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(w.Workspace().CurrentRecord().HasIcon) << "nothing was loaded";
    EXPECT_EQ(w.GetFileHistory(0), "");
    // The list is counted from 0 in the window, but its menu entries begin at 1 because entry 0 is
    // the separator.
    EXPECT_FALSE(d.Menu("mnuFileHistory", 1).Visible());
}

TEST_F(MainWindowSteps, TheStoredWindowSizeStaysTheSameOverRuns) {
    QSize size;
    // Three runs are needed: the second opens with the stored size and stores it again, so an
    // error that adds or drops the frame at each round would show in the third at the latest.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        frmPixolune w;
        FormDriver d(w);
        if (run == 1) {
            d.Menu("mnuOptionsStartScreenSub", 2).PerformClick();
            // The size expected later is that of the whole frame, while resize sets the area
            // inside it. Both grow by the same 40 by 30, so the sum can be worked out before the
            // resize.
            size = w.widget()->frameGeometry().size() + QSize(40, 30);
            w.widget()->resize(w.widget()->size() + QSize(40, 30));
            FormDriver::ProcessEvents();
        } else {
            ASSERT_TRUE(d.Menu("mnuOptionsStartScreenSub", 2).Checked());
            EXPECT_EQ(w.widget()->frameGeometry().size(), size);
        }
        EXPECT_TRUE(w.Unload());
    }
}

// A cursor named on the command line or handed over opens as File > Open
// opens it: a file it cannot read gets the same box, with its reason.
TEST_F(MainWindowSteps, ACursorNamedOnTheCommandLineOpensAsFileOpenOpensIt) {
    const fs::path png = fixtures20::PatternPng(scratch.dir(), 32, 32, "mask");
    const std::string cur = scratch.path("arrow.cur");
    // The hotspot 3, 5 is given here and must come back in the record once the cursor has loaded.
    ASSERT_TRUE(testtools::RunCmd("icotool -c --cursor -X 3 -Y 5 -b 8 -o " + Q(cur) + " " + Q(png)));
    const std::string junk = scratch.path("junk.cur");
    {
        std::string bytes;
        uint32_t x = 12345;
        // A fixed seed makes the same 600 bytes on each run. The sum wraps at 32 bits, which is
        // well defined for unsigned numbers, and the top byte of each step is taken.
        for (int i = 0; i < 600; ++i) bytes += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        std::ofstream(junk, std::ios::binary) << bytes;
    }
    // A cursor directory listing 40,000 entries.
    const std::string many = scratch.path("many.cur");
    // The header is two zero bytes, type 2 for a cursor and the count in low-high order: 0x40 0x9C
    // is 0x9C40, or 40000. The length 6 is given because the text begins with a zero. Only eight
    // entries of 16 bytes follow, yet the reason expected is the count.
    std::ofstream(many, std::ios::binary) << std::string("\0\0\2\0\x40\x9C", 6) << std::string(16 * 8, '\x20');
    struct Case {
        std::string path;
        const char* reason;  // nullptr: the cursor loads
    };
    const Case cases[] = {
        {junk, "Invalid icon/cursor file.\nThe file does not begin as an icon or cursor file does."},
        {many, "The file is over this program's limit: it lists 40000 items, and at most"},
        {cur, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string byMenu, byName;
        // Each file is opened by the menu and then by name, each time in a new window, and the two
        // prompts are kept for comparison. For the cursor that loads both stay empty, so the check
        // after the loop holds there as well.
        for (const bool named : {false, true}) {
            frmPixolune w;
            FormDriver d(w);
            pix::MsgBoxScript boxes;
            if (c.reason) boxes.expect({c.reason, vbOK});
            if (named) {
                w.OpenFileByPath(c.path);
            } else {
                DialogScript files{DialogAnswer::FileChosen(c.path)};
                d.Menu("mnuFileSub", 1).Click();
            }
            EXPECT_TRUE(boxes.done()) << (named ? "named" : "File > Open");
            (named ? byName : byMenu) = boxes.shown().empty() ? "" : boxes.shown()[0].prompt;
            const ContainerRecord& r = w.Workspace().CurrentRecord();
            EXPECT_EQ(r.HasIcon, c.reason == nullptr);
            if (!c.reason) {
                EXPECT_TRUE(r.IsCursor);
                EXPECT_EQ(r.Source, "CUR file");
                EXPECT_EQ(r.FileSpec, cur);
                EXPECT_EQ(r.HotspotX, 3);
                EXPECT_EQ(r.HotspotY, 5);
                EXPECT_EQ(w.GetFileHistory(0), cur);
            }
            w.Unload();
        }
        EXPECT_EQ(byName, byMenu) << "the same box on both roads";
    }
}

// The import dialog stands in for a hand-back that cannot become the icon
// (a size but no picture): the import says so and changes nothing.
TEST_F(MainWindowSteps, AnImportThatCannotBeTakenSaysSo) {
    frmPixolune w;
    FormDriver d(w);
    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        shown = true;
        // The two globals are the dialog's answer: a size, and not cancelled. They are set before
        // the form unloads, because the import goes on as soon as it closes.
        gDialogText = "32/32";
        gDialogCancelled = false;
        f.Unload();
    });
    pix::MsgBoxScript boxes({{"Failed to load this file, probably it is too big for import or invalid image format.",
                              vbOK}});
    d.Menu("mnuFileSubImportSub", 1).PerformClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.done()) << "no reminder follows";
    // The refused import leaves the container empty and does not half fill it with the size alone.
    EXPECT_FALSE(w.Workspace().CurrentRecord().HasIcon);
}

// The frame of container i: its border colour and whether the number's
// colour appears in its top-left corner.
struct ContainerLook {
    uint32_t border;
    bool numbered;
};
ContainerLook LookOf(frmPixolune& w, int i) {
    auto ui = pix::test::FormDriver::Over(w);
    pix::PictureBox& s = ui.Control<pix::forms::PictureBoxControl>("picPanelShowContainer", i).Surface();
    bool numbered = false;
    // The search begins one pixel in, past the border, and covers columns 1 to 11 and rows 1 to
    // 13. A single pixel of pure red is enough, so the shape of the digit does not matter.
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 12; ++x) numbered = numbered || (s.Point(x, y) & 0xFFFFFF) == 0x0000FF;
    return {s.Point(0, 0) & 0xFFFFFF, numbered};
}

TEST_F(MainWindowSteps, FirstStartAndAnOpenedIconShowTheContainersNumberedAndTheCurrentFramed) {
    const std::string ico = Icon("alpha", 32, 32);
    ASSERT_FALSE(ico.empty());
    frmPixolune w;
    FormDriver d(w);
    auto expectContainers = [&](int current) {
        for (int i = 0; i <= 5; ++i) {
            const ContainerLook look = LookOf(w, i);
            EXPECT_TRUE(look.numbered) << "container " << i + 1;
            // Colours have red in the lowest byte, so 0xFF0000 is a blue frame around the current
            // container, and the others have a white one.
            EXPECT_EQ(look.border, i == current ? 0xFF0000u : 0xFFFFFFu) << "container " << i + 1;
        }
    };
    expectContainers(0);
    d.SaveShot("frmPixolune_firststart");
    Open(w, ico, true);
    // The icon goes into the container that was current, so the frame stays on the first one, and
    // its number must still be visible over the loaded picture.
    expectContainers(0);
    d.SaveShot("frmPixolune_opened");
    // Every menu of the bar: separators are lines, never a "-" item.
    QMenuBar* bar = w.widget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    int menus = 0;
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (!menu || !title->isVisible()) continue;
        ++menus;
        QString name = title->text();
        name.remove('&');
        // A popup returns at once, unlike a menu that is executed, so the loop can look at it
        // while it is open. Running the events lets it be laid out and painted before the picture
        // is taken.
        menu->popup(w.widget()->mapToGlobal(QPoint(0, 0)));
        FormDriver::ProcessEvents();
        for (QAction* a : menu->actions())
            EXPECT_FALSE(!a->isSeparator() && a->text().trimmed() == "-") << name.toStdString();
        // Pictures are saved only when the environment names a folder for them; the checks above
        // run either way.
        if (const char* dir = std::getenv("PIX_SCREENSHOT_DIR"))
            menu->grab().save(QString(dir) + "/frmPixolune_menu_" + name.replace(' ', '_') + ".png");
        menu->hide();
    }
    // Guards the loop itself: if no menus had been found, the separator check would have passed
    // without looking at anything.
    EXPECT_GT(menus, 5);
}

}  // namespace
