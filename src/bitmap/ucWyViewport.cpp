/*
 * Shows a bitmap, magnified by a whole factor, in a picture box with scroll bars around it.
 * ViewportResize runs the full path: LayoutScrollBars settles the bars and their ranges, the box
 * is placed, the position is brought into range and PaintVisiblePart draws. Bar events and
 * SetScrollValues only move the position and repaint. Positions and ranges count magnified pixels,
 * so dividing by mMagnify gives a source pixel. While mSettingBars is set, changes the code makes
 * to the bars do not come back in through Bar_Change or ViewportResize.
 */
#include "bitmap/ucWyViewport.h"

#include "platform/forms/syscolor.h"
#include "platform/vb.h"

using pix::forms::ScrollBar;

namespace {
// Sets a flag for the life of the scope.
struct FlagScope {
    // The earlier value is restored instead of false because scopes nest: ViewportCleanse can open
    // one inside that of LayoutScrollBars, and the outer one must stay in force.
    explicit FlagScope(bool& f) : flag(f), saved(f) { flag = true; }
    ~FlagScope() { flag = saved; }
    bool& flag;
    bool saved;
};
}  // namespace

ucWyViewport::ucWyViewport(pix::forms::Parent parent, const std::string& name)
    : UserControl(parent, name),
      picDisp(*this, "picDisp"),
      HsbDisp(*this, "HsbDisp", true),
      VsbDisp(*this, "VsbDisp", false),
      picJunction(*this, "picJunction") {
    int t = ScrollBar::Thickness();
    picJunction.MoveBox(0, 0, t, t);
    picJunction.SetBackColor(pix::forms::GetSysColor(pix::forms::COLOR_BTNFACE));
    picJunction.ZOrderFront();
    VsbDisp.ZOrderFront();
    HsbDisp.ZOrderFront();
    mViewportBackColor = pix::forms::GetSysColor(pix::forms::COLOR_APPWORKSPACE);
    SetBackColor(mViewportBackColor);
    picDisp.SetBorderStyle(0);
    picDisp.SetBackColor(mViewportBackColor);
    HsbDisp.SetVisible(false);
    VsbDisp.SetVisible(false);
    picJunction.SetVisible(false);
    // Parks the box just outside the visible area, where it covers -5 to 0 on both axes, until
    // there is a picture to show.
    picDisp.MoveBox(-5, -5, 5, 5);
    mMagnify = 1;

    // The handlers are attached last, so the set-up above cannot run them. Change and Scroll share
    // one handler, so dragging a bar repaints in the same way as a finished move.
    HsbDisp.Change = [this] { Bar_Change(); };
    HsbDisp.Scroll = [this] { Bar_Change(); };
    VsbDisp.Change = [this] { Bar_Change(); };
    VsbDisp.Scroll = [this] { Bar_Change(); };
    picDisp.MouseMove = [this](int b, int s, float x, float y) { picDisp_MouseMove(b, s, x, y); };
    picDisp.MouseUp = [this](int b, int s, float x, float y) { picDisp_MouseUp(b, s, x, y); };
    Resize = [this] { ViewportResize(); };
}

ucWyViewport::~ucWyViewport() {
    // Detached first so that a resize during teardown cannot reach ViewportResize and use the
    // bitmaps being released.
    Resize = nullptr;
    DIB.ClearUp();
    DIBtmp.ClearUp();
}

bool ucWyViewport::HasImage() const { return DIB.DIBhDIB() != nullptr && DIB.DIBWidth() > 0 && DIB.DIBHeight() > 0; }

void ucWyViewport::RaiseScroll() {
    if (Scroll) Scroll();
}

void ucWyViewport::GetScrollBarsVisible(bool& vVisible, bool& hVisible) const {
    vVisible = VsbDisp.Visible();
    hVisible = HsbDisp.Visible();
}

// Returns false, with the view emptied and the bars hidden, when there is no picture; the caller
// then has nothing to place or paint.
bool ucWyViewport::LayoutScrollBars() {
    if (!HasImage()) {
        FlagScope g(mSettingBars);
        HsbDisp.SetMax(0);
        VsbDisp.SetMax(0);
        // The ranges drop to 0 before ViewportCleanse, which goes through SetScrollValues and is
        // clamped to them.
        mScrollMaxH = mScrollMaxV = 0;
        ViewportCleanse();
        HsbDisp.SetVisible(false);
        VsbDisp.SetVisible(false);
        picJunction.SetVisible(false);
        picDisp.MoveBox(-5, -5, 5, 5);
        PaintViewportMargin();
        return false;
    }
    FlagScope g(mSettingBars);
    const int64_t cw = ScaleWidth(), ch = ScaleHeight();
    const int64_t mw = int64_t(DIB.DIBWidth()) * mMagnify, mh = int64_t(DIB.DIBHeight()) * mMagnify;
    const int vw = ScrollBar::Thickness(), hh = ScrollBar::Thickness();

    // The bars are decided together: one bar can make room short for the other.
    bool vShow = mh > ch - 2;
    // The 2 allows for the one-pixel margin on each side of the picture box.
    bool hShow = mw > cw - 2;
    if (vShow || hShow) {
        // Take a 190 by 300 picture in a 200 by 200 area with bars 17 thick. The width fits 198 at
        // first, but the vertical bar leaves 181, so the horizontal bar is needed too. The second
        // pass lets that bar count against the height in turn.
        for (int pass = 0; pass < 2; ++pass) {
            vShow = mh > ch - 2 - (hShow ? hh : 0);
            hShow = mw > cw - 2 - (vShow ? vw : 0);
        }
    }

    // The range is the magnified extent less the picture area; it is not
    // capped, so every part of a large magnified image can be reached.
    auto clampMax = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, 0), INT32_MAX)); };
    if (vShow) {
        VsbDisp.Move(static_cast<int>(cw - vw), 0, vw, static_cast<int>(hShow ? ch - hh : ch));
        // With 300 magnified rows, a height of 200 and a horizontal bar of 17, the range is 300 -
        // 183 + 2 = 119. The picture box is 181 high, and 119 + 181 reaches row 300 exactly.
        VsbDisp.SetMax(clampMax(hShow ? mh - (ch - hh) + 2 : mh - ch + 2));
        VsbDisp.SetVisible(true);
    } else {
        VsbDisp.SetMax(0);
        VsbDisp.SetVisible(false);
    }
    if (hShow) {
        HsbDisp.Move(0, static_cast<int>(ch - hh), static_cast<int>(vShow ? cw - vw : cw), hh);
        HsbDisp.SetMax(clampMax(vShow ? mw - (cw - vw) + 2 : mw - cw + 2));
        HsbDisp.SetVisible(true);
    } else {
        HsbDisp.SetMax(0);
        HsbDisp.SetVisible(false);
    }
    mScrollMaxV = VsbDisp.Visible() ? VsbDisp.Max() : 0;
    mScrollMaxH = HsbDisp.Visible() ? HsbDisp.Max() : 0;
    return true;
}

void ucWyViewport::ViewportResize() {
    // The bars are being changed by code further up the call chain, which finishes the layout
    // itself.
    if (mSettingBars) return;
    if (!LayoutScrollBars()) return;
    bool vVis, hVis;
    GetScrollBarsVisible(vVis, hVis);
    const int64_t cw = ScaleWidth(), ch = ScaleHeight();
    const int64_t mw = int64_t(DIB.DIBWidth()) * mMagnify, mh = int64_t(DIB.DIBHeight()) * mMagnify;
    const int64_t aw = cw - (vVis ? VsbDisp.Width() : 0);
    const int64_t ah = ch - (hVis ? HsbDisp.Height() : 0);
    // An axis too large for its space fills it, less the margin. One that fits takes its exact
    // magnified size and is centred: 100 pixels in 400 start at 150.
    int64_t pw = aw - 2, px = 1, ph = ah - 2, py = 1;
    if (aw - 2 >= mw) {
        pw = mw;
        px = (aw - mw) / 2;
    }
    if (ah - 2 >= mh) {
        ph = mh;
        py = (ah - mh) / 2;
    }
    picDisp.MoveBox(static_cast<int>(px), static_cast<int>(py), static_cast<int>(std::max<int64_t>(pw, 0)),
                    static_cast<int>(std::max<int64_t>(ph, 0)));
    {
        // The flag keeps SetValue from running Bar_Change, which would paint before both positions
        // are settled.
        FlagScope g(mSettingBars);
        if (hVis && HsbDisp.Value() != 0) {
            if (HsbDisp.Value() > HsbDisp.Max()) HsbDisp.SetValue(HsbDisp.Max());
            mScrollX = HsbDisp.Value();
        } else {
            mScrollX = 0;
        }
        if (vVis && VsbDisp.Value() != 0) {
            if (VsbDisp.Value() > VsbDisp.Max()) VsbDisp.SetValue(VsbDisp.Max());
            mScrollY = VsbDisp.Value();
        } else {
            mScrollY = 0;
        }
    }
    PaintVisiblePart();
    pix::forms::DoEvents();
    // The steps depend on the box's size, so they come after MoveBox.
    SetScrollSteps();
}

void ucWyViewport::SetScrollSteps() {
    auto steps = [this](ScrollBar& bar, int extent) {
        if (!bar.Visible()) return;
        // A box of up to 100 pixels pages by its own extent. A larger one pages by the greatest
        // multiple of mMagnify within 100, such as 96 at 8, so that paging moves by whole source
        // pixels.
        int large = extent <= 100 ? std::max(extent, 1) : mMagnify * (100 / std::max<int>(mMagnify, 1));
        bar.SetLargeChange(std::max(large, 1));
        bar.SetSmallChange(mMagnify);
    };
    steps(HsbDisp, picDisp.ScaleWidth());
    steps(VsbDisp, picDisp.ScaleHeight());
}

void ucWyViewport::PaintViewportMargin() {
    // The container's own background is the margin colour; nothing more
    // to draw around the picture box.
    SetBackColor(mViewportBackColor);
}

void ucWyViewport::PaintVisiblePart() {
    if (!HasImage() || mMagnify < 1) return;
    const int32_t m = mMagnify;
    const int32_t pw = picDisp.ScaleWidth(), ph = picDisp.ScaleHeight();
    PaintRect r;
    if (mScrollMaxH <= 0) {
        r.sx = 0;
        r.sw = DIB.DIBWidth();
        r.dx = 0;
        r.dw = pw;
    } else {
        // At magnification 4, a position of 10 starts at source pixel 2 and draws from -2, so the
        // part of that pixel already scrolled past falls outside the box.
        r.sx = mScrollX / m;
        r.sw = pw / m;
        r.dx = -(mScrollX % m);
        r.dw = m * (pw / m);
    }
    if (mScrollMaxV <= 0) {
        r.sy = 0;
        r.sh = DIB.DIBHeight();
        r.dy = 0;
        r.dh = ph;
    } else {
        r.sy = mScrollY / m;
        r.sh = ph / m;
        r.dy = -(mScrollY % m);
        r.dh = m * (ph / m);
    }
    mPaint = r;
    PaintViewportMargin();
    DIB.StretchPaintFromDIBToPic(DIB, picDisp.Surface(), false, r.dx, r.dy, r.dw, r.dh, r.sx, r.sy, r.sw, r.sh);
    picDisp.Surface().PersistDrawing();
    picDisp.Refresh();
    bool vVis, hVis;
    GetScrollBarsVisible(vVis, hVis);
    // The small square covers the corner where the two bars meet, so it is needed only when both
    // are shown.
    if (vVis && hVis) {
        picJunction.Move(HsbDisp.Left() + HsbDisp.Width(), VsbDisp.Top() + VsbDisp.Height());
        picJunction.SetVisible(true);
        picJunction.ZOrderFront();
    } else {
        picJunction.SetVisible(false);
    }
}

void ucWyViewport::Bar_Change() {
    if (mSettingBars) return;
    auto snap = [this](ScrollBar& bar) {
        if (mMagnify <= 1) return;
        int32_t v = bar.Value();
        // Rounds to the nearest multiple of mMagnify: at 4, a value of 10 goes to 8 and 11 goes to
        // 12. The result is then held to Max, which need not be a multiple itself.
        int32_t s = v / mMagnify * mMagnify;
        if (v % mMagnify > mMagnify / 2) s += mMagnify;
        if (s > bar.Max()) s = bar.Max();
        if (s != v) {
            FlagScope g(mSettingBars);
            bar.SetValue(s);
        }
    };
    snap(HsbDisp);
    snap(VsbDisp);
    // The bars already hold these values, so they are not moved again.
    SetScrollValues(HsbDisp.Value(), VsbDisp.Value(), false);
}

// Out-of-range positions are clamped to the limits LayoutScrollBars last stored. Scroll is raised
// after painting, so a listener finds the new position already in place and drawn.
void ucWyViewport::SetScrollValues(int32_t inXpos, int32_t inYpos, bool inMoveBarButton) {
    mScrollX = std::clamp(inXpos, 0, std::max(mScrollMaxH, 0));
    mScrollY = std::clamp(inYpos, 0, std::max(mScrollMaxV, 0));
    PaintVisiblePart();
    if (inMoveBarButton) SyncScrollBars();
    RaiseScroll();
}

void ucWyViewport::SyncScrollBars() {
    FlagScope g(mSettingBars);
    HsbDisp.SetValue(mScrollX < HsbDisp.Max() ? mScrollX : HsbDisp.Max());
    VsbDisp.SetValue(mScrollY < VsbDisp.Max() ? mScrollY : VsbDisp.Max());
}

void ucWyViewport::ViewportCleanse() {
    DIBtmp.ClearUp();
    picDisp.Surface().ClearPicture();
    picDisp.Refresh();
    RaiseScroll();
    // The magnification returns to 1 before the position is reset, and the Scroll callback can run
    // a second time through SetScrollValues if anything was still scrolled.
    mMagnify = 1;
    // A bar whose range was just dropped reads 0 already; the position kept
    // here returns to 0 as well.
    if (HsbDisp.Value() != 0 || VsbDisp.Value() != 0 || mScrollX != 0 || mScrollY != 0) {
        FlagScope g(mSettingBars);
        SetScrollValues(0, 0, true);
    }
}

void ucWyViewport::GetScrollValues(int32_t& inXpos, int32_t& inYpos) const {
    inXpos = mScrollX;
    inYpos = mScrollY;
}

// Each axis is judged alone: the magnified size where it exceeds the control, otherwise the size
// of the picture box.
void ucWyViewport::GetLogicalSizeInfo(int32_t& inW, int32_t& inH) const {
    int64_t mw = int64_t(DIB.DIBWidth()) * mMagnify, mh = int64_t(DIB.DIBHeight()) * mMagnify;
    inW = mw > ScaleWidth() ? static_cast<int32_t>(std::min<int64_t>(mw, INT32_MAX)) : picDisp.ScaleWidth();
    inH = mh > ScaleHeight() ? static_cast<int32_t>(std::min<int64_t>(mh, INT32_MAX)) : picDisp.ScaleHeight();
}

void ucWyViewport::GetVisibleStartInfo(int32_t& x1, int32_t& y1) const {
    // Keeps the divisions below from dividing by zero.
    int32_t m = std::max<int32_t>(mMagnify, 1);
    x1 = mScrollX / m;
    y1 = mScrollY / m;
}

void ucWyViewport::GetVisibleInfo(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    int32_t m = std::max<int32_t>(mMagnify, 1);
    GetVisibleStartInfo(x1, y1);
    // The end is exclusive: at magnification 4, position 40 and a box 400 wide, x1 is 10, x2 is
    // 110 and the last pixel shown is 109.
    x2 = picDisp.Width() / m + x1;
    y2 = picDisp.Height() / m + y1;
}

void ucWyViewport::GetScrollMaxInfo(int32_t& inW, int32_t& inH) const {
    inW = mScrollMaxH;
    inH = mScrollMaxV;
}

void ucWyViewport::setCanvasOp(int32_t inOp) {
    mCanvasOp = inOp;
    ResetCanvasCursor();
    PaintVisiblePart();
}

void ucWyViewport::ResetCanvasCursor() {
    if (mCanvasOp == 0) picDisp.SetMousePointer(0);
}

void ucWyViewport::picDisp_MouseMove(int, int, float x, float y) {
    pix::forms::DoEvents();
    if (x >= 0 && x < picDisp.ScaleWidth() && y >= 0 && y < picDisp.ScaleHeight()) ResetCanvasCursor();
}

void ucWyViewport::picDisp_MouseUp(int button, int, float x, float y) {
    // Clicks are reported just for the right button, with reporting switched on and no canvas
    // operation active.
    if (mCanvasOp != 0 || button != pix::forms::vbRightButton || !mToReportRightClick) return;
    GetVisibleStartInfo(mVisibleStartX, mVisibleStartY);
    int32_t px = static_cast<int32_t>(vb::CLng(x));
    int32_t py = static_cast<int32_t>(vb::CLng(y));
    int32_t m = std::max<int32_t>(mMagnify, 1);
    int32_t color = static_cast<int32_t>(win::GetPixel(picDisp.hDC(), px, py));
    // At magnification 4 with the view starting at source column 10, a click at x = 9 reports 9 /
    // 4 + 10 = 12. The colour comes from the picture box, so it is the one drawn there and not one
    // read from the bitmap.
    if (NotifyClickData) NotifyClickData(2, px / m + mVisibleStartX, py / m + mVisibleStartY, color);
}
