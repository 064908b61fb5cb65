// The icons the desktop shows for files: the icon theme's picture for a
// file's type (its MIME type, found by the name alone; the file is not
// opened) or for an icon a desktop launcher names, rendered at a size.
// The theme is set explicitly: the program keeps the desktop's theme and
// falls back to an installed one; tests use a theme of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/icon_picture.h"

namespace pix::shell {

using pix::IconPicture;

// The icon for the type of `path`, rendered at `size` pixels (its picture
// may come out smaller when the theme has no larger one); nothing when the
// theme has none for the type.
std::optional<IconPicture> FileTypeIcon(const std::string& path, int size);
// The icon of the theme a launcher names; nothing for an absolute path
// (a picture file, which the program reads with its own readers).
std::optional<IconPicture> NamedIcon(const std::string& name, int size);

// Why NamedIcon(name, ...) has no picture, in words for the user ("" when
// it has one, or the name is empty or a path): the theme in use has no
// icon of that name.
std::string NamedIconMissing(const std::string& name);
// Why FileTypeIcon(path, ...) has no picture, in words for the user.
std::string FileTypeIconMissing(const std::string& path);

// Uses the theme `name`, looked for in `searchPaths` only (the present
// search paths when empty).
void SetIconTheme(const std::string& name, const std::vector<std::string>& searchPaths);
// The program's choice at start: a theme set before (SetIconTheme, or the
// desktop's) stays; else the first installed of Adwaita, breeze and hicolor.
void ChooseIconTheme();

}  // namespace pix::shell
