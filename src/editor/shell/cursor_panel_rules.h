// The rules of the Save-as-cursor panel: which icons can be saved as a
// cursor, what a click on the canvas selects in the panel's two hot-spot
// lists, and the hot spot a list's text names.
#pragma once

#include <cstdint>
#include <string>

namespace pix::editor {

// Only icons of 32 x 32 and 48 x 48 pixels are saved as cursors.
bool CursorSizeAllowed(int width, int height);

// The entries a click on icon pixel (x, y) selects in the x and the y list
// (entry i shows i; each list holds `count` entries): -1 where the
// coordinate lies outside its list, which then keeps its selection.
struct HotspotListChoice {
    int x = -1;
    int y = -1;
};
HotspotListChoice HotspotListsForClick(int x, int y, int xCount, int yCount);

// The hot spot a list's text names: the number at its start, rounded half
// to even (0 when the text starts with no number).
int16_t HotspotFromListText(const std::string& text);

}  // namespace pix::editor
