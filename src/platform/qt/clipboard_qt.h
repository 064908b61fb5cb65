// The system clipboard through Qt's clipboard.
#pragma once

#include "platform/clipboard.h"

namespace pix::clipboard::qt {

Backend& QtClipboard();

}  // namespace pix::clipboard::qt
