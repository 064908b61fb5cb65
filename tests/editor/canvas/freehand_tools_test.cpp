// Paint, Erase and Restore/Copy Pixel driven through the tool interface with
// exact pixels of image, mask and alpha.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/canvas/tool.h"

#include "support/bitmap32.h"

using namespace pix::editor;

namespace {



// Stands in for the canvas: the tools draw into real bitmaps, and the calls that would redraw,
// mark or snapshot are merely counted, so a test can check both the pixels and how the stroke
// ended.
struct FakeEnv : ToolEnvironment {
    int32_t w, h;
    std::unique_ptr<win::Bitmap> image, mask, storedImage, storedMask;
    pix::ByteGrid alpha, storedAlpha;
    bool hasAlpha = false;
    win::COLORREF color = 0x0000FF;  // red
    int brush = 0;
    int changed = 0, fullRedraws = 0, partialRedraws = 0, snapshots = 0, toolbar = 0;
    win::RECT lastRect{};

    // The working icon starts wholly transparent with alpha 0, the stored one opaque in a single
    // colour with alpha 77. A restored pixel therefore differs from an untouched one in image,
    // mask and alpha.
    FakeEnv(int32_t w_, int32_t h_) : w(w_), h(h_) {
        image = pixtest::Bitmap32(w, h, 0), mask = pixtest::Bitmap32(w, h, 0xFFFFFF);
        storedImage = pixtest::Bitmap32(w, h, 0x123456), storedMask = pixtest::Bitmap32(w, h, 0);
        alpha = pix::ByteGrid(w, h, 0);
        storedAlpha = pix::ByteGrid(w, h, 77);
    }
    win::Bitmap& Image() override { return *image; }
    win::Bitmap& Mask() override { return *mask; }
    const win::Bitmap* StoredImage() override { return storedImage.get(); }
    const win::Bitmap* StoredMask() override { return storedMask.get(); }
    // Without alpha the tools get a null pointer here and from StoredAlpha.
    pix::ByteGrid* WorkingAlpha() override { return hasAlpha ? &alpha : nullptr; }
    const pix::ByteGrid* StoredAlpha() override { return hasAlpha ? &storedAlpha : nullptr; }
    win::COLORREF CurrentColor() const override { return color; }
    int BrushIndex() const override { return brush; }
    int32_t IconWidth() const override { return w; }
    int32_t IconHeight() const override { return h; }
    int32_t Zoom() const override { return 10; }
    void MarkChanged() override { ++changed; }
    void ComposeAndMagnify() override { ++fullRedraws; }
    void ComposeAndRedrawCanvas(const win::RECT& r) override { ++partialRedraws, lastRect = r; }
    void PushUndoSnapshot() override { ++snapshots; }
    void UpdateToolbarState() override { ++toolbar; }

    // '#' red opaque, '.' transparent, 's' stored colour, '?' other.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out(h, std::string(w, '?'));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t c = pixtest::RgbAt(*image, x, y), m = pixtest::RgbAt(*mask, x, y);
                out[y][x] = (m == 0 && c == 0xFF0000) ? '#' : (m == 0xFFFFFF && c == 0) ? '.'
                            : (m == 0 && c == 0x123456) ? 's' : '?';
            }
        return out;
    }
};

// The path needs at least one point. A single point gives a press and a release with no move
// between, and the release repeats the last point.
void Stroke(Tool& tool, FakeEnv& env, std::vector<IconPixel> path) {
    tool.MouseDown(env, {}, path.front());
    for (size_t i = 1; i < path.size(); ++i) tool.MouseMove(env, {}, path[i]);
    tool.MouseUp(env, {}, path.back());
}

TEST(FreehandTools, PaintStrokeLeavesGapsBetweenMovesAndEndsLikeAnEdit) {
    FakeEnv env(6, 3);
    auto paint = MakePaintTool();
    Stroke(*paint, env, {{0, 0}, {2, 0}, {5, 2}});
    // Only the three points handed in are painted; nothing joins (0, 0) to (2, 0) or (2, 0) to (5,
    // 2).
    EXPECT_EQ(env.Rows(), (std::vector<std::string>{"#.#...", "......", ".....#"}));
    EXPECT_EQ(env.changed, 1);
    EXPECT_EQ(env.snapshots, 1);
    EXPECT_EQ(env.partialRedraws, 2);
    // The last rectangle belongs to pixel 5 at a zoom of 10: from 5 * 10 = 50 to 60.
    EXPECT_EQ(env.lastRect.left, 50);
    EXPECT_EQ(env.lastRect.right, 60);
    EXPECT_FALSE(paint->Active());
}

TEST(FreehandTools, BrushSixIsCutAtEveryEdge) {
    FakeEnv env(8, 8);
    // The index counts from 0, so 5 is the sixth brush. It reaches right and down from the clicked
    // pixel: at (5, 6) in an 8 x 8 icon only 3 x 2 pixels are left of it.
    env.brush = 5;
    auto paint = MakePaintTool();
    Stroke(*paint, env, {{5, 6}});
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(env.Rows()[y][x], (x >= 5 && y >= 6) ? '#' : '.') << x << "," << y;

    FakeEnv corner(8, 8);
    corner.brush = 5;
    Stroke(*paint, corner, {{0, 0}});
    int painted = 0;
    for (const auto& r : corner.Rows())
        for (char c : r) painted += c == '#';
    // From (0, 0) the whole brush fits, 6 x 6 = 36 pixels.
    EXPECT_EQ(painted, 36);
}

TEST(FreehandTools, OpaquePaintGetsFullAlphaAndEraseNone) {
    FakeEnv env(4, 1);
    env.hasAlpha = true;
    auto paint = MakePaintTool();
    Stroke(*paint, env, {{1, 0}});
    EXPECT_EQ(env.alpha(1, 0), 255) << "painting over alpha 0 must not leave an invisible pixel";
    EXPECT_EQ(env.alpha(0, 0), 0);
    auto erase = MakeEraseTool();
    Stroke(*erase, env, {{1, 0}});
    EXPECT_EQ(env.Rows()[0], "....");
    EXPECT_EQ(env.alpha(1, 0), 0);
}

TEST(FreehandTools, RestoreCopiesTheStoredPixelsAndMarksChangedOnlyAtRelease) {
    FakeEnv env(3, 1);
    env.hasAlpha = true;
    auto restore = MakeRestoreTool();
    // Sent event by event instead of through Stroke, so that the change count can be read while
    // the button is still down.
    restore->MouseDown(env, {}, {0, 0});
    EXPECT_EQ(env.changed, 0);
    restore->MouseMove(env, {}, {2, 0});
    restore->MouseUp(env, {}, {2, 0});
    // The pixel between the press and the move is skipped, as with Paint.
    EXPECT_EQ(env.Rows()[0], "s.s");
    EXPECT_EQ(env.alpha(2, 0), 77);
    EXPECT_EQ(env.changed, 1);
    EXPECT_EQ(env.snapshots, 1);
    EXPECT_EQ(env.toolbar, 0) << "the snapshot refreshes the toolbar itself";
}

TEST(FreehandTools, MovesAfterTheReleaseDrawNothing) {
    FakeEnv env(3, 1);
    auto paint = MakePaintTool();
    Stroke(*paint, env, {{0, 0}});
    // The tool was not told of a new press, so this move must not carry on the finished stroke.
    paint->MouseMove(env, {}, {2, 0});
    EXPECT_EQ(env.Rows()[0], "#..");
}

}  // namespace
