#include "platform/answer_within.h"

#include <algorithm>

#include <sys/stat.h>

#include "platform/paths.h"

namespace pix::answers {

bool OpenKeys::OpenLocked(const std::string& key) const {
    return std::any_of(open_.begin(), open_.end(), [&](const auto& k) { return k.first == key; });
}

bool OpenKeys::TryTake(const std::string& key) {
    std::lock_guard lock(m_);
    if (OpenLocked(key)) return false;
    open_.emplace_back(key, std::chrono::steady_clock::now());
    return true;
}

bool OpenKeys::OpenSince(const std::string& key, std::chrono::steady_clock::time_point time) {
    std::lock_guard lock(m_);
    return std::any_of(open_.begin(), open_.end(), [&](const auto& k) { return k.first == key && k.second < time; });
}

bool OpenKeys::WaitForAny(const std::vector<std::string>& keys, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_);
    return cv_.wait_until(lock, deadline, [&] {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return !OpenLocked(k); });
    });
}

void OpenKeys::Give(const std::string& key) {
    {
        std::lock_guard lock(m_);
        if (auto at = std::find_if(open_.begin(), open_.end(), [&](const auto& k) { return k.first == key; });
            at != open_.end())
            open_.erase(at);
    }
    cv_.notify_all();
}

bool OpenKeys::IsOpen(const std::string& key) {
    std::lock_guard lock(m_);
    return OpenLocked(key);
}

OpenKeys& Keys() {
    static OpenKeys* keys = new OpenKeys;  // outlives every thread left behind
    return *keys;
}

}  // namespace pix::answers

namespace pix {

std::vector<std::optional<FileIdentity>> IdentifyFilesWithin(const std::vector<std::string>& paths,
                                                              std::chrono::milliseconds limit) {
    std::vector<FileQuestion<FileIdentity>> questions;
    for (const std::string& path : paths)
        questions.push_back({"identity of " + path, [path] {
                                 FileIdentity id;
                                 struct stat st {};
                                 if (::stat(path.c_str(), &st) != 0) return id;
                                 id.identified = true;
                                 id.device = static_cast<uint64_t>(st.st_dev);
                                 id.inode = static_cast<uint64_t>(st.st_ino);
                                 return id;
                             }});
    return AnswersWithin(std::move(questions), limit);
}

SameFileAnswer SameFileWithin(const std::string& held, const std::string& other, std::chrono::milliseconds limit) {
    if (held.empty() || other.empty()) return SameFileAnswer::Other;
    const std::optional<bool> same =
        AnswerWithin(FileQuestion<bool>{"identity of " + held, [held, other] { return IsSameFile(held, other); }}, limit);
    if (!same) return SameFileAnswer::NoAnswer;
    return *same ? SameFileAnswer::Same : SameFileAnswer::Other;
}

}  // namespace pix
