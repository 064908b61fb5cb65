// The common frame of the canvas's three mouse handlers: the pixel under
// the pointer, the coordinate and colour read-out, the pop-up menu, the
// stroke flags, which tool gets the event and how a release ends an edit
// (the container is marked changed before the tool's own ending). The
// window implements CanvasHost and its handlers call MouseDown, MouseMove
// and MouseUp with the event's values.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "editor/canvas/tool.h"

namespace pix::editor {

// What the mouse frame asks of the window besides the tools' environment.
class CanvasHost : public ToolEnvironment {
public:
    // The current container is InEditingArea.
    virtual bool InEditingArea() const = 0;
    // IsAnyToolActive: the tools frame is shown and a tool is raised.
    virtual bool IsAnyToolActive() const = 0;
    // The raised tool (0..11), -1 when none.
    virtual int ActiveTool() const = 0;
    virtual bool RegionExists() const = 0;
    // A floating region holding placed text covers canvas point (x, y).
    virtual bool FloatingTextAt(float /*x*/, float /*y*/) const { return false; }
    // The pop-up menu at the pointer (prepared first).
    virtual void ShowPopupMenu() = 0;
    // Reopens the text dialog for the floating placed text.
    virtual void PlaceTextAgain() {}
    // Lets pending window events run.
    virtual void ProcessEvents() {}
    // The canvas's scale size (pixels).
    virtual int32_t CanvasWidth() const = 0;
    virtual int32_t CanvasHeight() const = 0;
    // The canvas pointer for the tool state at canvas point (x, y).
    virtual void SetCanvasCursor(float /*x*/, float /*y*/) {}
    // The read-out labels: 0 coordinates, 1 pixel colour.
    virtual bool ReadoutVisible(int label) const = 0;
    virtual void SetReadout(int label, const std::string& text) = 0;
    // The Save-as-cursor panel is shown: a release sets the hot spot.
    virtual bool SaveAsCursorPanelShown() const { return false; }
    virtual void HotspotClick(IconPixel /*p*/) {}
    // The Region tool's clamp while the pointer is past the right or bottom
    // edge of the canvas.
    virtual void RegionEdgeClamp(const ToolMouse& /*m*/) {}
};

// The four stroke flags: set by the press that starts a drag, cleared at
// every release over the canvas and by the selection reset.
struct StrokeFlags {
    bool drawing = false;    // a Paint stroke or a shape drag
    bool erasing = false;
    bool restoring = false;
    bool regionDrag = false;
    bool Any() const { return drawing || erasing || restoring || regionDrag; }
};

class CanvasMouse {
public:
    static constexpr int kToolSlots = 12;  // tools 0..11; 12 only clears

    // The tool behind number n (0..11); null leaves the number without one.
    void SetTool(int number, std::unique_ptr<Tool> tool);
    Tool* ToolAt(int number) const;

    const StrokeFlags& Flags() const { return flags_; }
    IconPixel MousePixel() const { return mousePixel_; }
    IconPixel LastMousePixel() const { return lastMousePixel_; }
    // The read-out was cleared (the pointer left): the next move shows it
    // again, even over the pixel it was last over.
    void ForgetLastPixel() { lastMousePixel_ = {-1, -1}; }

    // Clears the stroke flags and ends every tool's stroke.
    void ResetStrokes();

    void MouseDown(CanvasHost& host, const ToolMouse& m);
    void MouseMove(CanvasHost& host, const ToolMouse& m);
    void MouseUp(CanvasHost& host, const ToolMouse& m);

private:
    std::array<std::unique_ptr<Tool>, kToolSlots> tools_{};
    StrokeFlags flags_;
    IconPixel mousePixel_, lastMousePixel_;
    bool releasing_ = false;  // a release's tool work is running
};

// "X=12  Y=3".
std::string CoordinateReadout(IconPixel p);
// The colour read-out of image pixel c and mask pixel m (COLORREFs):
// "RGB: r, g, b", or "N/A" for a transparent pixel (black image, white mask).
std::string PixelReadout(win::COLORREF c, win::COLORREF m);
// The COLORREF of a 32-bpp picture's pixel; false outside the picture.
bool ReadPixel(const win::Bitmap& b, int32_t x, int32_t y, win::COLORREF& out);

}  // namespace pix::editor
