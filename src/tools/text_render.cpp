/*
 * Draws styled text on white canvases and treats exact white as the mark of an empty pixel, so
 * measuring, trimming and masking all depend on nothing drawn being pure white. RenderText sizes a
 * canvas from the font's measure, draws the text plainly to find its real extent, draws it again
 * in its style, turns or copies it, trims it, adds the margin and finally splits it into image and
 * mask. DrawTextSample uses the same font, drawing and trimming helpers but makes no mask. The
 * scratch boxes change roles between steps, so the order of the calls matters.
 */
#include "tools/text_render.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bitmap/basWyMain_picbox.h"
#include "platform/vb.h"
#include "tools/alpha_edit.h"

namespace pix::tools {

namespace {

// White text is drawn in this blue so that measuring and trimming can tell it from the background.
// RenderText changes pixels of exactly this colour to kWhiteTextStored in its last pass.
constexpr win::COLORREF kWhiteTextDrawn = 0xFF0000;  // RGB(0, 0, 255)

// Clears the box to white and gives it w x h.
void WhiteBox(pix::PictureBox& box, int32_t w, int32_t h) {
    box.BackColor = kTextWhite;
    basWyMain::ResetPicBox(box, w, h);
    box.SetBackColor(kTextWhite);
}

// The pen a style strokes its outline with: half of it lies outside the glyphs.
int32_t OutlinePad(const TextSettings& s) {
    // Reserves the whole pen width on each side, more than the half that lies outside: a width of
    // 3 gives a pad of 3. A width of 0 still gives 1, because GDI draws such a pen one pixel wide.
    return s.style == kHollow || s.style == kBordered ? std::max(1, s.borderWidth) : 0;
}

// Right-most column and bottom-most row holding a pixel that is not white.
void MeasureDrawn(pix::PictureBox& box, int32_t& right, int32_t& bottom) {
    const ColourGrid g = ReadColours(*box.Image());
    // These starting values also serve as the answer for a wholly white picture: the last column
    // and row, so the caller then works with the full canvas size.
    right = g.width() - 1;
    bottom = g.height() - 1;
    bool found = false;
    for (int32_t x = g.width() - 1; x >= 0 && !found; --x)
        for (int32_t y = 0; y < g.height(); ++y)
            if (g(x, y) != kTextWhite) {
                right = x;
                found = true;
                break;
            }
    found = false;
    for (int32_t y = g.height() - 1; y >= 0 && !found; --y)
        for (int32_t x = 0; x < g.width(); ++x)
            if (g(x, y) != kTextWhite) {
                bottom = y;
                found = true;
                break;
            }
}

// Bordered text: where the outline's pixels and the fill's pixels of a
// slanted stroke part do not meet exactly, a fill pixel can lie beyond the
// outline, next to the white around or within the glyphs. Such a pixel
// takes the border's colour: the fill never touches the white, and the
// outline stays closed.
void KeepFillInsideBorder(pix::PictureBox& box, win::COLORREF fill, win::COLORREF border) {
    // With a white fill, the background itself would match as fill. DrawTextSample passes the text
    // colour unchanged, so that case can occur.
    if (fill == border || fill == kTextWhite) return;
    const ColourGrid g = ReadColours(*box.Image());
    // The neighbour tests read g while the changes go to out, so a recoloured pixel cannot affect
    // the test of the next one, even where the border colour is white.
    ColourGrid out = g;
    const int32_t W = g.width(), H = g.height();
    // Positions outside the picture do not count as white, so a fill pixel at the picture's edge
    // is not recoloured for that reason alone.
    const auto white = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < W && y < H && g(x, y) == kTextWhite; };
    bool changed = false;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            if (g(x, y) == fill && (white(x - 1, y) || white(x + 1, y) || white(x, y - 1) || white(x, y + 1))) {
                out(x, y) = border;
                changed = true;
            }
    if (!changed) return;
    WriteColours(out, *box.Image());
    box.PersistDrawing();
}

pix::Error Failed(pix::PictureBox& a, pix::PictureBox& b) {
    a.ClearPicture();
    b.ClearPicture();
    return pix::Fail(kTextRenderFailed);
}

void Blit(pix::PictureBox& from, pix::PictureBox& to, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx = 0,
          int32_t sy = 0) {
    win::BitBlt(to.hDC(), x, y, w, h, from.hDC(), sx, sy, win::SRCCOPY);
}

}  // namespace

win::LOGFONT BuildTextFont(const TextSettings& s, int32_t dpiY, int32_t winVerCode) {
    win::LOGFONT lf;
    // A negative height asks GDI for the character height rather than the cell height. 10 points
    // at 96 dpi is 13.33, which gives -13.
    lf.lfHeight = -vb::CInt32(double(s.fontSize) * dpiY / 72.0);
    lf.lfWidth = 0;
    lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfWeight = s.bold ? 700 : 0;
    lf.lfItalic = s.italic ? 1 : 0;
    lf.lfUnderline = s.underline ? 1 : 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = 1;
    if (winVerCode < 7)
        lf.lfQuality = 0;
    else
        lf.lfQuality = s.suspendAntialias || s.style != kOrdinary ? win::NONANTIALIASED_QUALITY
                                                                  : win::ANTIALIASED_QUALITY;
    lf.lfFaceName = s.fontName;
    return lf;
}

void DrawStyledText(win::HDC dc, const win::LOGFONT& font, const TextSettings& s, win::COLORREF colour,
                    int32_t originX, int32_t originY) {
    win::HFONT made = win::CreateFontIndirect(font);
    win::HGDIOBJ oldFont = win::SelectObject(dc, made);
    // With an opaque background, each copy's text box would cover the copy beneath it, and the box
    // would also become part of the path recorded for the outlined styles.
    const int oldMode = win::SetBkMode(dc, win::TRANSPARENT);
    const auto text = [&](win::COLORREF c, int32_t dx, int32_t dy) {
        win::SetTextColor(dc, c);
        win::TextOut(dc, originX + dx, originY + dy, s.text);
    };
    switch (s.style) {
        case kHollow: {
            win::HPEN pen = win::CreatePen(win::PS_SOLID, s.borderWidth, colour);
            win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
            // Between BeginPath and EndPath, TextOut records the glyph outlines instead of
            // painting them. StrokePath then draws them with the pen, so the interiors stay white
            // and later count as empty in the mask.
            win::BeginPath(dc);
            win::TextOut(dc, originX, originY, s.text);
            win::EndPath(dc);
            win::StrokePath(dc);
            win::SelectObject(dc, oldPen);
            win::DeleteObject(pen);
            break;
        }
        case kEmbossed:
            // Later copies cover earlier ones, so the text colour comes last, between the two
            // offsets. The copies reach 2 pixels right and down, which the box size in RenderText
            // has to hold.
            text(kDarkCopy, 2, 2);
            text(kLightCopy, 0, 0);
            text(colour, 1, 1);
            break;
        case kEngraved:
            text(kLightCopy, 2, 2);
            text(kDarkCopy, 0, 0);
            text(colour, 1, 1);
            break;
        case kShadowed:
            text(kDarkCopy, 1, 1);
            text(colour, 0, 0);
            break;
        case kBordered: {
            win::HPEN pen = win::CreatePen(win::PS_SOLID, s.borderWidth, s.borderColor);
            win::HBRUSH brush = win::CreateSolidBrush(colour);
            win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
            win::HGDIOBJ oldBrush = win::SelectObject(dc, brush);
            win::BeginPath(dc);
            win::TextOut(dc, originX, originY, s.text);
            win::EndPath(dc);
            // Here the text colour comes from the brush and the border colour from the pen;
            // SetTextColor plays no part.
            win::StrokeAndFillPath(dc);
            win::SelectObject(dc, oldBrush);
            win::SelectObject(dc, oldPen);
            win::DeleteObject(brush);
            win::DeleteObject(pen);
            break;
        }
        default: text(colour, 0, 0); break;
    }
    // The old objects go back into the device context before the new ones are deleted, since GDI
    // objects must not be deleted while selected.
    win::SetBkMode(dc, oldMode);
    win::SelectObject(dc, oldFont);
    win::DeleteObject(made);
}

void TrimToContent(pix::PictureBox& box, pix::PictureBox& scratch, bool shrink, win::COLORREF back) {
    const int32_t W = box.ScaleWidth(), H = box.ScaleHeight();
    const ColourGrid g = ReadColours(*box.Image());
    // The bounds start inverted, so the first differing pixel sets all four.
    int32_t left = W - 1, top = H - 1, right = 0, bottom = 0;
    bool any = false;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            if (g(x, y) != back) {
                any = true;
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    // An empty picture stays as it is.
    if (!any) return;
    int32_t bw = std::abs(right - left) + 1, bh = std::abs(bottom - top) + 1;
    if (bw <= 1 || bh <= 1) return;
    // Resizing or clearing the box loses its pixels, so they wait in scratch. Content in columns 3
    // to 12 and rows 2 to 8 gives a 10 x 7 area, and its corner (3, 2) lands at (0, 0).
    WhiteBox(scratch, W, H);
    Blit(box, scratch, 0, 0, W, H);
    scratch.PersistDrawing();
    if (shrink) {
        WhiteBox(box, bw, bh);
    } else {
        box.ClearPicture();
        bw = W, bh = H;
    }
    Blit(scratch, box, 0, 0, bw, bh, left, top);
    box.PersistDrawing();
    scratch.ClearPicture();
}

pix::Result<void> RenderText(const TextSettings& in, int32_t dpiY, int32_t winVerCode, pix::PictureBox& picText,
                             pix::PictureBox& picTextMask, pix::PictureBox& picTemp, pix::PictureBox& picTemp2) {
    TextSettings s = in;
    const win::COLORREF drawColour = s.textColor == kTextWhite ? kWhiteTextDrawn : s.textColor;
    // Unlike white text, a white border gets its final near-white colour before drawing, and the
    // last pass leaves it alone. It already differs from the background, so it counts as drawn.
    if (s.borderColor == kTextWhite) s.borderColor = kWhiteBorderStored;
    const bool turned = !(s.angle == 0 || s.angle == 360 || s.angle == -360);
    const win::LOGFONT font = BuildTextFont(s, dpiY, winVerCode);
    const int32_t pad = OutlinePad(s);

    // The measuring canvas comes from the font's own measure of the text, so
    // that no length or size is cut: the extent, one line height more for
    // slanted ends and overhangs, the outline pen and the copies' offsets.
    WhiteBox(picTemp, 1, 1);
    win::SIZE extent{0, 0};
    win::TEXTMETRIC tm;
    {
        win::HFONT made = win::CreateFontIndirect(font);
        win::HGDIOBJ old = win::SelectObject(picTemp.hDC(), made);
        const bool measured = win::GetTextExtentPoint32(picTemp.hDC(), s.text, &extent) &&
                              win::GetTextMetrics(picTemp.hDC(), &tm);
        win::SelectObject(picTemp.hDC(), old);
        win::DeleteObject(made);
        if (!measured) return Failed(picText, picTextMask);
    }
    // An extent of 40 x 13 with a line height of 13 and a pad of 1 gives 40 + 13 + 2 + 8 = 63 by
    // 13 + 2 + 8 = 23. The area needs its own check, because two sides of 2000 pass the side limit
    // yet make 4,000,000 pixels.
    const int64_t cw = int64_t(extent.cx) + std::max(extent.cy, tm.tmHeight) + 2 * pad + 8;
    const int64_t ch = int64_t(std::max(extent.cy, tm.tmHeight)) + 2 * pad + 8;
    if (cw > kTextCanvasMaxSide || ch > kTextCanvasMaxSide || cw * ch > kTextCanvasMaxPixels)
        return Failed(picText, picTextMask);
    WhiteBox(picTemp, static_cast<int32_t>(cw), static_cast<int32_t>(ch));
    {
        // Measured in plain black with the same font, without outline or copies; the sum for extra
        // below makes room for those.
        TextSettings plain = s;
        plain.style = kOrdinary;
        DrawStyledText(picTemp.hDC(), font, plain, 0, 2 + pad, 2 + pad);
    }
    int32_t R = 0, B = 0;
    MeasureDrawn(picTemp, R, B);

    // The origin moves from 2 + pad to 1 + pad, so the plain text's last column becomes R - 1. An
    // embossed copy 2 pixels further right reaches R + 1, exactly the last column of a box R + 2
    // wide. Turned text gets 4 pixels more.
    const int32_t extra = (turned ? 6 : 2) + 2 * pad;
    WhiteBox(picText, R + extra, B + extra);
    DrawStyledText(picText.hDC(), font, s, drawColour, 1 + pad, 1 + pad);
    picText.PersistDrawing();
    if (s.style == kBordered) KeepFillInsideBorder(picText, drawColour, s.borderColor);

    if (turned) {
        basWyMain::RotatePicture(picText, picTemp2, picTemp, s.angle, true, false, true, kTextWhite, false);
        if (picTemp2.ScaleWidth() < 1 || picTemp2.ScaleHeight() < 1)
            return Failed(picText, picTextMask);
    } else {
        WhiteBox(picTemp2, picText.ScaleWidth(), picText.ScaleHeight());
        Blit(picText, picTemp2, 0, 0, picText.ScaleWidth(), picText.ScaleHeight());
    }
    picTemp2.PersistDrawing();
    TrimToContent(picTemp2, picTemp, true, kTextWhite);

    // A one-pixel white margin.
    const int32_t W = picTemp2.ScaleWidth() + 2, H = picTemp2.ScaleHeight() + 2;
    WhiteBox(picTemp, W, H);
    Blit(picTemp2, picTemp, 1, 1, W - 2, H - 2);
    picTemp.PersistDrawing();
    picTemp2.ClearPicture();

    WhiteBox(picText, W, H);
    Blit(picTemp, picText, 0, 0, W, H);
    WhiteBox(picTextMask, W, H);
    picTemp.ClearPicture();

    // The mask: white stays transparent (image black); the drawing colour
    // and every other colour drawn are opaque.
    const win::COLORREF finalText = s.textColor == kTextWhite ? kWhiteTextStored : s.textColor;
    // The mask starts fully transparent and is cleared to black where something was drawn. It
    // alone tells black text from empty space, since both are 0 in the image.
    ColourGrid image = ReadColours(*picText.Image());
    ColourGrid mask(W, H, kTextWhite);
    for (int32_t x = 0; x < W; ++x)
        for (int32_t y = 0; y < H; ++y) {
            const uint32_t c = image(x, y);
            if (c == kTextWhite) {
                image(x, y) = 0;
                continue;
            }
            if (c == drawColour) image(x, y) = finalText;
            mask(x, y) = 0;
        }
    WriteColours(image, *picText.Image());
    WriteColours(mask, *picTextMask.Image());
    picText.PersistDrawing();
    picTextMask.PersistDrawing();
    return {};
}

void DrawTextSample(const TextSettings& in, int32_t dpiY, int32_t winVerCode, win::COLORREF sampleBack,
                    pix::PictureBox& picSample, pix::PictureBox& picTemp, pix::PictureBox& picTemp2) {
    const int32_t w = picSample.ScaleWidth(), h = picSample.ScaleHeight();
    if (w < 1 || h < 1) return;
    // Twice the sample's size leaves room to draw before the text is moved to the top left.
    WhiteBox(picTemp, 2 * w, 2 * h);
    TextSettings s = in;
    s.text = "Aa";
    const win::LOGFONT font = BuildTextFont(s, dpiY, winVerCode);
    if (s.style == kHollow || s.style == kBordered) {
        DrawStyledText(picTemp.hDC(), font, s, s.textColor, 1, 1);
        if (s.style == kBordered) {
            picTemp.PersistDrawing();
            KeepFillInsideBorder(picTemp, s.textColor, s.borderColor);
        }
    } else {
        // The font was built before this change, so its quality still follows the requested style.
        s.style = kOrdinary;
        DrawStyledText(picTemp.hDC(), font, s, s.textColor, 1, 1);
    }
    picTemp.PersistDrawing();
    // Without shrinking, picTemp keeps its doubled size, so the w x h copy below stays within it.
    TrimToContent(picTemp, picTemp2, false, kTextWhite);
    picSample.ClearPicture();
    // Room between the sample and the line of the box round it.
    constexpr int32_t kSampleMargin = 5;
    Blit(picTemp, picSample, kSampleMargin, kSampleMargin, w, h);
    // This waits until after the trimming, which looks for white as the background. White inside
    // the glyphs is recoloured too.
    if (sampleBack != kTextWhite) {
        ColourGrid g = ReadColours(*picSample.Image());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (g(x, y) == kTextWhite) g(x, y) = sampleBack;
        WriteColours(g, *picSample.Image());
    }
    picSample.PersistDrawing();
    picTemp.ClearPicture();
}

void DrawAngleSource(pix::PictureBox& box) {
    constexpr win::COLORREF kPaper = 0xFFF8FF, kInk = 0x7F3800;
    box.BackColor = kPaper;
    basWyMain::ResetPicBox(box, 33, 16);
    box.SetBackColor(kPaper);
    win::LOGFONT lf;
    lf.lfHeight = -11;
    lf.lfWeight = 700;
    lf.lfQuality = win::NONANTIALIASED_QUALITY;
    lf.lfFaceName = "Arial";
    TextSettings s;
    s.text = "Angle";
    // The font comes wholly from lf; of the settings, only the text and the default ordinary style
    // matter here.
    DrawStyledText(box.hDC(), lf, s, kInk, 1, 1);
    box.PersistDrawing();
}

}  // namespace pix::tools
