/*
 * Carries out Visual Basic's text, number and error functions on byte strings, where positions
 * count from 1 and 0 means not found. The text functions build new strings and leave their
 * arguments alone; Str and Format rest on CStr, the latter for an empty pattern. The only state
 * kept between calls is the event pump, which SetEventPump swaps and DoEvents calls. ErrNumberOf
 * and ErrDescriptionOf sort exceptions by the same tests, which must stay alike for number and
 * text to agree.
 */
#include "platform/vb.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace vb {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no hex digit. Octal texts are read through it too, so the
// caller must also turn away digits not below its base.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ASCII capitals and small letters lie 32 apart. Other bytes, those of UTF-8 sequences included,
// pass unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

// Copies only the characters that form a number and leaves the conversion to strtod, which so
// never meets forms of its own such as "inf" or "0x10". "1 2.5D2xyz" loses its blank, is copied as
// "12.5e2" and gives 1250.
double Val(const std::string& text) {
    // Blanks, tabs and line breaks are skipped wherever they stand.
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s.push_back(c);

    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        uint64_t v = 0;
        bool any = false;
        for (size_t i = 2; i < s.size(); ++i) {
            int d = HexValue(s[i]);
            if (d < 0 || d >= base) break;
            any = true;
            // Up to this limit, v * 16 + 15 still fits 64 bits; above it the next step could wrap
            // around.
            if (v > (UINT64_MAX >> 4)) break;  // far beyond 32 bits; keep what we have
            v = v * base + static_cast<uint64_t>(d);
        }
        if (!any) return 0;
        // A value that fits 16 bits is a signed 16-bit number, one that fits
        // 32 bits a signed 32-bit number (so &HFFFF is -1).
        if (v <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(v));
        if (v <= 0xFFFFFFFFull) return static_cast<int32_t>(static_cast<uint32_t>(v));
        return static_cast<double>(v);
    }

    size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    // Counts digits on both sides of the point, so ".5" and "5." are numbers, while "-" and "."
    // give 0.
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) num.push_back(s[i++]), ++digits;
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && IsDigit(s[i])) num.push_back(s[i++]), ++digits;
    }
    if (digits == 0) return 0;
    // The exponent is read ahead with j and added only if it has a digit, so "5E+" is 5. A "d" is
    // written as "e", because strtod does not know it as an exponent mark.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        size_t expDigits = 0;
        while (j < s.size() && IsDigit(s[j])) exp.push_back(s[j++]), ++expDigits;
        if (expDigits > 0) num += exp;
    }
    return std::strtod(num.c_str(), nullptr);
}

// ------------------------------------------------------------------ texts

std::string LCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Lower(c);
    return r;
}

std::string UCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Upper(c);
    return r;
}

std::string LTrim(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ') --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string Left(std::string_view s, int64_t n) {
    if (n <= 0) return {};
    return std::string(s.substr(0, static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(s.size())))));
}

std::string Right(std::string_view s, int64_t n) {
    if (n <= 0) return {};
    size_t k = static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(s.size())));
    return std::string(s.substr(s.size() - k));
}

std::string Mid(std::string_view s, int64_t start, int64_t length) {
    // This test also keeps substr from throwing for a start beyond the text. A length that is too
    // long needs no test, as substr cuts it itself.
    if (start < 1 || start > static_cast<int64_t>(s.size())) return {};
    size_t from = static_cast<size_t>(start - 1);
    if (length < 0) return std::string(s.substr(from));
    return std::string(s.substr(from, static_cast<size_t>(length)));
}

int64_t InStr(int64_t start, std::string_view s, std::string_view find) {
    if (start < 1) start = 1;
    // One past the end is still a valid start: InStr(4, "abc", "") is 4, but a start of 5 gives 0.
    if (start > static_cast<int64_t>(s.size()) + 1) return 0;
    if (find.empty()) return start;
    size_t pos = s.find(find, static_cast<size_t>(start - 1));
    return pos == std::string_view::npos ? 0 : static_cast<int64_t>(pos) + 1;
}

int64_t InStrRev(std::string_view s, std::string_view find, int64_t start) {
    int64_t len = static_cast<int64_t>(s.size());
    if (start < 0 || start > len) start = len;
    if (find.empty()) return start;
    if (static_cast<int64_t>(find.size()) > start) return 0;
    // Cutting the text at start makes a match end there at the latest: in "a.b.c" with start 3,
    // only "a.b" is searched for "." and the answer is 2.
    size_t pos = s.substr(0, static_cast<size_t>(start)).rfind(find);
    return pos == std::string_view::npos ? 0 : static_cast<int64_t>(pos) + 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
    // An empty find would match at i again and again without moving it, and the loop would not
    // end.
    if (find.empty()) return std::string(s);
    std::string r;
    size_t i = 0;
    while (true) {
        size_t p = s.find(find, i);
        if (p == std::string_view::npos) break;
        r.append(s.substr(i, p - i));
        r.append(with);
        // Goes on behind the match, so inserted text is not searched again: "aa" with "a" replaced
        // by "aa" gives "aaaa".
        i = p + find.size();
    }
    r.append(s.substr(i));
    return r;
}

std::string Space(int64_t n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }
std::string String(int64_t n, char c) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }

// ---------------------------------------------------------------- numbers

std::string Hex(int64_t v) {
    // Values below INT32_MIN do not fit 32 bits and keep all 64: -2147483649 gives
    // "FFFFFFFF7FFFFFFF".
    uint64_t u = (v < 0 && v >= INT32_MIN) ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
    if (u == 0) return "0";
    std::string r;
    while (u) {
        r.push_back("0123456789ABCDEF"[u & 15]);
        u >>= 4;
    }
    // The loop takes the lowest digit first.
    std::reverse(r.begin(), r.end());
    return r;
}

std::string CStr(double v) {
    if (std::isnan(v)) return "NaN";
    // Below 1e15 a whole number has at most 15 digits and is written out in full; 1e15 itself goes
    // on to %G and becomes "1E+15".
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        std::string r = buf;
        // Negative zero prints as "-0".
        return r == "-0" ? "0" : r;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string r = buf;
    // Drop trailing zeros of the fraction and tidy the exponent as "E+20".
    std::string mant = r, exp;
    // The exponent is split off so that its zeros are not taken for those of the fraction. 0.00001
    // prints as "1E-05" and comes out as "1E-5".
    if (auto e = r.find('E'); e != std::string::npos) mant = r.substr(0, e), exp = r.substr(e);
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0') mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    if (!exp.empty()) {
        // "E+020" -> "E+20"
        std::string sign = exp.substr(1, 1), digits = exp.substr(2);
        while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
        exp = "E" + sign + digits;
    }
    return mant + exp;
}

std::string Str(double v) {
    std::string r = CStr(v);
    // Zero gets the blank too; NaN fails the comparison and gets none.
    return v >= 0 ? " " + r : r;
}

// Counts the pattern's marks, rounds the absolute value, then shapes integer and fraction digits
// apart and adds the sign last. 1234.5 with "#,##0.00" is printed as "1234.50", split into "1234"
// and "50", and joined as "1,234.50".
std::string Format(double v, std::string_view pattern) {
    if (pattern.empty()) return CStr(v);
    std::string pat(pattern);
    bool percent = false;
    if (!pat.empty() && pat.back() == '%') percent = true, pat.pop_back();
    // Must come before the rounding, so that the decimals count for the percentage: 0.256 with
    // "0.0%" gives "25.6%".
    if (percent) v *= 100;
    size_t dot = pat.find('.');
    std::string intPat = pat.substr(0, dot);
    std::string fracPat = dot == std::string::npos ? std::string() : pat.substr(dot + 1);
    bool group = intPat.find(',') != std::string::npos;
    int minInt = static_cast<int>(std::count(intPat.begin(), intPat.end(), '0'));
    int minFrac = static_cast<int>(std::count(fracPat.begin(), fracPat.end(), '0'));
    int maxFrac = minFrac + static_cast<int>(std::count(fracPat.begin(), fracPat.end(), '#'));

    // Round half away from zero at maxFrac decimals.
    double scale = std::pow(10.0, maxFrac);
    double a = std::fabs(v) * scale;
    // A tiny allowance so that 2.675 (stored as 2.67499...) rounds as written.
    double r = std::floor(a + 0.5 + 1e-9 * std::max(1.0, a));
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", maxFrac, r / scale);
    std::string digits = buf;
    std::string ip = digits.substr(0, digits.find('.'));
    std::string fp = maxFrac > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
    // Without a '0' before the point a lone zero is dropped: 0.5 with "#.0" gives ".5".
    if (ip == "0" && minInt == 0) ip.clear();
    while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
    // Runs after the padding, so filled-in zeros are grouped as well: 5 with "0,000" gives
    // "0,005".
    if (group && ip.size() > 3) {
        std::string g;
        int n = 0;
        for (size_t k = ip.size(); k-- > 0;) {
            g.insert(g.begin(), ip[k]);
            if (++n % 3 == 0 && k > 0) g.insert(g.begin(), ',');
        }
        ip = g;
    }
    std::string out = ip;
    if (dot != std::string::npos) out.append(".").append(fp);  // "0.##" of 5 is "5." as in Format$
    // Testing r leaves out the sign of a value rounded to zero: -0.001 with "0.00" gives "0.00".
    if (v < 0 && r != 0) out.insert(out.begin(), '-');
    if (percent) out += "%";
    return out;
}

// ------------------------------------------------------------ run time

namespace {
EventPump& Pump() {
    static EventPump pump = nullptr;
    return pump;
}
}  // namespace

void DoEvents() {
    if (EventPump p = Pump()) p();
}

EventPump SetEventPump(EventPump pump) {
    EventPump old = Pump();
    Pump() = pump;
    return old;
}

// The casts match derived classes too, so a std::bad_array_new_length also counts as 7.
long ErrNumberOf(const std::exception& e) {
    if (auto* v = dynamic_cast<const Error*>(&e)) return v->number();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return 7;
    if (dynamic_cast<const std::out_of_range*>(&e)) return 9;
    return 5;
}

std::string ErrDescriptionOf(const std::exception& e) {
    if (dynamic_cast<const Error*>(&e)) return e.what();
    // The standard leaves the what() text of bad_alloc to the library, so a fixed one is given.
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "Out of memory";
    if (dynamic_cast<const std::out_of_range*>(&e)) return "Subscript out of range";
    return e.what();
}

}  // namespace vb
