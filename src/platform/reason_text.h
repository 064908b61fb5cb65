// A reader's reason for a refusal as a box shows it on a line of its own,
// and the box about a user's file that every window shows the same way.
#pragma once

#include <string>

#include "platform/paths.h"

namespace pix {

// The reason every reader gives for a file of no bytes, whatever it was
// opened as.
inline constexpr const char* kEmptyFileReason = "the file is empty";

// A sentence: its first letter in upper case and a full stop at its end
// ("" stays "").
inline std::string ReasonSentence(std::string reason) {
    if (reason.empty()) return reason;
    if (reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    // A closing bracket ends a sentence only after its own full stop.
    const size_t end = reason.find_last_not_of(')');
    const char last = end == std::string::npos ? ')' : reason[end];
    if (last != '.' && last != '!' && last != '?') reason += '.';
    return reason;
}

// The box about a file the user chose: the file as messages show it
// (ShownPath), an empty line, what was not done, and the reader's reason as
// a sentence on the line below ("" leaves the line out).
//   /home/ann/set/bad.png
//
//   Invalid PNG file.
//   Not a picture the image plug-ins can read.
inline std::string FileRefusal(const std::string& path, const std::string& what, const std::string& why = "") {
    std::string text = ShownPath(path) + "\r\n\r\n" + what;
    if (!why.empty()) text += "\r\n" + ReasonSentence(why);
    return text;
}

// The box of a road that would write when the look at its file cannot
// tell whether it is there: the file, an empty line, and "The file cannot
// be looked at (input/output error). Nothing was written."
inline std::string FileCannotTellNothingWritten(const std::string& path, const PathLook& look) {
    return ShownPath(path) + "\r\n\r\n" + ReasonSentence(NothingWrittenReason(look));
}

}  // namespace pix
