// The lists of the add-to and replace panels on files icotool made: every
// item listed in file order with its unpadded size, and which items count
// as equal to the editor's icon (header bit count and size; never a PNG).
#include <gtest/gtest.h>

#include "multiitem/frmWyIconMulti_file.h"
#include "multiitem/item_lists.h"
#include "support/ico_fixtures.h"

using namespace fixtures20;
using namespace pix::multiitem;

namespace {

class ChoiceListsTest : public ScratchTest {
protected:
    ChoiceListsTest() : ScratchTest("choice20") {}
};

// Each case has icotool build a real file, reads it back through MultiItemFile and passes the
// parsed entries and data to BuildChoiceLists, so parsing and listing are checked together.
TEST_F(ChoiceListsTest, EveryItemListedAndEqualItemsFound) {
    struct Case {
        const char* name;
        std::string args;
        int kind;  // 0 icon, 1 cursor
        int w, h, bpp;
        // An empty string leaves that line's text unchecked; its item number is still compared.
        std::vector<std::string> lines;
        // The first equal item is counted from 0, or is -1 when there is none. In the depth case
        // items 1 and 2 are both 32 x 32 at 8 bits, giving 2 and 1.
        int duplicates, first;
    };
    const std::string m16 = Q(Png(16, 16, "mask")), p32 = Q(Png(32, 32, "pal")), big = Q(Png(256, 256, "alpha")),
                      a48 = Q(Png(48, 48, "alpha")), tiny = Q(Png(7, 7, "mask")), m32 = Q(Png(32, 32, "mask"));
    // The first two cases use the same 256-pixel picture, stored by -r as PNG and by -b 32 as a
    // bitmap; only the bitmap counts as equal. A cursor's directory entry keeps the hot spot where
    // an icon's has planes and bit count, so the depth shown must come from the image header.
    const Case cases[] = {
        {"a PNG item of the icon's size is not equal to it", "-b 4 " + m16 + " -r " + big, 0, 256, 256, 32,
         {"Ref 1  \t04 BPP\t16-Color\t  16 x 16", ""}, 0, -1},
        {"a 256-pixel bitmap item is equal to a 256-pixel icon", "-b 8 " + p32 + " -b 32 " + big, 0, 256, 256, 32,
         {"Ref 1  \t08 BPP\t256-Color\t  32 x 32", "Ref 2  \t32 BPP\tWith Alpha\t  256 x 256"}, 1, 1},
        {"the depth decides as well as the size", "-b 4 " + m32 + " -b 8 " + p32 + " -b 8 " + p32 + " -b 4 " + tiny, 0,
         32, 32, 8,
         {"Ref 1  \t04 BPP\t16-Color\t  32 x 32", "Ref 2  \t08 BPP\t256-Color\t  32 x 32", "",
          "Ref 4  \t04 BPP\t16-Color\t  7 x 7"},
         2, 1},
        {"cursor items show their colours, not their hot spots",
         "--cursor -X 3 -Y 4 -b 8 " + p32 + " --cursor -X 1 -Y 1 -b 32 " + a48, 1, 48, 48, 32,
         {"Ref 1  \t08 BPP\t256-Color\t  32 x 32", "Ref 2  \t32 BPP\tWith Alpha\t  48 x 48"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases of one kind share a file name, so each file is read before the next case creates
        // its own.
        const fs::path f = dir_ / (c.kind ? "f.cur" : "f.ico");
        ASSERT_TRUE(IcoCreate(f, c.args));
        MultiItemFile file;
        ASSERT_TRUE(file.ReadMultiItemFile(f.string())) << file.LastError();
        const ChoiceLists l = BuildChoiceLists(file.Entries, file.ItemData, c.kind, c.w, c.h, c.bpp);
        ASSERT_TRUE(l.valid);
        // Stops on a wrong count, because the loop indexes the items by the expected lines.
        ASSERT_EQ(l.items.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(l.items[i].item, static_cast<int32_t>(i));
            if (!c.lines[i].empty()) {
                EXPECT_EQ(l.items[i].text, c.lines[i]) << i;
            }
        }
        EXPECT_EQ(l.duplicateCount, c.duplicates);
        EXPECT_EQ(l.firstDuplicate, c.first);
    }
}

TEST(ChoiceTexts, QuestionsAndNotices) {
    // The position counts from 0 and the ref from 1: position 5 of 5 items is past the last, so
    // the wording is append, at ref 6.
    EXPECT_EQ(AddQuestion(5, 5), "Append to position ref 6.   \r\n\r\nConfirm?\r\n");
    EXPECT_EQ(AddQuestion(0, 5), "Insert to position ref 1.   \r\n\r\nConfirm?\r\n");
    // The ref is passed as text and shown unchanged, unlike the notices, which take an index from
    // 0 and add 1.
    EXPECT_EQ(ReplaceQuestion("12"), "Replace Item Ref 12.   \r\n\r\nConfirm?\r\n");
    EXPECT_EQ(AddNotice(2), "Item Ref: 3 identical both in BPP and in size already exists.  Addition unallowable.");
    EXPECT_EQ(ReplaceNotice(0), "Item Ref 1 identical both in BPP and in size.  It is allowed to replace this item only.");
}

}  // namespace
