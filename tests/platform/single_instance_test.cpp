// The per-user lock and the hand-over socket: one holder at a time, stale
// sockets replaced, and no text ever sent to an endpoint that is not the
// same user's running copy.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/qt/single_instance.h"
#include "support/env_var.h"
#include "support/svc_scratch.h"

namespace {

using testtools::EnvVar;

// A bound (and optionally listening) local socket at `path`; -1 on failure.
int BindSocket(const std::string& path, bool listening) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    if (listening) ::listen(fd, 4);
    return fd;
}

// Sends on a thread while this thread runs the receiving copy's events.
bool SendWhilePumping(pix::SingleInstance& sender, const std::string& text, int timeoutMs = 10000) {
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread t([&] {
        ok = sender.SendToRunning(text, timeoutMs);
        done = true;
    });
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs + 2000);
    while (!done && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    t.join();
    // The running copy answers first and hands the text to its handler
    // right after, from its event loop.
    QCoreApplication::processEvents();
    return ok;
}

TEST(SingleInstance, OneHolderAtATime) {
    svc::Scratch s;
    pix::SingleInstance a(s.path("lock")), b(s.path("lock"));
    ASSERT_TRUE(a.Acquire());
    EXPECT_TRUE(a.Acquire());  // asking again keeps it
    EXPECT_FALSE(b.Acquire());
    EXPECT_TRUE(b.OtherHolds());
    EXPECT_FALSE(b.IsPrimary());
    struct stat st {};
    ASSERT_EQ(::lstat(a.SocketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is for this user only";
    ASSERT_TRUE(pix::IsPrivateFolder(a.Folder()));
    a.Release();
    EXPECT_FALSE(pix::PathExists(a.SocketPath()));
    EXPECT_TRUE(b.Acquire());
}

TEST(SingleInstance, HandledTextsInOrderAndTheSenderHearsTheyWereTaken) {
    svc::Scratch s;
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> got;
    running.SetHandler([&](const std::string& t) { got.push_back(t); });
    EXPECT_TRUE(SendWhilePumping(second, "/tmp/a.ico"));
    EXPECT_TRUE(SendWhilePumping(second, "\"/tmp/with blank/b.cur\""));
    EXPECT_TRUE(SendWhilePumping(second, ""));
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/a.ico", "\"/tmp/with blank/b.cur\"", ""}));
}

// The handler may show a modal window for as long as the user likes (the
// save question, the multi-item manager, an error box): every sender hears
// at once that its file was taken, and the files are opened in order after.
TEST(SingleInstance, AHandlerInAModalWindowKeepsNoSenderWaiting) {
    svc::Scratch s;
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> got;
    running.SetHandler([&](const std::string& t) {
        got.push_back(t);
        if (got.size() == 1) {
            // A modal window that stays up for three seconds.
            QEventLoop modal;
            QTimer::singleShot(3000, &modal, &QEventLoop::quit);
            modal.exec();
        }
    });
    std::vector<bool> sent;
    std::atomic<bool> done{false};
    std::thread senders([&] {
        for (int i = 1; i <= 4; ++i) sent.push_back(second.SendToRunning("/tmp/" + std::to_string(i) + ".ico", 1500));
        done = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!done || got.size() < 4) && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    senders.join();
    EXPECT_EQ(sent, std::vector<bool>(4, true)) << "a sender gave up while the first file's window was up";
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/1.ico", "/tmp/2.ico", "/tmp/3.ico", "/tmp/4.ico"}));
}

TEST(SingleInstance, NoHandlerYetMeansQueuedNotLost) {
    svc::Scratch s;
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    // Nobody handles it yet: the sender hears it was taken, the text stays queued.
    EXPECT_TRUE(SendWhilePumping(second, "/tmp/early.ico", 500));
    EXPECT_EQ(running.QueuedCount(), 1u);
    std::vector<std::string> got;
    running.SetHandler([&](const std::string& t) { got.push_back(t); });
    QCoreApplication::processEvents();
    EXPECT_EQ(got, std::vector<std::string>{"/tmp/early.ico"});
    EXPECT_EQ(running.QueuedCount(), 0u);
}

// A copy that sends while the running one has its lock but does not listen
// yet waits for the socket to appear and gets through once it does.
TEST(SingleInstance, ASenderWaitsForTheRunningCopyToListen) {
    svc::Scratch s;
    ASSERT_TRUE(pix::MakeFolder(s.path("lock"), 0700));
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    QTimer::singleShot(150, [&] { ASSERT_TRUE(running.Acquire()); });
    EXPECT_TRUE(SendWhilePumping(second, "/tmp/late.ico", 4000)) << second.LastError();
    EXPECT_EQ(running.QueuedCount(), 1u);
}

TEST(SingleInstance, StaleSocketOfADeadCopyIsReplaced) {
    svc::Scratch s;
    ASSERT_TRUE(pix::MakeFolder(s.path("lock"), 0700));
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    int stale = BindSocket(running.SocketPath(), false);
    ASSERT_GE(stale, 0);
    ::close(stale);  // the file stays behind, nobody listens
    // Without a running copy the sender finds nothing to talk to.
    EXPECT_FALSE(second.SendToRunning("/tmp/x.ico", 300));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> got;
    running.SetHandler([&](const std::string& t) { got.push_back(t); });
    EXPECT_TRUE(SendWhilePumping(second, "/tmp/x.ico"));
    EXPECT_EQ(got, std::vector<std::string>{"/tmp/x.ico"});
}

TEST(SingleInstance, NeverSendsToAForeignOrUnsafeEndpoint) {
    struct Case {
        const char* name;
        bool rootOnly;
        // Prepares the folder (mode 0700, already made); answers a listening
        // socket whose connections must stay empty, or -1.
        std::function<int(const std::string& folder, const std::string& socketPath)> prepare;
    };
    const Case cases[] = {
        {"a plain file where the socket should be", false,
         [](const std::string&, const std::string& sock) {
             FILE* f = std::fopen(sock.c_str(), "w");
             if (f) std::fclose(f);
             return -1;
         }},
        {"a link to a listening socket elsewhere", false,
         [](const std::string& folder, const std::string& sock) {
             int fd = BindSocket(folder + "/../elsewhere.sock", true);
             EXPECT_EQ(::symlink((folder + "/../elsewhere.sock").c_str(), sock.c_str()), 0);
             return fd;
         }},
        {"a listening socket in a folder others can enter", false,
         [](const std::string& folder, const std::string& sock) {
             int fd = BindSocket(sock, true);
             ::chmod(folder.c_str(), 0755);
             return fd;
         }},
        {"a listening socket owned by another user", true,
         [](const std::string&, const std::string& sock) {
             int fd = BindSocket(sock, true);
             EXPECT_EQ(::lchown(sock.c_str(), 65534, 65534), 0);
             return fd;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && ::geteuid() != 0) continue;
        svc::Scratch s;
        const std::string folder = s.path("lock");
        ASSERT_TRUE(pix::MakeFolder(folder, 0700));
        pix::SingleInstance second(folder);
        int listener = c.prepare(folder, second.SocketPath());
        EXPECT_FALSE(second.SendToRunning("/tmp/secret.ico", 300));
        if (listener >= 0) {
            // Nothing ever connected to the foreign listener.
            EXPECT_LT(::accept(listener, nullptr, nullptr), 0);
            ::close(listener);
        }
        ::chmod(folder.c_str(), 0700);
    }
}

TEST(SingleInstance, ANonPrivateFolderIsNotUsedForTheLock) {
    svc::Scratch s;
    const std::string folder = s.path("open");
    ASSERT_TRUE(pix::MakeFolder(folder, 0700));
    ::chmod(folder.c_str(), 0777);
    pix::SingleInstance a(folder);
    EXPECT_FALSE(a.Acquire());
    EXPECT_FALSE(a.OtherHolds()) << "not a second copy: the program still starts";
    EXPECT_FALSE(pix::PathExists(a.LockPath()));
}

// Why a hand-over failed goes into a box: the program's folder is named
// there as boxes name paths, on one line and a deep one shortened.
TEST(SingleInstance, AFailedHandOverNamesTheFolderAsBoxesNamePaths) {
    svc::Scratch s;
    std::string deep = s.path("deep");
    while (deep.size() < 1000) deep += "/folder_abcdefghij";
    const struct {
        const char* what;
        std::string folder;
        unsigned mode;
        std::string named;
    } cases[] = {
        {"a folder of two lines, not private", s.path("two\nlines"), 0777, "two\xE2\x86\xB5lines"},
        {"a folder too deep for a socket", deep, 0700, "/pixolune.sock"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(pix::MakeFolders(c.folder, 0700)) << c.what;
        ::chmod(c.folder.c_str(), c.mode);
        pix::SingleInstance second(c.folder);
        EXPECT_FALSE(second.SendToRunning("/tmp/a.ico", 1000)) << c.what;
        const std::string why = second.LastError();
        EXPECT_NE(why.find(c.named), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.what << ": " << why;
        EXPECT_LE(pix::CharacterCount(why), 250u) << c.what << ": " << why;
    }
}

TEST(SingleInstance, OnlyCommandLinesAreHandedOver) {
    struct Case {
        std::string text;
        bool taken;
    } cases[] = {
        {"/home/user/my icons/a.ico", true},
        {"/home/user/\xC3\xA9t\xC3\xA9/\xE2\x82\xAC.ico", true},  // UTF-8 letters
        {"", true},  // an empty command line: nothing to open, nothing to fear
        // A file name is bytes: all of these name files a first copy opens.
        {"/tmp/a\nb.ico", true},
        {"/tmp/a\x1B[2J.ico", true},
        {"/tmp/\xE9t\xE9.ico", true},  // Latin-1
        {"/tmp/\xC0\xAF.ico", true},   // an overlong "/" is just bytes of a name
        {"/" + std::string(pix::kMaxHandOverBytes - 1, 'x'), true},
        // No argument holds a NUL byte, and no command line is this long.
        {std::string("/tmp/a\0b.ico", 12), false},
        {"/" + std::string(pix::kMaxHandOverBytes, 'x'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(pix::IsHandOverText(c.text), c.taken) << c.text.substr(0, 40);

    // The running copy drops a text that is no command line; the sender hears it failed.
    svc::Scratch s;
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> got;
    running.SetHandler([&](const std::string& t) { got.push_back(t); });
    EXPECT_FALSE(second.SendToRunning(std::string("/tmp/a\0b.ico", 12), 300));
    EXPECT_EQ(second.LastError(), "the command line holds a NUL byte, which no file name can hold");
    EXPECT_FALSE(second.SendToRunning("/" + std::string(pix::kMaxHandOverBytes, 'x'), 300));
    EXPECT_EQ(second.LastError(), "the command line is longer than 2 MiB");
    // Sent raw, past the sender's own check.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, running.SocketPath().c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    const char frame[] = {5, 0, 0, 0, '/', 't', '\0', 'x', 'y'};
    ASSERT_EQ(::send(fd, frame, sizeof frame, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof frame));
    char answer = 0;
    ssize_t n = -1;
    std::thread reader([&] { n = ::recv(fd, &answer, 1, 0); });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (n < 0 && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    reader.join();
    EXPECT_EQ(n, 0) << "closed without the handled answer";
    ::close(fd);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(SendWhilePumping(second, "/tmp/good.ico"));
    EXPECT_EQ(got, std::vector<std::string>{"/tmp/good.ico"});
}

// A file name is bytes: whatever a name holds reaches the running copy
// byte for byte, and one frame is one name (a line break splits nothing).
TEST(SingleInstance, NamesOfAnyBytesArriveUnchanged) {
    svc::Scratch s;
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> got;
    running.SetHandler([&](const std::string& t) { got.push_back(t); });
    const std::vector<std::string> names = {
        "/tmp/two\nlines.ico",
        "/tmp/caf\xE9.ico",
        "/tmp/\r\n\x01\x7F\xFF.ico",
        "/tmp/" + std::string(100 * 1024, 'n') + ".ico",  // over the old 64 KiB bound
        "/" + std::string(pix::kMaxHandOverBytes - 1, 'x'),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 20));
        EXPECT_TRUE(SendWhilePumping(second, name)) << second.LastError();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(got, names);
}

TEST(SingleInstance, IdleConnectionsDoNotShutOutAHandOver) {
    svc::Scratch s;
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> got;
    running.SetHandler([&](const std::string& t) { got.push_back(t); });
    // Many connections of this user that never send anything, under a limit
    // of open files that the running copy would run into if it kept them
    // all (then it could not accept the real one).
    int open = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) open += e.path().empty() ? 0 : 1;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit tight = saved;
    tight.rlim_cur = std::min<rlim_t>(saved.rlim_cur, static_cast<rlim_t>(open + 200));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    struct Restore {
        rlimit r;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &r); }
    } restore{saved};
    std::vector<int> idle;
    for (int i = 0; i < 150; ++i) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, running.SocketPath().c_str(), sizeof(addr.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) idle.push_back(fd);
        else ::close(fd);
        if (i % 8 == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(idle.size(), 150u);
    EXPECT_TRUE(SendWhilePumping(second, "/tmp/real.ico", 8000));
    EXPECT_EQ(got, std::vector<std::string>{"/tmp/real.ico"});
    for (int fd : idle) ::close(fd);
}

// A connection that sends nothing is closed after a few seconds.
TEST(SingleInstance, IdleConnectionIsClosedAfterTheReadTimeout) {
    svc::Scratch s;
    pix::SingleInstance running(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    running.SetHandler([](const std::string&) {});
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, running.SocketPath().c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    const char half[] = {20, 0, 0, 0, '/', 't'};  // a frame that never completes
    ASSERT_EQ(::send(fd, half, sizeof half, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof half));
    std::atomic<bool> closed{false};
    std::thread reader([&] {
        char c = 0;
        closed = ::recv(fd, &c, 1, 0) == 0;
    });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!closed && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool closedInTime = closed;
    ::shutdown(fd, SHUT_RDWR);  // lets the reader go either way
    reader.join();
    ::close(fd);
    EXPECT_TRUE(closedInTime) << "the idle connection stayed open";
}

// Every copy of a user takes its lock in the same folder, also when the
// temporary folder's usual name is taken by someone else.
TEST(SingleInstance, CopiesShareOneLockWhenTheTemporaryFolderIsUnsafe) {
    svc::Scratch s;
    EnvVar tmpdir("TMPDIR", s.dir());
    EnvVar runtime("XDG_RUNTIME_DIR", nullptr);
    EnvVar data("XDG_DATA_HOME", s.path("data"));
    const std::string usual = s.path("pixolune-" + std::to_string(::getuid()));
    ASSERT_EQ(::mkdir(usual.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(usual.c_str(), 0777), 0);  // not private: not ours to use
    EXPECT_EQ(pix::DefaultSingleInstanceFolder(), s.path("data/pixolune/instance"));
    pix::SingleInstance first, second;
    EXPECT_EQ(first.Folder(), second.Folder());
    ASSERT_TRUE(first.Acquire()) << first.LastError();
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(second.OtherHolds());

    // A private runtime folder is used before the data folder.
    const std::string run = s.path("run");
    ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
    EnvVar runtime2("XDG_RUNTIME_DIR", run);
    EXPECT_EQ(pix::DefaultSingleInstanceFolder(), run + "/pixolune");
    ASSERT_EQ(::chmod(run.c_str(), 0755), 0);
    EXPECT_EQ(pix::DefaultSingleInstanceFolder(), s.path("data/pixolune/instance")) << "an open runtime folder is not used";
}

}  // namespace
