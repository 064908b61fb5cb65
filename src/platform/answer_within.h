// Questions put to a file system that may not answer (a network mount that
// hangs, a slow or stuck device): each runs on a thread of its own, and the
// caller waits for the answers no longer than a limit. A question still
// open then goes on alone and its answer is dropped when it comes; the
// caller is never joined to it, and the program's end does not wait for it
// (a thread blocked in the kernel cannot be stopped, only left behind).
//
// A question carries a key (the path it reads): while an earlier question
// with the same key is still open, no second thread is sent to the same
// file; the new one waits, within the same limit, for the earlier one to
// come back, and counts as not answered when it does not. An earlier one
// already left behind (open for longer than the limit) is not waited for:
// that file counts as not answering at once, until its thread comes back.
#pragma once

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

namespace pix {

// How long the window waits for a file system before it goes on without
// the answer.
inline constexpr std::chrono::milliseconds kFileAnswerLimit{1000};

namespace answers {

// Keys of questions still open, shared by every caller.
class OpenKeys {
public:
    // Marks `key` open when no earlier question with it is open; false
    // (nothing marked) otherwise.
    bool TryTake(const std::string& key);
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
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> open_;
};

// The program's one set (never destroyed: threads left behind still give
// their keys back while the program ends).
OpenKeys& Keys();

}  // namespace answers

// One question: the key it reads (a path) and the work.
template <class T>
struct FileQuestion {
    std::string key;
    std::function<T()> ask;
};

// The answers of `questions`, in order: each one that came within `limit`
// of the call, nothing for the others.
template <class T>
std::vector<std::optional<T>> AnswersWithin(std::vector<FileQuestion<T>> questions,
                                            std::chrono::milliseconds limit = kFileAnswerLimit) {
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        std::vector<std::optional<T>> answers;
        size_t pending = 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto shared = std::make_shared<Shared>();
    shared->answers.resize(questions.size());
    const auto start = [&](size_t i) {
        {
            std::lock_guard lock(shared->m);
            ++shared->pending;
        }
        try {
            std::thread([shared, i, key = questions[i].key, ask = std::move(questions[i].ask)] {
                std::optional<T> answer = ask();
                answers::Keys().Give(key);
                std::lock_guard lock(shared->m);
                shared->answers[i] = std::move(answer);
                --shared->pending;
                shared->cv.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: that question is not answered.
            answers::Keys().Give(questions[i].key);
            std::lock_guard lock(shared->m);
            --shared->pending;
        }
    };
    // Every file that is free is asked at once; one where an earlier
    // question still waits is asked only once that one came back.
    std::vector<size_t> waiting;
    const auto leftBehind = std::chrono::steady_clock::now() - limit;
    for (size_t i = 0; i < questions.size(); ++i) {
        if (answers::Keys().TryTake(questions[i].key))
            start(i);
        else if (!answers::Keys().OpenSince(questions[i].key, leftBehind))
            waiting.push_back(i);
    }
    while (!waiting.empty()) {
        std::vector<std::string> keys;
        for (size_t i : waiting) keys.push_back(questions[i].key);
        if (!answers::Keys().WaitForAny(keys, deadline)) break;
        std::vector<size_t> still;
        for (size_t i : waiting) {
            if (answers::Keys().TryTake(questions[i].key))
                start(i);
            else
                still.push_back(i);
        }
        waiting = std::move(still);
    }
    std::unique_lock lock(shared->m);
    shared->cv.wait_until(lock, deadline, [&] { return shared->pending == 0; });
    // A copy: the threads still out may write their answers later.
    return shared->answers;
}

// One question alone.
template <class T>
std::optional<T> AnswerWithin(FileQuestion<T> question, std::chrono::milliseconds limit = kFileAnswerLimit) {
    std::vector<FileQuestion<T>> one;
    one.push_back(std::move(question));
    return std::move(AnswersWithin<T>(std::move(one), limit).front());
}

// The device and inode of each of `paths` (links followed), each asked on a
// thread of its own within `limit`: nothing for a path that did not answer,
// `identified` false for one that answered that it cannot be found.
struct FileIdentity {
    bool identified = false;
    uint64_t device = 0, inode = 0;
};
std::vector<std::optional<FileIdentity>> IdentifyFilesWithin(const std::vector<std::string>& paths,
                                                              std::chrono::milliseconds limit = kFileAnswerLimit);

// Whether `held` (a file the program holds, such as a container's) and
// `other` are the same file (pix::IsSameFile), asked within `limit`. A file
// system that does not answer in time gives NoAnswer, which is never "the
// same file".
enum class SameFileAnswer : int8_t { Same, Other, NoAnswer };
SameFileAnswer SameFileWithin(const std::string& held, const std::string& other,
                              std::chrono::milliseconds limit = kFileAnswerLimit);

}  // namespace pix
