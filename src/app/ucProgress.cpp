#include "app/ucProgress.h"

#include "platform/forms/syscolor.h"
#include "platform/vb.h"

ucProgress::ucProgress(pix::forms::Parent parent, const std::string& name)
    : UserControl(parent, name), picBar(*this, "picBar") {
    picBar.SetBorderStyle(0);
    ApplyBorder();
    MakeBrush(mRestBrush, mBackColor);
    MakeBrush(mDoneBrush, mForeColor);
    Resize = [this] {
        ApplyBorder();
        UserControl_Resize();
    };
    UserControl_Resize();
}

ucProgress::~ucProgress() {
    Resize = nullptr;
    if (mDoneBrush) win::DeleteObject(mDoneBrush);
    if (mRestBrush) win::DeleteObject(mRestBrush);
}

void ucProgress::MakeBrush(win::HBRUSH& brush, win::COLORREF color) {
    if (brush) win::DeleteObject(brush);
    brush = win::CreateSolidBrush(pix::forms::TranslateColor(color));
}

void ucProgress::ApplyBorder() {
    // The edge is the control's own background around the bar: a thin grey
    // line for the static edge, a darker double line for the sunken one.
    int e = EdgeWidth();
    SetBackColor(mBorderStyle == 1 ? win::RGB(160, 160, 160) : win::RGB(105, 105, 105));
    picBar.MoveBox(e, e, std::max(0, Width() - 2 * e), std::max(0, Height() - 2 * e));
}

void ucProgress::setBorderStyle(int32_t v) {
    if (v < 0 || v > 2) return;  // any other value changes nothing
    mBorderStyle = v;
    ApplyBorder();
    ComputeDoneWidth();
    ComputeRects();
    Paint();
}

void ucProgress::setBackColor(win::COLORREF v) {
    mBackColor = v;
    MakeBrush(mRestBrush, v);
    Paint();
}

void ucProgress::setForeColor(win::COLORREF v) {
    mForeColor = v;
    MakeBrush(mDoneBrush, v);
    Paint();
}

void ucProgress::setMax(int32_t v) { mMax = v <= 0 ? 1 : v; }

void ucProgress::setValue(int32_t v) {
    mValue = v;
    ComputeDoneWidth();
    if (mDoneWidth != mPaintedWidth) {
        ComputeRects();
        Paint();
    }
}

void ucProgress::UserControl_Resize() {
    ComputeDoneWidth();
    ComputeRects();
    Paint();
}

void ucProgress::ComputeDoneWidth() {
    int64_t scaled = vb::CLng(static_cast<double>(ScaleWidth()) * mValue);
    int64_t w = scaled / mMax;  // truncated toward zero
    if (w > INT32_MAX) w = INT32_MAX;
    if (w < INT32_MIN) w = INT32_MIN;
    mDoneWidth = static_cast<int32_t>(w);
}

void ucProgress::ComputeRects() {
    mDoneRect = {0, 0, mDoneWidth, ScaleHeight()};
    mRestRect = {mDoneWidth, 0, ScaleWidth(), ScaleHeight()};
}

void ucProgress::Paint() {
    win::HDC dc = picBar.hDC();
    // Rectangles beyond the bar are cut to it: a value above Max fills it
    // all, a negative one leaves it all to the rest.
    win::RECT done = mDoneRect, rest = mRestRect;
    if (done.right > ScaleWidth()) done.right = ScaleWidth();
    if (rest.left < 0) rest.left = 0;
    if (done.right > done.left) win::FillRect(dc, done, mDoneBrush);
    if (rest.right > rest.left) win::FillRect(dc, rest, mRestBrush);
    mPaintedWidth = mDoneWidth;
    ++mPaintCount;
    picBar.Refresh();
}
