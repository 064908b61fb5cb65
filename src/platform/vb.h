// The numeric rules the program's arithmetic follows: rounding halves to
// even, Int (floor), Fix (truncate), integer division truncating toward
// zero, Mod with the sign of the dividend, and Val.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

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

}  // namespace vb
