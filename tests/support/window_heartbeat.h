// Whether the window's thread was held while a road ran: a timer on that
// thread beats every 10 ms while the watch lives (it beats only when the
// thread runs its events), and a watcher thread looks at the window's
// thread every few milliseconds. A stretch without a beat in which the
// window's thread sleeps (waits on something: a file system, a lock, a
// sleep) is the thread held; a stretch in which it works (runs, or waits
// for a processor on a busy machine) is not counted, so the verdict does
// not depend on the machine's load.
//
// A thread held for good (a file system that never answers) is let go by
// `release` once it has been held for kGiveUp, so the test ends and fails
// instead of hanging.
#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/stuck_folder.h"

namespace testsupport {

class WindowHeartbeat {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kGiveUp = std::chrono::seconds(4);

    // Starts watching the calling thread (the window's).
    explicit WindowHeartbeat(std::function<void()> release = {}) : release_(std::move(release)) {
        tid_ = ThisThreadId();
        Beat();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Beat(); });
        timer_.start();
        watcher_ = std::thread([this] { Watch(); });
    }
    ~WindowHeartbeat() { Stop(); }
    WindowHeartbeat(const WindowHeartbeat&) = delete;
    WindowHeartbeat& operator=(const WindowHeartbeat&) = delete;

    void Stop() {
        timer_.stop();
        stop_ = true;
        if (watcher_.joinable()) watcher_.join();
    }
    // The longest time the window's thread slept without running an event.
    std::chrono::milliseconds LongestHeld() const { return std::chrono::milliseconds(longestHeldMs_.load()); }
    pid_t WindowThread() const { return tid_; }

private:
    void Beat() { lastBeat_ = Clock::now().time_since_epoch().count(); }
    // The window thread's state letter in /proc ('R' running or runnable,
    // 'S' or 'D' waiting).
    char State() const {
        std::ifstream in("/proc/self/task/" + std::to_string(tid_) + "/stat");
        std::string line;
        std::getline(in, line);
        const size_t close = line.rfind(')');
        return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
    }
    void Watch() {
        constexpr auto kStep = std::chrono::milliseconds(2);
        bool released = false, sleeping = false;
        Clock::rep seen = lastBeat_.load();
        Clock::time_point since{};
        while (!stop_) {
            std::this_thread::sleep_for(kStep);
            const char s = State();
            const Clock::rep beat = lastBeat_.load();
            if (beat != seen) {
                seen = beat;
                sleeping = false;
                continue;
            }
            // A stretch counts while every look finds the thread waiting.
            if (s != 'S' && s != 'D') {
                sleeping = false;
                continue;
            }
            const auto now = Clock::now();
            if (!sleeping) {
                sleeping = true;
                since = now;
            }
            const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(now - since);
            if (held.count() > longestHeldMs_) longestHeldMs_ = static_cast<int>(held.count());
            if (!released && release_ && held > kGiveUp) {
                release_();
                released = true;
            }
        }
    }

    pid_t tid_ = 0;
    QTimer timer_;
    std::function<void()> release_;
    std::thread watcher_;
    std::atomic<bool> stop_{false};
    std::atomic<Clock::rep> lastBeat_{0};
    std::atomic<int> longestHeldMs_{0};
};

}  // namespace testsupport
