// The per-user lock and the hand-over socket: one holder at a time, stale
// sockets replaced, and no text ever sent to an endpoint that is not the
// same user's running copy.
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/qt/single_instance.h"
#include "support/svc_scratch.h"

namespace {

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

TEST(SingleInstance, HandledTextsInOrderAndTheSenderWaits) {
    svc::Scratch s;
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    std::vector<std::string> got;
    running.SetHandler([&](const std::string& t) { got.push_back(t); });
    EXPECT_TRUE(SendWhilePumping(second, "/tmp/a.ico"));
    EXPECT_TRUE(SendWhilePumping(second, "\"/tmp/with blank/b.cur\""));
    EXPECT_TRUE(SendWhilePumping(second, ""));
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/a.ico", "\"/tmp/with blank/b.cur\"", ""}));
}

TEST(SingleInstance, NoHandlerYetMeansQueuedNotLost) {
    svc::Scratch s;
    pix::SingleInstance running(s.path("lock")), second(s.path("lock"));
    ASSERT_TRUE(running.Acquire());
    // Nobody handles it: the sender gives up after its time, the text stays queued.
    EXPECT_FALSE(SendWhilePumping(second, "/tmp/early.ico", 500));
    EXPECT_EQ(running.QueuedCount(), 1u);
    std::vector<std::string> got;
    running.SetHandler([&](const std::string& t) { got.push_back(t); });
    QCoreApplication::processEvents();
    EXPECT_EQ(got, std::vector<std::string>{"/tmp/early.ico"});
    EXPECT_EQ(running.QueuedCount(), 0u);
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

}  // namespace
