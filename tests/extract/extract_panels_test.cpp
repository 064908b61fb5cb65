// The extractor window's plain rules: panels and pages, the hit test, the
// preview's place, the message texts and the names of saved images.
#include <gtest/gtest.h>

#include "extract/extract_panels.h"

using namespace pix::extract;

TEST(ExtractPanels, PanelsPagesAndItems) {
    struct Case {
        int32_t found, panels, itemsOfLast, pagesOfLast;
    };
    // A panel holds 80 images and a page 20, so the counts sit on either side of those limits: 161
    // is two full panels plus one image, giving panel 3 with one item on one page.
    for (const Case& c : {Case{1, 1, 1, 1}, Case{20, 1, 20, 1}, Case{21, 1, 21, 2}, Case{80, 1, 80, 4},
                          Case{81, 2, 1, 1}, Case{160, 2, 80, 4}, Case{161, 3, 1, 1}, Case{40000, 500, 80, 4}}) {
        SCOPED_TRACE(c.found);
        EXPECT_EQ(PanelCount(c.found), c.panels);
        EXPECT_EQ(PanelItemsOf(c.found, c.panels), c.itemsOfLast);
        EXPECT_EQ(PageCount(PanelItemsOf(c.found, c.panels)), c.pagesOfLast);
        // Asking for the panel after the last must give zero items, not a negative count.
        EXPECT_EQ(PanelItemsOf(c.found, c.panels + 1), 0);
    }
}

TEST(ExtractPanels, HitTest) {
    // A 411 x 1312 picture: cells of 82 x 82 for the hit test.
    struct Case {
        const char* what;
        float x, y;
        int32_t first, items;
        int32_t column, row, selected;
    };
    // Columns and rows count from 1. At 90, 90 the division by 82 gives 1, so column 2 and row 2,
    // and item (2 - 1) * 5 + 2 = 7. The item number includes the images before the panel, hence
    // 81. At x 410 the division gives 5, which would be column 6, but the column stays at 5. A
    // miss still reports its column and row; only the selected item is 0.
    const Case cases[] = {
        {"first cell", 5, 5, 0, 80, 1, 1, 1},
        {"second panel", 5, 5, 80, 3, 1, 1, 81},
        {"right of the fifth column", 410, 5, 0, 80, 5, 1, 5},
        {"row 2", 90, 90, 0, 80, 2, 2, 7},
        {"beyond the last image", 170, 5, 0, 2, 3, 1, 0},
        {"below the sixteenth row", 5, 1400, 0, 80, 1, 17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ThumbHit h = HitTestThumbnail(c.x, c.y, 411, 1312, c.first, c.items);
        EXPECT_EQ(h.Column, c.column);
        EXPECT_EQ(h.Row, c.row);
        EXPECT_EQ(h.SelectedItem, c.selected);
    }
}

TEST(ExtractPanels, TextsAndNames) {
    EXPECT_EQ(FileTooBigMessage(100000000), "File size too big; 100,000,000 exceeded 100,000,000 bytes limit.");
    EXPECT_EQ(FileTooBigMessage(1234567890), "File size too big; 1,234,567,890 exceeded 100,000,000 bytes limit.");
    EXPECT_EQ(GroupedSixDigits(123), "000,123");
    EXPECT_EQ(NothingFoundMessage(0), "No 16x16, 24x24, 32x32, 48x48 icon found in this file");
    EXPECT_EQ(NothingFoundMessage(2), "No icon between size 8x8 and 128x128");
    // The index counts from 0, the number in the name from 1.
    EXPECT_EQ(OutputName("/apps/tool.exe", 3), "tool_4");
    // Any bytes; room left for the ".ico" the dialog adds.
    EXPECT_EQ(OutputName("/apps/two\nlines.exe", 0), "two\nlines_1");
    // The stem is cut, never the number: 249 + 2 for "_1" + 4 for ".ico" makes 255, the usual
    // limit in bytes for a file name.
    EXPECT_EQ(OutputName("/apps/" + std::string(250, 'n') + ".exe", 0), std::string(249, 'n') + "_1");
    EXPECT_EQ(ThumbCaption(32, 32, 8), "32x32 (8)");
    int32_t x, y;
    // One pixel before the centre each way: (152 - 16) / 2 - 1 = 67 and (140 - 16) / 2 - 1 = 61.
    PreviewOrigin(152, 140, 16, 16, x, y);
    EXPECT_EQ(x, 67);
    EXPECT_EQ(y, 61);
}

TEST(ExtractPanels, ShownThroughMaskOrAlpha) {
    IconDecoder d;
    d.picImageTemp = ColourGrid(2, 1);
    d.picMaskTemp = ColourGrid(2, 1);
    // Alpha is opaque everywhere, so the background showing at the second pixel proves that the
    // mask decides here.
    d.DecodeAlphaGrid = pix::ByteGrid(2, 1, 255);
    d.picImageTemp(0, 0) = 0x112233, d.picMaskTemp(0, 0) = kBlack;  // opaque
    d.picImageTemp(1, 0) = kBlack, d.picMaskTemp(1, 0) = kWhite;     // transparent
    const ColourGrid xorAnd = ShownIcon(d, 8, 0xC0C0C0);
    EXPECT_EQ(xorAnd(0, 0), 0x112233u);
    EXPECT_EQ(xorAnd(1, 0), 0xC0C0C0u);
}
