// JASC-PAL palette files: reading, refusals, writing and the round trip.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editor/colour/jasc_pal.h"

using namespace pix::colour;

namespace {

// Reads and writes JASC-PAL text purely in memory, with no files on disk. Read hands a string's
// bytes and length to the reader, while Header and Entries build text that a test then shortens,
// rewrites or extends. A good text gives 256 entries, those without a line being black; a bad one
// gives a reason whose wording is checked. Header failures carry the prefix "File format not
// recognized: ", and failures among the colours come without it.
pix::Result<CustomPaletteEntries> Read(const std::string& s) {
    return ReadJascPal(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The count is text, not a number, so that refusal cases can pass "many" as well as 257.
std::string Header(const std::string& count = "256") { return "JASC-PAL\r\n0100\r\n" + count + "\r\n"; }

// Entry i is i, 255 - i and 7, so entry 200 is 200 55 7. Up to 256 the lines all differ, and a
// palette read one line off would fail the comparison.
std::string Entries(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(i) + " " + std::to_string(255 - i) + " 7\r\n";
    return s;
}

TEST(JascPal, WrittenFileReadsBackAndLooksAsLaidOut) {
    const CustomPaletteEntries greys = GreyPalette();
    const std::string text = WriteJascPal(greys);
    EXPECT_EQ(text.substr(0, 47), "JASC-PAL\r\n0100\r\n256\r\n255 255 255\r\n254 254 254\r\n");
    EXPECT_EQ(text.substr(text.size() - 13), "000 000 000\r\n");
    size_t lines = 0;
    // Three header lines and 256 entries, each ended by CR LF, make 259; the step of 2 moves past
    // the pair just found.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 259u);
    auto back = Read(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, greys);

    CustomPaletteEntries odd{};
    odd[5] = {255, 128, 0};
    // The writer pads to three digits but does not clamp: -5 keeps its sign before three digits,
    // and 1000 stays at four.
    odd[6] = {-5, 1000, 7};
    const std::string t2 = WriteJascPal(odd);
    EXPECT_NE(t2.find("\r\n255 128 000\r\n"), std::string::npos);
    EXPECT_NE(t2.find("\r\n-005 1000 007\r\n"), std::string::npos);
}

// A file whose header fails is "not recognized", and the reason says which
// of its lines fails.
TEST(JascPal, Refusals) {
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    // This string and the next have to outlive the table, which holds their c_str() pointers.
    const std::string first = "the first line is not \"JASC-PAL\"";
    const std::string third = "the third line is not a count of colors from 1 to 256";
    const Case cases[] = {
        {"empty file", "", "the file is empty"},
        {"lower-case magic", "jasc-pal\r\n0100\r\n256\r\n" + Entries(256), first.c_str()},
        {"another version", "JASC-PAL\r\n0200\r\n256\r\n" + Entries(256), "the second line is not \"0100\""},
        {"count 0", Header("0") + Entries(16), third.c_str()},
        {"count 257", Header("257") + Entries(256), third.c_str()},
        {"count as text", Header("many") + Entries(16), third.c_str()},
        {"LF-only lines of a lower-case magic", "jasc-pal\n0100\n256\n1 2 3\n", first.c_str()},
        {"header cut short", "JASC-PAL\r\n0100\r\n", "the file ends before the third line, the count of colors"},
        {"text", "a note of no palette\r\nat all\r\n", first.c_str()},
    };
    for (const auto& c : cases) {
        auto r = Read(c.text);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.reason(), std::string("File format not recognized: ") + c.why) << c.name;
    }
}

// The program writes CR LF, but a palette file saved on another system ends
// its lines with LF, or with CR alone; each is read as the same palette, and
// a file that mixes them too.
TEST(JascPal, EveryLineEndIsRead) {
    const std::string crlf = Header() + Entries(256);
    const auto expected = Read(crlf);
    ASSERT_TRUE(expected.ok());
    auto replaced = [&](const std::string& by) {
        std::string s;
        for (size_t i = 0; i < crlf.size(); ++i) {
            // compare takes at most the characters that are left, so the last position does not
            // overrun; ++i steps over the LF of a replaced pair.
            if (crlf.compare(i, 2, "\r\n") == 0) {
                s += by;
                ++i;
            } else {
                s += crlf[i];
            }
        }
        return s;
    };
    std::string mixed = replaced("\n");
    // The order matters: in the LF text the first LF is the one that ends the magic. The version's
    // "0100\n" is then still intact for the next step, and the lines after it keep their LF.
    mixed.replace(mixed.find('\n'), 1, "\r");           // the magic ends with CR
    mixed.replace(mixed.find("0100\n"), 5, "0100\r\n");  // the version with CR LF
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {{"LF", replaced("\n")}, {"CR", replaced("\r")}, {"mixed", mixed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Read(c.text);
        ASSERT_TRUE(r.ok()) << r.reason();
        EXPECT_EQ(*r, *expected);
        EXPECT_EQ((*r)[200], (std::array<int16_t, 3>{200, 55, 7}));
    }
}

// Entry parts are kept as the file holds them within 16 bits (the colour
// counts a part above 255 as 255, below 0 as 0); a part that is not such a
// number refuses the file without calling it "not recognized".
TEST(JascPal, EntryPartsOutsideTheColourRange) {
    struct Case {
        const char* name;
        std::string line;
        bool read;
        std::array<int16_t, 3> entry1;
    };
    // Parts are held as int16_t, so 32767 is the last value that passes and 32768 the first that
    // does not. 2551000051 is also above the signed 32-bit limit of 2147483647, so it tests the
    // conversion before any narrowing.
    const Case cases[] = {
        {"value over 255", "4 256 6", true, {4, 256, 6}},
        {"value of four digits", "1000 0 255", true, {1000, 0, 255}},
        {"negative value", "1 -2 3", true, {1, -2, 3}},
        {"largest 16-bit value", "32767 0 0", true, {32767, 0, 0}},
        {"not a number", "1 x 3", false, {}},
        {"beyond 16 bits", "32768 0 0", false, {}},
        {"a value beyond the integer range", "2551000051 0 2", false, {}},
    };
    for (const Case& c : cases) {
        // The tested line follows a good one, so its values land in entry 1, and the count of 2
        // matches the lines held.
        auto r = Read(Header("2") + "1 2 3\r\n" + c.line + "\r\n");
        ASSERT_EQ(r.ok(), c.read) << c.name;
        if (c.read)
            EXPECT_EQ((*r)[1], c.entry1) << c.name;
        else
            EXPECT_EQ(r.reason().find("File format not recognized"), std::string::npos) << c.name;
    }
}

// The declared count is a minimum, not a limit: with 16 declared and 256 held, all 256 are read,
// up to entry 255 as 255 0 7. After 256 colour lines reading stops, so one more does not refuse
// the file.
TEST(JascPal, EntriesFollowTheLinesNotTheCount) {
    auto sixteen = Read(Header("16") + Entries(16));
    ASSERT_TRUE(sixteen.ok());
    EXPECT_EQ((*sixteen)[15], (std::array<int16_t, 3>{15, 240, 7}));
    EXPECT_EQ((*sixteen)[16], (std::array<int16_t, 3>{0, 0, 0}));

    auto all = Read(Header("16") + Entries(256));
    ASSERT_TRUE(all.ok());
    EXPECT_EQ((*all)[255], (std::array<int16_t, 3>{255, 0, 7}));

    // More than 256 entry lines: the rest is not read.
    EXPECT_TRUE(Read(Header() + Entries(256) + "999 999 999\r\n").ok());
}

// Files as people and other programs write them: each is read as the four
// colours it plainly holds, and the entries after them stay black.
TEST(JascPal, ShapesReadAsMeant) {
    const std::array<std::array<int16_t, 3>, 4> colours = {{{1, 2, 3}, {255, 128, 0}, {10, 20, 30}, {0, 0, 255}}};
    const std::string crlf = "JASC-PAL\r\n0100\r\n4\r\n1 2 3\r\n255 128 0\r\n10 20 30\r\n0 0 255\r\n";
    struct Case {
        const char* name;
        std::string text;
    };
    // Halves go to the even neighbour: 2.5 becomes 2 and 127.5 becomes 128, while 255.4 drops to
    // 255. Empty lines pass here because they follow the last colour; between colours they are
    // refused.
    const Case cases[] = {
        {"as the program writes it", crlf},
        {"three digits each", "JASC-PAL\r\n0100\r\n4\r\n001 002 003\r\n255 128 000\r\n010 020 030\r\n000 000 255\r\n"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + crlf},
        {"blanks after the header lines", "JASC-PAL \r\n0100\t\r\n4  \r\n1 2 3\r\n255 128 0\r\n10 20 30\r\n0 0 255\r\n"},
        {"a blank at the end of entries", "JASC-PAL\r\n0100\r\n4\r\n1 2 3 \r\n255 128 0 \r\n10 20 30 \r\n0 0 255 \r\n"},
        {"tabs", "JASC-PAL\r\n0100\r\n4\r\n1\t2\t3\r\n255\t128\t0\r\n10\t20\t30\r\n0\t0\t255\r\n"},
        {"two blanks and leading blanks", "JASC-PAL\n0100\n4\n1  2  3\n  255 128 0\n10 \t20 30\n 0 0  255\n"},
        {"no line end after the last entry", crlf.substr(0, crlf.size() - 2)},
        {"LF, no line end after the last entry", "JASC-PAL\n0100\n4\n1 2 3\n255 128 0\n10 20 30\n0 0 255"},
        {"empty lines after the last entry", crlf + "\r\n \r\n\r\n"},
        {"a mark, CR line ends and tabs", "\xEF\xBB\xBFJASC-PAL\r0100\r4\r1\t2\t3\r255 128\t0\r10 20 30\r0 0 255\r"},
        {"a count of fewer colours than held", "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n255 128 0\r\n10 20 30\r\n0 0 255\r\n"},
        {"halves rounded to even", "JASC-PAL\r\n0100\r\n4\r\n1 2.5 3\r\n255.4 127.5 0.4\r\n10 20 30\r\n0 0 255\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Read(c.text);
        ASSERT_TRUE(r.ok()) << r.reason();
        for (size_t e = 0; e < 4; ++e) EXPECT_EQ((*r)[e], colours[e]) << "entry " << e;
        // ASSERT stops at the first wrong entry here, where EXPECT could print up to 252 failures
        // for one text.
        for (size_t e = 4; e < 256; ++e) ASSERT_EQ((*r)[e], (std::array<int16_t, 3>{0, 0, 0})) << "entry " << e;
    }
}

// A file that lost colours, or holds a line that is no colour, is refused
// with the line and why, rather than read with black in their place.
TEST(JascPal, LinesThatAreNoColourAreSaid) {
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"256 declared, 125 held", Header() + Entries(125),
         "the third line declares 256 colors, but the file holds 125 (lines 4 to 128)"},
        {"cut inside the header's count", Header("16"), "the third line declares 16 colors, but the file holds 0"},
        {"two numbers", Header("3") + "1 2 3\r\n4 5\r\n7 8 9\r\n",
         "line 5 (\"4 5\") is not three numbers (red, green and blue)"},
        {"four numbers", Header("3") + "1 2 3\r\n4 5 6 7\r\n7 8 9\r\n",
         "line 5 (\"4 5 6 7\") is not three numbers (red, green and blue)"},
        {"a word", Header("3") + "1 2 3\r\n4 5 6\r\nred green blue\r\n",
         "line 6 (\"red green blue\") is not three numbers (red, green and blue)"},
        {"commas", Header("1") + "4,5,6\r\n", "line 4 (\"4,5,6\") is not three numbers (red, green and blue)"},
        {"an empty line between colours", Header("3") + "1 2 3\r\n\r\n7 8 9\r\n",
         "line 5 is empty where a color (red, green and blue) was expected"},
        {"beyond 16 bits", Header("1") + "32768 0 0\r\n", "line 4 (\"32768 0 0\") holds a number beyond -32768 to 32767"},
        {"a line too long to quote", Header("1") + std::string(50, '7') + "\r\n",
         "line 4 is not three numbers (red, green and blue)"},
        {"bytes that are not text", Header("1") + "1 \x01 3\r\n", "line 4 is not three numbers (red, green and blue)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Read(c.text);
        ASSERT_FALSE(r.ok());
        // The reason is compared whole, so the "not recognized" prefix must be absent: the header
        // itself was accepted.
        EXPECT_EQ(r.reason(), c.why);
    }
}

}  // namespace
