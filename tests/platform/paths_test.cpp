// Files, folders, the private temporary folder, the user's folders, memory
// status and the Windows-1252 conversions.
#include <cstdlib>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/env_var.h"
#include "support/same_file_table.h"
#include "support/svc_scratch.h"

namespace {

using testtools::EnvVar;

TEST(FileTests, KindsOfEntries) {
    svc::Scratch s;
    svc::WriteText(s.path("file"), "x");
    ::mkfifo(s.path("fifo").c_str(), 0600);
    ::symlink(s.path("file").c_str(), s.path("link").c_str());
    ::symlink(s.path("nowhere").c_str(), s.path("dangling").c_str());
    // The four answers are independent: a folder exists but is neither a regular file nor readable
    // as one. Links are judged by what they lead to, so a dangling link counts as missing.
    struct Case {
        const char* what;
        std::string path;
        bool exists, folder, regular, readable;
    } cases[] = {
        {"file", s.path("file"), true, false, true, true},
        {"folder", s.dir(), true, true, false, false},
        {"fifo (never blocks)", s.path("fifo"), true, false, false, false},
        {"link to a file", s.path("link"), true, false, true, true},
        {"dangling link", s.path("dangling"), false, false, false, false},
        {"missing", s.path("missing"), false, false, false, false},
        {"empty", "", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pix::PathExists(c.path), c.exists) << c.what;
        EXPECT_EQ(pix::IsFolder(c.path), c.folder) << c.what;
        EXPECT_EQ(pix::IsRegularFile(c.path), c.regular) << c.what;
        // Opening a fifo for reading normally waits for a writer. If the check did that, this test
        // would hang instead of failing.
        EXPECT_EQ(pix::CanOpenForReading(c.path), c.readable) << c.what;
    }
}

TEST(FileTests, ProtectedRule) {
    svc::Scratch s;
    svc::WriteText(s.path("free"), "x");
    svc::WriteText(s.path("ro"), "x");
    ::chmod(s.path("ro").c_str(), 0444);
    svc::WriteText(s.path("ownerro"), "x");
    ::chmod(s.path("ownerro").c_str(), 0466);  // others may write, the owner may not
    // Protected means that a save to the path cannot simply go ahead, so a folder and a missing
    // file count as protected too, not just a read-only file.
    struct Case {
        const char* what;
        std::string path;
        bool prot;
    } cases[] = {
        {"writable file", s.path("free"), false},
        {"read-only file", s.path("ro"), true},
        {"folder", s.dir(), true},
        {"missing", s.path("missing"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(pix::IsPathProtected(c.path), c.prot) << c.what;
    // Root passes the permission bits, so these checks would fail for it.
    if (!svc::RunningAsRoot()) {
        // Mode 0466 has write bits for group and others, and a test for any write bit would call
        // the file writable. The system applies the owner's bits to the owner, and those allow
        // reading only.
        EXPECT_TRUE(pix::IsPathProtected(s.path("ownerro"))) << "the owner cannot write it";
        std::string sub = s.path("locked");
        pix::MakeFolder(sub);
        // The file is written before its folder loses the write permission; afterwards it could
        // not be created. Its own mode stays as it was, so only the folder can make it protected.
        svc::WriteText(sub + "/f", "x");
        ::chmod(sub.c_str(), 0555);
        EXPECT_TRUE(pix::IsPathProtected(sub + "/f")) << "file in a folder the user cannot write";
    }
}

// One file under its other names, and names that are other files: the
// device and inode when both exist, else the places compared case and all.
TEST(FileTests, SameFileRule) {
    svc::Scratch s;
    pix::MakeFolder(s.path("real"));
    const std::string file = s.path("real/ffadd.ico");
    svc::WriteText(file, "x");
    // The cases below go through the folder link, which this test does not make itself, so keep
    // this loop ahead of them.
    for (const samefile::Name& n : samefile::NamesOf(file)) {
        EXPECT_EQ(pix::IsSameFile(n.path, file), n.same) << n.what;
        // Both orders are tried because the two arguments may take different routes, for example
        // when only one of the files exists.
        EXPECT_EQ(pix::IsSameFile(file, n.path), n.same) << n.what << " (turned round)";
    }
    svc::WriteText(s.path("real/FFADD.ico"), "x");  // the same bytes, another file
    svc::WriteText(s.path("real/other.ico"), "x");
    ::symlink("gone-target.ico", s.path("real/dangling.ico").c_str());
    // For a missing file there is no inode to compare, so its folder is resolved and the last name
    // compared exactly: link/gone.ico and real/gone.ico agree, gone.ico and GONE.ico do not. Two
    // empty names are not the same file, since neither names one.
    struct Case {
        const char* what;
        std::string a, b;
        bool same;
    } cases[] = {
        {"an existing file differing only in case", s.path("real/FFADD.ico"), file, false},
        {"another file", s.path("real/other.ico"), file, false},
        {"a missing file through a linked folder", s.path("link/gone.ico"), s.path("real/gone.ico"), true},
        {"a missing file and .. in its folder", s.path("real/sub/../gone.ico"), s.path("real/gone.ico"), true},
        {"missing files differing only in case", s.path("real/gone.ico"), s.path("real/GONE.ico"), false},
        {"a missing file and the existing one", s.path("real/gone.ico"), file, false},
        {"a link to a missing file and where it leads", s.path("link/dangling.ico"), s.path("real/gone-target.ico"),
         true},
        {"a folder through its link", s.path("link"), s.path("real"), true},
        {"no name", "", "", false},
        {"no name and a file", "", file, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pix::IsSameFile(c.a, c.b), c.same) << c.what;
        EXPECT_EQ(pix::IsSameFile(c.b, c.a), c.same) << c.what << " (turned round)";
    }
}

TEST(PathText, Pieces) {
    struct Case {
        std::string path, folder, name;
    } cases[] = {
        {"/a/b/c.ico", "/a/b", "c.ico"}, {"/c.ico", "/", "c.ico"}, {"c.ico", ".", "c.ico"}, {"/a/b/", "/a/b", ""},
    };
    // FolderOf always gives something usable as a folder: "/" for a file in the root and "." for a
    // bare name. A path ending in a slash has an empty name, and its folder is the path without
    // that slash.
    for (const auto& c : cases) {
        EXPECT_EQ(pix::FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(pix::NameOf(c.path), c.name) << c.path;
    }
    // Exactly one slash ends up at the seam, whether both sides bring one or neither does, and the
    // root does not become "//b".
    EXPECT_EQ(pix::JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(pix::JoinPath("/", "b"), "/b");
    EXPECT_EQ(pix::JoinPath("/a", "b/c"), "/a/b/c");
    EXPECT_EQ(pix::WithSlash("/a"), "/a/");
    // Adding the slash twice changes nothing, so callers need not know whether it is already
    // there.
    EXPECT_EQ(pix::WithSlash("/a/"), "/a/");
}

TEST(PathText, NamesFitTheSystemAndShowTheirBlanks) {
    const std::string e = "\xC3\xA9";  // one character, two bytes
    // The field room is the number of bytes to keep free for something added later, such as an
    // extension.
    struct Case {
        const char* what;
        std::string stem, suffix;
        size_t room;
        std::string want;
    } cases[] = {
        {"short: as it stands", "horse", "_01.cur", 0, "horse_01.cur"},
        {"exactly 255 bytes", std::string(248, 'a'), "_01.cur", 0, std::string(248, 'a') + "_01.cur"},
        {"the stem gives way, the suffix stays", std::string(250, 'a'), "_01.cur", 0, std::string(248, 'a') + "_01.cur"},
        {"room left for the dialog's extension", std::string(250, 'a'), "_2", 4, std::string(249, 'a') + "_2"},
        {"never half a character", std::string(247, 'a') + e + "bc", "_01.cur", 0, std::string(247, 'a') + "_01.cur"},
        {"a line break is kept", "two\nlines", "_16x16.ico", 0, "two\nlines_16x16.ico"},
    };
    for (const Case& c : cases) {
        // The stem gets what is left of 255 bytes. With the 7-byte suffix that is 248; with a
        // 2-byte suffix and a room of 4 it is 249. In the accent case 247 letters and a two-byte
        // character need 249, one too many, so the whole character goes and 247 bytes remain.
        EXPECT_EQ(pix::FitName(c.stem, c.suffix, c.room), c.want) << c.what;
        EXPECT_LE(pix::FitName(c.stem, c.suffix, c.room).size() + c.room, pix::kNameMax) << c.what;
    }
}

// A name as windows show it: what a user cannot see is shown.
TEST(PathText, MarkedNamesShowTrailingBlanksAndControlCharacters) {
    // Some literals are split, as in "\xB5" "b.ico", because a hex escape takes every hex digit
    // that follows and would swallow the b. Keep the split when adding rows.
    const struct {
        const char* what;
        std::string name, shown;
    } cases[] = {
        {"a plain name as it is", "/d/trail.ico", "/d/trail.ico"},
        {"a blank ending the name", "/d/trail.ico ", "/d/trail.ico\xE2\x90\xA3"},
        {"every ending blank, none inside", "a b  ", "a b\xE2\x90\xA3\xE2\x90\xA3"},
        {"a line break as its picture", "/d/a\nb.ico", "/d/a\xE2\x86\xB5" "b.ico"},
        {"a tab, a carriage return, DEL", std::string("t\tr\rd\x7F"), "t\xE2\x87\xA5r\xE2\x86\xB5" "d\xEF\xBF\xBD"},
        {"the line and paragraph separators as the newline symbol", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c.ico",
         "a\xE2\x86\xB5" "b\xE2\x86\xB5" "c.ico"},
        {"accents stay", "/d/\xC3\xA9t\xC3\xA9.ico", "/d/\xC3\xA9t\xC3\xA9.ico"},
    };
    for (const auto& c : cases) EXPECT_EQ(pix::MarkedName(c.name), c.shown) << c.what;
}

// A path fitted to a room: the name stays whole, the folders give way in
// the middle and say how many went, so deep paths that differ in depth
// differ when shortened.
TEST(PathText, FittedPathsKeepTheNameWholeAndCountTheFoldersLeftOut) {
    // FitPath is not given a width but a function that says whether a text fits, so the caller
    // chooses the measure. Here it counts characters; the marks and the ellipsis are one each,
    // though they take three bytes.
    auto chars = [](size_t most) {
        return [most](const std::string& t) { return pix::CharacterCount(t) <= most; };
    };
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        const char* what;
        std::string path;
        size_t room;
        std::string shown;
    } cases[] = {
        {"a path that fits is whole", "/home/user/projects/icons/set/app.ico", 80,
         "/home/user/projects/icons/set/app.ico"},
        {"the middle folders give way, the last ones stay", "/home/user/projects/icons/set/app.ico", 30,
         "/home/" + ellipsis + "3 folders" + ellipsis + "/set/app.ico"},
        {"without room for the first folder it goes too", "/home/user/projects/icons/set/app.ico", 22,
         "/" + ellipsis + "5 folders" + ellipsis + "/app.ico"},
        {"one folder left out", "/aaaaaaaaaa/bbbbbbbbbbbbbbbbbbbb/c.ico", 29,
         "/aaaaaaaaaa/" + ellipsis + "1 folder" + ellipsis + "/c.ico"},
        {"a relative path", "one/twotwotwo/threethree/four/name.ico", 29, "one/" + ellipsis + "2 folders" + ellipsis + "/four/name.ico"},
        {"a name too long alone is cut in its middle, its end kept", "/a/b/a-very-long-file-name-for-an-icon.ico", 20,
         "a-very-long-f" + ellipsis + "on.ico"},
        {"the marks count and stay", "/home/user/projects/icons/set/trail.ico ", 32,
         "/home/" + ellipsis + "3 folders" + ellipsis + "/set/trail.ico\xE2\x90\xA3"},
        {"a line break shows on the one line", "/home/two\nlines.ico", 80, "/home/two\xE2\x86\xB5lines.ico"},
        {"a folder's path keeps its own name", "/home/user/projects/icons/set/", 24,
         "/home/" + ellipsis + "3 folders" + ellipsis + "/set/"},
    };
    for (const auto& c : cases) {
        // At a room of 30 the result takes 29: 6 for "/home/", 11 for the count between its
        // ellipses and 12 for "/set/app.ico"; keeping icons as well would need 35. At 22 even
        // "/home/" with the bare name needs 25, so all five folders go and 20 characters remain.
        const std::string shown = pix::FitPath(c.path, chars(c.room));
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_LE(pix::CharacterCount(shown), c.room) << c.what;
    }
    // Never half a character: each "\xC3\xA9" is one.
    const std::string e = "\xC3\xA9";
    // The name alone is longer than nine characters, so it has to be cut among the two-byte
    // letters. A cut at a byte offset could leave invalid UTF-8, which the next check would catch.
    const std::string accented = pix::FitPath("/" + e + e + "/" + e + e + e + e + e + e + e + e + e + e + ".ico", chars(9));
    EXPECT_TRUE(pix::IsUtf8(accented)) << accented;
    EXPECT_LE(pix::CharacterCount(accented), 9u);

    // A 1,000-byte and a 4,000-byte path of folders of one name: they
    // differ only in depth.
    std::string deep1 = "/tmp", deep4 = "/tmp";
    while (deep1.size() < 980) deep1 += "/folder_abcdefghij";
    while (deep4.size() < 3980) deep4 += "/folder_abcdefghij";
    // Each folder adds 18 bytes, so the loops stop at 55 and 221 folders below /tmp. With this
    // name the paths come to 1007 and 3995 bytes.
    deep1 += "/deepfile.ico";
    deep4 += "/deepfile.ico";
    const std::string short1 = pix::FitPath(deep1, chars(80)), short4 = pix::FitPath(deep4, chars(80));
    // First folder, last folders and name are alike in both, so the number of folders left out is
    // all that can tell them apart.
    EXPECT_NE(short1, short4);
    for (const std::string& s : {short1, short4}) {
        EXPECT_EQ(s.rfind("/tmp/", 0), 0u) << s;
        // 13 is the length of "/deepfile.ico", slash included, so the name must survive uncut.
        EXPECT_EQ(s.substr(s.size() - 13), "/deepfile.ico") << s;
        EXPECT_LE(pix::CharacterCount(s), 80u) << s;
    }
}

TEST(FileChanges, MakeCopyRenameList) {
    svc::Scratch s;
    EXPECT_TRUE(pix::MakeFolders(s.path("x/y/z")));
    EXPECT_TRUE(pix::IsFolder(s.path("x/y/z")));
    EXPECT_TRUE(pix::MakeFolder(s.path("x"))) << "an existing folder is fine";
    svc::WriteText(s.path("f"), "data");
    EXPECT_FALSE(pix::MakeFolder(s.path("f"))) << "a file is in the way";
    EXPECT_TRUE(pix::CopyFileAtomic(s.path("f"), s.path("g")));
    EXPECT_EQ(svc::ReadText(s.path("g")), "data");
    // A copy that fails must leave an existing target alone, so the old contents are checked again
    // afterwards.
    EXPECT_FALSE(pix::CopyFileAtomic(s.path("missing"), s.path("g")));
    EXPECT_EQ(svc::ReadText(s.path("g")), "data");
    EXPECT_TRUE(pix::RenamePath(s.path("g"), s.path("h")));
    // The list holds bare names in sorted order, files and folders together. The name g is gone
    // after the rename, and nothing is left over from the copies.
    EXPECT_EQ(pix::ListFolder(s.dir()), (std::vector<std::string>{"f", "h", "x"}));
    EXPECT_FALSE(pix::RemoveFile(s.path("x"))) << "no folders";
    EXPECT_TRUE(pix::RemoveFile(s.path("h")));
    // Removing a file that is not there reports failure, so the result tells whether this call
    // removed something.
    EXPECT_FALSE(pix::RemoveFile(s.path("h")));
    // A missing folder lists as empty, so the list alone cannot tell it from a folder with nothing
    // in it.
    EXPECT_TRUE(pix::ListFolder(s.path("missing")).empty());
}

TEST(TempFolder, PrivateFolderIsMadeAndChecked) {
    svc::Scratch s;
    // The runtime folder is unset so that the choice falls to TMPDIR, which points into the
    // scratch folder. Otherwise the test would touch the user's real one.
    EnvVar runtime("XDG_RUNTIME_DIR", nullptr);
    EnvVar tmpdir("TMPDIR", s.dir().c_str());
    std::string t = pix::PrivateTempFolder();
    EXPECT_EQ(t, s.path("pixolune-" + std::to_string(::getuid())));
    // lstat does not follow links, so a link to a good folder would not pass for the folder
    // itself.
    struct stat st {};
    ASSERT_EQ(::lstat(t.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(pix::PrivateTempFolder(), t) << "the same folder next time";
}

TEST(TempFolder, UnsafeFolderUnderTheNameIsNotUsed) {
    svc::Scratch s;
    EnvVar runtime("XDG_RUNTIME_DIR", nullptr);
    EnvVar tmpdir("TMPDIR", s.dir().c_str());
    const std::string usual = s.path("pixolune-" + std::to_string(::getuid()));
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture and receive both paths as
        // arguments. The folder case sets its mode again with chmod because the umask trims the
        // mode given to mkdir.
        void (*make)(const std::string& usual, const std::string& dir);
    } cases[] = {
        {"open for everyone", [](const std::string& u, const std::string&) {
             ::mkdir(u.c_str(), 0777);
             ::chmod(u.c_str(), 0777);
         }},
        {"a link to another folder", [](const std::string& u, const std::string& d) {
             ::mkdir((d + "/elsewhere").c_str(), 0700);
             ::symlink((d + "/elsewhere").c_str(), u.c_str());
         }},
        {"a file", [](const std::string& u, const std::string&) { svc::WriteText(u, "x"); }},
    };
    for (const auto& c : cases) {
        // Each case leaves a different kind of entry under the same name, so the last one is
        // cleared first. For a link, rm removes the link and not its target, so elsewhere is named
        // as well.
        std::string cmd = "rm -rf '" + usual + "' '" + s.path("elsewhere") + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        c.make(usual, s.dir());
        std::string t = pix::PrivateTempFolder();
        // The function must neither use nor repair what it finds under the usual name; it has to
        // answer with another folder that passes the private check.
        EXPECT_NE(t, usual) << c.what;
        EXPECT_TRUE(pix::IsPrivateFolder(t)) << c.what << ": " << t;
        EXPECT_NE(t, "/tmp") << "never bare /tmp";
    }
}

// A child made by fork() from this many-threaded test program runs its exit
// handlers; the leak check a sanitizer build adds at exit would wait there
// for an allocator lock that another thread held at the fork, so the child
// leaves it out.
namespace {
// Set only in the child just before it exits, so the parent's own leak check still runs.
bool gForkedChild = false;
}  // namespace
// The sanitizer runtime looks this function up by its exact C name, so it must stay outside the
// anonymous namespace and keep its C linkage. A nonzero answer turns the leak check off.
extern "C" int __lsan_is_turned_off() { return gForkedChild ? 1 : 0; }

// Someone else owns the usual name: one fresh folder for the whole run,
// removed with its contents when the program ends.
TEST(TempFolder, FallbackIsMadeOnceAndRemovedAtExit) {
    svc::Scratch s;
    const std::string usual = s.path("pixolune-" + std::to_string(::getuid()));
    ASSERT_EQ(::mkdir(usual.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(usual.c_str(), 0777), 0);
    // Counts the folders that share the prefix but are not the usual one, that is, fallbacks left
    // behind in the scratch folder.
    auto fallbacks = [&] {
        int n = 0;
        for (const std::string& name : pix::ListFolder(s.dir())) n += name.rfind("pixolune-", 0) == 0 && s.path(name) != usual;
        return n;
    };
    // In a child process, so that its end can be watched.
    int fds[2];
    // The pipe must exist before the fork so that both processes hold its ends; it is how the
    // child's folder name reaches the parent.
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        std::string a = pix::PrivateTempFolderIn({s.dir()});
        bool same = true;
        for (int i = 0; i < 5; ++i) same = same && pix::PrivateTempFolderIn({s.dir()}) == a;
        // With a file inside, a plain rmdir at exit would fail, so this checks that the contents
        // are removed too.
        svc::WriteText(a + "/frame.cur", "scratch");
        // One digit for whether the calls agreed, then the path, so that a single write carries
        // both.
        std::string report = (same ? "1" : "0") + a;
        // _exit skips the exit handlers and the rest of the test program, which the child must not
        // go on to run.
        if (::write(fds[1], report.data(), report.size()) < 0) ::_exit(3);
        ::close(fds[1]);
        gForkedChild = true;
        std::exit(0);  // the exit handlers run as at the end of the program
    }
    ::close(fds[1]);
    std::string report;
    char buf[512];
    // Reads until the child's end closes. This works only because the parent has closed its own
    // write end above; with that open, read would wait for ever.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    // Waiting comes before the checks below, since the folder is gone for certain only once the
    // child's exit handlers have run.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Fatal, because the first character and the rest of the report are taken apart next.
    ASSERT_GT(report.size(), 1u);
    EXPECT_EQ(report[0], '1') << "the same folder on every call";
    const std::string folder = report.substr(1);
    EXPECT_NE(folder, usual);
    EXPECT_EQ(folder.rfind(s.path("pixolune-"), 0), 0u) << folder;
    EXPECT_FALSE(pix::PathExists(folder)) << "removed when the process ended";
    EXPECT_EQ(fallbacks(), 0);
    EXPECT_TRUE(pix::IsFolder(usual)) << "someone else's folder is left alone";
}

TEST(TempFolder, UniqueFile) {
    svc::Scratch s;
    // The call creates the file and does not merely propose a name. That is why the second call
    // with the same arguments has to give another one.
    std::string a = pix::UniqueTempFile(s.dir(), "frame", ".cur");
    std::string b = pix::UniqueTempFile(s.dir(), "frame", ".cur");
    EXPECT_NE(a, b);
    EXPECT_TRUE(pix::IsRegularFile(a));
    EXPECT_EQ(a.substr(a.size() - 4), ".cur");
    EXPECT_EQ(pix::NameOf(a).rfind("frame", 0), 0u);
    // An empty name reports that no file could be made, so callers must test for it before
    // writing.
    EXPECT_EQ(pix::UniqueTempFile(s.path("missing"), "x", ""), "");
}

TEST(UserFolders, XdgAndHome) {
    {
        EnvVar data("XDG_DATA_HOME", "/srv/data/");
        EnvVar config("XDG_CONFIG_HOME", "/srv/config");
        // The closing slash is dropped, so callers can add their own without doubling it.
        EXPECT_EQ(pix::XdgDataHome(), "/srv/data");
        EXPECT_EQ(pix::XdgConfigHome(), "/srv/config");
    }
    {
        EnvVar home("HOME", "/home/someone");
        EnvVar data("XDG_DATA_HOME", "relative/not/used");
        EnvVar config("XDG_CONFIG_HOME", nullptr);
        // The XDG rules accept absolute paths only, so a relative value is treated like an unset
        // one, and both fall back to folders below HOME.
        EXPECT_EQ(pix::XdgDataHome(), "/home/someone/.local/share");
        EXPECT_EQ(pix::XdgConfigHome(), "/home/someone/.config");
    }
}

TEST(UserFolders, ExecutableAndSystemFolders) {
    std::string exe = pix::ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(pix::IsFolder(exe));
    EXPECT_NE(exe.back(), '/');
    char buf[4096] = {};
    // readlink does not end its text with a zero byte. The buffer starts zeroed and one byte is
    // held back, so buf can be used as a C string.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    ASSERT_GT(n, 0);
    // Folder and file name must add up to the full path of the running program, which checks the
    // folder without knowing where the tests were built.
    EXPECT_EQ(exe + "/" + pix::NameOf(buf), std::string(buf));
    EXPECT_EQ(pix::OsFolder(), "/usr");
    std::string lib = pix::SystemLibraryFolder();
    EXPECT_TRUE(pix::IsFolder(lib)) << lib;
    EXPECT_NE(lib.back(), '/');
}

TEST(Memory, ParsesMemInfo) {
    const std::string text =
        "MemTotal:        8000000 kB\n"
        "MemFree:          500000 kB\n"
        "MemAvailable:    2000000 kB\n"
        "SwapTotal:       1000000 kB\n"
        "SwapFree:         400000 kB\n";
    pix::MemoryStatus m;
    ASSERT_TRUE(pix::ParseMemInfo(text, m));
    // The kernel's kB are units of 1024 bytes, while the fields hold bytes.
    EXPECT_EQ(m.totalPhys, 8000000ull * 1024);
    EXPECT_EQ(m.availPhys, 2000000ull * 1024);
    // The load is the share in use, in percent: (8000000 - 2000000) / 8000000 is 75. It is based
    // on MemAvailable; MemFree would give about 94.
    EXPECT_EQ(m.memoryLoad, 75u);
    // The page-file figures are memory plus swap: 8000000 + 1000000 in total and 2000000 + 400000
    // available.
    EXPECT_EQ(m.totalPageFile, 9000000ull * 1024);
    EXPECT_EQ(m.availPageFile, 2400000ull * 1024);
    // Older kernels have no MemAvailable: MemFree stands in.
    ASSERT_TRUE(pix::ParseMemInfo("MemTotal: 1000 kB\nMemFree: 250 kB\n", m));
    EXPECT_EQ(m.availPhys, 250ull * 1024);
    // The same m is used again, so these values must replace the earlier ones: (1000 - 250) / 1000
    // is 75 percent again.
    EXPECT_EQ(m.memoryLoad, 75u);
    EXPECT_FALSE(pix::ParseMemInfo("garbage\n", m));
    // A total of zero is refused, since the load is a share of it and would divide by zero.
    EXPECT_FALSE(pix::ParseMemInfo("MemTotal: 0 kB\nMemFree: 0 kB\n", m));
    EXPECT_TRUE(pix::GetMemoryStatus(m));
    EXPECT_GT(m.totalPhys, 0u);
    EXPECT_LE(m.availPhys, m.totalPhys);
}

TEST(Charset, Windows1252) {
    struct Case {
        std::string cp1252, utf8;
    } cases[] = {
        {"Icon 1", "Icon 1"},
        {"\x80", "\xE2\x82\xAC"},          // euro sign
        {"\x9F", "\xC5\xB8"},              // Y with diaeresis
        {"\x81", "\xC2\x81"},              // unassigned: kept as the C1 code
        {"caf\xE9", "caf\xC3\xA9"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
    };
    // Each pair is checked both ways, so a row may only hold text that converts without loss; the
    // others belong in the lossy table below.
    for (const auto& c : cases) {
        EXPECT_EQ(pix::Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(pix::Utf8ToCp1252(c.utf8), c.cp1252);
    }
    // All 256 bytes survive the round trip.
    std::string all;
    // The string starts with a zero byte, so both conversions must go by length and not stop as a
    // C string would. It also holds the five unassigned bytes, which come back only because they
    // map to their C1 codes.
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(pix::Utf8ToCp1252(pix::Cp1252ToUtf8(all)), all);
    // Characters the code page lacks and malformed bytes become '?'.
    const std::pair<std::string, std::string> lossy[] = {
        {"\xE4\xB8\xAD", "?"},         // a CJK character
        {"\xF0\x9F\x98\x80", "?"},     // an emoji
        {"a\xC3", "a?"},               // cut sequence
        {"\xC0\xAF", "??"},            // overlong "/"
        {"\xED\xA0\x80", "???"},       // surrogate
        {"\xFF", "?"},
    };
    // A valid character without a place in the code page gives one '?', however many bytes it has.
    // Malformed input gives one for each byte here: two for the overlong slash, three for the
    // surrogate.
    for (const auto& [in, out] : lossy) EXPECT_EQ(pix::Utf8ToCp1252(in), out);
}

TEST(Charset, AgreesWithIconv) {
    // The independent converter of the C library.
    std::string all;
    // The five bytes left out besides DEL have no character in Windows-1252. The converter may
    // refuse them, while Cp1252ToUtf8 keeps them, so they cannot be compared.
    for (int i = 0x20; i < 256; ++i)
        if (i != 0x81 && i != 0x8D && i != 0x8F && i != 0x90 && i != 0x9D && i != 0x7F) all.push_back(static_cast<char>(i));
    svc::Scratch s;
    svc::WriteText(s.path("in"), all);
    std::string cmd = "iconv -f WINDOWS-1252 -t UTF-8 '" + s.path("in") + "' > '" + s.path("out") + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "iconv missing";
    EXPECT_EQ(pix::Cp1252ToUtf8(all), svc::ReadText(s.path("out")));
}

TEST(User, LoginName) { EXPECT_FALSE(pix::LoginName().empty()); }

}  // namespace
