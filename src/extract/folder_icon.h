// The icon of a drive or folder as the desktop shows it: the name in the
// folder's own ".directory" (or a ".desktop" entry's) "Icon=" key, else the
// icon a file manager gives such a folder ("user-home" for the home folder,
// "drive-harddisk" for a file-system root, "folder" otherwise), looked up in
// the desktop's icon theme and its fall-backs at the wanted size. An "Icon="
// value that is a path names the picture itself. Pictures are PNG files of
// at most 256 pixels a side, scaled to the wanted square when their size
// differs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/grid.h"
#include "platform/result.h"

namespace pix::extract {

// Straight (not premultiplied) B, G, R, A, top row first.
struct ArgbIcon {
    int32_t side = 0;
    std::vector<uint8_t> bgra;
    std::string source;  // the picture file used
};

// The "Icon=" value for the folder, or the file manager's name for it.
std::string FolderIconName(const std::string& folder, const std::string& home);
// Themes in search order: the desktop's (GTK settings), then Adwaita and
// hicolor; bases: the user's and the system's icon folders.
std::vector<std::string> IconThemes(const std::string& home);
std::vector<std::string> IconBases(const std::string& home);
// The picture file of `name` at `size` (exact size first, then the nearest
// larger, then the largest), "" when no theme has it.
std::string FindThemeIcon(const std::string& name, int size, const std::vector<std::string>& themes,
                          const std::vector<std::string>& bases);
// The folder's icon as a side x side picture.
Result<ArgbIcon> LoadFolderIcon(const std::string& folder, int side);

// What a save needs of an icon: the colours (black where fully
// transparent), the mask (white transparent, black opaque, as colour values)
// and the alpha grid; `soft` when some pixel is partly transparent.
struct IconParts {
    std::vector<uint32_t> image, mask;  // 0x00BBGGRR, top row first
    ByteGrid alpha;                     // (x, y), y = 0 the top row
    bool soft = false;
};
IconParts SplitArgb(const ArgbIcon& icon);
// The icon drawn over a colour (0x00BBGGRR) by its alpha, as 0x00BBGGRR values.
std::vector<uint32_t> OverColour(const ArgbIcon& icon, uint32_t colour);

}  // namespace pix::extract
