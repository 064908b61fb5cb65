// What the program wires together at start: the lower layers' services
// whose work is done by a layer above them. Called once by the program (and
// by every test program) before anything else runs:
//   - the codec bridge's GIF output goes to the animation layer's writer.
// (The window system's services are installed by pix::InstallQtServices.)
#pragma once

namespace pix {

void InstallProgramServices();

}  // namespace pix
