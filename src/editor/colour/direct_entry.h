// Direct entry of a colour value, in decimal or hexadecimal, in the colour
// order 0x00BBGGRR (the lowest byte is red).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pix::colour {

constexpr int64_t kMaxColourValue = 16777215;  // FFFFFF

// The value of the text in a mode: hexadecimal digits only (else nothing), or
// the decimal digits at the start (0 when there are none). "" is nothing.
std::optional<int64_t> EntryValue(const std::string& text, bool hex);

struct RgbParts {
    int16_t r = 0, g = 0, b = 0;
};
RgbParts PartsOf(int64_t value);

// Read-out after a change: "RGB  255, 0, 0" (decimal) or "RGB  FF, 00, 00" (hex).
std::string ChangeReadout(int64_t value, bool hex);
// Read-out while a key is typed: "RGB (255, 0, 0)" in both modes.
std::string KeyPressReadout(int64_t value);

// The text that a mode switch leaves: hexadecimal to decimal ("FF" -> "255";
// unreadable -> "0"), decimal to hexadecimal ("255" -> "FF", clamped first).
std::string ConvertForModeSwitch(const std::string& text, bool fromHex);

// The range label and length limit of a mode.
std::string RangeLabel(bool hex);
int MaxLength(bool hex);

}  // namespace pix::colour
