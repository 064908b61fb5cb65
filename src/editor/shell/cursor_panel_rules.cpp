/*
 * Holds the panel's checks on icon size and hot-spot input as plain functions without state.
 */
#include "editor/shell/cursor_panel_rules.h"

#include <algorithm>

#include "platform/vb.h"

namespace pix::editor {

bool CursorSizeAllowed(int width, int height) {
    return (width == 32 && height == 32) || (width == 48 && height == 48);
}

HotspotListChoice HotspotListsForClick(int x, int y, int xCount, int yCount) {
    // Each axis is judged alone: with 32 entries per list, a click at (40, 5) gives -1 and 5.
    HotspotListChoice c;
    if (x >= 0 && x < xCount) c.x = x;
    if (y >= 0 && y < yCount) c.y = y;
    return c;
}

int16_t HotspotFromListText(const std::string& text) {
    // Clamped before narrowing, so "40000" gives 32767 instead of wrapping to a negative number.
    const double v = std::clamp(::vb::Val(text), double{INT16_MIN}, double{INT16_MAX});
    return static_cast<int16_t>(::vb::CInt32(v));
}

}  // namespace pix::editor
