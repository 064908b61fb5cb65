// Fill, Replace Color and the Color Picker on small icons with exact pixels;
// the fill's area checked against ImageMagick's flood fill.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/canvas/fill_rules.h"
#include "editor/shell/icon_store.h"
#include "support/bitmap32.h"
#include "support/colours.h"
#include "support/testtools.h"

using namespace pix::editor;

namespace {

// COLORREF (0x00BBGGRR) and 0x00RRGGBB turn into each other by swapping red and blue.
uint32_t SwapRB(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// An icon drawn from a text grid: '.' transparent, 'G' opaque screen grey,
// 'i' inverting (white mask, white image), other letters opaque colours.
struct TestIcon {
    int32_t w, h;
    std::unique_ptr<win::Bitmap> image, mask, composite;
    // Holds plain pointers into the three bitmaps above, so it is usable only as long as this icon
    // lives.
    IconPlanes planes;

    // The first row sets the width, so the grid must not be empty and no row may be shorter than
    // the first.
    explicit TestIcon(const std::vector<std::string>& rows) : w(int32_t(rows[0].size())), h(int32_t(rows.size())) {
        image = pixtest::Bitmap32(w, h, 0, false), mask = pixtest::Bitmap32(w, h, 0, false), composite = pixtest::Bitmap32(w, h, 0, false);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const char c = rows[y][x];
                uint32_t img = 0, m = 0;
                // Colours here are COLORREFs, so red is 0x0000FF. Letters without a case of their
                // own become opaque green, 'Y' included: yellow can be expected in a result but
                // not drawn in a starting grid.
                switch (c) {
                    case '.': m = 0xFFFFFF; break;
                    case 'G': img = 0xC0C0C0; break;
                    case 'i': img = m = 0xFFFFFF; break;
                    case 'R': img = 0x0000FF; break;
                    case 'B': img = 0xFF0000; break;
                    default: img = 0x00FF00; break;
                }
                // SetRgb takes 0x00RRGGBB, hence the swap: 0x0000FF goes in as 0xFF0000.
                pixtest::SetRgb(*image, x, y, SwapRB(img));
                pixtest::SetRgb(*mask, x, y, SwapRB(m));
            }
        // The composite is worked out from image and mask, so it has to wait until both are
        // complete.
        Recompose();
        planes = {image.get(), mask.get(), composite.get(), w, h};
    }
    void Recompose() { ComposeOverScreen(*image, *mask, w, h, *composite); }

    // The icon as text again: '.' transparent, 'G' grey, 'R','B','Y' opaque colours.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out(h, std::string(w, '?'));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t img = SwapRB(pixtest::RgbAt(*image, x, y)), m = SwapRB(pixtest::RgbAt(*mask, x, y));
                char c = '?';
                // A transparent pixel must also have a black image. If a clearing left the old
                // colour under a white mask, it would show as '?' and fail the comparison.
                if (m == 0xFFFFFF) c = img == 0 ? '.' : (img == 0xFFFFFF ? 'i' : '?');
                else if (img == 0xC0C0C0) c = 'G';
                else if (img == 0x0000FF) c = 'R';
                else if (img == 0xFF0000) c = 'B';
                else if (img == 0x00FFFF) c = 'Y';
                else if (img == 0x00FF00) c = 'g';
                out[y][x] = c;
            }
        return out;
    }
};

using colours::kRed;
using colours::kYellow;
// All three bytes are equal, so this is the same grey in either byte order. It is also the colour
// a transparent pixel shows in the composite, which is why the cases test opaque grey and
// transparency against each other.
constexpr win::COLORREF kGrey = 0xC0C0C0;

TEST(FillRules, FillTable) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int32_t x, y;
        win::COLORREF color;
        bool transparent;
        std::vector<std::string> after;
    };
    // In the first case the seed (0, 0) reaches four pixels. The transparent one at (2, 2) touches
    // (1, 1) only at a corner and stays as it was. The last case matters because painting red on
    // red does nothing, while clearing must still work when the current colour is red.
    const Case cases[] = {
        {"paint a transparent area, 4-connected only",
         {"..R.", "..R.", "RR.R", "...."}, 0, 0, kYellow, false,
         {"YYR.", "YYR.", "RR.R", "...."}},
        {"transparent area painted with the screen grey, reaching on through opaque grey",
         {"..G", ".GG", "G.."}, 0, 0, kGrey, false,
         {"GGG", "GGG", "GGG"}},
        {"opaque grey of another area is not painted",
         {"..R", "RRG", "G.."}, 0, 0, kYellow, false,
         {"YYR", "RRG", "G.."}},
        {"transparent area passes through opaque grey without painting it",
         {".G.", "..."}, 0, 0, kYellow, false,
         {"YGY", "YYY"}},
        {"opaque area of its own colour: nothing",
         {"RR.", "R.."}, 0, 0, kRed, false,
         {"RR.", "R.."}},
        {"opaque area repainted",
         {"RR.", "R.R"}, 1, 0, kYellow, false,
         {"YY.", "Y.R"}},
        {"made transparent: only the connected area",
         {"RRB", "B.R"}, 0, 0, kYellow, true,
         {"..B", "B.R"}},
        {"made transparent on a transparent pixel: nothing",
         {"R.", ".."}, 1, 0, kYellow, true,
         {"R.", ".."}},
        {"made transparent while the image already has the current colour",
         {"RR", "RB"}, 0, 0, kRed, true,
         {"..", ".B"}},
    };
    for (const auto& c : cases) {
        TestIcon icon(c.before);
        FillAt(icon.planes, c.x, c.y, c.color, c.transparent);
        EXPECT_EQ(icon.Rows(), c.after) << c.name;
    }
}

TEST(FillRules, ReportsWhatItChangedForTheAlpha) {
    TestIcon icon({"..", "RR"});
    pix::ByteGrid changes;
    EXPECT_EQ(FillAt(icon.planes, 0, 0, kYellow, false, &changes), 2);
    EXPECT_EQ(changes(0, 0), kPaintedOpaque);
    EXPECT_EQ(changes(0, 1), kUntouched);
    // The first fill changed the image and mask, so the composite is brought up to date before the
    // next fill.
    icon.Recompose();
    // The same grid is handed in again and now describes this fill: the two reds of the lower row,
    // cleared.
    EXPECT_EQ(FillAt(icon.planes, 0, 1, kYellow, true, &changes), 2);
    EXPECT_EQ(changes(1, 1), kMadeTransparent);
}

TEST(FillRules, ReplaceColour) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int32_t x, y;
        bool transparent;
        std::vector<std::string> after;
    };
    // Transparent pixels and opaque grey look alike in the composite, so the last two cases start
    // from one grid and differ only in the pixel clicked. Each must leave the other kind alone.
    const Case cases[] = {
        {"every pixel of the colour, connected or not", {"R.R", "BRB"}, 0, 0, false, {"Y.Y", "BYB"}},
        {"made transparent", {"R.R", "BRB"}, 0, 0, true, {"...", "B.B"}},
        {"picked on a transparent pixel: only transparent pixels", {".G.", "GG."}, 0, 0, false, {"YGY", "GGY"}},
        {"picked on opaque grey: only opaque grey pixels", {".G.", "GG."}, 1, 0, false, {".Y.", "YY."}},
    };
    for (const auto& c : cases) {
        TestIcon icon(c.before);
        ReplaceColorAt(icon.planes, c.x, c.y, kYellow, c.transparent);
        EXPECT_EQ(icon.Rows(), c.after) << c.name;
    }
}

TEST(FillRules, PickerSeesTheComposite) {
    TestIcon icon({".Ri"});
    EXPECT_EQ(PickColorAt(*icon.composite, 0, 0), 0xC0C0C0) << "a transparent pixel gives the screen colour";
    EXPECT_EQ(PickColorAt(*icon.composite, 1, 0), 0x0000FF);
    // The composite is the screen colour ANDed with the mask, then XORed with the image. For the
    // inverting pixel, 0xC0 AND 0xFF is 0xC0, and XOR 0xFF makes 0x3F.
    EXPECT_EQ(PickColorAt(*icon.composite, 2, 0), 0x3F3F3F);
    // The icon is three pixels wide, so x = 3 is outside; -1 cannot be mistaken for a 24-bit
    // colour.
    EXPECT_EQ(PickColorAt(*icon.composite, 3, 0), -1);
}

TEST(FillRules, AreaMatchesImageMagicksFloodFill) {
    if (!testtools::HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    // A maze of two colours with diagonal-only contacts, which 4-connectivity must not cross.
    const std::vector<std::string> rows = {
        "RRRRBRRRRRRR", "RBBRBRBBBBBR", "RBRRBRBRRRBR", "RBRBBRBRBRBR", "RBRRRRBRBRBR",
        "RBBBBBBRBRRR", "RRRRRRRRBBBR", "BBBBBBBRRRBR", "RRRRRRBRBRBR", "RBBBRBRBRBRB",
    };
    const int32_t w = 12, h = 10;
    testtools::ScratchDir dir;
    std::vector<uint8_t> rgba;
    for (const auto& r : rows)
        for (char c : r) {
            const bool red = c == 'R';
            rgba.insert(rgba.end(), {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255), 255});
        }
    ASSERT_TRUE(testtools::WriteNetpbm(dir / "in.ppm", w, h, rgba, false));
    // Two seeds lie in red and two in blue. The one at (4, 0) fills just five pixels: down column
    // 4 to row 3, then left to (3, 3), where red closes it in.
    for (auto [sx, sy] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{11, 9}, std::pair{4, 0}}) {
        const std::string out = dir / "out.ppm";
        ASSERT_TRUE(testtools::RunCmd("convert " + testtools::Quote(dir / "in.ppm") +
                                      " -fill 'rgb(0,255,0)' -draw 'color " + std::to_string(sx) + "," +
                                      std::to_string(sy) + " floodfill' " + testtools::Quote(out)));
        std::vector<uint8_t> theirs;
        ASSERT_TRUE(testtools::MagickRGBA(out, theirs));
        TestIcon icon(rows);
        FillAt(icon.planes, sx, sy, 0x00FF00, false);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Neither maze colour has any green, so the second byte of a pixel is 255 only
                // where ImageMagick filled.
                const bool theirsFilled = theirs[(y * w + x) * 4 + 1] == 255;
                const bool oursFilled = icon.Rows()[y][x] == 'g';
                // Stops at the first pixel that differs, since one wrong turn in the maze could
                // otherwise report a whole corridor.
                ASSERT_EQ(oursFilled, theirsFilled) << "seed " << sx << "," << sy << " at " << x << "," << y;
            }
    }
}

}  // namespace
