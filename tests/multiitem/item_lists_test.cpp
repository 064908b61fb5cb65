// The pick panel's lists on files icotool made: which items can be edited,
// the line texts, the first selection, the totals; the read-back rule, the
// Previous/Next wrap, the container strip and the new-icon size texts.
#include <gtest/gtest.h>

#include "multiitem/frmWyIconMulti_file.h"
#include "multiitem/item_lists.h"
#include "multiitem/size_of_new.h"
#include "support/ico_fixtures.h"

using namespace fixtures20;
using namespace pix::multiitem;

namespace {

// Lists makes a file with icotool, reads it and returns the lists built from it. The file image is
// gone once Lists returns, so the lists must not refer back to its entries or item bytes.
class ItemLists : public ScratchTest {
protected:
    ItemLists() : ScratchTest("lists20") {}
    PickLists Lists(const std::string& name, const std::string& args, int kind = 0) {
        const fs::path f = dir_ / name;
        // The ASSERT macros cannot be used in a function that returns a value. A failure here is
        // recorded and the run goes on, which is why the tests check valid or the list sizes
        // before they index lines.
        EXPECT_TRUE(IcoCreate(f, args));
        MultiItemFile file;
        EXPECT_TRUE(file.ReadMultiItemFile(f.string())) << file.LastError();
        return BuildPickLists(file.Entries, file.ItemData, kind);
    }
};

TEST_F(ItemLists, EditableItemsPreselectionAndTotals) {
    struct Case {
        const char* name;
        std::string args;
        int editable, other, preselection;
    };
    const std::string m16 = Q(Png(16, 16, "mask")), m32 = Q(Png(32, 32, "mask")), p32 = Q(Png(32, 32, "pal")),
                      a48 = Q(Png(48, 48, "alpha")), a32 = Q(Png(32, 32, "alpha")), big = Q(Png(256, 256, "alpha")),
                      wide = Q(Png(200, 200, "many")), tiny = Q(Png(7, 7, "mask"));
    const Case cases[] = {
        {"the last 32-wide 8-bit item wins", "-b 4 " + m16 + " -b 4 " + m32 + " -b 8 " + p32 + " -b 32 " + a48, 4, 0, 2},
        {"the first 32-wide item at position 0 hands over to the next",
         "-b 32 " + a32 + " -b 4 " + m32 + " -b 32 " + a48, 3, 0, 1},
        {"PNG, 200 and 7 pixel items go below", "-b 4 " + m16 + " -r " + big + " -b 24 " + wide + " -b 4 " + tiny, 1, 3,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PickLists l = Lists("f.ico", c.args);
        ASSERT_TRUE(l.valid);
        EXPECT_EQ(static_cast<int>(l.editable.size()), c.editable);
        EXPECT_EQ(static_cast<int>(l.other.size()), c.other);
        EXPECT_EQ(l.preselection, c.preselection);
        EXPECT_EQ(l.total, "Total:  " + std::to_string(c.editable + c.other) + "   (" + std::to_string(c.editable) +
                               " in box above and " + std::to_string(c.other) + " in box below)");
        // Lines show numbers from 1 while item counts from 0.
        for (const auto& line : l.editable) EXPECT_EQ(ItemNumberFromLine(line.text), line.item + 1) << line.text;
    }
}

TEST_F(ItemLists, LineTexts) {
    const PickLists l = Lists("t.ico", "-b 8 " + Q(Png(32, 32, "pal")) + " -b 32 " + Q(Png(48, 48, "alpha")) + " -r " +
                                           Q(Png(256, 256, "alpha")) + " -b 4 " + Q(Png(200, 200, "mask")));
    ASSERT_TRUE(l.valid);
    ASSERT_EQ(l.editable.size(), 2u);
    EXPECT_EQ(l.editable[0].text, "Ref 1  \t08 BPP\t256-Color\t   32 x  32");
    EXPECT_EQ(l.editable[1].text, "Ref 2  \t32 BPP\tWith Alpha\t   48 x  48");
    ASSERT_EQ(l.other.size(), 2u);
    EXPECT_EQ(l.other[0].text, "Ref 3\t32 BPP\t(PNG)\t256 x 256\t(\"Full List\" to view/save/add/convert...)");
    EXPECT_EQ(l.other[1].text, "Ref 4  \t04 BPP\t----\t200 x 200\t(\"Full List\" to view/save/add/convert...)");
    EXPECT_TRUE(l.attributes[2].isPng);

    const PickLists c = Lists("c.cur", "--cursor -X 3 -Y 4 -b 32 " + Q(Png(32, 32, "alpha")), 1);
    ASSERT_EQ(c.editable.size(), 1u);
    // The entry of a cursor holds 3 and 4 where an icon has planes and depth, so the 32 BPP must
    // come from the item itself. The hot spot takes the place of the colour text.
    EXPECT_EQ(c.editable[0].text, "Ref 1  \t32 BPP\tHotspot [3, 4]\t 32 x  32");
}

TEST(ItemNavigation, WrapAndStrip) {
    struct Nav {
        int selected, count, previous, next;
    };
    // With nothing selected (-1), Previous goes to the last line and Next to the first. An empty
    // list gives -1 both ways, and a single line leads to itself.
    const Nav nav[] = {{0, 4, 3, 1}, {3, 4, 2, 0}, {-1, 4, 3, 0}, {-1, 0, -1, -1}, {0, 1, 0, 0}};
    for (const Nav& n : nav) {
        EXPECT_EQ(PreviousLine(n.selected, n.count), n.previous) << n.selected << "/" << n.count;
        EXPECT_EQ(NextLine(n.selected, n.count), n.next) << n.selected << "/" << n.count;
    }
    // A strip 84 wide with 6 cells has 14 to a cell: 30 / 14 is cell 2. 90 / 14 would be 6, past
    // the last cell, and is held at 5; a negative place is held at 0.
    EXPECT_EQ(StripCell(30, 84, 6), 2);
    EXPECT_EQ(StripCell(90, 84, 6), 5);
    EXPECT_EQ(StripCell(-20, 84, 6), 0);
    EXPECT_EQ(ItemNumberFromLine("Ref 7  \t08 BPP"), 7);
    EXPECT_EQ(ItemNumberFromLine("Ref 12  \t08 BPP"), 12);
    int w = 0, h = 0;
    PreviewSize(16, 16, w, h);
    // Both sides are packed into one number so that one comparison checks them: 16 x 16 gives
    // 16016.
    EXPECT_EQ(w * 1000 + h, 16016);
    PreviewSize(0, 0, w, h);
    EXPECT_EQ(w * 1000 + h, 128128);
}

TEST(SizeOfNew, LinesListsAndAnswers) {
    // The lines are padded to nine characters. The answers keep the padding after the second
    // number, so ReadSizeAnswer has to accept "32/32 " with its space.
    EXPECT_EQ(SquareSizeLine(8), "  8 x 8  ");
    EXPECT_EQ(SquareSizeLine(32), " 32 x 32 ");
    EXPECT_EQ(SquareSizeLine(128), "128 x 128");
    EXPECT_EQ(SquareAnswer(SquareSizeLine(8)), "8/8  ");
    EXPECT_EQ(SquareAnswer(SquareSizeLine(32)), "32/32 ");
    EXPECT_EQ(SquareAnswer(SquareSizeLine(128)), "128/128");
    int w = 0, h = 0;
    ASSERT_TRUE(ReadSizeAnswer("32/32 ", w, h));
    EXPECT_EQ(w * 1000 + h, 32032);
    EXPECT_FALSE(ReadSizeAnswer("", w, h));
    const SizeLists n = SizeListsFor(0, 0, 0);
    // The sizes 8 to 128 make 121 entries, and entry 24 is 8 + 24 = 32.
    ASSERT_EQ(n.square.size(), 121u);
    EXPECT_EQ(n.square[24], 32);
    // With 2 the lists run downwards and start at the present size; the square list starts at the
    // smaller side, 32, since a larger square would not fit within 32 x 48.
    const SizeLists r = SizeListsFor(2, 32, 48);
    EXPECT_EQ(r.square.front(), 32);
    EXPECT_EQ(r.square.back(), 8);
    EXPECT_EQ(r.height.front(), 48);
    // With 1 the lists start one above the present size: 33 for the width, and 49 for squares,
    // which must exceed the larger side.
    const SizeLists e = SizeListsFor(1, 32, 48);
    EXPECT_EQ(e.square.front(), 49);
    EXPECT_EQ(e.width.front(), 33);
    EXPECT_EQ(e.height.back(), 128);
}

}  // namespace
