// Questions put to a file system that may not answer (a network mount that
// hangs, a slow or stuck device): each runs on a thread of its own, and the
// caller waits for the answers until one request to the file system has
// been out for a limit (file_request.h: each request the layer makes is
// timed, not the question): a file system that answers every request, late
// or not, and the program's own work on what it read, are progress however
// long they take, and no verdict rests on the machine's load. A question
// whose request stays out then goes on alone, left, and its answer is
// dropped when it comes; the caller is never joined to it, and the
// program's end does not wait for it (a thread blocked in the kernel cannot
// be stopped, only left behind).
//
// A wait past kShowProgressAfter on the windows' thread shows a progress
// window with Cancel (SetAnswerProgress): Cancel or Escape leaves the
// questions, as unanswered, and their work stops at its next look
// (QuestionLeft) and writes nothing.
//
// A question carries a key (the path it reads): while an earlier question
// with the same key is still open, no second thread is sent to the same
// file; the new one waits for the earlier one to come back, and counts as
// not answered once the earlier one's request has been out for the limit.
// An earlier one already silent, or left, is not waited for: that file
// counts as not answering at once, until its thread comes back.
//
// An answer is known or not known (Known<T>): a look that did not answer is
// never "no", "not there" or "another file", and there is no default to
// fall back on; each caller says what it does when the answer is not known.
//
// The caller is never held while it waits: an answer that does not come
// within a moment (kQuietWait) lets the caller's events run (SetAnswerWait:
// the program with windows lets their repaints and timers run on the
// windows' thread, never user input) until the answers come or the limit
// passes.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_request.h"
#include "platform/paths.h"

namespace pix {

// How long one request to a file system may stay out before the file
// system counts as not answering: a second for the looks no user asked for
// (another container's file at the gate, a timer's look); on a road the
// user started, whose waiting window with Cancel shows, a few seconds (a
// look is two requests of some file systems, and a slow one answers each
// late), and the user's Cancel decides before that.
inline constexpr std::chrono::milliseconds kFileAnswerLimit{1000};
inline constexpr std::chrono::milliseconds kRoadAnswerLimit{5000};
// The limit a wait takes where its caller names none: kRoadAnswerLimit on
// the windows' thread within a user's command where the waiting window
// can be shown, kFileAnswerLimit elsewhere (answers::LimitHere).
inline constexpr std::chrono::milliseconds kLimitOfTheRoad{-1};
// How long a caller sleeps on its questions before its events run: nearly
// every look at a local file answers well within it.
inline constexpr std::chrono::milliseconds kQuietWait{50};
// How long a wait goes on before its progress window comes.
inline constexpr std::chrono::milliseconds kShowProgressAfter{250};

// An answer of a file system: the value when it came in time, else not
// known. It does not convert to bool or to its value: a caller asks
// IsKnown() and decides for each case.
template <class T>
class Known {
public:
    Known() = default;
    explicit Known(T value) : value_(std::move(value)) {}
    static Known NotKnown() { return Known(); }

    bool IsKnown() const { return value_.has_value(); }
    // Only for an answer that is known (std::bad_optional_access else).
    const T& Value() const& { return value_.value(); }
    T& Value() & { return value_.value(); }
    T&& Value() && { return std::move(value_.value()); }

private:
    std::optional<T> value_;
};

// Lets the caller's events run for a moment, without blocking: true when it
// did (on a thread that runs events), false elsewhere.
using AnswerWait = std::function<bool()>;
// Installed by the program with windows (platform/qt); none: callers sleep.
void SetAnswerWait(AnswerWait wait);
// The user's command under way on this thread (0: none), installed by the
// program with windows; a wait that went unanswered is one per command.
using RoadOf = std::function<uint64_t()>;
void SetRoadOf(RoadOf road);

// Shows a progress window over the windows, naming `path` (may be empty),
// while `over` is false (it is called every few milliseconds on the
// windows' thread): true when the user cancelled, false when the wait was
// over, none when no window can be shown here (a thread without windows).
// Installed by the program with windows; none: the caller just waits.
using AnswerProgress =
    std::function<std::optional<bool>(const std::string& path, const std::function<bool()>& over)>;
void SetAnswerProgress(AnswerProgress progress);

namespace answers {

// Keys of questions still open, shared by every caller.
class OpenKeys {
public:
    // Marks `key` open when no earlier question with it is open; false
    // (nothing marked) otherwise. `clock` is the clock of the question that
    // takes it (none: a question not timed, never silent).
    bool TryTake(const std::string& key, std::shared_ptr<QuestionClock> clock = nullptr);
    // Whether a question open now on `key` was left, or has had a request
    // out for `limit`: that file is silent, and is not asked again until the
    // question comes back.
    bool Silent(const std::string& key, std::chrono::milliseconds limit);
    // Whether a question with `key` has been open since before `time` (one
    // left behind: its file system did not answer it in its own time).
    bool OpenSince(const std::string& key, std::chrono::steady_clock::time_point time);
    // Waits until one of `keys` is no longer open, or the deadline comes;
    // false at the deadline.
    bool WaitForAny(const std::vector<std::string>& keys, std::chrono::steady_clock::time_point deadline);
    void Give(const std::string& key);
    // Whether a question with `key` is open now.
    bool IsOpen(const std::string& key);

private:
    bool OpenLocked(const std::string& key) const;
    struct Open {
        std::string key;
        std::chrono::steady_clock::time_point since;
        std::shared_ptr<QuestionClock> clock;
    };
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Open> open_;
};

// The program's one set (never destroyed: threads left behind still give
// their keys back while the program ends).
OpenKeys& Keys();

// Lets the caller's events run once (SetAnswerWait); false when none ran.
bool LetEventsRun();
// Whether this thread is running events while it waits for an answer (a
// command is under way: nothing may start another in its middle).
bool WaitingForAnswer();
// Runs the installed progress window while `over` is false; false when
// none could be shown (then nothing ran), else true, with `cancelled`.
bool RunProgress(const std::string& path, const std::function<bool()>& over, bool& cancelled);
// Whether the user cancelled the last wait for answers on this thread.
bool UserLeft();
void SetUserLeft(bool left);
// The path a key names (its part from the first '/'; empty when none).
std::string PathOfKey(const std::string& key);
// The user's command under way on this thread (SetRoadOf; 0: none).
uint64_t RoadNow();
// The limit a wait takes here for `limit` (kLimitOfTheRoad: the road's own).
std::chrono::milliseconds LimitHere(std::chrono::milliseconds limit);
// The limit of the last wait on this thread that went on without an answer
// (the file system's silence), and its words: "a second", "5 seconds".
std::chrono::milliseconds LastSilentLimit();
void NoteSilentLimit(std::chrono::milliseconds limit);
std::string LimitWords(std::chrono::milliseconds limit);
// "did not answer within a second" (or the seconds of the last silent wait).
std::string DidNotAnswerWithin();
// Whether the user left the last wait on this thread while a request of
// it was out (the file had not answered), or while the program worked on
// what the file had answered.
bool LeftBeforeTheAnswer();
void SetLeftBeforeTheAnswer(bool before);
// Leaves the wait on the user's road under way on this thread, as its
// Cancel does (Escape in any of the program's windows while the road
// waits): false when no wait of a user's road is under way.
bool LeaveTheRoadsWait();
// How often the user asked to leave a road's wait on this thread (a wait
// compares it at its start and on each turn).
uint64_t LeaveAsked();
// Whether a wait on a user's road is under way on this thread.
bool RoadWaitUnderWay();
void SetRoadWaitUnderWay(int delta);
// Whether the waiting window was shown on the user's command under way
// (the road): a later wait of the same road shows it at once.
bool ShownOnThisRoad();
void NoteShownOnThisRoad();
// One wait per road: once a question of the user's command (the road it
// is on, SetRoadOf) went unanswered, a later question of the same command
// about the same file or folder, or about anything within that folder, is
// not asked: it is not known at once, and the command says so without a
// second wait. Outside a command (road 0) every question is asked.
bool SilentOnThisRoad(const std::string& key);
void NoteSilentOnThisRoad(const std::string& key);

}  // namespace answers

// One question: the key it reads (a path) and the work.
template <class T>
struct FileQuestion {
    std::string key;
    std::function<T()> ask;
};

// The answers of `questions`, in order: each one that came before one of
// its requests to the file system was out for `limit`, not known for the
// others (and for all that were still out when the user cancelled).
template <class T>
std::vector<Known<T>> AnswersWithin(std::vector<FileQuestion<T>> questions,
                                    std::chrono::milliseconds limit = kLimitOfTheRoad) {
    using Clock = std::chrono::steady_clock;
    limit = answers::LimitHere(limit);
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        std::vector<std::optional<T>> answers;
        std::vector<bool> out;  // started and not come back
        size_t pending = 0;
    };
    const auto begun = Clock::now();
    auto shared = std::make_shared<Shared>();
    shared->answers.resize(questions.size());
    shared->out.resize(questions.size());
    std::vector<std::shared_ptr<answers::QuestionClock>> clocks(questions.size());
    std::vector<bool> dropped(questions.size());  // not waited for: silent or left
    std::vector<std::optional<answers::QuestionWatch>> watches(questions.size());
    answers::SetUserLeft(false);
    answers::SetLeftBeforeTheAnswer(false);
    // Escape in any of the program's windows leaves a wait of the user's
    // road, from its start (the waiting window need not have the keyboard).
    const bool onRoad = answers::RoadNow() != 0;
    const uint64_t leaveAsked = answers::LeaveAsked();
    struct RoadWait {
        bool on;
        explicit RoadWait(bool o) : on(o) {
            if (on) answers::SetRoadWaitUnderWay(1);
        }
        ~RoadWait() {
            if (on) answers::SetRoadWaitUnderWay(-1);
        }
    } roadWait(onRoad);
    // Once the road showed its waiting window, a later wait of it shows
    // it again after a moment, not after the quiet time: one waiting
    // window for the whole road.
    const auto showAfter = onRoad && answers::ShownOnThisRoad() ? kQuietWait : kShowProgressAfter;
    const auto start = [&](size_t i) {
        watches[i].emplace(*clocks[i]);
        {
            std::lock_guard lock(shared->m);
            ++shared->pending;
            shared->out[i] = true;
        }
        try {
            std::thread([shared, i, clock = clocks[i], key = questions[i].key, ask = std::move(questions[i].ask)] {
                std::optional<T> answer;
                {
                    answers::AnsweringQuestion answering(clock.get());
                    answer = ask();
                }
                answers::Keys().Give(key);
                std::lock_guard lock(shared->m);
                shared->answers[i] = std::move(answer);
                shared->out[i] = false;
                --shared->pending;
                shared->cv.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: that question is not answered.
            answers::Keys().Give(questions[i].key);
            std::lock_guard lock(shared->m);
            shared->out[i] = false;
            --shared->pending;
        }
    };
    // Every file that is free is asked at once; one where an earlier
    // question still waits is asked only once that one came back.
    std::vector<size_t> waiting;
    for (size_t i = 0; i < questions.size(); ++i) {
        clocks[i] = std::make_shared<answers::QuestionClock>();
        if (answers::Keys().Silent(questions[i].key, limit) || answers::SilentOnThisRoad(questions[i].key))
            dropped[i] = true;
        else if (answers::Keys().TryTake(questions[i].key, clocks[i]))
            start(i);
        else
            waiting.push_back(i);
    }
    // Whether the wait is over: every question came back, or what is still
    // out has had a request out for the limit.
    bool cancelled = false;
    const auto over = [&]() -> bool {
        if (onRoad && answers::LeaveAsked() != leaveAsked) {
            cancelled = true;
            return true;
        }
        if (!waiting.empty()) {
            std::vector<size_t> still;
            for (size_t i : waiting) {
                if (answers::Keys().TryTake(questions[i].key, clocks[i]))
                    start(i);
                else if (answers::Keys().Silent(questions[i].key, limit))
                    dropped[i] = true;
                else
                    still.push_back(i);
            }
            waiting = std::move(still);
        }
        if (!waiting.empty()) return false;
        const int64_t now = answers::QuestionClock::Now();
        std::lock_guard lock(shared->m);
        for (size_t i = 0; i < questions.size(); ++i)
            if (shared->out[i] && !dropped[i] && !watches[i]->Silent(limit, now)) return false;
        return true;
    };
    // Sleeps on the answers in short slices; after the first moment the
    // caller's events run between them, and after a while the progress
    // window comes.
    for (;;) {
        if (over()) break;
        const auto now = Clock::now();
        if (now - begun >= showAfter) {
            std::string path;
            for (size_t i = 0; i < questions.size() && path.empty(); ++i) path = answers::PathOfKey(questions[i].key);
            bool userLeft = false;
            if (answers::RunProgress(path, over, userLeft)) {
                cancelled = cancelled || userLeft;
                if (onRoad) answers::NoteShownOnThisRoad();
                break;
            }
        }
        if (now - begun >= kQuietWait) answers::LetEventsRun();
        const auto slice = Clock::now() + std::chrono::milliseconds(waiting.empty() ? 10 : 5);
        std::unique_lock lock(shared->m);
        shared->cv.wait_until(lock, slice, [&] { return waiting.empty() && shared->pending == 0; });
    }
    answers::SetUserLeft(cancelled);
    // A copy: the threads still out may write their answers later. Those
    // are left: their work stops and writes nothing.
    std::vector<Known<T>> out;
    std::lock_guard lock(shared->m);
    bool silent = false, before = false;
    for (size_t i = 0; i < questions.size(); ++i) {
        const std::optional<T>& a = shared->answers[i];
        if (!a && !cancelled) {
            answers::NoteSilentOnThisRoad(questions[i].key);
            silent = true;
        }
        // Left while its file had not answered: a request out, or the
        // question not yet asked (an earlier one holds its file).
        if (!a && cancelled &&
            (!shared->out[i] || dropped[i] || clocks[i]->outSince.load(std::memory_order_acquire) != 0))
            before = true;
        if (!a && clocks[i]) {
            if (!cancelled) clocks[i]->silent.store(true, std::memory_order_relaxed);
            clocks[i]->left.store(true, std::memory_order_relaxed);
        }
        out.push_back(a ? Known<T>(*a) : Known<T>::NotKnown());
    }
    if (silent) answers::NoteSilentLimit(limit);
    answers::SetLeftBeforeTheAnswer(before);
    return out;
}

// One question alone.
template <class T>
Known<T> AnswerWithin(FileQuestion<T> question, std::chrono::milliseconds limit = kLimitOfTheRoad) {
    std::vector<FileQuestion<T>> one;
    one.push_back(std::move(question));
    return std::move(AnswersWithin<T>(std::move(one), limit).front());
}

// The device and inode of each of `paths` (links followed), each asked on a
// thread of its own within `limit`: not known for a path that did not
// answer, `identified` false for one that answered that it is not there or
// that it cannot tell (`error` says which, as PathLook's does).
struct FileIdentity {
    bool identified = false;
    uint64_t device = 0, inode = 0;
    int error = 0;
    bool CannotTell() const { return !identified && PresenceAfter(error) == Presence::CannotTell; }
};
std::vector<Known<FileIdentity>> IdentifyFilesWithin(const std::vector<std::string>& paths,
                                                      std::chrono::milliseconds limit = kLimitOfTheRoad);

// Whether `held` (a file the program holds, such as a container's) and
// `other` are the same file (pix::IsSameFile; two equal names are the same
// file without a look), asked within `limit`. A file system that does not
// answer in time gives NoAnswer, which is neither "the same file" nor
// "another file".
enum class SameFileAnswer : int8_t { Same, Other, NoAnswer };
SameFileAnswer SameFileWithin(const std::string& held, const std::string& other,
                              std::chrono::milliseconds limit = kLimitOfTheRoad);
// The same for each of `held` against one `other`, all asked at once under
// one limit (a file that does not answer holds up no other).
std::vector<SameFileAnswer> SameFilesWithin(const std::vector<std::string>& held, const std::string& other,
                                            std::chrono::milliseconds limit = kLimitOfTheRoad);

// The entries of a folder, as one look within `limit` found them. Whether
// an entry is a folder comes from the listing itself, so a folder where
// another file system is mounted (which may not answer) is listed without
// a look into it; a link is followed (one that leads nowhere is Other), and
// one whose target did not answer within the limit, or whose look cannot
// tell what it leads to, is left out.
struct FolderEntry {
    enum class Kind : uint8_t { File, Folder, Other };
    std::string name;
    Kind kind = Kind::Other;
};
struct FolderListing {
    // False when the folder answered that it cannot be listed (gone, not a
    // folder, no right to read it, a failing disk: `error` says why).
    bool listed = false;
    int error = 0;
    // Without "." and "..", in the order read; at most `most` of them.
    std::vector<FolderEntry> entries;
};
Known<FolderListing> ListFolderWithin(const std::string& folder, size_t most = 100000,
                                      std::chrono::milliseconds limit = kLimitOfTheRoad);

// The look at `path` (links followed: LookAtPath), within `limit`.
Known<PathLook> LookWithin(const std::string& path, std::chrono::milliseconds limit = kLimitOfTheRoad);

// The words of a box about a file or folder that did not answer: the name,
// an empty line, "The file did not answer within a second." (or, when the
// user cancelled the wait, "Canceled before the file answered.")
std::string FileDidNotAnswer(const std::string& path);
std::string FolderDidNotAnswer(const std::string& folder);

// The listing of a folder a browser goes into, within `limit`: not known
// when it did not answer; none (nullopt) when the path is no folder. A
// folder that cannot be read is listed empty: it is gone into all the same
// and shows nothing (its listing's `error` says why). A path whose look
// cannot tell whether it is a folder is gone into the same way.
Known<std::optional<FolderListing>> FolderToGoInto(const std::string& folder,
                                                   std::chrono::milliseconds limit = kLimitOfTheRoad);

}  // namespace pix
