#include "editor/colour/jasc_pal.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/reason_text.h"
#include "platform/vb.h"

namespace pix::colour {

namespace {

constexpr size_t kMaxLines = 259;  // header and 256 entries

// A whole number as the program converts text: an optional sign, digits and
// an optional fraction rounded halves to even. Nothing else is a number.
bool ParsePart(std::string_view s, int32_t& out) {
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    const size_t digitsFrom = i;
    double v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - digitsFrom < 10) v = v * 10 + (s[i++] - '0');
    bool any = i > digitsFrom;
    if (i < s.size() && s[i] == '.') {
        ++i;
        double scale = 0.1;
        const size_t fracFrom = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - fracFrom < 10) {
            v += (s[i++] - '0') * scale;
            scale /= 10;
        }
        any = any || i > fracFrom;
    }
    if (!any || i != s.size()) return false;
    // Values far beyond any colour part are kept as a value out of range.
    if (v > 1e6) v = 1e6;
    out = static_cast<int32_t>(std::nearbyint(neg ? -v : v));
    return true;
}

// What in the three header lines is not as a palette file has it ("" when
// the header is sound).
std::string HeaderFault(const std::vector<std::string_view>& lines, size_t size) {
    if (size == 0) return pix::kEmptyFileReason;
    if (lines.empty() || lines[0] != "JASC-PAL") return "the first line is not \"JASC-PAL\"";
    if (lines.size() < 2 || lines[1] != "0100") return "the second line is not \"0100\"";
    if (lines.size() < 3) return "the file ends before the third line, the count of colors";
    const double count = vb::Val(std::string(lines[2]));
    if (!(count >= 1 && count <= 256)) return "the third line is not a count of colors from 1 to 256";
    return "";
}

// The end of the line that starts at `from` and the start of the next one:
// a line ends at CR LF, at LF or at CR alone. npos when no break follows.
std::pair<size_t, size_t> NextLineBreak(std::string_view text, size_t from) {
    const size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) return {end, end};
    const bool pair = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return {end, end + (pair ? 2 : 1)};
}

}  // namespace

pix::Result<CustomPaletteEntries> ReadJascPal(const uint8_t* data, size_t size) {
    // Lines ended by CR LF, LF or CR, at most the header and 256 entries.
    std::vector<std::string_view> lines;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (lines.size() < kMaxLines) {
        const auto [end, next] = NextLineBreak(text, start);
        if (end == std::string_view::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = next;
    }
    if (std::string why = HeaderFault(lines, size); !why.empty())
        return pix::Fail(std::string(kPalNotRecognised) + ": " + why);

    CustomPaletteEntries entries{};
    for (size_t i = 3; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) continue;
        std::string_view parts[3];
        size_t n = 0, from = 0;
        bool three = true;
        for (;;) {
            const size_t blank = line.find(' ', from);
            const std::string_view part = line.substr(from, blank == std::string_view::npos ? blank : blank - from);
            if (n == 3) {
                three = false;
                break;
            }
            parts[n++] = part;
            if (blank == std::string_view::npos) break;
            from = blank + 1;
        }
        if (!three || n != 3) continue;
        // An empty part (a double, leading or trailing blank) skips the line too.
        if (parts[0].empty() || parts[1].empty() || parts[2].empty()) continue;
        for (int p = 0; p < 3; ++p) {
            int32_t v = 0;
            // A part above 255 is kept (its colour counts it as 255); one
            // that is not a whole number of 16 bits ends the reading.
            if (!ParsePart(parts[p], v) || v < -32768 || v > 32767) return pix::Fail(kPalBadEntry);
            entries[i - 3][p] = static_cast<int16_t>(v);
        }
    }
    return entries;
}

std::string WriteJascPal(const CustomPaletteEntries& entries) {
    std::string out = "JASC-PAL\r\n0100\r\n256\r\n";
    char buf[32];
    for (const auto& e : entries) {
        for (int p = 0; p < 3; ++p) {
            // Format "000": at least three digits, the sign in front.
            const int v = e[p];
            std::snprintf(buf, sizeof buf, v < 0 ? "-%03d" : "%03d", v < 0 ? -v : v);
            out += buf;
            out += p < 2 ? " " : "\r\n";
        }
    }
    return out;
}

CustomPaletteEntries GreyPalette() {
    CustomPaletteEntries e{};
    for (int i = 0; i < 256; ++i) e[255 - i] = {static_cast<int16_t>(i), static_cast<int16_t>(i), static_cast<int16_t>(i)};
    return e;
}

}  // namespace pix::colour
