// A picture box without a window: the drawing surface that the program's
// windows show. It has an inner (client) size in pixels and a border; what
// is drawn goes to its image layer, and becomes its persistent picture only
// when made so. The widget that shows it lives with the window layer.
//
// The two layers, as the program's windows use them:
//  - the image (`Image()`, drawn on through `hDC()`): the current drawing
//    surface, a 32-bpp bitmap of the inner size;
//  - the picture (`Picture()`): a bitmap the box keeps and shows under any
//    drawing. Clearing the box (`ClearPicture()`) drops the picture and
//    repaints the image with the back colour; persisting the drawing
//    (`PersistDrawing()`) makes a copy of the image the picture; `Cls()`
//    repaints the image with the back colour and then the picture.
// Sizes are pixels; the outer size adds the border on each side (2 pixels a
// side for a fixed single border, none without border).
#pragma once

#include <functional>
#include <string>

#include "platform/gdi.h"

namespace pix {

class PictureBox {
public:
    PictureBox();
    virtual ~PictureBox();
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    std::string Name;

    // ---- sizes
    // Inner drawing area in pixels (the box's ScaleWidth x ScaleHeight). The
    // image keeps its pixels at the top left; new area takes the back colour.
    void SetInnerSize(int width, int height);
    int ScaleWidth() const;
    int ScaleHeight() const;
    // Outer size (inner size plus the border on both sides).
    int Width() const;
    int Height() const;
    void SetWidth(int outerWidth);
    void SetHeight(int outerHeight);
    void SetOuterSize(int outerWidth, int outerHeight);
    // Border pixels on each side for the current BorderStyle.
    int BorderWidth() const;
    // Position in the container (pixels); kept for the window layer.
    int Left = 0;
    int Top = 0;

    // ---- layers
    // The device context of the drawing surface (32 bpp, BottomUp false).
    win::HDC hDC();
    // The current drawing surface (owned by the box, selected into hDC()).
    win::HBITMAP Image() const;
    // The persistent picture: a bitmap handle owned by the box, or null.
    win::HBITMAP Picture() const;
    // Makes a copy of `bmp` the persistent picture (null clears it) and
    // repaints the image with the back colour and the picture; the surface
    // is resized to the picture only when AutoSize is on.
    void SetPicture(win::HBITMAP bmp);
    // Picture = nothing: the box is cleared.
    void ClearPicture();
    // Picture = Image: the current drawing becomes the persistent picture.
    void PersistDrawing();
    // Repaints the image with the back colour and the picture; CurrentX/Y go to 0.
    void Cls();
    // Sets the back colour and clears the drawing to it (as Cls).
    void SetBackColor(win::COLORREF color);
    // Shows the drawing now wherever a window shows the box (nothing for a
    // box no window shows): long work that draws progress calls it instead
    // of letting all waiting events run.
    void Refresh();
    // Set by the window that shows the box.
    std::function<void()> OnRefresh;

    // ---- drawing with the box's current colours and modes
    void PSet(int x, int y, win::COLORREF color);
    void PSet(int x, int y) { PSet(x, y, ForeColor); }
    win::COLORREF Point(int x, int y);
    // A line from (x1, y1) to (x2, y2) in DrawWidth, DrawStyle and DrawMode,
    // its end point left out as the device draws lines; with `box` the
    // rectangle of the two corners (both included), filled with the line's
    // colour when `fill`, else as FillStyle and FillColor say. CurrentX/Y
    // become (x2, y2).
    void Line(int x1, int y1, int x2, int y2, win::COLORREF color, bool box = false, bool fill = false);
    // Draws text at (CurrentX, CurrentY) in ForeColor; the next line starts
    // below it at CurrentX 0.
    void Print(const std::string& text);
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);

    bool AutoSize = false;
    bool AutoRedraw = true;
    int BorderStyle = 0;  // 0 none, 1 fixed single
    bool Visible = true;
    bool Enabled = true;
    win::COLORREF BackColor = 0xFFFFFF;
    win::COLORREF ForeColor = 0;
    win::COLORREF FillColor = 0;
    int FillStyle = 1;  // 0 solid, 1 transparent, 2.. hatches
    int DrawMode = win::R2_COPYPEN;
    int DrawWidth = 1;
    int DrawStyle = win::PS_SOLID;
    bool FontTransparent = true;
    win::LOGFONT Font = DefaultFont();
    int CurrentX = 0;
    int CurrentY = 0;

    static win::LOGFONT DefaultFont();

protected:
    struct State;
    State* s_;
};

}  // namespace pix
