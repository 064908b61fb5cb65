// INI files with the profile rules.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <new>

#include "platform/ini.h"
#include "platform/paths.h"
#include "support/svc_scratch.h"

namespace {

TEST(Ini, ReadRules) {
    svc::Scratch s;
    const std::string f = s.path("a.ini");
    svc::WriteText(f,
                   "; comment=not a key\n"
                   "[Options]\n"
                   "  Zoom  =  8  \n"
                   "Title=\"  spaced  \"\n"
                   "Single='x'\n"
                   "Empty=\n"
                   "NoEquals\n"
                   "Path=/home/u/a=b.ico\n"
                   "[ Other Section ]\n"
                   "Zoom=3\n"
                   "[options]\n"
                   "Late=ignored: only the first section of a name is read\n");
    struct Case {
        const char* what;
        std::string section, key, def, expected;
    } cases[] = {
        {"trimmed value, trimmed key", "Options", "Zoom", "", "8"},
        {"section and key without case", "OPTIONS", "zOOm", "", "8"},
        {"section name trimmed", "Other Section", "Zoom", "", "3"},
        {"blanks around the names asked", "  Options ", " Zoom ", "", "8"},
        {"quotes dropped", "Options", "Title", "", "  spaced  "},
        {"single quotes dropped", "Options", "Single", "", "x"},
        {"empty value", "Options", "Empty", "d", ""},
        {"first = splits", "Options", "Path", "", "/home/u/a=b.ico"},
        {"line without = is no key", "Options", "NoEquals", "d", "d"},
        {"comment is no key", "Options", "; comment", "d", "d"},
        {"missing key gives default", "Options", "Missing", "x", "x"},
        {"missing section gives default", "Nope", "Zoom", "x", "x"},
        {"empty default", "Options", "Missing", "", ""},
        {"default loses trailing blanks", "Options", "Missing", "x  ", "x"},
        {"first section of a name", "options", "Late", "d", "d"},
    };
    for (const auto& c : cases) EXPECT_EQ(pix::IniRead(f, c.section, c.key, c.def), c.expected) << c.what;
    EXPECT_EQ(pix::IniRead(s.path("missing.ini"), "Options", "Zoom", "dflt"), "dflt");
    EXPECT_EQ(pix::IniSections(f), (std::vector<std::string>{"Options", "Other Section", "options"}));
    EXPECT_EQ(pix::IniKeys(f, "options"), (std::vector<std::string>{"Zoom", "Title", "Single", "Empty", "Path"}));
}

TEST(Ini, AnswersAreCappedAt255Characters) {
    svc::Scratch s;
    const std::string f = s.path("a.ini");
    ASSERT_TRUE(pix::IniWrite(f, "S", "Long", std::string(300, 'q')));
    EXPECT_EQ(pix::IniRead(f, "S", "Long"), std::string(255, 'q'));
    EXPECT_EQ(pix::IniReadFull(f, "S", "Long"), std::string(300, 'q'));
    ASSERT_TRUE(pix::IniWrite(f, "S", "Exact", std::string(255, 'e')));
    EXPECT_EQ(pix::IniRead(f, "S", "Exact"), std::string(255, 'e'));
    // Characters, not bytes: 300 two-byte characters give 255 whole ones.
    std::string umlauts;
    for (int i = 0; i < 300; ++i) umlauts += "\xC3\xBC";
    ASSERT_TRUE(pix::IniWrite(f, "S", "Wide", umlauts));
    EXPECT_EQ(pix::IniRead(f, "S", "Wide"), umlauts.substr(0, 510));
    EXPECT_EQ(pix::IniRead(f, "S", "Missing", std::string(300, 'd')), std::string(255, 'd'));
}

TEST(Ini, WriteCreatesAndKeepsTheRest) {
    svc::Scratch s;
    const std::string f = s.path("new.ini");
    ASSERT_TRUE(pix::IniWrite(f, "Options", "Zoom", "8"));
    EXPECT_EQ(svc::ReadText(f), "[Options]\nZoom=8\n");
    ASSERT_TRUE(pix::IniWrite(f, "options", "ZOOM", "9"));  // replaces, no second key
    ASSERT_TRUE(pix::IniWrite(f, "Options", "Grid", "1"));
    ASSERT_TRUE(pix::IniWrite(f, "History", "File1", "/a/b.ico"));
    EXPECT_EQ(svc::ReadText(f), "[Options]\nZOOM=9\nGrid=1\n\n[History]\nFile1=/a/b.ico\n");
    // A new key goes after the last line of its section, before blank lines.
    ASSERT_TRUE(pix::IniWrite(f, "Options", "Alpha", "0"));
    EXPECT_EQ(svc::ReadText(f), "[Options]\nZOOM=9\nGrid=1\nAlpha=0\n\n[History]\nFile1=/a/b.ico\n");
}

TEST(Ini, CommentsAndLineEndsSurviveAWrite) {
    svc::Scratch s;
    const std::string f = s.path("crlf.ini");
    svc::WriteText(f, "; settings\r\n[A]\r\nx=1\r\n# note\r\n");
    ASSERT_TRUE(pix::IniWrite(f, "A", "x", "2"));
    EXPECT_EQ(svc::ReadText(f), "; settings\r\n[A]\r\nx=2\r\n# note\r\n");
}

TEST(Ini, DeleteKeyAndSection) {
    svc::Scratch s;
    const std::string f = s.path("d.ini");
    svc::WriteText(f, "[A]\nx=1\ny=2\n[B]\nx=3\n");
    EXPECT_TRUE(pix::IniDeleteKey(f, "a", "X"));
    EXPECT_EQ(svc::ReadText(f), "[A]\ny=2\n[B]\nx=3\n");
    EXPECT_EQ(pix::IniRead(f, "A", "x", "gone"), "gone");
    EXPECT_EQ(pix::IniRead(f, "B", "x"), "3");
    EXPECT_TRUE(pix::IniDeleteKey(f, "A", "missing"));
    EXPECT_TRUE(pix::IniDeleteSection(f, "B"));
    EXPECT_EQ(svc::ReadText(f), "[A]\ny=2\n");
    EXPECT_TRUE(pix::IniDeleteKey(s.path("none.ini"), "A", "x"));
    EXPECT_FALSE(pix::PathExists(s.path("none.ini"))) << "deleting does not create the file";
}

TEST(Ini, RefusesWhatALineCannotHold) {
    svc::Scratch s;
    const std::string f = s.path("r.ini");
    ASSERT_TRUE(pix::IniWrite(f, "A", "x", "1"));
    const std::string before = svc::ReadText(f);
    struct Case {
        const char* what;
        std::string section, key, value;
    } cases[] = {
        {"line break in the value", "A", "x", "1\n[B]\ny=2"},
        {"carriage return in the value", "A", "x", "1\r2"},
        {"= in the key", "A", "x=y", "1"},
        {"] in the section", "A]", "x", "1"},
        {"empty key", "A", "", "1"},
        {"empty section", "", "x", "1"},
        {"key that reads as a comment", "A", ";x", "1"},
        {"control character in the value", "A", "x", std::string("1\x01", 2)},
        {"zero byte in the key", "A", std::string("x\0y", 3), "1"},
    };
    for (const auto& c : cases) EXPECT_FALSE(pix::IniWrite(f, c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(svc::ReadText(f), before);
}

TEST(Ini, FailedWriteKeepsTheFile) {
    if (svc::RunningAsRoot()) GTEST_SKIP() << "root writes every folder";
    svc::Scratch s;
    const std::string sub = s.path("locked");
    pix::MakeFolder(sub);
    svc::WriteText(sub + "/a.ini", "[A]\nx=1\n");
    ::chmod(sub.c_str(), 0555);
    EXPECT_FALSE(pix::IniWrite(sub + "/a.ini", "A", "x", "2"));
    EXPECT_EQ(svc::ReadText(sub + "/a.ini"), "[A]\nx=1\n");
}

TEST(Ini, ReadableByPythonConfigParser) {
    svc::Scratch s;
    const std::string f = s.path("py.ini");
    ASSERT_TRUE(pix::IniWrite(f, "Options", "Zoom", "8"));
    ASSERT_TRUE(pix::IniWrite(f, "History", "File1", "/a/b c.ico"));
    ASSERT_TRUE(pix::IniWrite(f, "Options", "Grid", "1"));
    std::string cmd = "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); c.read(sys.argv[1]); "
                      "print(c['Options']['zoom'], c['Options']['grid'], c['History']['file1'], sep='|')\" '" +
                      f + "' > '" + s.path("out") + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "python3 missing";
    EXPECT_EQ(svc::ReadText(s.path("out")), "8|1|/a/b c.ico\n");
}

// A file that is there but cannot be read is never replaced by one holding
// only the new key.
TEST(Ini, UnreadableFileIsNotRewritten) {
    svc::Scratch s;
    struct Case {
        const char* what;
        bool needsUser;  // root reads files without read permission
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"larger than an INI file may be", false,
         [](const std::string& f) {
             svc::WriteText(f, "[A]\nx=1\n" + std::string((16u << 20) + 1, ';') + "\n");
         }},
        {"without read permission", true,
         [](const std::string& f) {
             svc::WriteText(f, "[A]\nx=1\n");
             ::chmod(f.c_str(), 0200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsUser && svc::RunningAsRoot()) continue;
        const std::string f = s.path("u.ini");
        c.make(f);
        struct stat before {};
        ASSERT_EQ(::stat(f.c_str(), &before), 0);
        EXPECT_FALSE(pix::IniWrite(f, "B", "y", "2"));
        EXPECT_FALSE(pix::IniDeleteKey(f, "A", "x"));
        EXPECT_FALSE(pix::IniDeleteSection(f, "A"));
        struct stat after {};
        ASSERT_EQ(::stat(f.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
        ::chmod(f.c_str(), 0600);
        ::unlink(f.c_str());
    }
}

// A file that is no INI file is told from one with a few stray lines; it
// is never appended to, and once set aside it is rewritten with the lines
// that read. A stray line with a control character is kept and not read.
TEST(Ini, DamagedFilesAreToldSetAsideAndNeverAppendedTo) {
    svc::Scratch s;
    using K = pix::IniFileState;
    struct Case {
        const char* what;
        std::string text;
        K::Kind kind;
        std::string reason;    // part of it
        std::string salvaged;  // the damaged file rewritten
    } cases[] = {
        {"zero bytes", std::string("[A]\nx=1\n\0\0\0\n", 12), K::Damaged, "it holds 3 zero bytes", "[A]\nx=1\n"},
        {"lines of binary bytes", "\x01\x02junk\n\x7f\x7f\n\x03=\x04\n[A]\r\nx=1\r\n", K::Damaged,
         "3 of its 5 lines are neither", "[A]\r\nx=1\r\n"},
        {"prose", "Dear reader,\nthis is a letter.\n[A]\nx=1\nYours,\nme\n", K::Damaged, "4 of its 6 lines",
         "[A]\nx=1\n"},
        {"a section whose name is no text", std::string("[A]\nx=1\n[\x01\0]\ny=2\n", 17), K::Damaged, "zero byte",
         "[A]\nx=1\n"},
        // A section line without its "]" is read as a section: its keys are kept.
        {"a section without its bracket", "\x01\n\x02\n\x03\n\x04\n\x05\n[A]\nx=1\n[S\nk=1\n", K::Damaged,
         "5 of its 9 lines", "[A]\nx=1\n[S\nk=1\n"},
        {"as many stray lines as good ones", "[A]\nx=1\ny=2\nnote\n=v\n[z\n", K::Fine, "", ""},
        {"two stray lines", "[A]\nnotes here\nx=1\nmore notes\n", K::Fine, "", ""},
        {"a stray control byte", "[A]\nx=1\x01\ny=2\n", K::Fine, "", ""},
        {"comments and blanks only", "; one\n\n# two\n", K::Fine, "", ""},
        {"missing", "", K::Missing, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = s.path("c.ini"), copy = s.path("c.ini.damaged");
        ::unlink(f.c_str());
        ::unlink(copy.c_str());
        if (c.kind != K::Missing) svc::WriteText(f, c.text);
        const pix::IniFileState state = pix::CheckIniFile(f);
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_NE(state.reason.find(c.reason), std::string::npos) << state.reason;
        if (c.kind != K::Damaged) {
            if (c.kind == K::Fine) {
                EXPECT_TRUE(pix::IniWrite(f, "B", "z", "3"));
            }
            continue;
        }
        // Reads take the lines that read; writes refuse the file.
        EXPECT_EQ(pix::IniRead(f, "A", "x"), "1");
        EXPECT_FALSE(pix::IniWrite(f, "B", "z", "3"));
        EXPECT_FALSE(pix::IniDeleteKey(f, "A", "x"));
        const pix::Status refused = pix::IniWriteEntries(f, {{"B", "z", "3"}});
        EXPECT_NE(refused.reason().find("is damaged"), std::string::npos);
        EXPECT_EQ(svc::ReadText(f), c.text);
        ASSERT_TRUE(pix::SetDamagedIniAside(f, copy).ok());
        EXPECT_EQ(svc::ReadText(copy), c.text);
        EXPECT_EQ(svc::ReadText(f), c.salvaged);
        EXPECT_EQ(pix::CheckIniFile(f).kind, K::Fine);
        EXPECT_TRUE(pix::IniWrite(f, "B", "z", "3"));
    }
    // A control character makes a line unread, whatever it holds.
    svc::WriteText(s.path("d.ini"), "[A]\nx=1\x01\ny=2\n");
    EXPECT_EQ(pix::IniRead(s.path("d.ini"), "A", "x", "none"), "none");
    EXPECT_EQ(pix::IniRead(s.path("d.ini"), "A", "y"), "2");
}

// A write that changes nothing does not touch the file: a read-only
// settings file whose values stay is no failure; one that must change
// says why it cannot.
TEST(Ini, AWriteThatChangesNothingLeavesTheFileAlone) {
    svc::Scratch s;
    const std::string f = s.path("ro.ini");
    svc::WriteText(f, "[A]\nx=1\n");
    ::chmod(f.c_str(), 0444);
    struct stat before {};
    ASSERT_EQ(::stat(f.c_str(), &before), 0);
    EXPECT_TRUE(pix::IniWriteEntries(f, {{"A", "x", "1"}}).ok());
    const pix::Status refused = pix::IniWriteEntries(f, {{"A", "x", "2"}});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.reason().find("read-only"), std::string::npos) << refused.reason();
    struct stat after {};
    ASSERT_EQ(::stat(f.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(svc::ReadText(f), "[A]\nx=1\n");
}

// Settings kept behind a link: the link stays, its target gets the key,
// also when the target does not exist yet.
TEST(Ini, WritesGoThroughALink) {
    svc::Scratch s;
    ASSERT_EQ(::symlink("real.ini", s.path("link.ini").c_str()), 0);
    ASSERT_TRUE(pix::IniWrite(s.path("link.ini"), "A", "x", "1"));
    ASSERT_TRUE(pix::IniWrite(s.path("link.ini"), "A", "y", "2"));
    struct stat st {};
    ASSERT_EQ(::lstat(s.path("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(svc::ReadText(s.path("real.ini")), "[A]\nx=1\ny=2\n");
}

// The largest file read costs about its own size, not a string per line:
// 16 MiB of empty lines are read and rewritten within a small address space.
TEST(Ini, ManyLinesCostNoMoreThanTheFile) {
#if defined(__SANITIZE_ADDRESS__)
    // Freed blocks stay mapped in the sanitizer's quarantine (256 MiB by
    // default), so the limit would measure the sanitizer, not the reader.
    GTEST_SKIP() << "address-space limit not meaningful under AddressSanitizer";
#endif
    svc::Scratch s;
    const std::string f = s.path("lines.ini");
    svc::WriteText(f, "[A]\nx=1\n" + std::string((16u << 20) - 16, '\n'));
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child gets 160 MB more address space than it has now.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        struct rlimit rl {};
        rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (160u << 20);
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(3);
        try {
            if (pix::IniRead(f, "A", "x") != "1") ::_exit(1);
            if (!pix::IniWrite(f, "A", "y", "2")) ::_exit(1);
            if (pix::IniKeys(f, "A").size() != 2) ::_exit(1);
        } catch (const std::bad_alloc&) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong answer, 2: out of memory, 3: no limit could be set";
    EXPECT_EQ(pix::IniRead(f, "A", "y"), "2");
}

// A settled file is parsed once for any number of lookups (a window reads
// its settings key by key); a rewrite, or an edit in place, is seen by the
// next lookup all the same.
// A file dated in the future (a clock set back, a file from another
// machine) counts as settled too; a file written a moment ago is parsed
// once as well (its bytes, not its times, tell it from a later write).
TEST(Ini, ASettledFileIsParsedOnceForManyLookups) {
    struct Case {
        const char* name;
        bool dated;
        int offset;  // seconds from now
    } cases[] = {{"dated an hour back", true, -3600}, {"dated a year ahead", true, 3600 * 24 * 365},
                 {"written just now", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int offset = c.offset;
        svc::Scratch s;
        const std::string f = s.path("big.ini");
        std::string text = "[Options]\n";
        for (int i = 0; text.size() < (12u << 20); ++i) text += "key" + std::to_string(i) + "=value " + std::to_string(i) + "\n";
        svc::WriteText(f, text);
        auto settle = [&] {
            if (!c.dated) return;
            struct timespec old[2] = {{::time(nullptr) + offset, 0}, {::time(nullptr) + offset, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), old, 0), 0);
        };
        settle();
        using Clock = std::chrono::steady_clock;
        auto start = Clock::now();
        EXPECT_EQ(pix::IniRead(f, "Options", "key0"), "value 0");
        const auto first = Clock::now() - start;
        start = Clock::now();
        for (int i = 1; i <= 40; ++i) EXPECT_EQ(pix::IniRead(f, "options", "KEY" + std::to_string(i * 997)), "value " + std::to_string(i * 997));
        const auto rest = Clock::now() - start;
        EXPECT_LT(rest, first * 4) << "each lookup read the whole file again";

        ASSERT_TRUE(pix::IniWrite(f, "Options", "key5", "changed"));
        settle();
        EXPECT_EQ(pix::IniRead(f, "Options", "key5"), "changed");
        // The same size, written in place and dated back: still seen.
        std::string edited = svc::ReadText(f);
        const size_t at = edited.find("key7=value 7");
        ASSERT_NE(at, std::string::npos);
        edited.replace(at, 12, "key7=VALUE 7");
        {
            std::ofstream out(f, std::ios::binary | std::ios::in | std::ios::out);
            out.write(edited.data(), static_cast<std::streamsize>(edited.size()));
        }
        settle();
        EXPECT_EQ(pix::IniRead(f, "Options", "key7"), "VALUE 7");
    }
}

// Many keys in one read and one rewrite: the file is replaced once, and
// holds what the same keys written one by one give; a key a line cannot
// hold is left out and makes the answer false, the rest are written.
TEST(Ini, WriteAllRewritesTheFileOnce) {
    svc::Scratch s;
    const std::string one = s.path("one.ini"), all = s.path("all.ini");
    const std::string start = "; kept\r\n[B]\r\nz=0\r\n\r\n[A]\r\nx=old\r\n";
    svc::WriteText(one, start);
    svc::WriteText(all, start);
    const std::vector<pix::IniEntry> entries = {
        {"A", "x", "1"}, {"B", "y", "2"}, {"New", "k", "v"}, {" a ", " X ", "3"}, {"A", "w", "4"}};
    for (const pix::IniEntry& e : entries) ASSERT_TRUE(pix::IniWrite(one, e.section, e.key, e.value));

    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, s.dir().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    ASSERT_TRUE(pix::IniWriteAll(all, entries));
    alignas(inotify_event) char buf[4096];
    int replaced = 0;
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if ((e->mask & IN_MOVED_TO) && e->len > 0 && std::string(e->name) == "all.ini") ++replaced;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    ::close(watch);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(svc::ReadText(all), svc::ReadText(one));
    EXPECT_EQ(pix::IniRead(all, "A", "x"), "3");

    // Whatever the file looks like, the one rewrite gives what the writes
    // one by one give.
    struct Case {
        const char* name;
        std::string start;
        std::vector<pix::IniEntry> entries;
    };
    const Case cases[] = {
        {"no file", "", {{"S", "a", "1"}, {"T", "b", "2"}, {"S", "c", "3"}}},
        {"blank lines at the end", "[A]\nx=1\n\n\n", {{"A", "y", "2"}, {"N", "k", "v"}, {"A", "x", "3"}}},
        {"the section twice", "[A]\nx=1\n[B]\n[a]\nx=2\ny=3\n", {{"a", "y", "4"}, {"A", "x", "5"}}},
        {"a mark and CR LF ends", "\xEF\xBB\xBF[A]\r\nx=1\r\n", {{"N", "k", "v"}, {"A", "z", "2"}, {"M", "q", "w"}}},
        {"the same key again", "[A]\nx=1\n", {{"A", "x", "2"}, {"a", "X", "3"}, {"A", "new", "4"}, {"A", "NEW", "5"}}},
        {"no line end at the end", "[A]\nx=1", {{"A", "y", "2"}, {"B", "z", "3"}}},
        {"keys before any section", "x=1\n", {{"A", "x", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string byOne = s.path("case-one.ini"), byAll = s.path("case-all.ini");
        ::unlink(byOne.c_str());
        ::unlink(byAll.c_str());
        if (!c.start.empty()) svc::WriteText(byOne, c.start), svc::WriteText(byAll, c.start);
        for (const pix::IniEntry& e : c.entries) ASSERT_TRUE(pix::IniWrite(byOne, e.section, e.key, e.value));
        ASSERT_TRUE(pix::IniWriteAll(byAll, c.entries));
        EXPECT_EQ(svc::ReadText(byAll), svc::ReadText(byOne));
    }

    EXPECT_FALSE(pix::IniWriteAll(all, {{"A", "x", "5"}, {"A", "bad", "two\nlines"}, {"A", "v", "6"}}));
    EXPECT_EQ(pix::IniRead(all, "A", "x"), "5");
    EXPECT_EQ(pix::IniRead(all, "A", "v"), "6");
    EXPECT_FALSE(pix::IniHasKey(all, "A", "bad"));
}

}  // namespace
