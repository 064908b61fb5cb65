/*
 * Computes the mixer's gradient, slider steps and colour texts from plain channel values.
 * GradientBands blends between five key colours through Towards and Lerp, and the text functions
 * split a colour value whose low byte is red before formatting it.
 */
#include "editor/colour/colour_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pix::colour {

namespace {

std::string Hex(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
    return buf;
}

Rgb Split(uint32_t c) { return {int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)}; }

// n stays at 25 or less while the divisor is 26, so a run stops one step short of its target: from
// 0 to 255, n = 25 gives 245.
int Lerp(int from, int to, int n) {
    return static_cast<int>(std::nearbyint(from + n * (to - from) / 26.0));
}

Rgb Towards(Rgb a, Rgb b, int n) { return {Lerp(a.r, b.r, n), Lerp(a.g, b.g, n), Lerp(a.b, b.b, n)}; }

}  // namespace

std::array<Rgb, 100> GradientBands(int r, int g, int b) {
    const Rgb k1{r, 0, 0}, k2{0, g, 0}, k3{0, 0, b};
    // The keys use separate channels, so the maxima below simply join them: k4 is (r, g, 0) and k5
    // is (0, g, b).
    const Rgb k4{std::max(k1.r, k2.r), std::max(k1.g, k2.g), std::max(k1.b, k2.b)};
    const Rgb k5{std::max(k2.r, k3.r), std::max(k2.g, k3.g), std::max(k2.b, k3.b)};
    std::array<Rgb, 100> bands;
    for (int i = 1; i <= 100; ++i) {
        Rgb& out = bands[static_cast<size_t>(i - 1)];
        // Only this run starts at n = 0, so band 1 is exactly k1. With all sliders at 255, band
        // 100 ends at (0, 10, 255), not pure blue.
        if (i <= 25) out = Towards(k1, k4, i - 1);
        else if (i <= 50) out = Towards(k4, k2, i - 25);
        else if (i <= 75) out = Towards(k2, k5, i - 50);
        else out = Towards(k5, k3, i - 75);
    }
    return bands;
}

std::string SliderLabel(int value) { return std::to_string(value) + " / " + Hex(value); }

Rgb StepSliders(Rgb v, int step, bool up) {
    // Each channel is clamped by itself, so stepping (250, 100, 0) up by 10 gives (255, 110, 10),
    // and stepping down again does not restore the 250.
    auto one = [&](int x) { return up ? (x + step < 256 ? x + step : 255) : (x - step >= 0 ? x - step : 0); };
    return {one(v.r), one(v.g), one(v.b)};
}

bool StepUpEnabled(Rgb v) { return !(v.r == 255 && v.g == 255 && v.b == 255); }
bool StepDownEnabled(Rgb v) { return !(v.r == 0 && v.g == 0 && v.b == 0); }

std::string FormatHtmlColor(int r, int g, int b) {
    char buf[16];
    // Two padded digits a channel, red first; the mask keeps the low byte, so 256 would print as
    // 00.
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", r & 255, g & 255, b & 255);
    return buf;
}

std::string MixTip(uint32_t c) {
    const Rgb p = Split(c);
    // Hex does not pad, and blue comes first here: pure red reads hFF, while its HTML form is
    // FF0000.
    return "h" + Hex(static_cast<int>(c & 0xFFFFFF)) + "  RGB(" + std::to_string(p.r) + ", " + std::to_string(p.g) +
           ", " + std::to_string(p.b) + ")";
}

std::string ColourReport(uint32_t c) {
    const Rgb p = Split(c);
    const std::string crlf = "\r\n";
    // The decimal value follows the colour value's byte order, so pure blue is reported as
    // 16711680 beside HTML #0000FF.
    return "Currently selected color:      " + crlf + crlf + "Color Value " + std::to_string(c & 0xFFFFFF) + crlf +
           crlf + "RGB ( " + std::to_string(p.r) + ",  " + std::to_string(p.g) + ",  " + std::to_string(p.b) +
           " )   /   hex  " + Hex(p.r) + ",  " + Hex(p.g) + ",  " + Hex(p.b) + crlf + crlf + "HTML #" +
           FormatHtmlColor(p.r, p.g, p.b);
}

}  // namespace pix::colour
