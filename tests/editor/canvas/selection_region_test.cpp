// The selection region's core: lifting, placing and committing pixels and
// alpha, the drag limits, the blinking outline and the overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/selection_region.h"
#include "support/tool_env.h"

using namespace pix::editor;
using pixtest::FakeToolEnv;
using Rows = std::vector<std::string>;

namespace {

// The planes are plain pointers into env's own bitmaps, so env has to outlive them.
RegionPlanes PlanesOf(FakeToolEnv& env) { return {env.image.get(), env.mask.get(), env.WorkingAlpha()}; }

// A region over icon pixels x..x+w-1, y..y+h-1, lifted as the Region tool does.
void Lift(SelectionRegion& r, FakeToolEnv& env, int x, int y, int w, int h) {
    r.SetView(env.zoom, env.w, env.h);
    r.RegionCanvasRect = RegionFromPicture(w, h, x, y, env.zoom);
    r.RegionExists = true;
    r.RegionTransparent = true;
    RegionPlanes p = PlanesOf(env);
    // CaptureRegion is handed only the planes, so the view, the rectangle and the flags must
    // already be set on the region.
    r.CaptureRegion(p);
}

// Moves the region to icon pixel (x, y) by rewriting its canvas rectangle and then placing its
// pixels there. It does not check RegionDragLimits, so a caller can go anywhere, including partly
// or wholly off the icon.
void MoveTo(SelectionRegion& r, FakeToolEnv& env, int x, int y) {
    // The size is read before the rectangle is overwritten, as the new far edges are built from
    // it.
    const float w = r.RegionCanvasRect.X2 - r.RegionCanvasRect.X1, h = r.RegionCanvasRect.Y2 - r.RegionCanvasRect.Y1;
    r.RegionCanvasRect = {float(x * env.zoom), float(x * env.zoom) + w, float(y * env.zoom), float(y * env.zoom) + h};
    RegionPlanes p = PlanesOf(env);
    r.PlaceRegionPixels(p);
}

TEST(SelectionRegion, DragLimitsAre32Bit) {
    SelectionRegion r;
    r.SetView(10, 32, 32);
    // The limits follow from the size of the lifted image and the view alone; no rectangle is set
    // here. With 20 columns at zoom 10, Left is (8 - 20) * 10 = -120.
    r.ImageRegion.resize(20, 3);
    r.ComputeRegionDragLimits();
    EXPECT_EQ(r.RegionDragLimits, (DragLimits{-120, 0, 240, 290}));

    // A 2,100 pixel wide paste let in whole at zoom 16: beyond 16 bits.
    FakeToolEnv env(32, 32, 16);
    SelectionRegion big;
    big.SetView(16, 32, 32);
    RegionPlanes p = PlanesOf(env);
    big.PlaceFloating(p, PixelGrid(2100, 4, 0xFF0000), PixelGrid(2100, 4, 0), 0, 0, false);
    // This is -33472, below the 16-bit minimum of -32768.
    EXPECT_EQ(big.RegionDragLimits.Left, 16 * (8 - 2100));
    EXPECT_EQ(big.RegionDragLimits.Right, 16 * (32 - 8));
    EXPECT_EQ(big.RegionCanvasRect.X2, 16.f * 2100);
    EXPECT_EQ(env.Rows()[3], std::string(32, 'R'));
    // At x = -2000 the paste's columns 2000 to 2031 lie over icon columns 0 to 31, and its four
    // rows start at row 2.
    MoveTo(big, env, -2000, 2);
    EXPECT_EQ(env.Rows()[2], std::string(32, 'R')) << "dragged far left, its last columns still cover the icon";
}

TEST(SelectionRegion, LiftsOnlyOpaquePixelsAndPlacesThroughItsMask) {
    FakeToolEnv env({"R.B.", "gggg", "...."});
    SelectionRegion r;
    Lift(r, env, 0, 0, 3, 1);
    EXPECT_EQ(env.Rows()[0], "R.B.") << "the image is unchanged until the first move";
    EXPECT_FALSE(r.RegionChanged);
    // The first placing also empties the spot the pixels were lifted from, which is why row 0
    // turns blank.
    MoveTo(r, env, 1, 1);
    EXPECT_EQ(env.Rows(), (Rows{"....", "gRgB", "...."})) << "the transparent pixel lets the green show";
    EXPECT_TRUE(r.RegionChanged);
    // Each placing starts from the picture beneath the region, not from the last result: row 1 is
    // all green again. The B falls on column 4 and is cut off, but the region keeps its own copy,
    // so it returns in the next placing.
    MoveTo(r, env, 2, 2);
    EXPECT_EQ(env.Rows(), (Rows{"....", "gggg", "..R."})) << "parts off the icon are cut off";
    r.RegionTransparent = false;
    MoveTo(r, env, 1, 1);
    EXPECT_EQ(env.Rows(), (Rows{"....", "gR.B", "...."})) << "an opaque placing replaces the whole rectangle";
}

// While the region floats, its alpha is held apart from the picture and the lifted spot reads 255.
// The commit then writes 10 and 20 at the new place, replacing the 99 already there.
TEST(SelectionRegion, AlphaIsWhiteUntilTheCommitWritesItAtTheFinalPlace) {
    FakeToolEnv env({"RB..", "....", "...."});
    env.hasAlpha = true;
    env.alpha(0, 0) = 10, env.alpha(1, 0) = 20, env.alpha(2, 2) = 99;
    SelectionRegion r;
    Lift(r, env, 0, 0, 2, 1);
    EXPECT_EQ(env.alpha(0, 0), 255);
    EXPECT_EQ(env.alpha(1, 0), 255);
    MoveTo(r, env, 2, 2);
    RegionPlanes p = PlanesOf(env);
    // The commit's answer comes after the alpha is written, so the undo
    // snapshot the caller takes holds it.
    EXPECT_TRUE(r.CommitRegion(p));
    EXPECT_EQ(env.alpha(2, 2), 10);
    EXPECT_EQ(env.alpha(3, 2), 20);

    FakeToolEnv still({"RB"});
    SelectionRegion s;
    // No MoveTo follows this lift, so the commit has nothing to report.
    Lift(s, still, 0, 0, 2, 1);
    RegionPlanes q = PlanesOf(still);
    EXPECT_FALSE(s.CommitRegion(q)) << "a region never moved takes no undo snapshot";
}

TEST(SelectionRegion, OutlineBlinks600MsInvertedThen600MsNormal) {
    FakeToolEnv env(8, 8, 10);
    SelectionRegion r;
    Lift(r, env, 1, 1, 4, 3);
    EXPECT_TRUE(r.TimerEnabled);
    std::string seen;
    // The first tick inverts at once, and after that the state flips on every second tick, which
    // gives two I, two n and so on.
    for (int tick = 0; tick < 8; ++tick) {
        r.Timer1Tick();
        seen += r.AntsInverted ? 'I' : 'n';
    }
    EXPECT_EQ(seen, "IInnIInn") << "ticks of 300 ms";

    SelectionRegion small;
    Lift(small, env, 0, 0, 1, 4);  // 10 canvas pixels wide
    for (int tick = 0; tick < 3; ++tick) small.Timer1Tick();
    EXPECT_FALSE(small.AntsInverted) << "a region 11 canvas pixels or less across does not blink";

    r.Reset();
    EXPECT_FALSE(r.Timer1Tick());
    EXPECT_FALSE(r.TimerEnabled) << "the timer stops itself once no region exists";
}

// The overlay over a black canvas: '#' where it inverted.
Rows Overlay(const SelectionRegion& r, int cw, int ch) {
    // Paints the overlay into an off-screen bitmap of its own, so the result can be compared as
    // text without touching the picture.
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    win::HBITMAP bmp = win::CreateCompatibleBitmap(dc, cw, ch);
    win::HGDIOBJ old = win::SelectObject(dc, bmp);
    r.PaintOverlay(dc, false);
    Rows out(ch, std::string(cw, '.'));
    // Any colour other than black counts as inverted. A pixel inverted twice is black again and
    // reads as '.', just like one never touched.
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            if (pixtest::RgbAt(*bmp, x, y)) out[y][x] = '#';
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a device context.
    win::SelectObject(dc, old);
    win::DeleteObject(bmp);
    win::DeleteDC(dc);
    return out;
}

TEST(SelectionRegion, FrameAndAntsArePaintedOverTheCanvasOnly) {
    FakeToolEnv env({"RRRR", "RRRR", "RRRR", "RRRR"}, 4);
    SelectionRegion r;
    // Four pixels at zoom 4 give 16 canvas pixels, wide enough for the outline to blink.
    Lift(r, env, 0, 0, 4, 4);  // canvas 0..16
    // No tick has run yet, so this pass shows the frame without the inverted ring.
    const Rows frame = Overlay(r, 16, 16);
    EXPECT_EQ(frame[0], std::string(16, '.')) << "the frame's top side lies one pixel inside";
    for (const std::string& row : frame) EXPECT_EQ(row[0], '.') << "and its left side";
    EXPECT_NE(frame[1].find('#'), std::string::npos);
    EXPECT_NE(frame[15].find('#'), std::string::npos) << "its bottom side on the region's last canvas row";
    r.Timer1Tick();
    ASSERT_TRUE(r.AntsInverted);
    const Rows ants = Overlay(r, 16, 16);
    EXPECT_EQ(ants[0], std::string(16, '#')) << "the outermost ring inverted";
    EXPECT_EQ(ants[8][0], '#');
    EXPECT_EQ(env.Rows(), (Rows{"RRRR", "RRRR", "RRRR", "RRRR"})) << "nothing is written into the picture";
}

}  // namespace

namespace {

TEST(SelectionRegion, CopyPicturesOfARegionAndOfAnAlphaIcon) {
    // The region: opaque pixels in their colours, transparent ones grey.
    PixelGrid image(2, 1, 0), mask(2, 1, 0);
    image(0, 0) = 0x102030;
    mask(1, 0) = 0xFFFFFF;
    // Each pixel takes four bytes in the order blue, green, red, 0, so 0x102030 comes out as 0x30,
    // 0x20, 0x10, 0.
    EXPECT_EQ(RegionCopyPicture(image, mask), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0, 192, 192, 192, 0}));

    // Alpha 255, 0 and 128 over the screen grey; the fourth pixel keeps
    // alpha 255 but its AND mask is white, so it is transparent.
    auto icon = NewBitmap32(4, 1), andMask = NewBitmap32(4, 1);
    for (int x = 0; x < 4; ++x) PutPixel(*icon, x, 0, 0xFF0000);
    PutPixel(*andMask, 3, 0, 0xFFFFFF);
    pix::ByteGrid alpha(4, 1, 255);
    alpha(1, 0) = 0, alpha(2, 0) = 128;
    // At alpha 128 the grey keeps 127/255 of its 192, about 96, and red adds 128 to that, giving
    // 224. Alpha 0 leaves the pure background.
    EXPECT_EQ(AlphaBlendedPicture(*icon, *andMask, alpha, 0xC0C0C0),
              (std::vector<uint8_t>{0, 0, 255, 0, 192, 192, 192, 0, 96, 96, 224, 0, 192, 192, 192, 0}));
    // An alpha grid whose size differs from the icon's (2 x 1 against 4 x 1) yields an empty
    // result instead of a partial picture.
    EXPECT_TRUE(AlphaBlendedPicture(*icon, *andMask, pix::ByteGrid(2, 1, 0), 0xC0C0C0).empty());
}

}  // namespace
