// The pictures of the Icons List as the desktop shows them: a picture a
// launcher names by path (Icon=/path/to/picture), or an icon of the
// desktop's icon theme (a launcher's Icon=name, a file type's icon), read
// through the program's own readers and within their limits, never the
// window system's, and off the window's thread. An icon or cursor file
// gives the item nearest the size asked for (that item alone is decoded);
// a PNG file cut short its rows, the rest grey, as the desktop's picture
// loader draws it; an SVG picture is drawn at the size; any other picture
// goes to the image codec. A picture is then made the size of its cell,
// larger or smaller (its sides kept in proportion), as an icon theme
// scales its icons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/icon_picture.h"

namespace pix::editor {

// The most pixels a launcher's picture may have (a picture is decoded whole
// before it is made smaller): the most one icon file opens.
inline constexpr int64_t kMostLauncherPixels = int64_t{8192} * 8192;

// Whether a launcher's icon names a picture file (an absolute path) rather
// than an icon of the theme.
inline bool NamesPictureFile(const std::string& iconName) { return !iconName.empty() && iconName[0] == '/'; }

struct LauncherPicture {
    std::optional<IconPicture> picture;
    // Why there is none, naming the picture's file; "" when there is one.
    std::string why;
};

// What one cell of the list shows.
struct ListIconWanted {
    // A picture file a launcher names by its path; "" for none.
    std::string picture;
    // Else names of icons of the desktop's icon theme, the first it has drawn.
    std::vector<std::string> names;
    // Whose names they are, for the reason when the theme has none: the
    // type of a file ("" for a launcher's own icon).
    std::string fileType;
    // The cell's size in pixels.
    int size = 32;
    // Why nothing is drawn, known before anything is read ("" when it may be).
    std::string refused;
};

// The icon names a launcher's Icon= value stands for: the value itself, a
// picture's extension (".png", ".svg", ".xpm") left out as the desktop
// leaves it out.
std::vector<std::string> LauncherIconNames(const std::string& iconName);

// The pictures of `wanted`, in order. The desktop's icon theme is looked
// up, and the files are read, within the file systems' limit (all at once,
// under one limit) and decoded on a worker thread, each file at each size
// once; the caller waits as for any load (the windows keep running, a
// progress window with Cancel comes for a long one).
std::vector<LauncherPicture> ReadListIcons(const std::vector<ListIconWanted>& wanted);

}  // namespace pix::editor
