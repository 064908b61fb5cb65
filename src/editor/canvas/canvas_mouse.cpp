/*
 * Turns presses, moves and releases on the canvas into icon pixels and hands them to the raised
 * tool. A press sets a stroke flag once the tool reports itself active, a move reaches the tool
 * only when the pixel under the pointer has changed, and a release clears the flags, lets the tool
 * finish and then cancels every tool. Other events can run in the middle of this work, so
 * releasing_ keeps moves away from the tools until the release is over.
 */
#include "editor/canvas/canvas_mouse.h"

#include "editor/canvas/tool_choice.h"

namespace pix::editor {

namespace {

constexpr int kToolRegionNo = 10;
constexpr int kToolPicker = 11;

// Fill, Replace Color and the Color Picker act only at the release.
bool ActsOnlyAtRelease(int tool) {
    return tool == kToolFill || tool == kToolReplaceColor || tool == kToolPicker;
}

// Ends every tool's stroke on every way out of a release.
struct EndStrokes {
    CanvasMouse& mouse;
    ~EndStrokes() { mouse.ResetStrokes(); }
};

}  // namespace

void CanvasMouse::SetTool(int number, std::unique_ptr<Tool> tool) {
    // A tool already in the slot is destroyed; with a number out of range, the tool passed in is
    // destroyed instead.
    if (number >= 0 && number < kToolSlots) tools_[static_cast<size_t>(number)] = std::move(tool);
}

Tool* CanvasMouse::ToolAt(int number) const {
    return number >= 0 && number < kToolSlots ? tools_[static_cast<size_t>(number)].get() : nullptr;
}

void CanvasMouse::ResetStrokes() {
    flags_ = {};
    // This is also what ends the releasing state that MouseUp sets.
    releasing_ = false;
    for (auto& t : tools_)
        if (t) t->Cancel();
}

void CanvasMouse::MouseDown(CanvasHost& host, const ToolMouse& m) {
    if (!host.InEditingArea()) return;
    if (m.button != 1) {
        if (!host.RegionExists())
            host.ShowPopupMenu();
        else if (host.FloatingTextAt(m.x, m.y))
            host.PlaceTextAgain();
        return;
    }
    if (!host.IsAnyToolActive()) return;
    mousePixel_ = CanvasToIconPixel(m.x, m.y, host.Zoom());
    // Makes the pressed pixel the last one seen, so that a move within it is not passed on to the
    // tool.
    lastMousePixel_ = mousePixel_;
    const int n = host.ActiveTool();
    Tool* tool = ToolAt(n);
    if (!tool || ActsOnlyAtRelease(n)) return;
    tool->MouseDown(host, m, mousePixel_);
    // A tool may decline the press; no flag is raised for a stroke that did not begin.
    if (!tool->Active()) return;
    if (n == kToolPaint || (n >= kToolLine && n <= kToolLastShape)) flags_.drawing = true;
    if (n == kToolErase) flags_.erasing = true;
    if (n == kToolRestore) flags_.restoring = true;
    if (n == kToolRegionNo) flags_.regionDrag = true;
}

void CanvasMouse::MouseMove(CanvasHost& host, const ToolMouse& m) {
    if (!host.InEditingArea()) return;
    host.ProcessEvents();
    // The last column is width - 1: on a canvas 320 wide, 319 is inside and 319.5 is already past
    // the edge.
    const bool pastRight = m.x > static_cast<float>(host.CanvasWidth() - 1);
    const bool pastBottom = m.y > static_cast<float>(host.CanvasHeight() - 1);
    if (m.x < 0 || m.y < 0 || pastRight || pastBottom) {
        host.SetReadout(0, "");
        host.SetReadout(1, "");
        if ((pastRight || pastBottom) && host.IsAnyToolActive() && host.ActiveTool() == kToolRegionNo)
            host.RegionEdgeClamp(m);
        return;
    }
    host.ProcessEvents();
    host.SetCanvasCursor(m.x, m.y);
    mousePixel_ = CanvasToIconPixel(m.x, m.y, host.Zoom());
    if (mousePixel_.x == lastMousePixel_.x && mousePixel_.y == lastMousePixel_.y) return;
    lastMousePixel_ = mousePixel_;

    if (host.ReadoutVisible(0)) {
        host.SetReadout(0, CoordinateReadout(mousePixel_));
        if (host.ReadoutVisible(1)) {
            win::COLORREF c = 0, mask = 0;
            // During a stroke the colour stays blank and the bitmaps are not read.
            if (flags_.Any())
                host.SetReadout(1, "");
            else if (ReadPixel(host.Image(), mousePixel_.x, mousePixel_.y, c) &&
                     ReadPixel(host.Mask(), mousePixel_.x, mousePixel_.y, mask))
                host.SetReadout(1, PixelReadout(c, mask));
            else
                host.SetReadout(1, "");
        }
    }

    if (!host.IsAnyToolActive() || releasing_) return;
    const int n = host.ActiveTool();
    Tool* tool = ToolAt(n);
    if (!tool || ActsOnlyAtRelease(n)) return;
    tool->MouseMove(host, m, mousePixel_);
}

void CanvasMouse::MouseUp(CanvasHost& host, const ToolMouse& m) {
    if (!host.InEditingArea()) return;
    // The flags fall first: a move that runs while the release works draws nothing.
    flags_ = {};
    releasing_ = true;
    // Runs ResetStrokes at each return below, and also when a tool throws, so releasing_ cannot
    // stay set.
    EndStrokes end{*this};
    if (m.button != 1 && host.RegionExists()) return;
    mousePixel_ = CanvasToIconPixel(m.x, m.y, host.Zoom());
    if (host.SaveAsCursorPanelShown()) {
        host.HotspotClick(mousePixel_);
        return;
    }
    const int n = host.ActiveTool();
    // Handled ahead of MarkChanged, since picking a colour is no edit, and ahead of the
    // IsAnyToolActive test.
    if (n == kToolPicker) {
        if (Tool* picker = ToolAt(n)) picker->MouseUp(host, m, mousePixel_);
        return;
    }
    if (!host.IsAnyToolActive()) return;
    host.MarkChanged();
    if (Tool* tool = ToolAt(n)) tool->MouseUp(host, m, mousePixel_);
}

std::string CoordinateReadout(IconPixel p) {
    return "X=" + std::to_string(p.x) + "  Y=" + std::to_string(p.y);
}

// The low byte is red: 0x0080FF gives "RGB: 255, 128, 0". Black counts as transparent only under a
// white mask; under a black one it reads "RGB: 0, 0, 0".
std::string PixelReadout(win::COLORREF c, win::COLORREF m) {
    c &= 0xFFFFFF;
    if (c == 0 && (m & 0xFFFFFF) == 0xFFFFFF) return "N/A";
    return "RGB: " + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " +
           std::to_string((c >> 16) & 0xFF);
}

bool ReadPixel(const win::Bitmap& b, int32_t x, int32_t y, win::COLORREF& out) {
    if (b.bpp != 32 || x < 0 || y < 0 || x >= b.width || y >= b.height) return false;
    const uint8_t* q = b.row(y) + 4 * x;
    // The bitmap stores blue, green, red, while a COLORREF has red lowest, so the outer bytes
    // swap: bytes 10, 20, 30 become red 30, green 20, blue 10.
    out = static_cast<win::COLORREF>(q[2]) | (static_cast<win::COLORREF>(q[1]) << 8) |
          (static_cast<win::COLORREF>(q[0]) << 16);
    return true;
}

}  // namespace pix::editor
