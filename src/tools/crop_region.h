// The crop region of the import-and-crop window: the rectangle the user
// draws, moves, resizes, squares and clears on the picture with the mouse,
// the pointer shape over the picture and the "Region:" readout. Positions
// are picture pixels; the picture's size bounds moves and clamps the frame.
// The frame itself is painted over the picture by the window (an overlay);
// this class only says where it is.
#pragma once

#include <cstdint>
#include <string>

namespace pix::tools {

enum class RegionPointer { Cross, SizeWE, SizeNS, SizeAll, Arrow };

// A rectangle of whole pixels, both corners inclusive.
struct PixelRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left + 1; }
    int32_t height() const { return bottom - top + 1; }
    bool operator==(const PixelRect&) const = default;
};

class CropRegion {
public:
    // Mouse buttons as the window reports them.
    static constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

    // The picture's size (the view's client size). Clears nothing.
    void SetPictureSize(int32_t width, int32_t height) { ClientWidth = width, ClientHeight = height; }

    void MouseDown(int button, float x, float y);
    // shiftState: any of Shift, Ctrl, Alt held squares a region being drawn.
    void MouseMove(int button, bool shiftState, float x, float y);
    void MouseUp();
    // A click on the frame around the picture: clears a region.
    void ClickBase();
    // Forgets the region (Open and the No answer of Import).
    void Clear();

    // The pointer the view shows now.
    RegionPointer Pointer() const { return pointer_; }
    // Whether a frame is shown, and where (cut at the picture's right and
    // bottom edges, as it is drawn).
    bool FrameShown() const { return RegionDrawn || (MouseHeld && !EdgeDragging); }
    PixelRect Frame() const;
    // The readout under the toolbar ("" when none).
    const std::string& Readout() const { return readout_; }

    // The rectangle Import takes: the region's corners rounded, cut to the
    // picture. Width or height 0 when nothing of it lies on the picture.
    PixelRect SourceRect() const;

    // State, named as the window's variables.
    float RegionX1 = 0, RegionY1 = 0, RegionX2 = 0, RegionY2 = 0;
    bool RegionDrawn = false;
    bool MouseHeld = false;
    bool EdgeDragging = false;
    int DragEdge = 0;  // 0 none, 1 left, 2 right, 3 top, 4 bottom
    float LastDragPos = 0;
    float MoveOriginX = 0, MoveOriginY = 0;
    float GrabOffsetX = 0, GrabOffsetY = 0;
    int32_t ClientWidth = 0, ClientHeight = 0;

private:
    void SetRegionPointer(float x, float y);
    void UpdateReadout();
    void SquareRegion();
    void MoveRegionTo(float x, float y);
    void SetRegionStart(float x, float y);
    void NormalizeRegion();

    RegionPointer pointer_ = RegionPointer::Cross;
    std::string readout_;
};

}  // namespace pix::tools
