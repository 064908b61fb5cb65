// A picture box without a window: the drawing surface that the program's
// windows show. It has an inner (client) size in pixels and a border; what
// is drawn goes to its image layer, and becomes its persistent picture only
// when made so. The widget that shows it lives with the window layer.
#pragma once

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

    // Inner drawing area in pixels (the box's ScaleWidth x ScaleHeight).
    void SetInnerSize(int width, int height);
    int ScaleWidth() const;
    int ScaleHeight() const;

    // The device context of the drawing surface (32 bpp, BottomUp false).
    win::HDC hDC();
    // The persistent picture: a bitmap handle owned by the box, or null.
    win::HBITMAP Picture() const;
    // Makes a copy of `bmp` the persistent picture (null clears it); the
    // surface is resized to it only when AutoSize is on.
    void SetPicture(win::HBITMAP bmp);

    bool AutoSize = false;
    bool AutoRedraw = true;
    int BorderStyle = 0;  // 0 none, 1 fixed single
    win::COLORREF BackColor = 0xFFFFFF;
    win::COLORREF ForeColor = 0;

protected:
    struct State;
    State* s_;
};

}  // namespace pix
