// The device's work meter: units counted, the limit and the time it allows.
#include "platform/gdi_work.h"

#include <algorithm>

namespace win {

constinit thread_local WorkMeter* tWorkMeter = nullptr;

namespace {
// The clock is read again after this many units, about a millisecond.
constexpr int64_t kUnitsBetweenClockReads = int64_t{1} << 20;
}  // namespace

WorkMeter::WorkMeter(int64_t limit, std::chrono::steady_clock::duration time)
    : limit_(limit), deadline_(std::chrono::steady_clock::now() + time), previous_(tWorkMeter) {
    tWorkMeter = this;
}

WorkMeter::~WorkMeter() { tWorkMeter = previous_; }

void WorkMeter::check() {
    nextCheck_ = std::min(used_ + kUnitsBetweenClockReads, std::max(used_, limit_) + 1);
    if (over_ != Over::No) return;
    if (used_ > limit_)
        over_ = Over::Work;
    else if (std::chrono::steady_clock::now() > deadline_)
        over_ = Over::Time;
}

}  // namespace win
