// The group-items-by-size dialog: the size filter over listed items, the
// answer for one, and the dialog on the cursor groups of a library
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

// Sizes and references are kept as numbers beside the lines: a width of
// five digits is no other size, and group 10,000 is not group 100.
TEST(GroupItemsBySize, LinesOfASizeAndTheirAnswers) {
    GroupListing listing;
    listing.items = {{1, 1, 16, 16}, {1, 2, 32, 32}, {2, 1, 16, 16}, {10000, 1, 40001, 1}, {10000, 2, 1, 1}};
    struct Case {
        int32_t w, h;
        std::vector<int32_t> expect;
    };
    for (const Case& c : {Case{16, 16, {0, 2}}, Case{32, 32, {1}}, Case{1, 1, {4}}, Case{40001, 1, {3}},
                          Case{8, 8, {}}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(LinesOfSize(listing, c.w, c.h), c.expect);
    }
    EXPECT_EQ(ItemRefAnswer({12, 3, 0, 0}), "12/3");
    EXPECT_EQ(ItemRefAnswer({10000, 1, 0, 0}), "10000/1");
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
