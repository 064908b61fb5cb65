#include "editor/shell/activation_rules.h"

#include <algorithm>

#include "platform/vb.h"

namespace pix::editor {

std::string WithoutQuotes(std::string path) {
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    return path;
}

NamedFileKind NamedFileKindOf(const std::string& path, bool fileExists) {
    if (!fileExists || path.size() <= 4) return NamedFileKind::None;
    const std::string ending = vb::UCase(path.substr(path.size() - 4));
    if (ending == ".ICO") return NamedFileKind::Icon;
    if (ending == ".CUR") return NamedFileKind::Cursor;
    if (ending == ".ANI") return NamedFileKind::AnimatedCursor;
    return NamedFileKind::None;
}

HandOverQueue::Action HandOverQueue::Arrive(const std::string& text, bool otherWindowOpen) {
    const std::string path = vb::Trim(text);
    if (path.empty()) return Action::Ignore;
    if (!otherWindowOpen && !busy_ && waiting_.empty()) return Action::OpenNow;
    waiting_.push_back(path);
    return Action::Wait;
}

std::optional<std::string> HandOverQueue::Next(bool otherWindowOpen) {
    if (otherWindowOpen || busy_ || waiting_.empty()) return std::nullopt;
    std::string path = std::move(waiting_.front());
    waiting_.pop_front();
    return path;
}

StartScreenAction StartScreenFor(int item, bool lastSessionMaximised) {
    if (item == 1) return lastSessionMaximised ? StartScreenAction::Maximise : StartScreenAction::DefaultSize;
    if (item == 2) return lastSessionMaximised ? StartScreenAction::Maximise : StartScreenAction::StoredSize;
    return StartScreenAction::DefaultSize;
}

}  // namespace pix::editor
