/*
 * Turns a toolbox number into a new Tool object and hands each one made to the mouse frame under
 * that number. The Region tool keeps references to region and regionHost, so both must outlive it.
 */
#include "editor/canvas/tool_set.h"

#include "editor/canvas/canvas_mouse.h"
#include "editor/canvas/tool_choice.h"
#include "editor/canvas/view_geometry.h"

namespace pix::editor {

std::unique_ptr<Tool> MakeTool(int number, SelectionRegion& region, RegionToolHost& regionHost) {
    switch (number) {
        case kToolPaint: return MakePaintTool();
        case kToolErase: return MakeEraseTool();
        case kToolFill: return MakeFillTool();
        case kToolReplaceColor: return MakeReplaceColorTool();
        case kToolRestore: return MakeRestoreTool();
        case kToolRegion: return std::make_unique<RegionTool>(region, regionHost);
        case kToolColorPicker: return MakeColorPickerTool();
        default: break;
    }
    // The shapes share one factory; 12 fails this test and gets the null below, which InstallTools
    // skips.
    if (number >= kToolLine && number <= kToolLastShape) return MakeShapeTool(number);
    return nullptr;
}

void InstallTools(CanvasMouse& frame, SelectionRegion& region, RegionToolHost& regionHost) {
    for (int number = 0; number < kToolImageCount; ++number)
        if (auto tool = MakeTool(number, region, regionHost)) frame.SetTool(number, std::move(tool));
}

}  // namespace pix::editor
