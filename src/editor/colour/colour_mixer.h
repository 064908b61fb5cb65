// The plain rules of the colour mixer: the 100 bands of the gradient mixer,
// the step buttons, the slider labels, the mixed swatch's tip and the
// report of the current colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pix::colour {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The gradient mixer's bands 1 (top) to 100 (element 0 to 99) for the slider
// values r, g, b: from red through red+green, green, green+blue to blue.
std::array<Rgb, 100> GradientBands(int r, int g, int b);

// Slider label: "255 / FF", "10 / A", "0 / 0".
std::string SliderLabel(int value);

// Step up (add) or down (subtract) on all three sliders, clamped to 0..255.
Rgb StepSliders(Rgb v, int step, bool up);
// Enabled states of the two step buttons: up unless all at 255, down unless all at 0.
bool StepUpEnabled(Rgb v);
bool StepDownEnabled(Rgb v);

// "RRGGBB" in upper-case hexadecimal.
std::string FormatHtmlColor(int r, int g, int b);
// The tip of the mixed swatch: "hFF  RGB(255, 0, 0)".
std::string MixTip(uint32_t colorref);
// The report shown when the current-colour swatch is clicked.
std::string ColourReport(uint32_t colorref);

}  // namespace pix::colour
