// Opening a document with the desktop's own program for it (the user's web
// browser for an HTML page). Tests answer in its place with a handler.
#pragma once

#include <functional>
#include <string>

namespace pix::forms {

// Opens the local file; false when the desktop could not open it.
bool OpenWithDesktop(const std::string& path);

// Installs a handler that answers in place of the desktop (an empty one
// restores the desktop) and answers the handler it replaced.
using DesktopOpenHandler = std::function<bool(const std::string& path)>;
DesktopOpenHandler SetDesktopOpenHandler(DesktopOpenHandler handler);

}  // namespace pix::forms
