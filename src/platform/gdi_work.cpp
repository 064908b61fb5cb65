// The device's work meter: units counted, the limit and the time it allows.
#include "platform/gdi_work.h"

#include <algorithm>
#include <ctime>

namespace win {

constinit thread_local WorkMeter* tWorkMeter = nullptr;

namespace {
// The clock is read again after this many units, about a millisecond.
constexpr int64_t kUnitsBetweenClockReads = int64_t{1} << 20;
}  // namespace

int64_t ThreadTime() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

WorkMeter::WorkMeter(int64_t limit, std::chrono::nanoseconds time)
    : limit_(limit), deadline_(SaturatingAdd(ThreadTime(), time.count())), previous_(tWorkMeter) {
    tWorkMeter = this;
}

WorkMeter::~WorkMeter() {
    forward();
    tWorkMeter = previous_;
}

void WorkMeter::forward() {
    pix::CountLoadWork(pix::LoadPhase::Drawing, used_ - forwarded_);
    forwarded_ = used_;
}

void WorkMeter::check() {
    forward();
    // The next check comes after a while, or as the count passes the limit
    // or the cap; each is held at the largest value, where the count stops
    // too.
    nextCheck_ = std::min({SaturatingAdd(used_, kUnitsBetweenClockReads), SaturatingAdd(std::max(used_, limit_), 1),
                           SaturatingAdd(std::max(used_, cap_), 1)});
    if (over_ != Over::No) return;
    if (used_ > limit_)
        over_ = Over::Work;
    else if (used_ > cap_)
        over_ = Over::Cap;
    else if (ThreadTime() > deadline_)
        over_ = Over::Time;
}

void WorkMeter::Cap(int64_t cap) {
    cap_ = cap;
    nextCheck_ = std::min(nextCheck_, SaturatingAdd(std::max(used_, cap_), 1));
    if (used_ > cap_) check();
}

}  // namespace win
