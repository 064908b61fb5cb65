// A guard every test program starts before its tests: a test that runs far
// longer than any test should (a modal window nobody closes, a wait on a
// process that never ends) is named on stderr and the program ends, with
// every process it started, so the run goes on instead of hanging.
//
// Run with its output on a pipe (CTest), the program leads a process group
// of its own; when the limit passes, the whole group is killed, so no helper
// program it started (Xvfb, a copy of the program) is left holding the
// output pipe. Started from a terminal it stays in the shell's group, so
// Ctrl+C still reaches it. The limit is
// PIXOLUNE_TEST_LIMIT seconds (default 420).
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testguard {

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(int limitSeconds) : limit_(limitSeconds) {
        std::thread([this] { Watch(); }).detach();
    }
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        started_ = Clock::now();
        running_ = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    void Watch() {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            std::string name;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!running_ || Clock::now() - started_ < std::chrono::seconds(limit_)) continue;
                name = name_;
            }
            std::fprintf(stderr, "\n[watchdog] %s has run for more than %d s: stopped with every process it started\n",
                         name.c_str(), limit_);
            std::fflush(stderr);
            std::fflush(stdout);
            if (getpgrp() == getpid()) ::kill(0, SIGKILL);
            std::_Exit(124);
        }
    }
    const int limit_;
    std::mutex mutex_;
    std::string name_;
    Clock::time_point started_{};
    bool running_ = false;
};

// Call after InitGoogleTest. A copy of a test program started by one of its
// tests (on a virtual display) stays in its parent's group.
inline void Start() {
    const char* copy = std::getenv("PIXOLUNE_TEST_COPY");
    if ((!copy || !*copy) && !isatty(STDOUT_FILENO)) setpgid(0, 0);
    int limit = 420;
    if (const char* v = std::getenv("PIXOLUNE_TEST_LIMIT"); v && std::atoi(v) > 0) limit = std::atoi(v);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(limit));
}

}  // namespace testguard
