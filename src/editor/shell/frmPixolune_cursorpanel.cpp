// The Save-as-cursor panel (its Proceed and Close are the side panels'
// common ones): the Show-hotspot button, its two hot-spot lists, and the
// click on the canvas that chooses the hot spot while the panel is shown.
#include "editor/shell/cursor_panel_rules.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/icon_save.h"
#include "editor/shell/panel_switch.h"

namespace ed = pix::editor;

void frmPixolune::InitCursorPanel() {
    SidePanels.cmdShowHotspot.Click = [this] { cmdShowHotspot_Click(); };
    SidePanels.cboCursorHotSpot.ForEach([this](pix::forms::ComboBox& list, int i) {
        list.Click = [this, i] { cboCursorHotSpot_Click(i); };
    });
}

void frmPixolune::cmdShowHotspot_Click() {
    if (!Middle.fraPanel[ed::kPanelSaveAsCursor].Visible()) return;
    FlashHotspotPixel(SidePanels.cboCursorHotSpot[0].ListIndex(), SidePanels.cboCursorHotSpot[1].ListIndex());
}

void frmPixolune::cboCursorHotSpot_Click(int /*index*/) {
    // Only a choice of the user's: the panel's set-up and the canvas click
    // select entries with events suppressed and flash once themselves.
    if (SuppressEvents || !Middle.fraPanel[ed::kPanelSaveAsCursor].Visible()) return;
    cmdShowHotspot_Click();
}

void frmPixolune::HotspotClick(int32_t x, int32_t y) {
    if (HotspotFlashBusy) return;
    auto& xs = SidePanels.cboCursorHotSpot[0];
    auto& ys = SidePanels.cboCursorHotSpot[1];
    const ed::HotspotListChoice choice = ed::HotspotListsForClick(x, y, xs.ListCount(), ys.ListCount());
    const bool suppressed = SuppressEvents;
    SuppressEvents = true;
    if (choice.x >= 0) xs.SetListIndex(choice.x);
    if (choice.y >= 0) ys.SetListIndex(choice.y);
    SuppressEvents = suppressed;
    FlashHotspotPixel(x, y);
}
