/*
 * Holds two fixed colour tables and maps chart points to their entries. The tip and pick functions
 * cut a point down to a cell and compute an index from it, by columns for the main chart and by
 * rows for the other, so the order of each table is its layout on screen. Tips accept a point by
 * its index, picks by strict bounds on the point itself.
 */
#include "editor/colour/colour_charts.h"

#include <cmath>
#include <cstdio>

namespace pix::colour {

// Values have red in the low byte, so 0x0000FF is red. Each run of three is one column, from top
// to bottom.
const std::array<uint32_t, 48> kMainChartColors = {
    0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0xC0C0F0, 0x8080FF, 0x0000FF, 0x0000DD,
    0x0000AA, 0x000080, 0xC0E0FF, 0x90D0EE, 0x5E9EDD, 0x5F8FEE, 0x3D6DCC, 0x0040B0, 0xFFE0FF, 0xFFB0FF,
    0xFF00FF, 0xFF00DD, 0xAA00AA, 0x800080, 0xDDFFFF, 0xAAFFFF, 0x00FFFF, 0x00BBFF, 0x008FEE, 0x005CBB,
    0xC0FFC0, 0x80FF80, 0x00FF00, 0x00DD00, 0x008000, 0x005E00, 0xFFFFDD, 0xFFFFAA, 0xFFFF00, 0xC0C000,
    0xA0A000, 0x808000, 0xFFC0C0, 0xFF8080, 0xFF0000, 0xDD0000, 0xAA0000, 0x800000,
};

// The first eight entries are the upper row. The tips are fixed text, so a changed colour needs
// its tip changed too.
const std::array<Chart16Entry, 16> kChart16 = {{
    {0xFFFFFF, "White / RGB(255, 255, 255)"},
    {0x808080, "Gray / RGB(128, 128, 128)"},
    {0xFF00FF, "Magenta / RGB(255, 0, 255)"},
    {0x0000FF, "Red / RGB(255, 0, 0)"},
    {0x00FFFF, "Yellow / RGB(255, 255, 0)"},
    {0x00FF00, "Lime / RGB(0, 255, 0)"},
    {0xFFFF00, "Cyan / RGB(0, 255, 255)"},
    {0xFF0000, "Blue / RGB(0, 0, 255)"},
    {0xC0C0C0, "Silver / RGB(192, 192, 192)"},
    {0x000000, "Black / RGB(0, 0, 0)"},
    {0x800080, "Purple / RGB(128, 0, 128)"},
    {0x000080, "Maroon / RGB(128, 0, 0)"},
    {0x008080, "Olive / RGB(128, 128, 0)"},
    {0x008000, "Green / RGB(0, 128, 0)"},
    {0x808000, "Teal / RGB(0, 128, 128)"},
    {0x800000, "Navy / RGB(0, 0, 128)"},
}};

bool IsStandard16Color(uint32_t color) {
    for (const auto& e : kChart16)
        if (e.color == color) return true;
    return false;
}

static int Fix(float v) { return static_cast<int>(std::trunc(v)); }

std::string MainChartTip(float x, float y, bool optionOn, const std::string& previous) {
    if (!optionOn) return "";
    // Point (2.4, 1.7) is column 2, row 1, so the index is 3 * 2 + 1 = 7 and the tip begins
    // "h8080FF  RGB(255, 128, 128)".
    const int k = 3 * Fix(x) + Fix(y);
    // Off the table the caller's earlier tip stays, unlike Chart16Tip, which clears it.
    if (k < 0 || k > 47) return previous;
    const uint32_t c = kMainChartColors[static_cast<size_t>(k)];
    char buf[64];
    // The standard colours are marked with two stars.
    std::snprintf(buf, sizeof buf, "h%X  RGB(%u, %u, %u)%s", c, c & 255, (c >> 8) & 255, (c >> 16) & 255,
                  IsStandard16Color(c) ? " ** " : " ");
    return std::string(buf);
}

std::string Chart16Tip(float x, float y) {
    const int k = Fix(x) + 8 * Fix(y);
    if (k < 0 || k > 15) return "";
    return kChart16[static_cast<size_t>(k)].tip;
}

int64_t MainChartPick(float x, float y) {
    // The strict bounds keep the index at most 3 * 15 + 2 = 47. Written as a negation, the test
    // also turns away NaN coordinates.
    if (!(x > 0 && x < 16 && y > 0 && y < 3)) return -1;
    return kMainChartColors[static_cast<size_t>(3 * Fix(x) + Fix(y))];
}

int64_t Chart16Pick(float x, float y) {
    if (!(x > 0 && x < 8 && y > 0 && y < 2)) return -1;
    return kChart16[static_cast<size_t>(Fix(x) + 8 * Fix(y))].color;
}

}  // namespace pix::colour
