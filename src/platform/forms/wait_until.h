// A wait that blocks on the event loop until something holds.
#pragma once

#include <functional>

namespace pix::forms {

// Lets the window system's events run, user input held (held_input.h),
// until `done` holds or `mostMs` milliseconds have passed; between events it sleeps on
// the event loop. True when `done` holds.
bool WaitUntil(const std::function<bool()>& done, int mostMs);

}  // namespace pix::forms
