/*
 * Keeps the state the waits of AnswersWithin need between calls, and builds the looks at files on
 * those waits. Open keys live in one locked set shared by the threads; the user's Cancel, the last
 * silent limit and the silent paths are thread_local, so they speak of the asking thread's own
 * waits. The looks copy their paths into closures, since a question left behind may run on after
 * its caller returned. FileDidNotAnswer and FolderDidNotAnswer read the per-thread marks, so call
 * them on the same thread before another wait resets these.
 */
#include "platform/answer_within.h"

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/file_calls.h"
#include "platform/paths.h"

namespace pix::answers {

namespace {
// A count, not a flag: an event run by one wait may start another wait, and the inner one's end
// must not clear the outer one's mark.
thread_local int tWaitDepth = 0;
}  // namespace

constinit thread_local QuestionClock* tQuestion = nullptr;
constinit thread_local int tRequestDepth = 0;

namespace {

RoadOf& TheRoad() {
    static RoadOf road;
    return road;
}

// The files and folders that went unanswered on this thread's command.
struct SilentRoad {
    // The command `paths` belongs to; they stop counting as soon as RoadNow gives another number.
    uint64_t road = 0;
    std::vector<std::string> paths;
};
thread_local SilentRoad tSilentRoad;

thread_local std::chrono::milliseconds tSilentLimit = kFileAnswerLimit;
thread_local bool tLeftBefore = false;
// Only grows. A wait on a road notes it at its start and ends once it differs, so one request ends
// the nested road waits of this thread together and nothing has to be reset.
thread_local uint64_t tLeaveAsked = 0;
thread_local int tRoadWaits = 0;
thread_local uint64_t tShownRoad = 0;

}  // namespace

uint64_t RoadNow() { return TheRoad() ? TheRoad()() : 0; }

std::chrono::milliseconds LastSilentLimit() { return tSilentLimit; }
void NoteSilentLimit(std::chrono::milliseconds limit) { tSilentLimit = limit; }

std::string LimitWords(std::chrono::milliseconds limit) {
    if (limit <= kFileAnswerLimit) return "a second";
    // Rounds to the nearest second: 5000 ms gives 5500 / 1000 = 5, and 2600 ms gives 3100 / 1000 =
    // 3.
    return std::to_string((limit.count() + 500) / 1000) + " seconds";
}

std::string DidNotAnswerWithin() { return "did not answer within " + LimitWords(LastSilentLimit()); }

bool LeftBeforeTheAnswer() { return tLeftBefore; }
void SetLeftBeforeTheAnswer(bool before) { tLeftBefore = before; }

bool LeaveTheRoadsWait() {
    if (tRoadWaits <= 0) return false;
    ++tLeaveAsked;
    return true;
}
uint64_t LeaveAsked() { return tLeaveAsked; }
bool RoadWaitUnderWay() { return tRoadWaits > 0; }
void SetRoadWaitUnderWay(int delta) { tRoadWaits += delta; }

bool ShownOnThisRoad() {
    const uint64_t road = RoadNow();
    // Zero is both "no command" and the starting value of tShownRoad; without the first test the
    // two would match outside a command.
    return road != 0 && tShownRoad == road;
}
void NoteShownOnThisRoad() { tShownRoad = RoadNow(); }

// The character after the matched prefix decides: a silent "/mnt/a" covers "/mnt/a/x" but not
// "/mnt/ab". A silent path that itself ends in a slash, such as "/", needs no further one.
bool SilentOnThisRoad(const std::string& key) {
    const uint64_t road = RoadNow();
    if (road == 0 || tSilentRoad.road != road) return false;
    const std::string path = PathOfKey(key);
    if (path.empty()) return false;
    // The same file or folder, or one within a folder that did not answer.
    for (const std::string& silent : tSilentRoad.paths)
        if (path == silent || (path.size() > silent.size() && path.compare(0, silent.size(), silent) == 0 &&
                               (silent.back() == '/' || path[silent.size()] == '/')))
            return true;
    return false;
}

void NoteSilentOnThisRoad(const std::string& key) {
    const uint64_t road = RoadNow();
    if (road == 0) return;
    const std::string path = PathOfKey(key);
    // An empty path must not be stored: SilentOnThisRoad takes the last character of each stored
    // one.
    if (path.empty()) return;
    if (tSilentRoad.road != road) tSilentRoad = SilentRoad{road, {}};
    if (std::find(tSilentRoad.paths.begin(), tSilentRoad.paths.end(), path) == tSilentRoad.paths.end())
        tSilentRoad.paths.push_back(path);
}

// "listing of /a/b" and "identity of /a/b" are different keys in OpenKeys but name the same path
// here, so silence met by one kind of question counts for the other on the same road.
std::string PathOfKey(const std::string& key) {
    const size_t slash = key.find('/');
    return slash == std::string::npos ? std::string() : key.substr(slash);
}


// The caller must hold m_. It is not locked here because std::mutex is not recursive and the
// callers already hold it.
bool OpenKeys::OpenLocked(const std::string& key) const {
    return std::any_of(open_.begin(), open_.end(), [&](const Open& k) { return k.key == key; });
}

// The test and the mark happen under one lock, so two threads cannot both take the key, and the
// set holds at most one entry for it.
bool OpenKeys::TryTake(const std::string& key, std::shared_ptr<QuestionClock> clock) {
    std::lock_guard lock(m_);
    if (OpenLocked(key)) return false;
    open_.push_back({key, std::chrono::steady_clock::now(), std::move(clock)});
    return true;
}

bool OpenKeys::Silent(const std::string& key, std::chrono::milliseconds limit) {
    const int64_t now = QuestionClock::Now();
    std::lock_guard lock(m_);
    // A question left (silent in any way, or by the user) still holds its
    // own file, as one whose request has been out for the limit does.
    return std::any_of(open_.begin(), open_.end(), [&](const Open& k) {
        return k.key == key && k.clock &&
               (k.clock->SilentFor(limit, now) || k.clock->silent.load(std::memory_order_relaxed) ||
                k.clock->left.load(std::memory_order_relaxed));
    });
}

bool OpenKeys::OpenSince(const std::string& key, std::chrono::steady_clock::time_point time) {
    std::lock_guard lock(m_);
    return std::any_of(open_.begin(), open_.end(), [&](const Open& k) { return k.key == key && k.since < time; });
}

// True does not reserve the key: another thread may take it first, so the caller still needs
// TryTake. With no keys the test cannot succeed, and the call sleeps until the deadline.
bool OpenKeys::WaitForAny(const std::vector<std::string>& keys, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_);
    return cv_.wait_until(lock, deadline, [&] {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return !OpenLocked(k); });
    });
}

void OpenKeys::Give(const std::string& key) {
    {
        std::lock_guard lock(m_);
        if (auto at = std::find_if(open_.begin(), open_.end(), [&](const Open& k) { return k.key == key; });
            at != open_.end())
            open_.erase(at);
    }
    // Wakes all waiters, since each may wait for other keys; waking just one could pick a thread
    // this key does not concern.
    cv_.notify_all();
}

bool OpenKeys::IsOpen(const std::string& key) {
    std::lock_guard lock(m_);
    return OpenLocked(key);
}

namespace {
AnswerWait& TheWait() {
    static AnswerWait wait;
    return wait;
}
AnswerProgress& TheProgress() {
    static AnswerProgress progress;
    return progress;
}
thread_local bool tUserLeft = false;
thread_local bool tInProgress = false;
}  // namespace

bool UserLeft() { return tUserLeft; }
void SetUserLeft(bool left) { tUserLeft = left; }

// A limit the caller names passes unchanged. For kLimitOfTheRoad, a command under way and an
// installed progress hook together give 5000 ms; with either missing it is 1000 ms.
std::chrono::milliseconds LimitHere(std::chrono::milliseconds limit) {
    if (limit != kLimitOfTheRoad) return limit;
    // A road the user started, on the thread whose waiting window shows.
    return RoadNow() != 0 && TheProgress() ? kRoadAnswerLimit : kFileAnswerLimit;
}

bool RunProgress(const std::string& path, const std::function<bool()>& over, bool& cancelled) {
    const AnswerProgress& progress = TheProgress();
    // One window at a time: a wait that starts while one is shown (a timer
    // of a window) waits under it.
    if (!progress || tInProgress) return false;
    // The destructor takes both marks back even if the hook throws; otherwise this thread could
    // show no progress window again.
    struct Depth {
        Depth() {
            ++tWaitDepth;
            tInProgress = true;
        }
        ~Depth() {
            --tWaitDepth;
            tInProgress = false;
        }
    } depth;
    const std::optional<bool> userLeft = progress(path, over);
    // An empty answer means no window could be shown, unlike a false one, which means the wait was
    // over. `cancelled` is left untouched, and the caller goes on waiting by itself.
    if (!userLeft) return false;
    cancelled = *userLeft;
    return true;
}


bool LetEventsRun() {
    const AnswerWait& wait = TheWait();
    if (!wait) return false;
    struct Depth {
        Depth() { ++tWaitDepth; }
        ~Depth() { --tWaitDepth; }
    } depth;
    return wait();
}

bool WaitingForAnswer() { return tWaitDepth > 0; }

OpenKeys& Keys() {
    static OpenKeys* keys = new OpenKeys;  // outlives every thread left behind
    return *keys;
}

}  // namespace pix::answers

namespace pix {

// Giving any of these three setters an empty function removes the hook: its users test it before
// calling, as an empty std::function throws when called.
void SetAnswerWait(AnswerWait wait) { answers::TheWait() = std::move(wait); }
void SetRoadOf(RoadOf road) { answers::TheRoad() = std::move(road); }
void SetAnswerProgress(AnswerProgress progress) { answers::TheProgress() = std::move(progress); }

std::vector<Known<FileIdentity>> IdentifyFilesWithin(const std::vector<std::string>& paths,
                                                              std::chrono::milliseconds limit) {
    std::vector<FileQuestion<FileIdentity>> questions;
    for (const std::string& path : paths)
        questions.push_back({"identity of " + path, [path] {
                                 FileIdentity id;
                                 const PathLook look = LookAtPath(path);
                                 id.identified = look.There();
                                 id.error = look.error;
                                 id.device = look.device;
                                 id.inode = look.inode;
                                 return id;
                             }});
    return AnswersWithin(std::move(questions), limit);
}

SameFileAnswer SameFileWithin(const std::string& held, const std::string& other, std::chrono::milliseconds limit) {
    return SameFilesWithin({held}, other, limit).front();
}

std::vector<SameFileAnswer> SameFilesWithin(const std::vector<std::string>& held, const std::string& other,
                                            std::chrono::milliseconds limit) {
    std::vector<SameFileAnswer> out(held.size(), SameFileAnswer::Other);
    std::vector<FileQuestion<bool>> questions;
    // Links each question to its place in `held`. With held "", "/a", "/b" and other "/a", the
    // first stays Other, the second is Same unasked, and `asked` is {2}, so the answer same[0]
    // goes to out[2].
    std::vector<size_t> asked;
    for (size_t i = 0; i < held.size(); ++i) {
        if (held[i].empty() || other.empty()) continue;
        // One name is one file, whatever is there now: nothing to ask.
        if (held[i] == other) {
            out[i] = SameFileAnswer::Same;
            continue;
        }
        asked.push_back(i);
        questions.push_back({"identity of " + held[i], [a = held[i], other] { return IsSameFile(a, other); }});
    }
    if (questions.empty()) return out;
    const std::vector<Known<bool>> same = AnswersWithin(std::move(questions), limit);
    for (size_t k = 0; k < asked.size(); ++k) {
        if (!same[k].IsKnown()) out[asked[k]] = SameFileAnswer::NoAnswer;
        else out[asked[k]] = same[k].Value() ? SameFileAnswer::Same : SameFileAnswer::Other;
    }
    return out;
}

Known<FolderListing> ListFolderWithin(const std::string& folder, size_t most, std::chrono::milliseconds limit) {
    // The names and the kinds the listing tells; the entries it does not
    // tell the kind of (links, file systems that do not say) are noted.
    struct Read {
        FolderListing listing;
        std::vector<size_t> untold;
    };
    Known<Read> read = AnswerWithin<Read>({"listing of " + folder, [folder, most] {
                                               Read r;
                                               DIR* dir = sys::opendir(folder.c_str());
                                               if (!dir) {
                                                   // Taken at once, before another call can change
                                                   // errno.
                                                   r.listing.error = errno;
                                                   return r;
                                               }
                                               r.listing.listed = true;
                                               for (;;) {
                                                   // Leaves the loop rather than the function, so that
                                                   // closedir still runs.
                                                   if (answers::QuestionLeft()) break;  // no one waits now
                                                   const dirent* e = sys::readdir(dir);
                                                   if (!e) break;
                                                   const std::string name = e->d_name;
                                                   if (name == "." || name == "..") continue;
                                                   FolderEntry entry{name, FolderEntry::Kind::Other};
                                                   if (e->d_type == DT_DIR) entry.kind = FolderEntry::Kind::Folder;
                                                   else if (e->d_type == DT_REG) entry.kind = FolderEntry::Kind::File;
                                                   else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN)
                                                       r.untold.push_back(r.listing.entries.size());
                                                   // The index noted above is the size before this
                                                   // push, which is the place the entry gets now.
                                                   r.listing.entries.push_back(std::move(entry));
                                                   // The listing carries no sign that it was cut here.
                                                   if (r.listing.entries.size() == most) break;
                                               }
                                               sys::closedir(dir);
                                               return r;
                                           }},
                                          limit);
    if (!read.IsKnown()) return Known<FolderListing>::NotKnown();
    Read& r = read.Value();
    // A folder that could not be opened leaves here too, with its error, because it has no untold
    // entries. Past this point the folder was listed, which is why `listed` can simply be set
    // below.
    if (r.untold.empty()) return Known<FolderListing>(std::move(r.listing));
    // Those are looked at in one question.
    std::vector<std::string> paths;
    // "/a" becomes "/a/", while "/" stays as it is.
    const std::string base = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
    for (size_t i : r.untold) paths.push_back(base + r.listing.entries[i].name);
    // Each one's kind; none for one whose look cannot tell.
    using Kinds = std::vector<std::optional<FolderEntry::Kind>>;
    const auto kindsOf = [paths] {
        Kinds out;
        for (const std::string& path : paths) {
            const PathLook look = LookAtPath(path);
            // Adds an empty place instead of skipping the path, so the kinds keep the order and
            // number of `untold`.
            if (look.CannotTell()) out.emplace_back();
            else if (look.IsFolder()) out.push_back(FolderEntry::Kind::Folder);
            else if (look.IsFile()) out.push_back(FolderEntry::Kind::File);
            else out.push_back(FolderEntry::Kind::Other);
        }
        return out;
    };
    // One question for all of them: without its answer every untold entry is left out, and those
    // whose kind the listing told still come back.
    const Known<Kinds> kinds = AnswerWithin<Kinds>({"entries of " + folder, kindsOf}, limit);
    FolderListing out;
    out.listed = true;
    size_t k = 0;
    for (size_t i = 0; i < r.listing.entries.size(); ++i) {
        FolderEntry& e = r.listing.entries[i];
        // `untold` is in rising order, so one pass pairs it with the entries: with untold {1, 3},
        // entry 1 takes kind 0 and entry 3 takes kind 1. `k` moves on for a left-out entry too, or
        // later ones would get the wrong kind.
        if (k < r.untold.size() && r.untold[k] == i) {
            // A link whose target did not answer, or cannot be looked at,
            // is left out.
            if (kinds.IsKnown() && kinds.Value()[k]) out.entries.push_back({std::move(e.name), *kinds.Value()[k]});
            ++k;
            continue;
        }
        out.entries.push_back(std::move(e));
    }
    return Known<FolderListing>(std::move(out));
}

Known<PathLook> LookWithin(const std::string& path, std::chrono::milliseconds limit) {
    return AnswerWithin<PathLook>({path, [path] { return LookAtPath(path); }}, limit);
}

std::string FileDidNotAnswer(const std::string& path) {
    // The user's Cancel while the program worked on what the file had
    // answered is no silence of the file.
    if (answers::UserLeft())
        return ShownPath(path) + (answers::LeftBeforeTheAnswer() ? "\r\n\r\nCanceled before the file answered."
                                                                 : "\r\n\r\nCanceled.");
    return ShownPath(path) + "\r\n\r\nThe file " + answers::DidNotAnswerWithin() + ".";
}

std::string FolderDidNotAnswer(const std::string& folder) {
    if (answers::UserLeft())
        return ShownPath(folder) + (answers::LeftBeforeTheAnswer() ? "\r\n\r\nCanceled before the folder answered."
                                                                   : "\r\n\r\nCanceled.");
    return ShownPath(folder) + "\r\n\r\nThe folder " + answers::DidNotAnswerWithin() + ".";
}

// A folder that opens needs no second look; only a failed listing asks what the path is. A missing
// path or a plain file then gives a known nullopt, while a folder without read permission gives a
// known, empty listing with its error. Callers must test IsKnown before the inner optional. Each
// of the two waits has its own limit.
Known<std::optional<FolderListing>> FolderToGoInto(const std::string& folder, std::chrono::milliseconds limit) {
    using Look = std::optional<FolderListing>;
    Known<FolderListing> listing = ListFolderWithin(folder, 100000, limit);
    if (!listing.IsKnown()) return Known<Look>::NotKnown();
    if (listing.Value().listed) return Known<Look>(std::move(listing.Value()));
    // Whether it is a folder.
    const Known<PathLook> look = LookWithin(folder, limit);
    if (!look.IsKnown()) return Known<Look>::NotKnown();
    if (!look.Value().IsFolder() && !look.Value().CannotTell()) return Known<Look>(std::nullopt);
    FolderListing empty;
    empty.error = listing.Value().error;
    return Known<Look>(Look(std::move(empty)));
}

}  // namespace pix
