// Named colours of the tests, as a COLORREF: 0x00BBGGRR, what win::RGB
// makes. (A 32-bpp pixel read as a number is 0x00RRGGBB instead: tests that
// compare such values name their colours with a "Pixel" suffix.)
#pragma once

#include "platform/gdi.h"

namespace colours {

inline constexpr win::COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kYellow = 0x00FFFF,
                               kWhite = 0xFFFFFF, kBlack = 0;

}  // namespace colours
