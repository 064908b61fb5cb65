// Picture-box helpers of basWyMain.
#include "bitmap/basWyMain_picbox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bitmap/basWyMain.h"
#include "platform/vb.h"

namespace basWyMain {

namespace {

// Pi to eleven decimals; the sine and cosine taken from it are cut to single precision anyway.
constexpr double kPi = 3.14159265359;

// Red sits in the lowest byte and blue in the third: 0x00336699 gives r 153, g 102, b 51. Each
// mask drops the other channels before the division moves the value down; the top byte is ignored.
void SplitColour(win::COLORREF v, int& r, int& g, int& b) {
    r = static_cast<int>(v & 255);
    g = static_cast<int>((v & 0xFF00) / 256);
    b = static_cast<int>((v & 0xFF0000) / 65536);
}

// Rounding comes before the clamp, so the cast receives a whole number from 0 to 255.
int Clamp255(double v) { return static_cast<int>(std::clamp(vb::Round(v), 0.0, 255.0)); }

}  // namespace

// Outer minus inner size is the frame around the drawing area; adding it to the wanted inner size
// gives the outer size to set. A box 104 wide with an inner width of 100, asked for 50, is set to
// 54.
void ResetPicBox(pix::PictureBox& inBox, int32_t inWidth, int32_t inHeight) {
    inBox.ClearPicture();
    inBox.SetWidth(inBox.Width() - inBox.ScaleWidth() + inWidth);
    inBox.SetHeight(inBox.Height() - inBox.ScaleHeight() + inHeight);
}

void MatchPicBoxSize(pix::PictureBox& inSrc, pix::PictureBox& inDst) {
    ResetPicBox(inDst, inSrc.ScaleWidth(), inSrc.ScaleHeight());
}

void TilePicture(pix::PictureBox& inSrc, pix::PictureBox& inDst) {
    const int32_t sw = inSrc.ScaleWidth(), sh = inSrc.ScaleHeight();
    const int32_t dw = inDst.ScaleWidth(), dh = inDst.ScaleHeight();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // Tiles overlap by one pixel; a box of one pixel steps by one so that the
    // walk ends.
    const int32_t stepX = std::max(std::min(sw, dw) - 1, 1);
    const int32_t stepY = std::max(std::min(sh, dh) - 1, 1);
    // A source 8 wide over a destination 100 wide steps by 7: tiles start at 0, 7, 14 and so on,
    // and each later one overwrites the last column of the one before.
    for (int32_t x = 0; x <= dw - 1; x += stepX)
        for (int32_t y = 0; y <= dh - 1; y += stepY)
            win::BitBlt(inDst.hDC(), x, y, sw, sh, inSrc.hDC(), 0, 0, win::SRCCOPY);
}

void DrawChequerPattern(pix::PictureBox& inBox, int32_t inCellSize, win::COLORREF inColor,
                        win::COLORREF inBackColor) {
    const int32_t w = inBox.ScaleWidth(), h = inBox.ScaleHeight();
    inBox.ClearPicture();
    inBox.SetBackColor(inBackColor);
    // A cell size below 1 leaves the plain background; with 0 the loops would not advance.
    if (inCellSize >= 1) {
        int32_t row = 0;
        for (int32_t top = 0; top < h; top += inCellSize, ++row) {
            int32_t col = 0;
            for (int32_t left = 0; left < w; left += inCellSize, ++col) {
                if ((row + col) % 2 != 0) continue;
                // The minimum cuts cells at the right and bottom edges: with width 20 and cell
                // size 8 the third column covers x 16 to 19.
                for (int32_t y = top; y < std::min(top + inCellSize, h); ++y)
                    for (int32_t x = left; x < std::min(left + inCellSize, w); ++x)
                        win::SetPixelV(inBox.hDC(), x, y, inColor);
            }
        }
    }
    inBox.PersistDrawing();
}

// Works backwards: each canvas pixel looks up the source point that lands on it, so the turned
// picture has no gaps. inColor fills what the source does not cover, and trimming takes that same
// colour for empty. inKeepSize has an effect only together with inTrim. When inSrc has no picture,
// the other boxes stay untouched.
void RotatePicture(pix::PictureBox& inSrc, pix::PictureBox& inDst, pix::PictureBox& inWork, int32_t inAngle,
                   bool inTrim, bool inSmooth, bool inKeepColor, win::COLORREF inColor, bool inKeepSize) {
    if (inSrc.Picture() == nullptr) return;
    inWork.ClearPicture();
    inDst.ClearPicture();

    const int32_t W = inSrc.ScaleWidth(), H = inSrc.ScaleHeight();
    // The canvas side is the source's diagonal plus 2, so the picture fits at any angle: 40 x 30
    // gives 52. The squares are taken in double so that they cannot overflow an int.
    const int32_t c = static_cast<int32_t>(vb::CLng(std::sqrt(double(H) * H + double(W) * W) + 2));
    ResetPicBox(inWork, c, c);
    const int32_t W1 = W - 1, H1 = H - 1;
    const int32_t cxs = W / 2, cys = H / 2, cxw = c / 2, cyw = c / 2;
    const float cosA = static_cast<float>(std::cos(kPi / 180 * inAngle));
    const float sinA = static_cast<float>(std::sin(inAngle * kPi / 180));
    win::HDC src = inSrc.hDC(), work = inWork.hDC();

    for (int32_t y = 0; y < c; ++y)
        for (int32_t x = 0; x < c; ++x) {
            const int32_t dx = x - cxw, dy = y - cyw;
            // The offset from the canvas centre is turned and applied to the source centre. At 90
            // degrees a pixel 10 to the right of the canvas centre samples 10 below the source
            // centre.
            const float sx = static_cast<float>(double(cosA) * dx - double(sinA) * dy + cxs);
            const float sy = static_cast<float>(double(sinA) * dx + double(cosA) * dy + cys);
            const int32_t ix = static_cast<int32_t>(vb::CLng(sx)), iy = static_cast<int32_t>(vb::CLng(sy));
            // The nearest source pixel decides what is inside, so a point up to half a pixel
            // beyond the edge still counts; that is why the blend clamps its base pixel and
            // weights.
            if (ix < 0 || ix > W1 || iy < 0 || iy > H1) {
                win::SetPixelV(work, x, y, inColor);
                continue;
            }
            const win::COLORREF v = win::GetPixel(src, ix, iy);
            // Tested before smoothing, so a pixel of this colour stays exact, though it may still
            // enter a neighbour's blend.
            if (inKeepColor && v == inColor) {
                win::SetPixelV(work, x, y, inColor);
                continue;
            }
            if (!inSmooth) {
                win::SetPixelV(work, x, y, v);
                continue;
            }
            // Bilinear blend from the pixel at the integer part of the sample
            // point, so that the weights stay between 0 and 1.
            const int32_t bx = std::clamp(static_cast<int32_t>(std::floor(sx)), 0, W1);
            const int32_t by = std::clamp(static_cast<int32_t>(std::floor(sy)), 0, H1);
            const double fx = std::clamp(double(sx) - bx, 0.0, 1.0), fy = std::clamp(double(sy) - by, 0.0, 1.0);
            const win::COLORREF p = win::GetPixel(src, bx, by);
            // Past the last column or row the base pixel stands in for the missing neighbour, so
            // nothing is read outside the picture.
            const win::COLORREF pr = bx + 1 <= W1 ? win::GetPixel(src, bx + 1, by) : p;
            const win::COLORREF pb = by + 1 <= H1 ? win::GetPixel(src, bx, by + 1) : p;
            const win::COLORREF pbr = (bx + 1 <= W1 && by + 1 <= H1) ? win::GetPixel(src, bx + 1, by + 1) : p;
            int c0[3], c1[3], c2[3], c3[3], out[3];
            SplitColour(p, c0[0], c0[1], c0[2]);
            SplitColour(pr, c1[0], c1[1], c1[2]);
            SplitColour(pb, c2[0], c2[1], c2[2]);
            SplitColour(pbr, c3[0], c3[1], c3[2]);
            for (int k = 0; k < 3; ++k) {
                // Blends vertically in both columns, then horizontally between them: with fy 0 and
                // fx 0.5, channel values 100 and 200 give 150.
                const int left = Clamp255((1 - fy) * c0[k] + fy * c2[k]);
                const int right = Clamp255((1 - fy) * c1[k] + fy * c3[k]);
                out[k] = Clamp255((1 - fx) * left + fx * right);
            }
            win::SetPixelV(work, x, y, win::RGB(out[0], out[1], out[2]));
        }

    // The result's rectangle.
    int32_t left = 0, top = 0, rw = W, rh = H, placeX = 0, placeY = 0;
    if (inTrim) {
        // The bounds start reversed, so the first pixel that differs from inColor sets all four.
        int32_t l = c - 1, t = c - 1, r = 0, b = 0;
        for (int32_t y = 0; y < c; ++y)
            for (int32_t x = 0; x < c; ++x)
                if (win::GetPixel(work, x, y) != inColor) {
                    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
                }
        left = l, top = t;
        rw = std::abs(r - l) + 1;
        rh = std::abs(b - t) + 1;
        if (inKeepSize) {
            // A trimmed result narrower than the source is centred in the source's width: 60 out
            // of 100 is placed at x 20.
            if (rw < W) {
                placeX = static_cast<int32_t>(vb::CLng((W - rw) / 2.0));
                rw = W;
            }
            if (rh < H) {
                placeY = static_cast<int32_t>(vb::CLng((H - rh) / 2.0));
                rh = H;
            }
        }
    }
    ResetPicBox(inDst, rw, rh);
    win::BitBlt(inDst.hDC(), placeX, placeY, rw, rh, work, left, top, win::SRCCOPY);
    inWork.ClearPicture();
}

void GreyscalePicture(pix::PictureBox& inBox) {
    const int32_t w = inBox.ScaleWidth(), h = inBox.ScaleHeight();
    win::HDC dc = inBox.hDC();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const win::COLORREF v = win::GetPixel(dc, x, y);
            if (v == win::CLR_INVALID) continue;
            const int r = static_cast<int>(v % 256), g = static_cast<int>((v / 256) % 256),
                      b = static_cast<int>((v / 65536) % 256);
            // Equal channels would average to themselves, so the write is skipped.
            if (r == g && g == b) continue;
            // Integer division drops the remainder: 200, 100, 50 gives 116.
            const int grey = (r + g + b) / 3;
            win::SetPixelV(dc, x, y, win::RGB(grey, grey, grey));
        }
}

void ResetPercentBar(pix::PictureBox& inFrame, pix::PictureBox& inBar, bool inBarVisible, bool inFrameVisible) {
    inBar.SetWidth(5);
    inFrame.ClearPicture();
    inFrame.Visible = inFrameVisible;
    inBar.Visible = inBarVisible;
    inFrame.Refresh();
    inBar.Refresh();
    // Pending events run here, so other handlers may execute before this returns.
    vb::DoEvents();
}

void DrawPercentBar(pix::PictureBox& inFrame, pix::PictureBox& inBar, int32_t inPercent, bool inShowText) {
    // The percentage is kept within 1 to 99, so a finished job passed as 100 is drawn and printed
    // as 99%.
    if (inPercent <= 0) inPercent = 1;
    if (inPercent >= 100) inPercent = 99;
    inFrame.ClearPicture();
    inBar.ClearPicture();
    inBar.SetWidth(static_cast<int>(vb::CLng(inFrame.ScaleWidth() * static_cast<double>(inPercent) / 100)));
    if (inShowText) {
        const std::string text = std::to_string(inPercent) + "%";
        inFrame.CurrentX = inFrame.ScaleWidth() / 2;
        inFrame.CurrentY = 1;
        inBar.CurrentX = inBar.ScaleWidth() / 2;
        inBar.CurrentY = 1;
        // The text goes on the bar once the bar reaches the frame's middle, at the same x as on
        // the frame. In a frame 200 wide, 25% (bar 50) prints on the frame and 60% (bar 120) on
        // the bar.
        if (inBar.Width() >= inFrame.CurrentX) {
            inBar.CurrentX = inFrame.CurrentX;
            inBar.Print(text);
        } else {
            inFrame.Print(text);
        }
    }
    inFrame.Refresh();
    inBar.Refresh();
    vb::DoEvents();
}

void CopyPic(pix::PictureBox& inSrc, pix::PictureBox& inDst) {
    inDst.ClearPicture();
    // When the copy fails, the destination stays cleared and is not persisted.
    if (!win::BitBlt(inDst.hDC(), 0, 0, inSrc.Width(), inSrc.Height(), inSrc.hDC(), 0, 0, win::SRCCOPY)) return;
    inDst.PersistDrawing();
}

bool StretchbltPic(pix::PictureBox& inSrc, pix::PictureBox& inDst, bool isHalfTone) {
    const int32_t sw = inSrc.ScaleWidth(), sh = inSrc.ScaleHeight();
    const int32_t dw = inDst.ScaleWidth(), dh = inDst.ScaleHeight();
    inDst.ClearPicture();
    int oldMode = 0;
    if (isHalfTone) {
        oldMode = win::GetStretchBltMode(inDst.hDC());
        win::SetStretchBltMode(inDst.hDC(), win::HALFTONE);
    }
    // The sizes are tested first, so StretchBlt is not called with an empty area; such a size
    // counts as a failure.
    const bool ok = sw > 0 && sh > 0 && dw > 0 && dh > 0 &&
                    win::StretchBlt(inDst.hDC(), 0, 0, dw, dh, inSrc.hDC(), 0, 0, sw, sh, win::SRCCOPY);
    if (ok) inDst.PersistDrawing();
    // Restored on success and failure alike, before the error box opens; 0 means that no earlier
    // mode was obtained.
    if (isHalfTone && oldMode != 0) win::SetStretchBltMode(inDst.hDC(), oldMode);
    if (!ok) {
        ShowErrMsg("StretchbltPic", 5, "Invalid procedure call or argument");
        return false;
    }
    return true;
}

}  // namespace basWyMain
