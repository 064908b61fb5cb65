#include "editor/shell/activation_rules.h"

#include "platform/vb.h"
#include "platform/paths.h"

namespace pix::editor {

namespace {

NamedFileKind KindOfEnding(const std::string& path) {
    if (path.size() <= 4) return NamedFileKind::None;
    const std::string ending = vb::UCase(path.substr(path.size() - 4));
    if (ending == ".ICO") return NamedFileKind::Icon;
    if (ending == ".CUR") return NamedFileKind::Cursor;
    if (ending == ".ANI") return NamedFileKind::AnimatedCursor;
    return NamedFileKind::None;
}

}  // namespace

NamedFileKind NamedFileKindOf(const std::string& path, bool fileExists, pix::sniff::FileKind content) {
    if (!fileExists) return NamedFileKind::None;
    // The bytes decide what the file is; its name only where they say no
    // kind the program opens (a damaged icon, a picture under an icon's
    // name), so that the load says what is wrong with it.
    switch (content) {
        case pix::sniff::FileKind::Ico: return NamedFileKind::Icon;
        case pix::sniff::FileKind::Cur: return NamedFileKind::Cursor;
        case pix::sniff::FileKind::Ani: return NamedFileKind::AnimatedCursor;
        default: return KindOfEnding(path);
    }
}

bool NamedFileNeedsContent(const std::string& /*path*/, bool fileExists) { return fileExists; }

std::string NamedFileRefusal(const std::string& path) {
    return pix::ShownPath(path) + "\r\n\r\nThis is not an icon, cursor or animated cursor file: nothing was opened.";
}

HandOverQueue::Action HandOverQueue::Arrive(const std::string& text, bool otherWindowOpen) {
    // The name as it came: blanks are part of a file's name.
    if (text.empty()) return Action::Ignore;
    if (!otherWindowOpen && !busy_ && waiting_.empty()) return Action::OpenNow;
    waiting_.push_back(text);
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
