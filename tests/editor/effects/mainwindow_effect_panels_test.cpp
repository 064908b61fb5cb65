// The effect panels of colour reduction, Shift Image, the shades, sharpen
// and soften, the gradient, the sphere, buttonize and the circle border in
// the main window: opened from the Effects menu, driven through their
// controls, applied with Proceed as one undo step.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <set>

#include "app/basWyGlobals.h"
#include "editor/effects/buttonize.h"
#include "editor/effects/colour_reduction.h"
#include "effects_fixture.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"

using pix::test::FormDriver;
using namespace effects_test;

namespace {

// Drives each effect panel the way a user would and compares what the panel shows with what the
// icon holds afterwards. A test creates a program, puts in an icon drawn from letters, opens the
// panel from an Effects menu item, works its controls, and reads the pixels back after Proceed or
// closing. Panel 0 is the one shown when no effect is open, so its visibility tells that a panel
// has closed. Message boxes are answered by a script set up before the click that raises them, and
// tests end through Finish.
class EffectPanels : public ::testing::Test {
protected:
    // Being a fixture member, the override is in place before a test's body creates its window and
    // lasts until the body has ended, so the positions measured do not hang on the real screen.
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

void Finish(frmPixolune& w) {
    // Leaves the effect panel first, then clears the Changed flags, so that the window is unloaded
    // with panel 0 showing and no record marked as changed.
    w.ShowPanel(0);
    for (ContainerRecord& r : w.Workspace().Records()) r.Changed = false;
    w.Unload();
}

std::vector<std::string> Square(int n, char fill) { return std::vector<std::string>(size_t(n), std::string(size_t(n), fill)); }

// Ink: a pixel darker than 100 in every channel.
bool Ink(QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; }

// The runs of columns of `r` (window coordinates) of the shot that hold
// ink, runs closer than `gap` columns joined: the words of a caption.
std::vector<std::pair<int, int>> InkRuns(const QImage& shot, const QRect& r, int gap = 3) {
    std::vector<std::pair<int, int>> runs;
    for (int x = r.left(); x <= r.right(); ++x) {
        bool ink = false;
        // A column counts as soon as one of its pixels is ink, so the scan down stops there.
        // QRect's right and bottom are the last column and row inside it, hence the <= in both
        // loops.
        for (int y = r.top(); y <= r.bottom() && !ink; ++y) ink = Ink(shot.pixel(x, y));
        if (!ink) continue;
        // The gap is the distance between column numbers, not the count of blank columns. With gap
        // 3, ink at 10 and 13 makes one run 10..13, while ink at 10 and 14 makes two.
        if (!runs.empty() && x - runs.back().second <= gap) runs.back().second = x;
        else runs.emplace_back(x, x);
    }
    return runs;
}

// The number of rows of `r` that hold ink: the height of the text.
int InkRows(const QImage& shot, const QRect& r) {
    int rows = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Ink(shot.pixel(x, y))) {
                // One ink pixel is enough for a row; leaving the inner loop here keeps a row with
                // several from being counted twice.
                ++rows;
                break;
            }
    return rows;
}

std::string Runs(const std::vector<std::pair<int, int>>& runs) {
    std::string s;
    // Written as "10..13 20..25 " for the failure messages, so that a wrong count of words shows
    // where the ink was found.
    for (const auto& [a, b] : runs) s += std::to_string(a) + ".." + std::to_string(b) + " ";
    return s;
}

TEST_F(EffectPanels, ShadesPreviewAndApplyOneStep) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, {".....", ".....", "..a..", ".....", "....."});
    // Taken after the icon is put in, so that the later comparison counts only what Proceed adds.
    const int before = w.Workspace().Undo().UndoCount();
    d.Menu("mnuEffectsSub", 9).PerformClick();  // Embossed
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 14).Visible());
    EXPECT_EQ(d.Control<pix::forms::Frame>("fraPanel", 14).Caption(), "Embossed");
    EXPECT_FALSE(d.Control<pix::forms::ScrollBar>("hsrCast").Visible());
    auto& preview = d.Control<pix::forms::PictureBoxControl>("picEffectsSample").Surface();
    EXPECT_EQ(preview.ScaleWidth(), 5);
    // The light falls from the top left: the lone pixel at (2, 2) gets a white neighbour up and
    // left of it and a grey one down and right.
    EXPECT_EQ(preview.Point(1, 1), 0xFFFFFFu);
    EXPECT_EQ(preview.Point(3, 3), 0x808080u);
    EXPECT_EQ(preview.Point(0, 0), 0xC0C0C0u) << "transparent pixels show the back colour";
    d.Click("cmdProceed(14)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    const Pixels p = Held(w, false);
    EXPECT_EQ(p.Image(2, 2), ColourOf('a'));
    EXPECT_EQ(p.Image(1, 1), kWhite);
    // The highlight was a transparent pixel before; its mask must turn 0, or the white would
    // invert the screen instead of showing as white.
    EXPECT_EQ(p.Mask(1, 1), 0u);
    EXPECT_EQ(p.Image(3, 3), 0x808080u);
    // The grey that the preview shows at (0, 0) is only its background and must not reach the
    // icon, where the pixel stays transparent.
    EXPECT_EQ(p.Mask(0, 0), kWhite);
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), before + 1);
    EXPECT_TRUE(w.Workspace().CurrentRecord().Changed);
    Finish(w);
}

TEST_F(EffectPanels, CastSliderListsAndRestore) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, Square(4, 'a'));
    d.Menu("mnuEffectsSub", 14).PerformClick();  // Cast
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 14).Visible());
    auto& preview = d.Control<pix::forms::PictureBoxControl>("picEffectsSample").Surface();
    EXPECT_TRUE(d.Control<pix::forms::ScrollBar>("hsrCast").Visible());
    EXPECT_EQ(d.Control<pix::forms::ScrollBar>("hsrCast").Value(), 127);
    EXPECT_EQ(preview.Point(1, 1), win::RGB(127, 127, 127)) << "one colour becomes the cast";
    d.Control<pix::forms::ComboBox>("cboCast", 0).SetListIndex(255);
    // The slider follows the mean of the three lists: (255 + 127 + 127) / 3 is 169.67, shown as
    // 170.
    EXPECT_EQ(d.Control<pix::forms::ScrollBar>("hsrCast").Value(), 170);
    // Moving the slider from 170 to 180 adds 10 to each channel. Red is already at 255 and stays,
    // green and blue go from 127 to 137, and the slider then settles on the new mean, 529 / 3 or
    // 176, rather than on the 180 it was given.
    d.Control<pix::forms::ScrollBar>("hsrCast").SetValue(180);
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboCast", 0).ListIndex(), 255);
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboCast", 1).ListIndex(), 137);
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboCast", 2).ListIndex(), 137);
    EXPECT_EQ(d.Control<pix::forms::ScrollBar>("hsrCast").Value(), 176);
    EXPECT_EQ(preview.Point(1, 1), win::RGB(255, 137, 137));
    d.Click("cmdCastRestore");
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboCast", i).ListIndex(), 127);
    EXPECT_EQ(d.Control<pix::forms::ScrollBar>("hsrCast").Value(), 127);
    EXPECT_EQ(preview.Point(1, 1), win::RGB(127, 127, 127));
    // Another panel: the shades show no effect any more.
    d.Click("cmdCancel(14)");
    // Cancel must also reset the mode, not just hide the panel.
    EXPECT_EQ(w.GetEffectState().ShadesMode, 0);
    Finish(w);
}

TEST_F(EffectPanels, TheCastCaptionsStandOverTheSliderEndsAndTheLists) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, Square(5, 'a'));
    d.Menu("mnuEffectsSub", 14).PerformClick();  // Cast
    ASSERT_TRUE(d.Control<pix::forms::Label>("lblCast", 1).Visible());
    EXPECT_EQ(d.Control<pix::forms::Label>("lblCast", 0).Caption(), "-                    +");
    EXPECT_EQ(d.Control<pix::forms::Label>("lblCast", 1).Caption(), "     Red                Green             Blue");
    const QImage shot = d.Grab();
    // "Red", "Green" and "Blue", each over the middle part of its list.
    const QRect names = d.GeometryInWindow("lblCast(1)");
    // The default gap joins the letters of a word but not the words, which the caption's spaces
    // hold further apart, so each colour name comes out as one run.
    const auto words = InkRuns(shot, names);
    // An assertion and not an expectation, since the loop below indexes the runs by list number.
    ASSERT_EQ(words.size(), 3u) << Runs(words);
    for (int i = 0; i <= 2; ++i) {
        const QRect list = d.GeometryInWindow("cboCast(" + std::to_string(i) + ")");
        // The word has to keep 4 pixels clear of both edges of its list, so a caption that has
        // slid towards a neighbouring list fails.
        EXPECT_GE(words[i].first, list.left() + 4) << i << ": " << Runs(words);
        EXPECT_LE(words[i].second, list.right() - 4) << i << ": " << Runs(words);
    }
    // Letters at least 7 pixels high.
    EXPECT_GE(InkRows(shot, names), 7);
    // "-" under the slider's left arrow, "+" under its right one.
    const QRect slider = d.GeometryInWindow("hsrCast");
    const auto ends = InkRuns(shot, d.GeometryInWindow("lblCast(0)"));
    ASSERT_EQ(ends.size(), 2u) << Runs(ends);
    EXPECT_GE(ends[0].first, slider.left());
    // The slider's height stands in for the width of its arrow, so each sign has to lie within a
    // square at its end of the slider.
    EXPECT_LE(ends[0].second, slider.left() + slider.height());
    EXPECT_GE(ends[1].first, slider.right() - slider.height());
    EXPECT_LE(ends[1].second, slider.right());
    Finish(w);
}

TEST_F(EffectPanels, TheShadesAndReductionPreviewsAreCentred) {
    struct Case {
        const char* menu;
        int item, panel;
        const char* preview;
    } cases[] = {
        {"mnuEffectsSub", 9, 14, "picEffectsSample"},   // Embossed
        {"mnuEffectsSub", 14, 14, "picEffectsSample"},  // Cast
        {"mnuEffectsSub3", 0, 17, "picConfineColors"},  // 256 colours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview);
        // Each case gets a program of its own, so no panel or preview size carries over from the
        // case before.
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        FormDriver d(w);
        PutIcon(w, Square(16, 'a'));
        d.Menu(c.menu, c.item).PerformClick();
        const std::string frame = "fraPanel(" + std::to_string(c.panel) + ")";
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", c.panel).Visible());
        const QRect panel = d.GeometryInWindow(frame), preview = d.GeometryInWindow(c.preview);
        EXPECT_EQ(preview.width(), 16);
        // One pixel of play allows for rounding: when the panel's width and the preview's differ
        // by an odd number, the preview cannot stand exactly in the middle.
        EXPECT_NEAR(preview.center().x(), panel.center().x(), 1);
        Finish(w);
    }
}

TEST_F(EffectPanels, TheResizePanelHasItsGdiplusCaptionLeftOfTheBox) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, Square(32, 'a'));
    w.Workspace().CurrentRecord().Changed = false;
    w.Workspace().CurrentRecord().NotFromIconFile = false;
    // With the image codec engine, as at the program's start: the box is enabled.
    const bool savedGdip = gGdipAvailable;
    gGdipAvailable = true;
    d.Menu("mnuEffectsSub", 24).PerformClick();
    // Put back straight after the click and before the first assertion, because a failing ASSERT
    // leaves the test at once and would otherwise leave the global changed for later tests.
    gGdipAvailable = savedGdip;
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 18).Visible());
    auto* box = qobject_cast<QCheckBox*>(d.Find("ckbResizeIconUseGFIplus"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Sharp pixels");
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    // Asks the style where it draws the tick square. The answer is in the box's own coordinates,
    // so the strips below add the box's position in the window.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
    // The caption's ink lies left of the box, none right of it.
    const QRect at = d.GeometryInWindow("ckbResizeIconUseGFIplus");
    const QImage shot = d.Grab();
    // The strip stops just short of the tick square, whose frame would otherwise count as ink:
    // with the square at column 100 of the box it covers columns 0 to 98.
    const auto text = InkRuns(shot, QRect(at.left(), at.top(), indicator.left() - 1, at.height()));
    ASSERT_FALSE(text.empty());
    // The distance from first to last ink column has to be at least 40, so that a stray mark or a
    // cut-off caption does not pass for the text.
    EXPECT_GE(text.back().second - text.front().first, 40) << Runs(text);
    // The rest of the box beyond the square: for a box 120 wide with the square ending at column
    // 112, columns 113 to 119.
    EXPECT_TRUE(InkRuns(shot, QRect(at.left() + indicator.right() + 1, at.top(), at.width() - indicator.right() - 1,
                                    at.height()))
                    .empty());
    Finish(w);
}

TEST_F(EffectPanels, GrayscaleOfABlackAndWhiteImageIsRefused) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, {"..", ".."});
    // White goes into the image and 0 into the mask at the same place, which makes one opaque
    // white pixel; the other three stay transparent, so the icon has no colour to turn grey.
    w.Workspace().Edit().picImage.PSet(0, 0, 0xFFFFFF);
    d.Control<pix::forms::PictureBoxControl>("picMask").Surface().PSet(0, 0, 0);
    pix::MsgBoxScript script({{"Current image is black & white.", vbOK}});
    d.Menu("mnuEffectsSub", 15).PerformClick();
    EXPECT_TRUE(script.done());
    // After the message no effect panel opens, and panel 0 is still showing.
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    Finish(w);
}

TEST_F(EffectPanels, SharpenAndSoftenAccumulateAndApply) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // The single 'b' among the 'a' pixels gives the filters a contrast to work on at (2, 2), the
    // point compared throughout.
    PutIcon(w, {".....", ".aaa.", ".aba.", ".aaa.", "....."});
    d.Menu("mnuEffectsSub", 7).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 13).Visible());
    auto& list = d.Control<pix::forms::ComboBox>("cboSharpenSoften");
    auto& box = d.Control<pix::forms::PictureBoxControl>("picSharpenSoften").Surface();
    const win::COLORREF original = box.Point(2, 2);
    list.SetListIndex(3);  // Soften
    const win::COLORREF soft = box.Point(2, 2);
    EXPECT_NE(soft, original);
    list.SetListIndex(1);  // Sharpen: the softened picture is sharpened
    list.SetListIndex(3);  // and softened again
    // If each choice started from the original, the second Soften would give the first one's
    // colour again. The difference shows that the filters work on the picture already in the box.
    EXPECT_NE(box.Point(2, 2), soft);
    list.SetListIndex(2);  // Original
    EXPECT_EQ(box.Point(2, 2), original);
    // Chosen after Original, so the strong filter starts from the untouched picture.
    list.SetListIndex(4);  // Soften strong
    // Read before Proceed, as the applied pixel is to be the very one the preview showed.
    const win::COLORREF strong = box.Point(2, 2);
    d.Click("cmdProceed(13)");
    const Pixels p = Held(w, false);
    EXPECT_EQ(p.Image(2, 2), strong);
    EXPECT_EQ(p.Image(0, 0), 0u) << "transparent pixels black again";
    EXPECT_EQ(p.Mask(0, 0), kWhite);
    Finish(w);
}

TEST_F(EffectPanels, ColourReductionPanelAndProceed) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    std::vector<std::string> rows;
    for (int y = 0; y < 16; ++y) {
        std::string r;
        // Gives a run of 60 different letters from 'A' on that starts over, as at x = 3, y = 12,
        // where 48 + 12 is 60 and the letter is 'A' again. None of them is '.', so the one
        // transparent pixel has to be set afterwards.
        for (int x = 0; x < 16; ++x) r += char('A' + (x * 16 + y) % 60);
        rows.push_back(r);
    }
    rows[0][0] = '.';
    PutIcon(w, rows);
    const int before = w.Workspace().Undo().UndoCount();
    d.Menu("mnuEffectsSub3", 1).PerformClick();  // 16 colours
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 17).Visible());
    EXPECT_EQ(d.Control<pix::forms::Label>("lblConfineColors", 0).Caption(), "Confine Colors To 16-Color Palette");
    // Burke in the list: the black-and-white preview.
    d.Control<pix::forms::ComboBox>("cboConfineColors").SetListIndex(2);
    // The list overrules the menu item: the panel was opened for 16 colours, but the caption now
    // speaks of mono, and Proceed applies that.
    EXPECT_EQ(d.Control<pix::forms::Label>("lblConfineColors", 0).Caption(), "Confine Colors To Mono");
    d.Click("cmdProceed(17)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    const Pixels p = Held(w, false);
    std::set<win::COLORREF> used(p.image.begin(), p.image.end());
    // Comparing whole sets demands that both black and white occur and that no third colour is
    // left over.
    EXPECT_EQ(used, (std::set<win::COLORREF>{0u, kWhite}));
    EXPECT_EQ(p.Image(0, 0), 0u);
    EXPECT_EQ(p.Mask(0, 0), kWhite);
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), before + 1);
    d.Control<pix::forms::ComboBox>("cboConfineColors").SetListIndex(0);
    Finish(w);
}

TEST_F(EffectPanels, ColourReductionRefusesAnAlphaIcon) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, {"ab", "cd"}, true);
    pix::MsgBoxScript script({{"Current icon is with alpha, run", vbOK}});
    d.Menu("mnuEffectsSub3", 0).PerformClick();
    // Checked along with the hidden panel: the refusal has to be shown, not just the panel kept
    // shut.
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(d.Control<pix::forms::Frame>("fraPanel", 17).Visible());
    Finish(w);
}

TEST_F(EffectPanels, ShiftImageArrowsRestoreAndCommitOnClose) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, {"ab..", "cd..", "....", "...."});
    d.Menu("mnuEffectsSub", 22).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 16).Visible());
    // The right arrow (cell 4) twice, then the down arrow (cell 6).
    d.ClickAt("picShiftDirBase", 90, 48);
    d.ClickAt("picShiftDirBase", 90, 48);
    d.ClickAt("picShiftDirBase", 48, 90);
    Pixels p = Held(w, false);
    EXPECT_EQ(p.Image(2, 1), ColourOf('a'));
    EXPECT_EQ(p.Image(3, 2), ColourOf('d'));
    EXPECT_EQ(p.Mask(0, 0), kWhite);
    EXPECT_EQ(p.Image(0, 0), 0u);
    EXPECT_TRUE(w.Workspace().CurrentRecord().Changed);
    d.Click("cmdShiftRestore");
    // The pixels have to be read again after each step, since p is a copy and does not follow the
    // icon.
    p = Held(w, false);
    EXPECT_EQ(p.Image(0, 0), ColourOf('a'));
    d.ClickAt("picShiftDirBase", 6, 48);  // left: the first column falls away
    // On this panel Cancel closes without taking the shift back: 'b', moved from column 1 to
    // column 0 by the last click, stays there.
    d.Click("cmdCancel(16)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    p = Held(w, false);
    EXPECT_EQ(p.Image(0, 0), ColourOf('b'));
    EXPECT_EQ(w.Workspace().Undo().UndoCount(), 1) << "committed: the history starts again with the shifted icon";
    Finish(w);
}

TEST_F(EffectPanels, GradientShowsAndAppliesLinearAfterAnotherType) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    {
        // An icon that is opaque all over leaves the gradient nothing to fill, so the menu item
        // answers with a message and the panel stays hidden.
        PutIcon(w, Square(16, 'a'));
        pix::MsgBoxScript script({{"No unpainted area in current icon.", vbOK}});
        d.Menu("mnuEffectsSub", 4).PerformClick();
        EXPECT_TRUE(script.done());
        EXPECT_FALSE(d.Control<pix::forms::Frame>("fraPanel", 11).Visible());
    }
    std::vector<std::string> rows = Square(16, '.');
    // One opaque pixel among transparent ones: the panel opens, and the pixel shows later that the
    // gradient fills around existing paint and not over it.
    rows[8][8] = 'a';
    PutIcon(w, rows);
    d.Menu("mnuEffectsSub", 4).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 11).Visible());
    d.Control<pix::forms::OptionButton>("OptGradType", 2).SetValue(true);  // Square
    EXPECT_TRUE(d.Control<pix::forms::PictureBoxControl>("picGradient", 2).Visible());
    d.Click("cmdCancel(11)");
    // Opened again: Linear is shown, chosen and applied.
    d.Menu("mnuEffectsSub", 4).PerformClick();
    // The button and the visible picture are checked separately, because a remembered Square in
    // either one would show one gradient and apply another.
    EXPECT_TRUE(d.Control<pix::forms::OptionButton>("OptGradType", 0).Value());
    EXPECT_TRUE(d.Control<pix::forms::PictureBoxControl>("picGradient", 0).Visible());
    EXPECT_FALSE(d.Control<pix::forms::PictureBoxControl>("picGradient", 2).Visible());
    const win::COLORREF linearTop = d.Control<pix::forms::PictureBoxControl>("picGradient", 0).Surface().Point(0, 0);
    // Row 15 is the last of the 16, so the two samples hold both ends of the gradient for
    // comparison with the applied icon.
    const win::COLORREF linearBottom = d.Control<pix::forms::PictureBoxControl>("picGradient", 0).Surface().Point(0, 15);
    EXPECT_EQ(linearTop, d.Control<pix::forms::PictureBoxControl>("picGradient", 0).Surface().Point(15, 0)) << "rows of one colour at 0 degrees";
    d.Click("cmdProceed(11)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    const Pixels p = Held(w, false);
    EXPECT_EQ(p.Image(0, 0), linearTop);
    EXPECT_EQ(p.Image(0, 15), linearBottom);
    EXPECT_EQ(p.Image(8, 8), ColourOf('a'));
    // With each transparent pixel filled, the mask is 0 throughout.
    for (win::COLORREF m : p.mask) EXPECT_EQ(m, 0u);
    Finish(w);
}

TEST_F(EffectPanels, SphericalSampleCentreFollowsAClick) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    std::vector<std::string> rows = Square(32, '.');
    rows[16][16] = 'a';
    PutIcon(w, rows);
    d.Menu("mnuEffectsSub", 4).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 11).Visible());
    d.Click("OptGradType(3)");
    auto& box = d.Control<pix::forms::PictureBoxControl>("picGradient", 3);
    ASSERT_TRUE(box.Visible());
    const int cx = box.ScaleWidth() / 2, cy = box.ScaleHeight() / 2;
    // Kept as a value from before the click, so both later measurements are still made against the
    // first centre's colour.
    const win::COLORREF centre = box.Surface().Point(cx, cy);
    // How far a colour is from the centre's.
    auto off = [&](win::COLORREF c) {
        // Adds up the differences of the three channels, so black against RGB(10, 10, 10) gives 30
        // and the most possible is 765.
        return std::abs(int(c & 255) - int(centre & 255)) + std::abs(int((c >> 8) & 255) - int((centre >> 8) & 255)) +
               std::abs(int((c >> 16) & 255) - int((centre >> 16) & 255));
    };
    // The point must first be clearly unlike the centre; otherwise the closeness expected after
    // the click would prove nothing.
    ASSERT_GT(off(box.Surface().Point(3, 3)), 40);
    d.ClickAt("picGradient(3)", 3, 3);
    EXPECT_LE(off(box.Surface().Point(3, 3)), 12) << "the centre moved to the click";
    EXPECT_GT(off(box.Surface().Point(cx, cy)), 40);
    d.Click("cmdCancel(11)");
    Finish(w);
}

TEST_F(EffectPanels, SphereClickOutsideTheBallThenProceed) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, Square(32, 'a'));
    d.Menu("mnuEffectsSub", 1).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 9).Visible());
    auto& box = d.Control<pix::forms::PictureBoxControl>("PicSphere", 0);
    EXPECT_EQ(box.ScaleWidth(), 32);
    EXPECT_EQ(box.Surface().Point(0, 0), 0xC0C0C0u);
    {
        pix::MsgBoxScript script({{"Please click a point on sphere", vbOK}});
        // A point off the ball cannot take the light, so the click only brings up the message.
        d.ClickAt("PicSphere(0)", 1, 1);  // a corner outside the ball
        EXPECT_TRUE(script.done());
    }
    d.ClickAt("PicSphere(0)", 20, 20);
    // Ring 0 at the light: one step from white towards RGB(0, 0, 192) in 32 steps.
    const win::COLORREF atLight = win::RGB(247, 247, 253);
    EXPECT_EQ(box.Surface().Point(20, 20), atLight);
    {
        pix::MsgBoxScript script({{"Sphere creation will replace", vbNo}});
        d.Click("cmdProceed(9)");
        // Answering No leaves the panel open, so Proceed can be clicked again below with Yes.
        EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 9).Visible());
    }
    pix::MsgBoxScript script({{"Sphere creation will replace", vbYes}});
    d.Click("cmdProceed(9)");
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    const Pixels p = Held(w, false);
    EXPECT_EQ(p.Mask(16, 16), 0u);
    // The ball's centre is (16, 16): row 2 lies 14 above it and is still opaque, row 1 lies 15
    // above it and is transparent.
    EXPECT_EQ(p.Mask(16, 2), 0u) << "radius 14";
    EXPECT_EQ(p.Mask(16, 1), kWhite);
    EXPECT_EQ(p.Image(0, 0), 0u);
    EXPECT_EQ(p.Image(20, 20), atLight);
    Finish(w);
}

TEST_F(EffectPanels, ButtonizeSampleChoosesThePatternAndAlphaCornersAreTransparent) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, Square(8, 'a'), true);
    d.Menu("mnuEffectsSub", 3).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 10).Visible());
    // A click on a sample has to select the same entry in the pattern list, as Proceed follows
    // below without the list being touched.
    d.Click("picButtonize(2)");
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboButtonizePattern").ListIndex(), 2);
    d.Click("cmdProceed(10)");
    const Pixels p = Held(w, true);
    EXPECT_EQ(p.Image(1, 1), pix::effects::kButtonLight);
    // The border is drawn fully opaque: the grey at this edge pixel is white whatever alpha the
    // icon had there.
    EXPECT_EQ(p.Grey(3, 0), kWhite);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 0}, std::pair{0, 7}, std::pair{7, 7}}) {
        // Black image with white mask means transparent. A corner left white in the image under a
        // white mask would invert the screen behind it.
        EXPECT_EQ(p.Image(x, y), 0u) << "no screen-inverting corner";
        EXPECT_EQ(p.Mask(x, y), kWhite);
    }
    EXPECT_EQ(p.Grey(3, 3), win::RGB(AlphaAt(3, 3), AlphaAt(3, 3), AlphaAt(3, 3))) << "the inside keeps its alpha";
    d.Control<pix::forms::ComboBox>("cboButtonizePattern").SetListIndex(0);
    Finish(w);
}

TEST_F(EffectPanels, ButtonizeSamplesStandUnderTheirNumbers) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, Square(8, 'a'));
    d.Menu("mnuEffectsSub", 3).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 10).Visible());
    const QImage shot = d.Grab();
    for (int i = 0; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const std::string n = "(" + std::to_string(i) + ")";
        EXPECT_EQ(d.Control<pix::forms::Label>("lblButtonize", i).Caption(), std::to_string(i + 1));
        const QRect label = d.GeometryInWindow("lblButtonize" + n), sample = d.GeometryInWindow("picButtonize" + n);
        EXPECT_NEAR(sample.center().x(), label.center().x(), 1);
        EXPECT_NEAR(sample.center().y(), label.center().y(), 1);
        // The number, drawn clear of the sample and over its middle.
        const auto ink = InkRuns(shot, QRect(label.left(), label.top(), label.width(), sample.top() - label.top()));
        ASSERT_EQ(ink.size(), 1u) << Runs(ink);
        // Dividing by 2.0 keeps the half when the run has an even number of columns; 3 pixels of
        // play allow for the uneven shape of the digits.
        EXPECT_NEAR((ink[0].first + ink[0].second) / 2.0, sample.center().x(), 3);
        // A click on the sample picks its pattern.
        d.ClickAt("picButtonize" + n, 16, 16);
        EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboButtonizePattern").ListIndex(), i);
    }
    d.Control<pix::forms::ComboBox>("cboButtonizePattern").SetListIndex(0);
    Finish(w);
}

TEST_F(EffectPanels, CircleBorderPreviewColourChartAndProceed) {
    gGdipAvailable = true;
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    PutIcon(w, Square(32, 'a'));
    d.Menu("mnuEffectsSub", 0).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 8).Visible());
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picCircleBorderColor").ToolTipText(), "RGB(128, 128, 128)");
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picCircleBorder").Surface().Point(0, 0), 0xC0C0C0u) << "the corner is cleared";
    // A swatch of the chart: the border colour, its tooltip and the preview follow.
    d.Control<pix::forms::PictureBoxControl>("picCircleBorderColorChart").MouseUp(1, 0, 45, 5);
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picCircleBorderColor").Surface().BackColor, win::RGB(221, 0, 0));
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picCircleBorderColor").ToolTipText(), "RGB(221, 0, 0)");
    d.Control<pix::forms::PictureBoxControl>("picCircleBorderColorChart").MouseUp(1, 0, 0, 5);  // on the edge: ignored
    EXPECT_EQ(d.Control<pix::forms::PictureBoxControl>("picCircleBorderColor").Surface().BackColor, win::RGB(221, 0, 0));
    d.Control<pix::forms::OptionButton>("optCircleBorder", 1).SetValue(true);
    d.Click("cmdProceed(8)");
    EXPECT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 0).Visible());
    const Pixels p = Held(w, false);
    EXPECT_EQ(p.Mask(0, 0), kWhite);
    EXPECT_EQ(p.Image(0, 0), 0u);
    EXPECT_EQ(p.Image(16, 16), ColourOf('a'));
    // The middle of the top edge is opaque but no longer the icon's colour, so the border was
    // drawn there, while the corner is cut away and the centre untouched.
    EXPECT_EQ(p.Mask(15, 0), 0u);
    EXPECT_NE(p.Image(15, 0), ColourOf('a'));
    Finish(w);
}

}  // namespace
