#include "app/ucProgress.h"

#include "platform/forms/syscolor.h"
#include "platform/vb.h"

ucProgress::ucProgress(pix::forms::Parent parent, const std::string& name) : PictureBoxControl(parent, name) {
    ApplyBorder();
    MakeBrush(mRestBrush, mBackColor);
    MakeBrush(mDoneBrush, mForeColor);
    MouseMove = [this](int, int, float, float) {
        if (mNotifyMouseMove && NotifyProgressMouseMove) NotifyProgressMouseMove();
    };
    UserControl_Resize();
}

ucProgress::~ucProgress() {
    if (mDoneBrush) win::DeleteObject(mDoneBrush);
    if (mRestBrush) win::DeleteObject(mRestBrush);
}

void ucProgress::MakeBrush(win::HBRUSH& brush, win::COLORREF color) {
    if (brush) win::DeleteObject(brush);
    brush = win::CreateSolidBrush(pix::forms::TranslateColor(color));
}

void ucProgress::ApplyBorder() {
    // The surface shows a sunken edge for both edged styles.
    int w = Width(), h = Height();
    Surface().BorderStyle = mBorderStyle == 0 ? 0 : 1;
    MoveBox(Left(), Top(), w, h);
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
    win::HDC dc = hDC();
    // Rectangles beyond the bar are cut to it: a value above Max fills it
    // all, a negative one leaves it all to the rest.
    win::RECT done = mDoneRect, rest = mRestRect;
    if (done.right > ScaleWidth()) done.right = ScaleWidth();
    if (rest.left < 0) rest.left = 0;
    if (done.right > done.left) win::FillRect(dc, done, mDoneBrush);
    if (rest.right > rest.left) win::FillRect(dc, rest, mRestBrush);
    mPaintedWidth = mDoneWidth;
    ++mPaintCount;
    Refresh();
}
