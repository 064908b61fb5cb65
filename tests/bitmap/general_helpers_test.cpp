// The general helpers of basWyMain, basWyPublic and basINI.
#include <QCoreApplication>
#include <QTimer>
#include <climits>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "bitmap/basINI.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyPublic.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"

namespace {

// ------------------------------------------------------------- ParsePath

struct ParseCase {
    const char* what;
    // A std::string rather than a C string, because one row holds a NUL byte inside the path and
    // gives its length of 10 so that the text is not cut at the NUL.
    std::string path;
    int16_t part;
    std::string expected;
};

// For the full path, parts 3 and 4 join to the whole text again, and part 1 is part 3 followed by
// part 5: "/Icons/Set.old/" and "app". The split is made at the last slash that is not the final
// character, so "/a/b/" gives "/a/" and "b/". A dot counts as the start of an extension only when
// it stands in the file name and has something after it. Two-character paths are a special case:
// "/a" still answers parts 1 and 3, but its name parts are empty.
TEST(ParsePath, PartsOfPaths) {
    const std::string full = "/Icons/Set.old/app.ico";
    const ParseCase cases[] = {
        {"folder and base name", full, 1, "/Icons/Set.old/app"},
        {"no drive on POSIX paths", full, 2, ""},
        {"folder ends in /", full, 3, "/Icons/Set.old/"},
        {"file name", full, 4, "app.ico"},
        {"base name", full, 5, "app"},
        {"extension with dot", full, 6, ".ico"},
        {"extension without dot", full, 7, "ico"},
        {"part 0 is refused", full, 0, ""},
        {"part 8 is refused", full, 8, ""},
        {"bare root is too short", "/", 3, ""},
        {"bare root has no name", "/", 4, ""},
        {"one-character name: folder", "/a", 3, "/"},
        {"one-character name: no file name", "/a", 4, ""},
        {"one-character name: no base name", "/a", 5, ""},
        {"one-character name: part 1", "/a", 1, "/a"},
        {"trailing / stays in the file name", "/a/b/", 4, "b/"},
        {"trailing /: folder", "/a/b/", 3, "/a/"},
        {"dot in a folder only: no extension", "/dir.old/readme", 6, ""},
        {"dot in a folder only: no extension (7)", "/dir.old/readme", 7, ""},
        {"dot in a folder only: base name", "/dir.old/readme", 5, "readme"},
        {"dot in a folder only: part 1", "/dir.old/readme", 1, "/dir.old/readme"},
        {"trailing dot is no extension", "/name.", 5, "name."},
        {"trailing dot: part 6", "/name.", 6, ""},
        {"relative path is refused (no drive counterpart)", "app.ico", 4, ""},
        {"relative path with folders is refused", "icons/app.ico", 3, ""},
        {"blanks ending a name are part of it", "/x/app.ico  ", 4, "app.ico  "},
        {"blanks ending a name: base name", "/x/app.ico  ", 5, "app"},
        {"blanks ending a folder are part of it", "/x /app.ico", 3, "/x /"},
        {"a blank before the root: no absolute path", " /x/app.ico", 4, ""},
        // A name is bytes: what Windows refuses in a path is part of a name here.
        {"backslash is part of a name", "/x\\y/app.ico", 3, "/x\\y/"},
        {"question mark is part of a name", "/x/a?.ico", 5, "a?"},
        {"asterisk is part of a name", "/x/*.ico", 4, "*.ico"},
        {"colon is part of a folder", "/x:/app.ico", 3, "/x:/"},
        {"a tab is part of a name", std::string("/x/a\tb.ico"), 4, "a\tb.ico"},
        {"a line break is part of a name", std::string("/x/two\nlines.ico"), 5, "two\nlines"},
        {"angle brackets are part of a name", "/x/<a>.ico", 4, "<a>.ico"},
        {"pipe is part of a name", "/x/a|b.ico", 7, "ico"},
        {"double quote is part of a name", "/x/\"a\".ico", 5, "\"a\""},
        {"a NUL is no path", std::string("/x/a\0b.ico", 10), 4, ""},
        {"extension keeps its case", "/x/APP.ICO", 7, "ICO"},
        {"two dots: the last one counts", "/x/a.tar.gz", 5, "a.tar"},
        {"UTF-8 name", "/Bilder/\xC3\x9C" "ber.ico", 5, "\xC3\x9C" "ber"},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the results of the rows after
    // it.
    for (const ParseCase& c : cases)
        EXPECT_EQ(basWyMain::ParsePath(c.path, c.part), c.expected) << c.what << ": " << c.path << " part " << c.part;
}

TEST(ParsePath, LengthLimitIsThePathLimit) {
    // The longest valid text is one below the system's limit (which counts the final NUL).
    std::string longest = "/" + std::string(static_cast<size_t>(pix::kPathMax) - 6, 'a') + ".ico";
    // The slash, the kPathMax - 6 letters and the four characters of ".ico" add up to kPathMax -
    // 1. Checking the sum here keeps a slip in it from passing for a fault in ParsePath.
    ASSERT_EQ(longest.size(), static_cast<size_t>(pix::kPathMax) - 1);
    EXPECT_EQ(basWyMain::ParsePath(longest, 7), "ico");
    // One more leading slash brings the text to exactly kPathMax characters, the first length
    // refused. An overlong path gives an empty text for the seven valid parts; nothing is cut to
    // fit.
    std::string tooLong = "/" + longest;
    for (int16_t part = 1; part <= 7; ++part) EXPECT_EQ(basWyMain::ParsePath(tooLong, part), "") << part;
}

// ----------------------------------------------------------- CompactPath

// The path as windows show it in at most so many characters (the rule
// itself is pix::FitPath's, tested with the path texts).
TEST(CompactPath, Shortening) {
    // The ellipsis is one character but three bytes in UTF-8, so the two in a shortened path make
    // its byte count larger than its character count.
    const std::string dots = "\xE2\x80\xA6";
    const struct {
        const char* what;
        std::string path;
        int32_t maxLen;
        std::string expected;
    } cases[] = {
        {"room enough: whole", "/Program Files/Tools/Icons/app.ico", 80, "/Program Files/Tools/Icons/app.ico"},
        {"exactly the largest length is kept", "/abc/def.ico", 12, "/abc/def.ico"},
        {"too long: the middle folders give way, the name stays", "/home/user/projects/icons/set/app.ico", 30,
         "/home/" + dots + "3 folders" + dots + "/set/app.ico"},
        {"a blank ending the name shows", "/d/trail.ico ", 80, "/d/trail.ico\xE2\x90\xA3"},
        {"below 9 counts as 9: the name alone", "/aaaa/bbbb/cccc.ico", 3, "cccc.ico"},
    };
    // The shortened row, counted out: the source has 37 characters and may have 30. "/home/" is 6,
    // the two ellipses are 2, "3 folders" is 9 and "/set/app.ico" is 12, which makes 29. The three
    // folders that give way are user, projects and icons; the first and the last folder stay.
    for (const auto& c : cases) {
        const std::string r = basWyMain::CompactPath(c.path, c.maxLen);
        EXPECT_EQ(r, c.expected) << c.what;
        // The limit is in characters, not bytes: the 29-character result above takes 33 bytes and
        // must still pass for 30. The max repeats the rule that a limit below 9 counts as 9,
        // without which the row with limit 3 would fail on its 8 characters.
        EXPECT_LE(pix::CharacterCount(r), static_cast<size_t>(std::max(c.maxLen, 9))) << c.what;
    }
}

// --------------------------------------------------------------- FitSize

TEST(FitSize, Table) {
    // w and h are the size to fit, bw and bh the box, ow and oh the expected result. The smaller
    // of the two ratios scales both sides: 16 by 16 in a box of 48 by 32 has ratios 3 and 2, so
    // forced enlargement gives 32 by 32. Without force a size that fits is handed back as it is.
    // Halves round to the even neighbour, so a flat picture can end with a height of 0, and
    // callers must expect that.
    struct Case {
        const char* what;
        int32_t w, h, bw, bh;
        bool force;
        int32_t ow, oh;
    } cases[] = {
        {"wide into square", 32, 16, 16, 16, false, 16, 8},
        {"forced enlargement", 16, 16, 48, 32, true, 32, 32},
        {"1.5 rounds to 2", 4, 3, 2, 2, false, 2, 2},
        {"0.5 rounds to 0 (half to even)", 4, 1, 2, 2, false, 2, 0},
        {"fits already", 10, 10, 20, 20, false, 10, 10},
        {"tall into wide", 10, 40, 40, 20, false, 5, 20},
        {"2.5 rounds to 2", 5, 2, 2, 2, false, 2, 1},
    };
    for (const auto& c : cases) {
        // No row expects -7, so an output that FitSize leaves unwritten is noticed, also in the
        // row where the size already fits.
        int32_t ow = -7, oh = -7;
        basWyPublic::FitSize(c.w, c.h, c.bw, c.bh, ow, oh, c.force);
        EXPECT_EQ(ow, c.ow) << c.what;
        EXPECT_EQ(oh, c.oh) << c.what;
    }
}

TEST(FitSize, EmptySizeLeavesOutputs) {
    // A zero or negative side has no ratio to scale by. The outputs then keep what the caller put
    // in them, even with enlargement forced, so callers have to set them beforehand.
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 5}}) {
        int32_t ow = 11, oh = 22;
        basWyPublic::FitSize(w, h, 20, 20, ow, oh, true);
        EXPECT_EQ(ow, 11);
        EXPECT_EQ(oh, 22);
    }
}

// ------------------------------------------------------ SplitRGB, ClampRGB

TEST(SplitRGB, LowBytesRedFirstAndNegativeGivesBlack) {
    // Red is the lowest byte: 0x123456 splits into red 0x56, green 0x34 and blue 0x12. Bits 24 to
    // 30 are ignored, as 0x01FF8000 shows, but a set sign bit makes the whole colour black:
    // 0x8000000F gives red 0, not 15. The casts are needed because these constants are unsigned
    // and braces allow no narrowing.
    struct Case {
        int32_t color, r, g, b;
    } cases[] = {
        {0x123456, 0x56, 0x34, 0x12}, {0, 0, 0, 0}, {0xFFFFFF, 255, 255, 255}, {0x01FF8000, 0x00, 0x80, 0xFF},
        {-1, 0, 0, 0},                {INT32_MIN, 0, 0, 0}, {static_cast<int32_t>(0x8000000F), 0, 0, 0},
        {static_cast<int32_t>(0x80FFFFFF), 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -9 shows that black is really written for negative colours, not merely
        // left over from zeroed variables.
        int32_t r = -9, g = -9, b = -9;
        basWyPublic::SplitRGB(c.color, r, g, b);
        EXPECT_EQ(r, c.r) << std::hex << c.color;
        EXPECT_EQ(g, c.g) << std::hex << c.color;
        EXPECT_EQ(b, c.b) << std::hex << c.color;
    }
}

// The three values are changed in place. One lies above the range, one below and one inside it, so
// both limits and the untouched case are covered in a single call.
TEST(ClampRGB, Clamps) {
    int32_t r = 300, g = -5, b = 128;
    basWyPublic::ClampRGB(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 128);
}

// ----------------------------------------------------------- key filters

TEST(KeyFilters, HexKeys) {
    // A filter answers the key to use, with 0 meaning that the key is swallowed. Small letters
    // come out as capitals, and 8, the backspace, must pass or the user could not correct the
    // text. '@' and 'G' are the direct neighbours of 'A' to 'F' and catch a range that is one too
    // wide.
    struct Case {
        int16_t in, out;
    } cases[] = {
        {'a', 'A'}, {'f', 'F'}, {'F', 'F'}, {'0', '0'}, {'9', '9'}, {'g', 0}, {'G', 0}, {'-', 0}, {8, 8},
        {'z', 0},   {' ', 0},   {13, 0},    {'@', 0},
    };
    for (const auto& c : cases) {
        // The filter changes its argument, so each row works on a copy. The return value and the
        // written-back key must agree, since a caller may use either one.
        int16_t key = c.in;
        EXPECT_EQ(basWyMain::FilterHexKey(key), c.out) << c.in;
        EXPECT_EQ(key, c.out) << "written back for " << c.in;
    }
}

TEST(KeyFilters, DigitKeys) {
    // '/' and ':' stand directly before '0' and after '9' in ASCII, so they test both ends of the
    // range. Letters are refused here, although the hex filter accepts 'a'.
    struct Case {
        int16_t in, out;
    } cases[] = {{'0', '0'}, {'5', '5'}, {'9', '9'}, {8, 8}, {'a', 0}, {'-', 0}, {'.', 0}, {13, 0}, {'/', 0}, {':', 0}};
    for (const auto& c : cases) {
        int16_t key = c.in;
        EXPECT_EQ(basWyMain::FilterDigitKey(key), c.out) << c.in;
        EXPECT_EQ(key, c.out) << "written back for " << c.in;
    }
}

TEST(GetColorsFromBPP, Table) {
    // For 1, 4 and 8 bits the answer is 2 to the power of the depth. Other depths give -1,
    // including 2, for which a power could be computed, so callers must test for -1 before using
    // the number as a size.
    const std::pair<int16_t, int16_t> cases[] = {{1, 2}, {4, 16}, {8, 256}, {0, -1}, {2, -1}, {24, -1}, {32, -1}};
    for (auto [bpp, colors] : cases) EXPECT_EQ(basWyMain::GetColorsFromBPP(bpp), colors) << bpp;
}

// -------------------------------------------------------- file and folder

TEST(FileTests, ExistsAndShortPath) {
    svc::Scratch s;
    svc::WriteText(s.path("a.ico"), "x");
    EXPECT_TRUE(basWyMain::FileExists(s.path("a.ico")));
    EXPECT_FALSE(basWyMain::FileExists(s.dir()));
    // An empty path is simply not a file; it raises no error.
    EXPECT_FALSE(basWyMain::FileExists(""));
    EXPECT_FALSE(basWyMain::FileExists(s.path("missing.ico")));
    EXPECT_FALSE(basWyMain::FileExists(s.path("A.ico"))) << "names compare case-sensitively";

    EXPECT_TRUE(basWyMain::DirExists(s.dir()));
    EXPECT_TRUE(basWyMain::DirExists(s.path("a.ico"))) << "an existing file also answers True";
    EXPECT_FALSE(basWyMain::DirExists(s.path("nothing")));

    // For an existing file the path comes back unchanged, and the empty text is the sign that the
    // file is missing.
    EXPECT_EQ(basWyMain::GetShortPath(s.path("a.ico")), s.path("a.ico"));
    EXPECT_EQ(basWyMain::GetShortPath(s.path("missing.ico")), "");
}

TEST(FileTests, UnreadableFileDoesNotExist) {
    // Permission bits do not stop root from reading, so the expectation below could not hold
    // there.
    if (svc::RunningAsRoot()) GTEST_SKIP() << "root reads every file";
    svc::Scratch s;
    svc::WriteText(s.path("secret"), "x");
    ::chmod(s.path("secret").c_str(), 0200);
    // The file is there, but mode 0200 allows writing only. FileExists therefore answers whether
    // the file can be read, not merely whether the name is taken.
    EXPECT_FALSE(basWyMain::FileExists(s.path("secret")));
}

TEST(FileTests, IsFileProtected) {
    svc::Scratch s;
    svc::WriteText(s.path("free"), "x");
    svc::WriteText(s.path("readonly"), "x");
    ::chmod(s.path("readonly").c_str(), 0444);
    // Protected means here that the path cannot be written as a file, so a folder, a missing file
    // and an empty path count as protected too. A True answer does not prove that anything exists
    // at the path.
    struct Case {
        const char* what;
        std::string path;
        bool protectedFile;
    } cases[] = {
        {"writable file", s.path("free"), false},
        {"read-only file", s.path("readonly"), true},
        {"folder", s.dir(), true},
        {"missing path", s.path("missing"), true},
        {"empty path", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(basWyPublic::IsFileProtected(c.path), c.protectedFile) << c.what;
}

TEST(FileTests, FileInReadOnlyFolderIsProtected) {
    if (svc::RunningAsRoot()) GTEST_SKIP() << "root writes every folder";
    svc::Scratch s;
    std::string sub = s.path("locked");
    pix::MakeFolder(sub);
    // The file has to be written before the folder loses its write permission, as no file can be
    // created in it afterwards.
    svc::WriteText(sub + "/f", "x");
    ::chmod(sub.c_str(), 0555);
    // The file's own mode is not the obstacle; it is the folder, because removing a name needs
    // write permission on the folder that holds it.
    EXPECT_TRUE(basWyPublic::IsFileProtected(sub + "/f"));
    EXPECT_FALSE(basWyMain::DeleteFileIfWritable(sub + "/f"));
    EXPECT_TRUE(pix::PathExists(sub + "/f"));
}

TEST(FileTests, DeleteFileIfWritable) {
    svc::Scratch s;
    svc::WriteText(s.path("free"), "x");
    svc::WriteText(s.path("readonly"), "x");
    ::chmod(s.path("readonly").c_str(), 0444);

    EXPECT_TRUE(basWyMain::DeleteFileIfWritable(s.path("free")));
    EXPECT_FALSE(pix::PathExists(s.path("free")));

    // The system itself would let the owner of the folder remove a read-only file, so this refusal
    // comes from the helper's own check of the file.
    EXPECT_FALSE(basWyMain::DeleteFileIfWritable(s.path("readonly")));
    EXPECT_TRUE(pix::PathExists(s.path("readonly")));

    // False means that a file is still in the way; nothing to delete counts as success.
    // IsFileProtected answers True for a missing path, so its answer alone cannot decide the
    // result here.
    EXPECT_TRUE(basWyMain::DeleteFileIfWritable(s.path("missing")));

    // A folder is no file: nothing is done and the answer is True.
    pix::MakeFolder(s.path("sub"));
    EXPECT_TRUE(basWyMain::DeleteFileIfWritable(s.path("sub")));
    EXPECT_TRUE(pix::IsFolder(s.path("sub")));
}

TEST(CopyFileChunked, CopiesExactBytes) {
    svc::Scratch s;
    // The sizes lie around the block of 4048 bytes: none, exactly one, one byte more, and three
    // blocks with a rest of 17. These are the places where a copy loop can lose the last piece or
    // make one round too many.
    struct Case {
        const char* what;
        size_t sourceSize;
        std::string oldDestination;  // "" = none
    } cases[] = {
        {"empty source", 0, ""},
        {"one block and one byte", 4049, ""},
        {"exactly one block", 4048, ""},
        {"several blocks", 3 * 4048 + 17, ""},
        {"longer destination ends at the source's length", 100, std::string(10000, 'z')},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string src = s.path("src" + std::to_string(n)), dst = s.path("dst" + std::to_string(n));
        ++n;
        std::string data(c.sourceSize, '\0');
        // The pattern repeats after 256 bytes, and 4048 is no multiple of 256. The first block
        // thus starts with byte 3 and the second with 179, so blocks that are swapped, repeated or
        // left out change the result.
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + 3) & 0xFF);
        svc::WriteText(src, data);
        // The old destination of 10000 bytes is longer than the source of 100. Overwriting without
        // cutting it off would leave 9900 bytes of 'z' behind the copy.
        if (!c.oldDestination.empty()) svc::WriteText(dst, c.oldDestination);
        EXPECT_TRUE(basWyMain::CopyFileChunked(src, dst)) << c.what;
        EXPECT_EQ(svc::ReadText(dst), data) << c.what;
    }
    // Nothing but the copies is left in the folder (no temporary files).
    EXPECT_EQ(pix::ListFolder(s.dir()).size(), 2u * n);
}

TEST(CopyFileChunked, FailureLeavesDestination) {
    svc::Scratch s;
    svc::WriteText(s.path("dst"), "keep me");
    EXPECT_FALSE(basWyMain::CopyFileChunked(s.path("missing"), s.path("dst")));
    EXPECT_EQ(svc::ReadText(s.path("dst")), "keep me");
    // A bad source must be found before the destination is emptied, or the old content would be
    // lost although nothing was copied.
    EXPECT_FALSE(basWyMain::CopyFileChunked(s.dir(), s.path("dst"))) << "a folder is no source";
    EXPECT_EQ(svc::ReadText(s.path("dst")), "keep me");
    svc::WriteText(s.path("src"), "data");
    pix::MakeFolder(s.path("folder"));
    EXPECT_FALSE(basWyMain::CopyFileChunked(s.path("src"), s.path("folder"))) << "a folder is no destination";
    EXPECT_FALSE(basWyMain::CopyFileChunked(s.path("src"), s.path("nofolder/dst")));
    // The complete listing shows that the failed calls left neither temporary files nor a newly
    // made "nofolder" behind.
    EXPECT_EQ(pix::ListFolder(s.dir()), (std::vector<std::string>{"dst", "folder", "src"}));
}

TEST(CopyFileChunked, KeepsWindowsLive) {
    svc::Scratch s;
    svc::WriteText(s.path("src"), std::string(10000, 'a'));
    bool ran = false;
    // A timer of zero length fires only when events are processed. The test runs no event loop
    // itself, so the flag can be set only from inside the copy. Callers must therefore expect
    // other handlers to run before CopyFileChunked returns.
    QTimer::singleShot(0, [&] { ran = true; });
    ASSERT_TRUE(basWyMain::CopyFileChunked(s.path("src"), s.path("dst")));
    EXPECT_TRUE(ran) << "pending events run during the copy";
}

TEST(GetLoginUserName, MatchesTheSystem) {
    std::string name = basWyMain::GetLoginUserName();
    EXPECT_FALSE(name.empty());
    // The command gives the name of the effective user from outside the program. If it cannot be
    // started, the comparison is skipped, but the check for an empty name has already been made.
    FILE* p = ::popen("id -un", "r");
    if (!p) GTEST_SKIP();
    char buf[256] = {};
    if (std::fgets(buf, sizeof buf, p)) {
        std::string id = buf;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        EXPECT_EQ(name, id);
    }
    ::pclose(p);
}

// ----------------------------------------------------------------- arrays

TEST(Arrays, AllocationAndDimensions) {
    // An array counts as allocated when it has elements. The dimension count is -1 for an empty
    // one, otherwise 1 for a vector and 2 for a grid.
    std::vector<uint8_t> never;
    std::vector<uint8_t> some(3);
    pix::ByteGrid grid;
    EXPECT_FALSE(basWyMain::IsArrayAllocated(never));
    EXPECT_EQ(basWyMain::GetArrayDims(never), -1);
    EXPECT_TRUE(basWyMain::IsArrayAllocated(some));
    EXPECT_EQ(basWyMain::GetArrayDims(some), 1);
    EXPECT_FALSE(basWyMain::IsArrayAllocated(grid));
    EXPECT_EQ(basWyMain::GetArrayDims(grid), -1);
    grid.resize(1, 1);
    EXPECT_TRUE(basWyMain::IsArrayAllocated(grid));
    EXPECT_EQ(basWyMain::GetArrayDims(grid), 2);
    // Clearing a vector keeps its capacity, so the answer has to come from its size and not from
    // the memory it holds.
    some.clear();  // erased
    EXPECT_FALSE(basWyMain::IsArrayAllocated(some));
}

// ------------------------------------------------------------------- INI

TEST(BasIni, ReadWriteDelete) {
    svc::Scratch s;
    const std::string ini = s.path("sub.ini");
    // The file does not exist yet, and reading from it gives the default just as a missing key
    // does. The first write below creates it.
    EXPECT_EQ(basINI::ReadIni("Main", "Missing", "x", ini), "x");
    EXPECT_EQ(basINI::ReadIni("Main", "Missing", "", ini), "");
    basINI::WriteIni("Main", "Zoom", "8", ini);
    // Section and key are found without regard to case.
    EXPECT_EQ(basINI::ReadIni("main", "ZOOM", "", ini), "8");
    basINI::WriteIni("Main", "Long", std::string(300, 'q'), ini);
    // A value is cut to 255 characters on reading, so 300 written characters do not come back
    // whole.
    EXPECT_EQ(basINI::ReadIni("Main", "Long", "", ini), std::string(255, 'q'));
    basINI::DeleteIniKey("Main", "Zoom", ini);
    EXPECT_EQ(basINI::ReadIni("Main", "Zoom", "gone", ini), "gone");
    // Failures are ignored: a file in a missing folder.
    basINI::WriteIni("Main", "Zoom", "8", s.path("no/such.ini"));
    EXPECT_EQ(basINI::ReadIni("Main", "Zoom", "", s.path("no/such.ini")), "");
}

// -------------------------------------------------------------- error box

TEST(ShowErrMsg, TextAndTitle) {
    pix::MsgBoxScript script({{"StretchbltPic", vbOK}, {"GetFolderSpec", vbOK}});
    basWyMain::ShowErrMsg("StretchbltPic", 5, "Invalid procedure call or argument");
    basWyMain::ShowErrMsg("GetFolderSpec", vb::Error(53, "File not found"));
    // The checks below index into the list, so the test has to stop here if a box is missing.
    ASSERT_EQ(script.shown().size(), 2u);
    // The text is the procedure's name, a line break, the number, five spaces and the description.
    // Both forms of ShowErrMsg build it alike, whether they get the number and text singly or in a
    // vb::Error.
    EXPECT_EQ(script.shown()[0].prompt, "StretchbltPic\r\n5     Invalid procedure call or argument");
    EXPECT_EQ(script.shown()[0].title, "Pixolune");
    EXPECT_EQ(script.shown()[0].buttons, vbOKOnly);
    EXPECT_EQ(script.shown()[1].prompt, "GetFolderSpec\r\n53     File not found");
}

// ------------------------------------------------------ FocusFormIfLoaded

TEST(FocusFormIfLoaded, LatestMatchWithoutCase) {
    int focusedFirst = 0, focusedSecond = 0, focusedOther = 0;
    int a = basWyMain::RegisterLoadedForm("frmWyAbout", [&] { ++focusedFirst; });
    int b = basWyMain::RegisterLoadedForm("frmOther", [&] { ++focusedOther; });
    int c = basWyMain::RegisterLoadedForm("FRMWYABOUT", [&] { ++focusedSecond; });
    // Both a and c match when case is ignored. The one registered last wins, and only its callback
    // runs. Once c is unregistered, the same search falls back to a.
    EXPECT_TRUE(basWyMain::FocusFormIfLoaded("frmwyabout"));
    EXPECT_EQ(focusedSecond, 1);
    EXPECT_EQ(focusedFirst, 0);
    basWyMain::UnregisterLoadedForm(c);
    EXPECT_TRUE(basWyMain::FocusFormIfLoaded("frmWyAbout"));
    EXPECT_EQ(focusedFirst, 1);
    EXPECT_FALSE(basWyMain::FocusFormIfLoaded("frmWyText"));
    // A window that cannot take the focus still counts.
    int d = basWyMain::RegisterLoadedForm("frmBroken", [] { throw std::runtime_error("no focus"); });
    EXPECT_TRUE(basWyMain::FocusFormIfLoaded("frmBroken"));
    // The registrations outlive this test unless they are removed, and their callbacks refer to
    // its local counters, which are gone after it returns.
    for (int t : {a, b, d}) basWyMain::UnregisterLoadedForm(t);
    EXPECT_FALSE(basWyMain::FocusFormIfLoaded("frmWyAbout"));
    EXPECT_EQ(focusedOther, 0);
}

}  // namespace
