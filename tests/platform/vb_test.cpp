// The VB numeric and text rules.
#include <QTimer>
#include <cmath>
#include <new>

#include <gtest/gtest.h>

#include "platform/vb.h"

namespace {

// Pins the numeric, text, formatting and run-time helpers to VB's results where C++ habits would
// mislead: text positions count from 1, halves round in two different ways, and C++ exceptions map
// to VB error numbers. Mostly these are plain tables or single calls without shared state. Only
// the DoEvents test depends on order, since its timer must be queued before the call.
TEST(Val, LeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"2457", 2457},
        {" 2 45 7", 2457},                   // blanks anywhere are skipped
        {"24 and 57", 24},
        {"1615 198th Street N.E.", 1615198},
        {"\t12\n3", 123},
        {"", 0},
        {"abc", 0},
        {".5", 0.5},
        {"-12.5abc", -12.5},
        {"+7", 7},
        {"--5", 0},
        {"1,000", 1},
        {"12.34.56", 12.34},
        {"3.5e2", 350},
        {"1E-2", 0.01},
        {"1d2", 100},
        {"1e", 1},
        {"7e+", 7},
        {"&HFF", 255},
        {"&hff", 255},
        {"&H7FFF", 32767},
        {"&HFFFF", -1},                      // 16-bit when it fits 16 bits
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},                  // 32-bit when it fits 32 bits
        {"&H80000000", -2147483648.0},
        {"&O17", 15},
        {"&O8", 0},
        {"&H", 0},
        {"&HZZ", 0},
        {"&H1G", 1},
    };
    // The comparison allows a few units in the last place, so a fraction such as 12.34 need not
    // match bit for bit.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(vb::Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numerics, RoundingAndDivision) {
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, where std::round would give 3
    // and 4.
    const std::pair<double, int64_t> clng[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                                               {2.4999, 2}, {-2.6, -3}};
    for (auto [v, r] : clng) EXPECT_EQ(vb::CLng(v), r) << v;
    // Int goes down to the next lower whole number, Fix cuts towards zero; they differ only for
    // negative fractions.
    EXPECT_EQ(vb::Int(-1.5), -2);
    EXPECT_EQ(vb::Fix(-1.5), -1);
    EXPECT_EQ(vb::IDiv(int64_t{7}, int64_t{2}), 3);
    EXPECT_EQ(vb::IDiv(int64_t{-7}, int64_t{2}), -3);
    EXPECT_EQ(vb::IDiv(7.5, 2.0), 4);  // operands rounded first: 8 \ 2
    EXPECT_EQ(vb::IDiv(6.5, 2.0), 3);  // 6 \ 2
    // The remainder takes the sign of the left operand: -7 is 3 * -2 - 1, and 7 is -3 * -2 + 1.
    EXPECT_EQ(vb::Mod(int64_t{-7}, int64_t{3}), -1);
    EXPECT_EQ(vb::Mod(int64_t{7}, int64_t{-3}), 1);
    EXPECT_EQ(vb::Mod(5.5, 3.0), 0);   // 6 mod 3
}

TEST(Texts, Functions) {
    EXPECT_EQ(vb::Mid("Pixolune", 3, 3), "xol");
    EXPECT_EQ(vb::Mid("Pixolune", 6), "une");
    EXPECT_EQ(vb::Mid("abc", 5), "");
    EXPECT_EQ(vb::Mid("abc", 2, 10), "bc");
    EXPECT_EQ(vb::Left("abc", 5), "abc");
    EXPECT_EQ(vb::Left("abc", -1), "");
    EXPECT_EQ(vb::Right("abc", 2), "bc");
    EXPECT_EQ(vb::Right("abc", 0), "");
    EXPECT_EQ(vb::InStr("a/b/c", "/"), 2);
    // The start only says where the search begins; the result still counts from the front of the
    // whole text, hence 4 and not 2.
    EXPECT_EQ(vb::InStr(3, "a/b/c", "/"), 4);
    EXPECT_EQ(vb::InStr("a/b/c", "x"), 0);
    EXPECT_EQ(vb::InStr("abc", ""), 1);
    EXPECT_EQ(vb::InStr(5, "abc", "a"), 0);
    EXPECT_EQ(vb::InStrRev("a/b/c", "/"), 4);
    // Searching backwards from character 3 passes over the slash at 4 and finds the one at 2.
    EXPECT_EQ(vb::InStrRev("a/b/c", "/", 3), 2);
    EXPECT_EQ(vb::InStrRev("a/b/c", "x"), 0);
    EXPECT_EQ(vb::Trim("  a b  "), "a b");
    EXPECT_EQ(vb::LTrim("  a "), "a ");
    EXPECT_EQ(vb::RTrim("  a "), "  a");
    // Only ASCII letters change case. The two UTF-8 bytes in the middle must come through
    // untouched, or the character would be broken.
    EXPECT_EQ(vb::UCase("ab\xC3\xA4z"), "AB\xC3\xA4Z");
    EXPECT_EQ(vb::LCase("AbC"), "abc");
    EXPECT_TRUE(vb::EqualsNoCase("frmWyAbout", "FRMWYABOUT"));
    EXPECT_FALSE(vb::EqualsNoCase("abc", "abd"));
    EXPECT_EQ(vb::Replace("a.b.c", ".", "::"), "a::b::c");
    EXPECT_EQ(vb::Space(3), "   ");
    EXPECT_EQ(vb::String(2, 'x'), "xx");
}

TEST(Numbers, HexCStrStrFormat) {
    // Negative values show as 32-bit two's complement although the argument has 64 bits, so -1
    // gives eight F digits and not sixteen.
    const std::pair<int64_t, const char*> hex[] = {{0, "0"}, {255, "FF"}, {4096, "1000"}, {-1, "FFFFFFFF"},
                                                   {-2147483648LL, "80000000"}, {0x1234ABCD, "1234ABCD"}};
    for (auto [v, s] : hex) EXPECT_EQ(vb::Hex(v), s) << v;

    // The sum 0.1 + 0.2 is slightly above 0.3 as a double, so the text must be rounded to fewer
    // digits than the type can tell apart. Negative zero loses its sign.
    const std::pair<double, const char*> cstr[] = {{3, "3"}, {-2.25, "-2.25"}, {0.5, "0.5"}, {1e20, "1E+20"},
                                                    {0.1 + 0.2, "0.3"}, {-0.0, "0"}, {1234567, "1234567"}};
    for (auto [v, s] : cstr) EXPECT_EQ(vb::CStr(v), s) << v;
    EXPECT_EQ(vb::Str(5), " 5");
    EXPECT_EQ(vb::Str(-5), "-5");

    // Halves round away from zero here, unlike in CLng: 2.5 gives 3. The double nearest to 2.675
    // lies just below it, yet 2.68 is expected, so rounding cannot go by the exact binary value.
    struct Case {
        double v;
        const char* pattern;
        const char* out;
    } fmt[] = {
        {3.14159, "0.00", "3.14"}, {2.5, "0", "3"},          {-1.5, "0", "-2"},        {1234567, "#,##0", "1,234,567"},
        {0.256, "0%", "26%"},      {5, "00", "05"},          {2.675, "0.00", "2.68"},  {0.5, "#.##", ".5"},
        {999, "#,##0", "999"},     {12.5, "0.0", "12.5"},    {1.005, "0.00", "1.01"},  {7, "", "7"},
    };
    for (const auto& c : fmt) EXPECT_EQ(vb::Format(c.v, c.pattern), c.out) << c.v << " " << c.pattern;
}

TEST(RunTime, DoEventsRunsPendingEvents) {
    bool ran = false;
    // Even a zero delay only queues the callback; it runs when events are processed, so the flag
    // stays false until DoEvents.
    QTimer::singleShot(0, [&] { ran = true; });
    vb::DoEvents();
    EXPECT_TRUE(ran);
}

TEST(RunTime, ErrorNumbers) {
    EXPECT_EQ(vb::ErrNumberOf(vb::Error(53, "File not found")), 53);
    EXPECT_EQ(vb::ErrDescriptionOf(vb::Error(53, "File not found")), "File not found");
    EXPECT_EQ(vb::ErrNumberOf(std::bad_alloc()), 7);
    EXPECT_EQ(vb::ErrDescriptionOf(std::bad_alloc()), "Out of memory");
    EXPECT_EQ(vb::ErrNumberOf(std::out_of_range("x")), 9);
    // A general runtime_error gets number 5 and keeps its own message as the description.
    EXPECT_EQ(vb::ErrNumberOf(std::runtime_error("odd")), 5);
    EXPECT_EQ(vb::ErrDescriptionOf(std::runtime_error("odd")), "odd");
}

}  // namespace
