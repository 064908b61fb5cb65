// A reader's reason for a refusal as a box shows it on a line of its own.
#pragma once

#include <string>

namespace pix {

// The reason every reader gives for a file of no bytes, whatever it was
// opened as.
inline constexpr const char* kEmptyFileReason = "the file is empty";

// A sentence: its first letter in upper case and a full stop at its end
// ("" stays "").
inline std::string ReasonSentence(std::string reason) {
    if (reason.empty()) return reason;
    if (reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    const char last = reason.back();
    if (last != '.' && last != '!' && last != '?' && last != ')') reason += '.';
    return reason;
}

}  // namespace pix
