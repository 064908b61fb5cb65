#include "platform/forms/syscolor.h"

namespace pix::forms {

win::COLORREF GetSysColor(int index) {
    static const win::COLORREF table[] = {
        win::RGB(200, 200, 200),  // 0 scroll bar
        win::RGB(0, 0, 0),        // 1 desktop
        win::RGB(153, 180, 209),  // 2 active caption
        win::RGB(191, 205, 219),  // 3 inactive caption
        win::RGB(240, 240, 240),  // 4 menu
        win::RGB(255, 255, 255),  // 5 window
        win::RGB(100, 100, 100),  // 6 window frame
        win::RGB(0, 0, 0),        // 7 menu text
        win::RGB(0, 0, 0),        // 8 window text
        win::RGB(0, 0, 0),        // 9 caption text
        win::RGB(180, 180, 180),  // 10 active border
        win::RGB(244, 247, 252),  // 11 inactive border
        win::RGB(171, 171, 171),  // 12 application workspace
        win::RGB(0, 120, 215),    // 13 highlight
        win::RGB(255, 255, 255),  // 14 highlight text
        win::RGB(240, 240, 240),  // 15 button face
        win::RGB(160, 160, 160),  // 16 button shadow
        win::RGB(109, 109, 109),  // 17 grey text
        win::RGB(0, 0, 0),        // 18 button text
        win::RGB(0, 0, 0),        // 19 inactive caption text
        win::RGB(255, 255, 255),  // 20 button highlight
        win::RGB(105, 105, 105),  // 21 3-D dark shadow
        win::RGB(227, 227, 227),  // 22 3-D light
        win::RGB(0, 0, 0),        // 23 tool tip text
        win::RGB(255, 255, 225),  // 24 tool tip back
    };
    if (index < 0 || index >= static_cast<int>(sizeof(table) / sizeof(table[0]))) return 0;
    return table[index];
}

win::COLORREF TranslateColor(win::COLORREF c) {
    if (c & 0x80000000u) return GetSysColor(static_cast<int>(c & 0xFF));
    return c & 0xFFFFFFu;
}

}  // namespace pix::forms
