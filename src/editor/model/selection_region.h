// The selection region: a rectangle of the icon whose pixels float over the
// image until they are fixed. It is lifted from the image (the Region tool)
// or brought in from outside (a paste, placed text), placed again at every
// move starting from snapshots of the image without it, and committed. The
// blinking outline and the dotted frame are painted over the canvas at paint
// time (PaintOverlay); nothing of them is ever written into a picture.
//
// Pixels of the planes are 0x00RRGGBB as a 32-bit pixel reads in memory
// (Blue, Green, Red, then a fourth byte that is written 0). A pixel is
// transparent when its image is black and its mask white.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/region_geometry.h"
#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix::editor {

using PixelGrid = pix::Grid<uint32_t>;

// The editing area as the region sees it: picImage, picMask and, for an icon
// with alpha, the alpha plane (null otherwise).
struct RegionPlanes {
    win::Bitmap* image = nullptr;
    win::Bitmap* mask = nullptr;
    pix::ByteGrid* alpha = nullptr;
};

struct PointF {
    float X = 0, Y = 0;
};

class SelectionRegion {
public:
    // ---- state
    bool RegionExists = false;
    bool RegionFloating = false;
    bool RegionChanged = false;
    bool RegionTransparent = false;
    bool RegionTransformed = false;
    bool TextRegionPending = false;
    bool RegionEdgeGrabbed = false;
    RectF RegionCanvasRect;
    RectF RegionPixelRect;
    PointF DragAnchor, DragOffset;
    DragLimits RegionDragLimits;
    // The region label (lblDispXY(2)).
    std::string Label;

    // ---- pictures: the region (w x h) and the image and mask without it
    PixelGrid ImageRegion, MaskRegion, ImageSnap, MaskSnap;
    pix::ByteGrid AlphaRegion;

    // ---- the blinking outline (Timer1, 300 ms while a region exists)
    bool TimerEnabled = false;
    int MarchingAntsPhase = 0;
    bool AntsInverted = false;  // the outline shows inverted
    static constexpr int kTimerInterval = 300;

    // The view the rectangles are measured in: zoom z, the icon's size and
    // the canvas's (z * icon size).
    void SetView(int32_t zoom, int32_t iconW, int32_t iconH);
    int32_t Zoom() const { return z_; }
    int32_t CanvasWidth() const { return z_ * iconW_; }
    int32_t CanvasHeight() const { return z_ * iconH_; }
    int32_t IconWidth() const { return iconW_; }
    int32_t IconHeight() const { return iconH_; }

    void RegionToPixels();
    // Orders the corners of the canvas rectangle; true when it had to swap.
    bool NormalizeRegion();
    void ShowRegionStatus();
    void SetDragAnchor(float x, float y);
    void ComputeRegionDragLimits();
    // Both rectangles for a w x h picture with its top-left at icon pixel (x, y).
    void RegionFromPicture(int32_t w, int32_t h, int32_t x, int32_t y);

    // Lifts the opaque pixels of RegionPixelRect into the region pictures,
    // makes the snapshots (the rectangle transparent), sets the drag limits
    // and the anchor and starts the timer. The image itself is not changed.
    void CaptureRegion(RegionPlanes& planes);
    // Image and mask = snapshots with the region drawn at its place.
    void PlaceRegionPixels(RegionPlanes& planes);
    // Brings in a floating region (a paste, placed text) at icon pixel
    // (x, y): the pictures given, the snapshots of the image as it is, placed.
    void PlaceFloating(RegionPlanes& planes, PixelGrid image, PixelGrid mask, int32_t x, int32_t y,
                       bool transparent);
    // Fixes the region: writes a lifted region's alpha at its place. Answers
    // whether the region changed, that is whether an undo snapshot is due;
    // the caller takes it after this call, so the snapshot holds the alpha.
    bool CommitRegion(RegionPlanes& planes);
    // A lifted region's alpha back into the alpha plane at its place.
    void WriteBackAlpha(RegionPlanes& planes);
    // Forgets the region (ResetSelectionState's part): flags and rectangles.
    void Reset();

    // One tick of Timer1; false when the timer switched itself off.
    bool Timer1Tick();

    // Paints the dotted frame (while a region exists or is being drawn) and
    // the blinking outline over the canvas image in `dc`.
    void PaintOverlay(win::HDC dc, bool drawing) const;

private:
    int32_t z_ = 1, iconW_ = 0, iconH_ = 0;
};

// Pixel access of 32-bpp bitmaps as 0x00RRGGBB.
uint32_t PixelAt(const win::Bitmap& b, int32_t x, int32_t y);
void PutPixel(win::Bitmap& b, int32_t x, int32_t y, uint32_t rgb);
// A 32-bpp bitmap of w x h (top row first), black.
std::unique_ptr<win::Bitmap> NewBitmap32(int32_t w, int32_t h);
// A whole 32-bpp bitmap as a grid and back (same size).
PixelGrid GridFromBitmap(const win::Bitmap& b);
void GridToBitmap(const PixelGrid& g, win::Bitmap& b);

// The picture a copy of the region puts on the clipboard (rows of Blue,
// Green, Red, 0): its opaque pixels in their colours, its transparent ones
// in the screen grey.
std::vector<uint8_t> RegionCopyPicture(const PixelGrid& image, const PixelGrid& mask);
// The picture a copy with alpha effects puts on the clipboard (rows of
// Blue, Green, Red, 0): each colour of the image blended with its alpha
// over `background` (0x00RRGGBB), rounded. Where the AND mask is not black
// the pixel is transparent whatever its alpha says, so it shows the
// background. Empty when the sizes differ.
std::vector<uint8_t> AlphaBlendedPicture(const win::Bitmap& image, const win::Bitmap& mask, const pix::ByteGrid& alpha,
                                         uint32_t background);

// Overlay drawing in invert mode with a dotted pen: the rubber bands of the
// shape tools and the region frame. Twice with the same figure leaves the
// canvas as it was. Boxes include both corners.
void InvertDottedLine(win::HDC dc, int x1, int y1, int x2, int y2);
void InvertDottedBox(win::HDC dc, int x1, int y1, int x2, int y2);
void InvertDottedEllipse(win::HDC dc, float cx, float cy, float radius, float aspect);

// The bounding box (right and bottom excluded) of the ellipse a circle
// drawing with an aspect ratio (height / width) makes: the radius is the
// x radius when the aspect is below 1, else the y radius.
win::RECT CircleBox(float cx, float cy, float radius, float aspect);

}  // namespace pix::editor
