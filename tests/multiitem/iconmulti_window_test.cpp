// The multi-item file manager's pick mode and the new-icon size dialog,
// driven offscreen: lists and preview of files icotool made (a raw 256-px
// PNG entry among them), Previous/Next, the container strip, Load and
// Load && Exit, PickItem's answer; no text clipped.
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWySizeOfNew.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"
#include "support/window_check.h"

using namespace fixtures20;
using pix::test::FormDriver;

namespace {

class IconMultiWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        dir_ = icotest::ScratchDir("multiwin20");
        ASSERT_TRUE(MakeItemPictures(dir_));
        ico_ = dir_ / "four.ico";
        ASSERT_TRUE(IcoCreate(ico_, FourItemArgs(dir_)));
        savedSpec_ = gFileSpec;
    }
    void TearDown() override {
        gFileSpec = savedSpec_;
        gDialogText = "";
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir_, ico_;
    std::string savedSpec_;
};

TEST_F(IconMultiWindow, PickPanelListsPreviewsAndLoads) {
    gDialogMode = 0;
    gDialogText = "3";
    gFileSpec = ico_.string();
    frmWyIconMulti f;
    std::vector<std::pair<int, int>> loads;
    f.LoadFromMultiIcon = [&](const std::string&, int32_t item, int32_t c) {
        loads.emplace_back(item, c);
        return true;
    };
    FormDriver d(f);
    ASSERT_TRUE(f.IsLoaded());
    ASSERT_EQ(f.lisIcons[0].ListCount(), 3);
    ASSERT_EQ(f.lisOtherIcons.ListCount(), 1);
    EXPECT_NE(f.lisOtherIcons.List(0).find("(PNG)"), std::string::npos);
    EXPECT_EQ(f.lisIcons[0].ListIndex(), 1);  // the 32 x 32 8-bit item
    EXPECT_EQ(f.cboContainerRef.ListIndex(), 3);
    EXPECT_EQ(f.lblTotal.Caption(), "Total:  4   (3 in box above and 1 in box below)");
    EXPECT_TRUE(f.imgHideOtherSizes.Visible());
    EXPECT_TRUE(f.fraOtherIcons.Visible());

    // The preview of the 32 x 32 item: 32 x 32 pixels, centred in the frame,
    // showing the item's corner pixel (x 5, y 5 of "pal": (100, 100, 100)).
    EXPECT_EQ(f.picIconInFile[0].ScaleWidth(), 32);
    EXPECT_TRUE(f.picIconInFile[0].Visible());
    EXPECT_EQ(win::GetPixel(f.picIconInFile[0].Surface().hDC(), 5, 5), win::RGB(100, 100, 100));
    // Its transparent corner shows the preview's grey.
    EXPECT_EQ(win::GetPixel(f.picIconInFile[0].Surface().hDC(), 0, 0), 0xC0C0C0u);

    d.Click("cmdDown(0)");
    EXPECT_EQ(f.lisIcons[0].ListIndex(), 2);
    EXPECT_EQ(f.picIconInFile[0].ScaleWidth(), 48);
    // The 32-bpp item stands upright: its clear corner is the top left one.
    EXPECT_EQ(win::GetPixel(f.picIconInFile[0].Surface().hDC(), 1, 1), 0xC0C0C0u);
    EXPECT_NE(win::GetPixel(f.picIconInFile[0].Surface().hDC(), 1, 46), 0xC0C0C0u);
    d.Click("cmdDown(0)");
    EXPECT_EQ(f.lisIcons[0].ListIndex(), 0);
    d.Click("cmdUp(0)");
    EXPECT_EQ(f.lisIcons[0].ListIndex(), 2);
    EXPECT_EQ(f.picIconInFile[0].ScaleWidth(), 48);

    const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.SaveShot("frmWyIconMulti_pick");
    d.GrabToPng((dir_ / "pick.png").string());
    // No empty band under the panel, with the list of other items shown or
    // hidden by the arrow.
    for (const char* arrow : {"", "imgHideOtherSizes", "imgShowOtherSizes"}) {
        SCOPED_TRACE(arrow);
        if (*arrow) d.Click(arrow);
        EXPECT_EQ(f.fraOtherIcons.Visible(), std::string(arrow) != "imgHideOtherSizes");
        const auto bands = pix::test::EmptyBands(f.widget(), 40);
        EXPECT_TRUE(bands.empty()) << pix::test::JoinLines(bands);
    }

    // The strip picks container 6 at its right end; Load keeps the dialog.
    d.ClickAt("picPanelSelect", f.picPanelSelect.Width() - 4, 10);
    EXPECT_EQ(f.cboContainerRef.ListIndex(), 5);
    d.Click("cmdLoad(0)");
    EXPECT_TRUE(f.IsLoaded());
    f.lisIcons[0].SetListIndex(0);
    f.cboContainerRef.SetListIndex(1);
    d.Click("cmdLoad(1)");
    EXPECT_FALSE(f.IsLoaded());
    const std::vector<std::pair<int, int>> want = {{3, 5}, {0, 1}};
    EXPECT_EQ(loads, want);
    ASSERT_TRUE(f.LastLoaded);
    EXPECT_EQ(f.LastLoaded->item, 0);
    EXPECT_EQ(gMultiItemIndex, 0);
    EXPECT_EQ(gFileSpec, ico_.string());
}

TEST_F(IconMultiWindow, CursorFilesShowHotSpotsAndPreviewFromTheFile) {
    const fs::path cur = dir_ / "two.cur";
    ASSERT_TRUE(IcoCreate(cur, TwoCursorArgs(dir_)));
    gDialogMode = 0;
    gDialogText = "0";
    gFileSpec = cur.string();
    frmWyIconMulti f;
    FormDriver d(f);
    ASSERT_EQ(f.lisIcons[0].ListCount(), 2);
    EXPECT_NE(f.lisIcons[0].List(0).find("Hotspot [3, 4]"), std::string::npos);
    EXPECT_FALSE(f.imgHideOtherSizes.Visible());
    EXPECT_EQ(win::GetPixel(f.picIconInFile[0].Surface().hDC(), 5, 5), win::RGB(100, 100, 100));
    d.Click("cmdDown(0)");
    EXPECT_EQ(f.picIconInFile[0].ScaleWidth(), 48);
    d.Click("cmdClose(0)");
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_FALSE(f.LastLoaded);
}

TEST_F(IconMultiWindow, PickItemAnswersTheLoadedItemOrNothing) {
    pix::forms::OnNextModalShow([](pix::forms::Form& form) {
        auto& f = static_cast<frmWyIconMulti&>(form);
        f.lisIcons[0].SetListIndex(2);
        f.cmdLoad[1].PerformClick();
    });
    const auto picked = frmWyIconMulti::PickItem(ico_.string(), 2);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->item, 3);  // the 48 x 48 item, after the PNG
    EXPECT_EQ(picked->container, 2);

    pix::forms::OnNextModalShow([](pix::forms::Form& form) {
        static_cast<frmWyIconMulti&>(form).cmdClose[0].PerformClick();
    });
    EXPECT_FALSE(frmWyIconMulti::PickItem(ico_.string(), 0));

    // A file that is not an icon file: the box, then nothing.
    const fs::path junk = dir_ / "junk.ico";
    ASSERT_TRUE(testtools::WriteBytes(junk.string(), {0, 0, 7, 0, 1, 0}));
    pix::MsgBoxScript script({{"Failed to open file", vbOK}});
    EXPECT_FALSE(frmWyIconMulti::PickItem(junk.string(), 0));
    EXPECT_TRUE(script.done());
}

TEST(SizeOfNewWindow, AnswersBySquareOrFreeSize) {
    gDialogMode = 0;
    {
        frmWySizeOfNew f;
        FormDriver d(f);
        EXPECT_EQ(f.Caption(), "Select Icon Size");
        EXPECT_EQ(f.cboCustomSize[0].ListCount(), 121);
        EXPECT_EQ(f.cboCustomSize[0].Text(), " 32 x 32 ");
        const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        d.SaveShot("frmWySizeOfNew");
        d.Click("cmdOK(0)");
        EXPECT_EQ(gDialogText, "32/32 ");
        EXPECT_FALSE(f.IsLoaded());
    }
    {
        frmWySizeOfNew f;
        FormDriver d(f);
        f.cboCustomSize[1].SetListIndex(40);  // 48
        EXPECT_TRUE(f.optSize[1].Value());
        pix::MsgBoxScript no({{"Width and height differ: 48 x 32.\r\nMake an item that is not square?", vbNo}});
        d.Click("cmdOK(0)");
        EXPECT_TRUE(no.done());
        EXPECT_TRUE(f.IsLoaded());
        pix::MsgBoxScript yes({{"Width and height differ: 48 x 32.\r\nMake an item that is not square?", vbYes}});
        d.Click("cmdOK(0)");
        EXPECT_EQ(gDialogText, "48/32");
        EXPECT_FALSE(f.IsLoaded());
    }
    {
        frmWySizeOfNew f;
        FormDriver d(f);
        f.cboCustomSize[1].SetListIndex(56);  // 64
        f.cboCustomSize[2].SetListIndex(56);
        f.cboCustomSize[0].SetListIndex(0);  // the square list counts again
        d.Click("cmdOK(0)");
        EXPECT_EQ(gDialogText, "8/8  ");
    }
    {
        frmWySizeOfNew f;
        FormDriver d(f);
        d.Click("cmdCancel");
        EXPECT_EQ(gDialogText, "");
    }
}

}  // namespace
