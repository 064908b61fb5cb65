// Drawing with a one-pixel pen that inverts what it crosses (R2_NOT) and no
// fill, the DC's pen, brush and draw mode restored afterwards.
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
    draw();
    win::SetROP2(dc, oldRop);
    win::SelectObject(dc, oldBrush);
    win::SelectObject(dc, oldPen);
    win::DeleteObject(pen);
}

}  // namespace pix
