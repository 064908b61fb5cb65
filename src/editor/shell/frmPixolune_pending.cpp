// Members of the window's other areas that the File menu calls, in their
// simplest form until those areas are part of the window.
#include "editor/shell/frmPixolune.h"

void frmPixolune::AddToFileHistory(const std::string& /*path*/) {}
void frmPixolune::UpdateToolbarState() {}
