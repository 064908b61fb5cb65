/*
 * Builds enlarged previews of an icon from its colours, transparency mask and alpha plane, and
 * edits those planes in memory. ReadColours and WriteColours move pixels between a 32-bpp bitmap
 * and a colour grid; the functions in between work on grids and numbers and keep no state between
 * calls. In a mask, white means transparent and 0 means opaque, and that convention links the
 * views, the default alpha values and the flattening. IconView and GreyView enlarge first and draw
 * the grid lines last, so the lines stay visible over whatever fills the cells. ApplyCutOff and
 * MakeZeroAlphaTransparent change the caller's grids in place, while the other grid functions
 * return new ones.
 */
#include "tools/alpha_edit.h"

#include <algorithm>

#include "platform/vb.h"

namespace pix::tools {

namespace {

// Red sits in the lowest byte of a colour value and blue in the third, so 0x00BBGGRR gives BB from
// Blue.
int32_t Red(uint32_t c) { return static_cast<int32_t>(c & 0xFF); }
int32_t Green(uint32_t c) { return static_cast<int32_t>((c >> 8) & 0xFF); }
int32_t Blue(uint32_t c) { return static_cast<int32_t>((c >> 16) & 0xFF); }

uint32_t Grey(int32_t a) { return win::RGB(a, a, a); }

// Lines at every multiple of the zoom inside the picture, from edge to edge.
void DrawGridLines(ColourGrid& g, int32_t zoom) {
    // Starting at zoom leaves column 0 without a line, and the same holds for row 0 below. Zoom
    // must be positive, because the loops advance by it.
    for (int32_t x = zoom; x <= g.width() - 1; x += zoom)
        for (int32_t y = 0; y < g.height(); ++y) g(x, y) = kAlphaGridLine;
    for (int32_t y = zoom; y <= g.height() - 1; y += zoom)
        for (int32_t x = 0; x < g.width(); ++x) g(x, y) = kAlphaGridLine;
}

// Nearest-pixel enlargement: integer division maps a block of zoom by zoom output pixels back to
// one source pixel. At zoom 12, output columns 12 to 23 read source column 1.
ColourGrid Magnify(const ColourGrid& src, int32_t zoom) {
    ColourGrid out(src.width() * zoom, src.height() * zoom);
    for (int32_t y = 0; y < out.height(); ++y)
        for (int32_t x = 0; x < out.width(); ++x) out(x, y) = src(x / zoom, y / zoom);
    return out;
}

}  // namespace

ColourGrid ReadColours(const win::Bitmap& b) {
    ColourGrid g(b.width, b.height);
    // Other depths have a different pixel layout, so the grid goes back with the right size but
    // without colours read from the bitmap.
    if (b.bpp != 32) return g;
    for (int32_t y = 0; y < b.height; ++y) {
        const uint8_t* p = b.row(y);
        // The bitmap stores blue, green, red and a fourth byte; the first three are swapped into
        // the grid's order and the fourth is dropped.
        for (int32_t x = 0; x < b.width; ++x, p += 4) g(x, y) = win::RGB(p[2], p[1], p[0]);
    }
    return g;
}

void WriteColours(const ColourGrid& g, win::Bitmap& b) {
    if (b.bpp != 32) return;
    // Only the area common to both is written. Bitmap pixels beyond the grid keep their old bytes.
    const int32_t w = std::min(b.width, g.width()), h = std::min(b.height, g.height());
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* p = b.row(y);
        for (int32_t x = 0; x < w; ++x, p += 4) {
            const uint32_t c = g(x, y);
            p[0] = static_cast<uint8_t>(Blue(c));
            p[1] = static_cast<uint8_t>(Green(c));
            p[2] = static_cast<uint8_t>(Red(c));
            p[3] = 0;
        }
    }
}

int32_t AlphaZoom(int32_t iconW, int32_t iconH) { return iconW > 32 || iconH > 32 ? 8 : 12; }

win::COLORREF BlendColor(win::COLORREF inColorA, win::COLORREF inColorB, int32_t inAlpha) {
    const auto split = [](win::COLORREF c, int32_t& r, int32_t& g, int32_t& b) {
        // System colours have the top bit set, which shows as a negative number once the value is
        // read as signed.
        if (static_cast<int32_t>(c) < 0) c = 0;
        r = Red(c), g = Green(c), b = Blue(c);
    };
    int32_t ra, ga, ba, rb, gb, bb;
    split(inColorA, ra, ga, ba);
    split(inColorB, rb, gb, bb);
    const auto mix = [inAlpha](int32_t a, int32_t b) {
        // A weighs inAlpha and B the rest: with a = 200, b = 100 and inAlpha = 51 the sum is 10200
        // + 20400 = 30600, and 30600 / 255 = 120. The clamp matters when inAlpha lies outside
        // 0..255.
        return std::clamp(vb::CInt32((inAlpha * a + (255 - inAlpha) * b) / 255.0), 0, 255);
    };
    return win::RGB(mix(ra, rb), mix(ga, gb), mix(ba, bb));
}

// Fifteen steps of 17 lead from 0 to exactly 255. From an uneven start the last step is shorter:
// 240 goes to 255, not 257.
int32_t StepAlphaUp(int32_t value) { return value + 17 < 255 ? value + 17 : 255; }
int32_t StepAlphaDown(int32_t value) { return value - 17 > 0 ? value - 17 : 0; }

int32_t ViewScrollMaximum(int32_t viewSize, int32_t viewportSize) {
    return viewSize - viewportSize > 0 ? viewSize - viewportSize : 0;
}

int32_t ViewOffsetForScroll(int32_t value, int32_t maximum, int32_t viewSize, int32_t viewportSize) {
    // With a view of 384 and a viewport of 300 the maximum is 84: value 83 gives -83, but 84 gives
    // -90.
    if (value < maximum) return -value;
    return -(viewSize - viewportSize + 6);
}

int32_t ViewPlacement(int32_t viewSize, int32_t viewportSize) {
    if (viewSize >= viewportSize) return 0;
    // A view of 100 in a viewport of 300 lands at 100 - 1 = 99. With a gap of one or two pixels
    // the subtraction would reach 0 or below, hence the lower bound.
    return std::max(0, vb::CInt32((viewportSize - viewSize) / 2.0) - 1);
}

ColourGrid HatchTile(int32_t size) {
    ColourGrid t(size, size, kAlphaScreen);
    // The test depends on x + y alone, so the lines run from lower left to upper right: (2, 0),
    // (1, 1) and (0, 2) lie on the same one.
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            if ((x + y) % 5 == 2) t(x, y) = kAlphaHatchLine;
    return t;
}

ColourGrid GridPicture(int32_t iconW, int32_t iconH, int32_t zoom, win::COLORREF background) {
    ColourGrid g(iconW * zoom, iconH * zoom, background);
    // Lines fall only between cells, at zoom * 1 up to zoom * (iconW - 1); the outer border gets
    // none.
    for (int32_t i = 1; i <= iconW - 1; ++i)
        for (int32_t y = 0; y < g.height(); ++y) g(zoom * i, y) = kAlphaGridLine;
    for (int32_t i = 1; i <= iconH - 1; ++i)
        for (int32_t x = 0; x < g.width(); ++x) g(x, zoom * i) = kAlphaGridLine;
    return g;
}

ColourGrid IconView(const ColourGrid& iconAlpha, const ColourGrid& mask, const ByteGrid& alpha, int32_t zoom,
                    win::COLORREF gridBackground) {
    // The view and the grid picture are both sized from iconAlpha and zoom, so the AND below can
    // index them with the same x and y. A white background leaves the icon's colours as they are;
    // a darker one masks bits out of them.
    ColourGrid view = Magnify(iconAlpha, zoom);
    const ColourGrid grid = GridPicture(iconAlpha.width(), iconAlpha.height(), zoom, gridBackground);
    for (int32_t y = 0; y < view.height(); ++y)
        for (int32_t x = 0; x < view.width(); ++x) view(x, y) &= grid(x, y);
    // Each hatched cell copies the tile from its own origin, so the pattern restarts in every
    // cell. The tile must cover the inner square of zoom - 2, which holds up to a zoom of 38.
    const ColourGrid tile = HatchTile(36);
    const int32_t inner = std::max(0, zoom - 2);
    for (int32_t cy = 0; cy < iconAlpha.height(); ++cy)
        for (int32_t cx = 0; cx < iconAlpha.width(); ++cx) {
            // A cell outside the mask or the alpha plane counts as opaque, so smaller planes are
            // accepted.
            const bool transparent = mask.contains(cx, cy) && mask(cx, cy) == kMaskWhite;
            const bool zero = alpha.contains(cx, cy) && alpha(cx, cy) == 0;
            if (!transparent && !zero) continue;
            // The hatch starts one pixel in and stops one pixel short: at zoom 12 it fills 10 by
            // 10 pixels, and a rim of the icon's own colour stays around it.
            for (int32_t y = 0; y < inner; ++y)
                for (int32_t x = 0; x < inner; ++x) view(cx * zoom + 1 + x, cy * zoom + 1 + y) = tile(x, y);
        }
    DrawGridLines(view, zoom);
    return view;
}

ColourGrid GreyView(const ByteGrid& alpha, int32_t zoom) {
    ColourGrid view(alpha.width() * zoom, alpha.height() * zoom);
    for (int32_t y = 0; y < view.height(); ++y)
        for (int32_t x = 0; x < view.width(); ++x) view(x, y) = Grey(alpha(x / zoom, y / zoom));
    DrawGridLines(view, zoom);
    return view;
}

// Weight 100 gives 8 and weight 50 gives 4. Very small weights round to 0, which SmoothMask raises
// to 1 before dividing.
int32_t SmoothDivisor(int32_t weight) {
    const float ratio = static_cast<float>(weight) / 100.0f;
    return vb::CInt32(ratio * 8.0f);
}

// The result goes to a separate grid, so no sample reads a pixel already smoothed in this pass.
// With seven samples, a divisor of 8 darkens even plain white to 7 * 255 / 8 = 223, while divisors
// of 7 or less keep white at 255.
ColourGrid SmoothMask(const ColourGrid& source, int32_t weight, win::COLORREF border) {
    const int32_t W = source.width(), H = source.height();
    ColourGrid out(W, H);
    const int32_t D = std::max(1, SmoothDivisor(weight));
    static constexpr int kSamples[7][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}};
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            int32_t r = 0, g = 0, b = 0;
            for (const auto& s : kSamples) {
                const int32_t sx = x + s[0], sy = y + s[1];
                const uint32_t c = source.contains(sx, sy) ? source(sx, sy) : border;
                r += Red(c), g += Green(c), b += Blue(c);
            }
            out(x, y) = win::RGB(std::min(255, r / D), std::min(255, g / D), std::min(255, b / D));
        }
    return out;
}

// Opaque pixels near a transparent area pick up white from the smoothing and so become partly
// transparent. At weight 100, a lone opaque pixel well inside the picture smooths to 6 * 255 / 8 =
// 191 in the first pass, as do its six sampled neighbours, then to 7 * 191 / 8 = 167, and gets
// alpha 255 - 167 = 88.
ByteGrid DefaultAlphaValues(const ColourGrid& mask, int32_t weight) {
    ByteGrid alpha(mask.width(), mask.height(), 255);
    const bool anyOpaque = std::any_of(mask.data(), mask.data() + static_cast<size_t>(mask.width()) * mask.height(),
                                       [](uint32_t c) { return c != kMaskWhite; });
    // This only saves work: an all-white or empty mask has no pixel equal to 0, so the loop below
    // would change nothing.
    if (!anyOpaque) return alpha;
    ColourGrid smooth = mask;
    // The white border treats the outside as transparent, so opaque pixels at the picture's edge
    // fade too.
    for (int pass = 0; pass < 2; ++pass) smooth = SmoothMask(smooth, weight, kMaskWhite);
    for (int32_t y = 0; y < mask.height(); ++y)
        for (int32_t x = 0; x < mask.width(); ++x) {
            uint32_t c = smooth(x, y);
            if (Red(c) != Green(c) || Green(c) != Blue(c)) c = Grey((Red(c) + Green(c) + Blue(c)) / 3);
            // Only pixels that are exactly 0 in the original mask are lowered. Transparent ones
            // keep 255, because their transparency is carried by the mask.
            if (mask(x, y) == 0 && c != 0) alpha(x, y) = static_cast<uint8_t>(255 - Red(c));
        }
    return alpha;
}

// Values already 0 are not counted, so a second run with the same cutoff answers 0.
int32_t ApplyCutOff(ByteGrid& alpha, int32_t cutoff) {
    int32_t changed = 0;
    for (int32_t y = 0; y < alpha.height(); ++y)
        for (int32_t x = 0; x < alpha.width(); ++x)
            if (alpha(x, y) <= cutoff && alpha(x, y) != 0) {
                alpha(x, y) = 0;
                ++changed;
            }
    return changed;
}

// Works on copies, so the caller's icon and mask stay as they were. The mask is updated before the
// image is tested, and a pixel without an alpha value is never cut.
FlatIcon FlattenAlpha(const ColourGrid& iconAlpha, const ColourGrid& mask, const ByteGrid& alpha) {
    FlatIcon flat{iconAlpha, mask};
    for (int32_t y = 0; y < iconAlpha.height(); ++y)
        for (int32_t x = 0; x < iconAlpha.width(); ++x) {
            const bool cut = alpha.contains(x, y) && alpha(x, y) <= 25;
            if (cut) flat.mask(x, y) = kMaskWhite;
            if (cut || flat.mask(x, y) == kMaskWhite) flat.image(x, y) = 0;
        }
    return flat;
}

// Transparency moves from the alpha plane into the mask. Since no 0 is left afterwards, a second
// call on the same plane answers false.
bool MakeZeroAlphaTransparent(ByteGrid& alpha, ColourGrid& image, ColourGrid& mask) {
    bool changed = false;
    for (int32_t y = 0; y < alpha.height(); ++y)
        for (int32_t x = 0; x < alpha.width(); ++x) {
            if (alpha(x, y) != 0) continue;
            alpha(x, y) = 255;
            if (mask.contains(x, y)) mask(x, y) = kMaskWhite;
            if (image.contains(x, y)) image(x, y) = 0;
            changed = true;
        }
    return changed;
}

std::string ConvertTo24Question(bool cutoffOnView) {
    if (cutoffOnView)
        return "Change the current icon to 24 BPP.  Have you run Apply Cutoff yet?\r\n\r\n"
               "(If you haven't run Apply Cutoff yet, it is advisable to run a cutoff of say 128 first.)\r\n\r\n";
    return "Change the current icon to 24 BPP?\r\n\r\n"
           "(To clear faint alpha values first, it is advisable to run a cutoff of say 128: answer No, choose "
           "Alpha > View/Edit/Create Alpha Channel and click Apply Cutoff there.)\r\n\r\n";
}

}  // namespace pix::tools
