// The program's icon, built into the program: the window icon of every
// window and the about box's logo.
#pragma once

#include <QIcon>
#include <QImage>

namespace pix::qt {

// The icon with its 16, 32 and 48 pixel pictures and the large one.
QIcon ProgramIcon();
// The picture of the icon at `size` x `size` pixels (straight ARGB32), from
// the entry of that size when the icon has one.
QImage ProgramIconImage(int size);
// Makes the icon the default window icon of the application.
void InstallProgramIcon();

}  // namespace pix::qt
