// The multi-item file manager's add-to and replace panels, driven offscreen
// on files icotool made (a raw 256-px PNG entry among them): every item
// listed with its preview, the current icon and its labels, the position
// and replace choices, the notices for items equal to the current icon, the
// question before answering, and what is handed back.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/iconmulti_handover.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"

using namespace fixtures20;
using pix::test::FormDriver;

namespace {

// A single flat colour lets one GetPixel call tell whether the current icon was drawn.
constexpr win::COLORREF kIconColour = win::RGB(200, 30, 60);

// The tests share one five-item file and follow the same path: build the form, hand over the mode,
// file and current icon, and then create the FormDriver, which loads the form. The hand-over needs
// the form to exist, since it draws the icon into one of its pictures, but must precede the
// driver, since loading compares that icon with the items. The answer comes back in gDialogText,
// which stays empty when nothing was chosen.
class IconMultiChoice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir("multichoice20");
        // A fatal failure in SetUp keeps the test body from running, so no test works on a file
        // that was not made.
        ASSERT_TRUE(MakeItemPictures(dir_));
        // Five items: 16 x 16 4-bit, the PNG, 32 x 32 8-bit, 48 x 48 and 32 x 32 32-bit.
        ico_ = dir_ / "five.ico";
        // The fifth item has the size of the third but another depth, 32-bit against 8-bit, so a
        // comparison by size alone would find a false match in the tests below.
        ASSERT_TRUE(IcoCreate(ico_, FourItemArgs(dir_) + " -b 32 " + Q(dir_ / "a32.png")));
        savedSpec_ = gFileSpec;
        // Tests switch the codec flag on and off, so its value is kept here for TearDown to
        // restore.
        savedCodec_ = gGdipAvailable;
    }
    void TearDown() override {
        gFileSpec = savedSpec_;
        gDialogText = "";
        gDialogMode = 0;
        gGdipAvailable = savedCodec_;
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // The hand-over of a mode 1 or 2 with a w x h icon of kIconColour.
    static void HandOver(frmWyIconMulti& f, int mode, const fs::path& file, int w, int h, int bpp) {
        iconmulti_test::HandOver(f, mode, file, w, h, bpp, kIconColour);
    }
    fs::path dir_, ico_;
    std::string savedSpec_;
    bool savedCodec_ = false;
};

TEST_F(IconMultiChoice, AddToPanelListsEveryItemAndShowsTheCurrentIcon) {
    gGdipAvailable = true;
    frmWyIconMulti f;
    // No item is 24 x 24, so the icon equals none of them and the panel offers every position.
    HandOver(f, 1, ico_, 24, 24, 8);
    FormDriver d(f);
    ASSERT_TRUE(f.IsLoaded());
    EXPECT_FALSE(f.picContainer[0].Visible());
    EXPECT_TRUE(f.picContainer[1].Visible());
    EXPECT_FALSE(f.picContainer[2].Visible());
    EXPECT_FALSE(f.fraOtherIcons.Visible());

    ASSERT_EQ(f.lisIcons[1].ListCount(), 5);
    EXPECT_EQ(f.lisIcons[1].List(0), "Ref 1  \t04 BPP\t16-Color\t  16 x 16");
    EXPECT_EQ(f.lisIcons[1].List(2), "Ref 3  \t08 BPP\t256-Color\t  32 x 32");
    EXPECT_EQ(f.lisIcons[1].List(3), "Ref 4  \t32 BPP\tWith Alpha\t  48 x 48");
    // The depth shown for the PNG item is left open: only the text before and after the digits is
    // checked.
    const std::string png = f.lisIcons[1].List(1);
    EXPECT_EQ(png.rfind("Ref 2  \t", 0), 0u) << png;
    EXPECT_NE(png.find(" BPP\t(PNG)\t  256 x 256"), std::string::npos) << png;

    // The last line is selected and previewed; positions 1 to 6, the last chosen.
    EXPECT_EQ(f.lisIcons[1].ListIndex(), 4);
    EXPECT_TRUE(f.picIconInFile[1].Visible());
    EXPECT_EQ(f.picIconInFile[1].ScaleWidth(), 32);
    // Five items give six positions, one before each item and one after the last. Index 5, text
    // "6", therefore means append.
    ASSERT_EQ(f.cboAddToPosition.ListCount(), 6);
    EXPECT_EQ(f.cboAddToPosition.List(0), "1");
    EXPECT_EQ(f.cboAddToPosition.ListIndex(), 5);
    EXPECT_TRUE(f.cboAddToPosition.Visible());
    EXPECT_TRUE(f.cmdSaveAdd[0].Enabled());
    EXPECT_TRUE(f.cmdSaveAdd[1].Enabled());
    EXPECT_EQ(f.lblAddNotice.Caption(), "");

    EXPECT_EQ(f.lblCurrIcon[1].Caption(), "BPP: 8   Size: 24 x 24");
    EXPECT_EQ(f.lblExistingFilespecAdd.Caption(), basWyMain::CompactPath(ico_.string(), 44));
    // The current icon, centred over its frame.
    EXPECT_EQ(f.PicCurrIconAddTo.Left(), (f.lblCurrIconBaseAddTo.Width() - 24) / 2 + f.lblCurrIconBaseAddTo.Left());
    EXPECT_EQ(f.PicCurrIconAddTo.Top(), (f.lblCurrIconBaseAddTo.Height() - 24) / 2 + f.lblCurrIconBaseAddTo.Top());
    EXPECT_EQ(win::GetPixel(f.PicCurrIconAddTo.Surface().hDC(), 12, 12), kIconColour);

    // Previous and Next move over every item, the PNG included.
    d.Click("cmdDown(1)");
    // Next on the last line, index 4, wraps round to the first.
    EXPECT_EQ(f.lisIcons[1].ListIndex(), 0);
    EXPECT_EQ(f.picIconInFile[1].ScaleWidth(), 16);
    // The PNG item, decoded by the image codec, drawn at 128 x 128.
    d.Click("cmdDown(1)");
    EXPECT_EQ(f.lisIcons[1].ListIndex(), 1);
    EXPECT_TRUE(f.picIconInFile[1].Visible());
    EXPECT_EQ(f.picIconInFile[1].ScaleWidth(), 128);
    // 0xC0C0C0 is the grey of an empty preview, so any other colour here shows that the PNG was
    // really drawn.
    EXPECT_NE(win::GetPixel(f.picIconInFile[1].Surface().hDC(), 20, 20), 0xC0C0C0u);

    const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.SaveShot("frmWyIconMulti_addto");
    d.Click("cmdClose(1)");
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(gDialogText, "");
}

TEST_F(IconMultiChoice, APngItemIsNotPreviewedWithoutTheImageCodec) {
    gGdipAvailable = false;
    frmWyIconMulti f;
    HandOver(f, 2, ico_, 24, 24, 8);
    FormDriver d(f);
    f.lisIcons[2].SetListIndex(1);
    EXPECT_FALSE(f.picIconInFile[2].Visible());
    // Moving to an ordinary item must bring the preview back, so hiding it for the PNG is not
    // lasting.
    f.lisIcons[2].SetListIndex(0);
    EXPECT_TRUE(f.picIconInFile[2].Visible());
    d.Click("cmdClose(3)");
}

TEST_F(IconMultiChoice, SaveAndSaveAsAnswerTheChoiceAndThePositionAfterTheQuestion) {
    // The position is the zero-based index in the combo box, while the question shows it counted
    // from one. The answer is the button index plus one, a slash, and the zero-based position:
    // position 2 with button 1 asks about ref 3 and answers "2/2". Only position 5, behind all
    // five items, is worded as an append.
    struct Case {
        int position, button;
        const char* question;
        const char* answer;
    };
    const Case cases[] = {
        {5, 0, "Append to position ref 6.   \r\n\r\nConfirm?\r\n", "1/5"},
        {5, 1, "Append to position ref 6.   \r\n\r\nConfirm?\r\n", "2/5"},
        {0, 0, "Insert to position ref 1.   \r\n\r\nConfirm?\r\n", "1/0"},
        {2, 1, "Insert to position ref 3.   \r\n\r\nConfirm?\r\n", "2/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Answering Yes unloads the form, so each case needs a new one.
        frmWyIconMulti f;
        HandOver(f, 1, ico_, 24, 24, 8);
        FormDriver d(f);
        // Loading preselects the last position, so the choice has to be made after the driver is
        // built.
        f.cboAddToPosition.SetListIndex(c.position);
        {
            // No keeps the dialog open and answers nothing.
            pix::MsgBoxScript boxes({{"Confirm?", vbNo}});
            d.Click("cmdSaveAdd(" + std::to_string(c.button) + ")");
            EXPECT_TRUE(boxes.done());
            EXPECT_TRUE(f.IsLoaded());
            EXPECT_EQ(gDialogText, "");
        }
        // The earlier script went out of scope with its block, so shown()[0] below is the question
        // answered with Yes.
        pix::MsgBoxScript boxes({{"Confirm?", vbYes}});
        d.Click("cmdSaveAdd(" + std::to_string(c.button) + ")");
        ASSERT_TRUE(boxes.done());
        EXPECT_EQ(boxes.shown()[0].prompt, c.question);
        EXPECT_EQ(boxes.shown()[0].title, "Pixolune");
        EXPECT_FALSE(f.IsLoaded());
        EXPECT_EQ(gDialogText, c.answer);
    }
}

TEST_F(IconMultiChoice, AddingAnIconEqualToAnItemIsRefused) {
    frmWyIconMulti f;
    // Size and depth both match item 3. Item 5 is also 32 x 32, but its 32-bit depth keeps it from
    // counting as equal.
    HandOver(f, 1, ico_, 32, 32, 8);  // as item 3
    FormDriver d(f);
    EXPECT_FALSE(f.cmdSaveAdd[0].Enabled());
    EXPECT_FALSE(f.cmdSaveAdd[1].Enabled());
    EXPECT_FALSE(f.cboAddToPosition.Visible());
    EXPECT_FALSE(f.lblRemarksAdd[2].Visible());
    // The equal item is selected in place of the last line, which is the selection when nothing
    // matches. Index 2 is the "Ref: 3" named in the notice.
    EXPECT_EQ(f.lisIcons[1].ListIndex(), 2);
    EXPECT_EQ(f.lblAddNotice.Caption(),
              "Item Ref: 3 identical both in BPP and in size already exists.  Addition unallowable.");
    const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.Click("cmdClose(1)");
    EXPECT_EQ(gDialogText, "");
}

TEST_F(IconMultiChoice, ReplacePanelAnswersTheChosenItem) {
    frmWyIconMulti f;
    HandOver(f, 2, ico_, 24, 24, 8);
    FormDriver d(f);
    ASSERT_TRUE(f.IsLoaded());
    EXPECT_TRUE(f.picContainer[2].Visible());
    ASSERT_EQ(f.lisIcons[2].ListCount(), 5);
    EXPECT_EQ(f.lisIcons[2].List(4), "Ref 5  \t32 BPP\tWith Alpha\t  32 x 32");
    EXPECT_EQ(f.lisIcons[2].ListIndex(), 4);
    ASSERT_EQ(f.cboReplace.ListCount(), 5);
    // The combo box starts on the first item while the list starts on the last, so the two
    // selections are independent after loading.
    EXPECT_EQ(f.cboReplace.ListIndex(), 0);
    EXPECT_TRUE(f.cboReplace.Visible());
    EXPECT_EQ(f.lblReplaceNotice.Caption(), "");
    EXPECT_EQ(f.lblCurrIcon[3].Caption(), "BPP: 8   Size: 24 x 24");
    EXPECT_EQ(f.lblExistingFilespecReplace.Caption(), basWyMain::CompactPath(ico_.string(), 44));
    EXPECT_EQ(win::GetPixel(f.picCurrIconReplace.Surface().hDC(), 0, 0), kIconColour);
    const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.SaveShot("frmWyIconMulti_replace");

    f.cboReplace.SetListIndex(2);  // "3"
    {
        // Answering No must leave the panel open, so that the same choice can be confirmed in the
        // next step.
        pix::MsgBoxScript boxes({{"Confirm?", vbNo}});
        d.Click("cmdSaveReplace");
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(f.IsLoaded());
    }
    pix::MsgBoxScript boxes({{"Confirm?", vbYes}});
    d.Click("cmdSaveReplace");
    ASSERT_TRUE(boxes.done());
    EXPECT_EQ(boxes.shown()[0].prompt, "Replace Item Ref 3.   \r\n\r\nConfirm?\r\n");
    EXPECT_FALSE(f.IsLoaded());
    // Replace answers with the bare zero-based item index, without the button part the add-to
    // panel puts in front: "3" in the combo box becomes "2".
    EXPECT_EQ(gDialogText, "2");
}

TEST_F(IconMultiChoice, AnItemEqualToTheIconIsTheOnlyOneThatMayBeReplaced) {
    // One equal item: the choice holds it alone.
    {
        frmWyIconMulti f;
        HandOver(f, 2, ico_, 48, 48, 32);  // as item 4
        FormDriver d(f);
        // With a single entry, the combo box index no longer equals the item index. The entry "4"
        // must still answer "3", so the answer has to come from the item and not from its place in
        // the box.
        ASSERT_EQ(f.cboReplace.ListCount(), 1);
        EXPECT_EQ(f.cboReplace.Text(), "4");
        EXPECT_EQ(f.lisIcons[2].ListIndex(), 3);
        EXPECT_EQ(f.lblReplaceNotice.Caption(),
                  "Item Ref 4 identical both in BPP and in size.  It is allowed to replace this item only.");
        EXPECT_TRUE(f.cmdSaveReplace.Enabled());
        pix::MsgBoxScript boxes({{"Replace Item Ref 4.", vbYes}});
        d.Click("cmdSaveReplace");
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(gDialogText, "3");
    }
    // Two equal items: the warning, and nothing may be replaced.
    const fs::path twice = dir_ / "twice.ico";
    // The file holds one 16 x 16 item and the same 32 x 32 8-bit picture twice, so the equal items
    // are at indexes 1 and 2.
    ASSERT_TRUE(IcoCreate(twice, "-b 4 " + Q(dir_ / "m16.png") + " -b 8 " + Q(dir_ / "p32.png") + " -b 8 " +
                                     Q(dir_ / "p32.png")));
    frmWyIconMulti f;
    HandOver(f, 2, twice, 32, 32, 8);
    // The warning appears during loading, so its script must exist before the driver does.
    pix::MsgBoxScript boxes({{"More than one items identical both in BPP and in size", vbOK}});
    FormDriver d(f);
    ASSERT_TRUE(boxes.done());
    EXPECT_EQ(boxes.shown()[0].prompt,
              twice.string() +
                  "\r\n\r\nMore than one items identical both in BPP and in size already exist in incoming file.\r\n\r\n"
                  "A multi-item file should not have items identical both in color depth and in size.");
    EXPECT_FALSE(f.cmdSaveReplace.Enabled());
    EXPECT_FALSE(f.cboReplace.Visible());
    // Of the two equal items, the first one is selected.
    EXPECT_EQ(f.lisIcons[2].ListIndex(), 1);
    d.Click("cmdClose(3)");
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(gDialogText, "");
}

TEST_F(IconMultiChoice, CursorItemsAreListedWithTheirColoursAndPreviewedFromTheFile) {
    const fs::path cur = dir_ / "two.cur";
    ASSERT_TRUE(IcoCreate(cur, TwoCursorArgs(dir_)));
    frmWyIconMulti f;
    HandOver(f, 2, cur, 32, 32, 24);
    FormDriver d(f);
    ASSERT_EQ(f.lisIcons[2].ListCount(), 2);
    // A cursor's directory entry holds the hotspot where an icon's holds planes and bit count, so
    // the depth listed here has to come from the image itself.
    EXPECT_EQ(f.lisIcons[2].List(0), "Ref 1  \t08 BPP\t256-Color\t  32 x 32");
    EXPECT_EQ(f.lisIcons[2].ListIndex(), 1);
    EXPECT_EQ(f.picIconInFile[2].ScaleWidth(), 48);
    // The last line, index 1, was selected on loading, so one step up reaches the first cursor.
    d.Click("cmdUp(2)");
    // x 5, y 5 of "pal": (100, 100, 100).
    EXPECT_EQ(win::GetPixel(f.picIconInFile[2].Surface().hDC(), 5, 5), win::RGB(100, 100, 100));
    d.Click("cmdClose(3)");
}

TEST_F(IconMultiChoice, AFileThatCannotBeReadClosesWithNothingHandedBack) {
    const fs::path junk = dir_ / "junk.ico";
    // The header announces an icon file of nine items, whose directory alone would end at byte 6 +
    // 9 * 16 = 150, but only three bytes follow the header.
    ASSERT_TRUE(testtools::WriteBytes(junk.string(), {0, 0, 1, 0, 9, 0, 1, 2, 3}));
    for (int mode : {1, 2}) {
        frmWyIconMulti f;
        HandOver(f, mode, junk, 32, 32, 8);
        // One scripted box is expected in each mode, raised while the driver loads the form, which
        // must then end up unloaded.
        pix::MsgBoxScript boxes({{"Failed to open file", vbOK}});
        FormDriver d(f);
        EXPECT_TRUE(boxes.done());
        EXPECT_FALSE(f.IsLoaded());
        EXPECT_EQ(gDialogText, "");
    }
}

}  // namespace
