// The icons the desktop shows for files: the names of the icons the icon
// theme has for a file's type (its MIME type, found by the name alone; the
// file is not opened), and the theme Qt's own windows draw their icons from.
// The pictures themselves are found and read by the program
// (extract/icon_theme.h, editor/files/launcher_picture.h).
#pragma once

#include <string>
#include <vector>

namespace pix::shell {

// The names of the icons of the type of `path` (a folder, when `folder`, is
// of the folder type whatever its name), the type's own first, then its
// generic one; none when the type is not known. `type` receives the type's
// name ("" when not known).
std::vector<std::string> FileTypeIconNames(const std::string& path, bool folder, std::string* type = nullptr);

// The program's choice at start of the theme Qt's windows use: the
// desktop's stays; else the first installed of Adwaita, breeze and hicolor.
void ChooseIconTheme();

}  // namespace pix::shell
