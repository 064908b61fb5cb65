// The document the main window edits, apart from the window: the six icon
// containers and the one being edited, their alpha homes, the editing
// area's pictures, the undo history, the selection region, the current
// colour, the options and the side panel on view. The window owns one,
// draws what it holds and follows its changes; the cores of the panels take
// it and return their result.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "editor/model/ContainerRecord.h"
#include "editor/model/alpha_homes.h"
#include "editor/model/editing_area.h"
#include "editor/model/options.h"
#include "editor/model/selection_region.h"
#include "editor/model/undo_history.h"
#include "platform/gdi.h"

namespace pix::editor {

// What a change touched, and where: the container concerned (-1 the
// workspace as a whole).
struct WorkspaceChange {
    enum class What {
        CurrentContainer,  // another container is being edited
        Colour,            // the current colour
        Options,           // one or more options
        Panel,             // the side panel on view
    };
    What what;
    int container = -1;
    bool operator==(const WorkspaceChange&) const = default;
};

class Workspace {
public:
    static constexpr int kContainerCount = 6;
    using Listener = std::function<void(const WorkspaceChange&)>;

    Workspace();

    // ---- the containers
    // Container i (0..5); an index outside is clamped.
    ContainerRecord& Record(int i) { return containers_[Clamp(i)]; }
    const ContainerRecord& Record(int i) const { return containers_[Clamp(i)]; }
    std::array<ContainerRecord, kContainerCount>& Records() { return containers_; }
    const std::array<ContainerRecord, kContainerCount>& Records() const { return containers_; }
    // The container being edited.
    int16_t CurrentContainer() const { return current_; }
    ContainerRecord& CurrentRecord() { return containers_[current_]; }
    const ContainerRecord& CurrentRecord() const { return containers_[current_]; }
    // Makes container i (0..5) the one being edited; an index outside is
    // ignored. Says so only when it changed.
    void SetCurrentContainer(int i);
    // The stored and working alpha of each container.
    AlphaHomes& ContainerAlpha() { return alpha_; }
    const AlphaHomes& ContainerAlpha() const { return alpha_; }
    // The editing area goes to the current container: its alpha goes with
    // the pictures, so that what the container holds (and every later
    // rebuild of the editing area from it) is what was edited.
    void CommitEditedAlpha() { alpha_.CommitWorkingAlpha(current_, CurrentRecord()); }

    // ---- the editing area
    EditingArea& Edit() { return edit_; }
    UndoHistory& Undo() { return undo_; }
    const UndoHistory& Undo() const { return undo_; }
    SelectionRegion& Region() { return region_; }
    const SelectionRegion& Region() const { return region_; }

    // ---- the current colour (0x00BBGGRR)
    win::COLORREF CurrentColor() const { return colour_; }
    void SetCurrentColor(win::COLORREF c);

    // ---- the options
    const OptionChecks& Options() const { return options_; }
    void SetOptions(const OptionChecks& o);

    // ---- the side panel on view (0..18)
    int ShownPanel() const { return panel_; }
    bool IsPanelShown(int panel) const { return panel_ == panel; }
    // An index outside 0..18 is ignored; says so only when it changed.
    void SetShownPanel(int panel);

    // ---- changes: every listener is told of each change, in the order
    // they subscribed.
    void Subscribe(Listener l) { listeners_.push_back(std::move(l)); }

private:
    static int Clamp(int i) { return i < 0 ? 0 : (i >= kContainerCount ? kContainerCount - 1 : i); }
    void Tell(WorkspaceChange::What what, int container = -1);

    std::array<ContainerRecord, kContainerCount> containers_;
    int16_t current_ = 0;
    AlphaHomes alpha_;
    EditingArea edit_;
    UndoHistory undo_;
    SelectionRegion region_;
    win::COLORREF colour_ = 0x0000FF;
    OptionChecks options_;
    int panel_ = 0;
    std::vector<Listener> listeners_;
};

}  // namespace pix::editor
