// The group-items-by-size dialog: the size filter over item lines, the
// reference of a line, and the dialog on the cursor groups of a library
// built by windres, whose items preview as the cursors icotool made.
#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "extract/frmWyGroupItemsBySize.h"
#include "extract/group_items_by_size.h"
#include "extract_fixture.h"
#include "support/formdriver.h"
#include "support/testtools.h"
#include "support/text_fit.h"

using namespace pix::extract;

TEST(GroupItemsBySize, LinesOfASize) {
    const std::vector<std::string> lines = {
        "Ref 001-01  \t(Per IDE: 04 BPP   016 x 016   00296)\t4 BPP\t16 - Color\t      016 x 016",
        "Ref 001-02  \t(Per IDE: 08 BPP   032 x 032   02216)\t8 BPP\t256 - Color\t      032 x 032",
        "Ref 002-01  \tx\tx\tx\t       16 x  16",  // blanks for zeros: the same number
        "Ref 003-01  \tx\tx\tx\t 16x16",           // too short after trimming
        "Ref 004-01  \tx\tx\tx\t      016 x 0160",
    };
    struct Case {
        const char* size;
        std::vector<int32_t> expect;
    };
    for (const Case& c : {Case{"016 x 016", {0, 2}}, Case{"032 x 032", {1}}, Case{"", {}}, Case{"16x16", {}}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(LinesOfSize(lines, c.size), c.expect);
    }
    EXPECT_EQ(ItemRefAnswer("Ref 012-03  \t..."), "12/3");
    EXPECT_EQ(ItemRefAnswer("Ref 007-10  \t..."), "7/10");
}

TEST(GroupItemsBySize, CursorGroupsPreviewAndAnswerGroupAndItem) {
    EXTRACT_NEED_FIXTURE();
    ASSERT_TRUE(basWyDLLlib::LoadLibraryAsData(fx.dll64).ok());
    basWyDLLlib::gLibWantIcons = false;
    basWyDLLlib::gLibGroupMode = true;
    basWyDLLlib::gLibIndividualMode = false;
    basWyDLLlib::EnumerateResources();
    ASSERT_EQ(basWyDLLlib::gResCatalogue.Count(), 2);
    gGroupSizeIndex = 0;  // "016 x 016": only c2.cur's first item
    gGroupItemIndex = -1;
    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        auto& f = dynamic_cast<frmWyGroupItemsBySize&>(form);
        shown = true;
        pix::test::FormDriver::ProcessEvents();
        EXPECT_EQ(f.Caption(), "Listing of selected group items by size");
        ASSERT_EQ(f.lisIcons.ListCount(), 1);
        EXPECT_EQ(f.lblListCount.Caption(), "Total: 1");
        EXPECT_FALSE(f.cmdUp.Enabled());
        EXPECT_TRUE(f.picDisp.Visible());
        EXPECT_EQ(f.picDisp.ScaleWidth(), 16);
        // The preview: the cursor's pixels where they are opaque.
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(testtools::MagickRGBA(fx.dir + "/c2.cur", rgba));  // its first image first
        ASSERT_GE(rgba.size(), 16u * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t* q = &rgba[(static_cast<size_t>(y) * 16 + x) * 4];
                if (q[3] != 255) continue;
                ASSERT_EQ(f.picDisp.Surface().Point(x, y), static_cast<uint32_t>(q[0] | (q[1] << 8) | (q[2] << 16)))
                    << x << "," << y;
            }
        pix::test::FormDriver d(f, false);
        d.SaveShot("frmWyGroupItemsBySize");
        for (const std::string& t : pix::test::ClippedTexts(f.widget())) ADD_FAILURE() << "clipped: " << t;
        f.cmdSelect.PerformClick();
    });
    auto listing = pix::extract::ListAllGroupItems(*basWyDLLlib::gLibModule, basWyDLLlib::gResCatalogue);
    ASSERT_TRUE(listing.ok()) << listing.reason();
    const std::string answer = frmWyGroupItemsBySize::ListItemsPerSize(*listing);
    EXPECT_TRUE(shown);
    // Both cursor groups are named 5; in directory order the German one
    // (language 0x0407, before 0x0409) comes first, and it holds c2.cur.
    EXPECT_EQ(answer, "1/1");
    EXPECT_EQ(gGroupSizeIndex, 0);
    EXPECT_EQ(gGroupItemIndex, 0);
    basWyDLLlib::ReleaseLibrary();
}
