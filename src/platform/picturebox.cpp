// The headless picture box: a 32-bpp drawing surface in a memory device
// context and a persistent picture kept beside it.
#include "platform/picturebox.h"

#include <algorithm>
#include <cstring>

namespace pix {

namespace {

constexpr int kFixedSingleBorder = 2;  // pixels a side of a three-dimensional single border

// A 32-bpp bottom-up section of w x h (at least 1 x 1); its pixels are left
// as they come when the caller writes every one of them.
win::HBITMAP NewSurface(win::HDC dc, int w, int h, bool overwritten) {
    win::BITMAPINFOHEADER header;
    header.biWidth = std::max(w, 1);
    header.biHeight = std::max(h, 1);
    header.biBitCount = 32;
    void* bits = nullptr;
    return overwritten ? win::CreateDIBSectionForOverwrite(dc, header, nullptr, &bits)
                       : win::CreateDIBSection(dc, header, nullptr, &bits);
}

// A copy of any bitmap as a section of the same depth, colours and row order.
win::HBITMAP CopyBitmap(win::HDC dc, win::HBITMAP src) {
    if (!src || win::GetObjectType(src) != win::OBJ_BITMAP) return nullptr;
    win::BITMAPINFOHEADER header;
    header.biWidth = src->width;
    header.biHeight = src->topDown ? -src->height : src->height;
    header.biBitCount = static_cast<uint16_t>(src->bpp);
    std::vector<win::RGBQUAD> colours;
    if (src->bpp <= 8) {
        colours.assign(size_t{1} << src->bpp, win::RGBQUAD{});
        std::copy_n(src->colorTable.begin(), std::min(colours.size(), src->colorTable.size()), colours.begin());
    }
    void* bits = nullptr;
    win::HBITMAP copy = win::CreateDIBSection(dc, header, colours.empty() ? nullptr : colours.data(), &bits);
    if (!copy) return nullptr;
    std::memcpy(copy->bits.data(), src->bits.data(), std::min(copy->bits.size(), src->bits.size()));
    return copy;
}

// A new 32-bpp surface: the old one's pixels within keepW x keepH (and
// within both surfaces) at the top left, `back` everywhere else; each
// pixel written once.
void KeepAndFill(win::Bitmap& fresh, const win::Bitmap& old, int32_t keepW, int32_t keepH, uint32_t back) {
    const int32_t w = std::min({keepW, fresh.width, old.width}), h = std::min({keepH, fresh.height, old.height});
    for (int32_t y = 0; y < fresh.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(fresh.row(y));
        int32_t x = 0;
        if (y < h) {
            std::memcpy(row, old.row(y), static_cast<size_t>(w) * 4);
            x = w;
        }
        std::fill(row + x, row + fresh.width, back);
    }
}

}  // namespace

struct PictureBox::State {
    win::HDC dc = nullptr;
    win::HBITMAP surface = nullptr;
    win::HGDIOBJ oldBitmap = nullptr;
    win::HBITMAP picture = nullptr;
    int width = 0;
    int height = 0;
    // A new size not made yet: the surface of width x height is made when
    // it is first drawn on, shown or read, so that a box sized many times
    // while a window is laid out makes one surface. The old surface's
    // pixels within keepW x keepH stay at the top left (the smallest size
    // it had meanwhile), the rest takes pendingBack (the back colour then);
    // after Cls nothing is kept.
    bool pending = false;
    int keepW = 0, keepH = 0;
    win::COLORREF pendingBack = 0;

    // True when the box's device context draws straight onto the surface:
    // no clipping region, no viewport offset, the surface selected.
    bool plainDC() const {
        return surface && dc->bitmap == surface && !dc->clip && dc->viewportOrg.x == 0 && dc->viewportOrg.y == 0 &&
               surface->bpp == 32;
    }
    // A colour as the device writes it into a 32-bpp pixel: B, G, R, alpha 0.
    static uint32_t pixelOf(win::COLORREF c) { return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16); }

    void fill(win::COLORREF color) {
        if (!surface) return;
        if (plainDC()) {
            // What FillRect with a solid brush gives, row by row.
            const uint32_t v = pixelOf(color);
            for (int32_t y = 0; y < surface->height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(surface->row(y));
                std::fill(row, row + surface->width, v);
            }
            return;
        }
        win::HBRUSH brush = win::CreateSolidBrush(color);
        win::RECT rc{0, 0, surface->width, surface->height};
        win::FillRect(dc, rc, brush);
        win::DeleteObject(brush);
    }
    void drawPicture() {
        if (!picture || !surface) return;
        win::HDC tmp = win::CreateCompatibleDC(nullptr);
        if (!tmp) return;
        win::HGDIOBJ old = win::SelectObject(tmp, picture);
        if (old) {
            win::BitBlt(dc, 0, 0, picture->width, picture->height, tmp, 0, 0, win::SRCCOPY);
            win::SelectObject(tmp, old);
        }
        win::DeleteDC(tmp);
    }
    void releasePicture() {
        if (picture) win::DeleteObject(picture);
        picture = nullptr;
    }
    // Makes the surface of a pending size. With `discard` the caller paints
    // every pixel at once, so nothing is kept and nothing filled.
    void realize(bool discard = false) {
        if (!pending) return;
        pending = false;
        win::HBITMAP fresh = NewSurface(dc, width, height, true);
        if (!fresh) return;
        win::HBITMAP old = surface;
        win::SelectObject(dc, fresh);
        surface = fresh;
        if (!discard) {
            KeepAndFill(*fresh, *old, keepW, keepH, pixelOf(pendingBack));
        }
        win::DeleteObject(old);
    }
};

win::LOGFONT PictureBox::DefaultFont() {
    win::LOGFONT lf;
    lf.lfHeight = -11;
    lf.lfWeight = 400;
    lf.lfFaceName = "Sans Serif";
    return lf;
}

PictureBox::PictureBox() : s_(new State) {
    s_->dc = win::CreateCompatibleDC(nullptr);
    SetInnerSize(1, 1);
}

PictureBox::~PictureBox() {
    if (s_->dc && s_->oldBitmap) win::SelectObject(s_->dc, s_->oldBitmap);
    if (s_->surface) win::DeleteObject(s_->surface);
    s_->releasePicture();
    if (s_->dc) win::DeleteDC(s_->dc);
    delete s_;
}

void PictureBox::SetInnerSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (s_->surface && width == s_->width && height == s_->height) return;
    if (s_->pending && s_->pendingBack != BackColor) s_->realize();
    if (s_->surface && s_->surface->bpp == 32 && s_->plainDC()) {
        // The surface is made once it is needed (see State::pending).
        if (!s_->pending) {
            s_->pending = true;
            s_->keepW = s_->surface->width;
            s_->keepH = s_->surface->height;
            s_->pendingBack = BackColor;
        }
        s_->keepW = std::min(s_->keepW, std::max(width, 1));
        s_->keepH = std::min(s_->keepH, std::max(height, 1));
        s_->width = width;
        s_->height = height;
        return;
    }
    s_->realize();
    // Without a clipping region or an offset the fill and the copy below
    // write every pixel of the new surface.
    const bool plainDevice = !s_->dc->clip && s_->dc->viewportOrg.x == 0 && s_->dc->viewportOrg.y == 0;
    win::HBITMAP fresh = NewSurface(s_->dc, width, height, plainDevice);
    if (!fresh) return;
    win::HBITMAP old = s_->surface;
    win::HGDIOBJ previous = win::SelectObject(s_->dc, fresh);
    if (!s_->oldBitmap) s_->oldBitmap = previous;
    s_->surface = fresh;
    s_->width = width;
    s_->height = height;
    if (old && old->bpp == 32 && s_->plainDC()) {
        // The back colour with the old pixels kept at the top left, as the
        // fill and the copy below give, each pixel written once.
        KeepAndFill(*fresh, *old, old->width, old->height, State::pixelOf(BackColor));
        win::DeleteObject(old);
        return;
    }
    s_->fill(BackColor);
    if (old) {
        // Keep what was drawn at the top left.
        win::HDC tmp = win::CreateCompatibleDC(nullptr);
        if (tmp) {
            win::HGDIOBJ prev = win::SelectObject(tmp, old);
            win::BitBlt(s_->dc, 0, 0, old->width, old->height, tmp, 0, 0, win::SRCCOPY);
            win::SelectObject(tmp, prev);
            win::DeleteDC(tmp);
        }
        win::DeleteObject(old);
    }
}

int PictureBox::ScaleWidth() const { return s_->width; }
int PictureBox::ScaleHeight() const { return s_->height; }
int PictureBox::BorderWidth() const { return BorderStyle == 1 ? kFixedSingleBorder : 0; }
int PictureBox::Width() const { return s_->width + 2 * BorderWidth(); }
int PictureBox::Height() const { return s_->height + 2 * BorderWidth(); }
void PictureBox::SetWidth(int outerWidth) { SetInnerSize(outerWidth - 2 * BorderWidth(), s_->height); }
void PictureBox::SetHeight(int outerHeight) { SetInnerSize(s_->width, outerHeight - 2 * BorderWidth()); }
void PictureBox::SetOuterSize(int outerWidth, int outerHeight) {
    SetInnerSize(outerWidth - 2 * BorderWidth(), outerHeight - 2 * BorderWidth());
}

win::HDC PictureBox::hDC() {
    s_->realize();
    return s_->dc;
}
win::HBITMAP PictureBox::Image() const {
    s_->realize();
    return s_->surface;
}
win::HBITMAP PictureBox::Picture() const { return s_->picture; }

void PictureBox::SetPicture(win::HBITMAP bmp) {
    win::HBITMAP copy = CopyBitmap(s_->dc, bmp);
    s_->releasePicture();
    s_->picture = copy;
    if (copy && AutoSize) SetInnerSize(copy->width, copy->height);
    Cls();
}

void PictureBox::ClearPicture() { SetPicture(nullptr); }

void PictureBox::PersistDrawing() {
    s_->realize();
    win::HBITMAP pic = s_->picture, surface = s_->surface;
    if (pic && surface && pic->selectedIn == 0 && pic->width == surface->width && pic->height == surface->height &&
        pic->bpp == surface->bpp && pic->topDown == surface->topDown && pic->colorTable.empty() &&
        surface->colorTable.empty() && pic->bits.size() == surface->bits.size()) {
        // The picture has the drawing's shape: its pixels are replaced in place.
        std::memcpy(pic->bits.data(), surface->bits.data(), surface->bits.size());
        return;
    }
    win::HBITMAP copy = CopyBitmap(s_->dc, s_->surface);
    if (!copy) return;
    s_->releasePicture();
    s_->picture = copy;
}

void PictureBox::Cls() {
    if (!s_->picture && s_->surface && s_->surface->bpp == 32 && s_->plainDC()) {
        // Nothing to keep: the back colour is filled in once the surface is needed.
        s_->pending = true;
        s_->keepW = s_->keepH = 0;
        s_->pendingBack = BackColor;
        CurrentX = 0;
        CurrentY = 0;
        return;
    }
    s_->realize(true);
    s_->fill(BackColor);
    s_->drawPicture();
    CurrentX = 0;
    CurrentY = 0;
}

void PictureBox::SetBackColor(win::COLORREF color) {
    BackColor = color;
    Cls();
}

void PictureBox::Refresh() {
    if (OnRefresh) OnRefresh();
}

void PictureBox::PSet(int x, int y, win::COLORREF color) {
    s_->realize();
    if (DrawWidth <= 1 && DrawMode == win::R2_COPYPEN) {
        win::SetPixelV(s_->dc, x, y, color);
    } else {
        win::HPEN pen = win::CreatePen(win::PS_SOLID, std::max(DrawWidth, 1), color);
        win::HGDIOBJ oldPen = win::SelectObject(s_->dc, pen);
        const int oldRop = win::SetROP2(s_->dc, DrawMode);
        win::MoveToEx(s_->dc, x, y, nullptr);
        win::LineTo(s_->dc, x + 1, y);
        win::SetROP2(s_->dc, oldRop);
        win::SelectObject(s_->dc, oldPen);
        win::DeleteObject(pen);
    }
    CurrentX = x;
    CurrentY = y;
}

win::COLORREF PictureBox::Point(int x, int y) {
    s_->realize();
    if (x < 0 || y < 0 || x >= s_->width || y >= s_->height) return win::CLR_INVALID;
    return win::GetPixel(s_->dc, x, y);
}

void PictureBox::Line(int x1, int y1, int x2, int y2, win::COLORREF color, bool box, bool fill) {
    s_->realize();
    win::HPEN pen = win::CreatePen(DrawStyle, std::max(DrawWidth, 1), color);
    win::HGDIOBJ oldPen = win::SelectObject(s_->dc, pen);
    const int oldRop = win::SetROP2(s_->dc, DrawMode);
    if (box) {
        win::HBRUSH brush = nullptr;
        if (fill)
            brush = win::CreateSolidBrush(color);
        else if (FillStyle == 0)
            brush = win::CreateSolidBrush(FillColor);
        else if (FillStyle >= 2 && FillStyle <= 7)
            brush = win::CreateHatchBrush(FillStyle - 2, FillColor);
        win::HGDIOBJ oldBrush = win::SelectObject(s_->dc, brush ? static_cast<win::HGDIOBJ>(brush)
                                                                 : win::GetStockObject(win::NULL_BRUSH));
        win::Rectangle(s_->dc, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
        win::SelectObject(s_->dc, oldBrush);
        if (brush) win::DeleteObject(brush);
    } else {
        win::MoveToEx(s_->dc, x1, y1, nullptr);
        win::LineTo(s_->dc, x2, y2);
    }
    win::SetROP2(s_->dc, oldRop);
    win::SelectObject(s_->dc, oldPen);
    win::DeleteObject(pen);
    CurrentX = x2;
    CurrentY = y2;
}

void PictureBox::Print(const std::string& text) {
    s_->realize();
    win::HFONT font = win::CreateFontIndirect(Font);
    win::HGDIOBJ oldFont = font ? win::SelectObject(s_->dc, font) : nullptr;
    const win::COLORREF oldText = win::SetTextColor(s_->dc, ForeColor);
    const int oldMode = win::SetBkMode(s_->dc, FontTransparent ? win::TRANSPARENT : win::OPAQUE);
    const win::COLORREF oldBk = win::SetBkColor(s_->dc, BackColor);
    win::TextOut(s_->dc, CurrentX, CurrentY, text);
    win::SIZE size;
    const bool measured = win::GetTextExtentPoint32(s_->dc, text.empty() ? std::string(" ") : text, &size);
    win::SetBkColor(s_->dc, oldBk);
    win::SetBkMode(s_->dc, oldMode);
    win::SetTextColor(s_->dc, oldText);
    if (oldFont) win::SelectObject(s_->dc, oldFont);
    if (font) win::DeleteObject(font);
    CurrentX = 0;
    CurrentY += measured ? size.cy : (Font.lfHeight < 0 ? -Font.lfHeight : Font.lfHeight);
}

int PictureBox::TextWidth(const std::string& text) {
    s_->realize();
    win::HFONT font = win::CreateFontIndirect(Font);
    win::HGDIOBJ oldFont = font ? win::SelectObject(s_->dc, font) : nullptr;
    win::SIZE size;
    const bool ok = win::GetTextExtentPoint32(s_->dc, text, &size);
    if (oldFont) win::SelectObject(s_->dc, oldFont);
    if (font) win::DeleteObject(font);
    return ok ? size.cx : 0;
}

int PictureBox::TextHeight(const std::string& text) {
    s_->realize();
    win::HFONT font = win::CreateFontIndirect(Font);
    win::HGDIOBJ oldFont = font ? win::SelectObject(s_->dc, font) : nullptr;
    win::SIZE size;
    const bool ok = win::GetTextExtentPoint32(s_->dc, text.empty() ? std::string(" ") : text, &size);
    if (oldFont) win::SelectObject(s_->dc, oldFont);
    if (font) win::DeleteObject(font);
    return ok ? size.cy : 0;
}

}  // namespace pix
