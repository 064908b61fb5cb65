// The settings file as the window reads and writes it: exact file texts,
// one run's file read by the next, and hand-edited or damaged files that
// must give the defaults.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "editor/shell/settings_file.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "support/svc_scratch.h"

using namespace pix::editor;

namespace {

TEST(SettingsFile, NoFileGivesNothingAndTheFirstUnloadWritesEveryKey) {
    svc::Scratch s;
    const SettingsFile ini(s.dir() + "/");
    EXPECT_EQ(ini.Path(), s.dir() + "/Pixolune.ini");
    EXPECT_FALSE(ini.ReadOptions().has_value());
    EXPECT_TRUE(ini.ReadFileHistory() == HistoryKeys<6>{});
    EXPECT_EQ(ini.ReadLastFolder(), "");

    // What the unload writes, in its order: placement, options, last folder.
    ASSERT_TRUE(ini.WriteAtExit(ScreenPlacement{1500, 1200, 13100.5, 9700, false}, OptionChecks{},
                                "/home/user/icons/"));
    EXPECT_EQ(svc::ReadText(ini.Path()),
              "[Screen Pos]\nLeft=1500\nTop=1200\nWidth=13100.5\nHeight=9700\nWinState=0\n\n"
              "[Options]\nGridLines=0\nOptedStartScreen=0\nDisplayPixelRGB=0\nTooltip256ColorChart=0\n"
              "RemindIfBMP=-1\nFlagMsgIfAlpha=-1\nAlertIfBadHeader=-1\n\n"
              "[Last Folder]\nLastFolder=/home/user/icons/\n");
}

TEST(SettingsFile, OptionTextsFallBack) {
    svc::Scratch s;
    const SettingsFile ini(s.dir() + "/");
    struct Case {
        const char* grid;
        int want;
    };
    const Case cases[] = {{"7", 0}, {"6.4", 0}, {"-1", 0}, {"abc", 0}, {"", 0}, {"5.5", 6}, {"2.5", 2}, {"4", 4}};
    for (const Case& c : cases) {
        svc::WriteText(ini.Path(), std::string("[Options]\r\nGridLines=") + c.grid +
                                  "\r\nRemindIfBMP=yes\r\nDisplayPixelRGB=yes\r\nFlagMsgIfAlpha=0\r\n");
        const auto o = ini.ReadOptions();
        ASSERT_TRUE(o.has_value());
        EXPECT_EQ(o->gridLines, c.want) << c.grid;
        EXPECT_TRUE(o->remindIfBMP) << "\"yes\" is not \"0\"";
        EXPECT_FALSE(o->displayPixelRGB) << "\"yes\" is not \"-1\"";
        EXPECT_FALSE(o->flagMsgIfAlpha);
        EXPECT_TRUE(o->alertIfBadHeader) << "a missing key checks the reminder";
    }
}

TEST(SettingsFile, OneRunWritesWhatTheNextReads) {
    svc::Scratch s;
    const std::string folder = s.dir() + "/";
    OptionChecks chosen;
    chosen.gridLines = 5;
    chosen.startScreen = 2;
    chosen.displayPixelRGB = true;
    chosen.remindIfBMP = false;
    chosen.alertIfBadHeader = false;
    const std::string longPath = s.dir() + "/" + std::string(300, 'n') + ".ico";
    {
        const SettingsFile first(folder);
        ASSERT_TRUE(first.WriteAtExit(ScreenPlacement{300, 450, 14000, 10000, true}, chosen, s.dir()));
        ASSERT_TRUE(first.AddToFileHistory("/icons/a.ico"));
        ASSERT_TRUE(first.AddToFileHistory(longPath));
        ASSERT_TRUE(first.AddToAniFileHistory("/cursors/walk.ani"));
    }
    const SettingsFile next(folder);
    EXPECT_EQ(next.ReadOptions(), chosen);
    const ScreenPosTexts pos = next.ReadScreenPos();
    EXPECT_EQ(pos.left + "," + pos.top + "," + pos.width + "," + pos.height + "," + pos.winState,
              "300,450,14000,10000,-1");
    EXPECT_EQ(next.ReadLastFolder(), s.dir());
    EXPECT_TRUE(next.ReadFileHistory() == (HistoryKeys<6>{longPath, "/icons/a.ico", "", "", "", ""}))
        << "a path of more than 255 characters is read back whole";
    EXPECT_TRUE(next.ReadAniFileHistory() == (HistoryKeys<3>{"/cursors/walk.ani", "", ""}));

    // Options that did not change are not written again; without a
    // placement the stored one stays.
    const std::string before = svc::ReadText(next.Path());
    ASSERT_TRUE(next.WriteAtExit(std::nullopt, chosen, s.dir()));
    EXPECT_EQ(svc::ReadText(next.Path()), before);

    // A last folder whose name ends in a blank comes back as it is, not as
    // the folder without the blank.
    const std::string blank = s.dir() + "/icons ";
    ASSERT_TRUE(pix::MakeFolder(blank));
    ASSERT_TRUE(pix::MakeFolder(s.dir() + "/icons"));
    ASSERT_TRUE(SettingsFile(folder).WriteAtExit(std::nullopt, chosen, blank));
    EXPECT_EQ(SettingsFile(folder).ReadLastFolder(), blank);
}

TEST(SettingsFile, RecentFileKeysAsStored) {
    svc::Scratch s;
    const SettingsFile ini(s.dir() + "/");
    struct Case {
        const char* name;
        const char* before;
        const char* path;
        const char* after;
    };
    const Case cases[] = {
        {"holes kept, the list written whole", "[File History]\n1.=A\n3.=C\n", "D",
         "[File History]\n1.=D\n3.=\n2.=A\n4.=C\n5.=\n6.=\n"},
        {"already first: nothing written", "[File History]\n1.=A\n2.=B\n", "A", "[File History]\n1.=A\n2.=B\n"},
        {"empty first key: only it is written", "[File History]\n2.=B\n5.=E\n", "N",
         "[File History]\n2.=B\n5.=E\n1.=N\n"},
        {"listed at 4.: moved to the top, not listed twice",
         "[File History]\n1.=a\n2.=b\n3.=c\n4.=P\n5.=e\n6.=f\n", "P",
         "[File History]\n1.=P\n2.=a\n3.=b\n4.=c\n5.=e\n6.=f\n"},
    };
    for (const Case& c : cases) {
        svc::WriteText(ini.Path(), c.before);
        ASSERT_TRUE(ini.AddToFileHistory(c.path)) << c.name;
        EXPECT_EQ(svc::ReadText(ini.Path()), c.after) << c.name;
    }
}

// Files a user or a broken disk could leave: every read gives the defaults
// and the placement stays on the screen.
// A recent file may have any name: each is stored in a form the text file
// keeps, the list moves whole, and the next run reads the same names back.
// Names an older file holds read as they stand.
TEST(SettingsFile, RecentFilesOfAnyNameAreKept) {
    struct Case {
        const char* name;
        std::string path;
        std::string stored;  // the line of "1." in the file
    };
    const Case cases[] = {
        {"a plain name", "/icons/a b.ico", "1.=/icons/a b.ico"},
        {"UTF-8 letters", "/icons/\xC3\xA9t\xC3\xA9.ico", "1.=/icons/\xC3\xA9t\xC3\xA9.ico"},
        {"a \"%\" inside", "/icons/100%41.ico", "1.=/icons/100%41.ico"},
        {"a line break", "/icons/two\nlines.ico", "1.=%/icons/two%0Alines.ico"},
        {"a carriage return", "/icons/a\r.ico", "1.=%/icons/a%0D.ico"},
        {"Latin-1 bytes", "/icons/caf\xE9.ico", "1.=%/icons/caf%E9.ico"},
        {"a trailing blank", "/icons/a.ico ", "1.=%/icons/a.ico%20"},
        {"quotes at both edges", "\"/icons/q.ico\"", "1.=%%22/icons/q.ico%22"},
        {"a first \"%\"", "%41", "1.=%%2541"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc::Scratch s;
        const SettingsFile ini(s.dir() + "/");
        svc::WriteText(ini.Path(), "[File History]\n1.=/old/one.ico\n2.=/old/two.ico\n");
        ASSERT_TRUE(ini.AddToFileHistory(c.path));
        EXPECT_EQ(svc::ReadText(ini.Path()),
                  "[File History]\n" + c.stored + "\n2.=/old/one.ico\n3.=/old/two.ico\n4.=\n5.=\n6.=\n");
        const SettingsFile next(s.dir() + "/");
        EXPECT_TRUE(next.ReadFileHistory() == (HistoryKeys<6>{c.path, "/old/one.ico", "/old/two.ico", "", "", ""}));
        // Added again: already first, nothing moves.
        ASSERT_TRUE(next.AddToFileHistory(c.path));
        EXPECT_TRUE(next.ReadFileHistory() == (HistoryKeys<6>{c.path, "/old/one.ico", "/old/two.ico", "", "", ""}));
        // A newer file moves the stored form down as it is.
        ASSERT_TRUE(next.AddToAniFileHistory(c.path));
        ASSERT_TRUE(next.AddToAniFileHistory("/new.ani"));
        EXPECT_TRUE(next.ReadAniFileHistory() == (HistoryKeys<3>{"/new.ani", c.path, ""}));
    }

    // Values an older file holds, hand-written ones too, read as they stand
    // unless they are a whole stored form.
    const std::pair<std::string, std::string> read[] = {
        {"/old/50%.ico", "/old/50%.ico"},
        {"%/a%2", "%/a%2"},          // a cut escape: not a stored form
        {"%/a%zz.ico", "%/a%zz.ico"},
        {"%/a%7e%41.ico", "/a~A.ico"},
        {"/raw/caf\xE9.ico", "/raw/caf\xE9.ico"},
    };
    for (const auto& [value, name] : read) EXPECT_EQ(HistoryPathOf(value), name) << value;
}

TEST(SettingsFile, HostileFilesGiveTheDefaults) {
    svc::Scratch s;
    const SettingsFile ini(s.dir() + "/");
    const char raw[] = "\0\xff\xfe[Options\x01]\nGridLines=\x80\x81\0\nLeft\0=9\n[Screen Pos]\nWidth=\xff\xff\n";
    const std::string binary(raw, sizeof raw - 1);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"huge values",
         "[Screen Pos]\nLeft=1e308\nTop=-1e400\nWidth=99999999999999999999999999\nHeight=1e999\nWinState=-1e9\n"
         "[Options]\nGridLines=1e308\nOptedStartScreen=-99999999999999999999\nDisplayPixelRGB=" +
             std::string(100000, '1') + "\n"},
        {"missing sections", "[Something Else]\nGridLines=3\n"},
        {"binary bytes", binary},
        {"no line ends, one long line", std::string(1 << 20, 'x')},
        {"keys outside any section", "GridLines=3\nLeft=100\n"},
    };
    const ScreenTwips screen{1024, 768, 15, 15};
    for (const Case& c : cases) {
        svc::WriteText(ini.Path(), c.text);
        const auto o = ini.ReadOptions();
        ASSERT_TRUE(o.has_value()) << c.name;
        EXPECT_EQ(*o, OptionChecks{}) << c.name;
        const ScreenPosTexts t = ini.ReadScreenPos();
        const Placement p = PlacementFromTexts(t.left, t.top, t.width, t.height, t.winState, screen, 13100, 9700);
        EXPECT_FALSE(p.lastSessionMaximised) << c.name;
        EXPECT_GE(p.storedWidth, 13100) << c.name;
        EXPECT_LE(p.storedWidth, 1024 * 15) << c.name;
        EXPECT_LE(p.storedHeight, 768 * 15) << c.name;
        EXPECT_EQ(p.left, 0) << c.name;
        EXPECT_EQ(p.top, 0) << c.name;
        EXPECT_TRUE(ini.ReadFileHistory() == HistoryKeys<6>{}) << c.name;
        EXPECT_EQ(ini.ReadLastFolder(), "") << c.name;
    }

    // A file too large to be a settings file is not read, and not replaced by the writes.
    svc::WriteText(ini.Path(), "[Options]\nGridLines=3\n" + std::string(17u << 20, ';'));
    EXPECT_EQ(ini.ReadOptions(), OptionChecks{});
    EXPECT_FALSE(ini.WriteAtExit(ScreenPlacement{}, OptionChecks{}, "/home"));
    EXPECT_EQ(pix::FileSizeOf(ini.Path()), int64_t(17u << 20) + 22);
}

TEST(SettingsFile, LastFolderAtLoad) {
    EXPECT_EQ(LastFolderAtLoad("", "/data/"), "/data/");
    EXPECT_EQ(LastFolderAtLoad("a:/", "/data/"), "/data/");
    EXPECT_EQ(LastFolderAtLoad("B:\\", "/data/"), "/data/");
    EXPECT_EQ(LastFolderAtLoad("/home/u", "/data/"), "/home/u");
    EXPECT_EQ(TwipsText(-120), "-120");
    EXPECT_EQ(TwipsText(1e300), "1e+300");
}

}  // namespace

namespace {

// The folders the dialogs used, kind by kind, as one run leaves them and the
// next takes them back: the order of use survives, names of any bytes come
// back as they were, and what the file cannot hold or no longer names is
// left out.
TEST(SettingsFile, TheFoldersByKindComeBackInTheirOrderOfUse) {
    svc::Scratch s;
    const SettingsFile ini(s.dir() + "/");
    for (const char* d : {"icons", "pictures", "caf\xe9 [1]", "gone"}) ASSERT_TRUE(pix::MakeFolder(s.path(d)));
    pix::dialogs::Places used;
    used.Remember({"ico", "cur"}, s.path("icons"));
    used.Remember({"bmp", "Bad Kind", "a=b"}, s.path("pictures"));
    used.Remember({"ani"}, s.path("gone"));
    used.Remember({"png"}, s.path("caf\xe9 [1]"), "tga");
    ASSERT_TRUE(ini.WriteAtExit(std::nullopt, OptionChecks{}, s.path("caf\xe9 [1]"), used.Kept()));
    ASSERT_TRUE(pix::RemoveFolder(s.path("gone")));

    // A folder gone since is still read (the start looks at no folder);
    // a dialog passes over it when it would open there.
    const std::vector<pix::dialogs::KeptFolder> want = {
        {"cur", s.path("icons")},       {"ico", s.path("icons")},       {"bmp", s.path("pictures")},
        {"ani", s.path("gone")},        {"png", s.path("caf\xe9 [1]")}, {"tga", s.path("caf\xe9 [1]")},
        {"", s.path("caf\xe9 [1]")},
    };
    const std::vector<pix::dialogs::KeptFolder> got = ini.ReadFolders();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << i;
        EXPECT_EQ(got[i].folder, want[i].folder) << i;
    }
    // Taken back, they answer as they did: the latest of a dialog's kinds.
    pix::dialogs::Places next;
    next.Restore(got);
    const pix::dialogs::OwnFolders own{s.path("settings"), s.path("temp"), s.path("program")};
    EXPECT_EQ(next.FolderFor({"ico", "bmp"}, "", own, false, "/home"), s.path("pictures"));
    EXPECT_EQ(next.FolderFor({"cur"}, "", own, false, "/home"), s.path("icons"));
    EXPECT_EQ(next.FolderFor({"ani"}, "", own, false, "/home"), "/home");
    EXPECT_EQ(next.FolderFor({}, "", own, false, "/home"), s.path("caf\xe9 [1]"));

    // A shorter list leaves no key of the longer one behind.
    pix::dialogs::Places fewer;
    fewer.Remember({"ico"}, s.path("pictures"));
    ASSERT_TRUE(ini.WriteAtExit(std::nullopt, OptionChecks{}, s.path("pictures"), fewer.Kept()));
    const auto after = ini.ReadFolders();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].kind, "ico");
    EXPECT_EQ(after[0].folder, s.path("pictures"));
    EXPECT_EQ(after[1].kind, "");
}

}  // namespace
