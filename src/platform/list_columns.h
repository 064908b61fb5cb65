// A list line whose words are set apart by runs of spaces keeps its column
// only in a fixed-pitch font; in the program's proportional one a column
// after a number moves with the number's width. Such a line is shown with a
// tab before the column, and the list puts the column at its tab stop.
#pragma once

#include <string>
#include <string_view>

namespace pix {

// The line with the spaces before the first `column` replaced by one tab;
// the line as it is when the column is missing or starts it.
inline std::string TabBeforeColumn(const std::string& line, std::string_view column) {
    const size_t at = line.find(column);
    if (at == std::string::npos || at == 0) return line;
    const size_t end = line.find_last_not_of(' ', at - 1);
    if (end == std::string::npos) return line;
    return line.substr(0, end + 1) + "\t" + line.substr(at);
}

}  // namespace pix
