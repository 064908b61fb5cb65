// The rules of the main window's start and of files named to it from
// outside: the command line and the paths a later copy hands over.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace pix::editor {

enum class NamedFileKind { None, Icon, Cursor, AnimatedCursor };

// The path with every double quote removed, wherever it stands.
std::string WithoutQuotes(std::string path);

// What a named file opens as: nothing for a path of 4 characters or fewer,
// a file that does not exist, or an ending other than .ICO, .CUR or .ANI
// (any case). `path` has its quotes removed already.
NamedFileKind NamedFileKindOf(const std::string& path, bool fileExists);

// Paths handed over by later copies. A path that comes while another window
// of the program is open (a dialog, a tool window) or while an earlier one
// is still being opened (its save question is up) waits here and is opened
// when the window is free again, in the order they came. Every path kept
// here has been answered as handled, so none is ever dropped (they are
// short texts, each at most what one hand-over may carry).
class HandOverQueue {
public:
    enum class Action { Ignore, OpenNow, Wait };
    // The trimmed text is "" (Ignore), or may be opened now, or waits.
    Action Arrive(const std::string& text, bool otherWindowOpen);
    // The next waiting path when the window is free, else nothing.
    std::optional<std::string> Next(bool otherWindowOpen);

    // Opening a path (and its save question) is in progress.
    void SetBusy(bool busy) { busy_ = busy; }
    bool Busy() const { return busy_; }
    size_t Waiting() const { return waiting_.size(); }

private:
    std::deque<std::string> waiting_;
    bool busy_ = false;
};

// What the first activation does with the window's size.
enum class StartScreenAction { DefaultSize, Maximise, StoredSize };
// `item` is the checked start-screen item (-1 none); skipped when minimised.
StartScreenAction StartScreenFor(int item, bool lastSessionMaximised);

}  // namespace pix::editor
