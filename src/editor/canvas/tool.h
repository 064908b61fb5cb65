// The canvas tools behind one narrow interface. A tool sees only what it
// needs of the main window through ToolEnvironment: the editing pictures,
// the working alpha of a 32-bpp icon, the current colour, the brush, the
// zoom, and the endings of an edit. The window's mouse handlers dispatch to
// the active tool after their common steps.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/canvas/view_geometry.h"
#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix::editor {

class ToolEnvironment {
public:
    virtual ~ToolEnvironment() = default;
    // picImage and picMask (32 bpp, icon size).
    virtual win::Bitmap& Image() = 0;
    virtual win::Bitmap& Mask() = 0;
    // The current container's stored pictures (the state of its last commit).
    virtual const win::Bitmap* StoredImage() = 0;
    virtual const win::Bitmap* StoredMask() = 0;
    // The working alpha of a 32-bpp icon with alpha, else null.
    virtual pix::ByteGrid* WorkingAlpha() = 0;
    // The stored alpha of the current container, when it has one.
    virtual const pix::ByteGrid* StoredAlpha() { return nullptr; }
    virtual win::COLORREF CurrentColor() const = 0;
    // Brush list index 0..5: a square of index + 1 pixels.
    virtual int BrushIndex() const = 0;
    virtual int32_t IconWidth() const = 0;
    virtual int32_t IconHeight() const = 0;
    virtual int32_t Zoom() const = 0;

    virtual void MarkChanged() = 0;
    // Recompose the actual-size preview and redraw the whole canvas.
    virtual void ComposeAndMagnify() = 0;
    // Recompose the preview and redraw only the canvas rectangle given
    // (canvas pixels, right and bottom excluded).
    virtual void ComposeAndRedrawCanvas(const win::RECT& canvasRect) = 0;
    virtual void PushUndoSnapshot() = 0;
    virtual void UpdateToolbarState() = 0;

    // The actual-size composite (PicIcon); null: the tools compose the screen
    // grey, the mask and the image themselves.
    virtual const win::Bitmap* Composite() { return nullptr; }
    // The Color Picker's choice becomes the current colour.
    virtual void SetCurrentColor(win::COLORREF) {}
    // The canvas overlay changed (rubber band, region frame): repaint it.
    virtual void RefreshOverlay() {}
};

struct ToolMouse {
    int button = 1;  // 1 left, 2 right, 4 middle
    int shift = 0;   // 1 Shift, 2 Ctrl, 4 Alt
    float x = 0, y = 0;  // canvas pixels
};

class Tool {
public:
    virtual ~Tool() = default;
    virtual void MouseDown(ToolEnvironment& env, const ToolMouse& m, IconPixel p) = 0;
    // Called only for a move to a new icon pixel.
    virtual void MouseMove(ToolEnvironment& env, const ToolMouse& m, IconPixel p) = 0;
    virtual void MouseUp(ToolEnvironment& env, const ToolMouse& m, IconPixel p) = 0;
    // The tool's overlay on a copy of the canvas (rubber bands); nothing by default.
    virtual void PaintOverlay(win::HDC) {}
    bool Active() const { return active_; }
    void Cancel() { active_ = false; }

protected:
    bool active_ = false;  // a stroke runs from the press to the release
};

// The freehand tools: Paint (0), Erase (1) and Restore/Copy Pixel (4).
std::unique_ptr<Tool> MakePaintTool();
std::unique_ptr<Tool> MakeEraseTool();
std::unique_ptr<Tool> MakeRestoreTool();

// The click tools, acting at the release: Fill (2), Replace Color (3) and
// the Color Picker (11). Shift, Ctrl or Alt make Fill and Replace Color
// clear pixels instead of painting them.
std::unique_ptr<Tool> MakeFillTool();
std::unique_ptr<Tool> MakeReplaceColorTool();
std::unique_ptr<Tool> MakeColorPickerTool();

// The shape tools 5 to 9: Line, Rectangle/Square, Filled Rectangle/Square,
// Oval/Circle, Filled Oval/Circle; null for any other number.
std::unique_ptr<Tool> MakeShapeTool(int toolNumber);

}  // namespace pix::editor
