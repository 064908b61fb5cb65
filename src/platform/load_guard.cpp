// Loads on a worker thread under one work budget, one memory budget and a
// far deadline.
#include "platform/load_guard.h"

#include <malloc.h>

#include <algorithm>

#include "platform/gdi_work.h"

namespace pix {

constinit thread_local LoadGuard* tLoadGuard = nullptr;

namespace {
LoadClock gClock = nullptr;
LoadWaiter gWaiter = nullptr;
LoadAheadWatcher gAheadWatcher = nullptr;
// The loads ahead of this thread, innermost first.
thread_local LoadAhead* tAhead = nullptr;
// How often a plain wait looks at the deadline.
constexpr std::chrono::milliseconds kPollEvery{10};
}  // namespace

LoadGuard::LoadGuard(int64_t memoryBudget, int64_t workBudget, const LoadGuard* outer)
    : budget_(memoryBudget), workBudget_(workBudget), outer_(outer) {
    for (auto& start : phaseStart_) start.store(-1, std::memory_order_relaxed);
}

bool LoadGuard::spend(LoadPhase phase, int64_t units) {
    const size_t i = Index(phase);
    const int64_t before = work_.load(std::memory_order_relaxed);
    if (phaseStart_[i].load(std::memory_order_relaxed) < 0) phaseStart_[i].store(before, std::memory_order_relaxed);
    const int64_t now = win::SaturatingAdd(before, std::max<int64_t>(units, 0));
    work_.store(now, std::memory_order_relaxed);
    phaseWork_[i].store(win::SaturatingAdd(phaseWork_[i].load(std::memory_order_relaxed), std::max<int64_t>(units, 0)),
                        std::memory_order_relaxed);
    if (now > workBudget_) stop(Stop::Work);
    if (stopped() == Stop::No) return true;
    if (workAtStop_.load(std::memory_order_relaxed) < 0) {
        phaseAtStop_.store(static_cast<int>(phase), std::memory_order_relaxed);
        workAtStop_.store(now, std::memory_order_relaxed);
    }
    return false;
}

bool LoadGuard::hold(int64_t bytes) {
    if (bytes <= 0) return true;
    const int64_t now = held_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    if (now > budget_) {
        held_.fetch_sub(bytes, std::memory_order_relaxed);
        stop(Stop::Memory);
        return false;
    }
    int64_t peak = peak_.load(std::memory_order_relaxed);
    while (now > peak && !peak_.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return true;
}

bool LoadGuard::charge(int64_t bytes) { return hold(bytes) && stopped() == Stop::No; }

LoadCharge::LoadCharge(LoadPhase phase, int64_t bytes) : guard_(tLoadGuard), phase_(phase) { add(bytes); }

bool LoadCharge::add(int64_t bytes) {
    if (!guard_) return true;
    bytes = std::max<int64_t>(bytes, 0);
    if (guard_->hold(bytes))
        bytes_ += bytes;
    else
        ok_ = false;
    // The work of taking it, or a look at the stop when none was taken.
    if (!guard_->spend(phase_, ok_ ? bytes / 1024 * kMemoryKiB : 0)) ok_ = false;
    return ok_;
}

LoadCharge::~LoadCharge() {
    if (guard_ && bytes_) guard_->release(bytes_);
}

LoadAside::LoadAside(int64_t memoryBudget, int64_t workBudget)
    : outer_(tLoadGuard), guard_(memoryBudget, workBudget, tLoadGuard) {
    tLoadGuard = &guard_;
}

LoadAside::~LoadAside() { tLoadGuard = outer_; }

void ReportLoadProgress(uint64_t done, uint64_t total) {
    if (LoadGuard* g = tLoadGuard; g && total)
        g->setProgress(static_cast<int32_t>(std::min<uint64_t>(done, total) * 1000 / total));
}

void SetLoadClock(LoadClock clock) { gClock = clock; }

std::chrono::steady_clock::time_point LoadNow() { return gClock ? gClock() : std::chrono::steady_clock::now(); }

namespace {
// How the allocator keeps memory, set before the program starts a thread.
// Every thread takes its memory from the arena the process starts with, so
// that a trim after a load (ReturnFreeMemory) reaches all the load's thread
// let go: malloc_trim gives back the free pages inside every arena but the
// free top of that first arena only, and a worker's own arena would keep
// its top for good. Memory let go and taken again (the grid a line of text
// is drawn into, the points of a record, the next load's) is reused: a
// block is mapped on its own only from 32 MB (the largest bound the
// allocator's own rule reaches), and the free top is kept up to 64 MB (its
// largest too), not handed back and faulted in anew at every free.
const bool kAllocatorSet = [] {
    return mallopt(M_ARENA_MAX, 1) == 1 && mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 &&
           mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
}();
}  // namespace

LoadJob::LoadJob(std::chrono::milliseconds deadline, int64_t memoryBudget, int64_t workBudget,
                 std::function<void()> work)
    : guard_(memoryBudget, workBudget), deadline_(LoadNow() + deadline) {
    // A load the user asked for and cancelled before it started starts
    // stopped: its thread gives up at its first look.
    if (LoadAhead* ahead = LoadAhead::Current(); ahead && !ahead->job_) {
        ahead_ = ahead;
        ahead->job_ = this;
        if (ahead->Cancelled()) guard_.stop(LoadGuard::Stop::Cancelled);
    }
    thread_ = std::thread([this, work = std::move(work)] {
        tLoadGuard = &guard_;
        work();
        tLoadGuard = nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        ended_.notify_all();
    });
}

LoadJob::~LoadJob() {
    guard_.stop(LoadGuard::Stop::Cancelled);
    join();
    if (ahead_ && ahead_->job_ == this) ahead_->job_ = nullptr;
}

LoadAhead::LoadAhead() : outer_(tAhead) {
    tAhead = this;
    if (gAheadWatcher) watch_ = gAheadWatcher(*this);
}

LoadAhead::~LoadAhead() {
    watch_.reset();
    if (job_) job_->ahead_ = nullptr;
    tAhead = outer_;
}

void LoadAhead::Cancel() {
    cancelled_ = true;
    if (job_) job_->cancel();
}

LoadAhead* LoadAhead::Current() { return tAhead; }

void SetLoadAheadWatcher(LoadAheadWatcher watcher) { gAheadWatcher = watcher; }

bool LoadJob::poll() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (done_) return true;
    }
    if (LoadNow() >= deadline_) guard_.stop(LoadGuard::Stop::Deadline);
    return false;
}

bool LoadJob::waitFor(std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(mutex_);
    return ended_.wait_for(lock, most, [this] { return done_; });
}

void LoadJob::join() {
    if (thread_.joinable()) thread_.join();
}

void SetLoadWaiter(LoadWaiter waiter) { gWaiter = waiter; }

void WaitForLoad(LoadJob& job, const std::string& what) {
    if (gWaiter) gWaiter(job, what);
    while (!job.poll()) job.waitFor(kPollEvery);
    job.join();
}

void ReturnFreeMemory() { malloc_trim(0); }

}  // namespace pix
