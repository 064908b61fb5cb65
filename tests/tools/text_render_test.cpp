// The text renderer: every style gives an opaque text with a transparent
// one-pixel margin, full turns equal no turn, a quarter turn equals the
// unturned text turned exactly, a long large line is not cut (its ink
// matches the bounds of Qt's own outline of it), and a request too large
// for the canvas limits fails with the dialog's message.
#include <QFont>
#include <QPainterPath>
#include <utility>
#include <gtest/gtest.h>

#include "platform/picturebox.h"
#include "tools/alpha_edit.h"
#include "tools/text_render.h"

using namespace pix::tools;

namespace {

// Each rendering test builds its TextSettings with Settings, passes them through Render and
// inspects the pixel grids that come back. The screen values are fixed here so that sizes can be
// worked out by hand: at 96 dots per inch, 72 points are 96 pixels. The font test alone bypasses
// Render and hands BuildTextFont its own version numbers, because the font quality depends on
// them.
constexpr int kDpi = 96, kWinVer = 10;

// The picture boxes live only inside Render, so the pixels travel out as grids. After a failure
// only error is filled in, and the grids must not be indexed.
struct Rendered {
    bool ok = false;
    std::string error;
    ColourGrid image, mask;
};

// Runs RenderText on four fresh picture boxes, so nothing is carried over from one call to the
// next. A failed rendering must leave the text box without a picture. The checks here are
// non-fatal, so callers still have to test ok before they use the grids.
Rendered Render(const TextSettings& s) {
    pix::PictureBox text, mask, temp, temp2;
    Rendered r;
    auto result = RenderText(s, kDpi, kWinVer, text, mask, temp, temp2);
    r.ok = result.ok();
    if (!r.ok) {
        r.error = result.error().reason;
        EXPECT_EQ(text.Picture(), nullptr);
        return r;
    }
    EXPECT_NE(text.Picture(), nullptr);
    EXPECT_EQ(text.ScaleWidth(), mask.ScaleWidth());
    EXPECT_EQ(text.ScaleHeight(), mask.ScaleHeight());
    r.image = ReadColours(*text.Image());
    r.mask = ReadColours(*mask.Image());
    return r;
}

// Sets the border for every style, so a test can switch styles without further setup. Fields not
// named here, such as the angle and the bold flag, keep the defaults of TextSettings.
TextSettings Settings(const std::string& text, int style, int size = 20) {
    TextSettings s;
    s.text = text;
    s.style = style;
    s.fontName = "Arial";
    s.fontSize = size;
    s.borderWidth = 2;
    s.borderColor = win::RGB(255, 187, 0);
    return s;
}

TEST(TextRenderer, EveryStyleOfWhiteTextIsOpaqueWhereDrawn) {
    // The loop relies on the style constants being consecutive, from kOrdinary up to kBordered.
    for (int style = kOrdinary; style <= kBordered; ++style) {
        TextSettings s = Settings("Hi", style);
        // White is the critical colour because the same value marks transparent pixels in the
        // mask. White text must therefore arrive in the image as kWhiteTextStored, and no opaque
        // pixel may hold kTextWhite itself.
        s.textColor = kTextWhite;
        const Rendered r = Render(s);
        ASSERT_TRUE(r.ok) << "style " << style;
        const int W = r.image.width(), H = r.image.height();
        int opaque = 0, whiteText = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool margin = x == 0 || y == 0 || x == W - 1 || y == H - 1;
                if (margin) {
                    EXPECT_EQ(r.mask(x, y), kTextWhite) << "style " << style << " margin " << x << "," << y;
                    EXPECT_EQ(r.image(x, y), 0u) << "style " << style;
                }
                // In the mask, white means transparent and 0 means opaque. The image has to be
                // black wherever the mask is white.
                if (r.mask(x, y) == kTextWhite) {
                    EXPECT_EQ(r.image(x, y), 0u) << "transparent pixels are black, style " << style;
                } else {
                    ++opaque;
                    EXPECT_NE(r.image(x, y), kTextWhite) << "style " << style;
                }
                if (r.image(x, y) == kWhiteTextStored) {
                    ++whiteText;
                    EXPECT_EQ(r.mask(x, y), 0u) << "white text is opaque, style " << style;
                }
            }
        // The pixel checks above would also pass on an empty picture, so these two counts prove
        // that something was drawn and that some of it has the text colour.
        EXPECT_GT(opaque, 20) << "style " << style;
        EXPECT_GT(whiteText, 0) << "style " << style;
        // The ink touches the margin on every side: the picture is cropped.
        bool left = false, top = false;
        // Column 1 and row 1 are the first ones inside the margin. A single opaque pixel in each
        // is enough.
        for (int y = 0; y < H; ++y) left |= r.mask(1, y) == 0;
        for (int x = 0; x < W; ++x) top |= r.mask(x, 1) == 0;
        EXPECT_TRUE(left && top) << "style " << style;
    }
}

TEST(TextRenderer, FullTurnsEqualNoTurnAndAQuarterTurnIsExact) {
    for (int style : {kOrdinary, kEmbossed, kBordered}) {
        TextSettings s = Settings("Fy7", style);
        s.textColor = win::RGB(200, 0, 0);
        // The unturned rendering is the reference for the full turns and the quarter turn below.
        const Rendered flat = Render(s);
        ASSERT_TRUE(flat.ok);
        for (int angle : {360, -360}) {
            s.angle = angle;
            const Rendered turned = Render(s);
            EXPECT_TRUE(turned.image == flat.image && turned.mask == flat.mask) << "style " << style << " " << angle;
        }
        s.angle = 90;
        const Rendered quarter = Render(s);
        ASSERT_TRUE(quarter.ok);
        const int W = flat.image.width(), H = flat.image.height();
        // A quarter turn swaps width and height. These are fatal checks because the loop below
        // indexes the turned grids with the unturned size.
        ASSERT_EQ(quarter.image.width(), H) << "style " << style;
        ASSERT_EQ(quarter.image.height(), W) << "style " << style;
        // Counter-clockwise: the pixel (x, y) goes to (y, W - 1 - x).
        int differ = 0;
        // With W = 10 the top right pixel (9, 0) lands at (0, 0) and the top left one (0, 0) at
        // (0, 9). Mismatches are counted so that a bad turn reports one number instead of a
        // failure for each pixel.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                differ += quarter.image(y, W - 1 - x) != flat.image(x, y) || quarter.mask(y, W - 1 - x) != flat.mask(x, y);
        EXPECT_EQ(differ, 0) << "style " << style;
    }
}

TEST(TextRenderer, LongLargeLineIsNotCutAndMatchesQtOutline) {
    // 60 characters at 72 points (96 pixels): wider than the fixed canvases of old.
    const std::string text = "Illicit little lilies fill it; will I tilt it? I will, lil!!";
    ASSERT_EQ(text.size(), 60u);
    TextSettings s = Settings(text, kOrdinary, 72);
    const Rendered r = Render(s);
    ASSERT_TRUE(r.ok) << r.error;
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(96);
    // The reference outline uses plain letter widths; kerning would move letters together and
    // change the width being compared.
    f.setKerning(false);
    QPainterPath path;
    path.addText(0, 0, f, QString::fromStdString(text));
    const QRectF bounds = path.boundingRect();
    // Makes sure the reference line really is long before the picture is measured against it.
    ASSERT_GT(bounds.width(), 1000);
    // The 2 removes the one-pixel margin on both sides. The tolerance is needed because the
    // outline has fractional bounds while the picture has whole pixels.
    EXPECT_NEAR(r.image.width() - 2, bounds.width(), 3.0);
    EXPECT_NEAR(r.image.height() - 2, bounds.height(), 3.0);
}

TEST(TextRenderer, OversizedRequestsFailWithTheMessage) {
    struct Case {
        const char* what;
        std::string text;
        int size;
    } cases[] = {
        {"too wide", std::string(100, 'W'), 36},
        {"too many pixels", std::string(40, 'W'), 400},
    };
    // One case is a long line of moderate height (36 points are 48 pixels), the other a shorter
    // line of huge letters (400 points are about 533 pixels). Both have to end in the same
    // message.
    for (const Case& c : cases) {
        const Rendered r = Render(Settings(c.text, kOrdinary, c.size));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, kTextRenderFailed) << c.what;
    }
}

TEST(TextRenderer, FontFollowsTheSettings) {
    TextSettings s = Settings("x", kOrdinary, 8);
    struct Case {
        const char* what;
        int style;
        bool suspend;
        int winVer, quality;
    } cases[] = {
        {"ordinary antialiased", kOrdinary, false, 7, win::ANTIALIASED_QUALITY},
        {"ordinary suspended", kOrdinary, true, 7, win::NONANTIALIASED_QUALITY},
        {"hollow never antialiased", kHollow, false, 10, win::NONANTIALIASED_QUALITY},
        {"old version leaves it to the system", kOrdinary, false, 6, 0},
    };
    for (const Case& c : cases) {
        // The settings object is shared by the cases, so both fields are set each time and nothing
        // leaks from the case before.
        s.style = c.style;
        s.suspendAntialias = c.suspend;
        EXPECT_EQ(BuildTextFont(s, 96, c.winVer).lfQuality, c.quality) << c.what;
    }
    s.bold = true;
    s.italic = true;
    const win::LOGFONT lf = BuildTextFont(s, 96, 10);
    // A negative lfHeight asks Windows for a character height rather than a cell height, and 10.67
    // is rounded to 11.
    EXPECT_EQ(lf.lfHeight, -11);  // 8 * 96 / 72 = 10.67
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfFaceName, "Arial");
}

TEST(TextRenderer, BorderedTextKeepsItsFillInsideTheBorder) {
    // Slanted strokes (A, V, W, y, k) and round ones at several sizes and
    // border widths: no pixel of the fill touches a transparent pixel, and
    // the glyphs still have a fill.
    struct Case {
        const char* text;
        int size, border;
    } cases[] = {{"Ab", 20, 1}, {"Ab", 20, 2}, {"AVWky", 14, 1}, {"AVWky", 28, 3}, {"Ab", 9, 1}};
    for (const Case& c : cases) {
        TextSettings s = Settings(c.text, kBordered, c.size);
        s.borderWidth = c.border;
        // This blue differs from the border colour in Settings, so an exact match below picks out
        // fill pixels only.
        s.textColor = win::RGB(0, 0, 200);
        const Rendered r = Render(s);
        ASSERT_TRUE(r.ok) << c.text;
        const int W = r.image.width(), H = r.image.height();
        int fill = 0, outside = 0;
        // The outermost pixels are skipped so that all four neighbours of a visited pixel lie
        // inside the grid.
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1; ++x) {
                if (r.image(x, y) != s.textColor) continue;
                ++fill;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if (r.mask(x + dx, y + dy) == kTextWhite) {
                        ++outside;
                        // Leaving at the first transparent neighbour counts each fill pixel at
                        // most once.
                        break;
                    }
            }
        EXPECT_EQ(outside, 0) << c.text << " " << c.size << " pt, border " << c.border;
        // The 9 point case is exempt: its strokes are so thin that the border may leave little
        // fill, so only the rule about transparent neighbours is checked there.
        if (c.size >= 14) { EXPECT_GT(fill, 10) << c.text << " " << c.size << " pt, border " << c.border; }
    }
}

}  // namespace
