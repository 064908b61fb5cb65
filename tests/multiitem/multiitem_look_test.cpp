// The look of the multi-item windows: in every mode of the manager (pick
// on an icon file and on a cursor file, add to, replace, each with and
// without its notice) and of the size dialog, every shown text fits its
// control in the font in force. With PIX_SCREENSHOT_DIR set each state is
// kept as <window>_<state>.png.
#include <gtest/gtest.h>

#include <functional>

#include "app/basWyGlobals.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWySizeOfNew.h"
#include "multiitem/iconmulti_handover.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"

using namespace fixtures20;
using pix::test::FormDriver;

namespace {

class MultiItemLook : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "Pillow, icotool or ImageMagick missing";
        // A long folder name: the file's name is shown compacted.
        dir_ = icotest::ScratchDir("multilook") / "icons of the project kept for the release of the next version";
        fs::create_directories(dir_);
        ASSERT_TRUE(MakeItemPictures(dir_));
        ico_ = dir_ / "application toolbar pictures.ico";
        ASSERT_TRUE(IcoCreate(ico_, FourItemArgs(dir_)));
        cur_ = dir_ / "pointers.cur";
        ASSERT_TRUE(IcoCreate(cur_, TwoCursorArgs(dir_)));
        savedSpec_ = gFileSpec;
    }
    void TearDown() override {
        gFileSpec = savedSpec_;
        gDialogText = "";
        gDialogMode = 0;
        if (!dir_.empty()) fs::remove_all(dir_.parent_path());
    }
    fs::path dir_, ico_, cur_;
    std::string savedSpec_;
};

TEST_F(MultiItemLook, EveryModeOfTheManagerFitsItsTexts) {
    struct Case {
        const char* shot;
        int mode;  // 0 pick, 1 add to, 2 replace
        bool cursor;
        int width, bpp;  // the current icon of modes 1 and 2
        bool otherSizesHidden;
        const char* notice;  // the notice label shown ("" none)
    } cases[] = {
        {"frmWyIconMulti_pick", 0, false, 0, 0, false, ""},
        {"frmWyIconMulti_pick_othersizeshidden", 0, false, 0, 0, true, ""},
        {"frmWyIconMulti_pick_cursor", 0, true, 0, 0, false, ""},
        {"frmWyIconMulti_addto", 1, false, 24, 8, false, ""},
        {"frmWyIconMulti_addto_refused", 1, false, 32, 8, false, "lblAddNotice"},
        {"frmWyIconMulti_replace", 2, false, 24, 8, false, ""},
        {"frmWyIconMulti_replace_onlyone", 2, false, 48, 32, false, "lblReplaceNotice"},
        {"frmWyIconMulti_replace_cursor", 2, true, 24, 8, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        const fs::path& file = c.cursor ? cur_ : ico_;
        frmWyIconMulti f;
        if (c.mode == 0) {
            gDialogMode = 0;
            gDialogText = "0";
            gFileSpec = file.string();
        } else {
            iconmulti_test::HandOver(f, c.mode, file, c.width, c.width, c.bpp, win::RGB(200, 30, 60));
        }
        FormDriver d(f);
        ASSERT_TRUE(f.IsLoaded());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.picContainer[i].Visible(), i == c.mode) << i;
        if (c.otherSizesHidden) d.Click("imgHideOtherSizes");
        if (c.mode == 0) {
            EXPECT_EQ(f.fraOtherIcons.Visible(), !c.cursor && !c.otherSizesHidden);
        }
        if (*c.notice) {
            auto& notice = static_cast<pix::forms::Label&>(*f.FindControl(c.notice));
            EXPECT_NE(notice.Caption(), "");
            EXPECT_TRUE(notice.Visible());
        }
        const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        d.SaveShot(c.shot);
        f.Unload();
    }
}

TEST(SizeOfNewLook, EveryModeFitsItsTexts) {
    const int16_t savedMode = gDialogMode;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        gDialogMode = static_cast<int16_t>(mode);
        frmWySizeOfNew f;
        f.CurrentWidth = f.CurrentHeight = 32;
        FormDriver d(f);
        EXPECT_GT(f.cboCustomSize[0].ListCount(), 0);
        const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        d.SaveShot(mode == 0 ? "frmWySizeOfNew" : "frmWySizeOfNew_mode" + std::to_string(mode));
        f.Unload();
    }
    gDialogMode = savedMode;
    gDialogText = "";
}

}  // namespace
