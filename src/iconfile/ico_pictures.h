// Moving pixels between picture boxes and the plain pictures of the icon
// reader and writer, one pixel at a time through the box's device context.
#pragma once

#include <cstdint>
#include <string>

#include "iconfile/ico_writer.h"
#include "platform/picturebox.h"

namespace ico {

// The box's drawing at its inner size.
PixelPicture ReadPicture(pix::PictureBox& box);
// The box's drawing read at w x h; pixels beyond the box read as CLR_INVALID.
PixelPicture ReadPicture(pix::PictureBox& box, int32_t w, int32_t h);

// False when `path` names an existing file that may not be replaced (the
// atomic writer's own test: read-only, not writable, or not a regular file).
bool DestinationWritable(const std::string& path);

}  // namespace ico
