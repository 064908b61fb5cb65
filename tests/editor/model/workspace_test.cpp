// The document model: which changes the workspace reports, and where.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/model/workspace.h"

using namespace pix::editor;
using What = WorkspaceChange::What;

namespace {

struct ChangeCase {
    const char* name;
    std::function<void(Workspace&)> act;
    // The whole list of reports expected, in order. The number is the container's index for a
    // change of current container and -1 for the other kinds.
    std::vector<WorkspaceChange> told;
};

// Every case acts on a fresh workspace, which has container 0, colour 0x0000FF, panel 0 and
// default options. The cases that say nothing set exactly those values again.
const ChangeCase kChangeCases[] = {
    {"another container becomes current", [](Workspace& w) { w.SetCurrentContainer(3); },
     {{What::CurrentContainer, 3}}},
    {"the current container again says nothing", [](Workspace& w) { w.SetCurrentContainer(0); }, {}},
    {"a container outside 0..5 is ignored",
     [](Workspace& w) {
         // 6 and -1 are the first values outside the range on either side, so a bound that is off
         // by one shows up here.
         w.SetCurrentContainer(6);
         w.SetCurrentContainer(-1);
     },
     {}},
    {"a new colour", [](Workspace& w) { w.SetCurrentColor(0x123456); }, {{What::Colour, -1}}},
    {"the same colour says nothing", [](Workspace& w) { w.SetCurrentColor(0x0000FF); }, {}},
    {"a new option",
     [](Workspace& w) {
         OptionChecks o = w.Options();
         o.gridLines = 3;
         w.SetOptions(o);
     },
     {{What::Options, -1}}},
    {"the same options say nothing", [](Workspace& w) { w.SetOptions(OptionChecks{}); }, {}},
    {"another panel", [](Workspace& w) { w.SetShownPanel(18); }, {{What::Panel, -1}}},
    {"the shown panel again says nothing", [](Workspace& w) { w.SetShownPanel(0); }, {}},
    {"a panel outside 0..18 is ignored",
     [](Workspace& w) {
         w.SetShownPanel(19);
         w.SetShownPanel(-1);
     },
     {}},
    {"changes in their order",
     [](Workspace& w) {
         // Each of the three values differs from the fresh state, so each call must give one
         // report, in the order of the calls.
         w.SetShownPanel(2);
         w.SetCurrentContainer(5);
         w.SetCurrentColor(0);
     },
     {{What::Panel, -1}, {What::CurrentContainer, 5}, {What::Colour, -1}}},
};

TEST(Workspace, TellsWhatChangedAndWhere) {
    for (const ChangeCase& c : kChangeCases) {
        Workspace w;
        std::vector<WorkspaceChange> told;
        // Subscribed before the act, since the listener has to be in place to hear the reports.
        w.Subscribe([&](const WorkspaceChange& ch) { told.push_back(ch); });
        c.act(w);
        // Comparing the whole lists makes a missing, repeated or misordered report fail as well as
        // a wrong one.
        EXPECT_EQ(told, c.told) << c.name;
    }
}

TEST(Workspace, EveryListenerIsTold) {
    Workspace w;
    int first = 0, second = 0;
    w.Subscribe([&](const WorkspaceChange&) { ++first; });
    w.Subscribe([&](const WorkspaceChange&) { ++second; });
    // Panel 4 is not the one shown at the start, so this is one change; each count must be exactly
    // 1, which also shows that the second subscription does not replace the first.
    w.SetShownPanel(4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

struct StateCase {
    const char* name;
    std::function<void(Workspace&)> act;
    std::function<bool(const Workspace&)> holds;
};

// The first case pins the starting values that the change cases above count on.
const StateCase kStateCases[] = {
    {"a fresh workspace edits container 0 in red on the colours panel", [](Workspace&) {},
     [](const Workspace& w) {
         return w.CurrentContainer() == 0 && w.CurrentColor() == 0x0000FFu && w.ShownPanel() == 0 &&
                w.IsPanelShown(0) && w.Options() == OptionChecks{};
     }},
    {"each container knows its index",
     [](Workspace&) {},
     [](const Workspace& w) {
         for (int i = 0; i < Workspace::kContainerCount; ++i)
             if (w.Record(i).Index != i) return false;
         return true;
     }},
    {"the current record is the current container's",
     [](Workspace& w) {
         // The width is written through the current record and read back by index; the address
         // comparison in the check shows that both are one object and not equal copies.
         w.SetCurrentContainer(2);
         w.CurrentRecord().Width = 48;
     },
     [](const Workspace& w) { return w.Record(2).Width == 48 && &w.CurrentRecord() == &w.Record(2); }},
    {"an index outside is clamped to the nearest container",
     [](Workspace& w) {
         // Record clamps where SetCurrentContainer ignores: 9 reaches container 5 and -3 reaches
         // container 0. The two heights differ so that the check can tell which write landed
         // where.
         w.Record(9).Height = 16;
         w.Record(-3).Height = 24;
     },
     [](const Workspace& w) { return w.Record(5).Height == 16 && w.Record(0).Height == 24; }},
    {"the records as a whole are the same records",
     [](Workspace& w) { w.Records()[1].IsCursor = true; },
     [](const Workspace& w) { return w.Record(1).IsCursor; }},
    {"a panel outside leaves the shown one",
     [](Workspace& w) {
         // Panel 16 is shown first so that ignoring 40 can be told from other outcomes: clamping
         // would give 18, and a reset would give 0.
         w.SetShownPanel(16);
         w.SetShownPanel(40);
     },
     [](const Workspace& w) { return w.ShownPanel() == 16 && !w.IsPanelShown(0); }},
};

TEST(Workspace, HoldsWhatItWasGiven) {
    for (const StateCase& c : kStateCases) {
        Workspace w;
        c.act(w);
        EXPECT_TRUE(c.holds(w)) << c.name;
    }
}

}  // namespace
