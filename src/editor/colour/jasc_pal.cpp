#include "editor/colour/jasc_pal.h"

#include <algorithm>
#include <array>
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

// Blanks and tabs around a line's text are not part of it.
std::string_view Trimmed(std::string_view s) {
    const size_t from = s.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    return s.substr(from, s.find_last_not_of(" \t") - from + 1);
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
// a line ends at CR LF, at LF or at CR alone, the last one at the end of
// the text.
std::pair<size_t, size_t> NextLineBreak(std::string_view text, size_t from) {
    const size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) return {text.size(), text.size()};
    const bool pair = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return {end, end + (pair ? 2 : 1)};
}

// A line as a reason quotes it: whole when it is short printable text.
std::string Quoted(std::string_view line) {
    if (line.empty() || line.size() > 40) return "";
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return "";
    return " (\"" + std::string(line) + "\")";
}

// Why an entry line is not a colour ("" when it is one; `entry` then holds
// its red, green and blue). `number` is the line's number in the file.
std::string EntryFault(std::string_view line, size_t number, std::array<int16_t, 3>& entry) {
    std::string_view parts[4];
    size_t n = 0;
    for (size_t at = 0; at < line.size() && n < 4;) {
        const size_t from = line.find_first_not_of(" \t", at);
        if (from == std::string_view::npos) break;
        const size_t to = std::min(line.find_first_of(" \t", from), line.size());
        parts[n++] = line.substr(from, to - from);
        at = to;
    }
    const std::string which = "line " + std::to_string(number) + Quoted(line);
    if (n == 0) return which + " is empty where a color (red, green and blue) was expected";
    if (n != 3) return which + " is not three numbers (red, green and blue)";
    for (int p = 0; p < 3; ++p) {
        int32_t v = 0;
        if (!ParsePart(parts[p], v)) return which + " is not three numbers (red, green and blue)";
        // A part above 255 is kept (its colour counts it as 255).
        if (v < -32768 || v > 32767) return which + " holds a number beyond -32768 to 32767";
        entry[p] = static_cast<int16_t>(v);
    }
    return "";
}

// "line 4", "lines 4 and 9", "lines 4, 9 and 12", at most a few named and
// the rest counted.
std::string LinesText(const std::vector<size_t>& numbers) {
    constexpr size_t kNamed = 5;
    std::string out = numbers.size() == 1 ? "line " : "lines ";
    const size_t named = std::min(numbers.size(), kNamed);
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) out += i + 1 == named && numbers.size() <= kNamed ? " and " : ", ";
        out += std::to_string(numbers[i]);
    }
    if (numbers.size() > kNamed) out += " and " + std::to_string(numbers.size() - kNamed) + " more";
    return out;
}

}  // namespace

pix::Result<CustomPaletteEntries> ReadJascPal(const uint8_t* data, size_t size, std::vector<std::string>* notes) {
    // Lines ended by CR LF, LF or CR, at most the header and 256 entries,
    // after a byte-order mark; blanks and tabs around each are dropped.
    std::vector<std::string_view> lines;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t start = 0;
    while (start < text.size() && lines.size() < kMaxLines) {
        const auto [end, next] = NextLineBreak(text, start);
        lines.push_back(Trimmed(text.substr(start, end - start)));
        start = next;
    }
    // Whether colour lines follow the 256th (blank lines are no colours).
    const bool moreThan256 = Trimmed(text.substr(start)).find_first_not_of("\r\n \t") != std::string_view::npos;
    if (std::string why = HeaderFault(lines, size); !why.empty())
        return pix::Fail(std::string(kPalNotRecognised) + ": " + why);

    // Empty lines after the last colour end the file; any other line must
    // be a colour.
    size_t last = lines.size();
    while (last > 3 && lines[last - 1].empty()) --last;
    CustomPaletteEntries entries{};
    for (size_t i = 3; i < last; ++i)
        if (std::string why = EntryFault(lines[i], i + 1, entries[i - 3]); !why.empty()) return pix::Fail(why);
    // The count need not be the number of colours held, but a file that
    // holds fewer than it declares has lost some.
    const size_t declared = static_cast<size_t>(vb::Val(std::string(lines[2])));
    if (last - 3 < declared)
        return pix::Fail("the third line declares " + std::to_string(declared) + " colors, but the file holds " +
                         std::to_string(last - 3) +
                         (last > 4 ? " (lines 4 to " + std::to_string(last) + ")" : last == 4 ? " (line 4)" : ""));
    if (notes) {
        // What was read otherwise than the file says, once each.
        notes->clear();
        std::vector<size_t> outside;
        for (size_t i = 3; i < last; ++i)
            if (std::any_of(entries[i - 3].begin(), entries[i - 3].end(), [](int16_t v) { return v < 0 || v > 255; }))
                outside.push_back(i + 1);
        if (!outside.empty())
            notes->push_back(LinesText(outside) + (outside.size() == 1 ? " holds" : " hold") +
                             " a number outside 0 to 255: a number below 0 is read as 0, one above 255 as 255");
        const size_t held = last - 3;
        if (moreThan256)
            notes->push_back("the file holds more than 256 colors: the first 256 (lines 4 to 259) were read");
        else if (held > declared)
            notes->push_back("the third line declares " + std::to_string(declared) +
                             (declared == 1 ? " color" : " colors") + ", but the file holds " + std::to_string(held) +
                             ": all " + std::to_string(held) + " were read");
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
