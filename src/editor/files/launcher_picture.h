// The pictures desktop launchers name by path (Icon=/path/to/picture), as
// the Icons List shows them: read through the program's own readers and
// within their limits, never the window system's, and off the window's
// thread. An icon or cursor file gives the item nearest the size asked for
// (that item alone is decoded); any other picture goes to the image codec.
// A picture larger than the size is made smaller, never a smaller one
// larger, as the desktop's icon engine does.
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

// The picture in `bytes` (the contents of the file `path`) for a cell of
// `size` pixels.
LauncherPicture DecodeLauncherPicture(const std::string& path, const pix::Bytes& bytes, int size);

// The pictures `paths` name for cells of `size` pixels, in order. The files
// are read within the file systems' limit (all at once, under one limit)
// and decoded on a worker thread, each distinct path once; the caller waits
// as for any load (the windows keep running, a progress window with Cancel
// comes for a long one).
std::vector<LauncherPicture> ReadLauncherPictures(const std::vector<std::string>& paths, int size);

}  // namespace pix::editor
