// The numeric rules the program's arithmetic follows: rounding halves to
// even, Int (floor), Fix (truncate), integer division truncating toward
// zero, Mod with the sign of the dividend, and Val.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vb {

// Round to the nearest whole number, halves to even (CLng, CInt, Round).
inline int64_t CLng(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
inline int32_t CInt32(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
inline double Round(double v) { return std::nearbyint(v); }
// Largest whole number not above v.
inline double Int(double v) { return std::floor(v); }
// v with its fraction dropped.
inline double Fix(double v) { return std::trunc(v); }
// a \ b: both operands are rounded to whole numbers first, then divided truncating toward zero.
inline int64_t IDiv(int64_t a, int64_t b) { return a / b; }
inline int64_t IDiv(double a, double b) { return CLng(a) / CLng(b); }
// a Mod b: sign of the dividend.
inline int64_t Mod(int64_t a, int64_t b) { return a % b; }
inline int64_t Mod(double a, double b) { return CLng(a) % CLng(b); }

// Val: the leading number of a text (blanks ignored, "&H" hex and "&O"
// octal prefixes), 0 when there is none.
double Val(const std::string& text);

// ------------------------------------------------------------------ texts
// All of these work on bytes; case changes touch ASCII letters only.

std::string LCase(std::string_view s);
std::string UCase(std::string_view s);
std::string Trim(std::string_view s);   // blanks (spaces) at both ends
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// Left$/Right$: at most n characters (n < 0 counts as 0).
std::string Left(std::string_view s, int64_t n);
std::string Right(std::string_view s, int64_t n);
// Mid$(s, start[, length]) with a 1-based start; length < 0 means "to the end".
std::string Mid(std::string_view s, int64_t start, int64_t length = -1);
// InStr(start, s, find): 1-based position of find at or after start, 0 when absent.
// An empty find answers start (when start <= Len(s) + 1).
int64_t InStr(int64_t start, std::string_view s, std::string_view find);
inline int64_t InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }
// InStrRev(s, find[, start]): 1-based position of the last find that ends at or before start (-1 = end).
int64_t InStrRev(std::string_view s, std::string_view find, int64_t start = -1);
// Case-insensitive (ASCII) equality, as for extensions and window names.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string Replace(std::string_view s, std::string_view find, std::string_view with);
std::string Space(int64_t n);
std::string String(int64_t n, char c);

// ---------------------------------------------------------------- numbers

// Hex$: upper-case digits without leading zeros; negative values are shown
// as their 32-bit two's complement (Hex(-1) == "FFFFFFFF").
std::string Hex(int64_t v);
// CStr of a number: whole numbers without a fraction, otherwise up to 15
// significant digits without trailing zeros ("0.5", "-2.25", "1E+20").
std::string CStr(double v);
inline std::string CStr(int64_t v) { return std::to_string(v); }
inline std::string CStr(int32_t v) { return std::to_string(v); }
// Str$: like CStr with a leading blank for numbers that are not negative.
std::string Str(double v);
// Format$(v, pattern) for numeric patterns made of '0' (digit, shown), '#'
// (digit, shown when significant), ',' (thousands grouping when it stands
// among the integer digits), '.' (decimal point) and a trailing '%' (per
// cent). Rounds halves away from zero as Format$ does. An empty pattern
// gives CStr(v).
std::string Format(double v, std::string_view pattern = {});

// ------------------------------------------------------------ run time

// Lets the window system handle the events waiting for it, through the pump
// the form run time installs (its guarded DoEvents: a call made while another
// is running returns at once); nothing when no pump is installed.
void DoEvents();
// Installs the pump (null removes it) and answers the one replaced.
using EventPump = void (*)();
EventPump SetEventPump(EventPump pump);

// A run-time error with its number, for the error reports that quote one
// (Err.Number and Err.Description).
class Error : public std::runtime_error {
public:
    Error(long number, const std::string& description) : std::runtime_error(description), number_(number) {}
    long number() const { return number_; }

private:
    long number_;
};

// The number and description that an error report quotes for any exception:
// vb::Error its own, std::bad_alloc 7 "Out of memory", std::out_of_range 9
// "Subscript out of range", anything else 5 with the exception's text.
long ErrNumberOf(const std::exception& e);
std::string ErrDescriptionOf(const std::exception& e);

}  // namespace vb
