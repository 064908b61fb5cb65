// System colours: the colour of an element of the user interface by index,
// and the translation of a colour value that names one (top bit set,
// 0x800000nn) into RGB. The values are the classic defaults of the desktop
// this program was first written for, so windows look the same everywhere.
#pragma once

#include "platform/gdi.h"

namespace pix::forms {

inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

// 0x00BBGGRR of the element; black for an unknown index.
win::COLORREF GetSysColor(int index);
// A system colour (0x800000nn) becomes GetSysColor(nn); others pass unchanged.
win::COLORREF TranslateColor(win::COLORREF c);

}  // namespace pix::forms
