/*
 * Converts between the texts of the settings file and the values the editor works with, without
 * opening the file. A recent path is placed by HistoryAfterAdd and encoded by HistoryValueOf; on
 * the way back HistoryPathOf decodes it, and HistoryEntries and HistoryCaption make it a menu
 * line. Option and placement texts that are missing or out of range end in defaults or clamped
 * values, not in errors.
 */
#include "editor/shell/settings_rules.h"

#include <algorithm>
#include <cmath>

#include "bitmap/basWyMain.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace pix::editor {

int OptionIndexFromText(const std::string& text, int lastIndex) {
    if (text.empty()) return 0;
    const double v = vb::Val(text);
    // Written as a negated range test so that NaN also gives 0. The range is checked before
    // rounding: with lastIndex 6, "6.4" gives 0, not 6.
    if (!(v >= 0 && v <= lastIndex)) return 0;
    return static_cast<int>(std::nearbyint(v));
}

// A missing key reads as "", which is off here but on in OnUnlessZero, so the choice of function
// also sets the option's default.
bool OnOnlyWhenMinusOne(const std::string& text) { return text == "-1"; }
bool OnUnlessZero(const std::string& text) { return text != "0"; }

template <size_t N>
HistoryKeys<N> HistoryAfterAdd(const HistoryKeys<N>& keys, const std::string& path) {
    // Only the hole at the top is filled; a copy of the path further down stays.
    if (keys[0].empty()) {
        HistoryKeys<N> out = keys;
        out[0] = path;
        return out;
    }
    if (keys[0] == path) return keys;
    HistoryKeys<N> out{};
    out[0] = path;
    size_t to = 1;
    bool dropped = false;
    // Stops when the list is full, so the last entry falls off if no copy was dropped: a, b, c
    // plus d gives d, a, b, while a, b, c plus c gives c, a, b.
    for (size_t i = 0; i < N && to < N; ++i) {
        // The older copy of the path goes; the entries below close up over it.
        if (!dropped && keys[i] == path) {
            dropped = true;
            continue;
        }
        out[to++] = keys[i];
    }
    return out;
}

namespace {

bool IsEdgeBlankOrQuote(char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; }

// Whether the settings file gives back `path` as it stands once stored.
bool StoresAsItStands(const std::string& path) {
    if (path.empty()) return true;
    // Only the edges matter for blanks and quotes, and only the first byte for "%"; inside the
    // name they survive storing.
    if (path[0] == '%' || IsEdgeBlankOrQuote(path.front()) || IsEdgeBlankOrQuote(path.back())) return false;
    for (size_t i = 0; i < path.size();) {
        uint32_t cp = 0;
        const size_t len = pix::DecodeUtf8At(path, i, cp);
        // The zero-length test also keeps the loop from standing still.
        if (len == 0 || cp < 0x20 || cp == 0x7F) return false;
        i += len;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string HistoryValueOf(const std::string& path) {
    if (StoresAsItStands(path)) return path;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "%";
    for (const char c : path) {
        // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then
        // index kHex out of bounds.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '%' || c == '"' || c == '\'') {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string HistoryPathOf(const std::string& value) {
    if (value.empty() || value[0] != '%') return value;
    std::string out;
    for (size_t i = 1; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        // The length test covers both digits, and the second is read only after the first proved
        // valid, so a "%" near the end reads nothing past it.
        const int hi = i + 2 < value.size() ? HexDigit(value[i + 1]) : -1;
        const int lo = hi >= 0 ? HexDigit(value[i + 2]) : -1;
        // One bad escape discards everything decoded so far: "%100%" comes back whole.
        if (lo < 0) return value;  // not the stored form: a name as it stands
        out += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    return out;
}

template <size_t N>
std::vector<std::string> HistoryEntries(const HistoryKeys<N>& keys) {
    std::vector<std::string> out;
    // Trimming serves the test only; the entry is listed with its own blanks.
    for (const std::string& k : keys)
        if (!vb::Trim(k).empty()) out.push_back(k);
    return out;
}

// The template bodies are in this source file, so a list of another length needs its own lines
// here to link.
template HistoryKeys<6> HistoryAfterAdd<6>(const HistoryKeys<6>&, const std::string&);
template HistoryKeys<3> HistoryAfterAdd<3>(const HistoryKeys<3>&, const std::string&);
template std::vector<std::string> HistoryEntries<6>(const HistoryKeys<6>&);
template std::vector<std::string> HistoryEntries<3>(const HistoryKeys<3>&);

std::string HistoryCaption(int n, const std::string& path) {
    // The path as every window shows it (one line, blanks ending its name
    // marked, the file's name whole); a "&" in it is a character of the
    // name, not the menu's access key.
    std::string caption;
    // Doubling comes after shortening, so a pair cannot be cut in two.
    for (const char c : basWyMain::CompactPath(path, 80)) caption += c == '&' ? std::string("&&") : std::string(1, c);
    return "&" + std::to_string(n) + " " + caption;
}

Placement PlacementFromTexts(const std::string& left, const std::string& top, const std::string& width,
                             const std::string& height, const std::string& winState, const ScreenTwips& screen,
                             int32_t defaultWidth, int32_t defaultHeight) {
    Placement p;
    p.lastSessionMaximised = winState == "-1";
    p.storedWidth = defaultWidth;
    p.storedHeight = defaultHeight;
    // One missing text gives up all four numbers: default size at 0, 0, with the maximised flag
    // still kept.
    if (left.empty() || top.empty() || width.empty() || height.empty()) return p;

    // Numbers of any size are taken in 64 bits and clamped to the screen, so
    // a window last maximised on a very wide screen still opens.
    auto whole = [](const std::string& s) {
        const double v = vb::Val(s);
        if (!std::isfinite(v)) return int64_t(0);
        // Clamped before the cast, since converting a double outside the 64-bit range is
        // undefined.
        return static_cast<int64_t>(std::nearbyint(std::clamp(v, -1e15, 1e15)));
    };
    const int64_t screenW = int64_t(screen.widthPx) * screen.twipsPerPixelX;
    const int64_t screenH = int64_t(screen.heightPx) * screen.twipsPerPixelY;
    int64_t w = whole(width), h = whole(height);
    if (w > screenW) w = screenW;
    if (h > screenH) h = screenH;
    // The minimum is applied after the screen limit, so the default size wins on a screen smaller
    // than it.
    if (w < defaultWidth) w = defaultWidth;
    if (h < defaultHeight) h = defaultHeight;
    p.storedWidth = static_cast<int32_t>(w);
    p.storedHeight = static_cast<int32_t>(h);

    if (screen.widthPx < 800 || screen.heightPx < 600) return p;
    int64_t l = whole(left), t = whole(top);
    // A left edge beyond three quarters of the screen returns to 0: at 1920 pixels of 15 twips the
    // width is 28800, so 21600 stays and 21601 does not.
    if (l < 0 || l * 4 > screenW * 3) l = 0;
    if (t < 0 || t * 4 > screenH * 3) t = 0;
    p.left = static_cast<int32_t>(l);
    p.top = static_cast<int32_t>(t);
    return p;
}

}  // namespace pix::editor
