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
// PIXOLUNE_TEST_LIMIT seconds (default 420, three times that in the
// sanitizer build).
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testguard {

// What the watching thread reads. GoogleTest deletes its listeners when the
// program ends, and a child that a test forks ends through exit() with a
// copy of everything but the thread; so the state lives in a block that is
// never freed (a static holds it) and the thread touches nothing else.
struct WatchState {
    explicit WatchState(int limitSeconds) : limit(limitSeconds) {}
    const int limit;
    std::mutex mutex;
    std::string name;
    std::chrono::steady_clock::time_point started{};
    bool running = false;
};

inline void Watch(WatchState& state) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::string name;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            if (!state.running || std::chrono::steady_clock::now() - state.started < std::chrono::seconds(state.limit))
                continue;
            name = state.name;
        }
        std::fprintf(stderr, "\n[watchdog] %s has run for more than %d s: stopped with every process it started\n",
                     name.c_str(), state.limit);
        std::fflush(stderr);
        std::fflush(stdout);
        if (getpgrp() == getpid()) ::kill(0, SIGKILL);
        std::_Exit(124);
    }
}

// The listener only tells the state which test runs.
class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(WatchState& state) : state_(state) {}
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.name = std::string(info.test_suite_name()) + "." + info.name();
        state_.started = std::chrono::steady_clock::now();
        state_.running = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard<std::mutex> lock(state_.mutex);
        state_.running = false;
    }

private:
    WatchState& state_;
};

// How many times longer a test may take in this build: the sanitizers make
// every test several times slower. Time bounds in tests that guard against
// a freeze are multiplied by it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSlowdown = 3;
#else
inline constexpr int kSlowdown = 1;
#endif

// Call after InitGoogleTest. A copy of a test program started by one of its
// tests (on a virtual display) stays in its parent's group.
inline void Start() {
    const char* copy = std::getenv("PIXOLUNE_TEST_COPY");
    if ((!copy || !*copy) && !isatty(STDOUT_FILENO)) setpgid(0, 0);
    int limit = 420 * kSlowdown;
    if (const char* v = std::getenv("PIXOLUNE_TEST_LIMIT"); v && std::atoi(v) > 0) limit = std::atoi(v);
    static WatchState* const state = new WatchState(limit);
    std::thread([] { Watch(*state); }).detach();
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(*state));
}

}  // namespace testguard
