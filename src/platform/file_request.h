// The clock of a question put to a file system (see answer_within.h): the
// thread that answers a question notes, around each request it makes of the
// file system (an open, a look, a read, a listing, a write), that a request
// is out and since when. The one who waits for the answer calls the
// question silent only when one request has been out for the whole limit:
// a file system that answers every request, however slowly, and the
// program's own work between requests, are progress. A flush is given ten
// limits: it waits for the device to write, behind the machine's other
// writes.
//
// A thread that is blocked where no request was noted (a call outside the
// layer) does no work either: a question whose thread has neither used the
// processor nor had a request answered for the limit, with none out, is
// silent too; one whose thread has not yet started, or is ready and waits
// for a processor, is not (that is the machine's load).
//
// A question can also be left (the user cancelled, or it went silent): its
// work then stops at its next look at QuestionLeft(), and whatever it would
// still write is not written.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace pix::answers {

struct QuestionClock {
    // When the request out now was made (steady clock, ns); 0: none is out.
    std::atomic<int64_t> outSince{0};
    // Whether that request is a flush: it waits for the device to write what
    // the system holds of the file, which takes as long as the machine's
    // other writes make it, so it is given kFlushLimits limits.
    std::atomic<bool> flushing{false};
    static constexpr int kFlushLimits = 10;
    // Set once the one who asked no longer waits for the answer; `silent`
    // too when that was for the file system's silence (not the user's Cancel).
    std::atomic<bool> left{false};
    std::atomic<bool> silent{false};
    // Requests made so far (for tests and figures).
    std::atomic<int64_t> requests{0};
    // The processor clock of the thread that answers (set once it runs).
    std::atomic<bool> running{false};
    clockid_t cpu{};
    pid_t tid = 0;  // the kernel's id of that thread (set with `running`)

    static int64_t Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // Whether a request has been out for `limit` or longer at `now`.
    bool SilentFor(std::chrono::milliseconds limit, int64_t now) const {
        const int64_t since = outSince.load(std::memory_order_acquire);
        const int64_t allowed = std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count() *
                                (flushing.load(std::memory_order_acquire) ? kFlushLimits : 1);
        return since != 0 && now - since >= allowed;
    }
};

// The question this thread answers (none on a thread that answers none).
extern constinit thread_local QuestionClock* tQuestion;
extern constinit thread_local int tRequestDepth;

// One request to the file system, out for the life of the object (the
// outermost of nested ones counts).
class RequestOut {
public:
    // `flush`: the request is a flush (fsync, syncfs).
    explicit RequestOut(bool flush = false) noexcept : clock_(tQuestion) {
        if (clock_ && tRequestDepth++ == 0) {
            clock_->requests.fetch_add(1, std::memory_order_relaxed);
            clock_->flushing.store(flush, std::memory_order_release);
            clock_->outSince.store(QuestionClock::Now(), std::memory_order_release);
        }
    }
    ~RequestOut() {
        if (clock_ && --tRequestDepth == 0) clock_->outSince.store(0, std::memory_order_release);
    }
    RequestOut(const RequestOut&) = delete;
    RequestOut& operator=(const RequestOut&) = delete;

private:
    QuestionClock* clock_;
};

// Whether thread `tid` of this process is ready to run (its state in
// /proc is R): it works, or waits for a processor, and waits for no file
// system.
inline bool WaitsForAProcessor(pid_t tid) {
    if (tid <= 0) return false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(tid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    // "tid (name) S ...": the state follows the last ')'.
    const char* end = std::strrchr(text, ')');
    return end && end[1] == ' ' && end[2] == 'R';
}

// What the one who waits sees of a question: silent once a request has been
// out for the limit, or once, with none out, its thread has neither worked
// nor had a request answered for the limit. Asked only while the question's
// thread is still out (its processor clock is read).
class QuestionWatch {
public:
    explicit QuestionWatch(const QuestionClock& clock) : clock_(clock), progress_(QuestionClock::Now()) {}
    bool Silent(std::chrono::milliseconds limit, int64_t now) {
        if (clock_.SilentFor(limit, now)) return true;
        const int64_t requests = clock_.requests.load(std::memory_order_relaxed);
        int64_t cpu = cpu_;
        const bool running = clock_.running.load(std::memory_order_acquire);
        if (running) {
            timespec t{};
            if (clock_gettime(clock_.cpu, &t) == 0) cpu = int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
        }
        // A thread not yet started, or one that waits for a processor, waits
        // for the machine, not for a file system: that is never silence.
        if (!running || requests != requests_ || cpu != cpu_ || clock_.outSince.load(std::memory_order_acquire) != 0 ||
            WaitsForAProcessor(clock_.tid)) {
            requests_ = requests;
            cpu_ = cpu;
            progress_ = now;
            return false;
        }
        return now - progress_ >= std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count();
    }

private:
    const QuestionClock& clock_;
    int64_t progress_;
    int64_t requests_ = 0, cpu_ = -1;
};

// True once the question this thread answers was left: its work stops and
// writes nothing more.
inline bool QuestionLeft() {
    const QuestionClock* q = tQuestion;
    return q && q->left.load(std::memory_order_relaxed);
}

// The thread answers `clock`'s question for the life of the object.
class AnsweringQuestion {
public:
    explicit AnsweringQuestion(QuestionClock* clock) noexcept : outer_(tQuestion) {
        tQuestion = clock;
        if (clock && pthread_getcpuclockid(pthread_self(), &clock->cpu) == 0) {
            clock->tid = static_cast<pid_t>(::gettid());
            clock->running.store(true, std::memory_order_release);
        }
    }
    ~AnsweringQuestion() { tQuestion = outer_; }
    AnsweringQuestion(const AnsweringQuestion&) = delete;
    AnsweringQuestion& operator=(const AnsweringQuestion&) = delete;

private:
    QuestionClock* outer_;
};

}  // namespace pix::answers
