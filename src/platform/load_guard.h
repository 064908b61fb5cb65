// One load of an outside file run on a worker thread, under one work budget
// and one memory budget for the whole of it, and a far deadline.
//
// The window that asks for the load never runs it: a LoadJob starts the work
// on a thread of its own and the caller waits for it through the installed
// LoadWaiter (the program shows a progress window with Cancel; without one
// the caller just waits).
//
// Whether a file loads is decided by what it costs, never by the machine:
// every phase of the load counts the work it does (CountLoadWork, in the
// device's work units, see platform/gdi_work.h) and the memory it is about
// to take (LoadCharge), and the load stops once either passes its budget.
// Both are the same on every machine and every run. The deadline, on the
// LoadClock, is only a far safety net that the waiter's polls enforce.
//
// A thread cannot be killed, so the work stops itself: the loops that could
// run long (the device's, the players' record loops, the text outlines, the
// parsing of point lists) count their work as they go and give up once the
// load is stopped, for whatever reason (its budgets, Cancel, the deadline).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/file_request.h"

namespace pix {

// The phases of a load whose work is counted: reading the file and walking
// its records; reading and mapping the points of records; laying out text
// and making glyph outlines; drawing (the device's work meter); copying
// (the figures of records, the picture and its colour count).
enum class LoadPhase : int { Reading, Points, Text, Drawing, Copying };
constexpr int kLoadPhases = 5;

class LoadGuard {
public:
    enum class Stop : int { No, Cancelled, Deadline, Memory, Work };
    // `outer`, when given, is the guard of the load this one counts a part
    // of aside (see LoadAside): its stop is this guard's stop too.
    explicit LoadGuard(int64_t memoryBudget, int64_t workBudget = INT64_MAX, const LoadGuard* outer = nullptr);

    // Stops the load (from any thread); the first reason stays.
    void stop(Stop why) {
        int expected = static_cast<int>(Stop::No);
        stop_.compare_exchange_strong(expected, static_cast<int>(why), std::memory_order_relaxed);
    }
    Stop stopped() const {
        const Stop own = static_cast<Stop>(stop_.load(std::memory_order_relaxed));
        return own == Stop::No && outer_ ? outer_->stopped() : own;
    }
    // The stop of this guard's own budgets (No when only the outer load stopped).
    Stop ownStop() const { return static_cast<Stop>(stop_.load(std::memory_order_relaxed)); }

    // Takes `bytes` of the budget for memory about to be allocated; false,
    // and the load stops, when the budget would be passed.
    bool charge(int64_t bytes);
    // Takes `bytes` unless the budget would be passed (the load then stops);
    // true when they were taken, stopped or not.
    bool hold(int64_t bytes);
    void release(int64_t bytes) { held_.fetch_sub(bytes, std::memory_order_relaxed); }
    int64_t held() const { return held_.load(std::memory_order_relaxed); }
    int64_t peak() const { return peak_.load(std::memory_order_relaxed); }
    int64_t budget() const { return budget_; }

    // Counts `units` of work done in `phase` by the load's thread; the load
    // stops once the work passes its budget. False once the load is stopped,
    // for this or any other reason.
    bool spend(LoadPhase phase, int64_t units);
    int64_t work() const { return work_.load(std::memory_order_relaxed); }
    int64_t workBudget() const { return workBudget_; }
    int64_t workIn(LoadPhase phase) const { return phaseWork_[Index(phase)].load(std::memory_order_relaxed); }
    // The work counted before `phase` first counted any (-1: it never did).
    int64_t phaseStart(LoadPhase phase) const { return phaseStart_[Index(phase)].load(std::memory_order_relaxed); }
    // The work counted when the load's thread first saw its stop, and the
    // phase it was counting then (-1 and Reading while it runs on).
    int64_t workAtStop() const { return workAtStop_.load(std::memory_order_relaxed); }
    LoadPhase phaseAtStop() const { return static_cast<LoadPhase>(phaseAtStop_.load(std::memory_order_relaxed)); }

    // How far the work has come, in thousandths (the worker sets it).
    void setProgress(int32_t perMille) { progress_.store(perMille, std::memory_order_relaxed); }
    int32_t progress() const { return progress_.load(std::memory_order_relaxed); }

private:
    static size_t Index(LoadPhase phase) { return static_cast<size_t>(phase); }
    std::atomic<int> stop_{static_cast<int>(Stop::No)};
    std::atomic<int64_t> held_{0}, peak_{0};
    std::atomic<int32_t> progress_{0};
    int64_t budget_;
    // The work: written by the load's thread only, read by any.
    std::atomic<int64_t> work_{0}, workAtStop_{-1};
    std::atomic<int> phaseAtStop_{0};
    std::atomic<int64_t> phaseWork_[kLoadPhases] = {}, phaseStart_[kLoadPhases];
    int64_t workBudget_;
    const LoadGuard* outer_;
};

// The guard of the load this thread runs, or null.
extern constinit thread_local LoadGuard* tLoadGuard;

// True once the load this thread runs is stopped, or once the question
// this thread answers for a file system was left (the user cancelled its
// wait, or it went silent): every loop that looks here stops for both.
inline bool LoadStopped() {
    const LoadGuard* g = tLoadGuard;
    return (g && g->stopped() != LoadGuard::Stop::No) || answers::QuestionLeft();
}

// Counts work this thread does for its load (see LoadGuard::spend); false
// once the load is stopped, or the question this thread answers was left.
// Without a load on this thread nothing is counted, and the answer is true
// while its question stands.
inline bool CountLoadWork(LoadPhase phase, int64_t units) {
    if (answers::QuestionLeft()) return false;
    LoadGuard* g = tLoadGuard;
    return !g || g->spend(phase, units);
}

// Memory charged to this thread's load for as long as the charge lives;
// ok() is false once the load had no room for it (or is stopped). Taking
// memory is work too (the pages are made and filled): each charge counts
// kMemoryKiB units a KiB in its phase. Without a load on this thread every
// charge is granted.
class LoadCharge {
public:
    explicit LoadCharge(LoadPhase phase, int64_t bytes = 0);
    ~LoadCharge();
    LoadCharge(const LoadCharge&) = delete;
    LoadCharge& operator=(const LoadCharge&) = delete;
    bool ok() const { return ok_; }
    // Charges `bytes` more; false once the load had no room for them.
    bool add(int64_t bytes);

    // The work of taking a KiB of memory.
    static constexpr int64_t kMemoryKiB = 256;

private:
    LoadGuard* guard_;
    LoadPhase phase_;
    int64_t bytes_ = 0;
    bool ok_ = true;
};

// Work that a load does for the screen it shows its picture on rather than
// to decide the file (the picture drawn again at the size it is shown,
// copied, its colours counted): it follows the screen, so it is counted
// aside, not as the load's work, and no verdict on the file rests on it.
// For its life the aside installs a guard of its own on this thread, with
// its own budgets; the load's stop (Cancel, the deadline) stops it too,
// while a stop of its own budgets stops the aside alone.
class LoadAside {
public:
    LoadAside(int64_t memoryBudget, int64_t workBudget);
    ~LoadAside();
    LoadAside(const LoadAside&) = delete;
    LoadAside& operator=(const LoadAside&) = delete;
    LoadGuard& guard() { return guard_; }

private:
    LoadGuard* outer_;
    LoadGuard guard_;
};

// Reports how far this thread's load has come (done of total).
void ReportLoadProgress(uint64_t done, uint64_t total);

// The clock the deadlines are read on (the steady clock, unless replaced).
using LoadClock = std::chrono::steady_clock::time_point (*)();
void SetLoadClock(LoadClock clock);  // null: the steady clock
std::chrono::steady_clock::time_point LoadNow();

class LoadAhead;

// A load running on a worker thread. The work runs with the guard installed
// on its thread; the job stops it at the deadline when polled, and waits for
// it to end when it goes. Memory the work frees and takes again is reused,
// never mapped and faulted in anew at each free (see load_guard.cpp); a
// caller gives back what a refused load took with ReturnFreeMemory.
class LoadJob {
public:
    LoadJob(std::chrono::milliseconds deadline, int64_t memoryBudget, int64_t workBudget, std::function<void()> work);
    ~LoadJob();
    LoadJob(const LoadJob&) = delete;
    LoadJob& operator=(const LoadJob&) = delete;

    // Stops the load once the deadline has passed (the safety net); true
    // when the work ended.
    bool poll();
    // Waits up to `most` for the work to end; true when it did.
    bool waitFor(std::chrono::milliseconds most);
    // Stops the load for the user (Cancel).
    void cancel() { guard_.stop(LoadGuard::Stop::Cancelled); }
    LoadGuard& guard() { return guard_; }
    // Blocks until the work ended.
    void join();

private:
    friend class LoadAhead;
    LoadGuard guard_;
    // The load the user asked for that this job is, if any (its Cancel
    // stops this job).
    LoadAhead* ahead_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// A load the user has asked for, from the key that asks for it (the Enter
// or the click that closes an Open dialog) to the end of the load: the
// command that opens a file holds one for its whole course, made before it
// shows its dialog. A Cancel meanwhile stops the load whenever it comes:
// before the load has started (the job the command then makes starts
// stopped, so nothing is drawn and no box comes) or while it runs. The
// program installs what takes the user's Cancel (Escape in any window) for
// as long as the load is ahead (SetLoadAheadWatcher).
class LoadAhead {
public:
    LoadAhead();
    ~LoadAhead();
    LoadAhead(const LoadAhead&) = delete;
    LoadAhead& operator=(const LoadAhead&) = delete;

    // The user's choice is made (the dialog answered a file): the load is
    // to come, and every Cancel from now on is its own.
    void Choose() { chosen_ = true; }
    bool Chosen() const { return chosen_; }
    // Cancels the load: the job running now, or the one still to come.
    void Cancel();
    bool Cancelled() const { return cancelled_; }

    // The load ahead of the calling thread (the innermost), or null.
    static LoadAhead* Current();

private:
    friend class LoadJob;
    bool chosen_ = false, cancelled_ = false;
    LoadJob* job_ = nullptr;
    LoadAhead* outer_ = nullptr;
    std::shared_ptr<void> watch_;
};

// What the program does while a load is ahead: the watcher starts taking
// the user's Cancel for `ahead`, and stops once the handle it answers goes.
using LoadAheadWatcher = std::shared_ptr<void> (*)(LoadAhead& ahead);
void SetLoadAheadWatcher(LoadAheadWatcher watcher);

// How the calling thread waits for a job: the program installs one that keeps
// its windows running and offers Cancel. It returns once the job ended.
using LoadWaiter = void (*)(LoadJob& job, const std::string& what);
void SetLoadWaiter(LoadWaiter waiter);
// Waits for `job` with the installed waiter, or by polling it.
void WaitForLoad(LoadJob& job, const std::string& what);

// Gives back to the system the free memory the allocator still holds, in
// every arena (the worker threads' too), after a load that took much and let
// it go.
void ReturnFreeMemory();

}  // namespace pix
