// Geometry of the selection region and the shape tools: canvas and icon
// rectangles, corner ordering, snapping to the pixel grid, squaring, the
// ellipse of a rectangle, the drag limits of a region and its label.
// z is the zoom: canvas pixels per icon pixel.
#pragma once

#include <cstdint>
#include <string>

namespace pix::editor {

struct RectF {
    float X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    bool operator==(const RectF&) const = default;
};

// Orders the corners; true when anything was swapped.
bool NormalizeCorners(RectF& r);

// The icon-pixel rectangle (both ends included) of a canvas rectangle.
// iconW x iconH is the icon's size, canvasW x canvasH the canvas's.
RectF RegionToPixels(const RectF& canvas, int32_t z, int32_t iconW, int32_t iconH, int32_t canvasW, int32_t canvasH);

// The region label: "Region: Start [3, 4]   W=10 H=12", or "" for a region
// under one pixel both ways or while an edge is dragged.
std::string RegionStatusText(const RectF& pixels, int32_t iconW, int32_t iconH, bool edgeGrabbed);

// Mode 1: the centre of the icon pixel under the point; mode 2: the nearest
// pixel corner. Other modes leave the value as it is.
float SnapToPixel(float v, int mode, int32_t z);

// Makes a rectangle square by its larger extent, kept inside the right and
// bottom bounds (then by the smaller extent); a side of extent 0 stays 0.
void ConstrainSquare(RectF& r, float rightBound, float bottomBound);

struct Ellipse {
    float CentreX = 0, CentreY = 0, Radius = 0, Aspect = 0;
};
// The horizontal extent |X2 - X1|; when it is not 0 also the ellipse (the
// radius of the longer axis and the aspect height / width).
float ComputeEllipse(float x1, float y1, float x2, float y2, Ellipse& out);

struct DragLimits {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const DragLimits&) const = default;
};
// Canvas limits for a w x h region's top-left corner on a wi x hi icon: a
// region wider than 8 keeps 8 columns on the icon, 5 to 8 keep 4, 4 or less
// stays inside (rows alike). Held in 32 bits: large pastes at large zooms fit.
DragLimits ComputeRegionDragLimits(int32_t w, int32_t h, int32_t wi, int32_t hi, int32_t z);

// The canvas rectangle of a w x h picture placed with its top-left corner at
// icon pixel (x, y).
RectF RegionFromPicture(int32_t w, int32_t h, int32_t x, int32_t y, int32_t z);

// A Single as plain decimal text ("5", "2.5").
std::string SingleText(float v);

}  // namespace pix::editor
