// The geometry of the animated-cursor screen's floating panel: its sizes,
// the places of its three title buttons, and dragging it inside the main
// window. Pixels, in the main window's client coordinates.
#pragma once

namespace pix::editor {

struct AniPanelPlace {
    int left = 0, top = 0;
    bool operator==(const AniPanelPlace&) const = default;
};

// Width of the half-width and minimised panel; height of the minimised one.
int AniPanelHalfWidth(int fullWidth);
constexpr int kAniPanelMinimisedHeight = 25;

// The panel counts as minimised when it is less than half its full size both ways.
bool AniPanelIsMinimised(int fullWidth, int fullHeight, int clientWidth, int clientHeight);

// Left edges of the title buttons 2, 1 and 0 (in that order) for a panel
// whose left edge is `panelLeft` and width `panelWidth`, the buttons being
// `buttonWidth` wide.
struct AniTitleButtons {
    int left2 = 0, left1 = 0, left0 = 0;
    bool operator==(const AniTitleButtons&) const = default;
};
AniTitleButtons PlaceANIPanelButtons(int panelLeft, int panelWidth, int buttonWidth);

// A drag: it starts at a press (x, y) inside the panel unless the panel is
// minimised, and only when neither coordinate is 0; a move to (x, y) places
// the panel no further left or up than its home, and so that at least 100
// pixels of the window remain right of and below its top-left corner.
bool AniPanelDragStarts(bool minimised, int x, int y);
AniPanelPlace DragAniPanel(AniPanelPlace panel, int x, int y, int dragX, int dragY, AniPanelPlace home,
                           int windowClientWidth, int windowClientHeight);

}  // namespace pix::editor
