/*
 * Turns typed text into a colour number, and the number into read-outs or into the text of the
 * other mode. The parser may return a value above the largest colour, so callers limit it before
 * use; the split into parts looks at the low 24 bits alone.
 */
#include "editor/colour/direct_entry.h"

#include <cstdio>

namespace pix::colour {

std::optional<int64_t> EntryValue(const std::string& text, bool hex) {
    if (text.empty()) return std::nullopt;
    int64_t v = 0;
    if (hex) {
        // Eight digits reach at most FFFFFFFF, which 64 bits hold with ease; a longer text is
        // refused, not clamped.
        if (text.size() > 8) return std::nullopt;
        for (char c : text) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else return std::nullopt;
            v = v * 16 + d;
        }
        return v;
    }
    // Reading stops at the first other character, so "12ab" gives 12. "999999999" stays at
    // 99999999, as digits are dropped once v is past the limit.
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Past the range the exact value no longer matters: it is clamped.
        if (v <= kMaxColourValue) v = v * 10 + (c - '0');
    }
    return v;
}

RgbParts PartsOf(int64_t v) {
    // For 0x123456 the parts are r = 0x56, g = 0x34 and b = 0x12.
    return {static_cast<int16_t>(v % 256), static_cast<int16_t>((v / 256) % 256),
            static_cast<int16_t>((v / 65536) % 256)};
}

std::string ChangeReadout(int64_t value, bool hex) {
    const RgbParts p = PartsOf(value);
    char buf[64];
    if (hex)
        std::snprintf(buf, sizeof buf, "RGB  %02X, %02X, %02X", p.r, p.g, p.b);
    else
        std::snprintf(buf, sizeof buf, "RGB  %d, %d, %d", p.r, p.g, p.b);
    return buf;
}

std::string KeyPressReadout(int64_t value) {
    const RgbParts p = PartsOf(value);
    char buf[64];
    std::snprintf(buf, sizeof buf, "RGB (%d, %d, %d)", p.r, p.g, p.b);
    return buf;
}

std::string ConvertForModeSwitch(const std::string& text, bool fromHex) {
    if (text.empty()) return text;
    if (fromHex) {
        const auto v = EntryValue(text, true);
        return v ? std::to_string(*v) : "0";
    }
    int64_t v = EntryValue(text, false).value_or(0);
    // Once limited, the value needs at most six digits, the length limit of hexadecimal mode.
    if (v > kMaxColourValue) v = kMaxColourValue;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
    return buf;
}

std::string RangeLabel(bool hex) { return hex ? "0 to FFFFFF" : "0 to 16777215"; }
int MaxLength(bool hex) { return hex ? 6 : 8; }

}  // namespace pix::colour
