/*
 * Tracks a rectangular selection that the user draws, moves and resizes with the mouse, and turns
 * it into pixel rectangles. A first drag sets the two corners, and MouseUp accepts the region if
 * it is large enough; from then on a press resizes, moves, recentres or clears it. MouseMove keeps
 * the pointer shape up to date, and MouseDown relies on that shape to tell a resize from a move,
 * so moves must arrive before presses. Corners are kept as floats and rounded only for Frame,
 * SourceRect and the readout.
 */
#include "tools/crop_region.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/vb.h"

namespace pix::tools {

namespace {
float Sgn(float v) { return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); }
}  // namespace

// Edge zones are tested before the interior because they reach 2 pixels into it and 8 outside: a
// left edge at 100 reacts from 92 to 102. The zones leave out the corners, so a point exactly on a
// corner gives SizeAll.
void CropRegion::SetRegionPointer(float x, float y) {
    const float X1 = RegionX1, X2 = RegionX2, Y1 = RegionY1, Y2 = RegionY2;
    if (!RegionDrawn)
        pointer_ = RegionPointer::Cross;
    else if (X1 - 8 <= x && x <= X1 + 2 && Y1 + 1 <= y && y <= Y2 - 1)
        pointer_ = RegionPointer::SizeWE;
    else if (X2 - 2 <= x && x <= X2 + 8 && Y1 + 1 <= y && y <= Y2 - 1)
        pointer_ = RegionPointer::SizeWE;
    else if (Y1 - 8 <= y && y <= Y1 + 2 && X1 + 1 <= x && x <= X2 - 1)
        pointer_ = RegionPointer::SizeNS;
    else if (Y2 - 2 <= y && y <= Y2 + 8 && X1 + 1 <= x && x <= X2 - 1)
        pointer_ = RegionPointer::SizeNS;
    else if (X1 <= x && x <= X2 && Y1 <= y && y <= Y2)
        pointer_ = RegionPointer::SizeAll;
    else
        pointer_ = RegionPointer::Arrow;
}

void CropRegion::MouseDown(int button, float x, float y) {
    if (RegionDrawn) {
        // 0 means no edge, and MouseMove then moves none.
        DragEdge = 0;
        if (pointer_ == RegionPointer::SizeWE || pointer_ == RegionPointer::SizeNS) {
            // The edge whose band (4 outside, 8 inside) holds the press, left first.
            if (RegionX1 - 4 <= x && x <= RegionX1 + 8) {
                // Remembering the press position makes the edge follow the pointer's travel
                // instead of jumping to it. An edge at 100 pressed at 103 and dragged to 110 ends
                // at 107.
                DragEdge = 1, LastDragPos = x;
            } else if (RegionX2 - 4 <= x && x <= RegionX2 + 8) {
                DragEdge = 2, LastDragPos = x;
            } else if (RegionY1 - 4 <= y && y <= RegionY1 + 8) {
                DragEdge = 3, LastDragPos = y;
            } else if (RegionY2 - 4 <= y && y <= RegionY2 + 8) {
                DragEdge = 4, LastDragPos = y;
            }
            EdgeDragging = true;
            return;
        }
    }
    MouseHeld = true;
    if (!RegionDrawn) {
        RegionX1 = RegionX2 = x;
        RegionY1 = RegionY2 = y;
        UpdateReadout();
    } else if (RegionX1 <= x && x <= RegionX2 && RegionY1 <= y && y <= RegionY2) {
        // Stores the distance from the pointer to the region's corner, which MouseMove adds back.
        // A corner at 50 grabbed at 60 gives -10, so moving to 75 puts it at 65.
        GrabOffsetX = MoveOriginX - x;
        GrabOffsetY = MoveOriginY - y;
    } else if (button == kRight) {
        MoveRegionTo(x, y);
    } else {
        Clear();
    }
}

void CropRegion::MouseMove(int /*button*/, bool shiftState, float x, float y) {
    // Positions outside the client area are ignored, so a drag holds its last inside position.
    if (x < 0 || x >= ClientWidth || y < 0 || y >= ClientHeight) return;
    SetRegionPointer(x, y);
    if (EdgeDragging) {
        switch (DragEdge) {
            case 1: RegionX1 += x - LastDragPos, LastDragPos = x; break;
            case 2: RegionX2 += x - LastDragPos, LastDragPos = x; break;
            case 3: RegionY1 += y - LastDragPos, LastDragPos = y; break;
            case 4: RegionY2 += y - LastDragPos, LastDragPos = y; break;
            default: break;
        }
        UpdateReadout();
        return;
    }
    if (!MouseHeld) return;
    if (RegionDrawn) {
        // The size is taken before the corners change, so moving never resizes the region. With a
        // client width of 200 and w = 50, the left side stops at 149 and the right side at 199,
        // the last pixel.
        const float w = RegionX2 - RegionX1, h = RegionY2 - RegionY1;
        MoveOriginX = GrabOffsetX + x;
        MoveOriginY = GrabOffsetY + y;
        if (MoveOriginX < 0)
            MoveOriginX = 0;
        else if (MoveOriginX + w > ClientWidth - 1)
            MoveOriginX = ClientWidth - 1 - w;
        if (MoveOriginY < 0)
            MoveOriginY = 0;
        else if (MoveOriginY + h > ClientHeight - 1)
            MoveOriginY = ClientHeight - 1 - h;
        RegionX1 = MoveOriginX, RegionY1 = MoveOriginY;
        RegionX2 = RegionX1 + w, RegionY2 = RegionY1 + h;
    } else {
        RegionX2 = x, RegionY2 = y;
        if (shiftState) SquareRegion();
    }
    UpdateReadout();
}

void CropRegion::MouseUp() {
    MouseHeld = false;
    if (EdgeDragging) {
        EdgeDragging = false;
        // Resizing may have moved the upper-left corner, and the next grab measures from this
        // origin.
        SetRegionStart(RegionX1, RegionY1);
    }
    // A plain click or a drag of one pixel leaves no region; the next press starts over. The
    // RegionDrawn test keeps finished regions out of this block.
    if (std::fabs(RegionX2 - RegionX1) > 1 && std::fabs(RegionY2 - RegionY1) > 1 && !RegionDrawn) {
        RegionDrawn = true;
        // Must precede SetRegionStart, which needs the upper-left corner even if the user drew
        // upwards or to the left.
        NormalizeRegion();
        SetRegionStart(RegionX1, RegionY1);
    }
}

void CropRegion::ClickBase() {
    if (RegionDrawn) Clear();
}

void CropRegion::Clear() {
    MouseHeld = RegionDrawn = EdgeDragging = false;
    RegionX1 = RegionY1 = RegionX2 = RegionY2 = 0;
    readout_.clear();
}

// Corners can be reversed while drawing, or after an edge was dragged past the opposite one. The
// swap works on local copies, so the drag in progress is not disturbed.
PixelRect CropRegion::Frame() const {
    int32_t a = vb::CInt32(RegionX1), b = vb::CInt32(RegionX2), c = vb::CInt32(RegionY1), d = vb::CInt32(RegionY2);
    if (RegionX1 > RegionX2) std::swap(a, b);
    if (RegionY1 > RegionY2) std::swap(c, d);
    return {a, c, std::min(b, ClientWidth - 1), std::min(d, ClientHeight - 1)};
}

void CropRegion::UpdateReadout() {
    int32_t a = vb::CInt32(RegionX1), b = vb::CInt32(RegionX2), c = vb::CInt32(RegionY1), d = vb::CInt32(RegionY2);
    if (RegionX1 > RegionX2) std::swap(a, b);
    if (RegionY1 > RegionY2) std::swap(c, d);
    // Both ends count: 10 to 19 is 10 pixels wide. Below two pixels either way, the previous text
    // stays.
    const int32_t W = b - a + 1, H = d - c + 1;
    if (W > 1 && H > 1)
        readout_ = "Region:     Start  [ " + std::to_string(a) + ",  " + std::to_string(c) + " ]" +
                   "      W = " + std::to_string(W) + "   H = " + std::to_string(H);
}

// The first corner stays fixed and the longer side wins: a drag of 30 right and 20 up becomes 30
// right and 30 up. A side of zero length stays zero, because Sgn gives 0.
void CropRegion::SquareRegion() {
    const float dx = std::fabs(RegionX2 - RegionX1), dy = std::fabs(RegionY2 - RegionY1);
    const float side = dx > dy ? dx : dy;
    RegionX2 = RegionX1 + Sgn(RegionX2 - RegionX1) * side;
    RegionY2 = RegionY1 + Sgn(RegionY2 - RegionY1) * side;
}

void CropRegion::MoveRegionTo(float x, float y) {
    const float hw = static_cast<float>(vb::Fix((RegionX2 - RegionX1) / 2.0));
    const float hh = static_cast<float>(vb::Fix((RegionY2 - RegionY1) / 2.0));
    // Keeps the centre at least half a region from each border. With a client width of 200 and a
    // region from 50 to 90, a click at 5 is moved to 20, and the region shifts by -50 to 0..40.
    // For a region wider than the client area the lower bound wins, which puts its left side at 0.
    x = std::max(std::min(x, ClientWidth - 1 - hw), hw);
    y = std::max(std::min(y, ClientHeight - 1 - hh), hh);
    const float dx = static_cast<float>(vb::Round(x - RegionX1 - hw));
    const float dy = static_cast<float>(vb::Round(y - RegionY1 - hh));
    RegionX1 += dx, RegionX2 += dx, RegionY1 += dy, RegionY2 += dy;
    SetRegionStart(RegionX1, RegionY1);
    UpdateReadout();
}

// Called whenever the corner changes outside a move drag, so that MoveOriginX and MoveOriginY
// match the region before the next grab.
void CropRegion::SetRegionStart(float x, float y) {
    MoveOriginX = x, MoveOriginY = y;
    GrabOffsetX = GrabOffsetY = 0;
}

void CropRegion::NormalizeRegion() {
    if (RegionX1 > RegionX2) std::swap(RegionX1, RegionX2);
    if (RegionY1 > RegionY2) std::swap(RegionY1, RegionY2);
}

PixelRect CropRegion::SourceRect() const {
    // The region's corners rounded as Import takes them, then cut to the
    // picture: nothing outside the picture is read.
    int32_t a = vb::CInt32(RegionX1), b = vb::CInt32(RegionX2), c = vb::CInt32(RegionY1), d = vb::CInt32(RegionY2);
    if (a > b) std::swap(a, b);
    if (c > d) std::swap(c, d);
    PixelRect r{std::max(a, 0), std::max(c, 0), std::min(b, ClientWidth - 1), std::min(d, ClientHeight - 1)};
    // A region wholly outside the picture gives an empty rectangle: with inclusive edges, -1 - 0 +
    // 1 is a width of 0.
    if (r.right < r.left || r.bottom < r.top) return {0, 0, -1, -1};
    return r;
}

}  // namespace pix::tools
