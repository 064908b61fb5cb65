/*
 * Works only on the numbers passed in and keeps no state, so the caller holds the panel's place
 * and the press point between moves.
 */
#include "editor/ani/ani_panel.h"

namespace pix::editor {

int AniPanelHalfWidth(int fullWidth) { return fullWidth / 2 - 4; }

bool AniPanelIsMinimised(int fullWidth, int fullHeight, int clientWidth, int clientHeight) {
    // Halved as doubles so that odd sizes are not rounded down: a full width of 301 against a
    // client width of 150 passes, as 150.5 > 150.
    return fullWidth / 2.0 > clientWidth && fullHeight / 2.0 > clientHeight;
}

AniTitleButtons PlaceANIPanelButtons(int panelLeft, int panelWidth, int buttonWidth) {
    const int r = panelLeft + panelWidth;
    return {r - 3 * buttonWidth - 6, r - 2 * buttonWidth - 6, r - buttonWidth - 6};
}

bool AniPanelDragStarts(bool minimised, int x, int y) { return !minimised && x != 0 && y != 0; }

AniPanelPlace DragAniPanel(AniPanelPlace panel, int x, int y, int dragX, int dragY, AniPanelPlace home,
                           int windowClientWidth, int windowClientHeight) {
    // Zero means no drag here, matching the presses AniPanelDragStarts turns down.
    if (dragX == 0 || dragY == 0) return panel;
    int left = panel.left + x - dragX;
    int top = panel.top + y - dragY;
    if (left < home.left)
        left = home.left;
    else if (left > windowClientWidth - 100)
        left = windowClientWidth - 100;
    if (top < home.top)
        top = home.top;
    else if (top > windowClientHeight - 100)
        top = windowClientHeight - 100;
    return {left, top};
}

}  // namespace pix::editor
