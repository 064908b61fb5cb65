/*
 * Holds the setters that change the workspace and tell its listeners. Each ignores a value equal
 * to the present one and stores a new one before Tell runs, so a listener already reads the new
 * state and may set the same value again without starting a loop.
 */
#include "editor/model/workspace.h"

#include <utility>

namespace pix::editor {

namespace {
constexpr int kPanelLimit = 19;  // side panels 0..18
}

Workspace::Workspace() {
    for (int i = 0; i < kContainerCount; ++i) containers_[static_cast<size_t>(i)].Index = static_cast<int16_t>(i);
}

void Workspace::SetCurrentContainer(int i) {
    if (i < 0 || i >= kContainerCount || i == current_) return;
    current_ = static_cast<int16_t>(i);
    Tell(WorkspaceChange::What::CurrentContainer, i);
}

void Workspace::SetCurrentColor(win::COLORREF c) {
    if (c == colour_) return;
    colour_ = c;
    Tell(WorkspaceChange::What::Colour);
}

void Workspace::SetOptions(const OptionChecks& o) {
    if (o == options_) return;
    options_ = o;
    Tell(WorkspaceChange::What::Options);
}

void Workspace::SetShownPanel(int panel) {
    if (panel < 0 || panel >= kPanelLimit || panel == panel_) return;
    panel_ = panel;
    Tell(WorkspaceChange::What::Panel, -1);
}

void Workspace::Tell(WorkspaceChange::What what, int container) {
    const WorkspaceChange change{what, container};
    // Listeners run inside the setter's call, and must not subscribe others while this loop walks
    // the list.
    for (const Listener& l : listeners_) l(change);
}

}  // namespace pix::editor
