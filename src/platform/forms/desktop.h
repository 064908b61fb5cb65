// Opening a document with the desktop's own program for it (the user's web
// browser for an HTML page). Tests answer in its place with a handler.
#pragma once

#include <functional>
#include <string>

namespace pix::forms {

class Form;

// Opens the local file with the desktop's program for it (xdg-open), beside
// the window: nothing waits for the program. `unopened` runs when the desktop
// could not open the file: at once when there is no xdg-open, and from the
// event loop when xdg-open cannot start or ends with a failure (exit code 3
// when no program opens the file's type). An xdg-open that stays while the
// program it started runs is left to run. Once `owner` is gone, `unopened`
// no longer runs.
void OpenWithDesktop(const std::string& path, Form& owner, std::function<void()> unopened);

// Installs a handler that answers in place of the desktop (an empty one
// restores the desktop) and answers the handler it replaced; its false runs
// `unopened` at once.
using DesktopOpenHandler = std::function<bool(const std::string& path)>;
DesktopOpenHandler SetDesktopOpenHandler(DesktopOpenHandler handler);

}  // namespace pix::forms
