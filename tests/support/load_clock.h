// The clock that loads of outside files read their deadline on, in the test
// programs: it stands still, so that no load meets its deadline by the
// machine's speed (a sanitizer build, two slow cores); a test that wants a
// deadline to pass moves it. The test programs install it at start.
#pragma once

#include <chrono>

namespace testsupport {

inline std::chrono::steady_clock::time_point& StillLoadClockTime() {
    static std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    return now;
}
inline std::chrono::steady_clock::time_point StillLoadClock() { return StillLoadClockTime(); }
// Moves the load clock on by `d` (on the windows' thread, where loads are polled).
inline void PassLoadTime(std::chrono::milliseconds d) { StillLoadClockTime() += d; }

}  // namespace testsupport
