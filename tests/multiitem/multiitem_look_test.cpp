// The look of the multi-item windows: in every mode of the manager (pick
// on an icon file and on a cursor file, add to, replace, each with and
// without its notice, a cursor file's full list and reposition list) and
// of the size dialog, every shown text fits its control in the font in
// force, and the widest lines the item lists can hold keep their columns
// apart. With PIX_SCREENSHOT_DIR set each state is kept as
// <window>_<state>.png.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "app/basWyGlobals.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWySizeOfNew.h"
#include "multiitem/iconmulti_handover.h"
#include "multiitem/item_lists.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"
#include "support/window_check.h"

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
        int mode;  // 0 pick, 1 add to, 2 replace, 3 full list, 4 reposition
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
        {"frmWyIconMulti_fulllist_cursor", 3, true, 0, 0, false, ""},
        {"frmWyIconMulti_reposition_cursor", 4, true, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        const fs::path& file = c.cursor ? cur_ : ico_;
        frmWyIconMulti f;
        if (c.mode == 0 || c.mode >= 3) {
            gDialogMode = static_cast<int16_t>(c.mode);
            gDialogText = c.mode == 0 ? "0" : "";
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

// The widest lines of each list, as the listing makes them: item 32767 of
// a file, a bitmap of 128 x 128 (editable) and of 256 x 256 at 32 bits with
// alpha (the hot spot at (255, 255) in a cursor file), and a PNG item.
struct WidestLines {
    pix::multiitem::PickLists pick;
    pix::multiitem::FullLists full;
};
WidestLines WidestOf(int32_t fileKind) {
    constexpr size_t kCount = 32767;
    pix::Bytes bitmap(40, 0), png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    bitmap[0] = 40;  // the header's size
    bitmap[14] = 32;  // its bit count
    ICONDIRENTRY e;
    e.bWidth = e.bHeight = 128;
    e.wPlanes = fileKind == 0 ? 1 : 255;
    e.wBitCount = fileKind == 0 ? 32 : 255;
    e.dwBytesInRes = 40;
    e.dwImageOffset = 22;
    std::vector<ICONDIRENTRY> entries(kCount, e);
    std::vector<pix::Bytes> items(kCount, bitmap);
    entries[kCount - 2].bWidth = entries[kCount - 2].bHeight = 0;  // 256
    if (fileKind == 0) {
        entries[kCount - 1].wBitCount = 32;
        items[kCount - 1] = png;
    }
    return {pix::multiitem::BuildPickLists(entries, items, fileKind),
            pix::multiitem::BuildFullLists(entries, items, fileKind)};
}

// Each list of the manager with stops of its own, in the face it is shown
// in, with the widest lines a file can give added to the lines of a real
// file: no column runs into the next. (A cursor file's full and reposition
// lists fit their stops to the file's lines: ManagerInProgram.)
TEST_F(MultiItemLook, TheWidestLinesKeepTheirColumnsApart) {
    struct Case {
        const char* name;
        bool cursor;
        int mode;  // the manager's: 0 pick, 3 full list, 4 reposition
        const char* list;
        int index;  // of a control array's list, else -1
    } cases[] = {
        {"an icon file's pick list", false, 0, "lisIcons", 0},
        {"an icon file's other sizes", false, 0, "lisOtherIcons", -1},
        {"an icon file's full list", false, 3, "lisFullList", -1},
        {"an icon file's reposition list", false, 4, "lisReposition", -1},
        {"a cursor file's pick list", true, 0, "lisIcons", 0},
    };
    const WidestLines icon = WidestOf(0), cursor = WidestOf(1);
    ASSERT_TRUE(icon.pick.valid && icon.full.valid && cursor.pick.valid && cursor.full.valid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDialogMode = static_cast<int16_t>(c.mode);
        gDialogText = c.mode == 0 ? "0" : "";
        gFileSpec = (c.cursor ? cur_ : ico_).string();
        frmWyIconMulti f;
        FormDriver d(f);
        ASSERT_TRUE(f.IsLoaded());
        auto& list = static_cast<pix::forms::ListBox&>(*f.FindControl(c.list, c.index));
        ASSERT_TRUE(list.widget()->isVisibleTo(f.widget()));
        const WidestLines& widest = c.cursor ? cursor : icon;
        const std::string name = c.list;
        const std::vector<pix::multiitem::ItemLine>& lines =
            name == "lisIcons" ? widest.pick.editable : name == "lisOtherIcons" ? widest.pick.other : widest.full.lines;
        ASSERT_GE(lines.size(), 1u);
        for (size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i) list.AddItem(lines[i].text);
        FormDriver::ProcessEvents();
        const std::vector<std::string> faults = pix::test::RunTogetherColumns(f);
        EXPECT_TRUE(faults.empty()) << pix::test::JoinLines(faults);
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
