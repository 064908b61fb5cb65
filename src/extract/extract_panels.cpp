/*
 * Does the arithmetic and the texts of the icon extractor: paging, thumbnail geometry, hit
 * testing, composing a decoded image and placing its preview. MakeThumbGrid comes first, since
 * CellOf and SelectionFrame take the gaps it computes; HitTestThumbnail instead divides the
 * picture's size by itself. ShownIcon turns a decoder's grids into plain colours that PaintShown
 * can draw. The functions keep no state between calls.
 */
#include "extract/extract_panels.h"

#include <algorithm>
#include <cmath>

#include "bitmap/basWyMain.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace pix::extract {

namespace {
int32_t Round(double v) { return vb::CInt32(v); }
}  // namespace

// Rounds up, so 80 images take one panel and 81 take two.
int32_t PanelCount(int32_t found) { return found <= 0 ? 0 : (found + kPanelItems - 1) / kPanelItems; }
int32_t PageCount(int32_t panelItems) { return panelItems <= 0 ? 0 : (panelItems + kPageItems - 1) / kPageItems; }

int32_t PanelItemsOf(int32_t found, int32_t panel) {
    // Number of images on the panels before this one, in 64 bits so that a large panel number
    // cannot overflow the product. For 100 images, panel 2 starts at 80 and holds the remaining
    // 20, and panel 3 holds none.
    const int64_t first = static_cast<int64_t>(panel - 1) * kPanelItems;
    if (panel < 1 || first >= found) return 0;
    return static_cast<int32_t>(std::min<int64_t>(found - first, kPanelItems));
}

ThumbGrid MakeThumbGrid(int32_t listWidth, int32_t viewportHeight) {
    ThumbGrid g;
    // Five 48-pixel cells take 240 of the width and four take 192 of the viewport; the rest is
    // shared out as gaps. A 340 x 272 area gives gaps of 20 and a ListHeight of 68 * 16 = 1088,
    // after which both gaps drop to 19.
    g.CellGapX = static_cast<float>(listWidth - 240) / 5.0f;
    g.CellGapY = static_cast<float>(viewportHeight - 192) / 4.0f;
    g.ListHeight = Round((g.CellGapY + 48.0f) * 16.0f);
    g.CellGapX -= 1.0f;
    g.CellGapY -= 1.0f;
    return g;
}

ThumbCell CellOf(const ThumbGrid& g, int32_t column, int32_t row, int32_t textHeight) {
    ThumbCell c;
    // The pitch is the cell plus its gap. With gaps of 19, column 2 has cx = 67, x0 = 72 (a
    // quarter gap further in) and tx = 78.
    c.cx = Round((48.0f + g.CellGapX) * static_cast<float>(column - 1));
    c.cy = Round((48.0f + g.CellGapY) * static_cast<float>(row - 1));
    c.x0 = Round(g.CellGapX / 4.0f + static_cast<float>(c.cx));
    c.y0 = Round(g.CellGapY / 4.0f + static_cast<float>(c.cy) - 4.0f);
    c.tx = c.x0 + 6;
    // The square starts below the printed number, hence the text height.
    c.ty = textHeight + c.y0 + 4;
    return c;
}

ThumbHit HitTestThumbnail(float x, float y, int32_t w, int32_t h, int32_t first, int32_t panelItems) {
    ThumbHit hit;
    // At least 1, so a tiny picture never causes a division by zero.
    const int32_t cw = std::max(1, Round(w / 5.0)), ch = std::max(1, Round(h / 16.0));
    // Rounding can leave spare pixels at the right edge: at width 342 a column is 68 wide and x =
    // 341 would fall in column 6, so it is held to 5.
    hit.Column = std::min<int32_t>(1 + static_cast<int32_t>(std::floor(x / static_cast<float>(cw))), 5);
    hit.Row = std::min<int32_t>(1 + static_cast<int32_t>(std::floor(y / static_cast<float>(ch))), 17);
    // Items run along the rows. In a 340 x 1088 picture, (70, 70) is column 2, row 2, so d = 7,
    // and with first = 80 the answer is image 87. Row 17 starts at d = 81, beyond a full panel,
    // and so selects nothing.
    const int32_t d = (hit.Row - 1) * 5 + hit.Column;
    hit.SelectedItem = d > panelItems ? 0 : first + d;
    return hit;
}

FrameRect SelectionFrame(const ThumbGrid& g, int32_t column, int32_t row, int32_t limitW, int32_t limitH) {
    FrameRect f;
    // The same pitch as in CellOf, so the frame starts at that cell's cx and cy.
    f.left = Round((g.CellGapX + 48.0f) * static_cast<float>(column - 1));
    f.top = Round((g.CellGapY + 48.0f) * static_cast<float>(row - 1));
    f.right = Round(f.left + 48.0f + g.CellGapX);
    f.bottom = Round(f.top + 48.0f + g.CellGapY);
    // The limit is a size, so the last pixel that can be drawn is one less.
    if (limitW > 0) f.right = std::min(f.right, limitW - 1);
    if (limitH > 0) f.bottom = std::min(f.bottom, limitH - 1);
    return f;
}

std::string ThumbCaption(int32_t w, int32_t h, int32_t bitCount) {
    return std::to_string(w) + "x" + std::to_string(h) + " (" + std::to_string(bitCount) + ")";
}

ColourGrid ShownIcon(const IconDecoder& d, int16_t bitCount, uint32_t background) {
    if (bitCount >= 32) return BlendAlphaOverColor(d.picMaskTemp, d.picImageTemp, d.DecodeAlphaGrid, background);
    const ColourGrid& img = d.picImageTemp;
    ColourGrid out(img.width(), img.height(), background);
    for (int32_t y = 0; y < img.height(); ++y)
        for (int32_t x = 0; x < img.width(); ++x) {
            // A pixel outside the mask grid counts as black, that is opaque: the AND clears the
            // background and the image colour stands alone. A white mask with a black image pixel
            // leaves the background showing.
            const uint32_t m = d.picMaskTemp.contains(x, y) ? d.picMaskTemp(x, y) : kBlack;
            out(x, y) = ((background & m) ^ img(x, y)) & 0xFFFFFF;
        }
    return out;
}

void PaintShown(PictureBox& box, const ColourGrid& g, int32_t x, int32_t y) {
    for (int32_t j = 0; j < g.height(); ++j)
        for (int32_t i = 0; i < g.width(); ++i) box.PSet(x + i, y + j, g(i, j));
}

void PreviewFit(int32_t bw, int32_t bh, int32_t w, int32_t h, int32_t& pw, int32_t& ph) {
    const int32_t room = 4;  // the frame and its shadow
    const int32_t aw = std::max(1, bw - room), ah = std::max(1, bh - room);
    // Set before the early return, so an image that fits keeps its own size.
    pw = w, ph = h;
    if (w <= aw && h <= ah) return;
    const double scale = std::min(static_cast<double>(aw) / w, static_cast<double>(ah) / h);
    // Truncation keeps the result within the room, and the minimum of 1 keeps a very thin image
    // visible. In a 100 x 100 base the room is 96, so 192 x 96 is halved to 96 x 48.
    pw = std::max(1, static_cast<int32_t>(w * scale));
    ph = std::max(1, static_cast<int32_t>(h * scale));
}

void PreviewOrigin(int32_t bw, int32_t bh, int32_t w, int32_t h, int32_t& x, int32_t& y) {
    // For a 32-pixel image in a base of 100 this gives 34 - 1 = 33.
    x = Round((bw - w) / 2.0 - 1.0);
    y = Round((bh - h) / 2.0 - 1.0);
}

std::string GroupedSixDigits(uint64_t n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 becomes 1,234,567,
        // and 42, padded first, becomes 000,042.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string FileTooBigMessage(uint64_t length) {
    return "File size too big; " + GroupedSixDigits(length) + " exceeded " + GroupedSixDigits(kMaxScanFileBytes) +
           " bytes limit.";
}

std::string NothingFoundMessage(int16_t sizeFilter) {
    switch (sizeFilter) {
        case 0: return "No 16x16, 24x24, 32x32, 48x48 icon found in this file";
        case 1: return "No 16x16, 24x24, 32x32, 48x48, 64x64, 96x96 or 128x128 icon found in this file";
        default: return "No icon between size 8x8 and 128x128";
    }
}

std::string OutputName(const std::string& scannedPath, int32_t k) {
    // Room for the ".ico" of its file.
    return pix::FitName(basWyMain::ParsePath(scannedPath, 5), "_" + std::to_string(k + 1), 4);
}

std::string OutputFileName(const std::string& scannedPath, int32_t k) {
    // Here the extension is part of the suffix, where OutputName only reserves its 4 characters.
    // Image 0 ends in _1.ico.
    return pix::FitName(basWyMain::ParsePath(scannedPath, 5), "_" + std::to_string(k + 1) + ".ico");
}

}  // namespace pix::extract
