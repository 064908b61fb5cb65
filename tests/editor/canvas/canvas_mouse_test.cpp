// The canvas mouse frame driven with a fake window: pixel under the pointer,
// read-out texts, the pop-up menu, the stroke flags and the ending of a
// release, with the real Paint, Erase and Restore tools behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "editor/canvas/canvas_mouse.h"
#include "editor/canvas/tool_choice.h"

#include "support/bitmap32.h"

using namespace pix::editor;

namespace {

// Records what a tool was asked to do (for the tools built elsewhere).
struct ProbeTool : Tool {
    // Not owned. The tests pass the address of FakeHost::log, so tool calls and host calls land in
    // one list and their relative order can be checked. The host must outlive the tool, which is
    // why each test declares it before the CanvasMouse.
    std::vector<std::string>* log;
    bool startsStroke;
    ProbeTool(std::vector<std::string>* l, bool stroke) : log(l), startsStroke(stroke) {}
    void MouseDown(ToolEnvironment&, const ToolMouse&, IconPixel p) override {
        // active_ comes from the Tool base. It is set on the press and stays unchanged at the
        // release, so this probe never ends a stroke by itself.
        active_ = startsStroke;
        log->push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void MouseMove(ToolEnvironment&, const ToolMouse&, IconPixel p) override {
        log->push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void MouseUp(ToolEnvironment&, const ToolMouse&, IconPixel p) override {
        log->push_back("up " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

// Stands in for the window around the canvas. A test sets the plain fields to choose the
// situation, the const overrides report them back, and the action overrides append one word or
// phrase to log. With the defaults the canvas is 80 x 80 (8 icon pixels at zoom 10), so position
// 79 is the last one inside and 80 the first one outside.
struct FakeHost : CanvasHost {
    int32_t w = 8, h = 8, zoom = 10;
    // A black image under a white mask makes every pixel transparent, so Rows() starts as all '.'
    // and any painted pixel stands out.
    std::unique_ptr<win::Bitmap> image = pixtest::Bitmap32(8, 8, 0), mask = pixtest::Bitmap32(8, 8, 0xFFFFFF);
    // The stored picture is opaque green (black mask). Neither the blank canvas nor the red paint
    // has that colour, so a 'g' in Rows() can only come from the stored copy.
    std::unique_ptr<win::Bitmap> stored = pixtest::Bitmap32(8, 8, 0x00FF00), storedMask = pixtest::Bitmap32(8, 8, 0);
    bool inArea = true, toolsShown = true, region = false, floatingText = false, cursorPanel = false;
    bool readout0 = true, readout1 = true;
    // -1 means that no tool is chosen, and IsAnyToolActive() is then false even while toolsShown
    // is true.
    int tool = -1, brush = 0;
    std::vector<std::string> log;
    std::string label[2];

    win::Bitmap& Image() override { return *image; }
    win::Bitmap& Mask() override { return *mask; }
    const win::Bitmap* StoredImage() override { return stored.get(); }
    const win::Bitmap* StoredMask() override { return storedMask.get(); }
    pix::ByteGrid* WorkingAlpha() override { return nullptr; }
    // A COLORREF keeps red in the low byte, so this is pure red. Read back from the bitmap as
    // 0xRRGGBB it is 0xFF0000, the value Rows() shows as '#'.
    win::COLORREF CurrentColor() const override { return 0x0000FF; }
    int BrushIndex() const override { return brush; }
    int32_t IconWidth() const override { return w; }
    int32_t IconHeight() const override { return h; }
    int32_t Zoom() const override { return zoom; }
    void MarkChanged() override { log.push_back("changed"); }
    void ComposeAndMagnify() override { log.push_back("magnify"); }
    void ComposeAndRedrawCanvas(const win::RECT&) override { log.push_back("redraw cells"); }
    void PushUndoSnapshot() override { log.push_back("snapshot"); }
    void UpdateToolbarState() override { log.push_back("toolbar"); }

    bool InEditingArea() const override { return inArea; }
    bool IsAnyToolActive() const override { return toolsShown && tool >= 0; }
    int ActiveTool() const override { return tool; }
    bool RegionExists() const override { return region; }
    bool FloatingTextAt(float, float) const override { return floatingText; }
    void ShowPopupMenu() override { log.push_back("popup"); }
    void PlaceTextAgain() override { log.push_back("place text"); }
    // Derived from the icon size and zoom, so a test that changes w, h or zoom keeps the canvas
    // edge in step with the pixel grid.
    int32_t CanvasWidth() const override { return w * zoom; }
    int32_t CanvasHeight() const override { return h * zoom; }
    bool ReadoutVisible(int i) const override { return i == 0 ? readout0 : readout1; }
    void SetReadout(int i, const std::string& t) override { label[i] = t; }
    bool SaveAsCursorPanelShown() const override { return cursorPanel; }
    void HotspotClick(IconPixel p) override { log.push_back("hotspot " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void RegionEdgeClamp(const ToolMouse&) override { log.push_back("clamp"); }

    // '#' red opaque, '.' transparent, 'g' stored green, '?' other.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out(h, std::string(w, '?'));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t c = pixtest::RgbAt(*image, x, y), m = pixtest::RgbAt(*mask, x, y);
                // Image and mask are judged together: a pixel whose colour was written but whose
                // mask was not updated becomes '?', so a half-done edit fails the comparison
                // instead of passing as painted or erased.
                out[y][x] = (m == 0 && c == 0xFF0000) ? '#' : (m == 0xFFFFFF && c == 0) ? '.' : (m == 0 && c == 0x00FF00) ? 'g' : '?';
            }
        return out;
    }
};

// Registers only the three freehand tools. Tests for other tool numbers put a ProbeTool in the
// slot themselves.
CanvasMouse FreehandFrame() {
    CanvasMouse mouse;
    mouse.SetTool(kToolPaint, MakePaintTool());
    mouse.SetTool(kToolErase, MakeEraseTool());
    mouse.SetTool(kToolRestore, MakeRestoreTool());
    return mouse;
}

// Takes canvas coordinates, not icon pixels: at zoom 10, At(25, 5) lies over pixel (2, 0). Button
// 1 is the left one and 2 the right one. ToolMouse is filled by position, so button and shift come
// before x and y.
ToolMouse At(float x, float y, int button = 1, int shift = 0) { return {button, shift, x, y}; }

TEST(CanvasMouse, PaintStrokeThroughTheFrameEndsLikeAnEditWithChangedMarkedBeforeTheEnding) {
    FakeHost host;
    host.tool = kToolPaint;
    CanvasMouse mouse = FreehandFrame();
    mouse.MouseDown(host, At(5, 5));
    EXPECT_TRUE(mouse.Flags().drawing);
    mouse.MouseMove(host, At(9.9f, 9.9f));   // same pixel: dropped
    mouse.MouseMove(host, At(25, 5));        // pixel (2, 0)
    mouse.MouseMove(host, At(79, 79));       // pixel (7, 7), the last inside
    // The press and the moves have already logged their own redraws. Dropping them leaves just
    // what the release adds.
    host.log.clear();
    mouse.MouseUp(host, At(79, 79));
    EXPECT_EQ(host.log, (std::vector<std::string>{"changed", "magnify", "snapshot", "toolbar"}));
    EXPECT_FALSE(mouse.Flags().Any());
    // Only pixels that received an event are painted. The pointer jumped from (0, 0) to (2, 0) and
    // on to (7, 7), and nothing is filled in between: (1, 0) stays transparent.
    EXPECT_EQ(host.Rows(), (std::vector<std::string>{"#.#.....", "........", "........", "........", "........",
                                                     "........", "........", ".......#"}));
}

TEST(CanvasMouse, ShiftOnAStrokeChangesNothingForPaint) {
    FakeHost plain, shifted;
    plain.tool = shifted.tool = kToolPaint;
    plain.brush = shifted.brush = 1;
    CanvasMouse a = FreehandFrame(), b = FreehandFrame();
    for (auto [mouse, host, shift] : {std::tuple{&a, &plain, 0}, std::tuple{&b, &shifted, 1}}) {
        mouse->MouseDown(*host, At(0, 0, 1, shift));
        mouse->MouseMove(*host, At(45, 35, 1, shift));
        mouse->MouseUp(*host, At(45, 35, 1, shift));
    }
    EXPECT_EQ(plain.Rows(), shifted.Rows());
    // Equal rows would also result if neither stroke had drawn anything, so one row is pinned.
    // (45, 35) is pixel (4, 3), and brush 1 covers columns 4 and 5 there.
    EXPECT_EQ(plain.Rows()[3], "....##..");
}

TEST(CanvasMouse, ReadoutTexts) {
    struct Case {
        const char* name;
        uint32_t image, mask;  // 0xRRGGBB as the picture holds them
        const char* text;
    };
    // "N/A" needs both a white mask and a black image. The third case has the white mask but a
    // colour in the image, so it is still read out: 0x10, 0x20, 0x30 give 16, 32, 48.
    const Case cases[] = {
        {"transparent", 0x000000, 0xFFFFFF, "N/A"},
        {"opaque black", 0x000000, 0x000000, "RGB: 0, 0, 0"},
        {"coloured over a white mask", 0x102030, 0xFFFFFF, "RGB: 16, 32, 48"},
        {"opaque colour", 0xFF8001, 0x000000, "RGB: 255, 128, 1"},
    };
    for (const Case& c : cases) {
        FakeHost host;
        pixtest::SetRgb(*host.image, 3, 2, c.image);
        pixtest::SetRgb(*host.mask, 3, 2, c.mask);
        // No tool is registered and host.tool stays -1: the read-out works from the pointer alone.
        CanvasMouse mouse;
        mouse.MouseMove(host, At(31, 29));
        EXPECT_EQ(host.label[0], "X=3  Y=2") << c.name;
        EXPECT_EQ(host.label[1], c.text) << c.name;
    }
}

TEST(CanvasMouse, ReadoutEmptiesOffTheCanvasAndDuringAStrokeAndComesBackAtANewPixel) {
    FakeHost host;
    host.tool = kToolPaint;
    CanvasMouse mouse = FreehandFrame();
    mouse.MouseMove(host, At(15, 15));
    EXPECT_EQ(host.label[0], "X=1  Y=1");
    // This move empties both labels but does not become the remembered pixel, which is why going
    // back to (1, 1) next is taken as no movement.
    mouse.MouseMove(host, At(80, 15));  // one past the right edge
    EXPECT_EQ(host.label[0], "");
    EXPECT_EQ(host.label[1], "");
    mouse.MouseMove(host, At(15, 15));  // the pixel of the last handled move: nothing more
    EXPECT_EQ(host.label[0], "");
    mouse.MouseMove(host, At(25, 15));
    EXPECT_EQ(host.label[0], "X=2  Y=1");
    EXPECT_EQ(host.label[1], "N/A");
    mouse.MouseDown(host, At(25, 15));
    // The stroke empties the colour label only. The coordinate label still follows the pointer to
    // X=3, the text that the hidden-label check below relies on.
    mouse.MouseMove(host, At(35, 15));
    EXPECT_EQ(host.label[1], "") << "no colour while a stroke runs";
    host.readout0 = false;
    // The pointer is now over pixel 4, so an update would have written X=4. The old text shows
    // that SetReadout was not called for label 0.
    mouse.MouseMove(host, At(45, 15));
    EXPECT_EQ(host.label[0], "X=3  Y=1") << "a hidden coordinate label is left as it is";
}

TEST(CanvasMouse, OtherButtonsOpenThePopupOnlyWithoutARegion) {
    struct Case {
        const char* name;
        bool region, floatingText;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"no region", false, false, {"popup"}},
        {"plain region", true, false, {}},
        {"floating text under the pointer", true, true, {"place text"}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.tool = kToolPaint;
        host.region = c.region;
        host.floatingText = c.floatingText;
        CanvasMouse mouse = FreehandFrame();
        mouse.MouseDown(host, At(5, 5, 2));
        EXPECT_EQ(host.log, c.log) << c.name;
        // The paint tool is active here, so an untouched row shows that a right press never
        // reaches it as a stroke.
        EXPECT_EQ(host.Rows()[0], "........") << c.name;
    }
}

TEST(CanvasMouse, ReleaseOfAnotherButtonEndsLikeALeftOneOnlyWithoutARegion) {
    FakeHost host;
    host.tool = kToolPaint;
    CanvasMouse mouse = FreehandFrame();
    // No press came before this release. The ending does not depend on a running stroke, only on
    // the tool and on there being no region.
    mouse.MouseUp(host, At(5, 5, 2));
    EXPECT_EQ(host.log, (std::vector<std::string>{"changed", "magnify", "snapshot", "toolbar"}));
    host.log.clear();
    host.region = true;
    mouse.MouseUp(host, At(5, 5, 2));
    EXPECT_TRUE(host.log.empty());
}

TEST(CanvasMouse, BothButtonsDuringAStrokeOpenNoMenuOverARegionAndTheReleaseClearsTheFlags) {
    FakeHost host;
    host.tool = kToolErase;
    // Starts from opaque red everywhere, because erasing an already transparent pixel would leave
    // no trace in Rows().
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pixtest::SetRgb(*host.mask, x, y, 0), pixtest::SetRgb(*host.image, x, y, 0xFF0000);
    CanvasMouse mouse = FreehandFrame();
    mouse.MouseDown(host, At(5, 5));
    EXPECT_TRUE(mouse.Flags().erasing);
    mouse.MouseDown(host, At(5, 5, 2));  // the right button joins: the pop-up menu
    // Counts only "popup" entries, since the running erase stroke may log entries of its own.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "popup"), 1);
    mouse.MouseUp(host, At(5, 5, 2));    // right released first: ends the stroke
    EXPECT_FALSE(mouse.Flags().Any());
    mouse.MouseMove(host, At(15, 5));    // still the left button down: nothing is erased
    // Pixel 0 was erased by the press and pixel 1 is kept. A move with the button held is not
    // enough to erase: the stroke flag must still be set, and the right button's release cleared
    // it.
    EXPECT_EQ(host.Rows()[0], ".#######");
}

TEST(CanvasMouse, NothingWithoutAnIconOrWithoutATool) {
    FakeHost host;
    host.inArea = false;
    host.tool = kToolPaint;
    CanvasMouse mouse = FreehandFrame();
    mouse.MouseDown(host, At(5, 5));
    mouse.MouseMove(host, At(15, 5));
    mouse.MouseUp(host, At(15, 5));
    mouse.MouseDown(host, At(5, 5, 2));
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.label[0], "");

    // The same mouse object goes on with a fresh host. This one is inside the editing area, so the
    // missing tool alone must stop the events.
    FakeHost noTool;
    mouse.MouseDown(noTool, At(5, 5));
    mouse.MouseUp(noTool, At(5, 5));
    EXPECT_TRUE(noTool.log.empty()) << "no tool: not even Changed";

    FakeHost emptyFrame;
    emptyFrame.tool = kToolPaint;
    // ActiveTool() still returns the paint tool here, but IsAnyToolActive() is false. The frame
    // has to respect the second answer and not just the tool number.
    emptyFrame.toolsShown = false;
    mouse.MouseDown(emptyFrame, At(5, 5));
    mouse.MouseUp(emptyFrame, At(5, 5));
    EXPECT_TRUE(emptyFrame.log.empty());
}

TEST(CanvasMouse, WhichToolGetsWhichEvent) {
    struct Case {
        const char* name;
        int tool;
        bool cursorPanel;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"fill acts at the release only", kToolFill, false, {"changed", "up 2,1"}},
        {"replace colour likewise", kToolReplaceColor, false, {"changed", "up 2,1"}},
        {"colour picker: no Changed", 11, false, {"up 2,1"}},
        {"a shape gets every event", 7, false, {"down 1,1", "move 2,1", "changed", "up 2,1"}},
        {"region likewise", 10, false, {"down 1,1", "move 2,1", "changed", "up 2,1"}},
        {"the cursor panel takes the release", 7, true, {"down 1,1", "move 2,1", "hotspot 2,1"}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.tool = c.tool;
        host.cursorPanel = c.cursorPanel;
        CanvasMouse mouse;
        // The probe writes to the host's own log, so the position of "changed" shows that the
        // frame marks the change before it passes on the release. The probe adds no redraw or
        // snapshot, and for these tools the frame logs none either.
        mouse.SetTool(c.tool, std::make_unique<ProbeTool>(&host.log, true));
        mouse.MouseDown(host, At(15, 15));
        mouse.MouseMove(host, At(25, 15));
        mouse.MouseUp(host, At(25, 15));
        EXPECT_EQ(host.log, c.log) << c.name;
    }
}

TEST(CanvasMouse, StrokeFlagByTool) {
    struct Case {
        int tool;
        bool drawing, erasing, restoring, regionDrag;
    };
    // The columns are tool number, drawing, erasing, restoring, regionDrag. Tools 2 and 11 set no
    // flag although the probe reports an active stroke.
    const Case cases[] = {{0, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {4, 0, 0, 1, 0}, {5, 1, 0, 0, 0},
                          {9, 1, 0, 0, 0}, {10, 0, 0, 0, 1}, {2, 0, 0, 0, 0}, {11, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        FakeHost host;
        host.tool = c.tool;
        CanvasMouse mouse;
        // Every probe starts a stroke in the same way, so differences in the flags can come only
        // from the tool number.
        mouse.SetTool(c.tool, std::make_unique<ProbeTool>(&host.log, true));
        mouse.MouseDown(host, At(5, 5));
        const StrokeFlags& f = mouse.Flags();
        EXPECT_EQ(f.drawing, c.drawing) << c.tool;
        EXPECT_EQ(f.erasing, c.erasing) << c.tool;
        EXPECT_EQ(f.restoring, c.restoring) << c.tool;
        EXPECT_EQ(f.regionDrag, c.regionDrag) << c.tool;
        // Clears the flags without a release, so no ending runs.
        mouse.ResetStrokes();
        EXPECT_FALSE(mouse.Flags().Any());
    }
}

TEST(CanvasMouse, RegionClampOnlyPastTheRightOrBottom) {
    FakeHost host;
    host.tool = 10;
    CanvasMouse mouse;
    mouse.SetTool(10, std::make_unique<ProbeTool>(&host.log, true));
    // Left of or above the canvas nothing is logged at all: neither a clamp nor a move handed to
    // the tool.
    mouse.MouseMove(host, At(-1, 5));
    mouse.MouseMove(host, At(5, -1));
    EXPECT_TRUE(host.log.empty());
    // 80 equals the canvas width and is the first position outside. The log then holds "clamp" and
    // no "move", so the clamp takes the place of the tool's move.
    mouse.MouseMove(host, At(80, 5));
    mouse.MouseMove(host, At(5, 80));
    EXPECT_EQ(host.log, (std::vector<std::string>{"clamp", "clamp"}));
}

TEST(CanvasMouse, RestoreCopiesStoredPixelsAndEndsWithTheSnapshotOnly) {
    FakeHost host;
    host.tool = kToolRestore;
    host.brush = 5;  // not used by Restore
    CanvasMouse mouse = FreehandFrame();
    mouse.MouseDown(host, At(5, 5));
    mouse.MouseMove(host, At(15, 5));
    host.log.clear();
    mouse.MouseUp(host, At(15, 5));
    EXPECT_EQ(host.Rows()[0], "gg......");
    // A brush that spread downwards would have left green in this row. Each event copies just the
    // one pixel under the pointer.
    EXPECT_EQ(host.Rows()[1], "........");
    // Unlike Paint, the release logs "changed" twice and neither "magnify" nor "toolbar".
    EXPECT_EQ(host.log, (std::vector<std::string>{"changed", "changed", "snapshot"}));
}

TEST(ToolChoice, ClickingTheActiveToolKeepsItAndClearToolsOnlyClears) {
    ToolChoice choice;
    // imgTool.Click: ClearTools, then ToggleTool.
    auto click = [&](int i) {
        // Because of this Clear the toggle starts with nothing raised. That is why clicking the
        // active tool raises it again instead of switching it off.
        choice.Clear();
        if (choice.NeedsClearBeforeToggle(i)) choice.Clear();
        choice.Toggle(i);
    };
    click(kToolPaint);
    EXPECT_EQ(choice.Active(), kToolPaint);
    EXPECT_TRUE(choice.Checked(kToolPaint));
    EXPECT_TRUE(choice.FrameShown());
    click(kToolPaint);
    EXPECT_EQ(choice.Active(), kToolPaint) << "the active tool stays active";
    click(kToolErase);
    EXPECT_EQ(choice.Active(), kToolErase);
    EXPECT_FALSE(choice.Checked(kToolPaint));
    // ClearTools goes through the same click path, yet its own image is not left raised and no
    // tool is active afterwards.
    click(kToolClearTools);
    EXPECT_EQ(choice.Active(), -1);
    EXPECT_FALSE(choice.FrameShown());
    EXPECT_FALSE(choice.Raised(kToolClearTools));
    // ToggleTool alone flattens a raised image.
    choice.Toggle(3);
    // With no Clear in between, the second toggle finds image 3 raised and lowers it, the opposite
    // of what click() does with the active tool.
    choice.Toggle(3);
    EXPECT_EQ(choice.Active(), -1);
}

TEST(ToolChoice, ToolboxTableAndFrame) {
    // The ampersand is part of the stored caption and marks the following letter, x, as the access
    // key, so it has to appear in the comparison.
    EXPECT_STREQ(kToolboxItems[4].caption, "Restore/Copy Pi&xel");
    EXPECT_STREQ(kToolboxItems[12].shortcut, "Shift+F8");
    EXPECT_STREQ(kToolboxItems[7].shortcut, "Shift+F3");
    // Here the position is each argument less 40: 400 - 40 = 360 for left and 100 - 40 = 60 for
    // top.
    EXPECT_EQ(FrameToolImage(400, 100).left, 360);
    EXPECT_EQ(FrameToolImage(400, 100).top, 60);
}

}  // namespace
