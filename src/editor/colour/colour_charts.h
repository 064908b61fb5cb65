// The two fixed colour charts of the colours panel: the 48-colour main chart
// (filled column by column, three colours a column) and the 16-colour chart
// (two rows of eight), their tool tips and the colour under a point.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pix::colour {

extern const std::array<uint32_t, 48> kMainChartColors;

struct Chart16Entry {
    uint32_t color;
    const char* tip;
};
extern const std::array<Chart16Entry, 16> kChart16;

bool IsStandard16Color(uint32_t color);

// Chart units: the main chart is 16 x 3, the 16-colour chart 8 x 2.
// Tool tip at (x, y); "" when the option is off (main chart) or outside.
std::string MainChartTip(float x, float y, bool optionOn, const std::string& previous);
std::string Chart16Tip(float x, float y);

// The colour picked by a release at (x, y), or -1 when the release is not
// strictly inside the chart.
int64_t MainChartPick(float x, float y);
int64_t Chart16Pick(float x, float y);

}  // namespace pix::colour
