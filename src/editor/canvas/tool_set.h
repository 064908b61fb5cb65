// The one place the canvas tools are made: tool `number` (0..11) of the
// toolbox, each behind the Tool interface.
#pragma once

#include <memory>

#include "editor/canvas/tool.h"
#include "editor/canvas/tool_region.h"
#include "editor/model/selection_region.h"

namespace pix::editor {

class CanvasMouse;

// The tool behind toolbox image `number`; null for a number without one
// (Clear Tools, or outside the toolbox). The Region tool works on `region`
// and asks `regionHost` what it needs of the window.
std::unique_ptr<Tool> MakeTool(int number, SelectionRegion& region, RegionToolHost& regionHost);

// Every tool into the canvas mouse frame, by its number.
void InstallTools(CanvasMouse& frame, SelectionRegion& region, RegionToolHost& regionHost);

}  // namespace pix::editor
