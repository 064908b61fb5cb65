// The cursor-group choice without the window: which groups are offered,
// their line text, the answer and the number of groups looked at.
#include <gtest/gtest.h>

#include "multiitem/ani_groups.h"

namespace {

namespace mi = pix::multiitem;

// A line's number is the group's place in the whole input, counted from 1, while the answer
// carries the same place counted from 0. Left-out groups still use up a number: 32 x 32 in fifth
// place after three rejected sizes reads "Ref 5" and answers "4/32/32".
TEST(AniGroups, OnlySquareGroupsOf32And48AreListedWithTheirOwnNumbers) {
    struct Case {
        const char* name;
        std::vector<mi::AniGroupSize> sizes;
        std::vector<std::string> texts;
        std::vector<std::string> answers;
    } cases[] = {
        {"two groups", {{32, 32}, {48, 48}}, {"Ref 1  \t32 x 32", "Ref 2  \t48 x 48"}, {"0/32/32", "1/48/48"}},
        {"other sizes left out keep the numbers of the rest",
         {{16, 16}, {48, 48}, {32, 48}, {64, 64}, {32, 32}},
         {"Ref 2  \t48 x 48", "Ref 5  \t32 x 32"},
         {"1/48/48", "4/32/32"}},
        {"none offered", {{16, 16}, {24, 24}, {0, 0}}, {}, {}},
        {"no groups", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<mi::AniGroupLine> lines = mi::AniGroupLines(c.sizes);
        std::vector<std::string> texts, answers;
        for (const auto& l : lines) {
            texts.push_back(l.text);
            answers.push_back(mi::AniGroupAnswer(l));
        }
        // Comparing whole vectors also fails on a surplus line, which matters where nothing should
        // be offered.
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(answers, c.answers);
    }
}

// With 120 equal groups only the number tells them apart; cut to two digits, Ref 110 would read as
// Ref 11.
TEST(AniGroups, GroupsBeyondNinetyNineAreNeverTakenForAnother) {
    std::vector<mi::AniGroupSize> sizes(120, {32, 32});
    const std::vector<mi::AniGroupLine> lines = mi::AniGroupLines(sizes);
    // Must stop here on a short list, since index 109 is read below.
    ASSERT_EQ(lines.size(), sizes.size());
    EXPECT_EQ(lines[9].text, "Ref 10  \t32 x 32");
    EXPECT_EQ(lines[109].text, "Ref 110  \t32 x 32");
    EXPECT_EQ(mi::AniGroupAnswer(lines[109]), "109/32/32");
}

// The count arrives as text and is capped by the file: "9" with 2 groups gives 2, "3" with 5 gives
// 3. Empty, negative or non-numeric text gives 0.
TEST(AniGroups, TheGroupsLookedAtAreThePassedCountWithinTheFile) {
    struct Case {
        std::string passed;
        int32_t inFile;
        int32_t expected;
    } cases[] = {{"2", 2, 2}, {"3", 5, 3}, {"9", 2, 2}, {"", 2, 0}, {"-4", 2, 0}, {"x", 3, 0}, {"2", 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(mi::AniGroupsToList(c.passed, c.inFile), c.expected) << '"' << c.passed << "\" " << c.inFile;
}

}  // namespace
