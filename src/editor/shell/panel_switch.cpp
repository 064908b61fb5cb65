/*
 * Turns panel numbers into clean-up and set-up codes, and answers small questions about hot spots
 * and the Options menu. The functions hold no state and act on nothing: the caller carries out the
 * code it gets back.
 */
#include "editor/shell/panel_switch.h"

namespace pix::editor {

// A panel can have a set-up and no clean-up: kPanelRotate gives None here but Rotate in
// SetupOnEntering.
PanelCleanup CleanupOnLeaving(int shownPanel) {
    switch (shownPanel) {
        case kPanelIconsList: return PanelCleanup::LeaveIconsList;
        case kPanelAvailableUndos: return PanelCleanup::ClearUndoSheet;
        case kPanelCircleBorder: return PanelCleanup::ClearCircleBorder;
        case kPanelShiftImage: return PanelCleanup::CommitShiftImage;
        case kPanelResize: return PanelCleanup::CommitResize;
        default: return PanelCleanup::None;
    }
}

PanelSetup SetupOnEntering(int panel) {
    switch (panel) {
        case kPanelIconsList: return PanelSetup::IconsList;
        case kPanelSaveAsCursor: return PanelSetup::SaveAsCursor;
        case kPanelRotate: return PanelSetup::Rotate;
        case kPanelAvailableUndos: return PanelSetup::AvailableUndos;
        case kPanelPreviewColours: return PanelSetup::PreviewColours;
        case kPanelCircleBorder: return PanelSetup::CircleBorder;
        case kPanelShiftImage: return PanelSetup::ShiftImage;
        case kPanelResize: return PanelSetup::Resize;
        default: return PanelSetup::Plain;
    }
}

// Each axis is tested alone against its last pixel: with width 32, x 31 stays and x 32 becomes 0,
// whatever y is.
HotspotStart HotspotForPanel(int hotspotX, int hotspotY, int width, int height) {
    return {hotspotX > width - 1 ? 0 : hotspotX, hotspotY > height - 1 ? 0 : hotspotY};
}

bool OptionsItemIsSeparator(int index) {
    return index == 1 || index == 3 || index == 5 || index == 7 || index == 11;
}

bool OptionsItemEnabled(bool iconsListShown, bool inEditingArea) { return !iconsListShown || inEditingArea; }

}  // namespace pix::editor
