// Drawing with a one-pixel pen that inverts what it crosses (R2_NOT) and no
// fill, the DC's pen, brush, draw mode and background mode restored
// afterwards. The gaps of a styled pen are left alone (a transparent
// background), so a dotted pen inverts only its dots.
#pragma once

#include "platform/gdi.h"

namespace pix {

// Runs draw() with a `style` pen (PS_SOLID, PS_DOT, ...) selected into `dc`.
template <typename Draw>
void WithInvertPen(win::HDC dc, int style, const Draw& draw) {
    win::HPEN pen = win::CreatePen(style, 1, 0);
    win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
    win::HGDIOBJ oldBrush = win::SelectObject(dc, win::GetStockObject(win::NULL_BRUSH));
    const int oldRop = win::SetROP2(dc, win::R2_NOT);
    const int oldBk = win::SetBkMode(dc, win::TRANSPARENT);
    draw();
    win::SetBkMode(dc, oldBk);
    win::SetROP2(dc, oldRop);
    win::SelectObject(dc, oldBrush);
    win::SelectObject(dc, oldPen);
    win::DeleteObject(pen);
}

}  // namespace pix
