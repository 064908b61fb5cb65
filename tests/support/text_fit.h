// Checks that the texts of a window's labels, buttons, check boxes, option
// buttons and frame titles fit their rectangles in the font each control
// uses, and that the widest line of each combo box fits its text field.
#pragma once

#include <string>
#include <vector>

class QString;
class QWidget;

namespace pix::test {

// One line per visible control whose text does not fit: its object name,
// text, the room it has and the room its text needs ("" entries never).
std::vector<std::string> ClippedTexts(const QWidget* window);

// The text a caption shows: "&&" is one ampersand, a single "&" marks
// the access key.
QString ShownText(const QString& text);

// The same lines joined for a test message.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace pix::test
