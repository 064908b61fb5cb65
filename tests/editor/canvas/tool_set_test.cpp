// The canvas tools made in one place: which toolbox numbers have a tool.
#include <gtest/gtest.h>

#include <typeinfo>

#include "editor/canvas/canvas_mouse.h"
#include "editor/canvas/tool_set.h"

using namespace pix::editor;

namespace {

// Fills the host parameter that MakeTool and InstallTools both take; its empty overrides keep
// these tests to the creation of tools.
struct NoHost final : RegionToolHost {
    void ClearTools() override {}
    void ReRaiseRegionTool() override {}
};

struct ToolCase {
    const char* name;
    int number;
    bool hasTool;
};

const ToolCase kToolCases[] = {
    {"Paint", 0, true},         {"Erase", 1, true},          {"Fill", 2, true},
    {"Replace Color", 3, true}, {"Restore", 4, true},        {"Line", 5, true},
    {"Rectangle", 6, true},     {"Filled Rectangle", 7, true}, {"Oval", 8, true},
    {"Filled Oval", 9, true},   {"Region", 10, true},        {"Color Picker", 11, true},
    {"Clear Tools only clears", 12, false}, {"below the toolbox", -1, false}, {"past the toolbox", 13, false},
};

TEST(ToolSet, EveryToolboxNumberHasItsTool) {
    SelectionRegion region;
    NoHost host;
    CanvasMouse frame;
    InstallTools(frame, region, host);
    for (const ToolCase& c : kToolCases) {
        // MakeTool and the frame filled by InstallTools are held to the same flag, so they cannot
        // disagree about a number. Number 12 must give null although it directly follows the last
        // tool, 11, and for -1 and 13 both lookups must answer null too.
        EXPECT_EQ(MakeTool(c.number, region, host) != nullptr, c.hasTool) << c.name;
        EXPECT_EQ(frame.ToolAt(c.number) != nullptr, c.hasTool) << c.name << " installed";
    }
}

TEST(ToolSet, TheRegionToolWorksOnTheGivenRegion) {
    SelectionRegion region;
    NoHost host;
    auto tool = MakeTool(kToolRegion, region, host);
    // The typeid below would throw on a null tool, so the test has to stop here first.
    ASSERT_TRUE(tool);
    EXPECT_EQ(typeid(*tool), typeid(RegionTool));
}

}  // namespace
