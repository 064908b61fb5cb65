// The bitmap object: alpha planes, alpha classification, whole-per-cent
// blending over a colour or a chessboard, and alpha display.
#include <algorithm>
#include <cmath>

#include "bitmap/clsWyDIB.h"

namespace {

struct Rgb {
    int32_t r = 0, g = 0, b = 0;
};

// A background colour; anything above 0xFFFFFF counts as black.
Rgb SplitBackground(win::COLORREF c) {
    if (c > 0xFFFFFF) return {};
    return Rgb{static_cast<int32_t>(c & 0xFF), static_cast<int32_t>((c & 0xFF00) >> 8),
               static_cast<int32_t>((c & 0xFF0000) >> 16)};
}

// Opacity in whole per cent: Int(alpha / 255 * 100).
inline int32_t Opacity(uint8_t alpha) { return static_cast<int32_t>(std::floor(alpha / 255.0 * 100.0)); }

inline uint8_t Blend(int32_t op, int32_t background, int32_t colour) {
    return static_cast<uint8_t>(((100 - op) * background + op * colour) / 100);
}

// Writes colour `c` blended over background `bg` with opacity op into `out` (B, G, R only).
inline void BlendInto(win::RGBQUAD& out, int32_t op, const Rgb& bg, const win::RGBQUAD& c) {
    out.rgbBlue = Blend(op, bg.b, c.rgbBlue);
    out.rgbGreen = Blend(op, bg.g, c.rgbGreen);
    out.rgbRed = Blend(op, bg.r, c.rgbRed);
}

}  // namespace

void clsWyDIB::Fill_DIB_With_AlphaValues(clsWyDIB& inDIB, const pix::ByteGrid& inArrAlpha, bool inAdjustForBottomUp) {
    DIBPixelView v = MapDIBPixels(inDIB);
    if (!v || !inArrAlpha.allocated() || inArrAlpha.width() != v.width || inArrAlpha.height() != v.height) return;
    for (int32_t y = 0; y < v.height; ++y) {
        const int32_t row = inAdjustForBottomUp ? v.height - 1 - y : y;
        for (int32_t x = 0; x < v.width; ++x) v(x, row).rgbReserved = inArrAlpha(x, y);
    }
}

int16_t clsWyDIB::GetDIBAlphaStatus(clsWyDIB& inDIB) {
    DIBPixelView v = MapDIBPixels(inDIB);
    if (!v || v.width <= 0 || v.height <= 0) return -1;
    auto isBlack = [](const win::RGBQUAD& p) { return p.rgbBlue == 0 && p.rgbGreen == 0 && p.rgbRed == 0; };
    auto isWhite = [](const win::RGBQUAD& p) { return p.rgbBlue == 255 && p.rgbGreen == 255 && p.rgbRed == 255; };
    const win::RGBQUAD first = v(0, 0);
    int16_t state = isBlack(first) ? 1 : (isWhite(first) ? 2 : 3);
    for (int32_t y = 0; y < v.height; ++y) {
        for (int32_t x = 0; x < v.width; ++x) {
            const win::RGBQUAD& p = v(x, y);
            switch (state) {
                case 1:
                    if (p.rgbBlue == 255 || (p.rgbGreen == 255 && p.rgbRed == 255))
                        state = 4;
                    else if (!isBlack(p))
                        return 0;
                    break;
                case 2:
                    if (p.rgbBlue == 0 || (p.rgbGreen == 0 && p.rgbRed == 0))
                        state = 4;
                    else if (!isWhite(p))
                        return 0;
                    break;
                case 3:
                    if (p.rgbBlue != first.rgbBlue || p.rgbGreen != first.rgbGreen || p.rgbRed != first.rgbRed)
                        return 0;
                    break;
                default:
                    return 4;  // nothing more is tested
            }
        }
    }
    return state;
}

void clsWyDIB::doPremultiply(clsWyDIB& inDIB, win::COLORREF inBgdColor, bool inClearAlphaBytes) {
    DIBPixelView v = MapDIBPixels(inDIB);
    if (!v) return;
    const Rgb bg = SplitBackground(inBgdColor);
    bool needed = false, seen0 = false, seen255 = false;
    for (int32_t y = 0; y < v.height && !needed; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            const uint8_t a = v(x, y).rgbReserved;
            if (a == 0)
                seen0 = true;
            else if (a == 255)
                seen255 = true;
            else
                needed = true;
            if (needed || (seen0 && seen255)) {
                needed = true;
                break;
            }
        }
    if (!needed) return;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            win::RGBQUAD& p = v(x, y);
            BlendInto(p, Opacity(p.rgbReserved), bg, p);
            if (inClearAlphaBytes) p.rgbReserved = 0;
        }
}

// The common work of the two alpha displays; `plane` null takes the alpha
// bytes of the pixels.
static void DisplayWithAlpha(clsWyDIB& self, clsWyDIB& inDIB, win::HDC inDestHDC, const pix::ByteGrid* plane,
                             win::COLORREF inBgdColor, bool inBottomUp, bool inUseChessboard, int32_t& chessSize,
                             win::COLORREF inChessboardColor, win::COLORREF& baseColor, int32_t& cutOff) {
    DIBPixelView src = clsWyDIB::MapDIBPixels(inDIB);
    if (!src || src.width <= 0 || src.height <= 0) return;
    const int32_t W = src.width, H = src.height;
    if (plane && (!plane->allocated() || plane->width() != W || plane->height() != H)) return;
    clsWyDIB T;
    if (!T.CreateBlankDIB(W, H, 32, 0xFFFFFF, false)) return;
    if (inUseChessboard) {
        if (chessSize < 5) chessSize = 5;
        self.DrawChessBoard(T, chessSize, inChessboardColor, baseColor);
    }
    const Rgb bg = SplitBackground(inBgdColor);
    cutOff = std::clamp(cutOff, 0, 100);
    DIBPixelView t = clsWyDIB::MapDIBPixels(T);
    const bool hasAlpha = inDIB.DIBhasAlpha();
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const win::RGBQUAD& p = src(x, y);
            win::RGBQUAD& out = t(x, y);
            if (!hasAlpha) {
                out.rgbBlue = p.rgbBlue, out.rgbGreen = p.rgbGreen, out.rgbRed = p.rgbRed;
                continue;
            }
            const uint8_t a = plane ? (*plane)(x, y) : p.rgbReserved;
            const int32_t op = a > cutOff ? Opacity(a) : 0;
            const Rgb under = inUseChessboard ? Rgb{out.rgbRed, out.rgbGreen, out.rgbBlue} : bg;
            BlendInto(out, op, under, p);
        }
    if (inBottomUp) {
        const int old = win::SetStretchBltMode(inDestHDC, win::COLORONCOLOR);
        win::StretchBlt(inDestHDC, 0, H - 1, W, -H, T.DIBhDC(), 0, 0, W, H, win::SRCCOPY);
        if (old != 0) win::SetStretchBltMode(inDestHDC, old);
    } else {
        win::BitBlt(inDestHDC, 0, 0, W, H, T.DIBhDC(), 0, 0, win::SRCCOPY);
    }
}

void clsWyDIB::Display_DIB_With_Alpha(clsWyDIB& inDIB, win::HDC inDestHDC, win::COLORREF inBgdColor, bool inBottomUp,
                                      bool inUseChessboard, pix::InOut<int32_t> inChessbrdSize,
                                      win::COLORREF inChessboardColor, pix::InOut<win::COLORREF> inBaseColor,
                                      pix::InOut<int32_t> inAlphaCutOff) {
    DisplayWithAlpha(*this, inDIB, inDestHDC, nullptr, inBgdColor, inBottomUp, inUseChessboard, *inChessbrdSize,
                     inChessboardColor, *inBaseColor, *inAlphaCutOff);
}

void clsWyDIB::Display_DIB_With_Alpha_2(clsWyDIB& inDIB, win::HDC inDestHDC, const pix::ByteGrid& inArr,
                                        win::COLORREF inBgdColor, bool inBottomUp, bool inUseChessboard,
                                        pix::InOut<int32_t> inChessbrdSize, win::COLORREF inChessboardColor,
                                        pix::InOut<win::COLORREF> inBaseColor, pix::InOut<int32_t> inAlphaCutOff) {
    DisplayWithAlpha(*this, inDIB, inDestHDC, &inArr, inBgdColor, inBottomUp, inUseChessboard, *inChessbrdSize,
                     inChessboardColor, *inBaseColor, *inAlphaCutOff);
}

void clsWyDIB::DrawChessBoard(clsWyDIB& inDIB, pix::InOut<int32_t> inChessbrdSize, win::COLORREF inChessboardColor,
                              pix::InOut<win::COLORREF> inBaseColor) {
    int32_t& side = *inChessbrdSize;
    if (side < 4) side = 4;
    inDIB.ColorBackGroundDIB(inDIB, *inBaseColor, 0, 0, -1, -1);
    DIBPixelView v = MapDIBPixels(inDIB);
    if (!v) return;
    const Rgb c = SplitBackground(inChessboardColor);
    for (int32_t y = 0; y < v.height; ++y) {
        const int32_t cy = y / side;
        for (int32_t x = 0; x < v.width; ++x) {
            if (((x / side) + cy) % 2 != 0) continue;
            win::RGBQUAD& p = v(x, y);
            p.rgbBlue = static_cast<uint8_t>(c.b), p.rgbGreen = static_cast<uint8_t>(c.g),
            p.rgbRed = static_cast<uint8_t>(c.r);
        }
    }
}

void clsWyDIB::MergeDIBalpha(clsWyDIB& inDIB, clsWyDIB& inDIBImage, clsWyDIB& inDIBalpha, win::COLORREF inBgdColor) {
    DIBPixelView d = MapDIBPixels(inDIB), img = MapDIBPixels(inDIBImage), al = MapDIBPixels(inDIBalpha);
    if (!d || !img || !al) return;
    if (d.width != img.width || d.width != al.width || d.height != img.height || d.height != al.height) return;
    const Rgb bg = SplitBackground(inBgdColor);
    for (int32_t y = 0; y < d.height; ++y)
        for (int32_t x = 0; x < d.width; ++x) BlendInto(d(x, y), Opacity(al(x, y).rgbRed), bg, img(x, y));
}

void clsWyDIB::AddChessboardBackground(clsWyDIB& inDIB, win::COLORREF inExclColor,
                                       pix::InOut<int32_t> inChessbrdSize, win::COLORREF inChessboardColor,
                                       pix::InOut<win::COLORREF> inBaseColor) {
    // The pixels are read and written through the 32-bit view.
    if (!MapDIBPixels(inDIB)) return;
    clsWyDIB T;
    if (!T.CreateBlankDIB(inDIB.DIBWidth(), inDIB.DIBHeight(), 32, 0xFFFFFF, false)) return;
    PaintFromDIBtoDIB(inDIB, T, 0, 0, -1, -1, 0, 0);
    DrawChessBoard(inDIB, *inChessbrdSize, inChessboardColor, *inBaseColor);
    DIBPixelView t = MapDIBPixels(T), d = MapDIBPixels(inDIB);
    const uint8_t er = static_cast<uint8_t>(inExclColor & 0xFF), eg = static_cast<uint8_t>((inExclColor >> 8) & 0xFF),
                  eb = static_cast<uint8_t>((inExclColor >> 16) & 0xFF);
    // T is bottom-up; inDIB may not be: pair the pixels by image row.
    const bool sameOrder = !inDIB.BottomUp();
    for (int32_t y = 0; y < t.height; ++y) {
        const int32_t dy = sameOrder ? y : t.height - 1 - y;
        for (int32_t x = 0; x < t.width; ++x) {
            const win::RGBQUAD& p = t(x, y);
            if (p.rgbBlue == eb && p.rgbGreen == eg && p.rgbRed == er) continue;
            win::RGBQUAD& q = d(x, dy);
            q.rgbBlue = p.rgbBlue, q.rgbGreen = p.rgbGreen, q.rgbRed = p.rgbRed;
        }
    }
}
