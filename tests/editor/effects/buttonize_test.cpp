// Buttonize: the frame of each pattern pixel by pixel, the corners, and an
// icon with alpha.
#include <gtest/gtest.h>

#include "editor/effects/buttonize.h"
#include "editor/effects/icon_fixture.h"

using namespace pix::effects;
using namespace fx_test;

namespace {

// The pattern argument counts from 0, so pattern one is passed as 0. Its frame is a single pixel
// wide, white along the top and left and black along the right and bottom, with the four corners
// left transparent.
TEST(Buttonize, PatternOneOnAnEightByEightIcon) {
    const Icon in = DrawIcon(std::vector<std::string>(8, "RRRRRRRR"));
    const ButtonizedIcon out = Buttonize(in.image, in.mask, nullptr, 0);
    EXPECT_EQ(AsRows(out.image, out.mask), (std::vector<std::string>{
                                               ".WWWWWW.",
                                               "WRRRRRRK",
                                               "WRRRRRRK",
                                               "WRRRRRRK",
                                               "WRRRRRRK",
                                               "WRRRRRRK",
                                               "WRRRRRRK",
                                               ".KKKKKK.",
                                           }));
}

TEST(Buttonize, MeetingPointsOfPatternsTwoAndThree) {
    struct Case {
        // The number at the start of each name counts patterns from 1, while the pattern field
        // holds the argument, one less.
        const char* name;
        int pattern;
        int x, y;
        win::COLORREF want;
    };
    // Ring n lies n pixels in from the edge, so on 32 pixels ring 1 runs from 1 to 30 and ring 2
    // from 2 to 29. The cases sit where two sides meet, because there the drawing order decides
    // the colour. In pattern 2 grey wins at the top right and bottom left, and white keeps only
    // the top-left pixel. In pattern 3 the right side takes (30, 1) and the left side takes (1,
    // 30). The inside starts at (3, 3) for pattern 2 and at (2, 2) for pattern 3.
    const std::vector<Case> cases{
        {"2: ring 0 is black", 1, 5, 0, kBlack},   {"2: ring 0 right", 1, 31, 9, kBlack},
        {"2: ring 1 top right", 1, 30, 1, kButtonGrey}, {"2: ring 1 bottom left", 1, 1, 30, kButtonGrey},
        {"2: ring 2 bottom left", 1, 2, 29, kButtonGrey}, {"2: ring 2 top right", 1, 29, 2, kButtonGrey},
        {"2: (1, 1)", 1, 1, 1, kWhite},            {"2: (2, 2)", 1, 2, 2, kWhite},
        {"2: (30, 30)", 1, 30, 30, kButtonGrey},   {"2: (29, 29)", 1, 29, 29, kButtonGrey},
        {"2: inside", 1, 3, 3, win::RGB(255, 0, 0)},
        {"3: (30, 1) dark", 2, 30, 1, kButtonDark}, {"3: (1, 30) light", 2, 1, 30, kButtonLight},
        {"3: (30, 30) dark", 2, 30, 30, kButtonDark}, {"3: (1, 1) light", 2, 1, 1, kButtonLight},
        {"3: ring 0 left", 2, 0, 12, kWhite},       {"3: ring 0 bottom", 2, 12, 31, kBlack},
        {"3: ring 1 bottom", 2, 12, 30, kButtonDark}, {"3: inside", 2, 2, 2, win::RGB(255, 0, 0)},
    };
    // Every pixel starts opaque red, so any other colour in the result comes from the frame.
    const Icon in = DrawIcon(std::vector<std::string>(32, std::string(32, 'R')));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ButtonizedIcon out = Buttonize(in.image, in.mask, nullptr, c.pattern);
        EXPECT_EQ(out.image(c.x, c.y), c.want);
        EXPECT_EQ(out.mask(c.x, c.y), kBlack);
        // AsRows gives one string per row, so y is the first index.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 0}, std::pair{0, 31}, std::pair{31, 31}})
            EXPECT_EQ(AsRows(out.image, out.mask)[y][x], '.');
    }
}

TEST(Buttonize, TransparentEdgesBecomeFrameAndAnUnknownPatternChangesNothing) {
    // The frame is drawn on the edge of the bitmap and not around the visible shape: the
    // transparent edge pixels become opaque, and only the corners stay clear.
    const Icon in = DrawIcon({"....", ".RR.", ".RR.", "...."});
    EXPECT_EQ(AsRows(Buttonize(in.image, in.mask, nullptr, 0).image, Buttonize(in.image, in.mask, nullptr, 0).mask),
              (std::vector<std::string>{".WW.", "WRRK", "WRRK", ".KK."}));
    // Patterns run from 0 to 2, so 3 is the first unknown one. Image and mask must come back equal
    // to the input, with not even the corners cleared.
    const ButtonizedIcon same = Buttonize(in.image, in.mask, nullptr, 3);
    EXPECT_EQ(same.image, in.image);
    EXPECT_EQ(same.mask, in.mask);
}

TEST(Buttonize, AlphaIconFrameIsOpaqueAndItsCornersTransparent) {
    const Icon in = DrawIcon(std::vector<std::string>(8, "RRRRRRRR"));
    // Alpha is held as a grey colour. The value 100 differs from both 255 and 0, so kept alpha can
    // be told apart from the frame and the corners.
    const ColourPlane alpha(8, 8, win::RGB(100, 100, 100));
    for (int pattern : {0, 1, 2}) {
        SCOPED_TRACE(pattern);
        const ButtonizedIcon out = Buttonize(in.image, in.mask, &alpha, pattern);
        ASSERT_TRUE(out.alpha.allocated());
        EXPECT_EQ(out.alpha(3, 0), kWhite) << "the frame has alpha 255";
        EXPECT_EQ(out.alpha(0, 4), kWhite);
        // The widest frame takes three pixels from each side, which leaves only columns and rows 3
        // and 4 of an 8 x 8 icon, so (4, 4) is inside for all three patterns.
        EXPECT_EQ(out.alpha(4, 4), win::RGB(100, 100, 100)) << "the inside keeps its alpha";
        // The corners: black image, white mask, alpha 0; never a pixel that
        // inverts the screen.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 0}, std::pair{0, 7}, std::pair{7, 7}}) {
            EXPECT_EQ(out.image(x, y), kBlack);
            EXPECT_EQ(out.mask(x, y), kWhite);
            EXPECT_EQ(out.alpha(x, y), kBlack);
        }
    }
}

}  // namespace
