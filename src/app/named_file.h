// A file the user names at this moment (on a command line or handed over by
// a later copy, dropped, chosen in a menu of recent files or in a dialog):
// looked at on a thread of its own within the one limit, so that a file on
// a file system that does not answer holds nothing. A look that did not
// answer is not known, never "not there": the road says so
// (pix::FileDidNotAnswer) and stops.
#pragma once

#include <string>

#include "bitmap/format_sniff.h"
#include "platform/answer_within.h"
#include "platform/paths.h"

namespace pix {

struct NamedFileLook {
    bool there = false;   // the name reaches something
    bool folder = false;  // ... a folder
    bool opens = false;   // a regular file that opens for reading
    // The look itself: one that cannot tell whether anything is there (an
    // error other than "no such file") is neither there nor not there, and
    // nothing is written over such a name.
    PathLook at;
    bool CannotTell() const { return at.CannotTell(); }
    // When it does not open, the box that says why ("File not found.", "This
    // file cannot be opened: <reason>.").
    std::string cannotOpen;
    // What its first and last bytes say it is (read only when asked, of a
    // file that opens).
    sniff::FileKind content = sniff::FileKind::Unknown;
};

// The look at `path`; `readContent` reads what the file holds as well.
Known<NamedFileLook> LookAtNamedFile(const std::string& path, bool readContent = false);

// Whether the file at `path` opens for reading (`orFolder`: or is a
// folder), by LookAtNamedFile. When it does not, a box says so: the look
// that did not answer (pix::FileDidNotAnswer), the one that could not tell
// (its reason), else `missing`.
bool OpensElseSays(const std::string& path, const std::string& missing, bool orFolder = false);

}  // namespace pix
