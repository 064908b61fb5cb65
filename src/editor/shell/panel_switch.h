// The rules of the side-panel switch: what leaving a panel cleans up, what
// entering one sets up, the hot spot the Save-as-cursor panel starts at, and
// the Options menu's enabling around the Icons List session.
#pragma once

namespace pix::editor {

constexpr int kPanelColours = 0;
constexpr int kPanelIconsList = 1;
constexpr int kPanelSaveAsCursor = 2;
constexpr int kPanelPrint = 3;
constexpr int kPanelRotate = 4;
constexpr int kPanelAvailableUndos = 5;
constexpr int kPanelPreviewColours = 6;
constexpr int kPanelCircleBorder = 8;
constexpr int kPanelShiftImage = 16;
constexpr int kPanelResize = 18;
constexpr int kPanelCount = 19;

enum class PanelCleanup {
    None,
    LeaveIconsList,      // LeaveIconsList, then the list is emptied
    ClearUndoSheet,      // the thumbnail sheet is cleared
    ClearCircleBorder,   // the circle border's work pictures are cleared
    CommitShiftImage,    // commit, then the shift's snapshots are cleared
    CommitResize,        // commit
};
// The clean-up of the panel being left.
PanelCleanup CleanupOnLeaving(int shownPanel);

enum class PanelSetup {
    IconsList,
    SaveAsCursor,
    Rotate,
    AvailableUndos,
    PreviewColours,
    CircleBorder,
    ShiftImage,
    Resize,
    // Every other panel: coordinate labels shown, tools frame by InEditingArea
    // (panel 0 first chooses its colour page).
    Plain,
};
PanelSetup SetupOnEntering(int panel);

// The hot spot the Save-as-cursor panel selects: a coordinate outside the
// icon becomes 0.
struct HotspotStart {
    int x, y;
};
HotspotStart HotspotForPanel(int hotspotX, int hotspotY, int width, int height);

// The Options menu's items (0..13): 1, 3, 5, 7 and 11 are separators.
constexpr int kOptionsItemCount = 14;
bool OptionsItemIsSeparator(int index);
// Whether a (non-separator) Options item is enabled: while the Icons List is
// shown, exactly when an icon is in the editing area; at any other time
// always, so items disabled during a session come back when it ends.
bool OptionsItemEnabled(bool iconsListShown, bool inEditingArea);

}  // namespace pix::editor
