// A scrolling view of a bitmap at a whole-number magnification: the visible
// part of `DIB` is stretched onto a picture box, scroll bars appear only when
// the magnified image does not fit, and a right click on the image reports
// the image pixel and its colour on screen.
#pragma once

#include <cstdint>
#include <functional>

#include "bitmap/clsWyDIB.h"
#include "platform/forms/forms.h"

class ucWyViewport : public pix::forms::UserControl {
public:
    ucWyViewport(pix::forms::Parent parent, const std::string& name);
    ~ucWyViewport() override;

    // The bitmap shown; the container fills it and calls ViewportResize.
    clsWyDIB DIB;
    clsWyDIB DIBtmp;

    void ViewportResize();
    win::COLORREF ViewportBackColor() const { return mViewportBackColor; }
    void ViewportPicPaint() { PaintVisiblePart(); }
    void GetScrollValues(int32_t& inXpos, int32_t& inYpos) const;
    void setToReportRightClick(bool inVal) { mToReportRightClick = inVal; }
    void SetScrollValues(int32_t inXpos, int32_t inYpos, bool inMoveBarButton = true);
    void ViewportCleanse();
    void GetLogicalSizeInfo(int32_t& inW, int32_t& inH) const;
    void GetVisibleStartInfo(int32_t& x1, int32_t& y1) const;
    void GetVisibleInfo(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;
    void GetScrollMaxInfo(int32_t& inW, int32_t& inH) const;
    int32_t CanvasOp() const { return mCanvasOp; }
    void setCanvasOp(int32_t inOp);
    int16_t Magnify() const { return mMagnify; }
    void setMagnify(int16_t inVal) { mMagnify = inVal; }
    void setToReportRightClickDataInScrollMode(bool inVal) { mToReportRightClickDataInScrollMode = inVal; }

    // Events.
    std::function<void()> Scroll;
    std::function<void(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor)> NotifyClickData;

    // Constituent controls (named for the test driver).
    pix::forms::PictureBoxControl picDisp;
    pix::forms::ScrollBar HsbDisp;
    pix::forms::ScrollBar VsbDisp;
    pix::forms::PictureBoxControl picJunction;
    pix::forms::Timer TimerInitialBrink{"TimerInitialBrink", 200};

    // The paint rectangle last used (for tests).
    struct PaintRect {
        int32_t dx = 0, dy = 0, dw = 0, dh = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    };
    const PaintRect& LastPaint() const { return mPaint; }

private:
    bool HasImage() const;
    void PaintViewportMargin();
    void PaintVisiblePart();
    bool LayoutScrollBars();
    void SetScrollSteps();
    void SyncScrollBars();
    void GetScrollBarsVisible(bool& vVisible, bool& hVisible) const;
    void ResetCanvasCursor();
    void Bar_Change();
    void RaiseScroll();

    void picDisp_MouseMove(int button, int shift, float x, float y);
    void picDisp_MouseUp(int button, int shift, float x, float y);

    bool mToReportRightClick = false;
    int16_t mMagnify = 1;
    int32_t mVisibleStartX = 0, mVisibleStartY = 0;
    PaintRect mPaint;
    int32_t mScrollX = 0, mScrollY = 0;
    int32_t mScrollMaxH = 0, mScrollMaxV = 0;
    int32_t mCanvasOp = 0;
    bool mToReportRightClickDataInScrollMode = false;
    win::COLORREF mViewportBackColor = 0;
    bool mSettingBars = false;
};
