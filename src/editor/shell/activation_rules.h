// The rules of the main window's start and of files named to it from
// outside: the command line and the paths a later copy hands over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "bitmap/format_sniff.h"

namespace pix::editor {

enum class NamedFileKind { None, Icon, Cursor, AnimatedCursor };

// What a named file opens as. The path is the file's name as it came,
// bytes, blanks and quotes alike: each is part of a name here. The file's
// first bytes decide (`content`: an icon, cursor or animated-cursor file),
// whatever its name says: a cursor copied under a name ending in ".ico"
// opens as a cursor, and "trail.ico " as the icon it is. Bytes of no such
// kind open by the name's ending (.ICO, .CUR or .ANI, any case, after at
// least one more character), so that a damaged file is read and its
// reader says why it is refused. Nothing for a file that does not exist,
// nor for any other file.
NamedFileKind NamedFileKindOf(const std::string& path, bool fileExists,
                              pix::sniff::FileKind content = pix::sniff::FileKind::Unknown);
// Whether the kind of a named file needs its content read: whenever it
// exists, since its bytes decide.
bool NamedFileNeedsContent(const std::string& path, bool fileExists);
// The box shown when a named file that can be read is of no kind the
// program opens (one that cannot be read gets basWyMain::CannotOpenPrompt).
std::string NamedFileRefusal(const std::string& path);

// Paths handed over by later copies. A path that comes while another window
// of the program is open (a dialog, a tool window) or while an earlier one
// is still being opened (its save question is up) waits here and is opened
// when the window is free again, in the order they came. Every path kept
// here has been answered as handled, so none is ever dropped (they are
// short texts, each at most what one hand-over may carry).
class HandOverQueue {
public:
    enum class Action { Ignore, OpenNow, Wait };
    // The text, as it came, is "" (Ignore), or may be opened now, or waits.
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
