// A real file whose reads wait, as on a slow file system: an on-access watch
// (fanotify's read permission, the facility virus scanners use) holds every
// read of the file until the watch answers. This one lets the first
// `through` reads go on at once and holds the next ones until Release();
// from then on every read goes on. Each read is counted, so a test sees how
// far a reader went and whether it stopped. The file's opening and its
// attributes never wait.
//
// A watch that is never released lets everything go after `most`, so that
// a reader that holds its caller (the fault a test looks for) ends the test
// instead of hanging it; LetGoByItself() then answers true.
//
// Setting such a watch needs the right to administer the system (root);
// where the test runs without it, Holding() is false and the test skips.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class HeldReads {
public:
    HeldReads(const std::string& path, int through, std::chrono::milliseconds most = std::chrono::seconds(20))
        : through_(through), most_(most) {
        fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY);
        if (fd_ < 0) return;
        if (::fanotify_mark(fd_, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, path.c_str()) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        watcher_ = std::thread([this] { Watch(); });
    }
    ~HeldReads() {
        Release();
        stop_ = true;
        if (watcher_.joinable()) watcher_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    bool Holding() const { return fd_ >= 0; }
    // The reads the file was asked for so far, held ones included.
    int Reads() const { return reads_.load(); }
    // The reads waiting now.
    int Waiting() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(held_.size());
    }
    // Every read held goes on, and every later one at once.
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        for (int fd : held_) Answer(fd);
        held_.clear();
    }
    bool LetGoByItself() const { return letGo_.load(); }

private:
    void Answer(int eventFd) {
        fanotify_response r{eventFd, FAN_ALLOW};
        (void)!::write(fd_, &r, sizeof r);
        ::close(eventFd);
    }
    void Watch() {
        const auto start = std::chrono::steady_clock::now();
        alignas(fanotify_event_metadata) char buffer[4096];
        while (!stop_) {
            if (std::chrono::steady_clock::now() - start > most_ && !released_) {
                letGo_ = true;
                Release();
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) continue;
            for (auto* m = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(m, n);
                 m = FAN_EVENT_NEXT(m, n)) {
                if (m->fd < 0) continue;
                const int count = ++reads_;
                std::lock_guard<std::mutex> lock(mutex_);
                if (released_ || count <= through_) Answer(m->fd);
                else held_.push_back(m->fd);
            }
        }
    }

    int fd_ = -1;
    const int through_;
    const std::chrono::milliseconds most_;
    std::atomic<int> reads_{0};
    std::atomic<bool> stop_{false}, letGo_{false};
    std::atomic<bool> released_{false};
    std::mutex mutex_;
    std::vector<int> held_;
    std::thread watcher_;
};

}  // namespace testsupport
