// Direct entry of colour values: values, read-outs and the mode switch.
#include <gtest/gtest.h>

#include "editor/colour/direct_entry.h"

using namespace pix::colour;

namespace {

// Checks how typed hex or decimal text becomes a colour value and a readout, and how the text is
// rewritten when the entry switches between the two number bases.
TEST(DirectEntry, ValuesAndReadouts) {
    struct Case {
        const char* text;
        bool hex;
        int64_t value;
        const char* change;
    };
    const Case cases[] = {
        {"FF", true, 255, "RGB  FF, 00, 00"},
        {"FF0000", true, 16711680, "RGB  00, 00, FF"},
        {"ff00", true, 65280, "RGB  00, FF, 00"},
        {"255", false, 255, "RGB  255, 0, 0"},
        {"16711680", false, 16711680, "RGB  0, 0, 255"},
        {"12abc", false, 12, "RGB  12, 0, 0"},
        {"x9", false, 0, "RGB  0, 0, 0"},
    };
    for (const auto& c : cases) {
        auto v = EntryValue(c.text, c.hex);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
        // Red is the low byte, so hex FF0000 reads out as blue FF. Decimal text counts up to its
        // first non-digit: "12abc" gives 12, "x9" gives 0.
        EXPECT_EQ(ChangeReadout(*v, c.hex), c.change) << c.text;
    }
    EXPECT_FALSE(EntryValue("", true));
    EXPECT_FALSE(EntryValue("FG", true)) << "a pasted non-hex text gives no colour";
    EXPECT_EQ(KeyPressReadout(255), "RGB (255, 0, 0)");
    EXPECT_EQ(*EntryValue("99999999", false), 99999999);
}

TEST(DirectEntry, ModeSwitch) {
    struct Case {
        const char* text;
        bool fromHex;
        const char* after;
    };
    const Case cases[] = {{"FF", true, "255"},           {"FFFFFF", true, "16777215"}, {"G1", true, "0"},
                          {"16777215", false, "FFFFFF"}, {"255", false, "FF"},          {"0", false, "0"},
                          {"99999999", false, "FFFFFF"}, {"", true, ""}};
    // The switch caps at 16777215, so 99999999 becomes FFFFFF though EntryValue returns it whole;
    // the unreadable G1 becomes 0, and empty text stays empty.
    for (const auto& c : cases) EXPECT_EQ(ConvertForModeSwitch(c.text, c.fromHex), c.after) << c.text;
    EXPECT_EQ(RangeLabel(true), "0 to FFFFFF");
    EXPECT_EQ(RangeLabel(false), "0 to 16777215");
    // The limits follow the largest value: FFFFFF takes six characters, 16777215 eight.
    EXPECT_EQ(MaxLength(true), 6);
    EXPECT_EQ(MaxLength(false), 8);
}

}  // namespace
