// The real program started twice as two processes: the second copy's path
// reaches the first, and a second copy without a path shows its message.
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <sys/resource.h>
#include <fstream>
#include <thread>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/program_process.h"
#include "support/svc_scratch.h"

namespace {

using svc::CopyEnvironment;
using svc::ProgramPath;

TEST(StartTwoCopies, PathReachesTheRunningCopyAndAPathlessCopyShowsItsMessage) {
    const std::string program = ProgramPath();
    if (program.empty()) GTEST_SKIP() << "the program is not built beside the tests";
    svc::Scratch s;
    ASSERT_TRUE(pix::MakeFolder(s.path("run"), 0700));

    QProcess first;
    first.setProcessEnvironment(CopyEnvironment(s));
    first.start(QString::fromStdString(program), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    for (int i = 0; i < 200 && !pix::PathExists(s.path("ready")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(pix::PathExists(s.path("ready"))) << first.readAllStandardError().toStdString();
    // The running copy made its data folder.
    EXPECT_TRUE(pix::IsFolder(s.path("share/Belvarco")));

    // A second copy without a path: the message, and the running copy stays.
    QProcess bare;
    bare.setProcessEnvironment(CopyEnvironment(s));
    bare.start(QString::fromStdString(program), {});
    ASSERT_TRUE(bare.waitForFinished(20000));
    EXPECT_EQ(bare.exitCode(), 0);
    const std::string bareErr = bare.readAllStandardError().toStdString();
    EXPECT_NE(bareErr.find("[Pixolune] Program is already running.\r\n\r\nYou can click the File main menu and "
                           "select the\r\nappropriate submenus there."),
              std::string::npos)
        << bareErr;
    EXPECT_EQ(first.state(), QProcess::Running);

    // Second copies with a path: handed over, nothing shown by them. The
    // main window says a path's file is missing and opens an existing icon,
    // after which (in this scripted run) the first copy ends.
    auto handOver = [&](const std::string& path) {
        QProcess second;
        second.setProcessEnvironment(CopyEnvironment(s));
        second.start(QString::fromStdString(program), {QString::fromStdString(path)});
        EXPECT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(second.readAllStandardError().toStdString().find("[Pixolune]"), std::string::npos);
    };
    const std::string missing = s.path("missing.ico");
    handOver(missing);
    EXPECT_EQ(first.state(), QProcess::Running);
    ASSERT_TRUE(pix::MakeFolder(s.path("some folder")));
    const std::string path = s.path("some folder/icon one.ico");
    std::ofstream(path) << "icon";
    handOver(path);

    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.readAllStandardOutput().toStdString(),
              "handed-over: " + missing + "\nhanded-over: " + path + "\nopened: " + path + " (1)\n");
    // The missing file opened nothing, and the running copy said so.
    const std::string said = first.readAllStandardError().toStdString();
    EXPECT_NE(said.find("[Pixolune] " + missing + "\r\n\r\nFile not found."), std::string::npos) << said;
    // The running copy cleaned up its socket when it ended.
    EXPECT_FALSE(pix::PathExists(s.path("run/pixolune-" + std::to_string(::getuid()) + "/pixolune.sock")));
}

// A file name is bytes. A second copy named with a line break, with bytes
// that are not UTF-8, or with more than 64 KiB hands the name over as it is,
// shows nothing, and the running copy opens the file (the long name names
// no file the system can open, so it is handed over and left).
TEST(StartTwoCopies, NamesOfAnyBytesAreHandedOverAndOpened) {
    const std::string program = ProgramPath();
    if (program.empty()) GTEST_SKIP() << "the program is not built beside the tests";
    struct Case {
        const char* name;
        std::vector<std::string> fileNames;  // handed over in turn; the last one is a file that opens
    };
    const std::string longName = "/" + std::string(70 * 1024, '/') + "tmp/long.ico";
    const Case cases[] = {
        {"a line break", {"two\nlines.ico"}},
        {"Latin-1 bytes", {"caf\xE9.ico"}},
        {"a name over 64 KiB, then a plain one", {longName, "plain.ico"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc::Scratch s;
        ASSERT_TRUE(pix::MakeFolder(s.path("run"), 0700));
        QProcess first;
        first.setProcessEnvironment(CopyEnvironment(s));
        // Into files: a line of 70 KiB would fill a pipe nobody reads
        // meanwhile (the box about the long name that names no file too).
        first.setStandardOutputFile(QString::fromStdString(s.path("first.out")));
        first.setStandardErrorFile(QString::fromStdString(s.path("first.err")));
        first.start(QString::fromStdString(program), {});
        ASSERT_TRUE(first.waitForStarted(10000));
        for (int i = 0; i < 200 && !pix::PathExists(s.path("ready")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(pix::PathExists(s.path("ready"))) << svc::ReadText(s.path("first.err"));
        std::string expected;
        for (const std::string& fileName : c.fileNames) {
            const std::string path = fileName.front() == '/' ? fileName : s.path(fileName);
            if (fileName.front() != '/') std::ofstream(path) << "icon";
            // The name's bytes go on the command line as they are (a
            // process started with Unicode text arguments could not carry
            // them): the shell reads them from a file.
            const std::string argFile = s.path("arg");
            std::ofstream(argFile, std::ios::binary) << path;
            QProcess second;
            second.setProcessEnvironment(CopyEnvironment(s));
            second.start("/bin/sh", {"-c", "exec \"$0\" \"$(cat \"$1\")\"", QString::fromStdString(program),
                                     QString::fromStdString(argFile)});
            ASSERT_TRUE(second.waitForFinished(20000));
            EXPECT_EQ(second.exitCode(), 0);
            const std::string err = second.readAllStandardError().toStdString();
            EXPECT_EQ(err.find("[Pixolune]"), std::string::npos) << err.substr(0, 300);
            expected += "handed-over: " + path + "\n";
        }
        const std::string opened = s.path(c.fileNames.back());
        expected += "opened: " + opened + " (1)\n";
        ASSERT_TRUE(first.waitForFinished(20000));
        const std::string out = svc::ReadText(s.path("first.out"));
        EXPECT_TRUE(out == expected) << out.substr(0, 300);
    }
}

// A save that runs into the file-size limit (as on a full disk) fails with
// its reason shown, and the program goes on: the signal the system sends
// for such a write does not end it, the old file stays as it was and no
// temporary file is left beside it.
TEST(StartTwoCopies, ASaveBeyondTheFileSizeLimitFailsWithoutEndingTheProgram) {
    const std::string program = ProgramPath();
    if (program.empty()) GTEST_SKIP() << "the program is not built beside the tests";
    svc::Scratch s;
    ASSERT_TRUE(pix::MakeFolder(s.path("run"), 0700));
    ASSERT_TRUE(pix::MakeFolder(s.path("out")));
    const std::string target = s.path("out/kept.ico");
    std::ofstream(target) << "the old file";

    QProcess copy;
    QProcessEnvironment env = CopyEnvironment(s);
    env.insert("PIXOLUNE_TEST_SAVE_AS", QString::fromStdString(target));
    copy.setProcessEnvironment(env);
    copy.setChildProcessModifier([] {
        // 100 bytes: less than any icon file; the signal as a new process has it.
        struct rlimit rl {};
        ::getrlimit(RLIMIT_FSIZE, &rl);
        rl.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::signal(SIGXFSZ, SIG_DFL);
    });
    copy.start(QString::fromStdString(program), {});
    ASSERT_TRUE(copy.waitForFinished(30000));
    const std::string err = copy.readAllStandardError().toStdString();
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(copy.exitCode(), 0);
    EXPECT_EQ(copy.readAllStandardOutput().toStdString(), "not saved\n");
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(s.path("out"))) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "a temporary file was left";
}

}  // namespace

namespace {

// How often `part` comes in `text`.
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace

// The program starts when no folder can be had for its data: a file stands
// where the data home's folder would be, or where the program's own folder
// in it would be. It says so once, with the reason, keeps nothing, and
// works: a later copy's file is handed over and opened.
TEST(StartTwoCopies, WithoutAFolderForItsDataTheProgramStartsAndSaysSoOnce) {
    const std::string program = ProgramPath();
    if (program.empty()) GTEST_SKIP() << "the program is not built beside the tests";
    struct Case {
        const char* name;
        std::string blocked;  // the file in the way, under the scratch folder
        std::string dataHome;
    };
    const Case cases[] = {
        {"a file where the program's folder would be", "share/Belvarco", "share"},
        {"a file where the data home would be", "home", "home/share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc::Scratch s;
        ASSERT_TRUE(pix::MakeFolder(s.path("run"), 0700));
        ASSERT_TRUE(pix::MakeFolders(pix::FolderOf(s.path(c.blocked))));
        std::ofstream(s.path(c.blocked)) << "not a folder";
        QProcessEnvironment env = CopyEnvironment(s);
        env.insert("XDG_DATA_HOME", QString::fromStdString(s.path(c.dataHome)));
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QString::fromStdString(program), {});
        ASSERT_TRUE(first.waitForStarted(10000));
        for (int i = 0; i < 200 && !pix::PathExists(s.path("ready")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(pix::PathExists(s.path("ready"))) << first.readAllStandardError().toStdString();
        const std::string icon = s.path("icon.ico");
        std::ofstream(icon) << "icon";
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QString::fromStdString(program), {QString::fromStdString(icon)});
        ASSERT_TRUE(second.waitForFinished(20000));
        ASSERT_TRUE(first.waitForFinished(20000));
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_EQ(first.readAllStandardOutput().toStdString(), "handed-over: " + icon + "\nopened: " + icon + " (1)\n");
        const std::string said = first.readAllStandardError().toStdString();
        EXPECT_EQ(said.find("Error encountered in main"), std::string::npos) << said;
        EXPECT_EQ(Occurrences(said, "[Pixolune] The settings "), 1u) << said;
        EXPECT_NE(said.find("[Pixolune] The settings cannot be kept: there is no folder for them, as " +
                            s.path(c.blocked) + " is a file, not a folder."),
                  std::string::npos)
            << said;
        // The file in the way is left as it was, and no settings file is written anywhere.
        EXPECT_EQ(svc::ReadText(s.path(c.blocked)), "not a folder");
        EXPECT_FALSE(pix::PathExists(s.path("Pixolune.ini")));
    }
}
