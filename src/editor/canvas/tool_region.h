// The Region tool: draws a region by dragging, moves it by dragging inside
// it and resizes it by dragging an edge or a corner. It works on the
// window's SelectionRegion and asks the window for what only the window can
// do (ending every tool, raising this one again).
#pragma once

#include <memory>

#include "editor/model/selection_region.h"
#include "editor/canvas/tool.h"

namespace pix::editor {

class RegionToolHost {
public:
    virtual ~RegionToolHost() = default;
    // ClearTools: commits the region and leaves no tool raised.
    virtual void ClearTools() = 0;
    // Raises the Region tool again and frames its image.
    virtual void ReRaiseRegionTool() = 0;
};

class RegionTool : public Tool {
public:
    RegionTool(SelectionRegion& region, RegionToolHost& host) : r_(region), host_(host) {}
    void MouseDown(ToolEnvironment& env, const ToolMouse& m, IconPixel p) override;
    void MouseMove(ToolEnvironment& env, const ToolMouse& m, IconPixel p) override;
    void MouseUp(ToolEnvironment& env, const ToolMouse& m, IconPixel p) override;
    // The pointer left the canvas past its right or bottom side.
    void MouseOutsideCanvas(ToolEnvironment& env, const ToolMouse& m);
    void PaintOverlay(win::HDC dc) override;
    // True while a new region is being drawn.
    bool Drawing() const { return active_ && !r_.RegionExists; }

    // The grabbed edges: x edge 1 left, 2 right; y edge 3 top, 4 bottom; 0 none.
    int EdgeX() const { return edgeX_; }
    int EdgeY() const { return edgeY_; }

private:
    RegionPlanes Planes(ToolEnvironment& env);
    void DropRegion(ToolEnvironment& env);
    SelectionRegion& r_;
    RegionToolHost& host_;
    int edgeX_ = 0, edgeY_ = 0;
    float edgeLastX_ = 0, edgeLastY_ = 0;
};

}  // namespace pix::editor
