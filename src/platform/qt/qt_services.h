// The Qt side of the platform: installs what the plain platform layer hands
// its work to when a window system is present. Called once by the program
// (and by every test program) after the QApplication is made:
//   - the font faces the windows name, mapped to installed faces,
//   - the program's icon as every window's icon,
//   - the text renderer of the software graphics device,
//   - the image codec engine (Qt's image plug-ins),
//   - the system clipboard,
//   - the probe of the primary screen,
//   - the event pump behind DoEvents,
//   - the wait of a look at a file system (platform/answer_within.h),
//   - the system library folder (Qt's library folder).
#pragma once

namespace pix {

struct ScreenInfo;

void InstallQtServices();

namespace qt {
// The primary screen's values written over the defaults in `info`.
void ProbePrimaryScreen(ScreenInfo& info);
}  // namespace qt

}  // namespace pix
