// The bitmap object: copies and stretches between bitmaps, picture boxes and
// windows, and the two bilinear resamplers.
#include <algorithm>
#include <cmath>

#include "bitmap/clsWyDIB.h"
#include "platform/picturebox.h"

namespace {

// Sets the stretch mode of a device context for one stretch and puts the
// previous mode back when it ends.
class StretchModeScope {
public:
    // The old mode is read before the new one is set; the destructor depends on that order. The
    // device context must outlive the scope.
    StretchModeScope(win::HDC dc, bool halftone) : dc_(dc), old_(win::GetStretchBltMode(dc)) {
        win::SetStretchBltMode(dc_, halftone ? win::HALFTONE : win::COLORONCOLOR);
    }
    ~StretchModeScope() {
        if (old_ != 0) win::SetStretchBltMode(dc_, old_);
    }
    // A copy would restore the mode a second time, possibly in the middle of another stretch.
    StretchModeScope(const StretchModeScope&) = delete;
    StretchModeScope& operator=(const StretchModeScope&) = delete;

private:
    win::HDC dc_;
    int old_;
};

// A picture box may also hold an icon or a metafile, which this turns away.
bool PictureIsBitmap(pix::PictureBox& box) {
    win::HBITMAP pic = box.Picture();
    return pic != nullptr && win::GetObjectType(pic) == win::OBJ_BITMAP;
}

// Nearest whole number, halves to even, as 0..255.
inline uint8_t RoundClamp(float v) {
    // 2.5 gives 2 and 3.5 gives 4. The clamp must come before the cast, because converting an
    // out-of-range float to uint8_t is undefined.
    float r = std::nearbyint(v);
    return static_cast<uint8_t>(std::clamp(r, 0.0f, 255.0f));
}

}  // namespace

// Copies without scaling. A width or height of zero or less stands for the source's own, each side
// judged separately; RotateDIB and CreateMask_viaDC pass -1 to copy the whole picture.
void clsWyDIB::PaintFromDIBtoDIB(clsWyDIB& SrcDIB, clsWyDIB& dstDIB, int32_t dstLeft, int32_t dstTop,
                                 int32_t dstWidth, int32_t dstHeight, int32_t srcLeft, int32_t srcTop) {
    if (SrcDIB.DIBhDIB() == nullptr || dstDIB.DIBhDIB() == nullptr) return;
    if (dstWidth <= 0) dstWidth = SrcDIB.DIBWidth();
    if (dstHeight <= 0) dstHeight = SrcDIB.DIBHeight();
    win::BitBlt(dstDIB.DIBhDC(), dstLeft, dstTop, dstWidth, dstHeight, SrcDIB.DIBhDC(), srcLeft, srcTop,
                win::SRCCOPY);
}

// Missing source sizes come from the source and missing target sizes from the target, so the
// defaults stretch the whole picture over the whole of dstDIB. Each side is filled in separately,
// unlike in the picture box versions.
void clsWyDIB::StretchPaintFromDIBtoDIB(clsWyDIB& SrcDIB, clsWyDIB& dstDIB, bool isHalfTone, int32_t dstLeft,
                                        int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                        int32_t srcTop, int32_t srcWidth, int32_t srcHeight) {
    if (SrcDIB.DIBhDIB() == nullptr || dstDIB.DIBhDIB() == nullptr) return;
    if (srcWidth <= 0) srcWidth = SrcDIB.DIBWidth();
    if (srcHeight <= 0) srcHeight = SrcDIB.DIBHeight();
    if (dstWidth <= 0) dstWidth = dstDIB.DIBWidth();
    if (dstHeight <= 0) dstHeight = dstDIB.DIBHeight();
    StretchModeScope mode(dstDIB.DIBhDC(), isHalfTone);
    win::StretchBlt(dstDIB.DIBhDC(), dstLeft, dstTop, dstWidth, dstHeight, SrcDIB.DIBhDC(), srcLeft, srcTop,
                    srcWidth, srcHeight, win::SRCCOPY);
}

// Copies a bitmap at its natural size to the top-left corner of this object's existing section.
// Nothing is resized or created, so the section must be there beforehand.
bool clsWyDIB::FillDIBFromPic(win::HBITMAP inPic) {
    if (inPic == nullptr || win::GetObjectType(inPic) != win::OBJ_BITMAP || MemDC == nullptr) return false;
    win::BITMAP bm;
    if (!win::GetObject(inPic, &bm)) return false;
    win::HDC tmp = win::CreateCompatibleDC(nullptr);
    if (tmp == nullptr) return false;
    win::HBITMAP copy = nullptr;
    // GDI lets a bitmap be selected into only one device context at a time. SelectPicture may
    // therefore hand back a duplicate in copy, which is this method's to delete.
    win::HGDIOBJ old = SelectPicture(tmp, inPic, copy);
    if (old == nullptr) {
        win::DeleteDC(tmp);
        return false;
    }
    win::BitBlt(MemDC, 0, 0, bm.bmWidth, bm.bmHeight, tmp, 0, 0, win::SRCCOPY);
    // The order matters: deselect first, then delete the duplicate, then the device context.
    win::SelectObject(tmp, old);
    if (copy) win::DeleteObject(copy);
    win::DeleteDC(tmp);
    return true;
}

// Here the default size is that of the target bitmap, and the copy is not scaled. eRop is the
// raster operation, so the picture can also be combined with what inDIB already holds.
void clsWyDIB::PaintFromPicToDIB(pix::PictureBox& inPic, clsWyDIB& inDIB, int32_t dstLeft, int32_t dstTop,
                                 int32_t dstWidth, int32_t dstHeight, int32_t srcLeft, int32_t srcTop,
                                 win::DWORD eRop) {
    if (!PictureIsBitmap(inPic) || inDIB.DIBhDIB() == nullptr) return;
    if (dstWidth <= 0) dstWidth = inDIB.DIBWidth();
    if (dstHeight <= 0) dstHeight = inDIB.DIBHeight();
    win::BitBlt(inDIB.DIBhDC(), dstLeft, dstTop, dstWidth, dstHeight, inPic.hDC(), srcLeft, srcTop, eRop);
}

// The default size is again the bitmap's, which is the source this time, so the whole picture is
// painted at its own scale.
void clsWyDIB::PaintFromDIBToPic(clsWyDIB& inDIB, pix::PictureBox& inPic, int32_t dstLeft, int32_t dstTop,
                                 int32_t dstWidth, int32_t dstHeight, int32_t srcLeft, int32_t srcTop,
                                 win::DWORD eRop) {
    if (inDIB.DIBhDIB() == nullptr) return;
    if (dstWidth <= 0) dstWidth = inDIB.DIBWidth();
    if (dstHeight <= 0) dstHeight = inDIB.DIBHeight();
    win::BitBlt(inPic.hDC(), dstLeft, dstTop, dstWidth, dstHeight, inDIB.DIBhDC(), srcLeft, srcTop, eRop);
}

// The stretch onto a picture box or a window; `halftoneRule` gives way to
// colour-on-colour stretching of large sources on old systems.
static void StretchToSurface(clsWyDIB& inDIB, pix::PictureBox& inPic, bool isHalfTone, bool halftoneRule,
                             int32_t winVerCode, int32_t dstLeft, int32_t dstTop, int32_t dstWidth,
                             int32_t dstHeight, int32_t srcLeft, int32_t srcTop, int32_t srcWidth,
                             int32_t srcHeight) {
    if (inDIB.DIBhDIB() == nullptr) return;
    // One missing side resets both: a srcWidth of 50 with a srcHeight of 0 takes the full bitmap,
    // not a 50-wide strip. The target sizes below follow the same rule with the surface's scale
    // sizes.
    if (srcWidth <= 0 || srcHeight <= 0) {
        srcWidth = inDIB.DIBWidth();
        srcHeight = inDIB.DIBHeight();
    }
    if (dstWidth <= 0 || dstHeight <= 0) {
        dstWidth = inPic.ScaleWidth();
        dstHeight = inPic.ScaleHeight();
    }
    // Only sources above 3,000,000 pixels are affected: 2000 by 1500 is exactly the limit and
    // keeps halftone, 2001 by 1500 loses it. The product is taken in 64 bits so that large sides
    // cannot overflow.
    if (halftoneRule && winVerCode < 5 && isHalfTone &&
        static_cast<int64_t>(srcWidth) * static_cast<int64_t>(srcHeight) > 3000000)
        isHalfTone = false;
    win::HDC dc = inPic.hDC();
    StretchModeScope mode(dc, isHalfTone);
    win::StretchBlt(dc, dstLeft, dstTop, dstWidth, dstHeight, inDIB.DIBhDC(), srcLeft, srcTop, srcWidth, srcHeight,
                    win::SRCCOPY);
}

// Passes true for halftoneRule, so on a WinVerCode below 5 a large source is stretched without
// halftone even when the caller asks for it.
void clsWyDIB::StretchPaintFromDIBToPic(clsWyDIB& inDIB, pix::PictureBox& inPic, bool isHalfTone, int32_t dstLeft,
                                        int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                        int32_t srcTop, int32_t srcWidth, int32_t srcHeight) {
    StretchToSurface(inDIB, inPic, isHalfTone, true, WinVerCode, dstLeft, dstTop, dstWidth, dstHeight, srcLeft,
                     srcTop, srcWidth, srcHeight);
}

// The same stretch with halftoneRule off: the caller's isHalfTone is obeyed whatever the system or
// source size.
void clsWyDIB::StretchPaintFromDIBToForm(clsWyDIB& inDIB, pix::PictureBox& inForm, bool isHalfTone,
                                         int32_t dstLeft, int32_t dstTop, int32_t dstWidth, int32_t dstHeight,
                                         int32_t srcLeft, int32_t srcTop, int32_t srcWidth, int32_t srcHeight) {
    StretchToSurface(inDIB, inForm, isHalfTone, false, WinVerCode, dstLeft, dstTop, dstWidth, dstHeight, srcLeft,
                     srcTop, srcWidth, srcHeight);
}

// The reverse direction: the box's surface is the source, and the default is its full scale size
// stretched over the whole bitmap. As in StretchToSurface, one missing side resets the pair.
void clsWyDIB::StretchPaintFromPicToDIB(pix::PictureBox& inPic, clsWyDIB& inDIB, bool isHalfTone, int32_t dstLeft,
                                        int32_t dstTop, int32_t dstWidth, int32_t dstHeight, int32_t srcLeft,
                                        int32_t srcTop, int32_t srcWidth, int32_t srcHeight) {
    if (inPic.Picture() == nullptr || inDIB.DIBhDIB() == nullptr) return;
    if (srcWidth <= 0 || srcHeight <= 0) {
        srcWidth = inPic.ScaleWidth();
        srcHeight = inPic.ScaleHeight();
    }
    if (dstWidth <= 0 || dstHeight <= 0) {
        dstWidth = inDIB.DIBWidth();
        dstHeight = inDIB.DIBHeight();
    }
    StretchModeScope mode(inDIB.DIBhDC(), isHalfTone);
    win::StretchBlt(inDIB.DIBhDC(), dstLeft, dstTop, dstWidth, dstHeight, inPic.hDC(), srcLeft, srcTop, srcWidth,
                    srcHeight, win::SRCCOPY);
}

// Bilinear resize of inSrc to the size inDest already has; both need a 32-bit view. Colour
// channels are blended and the target's alpha is left alone, while BiLinearResizeDIB32 blends
// alpha too.
void clsWyDIB::StretchPaintFromDIBtoDIB_Antialias_Plain(clsWyDIB& inSrc, clsWyDIB& inDest) {
    DIBPixelView S = MapDIBPixels(inSrc), D = MapDIBPixels(inDest);
    if (!S || !D || S.width <= 0 || S.height <= 0 || D.width <= 0 || D.height <= 0) return;
    // Dividing the last source index by the target width keeps positions short of the last column:
    // 5 columns to 8 gives 0.5, and target column 7 reads position 3.5, halfway between columns 3
    // and 4. A one-pixel side gives ratio 0.
    const float xRatio = static_cast<float>(S.width - 1) / static_cast<float>(D.width);
    const float yRatio = static_cast<float>(S.height - 1) / static_cast<float>(D.height);
    for (int32_t i = 0; i < D.height; ++i) {
        const float fy = yRatio * static_cast<float>(i);
        const int32_t y0 = static_cast<int32_t>(std::floor(fy));
        const float dy = fy - static_cast<float>(y0);
        // The next source row is used unless this is the source's last row.
        const int32_t yo = y0 + 1 <= S.height - 1 ? 1 : 0;
        for (int32_t j = 0; j < D.width; ++j) {
            const float fx = xRatio * static_cast<float>(j);
            const int32_t x0 = static_cast<int32_t>(std::floor(fx));
            const float dx = fx - static_cast<float>(x0);
            const int32_t xo = x0 + 1 <= S.width - 1 ? 1 : 0;
            const win::RGBQUAD& p00 = S(x0, y0);
            const win::RGBQUAD& p10 = S(x0 + xo, y0);
            const win::RGBQUAD& p01 = S(x0, y0 + yo);
            const win::RGBQUAD& p11 = (xo == 1 && yo == 1) ? S(x0 + 1, y0 + 1) : S(x0, y0);
            auto mix = [&](uint8_t a00, uint8_t a10, uint8_t a01, uint8_t a11) {
                // Blends vertically first, then horizontally. With dx = dy = 0.5, 10 over 30 gives
                // left 20, 20 over 40 gives right 30, and the result is 25. The two column values
                // are rounded before the second blend, so a single final rounding could differ by
                // one.
                const float left = std::nearbyint((1 - dy) * a00 + dy * a01);
                const float right = std::nearbyint((1 - dy) * a10 + dy * a11);
                return RoundClamp((1 - dx) * left + dx * right);
            };
            win::RGBQUAD& d = D(j, i);
            d.rgbBlue = mix(p00.rgbBlue, p10.rgbBlue, p01.rgbBlue, p11.rgbBlue);
            d.rgbGreen = mix(p00.rgbGreen, p10.rgbGreen, p01.rgbGreen, p11.rgbGreen);
            d.rgbRed = mix(p00.rgbRed, p10.rgbRed, p01.rgbRed, p11.rgbRed);
        }
    }
}

// The same interpolation on raw scanline bytes, for all four channels. Both bitmaps must already
// exist at 32 bits, and inDest's size sets the scale; otherwise the target stays untouched.
void clsWyDIB::BiLinearResizeDIB32(clsWyDIB& inSrc, clsWyDIB& inDest) {
    DIBByteView S = MapScanlineBytes(inSrc), D = MapScanlineBytes(inDest);
    // The depth is tested explicitly because the 4 * x + c offsets used below are only right for
    // four-byte pixels.
    if (!S || !D || inSrc.InfoHeader.biBitCount != 32 || inDest.InfoHeader.biBitCount != 32) return;
    const int32_t sw = inSrc.DIBWidth(), sh = inSrc.DIBHeight(), dw = inDest.DIBWidth(), dh = inDest.DIBHeight();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    const float xRatio = static_cast<float>(sw - 1) / static_cast<float>(dw);
    const float yRatio = static_cast<float>(sh - 1) / static_cast<float>(dh);
    for (int32_t i = dh - 1; i >= 0; --i) {
        const float fy = yRatio * static_cast<float>(i);
        const int32_t y0 = static_cast<int32_t>(std::floor(fy));
        const float dy = fy - static_cast<float>(y0);
        // A neighbour outside a one-pixel-wide (or high) source has no weight; it is not read.
        const int32_t y1 = std::min(y0 + 1, sh - 1);
        for (int32_t a = 0; a < dw; ++a) {
            const float fx = xRatio * static_cast<float>(a);
            const int32_t x0 = static_cast<int32_t>(std::floor(fx));
            const float dx = fx - static_cast<float>(x0);
            const int32_t x1 = std::min(x0 + 1, sw - 1);
            // Channels 0 to 3 are blue, green, red and alpha in memory. They are blended
            // independently, so colour is not weighted by alpha.
            for (int c = 0; c < 4; ++c) {
                const float c00 = S(4 * x0 + c, y0), c10 = S(4 * x1 + c, y0);
                const float c01 = S(4 * x0 + c, y1), c11 = S(4 * x1 + c, y1);
                // Each column is rounded to a whole number before the horizontal blend, matching
                // the Plain version: 10 and 11 at dy = 0.5 give 10.5, which rounds to the even 10.
                const float column0 = std::nearbyint((1 - dy) * c00 + dy * c01);
                const float column1 = std::nearbyint((1 - dy) * c10 + dy * c11);
                D(4 * a + c, i) = RoundClamp((1 - dx) * column0 + dx * column1);
            }
        }
    }
}
