// The version queries and the Windows version code built on them.
#include <gtest/gtest.h>

#include "bitmap/basWinVer.h"
#include "platform/winver.h"
#include "support/testtools.h"

namespace {

// Feeds made-up version records to the version code and compares the number and texts it derives,
// after one test against the real system. A record built here is put in force by an override
// object for the enclosing scope. GetWinVersion is then called before the text getters, because it
// refreshes the results they hand out. Those results outlive a single query, so some tests rely on
// what an earlier block left behind.
pix::WinVersionAnswer Version(uint32_t platform, uint32_t major, uint32_t minor, uint8_t product = 1,
                              uint32_t build = 1234) {
    pix::WinVersionAnswer a;
    a.info.platformId = platform;
    a.info.majorVersion = major;
    a.info.minorVersion = minor;
    a.info.buildNumber = build;
    a.info.productType = product;
    return a;
}

// What the shell says (one line, its line break removed).
std::string ShellLine(const std::string& cmd) {
    std::string out;
    // A failed command gives a question mark and not an empty text, so a getter that returns
    // nothing cannot match it by accident.
    if (testtools::RunStatus(cmd, &out) != 0) return "?";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The code keeps the program on its newest branches; the texts are the
// system's own, as its os-release file and uname say them.
TEST(WinVer, ThisSystemIsANewerNtVersionThatNamesItself) {
    // Without a set answer the queries go to the real system, which the shell commands below
    // describe independently.
    pix::SetWinVersionAnswer(std::nullopt);
    EXPECT_EQ(basWinVer::GetWinVersion(), 20);
    const std::string name =
        ShellLine("sh -c '. /etc/os-release 2>/dev/null || . /usr/lib/os-release; printf %s \"$PRETTY_NAME\"'");
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(basWinVer::GetWinVersionName(), name);
    EXPECT_EQ(basWinVer::GetWinVersionNumber(), ShellLine("uname -r"));
    EXPECT_EQ(basWinVer::GetWinSuiteMask(), ShellLine("uname -m"));
    EXPECT_EQ(basWinVer::GetWinSuiteMask2(), ShellLine("uname -m"));
    EXPECT_EQ(basWinVer::GetWinServicePack(), ShellLine("uname -v"));
}

// A system's own words replace the texts the record would give.
TEST(WinVer, TextsOfASystemThatNamesItself) {
    pix::WinVersionAnswer a = Version(2, 10, 0);
    // The record alone would give an empty name and the number 10.0.1234, so the texts expected
    // below can only come from this release data.
    a.release = pix::SystemRelease{"Fake OS 1 (one)", "6.1.0-test", "aarch64", "#2 SMP test"};
    pix::WinVersionOverride v(a);
    EXPECT_EQ(basWinVer::GetWinVersion(), 20);
    EXPECT_EQ(basWinVer::GetWinVersionName(), "Fake OS 1 (one)");
    EXPECT_EQ(basWinVer::GetWinVersionNumber(), "6.1.0-test");
    EXPECT_EQ(basWinVer::GetWinSuiteMask(), "aarch64");
    EXPECT_EQ(basWinVer::GetWinSuiteMask2(), "aarch64");
    EXPECT_EQ(basWinVer::GetWinServicePack(), "#2 SMP test");
}

// An unlisted version falls back by platform: 20 for platform 2, as with 3.10, but 0 for platform
// 1, as with 5.0. Platform 3 gives 30 and other platforms give 0.
TEST(WinVer, EveryCodeOfTheTable) {
    struct Case {
        pix::WinVersionAnswer answer;
        int16_t code;
        const char* name;
    } cases[] = {
        {Version(1, 4, 0), 1, "Win 95"},
        {Version(1, 4, 10), 2, "Win 98"},
        {Version(1, 4, 90), 3, "Win ME"},
        {Version(2, 3, 51), 4, "NT 3.51"},
        {Version(2, 4, 0), 5, "NT 4.0"},
        {Version(2, 5, 0), 6, "Win 2000"},
        {Version(2, 5, 1), 7, "Win XP"},
        {Version(2, 5, 2), 8, "Win Server 2003"},
        {Version(2, 6, 0, 1), 9, "Win Vista"},
        {Version(2, 6, 0, 2), 9, "Win Vista"},  // a domain controller is no server here
        {Version(2, 6, 0, 3), 10, "Win Server 2008"},
        {Version(2, 6, 1, 1), 11, "Windows 7"},
        {Version(2, 6, 1, 3), 11, "Windows 7"},  // Server 2008 R2
        {Version(2, 6, 2), 20, ""},
        {Version(2, 10, 0), 20, ""},
        {Version(2, 3, 10), 20, ""},
        {Version(3, 4, 0), 30, ""},
        {Version(1, 5, 0), 0, ""},
        {Version(0, 3, 1), 0, ""},
        {Version(4, 6, 1), 0, ""},
    };
    for (const auto& c : cases) {
        pix::WinVersionOverride v(c.answer);
        EXPECT_EQ(basWinVer::GetWinVersion(), c.code)
            << c.answer.info.platformId << " " << c.answer.info.majorVersion << "." << c.answer.info.minorVersion;
        EXPECT_EQ(basWinVer::GetWinVersionName(), c.name);
        // The last part is the default build number of Version, so 5.1 reads 5.1.1234. It is
        // expected even where the code is 0 and the name empty.
        EXPECT_EQ(basWinVer::GetWinVersionNumber(), std::to_string(c.answer.info.majorVersion) + "." +
                                                        std::to_string(c.answer.info.minorVersion) + ".1234");
    }
}

TEST(WinVer, FailedQueriesGiveZeroAndEmptyTexts) {
    {
        // A successful query first leaves code 7 and its texts behind, so the zero and empty
        // results below show that a failure clears them.
        pix::WinVersionOverride good(Version(2, 5, 1));
        ASSERT_EQ(basWinVer::GetWinVersion(), 7);
    }
    // The extended query fails in both passes; a basic query that succeeds is not enough to give a
    // version.
    for (bool basicOk : {false, true}) {
        pix::WinVersionAnswer a = Version(2, 5, 1);
        a.basicQueryOk = basicOk;
        a.extendedQueryOk = false;
        pix::WinVersionOverride v(a);
        EXPECT_EQ(basWinVer::GetWinVersion(), 0);
        EXPECT_EQ(basWinVer::GetWinVersionName(), "");
        EXPECT_EQ(basWinVer::GetWinVersionNumber(), "");
        EXPECT_EQ(basWinVer::GetWinServicePack(), "");
        EXPECT_EQ(basWinVer::GetWinSuiteMask(), "");
    }
}

TEST(WinVer, ServicePackAndSuiteMask) {
    struct Case {
        uint16_t spMajor, spMinor;
        const char* sp;
    } sps[] = {{0, 0, ""}, {2, 0, "SP 2.0"}, {0, 1, "SP 0.1"}, {0xFFFF, 0, ""} /* -1 as a signed word */};
    // A pack with major 0 still shows if its minor is set: {0, 1} gives SP 0.1, while two zeros
    // give an empty text.
    for (const auto& c : sps) {
        pix::WinVersionAnswer a = Version(2, 5, 1);
        a.info.servicePackMajor = c.spMajor;
        a.info.servicePackMinor = c.spMinor;
        pix::WinVersionOverride v(a);
        // The code itself is not needed here; the call makes the service pack text follow the new
        // record.
        basWinVer::GetWinVersion();
        EXPECT_EQ(basWinVer::GetWinServicePack(), c.sp);
    }

    pix::WinVersionAnswer xp = Version(2, 5, 1);
    // As an unsigned number this is 33024; taking away 65536 gives the -32512 expected below.
    xp.info.suiteMask = 0x8100;  // read as a signed word
    {
        pix::WinVersionOverride v(xp);
        EXPECT_EQ(basWinVer::GetWinVersion(), 7);
        EXPECT_EQ(basWinVer::GetWinSuiteMask(), "-32512");
        EXPECT_EQ(basWinVer::GetWinSuiteMask2(), "-32512");
    }
    // Outside the codes 7 to 11 the first copy is cleared, the second kept.
    {
        // This block must come after the one above: its record sets no mask, so the -32512 in the
        // second copy can only be left over from the XP query.
        pix::WinVersionOverride v(Version(2, 5, 0));
        EXPECT_EQ(basWinVer::GetWinVersion(), 6);
        EXPECT_EQ(basWinVer::GetWinSuiteMask(), "");
        EXPECT_EQ(basWinVer::GetWinSuiteMask2(), "-32512");
    }
}

}  // namespace
