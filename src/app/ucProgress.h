// A horizontal progress bar: the done part from the left in ForeColor, the
// rest in BackColor. It keeps two solid brushes, made again only when a
// colour changes, and repaints only when the done width in pixels changes.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/forms/forms.h"
#include "platform/gdi.h"

class ucProgress : public pix::forms::UserControl {
public:
    // Loads with the designer's defaults: BorderStyle 1, BackColor
    // &HC0C0C0, ForeColor &HC0, Max 100, Enabled, value 0.
    ucProgress(pix::forms::Parent parent, const std::string& name);
    ~ucProgress() override;

    int32_t BorderStyle() const { return mBorderStyle; }
    void setBorderStyle(int32_t v);  // 0 none, 1 static edge, 2 sunken edge; others ignored
    win::COLORREF BackColor() const { return mBackColor; }
    void setBackColor(win::COLORREF v);
    win::COLORREF ForeColor() const { return mForeColor; }
    void setForeColor(win::COLORREF v);
    bool EnabledState() const { return Enabled(); }
    int32_t Max() const { return mMax; }
    void setMax(int32_t v);  // 0 or less becomes 1; no repaint
    int32_t value() const { return mValue; }
    void setValue(int32_t v);

    // Resize: call after moving or sizing the control (the window's
    // Resize handler docks it).
    void UserControl_Resize();

    // The bar's drawing area (inside the edge), pixels.
    int ScaleWidth() const { return picBar.ScaleWidth(); }
    int ScaleHeight() const { return picBar.ScaleHeight(); }
    // The surface the bar is painted on.
    pix::forms::PictureBoxControl picBar;

    // For tests: the done width last computed and how often it painted.
    int32_t DoneWidth() const { return mDoneWidth; }
    int PaintCount() const { return mPaintCount; }

private:
    void ApplyBorder();
    int EdgeWidth() const { return mBorderStyle == 0 ? 0 : mBorderStyle == 1 ? 1 : 2; }
    void ComputeDoneWidth();
    void ComputeRects();
    void Paint();
    void MakeBrush(win::HBRUSH& brush, win::COLORREF color);

    int32_t mBorderStyle = 1;
    win::COLORREF mBackColor = 0xC0C0C0;
    win::COLORREF mForeColor = 0xC0;
    int32_t mMax = 100;
    int32_t mValue = 0;
    win::RECT mDoneRect{}, mRestRect{};
    int32_t mDoneWidth = 0;
    int32_t mPaintedWidth = -1;
    win::HBRUSH mDoneBrush = nullptr;
    win::HBRUSH mRestBrush = nullptr;
    int mPaintCount = 0;
};
