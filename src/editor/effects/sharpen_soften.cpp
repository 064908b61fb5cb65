/*
 * Filters a picture channel by channel with a small neighbourhood formula. The source is first
 * read into a grid of doubles, the formulas read that grid, and results go into a copy, so pixels
 * that are skipped keep their colour. One loop serves both directions: the level picks the
 * formula, its strength and how near the edge it may run.
 */
#include "editor/effects/sharpen_soften.h"

#include <array>
#include <vector>

#include "platform/vb.h"

namespace pix::effects {

std::string SharpenSoftenItem(int level) {
    static const std::array<const char*, 5> kItems{"Sharpen strong", "Sharpen", "Original", "Soften",
                                                  "Soften strong"};
    return level >= 0 && level < 5 ? kItems[static_cast<size_t>(level)] : "";
}

ColourPlane SharpenSoften(const ColourPlane& picture, const ColourPlane& mask, int level) {
    ColourPlane out = picture;
    if (level != kSharpenStrong && level != kSharpen && level != kSoften && level != kSoftenStrong) return out;
    const int32_t W = picture.width(), H = picture.height();
    // A mask larger than the picture is accepted, since just its first W columns and H rows are
    // read.
    if (mask.width() < W || mask.height() < H) return out;
    // The working grid: every channel of every pixel, read before any is written.
    std::vector<double> grid(static_cast<size_t>(W) * H * 3);
    // Rows follow one another with three channels side by side: for W = 32, channel 1 of pixel (2,
    // 1) is at (32 + 2) * 3 + 1 = 103.
    auto G = [&](int ch, int32_t x, int32_t y) -> double& { return grid[(static_cast<size_t>(y) * W + x) * 3 + ch]; };
    for (int32_t x = 0; x < W; ++x)
        for (int32_t y = 0; y < H; ++y) {
            const win::COLORREF c = picture(x, y);
            G(0, x, y) = Red(c), G(1, x, y) = Green(c), G(2, x, y) = Blue(c);
        }
    const bool sharpen = level == kSharpenStrong || level == kSharpen;
    const double k = level == kSharpenStrong ? 0.4 : 0.2;
    // Sharpen looks up and left, so it may run to the last column and row. Soften also reads right
    // and below and must stop one line earlier, or G would index past the row or the grid.
    const int32_t xEnd = sharpen ? W : W - 1, yEnd = sharpen ? H : H - 1;
    for (int32_t x = 1; x < xEnd; ++x)
        for (int32_t y = 1; y < yEnd; ++y) {
            // A white mask pixel is not changed itself, but its colour still enters the results of
            // its neighbours.
            if (mask(x, y) == kWhite) continue;
            int v[3];
            for (int ch = 0; ch < 3; ++ch) {
                const double C = G(ch, x, y);
                double n;
                if (sharpen) {
                    // With k = 0.4, a value of 100 whose upper-left neighbour is 50 becomes 120.
                    // Over equal values the difference is zero and nothing changes.
                    n = C + k * (C - G(ch, x - 1, y - 1));
                } else {
                    const double S = C + G(ch, x - 1, y) + G(ch, x, y - 1) + G(ch, x, y + 1) + G(ch, x + 1, y);
                    // For a centre of 200 with four neighbours of 100, S / 5 is 120: the strong
                    // level gives 120 and the mild one 80 + 72 = 152.
                    n = level == kSoften ? 0.4 * C + (S / 5) * 0.6 : S / 5;
                }
                // The result may lie outside 0..255 here, as in 250 + 0.4 * (250 - 100) = 310, so
                // clamping waits until all three channels are rounded.
                v[ch] = static_cast<int>(vb::CLng(n));
            }
            out(x, y) = ClampedRGB(v[0], v[1], v[2]);
        }
    return out;
}

}  // namespace pix::effects
